/*
 * Tests GrayPicture's integer gray level and TImageButton's pictures, mouse states, greying,
 * enabling and accessibility. A global gtest environment creates the QApplication before any test,
 * since widgets need one, and deletes it at the end. TButtonFixture gives each picture role a
 * distinct solid colour, so showing() can tell from one pixel which picture is displayed, and
 * enter and leave deliver hover events straight to the button without showing a window.
 */
#include "ImageButton.h"

#include <QAccessible>
#include <QApplication>
#include <QEnterEvent>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace tavlo;

namespace {

class TWidgetApp : public ::testing::Environment {
public:
    void SetUp() override {
        // Static storage because QApplication keeps the argc reference and argv for its whole
        // life.
        static int argc = 1;
        static char name[] = "test_common_ui";
        static char* argv[] = {name, nullptr};
        m_app = new QApplication(argc, argv);
    }
    void TearDown() override { delete m_app; }

private:
    QApplication* m_app = nullptr;
};
// Registered during static initialization; gtest takes ownership of the environment and calls
// SetUp before the first test.
[[maybe_unused]] ::testing::Environment* const widgetApp =
    ::testing::AddGlobalTestEnvironment(new TWidgetApp);

// The default 40 by 36 is the size the button is expected to take from its picture.
QImage solid(QRgb c, QSize size = {40, 36}) {
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    img.fill(c);
    return img;
}

TEST(GrayPicture, WeighsRedGreenBlueThreeFourOne) {
    struct TCase {
        QRgb In;
        int Level;
    } cases[] = {
        {qRgb(255, 255, 255), 255}, // (765 + 1020 + 255) / 8
        {qRgb(255, 0, 0), 95},      // 765 / 8, truncated
        {qRgb(0, 255, 0), 127},     {qRgb(0, 0, 255), 31},
        {qRgb(0, 0, 0), 0},         {qRgb(10, 20, 30), 17}, // (30 + 80 + 30) / 8 = 17.5, truncated
        {qRgb(1, 1, 1), 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Level);
        // A 3 by 2 image checked at its last pixel, so the conversion must reach the end of the
        // image, and the result must be RGB888.
        const QImage g = GrayPicture(solid(c.In, {3, 2}));
        EXPECT_EQ(g.format(), QImage::Format_RGB888);
        EXPECT_EQ(g.size(), QSize(3, 2));
        EXPECT_EQ(g.pixel(2, 1), qRgb(c.Level, c.Level, c.Level));
    }
    EXPECT_TRUE(GrayPicture(QImage()).isNull());
}

struct TButtonFixture : ::testing::Test {
    // Distinct gray levels so the pixel shown identifies the picture; the over level 20 also gives
    // a known gray value in the greying test.
    const QImage shown = solid(qRgb(1, 1, 1)), up = solid(qRgb(10, 10, 10)),
                 over = solid(qRgb(20, 20, 20)), down = solid(qRgb(30, 30, 30)),
                 disabled = solid(qRgb(40, 40, 40));
    TImageButton b;

