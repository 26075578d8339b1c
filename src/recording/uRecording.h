// The rules of a lecture recording that need no device: where the output goes, what the document
// is made to look like when a recording starts, how the recording time reads, and where the camera
// preview and the time label stand on the canvas.
#pragma once

#include "uDocument.h"
#include "uProjectHeader.h"
#include "uTypes.h"

#include <QDateTime>
#include <QPoint>
#include <QSize>
#include <QString>

#include <cstdint>

namespace tavlo {

// [Record] ContentsType.
enum class TLectureKind : int {
    Camera = 0,
    Voice = 1,
    Screen = 2,
    Ask = 3, // the contents-type dialog every time
};

// The output of a recording without the naming dialog: `folder` + "/" + the time stamp
// "YYYYMMDDHHNNSSZZZ" of `now` + `extension` (".tvc" or ".wmv").
QString ContentsFileName(const QString& folder, const QDateTime& now, const QString& extension);

// What a recording's start does to the document: every object and point there already gets Time
// -1.0 (the player's starting pictures keep them), the recording lists and the internal clipboard
// are emptied, and the contents header is zeros with its type, the note the replay begins with
// and the index of the last object that existed before the lecture.
TContentsHeader PrepareRecordingDocument(TDocument& doc, TContentsType type, int32_t currentNote);

// The recording time as the label shows it: hours with at least one digit, minutes and seconds
// with two ("1:02:05"; 25 hours are "25:00:00").
QString FormatRecordTime(int64_t seconds);

// The docked bars' thickness, for the placements below.
struct TBarSizes {
    int TopBottom = 0; // the height of the top or bottom bar
    int LeftRight = 0; // the width of the left or right bar
};

// The camera preview's top-left corner on a canvas of `canvas` for [Record] VideoPos (0 upper
// left, 1 lower left, 2 upper right, 3 lower right) and the toolbar's position.
QPoint PreviewPosition(int videoPos, TToolbarPosition bar, QSize canvas, QSize preview,
                       TBarSizes bars);

// The time label's top-left corner: 10 px in from the note's right edge and below the note
// number, clear of a top or right bar.
QPoint RecordLabelPosition(TToolbarPosition bar, int noteWidth, int labelWidth,
                           int noteNumberHeight, TBarSizes bars);

} // namespace tavlo
