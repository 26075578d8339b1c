/*
 * Tests the navigator, a small thumbnail of a zoomed note that shows the visible part in colour
 * and the rest in grey, and turns left drags into scroll requests. The free functions are checked
 * first: the grey conversion, thumbnail scaling, picture size and placement, and the mapping of a
 * view to a rectangle. TfrmNavi is then driven directly, with lambdas supplying the view and zoom,
 * BuildThumbnail called before the view rectangle is read, and scrolls caught from
 * scrollRequested. Every test of the form uses the same 200 % view of a 1920 x 1080 canvas.
 */
#include "uNavi.h"

#include <QCloseEvent>
#include <QPainter>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace tavlo;

namespace {

// A 1920 x 1080 canvas zoomed to 200 %: the note is 3840 x 2160, scrolled to its middle.
TNaviView zoomedView(QPoint scroll = {960, 540}) {
    // The drag test scales thumbnail positions by the fourth size, 3830 x 2160, to get scroll
    // positions.
    return {QSize(1920, 1080), QSize(3840, 2160), scroll, QSize(3830, 2160), 1920, 1080};
}

// Left half red, right half blue.
QImage twoColourNote() {
    QImage note(3840, 2160, QImage::Format_ARGB32_Premultiplied);
    QPainter g(&note);
    g.fillRect(0, 0, 1920, 2160, Qt::red);
    g.fillRect(1920, 0, 1920, 2160, Qt::blue);
    return note;
}

} // namespace

// Every expected value fits (r + 3g + b) / 8 rounded down: white gives 5 x 255 / 8 = 159, and (10,
// 20, 30) gives 100 / 8 = 12.
TEST(Navi, GreyIsADarkenedSumNotALuminance) {
    struct Row {
        QRgb in;
        int grey;
    } rows[] = {{qRgb(255, 255, 255), 159}, {qRgb(255, 0, 0), 31}, {qRgb(0, 255, 0), 95},
                {qRgb(0, 0, 255), 31},      {qRgb(0, 0, 0), 0},    {qRgb(8, 8, 8), 5},
                {qRgb(10, 20, 30), 12}};
    QImage colour(std::size(rows), 1, QImage::Format_RGB32);
    for (size_t i = 0; i < std::size(rows); ++i)
        colour.setPixel(int(i), 0, rows[i].in);
    const QImage grey = GreyThumbnail(colour);
    for (size_t i = 0; i < std::size(rows); ++i)
        EXPECT_EQ(grey.pixel(int(i), 0), qRgb(rows[i].grey, rows[i].grey, rows[i].grey)) << i;
}

TEST(Navi, ThinStrokesStayInTheThumbnail) {
    // A 200 % note of a 1920 x 1080 screen with a 3 px pen line across it: 24 note rows go into
    // one thumbnail row, and the line must still darken its row.
    QImage note(3840, 2160, QImage::Format_ARGB32_Premultiplied);
    note.fill(Qt::white);
    {
        QPainter g(&note);
        g.fillRect(0, 1001, 3840, 3, Qt::black);
    }
    // With 2160 / 90 = 24 note rows per thumbnail row, rows 1001 to 1003 all fall in thumbnail row
    // 41, while row 10 covers note rows 240 to 263, which are only white.
    const TNaviThumbnails t = MakeThumbnails(note, {160, 90});
    ASSERT_EQ(t.Colour.size(), QSize(160, 90));
    int darkest = 255;
    for (int y = 0; y < 90; ++y)
        darkest = std::min(darkest, qRed(t.Colour.pixel(80, y)));
    EXPECT_LT(darkest, 240);
    EXPECT_EQ(t.Colour.pixel(80, 10), qRgb(255, 255, 255));
}

TEST(Navi, PictureSizeAndPlacement) {
    // Each result keeps the rectangle's aspect and stays within 160 x 120, as the square's 120 x
    // 120 shows.
    EXPECT_EQ(FitThumbnail(NaviPictureSize, QRect(0, 0, 1920, 1080)), QSize(160, 90));
    EXPECT_EQ(FitThumbnail(NaviPictureSize, QRect(0, 0, 1024, 768)), QSize(160, 120));
    EXPECT_EQ(FitThumbnail(NaviPictureSize, QRect(0, 0, 768, 1024)), QSize(90, 120));
    EXPECT_EQ(FitThumbnail(NaviPictureSize, QRect(0, 0, 200, 200)), QSize(120, 120));

    struct Row {
        int position;
        std::optional<QPoint> at;
    } rows[] = {{1, QPoint(1691, 896)}, {2, QPoint(1691, 923)}, {3, QPoint(1691, 923)},
                {4, QPoint(1640, 923)}, {5, QPoint(1691, 923)}, {0, std::nullopt}};
    // Position 0 yields no point, and of the others only 1 and 4 differ from (1691, 923).
    for (const Row& r : rows)
        EXPECT_EQ(NaviPlacement(TToolbarPosition(r.position), {1920, 1080}, NaviClientSize, 45, 51),
                  r.at)
            << r.position;
}

