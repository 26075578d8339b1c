/*
 * Keeps the note's selection in the document's SelectionList and does everything done with it:
 * hit-testing and drawing its frame and handles, the select gesture that moves, resizes, turns or
 * area-selects, the move-all gesture over a whole note, and the pop-up commands on the selection
 * and the clipboard. A gesture runs as a press, moves and a release; moves and releases do nothing
 * unless the matching press set m_gesture. While a select gesture runs, only a dotted feedback
 * outline changes, and the objects are written at release. Every entry returns a TCanvasUpdate
 * that the caller combines with |= and applies, and commits made while recording also append
 * record entries through logChange.
 */
#include "uSelection.h"

#include "uHelpers.h"

#include <QFont>
#include <QPaintEngine>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <unordered_map>

namespace tavlo {

namespace {

// Degrees to radians; dividing by it turns atan2's radians into degrees.
constexpr double kDegToRad = std::numbers::pi / 180.0;

QSize bitmapOf(const TAppendContext& ctx) {
    return {ctx.BitmapWidth, ctx.BitmapHeight};
}

QPoint rounded(QPointF p) {
    return {RoundHalfEven(p.x()), RoundHalfEven(p.y())};
}

// The four corners of a box, top-left, top-right, bottom-right, bottom-left.
std::array<QPointF, 4> boxCorners(const QRectF& r) {
    return {QPointF(r.left(), r.top()), QPointF(r.right(), r.top()), QPointF(r.right(), r.bottom()),
            QPointF(r.left(), r.bottom())};
}

QPolygonF polygonOf(const std::array<QPointF, 4>& c) {
    return QPolygonF({c[0], c[1], c[2], c[3]});
}

// The rubber band between two corners, through both of them.
QPolygon bandOf(QPoint a, QPoint b) {
    return QPolygon({a, QPoint(b.x(), a.y()), b, QPoint(a.x(), b.y())});
}

QPolygon polygonOf(const std::array<TIntPoint, 4>& c) {
    QPolygon p;
    for (const TIntPoint& q : c)
        p << QPoint(q.X, q.Y);
    return p;
}

// The mean of the vertices, or (0,0) for an empty polygon. For a box's four corners it is the
// box's centre, which rotations use as their pivot.
QPointF centreOf(const QPolygonF& p) {
    QPointF c;
    for (const QPointF& q : p)
        c += q;
    return p.isEmpty() ? c : c / p.size();
}

// Folds any angle into [0, 360): -30 gives 330 and 725 gives 5. The last test maps a tiny negative
// remainder, whose sum with 360 rounds up to 360, back to 0.
double normalAngle(double a) {
    a = std::fmod(a, 360.0);
    if (a < 0) a += 360.0;
    return a >= 360.0 ? 0.0 : a;
}

// The object's corners as it is shown: its Bounds turned by its Angle, in object space.
TCorners turnedCorners(const TDrawObj& o, const TCoordMap& map) {
    const QRectF r = map.ObjToBmpF(o.Bounds);
    const QPointF c = r.center();
    TCorners out{};
    const auto corners = boxCorners(r);
    for (size_t k = 0; k < 4; ++k) {
        // The turn is done in bitmap pixels, where the angle is shown, and only the turned point
        // is mapped back to object space.
        const QPointF t = TurnPointF(corners[k], c, o.Angle);
        const QPointF back = map.BmpToObjF(t.x(), t.y());
        out[k] = {float(back.x()), float(back.y())};
    }
    return out;
}

// The object's stored Corners as whole bitmap pixels, the form that StartCorners and FrameCorners
// hold.
std::array<TIntPoint, 4> mappedCorners(const TDrawObj& o, const TCoordMap& map) {
    std::array<TIntPoint, 4> out{};
    for (size_t k = 0; k < 4; ++k) {
        const QPoint p = rounded(map.ObjToBmpF(o.Corners[k].X, o.Corners[k].Y));
        out[k] = {p.x(), p.y()};
    }
    return out;
}

TIntPoint plus(TIntPoint p, QPoint d) {
    return {p.X + d.x(), p.Y + d.y()};
}

// Moves every position a stroke's points or a line's ends have by `d` (object pixels).
void shiftGeometry(TDocument& doc, TDrawObj& o, QPoint d) {
    if (o.isStroke()) {
        for (const uint32_t i : doc.PointsOf(o.Id)) {
            TPoints& p = doc.PointList[i];
            p.CurPt = plus(p.CurPt, d);
            p.CurPt2 = plus(p.CurPt2, d);
        }
    } else if (o.Kind == kindLine || o.Kind == kindBArrow || o.Kind == kindEArrow) {
        o.CurStart = plus(o.CurStart, d);
        o.CurEnd = plus(o.CurEnd, d);
        o.LineStart = plus(o.LineStart, d);
        o.LineEnd = plus(o.LineEnd, d);
    }
}

// Where a coordinate inside the old box lands in the new one. A box without extent on an axis
// (a straight horizontal or vertical stroke) moves along instead of dividing by zero.
int32_t remap(int32_t v, double oldStart, double oldSize, double newStart, double newSize) {
    if (oldSize == 0) return RoundHalfEven(v - oldStart + newStart);
    // Example: v 15 in a box starting at 10 with size 20, mapped to a box starting at 0 with size
    // 40, gives (15 - 10) * 40 / 20 + 0 = 10. With oldSize 0, v 10 from a box at 10 moved to a box
    // at 30 gives 30.
    return RoundHalfEven((v - oldStart) * newSize / oldSize + newStart);
}

// Each axis is scaled on its own, so a resize can stretch x and y differently.
TIntPoint remap(TIntPoint p, const TFloatRect& from, const TFloatRect& to) {
    return {remap(p.X, from.Left, from.Width, to.Left, to.Width),
            remap(p.Y, from.Top, from.Height, to.Top, to.Height)};
}

// The selection's handles placed on a frame outline: the corners of the outline, the rotate
// handle above the middle of its top edge and the menu handle right of that, both measured in
// the outline's own (turned) directions.
std::array<QRectF, 6> handlesFor(const QPolygonF& outline, bool cornerHandles) {
    const auto square = [](QPointF c) {
        return QRectF(c.x() - HandleSize / 2, c.y() - HandleSize / 2, HandleSize, HandleSize);
    };
    std::array<QRectF, 6> h{};
    // Anything but four points gives six empty rectangles, which HoverTest skips.
    if (outline.size() != 4) return h;
    // A group passes false, so its corner rectangles stay empty and it offers no resize handle.
    if (cornerHandles)
        for (int k = 0; k < 4; ++k)
            h[k] = square(rounded(outline[k]));
    // top runs from the outline's top-left corner to its top-right corner, and up runs from its
    // bottom-left corner to its top-left corner; both follow the outline's turn.
    const QPointF top = outline[1] - outline[0];
    const QPointF up = outline[0] - outline[3];
    const double topLen = std::hypot(top.x(), top.y());
    const double upLen = std::hypot(up.x(), up.y());
    // A collapsed edge falls back to screen directions: right becomes (1,0), and up becomes right
    // turned a quarter, which is (0,-1) when right is (1,0).
    const QPointF right = topLen > 0 ? top / topLen : QPointF(1, 0);
    const QPointF upward = upLen > 0 ? up / upLen : QPointF(right.y(), -right.x());
    const QPointF mid = (outline[0] + outline[1]) / 2;
    const QPointF rotate = mid + upward * RotateHandleDistance;
    h[4] = square(rotate);
    h[5] = square(rotate + right * MenuHandleOffset);
    return h;
}

void storeHandles(TSelObjInfo& e, const std::array<QRectF, 6>& h) {
    for (size_t k = 0; k < h.size(); ++k)
        e.Handles[k] = {float(h[k].left()), float(h[k].top()), float(h[k].width()),
                        float(h[k].height())};
}

// HoverTest reports kHandleHits[k] for a hit on handle k, so this order must match the array from
// handlesFor.
constexpr std::array<int, 6> kHandleHits = {shTopLeft,    shTopRight, shBottomRight,
                                            shBottomLeft, shRotate,   shMenu};

// The index of the corner in boxCorners order (top-left, top-right, bottom-right, bottom-left); -1
// for anything that is not a corner handle.
int cornerIndex(int selHit) {
    switch (selHit) {
    case shTopLeft:
        return 0;
    case shTopRight:
        return 1;
    case shBottomRight:
        return 2;
    case shBottomLeft:
        return 3;
    default:
        return -1;
    }
}

// Segment a-b against segment c-d, ends included.
bool segmentsCross(QPointF a, QPointF b, QPointF c, QPointF d) {
    const auto cross = [](QPointF o, QPointF p, QPointF q) {
        return (p.x() - o.x()) * (q.y() - o.y()) - (p.y() - o.y()) * (q.x() - o.x());
    };
    const auto within = [](QPointF o, QPointF p, QPointF q) {
        return std::min(o.x(), p.x()) <= q.x() && q.x() <= std::max(o.x(), p.x()) &&
               std::min(o.y(), p.y()) <= q.y() && q.y() <= std::max(o.y(), p.y());
    };
    // d1 and d2 give the sides of a and b relative to the line c-d, and d3 and d4 give those of c
    // and d relative to the line a-b; a proper crossing needs strictly opposite signs in both
    // pairs.
    const double d1 = cross(c, d, a), d2 = cross(c, d, b);
    const double d3 = cross(a, b, c), d4 = cross(a, b, d);
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0)))
        return true;
    // A zero product means an end lies on the other segment's line. It counts only when it also
    // falls within that segment's bounding box, so touching ends count as crossings.
    return (d1 == 0 && within(c, d, a)) || (d2 == 0 && within(c, d, b)) ||
           (d3 == 0 && within(a, b, c)) || (d4 == 0 && within(a, b, d));
}

} // namespace

