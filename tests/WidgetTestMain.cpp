// The main of every test program that runs widgets. Without a display they use the offscreen
// platform, also while ctest lists them. Every canvas makes its work and cache folders anew in the
// state folder and writes its settings at exit: the program's own home (TestHome.h) keeps tests
// running side by side, and a teacher's running Tavlo, from losing each other's files.
#include "TestHome.h"
#include "uLang.h"

#include <QApplication>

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
    const tavlo::test::TTestHome home;
    if (!home.IsValid()) return 1;
    previousHandler = qInstallMessageHandler(quietOffscreen);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavlo"));
    QApplication::setApplicationVersion(QStringLiteral("4.0.0.0"));
    // The texts of the English language file in the build's data folder, as the program shows
    // them.
    tavlo::SelectLanguage(tavlo::kLangEnglishUS);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
