// The selection, the pop-up, the erasers, the zoom commands and the navigator in the real canvas
// window, driven through its pointer handlers, its tool state and its menus.
#include "CanvasDriver.h"
#include "TestUtil.h"
#include "uCanvas.h"
#include "uNavi.h"
#include "uToolChrome.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>

#include <bit>
#include <cmath>

#include <gtest/gtest.h>

using namespace tavlo;
using namespace tavlo::test;

namespace {

// Answers every modal message box with `button` while it lives, remembering the texts.
class TAnswerer {
public:
    explicit TAnswerer(QMessageBox::StandardButton button) : m_button(button) {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->button(m_button)) return;
            Texts << box->text();
            box->button(m_button)->click();
        });
        m_timer.start();
    }
    QStringList Texts;

private:
    QMessageBox::StandardButton m_button;
    QTimer m_timer;
};

int countKind(const TDocument& doc, uint8_t kind) {
    return int(std::count_if(doc.ObjectList.begin(), doc.ObjectList.end(),
                             [&](const TDrawObj& o) { return o.Kind == kind; }));
}

struct CanvasSelectTest : ::testing::Test {
    TfrmCanvas canvas;
    void SetUp() override {
        canvas.show();
        QCoreApplication::processEvents();
        ASSERT_EQ(StateOf(canvas).CurrentNote, 1);
    }
    void TearDown() override { takeErrors(); }

    TDocument& doc() { return canvas.Document(); }
    TToolState& tools() { return canvas.Tools(); }
    TDrawObj& drawLine(QPoint a, QPoint b) {
        tools().SelectTool(TTool::Line);
        drag(canvas, a, b);
        return doc().ObjectList.back();
    }
    TDrawObj& drawRectangle(QPoint a, QPoint b) {
        tools().SelectTool(TTool::Rectangle);
        drag(canvas, a, b);
        return doc().ObjectList.back();
    }
    TDrawObj& drawStroke(QPoint a, QPoint b) {
        tools().SelectTool(TTool::FreePen);
        drag(canvas, a, b, 20);
        return doc().ObjectList.back();
    }
    // The pop-up's items as they are enabled when it opens.
    std::map<QString, bool> popupEnabling() {
        canvas.PopupMenu()->popup(QPoint(10, 10));
        std::map<QString, bool> out;
        for (const char* name :
             {"mnuCut", "mnuCopy", "mnuPaste", "mnuDelete", "mnuSelectAll", "mnuReset"})
            out[name] = canvas.PopupMenu()->findChild<QAction*>(name)->isEnabled();
        canvas.PopupMenu()->hide();
        return out;
    }
    void popupCommand(const char* name) {
        canvas.PopupMenu()->popup(QPoint(10, 10));
        QAction* a = canvas.PopupMenu()->findChild<QAction*>(name);
        ASSERT_TRUE(a->isEnabled()) << name;
        canvas.PopupMenu()->hide();
        a->trigger();
    }
    int zoomTag() { return tools().Button("btnZoom").Tag; }
};

bool darkAt(const QImage& img, int x, int y) {
    const QRgb px = img.pixel(x, y);
    return qRed(px) < 128 && qGreen(px) < 128 && qBlue(px) < 128;
}

} // namespace

