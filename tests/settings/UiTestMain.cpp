// The settings dialog tests run widgets; without a display they use the offscreen platform.
#include "uLang.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace {

QtMessageHandler previousHandler = nullptr;

// The offscreen platform has no window manager to hand size hints to.
void quietOffscreen(QtMsgType type, const QMessageLogContext& context, const QString& msg) {
    if (msg.startsWith(QLatin1String("This plugin does not support"))) return;
    if (previousHandler) previousHandler(type, context, msg);
}

} // namespace

int main(int argc, char** argv) {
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
