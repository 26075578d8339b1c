/*
 * Tests the floating palettes: a round main palette whose sectors open sub-palettes for colour,
 * pen mode, figures, eraser, notes, recording and zoom. The fixture shows the main palette at
 * (600, 300) on a 1920 × 1080 screen and shows every sub-palette. It then connects a command log
 * to each window's request signals, so a test can click a button inside its shape and compare the
 * "name(args)" strings emitted. The tests cover the layout and shapes, the commands that clicks
 * report, how the main palette remembers sub-palette choices, locking while a project opens,
 * pen-width marks, long press and drag, placement on the screen, close handling, menu states under
 * recording, and raising or lowering around dialogs.
 */
#include "uFloatMain.h"
#include "uLang.h"
#include "uPaletteLayout.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QtTest/qtestspontaneevent.h>

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

using namespace tavlo;

namespace {

// A point of the button's own shape: the middle run of its region.
QPoint insidePoint(const TEzRgnBtn* b) {
    // Buttons are shaped by a mask, so their rectangle's centre may fall outside the shape. The
    // middle rectangle of the mask is used instead, and the centre only when there is no mask.
    const QRegion m = b->mask();
    if (m.isEmpty()) return b->rect().center();
    // For a mask of 5 rectangles, index 5 / 2 = 2 is used.
    const std::vector<QRect> rects(m.begin(), m.end());
    return rects[rects.size() / 2].center();
}

void click(TEzRgnBtn* b) {
    QTest::mouseClick(b, Qt::LeftButton, {}, insidePoint(b));
}

// Every command the palettes report, in order, as "name(args)".
struct TCommandLog {
    // Commands in emission order; tests clear this before each action they check.
    QStringList Items;

    void add(const QString& s) { Items << s; }
    // The main palette and the sub-palettes emit some of the same requests (select mode, figure,
    // eraser); both are logged in the same form, so the log shows the command and not which window
    // sent it.
    void attach(TFloatPalettes& p) {
        TfrmFloatMain* m = p.Main.get();
        QObject::connect(m, &TfrmFloatMain::setSelectModeRequested,
                         [this](int c) { add(QStringLiteral("SetSelectMode(%1)").arg(c)); });
        QObject::connect(m, &TfrmFloatMain::selectFigureRequested,
                         [this](int c) { add(QStringLiteral("SelectFigure(%1)").arg(c)); });
        QObject::connect(m, &TfrmFloatMain::selectEraserRequested,
                         [this](int c) { add(QStringLiteral("SelectEraser(%1)").arg(c)); });
        QObject::connect(m, &TfrmFloatMain::selectToolRequested,
                         [this](TTool t) { add(QStringLiteral("SelectTool(%1)").arg(int(t))); });
        QObject::connect(m, &TfrmFloatMain::previousNoteRequested, [this] { add("PreviousNote"); });
        QObject::connect(m, &TfrmFloatMain::nextNoteRequested, [this] { add("NextNote"); });
        QObject::connect(m, &TfrmFloatMain::menuItemTriggered,
                         [this](const QString& n) { add(QStringLiteral("Menu(%1)").arg(n)); });
        QObject::connect(m, &TfrmFloatMain::floatingPositionChanged, [this](QPoint at) {
            add(QStringLiteral("FloatingPosition(%1,%2)").arg(at.x()).arg(at.y()));
        });
        QObject::connect(p.Pen.get(), &TfrmFloatPen::setSelectModeRequested,
                         [this](int c) { add(QStringLiteral("SetSelectMode(%1)").arg(c)); });
        QObject::connect(p.Pen.get(), &TfrmFloatPen::setWindowModeKindRequested,
                         [this](int k) { add(QStringLiteral("SetWindowModeKind(%1)").arg(k)); });
        QObject::connect(p.Figure.get(), &TfrmFloatFigure::selectFigureRequested,
                         [this](int c) { add(QStringLiteral("SelectFigure(%1)").arg(c)); });
        QObject::connect(p.Figure.get(), &TfrmFloatFigure::toggleTransparentPenRequested,
                         [this] { add("ToggleTransparentPen"); });
        // The colour is written as six lowercase hex digits with leading zeros, e.g. 0 gives
        // "000000" and 0x00ff01 gives "00ff01".
        QObject::connect(p.Color.get(), &TfrmFloatColor::selectPenColorRequested,
                         [this](uint32_t c) {
                             add(QStringLiteral("SelectPenColor(%1)").arg(c, 6, 16, QChar('0')));
                         });
        QObject::connect(p.Color.get(), &TfrmFloatColor::presetPenWidthRequested,
                         [this](int k) { add(QStringLiteral("PresetPenWidth(%1)").arg(k)); });
        QObject::connect(p.Eraser.get(), &TfrmFloatEraser::selectEraserRequested,
                         [this](int c) { add(QStringLiteral("SelectEraser(%1)").arg(c)); });
        QObject::connect(p.Note.get(), &TfrmFloatNote::newNoteRequested,
                         [this](int paper) { add(QStringLiteral("NewNote(%1)").arg(paper)); });
        QObject::connect(p.Note.get(), &TfrmFloatNote::importDocumentRequested,
                         [this] { add("ImportDocument"); });
        QObject::connect(p.Note.get(), &TfrmFloatNote::clipartRequested,
                         [this] { add("Clipart"); });
        QObject::connect(p.Note.get(), &TfrmFloatNote::noteListRequested,
                         [this] { add("NoteList"); });
        QObject::connect(p.Note.get(), &TfrmFloatNote::loadImageRequested,
                         [this] { add("LoadImage"); });
        QObject::connect(p.Zoom.get(), &TfrmFloatZoom::zoomRequested,
                         [this](int code) { add(QStringLiteral("Zoom(%1)").arg(code)); });
        QObject::connect(p.Zoom.get(), &TfrmFloatZoom::reselectFigureRequested,
                         [this] { add("ReselectFigure"); });
        QObject::connect(p.Rec.get(), &TfrmFloatRec::recordRequested, [this] { add("Record"); });
        QObject::connect(p.Rec.get(), &TfrmFloatRec::stopRequested, [this] { add("Stop"); });
    }
};

struct FloatPalette : ::testing::Test {
    // Built for "Vista", under which the automatic-colour button stays hidden.
    TFloatPalettes p{QStringLiteral("Vista")};
    TCommandLog log;

