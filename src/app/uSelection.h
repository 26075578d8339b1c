// Selection, the internal clipboard and the object properties: which object lies under the
// pointer, the selection frame with its handles, the move / resize / rotate gestures of the select
// tool, area selection, move-all, and the popup menu's commands.
//
// The engine changes the document and reports what the canvas must do (rebuild the note, repaint
// the frame, paint at once, open the popup); it never touches a widget or NoteBitmap. Frames,
// handles and the gesture's rubber band are painted on the screen only, by DrawSelectionFrame and
// DrawFeedback on the painter the canvas hands over after copying the note bitmap.
//
// Coordinates given to and returned by the engine are note-bitmap pixels (paint-box pixels);
// objects keep their own space (BaseWidth x BaseHeight) and are mapped with TCoordMap.
#pragma once

#include "uCanvasUpdate.h"
#include "uDocument.h"
#include "uHitTest.h"
#include "uRender.h"
#include "uTypes.h"

#include <QPainter>
#include <QPoint>
#include <QPolygon>
#include <QPolygonF>
#include <QRect>
#include <QSize>

#include <array>
#include <optional>
#include <span>

namespace tavlo {

// SelHit: what the pointer is over.
enum TSelHit : int {
    shNone = -1,
    shTopLeft = 1,
    shTopRight = 3,
    shBottomRight = 5,
    shBottomLeft = 7,
    shRotate = 9,
    shInside = 10,
    shMenu = 11,
};

// SelDrag: what the current select gesture does.
enum TSelDrag : int {
    sdArea = 0,
    sdMove = 1,
    sdResize = 2,
    sdRotate = 3,
};

// The paint box's pointer shape over what SelHit names.
TPointerShape CursorForSelHit(int selHit);

// A gesture commits a move or a rotation only once the pointer left this box around the press.
inline constexpr int DragThreshold = 10;
// The frame stands this far outside the object; handles are squares of HandleSize.
inline constexpr double FrameMargin = 5.0;
inline constexpr double HandleSize = 10.0;
// The rotate handle's centre lies this far above the frame's top edge, the menu handle's this far
// right of the rotate handle's (both measured in the turned frame).
inline constexpr double RotateHandleDistance = 20.0;
inline constexpr double MenuHandleOffset = 15.0;

// The rotate gesture's angle: the direction from `centre` to `pointer` in degrees clockwise from
// straight up, 0 <= angle < 360, snapped to 0, 90, 180 and 270 within 5 degrees.
float GestureAngleFor(QPointF centre, QPointF pointer);

// Which popup items are enabled when mnuPopup opens.
struct TPopupEnabling {
    bool Cut = false;
    bool Copy = false;
    bool Paste = false;
    bool Delete = false;
    bool SelectAll = false;
    bool ResetProperty = false;
    friend bool operator==(const TPopupEnabling&, const TPopupEnabling&) = default;
};

// The selection frame as shown: its outline and its handles (bitmap pixels).
struct TSelFrame {
    bool Group = false;
    QPolygonF Outline; // four corners, top-left, top-right, bottom-right, bottom-left (turned)
    // Handles 1, 3, 5, 7 (corners; empty rectangles for a group), 9 (rotate), 11 (menu).
    std::array<QRectF, 6> Handles{};
};

class TSelection {
public:
    explicit TSelection(TDocument& doc) : m_doc(doc) {}
    TSelection(const TSelection&) = delete;
    TSelection& operator=(const TSelection&) = delete;

    TDocument& Document() { return m_doc; }

    // --- state the canvas reads ---
    int SelHit() const { return m_selHit; }
    int SelDrag() const { return m_selDrag; }
    QPoint SelOrigin() const { return m_selOrigin; }
    float GestureAngle() const { return m_gestureAngle; }
    float GroupAngle() const;
    int PasteCount() const { return m_pasteCount; }
    bool Empty() const { return m_doc.SelectionList.empty(); }
    int Count() const { return static_cast<int>(m_doc.SelectionList.size()); }
    bool IsSelected(const TDrawObj& obj) const;
    // A select or move-all gesture is between its press and its release.
    bool GestureActive() const { return m_gesture != TGesture::None; }