TEST_F(CanvasSelectTest, SelectedLineIsFramedOnTheScreenOnlyAndMovesRecorded) {
    TDrawObj& line = drawLine({100, 100}, {300, 100});
    tools().SelectTool(TTool::Select);
    press(canvas, {200, 104}); // 4 px beside the line
    release(canvas, {200, 104});
    ASSERT_EQ(canvas.Selection().Count(), 1);
    EXPECT_TRUE(canvas.Selection().IsSelected(line));
    // The frame (Bounds grown by 5 px) is on the screen, never in the note bitmap.
    const QImage shown = screenOf(canvas, canvas.rect());
    EXPECT_TRUE(darkAt(shown, 200, 95));
    EXPECT_TRUE(isWhite(canvas.NoteBitmap().pixel(200, 95)));

    // While a lecture is recorded, a drag of more than 10 px moves it and is logged as code 19.
    StateOf(canvas).RecordState = TRecordState::Recording;
    StateOf(canvas).LectureClock = 7.5;
    const size_t headers = doc().RecHeaderList.size(), details = doc().RecDetailList.size();
    drag(canvas, {200, 100}, {230, 140});
    EXPECT_EQ(line.CurStart, (TIntPoint{130, 140}));
    EXPECT_EQ(line.CurEnd, (TIntPoint{330, 140}));
    ASSERT_EQ(doc().RecHeaderList.size(), headers + 1);
    ASSERT_EQ(doc().RecDetailList.size(), details + 1);
    EXPECT_EQ(doc().RecHeaderList.back().ObjId, line.Id);
    EXPECT_EQ(doc().RecHeaderList.back().Time, 7.5);
    EXPECT_EQ(doc().RecDetailList.back().Action, actMoved);
    // The note was rebuilt with the line in its new place.
    EXPECT_TRUE(isWhite(canvas.NoteBitmap().pixel(200, 100)));
    EXPECT_FALSE(isWhite(canvas.NoteBitmap().pixel(200, 140)));

    // A drag of 10 px or less moves nothing and logs nothing.
    drag(canvas, {200, 140}, {208, 150});
    EXPECT_EQ(line.CurStart, (TIntPoint{130, 140}));
    EXPECT_EQ(doc().RecDetailList.size(), details + 1);
}

TEST_F(CanvasSelectTest, HoverSetsTheHandleCursorsAndTheRotateHandleTurnsTheObject) {
    TDrawObj& box = drawRectangle({200, 200}, {400, 300});
    tools().SelectTool(TTool::Select);
    // Without a selection the select tool keeps its own pointer.
    canvas.pbMouseMove(Qt::NoButton, Qt::NoModifier, 50, 50);
    EXPECT_EQ(canvas.PaintBox()->cursor().shape(), Qt::PointingHandCursor);

    press(canvas, {300, 250});
    release(canvas, {300, 250});
    const auto frame = canvas.Selection().SelectionFrame(canvas.NoteBitmap().size());
    ASSERT_TRUE(frame && !frame->Group);
    const struct {
        const char* what;
        QPointF at;
        Qt::CursorShape shape;
    } rows[] = {
        {"top-left handle", frame->Handles[0].center(), Qt::SizeFDiagCursor},
        {"top-right handle", frame->Handles[1].center(), Qt::SizeBDiagCursor},
        {"bottom-right handle", frame->Handles[2].center(), Qt::SizeFDiagCursor},
        {"rotate handle", frame->Handles[4].center(), Qt::BitmapCursor}, // CR_Rotate
        {"menu handle", frame->Handles[5].center(), Qt::PointingHandCursor},
        {"inside", {300, 250}, Qt::SizeAllCursor},
        {"outside", {50, 50}, Qt::PointingHandCursor},
    };
    for (const auto& row : rows) {
        const QPoint p = row.at.toPoint();
        canvas.pbMouseMove(Qt::NoButton, Qt::NoModifier, p.x(), p.y());
        EXPECT_EQ(canvas.PaintBox()->cursor().shape(), row.shape) << row.what;
    }

    // Dragging the rotate handle round to the right of the centre sets 90 degrees (88 snaps).
    const QPoint rotate = frame->Handles[4].center().toPoint();
    canvas.pbMouseMove(Qt::NoButton, Qt::NoModifier, rotate.x(), rotate.y());
    press(canvas, rotate);
    move(canvas, {350, 150});
    move(canvas, {450, 247});
    release(canvas, {450, 247});
    EXPECT_EQ(box.Angle, 90.0f);
    EXPECT_EQ(canvas.Selection().Count(), 1);
    // The turned frame stands upright now: its left edge is 50 - 5 px left of the centre.
    const QImage shown = screenOf(canvas, canvas.rect());
    EXPECT_TRUE(darkAt(shown, 245, 250));
    EXPECT_FALSE(darkAt(shown, 195, 250));
}

