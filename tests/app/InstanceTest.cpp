// The single-instance layer inside one process: the lock, and the server against real senders
// on other threads (the senders block, as a second start does).
#include "TestUtil.h"
#include "uInstance.h"

#include <QFile>
#include <QLocalSocket>
#include <QTemporaryDir>

#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tavlo;

TEST(InstanceLock, OneHolderAtATimeAndReleasedOnDestruction) {
    QTemporaryDir dir;
    const QString path = dir.filePath("Tavlo 4.lock");
    auto first = TInstanceLock::tryAcquire(path);
    ASSERT_TRUE(first);
    EXPECT_FALSE(TInstanceLock::tryAcquire(path));
    first.reset();
    EXPECT_TRUE(TInstanceLock::tryAcquire(path));
}

TEST(InstanceLock, UnopenableLockFileIsAnError) {
    EXPECT_THROW(TInstanceLock::tryAcquire("/nonexistent-folder/Tavlo 4.lock"), std::runtime_error);
}

namespace {

// The server listens on an endpoint inside a fresh temporary folder. The handler records each
// message and answers 7, the value the tests later read back as the reply. `dropped` collects the
// reason of every messageDropped signal.
struct TServerFixture : ::testing::Test {
    QTemporaryDir dir;
    QString endpoint;
    TInstanceServer server;
    std::vector<TInstanceMessage> handled;
    QStringList dropped;

    void SetUp() override {
        endpoint = dir.filePath("Tavlo 4");
        ASSERT_TRUE(server.listen(endpoint));
        server.setHandler([this](const TInstanceMessage& m) {
            handled.push_back(m);
            return 7u;
        });
        QObject::connect(&server, &TInstanceServer::messageDropped,
                         [this](const QString& why) { dropped << why; });
    }

    // Runs `send` on its own thread while this thread serves.
    void serveWhile(const std::function<void()>& send, int ms = 8000) {
        // Atomic because the sender thread sets it while this thread polls it.
        std::atomic<bool> done = false;
        std::thread t([&] {
            send();
            done = true;
        });
        const bool finished = waitUntil([&] { return done.load(); }, ms);
        // The join comes before the assert, so a sender that timed out never outlives the
        // fixture's locals.
        t.join();
        ASSERT_TRUE(finished);
    }

    // Writes raw bytes in pieces and returns whatever reply arrives before the server closes.
    QByteArray sendRaw(const std::vector<QByteArray>& pieces, int pauseMs = 0) {
        QByteArray reply;
        serveWhile([&] {
            QLocalSocket s;
            s.connectToServer(endpoint);
            // If the connection fails, the reply stays empty.
            if (!s.waitForConnected(2000)) return;
            for (const QByteArray& p : pieces) {
                s.write(p);
                s.waitForBytesWritten(1000);
                if (pauseMs) QThread::msleep(pauseMs);
            }
            // Reading stops when the server closes the connection or 4 s pass without data. The
            // final readAll picks up bytes that arrived with the close.
            while (s.state() == QLocalSocket::ConnectedState && s.waitForReadyRead(4000))
                reply += s.readAll();
            reply += s.readAll();
        });
        return reply;
    }
};

} // namespace

TEST_F(TServerFixture, HandOverIsHandledAndAnswered) {
    TSendResult r{};
    uint32_t result = 0;
    serveWhile([&] {
        // `{}` takes the default send options. The handler's answer lands in `result`.
        r = SendInstanceMessage(endpoint, *TInstanceMessage::copyData(1, "/a/lesson.tvc"), {},
                                &result);
    });
    EXPECT_EQ(r, TSendResult::Delivered);
    EXPECT_EQ(result, 7u);
    ASSERT_EQ(handled.size(), 1u);
    EXPECT_EQ(handled[0].text(), QByteArray("/a/lesson.tvc"));
}

TEST_F(TServerFixture, FrameArrivingInPiecesIsOneMessage) {
    const QByteArray f = EncodeInstanceMessage(TInstanceMessage::posted(msgPlaybackReturn));
    // The pieces are 5, 200 and 273 - 205 = 68 bytes, 50 ms apart. The server must keep buffering
    // until all 273 bytes are in before it handles and answers.
    const QByteArray reply = sendRaw({f.left(5), f.mid(5, 200), f.mid(205)}, 50);
    EXPECT_EQ(DecodeInstanceReply(reply), 7u);
    ASSERT_EQ(handled.size(), 1u);
    EXPECT_EQ(handled[0].Id, msgPlaybackReturn);
}

TEST_F(TServerFixture, MalformedMessagesAreDroppedUnanswered) {
    QByteArray noNul = EncodeInstanceMessage(*TInstanceMessage::copyData(1, "x"));
    // Overwriting the whole block from byte 16 removes its NUL, while the size and header stay
    // valid.
    noNul.replace(16, 257, QByteArray(257, 'a'));
    EXPECT_TRUE(sendRaw({QByteArray(273, '\x01')}).isEmpty());
    EXPECT_TRUE(sendRaw({noNul}).isEmpty());
    // More than one frame's bytes at once is not one well-formed message either.
    EXPECT_TRUE(
        sendRaw({EncodeInstanceMessage(*TInstanceMessage::copyData(1, "x")) + "z"}).isEmpty());
    EXPECT_TRUE(handled.empty());
    // There is one drop per bad sender, and none of them reached the handler.
    EXPECT_EQ(dropped.size(), 3);
}

