/*
 * Holds the rules of a recording that need no device: the output file name, the reset applied to
 * the document at start, the elapsed time as text, and where the camera preview and time label sit
 * on the canvas. Only PrepareRecordingDocument changes its argument; the others compute a value
 * from what they are given.
 */
#include "uRecording.h"

#include "uHelpers.h"

#include <QDir>

namespace tavlo {

QString ContentsFileName(const QString& folder, const QDateTime& now, const QString& extension) {
    return QDir(folder).filePath(TimeStampName(now) + extension);
}

TContentsHeader PrepareRecordingDocument(TDocument& doc, TContentsType type, int32_t currentNote) {
    for (TDrawObj& o : doc.ObjectList)
        o.Time = -1.0;
    for (size_t i = 0; i < size_t(doc.PointList.Count()); ++i)
        doc.PointList[i].Time = -1.0;
    doc.SelectionList.clear();
    doc.ClipObjectList.clear();
    doc.ClearRecording();
    TContentsHeader h;
    h.ContentsType = type;
    h.StartNote = currentNote;
    // With an empty object list this is -1, so no object counts as made before the lecture.
    h.LastObjectIndex = static_cast<int32_t>(doc.ObjectList.size()) - 1;
    return h;
}

QString FormatRecordTime(int64_t seconds) {
    // Negative input reads as 0:00:00. Example: 3725 s gives 1, 02 and 05, so "1:02:05"; hours
    // never wrap.
    if (seconds < 0) seconds = 0;
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600)
        .arg((seconds / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QPoint PreviewPosition(int videoPos, TToolbarPosition bar, QSize canvas, QSize preview,
                       TBarSizes bars) {
    const int W = canvas.width(), H = canvas.height();
    const int w = preview.width(), h = preview.height();
    const int TB = bars.TopBottom, LR = bars.LeftRight;
    using P = TToolbarPosition;
    // Any videoPos other than 0, 1 or 2 falls to lower right. Only a bar on a side the corner
    // touches moves the preview; e.g. upper left with a 30 px top bar gives (0, 30).
    switch (videoPos) {
    case 0: // upper left
        if (bar == P::Top) return {0, TB};
        if (bar == P::Left) return {LR, 0};
        return {0, 0};
    case 1: // lower left
        if (bar == P::Bottom) return {0, H - h - TB};
        if (bar == P::Left) return {LR, H - h};
        return {0, H - h};
    case 2: // upper right
        if (bar == P::Top) return {W - w, TB};
        if (bar == P::Right) return {W - w - LR, 0};
        return {W - w, 0};
    default: // lower right
        if (bar == P::Bottom) return {W - w, H - h - TB};
        if (bar == P::Right) return {W - w - LR, H - h};
        return {W - w, H - h};
    }
}

QPoint RecordLabelPosition(TToolbarPosition bar, int noteWidth, int labelWidth,
                           int noteNumberHeight, TBarSizes bars) {
    // A right bar pulls the label left by its width; a top bar pushes it down by its height.
    const int x = noteWidth - labelWidth - 10;
    if (bar == TToolbarPosition::Top) return {x, noteNumberHeight + bars.TopBottom + 10};
    if (bar == TToolbarPosition::Right) return {x - bars.LeftRight, noteNumberHeight + 10};
    return {x, noteNumberHeight + 10};
}

} // namespace tavlo