TEST_F(CanvasSelectTest, PopupEnablingFollowsTheSelectionAndTheClipboard) {
    using E = std::map<QString, bool>;
    const auto enabled = [](bool cut, bool paste, bool all) {
        return E{{"mnuCut", cut},    {"mnuCopy", cut},      {"mnuPaste", paste},
                 {"mnuDelete", cut}, {"mnuSelectAll", all}, {"mnuReset", cut}};
    };
    EXPECT_EQ(popupEnabling(), enabled(false, false, false)); // an empty note
    TDrawObj& line = drawLine({100, 100}, {200, 150});
    EXPECT_EQ(popupEnabling(), enabled(false, false, true));
    tools().SelectTool(TTool::Select);
    press(canvas, {150, 125});
    release(canvas, {150, 125});
    EXPECT_EQ(popupEnabling(), enabled(true, false, true));
    popupCommand("mnuCopy");
    EXPECT_EQ(popupEnabling(), enabled(true, true, true));

    // Three pastes land 10, 20 and 30 px right of and below the copied line, each selected.
    StateOf(canvas).ModifiedFlag = false;
    for (int k = 1; k <= 3; ++k) {
        popupCommand("mnuPaste");
        const TDrawObj& pasted = doc().ObjectList.back();
        EXPECT_EQ(pasted.CurStart, (TIntPoint{100 + 10 * k, 100 + 10 * k})) << k;
        EXPECT_EQ(pasted.Action, actPasted);
        EXPECT_EQ(canvas.Selection().Count(), 1);
        EXPECT_TRUE(canvas.Selection().IsSelected(pasted));
    }
    EXPECT_EQ(StateOf(canvas).CurrentTool, TTool::Select);
    EXPECT_TRUE(StateOf(canvas).ModifiedFlag); // a paste is a change to save

    // Select All then Delete: everything of the note goes, the pop-up has nothing to cut.
    popupCommand("mnuSelectAll");
    EXPECT_EQ(canvas.Selection().Count(), 4);
    popupCommand("mnuDelete");
    EXPECT_TRUE(line.Erased);
    EXPECT_EQ(popupEnabling(), enabled(false, true, false));
}

TEST_F(CanvasSelectTest, OpeningThePopupEndsASelectionDrag) {
    TDrawObj& line = drawLine({100, 100}, {300, 100});
    tools().SelectTool(TTool::Select);
    press(canvas, {200, 100});
    move(canvas, {250, 160});
    ASSERT_TRUE(canvas.Selection().GestureActive());
    canvas.pbMouseDown(Qt::RightButton, Qt::RightButton, Qt::NoModifier, 250, 160);
    EXPECT_FALSE(canvas.Selection().GestureActive());
    EXPECT_TRUE(canvas.Selection().Feedback().isEmpty());
    EXPECT_FALSE(StateOf(canvas).Drawing);
    canvas.PopupMenu()->hide();
    release(canvas, {250, 160}); // a release after the pop-up moves nothing
    EXPECT_EQ(line.CurStart, (TIntPoint{100, 100}));
}

TEST_F(CanvasSelectTest, ErasersMarkAndLogWhatTheyErase) {
    TDrawObj& stroke = drawStroke({100, 300}, {400, 300});
    TDrawObj& other = drawStroke({100, 400}, {400, 400});
    TDrawObj& box = drawRectangle({500, 100}, {700, 300});
    // The click eraser, while recording: one kind-24 event naming the stroke, logged.
    tools().SelectEraser(2);
    ASSERT_EQ(StateOf(canvas).CurrentTool, TTool::EraserSel);
    StateOf(canvas).RecordState = TRecordState::Recording;
    const size_t headers = doc().RecHeaderList.size(), details = doc().RecDetailList.size();
    press(canvas, {250, 305});
    release(canvas, {250, 305});
    EXPECT_TRUE(stroke.Erased);
    EXPECT_FALSE(other.Erased);
    const TDrawObj& ev = doc().ObjectList.back();
    EXPECT_EQ(ev.Kind, kindEraseOne);
    EXPECT_EQ(ev.RefId, stroke.Id);
    EXPECT_EQ(doc().RecHeaderList.size(), headers + 1);
    ASSERT_EQ(doc().RecDetailList.size(), details + 1);
    EXPECT_EQ(doc().RecDetailList.back().Action, actErased);
    EXPECT_TRUE(isWhite(canvas.NoteBitmap().pixel(250, 300)));
    StateOf(canvas).RecordState = TRecordState::Idle;

    // The area eraser: an area inside the unfilled rectangle erases it; the stroke it does not
    // reach stays.
    tools().SelectEraser(3);
    ASSERT_EQ(StateOf(canvas).CurrentTool, TTool::EraserFreeSel);
    drag(canvas, {650, 250}, {550, 150}); // dragged up and left
    EXPECT_TRUE(box.Erased);
    EXPECT_FALSE(other.Erased);
    EXPECT_TRUE(isWhite(canvas.NoteBitmap().pixel(500, 200)));
}

