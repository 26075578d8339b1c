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

#include "uDocument.h"
#include "uHelpers.h"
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

// The paint box cursor a SelHit asks for.
enum class TSelCursor {
    Hand,     // nothing under the pointer; also the menu handle
    SizeAll,  // inside the selection
    SizeNWSE, // corner handles 1 and 5 ("\")
    SizeNESW, // corner handles 3 and 7 ("/")
    Rotate,   // the rotate handle: picture cursor "CR_Rotate"
};
TSelCursor CursorForSelHit(int selHit);

// Width of the pen whose outline a stroke, line or arrow must pass within to be hit.
inline constexpr double HitPenWidth = 20.0;
// A gesture commits a move or a rotation only once the pointer left this box around the press.
inline constexpr int DragThreshold = 10;
// The frame stands this far outside the object; handles are squares of HandleSize.
inline constexpr double FrameMargin = 5.0;
inline constexpr double HandleSize = 10.0;
// The rotate handle's centre lies this far above the frame's top edge, the menu handle's this far
// right of the rotate handle's (both measured in the turned frame).
inline constexpr double RotateHandleDistance = 20.0;
inline constexpr double MenuHandleOffset = 15.0;

// Turns p about c by `degrees` (clockwise on the screen, y pointing down).
QPointF TurnPointF(QPointF p, QPointF c, double degrees);
// The same, rounded half to even.
QPoint TurnPoint(QPointF p, QPointF c, double degrees);

// The rotate gesture's angle: the direction from `centre` to `pointer` in degrees clockwise from
// straight up, 0 <= angle < 360, snapped to 0, 90, 180 and 270 within 5 degrees.
float GestureAngleFor(QPointF centre, QPointF pointer);

// The centre of an object's Bounds on a bitmap (transform 4): the point it turns about.
QPointF BoundsCentre(const TDrawRecord& obj, const TCoordMap& map);

// A stroke's points as shown on a bitmap: CurPt mapped (transform 5), turned by Angle about the
// centre of Bounds and rounded. Read in place, point by point.
class TShownStroke {
public:
    TShownStroke(const TDocument& doc, const TDrawObj& obj, const TCoordMap& map);
    size_t size() const { return m_indices.size(); }
    QPoint operator[](size_t k) const {
        const TIntPoint p = m_doc.PointList[m_indices[k]].CurPt;
        const QPoint q = m_identity ? QPoint(p.X, p.Y) : m_map.ObjToBmp(p);
        if (!m_turned) return q;
        const double dx = q.x() - m_centre.x(), dy = q.y() - m_centre.y();
        return {RoundHalfEven(m_centre.x() + dx * m_cos - dy * m_sin),
                RoundHalfEven(m_centre.y() + dx * m_sin + dy * m_cos)};
    }

private:
    const TDocument& m_doc;
    const TCoordMap& m_map;
    std::span<const uint32_t> m_indices;
    bool m_identity;
    bool m_turned;
    QPointF m_centre;
    double m_cos = 1, m_sin = 0;
};

// A line's or arrow's CurStart-CurEnd, mapped and turned the same way.
std::array<QPoint, 2> TurnedLine(const TDrawObj& obj, const TCoordMap& map);

// A box on the bitmap that holds everything of the object that can be hit or erased: Bounds
// mapped and turned. Strokes keep their points inside Bounds (drawing sets Bounds to the points'
// box; every edit moves both together), so this is a safe first test.
QRectF ObjectExtent(const TDrawObj& obj, const TCoordMap& map);

// The object of note `noteNo` under (x, y) on a bitmap of `bitmap` size, in hit order (last drawn
// first), or nullptr. Backgrounds, events and erased objects are never hit. Pictures and
// rectangles/ellipses are hit inside the polygon of their Corners; strokes, lines and arrows when
// the point lies within HitPenWidth / 2 of their (turned) polyline. The pen's ends and joins are
// round, so a stroke made by a single click (a polyline of zero length) can still be picked.
TDrawObj* HitTest(TDocument& doc, int32_t noteNo, QSize bitmap, int x, int y);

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

// What the canvas does after an engine call.
struct TSelResult {
    // Objects changed: rebuild the note from its objects (then show the visible area).
    bool Rebuild = false;
    // The selection frame changed: show the visible area again (the frame is painted over it).
    bool Repaint = false;
    // Paint the canvas window at once rather than at the next paint event.
    bool PaintNow = false;
    // Bitmap pixels whose rubber band (DrawFeedback) changed; empty when none.
    QRect Dirty;
    // Open mnuPopup at the cursor; the gesture has ended (Drawing := false).
    bool OpenPopup = false;
    // The note changed under the navigator's thumbnail.
    bool NavigatorChanged = false;

    TSelResult& operator|=(const TSelResult& o);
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
    TSelResult ClearSelection();

    // --- frame, handles and hover ---
    // The frame of the current selection on a bitmap of `bitmap` size; nullopt when empty.
    std::optional<TSelFrame> SelectionFrame(QSize bitmap) const;
    // Paints the frame and its handles on the screen painter `g` (paint-box coordinates are
    // bitmap pixels); a single object's entry keeps its handle rectangles. Never given
    // NoteBitmap.
    void DrawSelectionFrame(QPainter& g, QSize bitmap);
    // Sets SelHit from what lies under (x, y) and returns it (every move without a gesture).
    int HoverTest(int x, int y, QSize bitmap);
    TSelCursor Cursor() const { return CursorForSelHit(m_selHit); }

    // --- the select tool's gesture (left button) ---
    TSelResult SelectPress(const TAppendContext& ctx, int x, int y, bool shift);
    TSelResult SelectMove(const TAppendContext& ctx, int x, int y);
    TSelResult SelectRelease(const TAppendContext& ctx, int x, int y);
    // Selects what the area between the two corners touches (the release of an area drag).
    TSelResult AreaSelect(const TAppendContext& ctx, QPoint dragStart, QPoint dragEnd);
    // Ends a gesture without committing it (the popup opened, the tool changed).
    TSelResult CancelGesture();

    // The rubber band of the running gesture (frame polygon or area rectangle), bitmap pixels.
    const QPolygon& Feedback() const { return m_feedback; }
    // Paints the rubber band with the dotted rubber-band pen, inverting where the painter can.
    void DrawFeedback(QPainter& g) const;

    // --- the move-all tool ---
    TSelResult MoveAllPress(const TAppendContext& ctx, int x, int y);
    TSelResult MoveAllMove(const TAppendContext& ctx, int x, int y);
    TSelResult MoveAllRelease(const TAppendContext& ctx, int x, int y);

    // --- popup commands ---
    TPopupEnabling PopupEnabling(int32_t noteNo) const;
    TSelResult Copy();
    TSelResult Cut(const TAppendContext& ctx);
    // The caller makes tlSelect the current tool first (its selector clears the selection).
    TSelResult Paste(const TAppendContext& ctx);
    TSelResult Delete(const TAppendContext& ctx);
    // The caller makes tlSelect the current tool first.
    TSelResult SelectAll(const TAppendContext& ctx);
    TSelResult ResetProperty(const TAppendContext& ctx);

private:
    enum class TGesture { None, Select, MoveAll };

    QPolygonF groupPolygon(QSize bitmap) const;
    bool groupTurned() const;
    QPolygon startFramePolygon(QSize bitmap) const;
    void refreshFrameCorners(QSize bitmap);
    TSelResult setFeedback(const QPolygon& polygon);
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