// The diagonal resize shapes follow the corner pair they pull along; the menu handle and no hit
// both get the hand.
TPointerShape CursorForSelHit(int selHit) {
    switch (selHit) {
    case shTopLeft:
    case shBottomRight:
        return TPointerShape::SizeNWSE;
    case shTopRight:
    case shBottomLeft:
        return TPointerShape::SizeNESW;
    case shRotate:
        return TPointerShape::Rotate;
    case shInside:
        return TPointerShape::SizeAll;
    default:
        return TPointerShape::Hand;
    }
}

// v points from the pointer to the centre, and subtracting 90 then folding into [0, 360) makes a
// pointer straight above the centre 0. In screen coordinates with y down: above gives theta 90 and
// angle 0, right of centre gives theta 180 and angle 90, below gives theta -90 and angle 180, and
// left gives theta 0 and angle 270.
float GestureAngleFor(QPointF centre, QPointF pointer) {
    const QPointF v = centre - pointer;
    const double theta = std::atan2(v.y(), v.x()) / kDegToRad;
    double angle;
    if (theta >= 90)
        angle = theta - 90;
    else if (theta >= 0)
        angle = theta + 270;
    else
        angle = 270 + theta;
    // Within five degrees of a quarter turn the angle snaps to it, so 87 gives 90 and 357 gives 0;
    // exactly 85 or 95 is not snapped.
    if (angle > 85 && angle < 95) return 90;
    if (angle > 175 && angle < 185) return 180;
    if (angle > 265 && angle < 275) return 270;
    if (angle > 355 || angle < 5) return 0;
    return static_cast<float>(angle);
}

// --- the list -----------------------------------------------------------------------------

bool TSelection::IsSelected(const TDrawObj& obj) const {
    // Compares by address, so only the very object in ObjectList counts, not an equal copy.
    return std::any_of(m_doc.SelectionList.begin(), m_doc.SelectionList.end(),
                       [&](const TSelObjInfo& e) { return e.Obj == &obj; });
}

// StartCorners and FrameCorners both begin as the object's current corners in pixels; SavedBounds
// is the base position that move-all offsets from.
void TSelection::AddToSelection(TDrawObj& obj, QSize bitmap) {
    TSelObjInfo e;
    e.Obj = &obj;
    e.SavedAngle = obj.Angle;
    e.FrameCorners = e.StartCorners = mappedCorners(obj, TCoordMap(obj, bitmap));
    e.SavedBounds = obj.Bounds;
    m_doc.SelectionList.push_back(e);
    // A turned group frame belongs to the members it was turned with.
    m_groupAngle = 0;
    m_groupTurned.clear();
}

TCanvasUpdate TSelection::ClearSelection() {
    TCanvasUpdate r;
    // A repaint is asked for only when something was on show: selected objects or a turned group
    // frame.
    r.ShowWhole = !m_doc.SelectionList.empty() || m_groupAngle != 0;
    m_doc.SelectionList.clear();
    m_groupAngle = 0;
    m_groupTurned.clear();
    m_groupMembers = 0;
    return r;
}

float TSelection::GroupAngle() const {
    return groupTurned() ? m_groupAngle : 0.0f;
}

// The turned group frame is valid only with a nonzero angle, at least two members, and the same
// member count as when it was turned; otherwise the frame falls back to the unturned box.
bool TSelection::groupTurned() const {
    return m_groupAngle != 0 && m_groupMembers == m_doc.SelectionList.size() &&
           m_doc.SelectionList.size() >= 2;
}

