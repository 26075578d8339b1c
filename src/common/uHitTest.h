// Where objects are on a note bitmap, as they are shown: turned points and lines, the box that
// holds everything of an object, and which object lies under a point. Selection, the erasers and
// the player's replay all ask here, so an object is found where it is drawn.
//
// Coordinates are note-bitmap pixels; objects keep their own space (BaseWidth x BaseHeight) and
// are mapped with TCoordMap.
#pragma once

#include "uDocument.h"
#include "uHelpers.h"
#include "uRender.h"

#include <QPoint>
#include <QPointF>
#include <QRectF>
#include <QSize>

#include <array>
#include <span>

namespace tavlo {

// Width of the pen whose outline a stroke, line or arrow must pass within to be hit.
inline constexpr double HitPenWidth = 20.0;

// Turns p about c by `degrees` (clockwise on the screen, y pointing down).
QPointF TurnPointF(QPointF p, QPointF c, double degrees);
// The same, rounded half to even.
QPoint TurnPoint(QPointF p, QPointF c, double degrees);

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

} // namespace tavlo
