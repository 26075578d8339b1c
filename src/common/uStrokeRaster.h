// Fast anti-aliased ink: capsules (a segment with round ends) and disks blended straight into a
// 32-bit note bitmap.
//
// The raster engine strokes a wide round-capped line or fills a large anti-aliased ellipse
// through general path machinery, which dominates the cost of re-drawing a page of strokes and of
// the pressure brush's stacks of disks. Ink only ever needs these two shapes, and both have a
// closed-form distance, so coverage is computed per pixel (a one-pixel ramp across the edge) and
// blended source-over, exactly as a painter would blend it.
#pragma once

#include "uColors.h"

#include <QColor>
#include <QPainter>
#include <QPointF>
#include <QRect>
#include <QTransform>

#include <cstdint>
#include <optional>
#include <span>

namespace tavlo {

// True when `t` only rotates, mirrors and translates (lengths and circles are kept).
bool IsRigidTransform(const QTransform& t);

// Where a painter's drawing lands, when the fast blender can stand in for it: the painter is
// active on a 32-bit QImage (premultiplied ARGB or RGB32), anti-aliased, source-over, fully
// opaque, with a rigid transform and no clip or a clip that is a device rectangle.
struct TRasterTarget {
    uchar* Bits = nullptr;
    qsizetype Stride = 0; // bytes per line
    QRect Clip;           // device pixels that may be written
    QTransform ToDevice;  // the painter's transform at the time
};
std::optional<TRasterTarget> RasterTargetOf(QPainter& g);

// Blends the capsule of points within `radius` of the segment a-b (logical coordinates; a == b
// gives a disk) in `color` at `alpha`.
void BlendCapsule(const TRasterTarget& t, QPointF a, QPointF b, double radius, QColor color);

// Draws the polyline through `points` with `color` and `width`, round caps and round joins,
// anti-aliased, onto `g` with its current transform. A single point, or points that are all
// equal, draw one round dot of the pen's width. Opaque ink on a fast target is drawn as one
// capsule per segment (the same shape: a round-joined polyline is the union of its capsules; only
// the anti-aliased fringe of a joint is blended twice); anything else is stroked by the painter.
// The painter's state is left as it was.
void DrawRoundPolyline(QPainter& g, std::span<const QPointF> points, const QColor& color,
                       double width);
// The same onto a target found earlier; opaque colours only (overlapping capsules would darken
// translucent ink).
void DrawRoundPolyline(const TRasterTarget& t, std::span<const QPointF> points, const QColor& color,
                       double width);

} // namespace tavlo