// Unturned, the group frame is the box around every member's mapped corners, widened by
// FrameMargin on each side. For example, members spanning x 100..300 give an outline from 100 -
// FrameMargin to 300 + FrameMargin.
QPolygonF TSelection::groupPolygon(QSize bitmap) const {
    if (groupTurned()) return m_groupTurned;
    int left = INT32_MAX, top = INT32_MAX, right = INT32_MIN, bottom = INT32_MIN;
    for (const TSelObjInfo& e : m_doc.SelectionList) {
        for (const TIntPoint& p : mappedCorners(*e.Obj, TCoordMap(*e.Obj, bitmap))) {
            left = std::min(left, p.X);
            top = std::min(top, p.Y);
            right = std::max(right, p.X);
            bottom = std::max(bottom, p.Y);
        }
    }
    const QRectF box(QPointF(left - FrameMargin, top - FrameMargin),
                     QPointF(right + FrameMargin, bottom + FrameMargin));
    return polygonOf(boxCorners(box));
}

std::optional<TSelFrame> TSelection::SelectionFrame(QSize bitmap) const {
    if (m_doc.SelectionList.empty()) return std::nullopt;
    TSelFrame f;
    // A single object gets its own turned frame with four corner handles. The margin is added
    // before the turn, and the turn is about the centre of the bounds without the margin.
    if (m_doc.SelectionList.size() == 1) {
        const TDrawObj& o = *m_doc.SelectionList.front().Obj;
        const TCoordMap map(o, bitmap);
        const QRectF r = map.ObjToBmpF(o.Bounds);
        const QRectF grown = r.adjusted(-FrameMargin, -FrameMargin, FrameMargin, FrameMargin);
        for (const QPointF& p : boxCorners(grown))
            f.Outline << TurnPointF(p, r.center(), o.Angle);
        f.Handles = handlesFor(f.Outline, true);
    } else {
        f.Group = true;
        f.Outline = groupPolygon(bitmap);
        f.Handles = handlesFor(f.Outline, false);
    }
    return f;
}

void TSelection::DrawSelectionFrame(QPainter& g, QSize bitmap) {
    const std::optional<TSelFrame> f = SelectionFrame(bitmap);
    if (!f) return;
    // Only a single selection keeps the handle rectangles in its entry; a group's handles are not
    // stored.
    if (!f->Group) storeHandles(m_doc.SelectionList.front(), f->Handles);

    g.save();
    g.setRenderHint(QPainter::Antialiasing, true);
    g.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // Half a pixel over, a one-pixel line on whole coordinates covers one row of pixels.
    g.translate(0.5, 0.5);
    const QPen black(QColor(0, 0, 0), 1);
    g.setPen(black);
    g.setBrush(Qt::NoBrush);
    g.drawPolygon(f->Outline);
    // Corner squares are drawn only for one object; the rotate disc and the menu square are drawn
    // in both cases.
    if (!f->Group) {
        g.setBrush(QColor(255, 255, 255));
        for (int k = 0; k < 4; ++k)
            g.drawRect(f->Handles[k]);
    }
    g.setPen(Qt::NoPen);
    g.setBrush(QColor(0, 255, 0));
    g.drawEllipse(f->Handles[4]);
    g.setPen(black);
    g.setBrush(QColor(0, 255, 255));
    g.drawRect(f->Handles[5]);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(10);
    g.setFont(font);
    g.setPen(QColor(255, 0, 0));
    g.drawText(f->Handles[5], Qt::AlignCenter | Qt::TextDontClip, QStringLiteral("M"));
    g.restore();
}

// Handles are tried before the outline, in handlesFor's order and with edges included, so a handle
// that sticks out of the outline still wins. The result is also kept in m_selHit, which
// SelectPress switches on.
int TSelection::HoverTest(int x, int y, QSize bitmap) {
    m_selHit = shNone;
    const std::optional<TSelFrame> f = SelectionFrame(bitmap);
    if (!f) return m_selHit;
    if (!f->Group) storeHandles(m_doc.SelectionList.front(), f->Handles);
    for (size_t k = 0; k < f->Handles.size(); ++k) {
        const QRectF& h = f->Handles[k];
        if (h.isEmpty()) continue;
        if (h.left() <= x && x <= h.left() + h.width() && h.top() <= y &&
            y <= h.top() + h.height()) {
            m_selHit = kHandleHits[k];
            return m_selHit;
        }
    }
    // A point inside the outline that is not on a handle means a move.
    if (f->Outline.containsPoint(QPointF(x, y), Qt::OddEvenFill)) m_selHit = shInside;
    return m_selHit;
}

// --- the select gesture --------------------------------------------------------------------

void TSelection::refreshFrameCorners(QSize bitmap) {
    // Resets both StartCorners and FrameCorners to the objects' stored Corners, dropping any frame
    // that a cancelled gesture left behind.
    for (TSelObjInfo& e : m_doc.SelectionList)
        e.FrameCorners = e.StartCorners = mappedCorners(*e.Obj, TCoordMap(*e.Obj, bitmap));
}

// The frame a gesture starts from: the single object's corners, or the group outline rounded to
// pixels.
QPolygon TSelection::startFramePolygon(QSize bitmap) const {
    if (m_doc.SelectionList.size() == 1) return polygonOf(m_doc.SelectionList.front().FrameCorners);
    return groupPolygon(bitmap).toPolygon();
}

// The dirty area covers the old outline and the new one, each grown by the pen width, so the old
// band is erased as the new one is drawn; an empty polygon clears the feedback.
TCanvasUpdate TSelection::setFeedback(const QPolygon& polygon) {
    TCanvasUpdate r;
    constexpr int kPen = 2; // the dotted pen's pixels on either side of the outline
    if (!m_feedback.isEmpty())
        r.ScreenDirty |= m_feedback.boundingRect().adjusted(-kPen, -kPen, kPen, kPen);
    m_feedback = polygon;
    if (!m_feedback.isEmpty())
        r.ScreenDirty |= m_feedback.boundingRect().adjusted(-kPen, -kPen, kPen, kPen);
    return r;
}

