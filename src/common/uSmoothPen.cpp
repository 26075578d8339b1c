/*
 * Turns stroke input into ink by smoothing each new point over a ten-point history and walking
 * from the current ink position to the smoothed point in steps of at most one pixel. BeginStroke
 * resets the history and position. With an active painter it also records the pen, an optional
 * direct raster target and the visible logical rectangle. StrokeTo and EndStroke write the newest
 * point into history slot 9, call drawSegment (which picks fixedWalk or pressureWalk), then shift
 * the history. Fixed walks either draw pieces at once or collect vertices through commitRun, and
 * finishStroke draws those as one round polyline. Every drawing step feeds markDirty, whose box
 * TakeDirtyRect hands out and clears.
 */
#include "uSmoothPen.h"

#include "uStrokeRaster.h"

#include <algorithm>
#include <cmath>

namespace tavlo {

namespace {

// The curve parameter the basis is evaluated at; the resulting weights favour the newer history
// slots.
constexpr double kSmoothAt = 0.8;
constexpr int kOrder = 10;
constexpr int kPressureAlpha = 0x5A;
// Disk sizes v * (2.4 - v / 25) + 1 are positive only below v = 60.41; larger v stamp nothing, so
// the stamp loop stops there whatever radius a damaged width asks for.
constexpr double kLastStampedV = 60.41;
constexpr double kLargestDisk = 37.0; // the size at v = 30, the largest any v gives

// Cox-de Boor recursion of the order-10 B-spline basis on the knot table, at 0.8.
std::array<double, 10> computeWeights() {
    constexpr int nKnots = static_cast<int>(SmoothingKnots.size());
    std::array<double, nKnots - 1> basis{};
    // Order 1: only the knot interval holding 0.8 gets 1. With this table that is the one between
    // knot 9 and knot 10.
    for (int i = 0; i + 1 < nKnots; ++i)
        basis[i] = (SmoothingKnots[i] <= kSmoothAt && kSmoothAt < SmoothingKnots[i + 1]) ? 1 : 0;
    for (int k = 2; k <= kOrder; ++k) {
        // Works in place: at order k, basis[i] reads basis[i] and basis[i + 1] of order k - 1, and
        // i rises, so basis[i + 1] is still the old value when read.
        for (int i = 0; i + k < nKnots; ++i) {
            const double left = SmoothingKnots[i + k - 1] - SmoothingKnots[i];
            const double right = SmoothingKnots[i + k] - SmoothingKnots[i + 1];
            double v = 0;
            // Zero-length knot spans add nothing (0/0 counts as 0), which the repeated knots need.
            if (left != 0) v += (kSmoothAt - SmoothingKnots[i]) / left * basis[i];
            if (right != 0) v += (SmoothingKnots[i + k] - kSmoothAt) / right * basis[i + 1];
            basis[i] = v;
        }
    }
    std::array<double, 10> w{};
    // At 0.8 only the first ten order-10 functions have a support that holds the parameter, so the
    // rest are zero.
    std::copy_n(basis.begin(), 10, w.begin());
    return w;
}

// Delphi's Frac: keeps the sign of its argument.
double frac(double v) {
    // For example, frac(-1.3) is -0.3, where floor-based fractions would give 0.7.
    return v - std::trunc(v);
}

} // namespace

const std::array<double, 10>& SmoothingWeights() {
    // Computed once, on first use.
    static const std::array<double, 10> weights = computeWeights();
    return weights;
}

// B-spline weights sum to one, so a history filled with one point (as after BeginStroke) smooths
// to about that point.
TFloatPoint SmoothedPoint(const std::array<TIntPoint, 10>& history) {
    const auto& w = SmoothingWeights();
    double x = 0, y = 0;
    for (size_t j = 0; j < history.size(); ++j) {
        x += w[j] * history[j].X;
        y += w[j] * history[j].Y;
    }
    return {static_cast<float>(x), static_cast<float>(y)};
}

std::vector<double> TSmoothPen::PressureDiskSizes(double r) {
    std::vector<double> sizes;
    // Tries v = r, r - 1, … down to frac(r). For example, r = 2.5 gives v = 0.5, 1.5, 2.5 and
    // sizes 2.19, 4.51, 6.75.
    for (double v = frac(r); v <= r && v < kLastStampedV; v += 1.0) {
        const double size = PressureDiskSize(v);
        if (size > 0) sizes.push_back(size);
    }
    return sizes;
}

void TSmoothPen::BeginStroke(QPainter* graphics, int32_t x, int32_t y) {
    m_firstSegment = true;
    // Every slot holds the start, so the first smoothed points stay near it.
    m_history.fill({x, y});
    m_lastInput = {x, y};
    m_pos = {float(x), float(y)};
    m_pathPoint = m_pos;
    m_steps = 0;
    m_dirty = {};
    m_path.clear();
    // Cleared before the check, so a missing or inactive painter leaves the pen only tracking
    // positions.
    m_graphics = nullptr;
    if (!graphics || !graphics->isActive()) return;

    m_graphics = graphics;
    m_path.push_back(QPointF(x, y));
    m_runEnd = m_path.back();
    m_runContinues = false;
    m_pathHasPieces = false;
    m_pen = QPen(BgrColor(StrokeColor), StrokeWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    // Empty when the painter's bitmap cannot be blended directly; drawing then goes through the
    // painter.
    m_raster = RasterTargetOf(*graphics);
    m_visible = {};
    if (const QPaintDevice* dev = graphics->device()) {
        bool invertible = false;
        // The device rectangle mapped back to logical coordinates. A transform that cannot be
        // inverted leaves m_visible invalid, so walks are not culled.
        const QTransform inv = graphics->worldTransform().inverted(&invertible);
        if (invertible) m_visible = inv.mapRect(QRectF(0, 0, dev->width(), dev->height()));
        if (invertible && graphics->hasClipping()) m_visible &= graphics->clipBoundingRect();
    }
}

void TSmoothPen::StrokeTo(int32_t x, int32_t y) {
    // Only the player's pen skips repeats; the canvas pen walks again toward the same point.
    if (m_variant == TPenVariant::Player && m_lastInput == TIntPoint{x, y}) return;
    m_history[9] = {x, y};
    // The first segment's pressure walk starts at half the current width.
    if (m_firstSegment) PrevWidth = CurWidth / 2;
    drawSegment(FixedWidth);
    // Drops the oldest slot; slots 8 and 9 then both hold the newest point until the next write.
    std::copy(m_history.begin() + 1, m_history.end(), m_history.begin());
    m_firstSegment = false;
    m_lastInput = {x, y};
}

void TSmoothPen::EndStroke(int32_t x, int32_t y, bool live) {
    if (m_variant == TPenVariant::Player) {
        m_history[9] = {x, y};
        drawSegment(FixedWidth);
        finishStroke();
        return;
    }
    StrokeTo(x, y);
    m_history[9] = {x, y};
    // A fixed-width stroke gets one more fixed walk and an exact piece to (x, y), so the ink ends
    // at the real last point rather than behind the trailing filter.
    if (!PressureMode) {
        drawSegment(true);
        linePiece(QPointF(x, y));
    }
    // A path collected while drawing live would otherwise never reach the bitmap; no caller ends
    // a live stroke that way, and drawing it is the only outcome that keeps the ink.
    (void)live;
    finishStroke();
    // Reset for the next stroke.
    CurWidth = 0;
    PrevWidth = 0;
    DrawEachSegment = false;
}

QRect TSmoothPen::TakeDirtyRect() {
    // Rounds outward to whole device pixels.
    const QRect r = m_dirty.isEmpty() ? QRect() : m_dirty.toAlignedRect();
    m_dirty = {};
    return r;
}

void TSmoothPen::drawSegment(bool fixedWalk) {
    const TFloatPoint s = SmoothedPoint(m_history);
    const double px = m_pos.X, py = m_pos.Y;
    const double dx = double(s.X) - px, dy = double(s.Y) - py;
    // Chebyshev distance, so each step moves at most one pixel along the major axis. The epsilon
    // keeps a zero distance from dividing by zero and gives count 1.
    const double n = std::max(std::abs(dx), std::abs(dy)) + 0.000001;
    const double sx = dx / n, sy = dy / n;
    // "while k < n" for k = 0, 1, 2, ...: ceil(n) steps (input points are 32-bit integers, so n
    // stays far below the range of the count).
    const auto count = static_cast<int64_t>(std::ceil(n));
    if (fixedWalk)
        this->fixedWalk(px, py, sx, sy, count, n >= 0.6);
    else
        pressureWalk(px, py, sx, sy, count, n);
    // Counted even when culling drew nothing.
    m_steps += count;
    // A short walk snaps to the smoothed point. A longer one ends one step past the last drawn
    // position: (4, 1.14) in the example above.
    if (n < 0.6)
        m_pos = s;
    else
        m_pos = {float(px + double(count) * sx), float(py + double(count) * sy)};
}

void TSmoothPen::fixedWalk(double px, double py, double sx, double sy, int64_t count,
                           bool longWalk) {
    const auto at = [&](int64_t k) { return QPointF(px + double(k) * sx, py + double(k) * sy); };
    // The last drawn step; the walk's end position lies one step further on.
    const QPointF last = at(count - 1);
    if (m_graphics && DrawEachSegment) {
        int64_t first = 0, end = 0;
        // Only the steps near the visible area are drawn, with a reach of half the pen width plus
        // a margin.
        if (visibleRange(px, py, sx, sy, count, StrokeWidth / 2.0 + 2.0, first, end)) {
            m_graphics->setPen(m_pen);
            m_graphics->setBrush(Qt::NoBrush);
            // When culling dropped the first steps, the first piece starts at the step just before
            // the visible ones.
            QPointF from = first == 0 ? QPointF(m_pathPoint.X, m_pathPoint.Y) : at(first - 1);
            const QPointF start = from;
            for (int64_t k = first; k <= end; ++k) {
                const QPointF to = at(k);
                drawPiece(from, to);
                from = to;
            }
            markDirty(QRectF(start, from)
                          .normalized()
                          .adjusted(-StrokeWidth / 2.0 - 2, -StrokeWidth / 2.0 - 2,
                                    StrokeWidth / 2.0 + 2, StrokeWidth / 2.0 + 2));
        }
        // Pieces drawn at once are not part of the collected path.
        m_path.assign(1, last);
        m_runEnd = last;
        m_runContinues = false;
    } else if (m_graphics) {
        // The first piece runs from the path point to the walk's start; it continues the previous
        // walk's line unless that walk jumped or was a single step.
        const QPointF p0 = at(0);
        // A run that the previous walk did not continue becomes a vertex.
        if (!m_runContinues) commitRun();
        m_runEnd = p0;
        // With two or more steps, p0 is a corner (from the path point to p0 the direction may
        // differ), and the run then goes straight on to the last step.
        if (count >= 2) {
            commitRun();
            m_runEnd = last;
        }
        m_runContinues = longWalk && count >= 2;
        m_pathHasPieces = true;
    }
    // Updated even without a painter, so position tracking stays consistent.
    m_pathPoint = {float(last.x()), float(last.y())};
}

void TSmoothPen::pressureWalk(double px, double py, double sx, double sy, int64_t count, double n) {
    if (!m_graphics) return;
    const double delta = CurWidth - PrevWidth;
    const double sign = delta >= 0 ? 1.0 : -1.0;
    const double r0 = PrevWidth / 2.0;
    // The radius moves linearly across the walk. PrevWidth 4, CurWidth 8 and n = 4 give radii 2,
    // 2.5, 3, 3.5 at k = 0 … 3.
    const double dr = sign * std::abs(delta) / 2.0 / n;
    int64_t first = 0, end = 0;
    // Reach is the largest disk, since no disk size exceeds it.
    if (!visibleRange(px, py, sx, sy, count, kLargestDisk + 2.0, first, end)) return;

    const QColor color = BgrColor(StrokeColor, kPressureAlpha);
    m_graphics->setPen(Qt::NoPen);
    m_graphics->setBrush(color);
    for (int64_t k = first; k <= end; ++k) {
        const double x = px + double(k) * sx, y = py + double(k) * sy;
        const double r = r0 + double(k) * dr;
        for (double v = frac(r); v <= r && v < kLastStampedV; v += 1.0) {
            const double size = PressureDiskSize(v);
            if (!(size > 0)) continue;
            // Each disk is blended on its own: overlapping disks pile up.
            if (m_raster) {
                // A disk's top-left corner sits at the walk position, so its centre is offset by
                // half its size.
                const QPointF centre(x + size / 2, y + size / 2);
                BlendCapsule(*m_raster, centre, centre, size / 2, color);
            } else {
                m_graphics->drawEllipse(QRectF(x, y, size, size));
            }
        }
    }
    const QPointF a(px + double(first) * sx, py + double(first) * sy);
    const QPointF b(px + double(end) * sx, py + double(end) * sy);
    // Disks hang to the right of and below each position, so the box grows that way by the largest
    // disk.
    markDirty(QRectF(a, b).normalized().adjusted(-2, -2, kLargestDisk + 2, kLargestDisk + 2));
}

void TSmoothPen::drawPiece(QPointF from, QPointF to) {
    // A zero-length piece is a round dot of the pen's width; the raster engine would draw nothing.
    if (from == to)
        m_graphics->drawPoint(to);
    else
        m_graphics->drawLine(QLineF(from, to));
}

void TSmoothPen::linePiece(QPointF to) {
    if (m_graphics && DrawEachSegment) {
        m_graphics->setPen(m_pen);
        m_graphics->setBrush(Qt::NoBrush);
        const QPointF from(m_pathPoint.X, m_pathPoint.Y);
        drawPiece(from, to);
        const double reach = StrokeWidth / 2.0 + 2;
        markDirty(QRectF(from, to).normalized().adjusted(-reach, -reach, reach, reach));
        // Restarts the collected path at the exact end point.
        m_path.assign(1, to);
        m_runEnd = to;
    } else if (m_graphics) {
        // The current run becomes a vertex, and the straight piece to `to` is the new run,
        // committed later.
        commitRun();
        m_runEnd = to;
        m_pathHasPieces = true;
    }
    // A closing piece never extends into a following walk.
    m_runContinues = false;
    m_pathPoint = {float(to.x()), float(to.y())};
}

void TSmoothPen::commitRun() {
    // Keeps the path free of consecutive duplicate vertices.
    if (m_path.empty() || m_path.back() != m_runEnd) m_path.push_back(m_runEnd);
}

void TSmoothPen::finishStroke() {
    // Only collected mode draws here; pieces drawn at once are already on the bitmap.
    if (m_graphics && !DrawEachSegment && m_pathHasPieces) {
        commitRun();
        // The direct raster path needs a positive width; otherwise the painter overload decides.
        if (m_raster && StrokeWidth > 0)
            DrawRoundPolyline(*m_raster, m_path, m_pen.color(), StrokeWidth);
        else
            DrawRoundPolyline(*m_graphics, m_path, m_pen.color(), StrokeWidth);
        // (QRectF::united ignores the empty rectangle of a single point.)
        double left = m_path.front().x(), right = left;
        double top = m_path.front().y(), bottom = top;
        for (const QPointF& p : m_path) {
            left = std::min(left, p.x());
            right = std::max(right, p.x());
            top = std::min(top, p.y());
            bottom = std::max(bottom, p.y());
        }
        const double reach = StrokeWidth / 2.0 + 2;
        markDirty(QRectF(QPointF(left, top), QPointF(right, bottom))
                      .adjusted(-reach, -reach, reach, reach));
    }
    // Releases the path and every painter-bound field, so nothing refers to the painter after the
    // stroke.
    m_path.clear();
    m_path.shrink_to_fit();
    m_pathHasPieces = false;
    m_graphics = nullptr;
    m_raster.reset();
}

void TSmoothPen::markDirty(const QRectF& logical) {
    if (!m_graphics) return;
    // The device-space bounding box of the logical rectangle under the painter's transform.
    const QRectF dev = m_graphics->worldTransform().mapRect(logical);
    // The first box replaces the empty rectangle instead of being united with it.
    m_dirty = m_dirty.isEmpty() ? dev : m_dirty.united(dev);
}

bool TSmoothPen::visibleRange(double px, double py, double sx, double sy, int64_t count,
                              double reach, int64_t& first, int64_t& last) const {
    // Without culling, the whole range 0 … count - 1 is returned.
    first = 0;
    last = count - 1;
    if (count <= 0) return false;
    if (!m_visible.isValid()) return true;
    const QRectF v = m_visible.adjusted(-reach, -reach, reach, reach);
    double lo = 0, hi = double(count - 1);
    // Narrows the step range [lo, hi] to where the coordinate p + k * s lies in [a, b]. A zero
    // step keeps the range only if p itself is inside.
    const auto clip = [&](double p, double s, double a, double b) {
        if (s == 0) return p >= a && p <= b;
        double t1 = (a - p) / s, t2 = (b - p) / s;
        if (t1 > t2) std::swap(t1, t2);
        lo = std::max(lo, t1);
        hi = std::min(hi, t2);
        return lo <= hi;
    };
    if (!clip(px, sx, v.left(), v.right()) || !clip(py, sy, v.top(), v.bottom())) return false;
    // Widened by one step at each end to allow for rounding, then clamped. For example, px = 0, sx
    // = 1, count = 100 and a padded x range of [50, 60] give first = 49 and last = 61.
    first = std::max<int64_t>(0, static_cast<int64_t>(std::floor(lo)) - 1);
    last = std::min<int64_t>(count - 1, static_cast<int64_t>(std::ceil(hi)) + 1);
    return first <= last;
}

} // namespace tavlo
