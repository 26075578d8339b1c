// The tool selector and the state of the buttons it keeps: pictures, remembered choices,
// availability and hints, without any widget.
#include "TestHelpers.h"
#include "uSubMenu.h"
#include "uToolState.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace tavlo;

namespace {

// Each test gets a fresh TCanvasState and a TToolState bound to it; tools is declared after state
// because members are built in declaration order, so the state exists before the selector that
// refers to it is constructed.
struct ToolStateTest : ::testing::Test {
    TCanvasState state;
    TToolState tools{state};

    void SetUp() override {
        // The OS name is set before StartUp, so every test begins on Vista, where the automatic
        // colour is withheld; tests that need that colour switch to XP themselves.
        tools.setOSName(QStringLiteral("Vista"));
        tools.StartUp(TToolbarPosition::Bottom, 0);
    }
    // A docked button by name, a palette control by "<window>.<button>".
    const TButtonState& button(const QString& name) const {
        // A dot in the name routes the lookup through test::PaletteButtonNamed, so
        // "TfrmFloatEraser.btnEraserSel" reads a floating palette control while "btnEraser" reads
        // a docked button.
        return name.contains(u'.') ? tools.Button(test::PaletteButtonNamed(name))
                                   : tools.Button(name);
    }
    // These four accessors each read one field of the looked-up button, which keeps the
    // expectations below to one line each.
    QString shown(const QString& name) const { return button(name).Images.Shown; }
    QString up(const QString& name) const { return button(name).Images.Up; }
    int tag(const QString& name) const { return button(name).Tag; }
    QString hint(const QString& name) const { return button(name).Hint; }
};

TEST_F(ToolStateTest, StartUpSelectsTheFreePenInBlackAtWidthOne) {
    EXPECT_EQ(state.CurrentTool, TTool::FreePen);
    EXPECT_EQ(state.PenWidth, 1);
    EXPECT_FALSE(state.TransparentPen);
    EXPECT_EQ(state.PenColor, 0x000000u);
    EXPECT_EQ(state.RecordState, TRecordState::Idle);
    EXPECT_EQ(tools.ToolbarPosition(), TToolbarPosition::Bottom);
    // Every docked button exists on both bars, the vertical copy carrying an "LR" suffix, so each
    // check runs once with "" and once with "LR" to prove the two bars agree.
    for (const char* bar : {"", "LR"}) {
        const QString s = QLatin1String(bar);
        EXPECT_EQ(shown("btnFigure" + s), "FreePen_Select");
        EXPECT_EQ(up("btnFigure" + s), "FreePen_Select");
        EXPECT_EQ(shown("btnWidth" + s), "p1");
        EXPECT_EQ(shown("btnColor" + s), "BLACK");
        EXPECT_EQ(shown("btnPenTrans" + s), "Trans");
        // The remembered choices agree with what the bars show: a short click on a fresh
        // eraser button never erases the whole note.
        EXPECT_EQ(tag("btnFigure" + s), 1);
        EXPECT_EQ(tag("btnEraser" + s), 2);
        EXPECT_EQ(shown("btnEraser" + s), "ERASERSEL");
        EXPECT_EQ(tag("btnZoom" + s), 1);
        EXPECT_EQ(shown("btnZoom" + s), "ZoomIn");
        EXPECT_EQ(tag("btnSelect" + s), 1);
        // While idle, Stop is greyed and Rec is not, and the video button starts hidden.
        EXPECT_TRUE(tools.Button("btnStop" + s).Gray);
        EXPECT_FALSE(tools.Button("btnRec" + s).Gray);
        EXPECT_FALSE(tools.Button("btnViewVideo" + s).Visible);
        EXPECT_EQ(hint("btnFigure" + s), "Pen");
        EXPECT_EQ(hint("btnEraser" + s), "Erase object");
    }
    // With the free pen current, the floating centre shows the pen picture and the sector is the
    // figure one.
    EXPECT_EQ(tools.CentrePicture(), "f_s_m_pen");
    EXPECT_EQ(tools.Sector(), secFigure);
}

// Which picture each selector leaves on the group buttons and the floating centre.
TEST_F(ToolStateTest, SelectToolMarksOnlyTheCurrentToolsButton) {
    // One row per selected tool: the picture expected on each of the four group buttons, on the
    // floating centre, and the sector.
    struct TCase {
        TTool Tool;
        const char* Figure;
        const char* Eraser;
        const char* Select;
        const char* Zoom;
        const char* Centre;
        int Sector;
    } cases[] = {
        {TTool::Line, "Line_Select", "ERASERSEL", "Select", "ZoomIn", "f_s_m_line", secFigure},
        {TTool::EArrow, "EARROW_Select", "ERASERSEL", "Select", "ZoomIn", "f_s_m_Earrow",
         secFigure},
        {TTool::Select, "FreePen", "ERASERSEL", "Select_Select", "ZoomIn", "f_s_m_select_mode",
         secMode},
        {TTool::MoveAll, "FreePen", "ERASERSEL", "MoveAll_Select", "ZoomIn", "f_s_m_MoveAll",
         secMode},
        {TTool::EraserSel, "FreePen", "ERASERSEL_Select", "Select", "ZoomIn", "f_s_m_eraser_select",
         secEraser},
        {TTool::EraserFreeSel, "FreePen", "ERASERFREESEL_Select", "Select", "ZoomIn",
         "f_s_m_eraserarea", secEraser},
        {TTool::ZoomRect, "FreePen", "ERASERSEL", "Select", "ZoomRect_Select", "f_s_m_zoomrect",
         secZoom},
        // Transient tools change nothing but the tool: the last marks stay.
        {TTool::ZoomIn, "FreePen", "ERASERSEL", "Select", "ZoomRect_Select", "f_s_m_zoomrect",
         secZoom},
    };
    // The rows run in order on one fixture, so each row's expectations build on the previous
    // SelectTool; the ZoomIn row, for example, still sees the ZoomRect marks left by the row
    // before it.
    for (const TCase& c : cases) {
        // The trace tags any failure with the tool's enum value.
        SCOPED_TRACE(int(c.Tool));
        tools.SelectTool(c.Tool);
        EXPECT_EQ(state.CurrentTool, c.Tool);
        for (const char* bar : {"", "LR"}) {
            const QString s = QLatin1String(bar);
            EXPECT_EQ(shown("btnFigure" + s), c.Figure);
            EXPECT_EQ(shown("btnEraser" + s), c.Eraser);
            EXPECT_EQ(shown("btnSelect" + s), c.Select);
            EXPECT_EQ(shown("btnZoom" + s), c.Zoom);
        }
        EXPECT_EQ(tools.CentrePicture(), c.Centre);
        EXPECT_EQ(tools.Sector(), c.Sector);
    }
    // The floating sub-palettes mark the current tool only.
    tools.SelectTool(TTool::EraserSel);
    // Selecting EraserSel marks its palette control; selecting Line afterwards clears that mark,
    // showing the palette unmarks as well as marks.
    EXPECT_EQ(shown("TfrmFloatEraser.btnEraserSel"), "f_s_eraserselect_select");
    tools.SelectTool(TTool::Line);
    EXPECT_EQ(shown("TfrmFloatEraser.btnEraserSel"), "f_s_eraserselect");
    EXPECT_EQ(shown("TfrmFloatFigure.btnLine"), "f_s_line_select");
    EXPECT_EQ(shown("TfrmFloatFigure.btnFreePen"), "f_s_pen");
    // The main floating palette marks the group of the current tool, here the figure group for
    // Line.
    EXPECT_EQ(shown("TfrmFloatMain.btnFigure"), "f_figure_sel");
    EXPECT_EQ(shown("TfrmFloatMain.btnEraser"), "f_eraser");
}

// Figure 3 accepts the transparent pen, which shows on the button and on the centre picture.
TEST_F(ToolStateTest, BrushPenTurnsTheTransparentPenOffAndLocksItsButtons) {
    tools.SelectFigure(3);
    tools.TogglePenTrans();
    ASSERT_TRUE(state.TransparentPen);
    EXPECT_EQ(shown("btnPenTrans"), "Trans_Select");
    EXPECT_EQ(tools.CentrePicture(), "f_s_m_trans_line");

    // Switching to figure 2 forces the transparent pen off and disables its docked and floating
    // buttons alike.
    tools.SelectFigure(2);
    EXPECT_FALSE(state.TransparentPen);
    EXPECT_EQ(tools.CentrePicture(), "f_s_m_brushpen");
    for (const char* name : {"btnPenTrans", "btnPenTransLR", "TfrmFloatFigure.btnPenTrans"})
        EXPECT_FALSE(button(name).Enabled) << name;
    EXPECT_EQ(tools.Button("btnPenTrans").Images.Disabled, "Trans_Dis");
    // With the button disabled, the toggle must leave the pen opaque, not flip it.
    tools.TogglePenTrans(); // the disabled button's click does nothing either way
    EXPECT_FALSE(state.TransparentPen);

    // Figure 1 enables the button again, and the centre picture then combines transparency with
    // that figure.
    tools.SelectFigure(1);
    EXPECT_TRUE(tools.Button("btnPenTrans").Enabled);
    tools.TogglePenTrans();
    EXPECT_TRUE(state.TransparentPen);
    EXPECT_EQ(tools.CentrePicture(), "f_s_m_trans_freeline");
}

// XP is set so the automatic colour is offered and unmatched values can land on it.
TEST_F(ToolStateTest, PenColorsByValue) {
    tools.setOSName(QStringLiteral("XP"));
    // A row gives the colour value set, the palette index expected, the picture family on the
    // colour buttons, and the hint.
    struct TCase {
        uint32_t Color;
        int Index;
        const char* Family;
        const char* Hint;
    } cases[] = {
        {0x00FF01, 10, "Lime", "Green"}, // not 0x00FF00: the overlay's transparent key
        {0x00FF00, 16, "AutoColor", "Auto pen color"}, // not in the table: automatic
        {0x111111, 16, "AutoColor", "Auto pen color"},
        {0x008000, 2, "Green", "Green"},
        {0xFFFFFF, 15, "White", "White"},
        {0x000000, 0, "BLACK", "Black"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Family);
        tools.SelectPenColor(c.Color);
        // The value is stored as given even when it falls back to the automatic entry, as 0x111111
        // does with index 16.
        EXPECT_EQ(state.PenColor, c.Color);
        EXPECT_EQ(state.PenColorIndex, c.Index);
        EXPECT_EQ(shown("btnColor"), c.Family);
        // The hover picture is the family with "_OVER" appended, for example "Lime_OVER".
        EXPECT_EQ(tools.Button("btnColorLR").Images.Over, QString(c.Family) + "_OVER");
        // The tag is the index plus one: Lime at index 10 leaves tag 11, Black at index 0 leaves
        // tag 1.
        EXPECT_EQ(tag("btnColor"), c.Index + 1);
        EXPECT_EQ(hint("btnColorLR"), c.Hint);
    }
    // The colour palette marks only the chosen colour's control; the others keep their plain
    // picture.
    tools.SelectPenColor(0x00FF01);
    EXPECT_EQ(shown("TfrmFloatColor.btnLime"), "f_s_lime_select");
    EXPECT_EQ(shown("TfrmFloatColor.btnBlack"), "f_s_black");
}

// Figure 6 is remembered even after the Select tool replaces it, and choosing a colour brings back
// the tool of that remembered figure, which the test expects to be Ellipse.
TEST_F(ToolStateTest, PickingAColourReturnsToTheRememberedFigure) {
    tools.SelectFigure(6);
    tools.SelectTool(TTool::Select);
    tools.SelectPenColor(0x0000FF);
    EXPECT_EQ(state.CurrentTool, TTool::Ellipse);
}

TEST_F(ToolStateTest, AutomaticColourIsOfferedOnlyOffVista) {
    // On Vista the colour sub-menu lists 16 entries and the floating automatic button is hidden.
    EXPECT_FALSE(tools.AutoColorOffered());
    EXPECT_FALSE(tools.Button(FindPaletteButton("TfrmFloatColor", "btnAutoColor")).Visible);
    EXPECT_EQ(SubMenuEntries(smColour, {false, false, false}).size(), 16u);
    tools.SubMenuChoice(smColour, 17); // cannot be chosen from the interface
    // The index stays 0, Black from StartUp, because choice 17 is refused.
    EXPECT_EQ(state.PenColorIndex, 0);
    // Choices are one-based: choice 11 gives index 10, the Lime entry whose value is 0x00FF01.
    tools.SubMenuChoice(smColour, 11);
    EXPECT_EQ(state.PenColor, 0x00FF01u);

    // Changing the OS name alone shows the automatic button and adds the 17th entry, and choice 17
    // then selects index 16.
    tools.setOSName(QStringLiteral("XP"));
    EXPECT_TRUE(tools.Button(FindPaletteButton("TfrmFloatColor", "btnAutoColor")).Visible);
    EXPECT_EQ(SubMenuEntries(smColour, {true, false, false}).size(), 17u);
    tools.SubMenuChoice(smColour, 17);
    EXPECT_EQ(state.PenColorIndex, 16);
}

// Choosing figure 5 sets the tag on both bars, so a short click on either bar repeats it.
TEST_F(ToolStateTest, FigureChoiceIsRememberedByBothBarsAndRepeatedByAShortClick) {
    tools.SelectFigure(5);
    EXPECT_EQ(tag("btnFigure"), 5);
    EXPECT_EQ(tag("btnFigureLR"), 5);
    EXPECT_EQ(hint("btnFigure"), "Rectangle");
    tools.SelectTool(TTool::Select);
    // Once another tool is current, the figure button shows the remembered figure's unselected
    // picture.
    EXPECT_EQ(shown("btnFigure"), "FILLRECTANGLE");
    tools.ShortClick(QStringLiteral("btnFigureLR"));
    EXPECT_EQ(state.CurrentTool, TTool::FillRectangle);
}

// Figure 4 is stored on the docked bars only.
TEST_F(ToolStateTest, ReselectFigureReadsTheFigureButtonOfTheCurrentPosition) {
    tools.SelectFigure(4);
    // The floating palette keeps its own remembered figure (1 at start).
    tools.SetToolbarPosition(TToolbarPosition::Floating);
    // Moving to the floating palette reselects from that palette's own figure, still 1, which
    // gives the free pen.
    EXPECT_EQ(state.CurrentTool, TTool::FreePen);
    tools.SetToolbarPosition(TToolbarPosition::Left);
    // Docking on the left reads the docked tag 4 again.
    EXPECT_EQ(state.CurrentTool, TTool::Rectangle);
}

// One erase-all run: the tool current beforehand, the handler's answer, and the tool expected
// after it.
struct TEraseAllCase {
    TTool ToolBefore;
    bool Confirmed;
    TTool ToolAfter;
};

TEST_F(ToolStateTest, EraseAllRunsUnderItsOwnToolAndHandsTheBoardBack) {
    const TEraseAllCase cases[] = {
        {TTool::Line, true, TTool::Line},
        {TTool::ZoomRect, true, TTool::FreePen}, // only drawing tools come back
        {TTool::Select, true, TTool::FreePen},
        {TTool::ZoomRect, false, TTool::ZoomRect}, // answered No: nothing changes
        {TTool::EraserFreeSel, false, TTool::EraserFreeSel},
    };
    for (const TEraseAllCase& c : cases) {
        // The trace packs tool and answer into one number, the tool's enum value times ten plus 0
        // or 1.
        SCOPED_TRACE(int(c.ToolBefore) * 10 + c.Confirmed);
        // Each run first selects eraser 3 so the eraser tag starts at 3, then the tool under test.
        tools.SelectEraser(3);
        tools.SelectTool(c.ToolBefore);
        TTool toolDuring = TTool::FreePen;
        QString eraserDuring;
        // The handler is called during SelectEraser(1); it records the tool and the eraser picture
        // at that moment and returns the run's answer.
        tools.setEraseAllHandler([&] {
            toolDuring = state.CurrentTool;
            eraserDuring = shown("btnEraserLR");
            return c.Confirmed;
        });
        tools.SelectEraser(1);
        // While the question is asked, the erase-all tool is current and marked on the vertical
        // eraser button.
        EXPECT_EQ(toolDuring, TTool::EraserAll);
        EXPECT_EQ(eraserDuring, "ERASERALL_Select");
        // After a Yes, drawing tools come back and other tools give way to the free pen; after a
        // No, the earlier tool stays.
        EXPECT_EQ(state.CurrentTool, c.ToolAfter);
        // A confirmed erase-all is remembered; one answered No leaves the region eraser.
        EXPECT_EQ(tag("btnEraser"), c.Confirmed ? 1 : 3);
        EXPECT_EQ(hint("btnEraser"), c.Confirmed ? "Erase all" : "Erase region");
    }
    // Without an erase-all handler nothing is erased and nothing changes.
    tools.setEraseAllHandler({});
    tools.SelectTool(TTool::Line);
    tools.SelectEraser(1);
    EXPECT_EQ(state.CurrentTool, TTool::Line);
}

TEST_F(ToolStateTest, SelectModeFallsBackToSelectionOnANoteThatCannotMove) {
    // With false as the third argument, select mode 2 is refused and mode 1 is taken with its tag,
    // picture and hint.
    tools.ApplyNoteButtons(1, 2, false);
    tools.SetSelectMode(2);
    EXPECT_EQ(state.CurrentTool, TTool::Select);
    EXPECT_EQ(tag("btnSelect"), 1);
    EXPECT_EQ(shown("btnSelectLR"), "Select_Select");
    EXPECT_EQ(hint("btnSelect"), "Select object");

    // With true, mode 2 becomes MoveAll on both bars and on the floating pen palette.
    tools.ApplyNoteButtons(2, 2, true);
    tools.SetSelectMode(2);
    EXPECT_EQ(state.CurrentTool, TTool::MoveAll);
    EXPECT_EQ(tag("btnSelectLR"), 2);
    EXPECT_EQ(shown("btnSelect"), "MoveAll_Select");
    EXPECT_EQ(hint("btnSelect"), "Extended Note");
    EXPECT_EQ(shown("TfrmFloatPen.btnMoveAll"), "f_s_MoveAll_select");

    // Paging to a note that cannot move takes move-all away.
    tools.ApplyNoteButtons(1, 2, false);
    // Paging to a note given false demotes MoveAll to Select and disables the palette control,
    // with its hint explaining why.
    EXPECT_EQ(state.CurrentTool, TTool::Select);
    EXPECT_EQ(tag("btnSelect"), 1);
    EXPECT_FALSE(tools.Button(FindPaletteButton("TfrmFloatPen", "btnMoveAll")).Enabled);
    EXPECT_EQ(hint("TfrmFloatPen.btnMoveAll"), "Unable to expand note");
}

TEST_F(ToolStateTest, PreviousAndNextFollowTheCurrentNote) {
    struct TCase {
        // A row gives the current note, the note count, and whether Previous and Next are greyed.
        int Current, Count;
        bool PrevGray, NextGray;
    } cases[] = {
        {1, 1, true, true},  {1, 4, true, false}, {2, 4, false, false},
        {4, 4, false, true}, {0, 0, true, true},
    };
    for (const TCase& c : cases) {
        // The trace reads as current and count, for example 24 for note 2 of 4.
        SCOPED_TRACE(c.Current * 10 + c.Count);
        tools.ApplyNoteButtons(c.Current, c.Count, true);
        for (const char* bar : {"", "LR"}) {
            // Docked buttons are greyed while palette controls are disabled; the floating
            // expectations are the negation of the docked ones.
            EXPECT_EQ(tools.Button(QString("btnPrev") + bar).Gray, c.PrevGray);
            EXPECT_EQ(tools.Button(QString("btnNext") + bar).Gray, c.NextGray);
        }
        EXPECT_EQ(tools.Button(FindPaletteButton("TfrmFloatMain", "btnPrev")).Enabled, !c.PrevGray);
        EXPECT_EQ(tools.Button(FindPaletteButton("TfrmFloatMain", "btnNext")).Enabled, !c.NextGray);
    }
}

TEST_F(ToolStateTest, ToolbarPositionLoadsTheArrowsOfTheVisibleBar) {
    // The spy counts the position signal so that refused moves can be shown to emit nothing.
    QSignalSpy moved(&tools, &TToolState::toolbarPositionChanged);
    EXPECT_FALSE(tools.SetToolbarPosition(TToolbarPosition::Bottom)); // already there: no re-layout
    // Value 6 is outside the positions used here and is refused like the current position.
    EXPECT_FALSE(tools.SetToolbarPosition(static_cast<TToolbarPosition>(6)));
    EXPECT_EQ(moved.count(), 0);
    struct TCase {
        int Pos;
        const char* Button;
        const char* Picture;
    } cases[] = {{2, "btnFigureUp", "t"},
                 {3, "btnZoomUpLR", "r"},
                 {4, "btnSelUpLR", "l"},
                 {1, "btnNoteUp", "b"}};
    for (const TCase& c : cases) {
        EXPECT_TRUE(tools.SetToolbarPosition(TToolbarPosition(c.Pos)));
        EXPECT_EQ(int(tools.ToolbarPosition()), c.Pos);
        EXPECT_EQ(shown(c.Button), c.Picture);
        EXPECT_EQ(tools.Button(c.Button).Images.Over, QString(c.Picture) + "_over");
    }
    // Four real moves give exactly four signals.
    EXPECT_EQ(moved.count(), 4);
}

TEST_F(ToolStateTest, RecordStateGreysRecordOrStop) {
    QSignalSpy changed(&tools, &TToolState::recordStateChanged);
    // Recording greys Rec and ungreys Stop on the bars; the record palette disables Rec and
    // enables Stop.
    tools.SetRecordState(TRecordState::Recording);
    EXPECT_TRUE(tools.Button("btnRecLR").Gray);
    EXPECT_FALSE(tools.Button("btnStop").Gray);
    EXPECT_FALSE(tools.Button(FindPaletteButton("TfrmFloatRec", "btnRec")).Enabled);
    EXPECT_TRUE(tools.Button(FindPaletteButton("TfrmFloatRec", "btnStop")).Enabled);
    // Setting the same state again must not emit, so the count stays 1.
    tools.SetRecordState(TRecordState::Recording);
    EXPECT_EQ(changed.count(), 1);

    // With window-mode kind 2, screen recording forces the swap tag back to 1, hides the
    // intelligent control and leaves one sub-menu entry.
    tools.SetWindowModeKind(2);
    tools.SetRecordState(TRecordState::ScreenRecording);
    EXPECT_EQ(tag("btnSwapMode"), 1);
    EXPECT_EQ(shown("btnSwapModeLR"), "WinMode");
    EXPECT_FALSE(tools.Button(FindPaletteButton("TfrmFloatPen", "btnSwapModeInteligent")).Visible);
    EXPECT_EQ(SubMenuEntries(smWindowMode, {false, true, false}).size(), 1u);
    // Choice 2 is refused while screen recording, so the tag stays 1.
    tools.SubMenuChoice(smWindowMode, 2);
    EXPECT_EQ(tag("btnSwapMode"), 1);

    // Returning to idle restores Rec, greys Stop and shows the intelligent control again.
    tools.SetRecordState(TRecordState::Idle);
    EXPECT_FALSE(tools.Button("btnRec").Gray);
    EXPECT_TRUE(tools.Button("btnStopLR").Gray);
    EXPECT_TRUE(tools.Button(FindPaletteButton("TfrmFloatPen", "btnSwapModeInteligent")).Visible);
}

TEST_F(ToolStateTest, ShowPenWidthMarksTheLastMatchingPreset) {
    // Presets 1 and 2 both hold width 3.
    tools.setPresetPenWidths({3, 3, 7, 10});
    tools.SetPenWidth(3);
    // Of two matching presets, only the later one is marked.
    EXPECT_EQ(shown("TfrmFloatColor.btnPenWidth1"), "f_s_penwidth1");
    EXPECT_EQ(shown("TfrmFloatColor.btnPenWidth2"), "f_s_penwidth2_select");
    EXPECT_EQ(shown("btnWidth"), "p3");
    // A width with no preset still updates the docked pictures, the down state included, but
    // leaves the palette marks as they were.
    tools.SetPenWidth(5); // no preset: the marks stay
    EXPECT_EQ(shown("TfrmFloatColor.btnPenWidth2"), "f_s_penwidth2_select");
    EXPECT_EQ(shown("btnWidthLR"), "p5");
    EXPECT_EQ(tools.Button("btnWidth").Images.Down, "p5_down");
    // Preset 4 holds 10, so selecting it sets the width and moves the mark.
    tools.SelectPresetPenWidth(4);
    EXPECT_EQ(state.PenWidth, 10);
    EXPECT_EQ(shown("TfrmFloatColor.btnPenWidth4"), "f_s_penwidth4_select");
}

TEST_F(ToolStateTest, HintsFollowTagsAndAnUnknownTagLeavesTheHint) {
    // Zoom tag 2 reads "Reduction" and tag 3 reads "Magnifying selected region".
    tools.SetZoomTag(2);
    EXPECT_EQ(hint("btnZoom"), "Reduction");
    tools.SetZoomTag(3);
    EXPECT_EQ(hint("btnZoomLR"), "Magnifying selected region");
    // Tag 0 has no hint of its own, so the last one stays.
    tools.SetZoomTag(0);
    EXPECT_EQ(hint("btnZoom"), "Magnifying selected region");
    tools.SelectTool(TTool::Line);
    // With a non-zoom tool current, the zoom button shows the unmarked picture spelled as written
    // here.
    EXPECT_EQ(shown("btnZoom"), "Zoomin"); // any other choice
    EXPECT_EQ(hint("btnPenWidthUp"), "Pen thickness selection");
    EXPECT_EQ(hint("btnWidth"), "Pen thickness");
}

// What a short click on each group button repeats.
TEST_F(ToolStateTest, ShortClicks) {
    // The spies catch requests the selector emits instead of changing the tool.
    QSignalSpy zoom(&tools, &TToolState::zoomRequested);
    QSignalSpy newNote(&tools, &TToolState::newNoteRequested);
    QSignalSpy swap(&tools, &TToolState::canvasModeSwapRequested);

    tools.ShortClick(QStringLiteral("btnZoom"));
    ASSERT_EQ(zoom.count(), 1);
    // A fresh zoom tag of 1 emits a zoom request carrying 1; takeFirst empties the spy, so the
    // zero count at the next check shows the second click emitted nothing.
    EXPECT_EQ(zoom.takeFirst().at(0).toInt(), 1);
    // With tag 3, the short click selects ZoomRect instead of asking for a zoom.
    tools.SetZoomTag(3);
    tools.ShortClick(QStringLiteral("btnZoomLR"));
    EXPECT_EQ(state.CurrentTool, TTool::ZoomRect);
    EXPECT_EQ(zoom.count(), 0);

    tools.ShortClick(QStringLiteral("btnPaper"));
    ASSERT_EQ(newNote.count(), 1);
    EXPECT_EQ(newNote.takeFirst().at(0).toInt(), 1);

    const TTool before = state.CurrentTool;
    tools.ShortClick(QStringLiteral("btnColor")); // shows the colour only
    EXPECT_EQ(state.CurrentTool, before);

    // At their starting tags, Select repeats the Select tool and the eraser repeats EraserSel.
    tools.ShortClick(QStringLiteral("btnSelect"));
    EXPECT_EQ(state.CurrentTool, TTool::Select);
    tools.ShortClick(QStringLiteral("btnEraser"));
    EXPECT_EQ(state.CurrentTool, TTool::EraserSel);
    tools.ShortClick(QStringLiteral("btnSwapModeLR"));
    EXPECT_EQ(swap.count(), 1);
}

TEST(SubMenu, EntriesAndRows) {
    const std::vector<TSubMenuEntry> colours = SubMenuEntries(smColour, {false, false, false});
    // Bottom bar: choice 1 (Black) on the lowest row, next to the bar; top bar: the top row.
    EXPECT_EQ(SubMenuRowChoice(15, 16, true), 1);
    EXPECT_EQ(SubMenuRowChoice(0, 16, true), 16);
    EXPECT_EQ(SubMenuRowChoice(0, 16, false), 1);
    EXPECT_EQ(colours[0].Family, "BLACK");
    EXPECT_EQ(colours[0].Hint, "Black");
    // The expected sizes agree with items 36 high inside a 4-pixel margin: 4 + 2 × 36 = 76 and 16
    // × 36 + 8 = 584.
    EXPECT_EQ(SubMenuWindowSize(16), QSize(40, 584));
    EXPECT_EQ(SubMenuItemRect(2), QRect(0, 76, 40, 36));

    const std::vector<TSubMenuEntry> select = SubMenuEntries(smSelect, {false, false, false});
    // Given all three flags false, the second select entry keeps its disabled picture even on
    // hover; the third flag set gives it a real hover picture.
    ASSERT_EQ(select.size(), 2u);
    EXPECT_EQ(select[1].Hint, "Unable to expand note");
    EXPECT_EQ(select[1].images().Shown, "MoveAll_dis");
    EXPECT_EQ(select[1].images().Over, "MoveAll_dis");
    EXPECT_EQ(SubMenuEntries(smSelect, {false, false, true})[1].images().Over, "MoveAll_Over");

    // Each eraser entry shows the picture its choice gives the eraser buttons.
    const std::vector<TSubMenuEntry> erasers = SubMenuEntries(smEraser, {});
    // Entry 1 of the eraser menu carries the family and hint that choice gives the eraser buttons.
    EXPECT_EQ(erasers[1].Family, "ERASERSEL");
    EXPECT_EQ(erasers[1].Hint, "Erase object");
    EXPECT_EQ(erasers[2].Family, "ERASERFREESEL");

    // Entry counts per menu kind; kinds 0 and 8 are unknown and yield an empty list.
    struct {
        int Kind;
        size_t Count;
    } counts[] = {{smNote, 9},       {smFigure, 9}, {smEraser, 3}, {smZoom, 7},
                  {smWindowMode, 2}, {0, 0},        {8, 0}};
    for (const auto& c : counts)
        EXPECT_EQ(SubMenuEntries(c.Kind, {}).size(), c.Count) << c.Kind;
}

} // namespace
