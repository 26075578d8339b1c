#include "uStrokeRaster.h"

#include <QImage>
#include <QPainterPath>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tavlo {

namespace {

// x * a / 255 on the four bytes of a premultiplied pixel at once (rounded as the raster engine
// rounds).
inline uint32_t byteMul(uint32_t x, uint32_t a) {
    uint32_t t = (x & 0xff00ff) * a;
    t = (t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8;
    t &= 0xff00ff;
    x = ((x >> 8) & 0xff00ff) * a;
    x = (x + ((x >> 8) & 0xff00ff) + 0x800080);
    x &= 0xff00ff00;
    return x | t;
}

struct TInk {
    uint32_t Opaque; // the colour at its full alpha, premultiplied
    uint32_t Alpha;

    explicit TInk(const QColor& c) : Opaque(qPremultiply(c.rgba())), Alpha(uint32_t(c.alpha())) {}

    // Source-over of the ink at `coverage` (0..1] onto *p.
    void blend(uint32_t* p, double coverage) const {
        const auto c = uint32_t(coverage * 255.0 + 0.5);
        if (c == 0) return;
        const uint32_t src = c >= 255 ? Opaque : byteMul(Opaque, c);
        *p = src + byteMul(*p, 255 - (src >> 24));
    }
    void fill(uint32_t* p, int n) const {
        if (Alpha == 255) {
            std::fill(p, p + n, Opaque);
            return;
        }
        const uint32_t keep = 255 - Alpha;
        for (int i = 0; i < n; ++i)
            p[i] = Opaque + byteMul(p[i], keep);
    }
};

// A capsule in device pixels: the points within Radius of the segment A-B.
class TCapsule {
public:
    TCapsule(QPointF a, QPointF b, double radius) : m_ax(a.x()), m_ay(a.y()), m_radius(radius) {
        const double dx = b.x() - a.x(), dy = b.y() - a.y();
        m_length = std::sqrt(dx * dx + dy * dy);
        if (m_length > 1e-9) {
            m_ux = dx / m_length;
            m_uy = dy / m_length;
        } else {
            m_length = 0;
        }
        m_bx = m_ax + m_ux * m_length;
        m_by = m_ay + m_uy * m_length;
        m_invUx = m_ux != 0 ? 1.0 / m_ux : 0.0;
        m_invUy = m_uy != 0 ? 1.0 / m_uy : 0.0;
    }

    double distance(double x, double y) const {
        const double px = x - m_ax, py = y - m_ay;
        const double t = px * m_ux + py * m_uy;
        // Beside the segment the distance is the perpendicular one; only the ends need a root.
        if (t > 0 && t < m_length) return std::abs(py * m_ux - px * m_uy);
        const double c = std::clamp(t, 0.0, m_length);
        const double ex = px - c * m_ux, ey = py - c * m_uy;
        return std::sqrt(ex * ex + ey * ey);
    }

    // The x interval of the row y where the distance is at most rho (the capsule is convex, so
    // its cross-section is one interval: the hull of those of its end disks and its middle).
    bool span(double y, double rho, double& left, double& right) const {
        left = INFINITY;
        right = -INFINITY;
        if (rho < 0) return false;
        disk(m_ax, m_ay, y, rho, left, right);
        if (m_length == 0) return left <= right;
        disk(m_bx, m_by, y, rho, left, right);
        // Middle: 0 <= (p - a).u <= length and |(p - a).n| <= rho with n = (-uy, ux); along the
        // row both are linear in X = x - ax.
        const double Y = y - m_ay;
        double lo = -INFINITY, hi = INFINITY;
        if (m_ux != 0) {
            const double c = Y * m_uy;
            narrow((0 - c) * m_invUx, (m_length - c) * m_invUx, lo, hi);
        } else if (Y * m_uy < 0 || Y * m_uy > m_length) {
            return left <= right;
        }
        if (m_uy != 0) {
            const double c = Y * m_ux;
            narrow((c + rho) * m_invUy, (c - rho) * m_invUy, lo, hi);
        } else if (std::abs(Y * m_ux) > rho) {
            return left <= right;
        }
        if (lo <= hi) {
            left = std::min(left, m_ax + lo);
            right = std::max(right, m_ax + hi);
        }
        return left <= right;
    }

    double top() const { return std::min(m_ay, m_by) - m_radius - 1; }
    double bottom() const { return std::max(m_ay, m_by) + m_radius + 1; }

private:
    static void disk(double cx, double cy, double y, double rho, double& left, double& right) {
        const double dy = y - cy;
        if (std::abs(dy) > rho) return;
        const double h = std::sqrt(rho * rho - dy * dy);
        left = std::min(left, cx - h);
        right = std::max(right, cx + h);
    }
    static void narrow(double x1, double x2, double& lo, double& hi) {
        if (x1 > x2) std::swap(x1, x2);
        lo = std::max(lo, x1);
        hi = std::min(hi, x2);
    }

    double m_ax, m_ay, m_bx = 0, m_by = 0;
    double m_radius;
    double m_ux = 1, m_uy = 0, m_length = 0;
    double m_invUx = 0, m_invUy = 0;
};

// A small disk, where the one-pixel ramp below would add a visible share of area (pi / 12 px^2
// whatever the radius): coverage counted on a 4 x 4 grid of samples per pixel.
void blendSmallDisk(const TRasterTarget& t, QPointF c, double radius, const TInk& ink) {
    const QRect& clip = t.Clip;
    const int x0 = int(std::max(double(clip.left()), std::floor(c.x() - radius)));
    const int x1 = int(std::min(double(clip.right()), std::floor(c.x() + radius)));
    const int y0 = int(std::max(double(clip.top()), std::floor(c.y() - radius)));
    const int y1 = int(std::min(double(clip.bottom()), std::floor(c.y() + radius)));
    const double r2 = radius * radius;
    for (int y = y0; y <= y1; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(t.Bits + t.Stride * y);
        for (int x = x0; x <= x1; ++x) {
            int inside = 0;
            for (int j = 0; j < 4; ++j) {
                const double dy = y + (j + 0.5) / 4 - c.y();
                for (int i = 0; i < 4; ++i) {
                    const double dx = x + (i + 0.5) / 4 - c.x();
                    inside += dx * dx + dy * dy <= r2;
                }
            }
            if (inside) ink.blend(row + x, inside / 16.0);
        }
    }
}

// Pixels whose centre lies within radius - 0.5 are covered fully, those beyond radius + 0.5 not
// at all, and the coverage falls linearly with the distance in between.
void blendCapsuleDevice(const TRasterTarget& t, QPointF a, QPointF b, double radius,
                        const TInk& ink) {
    if (!(radius > 0) || !std::isfinite(a.x()) || !std::isfinite(a.y()) || !std::isfinite(b.x()) ||
        !std::isfinite(b.y()))
        return;
    if (radius < 2 && a == b) {
        blendSmallDisk(t, a, radius, ink);
        return;
    }
    const TCapsule cap(a, b, radius);
    const QRect& clip = t.Clip;
    const double top = std::max(cap.top(), double(clip.top()));
    const double bottom = std::min(cap.bottom(), double(clip.bottom()) + 1);
    if (top >= bottom) return;
    const double outer = radius + 0.5;
    const double clipLeft = clip.left(), clipRight = clip.right();
    for (int y = int(std::floor(top)), yEnd = int(std::ceil(bottom)); y < yEnd; ++y) {
        if (y < clip.top() || y > clip.bottom()) continue;
        const double cy = y + 0.5;
        double l, r;
        if (!cap.span(cy, outer, l, r)) continue;
        // Pixel x has its centre at x + 0.5.
        int xs = int(std::max(clipLeft, std::ceil(l - 0.5)));
        int xe = int(std::min(clipRight, std::floor(r - 0.5)));
        auto* row = reinterpret_cast<uint32_t*>(t.Bits + t.Stride * y);
        // Along a row the distance to the segment is convex, so the coverage rises to full and
        // falls again: blend the fringe from each end inwards and fill what lies between.
        for (; xs <= xe; ++xs) {
            const double cov = outer - cap.distance(xs + 0.5, cy);
            if (cov >= 1) break;
            if (cov > 0) ink.blend(row + xs, cov);
        }
        for (; xe > xs; --xe) {
            const double cov = outer - cap.distance(xe + 0.5, cy);
            if (cov >= 1) break;
            if (cov > 0) ink.blend(row + xe, cov);
        }
        if (xs <= xe) ink.fill(row + xs, xe - xs + 1);
    }
}

void strokeWithPainter(QPainter& g, std::span<const QPointF> points, const QColor& color,
                       double width) {
    g.save();
    g.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    g.setBrush(Qt::NoBrush);
    bool allEqual = true;
    for (const QPointF& p : points)
        if (p != points.front()) allEqual = false;
    if (allEqual) {
        // The raster engine draws nothing for a zero-length line; ink of that shape is a dot.
        g.drawPoint(points.front());
    } else {
        QPainterPath path(points.front());
        for (size_t i = 1; i < points.size(); ++i)
            path.lineTo(points[i]);
        g.drawPath(path);
    }
    g.restore();
}

bool near(double a, double b) {
    return std::abs(a - b) < 1e-6;
}

} // namespace

bool IsRigidTransform(const QTransform& t) {
    constexpr double eps = 1e-9;
    if (t.m13() != 0.0 || t.m23() != 0.0 || t.m33() != 1.0) return false;
    return std::abs(t.m11() * t.m11() + t.m12() * t.m12() - 1.0) < eps &&
           std::abs(t.m21() * t.m21() + t.m22() * t.m22() - 1.0) < eps &&
           std::abs(t.m11() * t.m21() + t.m12() * t.m22()) < eps;
}

std::optional<TRasterTarget> RasterTargetOf(QPainter& g) {
    if (!g.isActive()) return {};
    QPaintDevice* dev = g.device();
    if (!dev || dev->devType() != QInternal::Image) return {};
    auto* img = static_cast<QImage*>(dev);
    if (img->format() != QImage::Format_ARGB32_Premultiplied &&
        img->format() != QImage::Format_RGB32)
        return {};
    if (img->devicePixelRatio() != 1.0 || g.opacity() != 1.0 ||
        g.compositionMode() != QPainter::CompositionMode_SourceOver ||
        !g.testRenderHint(QPainter::Antialiasing))
        return {};
    TRasterTarget t;
    t.ToDevice = g.worldTransform();
    if (!IsRigidTransform(t.ToDevice)) return {};
    t.Clip = img->rect();
    if (g.hasClipping()) {
        // Only a clip that is a rectangle of the device can be honoured by rows and columns.
        const QPolygonF poly = g.clipPath().toFillPolygon(t.ToDevice);
        const QRectF r = poly.boundingRect();
        for (const QPointF& p : poly)
            if (!(near(p.x(), r.left()) || near(p.x(), r.right())) ||
                !(near(p.y(), r.top()) || near(p.y(), r.bottom())))
                return {};
        t.Clip &= QRect(QPoint(int(std::lround(r.left())), int(std::lround(r.top()))),
                        QPoint(int(std::lround(r.right())) - 1, int(std::lround(r.bottom())) - 1));
    }
    // The address the raster engine writes to: taken without detaching, as the engine does.
    t.Bits = const_cast<uchar*>(img->constBits());
    t.Stride = img->bytesPerLine();
    return t;
}

void BlendCapsule(const TRasterTarget& t, QPointF a, QPointF b, double radius, QColor color) {
    blendCapsuleDevice(t, t.ToDevice.map(a), t.ToDevice.map(b), radius, TInk(color));
}

void DrawRoundPolyline(const TRasterTarget& t, std::span<const QPointF> points, const QColor& color,
                       double width) {
    if (points.empty() || !(width > 0)) return;
    std::vector<QPointF> dev;
    dev.reserve(points.size());
    for (const QPointF& p : points) {
        const QPointF d = t.ToDevice.map(p);
        if (dev.empty() || dev.back() != d) dev.push_back(d);
    }
    const TInk ink(color);
    if (dev.size() == 1) blendCapsuleDevice(t, dev[0], dev[0], width / 2, ink);
    for (size_t i = 1; i < dev.size(); ++i)
        blendCapsuleDevice(t, dev[i - 1], dev[i], width / 2, ink);
}

void DrawRoundPolyline(QPainter& g, std::span<const QPointF> points, const QColor& color,
                       double width) {
    if (points.empty() || !g.isActive()) return;
    std::optional<TRasterTarget> target;
    if (color.alpha() == 255 && width > 0 && std::isfinite(width)) target = RasterTargetOf(g);
    if (target)
        DrawRoundPolyline(*target, points, color, width);
    else
        strokeWithPainter(g, points, color, width);
}

} // namespace tavlo
