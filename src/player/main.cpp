// TavloPlayer: replays a recorded lecture. The first start is the player; a later start hands
// its file over to it and ends.
#include "uInstance.h"
#include "uPlayerMain.h"
#include "uQuitSignals.h"

#include <QApplication>
#include <QFile>
#include <QLoggingCategory>

#include <cstdio>
#include <exception>
#include <memory>

using namespace tavlo;

namespace {

// The lock path and the message endpoint both come from this name, so every start that uses it
// finds the same running player.
const QString kInstanceName = QStringLiteral("TavloPlayer 4");

// Hands the first argument to the running player and ends, also when it does not answer.
int handOver(int argc, char** argv, const TInstanceNames& names) {
    QCoreApplication app(argc, argv);
    // The file argument is optional; HandOverPath gets an empty array when there is none.
    const QByteArray path = HandOverPath(argc > 1 ? QByteArray(argv[1]) : QByteArray());
    auto msg = TInstanceMessage::copyData(0, path);
    // copyData gives nothing when the path does not fit one message; that is the only case that
    // ends this start with 1.
    if (!msg) {
        std::fprintf(stderr, "TavloPlayer: the file name is too long to hand over: %s\n",
                     path.constData());
        return 1;
    }
    TSendOptions options;
    options.ReplyTimeoutMs = 10000;
    // The receiver counts as alive as long as the lock cannot be taken here, that is, while
    // tryAcquire returns null.
    options.InstanceAlive = [&] { return TInstanceLock::tryAcquire(names.LockPath) == nullptr; };
    // The send result is not checked: the hand-over ends with 0 whether or not the player answered
    // within the 10 s reply timeout.
    SendInstanceMessage(names.Endpoint, *msg, options);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    TInstanceNames names;
    std::unique_ptr<TInstanceLock> lock;
    try {
        names = InstanceNames(kInstanceName);
        // A null lock means another start holds it, so this process only hands its file over and
        // ends.
        lock = TInstanceLock::tryAcquire(names.LockPath);
    } catch (const std::exception& ex) {
        std::fprintf(stderr, "TavloPlayer: %s\n", ex.what());
        return 1;
    }
    if (!lock) return handOver(argc, argv, names);

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TavloPlayer"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tavlo Player 4"));
    QApplication::setApplicationVersion(QStringLiteral(TAVLO_VERSION));
    // Closing windows does not end the player; closeEvent of the bar calls quit itself.
    QApplication::setQuitOnLastWindowClosed(false);
    QuitOnTerminationSignals();

    TInstanceServer server;
    QString error;
    // A failed listen is only reported. This start still plays; only later starts cannot hand
    // files to it.
    if (!server.listen(names.Endpoint, &error))
        std::fprintf(stderr, "TavloPlayer: other starts cannot reach this one: %s\n",
                     qPrintable(error));

    TfrmPlayerMain bar;
    // The file is not opened here; showEvent opens it once the bar is first shown.
    if (argc > 1) bar.FirstParameter = QFile::decodeName(argv[1]);
    // The handler's return value is what InstanceMessage reports: 1 when the file was opened, 0
    // otherwise.
    server.setHandler([&bar](const TInstanceMessage& m) { return bar.InstanceMessage(m); });
    bar.show();
    return app.exec();
}
