// A large lecture document for the archive benchmarks: 20 notes of 1920 x 1080 (24-bit bitmaps,
// 124 MB in all) with backgrounds as classes make them, and 5,000 strokes of 40 points, in a work
// folder of a temporary root.
#pragma once

#include "uHelpers.h"
#include "uProjectFile.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>

namespace tavlo::bench {

// The bitmaps come to 20 x 1920 x 1080 x 3 bytes, about 124 MB. The strokes give 5,000 x 40 =
// 200,000 points.
constexpr int kNotes = 20, kWidth = 1920, kHeight = 1080, kStrokes = 5000, kPointsPerStroke = 40;

// Backgrounds as classes make them: plain sheets, ruled and squared paper, printed pages of text
// and captured screens with photographs.
inline QImage background(int note) {
    // The image is drawn in RGB32; TBigDocument converts it to RGB888 before saving.
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    // The generator is seeded with the note number, so a note's background is the same on every
    // run.
    QRandomGenerator gen(static_cast<quint32>(note));
    // The case is chosen by note % 5. Notes 1, 5, 6, 10, 11, 15, 16 and 20 are plain. Notes 2, 7,
    // 12 and 17 are ruled. Notes 3, 8, 13 and 18 are printed pages. Notes 4, 9, 14 and 19 are
    // captured screens.
    switch (note % 5) {
    case 0:
    case 1: // plain sheet
        break;
    case 2: // ruled and squared paper
        p.setPen(QColor(150, 180, 230));
        for (int y = 40; y < kHeight; y += 40)
            p.drawLine(0, y, kWidth, y);
        // Only odd notes get the vertical lines, so 7 and 17 are squared while 2 and 12 are ruled
        // only.
        if (note % 2)
            for (int x = 40; x < kWidth; x += 40)
                p.drawLine(x, 0, x, kHeight);
        break;
    case 3: // a printed page: lines of words
        p.setPen(Qt::black);
        for (int y = 80; y < kHeight - 80; y += 28)
            for (int x = 120; x < kWidth - 200;) {
                // Words are 20 to 109 px wide and 12 to 15 px tall, with a 12 px gap after each.
                const int w = 20 + static_cast<int>(gen.bounded(90));
                p.fillRect(x, y, w, 12 + static_cast<int>(gen.bounded(4)), QColor(30, 30, 30));
                x += w + 12;
            }
        break;
    case 4: { // a captured screen: window chrome, a photograph with grain
        p.fillRect(0, 0, kWidth, 40, QColor(40, 40, 60));
        QLinearGradient g(0, 100, kWidth, kHeight);
        g.setColorAt(0, QColor(30, 90, 160));
        g.setColorAt(1, QColor(220, 170, 80));
        p.fillRect(200, 100, 1300, 850, g);
        // The painter is ended before the scan lines are written directly, so no QPainter is
        // active on the image while its pixels change.
        p.end();
        for (int y = 100; y < 950; ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 200; x < 1500; ++x) {
                // The grain n runs from -12 to 11. It is added equally to all three channels, and
                // each sum is clamped to 0..255.
                const int n = static_cast<int>(gen.bounded(24)) - 12;
                const QRgb c = line[x];
                line[x] = qRgb(qBound(0, qRed(c) + n, 255), qBound(0, qGreen(c) + n, 255),
                               qBound(0, qBlue(c) + n, 255));
            }
        }
        break;
    }
    }
    return image;
}

// Holds everything a save needs: the document and project state, a save context pointing at Work,
// and the archive's Path inside Root.
struct TBigDocument {
    QTemporaryDir Root;
    QString Work;
    TDocument Doc;
    TProjectState State;
    TSaveContext Save;
    QString Path;

    TBigDocument() {
        Work = Root.filePath(QStringLiteral("$tmp_Tavlo4"));
        QDir().mkpath(Work);
        const QDateTime now(QDate(2024, 3, 5), QTime(9, 0));
        State.NewDocument(now);
        Save.WorkFolder = Work;
        Save.Now = now;
        Path = Root.filePath(QStringLiteral("lecture.tvp"));
        TAppendContext ctx;
        ctx.BitmapWidth = kWidth;
        ctx.BitmapHeight = kHeight;
        for (int n = 1; n <= kNotes; ++n) {
            // Notes with n % 5 < 2, the plain sheets, get the "d_" prefix: 1, 5, 6, 10, 11, 15, 16
            // and 20.
            const QString name = (n % 5 < 2 ? QStringLiteral("d_") : QString()) +
                                 TimeStampName(now.addMSecs(n)) + QStringLiteral(".bmp");
            // The conversion to RGB888 makes each saved BMP 24-bit.
            background(n).convertToFormat(QImage::Format_RGB888).save(Work + '/' + name, "BMP");
            Doc.NoteFiles.push_back(name);
            ctx.NoteNo = n;
            TDrawObj bg;
            bg.Kind = kindBackground;
            bg.FileName = name.toStdString();
            Doc.AppendObject(bg, ctx);
            Doc.AppendEvent(kindNoteShown, ctx).FileName = name.toStdString();
        }
        QRandomGenerator gen(1);
        for (int s = 0; s < kStrokes; ++s) {
            // Strokes are dealt to the notes in turn, 250 each.
            ctx.NoteNo = 1 + s % kNotes;
            TDrawObj stroke;
            stroke.Kind = kindFreePen;
            stroke.DrawClass = dcStroke;
            // Only the low 24 bits of the random value are kept as the colour.
            stroke.Color = gen.generate() & 0xFFFFFF;
            stroke.LineWidth = 3;
            const TDrawObj& added = Doc.AppendObject(stroke, ctx);
            int x = static_cast<int>(gen.bounded(kWidth)),
                y = static_cast<int>(gen.bounded(kHeight));
            for (int i = 0; i < kPointsPerStroke; ++i) {
                TPoints p;
                p.ObjIndex = added.Id;
                // Stroke s starts at s seconds, and its 40 points come 0.01 s apart, so they span
                // 0.39 s.
                p.Time = s + i * 0.01;
                p.Phase = i == 0 ? phDown : (i + 1 == kPointsPerStroke ? phUp : phMove);
                p.PressureWidth = 1.5;
                p.SpeedWidth = 2.0f;
                // The pen walks up to 4 px either way on each axis per point, from a random start
                // anywhere on the note.
                x += static_cast<int>(gen.bounded(9)) - 4;
                y += static_cast<int>(gen.bounded(9)) - 4;
                p.OrgPt = p.CurPt = p.CurPt2 = {x, y};
                Doc.AppendPoint(p);
            }
        }
    }
};

} // namespace tavlo::bench