TEST(Navi, ViewRectShowsTheVisiblePartInColour) {
    // The width is 160 x 1920 / 3840 = 80 and the height 90 x 1080 / 2160 = 45, and scroll (960,
    // 540) maps to 40 and 22.5, which gives 22.
    EXPECT_EQ(NaviViewRect(zoomedView(), {160, 90}), QRect(40, 22, 80, 45));
    EXPECT_EQ(NaviViewRect(zoomedView({0, 0}), {160, 90}), QRect(0, 0, 80, 45));
    // Canvas over two screens: S is the whole desktop's width.
    TNaviView dual = zoomedView({0, 0});
    dual.ScreenWidth = 3840;
    dual.Box = {3840, 1080};
    dual.Note = {7680, 2160};
    EXPECT_EQ(NaviViewRect(dual, {160, 45}).size(), QSize(80, 22)); // 22.5 to even

    TfrmNavi navi;
    navi.ViewSource = [] { return zoomedView(); };
    navi.BuildThumbnail(twoColourNote(), QRect(0, 0, 3840, 2160));
    EXPECT_EQ(navi.PictureSize(), QSize(160, 90));
    EXPECT_EQ(navi.imgNavigator->geometry(), QRect(25, 24, 160, 90));
    // Before RefreshViewRect the whole picture is the grey thumbnail, where red becomes 31.
    EXPECT_EQ(navi.Shown().pixel(70, 40), qRgb(31, 31, 31)); // grey until the first refresh
    navi.RefreshViewRect();
    EXPECT_EQ(navi.ViewRect(), QRect(40, 22, 80, 45));
    const QImage& shown = navi.Shown();
    EXPECT_EQ(shown.pixel(70, 40), qRgb(255, 0, 0));  // visible, left half
    EXPECT_EQ(shown.pixel(100, 40), qRgb(0, 0, 255)); // visible, right half
    EXPECT_EQ(shown.pixel(10, 40), qRgb(31, 31, 31)); // not visible: grey
    // The outline lies on the rectangle's own edge pixels: x 40 is its left column and (119, 66)
    // is its last pixel, 40 + 80 - 1 and 22 + 45 - 1.
    EXPECT_EQ(shown.pixel(40, 30), qRgb(0, 0, 0));    // the outline
    EXPECT_EQ(shown.pixel(119, 66), qRgb(0, 0, 0));
    EXPECT_EQ(shown.pixel(120, 66), qRgb(31, 31, 31)); // just outside
}

TEST(Navi, ClickMovesTheRectangleAndOnlyTheDragScrolls) {
    TfrmNavi navi;
    navi.ViewSource = [] { return zoomedView(); };
    std::vector<QPoint> scrolls;
    QObject::connect(&navi, &TfrmNavi::scrollRequested,
                     [&](int h, int v) { scrolls.emplace_back(h, v); });
    navi.BuildThumbnail(twoColourNote(), QRect(0, 0, 3840, 2160));
    navi.RefreshViewRect();

    navi.imgNavigatorMouseDown(Qt::RightButton, {100, 50});
    EXPECT_EQ(navi.ViewRect(), QRect(40, 22, 80, 45)); // the right button does nothing
    // A left click centres the 80 x 45 rectangle on the point, 100 - 40 = 60 and 50 - 22 = 28, yet
    // emits no scroll.
    navi.imgNavigatorMouseDown(Qt::LeftButton, {100, 50});
    EXPECT_EQ(navi.ViewRect(), QRect(60, 28, 80, 45));
    EXPECT_TRUE(scrolls.empty());

    navi.imgNavigatorMouseMove(Qt::LeftButton | Qt::RightButton, {110, 50});
    EXPECT_TRUE(scrolls.empty()); // only the left button alone drags
    // A drag with the left button alone moves the rectangle the same way and emits one
    // scrollRequested.
    navi.imgNavigatorMouseMove(Qt::LeftButton, {110, 50});
    EXPECT_EQ(navi.ViewRect(), QRect(70, 28, 80, 45));
    ASSERT_EQ(scrolls.size(), 1u);
    EXPECT_EQ(scrolls[0], QPoint(1676, 672)); // round(70 x 3830 / 160), round(28 x 2160 / 90)

    // Kept inside the picture at both ends.
    navi.imgNavigatorMouseMove(Qt::LeftButton, {3, 2});
    // Centring on (3, 2) would put the corner at (-37, -20), so both coordinates are clamped to 0.
    EXPECT_EQ(navi.ViewRect().topLeft(), QPoint(0, 0));
    EXPECT_EQ(scrolls.back(), QPoint(0, 0));
    navi.imgNavigatorMouseMove(Qt::LeftButton, {159, 89});
    // Centring on (159, 89) gives (119, 67), which is clamped to 160 - 80 = 80 and 90 - 45 = 45,
    // and these scale to 80 x 3830 / 160 = 1915 and 1080.
    EXPECT_EQ(navi.ViewRect().topLeft(), QPoint(80, 45));
    EXPECT_EQ(scrolls.back(), QPoint(1915, 1080));
}

TEST(Navi, RefusesToCloseWhileZoomedAndPaintsOnceAfterShowing) {
    float zoom = 2.0f;
    TfrmNavi navi;
    navi.ZoomSource = [&] { return zoom; };
    navi.ViewSource = [] { return zoomedView(); };
    navi.BuildThumbnail(twoColourNote(), QRect(0, 0, 3840, 2160));
    navi.ShowNavi();
    // ShowNavi arms a single 100 ms shot of Timer1 and does not paint at once.
    EXPECT_TRUE(navi.Timer1->isActive());
    EXPECT_TRUE(navi.Timer1->isSingleShot());
    EXPECT_EQ(navi.Timer1->interval(), 100);
    // While ZoomSource returns 2 the close is refused and the window stays visible, and once it
    // returns 1 the close succeeds.
    EXPECT_FALSE(navi.close());
    EXPECT_TRUE(navi.isVisible());
    zoom = 1.0f;
    EXPECT_TRUE(navi.close());
    EXPECT_EQ(navi.size(), QSize(211, 139));
}