TCanvasUpdate TSelection::SelectPress(const TAppendContext& ctx, int x, int y, bool shift) {
    const QSize bitmap = bitmapOf(ctx);
    // Any gesture still running is dropped first, together with its feedback.
    TCanvasUpdate r = CancelGesture();
    m_dragStart = m_dragEnd = {x, y};
    m_resizeRefused = false;
    // The handle under the pointer is normally known from the last hover; a press that comes
    // without a move before it (a tablet tap) finds it here the same way.
    HoverTest(x, y, bitmap);
    refreshFrameCorners(bitmap);

    // What was hit decides the gesture: a corner handle resizes, the rotate handle turns, the
    // inside moves, the menu handle opens the pop-up, and anywhere else either picks an object or
    // starts an area select.
    switch (m_selHit) {
    case shTopLeft:
    case shTopRight:
    case shBottomRight:
    case shBottomLeft: {
        m_selDrag = sdResize;
        m_selOrigin = {x, y};
        const TDrawObj& o = *m_doc.SelectionList.front().Obj;
        // A resize is refused for more than one object and for a stroke of at most two points; the
        // gesture still runs, but it draws and changes nothing.
        m_resizeRefused =
            m_doc.SelectionList.size() != 1 || (o.isStroke() && m_doc.PointsOf(o.Id).size() <= 2);
        break;
    }
    case shRotate:
        m_selDrag = sdRotate;
        m_selOrigin = {x, y};
        break;
    case shInside:
        m_selDrag = sdMove;
        m_selOrigin = {x, y};
        break;
    case shMenu:
        m_selHit = shNone;
        // No gesture starts; the caller opens the pop-up at the press point.
        r.OpenPopup = QPoint(x, y);
        return r;
    default: {
        TDrawObj* hit = HitTest(m_doc, ctx.NoteNo, bitmap, x, y);
        if (hit) {
            // Shift adds the hit object and leaves the rest selected, and an object that is
            // already selected stays as it is. Either way, the whole selection then moves with the
            // drag.
            if (shift) {
                if (!IsSelected(*hit)) {
                    AddToSelection(*hit, bitmap);
                    r.ShowWhole = true;
                }
            } else {
                r |= ClearSelection();
                AddToSelection(*hit, bitmap);
                r.ShowWhole = true;
            }
            m_selDrag = sdMove;
            m_selOrigin = {x, y};
        } else {
            // A press on empty paper always starts a new area select, even with Shift held.
            r |= ClearSelection();
            m_selDrag = sdArea;
            m_gesture = TGesture::Select;
            r |= setFeedback(bandOf(m_dragStart, m_dragEnd));
            return r;
        }
        break;
    }
    }
    m_gesture = TGesture::Select;
    // The group outline and angle are captured at the press; group moves and turns are drawn
    // relative to them.
    m_groupStart = groupPolygon(bitmap);
    m_groupStartAngle = GroupAngle();
    m_gestureAngle = m_doc.SelectionList.size() == 1 ? m_doc.SelectionList.front().Obj->Angle
                                                     : m_groupStartAngle;
    r |= setFeedback(startFramePolygon(bitmap));
    return r;
}

// Follows a corner handle while the corner opposite the grabbed one, taken from StartCorners,
// stays put. The pointer is turned back by the object's angle into the unturned frame, the box
// between it and the fixed corner is built there, and its corners are turned forward again.
// Example: the top-left handle has index 0, and its fixed corner has index 2.
void TSelection::resizeFeedback(int x, int y) {
    TSelObjInfo& e = m_doc.SelectionList.front();
    const double angle = e.Obj->Angle;
    const int i = cornerIndex(m_selHit);
    const TIntPoint o = e.StartCorners[(i + 2) % 4];
    const QPointF opposite(o.X, o.Y);
    const QPointF p = TurnPointF(QPointF(x, y), opposite, -angle);
    // Handles 1 and 7 lie left of their opposite corner, 1 and 3 above it.
    const bool leftSide = i == 0 || i == 3;
    const bool topSide = i == 0 || i == 1;
    // A pointer on or past the fixed corner on either axis would flip the box, so the frame keeps
    // its last corners instead.
    if ((leftSide ? p.x() >= opposite.x() : p.x() <= opposite.x()) ||
        (topSide ? p.y() >= opposite.y() : p.y() <= opposite.y()))
        return;
    const QRectF box = QRectF(opposite, p).normalized();
    const auto corners = boxCorners(box);
    for (size_t k = 0; k < 4; ++k) {
        const QPoint t = TurnPoint(corners[k], opposite, angle);
        e.FrameCorners[k] = {t.x(), t.y()};
    }
}

// A single object's frame is turned to the absolute angle the pointer makes with its bounds'
// centre. For a group, only m_gestureAngle changes, measured against the centre of the outline
// captured at the press.
void TSelection::rotateFeedback(int x, int y, QSize bitmap) {
    if (m_doc.SelectionList.size() == 1) {
        TSelObjInfo& e = m_doc.SelectionList.front();
        const TCoordMap map(*e.Obj, bitmap);
        const QRectF r = map.ObjToBmpF(e.Obj->Bounds);
        m_gestureAngle = GestureAngleFor(r.center(), QPointF(x, y));
        const auto corners = boxCorners(r);
        for (size_t k = 0; k < 4; ++k) {
            const QPoint t = TurnPoint(corners[k], r.center(), m_gestureAngle);
            e.FrameCorners[k] = {t.x(), t.y()};
        }
        return;
    }
    m_gestureAngle = GestureAngleFor(centreOf(m_groupStart), QPointF(x, y));
}

TCanvasUpdate TSelection::SelectMove(const TAppendContext& ctx, int x, int y) {
    if (m_gesture != TGesture::Select) return {};
    // The objects went away under the gesture (a new document): nothing left to drag.
    if (m_selDrag != sdArea && m_doc.SelectionList.empty()) return CancelGesture();
    const QSize bitmap = bitmapOf(ctx);
    // off is the pointer's distance from the press in bitmap pixels.
    const QPoint off = QPoint(x, y) - m_selOrigin;
    switch (m_selDrag) {
    case sdArea:
        m_dragEnd = {x, y};
        return setFeedback(bandOf(m_dragStart, m_dragEnd));
    case sdMove:
        for (TSelObjInfo& e : m_doc.SelectionList) {
            const TCoordMap map(*e.Obj, bitmap);
            // The offset is converted for each object, since each object has its own mapping; the
            // frame corners are its stored corners moved by that offset and rounded back to
            // pixels.
            const QPointF d = map.BmpToObjF(off.x(), off.y());
            for (size_t k = 0; k < 4; ++k) {
                const QPoint p = rounded(
                    map.ObjToBmpF(e.Obj->Corners[k].X + d.x(), e.Obj->Corners[k].Y + d.y()));
                e.FrameCorners[k] = {p.x(), p.y()};
            }
        }
        if (m_doc.SelectionList.size() == 1)
            return setFeedback(polygonOf(m_doc.SelectionList.front().FrameCorners));
        // A group shows its start outline moved by the same offset.
        return setFeedback(m_groupStart.translated(off).toPolygon());
    case sdResize:
        // A refused resize shows no feedback at all.
        if (m_resizeRefused) return {};
        resizeFeedback(x, y);
        return setFeedback(polygonOf(m_doc.SelectionList.front().FrameCorners));
    case sdRotate: {
        // Pointer travel that stays within DragThreshold of the press on both axes turns nothing,
        // so a click on the rotate handle leaves the angle alone.
        if (std::abs(x - m_dragStart.x()) <= DragThreshold &&
            std::abs(y - m_dragStart.y()) <= DragThreshold)
            return {};
        rotateFeedback(x, y, bitmap);
        if (m_doc.SelectionList.size() == 1)
            return setFeedback(polygonOf(m_doc.SelectionList.front().FrameCorners));
        QPolygonF turned;
        const QPointF c = centreOf(m_groupStart);
        for (const QPointF& p : m_groupStart)
            turned << TurnPointF(p, c, m_gestureAngle - m_groupStartAngle);
        return setFeedback(turned.toPolygon());
    }
    default:
        return {};
    }
}

