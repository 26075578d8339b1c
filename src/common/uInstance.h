// Single instance of a program and the messages its other starts and companion programs send
// it. A per-user lock file held with an exclusive kernel lock decides which start is the first
// instance (the kernel drops the lock when the holder dies, so a killed instance never blocks
// the next start); the first instance listens on a local socket beside the lock, owner-only,
// and answers every message with one result once it has been handled.
#pragma once

#include "uInstanceMessage.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <sys/types.h>

class QLocalServer;
class QLocalSocket;

namespace tavlo {

// Where the lock and the socket of the program named `name` ("Tavlo 4", "TavloPlayer 4")
// live: the user's private temporary root, so neither another user nor a shared temporary
// folder can reach them. Throws std::runtime_error when there is no private root.
struct TInstanceNames {
    QString LockPath;
    QString Endpoint;
};
TInstanceNames InstanceNames(const QString& name);

// --- platform layer (uInstance_linux.cpp) ---

// The exclusive lock of a program's first instance, held until destroyed. The descriptor is
// close-on-exec, so a program started from the instance does not inherit the lock.
class TInstanceLock {
public:
    // nullptr when another process holds the lock; throws std::runtime_error when the lock file
    // cannot be opened.
    static std::unique_ptr<TInstanceLock> tryAcquire(const QString& path);
    ~TInstanceLock();
    TInstanceLock(const TInstanceLock&) = delete;
    TInstanceLock& operator=(const TInstanceLock&) = delete;

private:
    explicit TInstanceLock(int fd) : m_fd(fd) {}
    int m_fd;
};

// The user id of the process at the other end of a connected local socket; -1 when the system
// cannot tell.
long PeerUserId(qintptr socketDescriptor);
long CurrentUserId();

// --- the first instance ---

class TInstanceServer : public QObject {
    Q_OBJECT
public:
    // Returns the result sent back to the sender. Runs on the event loop's thread and may
    // itself run a nested loop (a question to the teacher); other messages are handled
    // meanwhile.
    using THandler = std::function<uint32_t(const TInstanceMessage&)>;

    explicit TInstanceServer(QObject* parent = nullptr);
    ~TInstanceServer() override;

    // Listens on `endpoint`. The caller holds the instance lock, which makes a socket file left
    // there by a killed instance a stale one that is removed first.
    bool listen(const QString& endpoint, QString* error = nullptr);
    void setHandler(THandler handler) { m_handler = std::move(handler); }

    // How long a connection may take to deliver its frame before it is dropped.
    static constexpr int kFrameTimeoutMs = 2000;

signals:
    // A connection was closed without handling: another user, a frame that is not well formed,
    // or no whole frame in time.
    void messageDropped(const QString& why);

private:
    void acceptPending();
    void drop(QLocalSocket* s, const QString& why);

    QLocalServer* m_server;
    THandler m_handler;
};

// --- other starts and companion programs ---

enum class TSendResult {
    Delivered,  // handled by the instance; its result is known
    NoInstance, // nothing listened in time
    Failed,     // connected, but the message was not answered
};

struct TSendOptions {
    // How long to keep trying while the instance is still starting.
    int ConnectTimeoutMs = 5000;
    // How long the instance may take to handle the message (it may ask the teacher first).
    int ReplyTimeoutMs = 120000;
    // Consulted between connection attempts: false stops waiting (the instance is gone).
    std::function<bool()> InstanceAlive;
};

TSendResult SendInstanceMessage(const QString& endpoint, const TInstanceMessage& msg,
                                const TSendOptions& options = {}, uint32_t* result = nullptr);

// A posted message (the player's return, WM_USER+103): one attempt to reach the instance, and
// no long wait for it to be handled, since the sender is about to end.
TSendResult PostInstanceMessage(const QString& endpoint, const TInstanceMessage& msg);

// A command-line argument as the hand-over carries it: made absolute against the current
// folder, since the first instance runs in another one; empty stays empty.
QByteArray HandOverPath(const QByteArray& argument);

} // namespace tavlo
