// The docked toolbar on the real canvas window (offscreen): placement, long press, sub-menus,
// the width window, the main menu and the names screen readers see.
#include "CanvasProbe.h"
#include "ImageButton.h"
#include "uCanvas.h"
#include "uMenu.h"
#include "uPenWidth.h"
#include "uPictures.h"
#include "uToolChrome.h"
#include "uToolbarLayout.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

using namespace tavlo;
using namespace tavlo::test;

namespace {

// The main-menu items that recording disables; mnuClose is deliberately absent.
const QStringList kLockedItems = {"mnuNew",    "mnuOpen",     "mnuSave",
                                  "mnuSaveas", "mnuSaveNote", "mnuPrintNote",
                                  "mnuTools",  "mnuPosition", "mnuConfig"};

// Runs against a real canvas window. A Config.ini with ToolPos=1 is written and SettingsPath is
// set before show(), so the toolbar comes up docked at the bottom.
struct ChromeTest : ::testing::Test {
    QTemporaryDir dir;
    std::unique_ptr<TfrmCanvas> canvas;
    // A fake millisecond clock handed to the chrome, so each test decides how long a press has
    // lasted.
    int64_t now = 1000;

    void SetUp() override {
        // The docked bar at the bottom; a first start floats (the palette's tests).
        QFile ini(dir.filePath("Config.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Option]\nToolPos=1\n");
        ini.close();
        canvas = std::make_unique<TfrmCanvas>();
        canvas->SettingsPath = dir.filePath("Config.ini");
        canvas->show();
        QCoreApplication::processEvents();
        ASSERT_NE(chrome(), nullptr);
        chrome()->setClock([this] { return now; });
    }
    // Closes both pop-up windows, so none remains open once the test ends.
    void TearDown() override {
        chrome()->frmMenu->close();
        chrome()->frmPenWidth->close();
        QCoreApplication::processEvents();
    }
    TToolChrome* chrome() const { return canvas->Chrome(); }
    TToolState& tools() const { return canvas->Tools(); }
    TImageButton* btn(const QString& name) const { return chrome()->button(name); }
    // Pop-ups are top-level windows placed in screen coordinates, so widget rectangles are mapped
    // to global coordinates before they are compared.
    QRect global(QWidget* w) const { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }
    // Clicks just inside the widget's corner, then processes events so the reactions to the click
    // have run.
    void click(QWidget* w) {
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(5, 5));
        QCoreApplication::processEvents();
    }
    void moveTo(const char* item) {
        chrome()->menuItem(QLatin1String(item))->trigger();
        QCoreApplication::processEvents();
    }
};

// ToolPos 1 is the bottom position. The item for the current position is disabled, while every
// other position stays offered.
TEST_F(ChromeTest, StartsOnTheBarToolPosNames) {
    const QRect screen = canvas->rect();
    EXPECT_EQ(canvas->Tools().ToolbarPosition(), TToolbarPosition::Bottom);
    EXPECT_TRUE(chrome()->pnlTopBottom->isVisible());
    EXPECT_FALSE(chrome()->pnlLeftRight->isVisible());
    EXPECT_EQ(chrome()->pnlTopBottom->geometry(),
              QRect(0, screen.height() - kBarHeight, screen.width(), kBarHeight));
    EXPECT_EQ(SettingsOf(*canvas).ToolPos, 1);
    EXPECT_EQ(StateOf(*canvas).CurrentTool, TTool::FreePen);
    EXPECT_EQ(btn("btnFigure")->picture(), LoadPicture("FreePen_Select"));
    EXPECT_EQ(btn("btnFigure")->size(), kButtonSize);
    // Only commands that exist are offered.
    EXPECT_FALSE(chrome()->mnuBottom->isEnabled());
    EXPECT_TRUE(chrome()->mnuFloating->isEnabled());
    EXPECT_TRUE(chrome()->mnuLeft->isEnabled());
    EXPECT_TRUE(chrome()->mnuClose->isEnabled());
    EXPECT_TRUE(chrome()->mnuConfig->isEnabled());
    EXPECT_TRUE(chrome()->mnuVk->isEnabled());
    EXPECT_TRUE(chrome()->mnuPosition->menuAction()->isEnabled());
    EXPECT_TRUE(chrome()->mnuTools->menuAction()->isEnabled());
    for (const char* item :
         {"mnuSaveNote", "mnuPrintNote", "mnuSpotlight", "mnuWarpScreen", "mnuSwapMode"})
        EXPECT_FALSE(chrome()->menuItem(item)->isEnabled()) << item;
    // The project commands; "_Save" is enabled for the new document.
    for (const char* item : {"mnuNew", "mnuOpen", "mnuSave", "mnuSaveas"})
        EXPECT_TRUE(chrome()->menuItem(item)->isEnabled()) << item;
    // Registering a handler for a command enables its menu item.
    chrome()->setMenuCommand("mnuSaveNote", [] {});
    EXPECT_TRUE(chrome()->mnuSaveNote->isEnabled());
}

// Every docked button exists twice, with the plain name and with the "LR" name of the vertical
// bar. Both must exist, but btnViewVideo is hidden and skipped before the accessibility checks.
// Each accessible name must equal the button's tooltip.
TEST_F(ChromeTest, EveryButtonWindowAndItemIsNamedForScreenReaders) {
    for (const QString& base : DockedButtonNames())
        for (const QString& name : {base, base + "LR"}) {
            auto* b = canvas->findChild<TImageButton*>(name);
            ASSERT_NE(b, nullptr) << name.toStdString();
            if (base == "btnViewVideo") continue; // hidden
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(b);
            ASSERT_NE(a, nullptr);
            EXPECT_EQ(a->role(), QAccessible::Button);
            EXPECT_FALSE(a->text(QAccessible::Name).isEmpty()) << name.toStdString();
            EXPECT_EQ(a->text(QAccessible::Name), b->toolTip());
        }
    const struct {
        const char* Button;
        const char* Name;
    } names[] = {{"btnFigure", "Pen"},         {"btnFigureLR", "Pen"},
                 {"btnPrev", "Previous note"}, {"btnEraserUpLR", "Eraser"},
                 {"btnPaper", "New note"},     {"btnColor", "Black"}};
    for (const auto& n : names)
        EXPECT_EQ(btn(n.Button)->accessibleName(), n.Name) << n.Button;

    QAccessibleInterface* menu = QAccessible::queryAccessibleInterface(chrome()->mnuMain);
    ASSERT_NE(menu, nullptr);
    QStringList items;
    for (int i = 0; i < menu->childCount(); ++i)
        items << menu->child(i)->text(QAccessible::Name);
    EXPECT_TRUE(items.contains("New presentation"));
    EXPECT_TRUE(items.contains("Toolbar position"));
    EXPECT_TRUE(items.contains("Confirguration")); // the system's own spelling
    for (const char* item :
         {"mnuNew", "mnuOpen", "mnuSave", "mnuSaveas", "mnuSaveNote", "mnuPrintNote", "mnuTools",
          "mnuVk", "mnuSpotlight", "mnuWarpScreen", "mnuPosition", "mnuLeft", "mnuRight", "mnuTop",
          "mnuBottom", "mnuFloating", "mnuSwapMode", "mnuConfig", "mnuClose"}) {
        auto* a = canvas->findChild<QAction*>(item);
        ASSERT_NE(a, nullptr) << item;
        EXPECT_FALSE(a->text().isEmpty()) << item;
    }
    EXPECT_EQ(chrome()->frmMenu->objectName(), "TfrmMenu");
    EXPECT_EQ(chrome()->frmPenWidth->objectName(), "TfrmPenWidth");
    EXPECT_EQ(chrome()->frmPenWidth->accessibleName(), "Pen thickness");
    // Kind 3 is the drawing tools sub-menu, the same menu a long press on btnFigure opens.
    chrome()->OpenSubMenu(3);
    EXPECT_EQ(chrome()->frmMenu->accessibleName(), "Drawing Tools");
    EXPECT_EQ(chrome()->frmMenu->item(0)->accessibleName(), "Single arrow");
}

// The long-press timer handler is called directly while the fake clock decides. 299 ms is too
// early, and 300 ms opens the figure menu.
TEST_F(ChromeTest, LongPressOpensTheSubMenuAndItsReleaseDoesNothingElse) {
    tools().SelectTool(TTool::Select);
    TImageButton* figure = btn("btnFigure");
    QTest::mousePress(figure, Qt::LeftButton, {}, QPoint(5, 5));
    now += 299;
    chrome()->LongPressTimerTimer(); // early: waits for the rest
    EXPECT_FALSE(chrome()->frmMenu->isVisible());
    now += 1;
    chrome()->LongPressTimerTimer();
    TfrmMenu* menu = chrome()->frmMenu;
    ASSERT_TRUE(menu->isVisible());
    EXPECT_EQ(menu->kind(), 3);
    ASSERT_EQ(menu->count(), 9);
    // Above the bottom bar, from the button's left edge, the first figure next to the bar.
    EXPECT_EQ(menu->geometry().left(), global(figure).left());
    EXPECT_EQ(menu->geometry().bottom() + 1, global(chrome()->pnlTopBottom).top());
    EXPECT_EQ(menu->item(8)->tag(), 1);
    EXPECT_EQ(menu->item(8)->accessibleName(), "Pen");
    QTest::mouseRelease(figure, Qt::LeftButton, {}, QPoint(5, 5));
    QCoreApplication::processEvents();
    // The release that ends a long press does not also act as a click, so the tool stays Select.
    EXPECT_EQ(StateOf(*canvas).CurrentTool, TTool::Select);

    // rowOf maps a tag to its row. Tag 7 selects FillEllipse, and the vertical bar's copy of the
    // button takes the same tag.
    click(menu->item(menu->rowOf(7))); // "Circle"
    EXPECT_FALSE(menu->isVisible());
    EXPECT_EQ(StateOf(*canvas).CurrentTool, TTool::FillEllipse);
    EXPECT_EQ(btn("btnFigureLR")->tag(), 7);
}

// A press released before 300 ms is a short click. It reselects the remembered figure 4, which is
// Rectangle here, and stops the long-press timer.
TEST_F(ChromeTest, ShortClickRepeatsTheRememberedChoiceOnce) {
    tools().SelectFigure(4);
    tools().SelectTool(TTool::Select);
    TImageButton* figure = btn("btnFigure");
    QTest::mousePress(figure, Qt::LeftButton, {}, QPoint(5, 5));
    now += 299;
    QTest::mouseRelease(figure, Qt::LeftButton, {}, QPoint(5, 5));
    QCoreApplication::processEvents();
    EXPECT_EQ(StateOf(*canvas).CurrentTool, TTool::Rectangle);
    EXPECT_FALSE(chrome()->frmMenu->isVisible());
    EXPECT_FALSE(chrome()->LongPressTimer->isActive());

    // A single click must emit newNoteRequested once, and a screen reader's press action on the
    // vertical copy once more.
    QSignalSpy newNote(&tools(), &TToolState::newNoteRequested);
    click(btn("btnPaper"));
    EXPECT_EQ(newNote.count(), 1); // the mouse's click is not run a second time
    // A screen reader's press is a short click too.
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(btn("btnPaperLR"));
    a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(newNote.count(), 2);
}

// The 16 colours are ordered so Black, tag 1, sits next to the bar: last when the menu opens above
// the bottom bar, first when it opens below the top bar.
TEST_F(ChromeTest, ColourMenuListsBlackNextToTheBar) {
    click(btn("btnColorUp"));
    TfrmMenu* menu = chrome()->frmMenu;
    ASSERT_TRUE(menu->isVisible());
    ASSERT_EQ(menu->count(), 16); // no automatic colour on this system
    EXPECT_EQ(menu->item(15)->tag(), 1);
    EXPECT_EQ(menu->item(15)->accessibleName(), "Black");
    menu->close();

    moveTo("mnuTop");
    click(btn("btnColorUp"));
    ASSERT_TRUE(menu->isVisible());
    EXPECT_EQ(menu->item(0)->tag(), 1);
    EXPECT_EQ(menu->geometry().top(), global(chrome()->pnlTopBottom).bottom() + 1);
    // Tag 10 is Red; it sets the pen colour, stores colour index 9 in the settings and changes the
    // button picture.
    click(menu->item(menu->rowOf(10))); // Red
    EXPECT_EQ(StateOf(*canvas).PenColor, 0x0000FFu);
    EXPECT_EQ(SettingsOf(*canvas).PenColorIndex, 9);
    EXPECT_EQ(btn("btnColor")->picture(), LoadPicture("Red_UP"));
}

TEST_F(ChromeTest, PositionItemsMoveTheBar) {
    const QRect screen = canvas->rect();
    // Positions 1 to 4 are bottom, top, left and right. Positions 3 and up use pnlLeftRight and
    // the LR arrow button, and each position shows its own arrow picture.
    struct TCase {
        const char* Item;
        int Pos;
        QRect Bar;
        const char* Arrow;
        const char* ArrowPicture;
    } cases[] = {
        {"mnuLeft", 3, {0, 0, kBarWidth, screen.height()}, "btnFigureUpLR", "r_up"},
        {"mnuRight",
         4,
         {screen.width() - kBarWidth, 0, kBarWidth, screen.height()},
         "btnFigureUpLR",
         "l_up"},
        {"mnuTop", 2, {0, 0, screen.width(), kBarHeight}, "btnFigureUp", "t_up"},
        {"mnuBottom",
         1,
         {0, screen.height() - kBarHeight, screen.width(), kBarHeight},
         "btnFigureUp",
         "b_up"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Item);
        moveTo(c.Item);
        EXPECT_EQ(int(canvas->Tools().ToolbarPosition()), c.Pos);
        EXPECT_EQ(SettingsOf(*canvas).ToolPos, c.Pos);
        const bool vertical = c.Pos >= 3;
        QWidget* bar = vertical ? chrome()->pnlLeftRight : chrome()->pnlTopBottom;
        QWidget* other = vertical ? chrome()->pnlTopBottom : chrome()->pnlLeftRight;
        EXPECT_TRUE(bar->isVisible());
        EXPECT_FALSE(other->isVisible());
        EXPECT_EQ(bar->geometry(), c.Bar);
        EXPECT_EQ(btn(c.Arrow)->picture(), LoadPicture(c.ArrowPicture));
        EXPECT_FALSE(chrome()->menuItem(c.Item)->isEnabled());
    }
    // After the table the bar is at the bottom again, so choosing Bottom once more emits no
    // position change.
    QSignalSpy moved(&tools(), &TToolState::toolbarPositionChanged);
    tools().PositionMenuClick(TToolbarPosition::Bottom);
    EXPECT_EQ(moved.count(), 0);
}

// On the right bar a pop-up opens to the bar's left, with its top 40 px above the button's top.
TEST_F(ChromeTest, PopupsOnAVerticalBarOpenBesideIt) {
    moveTo("mnuRight");
    click(btn("btnEraserUpLR"));
    TfrmMenu* menu = chrome()->frmMenu;
    ASSERT_TRUE(menu->isVisible());
    EXPECT_EQ(menu->geometry().right() + 1, global(chrome()->pnlLeftRight).left());
    EXPECT_EQ(menu->geometry().top(), global(btn("btnEraserUpLR")).top() - 40);
    EXPECT_EQ(menu->item(0)->tag(), 1);
}

// Stop is greyed while idle, so clicking it emits nothing. Recording disables the locked items and
// greys Rec, so a Rec click is ignored while Stop emits once. Returning to idle enables the items
// again.
TEST_F(ChromeTest, RecordingLocksTheMainMenuButNotClose) {
    QSignalSpy record(&tools(), &TToolState::recordRequested);
    QSignalSpy stop(&tools(), &TToolState::stopRequested);
    click(btn("btnStop")); // greyed while idle
    EXPECT_EQ(stop.count(), 0);

    tools().SetRecordState(TRecordState::Recording);
    for (const QString& item : kLockedItems)
        EXPECT_FALSE(chrome()->menuItem(item)->isEnabled()) << item.toStdString();
    EXPECT_TRUE(chrome()->mnuClose->isEnabled());
    EXPECT_TRUE(btn("btnRec")->gray());
    click(btn("btnRec"));
    click(btn("btnStop"));
    EXPECT_EQ(record.count(), 0);
    EXPECT_EQ(stop.count(), 1);

    tools().SetRecordState(TRecordState::Idle);
    EXPECT_TRUE(chrome()->mnuPosition->menuAction()->isEnabled());
    EXPECT_TRUE(chrome()->mnuLeft->isEnabled());
    // An un-greyed button shows its up picture, not the grey one.
    EXPECT_FALSE(btn("btnRec")->gray());
    EXPECT_EQ(btn("btnRec")->displayedPicture(), LoadPicture("Rec_Up"));
}

// The width window is 48 x 161 and opens aligned with the button. Its slider shows 10 for width 1.
// A slider value of 4 gives pen width 7 at once. Releasing the slider returns to the drawing tool,
// and closing the window keeps width 7 in the state and the settings.
TEST_F(ChromeTest, WidthWindowSetsThePenWidth) {
    tools().SelectTool(TTool::Select);
    click(btn("btnWidth"));
    TfrmPenWidth* w = chrome()->frmPenWidth;
    ASSERT_TRUE(w->isVisible());
    EXPECT_EQ(w->size(), QSize(48, 161));
    EXPECT_EQ(w->tbWidth->value(), 10); // width 1 sits at the bottom
    EXPECT_EQ(w->geometry().left(), global(btn("btnWidth")).left());
    w->tbWidth->setValue(4);
    EXPECT_EQ(StateOf(*canvas).PenWidth, 7);
    EXPECT_EQ(btn("btnWidthLR")->picture(), LoadPicture("p7_up"));
    QTest::mouseRelease(w->tbWidth, Qt::LeftButton);
    EXPECT_EQ(StateOf(*canvas).CurrentTool, TTool::FreePen); // back to the figure to draw with it
    w->close();
    EXPECT_EQ(StateOf(*canvas).PenWidth, 7);
    EXPECT_EQ(SettingsOf(*canvas).PenWidth, 7);
}

namespace {
// What a note operation answers once the current note or the number of notes changed.
TCanvasUpdate notesChanged() {
    TCanvasUpdate u;
    u.NoteChanged = true;
    return u;
}
} // namespace

TEST_F(ChromeTest, NoteNumberAndPagingButtonsFollowTheNotes) {
    // The note-number label is shown through its timer handler, called directly instead of waiting
    // for the timer.
    chrome()->tmrWriteNoTimer();
    ASSERT_TRUE(chrome()->lblNoteNo->isVisible()); // start-up made note 1
    EXPECT_EQ(chrome()->lblNoteNo->text(), "1/1");

    // Four notes with note 2 current: both paging directions are available and the label reads
    // "2/4".
    canvas->Document().NoteFiles = {"d_1.bmp", "2.bmp", "d_3.bmp", "4.bmp"};
    StateOf(*canvas).CurrentNote = 2;
    canvas->ApplyUpdate(notesChanged());
    EXPECT_FALSE(btn("btnPrev")->gray());
    EXPECT_FALSE(btn("btnNextLR")->gray());
    EXPECT_FALSE(tools().NoteCanMove());

    chrome()->tmrWriteNoTimer();
    QLabel* label = chrome()->lblNoteNo;
    ASSERT_TRUE(label->isVisible());
    EXPECT_EQ(label->text(), "2/4");
    // The label's right edge sits 10 px inside the note bitmap's right edge. Its top sits 10 px
    // below the paint box top, or kBarHeight + 10 once the bar moves to the top.
    const int right = canvas->NoteBitmap().width() - 10; // 10 pixels from the note's edge
    EXPECT_EQ(label->geometry().right() + 1,
              canvas->PaintBox()->mapTo(canvas.get(), QPoint(right, 0)).x());
    EXPECT_EQ(label->y(), canvas->PaintBox()->mapTo(canvas.get(), QPoint(0, 10)).y());
    moveTo("mnuTop");
    EXPECT_EQ(label->y(), canvas->PaintBox()->mapTo(canvas.get(), QPoint(0, kBarHeight + 10)).y());

    // At the last note Next is greyed, and a click on it leaves it greyed.
    StateOf(*canvas).CurrentNote = 4;
    canvas->ApplyUpdate(notesChanged());
    EXPECT_TRUE(btn("btnNext")->gray());
    click(btn("btnNext"));
    EXPECT_TRUE(tools().Button("btnNext").Gray);
}

} // namespace
