// Tavlo: the teacher's program. The first start becomes the whiteboard; a later start hands its
// file over to it and ends.
#include "uCanvas.h"
#include "uInstance.h"
#include "uQuitSignals.h"

#include <QApplication>
#include <QCoreApplication>

#include <cstdio>
#include <exception>
#include <memory>

using namespace tavlo;

namespace {

const QString kInstanceName = QStringLiteral("Tavlo 4");

int handOver(int argc, char** argv, const TInstanceNames& names) {
    QCoreApplication app(argc, argv);
    const QByteArray path = HandOverPath(argc > 1 ? QByteArray(argv[1]) : QByteArray());
    auto msg = TInstanceMessage::copyData(cdSecondInstance, path);
    int code = 0;
    if (!msg) {
        std::fprintf(stderr, "Tavlo: the file name is too long to hand over: %s\n",
                     path.constData());
        msg = TInstanceMessage::copyData(cdSecondInstance, {}); // still brings Tavlo forward
        code = 1;
    }
    TSendOptions options;
    // The first instance may still be starting; stop waiting if it is gone.
    options.InstanceAlive = [&] { return TInstanceLock::tryAcquire(names.LockPath) == nullptr; };
    SendInstanceMessage(names.Endpoint, *msg, options);
    return code;
}

} // namespace

int main(int argc, char** argv) {
    TInstanceNames names;
    std::unique_ptr<TInstanceLock> lock;
    try {
        names = InstanceNames(kInstanceName);
        lock = TInstanceLock::tryAcquire(names.LockPath);
    } catch (const std::exception& ex) {
        std::fprintf(stderr, "Tavlo: %s\n", ex.what());
        return 1;
    }
    if (!lock) return handOver(argc, argv, names);

    // Every pointer sample is a point of the teacher's ink: queued moves must not be merged.
    QCoreApplication::setAttribute(Qt::AA_CompressHighFrequencyEvents, false);
    QCoreApplication::setAttribute(Qt::AA_CompressTabletEvents, false);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavlo"));
    QApplication::setApplicationVersion(QStringLiteral(TAVLO_VERSION));
    QuitOnTerminationSignals();

    TInstanceServer server;
    QString error;
    if (server.listen(names.Endpoint, &error))
        qCInfo(lcShell) << "first instance on" << names.Endpoint;
    else
        std::fprintf(stderr, "Tavlo: other starts cannot reach this one: %s\n", qPrintable(error));

    TfrmCanvas canvas;
    if (argc > 1) canvas.FirstParameter = QByteArray(argv[1]);
    QObject::connect(&server, &TInstanceServer::messageDropped, &canvas, [](const QString& why) {
        qCWarning(lcShell).noquote() << "message dropped:" << why;
    });
    server.setHandler([&canvas](const TInstanceMessage& m) { return canvas.InstanceMessage(m); });
    canvas.show();
    return app.exec();
}
