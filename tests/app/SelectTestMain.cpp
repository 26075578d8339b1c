// The engine tests paint (frames, text, rebuilt notes) and so need a QGuiApplication; without a
// display they run on the offscreen platform.
#include "TestHome.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    const tavlo::test::TTestHome home;
    if (!home.IsValid()) return 1;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
