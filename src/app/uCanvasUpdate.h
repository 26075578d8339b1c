// What an engine call changed, for the canvas window to act on. The engines (notes, gestures,
// selection, erasers, zoom) never call widgets: they change the document, the note surface and
// the canvas state, and answer with one of these; the window applies it in one place.
#pragma once

#include "uTypes.h"

#include <QPoint>
#include <QRect>
#include <QString>

#include <optional>

namespace tavlo {

// The pointer shape the paint box shows while hovering.
enum class TPointerShape {
    Arrow,
    DotPen,   // the pens: picture cursor "CR_DotPEN"
    Cross,    // figures and the rectangle tools
    Hand,     // select, click eraser; a selection's menu handle and empty space
    SizeAll,  // move-all; inside a selection
    SizeNWSE, // corner handles top-left and bottom-right ("\")
    SizeNESW, // corner handles top-right and bottom-left ("/")
    Rotate,   // a selection's rotate handle: picture cursor "CR_Rotate"
};

// The navigator of a magnified note.
enum class TNaviAction {
    None,
    // Create the navigator when it is not open, draw its thumbnail of the whole note, place it by
    // the toolbar position and show it.
    Show,
    // Close and free the navigator (not through its close query, which refuses while zoomed).
    Close,
};

struct TScrollBars {
    bool Horizontal = false;
    bool Vertical = false;
    friend bool operator==(const TScrollBars&, const TScrollBars&) = default;
};

struct [[nodiscard]] TCanvasUpdate {
    // ---- the picture ----
    // Note area to copy to the screen, in unzoomed note units (the window multiplies by the zoom).
    QRect Dirty;
    // Paint-box pixels to paint again (a rubber band over the note, which is not in the bitmap).
    QRect ScreenDirty;
    // Paint NoteBitmap anew from the current note's objects first.
    bool Rebuild = false;
    // Copy the whole visible area.
    bool ShowWhole = false;
    // Paint the window at once instead of at the next event-loop turn.
    bool PaintNow = false;
    // NoteBitmap was replaced by another note's picture (another size): the paint box follows it
    // and the zoom takes it as the note's size at 100 %.
    bool BitmapReplaced = false;
    // The vertical scroll position goes back to 0.
    bool ScrollTop = false;

    // ---- the zoom ----
    // NoteBitmap was magnified or reduced and rendered anew: the scroll bars below, the paint
    // box's size, the live pens bound to the new bitmap, the visible area painted at once.
    bool ZoomApplied = false;
    TScrollBars ScrollBars;
    // A zoom that could not be applied left NoteBitmap as it was: the live pens are bound to it
    // again and the paint box takes its size.
    bool RebindNote = false;
    // Scroll to this position once the paint box has its new size.
    std::optional<QPoint> ScrollTo;
    TNaviAction Navigator = TNaviAction::None;

    // ---- the document and the tools ----
    // The document was changed by the teacher: marked modified, "_Save" enabled (not while a
    // lecture is recorded).
    bool Modified = false;
    // "_Save" enabled (true) or disabled (false) in both menus.
    std::optional<bool> SaveEnabled;
    // CurrentNote or the number of notes changed: previous/next availability, the note label and
    // whether the note can be moved as a whole.
    bool NoteChanged = false;
    // The whole note changed as far as the navigator's thumbnail is concerned.
    bool NavigatorChanged = false;
    // A new presentation: the tool state resets the tool, the pen width, the transparent pen
    // and the pen colour (to the settings' colour).
    bool NewPresentation = false;
    // The zoom buttons now repeat this action (1 in, 2 out, 3 rectangle), and show the zoom-in
    // pictures; both are applied before SelectTool, whose pictures follow the buttons' new tag.
    std::optional<int> ZoomButtonTag;
    bool ZoomInPictures = false;
    // The tool the engine chose (CurrentTool already); the tool selector shows it.
    std::optional<TTool> SelectTool;
    // The buttons' hints follow their tags.
    bool RefreshToolHints = false;

    // ---- the pointer ----
    std::optional<TPointerShape> Pointer;
    // Open the object pop-up at this paint-box point; the gesture has ended.
    std::optional<QPoint> OpenPopup;

    // ---- words for the teacher ----
    // Shown in an information box with an OK button ("Out of magnifying range!", ...).
    QString Message;
    // A failure the teacher must be told about; the document is unchanged by the failed step.
    QString Error;

    TCanvasUpdate& operator|=(const TCanvasUpdate& o) {
        Dirty |= o.Dirty;
        ScreenDirty |= o.ScreenDirty;
        Rebuild |= o.Rebuild;
        ShowWhole |= o.ShowWhole;
        PaintNow |= o.PaintNow;
        BitmapReplaced |= o.BitmapReplaced;
        ScrollTop |= o.ScrollTop;
        if (o.ZoomApplied) {
            ZoomApplied = true;
            ScrollBars = o.ScrollBars;
        }
        RebindNote |= o.RebindNote;
        if (o.ScrollTo) ScrollTo = o.ScrollTo;
        if (o.Navigator != TNaviAction::None) Navigator = o.Navigator;
        Modified |= o.Modified;
        if (o.SaveEnabled) SaveEnabled = o.SaveEnabled;
        NoteChanged |= o.NoteChanged;
        NavigatorChanged |= o.NavigatorChanged;
        NewPresentation |= o.NewPresentation;
        if (o.ZoomButtonTag) ZoomButtonTag = o.ZoomButtonTag;
        ZoomInPictures |= o.ZoomInPictures;
        if (o.SelectTool) SelectTool = o.SelectTool;
        RefreshToolHints |= o.RefreshToolHints;
        if (o.Pointer) Pointer = o.Pointer;
        if (o.OpenPopup) OpenPopup = o.OpenPopup;
        if (!o.Message.isEmpty()) Message = o.Message;
        if (!o.Error.isEmpty()) Error = Error.isEmpty() ? o.Error : Error + '\n' + o.Error;
        return *this;
    }
};

} // namespace tavlo