TEST_F(CanvasSelectTest, EraseAllAsksAndHandsTheBoardBack) {
    struct Row {
        const char* what;
        TTool tool;
        bool confirm;
        QMessageBox::StandardButton answer;
        bool erased;
        TTool toolAfter;
    } rows[] = {
        {"line tool, no question", TTool::Line, false, QMessageBox::NoButton, true, TTool::Line},
        {"select tool, no question", TTool::Select, false, QMessageBox::NoButton, true,
         TTool::FreePen},
        {"answered Yes", TTool::Rectangle, true, QMessageBox::Yes, true, TTool::Rectangle},
        {"answered No", TTool::Line, true, QMessageBox::No, false, TTool::Line},
        {"a zoom tool gives the free pen", TTool::ZoomRect, true, QMessageBox::Yes, true,
         TTool::FreePen},
        {"the brush pen comes back", TTool::BrushPen, true, QMessageBox::Yes, true,
         TTool::BrushPen},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TDrawObj& a = drawStroke({100, 100}, {300, 120});
        TDrawObj& b = drawLine({100, 200}, {300, 220});
        tools().SelectTool(row.tool);
        SettingsOf(canvas).ConfirmEraser = row.confirm;
        const int events = countKind(doc(), kindEraseAll);
        TAnswerer answer(row.answer == QMessageBox::NoButton ? QMessageBox::Yes : row.answer);
        tools().SelectEraser(1);
        EXPECT_EQ(answer.Texts,
                  row.confirm ? QStringList{"Do you want to delete all?"} : QStringList{});
        EXPECT_EQ(bool(a.Erased), row.erased);
        EXPECT_EQ(bool(b.Erased), row.erased);
        EXPECT_EQ(countKind(doc(), kindEraseAll), events + (row.erased ? 1 : 0));
        EXPECT_EQ(StateOf(canvas).CurrentTool, row.toolAfter);
        EXPECT_EQ(isWhite(canvas.NoteBitmap().pixel(200, 110)), row.erased);
        if (!row.erased) { // clear the board for the next row
            SettingsOf(canvas).ConfirmEraser = false;
            tools().SelectEraser(1);
        }
    }
}