TCanvasUpdate TSelection::SelectRelease(const TAppendContext& ctx, int x, int y) {
    if (m_gesture != TGesture::Select) return {};
    if (m_selDrag != sdArea && m_doc.SelectionList.empty()) return CancelGesture();
    // moved means the release lies more than DragThreshold from the press on at least one axis.
    const bool moved = std::abs(x - m_dragStart.x()) > DragThreshold ||
                       std::abs(y - m_dragStart.y()) > DragThreshold;
    TCanvasUpdate r;
    switch (m_selDrag) {
    case sdArea: {
        // The band's end is read before CancelGesture ends the gesture, and the area adds to a
        // selection that the press already cleared.
        const QPoint end = m_dragEnd;
        r |= CancelGesture();
        r |= AreaSelect(ctx, m_dragStart, end);
        return r;
    }
    case sdMove:
        if (moved) {
            r |= SelectMove(ctx, x, y); // the frame follows the release point
            // The SelectMove just above brought FrameCorners to the release point, and commitMove
            // reads them, so the order matters.
            commitMove(ctx, QPoint(x, y) - m_selOrigin);
            r.Rebuild = r.ShowWhole = r.PaintNow = r.NavigatorChanged = true;
        }
        break;
    case sdResize:
        if (!m_resizeRefused) {
            r |= SelectMove(ctx, x, y);
            const TSelObjInfo& e = m_doc.SelectionList.front();
            // A click on a handle without a drag leaves the object as it is.
            if (e.FrameCorners != e.StartCorners) {
                commitResize(ctx);
                r.Rebuild = r.ShowWhole = r.PaintNow = r.NavigatorChanged = true;
            }
        }
        break;
    case sdRotate:
        if (moved) {
            // The angle is taken once more at the release point before it is written.
            rotateFeedback(x, y, bitmapOf(ctx));
            commitRotate(ctx);
            r.Rebuild = r.ShowWhole = r.PaintNow = r.NavigatorChanged = true;
        }
        break;
    default:
        break;
    }
    // Every path ends the gesture and brings the frame corners back in line with the objects as
    // they now are.
    r |= CancelGesture();
    refreshFrameCorners(bitmapOf(ctx));
    r.ShowWhole = true;
    return r;
}

// Clears the feedback outline and ends the gesture; the selection itself stays.
TCanvasUpdate TSelection::CancelGesture() {
    TCanvasUpdate r = setFeedback({});
    m_gesture = TGesture::None;
    return r;
}

void TSelection::DrawFeedback(QPainter& g) const {
    if (m_feedback.isEmpty()) return;
    g.save();
    g.setRenderHint(QPainter::Antialiasing, false);
    // Inverting with a black pen keeps the band visible on white paper and on the blackboard.
    if (g.paintEngine() && g.paintEngine()->type() == QPaintEngine::Raster)
        g.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    // Pen width 0 is Qt's cosmetic one-pixel line.
    QPen pen(QColor(0, 0, 0), 0, Qt::DotLine);
    g.setPen(pen);
    g.setBrush(Qt::NoBrush);
    g.drawPolygon(m_feedback);
    g.restore();
}

// Runs only while recording: it appends one header and one detail entry for the object, and for a
// stroke every point tied to that detail.
void TSelection::logChange(const TAppendContext& ctx, const TDrawObj& obj, uint8_t code) {
    if (!ctx.Recording) return;
    m_doc.AppendRecHeader(obj.Id, ctx.LectureClock);
    const int detail = m_doc.AppendRecDetail(obj, code, ctx.LectureClock);
    if (obj.isStroke())
        for (const uint32_t i : m_doc.PointsOf(obj.Id))
            m_doc.AppendRecPoint(m_doc.PointList[i], detail);
}

// Writes a move: Corners come from the rounded frame corners, Bounds move by the unrounded offset
// in object space, and the object's own points move by that offset rounded.
void TSelection::commitMove(const TAppendContext& ctx, QPoint offset) {
    const QSize bitmap = bitmapOf(ctx);
    for (TSelObjInfo& e : m_doc.SelectionList) {
        TDrawObj& o = *e.Obj;
        const TCoordMap map(o, bitmap);
        const QPointF d = map.BmpToObjF(offset.x(), offset.y());
        for (size_t k = 0; k < 4; ++k) {
            const QPointF c = map.BmpToObjF(e.FrameCorners[k].X, e.FrameCorners[k].Y);
            o.Corners[k] = {float(c.x()), float(c.y())};
        }
        o.Bounds.Left = float(o.Bounds.Left + d.x());
        o.Bounds.Top = float(o.Bounds.Top + d.y());
        // One rounded offset for every point, so the shape does not change.
        shiftGeometry(m_doc, o, rounded(d));
        logChange(ctx, o, actMoved);
    }
    // A turned group frame moves with its members, so it stays valid.
    if (groupTurned()) m_groupTurned.translate(offset);
}

