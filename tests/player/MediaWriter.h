// Lecture media made with the FFmpeg libraries: a sound file (wmav2 in ASF, "$Audio.wma") or a
// video file (wmv2 and wmav2 in ASF, "$Video.wmv") of a given length: a tone with a tick every
// second, and a picture whose bar moves with the time.
#pragma once

#include <QSize>
#include <QString>

namespace tavlo::test {

// Throws std::runtime_error when the file cannot be written.
void WriteLectureMedia(const QString& path, double seconds, bool video, QSize size = {320, 240});

} // namespace tavlo::test
