// The canvas' side of the selection, the clipboard, the erasers, the zoom commands and the
// navigator: the engines (uSelection, uEraser, uZoom) change the document and the note surface
// and report what changed; here their reports become repaints, cursors, scroll bars, the
// pop-up menu, the navigator window and the tool chrome's pictures.
#include "uCanvas.h"
#include "uEraser.h"
#include "uHelpers.h"
#include "uPictures.h"
#include "uToolChrome.h"

#include <QAction>
#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>

#include <exception>
#include <optional>

namespace tavlo {

namespace {

// While the hourglass is shown; restored however the operation ends.
struct TWaitCursor {
    TWaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;
};

QCursor cursorFor(TSelCursor c) {
    switch (c) {
    case TSelCursor::SizeAll:
        return Qt::SizeAllCursor;
    case TSelCursor::SizeNWSE:
        return Qt::SizeFDiagCursor;
    case TSelCursor::SizeNESW:
        return Qt::SizeBDiagCursor;
    case TSelCursor::Rotate:
        return LoadPictureCursor(QStringLiteral("CR_Rotate"));
    case TSelCursor::Hand:
        break;
    }
    return Qt::PointingHandCursor;
}

} // namespace

void TfrmCanvas::ConnectSelection() {
    // The pop-up's six commands; its ordering commands stay without one.
    const struct {
        const char* Name;
        void (TfrmCanvas::*Command)();
    } commands[] = {
        {"mnuCut", &TfrmCanvas::mnuCutClick},
        {"mnuCopy", &TfrmCanvas::mnuCopyClick},
        {"mnuPaste", &TfrmCanvas::mnuPasteClick},
        {"mnuDelete", &TfrmCanvas::mnuDeleteClick},
        {"mnuSelectAll", &TfrmCanvas::mnuSelectAllClick},
        {"mnuReset", &TfrmCanvas::mnuResetClick},
    };
    for (const auto& c : commands) {
        QAction* a = mnuPopup->findChild<QAction*>(QLatin1String(c.Name));
        if (!a) continue;
        PopupCommands.insert(a);
        connect(a, &QAction::triggered, this, c.Command);
    }

    // Erase all: the tool state selects the transient tool around this handler, shows the
    // ERASERALL pictures and selects the tool that comes back afterwards.
    m_tools.setEraseAllHandler([this] { return EraseAllNow(); });
    connect(&m_tools, &TToolState::zoomRequested, this, &TfrmCanvas::ZoomCommand);
    // Move-all selects the whole note without showing a frame; no other tool may inherit that
    // selection and show it.
    connect(&m_tools, &TToolState::toolChanged, this, [this](int tool) {
        if (m_selectionTool == tlMoveAll && tool != tlMoveAll) {
            m_sel.CancelGesture();
            m_sel.ClearSelection();
        }
        m_selectionTool = tool;
    });
    // Queued: the bars take their new places first, and the navigator keeps clear of them.
    connect(
        &m_tools, &TToolState::toolbarPositionChanged, this, [this] { PlaceNavi(); },
        Qt::QueuedConnection);

    connect(this, &TfrmCanvas::eraseRegionRequested, this, &TfrmCanvas::EraseRegion);
    connect(this, &TfrmCanvas::zoomRectRequested, this, &TfrmCanvas::ZoomToRect);
    connect(this, &TfrmCanvas::selectObjectRequested, this, &TfrmCanvas::SelectObject);
    connect(this, &TfrmCanvas::navigatorChanged, this, [this] {
        if (m_navi) m_navi->InvalidatePicture();
    });
    // Another note, or another document: what was selected belongs to the note that was left.
    const auto dropSelection = [this] {
        m_sel.CancelGesture();
        m_sel.ClearSelection();
    };
    connect(this, &TfrmCanvas::noteChanged, this, dropSelection);
    connect(this, &TfrmCanvas::documentReset, this, dropSelection);

    // The notes leave the zoom before a note is stored, left or added: the cache and the
    // backgrounds always hold unmagnified notes.
    m_notes.LeaveZoom = [this] { LeaveZoom(); };

    // Every change of a scroll position moves the navigator's rectangle, except the navigator's
    // own drag, which placed the rectangle under the pointer already.
    for (QScrollBar* bar : {sb->horizontalScrollBar(), sb->verticalScrollBar()})
        connect(bar, &QScrollBar::valueChanged, this, [this] {
            if (m_navi && !m_naviScrolling) m_navi->RefreshViewRect();
        });
}

// ---- the selection on the paint box ----

void TfrmCanvas::SelectionPress(Qt::KeyboardModifiers modifiers, int x, int y) {
    const TAppendContext ctx = AppendContext();
    switch (State.CurrentTool) {
    case tlSelect:
        ApplySelResult(m_sel.SelectPress(ctx, x, y, modifiers.testFlag(Qt::ShiftModifier)));
        break;
    case tlEraserSel: {
        const TEraseResult r = EraseAt(m_doc, ctx, x, y);
        if (r.Erased > 0) {
            Refresh(true, true);
            emit navigatorChanged();
        }
        break;
    }
    case tlMoveAll:
        // The tool is offered only on notes that can move; a note that cannot is never moved.
        if (m_notes.CanMoveAll(State.CurrentNote)) ApplySelResult(m_sel.MoveAllPress(ctx, x, y));
        break;
    default:
        break;
    }
}

bool TfrmCanvas::SelectionHover(int x, int y) {
    if (State.CurrentTool == tlMoveAll || m_sel.GestureActive()) return false;
    m_sel.HoverTest(x, y, m_note.size());
    // Without a selection the tool's own pointer stays.
    if (m_sel.Empty()) return false;
    pb->setCursor(cursorFor(m_sel.Cursor()));
    m_hoverTool = -1; // the tool's pointer is set again once the selection is gone
    return true;
}

void TfrmCanvas::SelectionMove(int x, int y) {
    if (State.CurrentTool == tlSelect)
        ApplySelResult(m_sel.SelectMove(AppendContext(), x, y));
    else if (State.CurrentTool == tlMoveAll)
        ApplySelResult(m_sel.MoveAllMove(AppendContext(), x, y));
}

void TfrmCanvas::SelectionRelease(int x, int y) {
    if (!m_sel.GestureActive()) return;
    if (State.CurrentTool == tlSelect)
        ApplySelResult(m_sel.SelectRelease(AppendContext(), x, y));
    else if (State.CurrentTool == tlMoveAll)
        ApplySelResult(m_sel.MoveAllRelease(AppendContext(), x, y));
    else
        ApplySelResult(m_sel.CancelGesture());
}

void TfrmCanvas::PaintSelection(QPainter& p) {
    if (State.CurrentTool != tlMoveAll && !m_sel.Empty())
        m_sel.DrawSelectionFrame(p, m_note.size());
    m_sel.DrawFeedback(p);
}

void TfrmCanvas::ApplySelResult(const TSelResult& r) {
    if (r.Rebuild)
        Refresh(true, r.PaintNow);
    else if (r.Repaint)
        Refresh(false, r.PaintNow);
    if (!r.Dirty.isEmpty()) {
        if (r.PaintNow)
            pb->repaint(r.Dirty);
        else
            pb->update(r.Dirty);
    }
    if (r.NavigatorChanged) emit navigatorChanged();
    if (r.OpenPopup) {
        // The menu handle: the gesture ends here and the pop-up opens at the pointer.
        State.Drawing = false;
        mnuPopup->popup(QCursor::pos());
    }
}

void TfrmCanvas::SelectObject(int id) {
    if (id < 0 || size_t(id) >= m_doc.ObjectList.size()) return;
    TDrawObj& obj = m_doc.ObjectList[size_t(id)];
    if (obj.Id != id || obj.Erased || obj.NoteNo != State.CurrentNote) return;
    if (!m_sel.IsSelected(obj)) m_sel.AddToSelection(obj, m_note.size());
    Refresh(false, false);
}

// ---- the pop-up ----

void TfrmCanvas::PopupOpening() {
    // Opening the pop-up ends any gesture; a selection drag is dropped uncommitted.
    ApplySelResult(m_sel.CancelGesture());
}

void TfrmCanvas::MarkDocumentChanged() {
    if (State.RecordState == 4) return;
    State.ModifiedFlag = true;
    emit saveEnabledChanged(true);
}

void TfrmCanvas::mnuCutClick() {
    const TSelResult r = m_sel.Cut(AppendContext());
    if (r.Rebuild) MarkDocumentChanged();
    ApplySelResult(r);
}

void TfrmCanvas::mnuCopyClick() {
    ApplySelResult(m_sel.Copy());
}

void TfrmCanvas::mnuPasteClick() {
    if (m_doc.ClipObjectList.empty()) return;
    // The tool first: selecting it clears the selection the paste then fills.
    m_tools.SelectTool(tlSelect);
    const TSelResult r = m_sel.Paste(AppendContext());
    if (r.Rebuild) MarkDocumentChanged();
    ApplySelResult(r);
}

void TfrmCanvas::mnuDeleteClick() {
    const TSelResult r = m_sel.Delete(AppendContext());
    if (r.Rebuild) MarkDocumentChanged();
    ApplySelResult(r);
}

void TfrmCanvas::mnuSelectAllClick() {
    m_tools.SelectTool(tlSelect);
    ApplySelResult(m_sel.SelectAll(AppendContext()));
}

void TfrmCanvas::mnuResetClick() {
    const TSelResult r = m_sel.ResetProperty(AppendContext());
    if (r.Rebuild) MarkDocumentChanged();
    ApplySelResult(r);
}

// ---- erasers ----

bool TfrmCanvas::EraseAllNow() {
    if (m_note.isNull() || State.CurrentNote < 1) return false;
    if (State.Drawing) ApplyUpdate(m_gestures.Finish(GestureContext()));
    ApplySelResult(m_sel.CancelGesture());
    TEraseAllHost host;
    host.Confirm = [this] {
        return AskDialog(EraseAllQuestion(), mtConfirmation, mbYes | mbNo) == mrYes;
    };
    // The tool state has selected tlEraserAll already: the tool to come back to is its to know.
    const TEraseResult r =
        EraseAllCommand(m_doc, AppendContext(), tlEraserAll, Settings.ConfirmEraser, host);
    if (!r.Rebuild) return false; // answered No: nothing changed
    MarkDocumentChanged();
    Refresh(true, true);
    emit navigatorChanged();
    return true;
}

void TfrmCanvas::EraseRegion(const QRect& region) {
    const TEraseResult r =
        EraseArea(m_doc, AppendContext(), region.topLeft(), region.bottomRight());
    if (r.Rebuild) Refresh(true, true);
    if (r.NavigatorChanged) emit navigatorChanged();
}

// ---- zoom ----

TZoomEnv TfrmCanvas::ZoomEnv() const {
    TZoomEnv env;
    env.Context = AppendContext();
    env.CanvasSize = size();
    env.ScreenHeight = CurrentScreens().Primary.height();
    env.Render = RenderParams();
    return env;
}

TZoomHost TfrmCanvas::ZoomHost() {
    TZoomHost host;
    host.SelectTool = [this](int tool) { m_tools.SelectTool(tool); };
    host.SetButtonTag = [this](int tag) { m_tools.SetZoomTag(tag); };
    host.LoadZoomInPictures = [this] { m_tools.LoadZoomInPictures(); };
    return host;
}

void TfrmCanvas::ZoomCommand(int code) {
    if (m_note.isNull() || code < zcZoomIn || code > zcZoomTo400) return;
    // A zoom never runs inside a gesture: a stroke is finished where it got to, a selection
    // drag is dropped.
    if (State.Drawing) ApplyUpdate(m_gestures.Finish(GestureContext()));
    ApplySelResult(m_sel.CancelGesture());
    TZoomResult r;
    try {
        std::optional<TWaitCursor> wait;
        if (code != zcZoomRectMode) wait.emplace(); // the note is rendered anew
        r = m_zoom.ZoomCommand(code, ZoomEnv(), ZoomHost());
    } catch (const std::exception& ex) {
        m_notes.BindSurfaces();
        Refresh(false, false);
        ShowError(QString::fromUtf8(ex.what()));
        return;
    }
    ApplyZoomResult(r);
}

void TfrmCanvas::LeaveZoom() {
    if (State.ZoomFactor != 1.0f) ZoomCommand(zcZoomReset);
}

void TfrmCanvas::ZoomToRect(const QRect& rect) {
    if (m_note.isNull()) return;
    TZoomResult r;
    try {
        TWaitCursor wait;
        r = m_zoom.ZoomToRect(rect.topLeft(), rect.bottomRight(), ZoomEnv(), ZoomHost());
    } catch (const std::exception& ex) {
        m_notes.BindSurfaces();
        Refresh(false, false);
        ShowError(QString::fromUtf8(ex.what()));
        return;
    }
    ApplyZoomResult(r);
}

void TfrmCanvas::ApplyZoomResult(const TZoomResult& r) {
    // While magnified the bars are shown. At 100 % they go before the paint box takes its new
    // size: the scroll box measures that size against its viewport as it stands, and a viewport
    // still narrowed by the bars would keep them. Afterwards they come back only as needed (a
    // note made on a larger screen).
    const auto barPolicy = [&](bool shown) {
        return shown && State.ZoomFactor != 1.0f ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    };
    if (r.Applied) {
        sb->setHorizontalScrollBarPolicy(barPolicy(r.ScrollBars.Horizontal));
        sb->setVerticalScrollBarPolicy(barPolicy(r.ScrollBars.Vertical));
    }
    if (r.Applied || !r.Message.isEmpty()) {
        // A new bitmap (or the old one put back): the live pens are bound to it again.
        m_notes.BindSurfaces();
        pb->resize(m_note.size());
    }
    if (r.Applied && State.ZoomFactor == 1.0f) {
        sb->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        sb->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    }
    if (r.Navigator == TNaviAction::Close) delete m_navi.data();
    if (r.ScrollTo) {
        sb->horizontalScrollBar()->setValue(r.ScrollPos.x());
        sb->verticalScrollBar()->setValue(r.ScrollPos.y());
    }
    if (r.Applied) Refresh(false, true);
    if (r.Navigator == TNaviAction::Show) ShowNavi();
    if (r.ScrollTo && m_navi) m_navi->RefreshViewRect();
    // The host set the buttons at their steps; the tags' hints follow.
    if (r.RefreshChrome) m_tools.UpdateToolHints();
    if (!r.Message.isEmpty()) AskDialog(r.Message, mtInformation, mbOK);
}

void TfrmCanvas::NoteLoaded() {
    const QSize shown = m_note.size();
    const double z = State.ZoomFactor > 0 ? State.ZoomFactor : 1.0;
    m_zoom.SetBaseSize(
        z == 1.0 ? shown
                 : QSize(RoundHalfEven(shown.width() / z), RoundHalfEven(shown.height() / z)));
}

// ---- the navigator ----

TNaviView TfrmCanvas::NaviView() const {
    TNaviView v;
    v.Box = sb->size();
    v.Note = m_note.size();
    v.Scroll = {sb->horizontalScrollBar()->value(), sb->verticalScrollBar()->value()};
    v.Range = ScrollRangesFor(State.ZoomFactor, m_note.size());
    const TScreenLayout screens = CurrentScreens();
    v.ScreenWidth =
        Settings.UseDual && screens.Count > 1 ? screens.Virtual.width() : screens.Primary.width();
    v.ScreenHeight = screens.Primary.height();
    return v;
}

void TfrmCanvas::ShowNavi() {
    if (!m_navi) {
        m_navi = new TfrmNavi(this);
        m_navi->ViewSource = [this] { return NaviView(); };
        m_navi->ZoomSource = [this] { return m_canvasClosed ? 1.0f : State.ZoomFactor; };
        connect(m_navi, &TfrmNavi::scrollRequested, this, &TfrmCanvas::NaviScrollRequested);
    }
    m_navi->BuildThumbnail(m_note.NoteBitmap(), m_note.NoteBitmap().rect());
    PlaceNavi();
    m_navi->ShowNavi();
}

void TfrmCanvas::PlaceNavi() {
    if (!m_navi) return;
    const int bottomBar = m_chrome && m_chrome->pnlTopBottom ? m_chrome->pnlTopBottom->height() : 0;
    const int sideBar = m_chrome && m_chrome->pnlLeftRight ? m_chrome->pnlLeftRight->width() : 0;
    m_navi->PlaceFor(m_tools.ToolbarPosition(), geometry(), bottomBar, sideBar);
}

// The navigator refuses to close while the note is magnified. With the canvas closed it goes
// too: the application's quit closes every window and would stop at a refusing navigator,
// leaving a process behind that shows nothing but the navigator.
void TfrmCanvas::CanvasClosed() {
    m_canvasClosed = true;
    if (m_navi) m_navi->close();
}

void TfrmCanvas::NaviScrollRequested(int horizontal, int vertical) {
    m_naviScrolling = true;
    sb->horizontalScrollBar()->setValue(horizontal);
    sb->verticalScrollBar()->setValue(vertical);
    m_naviScrolling = false;
    // Logged with the positions the navigator asked for (only while recording).
    LogScroll(m_doc, AppendContext(), horizontal, vertical);
}

} // namespace tavlo
