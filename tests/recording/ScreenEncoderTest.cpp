// The screen recorder on a private X server and the test sound server: the file it writes, its
// refusals, and the module's C entry points as the program loads them.
#include "MediaProbe.h"
#include "XvfbServer.h"
#include "uScreenEncoder.h"
#include "uScrivoModule.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using namespace tavlo;
using namespace tavlo::test;

namespace {

// Each test gets its own Xvfb display at 640x480x24 and a temporary folder. The options name that
// display, so the picture size checked in the file is the server's screen size.
struct ScreenRecorder : ::testing::Test {
    TXvfbServer x{QStringLiteral("640x480x24")};
    QTemporaryDir dir;
    TScreenEncoderOptions options;

    void SetUp() override {
        // Both skips come before any encoder starts, so a machine without the sound server or Xvfb
        // reports skipped tests, not failures. The sound check only looks at whether the variable
        // is set.
        if (qEnvironmentVariableIsEmpty("PULSE_SERVER"))
            GTEST_SKIP() << "needs the test sound server (scripts/test-pulse.sh; ./test.sh "
                            "starts it)";
        if (!x.Ok()) GTEST_SKIP() << "needs a private X server: " << x.Problem.toStdString();
        options.Display = x.Display.toStdString();
    }
    // Gives an absolute name inside the temporary folder, as the std::string that Start takes.
    std::string path(const char* name) const { return dir.filePath(name).toStdString(); }
};

} // namespace

TEST_F(ScreenRecorder, WritesTheScreenAndTheSoundIntoOneAsfFile) {
    TScreenEncoder encoder;
    std::string error;
    ASSERT_TRUE(encoder.Start(path("lecture.wmv"), options, &error)) << error;
    EXPECT_TRUE(encoder.Running());
    // Two seconds of wall time. The frame count and duration checks below are tolerances around
    // this.
    QThread::msleep(2000);
    encoder.Stop();
    EXPECT_FALSE(encoder.Running());

    const TProbedMedia m = ProbeMedia(dir.filePath("lecture.wmv"));
    ASSERT_TRUE(m.Opened);
    EXPECT_EQ(m.Format, "asf");
    ASSERT_EQ(m.Streams.size(), 2u);
    EXPECT_EQ(m.Streams[0].Codec, "wmv2");
    EXPECT_EQ(m.Streams[0].Width, 640);
    EXPECT_EQ(m.Streams[0].Height, 480);
    EXPECT_EQ(m.Streams[1].Codec, "wmav2");
    EXPECT_EQ(m.Streams[1].SampleRate, 44100);
    // Ten frames a second for the two seconds, give or take the first and the last.
    EXPECT_NEAR(m.Packets[0], 20, 3);
    // Seconds is the container's duration, or 0 when the file gives none, so a file without a
    // duration fails here.
    EXPECT_NEAR(m.Seconds, 2.0, 0.3);
}

TEST_F(ScreenRecorder, RefusesASecondStartAndAPathItCannotWrite) {
    TScreenEncoder encoder;
    std::string error;
    // The folder "missing" is never created. Start must refuse with an error text and must not
    // create the folder.
    EXPECT_FALSE(encoder.Start(dir.filePath("missing/x.wmv").toStdString(), options, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(encoder.Running());
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("missing")));

    ASSERT_TRUE(encoder.Start(path("first.wmv"), options, &error)) << error;
    // A second Start while the first runs is refused and makes no file. The first recording is
    // undisturbed: first.wmv still opens after Stop.
    EXPECT_FALSE(encoder.Start(path("second.wmv"), options, &error));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("second.wmv")));
    encoder.Stop();
    encoder.Stop(); // a second stop changes nothing
    EXPECT_TRUE(ProbeMedia(dir.filePath("first.wmv")).Opened);

    // Without a display there is nothing to record.
    TScreenEncoderOptions noDisplay = options;
    // No server listens on this display number, so Start must fail and leave no file behind.
    noDisplay.Display = ":9876";
    EXPECT_FALSE(encoder.Start(path("nodisplay.wmv"), noDisplay, &error));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("nodisplay.wmv")));
}

TEST_F(ScreenRecorder, TheModuleStartsAndEndsThroughItsCEntryPoints) {
    TScrivoModule module;
    // The library is looked up beside the test programs' folder, in its lib sibling.
    ASSERT_TRUE(module.loadFrom(QDir(TAVLO_BIN_DIR).filePath("../lib/libScrivo.so")));
    ASSERT_TRUE(module.StartEnc && module.EndEnc);
    // StartEnc takes no display argument, so the private display reaches it only through DISPLAY,
    // which must be set before the call.
    qputenv("DISPLAY", x.Display.toLocal8Bit());
    const QByteArray file = QFile::encodeName(dir.filePath("screen.wmv"));
    // Nonzero means started and 0 means refused. The second call for the same file is refused
    // while the first recording runs.
    EXPECT_NE(module.StartEnc(file.constData(), 0), 0);
    EXPECT_EQ(module.StartEnc(file.constData(), 0), 0) << "one recording at a time";
    QThread::msleep(500);
    QElapsedTimer ending;
    ending.start();
    module.EndEnc();
    // EndEnc must finish the half-second recording and return within two seconds.
    EXPECT_LT(ending.elapsed(), 2000);
    const TProbedMedia m = ProbeMedia(dir.filePath("screen.wmv"));
    ASSERT_TRUE(m.Opened);
    EXPECT_EQ(m.Streams.size(), 2u);
    // After the end, a null file name is still refused rather than started.
    EXPECT_EQ(module.StartEnc(nullptr, 0), 0);
}