    // The log is attached after the windows are shown, so it holds only signals from the test's
    // own actions.
    void SetUp() override {
        p.Main->ShowFloating(QPoint(600, 300), QRect(0, 0, 1920, 1080));
        for (TFloatWindow* w : std::initializer_list<TFloatWindow*>{
                 p.Color.get(), p.Pen.get(), p.Figure.get(), p.Eraser.get(), p.Note.get(),
                 p.Rec.get(), p.Zoom.get()})
            w->show();
        log.attach(p);
    }
    // Finds a window by formName by looking through the main palette and each sub-palette; it
    // returns nullptr for an unknown name, which clickButton asserts against.
    TFloatWindow* window(const char* name) const {
        for (TFloatWindow* w : std::initializer_list<TFloatWindow*>{
                 p.Main.get(), p.Color.get(), p.Pen.get(), p.Figure.get(), p.Eraser.get(),
                 p.Note.get(), p.Rec.get(), p.Zoom.get()})
            if (qstrcmp(w->formName(), name) == 0) return w;
        return nullptr;
    }
    // A failed ASSERT here returns from this helper only; the test goes on and reports the
    // failure.
    void clickButton(const char* windowName, const char* button) {
        TFloatWindow* w = window(windowName);
        ASSERT_TRUE(w);
        TEzRgnBtn* b = w->Button(QString::fromLatin1(button));
        ASSERT_TRUE(b) << button;
        click(b);
    }
};

} // namespace

