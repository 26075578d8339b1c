/*
 * Draws document objects onto a QPainter or QImage, rebuilds a whole note bitmap from its
 * document, and works out the rectangles for copying the bitmap to the screen. Each public
 * RenderObject overload ends in renderObject, which checks the kind and the coordinate map, saves
 * the painter, applies the object's rotation and hands off to the renderer for that kind.
 * RebuildNote paints the backgrounds first. It then decodes pictures and gathers stroke points and
 * device extents on the calling thread, and splits the rows into bands. Worker threads from a
 * shared pool draw the bands on clipped views of the same pixels; the logo comes last, and the
 * caller's picture cache is trimmed. TPictureCache keeps decoded images by path, reloads one when
 * the file's size or modification time changes, and drops entries not asked for between two Trim
 * calls.
 */
#include "uRender.h"

#include "uHelpers.h"
#include "uStrokeRaster.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPainterPath>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace tavlo {

namespace {

// Alpha used for every transparent object and transparent click dot, out of 255.
constexpr int kTransparentAlpha = 127;

// Used to skip drawing when a mapped point or box holds NaN or infinity.
bool finite(const QPointF& p) {
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

bool finite(const QRectF& r) {
    return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width()) &&
           std::isfinite(r.height());
}

// Pen widths come from files; a negative or non-numeric width draws as the thinnest line.
double penWidth(double w) {
    // Zero gives Qt's cosmetic pen, which is one pixel wide whatever the world transform.
    return std::isfinite(w) && w > 0 ? w : 0.0;
}

// Transparent objects take kTransparentAlpha and all others are fully opaque; BgrColor turns the
// stored colour value into a QColor.
QColor objectColor(const TDrawRecord& obj) {
    return BgrColor(obj.Color, obj.Transparent ? kTransparentAlpha : 255);
}

// Restores the painter however a renderer leaves.
class TPainterScope {
public:
    // save here and restore in the destructor always come in pairs, and the restore also runs when
    // an exception unwinds out of renderObject's try block.
    explicit TPainterScope(QPainter& g) : m_g(g) { m_g.save(); }
    ~TPainterScope() { m_g.restore(); }
    // No copies, so one scope can never restore the painter twice.
    TPainterScope(const TPainterScope&) = delete;
    TPainterScope& operator=(const TPainterScope&) = delete;

private:
    // A reference: the painter must outlive the scope.
    QPainter& m_g;
};

// A line with the painter's pen; a zero-length one is the round (or square) dot its caps make,
// which the raster engine would not draw.
void strokeLine(QPainter& g, QPointF a, QPointF b) {
    // Exact comparison, so only points that map to the very same position count as a dot.
    if (a == b)
        g.drawPoint(a);
    else
        g.drawLine(QLineF(a, b));
}

QString pictureFile(const std::string& fileName, const QString& folder) {
    // The stored name is taken as UTF-8 bytes.
    const QString name = QString::fromUtf8(fileName.data(), qsizetype(fileName.size()));
    // An empty result makes every lookup return a null image, so a rejected name or a missing work
    // folder draws nothing.
    if (!IsBareFileName(name) || folder.isEmpty()) return {};
    return QDir(folder).filePath(name);
}

// Where pictures come from while painting: RebuildNote decodes them before it starts its bands.
using TPictureLookup = std::function<QImage(const QString&)>;

// Picks the format from the file content rather than the extension. Images with alpha are
// converted to premultiplied ARGB; images without alpha are kept as they were read.
QImage loadPicture(const QString& path) {
    if (path.isEmpty()) return {};
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    QImage img = reader.read();
    if (img.isNull()) return {};
    if (img.format() != QImage::Format_ARGB32_Premultiplied && img.hasAlphaChannel())
        img.convertTo(QImage::Format_ARGB32_Premultiplied);
    return img;
}

// ---- the renderers of each kind ----

void renderPicture(QPainter& g, const TDrawRecord& obj, const TCoordMap& map,
                   const TRenderParams& params, const TPictureLookup& lookup) {
    // The image is stretched over the mapped Bounds; any rotation is already in the painter's
    // world transform.
    const QImage img = lookup(pictureFile(obj.FileName, params.WorkFolder));
    const QRectF box = map.ObjToBmpF(obj.Bounds);
    if (img.isNull() || !finite(box)) return;
    g.drawImage(box, img);
}

void renderSmoothStroke(QPainter& g, const TDrawRecord& obj, const TStrokePoints& points,
                        const TCoordMap& map, TPenVariant variant) {
    // The pen takes its colour, width and pressure flag from the record; UsedPressure counts as on
    // for any nonzero value.
    TSmoothPen pen(variant);
    pen.StrokeColor = obj.Color;
    pen.StrokeWidth = obj.LineWidth;
    pen.FixedWidth = true;
    pen.PressureMode = obj.UsedPressure != 0;
    pen.DrawEachSegment = false;
    bool begun = false;
    QPoint first, last;
    // Points before the first phDown are skipped, and the first phUp ends the stroke, so nothing
    // after that release is drawn.
    for (size_t i = 0; i < points.size(); ++i) {
        const TPoints& p = points[i];
        const QPoint q = map.ObjToBmp(p.CurPt);
        if (!begun) {
            if (p.Phase != phDown) continue;
            pen.BeginStroke(&g, q.x(), q.y());
            begun = true;
            first = last = q;
            continue;
        }
        if (p.Phase == phUp) {
            pen.EndStroke(q.x(), q.y(), false);
            // A release on the press pixel, for example a press and a release both mapping to
            // (10,10), adds the opaque click dot over the stroke.
            if (q == first) DrawClickDot(g, q, obj.LineWidth, obj.Color, false);
            return;
        }
        pen.StrokeTo(q.x(), q.y());
        last = q;
    }
    // A stroke cut short (no release point) is finished at its last point, so its ink shows.
    if (begun) pen.EndStroke(last.x(), last.y(), false);
}

// Unlike the opaque pens, this one ignores each point's Phase and draws every point as given.
void renderTransparentStroke(QPainter& g, const TDrawRecord& obj, const TStrokePoints& points,
                             const TCoordMap& map) {
    if (points.empty()) return;
    const QColor color = BgrColor(obj.Color, kTransparentAlpha);
    // Two points draw only a disc at the second point, as wide as LineWidth. The box starts at w /
    // 2 in integer division, so w = 5 gives a box from last - 2 that is 5 wide.
    if (points.size() == 2) {
        const QPoint last = map.ObjToBmp(points[1].CurPt);
        const int w = obj.LineWidth;
        if (w <= 0) return;
        g.setPen(Qt::NoPen);
        g.setBrush(color);
        g.drawEllipse(QRectF(last.x() - w / 2, last.y() - w / 2, w, w));
        return;
    }
    // One path, so that overlapping parts of the stroke are not darkened twice.
    g.setPen(QPen(color, penWidth(obj.LineWidth), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // With no brush, the path is only stroked, never filled, even where it closes on itself.
    g.setBrush(Qt::NoBrush);
    const QPointF start = map.ObjToBmp(points[0].CurPt);
    QPainterPath path(start);
    bool moved = false;
    for (size_t i = 1; i < points.size(); ++i) {
        const QPointF q = map.ObjToBmp(points[i].CurPt);
        // moved stays false only when every point maps to the start pixel. In that case a
        // round-capped point is drawn instead of an empty path.
        moved = moved || q != start;
        path.lineTo(q);
    }
    if (moved)
        g.drawPath(path);
    else
        g.drawPoint(start);
}

// Pressure-mode pen with a width that varies along the stroke; like the smooth stroke, it starts
// at the first phDown.
void renderPressureBrush(QPainter& g, const TDrawRecord& obj, const TStrokePoints& points,
                         const TCoordMap& map, TPenVariant variant) {
    TSmoothPen pen(variant);
    pen.StrokeColor = obj.Color;
    pen.StrokeWidth = obj.LineWidth;
    pen.FixedWidth = false;
    pen.PressureMode = true;
    // A point's pressure width is capped at 2.1 times LineWidth; for LineWidth 10 the cap is 21.
    const double cap = double(obj.LineWidth) * 2.1;
    bool begun = false;
    for (size_t i = 0; i < points.size(); ++i) {
        const TPoints& p = points[i];
        const QPoint q = map.ObjToBmp(p.CurPt);
        if (!begun) {
            if (p.Phase != phDown) continue;
            pen.BeginStroke(&g, q.x(), q.y());
            begun = true;
            continue;
        }
        // The release point draws nothing: live, the stroke's last segment is not drawn either.
        if (p.Phase == phUp) return;
        pen.CurWidth = std::min(p.PressureWidth, cap);
        pen.StrokeTo(q.x(), q.y());
        // The next segment starts from the width this one ended with.
        pen.PrevWidth = pen.CurWidth;
    }
}

// A plain QPen whose width changes per segment. For points A (width 4), B (width 6) and C, AB is
// drawn 4 wide and BC 6 wide.
void renderSpeedBrush(QPainter& g, const TDrawRecord& obj, const TStrokePoints& points,
                      const TCoordMap& map) {
    QPen pen(BgrColor(obj.Color), 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    g.setBrush(Qt::NoBrush);
    bool begun = false;
    QPoint first, prev;
    for (size_t i = 0; i < points.size(); ++i) {
        const TPoints& p = points[i];
        const QPoint q = map.ObjToBmp(p.CurPt);
        if (!begun) {
            if (p.Phase != phDown) continue;
            begun = true;
            first = prev = q;
            // Width of the first segment, taken from the press point.
            pen.setWidthF(penWidth(p.SpeedWidth));
            continue;
        }
        if (p.Phase == phUp) {
            if (q == first) DrawClickDot(g, q, obj.LineWidth, obj.Color, false);
            return;
        }
        // Each segment takes the width of the point it starts from.
        g.setPen(pen);
        strokeLine(g, prev, q);
        // QPainter copied the pen in setPen, so changing it here affects only the next segment.
        pen.setWidthF(penWidth(p.SpeedWidth));
        prev = q;
    }
}

void renderFigure(QPainter& g, const TDrawRecord& obj, const TCoordMap& map) {
    const QColor color = objectColor(obj);
    // Shared by every figure kind; the filled kinds use only the colour.
    const double width = penWidth(obj.LineWidth);
    switch (obj.Kind) {
    case kindLine: {
        g.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin));
        strokeLine(g, map.ObjToBmp(obj.CurStart), map.ObjToBmp(obj.CurEnd));
        return;
    }
    case kindRectangle:
    case kindEllipse:
    case kindFillRectangle:
    case kindFillEllipse: {
        const QRectF box = map.ObjToBmpF(obj.Bounds);
        if (!finite(box)) return;
        // Filled kinds have no outline, so their edge is the exact box; outlined kinds centre a
        // flat-capped, mitred pen on the box edge.
        const bool filled = obj.Kind == kindFillRectangle || obj.Kind == kindFillEllipse;
        if (filled) {
            g.setPen(Qt::NoPen);
            g.setBrush(color);
        } else {
            g.setPen(QPen(color, width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
            g.setBrush(Qt::NoBrush);
        }
        if (obj.Kind == kindRectangle || obj.Kind == kindFillRectangle)
            g.drawRect(box);
        else
            g.drawEllipse(box);
        return;
    }
    case kindBArrow:
    case kindEArrow: {
        const QPoint s = map.ObjToBmp(obj.CurStart);
        const QPoint e = map.ObjToBmp(obj.CurEnd);
        // The heads are computed in bitmap pixels after mapping, so they keep the same pixel size
        // at any target scale.
        const TArrowHead atEnd = ArrowHeadPoints(s, e);
        // Shaft and heads go into one path that is stroked once with a single pen.
        QPainterPath path(s);
        path.lineTo(e);
        path.moveTo(atEnd.First);
        path.lineTo(e);
        path.lineTo(atEnd.Second);
        if (obj.Kind == kindBArrow) {
            // With the ends swapped, the second head points back at the start.
            const TArrowHead atStart = ArrowHeadPoints(e, s);
            path.moveTo(atStart.First);
            path.lineTo(s);
            path.lineTo(atStart.Second);
        }
        g.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        g.setBrush(Qt::NoBrush);
        g.drawPath(path);
        return;
    }
    default:
        return;
    }
}

void renderObject(QPainter& g, QSize target, const TDrawRecord& obj, const TStrokePoints& points,
                  const TRenderParams& params, const TPictureLookup& lookup) {
    // Kinds outside this range have no renderer and draw nothing.
    if (obj.Kind < kindPicture || obj.Kind > kindEArrow) return;
    const TCoordMap map(obj, target);
    // A zero or negative base or target size draws nothing instead of dividing by zero.
    if (!map.IsValid()) return;
    try {
        TPainterScope scope(g);
        g.setRenderHint(QPainter::Antialiasing, true);
        g.setRenderHint(QPainter::SmoothPixmapTransform, true);
        g.setOpacity(1.0);
        g.setCompositionMode(QPainter::CompositionMode_SourceOver);
        // true combines the rotation with the painter's existing transform, so a caller's
        // transform still applies underneath.
        g.setWorldTransform(ObjectRotation(obj, map), true);
        switch (obj.Kind) {
        case kindPicture:
            renderPicture(g, obj, map, params, lookup);
            break;
        case kindFreePen:
            if (obj.Transparent)
                renderTransparentStroke(g, obj, points, map);
            else
                renderSmoothStroke(g, obj, points, map, params.PenVariant);
            break;
        case kindBrushPen:
            // Only a value of exactly 1 selects the pressure brush; the smooth stroke treats any
            // nonzero value as pressure.
            if (obj.UsedPressure == 1)
                renderPressureBrush(g, obj, points, map, params.PenVariant);
            else
                renderSpeedBrush(g, obj, points, map);
            break;
        default:
            renderFigure(g, obj, map);
            break;
        }
    } catch (const std::exception&) {
        // A repaint must go on: an object that cannot be drawn (out of memory) is left out.
    }
}

// The device rectangle an object can paint into, for choosing the bands that draw it. An empty
// result means "anywhere".
QRectF objectExtent(const TDrawRecord& obj, const TStrokePoints& points, QSize target) {
    const TCoordMap map(obj, target);
    // An empty box also puts the object in every band, and renderObject then draws nothing for it.
    if (!map.IsValid()) return {};
    const double lineWidth = penWidth(obj.LineWidth);
    QRectF box;
    // Margin around the geometry for the pen and anti-aliasing. Because it is at least 3, even a
    // zero-size box becomes non-empty.
    double reach = lineWidth + 3;
    if (obj.Kind == kindFreePen || obj.Kind == kindBrushPen) {
        // A stroke with no points gets no extent and so is offered to every band.
        if (points.empty()) return {};
        double widest = lineWidth;
        int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
        for (size_t i = 0; i < points.size(); ++i) {
            const QPoint q = map.ObjToBmp(points[i].CurPt);
            left = std::min(left, q.x());
            right = std::max(right, q.x());
            top = std::min(top, q.y());
            bottom = std::max(bottom, q.y());
            // The margin follows the widest pen the stroke may use: LineWidth or any point's speed
            // width.
            widest = std::max(widest, penWidth(points[i].SpeedWidth));
        }
        box = QRectF(QPointF(left, top), QPointF(right, bottom));
        reach = widest + 3;
        // Pressure disks reach right of and below their walk position.
        if (obj.Kind == kindBrushPen && obj.UsedPressure == 1) reach = 40;
    } else if (obj.Kind == kindLine || obj.Kind == kindBArrow || obj.Kind == kindEArrow) {
        const QPointF s = map.ObjToBmp(obj.CurStart), e = map.ObjToBmp(obj.CurEnd);
        box = QRectF(s, e).normalized();
        // For a 4-wide line from (0,0) to (100,0), reach is 4 + 3 + 26 = 33, giving the box
        // (-33,-33) to (133,33).
        reach += 26; // head points lie within 25 px of the line's ends
    } else {
        box = map.ObjToBmpF(obj.Bounds).normalized();
    }
    box.adjust(-reach, -reach, reach, reach);
    // mapRect returns the axis-aligned box around the rotated rectangle, so turned objects still
    // reach every band they cover.
    box = ObjectRotation(obj, map).mapRect(box);
    return finite(box) ? box : QRectF();
}

// A second image over the same pixels. The canvas keeps a painter open on its note bitmap for the
// live pens, and a bitmap takes one painter at a time; a view takes its own.
QImage viewOf(QImage& img) {
    // The view shares the pixel buffer without owning it, so writes land in img, and img must
    // outlive the view and keep its buffer.
    return QImage(img.bits(), img.width(), img.height(), img.bytesPerLine(), img.format());
}

// Rebuilds share one pool: its threads live on between rebuilds, and so do their disk sprites.
QThreadPool& renderPool() {
    // Created once, in a thread-safe way, and never deleted, so the pool lasts until the program
    // exits. Idle threads exit after 60000 ms.
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(std::max(1, QThread::idealThreadCount()));
        p->setExpiryTimeout(60000);
        return p;
    }();
    return *pool;
}

} // namespace

// ---- transforms ----

TCoordMap::TCoordMap(int32_t baseWidth, int32_t baseHeight, int targetWidth, int targetHeight)
    : m_bw(baseWidth), m_bh(baseHeight), m_w(targetWidth), m_h(targetHeight) {}

// For base 800x600 on a 400x300 target, x = 0.25 gives 0.5, which rounds half to even to 0.
TIntPoint TCoordMap::BmpToObj(double x, double y) const {
    return {RoundHalfEven(m_bw * x / m_w), RoundHalfEven(m_bh * y / m_h)};
}

// Not rounded; width and height scale by the same factors as left and top.
QRectF TCoordMap::ObjToBmpF(const TFloatRect& r) const {
    return {double(r.Left) * m_w / m_bw, double(r.Top) * m_h / m_bh, double(r.Width) * m_w / m_bw,
            double(r.Height) * m_h / m_bh};
}

// For base 800x600 on a 1000x750 target, (2,2) becomes (2.5,2.5), which rounds to (2,2).
QPoint TCoordMap::ObjToBmp(TIntPoint p) const {
    return {RoundHalfEven(double(p.X) * m_w / m_bw), RoundHalfEven(double(p.Y) * m_h / m_bh)};
}

QTransform ObjectRotation(const TDrawRecord& obj, const TCoordMap& map) {
    // Identity also when the map is invalid or the centre is not finite, so a damaged record is
    // drawn unturned.
    if (obj.Angle == 0.0f || !std::isfinite(obj.Angle) || !map.IsValid()) return {};
    const QPointF c = map.ObjToBmpF(obj.Bounds).center();
    if (!finite(c)) return {};
    // Points turn about c: translate by -c, rotate, translate back.
    return QTransform::fromTranslate(-c.x(), -c.y()) * QTransform().rotate(obj.Angle) *
           QTransform::fromTranslate(c.x(), c.y());
}

// Works from the unit vector along from to tip and its normal. For from (0,0) and tip (100,0),
// back is 80 and side is 15, giving (80,15) and (80,-15).
TArrowHead ArrowHeadPoints(QPoint from, QPoint tip) {
    const double dx = double(tip.x()) - from.x(), dy = double(tip.y()) - from.y();
    const float length = static_cast<float>(std::sqrt(dx * dx + dy * dy));
    // When from equals tip, atan2(0,0) is 0, so the direction is +x and the head points are
    // (-20,±15) from `from`.
    const double a = std::atan2(dy, dx);
    const double ux = std::cos(a), uy = std::sin(a);
    const double nx = -uy, ny = ux;
    const double back = double(length) - HeadLength;
    const double side = HeadWidth / 2.0;
    const double bx = from.x() + back * ux, by = from.y() + back * uy;
    return {{RoundHalfEven(bx + side * nx), RoundHalfEven(by + side * ny)},
            {RoundHalfEven(bx - side * nx), RoundHalfEven(by - side * ny)}};
}

// Opaque: LineWidth 5 gives 2.5, which rounds to 2, and LineWidth 1 gives 0.5, which rounds to 0
// and is raised to 1. Transparent uses LineWidth unchanged, so 0 or less draws nothing.
int ClickDotDiameter(int32_t lineWidth, bool transparent) {
    if (transparent) return lineWidth;
    return std::max(RoundHalfEven(lineWidth / 2.0), 1);
}

void DrawClickDot(QPainter& g, QPoint at, int32_t lineWidth, uint32_t color, bool transparent) {
    const int e = ClickDotDiameter(lineWidth, transparent);
    if (e <= 0) return;
    TPainterScope scope(g);
    g.setRenderHint(QPainter::Antialiasing, true);
    // A pen as wide as the circle covers its whole inside, so the mark looks like a filled disc
    // about 2e across.
    g.setPen(QPen(BgrColor(color, transparent ? kTransparentAlpha : 255), e));
    g.setBrush(Qt::NoBrush);
    // e / 2 is integer division: e = 3 puts the box at at - 1.
    g.drawEllipse(QRectF(at.x() - e / 2, at.y() - e / 2, e, e));
}

// ---- pictures ----

QImage TPictureCache::Get(const QString& path) {
    // An empty path returns at once and never creates an entry.
    if (path.isEmpty()) return {};
    const QFileInfo info(path);
    if (!info.isFile()) {
        // A vanished file also drops its cached image.
        m_entries.erase(path);
        return {};
    }
    TEntry& e = m_entries[path];
    // A null image always reloads, so a file that failed to decode is tried again on every call.
    if (e.Image.isNull() || e.Size != info.size() || e.Modified != info.lastModified()) {
        e.Image = loadPicture(path);
        e.Size = info.size();
        e.Modified = info.lastModified();
    }
    e.Used = true;
    return e.Image;
}

// Two-step marking: entries not asked for since the previous Trim are erased, and the rest are
// unmarked for the next round.
void TPictureCache::Trim() {
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (!it->second.Used) {
            it = m_entries.erase(it);
        } else {
            it->second.Used = false;
            ++it;
        }
    }
}

// ---- objects ----

void RenderObject(QPainter& g, const TDrawRecord& obj, const TStrokePoints& points,
                  const TRenderParams& params) {
    if (!g.isActive()) return;
    QSize target = params.TargetSize;
    // With no TargetSize, coordinates map to the painter's device size.
    if (target.isEmpty() && g.device()) target = QSize(g.device()->width(), g.device()->height());
    // Without a cache, each picture is decoded on every call.
    const TPictureLookup lookup = [&](const QString& path) {
        return params.Pictures ? params.Pictures->Get(path) : loadPicture(path);
    };
    renderObject(g, target, obj, points, params, lookup);
}

void RenderObject(QImage& bitmap, const TDrawRecord& obj, const TStrokePoints& points,
                  const TRenderParams& params) {
    if (bitmap.isNull()) return;
    // The painter works on the view and ends when g goes out of scope, before this returns.
    QImage view = viewOf(bitmap);
    QPainter g(&view);
    RenderObject(g, obj, points, params);
}

void RenderObject(QImage& bitmap, const TDocument& doc, const TDrawObj& obj,
                  const TRenderParams& params) {
    // The stroke points refer to doc.PointList and are used only during this call.
    RenderObject(bitmap, obj, TStrokePoints(doc.PointList, doc.PointsOf(obj.Id)), params);
}

void DrawBackground(QPainter& g, QSize target, const TDrawRecord& obj,
                    const TRenderParams& params) {
    TPainterScope scope(g);
    // The whole target is filled white first, so a picture that is missing or smaller than the
    // target shows white around it.
    g.fillRect(QRect(QPoint(0, 0), target), Qt::white);
    const QString path = pictureFile(obj.FileName, params.WorkFolder);
    const QImage img = params.Pictures ? params.Pictures->Get(path) : loadPicture(path);
    if (img.isNull()) return;
    const double zoom =
        std::isfinite(params.ZoomFactor) && params.ZoomFactor > 0 ? params.ZoomFactor : 1.0;
    const int W = target.width(), H = target.height();
    // The zoom is applied before fitting. A zero or non-finite zoom counts as 1.
    int w = RoundHalfEven(img.width() * zoom), h = RoundHalfEven(img.height() * zoom);
    if (w <= 0 || h <= 0 || W <= 0 || H <= 0) return;
    // Both sides too big: scale to the width unless that leaves it too tall. For target 800x600
    // and image 1600x900, fitH is 450, giving 800x450 at (0,75).
    if (w > W && h > H) {
        const int fitH = RoundHalfEven(double(h) * W / w);
        if (fitH > H) {
            w = RoundHalfEven(double(w) * H / h);
            h = H;
        } else {
            h = fitH;
            w = W;
        }
    } else if (h > H) {
        w = RoundHalfEven(double(w) * H / h);
        h = H;
    } else if (w > W) {
        h = RoundHalfEven(double(h) * W / w);
        w = W;
    }
    g.setRenderHint(QPainter::SmoothPixmapTransform, true);
    const QRect box((W - w) / 2, (H - h) / 2, w, h);
    // An image that already fits exactly is drawn unscaled at its corner.
    if (box.size() == img.size())
        g.drawImage(box.topLeft(), img);
    else
        g.drawImage(box, img);
}

void DrawLogo(QPainter& g, QSize target, const TLogo& logo, TPictureCache* cache) {
    // `File` is used as given, without pictureFile's bare-name check.
    if (logo.File.isEmpty()) return;
    const QImage img = cache ? cache->Get(logo.File) : loadPicture(logo.File);
    if (img.isNull()) return;
    const int W = target.width(), H = target.height(), w = img.width(), h = img.height();
    // Right and bottom leave 10 px to the edge; a logo larger than the target gets negative
    // coordinates.
    const int left = 10, centreX = (W - w) / 2, right = W - w - 10;
    const int top = 10, centreY = (H - h) / 2, bottom = H - h - 10;
    QPoint at(0, 0);
    switch (logo.Pos) {
    case 1:
        at = {left, top};
        break;
    case 2:
        at = {centreX, top};
        break;
    case 3:
        at = {right, top};
        break;
    case 4:
        at = {left, centreY};
        break;
    case 5:
        at = {centreX, centreY};
        break;
    case 6:
        at = {right, centreY};
        break;
    case 7:
        at = {left, bottom};
        break;
    case 8:
        at = {centreX, bottom};
        break;
    case 9:
        at = {right, bottom};
        break;
    default:
        break;
    }
    TPainterScope scope(g);
    // Trans 128 gives an opacity of about 0.502; values outside 0..255 are clamped.
    g.setOpacity(std::clamp(logo.Trans, 0, 255) / 255.0);
    g.drawImage(at, img);
}

// ---- the note ----

TNoteLayers NoteLayers(const TDocument& doc, int32_t noteNo) {
    // The pointers point into doc and stay valid only while its objects are unchanged.
    TNoteLayers layers;
    // Visible objects that are neither backgrounds nor drawable are left out of both lists.
    doc.ForEachVisible(noteNo, [&](const TDrawObj& o) {
        if (o.Kind == kindBackground)
            layers.Backgrounds.push_back(&o);
        else if (o.isDrawable())
            layers.Objects.push_back(&o);
    });
    return layers;
}

void RebuildNote(QImage& noteBitmap, const TDocument& doc, int32_t noteNo,
                 const TRenderParams& params) {
    if (noteBitmap.isNull()) return;
    const QSize size = noteBitmap.size();
    // Used only when the caller gives no cache; it is destroyed on return.
    TPictureCache localCache;
    TPictureCache& cache = params.Pictures ? *params.Pictures : localCache;
    TRenderParams own = params;
    own.Pictures = &cache;
    // Mapping always uses the bitmap's own size, whatever TargetSize the caller set.
    own.TargetSize = size;

    const TNoteLayers layers = NoteLayers(doc, noteNo);
    const std::vector<const TDrawObj*>& backgrounds = layers.Backgrounds;
    const std::vector<const TDrawObj*>& objects = layers.Objects;

    // Painters open on this view and on the band views, never on noteBitmap itself.
    QImage surface = viewOf(noteBitmap);
    {
        QPainter g(&surface);
        // With backgrounds, the note colour is not used; each background draws over the whole
        // target.
        if (backgrounds.empty()) g.fillRect(QRect(QPoint(0, 0), size), BgrColor(own.NoteColor));
        // The painter ends at the closing brace, before any band opens its own painter on these
        // pixels.
        for (const TDrawObj* bg : backgrounds) {
            try {
                if (own.BackgroundDrawer)
                    own.BackgroundDrawer(g, size, *bg);
                else
                    DrawBackground(g, size, *bg, own);
            } catch (const std::exception&) {
                // A background that cannot be drawn leaves what the note colour fill gave.
            }
        }
    }

    // Pictures are decoded here, once, so that the bands only read them.
    std::unordered_map<QString, QImage> pictures;
    // Objects that are not strokes keep an empty point set.
    std::vector<TStrokePoints> points(objects.size());
    std::vector<QRectF> extents(objects.size());
    for (size_t i = 0; i < objects.size(); ++i) {
        const TDrawObj& o = *objects[i];
        if (o.Kind == kindPicture) {
            const QString path = pictureFile(o.FileName, own.WorkFolder);
            // Each distinct path is decoded once on this thread, because the cache is used from
            // one thread; rejected names share a null image under an empty key.
            if (!pictures.contains(path)) pictures.emplace(path, cache.Get(path));
        }
        if (o.isStroke()) points[i] = TStrokePoints(doc.PointList, doc.PointsOf(o.Id));
        // Extents are computed before any band starts, so the bands only read them.
        extents[i] = objectExtent(o, points[i], size);
    }
    // Bands run concurrently and only read the map through find.
    const TPictureLookup lookup = [&pictures](const QString& path) {
        const auto it = pictures.find(path);
        return it == pictures.end() ? QImage() : it->second;
    };

    // Bands of rows are independent: each draws every object that reaches it, in list order,
    // clipped to its rows, so the result does not depend on how many bands run at once.
    const int threads =
        std::clamp(own.Threads > 0 ? own.Threads : QThread::idealThreadCount(), 1, 16);
    // For height 1000 and 8 threads, 1000/32 = 31 bands (the cap is 32), and bandRows =
    // ceil(1000/31) = 33, so the last band holds 10 rows.
    constexpr int kMinBandRows = 32;
    int bandCount = 1;
    // Fewer than 8 objects, or one thread, gives a single band with no threads started.
    if (threads > 1 && objects.size() >= 8)
        bandCount = std::clamp(size.height() / kMinBandRows, 1, threads * 4);
    const int bandRows = (size.height() + bandCount - 1) / bandCount;
    uchar* const bits = surface.bits();
    const qsizetype stride = surface.bytesPerLine();
    const QImage::Format format = surface.format();

    // Every band paints on a view of the whole bitmap clipped to its rows: the same coordinates
    // as one painter on the bitmap, so shapes crossing a band edge rasterize identically (a view
    // of the band's rows alone shifts clipped lines by a fraction of a pixel).
    const auto drawBand = [&](int band) {
        const int top = band * bandRows;
        const int rows = std::min(bandRows, size.height() - top);
        // Rounding up can leave trailing bands past the last row; these draw nothing.
        if (rows <= 0) return;
        QImage view(bits, size.width(), size.height(), stride, format);
        QPainter g(&view);
        const QRect area(0, top, size.width(), rows);
        // A single band covers everything and needs no clip.
        if (bandCount > 1) g.setClipRect(area);
        for (size_t i = 0; i < objects.size(); ++i) {
            // An object reaching two bands is drawn in both, each time clipped to that band's
            // rows.
            if (!extents[i].isEmpty() && !extents[i].intersects(area)) continue;
            renderObject(g, size, *objects[i], points[i], own, lookup);
        }
    };

    if (bandCount == 1) {
        drawBand(0);
    } else {
        // Bands are handed out through the atomic counter, so each band is drawn exactly once, by
        // whichever thread takes it.
        std::atomic<int> next{0};
        const auto worker = [&] {
            for (int band = next++; band < bandCount; band = next++)
                drawBand(band);
        };
        std::mutex doneLock;
        std::condition_variable doneSignal;
        int running = 0;
        // The calling thread also works, so only threads - 1 pool tasks are started.
        for (int t = 1; t < threads; ++t) {
            {
                std::lock_guard lock(doneLock);
                // Counted before start, so the wait below cannot see zero before a task has run.
                ++running;
            }
            // The task captures locals by reference, so this function must not return before every
            // task finishes, which the wait ensures.
            renderPool().start([&] {
                worker();
                std::lock_guard lock(doneLock);
                if (--running == 0) doneSignal.notify_all();
            });
        }
        worker();
        std::unique_lock lock(doneLock);
        // The predicate guards against spurious wake-ups and against a notify sent before the wait
        // began.
        doneSignal.wait(lock, [&] { return running == 0; });
    }

    {
        QPainter g(&surface);
        // The logo goes over everything, after all bands have finished.
        DrawLogo(g, size, own.Logo, &cache);
    }
    // A local cache is simply destroyed; the caller's cache drops the pictures this rebuild did
    // not ask for.
    if (params.Pictures) params.Pictures->Trim();
}

// ---- screen copies ----

QRect ZoomedArea(const QRect& unzoomed, float zoom) {
    // For (10,10) 5x5 at zoom 1.5, l and t are 15 and r and b are 22.5, which rounds to 22, giving
    // the QRect (15,15)-(21,21).
    const double z = zoom;
    const int l = RoundHalfEven(unzoomed.left() * z), t = RoundHalfEven(unzoomed.top() * z);
    const int r = RoundHalfEven((double(unzoomed.left()) + unzoomed.width()) * z);
    const int b = RoundHalfEven((double(unzoomed.top()) + unzoomed.height()) * z);
    // The right and bottom edges are exclusive, so 1 is subtracted for QRect's inclusive corners.
    return QRect(QPoint(l, t), QPoint(r - 1, b - 1));
}

QRect VisibleArea(QPoint scrollPos, QSize clientSize, float zoom) {
    // A zoom of 0 or less counts as 1. Scroll (100,50), client 300x200 and zoom 2 give
    // (50,25)-(199,124).
    const double z = zoom > 0 ? zoom : 1.0;
    const int l = RoundHalfEven(scrollPos.x() / z), t = RoundHalfEven(scrollPos.y() / z);
    const int r = RoundHalfEven((double(scrollPos.x()) + clientSize.width()) / z);
    const int b = RoundHalfEven((double(scrollPos.y()) + clientSize.height()) / z);
    return QRect(QPoint(l, t), QPoint(r - 1, b - 1));
}

void BlitArea(QPainter& screen, const QImage& bitmap, const QRect& area) {
    // Parts outside the bitmap are dropped; nothing outside it is drawn.
    const QRect r = area.intersected(bitmap.rect());
    if (r.isEmpty()) return;
    TPainterScope scope(screen);
    // Source replaces the screen pixels, alpha included, instead of blending over them.
    screen.setCompositionMode(QPainter::CompositionMode_Source);
    screen.drawImage(r.topLeft(), bitmap, r);
}

} // namespace tavlo