// Writes a resize of the single selected object from its final frame. Corners come from the frame,
// the new Bounds come from the frame turned back upright, and the object's own points are remapped
// from the old Bounds into the new ones.
void TSelection::commitResize(const TAppendContext& ctx) {
    const QSize bitmap = bitmapOf(ctx);
    TSelObjInfo& e = m_doc.SelectionList.front();
    TDrawObj& o = *e.Obj;
    const TCoordMap map(o, bitmap);
    std::array<QPointF, 4> frame{};
    for (size_t k = 0; k < 4; ++k) {
        frame[k] = QPointF(e.FrameCorners[k].X, e.FrameCorners[k].Y);
        const QPointF c = map.BmpToObjF(frame[k].x(), frame[k].y());
        o.Corners[k] = {float(c.x()), float(c.y())};
    }
    // The object turns about the centre of its Bounds: the turned frame's centre is the
    // midpoint of its diagonal, and turning the frame back about it gives the new Bounds.
    const QPointF centre = (frame[0] + frame[2]) / 2;
    QPolygonF back;
    for (const QPointF& p : frame)
        back << TurnPointF(p, centre, -o.Angle);
    const QRectF box = back.boundingRect();
    const QPointF tl = map.BmpToObjF(box.left(), box.top());
    const QPointF br = map.BmpToObjF(box.right(), box.bottom());
    // The old Bounds are captured before Bounds is replaced at the end, since remap needs both
    // boxes.
    const TFloatRect from = o.Bounds;
    const TFloatRect to{float(tl.x()), float(tl.y()), float(br.x() - tl.x()),
                        float(br.y() - tl.y())};
    if (o.isStroke()) {
        for (const uint32_t i : m_doc.PointsOf(o.Id)) {
            TPoints& p = m_doc.PointList[i];
            p.CurPt = remap(p.CurPt, from, to);
            p.CurPt2 = remap(p.CurPt2, from, to);
        }
    } else if (o.Kind == kindLine || o.Kind == kindBArrow || o.Kind == kindEArrow) {
        o.CurStart = remap(o.CurStart, from, to);
        o.CurEnd = remap(o.CurEnd, from, to);
        o.LineStart = remap(o.LineStart, from, to);
        o.LineEnd = remap(o.LineEnd, from, to);
    }
    o.Bounds = to;
    logChange(ctx, o, actResized);
}

void TSelection::commitRotate(const TAppendContext& ctx) {
    const QSize bitmap = bitmapOf(ctx);
    if (m_doc.SelectionList.size() == 1) {
        TSelObjInfo& e = m_doc.SelectionList.front();
        TDrawObj& o = *e.Obj;
        const TCoordMap map(o, bitmap);
        for (size_t k = 0; k < 4; ++k) {
            const QPointF c = map.BmpToObjF(e.FrameCorners[k].X, e.FrameCorners[k].Y);
            o.Corners[k] = {float(c.x()), float(c.y())};
        }
        // A single object takes the absolute gesture angle, and its old angle stays in PrevAngle.
        o.PrevAngle = o.Angle;
        o.Angle = m_gestureAngle;
        logChange(ctx, o, actRotated);
        return;
    }
    // A group turns as one piece: every object's centre turns about the group's centre, and
    // the object turns by the same step about its own centre, so what is shown is what a copy
    // of it carries.
    const double step = m_gestureAngle - m_groupStartAngle;
    const QPointF gc = centreOf(m_groupStart);
    for (TSelObjInfo& e : m_doc.SelectionList) {
        TDrawObj& o = *e.Obj;
        const TCoordMap map(o, bitmap);
        const QPointF c = BoundsCentre(o, map);
        // moved is how far the object's centre travels when turned by step about the group centre,
        // in bitmap pixels; it is converted to object space before Bounds move.
        const QPointF moved = TurnPointF(c, gc, step) - c;
        const QPointF d = map.BmpToObjF(moved.x(), moved.y());
        o.Bounds.Left = float(o.Bounds.Left + d.x());
        o.Bounds.Top = float(o.Bounds.Top + d.y());
        shiftGeometry(m_doc, o, rounded(d));
        o.PrevAngle = o.Angle;
        // Example: an object at 350 turned by a step of 30 ends at 20.
        o.Angle = float(normalAngle(o.Angle + step));
        // Corners are rebuilt from the moved Bounds and the new angle.
        o.Corners = turnedCorners(o, map);
        logChange(ctx, o, actRotated);
    }
    QPolygonF turned;
    for (const QPointF& p : m_groupStart)
        turned << TurnPointF(p, gc, step);
    // The group keeps its new angle, outline and member count, so its frame stays turned while the
    // selection is unchanged.
    m_groupAngle = m_gestureAngle;
    m_groupTurned = turned;
    m_groupMembers = m_doc.SelectionList.size();
}

TCanvasUpdate TSelection::AreaSelect(const TAppendContext& ctx, QPoint dragStart, QPoint dragEnd) {
    const QSize bitmap = bitmapOf(ctx);
    // A region with its right and bottom edges left out.
    const int left = std::min(dragStart.x(), dragEnd.x());
    const int right = std::max(dragStart.x(), dragEnd.x());
    const int top = std::min(dragStart.y(), dragEnd.y());
    const int bottom = std::max(dragStart.y(), dragEnd.y());
    // Example: a drag from (10,10) to (50,40) takes x 10..49 and y 10..39; a click without a drag
    // makes an empty region that takes nothing.
    const auto inRegion = [&](QPoint p) {
        return left <= p.x() && p.x() < right && top <= p.y() && p.y() < bottom;
    };
    // The band's corners; its two diagonals are used to test lines.
    const QPointF tl(left, top), tr(right, top), br(right, bottom), bl(left, bottom);

    std::vector<TDrawObj*> picked;
    // Walked from the end of ObjectList; only unerased drawable objects on the current note with a
    // valid mapping are tried.
    for (auto it = m_doc.ObjectList.rbegin(); it != m_doc.ObjectList.rend(); ++it) {
        TDrawObj& o = *it;
        if (o.NoteNo != ctx.NoteNo || o.Erased || !o.isDrawable()) continue;
        const TCoordMap map(o, bitmap);
        if (!map.IsValid()) continue;
        bool take = false;
        if (o.isStroke()) {
            const TShownStroke pts(m_doc, o, map);
            // A stroke is taken when any of its shown points lies in the region.
            for (size_t i = 0; i < pts.size() && !take; ++i)
                take = inRegion(pts[i]);
        } else if (o.Kind == kindLine || o.Kind == kindBArrow || o.Kind == kindEArrow) {
            const auto line = TurnedLine(o, map);
            // A line is taken when an end is inside or when it crosses one of the band's
            // diagonals, which catches a line that passes through with both ends outside.
            take = inRegion(line[0]) || inRegion(line[1]) ||
                   segmentsCross(line[0], line[1], tl, br) ||
                   segmentsCross(line[0], line[1], tr, bl);
        } else {
            // Other kinds are taken when any of their corners is inside.
            for (const TFloatPoint& c : o.Corners)
                if (inRegion(rounded(map.ObjToBmpF(c.X, c.Y)))) {
                    take = true;
                    break;
                }
        }
        // Objects that are already selected are not added twice, since an area select adds to what
        // is selected.
        if (take && !IsSelected(o)) picked.push_back(&o);
    }
    TCanvasUpdate r;
    for (TDrawObj* o : picked)
        AddToSelection(*o, bitmap);
    if (!picked.empty()) r.ShowWhole = true;
    return r;
}