// Main palette windows are 185 × 185 and sub-palettes 239 × 239. Each window's mask leaves out the
// corner (0, 0). Image1 and imgMain are not looked up as buttons. Every button must match its
// slot's rectangle and picture, have a non-empty shape, and use its accessible name as its
// tooltip.
TEST_F(FloatPalette, EveryControlOfTheLayoutExistsWithItsNameHintAndShape) {
    for (const TPaletteSlot& s : PaletteLayout()) {
        SCOPED_TRACE(std::string(s.Window) + "." + s.Button);
        TFloatWindow* w = window(s.Window);
        ASSERT_TRUE(w);
        EXPECT_EQ(w->size(),
                  s.Window == std::string("TfrmFloatMain") ? QSize(185, 185) : QSize(239, 239));
        EXPECT_FALSE(w->accessibleName().isEmpty());
        EXPECT_TRUE(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        // The window's shape leaves its corner out.
        EXPECT_FALSE(w->mask().isEmpty());
        EXPECT_FALSE(w->mask().contains(QPoint(0, 0)));
        if (s.Button == std::string("Image1") || s.Button == std::string("imgMain")) continue;
        TEzRgnBtn* b = w->Button(QString::fromLatin1(s.Button));
        ASSERT_TRUE(b);
        EXPECT_EQ(b->geometry(), s.Rect);
        EXPECT_EQ(b->idlePicture(), QString::fromLatin1(s.Picture));
        EXPECT_FALSE(b->accessibleName().isEmpty());
        EXPECT_EQ(b->accessibleName(), b->toolTip());
        EXPECT_FALSE(b->mask().isEmpty());
        EXPECT_FALSE(b->displayedPicture().isNull());
    }
    // Hints come from the language table, from the "Hint" section with these keys.
    EXPECT_EQ(p.Main->btnFigure->hint(), LangText("Hint", 965));
    EXPECT_EQ(p.Note->btnNote->hint(), LangText("Hint", 900));
    EXPECT_EQ(p.Zoom->btnZoomRect->hint(), LangText("Hint", 952));
    EXPECT_EQ(p.Main->imgMain->accessibleName(), LangText("Hint", 923));
}

// Each row clears the log, makes one click and expects exactly these commands in order. The
// window-mode buttons report the palette's current place (600, 300) before the mode. Main sectors
// for colour, notes and recording report nothing.
TEST_F(FloatPalette, ButtonClicksReportTheirCommands) {
    struct TCase {
        const char* Window;
        const char* Button;
        QStringList Commands;
    } cases[] = {
        {"TfrmFloatFigure", "btnLine", {"SelectFigure(3)"}},
        {"TfrmFloatFigure", "btnEArrow", {"SelectFigure(9)"}},
        {"TfrmFloatFigure", "btnPenTrans", {"ToggleTransparentPen"}},
        {"TfrmFloatPen", "btnSelect", {"SetSelectMode(1)"}},
        {"TfrmFloatPen", "btnMoveAll", {"SetSelectMode(2)"}},
        // Window mode hides the canvas: the palette's place is saved first.
        {"TfrmFloatPen", "btnSwapMode", {"FloatingPosition(600,300)", "SetWindowModeKind(1)"}},
        {"TfrmFloatPen",
         "btnSwapModeInteligent",
         {"FloatingPosition(600,300)", "SetWindowModeKind(2)"}},
        {"TfrmFloatColor", "btnBlack", {"SelectPenColor(000000)"}},
        {"TfrmFloatColor", "btnLime", {"SelectPenColor(00ff01)"}}, // never the overlay's key
        {"TfrmFloatColor", "btnWhite", {"SelectPenColor(ffffff)"}},
        {"TfrmFloatColor", "btnPenWidth3", {"PresetPenWidth(3)"}},
        {"TfrmFloatEraser", "btnEraserAll", {"SelectEraser(1)"}},
        {"TfrmFloatEraser", "btnEraserArea", {"SelectEraser(3)"}},
        {"TfrmFloatNote", "btnNote", {"NewNote(1)"}},
        {"TfrmFloatNote", "btnGlyphNote", {"NewNote(6)"}},
        {"TfrmFloatNote", "btnOffice", {"ImportDocument"}},
        {"TfrmFloatNote", "btnClipart", {"Clipart"}},
        {"TfrmFloatNote", "btnNoteList", {"NoteList"}},
        {"TfrmFloatNote", "btnLoadImage", {"LoadImage"}},
        {"TfrmFloatZoom", "btnZoomRect", {"Zoom(3)"}},
        {"TfrmFloatZoom", "btnZoomIn", {"Zoom(1)", "ReselectFigure"}},
        {"TfrmFloatZoom", "btnZoom400", {"Zoom(7)", "ReselectFigure"}},
        {"TfrmFloatRec", "btnRec", {"Record"}},
        // Sectors open their sub-palette and repeat the remembered choice.
        {"TfrmFloatMain", "btnColor", {}},
        {"TfrmFloatMain", "btnNote", {}},
        {"TfrmFloatMain", "btnRec", {}},
    };
    // The trace names the window and button of a failing row.
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Window) + "." + c.Button);
        log.Items.clear();
        clickButton(c.Window, c.Button);
        EXPECT_EQ(log.Items, c.Commands);
    }
}

// Before each click every sub-palette is closed. A sector click then shows its sub-palette at the
// main palette's place minus 28 on both axes, here (572, 272), highlights the sector and gives its
// button a "_sel" picture. Mode, figure, eraser and zoom also repeat their remembered choice.
TEST_F(FloatPalette, SectorsOpenTheirSubPaletteAndRepeatTheRememberedChoice) {
    struct TCase {
        TSector Sector;
        QStringList Commands;
    } cases[] = {
        {secMode, {"SetSelectMode(1)"}},
        {secFigure, {"SelectFigure(1)"}},
        {secEraser, {"SelectEraser(2)"}}, // the object eraser, never erase all
        {secZoom, {"SelectTool(16)"}},    // the zoom rectangle is remembered at start
        {secColor, {}},
        {secNote, {}},
        {secRec, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Sector);
        // Closing first makes each case start from no open sub-palette, which is why only the last
        // sector's stays visible after the loop.
        p.Main->CloseSubPalettes();
        log.Items.clear();
        click(p.Main->SectorButton(c.Sector));
        EXPECT_EQ(log.Items, c.Commands);
        TFloatSubPalette* sub = p.Main->SubPalette(c.Sector);
        EXPECT_TRUE(sub->isVisible());
        EXPECT_EQ(sub->pos(), QPoint(600 - 28, 300 - 28));
        EXPECT_EQ(p.Main->HighlightedSector(), c.Sector);
        EXPECT_TRUE(p.Main->SectorButton(c.Sector)->idlePicture().endsWith("_sel"));
    }
    // Showing one sub-palette leaves the others open.
    for (const TSectorInfo& s : FloatSectors())
        EXPECT_EQ(p.Main->SubPalette(s.Sector)->isVisible(), s.Sector == secRec);
}

