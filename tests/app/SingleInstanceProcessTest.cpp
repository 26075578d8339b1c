// Two and more real Tavlo processes against one another, each test in its own private runtime and
// state folders so they never meet a teacher's running instance or each other.
#include "TestUtil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <list>

#include <gtest/gtest.h>

namespace {

// One started Tavlo process together with all of its standard error read so far. log() appends
// whatever new output has arrived, because readAllStandardError hands each chunk out only once, so
// repeated calls see the whole history.
struct TTavlo {
    QProcess Process;
    QByteArray Log;

    const QByteArray& log() {
        Log += Process.readAllStandardError();
        return Log;
    }
    bool running() const { return Process.state() != QProcess::NotRunning; }
};

// Each test gets three fresh folders. runtime becomes XDG_RUNTIME_DIR, state becomes
// XDG_STATE_HOME, and work is the working directory that relative file arguments resolve against.
class SingleInstance : public ::testing::Test {
protected:
    QTemporaryDir runtime; // mkdtemp: private to this user, as the lock and socket need
    QTemporaryDir state;   // the work and cache folders
    QTemporaryDir work;
    // A std::list, because start() hands out references and a list keeps earlier elements in place
    // when later ones are added.
    std::list<TTavlo> started;

    QString socketPath() const { return runtime.filePath("Tavlo 4"); }
    QString workFolder() const { return state.filePath("tavlo/$tmp_Tavlo4"); }
    QString cacheFolder() const { return state.filePath("tavlo/$tmp_CacheNote"); }

    // The environment keeps every process offscreen and inside this test's folders. The logging
    // rule turns on the tavlo.shell info messages that the tests look for on standard error.
    TTavlo& start(const QStringList& args = {}) {
        TTavlo& t = started.emplace_back();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_RUNTIME_DIR", runtime.path());
        env.insert("XDG_STATE_HOME", state.path());
        env.insert("QT_LOGGING_RULES", "tavlo.shell.info=true");
        t.Process.setProcessEnvironment(env);
        t.Process.setWorkingDirectory(work.path());
        t.Process.start(QStringLiteral(TAVLO_BIN_DIR "/Tavlo"), args);
        // An EXPECT rather than an ASSERT, because gtest's ASSERT macros may only be used in
        // functions that return void.
        EXPECT_TRUE(t.Process.waitForStarted(5000));
        return t;
    }

    // Polls through the event loop, reading standard error again on each pass, until the text
    // appears or ms pass.
    bool waitForLog(TTavlo& t, const QByteArray& text, int ms = 10000) {
        return waitUntil([&] { return t.log().contains(text); }, ms);
    }

    // A process that has already exited is judged at once. A kill, a crash, a nonzero exit code or
    // a timeout all give false.
    static bool finishesCleanly(TTavlo& t, int ms = 10000) {
        if (t.running() && !t.Process.waitForFinished(ms)) return false;
        return t.Process.exitStatus() == QProcess::NormalExit && t.Process.exitCode() == 0;
    }