    // --- the list ---
    void AddToSelection(TDrawObj& obj, QSize bitmap);
    TCanvasUpdate ClearSelection();

    // --- frame, handles and hover ---
    // The frame of the current selection on a bitmap of `bitmap` size; nullopt when empty.
    std::optional<TSelFrame> SelectionFrame(QSize bitmap) const;
    // Paints the frame and its handles on the screen painter `g` (paint-box coordinates are
    // bitmap pixels); a single object's entry keeps its handle rectangles. Never given
    // NoteBitmap.
    void DrawSelectionFrame(QPainter& g, QSize bitmap);
    // Sets SelHit from what lies under (x, y) and returns it (every move without a gesture).
    int HoverTest(int x, int y, QSize bitmap);
    TPointerShape Cursor() const { return CursorForSelHit(m_selHit); }

    // --- the select tool's gesture (left button) ---
    TCanvasUpdate SelectPress(const TAppendContext& ctx, int x, int y, bool shift);
    TCanvasUpdate SelectMove(const TAppendContext& ctx, int x, int y);
    TCanvasUpdate SelectRelease(const TAppendContext& ctx, int x, int y);
    // Selects what the area between the two corners touches (the release of an area drag).
    TCanvasUpdate AreaSelect(const TAppendContext& ctx, QPoint dragStart, QPoint dragEnd);
    // Ends a gesture without committing it (the popup opened, the tool changed).
    TCanvasUpdate CancelGesture();

    // The rubber band of the running gesture (frame polygon or area rectangle), bitmap pixels.
    const QPolygon& Feedback() const { return m_feedback; }
    // Paints the rubber band with the dotted rubber-band pen, inverting where the painter can.
    void DrawFeedback(QPainter& g) const;

    // --- the move-all tool ---
    TCanvasUpdate MoveAllPress(const TAppendContext& ctx, int x, int y);
    TCanvasUpdate MoveAllMove(const TAppendContext& ctx, int x, int y);
    TCanvasUpdate MoveAllRelease(const TAppendContext& ctx, int x, int y);

    // --- popup commands ---
    TPopupEnabling PopupEnabling(int32_t noteNo) const;
    TCanvasUpdate Copy();
    TCanvasUpdate Cut(const TAppendContext& ctx);
    // The caller makes TTool::Select the current tool first (its selector clears the selection).
    TCanvasUpdate Paste(const TAppendContext& ctx);
    TCanvasUpdate Delete(const TAppendContext& ctx);
    // The caller makes TTool::Select the current tool first.
    TCanvasUpdate SelectAll(const TAppendContext& ctx);
    TCanvasUpdate ResetProperty(const TAppendContext& ctx);

private:
    enum class TGesture { None, Select, MoveAll };

    QPolygonF groupPolygon(QSize bitmap) const;
    bool groupTurned() const;
    QPolygon startFramePolygon(QSize bitmap) const;
    void refreshFrameCorners(QSize bitmap);
    TCanvasUpdate setFeedback(const QPolygon& polygon);
    void resizeFeedback(int x, int y);
    void rotateFeedback(int x, int y, QSize bitmap);
    void commitMove(const TAppendContext& ctx, QPoint offset);
    void commitResize(const TAppendContext& ctx);
    void commitRotate(const TAppendContext& ctx);
    void moveAllTo(const TAppendContext& ctx, int x, int y);
    void selectNote(const TAppendContext& ctx);
    void logChange(const TAppendContext& ctx, const TDrawObj& obj, uint8_t code);

    TDocument& m_doc;
    int m_selHit = shNone;
    int m_selDrag = sdArea;
    QPoint m_selOrigin;
    QPoint m_dragStart;
    QPoint m_dragEnd;
    float m_gestureAngle = 0;
    int m_pasteCount = 0;
    TGesture m_gesture = TGesture::None;
    bool m_resizeRefused = false;
    QPolygon m_feedback;

    // The group frame: a stored turned polygon while GroupAngle is not 0. It belongs to the
    // members it was made for; a changed membership falls back to the box around them.
    float m_groupAngle = 0;
    QPolygonF m_groupTurned;
    size_t m_groupMembers = 0;
    QPolygonF m_groupStart; // the group polygon when the gesture began
    float m_groupStartAngle = 0;
};

} // namespace tavlo