// Choices in the sub-palettes set the tag of the matching main sector button and emit
// rememberedChoiceChanged as "Window.Button=tag". Erase all changes neither, so btnEraser keeps 2.
// Zoom 200 sets the zoom tag to 0, after which a zoom sector click selects nothing.
TEST_F(FloatPalette, SubPaletteChoicesAreRememberedByTheMainPalette) {
    QStringList reported;
    QObject::connect(p.Main.get(), &TfrmFloatMain::rememberedChoiceChanged,
                     [&](TPaletteButton b, int tag) {
                         const TPaletteSlot* s = PaletteSlot(b);
                         reported << QStringLiteral("%1.%2=%3").arg(s->Window, s->Button).arg(tag);
                     });
    clickButton("TfrmFloatFigure", "btnRectangle");
    clickButton("TfrmFloatPen", "btnMoveAll");
    clickButton("TfrmFloatEraser", "btnEraserAll"); // erase all is never remembered
    clickButton("TfrmFloatZoom", "btnZoom200");
    EXPECT_EQ(p.Main->btnFigure->tag(), 4);
    EXPECT_EQ(p.Main->btnPenMode->tag(), 2);
    EXPECT_EQ(p.Main->btnEraser->tag(), 2);
    EXPECT_EQ(p.Main->btnZoom->tag(), 0);
    EXPECT_EQ(reported, (QStringList{"TfrmFloatMain.btnFigure=4", "TfrmFloatMain.btnPenMode=2",
                                     "TfrmFloatMain.btnZoom=0"}));
    // p.Button maps a palette button id to its widget; an unknown window and button name gives
    // None, which maps to nullptr.
    EXPECT_EQ(p.Button(FindPaletteButton("TfrmFloatMain", "btnFigure")), p.Main->btnFigure);
    EXPECT_EQ(p.Button(FindPaletteButton("TfrmFloatFigure", "btnFreePen")), p.Figure->btnFreePen);
    EXPECT_EQ(FindPaletteButton("TfrmFloatNone", "btnX"), TPaletteButton::None);
    EXPECT_EQ(p.Button(TPaletteButton::None), nullptr);

    log.Items.clear();
    click(p.Main->btnFigure);
    click(p.Main->btnPenMode);
    click(p.Main->btnEraser);
    click(p.Main->btnZoom); // no zoom rectangle remembered any more: nothing to select
    EXPECT_EQ(log.Items, (QStringList{"SelectFigure(4)", "SetSelectMode(2)", "SelectEraser(2)"}));

    // Choosing the area eraser and the zoom rectangle again makes the sectors repeat
    // SelectEraser(3) and SelectTool(16).
    clickButton("TfrmFloatEraser", "btnEraserArea");
    clickButton("TfrmFloatZoom", "btnZoomRect");
    log.Items.clear();
    click(p.Main->btnEraser);
    click(p.Main->btnZoom);
    EXPECT_EQ(log.Items, (QStringList{"SelectEraser(3)", "SelectTool(16)"}));
}

// A stand-in for the tool selectors of the canvas, enough to follow the current tool.
struct TToolStub {
    // Tool number 2 is where the stub starts.
    int CurrentTool = 2;
    TfrmFloatMain* Main;

    // Figure code c becomes tool c + 1, e.g. code 7 gives tool 8.
    void SelectFigure(int c) { CurrentTool = c + 1; }
    // Only tags 1 to 9 restore a figure; any other tag leaves the current tool unchanged.
    void ReselectFigure() {
        const int tag = Main->btnFigure->tag();
        if (tag >= 1 && tag <= 9) CurrentTool = tag + 1;
    }
};