TEST_F(CanvasSelectTest, ZoomStepsLimitsAndMessages) {
    // A small note keeps twelve steps of magnification cheap.
    canvas.CreateNoteBitmap(QSize(160, 120), Qt::white);
    tools().SelectTool(TTool::Line);
    TAnswerer ok(QMessageBox::Ok);
    const int zoomEvents = countKind(doc(), kindZoom);
    for (int i = 0; i < 12; ++i)
        canvas.ZoomCommand(zcZoomIn);
    EXPECT_NEAR(StateOf(canvas).ZoomFactor, 8.916, 0.001);
    EXPECT_EQ(canvas.NoteBitmap().size(), QSize(1427, 1070));
    EXPECT_EQ(canvas.PaintBox()->size(), canvas.NoteBitmap().size());
    EXPECT_EQ(StateOf(canvas).CurrentTool, TTool::Line); // the tool before the command comes back
    EXPECT_EQ(zoomTag(), ztZoomIn);
    EXPECT_EQ(countKind(doc(), kindZoom), zoomEvents + 12);
    EXPECT_EQ(std::bit_cast<float>(doc().ObjectList.back().ZoomBits), StateOf(canvas).ZoomFactor);
    ASSERT_NE(canvas.Navi(), nullptr);
    EXPECT_TRUE(canvas.Navi()->isVisible());
    EXPECT_TRUE(canvas.ScrollBox()->horizontalScrollBar()->isVisible());
    EXPECT_TRUE(ok.Texts.isEmpty());

    // The thirteenth step would pass 10: refused with the message, the next click zooms out.
    const float before = StateOf(canvas).ZoomFactor;
    canvas.ZoomCommand(zcZoomIn);
    EXPECT_EQ(ok.Texts, QStringList{"Out of magnifying range!"});
    EXPECT_EQ(StateOf(canvas).ZoomFactor, before);
    EXPECT_EQ(canvas.NoteBitmap().size(), QSize(1427, 1070));
    EXPECT_EQ(zoomTag(), ztZoomOut);
    EXPECT_EQ(countKind(doc(), kindZoom), zoomEvents + 12);

    // Fixed levels go straight there, without a message.
    canvas.ZoomCommand(zcZoomTo400);
    canvas.ZoomCommand(zcZoomTo300);
    EXPECT_EQ(StateOf(canvas).ZoomFactor, 3.0f);
    EXPECT_EQ(canvas.NoteBitmap().size(), QSize(480, 360));
    EXPECT_EQ(ok.Texts.size(), 1);
    EXPECT_FALSE(canvas.Navi()->close()); // refused while magnified

    // From 1.2 one step out stops at 100 % with the message; the navigator goes.
    canvas.ZoomCommand(zcZoomReset);
    canvas.ZoomCommand(zcZoomIn);
    ASSERT_NEAR(StateOf(canvas).ZoomFactor, 1.2, 1e-6);
    canvas.ZoomCommand(zcZoomOut);
    EXPECT_EQ(ok.Texts.last(), "Out of reduction range.");
    EXPECT_EQ(StateOf(canvas).ZoomFactor, 1.0f);
    EXPECT_EQ(canvas.Navi(), nullptr);
    EXPECT_EQ(canvas.NoteBitmap().size(), QSize(160, 120));
    EXPECT_EQ(zoomTag(), ztZoomIn);
    EXPECT_EQ(StateOf(canvas).CurrentTool, TTool::Line);
    // At 100 % another step out does nothing at all.
    const size_t objects = doc().ObjectList.size();
    canvas.ZoomCommand(zcZoomOut);
    EXPECT_EQ(doc().ObjectList.size(), objects);
    EXPECT_EQ(ok.Texts.size(), 2);
}

TEST_F(CanvasSelectTest, ZoomRectangleDrawnEitherWayZoomsTheSameArea) {
    const QSize base = canvas.NoteBitmap().size();
    const int cw = canvas.width();
    const QPoint a(base.width() / 8, base.height() / 8);
    const QPoint b(a.x() + base.width() / 4, a.y() + base.height() / 4);
    struct Result {
        float zoom;
        QPoint scroll;
        QSize bitmap;
    };
    const auto zoomBy = [&](QPoint from, QPoint to) {
        canvas.ZoomCommand(zcZoomRectMode);
        EXPECT_EQ(StateOf(canvas).CurrentTool, TTool::ZoomRect);
        EXPECT_EQ(zoomTag(), ztZoomRect);
        drag(canvas, from, to);
        Result r{StateOf(canvas).ZoomFactor,
                 {canvas.ScrollBox()->horizontalScrollBar()->value(),
                  canvas.ScrollBox()->verticalScrollBar()->value()},
                 canvas.NoteBitmap().size()};
        EXPECT_EQ(StateOf(canvas).CurrentTool, TTool::FreePen);
        canvas.ZoomCommand(zcZoomReset);
        return r;
    };
    const Result down = zoomBy(a, b);
    const Result up = zoomBy(b, a);
    const int e = RoundHalfEven(double(base.width()) * cw / (b.x() - a.x()));
    EXPECT_EQ(down.bitmap.width(), e);
    EXPECT_NEAR(down.zoom, double(e) / base.width(), 1e-6);
    EXPECT_EQ(down.scroll.x(), RoundHalfEven(double(e) * a.x() / base.width()));
    EXPECT_EQ(up.zoom, down.zoom);
    EXPECT_EQ(up.scroll, down.scroll);
    EXPECT_EQ(up.bitmap, down.bitmap);

    // A rectangle so narrow that the note would pass ten times the window is refused.
    TAnswerer ok(QMessageBox::Ok);
    canvas.ZoomCommand(zcZoomRectMode);
    drag(canvas, {100, 100}, {103, 200});
    EXPECT_EQ(ok.Texts, QStringList{"Out of magnifying range!"});
    EXPECT_EQ(StateOf(canvas).ZoomFactor, 1.0f);
    EXPECT_EQ(StateOf(canvas).CurrentTool, TTool::FreePen);
}