TEST_F(TServerFixture, IncompleteMessageIsDroppedAfterTheTimeout) {
    // Only the magic arrives, so the server waits for the rest until its own timeout, then closes
    // without answering.
    EXPECT_TRUE(sendRaw({QByteArray("TVLM")}).isEmpty());
    EXPECT_TRUE(handled.empty());
    ASSERT_EQ(dropped.size(), 1);
    EXPECT_TRUE(dropped[0].contains("in time"));
}

TEST_F(TServerFixture, ServerKeepsServingAfterABadSender) {
    // A refused sender must not stop the listener for the next one.
    sendRaw({QByteArray(273, '\x01')});
    TSendResult r{};
    serveWhile([&] { r = SendInstanceMessage(endpoint, TInstanceMessage::posted(0x46B)); });
    EXPECT_EQ(r, TSendResult::Delivered);
    EXPECT_EQ(handled.size(), 1u);
}

TEST_F(TServerFixture, SenderOfAnotherUserIsDropped) {
    // Changing to another uid and gid below needs root.
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to connect as another user";
    // The private folder normally keeps other users out; open it up so that only the
    // server's own check stands in the way.
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
    ::chmod(QFile::encodeName(endpoint).constData(), 0777);
    const QByteArray frame = EncodeInstanceMessage(*TInstanceMessage::copyData(1, "/x.tvc"));
    const QByteArray native = QFile::encodeName(endpoint);

    const pid_t child = ::fork();
    if (child == 0) { // only system calls from here on
        // Exit codes tell the parent where the child stopped: 3 for changing ids, 4 for
        // connecting, 1 for an answer read, and 0 for no answer.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        for (qsizetype i = 0; i < native.size(); ++i)
            addr.sun_path[i] = native[i];
        if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) ::_exit(4);
        if (::write(fd, frame.constData(), frame.size()) != frame.size()) ::_exit(0);
        char reply[4];
        ::_exit(::read(fd, reply, sizeof reply) > 0 ? 1 : 0); // 1: it was answered
    }
    ASSERT_GT(child, 0);
    int status = 0;
    // WNOHANG keeps this thread free to serve the child's connection while polling for its exit.
    ASSERT_TRUE(waitUntil([&] { return ::waitpid(child, &status, WNOHANG) == child; }));
    ASSERT_TRUE(WIFEXITED(status));
    // An exit code of 0 means the child got no answer.
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(handled.empty());
    ASSERT_EQ(dropped.size(), 1);
    EXPECT_TRUE(dropped[0].contains("another user"));
}

TEST(InstanceServer, StaleSocketFileDoesNotBlockListening) {
    QTemporaryDir dir;
    const QString endpoint = dir.filePath("Tavlo 4");
    // A socket file nobody listens on, as a killed instance leaves it.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(endpoint);
    // The path must fit in sun_path with at least one zero byte left from the zero-initialised
    // addr.
    ASSERT_LT(native.size(), static_cast<qsizetype>(sizeof addr.sun_path));
    std::copy(native.begin(), native.end(), addr.sun_path);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ::close(fd);
    ASSERT_TRUE(QFile::exists(endpoint));

    TInstanceServer server;
    // listen must succeed over the leftover file.
    EXPECT_TRUE(server.listen(endpoint));
}

TEST(InstanceClient, NobodyListening) {
    QTemporaryDir dir;
    TSendOptions quick;
    // A short connect timeout keeps the miss quick when nothing listens.
    quick.ConnectTimeoutMs = 300;
    EXPECT_EQ(SendInstanceMessage(dir.filePath("none"), TInstanceMessage::posted(0x467), quick),
              TSendResult::NoInstance);
    // An instance known to be gone is not waited for.
    TSendOptions gone;
    // A liveness callback that reports false lets the send give up at once; the elapsed check
    // bounds this at under one second.
    gone.InstanceAlive = [] { return false; };
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(SendInstanceMessage(dir.filePath("none"), TInstanceMessage::posted(0x467), gone),
              TSendResult::NoInstance);
    EXPECT_LT(t.elapsed(), 1000);
}

TEST(InstanceClient, HandOverPathIsMadeAbsolute) {
    // Empty input stays empty, and an absolute path is returned unchanged.
    EXPECT_EQ(HandOverPath({}), QByteArray());
    EXPECT_EQ(HandOverPath("/abs/x.tvc"), QByteArray("/abs/x.tvc"));
    // A relative path is resolved to an absolute one with its `..` step removed, so only the start
    // and the final name are checked.
    const QByteArray rel = HandOverPath("sub/../x.tvc");
    EXPECT_TRUE(rel.startsWith('/'));
    EXPECT_TRUE(rel.endsWith("/x.tvc"));
    EXPECT_FALSE(rel.contains(".."));
}