// --- move-all ------------------------------------------------------------------------------

void TSelection::selectNote(const TAppendContext& ctx) {
    // Selects every unerased drawable object on the current note, in ObjectList order.
    const QSize bitmap = bitmapOf(ctx);
    for (TDrawObj& o : m_doc.ObjectList)
        if (o.NoteNo == ctx.NoteNo && !o.Erased && o.isDrawable()) AddToSelection(o, bitmap);
}

// Move-all selects the whole note, replacing any selection, and moves it with the pointer.
TCanvasUpdate TSelection::MoveAllPress(const TAppendContext& ctx, int x, int y) {
    TCanvasUpdate r = CancelGesture();
    m_selOrigin = m_dragStart = {x, y};
    r |= ClearSelection();
    selectNote(ctx);
    m_gesture = TGesture::MoveAll;
    r.ShowWhole = true;
    return r;
}

// Bounds and the Cur positions are recomputed each time from the bases saved at the press or the
// last release (SavedBounds, CurPt2, LineStart and LineEnd), so offsets never add up across moves.
void TSelection::moveAllTo(const TAppendContext& ctx, int x, int y) {
    const QSize bitmap = bitmapOf(ctx);
    const QPoint off = QPoint(x, y) - m_selOrigin;
    for (TSelObjInfo& e : m_doc.SelectionList) {
        TDrawObj& o = *e.Obj;
        const TCoordMap map(o, bitmap);
        const QPointF d = map.BmpToObjF(off.x(), off.y());
        const QPoint rd = rounded(d);
        o.Bounds.Left = float(e.SavedBounds.Left + d.x());
        o.Bounds.Top = float(e.SavedBounds.Top + d.y());
        if (o.isStroke()) {
            for (const uint32_t i : m_doc.PointsOf(o.Id)) {
                TPoints& p = m_doc.PointList[i];
                p.CurPt = plus(p.CurPt2, rd);
            }
        } else if (o.Kind == kindLine || o.Kind == kindBArrow || o.Kind == kindEArrow) {
            o.CurStart = plus(o.LineStart, rd);
            o.CurEnd = plus(o.LineEnd, rd);
        }
    }
}

TCanvasUpdate TSelection::MoveAllMove(const TAppendContext& ctx, int x, int y) {
    // Each move repaints the whole note from the moved objects.
    if (m_gesture != TGesture::MoveAll) return {};
    moveAllTo(ctx, x, y);
    TCanvasUpdate r;
    r.Rebuild = r.ShowWhole = r.PaintNow = true;
    return r;
}

// Ends the gesture first, then moves to the release point and makes that position the new base.
// Corners are rebuilt, the Cur values are copied into the base fields, and SavedBounds and the
// frame corners are refreshed.
TCanvasUpdate TSelection::MoveAllRelease(const TAppendContext& ctx, int x, int y) {
    if (m_gesture != TGesture::MoveAll) return {};
    m_gesture = TGesture::None;
    moveAllTo(ctx, x, y);
    const QSize bitmap = bitmapOf(ctx);
    // A release at the press point changes nothing and logs nothing.
    const bool moved = QPoint(x, y) != m_selOrigin;
    for (TSelObjInfo& e : m_doc.SelectionList) {
        TDrawObj& o = *e.Obj;
        const TCoordMap map(o, bitmap);
        // Corners follow the new Bounds turned by the object's own angle, so a turned object
        // is still hit where it is shown.
        o.Corners = turnedCorners(o, map);
        if (o.isStroke()) {
            for (const uint32_t i : m_doc.PointsOf(o.Id)) {
                TPoints& p = m_doc.PointList[i];
                p.CurPt2 = p.CurPt;
            }
        } else if (o.Kind == kindLine || o.Kind == kindBArrow || o.Kind == kindEArrow) {
            o.LineStart = o.CurStart;
            o.LineEnd = o.CurEnd;
        }
        e.SavedBounds = o.Bounds;
        e.FrameCorners = e.StartCorners = mappedCorners(o, map);
        if (moved) logChange(ctx, o, actMoved);
    }
    TCanvasUpdate r;
    r.Rebuild = r.ShowWhole = r.PaintNow = r.NavigatorChanged = true;
    return r;
}

// --- popup commands ------------------------------------------------------------------------

TPopupEnabling TSelection::PopupEnabling(int32_t noteNo) const {
    TPopupEnabling p;
    p.Cut = p.Copy = p.Delete = p.ResetProperty = !Empty();
    p.Paste = !m_doc.ClipObjectList.empty();
    p.SelectAll = std::any_of(m_doc.ObjectList.begin(), m_doc.ObjectList.end(), [&](const auto& o) {
        return o.NoteNo == noteNo && !o.Erased && o.isDrawable();
    });
    return p;
}

// Replaces the clipboard with the selected objects and every point of the selected strokes;
// nothing on screen changes.
TCanvasUpdate TSelection::Copy() {
    if (Empty()) return {};
    m_doc.ClipObjectList.clear();
    m_doc.ClipPointList.clear();
    for (const TSelObjInfo& e : m_doc.SelectionList) {
        m_doc.ClipObjectList.push_back(TCopyObj{*e.Obj});
        if (e.Obj->isStroke())
            for (const uint32_t i : m_doc.PointsOf(e.Obj->Id))
                m_doc.ClipPointList.push_back(m_doc.PointList[i]);
    }
    // A fresh copy starts the paste offset again, so its first paste is offset by 10.
    m_pasteCount = 0;
    return {};
}

TCanvasUpdate TSelection::Cut(const TAppendContext& ctx) {
    if (Empty()) return {};
    TCanvasUpdate r = Copy();
    // Erased through the erase step, so that a recorded lecture replays the cut; the frame of
    // objects that are gone is taken away with them.
    std::vector<TDrawObj*> cut;
    for (const TSelObjInfo& e : m_doc.SelectionList)
        cut.push_back(e.Obj);
    // The pointers are collected first because ClearSelection empties the list that holds them.
    r |= ClearSelection();
    for (TDrawObj* o : cut)
        m_doc.MarkErased(*o, ctx);
    r.Rebuild = r.ShowWhole = r.NavigatorChanged = r.Modified = true;
    return r;
}

namespace {

// Maps a copy made on a bitmap of another size onto the current one and moves it by `offset`.
struct TPlacement {
    // Scale factors from the copy's bitmap to the current one, and an offset added on both axes.
    double Sx = 1, Sy = 1;
    int Offset = 0;
    bool Scaled = false;