TEST_F(CanvasSelectTest, PagingAndNewNotesLeaveTheZoomFirst) {
    const QSize base = canvas.NoteBitmap().size();
    ASSERT_TRUE(canvas.AddNote(1));
    ASSERT_EQ(StateOf(canvas).CurrentNote, 2);
    canvas.ZoomCommand(zcZoomTo200);
    ASSERT_EQ(canvas.NoteBitmap().size(), base * 2);
    ASSERT_TRUE(canvas.PreviousNote());
    EXPECT_EQ(StateOf(canvas).CurrentNote, 1);
    EXPECT_EQ(StateOf(canvas).ZoomFactor, 1.0f);
    EXPECT_EQ(canvas.Navi(), nullptr);
    EXPECT_EQ(canvas.NoteBitmap().size(), base);
    // The note fits the window again: no scroll bar, nothing scrolled away.
    EXPECT_FALSE(canvas.ScrollBox()->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(canvas.ScrollBox()->verticalScrollBar()->isVisible());
    EXPECT_EQ(canvas.ScrollBox()->verticalScrollBar()->value(), 0);
    // The zoom reset is logged before the note change, and note 2 was cached unmagnified.
    const auto& list = doc().ObjectList;
    ASSERT_GE(list.size(), 2u);
    EXPECT_EQ(list[list.size() - 2].Kind, kindZoom);
    EXPECT_EQ(std::bit_cast<float>(list[list.size() - 2].ZoomBits), 1.0f);
    EXPECT_EQ(list.back().Kind, kindNoteShown);
    EXPECT_EQ(QImage(QDir(canvas.Notes().CacheFolder()).filePath(doc().NoteCacheFiles[1])).size(),
              base);

    // At 100 % paging logs no zoom event.
    const int zoomEvents = countKind(doc(), kindZoom);
    ASSERT_TRUE(canvas.NextNote());
    EXPECT_EQ(countKind(doc(), kindZoom), zoomEvents);

    // A new note while magnified starts unmagnified, with the base size of the window.
    canvas.ZoomCommand(zcZoomTo300);
    ASSERT_TRUE(canvas.AddNote(1));
    EXPECT_EQ(StateOf(canvas).ZoomFactor, 1.0f);
    EXPECT_EQ(canvas.NoteBitmap().size(), base);
    canvas.ZoomCommand(zcZoomTo200);
    EXPECT_EQ(canvas.NoteBitmap().size(), base * 2);
}

TEST_F(CanvasSelectTest, NavigatorPressMovesTheRectangleAndItsDragScrollsLogged) {
    canvas.ZoomCommand(zcZoomTo200);
    TfrmNavi* navi = canvas.Navi();
    ASSERT_NE(navi, nullptr);
    ASSERT_TRUE(waitUntil([&] { return !navi->ViewRect().isEmpty(); }));
    QScrollBar* h = canvas.ScrollBox()->horizontalScrollBar();
    QScrollBar* v = canvas.ScrollBox()->verticalScrollBar();
    ASSERT_EQ(h->value(), 0);

    StateOf(canvas).RecordState = TRecordState::Recording;
    const int scrolls = countKind(doc(), kindScroll);
    const QPoint middle(navi->PictureSize().width() / 2, navi->PictureSize().height() / 2);
    navi->imgNavigatorMouseDown(Qt::LeftButton, middle);
    EXPECT_EQ(h->value(), 0); // the press alone does not scroll
    EXPECT_EQ(countKind(doc(), kindScroll), scrolls);
    const QRect pressed = navi->ViewRect();
    EXPECT_GT(pressed.left(), 0);

    navi->imgNavigatorMouseMove(Qt::LeftButton, middle + QPoint(4, 3));
    EXPECT_GT(h->value(), 0);
    EXPECT_GT(v->value(), 0);
    ASSERT_EQ(countKind(doc(), kindScroll), scrolls + 1);
    const TDrawObj& ev = doc().ObjectList.back();
    EXPECT_EQ(ev.Kind, kindScroll);
    EXPECT_EQ(ev.ScrollX, h->value());
    EXPECT_EQ(ev.ScrollY, v->value());
    EXPECT_EQ(doc().RecHeaderList.back().ObjId, ev.Id);
    // The rectangle stays where the drag put it.
    EXPECT_EQ(navi->ViewRect().topLeft(), pressed.topLeft() + QPoint(4, 3));

    // Scrolling the canvas itself moves the rectangle back.
    h->setValue(0);
    v->setValue(0);
    EXPECT_EQ(navi->ViewRect().topLeft(), QPoint(0, 0));

    // The navigator sits in the bottom-right corner, clear of the toolbar at the right.
    tools().SetToolbarPosition(TToolbarPosition::Right);
    QCoreApplication::processEvents();
    const int side = canvas.Chrome()->pnlLeftRight->width();
    EXPECT_EQ(navi->x(), canvas.x() + canvas.width() - navi->width() - side - 18);
    EXPECT_EQ(navi->y(), canvas.y() + canvas.height() - navi->height() - 18);
}

TEST_F(CanvasSelectTest, DroppedGalleryPictureIsSelected) {
    QTemporaryDir dir;
    savePicture(dir.filePath("star.png"), {60, 40}, Qt::darkGreen);
    QListWidget list;
    list.setProperty(TfrmCanvas::kGalleryFolderProperty, dir.path());
    list.addItem("star.png");
    list.setCurrentRow(0);
    canvas.pbDragDrop(&list, 30, 40);
    const TDrawObj& pic = doc().ObjectList.back();
    ASSERT_EQ(pic.Kind, kindPicture);
    EXPECT_EQ(StateOf(canvas).CurrentTool, TTool::Select);
    EXPECT_EQ(canvas.Selection().Count(), 1);
    EXPECT_TRUE(canvas.Selection().IsSelected(pic));
}

TEST_F(CanvasSelectTest, MoveAllShowsNoFrameAndLeavesNoSelectionBehind) {
    TDrawObj& line = drawLine({100, 100}, {300, 100});
    ASSERT_TRUE(canvas.Notes().CanMoveAll(1)); // a plain note
    tools().SetSelectMode(2);
    ASSERT_EQ(StateOf(canvas).CurrentTool, TTool::MoveAll);
    drag(canvas, {500, 500}, {540, 520});
    EXPECT_EQ(line.CurStart, (TIntPoint{140, 120}));
    EXPECT_EQ(screenOf(canvas, canvas.rect()),
              noteCopy(canvas).convertToFormat(QImage::Format_ARGB32_Premultiplied));
    // Leaving the tool by the selector alone (no figure choice) still drops that selection.
    tools().SelectTool(TTool::Line);
    EXPECT_TRUE(canvas.Selection().Empty());
}

TEST_F(CanvasSelectTest, ClosingTheCanvasWhileZoomedClosesTheNavigatorToo) {
    canvas.ZoomCommand(zcZoomTo300);
    ASSERT_NE(canvas.Navi(), nullptr);
    EXPECT_FALSE(canvas.Navi()->close()); // alone it stays while magnified
    StateOf(canvas).ModifiedFlag = false;
    ASSERT_TRUE(canvas.close());
    ASSERT_NE(canvas.Navi(), nullptr);
    EXPECT_FALSE(canvas.Navi()->isVisible());
}