// The filled circle sets tool 8 and the main btnFigure tag 7. The zoom sector then selects tool
// 16, and zooming out emits reselectFigure, which reads tag 7 back as tool 8.
TEST_F(FloatPalette, AFigureChosenInThePaletteComesBackAfterZoomingOut) {
    TToolStub tools{2, p.Main.get()};
    QObject::connect(p.Figure.get(), &TfrmFloatFigure::selectFigureRequested,
                     [&](int c) { tools.SelectFigure(c); });
    QObject::connect(p.Main.get(), &TfrmFloatMain::selectFigureRequested,
                     [&](int c) { tools.SelectFigure(c); });
    QObject::connect(p.Main.get(), &TfrmFloatMain::selectToolRequested,
                     [&](TTool t) { tools.CurrentTool = int(t); });
    QObject::connect(p.Zoom.get(), &TfrmFloatZoom::zoomRequested, [&](int code) {
        if (code == 3) tools.CurrentTool = 16;
    });
    QObject::connect(p.Zoom.get(), &TfrmFloatZoom::reselectFigureRequested,
                     [&] { tools.ReselectFigure(); });

    clickButton("TfrmFloatFigure", "btnFillCircle");
    EXPECT_EQ(tools.CurrentTool, 8);
    click(p.Main->btnZoom); // the zoom rectangle, remembered at start
    EXPECT_EQ(tools.CurrentTool, 16);
    clickButton("TfrmFloatZoom", "btnZoomOut");
    EXPECT_EQ(tools.CurrentTool, 8);
}

// While a project opens, clicks on sectors, previous and next are ignored, and no sub-palette
// opens. Afterwards, previous works again while a disabled next does nothing. A programmatic
// click(), as a screen reader makes, also reports PreviousNote.
TEST_F(FloatPalette, ClicksAreIgnoredWhileAProjectOpens) {
    p.Main->CloseSubPalettes();
    p.Main->SetOpeningProject(true);
    for (const TSectorInfo& s : FloatSectors())
        click(p.Main->SectorButton(s.Sector));
    click(p.Main->btnPrev);
    click(p.Main->btnNext);
    EXPECT_TRUE(log.Items.isEmpty());
    for (const TSectorInfo& s : FloatSectors())
        EXPECT_FALSE(p.Main->SubPalette(s.Sector)->isVisible());

    p.Main->SetOpeningProject(false);
    click(p.Main->btnPrev);
    p.Main->SetNextEnabled(false);
    click(p.Main->btnNext);
    EXPECT_EQ(log.Items, QStringList{"PreviousNote"});
    p.Main->btnPrev->click(); // a screen reader's press
    EXPECT_EQ(log.Items, (QStringList{"PreviousNote", "PreviousNote"}));
}

// Builds a string with one character per preset button 1 to 4: 'x' if marked, '.' if not.
TEST_F(FloatPalette, PresetWidthMarksFollowThePenWidth) {
    TfrmFloatColor& c = *p.Color;
    auto marks = [&] {
        QString s;
        for (int k = 1; k <= 4; ++k)
            s += c.IsMarked(c.PresetButton(k)->objectName()) ? QChar('x') : QChar('.');
        return s;
    };
    struct TCase {
        int Width;
        std::array<int, 4> Presets;
        // Each row depends on the marks the row before it left.
        const char* Marks; // after the case, following the previous row
    } cases[] = {
        {3, {1, 3, 7, 10}, ".x.."}, {10, {1, 3, 7, 10}, "...x"},
        {5, {1, 3, 7, 10}, "...x"}, // no preset of that width: the marks stay
        {3, {3, 3, 7, 10}, ".x.."}, // two presets of the width: the last one ends marked
        {1, {1, 3, 7, 10}, "x..."},
    };
    // A width with no preset keeps the old marks. With two presets of the same width, the later
    // button ends up marked: {3, 3, 7, 10} at width 3 gives ".x..".
    for (const TCase& t : cases) {
        SCOPED_TRACE(t.Width);
        c.ShowPenWidth(t.Width, t.Presets);
        EXPECT_EQ(marks(), QString::fromLatin1(t.Marks));
    }
    // Marking a colour leaves the width marks alone.
    c.MarkColor(9);
    // Marking colour 9 marks btnRed and switches it to its "_select" picture while the width marks
    // stay "x...".
    EXPECT_TRUE(c.IsMarked("btnRed"));
    EXPECT_EQ(marks(), QString("x..."));
    EXPECT_EQ(c.ColorButton(9)->idlePicture(), QString("f_s_red_select"));
}

// isVisibleTo is used because the "XP" colour window is never shown; it tells whether the button
// would show with its window.
TEST_F(FloatPalette, TheAutomaticColourIsOfferedOnlyBeforeVista) {
    EXPECT_FALSE(p.Color->btnAutoColor->isVisibleTo(p.Color.get()));
    TfrmFloatColor older(QStringLiteral("XP"), nullptr);
    EXPECT_TRUE(older.btnAutoColor->isVisibleTo(&older));
    EXPECT_EQ(older.btnAutoColor->hint(), LangText("Hint", 953));
}