    // Creates an empty file in the work folder. It returns the absolute path in local 8-bit
    // encoding, the form in which the log quotes handed-over paths.
    QByteArray touch(const QString& name) {
        QFile f(work.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        return QFile::encodeName(QDir(work.path()).absoluteFilePath(name));
    }

    // Kills any process still alive, so none outlives the test while the temporary folders are
    // removed.
    void TearDown() override {
        for (TTavlo& t : started)
            if (t.running()) {
                t.Process.kill();
                t.Process.waitForFinished(5000);
            }
    }
};

TEST_F(SingleInstance, SecondStartHandsItsFileOverAndQuits) {
    TTavlo& first = start();
    // The second start must find a running first instance, so it waits for that instance to
    // announce itself.
    ASSERT_TRUE(waitForLog(first, "first instance"));

    // A contents file is opened (the path arrives absolute, though given relative).
    const QByteArray tvc = touch("Lesson.TVC");
    // Given only a relative name; the expected log line carries the absolute path from touch().
    TTavlo& second = start({"Lesson.TVC"});
    EXPECT_TRUE(finishesCleanly(second));
    EXPECT_TRUE(waitForLog(first, "hand-over opens: \"" + tvc + "\""));

    // A project file handed over is ignored, as is a start without a file.
    const QByteArray tvp = touch("unit.tvp");
    TTavlo& third = start({"unit.tvp"});
    EXPECT_TRUE(finishesCleanly(third));
    EXPECT_TRUE(waitForLog(first, "hand-over ignored: \"" + tvp + "\""));
    TTavlo& fourth = start();
    EXPECT_TRUE(finishesCleanly(fourth));
    // A start with no file still hands over, with an empty path.
    EXPECT_TRUE(waitForLog(first, "hand-over ignored: \"\""));

    // The project file never reaches the opening branch.
    EXPECT_FALSE(first.log().contains("opens: \"" + tvp));
    EXPECT_TRUE(first.running());
}

TEST_F(SingleInstance, KilledInstanceDoesNotBlockTheNextStart) {
    TTavlo& killed = start();
    ASSERT_TRUE(waitForLog(killed, "first instance"));
    // Waits until the instance has made its work files, so the kill leaves something behind.
    ASSERT_TRUE(waitUntil([&] { return !QDir(workFolder()).isEmpty(); }));
    // kill() sends SIGKILL, so no clean-up can run and the lock and socket are left as a crash
    // leaves them.
    killed.Process.kill();
    ASSERT_TRUE(killed.Process.waitForFinished(5000));
    ASSERT_TRUE(QFile::exists(socketPath())); // the socket file stays behind, stale
    EXPECT_FALSE(QDir(workFolder()).isEmpty()) << "what a crash leaves stays for recovery";

    TTavlo& next = start();
    ASSERT_TRUE(waitForLog(next, "first instance"));
    const QByteArray tvc = touch("after.tvc");
    TTavlo& handing = start({"after.tvc"});
    EXPECT_TRUE(finishesCleanly(handing));
    EXPECT_TRUE(waitForLog(next, "hand-over opens: \"" + tvc + "\""));
}

TEST_F(SingleInstance, TerminationSignalRunsTheCleanUpAndFreesTheLock) {
    TTavlo& first = start();
    ASSERT_TRUE(waitForLog(first, "first instance"));
    ASSERT_TRUE(waitUntil([&] { return !QDir(workFolder()).isEmpty(); }));
    // terminate() sends SIGTERM on Unix; the instance must exit normally with code 0.
    first.Process.terminate(); // SIGTERM, as when the session ends
    EXPECT_TRUE(finishesCleanly(first));
    EXPECT_TRUE(first.log().contains("clean-up done")) << first.log().constData();
    EXPECT_FALSE(QFileInfo::exists(workFolder()));
    EXPECT_FALSE(QFileInfo::exists(cacheFolder()));

    TTavlo& next = start();
    EXPECT_TRUE(waitForLog(next, "first instance"));
}

// Two starts race 10 ms apart, three times. Either one may win; the test only requires that
// exactly one quits after handing its file to the other.
TEST_F(SingleInstance, StartsTenMillisecondsApartGiveOneFirstInstance) {
    for (int round = 0; round < 3; ++round) {
        const QString a = QStringLiteral("a%1.tvc").arg(round);
        const QString b = QStringLiteral("b%1.tvc").arg(round);
        touch(a);
        touch(b);
        TTavlo& one = start({a});
        QThread::msleep(10);
        TTavlo& two = start({b});

        ASSERT_TRUE(waitUntil([&] { return !one.running() || !two.running(); }, 10000))
            << "round " << round << ": neither start handed over";
        // Whichever has stopped is the quitter; the other is the survivor.
        TTavlo& quitter = one.running() ? two : one;
        TTavlo& survivor = one.running() ? one : two;
        // A zero timeout, since the quitter has already stopped.
        EXPECT_TRUE(finishesCleanly(quitter, 0)) << "round " << round;
        const QString handed = &quitter == &one ? a : b;
        EXPECT_TRUE(waitForLog(survivor, "hand-over opens: \"" +
                                             QFile::encodeName(work.filePath(handed)) + "\""))
            << "round " << round;
        // The survivor must still be running a moment later, not quit after taking the file.
        QThread::msleep(200);
        EXPECT_TRUE(survivor.running()) << "round " << round;

        // Stops the survivor, so the next round starts with no first instance.
        survivor.Process.terminate();
        survivor.Process.waitForFinished(5000);
    }
}

} // namespace
