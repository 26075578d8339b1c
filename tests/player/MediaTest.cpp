// Playback of lecture media on a real sound server (scripts/test-pulse.sh), and the formats.
#include "MMDevApi.h"
#include "MediaWriter.h"
#include "uVideoCap.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <thread>

using namespace tavlo;
using namespace tavlo::test;

// Each case pairs a position in media units with its text. The checks in this document count a
// second as 10'000'000 units, so 9999 units falls short of a millisecond and shows as zero.
TEST(MediaTime, Format) {
    const struct {
        int64_t units;
        const char* text;
    } cases[] = {
        {0, "0:00:00"},
        {(3600 + 2 * 60 + 3) * kMediaUnitsPerSecond, "1:02:03"},
        {int64_t(25) * 3600 * kMediaUnitsPerSecond, "1:00:00"}, // hours wrap at 24
        {9999, "0:00:00"},                                      // below a millisecond
        {-5, "0:00:00"},
    };
    // When a check fails, the units of the failing case are printed with it.
    for (const auto& c : cases)
        EXPECT_EQ(FormatMediaTime(c.units), QString::fromLatin1(c.text)) << c.units;
}

// Bytes that are not sound and a file that does not exist must both leave the reader Failed with
// an error text. Run must not bring it out of that state, and duration and position must stay 0.
TEST(Media, DamagedFilesFail) {
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("$Audio.wma")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a sound file at all");
    f.close();
    TVideoCap cap(nullptr);
    // The same reader is used for both paths, so a failed open must also leave the object ready
    // for another open.
    for (const QString& path : {f.fileName(), dir.filePath(QStringLiteral("missing.wma"))}) {
        EXPECT_FALSE(cap.OpenMedia(path));
        EXPECT_EQ(cap.MediaState(), TMediaState::Failed);
        EXPECT_FALSE(cap.MediaError().isEmpty());
        cap.Run();
        EXPECT_EQ(cap.MediaState(), TMediaState::Failed);
        EXPECT_EQ(cap.Duration(), 0);
        EXPECT_EQ(cap.CurrentPosition(), 0);
    }
}

namespace {

// Polls every 10 ms for ms / 10 rounds, then checks one last time, so a condition that becomes
// true during the final sleep still counts. With ms below 10 the condition is checked only once.
bool waitFor(const std::function<bool()>& what, int ms) {
    for (int i = 0; i < ms / 10; ++i) {
        if (what()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return what();
}

} // namespace

// A voice lecture's sound plays on the null sink: the position follows the sound played, a
// seek lands where asked, and the end of the stream is reported.
TEST(Media, SoundPlaysToItsEnd) {
    // The test is skipped unless a sound server is named.
    if (qEnvironmentVariableIsEmpty("PULSE_SERVER"))
        GTEST_SKIP() << "no sound server: start one with scripts/test-pulse.sh (./test.sh does)";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("$Audio.wma"));
    WriteLectureMedia(path, 1.5, false);
    TVideoCap cap(nullptr);
    ASSERT_TRUE(cap.OpenMedia(path)) << cap.MediaError().toStdString();
    EXPECT_TRUE(cap.SoundOut()) << cap.SoundError().toStdString();
    EXPECT_NEAR(double(cap.Duration()) / kMediaUnitsPerSecond, 1.5, 0.1);
    EXPECT_FALSE(cap.HasVideo());
    cap.Run();
    // 3'000'000 units is 0.3 s of the 1.5 s sound.
    ASSERT_TRUE(waitFor([&] { return cap.CurrentPosition() > 3'000'000; }, 2000));
    cap.Pause();
    const int64_t paused = cap.CurrentPosition();
    // While paused, the position must not move for 150 ms.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_EQ(cap.CurrentPosition(), paused);
    // Seeks to 1.0 s and keeps the stop at the end of the stream. The position must be exact at
    // once, before Run.
    cap.SetPositions(10'000'000, cap.Duration());
    EXPECT_EQ(cap.CurrentPosition(), 10'000'000);
    cap.Run();
    long code = 0;
    // NextEvent returns true once an event is waiting and writes its code. The remaining 0.5 s of
    // sound should finish well within 3 s.
    ASSERT_TRUE(waitFor([&] { return cap.NextEvent(code); }, 3000));
    EXPECT_EQ(code, ecComplete);
    // At the end, the position must lie within 0.1 s of the duration.
    EXPECT_GE(cap.CurrentPosition(), cap.Duration() - 1'000'000);
}

// Needs no sound server. It seeks to 0.01 s and pauses, and a frame must still be decoded while
// paused, at the written size.
TEST(Media, CameraLectureShowsItsPictures) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("$Video.wmv"));
    WriteLectureMedia(path, 1.0, true, QSize(320, 240));
    TVideoCap cap(nullptr);
    ASSERT_TRUE(cap.OpenMedia(path)) << cap.MediaError().toStdString();
    EXPECT_EQ(cap.NativeVideoSize(), QSize(320, 240));
    cap.SetPositions(100'000, cap.Duration());
    cap.Pause();
    ASSERT_TRUE(waitFor([&] { return !cap.CurrentFrame().isNull(); }, 2000));
    EXPECT_EQ(cap.CurrentFrame().size(), QSize(320, 240));
}

TEST(Media, SpeakerVolumeRoundTrip) {
    if (qEnvironmentVariableIsEmpty("PULSE_SERVER"))
        GTEST_SKIP() << "no sound server: start one with scripts/test-pulse.sh (./test.sh does)";
    // Reads, sets and reads back the speaker volume, leaving it at 100.
    ASSERT_TRUE(SpeakerVolume().has_value());
    ASSERT_TRUE(SetSpeakerVolume(37));
    EXPECT_EQ(SpeakerVolume(), 37);
    ASSERT_TRUE(SetSpeakerVolume(100));
    EXPECT_EQ(SpeakerVolume(), 100);
}

// Without a sound server the sound is not heard and the position runs on the steady clock.
TEST(Media, NoSoundServerRunsOnTheSteadyClock) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("$Audio.wma"));
    WriteLectureMedia(path, 0.6, false);
    // PULSE_SERVER points at a socket that does not exist in the temporary folder. It is changed
    // only around OpenMedia and restored before any assertion, so a failed check cannot leave it
    // changed for later tests.
    const QByteArray saved = qgetenv("PULSE_SERVER");
    qputenv("PULSE_SERVER", "unix:" + QFile::encodeName(dir.filePath(QStringLiteral("nothing"))));
    TVideoCap cap(nullptr);
    const bool opened = cap.OpenMedia(path);
    if (saved.isEmpty())
        qunsetenv("PULSE_SERVER");
    else
        qputenv("PULSE_SERVER", saved);
    ASSERT_TRUE(opened) << cap.MediaError().toStdString();
    EXPECT_FALSE(cap.SoundOut());
    EXPECT_FALSE(cap.SoundError().isEmpty());
    cap.Run();
    // With no sound output, the position still advances past 0.2 s, and the end of the 0.6 s file
    // is still reported.
    ASSERT_TRUE(waitFor([&] { return cap.CurrentPosition() > 2'000'000; }, 2000));
    long code = 0;
    ASSERT_TRUE(waitFor([&] { return cap.NextEvent(code); }, 3000));
    EXPECT_EQ(code, ecComplete);
}