// The centre's timer is single-shot at 300 ms. Releasing before it fires stops it with no menu. A
// held press opens the menu when the timer's slot runs, which the test calls directly. The right
// button opens the menu at once without the timer.
TEST_F(FloatPalette, LongPressOnTheCentreOpensTheMenuAndADragMovesThePalettes) {
    TfrmFloatMain& m = *p.Main;
    const QPoint at(35, 35);
    EXPECT_EQ(m.tmrBtn->interval(), 300);
    EXPECT_TRUE(m.tmrBtn->isSingleShot());

    // Pressed and released before the timer: nothing.
    QTest::mousePress(m.imgMain, Qt::LeftButton, {}, at);
    EXPECT_TRUE(m.tmrBtn->isActive());
    QTest::mouseRelease(m.imgMain, Qt::LeftButton, {}, at);
    EXPECT_FALSE(m.tmrBtn->isActive());
    EXPECT_FALSE(m.mnuMenu->isVisible());

    // Held: the timer opens the menu.
    QTest::mousePress(m.imgMain, Qt::LeftButton, {}, at);
    m.tmrBtnTimer();
    EXPECT_TRUE(m.mnuMenu->isVisible());
    m.mnuMenu->hide();
    QTest::mouseRelease(m.imgMain, Qt::LeftButton, {}, at);

    // The right button opens it at once.
    QTest::mousePress(m.imgMain, Qt::RightButton, {}, at);
    EXPECT_TRUE(m.mnuMenu->isVisible());
    EXPECT_FALSE(m.tmrBtn->isActive());
    m.mnuMenu->hide();
    QTest::mouseRelease(m.imgMain, Qt::RightButton, {}, at);

    // A move along one axis keeps the long press; a move along both starts the drag, and the
    // sub-palettes follow at -28.
    log.Items.clear();
    QTest::mousePress(m.imgMain, Qt::LeftButton, {}, at);
    QMouseEvent horizontal(QEvent::MouseMove, QPointF(at + QPoint(4, 0)),
                           QPointF(m.imgMain->mapToGlobal(at + QPoint(4, 0))), Qt::NoButton,
                           Qt::LeftButton, {});
    QApplication::sendEvent(m.imgMain, &horizontal);
    EXPECT_TRUE(m.tmrBtn->isActive());
    // The drag target is the press point moved by (-200, 100) on screen, which takes the palette
    // from (600, 300) to (400, 400).
    const QPoint target = m.imgMain->mapToGlobal(at) + QPoint(-200, 100);
    QMouseEvent diagonal(QEvent::MouseMove, QPointF(m.imgMain->mapFromGlobal(target)),
                         QPointF(target), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(m.imgMain, &diagonal);
    EXPECT_FALSE(m.tmrBtn->isActive());
    EXPECT_EQ(m.pos(), QPoint(400, 400));
    QTest::mouseRelease(m.imgMain, Qt::LeftButton, {}, m.imgMain->mapFromGlobal(target));
    EXPECT_FALSE(m.mnuMenu->isVisible());
    // Sub-palettes follow the drag at 28 less on each axis, (372, 372), and the new place is the
    // last logged command.
    for (const TSectorInfo& s : FloatSectors())
        EXPECT_EQ(m.SubPalette(s.Sector)->pos(), QPoint(372, 372));
    ASSERT_FALSE(log.Items.isEmpty());
    EXPECT_EQ(log.Items.last(), QString("FloatingPosition(400,400)"));
}

// A pointer over the canvas closes every sub-palette, even the two shown just before. It
// highlights only the sector of the current tool's family; the image tool belongs to none, so no
// sector gets the "_sel" picture.
TEST_F(FloatPalette, PointerOverTheCanvasClosesTheSubPalettesAndShowsTheToolsSector) {
    struct TCase {
        TTool Tool;
        TSector Sector;
    } cases[] = {{TTool::FreePen, secFigure},   {TTool::EArrow, secFigure},
                 {TTool::Select, secMode},      {TTool::MoveAll, secMode},
                 {TTool::EraserAll, secEraser}, {TTool::EraserFreeSel, secEraser},
                 {TTool::ZoomFixed, secZoom},   {TTool::ZoomOut, secZoom},
                 {TTool::Image, secNone}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(int(c.Tool));
        p.Figure->show();
        p.Color->show();
        p.Main->CanvasPointerMoved(c.Tool);
        for (const TSectorInfo& s : FloatSectors()) {
            EXPECT_FALSE(p.Main->SubPalette(s.Sector)->isVisible());
            EXPECT_EQ(p.Main->SectorButton(s.Sector)->idlePicture().endsWith("_sel"),
                      s.Sector == c.Sector);
        }
        EXPECT_EQ(p.Main->HighlightedSector(), c.Sector);
    }
}

TEST_F(FloatPalette, ThePaletteCannotBeClosedAndIsPlacedInsideTheScreen) {
    // The window manager's close comes as a spontaneous event and is refused.
    QCloseEvent byWindowManager;
    // Marks the close as coming from the window system, which the palette refuses. A close() made
    // by the program is accepted.
    QSpontaneKeyEvent::setSpontaneous(&byWindowManager);
    qApp->notify(p.Main.get(), &byWindowManager); // sendEvent would make it unspontaneous
    EXPECT_FALSE(byWindowManager.isAccepted());
    EXPECT_TRUE(p.Main->isVisible());
    // The application closing its windows as it quits must not be held up by the palette.
    EXPECT_TRUE(p.Main->close());
    EXPECT_FALSE(p.Main->isVisible());
    p.Main->show();
    EXPECT_TRUE(p.Pen->close()); // a sub-palette just hides
    EXPECT_FALSE(p.Pen->isVisible());
    // The main palette does not count as a last window that ends the application when it closes.
    EXPECT_FALSE(p.Main->testAttribute(Qt::WA_QuitOnClose));

    struct TCase {
        QPoint Saved, Placed;
    } cases[] = {
        {{1681, 27}, {1681, 27}},    // the default place on a 1920 screen
        {{1900, 2000}, {1735, 895}}, // beyond the right and bottom edges
        {{-100, -50}, {-100, -50}},  // partly off the top left is kept
    };
    // A saved place is kept if the whole 185-pixel palette fits and moved back otherwise. (1900,
    // 2000) becomes (1920 − 185, 1080 − 185) = (1735, 895), and a place partly off the top left is
    // kept.
    for (const TCase& c : cases) {
        p.Main->ShowFloating(c.Saved, QRect(0, 0, 1920, 1080));
        EXPECT_EQ(p.Main->pos(), c.Placed);
    }
    // HideAll hides the main palette and its sub-palettes together.
    p.Main->HideAll();
    EXPECT_FALSE(p.Main->isVisible());
    EXPECT_FALSE(p.Figure->isVisible());
}

// Every item's text comes from the "Menu" section under its key, and each is visible except
// mnuTimer; mnuFloating stays disabled. Triggering an item reports its object name.
TEST_F(FloatPalette, TheMenuHasTheCanvasMenuItemsAndTheirRules) {
    struct TItem {
        const char* Name;
        const char* Section;
        int Key;
    } items[] = {
        {"mnuNew", "Menu", 800},        {"mnuOpen", "Menu", 801},
        {"mnuSave", "Menu", 802},       {"mnuSaveas", "Menu", 803},
        {"mnuSaveNote", "Menu", 804},   {"mnuPrintNote", "Menu", 805},
        {"mnuTools", "Menu", 806},      {"mnuVk", "Menu", 8062},
        {"mnuSpotlight", "Menu", 8061}, {"mnuWarpScreen", "Menu", 8063},
        {"mnuPosition", "Menu", 807},   {"mnuLeft", "Menu", 8071},
        {"mnuRight", "Menu", 8072},     {"mnuTop", "Menu", 8073},
        {"mnuBottom", "Menu", 8074},    {"mnuFloating", "Menu", 8075},
        {"mnuConfig", "Menu", 810},     {"mnuClose", "Menu", 811},
    };
    TfrmFloatMain& m = *p.Main;
    for (const TItem& i : items) {
        SCOPED_TRACE(i.Name);
        QAction* a = m.MenuItem(i.Name);
        ASSERT_TRUE(a);
        EXPECT_EQ(a->text(), LangText(i.Section, i.Key));
        EXPECT_TRUE(a->isVisible());
    }
    EXPECT_FALSE(m.MenuItem("mnuTimer")->isVisible());
    EXPECT_FALSE(m.MenuItem("mnuFloating")->isEnabled());

    log.Items.clear();
    m.MenuItem("mnuConfig")->trigger();
    m.MenuItem("mnuLeft")->trigger();
    m.MenuItem("mnuVk")->trigger();
    EXPECT_EQ(log.Items, (QStringList{"Menu(mnuConfig)", "Menu(mnuLeft)", "Menu(mnuVk)"}));

    // A lecture locks everything but Close; a screen recording hides the intelligent window
    // mode and leaves the menu alone.
    m.ApplyRecordState(TRecordState::Recording);
    for (const char* n : {"mnuNew", "mnuOpen", "mnuSave", "mnuSaveas", "mnuSaveNote",
                          "mnuPrintNote", "mnuTools", "mnuPosition", "mnuConfig"})
        EXPECT_FALSE(m.MenuItem(n)->isEnabled()) << n;
    EXPECT_TRUE(m.MenuItem("mnuClose")->isEnabled());
    EXPECT_FALSE(p.Rec->btnRec->isEnabled());
    EXPECT_TRUE(p.Rec->btnStop->isEnabled());
    clickButton("TfrmFloatRec", "btnStop");
    EXPECT_FALSE(p.Rec->isVisible());
    m.ApplyRecordState(TRecordState::Idle);
    EXPECT_TRUE(m.MenuItem("mnuConfig")->isEnabled());
    EXPECT_TRUE(p.Rec->btnRec->isEnabled());
    EXPECT_FALSE(p.Rec->btnStop->isEnabled());
    m.ApplyRecordState(TRecordState::ScreenRecording);
    EXPECT_TRUE(m.MenuItem("mnuNew")->isEnabled());
    EXPECT_FALSE(p.Pen->btnSwapModeInteligent->isVisible());
    m.ApplyRecordState(TRecordState::Idle);
    EXPECT_TRUE(p.Pen->btnSwapModeInteligent->isVisible());
    EXPECT_EQ(log.Items.last(), QString("Stop"));

    // With the presentation tool shown, spotlight and warp screen are disabled while the virtual
    // keyboard item stays enabled.
    m.SetPresentationToolShown(true);
    EXPECT_FALSE(m.MenuItem("mnuSpotlight")->isEnabled());
    EXPECT_FALSE(m.MenuItem("mnuWarpScreen")->isEnabled());
    EXPECT_TRUE(m.MenuItem("mnuVk")->isEnabled());
    m.SetPresentationToolShown(false);
    EXPECT_TRUE(m.MenuItem("mnuSpotlight")->isEnabled());
}

// Setting the centre picture also changes imgMain's accessible name. Marking figure 5 unmarks the
// line and marks the filled rectangle. An unavailable move-all button is disabled, shows its
// "_dis" picture and hint 964, and ignores clicks.
TEST_F(FloatPalette, PictureStateTheSelectorsDrive) {
    p.Main->SetCenterPicture("f_s_m_eraserarea");
    EXPECT_EQ(p.Main->CenterPicture(), QString("f_s_m_eraserarea"));
    EXPECT_EQ(p.Main->imgMain->accessibleName(), LangText("Hint", 933));

    p.Figure->MarkFigure(3);
    EXPECT_EQ(p.Figure->btnLine->idlePicture(), QString("f_s_line_select"));
    p.Figure->MarkFigure(5);
    EXPECT_EQ(p.Figure->btnLine->idlePicture(), QString("f_s_line"));
    EXPECT_TRUE(p.Figure->IsMarked("btnFillRectangle"));

    p.Pen->SetMoveAllAvailable(false);
    EXPECT_FALSE(p.Pen->btnMoveAll->isEnabled());
    EXPECT_EQ(p.Pen->btnMoveAll->shownPicture(), QString("f_s_MoveAll_dis"));
    EXPECT_EQ(p.Pen->btnMoveAll->hint(), LangText("Hint", 964));
    log.Items.clear();
    clickButton("TfrmFloatPen", "btnMoveAll");
    EXPECT_TRUE(log.Items.isEmpty());
    p.Pen->SetMoveAllAvailable(true);
    EXPECT_EQ(p.Pen->btnMoveAll->hint(), LangText("Hint", 960));

    p.Eraser->MarkEraser(TTool::EraserSel);
    EXPECT_TRUE(p.Eraser->IsMarked("btnEraserSel"));
    // ResetPictures clears the eraser marks set just before.
    p.Eraser->ResetPictures();
    EXPECT_FALSE(p.Eraser->IsMarked("btnEraserSel"));

    p.Main->SetPrevEnabled(false);
    EXPECT_EQ(p.Main->btnPrev->shownPicture(), QString("f_prev_dis"));
}

// Lowering keeps every palette visible but not topmost, and raising again applies to the main
// palette and its sub-palettes. TPaletteLowered lowers the palette for its lifetime and raises it
// again when destroyed, also while an exception unwinds.
TEST_F(FloatPalette, LoweringForADialogKeepsThePalettesShown) {
    p.Main->SetPaletteTopmost(false);
    EXPECT_TRUE(p.Main->isVisible());
    EXPECT_TRUE(p.Figure->isVisible());
    EXPECT_FALSE(p.Main->IsTopmost());
    EXPECT_FALSE(p.Figure->IsTopmost());
    p.Main->SetPaletteTopmost(true);
    EXPECT_TRUE(p.Main->IsTopmost());
    EXPECT_TRUE(p.Zoom->IsTopmost());

    // Around a dialog that fails, the palette still comes back on top.
    try {
        TPaletteLowered lowered(p.Main.get());
        EXPECT_FALSE(p.Main->IsTopmost());
        throw std::runtime_error("the dialog failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_TRUE(p.Main->IsTopmost());
    // A hidden palette (another toolbar position) is left alone.
    p.Main->HideAll();
    {
        // A hidden palette stays topmost: the guard leaves it as it is.
        TPaletteLowered lowered(p.Main.get());
        EXPECT_TRUE(p.Main->IsTopmost());
    }
    // A null palette is accepted by the guard.
    TPaletteLowered none(nullptr);
}
