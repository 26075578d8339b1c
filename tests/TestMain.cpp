// The main of every test program that has none of its own.
#include "TestHome.h"

#include <QtGlobal>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    const tavlo::test::TTestHome home;
    if (!home.IsValid()) return 1;
    // Programs that make an application of their own paint without a display too.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
