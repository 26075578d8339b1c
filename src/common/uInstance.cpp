/*
 * Names the per-user lock and endpoint, runs the first instance's local-socket server, and sends
 * messages to it from other processes. Each accepted connection that comes from the same user gets
 * a TConnectionState shared by its disconnected, readyRead and timeout handlers. The first of a
 * taken frame, a malformed frame or a timeout sets Done, and the other handlers then leave the
 * connection alone. The sending side blocks: it connects with retries, checks the peer's user,
 * writes one frame and waits for a fixed-size reply.
 */
#include "uInstance.h"

#include "uHelpers.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QThread>
#include <QTimer>

namespace tavlo {

TInstanceNames InstanceNames(const QString& name) {
    const QString root = PrivateRuntimeRoot();
    return {root + QLatin1Char('/') + name + QStringLiteral(".lock"),
            root + QLatin1Char('/') + name};
}

TInstanceServer::TInstanceServer(QObject* parent)
    : QObject(parent), m_server(new QLocalServer(this)) {
    connect(m_server, &QLocalServer::newConnection, this, &TInstanceServer::acceptPending);
}

TInstanceServer::~TInstanceServer() = default;

bool TInstanceServer::listen(const QString& endpoint, QString* error) {
    // The socket is made accessible to its owner only.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // Deletes a socket file left by a dead instance so that listen does not fail on it; this
    // depends on the caller holding the lock.
    QLocalServer::removeServer(endpoint);
    if (m_server->listen(endpoint)) return true;
    if (error) *error = m_server->errorString();
    return false;
}

void TInstanceServer::drop(QLocalSocket* s, const QString& why) {
    s->abort();
    s->deleteLater();
    emit messageDropped(why);
}

namespace {
// Per-connection progress; lives as long as the socket's lambdas.
struct TConnectionState {
    QByteArray Buffer;
    bool Done = false;     // a frame was taken (or the connection dropped)
    bool Handling = false; // the handler runs; the socket must outlive it
    bool Closed = false;
};
} // namespace

void TInstanceServer::acceptPending() {
    while (QLocalSocket* s = m_server->nextPendingConnection()) {
        // Parented to the server, so a socket not deleted earlier goes with it.
        s->setParent(this);
        if (PeerUserId(s->socketDescriptor()) != CurrentUserId()) {
            drop(s, QStringLiteral("a sender of another user"));
            continue;
        }
        // Shared because three handlers use the state and any of them may run last.
        auto state = std::make_shared<TConnectionState>();
        connect(s, &QLocalSocket::disconnected, s, [s, state] {
            state->Closed = true;
            // While the handler runs a nested loop, deletion waits; the readyRead handler deletes
            // the socket once the handler returns.
            if (!state->Handling) s->deleteLater();
        });
        connect(s, &QLocalSocket::readyRead, s, [this, s, state] {
            // Bytes after the frame are read and discarded.
            if (state->Done) {
                s->readAll();
                return;
            }
            state->Buffer.append(s->readAll());
            if (static_cast<size_t>(state->Buffer.size()) < kFrameSize) return;
            state->Done = true;
            const auto msg = DecodeInstanceMessage(state->Buffer);
            if (!msg) {
                drop(s, QStringLiteral("a message that is not well formed"));
                return;
            }
            uint32_t result = 0;
            // The handler may run a nested event loop in which disconnected can fire; this flag
            // keeps the socket alive until the handler returns.
            state->Handling = true;
            if (m_handler) result = m_handler(*msg);
            state->Handling = false;
            if (state->Closed) { // the sender gave up waiting
                s->deleteLater();
                return;
            }
            s->write(EncodeInstanceReply(result));
            s->flush();
            s->disconnectFromServer();
        });
        // The timer uses s as its context, so it never fires after s is gone. Done stops it from
        // dropping a connection whose frame was already taken.
        QTimer::singleShot(kFrameTimeoutMs, s, [this, s, state] {
            if (state->Done) return;
            state->Done = true;
            drop(s, QStringLiteral("no whole message in time"));
        });
        // Bytes may have arrived before the handlers were connected; emitting readyRead processes
        // them now.
        if (s->bytesAvailable() > 0) emit s->readyRead();
    }
}

TSendResult SendInstanceMessage(const QString& endpoint, const TInstanceMessage& msg,
                                const TSendOptions& options, uint32_t* result) {
    QElapsedTimer clock;
    clock.start();
    QLocalSocket sock;
    // Each attempt waits 250 ms, then the loop sleeps 20 ms. With ConnectTimeoutMs at 0 there is
    // exactly one attempt, because elapsed >= 0 after the first failure.
    for (;;) {
        sock.connectToServer(endpoint);
        if (sock.waitForConnected(250)) break;
        sock.abort();
        if (options.InstanceAlive && !options.InstanceAlive()) return TSendResult::NoInstance;
        if (clock.elapsed() >= options.ConnectTimeoutMs) return TSendResult::NoInstance;
        QThread::msleep(20);
    }
    // The endpoint sits in a private folder; an instance of another user there would still be
    // an impostor, so it gets nothing.
    if (PeerUserId(sock.socketDescriptor()) != CurrentUserId()) return TSendResult::Failed;

    sock.write(EncodeInstanceMessage(msg));
    // Fails only when the wait ran out with bytes still unsent.
    if (!sock.waitForBytesWritten(2000) && sock.bytesToWrite() > 0) return TSendResult::Failed;

    QByteArray reply;
    QElapsedTimer wait;
    wait.start();
    while (static_cast<size_t>(reply.size()) < kReplySize) {
        const qint64 left = options.ReplyTimeoutMs - wait.elapsed();
        if (left <= 0) return TSendResult::Failed;
        // A false return can mean the instance wrote its reply and disconnected, so the buffered
        // bytes are read once more before giving up.
        if (!sock.waitForReadyRead(static_cast<int>(left))) {
            reply.append(sock.readAll());
            if (static_cast<size_t>(reply.size()) >= kReplySize) break;
            return TSendResult::Failed;
        }
        reply.append(sock.readAll());
    }
    // Bytes beyond the reply size are ignored.
    const auto value = DecodeInstanceReply(reply.left(kReplySize));
    if (!value) return TSendResult::Failed;
    if (result) *result = *value;
    return TSendResult::Delivered;
}

TSendResult PostInstanceMessage(const QString& endpoint, const TInstanceMessage& msg) {
    TSendOptions once;
    once.ConnectTimeoutMs = 0;
    once.ReplyTimeoutMs = 2000;
    // No result pointer is passed, so the instance's result is discarded.
    return SendInstanceMessage(endpoint, msg, once);
}

QByteArray HandOverPath(const QByteArray& argument) {
    if (argument.isEmpty()) return {};
    const QString path = QFile::decodeName(argument);
    if (QFileInfo(path).isAbsolute()) return argument;
    // cleanPath folds "." and "..": "../x/a" run in /home/u gives /home/x/a.
    return QFile::encodeName(QDir::cleanPath(QDir::current().absoluteFilePath(path)));
}

} // namespace tavlo
