// What a note operation or a pointer gesture changed, for the canvas window to act on. The
// engines never call widgets: they change the document, the note surface and the state, and
// report here what the window must repaint or tell the tool chrome.
#pragma once

#include <QRect>
#include <QString>

#include <optional>

namespace tavlo {

struct TCanvasUpdate {
    // Note area to copy to the screen, in unzoomed note units (the window multiplies by the zoom).
    QRect Dirty;
    // Paint NoteBitmap anew from the current note's objects first.
    bool Rebuild = false;
    // Copy the whole visible area.
    bool ShowWhole = false;
    // Paint the window at once instead of at the next event-loop turn.
    bool PaintNow = false;
    // NoteBitmap was replaced (another size): the paint box follows it.
    bool BitmapReplaced = false;
    // The vertical scroll position goes back to 0.
    bool ScrollTop = false;
    // CurrentNote or the number of notes changed: previous/next availability, the note label and
    // whether the note can be moved as a whole.
    bool NoteChanged = false;
    // The engine set CurrentTool itself; the chrome reloads its pictures for it.
    bool ToolChanged = false;
    // Pen width, transparency and colour were reset; the chrome shows them.
    bool PenReset = false;
    // "_Save" enabled (true) or disabled (false) in both menus.
    std::optional<bool> SaveEnabled;
    // The whole note changed as far as the navigator's thumbnail is concerned.
    bool NavigatorChanged = false;
    // Rectangles (note pixels) that a region eraser or zoom-by-rectangle gesture ended with; the
    // eraser and zoom commands finish them.
    std::optional<QRect> EraseRegion;
    std::optional<QRect> ZoomRect;
    // Id of an object that should become the selection (a dropped picture).
    std::optional<int> SelectObject;
    // A failure the teacher must be told about; the document is unchanged by the failed step.
    QString Error;

    TCanvasUpdate& operator|=(const TCanvasUpdate& o) {
        Dirty |= o.Dirty;
        Rebuild |= o.Rebuild;
        ShowWhole |= o.ShowWhole;
        PaintNow |= o.PaintNow;
        BitmapReplaced |= o.BitmapReplaced;
        ScrollTop |= o.ScrollTop;
        NoteChanged |= o.NoteChanged;
        ToolChanged |= o.ToolChanged;
        PenReset |= o.PenReset;
        if (o.SaveEnabled) SaveEnabled = o.SaveEnabled;
        NavigatorChanged |= o.NavigatorChanged;
        if (o.EraseRegion) EraseRegion = o.EraseRegion;
        if (o.ZoomRect) ZoomRect = o.ZoomRect;
        if (o.SelectObject) SelectObject = o.SelectObject;
        if (!o.Error.isEmpty()) Error = Error.isEmpty() ? o.Error : Error + '\n' + o.Error;
        return *this;
    }
};

} // namespace tavlo