    // Whole coordinates are scaled and rounded only when the bitmaps differ, and are then offset.
    int32_t x(int32_t v) const { return (Scaled ? RoundHalfEven(v * Sx) : v) + Offset; }
    int32_t y(int32_t v) const { return (Scaled ? RoundHalfEven(v * Sy) : v) + Offset; }
    TIntPoint point(TIntPoint p) const { return {x(p.X), y(p.Y)}; }
    float fx(float v) const { return float(v * Sx + Offset); }
    float fy(float v) const { return float(v * Sy + Offset); }
    // Width and Height are scaled but not offset.
    TFloatRect rect(const TFloatRect& r) const {
        return {fx(r.Left), fy(r.Top), float(r.Width * Sx), float(r.Height * Sy)};
    }
    TCorners corners(const TCorners& c) const {
        TCorners out{};
        for (size_t k = 0; k < 4; ++k)
            out[k] = {fx(c[k].X), fy(c[k].Y)};
        return out;
    }
};

// Example: a copy made on 800x600 and pasted on 1600x1200 scales by 2, so at offset 10 the point
// (100,50) lands at (210,110). A copy without a base size, or with the same size, is only offset.
TPlacement placementFor(const TDrawObj& copy, QSize bitmap, int offset) {
    TPlacement p;
    p.Offset = offset;
    if (copy.BaseWidth > 0 && copy.BaseHeight > 0 &&
        (copy.BaseWidth != bitmap.width() || copy.BaseHeight != bitmap.height())) {
        p.Scaled = true;
        p.Sx = double(bitmap.width()) / copy.BaseWidth;
        p.Sy = double(bitmap.height()) / copy.BaseHeight;
    }
    return p;
}

} // namespace

TCanvasUpdate TSelection::Paste(const TAppendContext& ctx) {
    if (m_doc.ClipObjectList.empty()) return {};
    // Each paste of the same copy lands further on: at offset 10, then 20, then 30.
    ++m_pasteCount;
    TCanvasUpdate r = ClearSelection();
    const QSize bitmap = bitmapOf(ctx);
    const int offset = 10 * m_pasteCount;

    // Clipboard points grouped by the Id of the copied object they belong to, keeping their order.
    std::unordered_map<int32_t, std::vector<size_t>> pointsOf;
    for (size_t i = 0; i < m_doc.ClipPointList.size(); ++i)
        pointsOf[m_doc.ClipPointList[i].ObjIndex].push_back(i);

    for (const TCopyObj& c : m_doc.ClipObjectList) {
        const TPlacement at = placementFor(c.Obj, bitmap, offset);
        TDrawObj n = c.Obj;
        // The paste is a new object, marked pasted and not erased, whatever the copy was.
        n.Action = actPasted;
        n.Erased = 0;
        n.StartPt = at.point(n.StartPt);
        n.EndPt = at.point(n.EndPt);
        n.CurStart = at.point(n.CurStart);
        n.CurEnd = at.point(n.CurEnd);
        n.LineStart = at.point(n.LineStart);
        n.LineEnd = at.point(n.LineEnd);
        n.OrgBounds = at.rect(n.OrgBounds);
        n.Bounds = at.rect(n.Bounds);
        n.OrgCorners = at.corners(n.OrgCorners);
        n.Corners = at.corners(n.Corners);
        // The object appended to the document is the one that is selected and logged.
        TDrawObj& added = m_doc.AppendObject(std::move(n), ctx);
        const int detail =
            ctx.Recording ? m_doc.AppendRecDetail(added, added.Action, ctx.LectureClock) : -1;
        if (added.isStroke()) {
            const auto it = pointsOf.find(c.Obj.Id);
            if (it != pointsOf.end()) {
                for (const size_t i : it->second) {
                    TPoints p = m_doc.ClipPointList[i];
                    // Each point takes the new object's Id and Time and is placed like the object.
                    p.ObjIndex = added.Id;
                    p.Time = added.Time;
                    p.OrgPt = at.point(p.OrgPt);
                    p.CurPt = at.point(p.CurPt);
                    p.CurPt2 = at.point(p.CurPt2);
                    m_doc.AppendPoint(p);
                    if (ctx.Recording) m_doc.AppendRecPoint(p, detail);
                }
            }
        }
        // The pasted objects become the selection.
        AddToSelection(added, bitmap);
    }
    r.Rebuild = r.ShowWhole = r.PaintNow = r.NavigatorChanged = r.Modified = true;
    return r;
}

TCanvasUpdate TSelection::Delete(const TAppendContext& ctx) {
    if (Empty()) return {};
    std::vector<TDrawObj*> gone;
    for (const TSelObjInfo& e : m_doc.SelectionList)
        gone.push_back(e.Obj);
    // The pointers are gathered before ClearSelection empties the list.
    TCanvasUpdate r = ClearSelection();
    // Through the erase step, so that a recorded lecture replays the deletion.
    for (TDrawObj* o : gone)
        m_doc.MarkErased(*o, ctx);
    r.Rebuild = r.ShowWhole = r.NavigatorChanged = r.Modified = true;
    return r;
}

// Any gesture is dropped, and the selection is replaced by every unerased drawable object on the
// note.
TCanvasUpdate TSelection::SelectAll(const TAppendContext& ctx) {
    TCanvasUpdate r = CancelGesture();
    r |= ClearSelection();
    selectNote(ctx);
    r.ShowWhole = r.PaintNow = true;
    return r;
}

// Puts each selected object back at its original position and size, unturned, logs it as a move,
// and then clears the selection.
TCanvasUpdate TSelection::ResetProperty(const TAppendContext& ctx) {
    if (Empty()) return {};
    for (const TSelObjInfo& e : m_doc.SelectionList) {
        TDrawObj& o = *e.Obj;
        o.CurStart = o.StartPt;
        o.CurEnd = o.EndPt;
        o.LineStart = o.StartPt;
        o.LineEnd = o.EndPt;
        o.Bounds = o.OrgBounds;
        o.Corners = o.OrgCorners;
        o.Angle = 0;
        if (o.isStroke()) {
            for (const uint32_t i : m_doc.PointsOf(o.Id)) {
                TPoints& p = m_doc.PointList[i];
                p.CurPt = p.CurPt2 = p.OrgPt;
            }
        }
        logChange(ctx, o, actMoved);
    }
    TCanvasUpdate r = ClearSelection();
    r.Rebuild = r.ShowWhole = r.NavigatorChanged = r.Modified = true;
    return r;
}

} // namespace tavlo
