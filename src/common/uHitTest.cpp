/*
 * Maps drawn objects from their own space onto a note bitmap through TCoordMap, turns them about
 * the centre of their mapped Bounds, and finds the object of a note under a pixel. HitTest asks
 * doc.FirstInHitOrder to try each object with a TCoordMap built for that object. Pictures and
 * boxed shapes are tested with an odd-even polygon test on their mapped Corners. Strokes first
 * pass a cheap extent test and then a distance test segment by segment. Lines and arrows are
 * tested against their turned segment, and every distance is compared squared with kHitRadius2, so
 * no square root is taken.
 */
#include "uHitTest.h"

#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tavlo {

namespace {

constexpr double kDegToRad = std::numbers::pi / 180.0;
// With HitPenWidth at 20 this is 10 * 10 = 100, so a point at most 10 pixels from the polyline
// hits.
constexpr double kHitRadius2 = (HitPenWidth / 2) * (HitPenWidth / 2);

QPoint rounded(QPointF p) {
    return {RoundHalfEven(p.x()), RoundHalfEven(p.y())};
}

// Squared distance from p to the segment a-b (a point when a == b).
double distance2(QPointF p, QPointF a, QPointF b) {
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const double len2 = dx * dx + dy * dy;
    double t = 0;
    // t is where p projects onto a-b, clamped to [0, 1] so the nearest point stays on the segment.
    // For a zero-length segment t stays 0 and the distance is to a. Example: a=(0,0), b=(10,0),
    // p=(15,3) gives t=1.5, clamped to 1, so e=(-5,-3) and the result is 34.
    if (len2 > 0) t = std::clamp(((p.x() - a.x()) * dx + (p.y() - a.y()) * dy) / len2, 0.0, 1.0);
    const double ex = a.x() + t * dx - p.x(), ey = a.y() + t * dy - p.y();
    return ex * ex + ey * ey;
}

// The four corners of a box, top-left, top-right, bottom-right, bottom-left.
std::array<QPointF, 4> boxCorners(const QRectF& r) {
    return {QPointF(r.left(), r.top()), QPointF(r.right(), r.top()), QPointF(r.right(), r.bottom()),
            QPointF(r.left(), r.bottom())};
}

} // namespace

QPointF TurnPointF(QPointF p, QPointF c, double degrees) {
    // A zero or non-finite angle leaves p unchanged, so a NaN angle never spreads NaN into points.
    // TShownStroke and ObjectExtent apply the same test, so all of them agree on what is turned.
    if (degrees == 0 || !std::isfinite(degrees)) return p;
    const double a = degrees * kDegToRad;
    const double cs = std::cos(a), sn = std::sin(a);
    const double dx = p.x() - c.x(), dy = p.y() - c.y();
    // The usual rotation matrix. With y pointing down a positive angle looks clockwise: p=(10,0)
    // about (0,0) by 90 gives about (0,10).
    return {c.x() + dx * cs - dy * sn, c.y() + dx * sn + dy * cs};
}

QPoint TurnPoint(QPointF p, QPointF c, double degrees) {
    return rounded(TurnPointF(p, c, degrees));
}

QPointF BoundsCentre(const TDrawRecord& obj, const TCoordMap& map) {
    return map.ObjToBmpF(obj.Bounds).center();
}

TShownStroke::TShownStroke(const TDocument& doc, const TDrawObj& obj, const TCoordMap& map)
    : m_doc(doc), m_map(map), m_indices(doc.PointsOf(obj.Id)),
      m_identity(map.ObjToBmpF(obj.BaseWidth, obj.BaseHeight) ==
                 QPointF(obj.BaseWidth, obj.BaseHeight)),
      m_turned(obj.Angle != 0 && std::isfinite(obj.Angle)), m_centre(BoundsCentre(obj, map)) {
    // cos and sin are computed once per stroke. An unturned stroke keeps the defaults 1 and 0, and
    // operator[] returns before it uses them.
    if (m_turned) {
        // The same values TurnPointF computes for every point.
        const double a = double(obj.Angle) * kDegToRad;
        m_cos = std::cos(a);
        m_sin = std::sin(a);
    }
}

std::array<QPoint, 2> TurnedLine(const TDrawObj& obj, const TCoordMap& map) {
    const QPointF c = BoundsCentre(obj, map);
    return {TurnPoint(map.ObjToBmp(obj.CurStart), c, obj.Angle),
            TurnPoint(map.ObjToBmp(obj.CurEnd), c, obj.Angle)};
}

QRectF ObjectExtent(const TDrawObj& obj, const TCoordMap& map) {
    // normalized() makes a box given with negative width or height yield proper corners and
    // centre.
    const QRectF r = map.ObjToBmpF(obj.Bounds).normalized();
    if (obj.Angle == 0 || !std::isfinite(obj.Angle)) return r;
    QPolygonF turned;
    // Takes the bounding box of the four turned corners. A 10x10 box turned 45 degrees gives a box
    // of about 14.14 x 14.14 with the same centre.
    for (const QPointF& p : boxCorners(r))
        turned << TurnPointF(p, r.center(), obj.Angle);
    return turned.boundingRect();
}

TDrawObj* HitTest(TDocument& doc, int32_t noteNo, QSize bitmap, int x, int y) {
    const QPointF at(x, y);
    // Points are rounded after turning, so they can stand half a pixel outside the box.
    constexpr double kSlack = HitPenWidth / 2 + 2;
    return doc.FirstInHitOrder(noteNo, [&](const TDrawObj& o) {
        if (!o.isDrawable()) return false;
        // Each object has its own base size, so each gets its own map, and an invalid map excludes
        // the object.
        const TCoordMap map(o, bitmap);
        if (!map.IsValid()) return false;
        switch (o.Kind) {
        case kindPicture:
        case kindRectangle:
        case kindFillRectangle:
        case kindEllipse:
        case kindFillEllipse: {
            QPolygonF corners;
            for (const TFloatPoint& c : o.Corners)
                corners << map.ObjToBmpF(c.X, c.Y);
            // The Corners are mapped here but not turned.
            return corners.containsPoint(at, Qt::OddEvenFill);
        }
        case kindFreePen:
        case kindBrushPen: {
            // Rejects strokes that are far off before any of their points is read or turned.
            if (!ObjectExtent(o, map).adjusted(-kSlack, -kSlack, kSlack, kSlack).contains(at))
                return false;
            const TShownStroke pts(doc, o, map);
            if (pts.size() == 0) return false;
            constexpr double r = HitPenWidth / 2;
            QPoint prev = pts[0];
            // A single point is a zero-length segment, so the test is a round dot of radius
            // HitPenWidth / 2.
            if (pts.size() == 1) return distance2(at, prev, prev) <= kHitRadius2;
            for (size_t i = 1; i < pts.size(); ++i) {
                const QPoint cur = pts[i];
                // Most segments are far off: their box, grown by the pen, settles it.
                if (at.x() >= std::min(prev.x(), cur.x()) - r &&
                    at.x() <= std::max(prev.x(), cur.x()) + r &&
                    at.y() >= std::min(prev.y(), cur.y()) - r &&
                    at.y() <= std::max(prev.y(), cur.y()) + r &&
                    distance2(at, prev, cur) <= kHitRadius2)
                    return true;
                prev = cur;
            }
            return false;
        }
        // Every kind not listed above comes here and is treated as one segment from CurStart to
        // CurEnd.
        default: { // lines and arrows
            const auto line = TurnedLine(o, map);
            return distance2(at, line[0], line[1]) <= kHitRadius2;
        }
        }
    });
}

} // namespace tavlo
