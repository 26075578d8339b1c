// The main of every test program that runs widgets. Without a display they use the offscreen
// platform, also while ctest lists them. Every canvas makes its work and cache folders anew under
// the private runtime folder: each test program gets its own (mkdtemp: private to this user), so
// tests running side by side, and a teacher's running Tavlo, never lose each other's files.
#include "uLang.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QtMessageHandler previousHandler = nullptr;

// The offscreen platform cannot shape, raise or stack windows and says so for every palette
// window; the widgets keep their masks and flags all the same, which is what the tests look at.
void quietOffscreen(QtMsgType type, const QMessageLogContext& context, const QString& msg) {
    if (msg.startsWith(QLatin1String("This plugin does not support"))) return;
    if (previousHandler) previousHandler(type, context, msg);
}

} // namespace

int main(int argc, char** argv) {
    previousHandler = qInstallMessageHandler(quietOffscreen);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir runtime;
    if (runtime.isValid()) qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavlo"));
    QApplication::setApplicationVersion(QStringLiteral("4.0.0.0"));
    // The texts of the English language file in the build's data folder, as the program shows
    // them.
    tavlo::SelectLanguage(tavlo::kLangEnglishUS);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