    void SetUp() override {
        b.setPicture(shown);
        b.setPictureOver(over);
        b.setPictureDown(down);
        b.setPictureDisable(disabled);
        // Set last because setting the up picture on an enabled button displays it, the starting
        // state the tests expect.
        b.setPictureUp(up);
    }
    QRgb showing() const { return b.displayedPicture().pixel(5, 5); }
    void enter() {
        QEnterEvent e(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QCoreApplication::sendEvent(&b, &e);
    }
    void leave() {
        QEvent e(QEvent::Leave);
        QCoreApplication::sendEvent(&b, &e);
    }
};

TEST_F(TButtonFixture, WalksThroughItsPicturesAndClicks) {
    QSignalSpy clicks(&b, &TImageButton::clicked);
    EXPECT_EQ(showing(), up.pixel(0, 0)); // setting the up picture shows it on an enabled button
    EXPECT_EQ(b.size(), QSize(40, 36));   // sized to its picture
    enter();
    EXPECT_EQ(b.mouseState(), TImageButton::msInside);
    EXPECT_EQ(showing(), over.pixel(0, 0));
    QTest::mousePress(&b, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(b.mouseState(), TImageButton::msPressed);
    EXPECT_EQ(showing(), down.pixel(0, 0));
    QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(b.mouseState(), TImageButton::msReleased);
    EXPECT_EQ(showing(), up.pixel(0, 0));
    EXPECT_EQ(clicks.count(), 1);
    leave();
    EXPECT_EQ(b.mouseState(), TImageButton::msNormal);
    EXPECT_EQ(showing(), up.pixel(0, 0));
}

TEST_F(TButtonFixture, ReleaseAwayFromTheButtonOrWithAnotherButtonIsNoClick) {
    QSignalSpy clicks(&b, &TImageButton::clicked);
    QSignalSpy ups(&b, &TImageButton::mouseUp);
    QTest::mousePress(&b, Qt::LeftButton, {}, QPoint(5, 5));
    // Released at x 60, outside the 40-wide button: mouseUp is emitted but no click.
    QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(60, 5));
    // The right-button click gives the second mouseUp, which carries Qt::RightButton.
    QTest::mouseClick(&b, Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_EQ(clicks.count(), 0);
    ASSERT_EQ(ups.count(), 2);
    EXPECT_EQ(ups.at(1).at(0).value<Qt::MouseButton>(), Qt::RightButton);
}

TEST_F(TButtonFixture, GreyedButtonIsDeafAndUngreyingShowsTheUpPicture) {
    QSignalSpy clicks(&b, &TImageButton::clicked);
    QSignalSpy downs(&b, &TImageButton::mouseDown);
    enter(); // showing the over picture when greyed
    b.setGray(true);
    // The gray of the over picture: (3*20 + 4*20 + 20) / 8 = 160 / 8 = 20.
    const int level = (3 * 20 + 4 * 20 + 20) / 8;
    EXPECT_EQ(showing(), qRgb(level, level, level));
    leave();
    enter();
    QTest::mouseClick(&b, Qt::LeftButton, {}, QPoint(5, 5));
    // A programmatic click() is ignored too while greyed, not only mouse presses.
    b.click();
    EXPECT_EQ(showing(), qRgb(level, level, level));
    EXPECT_EQ(b.mouseState(), TImageButton::msInside);
    EXPECT_EQ(clicks.count(), 0);
    EXPECT_EQ(downs.count(), 0);
    b.setGray(false);
    EXPECT_EQ(showing(), up.pixel(0, 0)); // not the over picture shown before greying
    b.click();
    EXPECT_EQ(clicks.count(), 1);
}

TEST_F(TButtonFixture, PicturesLoadedWhileGreyedStayGrey) {
    b.setGray(true);
    b.setPictureUp(solid(qRgb(255, 0, 0)));
    EXPECT_EQ(showing(), qRgb(95, 95, 95));
    EXPECT_EQ(b.picture().pixel(0, 0), qRgb(255, 0, 0));
}

TEST_F(TButtonFixture, DisablingShowsTheDisabledPictureAndEnablingTheUpPicture) {
    enter();
    b.setEnabled(false);
    EXPECT_FALSE(b.isEnabled());
    // Disabling while hovered leaves the state at msReleased; enabling again returns it to
    // msNormal.
    EXPECT_EQ(b.mouseState(), TImageButton::msReleased);
    EXPECT_EQ(showing(), disabled.pixel(0, 0));
    b.setPictureUp(solid(qRgb(50, 50, 50))); // kept, not shown while disabled
    EXPECT_EQ(showing(), disabled.pixel(0, 0));
    b.setEnabled(true);
    EXPECT_EQ(b.mouseState(), TImageButton::msNormal);
    EXPECT_EQ(showing(), qRgb(50, 50, 50));
    b.setPictureDisable(solid(qRgb(60, 60, 60))); // kept, not shown while enabled
    EXPECT_EQ(showing(), qRgb(50, 50, 50));
    // un-greying a disabled button keeps it looking disabled
    b.setEnabled(false);
    // Greying and ungreying while disabled must bring back the disabled picture set last, level
    // 60.
    b.setGray(true);
    b.setGray(false);
    EXPECT_EQ(showing(), qRgb(60, 60, 60));
}

TEST(ImageButton, EmptyPicturesAreNeverShown) {
    TImageButton b;
    const QImage shown = solid(qRgb(7, 7, 7));
    b.setPicture(shown);
    b.setEnabled(false); // no disabled picture
    EXPECT_EQ(b.displayedPicture().pixel(0, 0), shown.pixel(0, 0));
    b.setEnabled(true);                                      // no up picture
    QTest::mousePress(&b, Qt::LeftButton, {}, QPoint(1, 1)); // no down picture
    EXPECT_EQ(b.displayedPicture().pixel(0, 0), shown.pixel(0, 0));
    b.setGray(true);
    b.setGray(false); // no up picture: the picture from before greying comes back
    EXPECT_EQ(b.displayedPicture().pixel(0, 0), shown.pixel(0, 0));
}

TEST_F(TButtonFixture, FollowsAParentThatIsDisabled) {
    QWidget parent;
    b.setParent(&parent);
    parent.setEnabled(false);
    EXPECT_FALSE(b.isEnabled());
    EXPECT_EQ(showing(), disabled.pixel(0, 0));
    parent.setEnabled(true);
    EXPECT_TRUE(b.isEnabled());
    EXPECT_EQ(showing(), up.pixel(0, 0));
    // Detached before the parent on the stack is destroyed, because a parent deletes its children
    // and the fixture still owns b.
    b.setParent(nullptr);
}

TEST_F(TButtonFixture, ScreenReadersSeeANamedButtonThatCanBePressed) {
    QWidget window;
    b.setParent(&window);
    b.setObjectName("btnFigure");
    b.setHint("Pen");
    QSignalSpy clicks(&b, &TImageButton::clicked);
    // Queried after the hint is set; the name a screen reader gets is the hint, not the object
    // name.
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&b);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->role(), QAccessible::Button);
    EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("Pen"));
    QAccessibleActionInterface* act = a->actionInterface();
    ASSERT_NE(act, nullptr);
    act->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(clicks.count(), 1);
    b.setGray(true);
    EXPECT_TRUE(a->state().disabled);
    // A greyed button must report itself disabled and offer no actions.
    EXPECT_TRUE(act->actionNames().isEmpty());
    b.setParent(nullptr);
}

} // namespace
