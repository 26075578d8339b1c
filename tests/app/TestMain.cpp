// The app tests need a QApplication (widgets, sockets, timers); without a display they run on
// the offscreen platform, also while ctest lists them.
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Every canvas makes its work and cache folders anew under the private runtime folder: each
    // test program gets its own (mkdtemp: private to this user), so tests running side by side,
    // and a teacher's running Tavlo, never lose each other's files.
    QTemporaryDir runtime;
    if (runtime.isValid()) qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavlo"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
