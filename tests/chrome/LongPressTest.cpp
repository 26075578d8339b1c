// Long press versus short click, on a clock the test moves by hand.
#include "uLongPress.h"

#include <gtest/gtest.h>

using namespace tavlo;

namespace {

using TOutcome = TLongPress::TOutcome;

TEST(LongPress, ReleaseBeforeTheDelayIsAShortClickOnly) {
    TLongPress lp;
    lp.press("btnFigure", 1000);
    EXPECT_EQ(lp.remainingMs(1100), 200);
    // A timer that fires early decides nothing; the rest is waited for.
    EXPECT_EQ(lp.timerFired(1299).Outcome, TOutcome::None);
    EXPECT_EQ(lp.remainingMs(1299), 1);
    const auto r = lp.release(1299);
    EXPECT_EQ(r.Outcome, TOutcome::ShortClick);
    EXPECT_EQ(r.Button, "btnFigure");
    EXPECT_EQ(lp.timerFired(1400).Outcome, TOutcome::None); // nothing pending any more
    EXPECT_EQ(lp.release(1500).Outcome, TOutcome::None);
}

TEST(LongPress, HeldForTheDelayOpensOnceAndTheReleaseDoesNothing) {
    TLongPress lp;
    lp.press("btnEraserLR", 0);
    const auto fired = lp.timerFired(300);
    EXPECT_EQ(fired.Outcome, TOutcome::LongPress);
    EXPECT_EQ(fired.Button, "btnEraserLR");
    EXPECT_EQ(lp.timerFired(400).Outcome, TOutcome::None);
    EXPECT_EQ(lp.release(2000).Outcome, TOutcome::None);
}

TEST(LongPress, AReleaseAfterTheDelayWhoseTimerWasLateIsStillLong) {
    TLongPress lp;
    lp.press("btnZoom", 50);
    EXPECT_EQ(lp.release(350).Outcome, TOutcome::LongPress);
    EXPECT_EQ(lp.timerFired(360).Outcome, TOutcome::None);
}

TEST(LongPress, ANewPressForgetsTheOldOne) {
    TLongPress lp;
    lp.press("btnZoom", 0);
    ASSERT_EQ(lp.timerFired(300).Outcome, TOutcome::LongPress);
    // The sub-menu took the release; the next press starts afresh.
    lp.press("btnSelect", 1000);
    const auto r = lp.release(1010);
    EXPECT_EQ(r.Outcome, TOutcome::ShortClick);
    EXPECT_EQ(r.Button, "btnSelect");
}

} // namespace
