// Bar, button and pop-up geometry of the docked toolbar.
#include "uToolState.h"
#include "uToolbarLayout.h"

#include <gtest/gtest.h>

using namespace tavlo;

namespace {

TEST(ToolbarLayout, BarsSitOnTheirEdges) {
    const QRect screen(0, 0, 1920, 1080);
    EXPECT_EQ(BarRect(TToolbarPosition::Bottom, screen), QRect(0, 1035, 1920, 45));
    EXPECT_EQ(BarRect(TToolbarPosition::Top, screen), QRect(0, 0, 1920, 45));
    EXPECT_EQ(BarRect(TToolbarPosition::Left, screen), QRect(0, 0, 51, 1080));
    EXPECT_EQ(BarRect(TToolbarPosition::Right, screen), QRect(1869, 0, 51, 1080));
    EXPECT_TRUE(BarRect(TToolbarPosition::Floating, screen).isEmpty());
}

// Every docked button has a place on both bars (the hidden video button excepted), the places
// do not overlap, and they fit a 1024 x 768 screen.
TEST(ToolbarLayout, EveryButtonFitsWithoutOverlap) {
    for (const bool vertical : {false, true}) {
        SCOPED_TRACE(vertical);
        const std::vector<TBarSlot> layout = BarLayout(vertical);
        const QRect bar = vertical ? QRect(0, 0, kBarWidth, 768) : QRect(0, 0, 1024, kBarHeight);
        for (size_t i = 0; i < layout.size(); ++i) {
            EXPECT_TRUE(bar.contains(layout[i].Rect)) << layout[i].Button.toStdString();
            for (size_t j = i + 1; j < layout.size(); ++j)
                EXPECT_FALSE(layout[i].Rect.intersects(layout[j].Rect))
                    << layout[i].Button.toStdString() << " " << layout[j].Button.toStdString();
        }
        for (const QString& name : DockedButtonNames()) {
            const QRect r = BarSlotRect(vertical, name);
            EXPECT_EQ(r.isEmpty(), name == "btnViewVideo") << name.toStdString();
            if (name.endsWith("Up")) {
                EXPECT_EQ(r.size(), vertical ? kArrowSizeV : kArrowSizeH);
            }
        }
        EXPECT_EQ(BarSlotRect(vertical, "btnFigure").size(), kButtonSize);
    }
}

TEST(ToolbarLayout, PopupsOpenBesideTheBar) {
    const QSize menu(40, 332); // nine entries
    const QRect button(374, 1039, 40, 36), arrow(414, 1039, 11, 36);
    struct TCase {
        int Pos;
        TPopup Popup;
        QRect Bar, Button, Arrow;
        QPoint At;
    } cases[] = {
        // Bottom: above the bar, from the group button's left edge.
        {1, TPopup::Figure, {0, 1035, 1920, 45}, button, arrow, {374, 1035 - 332}},
        // Top: under the bar.
        {2, TPopup::Figure, {0, 0, 1920, 45}, {374, 4, 40, 36}, {414, 4, 11, 36}, {374, 45}},
        // Left and right: beside the bar, at each kind's height.
        {3, TPopup::Figure, {0, 0, 51, 1080}, {5, 300, 40, 36}, {5, 336, 40, 11}, {51, 180}},
        {3, TPopup::Colour, {0, 0, 51, 1080}, {5, 200, 40, 36}, {5, 236, 40, 11}, {51, 0}},
        {4,
         TPopup::Eraser,
         {1869, 0, 51, 1080},
         {1874, 400, 40, 36},
         {1874, 436, 40, 11},
         {1869 - 40, 396}},
        {4,
         TPopup::Zoom,
         {1869, 0, 51, 1080},
         {1874, 600, 40, 36},
         {1874, 636, 40, 11},
         {1829, 526}},
        {3, TPopup::WindowMode, {0, 0, 51, 1080}, {5, 120, 40, 36}, {5, 156, 40, 11}, {51, 120}},
        {3, TPopup::PenWidth, {0, 0, 51, 1080}, {5, 250, 40, 36}, {5, 286, 40, 11}, {51, 246}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(int(c.Popup) * 10 + c.Pos);
        EXPECT_EQ(PopupPosition(TToolbarPosition(c.Pos), c.Popup, c.Bar, c.Button, c.Arrow, menu),
                  c.At);
    }
    // A colour menu taller than the room left on a small screen is pulled back onto it.
    EXPECT_EQ(KeepOnScreen(QRect(51, 180, 40, 620), QRect(0, 0, 1024, 768)),
              QRect(51, 148, 40, 620));
}

TEST(ToolbarLayout, NoteNumberStaysClearOfTheBar) {
    struct TCase {
        int Pos;
        bool Zoomed;
        QPoint At;
    } cases[] = {
        {1, false, {1920 - 30 - 10, 10}}, {2, false, {1920 - 30 - 10, 55}},
        {3, false, {1880, 10}},           {4, false, {1920 - 51 - 30 - 10, 10}},
        {5, true, {1920 - 30 - 30, 10}},  {2, true, {1860, 55}},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(NoteNumberPoint(TToolbarPosition(c.Pos), 1920, 30, c.Zoomed), c.At) << c.Pos;
}

} // namespace
