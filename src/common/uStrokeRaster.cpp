#include "uStrokeRaster.h"

#include <QImage>
#include <QPainterPath>
#include <QPen>

#include <cmath>
#include <unordered_map>
#include <vector>

namespace tavlo {

namespace {

// Disk centres are placed to an eighth of a pixel; the error (at most 1/16 px) is far below what
// anti-aliasing shows.
constexpr int kSubPixel = 8;
// Widths above this are rare enough to draw directly; their sprites would be large.
constexpr double kMaxSpriteWidth = 256.0;
// Sprites are tiny; the bound only keeps a long session with many colours from growing forever.
constexpr size_t kMaxSprites = 8192;

struct TDiskSprite {
    QImage Image;
    int Half = 0; // offset of the disk's whole-pixel centre inside the sprite
};

// One cache per thread: note rebuilds render bands on several threads at once.
thread_local std::unordered_map<uint64_t, TDiskSprite> t_sprites;

const TDiskSprite& diskSprite(QRgb rgba, double width, int fx, int fy) {
    const auto widthKey = static_cast<uint64_t>(std::lround(width * kSubPixel));
    const uint64_t key = (uint64_t{rgba} << 32) | (widthKey << 8) | (uint64_t(fx) << 4) | fy;
    const auto found = t_sprites.find(key);
    if (found != t_sprites.end()) return found->second;
    if (t_sprites.size() >= kMaxSprites) t_sprites.clear();

    TDiskSprite s;
    const int size = static_cast<int>(std::ceil(width)) + 4;
    s.Half = size / 2;
    s.Image = QImage(size, size, QImage::Format_ARGB32_Premultiplied);
    s.Image.fill(Qt::transparent);
    QPainter p(&s.Image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgba(rgba));
    const double r = width / 2.0;
    p.drawEllipse(QPointF(s.Half + double(fx) / kSubPixel, s.Half + double(fy) / kSubPixel), r, r);
    p.end();
    return t_sprites.emplace(key, std::move(s)).first->second;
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

} // namespace

bool IsRigidTransform(const QTransform& t) {
    constexpr double eps = 1e-9;
    if (t.m13() != 0.0 || t.m23() != 0.0 || t.m33() != 1.0) return false;
    return std::abs(t.m11() * t.m11() + t.m12() * t.m12() - 1.0) < eps &&
           std::abs(t.m21() * t.m21() + t.m22() * t.m22() - 1.0) < eps &&
           std::abs(t.m11() * t.m21() + t.m12() * t.m22()) < eps;
}

void BlitDisk(QPainter& g, QPointF centre, const QColor& color, double width) {
    if (!(width > 0) || !std::isfinite(centre.x()) || !std::isfinite(centre.y())) return;
    if (width > kMaxSpriteWidth) {
        g.save();
        g.setPen(Qt::NoPen);
        g.setBrush(color);
        g.drawEllipse(centre, width / 2, width / 2);
        g.restore();
        return;
    }
    double gx = std::floor(centre.x()), gy = std::floor(centre.y());
    int fx = static_cast<int>(std::lround((centre.x() - gx) * kSubPixel));
    int fy = static_cast<int>(std::lround((centre.y() - gy) * kSubPixel));
    if (fx == kSubPixel) fx = 0, gx += 1;
    if (fy == kSubPixel) fy = 0, gy += 1;
    const TDiskSprite& s = diskSprite(color.rgba(), width, fx, fy);
    g.drawImage(QPointF(gx - s.Half, gy - s.Half), s.Image);
}

void DrawRoundPolyline(QPainter& g, std::span<const QPointF> points, const QColor& color,
                       double width) {
    if (points.empty() || !g.isActive()) return;
    const QTransform t = g.worldTransform();
    const bool fast = color.alpha() == 255 && width >= 1.0 && width <= kMaxSpriteWidth &&
                      g.compositionMode() == QPainter::CompositionMode_SourceOver &&
                      IsRigidTransform(t) && g.device() != nullptr;
    if (!fast) {
        strokeWithPainter(g, points, color, width);
        return;
    }

    std::vector<QPointF> dev;
    dev.reserve(points.size());
    for (const QPointF& p : points) {
        const QPointF d = t.map(p);
        if (!std::isfinite(d.x()) || !std::isfinite(d.y())) return;
        if (dev.empty() || dev.back() != d) dev.push_back(d);
    }

    const double reach = width / 2.0 + 2.0;
    QRectF visible(0, 0, g.device()->width(), g.device()->height());
    if (g.hasClipping()) visible &= t.mapRect(g.clipBoundingRect());
    visible.adjust(-reach, -reach, reach, reach);
    g.save();
    g.resetTransform();
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(color, width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    g.setBrush(Qt::NoBrush);
    for (size_t i = 1; i < dev.size(); ++i) {
        const QPointF& a = dev[i - 1];
        const QPointF& b = dev[i];
        const QRectF box(QPointF(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                         QPointF(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
        if (box.right() < visible.left() || box.left() > visible.right() ||
            box.bottom() < visible.top() || box.top() > visible.bottom())
            continue;
        g.drawLine(QLineF(a, b));
    }
    for (const QPointF& v : dev)
        if (visible.contains(v)) BlitDisk(g, v, color, width);
    g.restore();
}

} // namespace tavlo
