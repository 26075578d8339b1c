// Fast drawing of wide opaque polylines with round caps and joins.
//
// A polyline drawn with round caps and round joins covers exactly the union of its segments drawn
// with flat caps and a disk of the pen's width at every vertex. The raster engine strokes flat-cap
// lines on a fast path and disks come from a small cache of anti-aliased sprites, which makes a
// stroke several times cheaper than stroking the polyline as one outline. Only the anti-aliased
// fringe differs (it is blended once per overlapping piece), so this is for opaque ink only.
#pragma once

#include <QColor>
#include <QPainter>
#include <QPointF>

#include <span>

#include <cstdint>

namespace tavlo {

// A stored colour 0x00BBGGRR (red in the low byte) with the given alpha.
inline QColor BgrColor(uint32_t bgr, int alpha = 255) {
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF), alpha);
}

// Draws the polyline through `points` with `color` (alpha 255 for the fast path) and `width`, round
// caps and round joins, anti-aliased, onto `g` with its current world transform. A single point,
// or points that are all equal, draw one round dot of the pen's width. Falls back to QPainter's own
// stroking when the ink is not opaque or the transform is not a rotation plus a translation.
// Changes nothing in the painter's state.
void DrawRoundPolyline(QPainter& g, std::span<const QPointF> points, const QColor& color,
                       double width);

// A filled anti-aliased disk of diameter `width` centred on `centre`, from the sprite cache. The
// caller resets the painter's world transform first: `centre` is in device pixels. Opaque colours
// only.
void BlitDisk(QPainter& g, QPointF centre, const QColor& color, double width);

// True when `t` only rotates and translates (lengths and circles are kept).
bool IsRigidTransform(const QTransform& t);

} // namespace tavlo
