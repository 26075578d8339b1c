/*
 * Turns pointer presses, moves and releases into drawing on the note and into document entries.
 * Press stores the tool, drag start and transparency from the canvas state, sets Drawing and
 * dispatches to the free pen, the brush pen, picture placement or a rubber band; Move and Release
 * dispatch on that stored tool, and Finish closes a gesture that gets no release. Pen strokes
 * append their object at the press, one point per move, and their geometry at the release,
 * painting into the note bitmap as they go; figures are appended only at the release, from the
 * drag points. While a lecture is recorded, a stroke reserves a placeholder detail at the press
 * and fills it when completed, and figures and pictures append a full detail. Each call returns a
 * TCanvasUpdate whose dirty rectangles are note pixels converted by toScreen.
 */
#include "uGestures.h"

#include "uHelpers.h"
#include "uRender.h"
#include "uStrokeRaster.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace tavlo {

namespace {

// Extra pixels repainted around a finished stroke's box and around a click dot.
constexpr int kRepaintMargin = 20;
// Opacity at which PaintOverlay shows the live transparent layer, just under one half.
constexpr double kTransparentOpacity = 127.0 / 255.0;
constexpr int kMaxFileNameBytes = 255; // FileName is a short string

// The figures that keep LineStart and LineEnd and need a drag of more than 10 px to be kept.
bool isLineLike(TTool tool) {
    return tool == TTool::Line || tool == TTool::BArrow || tool == TTool::EArrow;
}

// Relies on TTool's declaration order: every tool whose value lies from Line to EArrow counts as a
// figure.
bool isFigure(TTool tool) {
    return tool >= TTool::Line && tool <= TTool::EArrow;
}

// Tools whose drag shows a rubber band: every figure, the area eraser and the zoom rectangle.
bool isBandTool(TTool tool) {
    return isFigure(tool) || tool == TTool::EraserFreeSel || tool == TTool::ZoomRect;
}

// The area eraser and the zoom rectangle share the figure rectangle's band; tools without a band
// get None.
TBandShape bandShapeFor(TTool tool) {
    switch (tool) {
    case TTool::Line:
        return TBandShape::Line;
    case TTool::Rectangle:
    case TTool::FillRectangle:
    case TTool::EraserFreeSel:
    case TTool::ZoomRect:
        return TBandShape::Rectangle;
    case TTool::Ellipse:
    case TTool::FillEllipse:
        return TBandShape::Ellipse;
    case TTool::BArrow:
        return TBandShape::BothArrow;
    case TTool::EArrow:
        return TBandShape::EndArrow;
    default:
        return TBandShape::None;
    }
}

// Corners run clockwise from the top-left: top-left, top-right, bottom-right, bottom-left.
TCorners cornersOf(float left, float top, float right, float bottom) {
    return {{{left, top}, {right, top}, {right, bottom}, {left, bottom}}};
}

// The format comes from the file's content, not its extension. Only images with an alpha channel
// are converted to premultiplied ARGB; opaque ones keep their format. An empty path or an
// unreadable file gives a null image, which PlacePicture reports as an error.
QImage readPicture(const QString& path) {
    if (path.isEmpty()) return {};
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    QImage img = reader.read();
    if (!img.isNull() && img.format() != QImage::Format_ARGB32_Premultiplied &&
        img.hasAlphaChannel())
        img.convertTo(QImage::Format_ARGB32_Premultiplied);
    return img;
}

// Sizes are compared first, then 64 KiB chunks. A file that cannot be opened counts as different,
// so copyPicture moves on to the next numbered name.
bool sameContent(const QString& a, const QString& b) {
    QFile fa(a), fb(b);
    if (fa.size() != fb.size()) return false;
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly)) return false;
    while (!fa.atEnd()) {
        if (fa.read(1 << 16) != fb.read(1 << 16)) return false;
    }
    return true;
}

// The stem cut so that stem + tail fits a short string in UTF-8.
QString fitName(QString stem, const QString& tail) {
    // Chops one character at a time from the end of the stem. Example: a 260-character ASCII stem
    // with ".png" ends at 251 characters. If the tail alone is too long, the stem empties and the
    // tail is returned unchanged.
    while (!stem.isEmpty() && (stem + tail).toUtf8().size() > kMaxFileNameBytes)
        stem.chop(1);
    return stem + tail;
}

// Copies a placed picture into the work folder and returns its name there. Two different
// pictures of one name must both keep showing, so a name already used by another file gets a
// number; the same picture placed again shares its copy.
QString copyPicture(const QString& source, const QString& workFolder) {
    // Throws instead of copying; PlacePicture catches the exception and returns its text as the
    // update's Error.
    if (workFolder.isEmpty() || !QFileInfo(workFolder).isDir())
        throw std::runtime_error("There is no work folder for the picture.");
    const QFileInfo info(source);
    // "board.png" gives stem "board" and suffix ".png", so the names tried are "board.png",
    // "board_2.png", "board_3.png" and so on. A name without a suffix keeps its whole name as the
    // stem.
    const QString suffix = info.suffix().isEmpty() ? QString() : '.' + info.suffix();
    const QString stem = info.suffix().isEmpty() ? info.fileName() : info.completeBaseName();
    const QDir dir(workFolder);
    for (int k = 1; k < 100000; ++k) {
        const QString tail = (k == 1 ? QString() : QStringLiteral("_%1").arg(k)) + suffix;
        const QString name = fitName(stem, tail);
        // A candidate that IsBareFileName rejects is skipped, and the next number is tried.
        if (!IsBareFileName(name)) continue;
        const QString target = dir.filePath(name);
        const QFileInfo existing(target);
        // exists() is false for a dangling symbolic link, so isSymLink is checked as well. A taken
        // name is reused only for a regular file, not a link, whose bytes equal the source.
        if (existing.exists() || existing.isSymLink()) {
            if (existing.isFile() && !existing.isSymLink() && sameContent(source, target))
                return name;
            continue;
        }
        // A failed copy throws with the picture's file name.
        if (!QFile::copy(source, target))
            throw std::runtime_error(QStringLiteral("Cannot copy the picture \"%1\" into the "
                                                    "work folder.")
                                         .arg(info.fileName())
                                         .toStdString());
        return name;
    }
    // Reached only after every name up to number 99999 was taken by other content.
    throw std::runtime_error("No free name for the picture in the work folder.");
}

// The rectangle with the two drag points as its top-left and bottom-right corners, whichever way
// it was dragged. (QRect::normalized moves both corners of a reversed rectangle in by a pixel.)
QRect spanOf(QPoint a, QPoint b) {
    // Example: a = (50, 10) and b = (20, 40) give the rectangle from (20, 10) to (50, 40), with
    // both corners kept as dragged.
    return QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                 QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
}

// A piece of zero length is drawn as a single point instead of a line.
void drawSegment(QPainter& g, QPointF a, QPointF b) {
    if (a == b)
        g.drawPoint(a);
    else
        g.drawLine(QLineF(a, b));
}

} // namespace

// ---- free functions ----

uint32_t ResolveAutoColor(const TScreenSampler& pixelAt) {
    // Samples 2500 points, from (20, 15) to (1000, 750). A pixel can count in several tallies.
    // Pure white and pure black have no dominant channel, so they count only as white or black.
    int white = 0, black = 0, red = 0, green = 0, blue = 0;
    if (pixelAt) {
        for (int i = 1; i <= 50; ++i)
            for (int j = 1; j <= 50; ++j) {
                const std::optional<QRgb> px = pixelAt(20 * i, 15 * j);
                if (!px) continue;
                const int r = qRed(*px), g = qGreen(*px), b = qBlue(*px);
                if (r == 255 && g == 255 && b == 255) ++white;
                if (r == 0 && g == 0 && b == 0) ++black;
                if (r > g && r > b) ++red;
                if (g > r && g > b) ++green;
                if (b > r && b > g) ++blue;
            }
    }
    // Ties go to white first, then red, then blue. With no samples every count is 0, so white == m
    // and the pen is black. Example: red 1200 and white 800 give 0xFF0000, which is blue in
    // 0x00BBGGRR.
    const int m = std::max({white, black, red, green, blue});
    if (white == m) return 0x000000;
    if (red == m) return 0xFF0000;  // blue on a reddish screen
    if (blue == m) return 0x0000FF; // red on a bluish screen
    return 0xFFFFFF;                // green or black
}

// Example: 2000x1000 in an 800x600 window is fitted to the width, giving 800x400. For 1000x2000,
// the width fit (800x1600) is too tall, so the height fit 300x600 is used. Non-positive sizes come
// back unchanged.
QSize FitPictureSize(QSize picture, QSize window) {
    const int w = picture.width(), h = picture.height();
    const int W = window.width(), H = window.height();
    if (w <= 0 || h <= 0 || W <= 0 || H <= 0) return picture;
    if (w <= W && h <= H) return picture;
    const auto toHeight = [&] { return QSize(RoundHalfEven(double(w) * H / h), H); };
    const auto toWidth = [&] { return QSize(W, RoundHalfEven(double(h) * W / w)); };
    if (w <= W) return toHeight();
    if (h <= H) return toWidth();
    const QSize s = toWidth();
    return s.height() > H ? toHeight() : s;
}

// Pens show a dot, selection and the click eraser a hand, move-all the size-all arrows, band tools
// a cross, and every other tool an arrow.
TPointerShape PointerShapeFor(TTool tool) {
    switch (tool) {
    case TTool::FreePen:
    case TTool::BrushPen:
        return TPointerShape::DotPen;
    case TTool::Select:
    case TTool::EraserSel:
        return TPointerShape::Hand;
    case TTool::MoveAll:
        return TPointerShape::SizeAll;
    default:
        return isBandTool(tool) ? TPointerShape::Cross : TPointerShape::Arrow;
    }
}

// ---- the gesture engine ----

TGestures::TGestures(TDocument& doc, TNoteSurface& surface, TCanvasState& state)
    : m_doc(doc), m_surface(surface), m_state(state) {}

// Colour index 16 means automatic: the screen is sampled again for each stroke or figure, at its
// press or its release.
uint32_t TGestures::strokeColor(const TGestureContext& ctx) const {
    if (m_state.PenColorIndex == 16) return ResolveAutoColor(ctx.Screen);
    return m_state.PenColor;
}

// Uses the stroke's Id as its index in ObjectList. Throws logic_error when the index is -1 (no
// stroke running) or past the end of the list.
TDrawObj& TGestures::currentStroke() {
    if (m_strokeId < 0 || size_t(m_strokeId) >= m_doc.ObjectList.size())
        throw std::logic_error("the stroke of the running gesture is gone");
    return m_doc.ObjectList[size_t(m_strokeId)];
}

// Note pixels to unzoomed units, rounded outwards so that the copy covers every changed pixel.
QRect TGestures::toScreen(const QRect& r) const {
    // A zoom factor of zero or less counts as 1. Example: z = 2 and a note rectangle from (10, 10)
    // to (19, 19) give floor(5) - 1 = 4 and ceil(20 / 2) + 1 = 11, so the result runs from (4, 4)
    // to (10, 10), one unit wider on each side.
    if (r.isEmpty()) return {};
    const double z = m_state.ZoomFactor > 0 ? m_state.ZoomFactor : 1.0;
    const int l = int(std::floor(r.left() / z)) - 1;
    const int t = int(std::floor(r.top() / z)) - 1;
    const int right = int(std::ceil((r.right() + 1) / z)) + 1;
    const int bottom = int(std::ceil((r.bottom() + 1) / z)) + 1;
    return QRect(QPoint(l, t), QPoint(right - 1, bottom - 1));
}

// The box of every point widened into this gesture, grown by `margin` on all sides.
QRect TGestures::boxAround(int margin) const {
    return QRect(m_dirtyMin - QPoint(margin, margin), m_dirtyMax + QPoint(margin, margin));
}

// m_dirtyMin and m_dirtyMax must be seeded with the press point first; both pen presses do this.
void TGestures::widenDirty(QPoint p) {
    m_dirtyMin = QPoint(std::min(m_dirtyMin.x(), p.x()), std::min(m_dirtyMin.y(), p.y()));
    m_dirtyMax = QPoint(std::max(m_dirtyMax.x(), p.x()), std::max(m_dirtyMax.y(), p.y()));
}

// The point goes to the document with the lecture clock as its time. When a placeholder was
// reserved (recording), the same point goes to the recording, but at the raw pointer position.
// Free-pen and stylus points pass the same position twice.
void TGestures::appendPoint(uint8_t phase, QPoint at, QPoint raw, float speedWidth,
                            double pressureWidth, const TGestureContext& ctx) {
    TPoints p;
    p.ObjIndex = m_strokeId;
    p.Time = ctx.Append.LectureClock;
    p.Phase = phase;
    p.PressureWidth = pressureWidth;
    p.SpeedWidth = speedWidth;
    p.OrgPt = p.CurPt = p.CurPt2 = {at.x(), at.y()};
    m_doc.AppendPoint(p);
    if (m_detailIndex >= 0) {
        // The lecture log keeps the pointer as it was; the brush stroke keeps smoothed points.
        p.OrgPt = p.CurPt = p.CurPt2 = {raw.x(), raw.y()};
        m_doc.AppendRecPoint(p, m_detailIndex);
    }
}

// Bounds come from the widened box, so a stroke that never left its press point has zero width and
// height. The colour is the one resolved at the press. When recording, the placeholder reserved at
// the press is filled here.
void TGestures::completeStroke(QPoint end, int32_t lineWidth, bool transparent,
                               const TGestureContext& ctx) {
    TDrawObj& o = currentStroke();
    o.StartPt = o.CurStart = {m_dragStart.x(), m_dragStart.y()};
    o.EndPt = o.CurEnd = {end.x(), end.y()};
    const float l = float(m_dirtyMin.x()), t = float(m_dirtyMin.y());
    const float r = float(m_dirtyMax.x()), b = float(m_dirtyMax.y());
    o.Bounds = o.OrgBounds = {l, t, r - l, b - t};
    o.Corners = o.OrgCorners = cornersOf(l, t, r, b);
    o.Color = m_color;
    o.LineWidth = lineWidth;
    o.Angle = 0;
    o.Transparent = transparent ? 1 : 0;
    if (m_detailIndex >= 0)
        m_doc.FillRecDetail(m_detailIndex, o, o.Action, ctx.Append.LectureClock);
}

// The tool is captured here, so changing CurrentTool mid-drag does not affect the running gesture.
// Modified is set for every press, including tools that append nothing.
TCanvasUpdate TGestures::Press(int x, int y, const TGestureContext& ctx) {
    TCanvasUpdate upd;
    if (m_state.Drawing) upd |= Finish(ctx); // a press without its release: end that first
    m_tool = m_state.CurrentTool;
    m_dragStart = m_dragEnd = QPoint(x, y);
    m_transparent = m_state.TransparentPen;
    upd.Modified = true;
    m_state.Drawing = true;
    switch (m_tool) {
    case TTool::Image:
        // PlacePicture clears Drawing itself, so an image press receives no moves or release.
        upd |= PlacePicture(PendingImagePath, x, y, ctx);
        break;
    case TTool::FreePen:
        upd |= freePenPress(x, y, ctx);
        break;
    case TTool::BrushPen:
        upd |= brushPress(x, y, ctx);
        break;
    default:
        if (isBandTool(m_tool)) {
            m_band = bandShapeFor(m_tool);
            // An arrow shows its heads from the start; the other bands once the pointer moves.
            m_bandShown = m_band == TBandShape::BothArrow || m_band == TBandShape::EndArrow;
            if (m_bandShown) upd.Dirty |= toScreen(bandRect(m_dragEnd));
        }
        // Selection, the click eraser and move-all are finished by their own engines.
        break;
    }
    return upd;
}

TCanvasUpdate TGestures::Move(int x, int y, const TGestureContext& ctx) {
    // The only check is Drawing; the branch follows the tool stored at the press.
    if (!m_state.Drawing) return {};
    switch (m_tool) {
    case TTool::FreePen:
        return freePenMove(x, y, ctx);
    case TTool::BrushPen:
        return brushMove(x, y, ctx);
    default:
        return isBandTool(m_tool) ? bandMove(x, y) : TCanvasUpdate{};
    }
}

TCanvasUpdate TGestures::Release(int x, int y, const TGestureContext& ctx) {
    if (!m_state.Drawing) return {};
    // Drawing is cleared before dispatch; the per-tool release handlers do not check it.
    m_state.Drawing = false;
    TCanvasUpdate upd;
    switch (m_tool) {
    case TTool::FreePen:
        upd = freePenRelease(x, y, ctx);
        break;
    case TTool::BrushPen:
        upd = brushRelease(x, y, ctx);
        break;
    case TTool::EraserFreeSel:
    case TTool::ZoomRect: {
        // No object is made here. Only the band is erased, and the window reads the region
        // afterwards through DragSpan.
        if (m_bandShown) upd.Dirty |= toScreen(bandRect(m_dragEnd));
        m_band = TBandShape::None;
        m_bandShown = false;
        // The zoom rectangle ends where the button was let go; the eraser's region where the
        // band was last drawn.
        if (m_tool == TTool::ZoomRect) m_dragEnd = QPoint(x, y);
        break;
    }
    default:
        if (isFigure(m_tool)) upd = figureRelease(x, y, ctx);
        break;
    }
    // Reset so that currentStroke throws, rather than reaching this stroke, until the next pen
    // press.
    m_strokeId = -1;
    m_detailIndex = -1;
    // Set for every release, including a line dropped as too short.
    upd.NavigatorChanged = true;
    return upd;
}

QRect TGestures::DragSpan() const {
    return spanOf(m_dragStart, m_dragEnd);
}

TCanvasUpdate TGestures::Finish(const TGestureContext& ctx) {
    if (!m_state.Drawing) return {};
    // Pens are released at m_dragEnd, their last move point, so the stroke object gets its
    // geometry and its recording detail. Selection, the click eraser and move-all only have
    // Drawing cleared below.
    if (m_tool == TTool::FreePen || m_tool == TTool::BrushPen)
        return Release(m_dragEnd.x(), m_dragEnd.y(), ctx);
    // A figure or region not released yet is dropped: nothing of it is in the document.
    TCanvasUpdate upd;
    if (m_bandShown) upd.Dirty |= toScreen(bandRect(m_dragEnd));
    m_band = TBandShape::None;
    m_bandShown = false;
    m_state.Drawing = false;
    return upd;
}

// ---- free pen ----

TCanvasUpdate TGestures::freePenPress(int x, int y, const TGestureContext& ctx) {
    // The object is appended before any point so that each point can carry its Id. The opaque pen
    // paints at once through the surface's smooth pen at a fixed width. The transparent pen paints
    // on m_layer, which is reallocated only when the surface size changes; at the release only the
    // used part of the layer is cleared.
    TCanvasUpdate upd;
    const QPoint p(x, y);
    m_color = strokeColor(ctx);
    TDrawObj obj;
    obj.Kind = kindFreePen;
    obj.DrawClass = dcStroke;
    obj.UsedPressure = 0;
    m_strokeId = m_doc.AppendObject(std::move(obj), ctx.Append).Id;
    // The placeholder's index, or -1 when not recording, decides in appendPoint and completeStroke
    // whether recording entries are written.
    m_detailIndex = ctx.Append.Recording ? m_doc.AppendRecPlaceholder() : -1;
    appendPoint(phDown, p, p, 0, 0, ctx);
    m_dirtyMin = m_dirtyMax = p;
    if (!m_transparent) {
        TSmoothPen& pen = m_surface.SmoothPen();
        pen.StrokeColor = m_color;
        pen.StrokeWidth = m_state.PenWidth;
        pen.FixedWidth = true;
        pen.PressureMode = false;
        pen.DrawEachSegment = true;
        pen.CurWidth = 0;
        pen.BeginStroke(&m_surface.NoteGraphics(), x, y);
        upd.Dirty = toScreen(pen.TakeDirtyRect());
    } else {
        // The live stroke is painted opaque on a layer that the screen shows at half alpha, so
        // it looks like the finished stroke: one path whose overlaps are not darkened twice.
        if (m_layer.size() != m_surface.size()) {
            m_layer = QImage(m_surface.size(), QImage::Format_ARGB32_Premultiplied);
            m_layer.fill(Qt::transparent);
        }
        m_layerActive = true;
        m_layerUsed = {};
        m_layerSegments = 0;
        m_prev = p;
        // The live layer pen is PenWidth + 5 wide, the same width stored on the object at the
        // release.
        m_layerPen = QPen(BgrColor(m_color), m_state.PenWidth + 5, Qt::SolidLine, Qt::FlatCap,
                          Qt::RoundJoin);
    }
    return upd;
}

TCanvasUpdate TGestures::freePenMove(int x, int y, const TGestureContext& ctx) {
    TCanvasUpdate upd;
    const QPoint p(x, y);
    m_dragEnd = p;
    widenDirty(p);
    appendPoint(phMove, p, p, 0, 0, ctx);
    if (!m_transparent) {
        TSmoothPen& pen = m_surface.SmoothPen();
        pen.CurWidth = 0;
        pen.StrokeTo(x, y);
        pen.PrevWidth = 0;
        upd.Dirty = toScreen(pen.TakeDirtyRect());
        return upd;
    }
    // An empty surface leaves the layer null, so nothing is drawn live, although the points are
    // still appended.
    if (m_layer.isNull()) return upd;
    // A first move that stays on the press point draws nothing, but it still counts as a segment,
    // so the next piece is drawn as a capsule.
    if (m_layerSegments == 0) {
        // Flat at the start.
        QPainter g(&m_layer);
        g.setRenderHint(QPainter::Antialiasing, true);
        g.setPen(m_layerPen);
        if (m_prev != p) g.drawLine(QLineF(m_prev, p));
    } else {
        // Every later piece is a capsule: its round start is the round join with the piece
        // before it. The layer is opaque, so overlaps do not darken.
        const TRasterTarget layer{m_layer.bits(), m_layer.bytesPerLine(), m_layer.rect(), {}};
        BlendCapsule(layer, m_prev, p, m_layerPen.widthF() / 2, m_layerPen.color());
    }
    // Half the pen width, rounded up, plus 2 pixels for antialiasing. Example: PenWidth 3 gives a
    // pen 8 wide and a reach of 6. The pieces, clipped to the layer, build up m_layerUsed, which
    // PaintOverlay and clearLayer both use.
    const int reach = int(std::ceil(m_layerPen.widthF() / 2)) + 2;
    const QRect piece = QRect(m_prev, p).normalized().adjusted(-reach, -reach, reach, reach);
    m_layerUsed |= piece & m_layer.rect();
    ++m_layerSegments;
    m_prev = p;
    upd.Dirty = toScreen(piece);
    return upd;
}

TCanvasUpdate TGestures::freePenRelease(int x, int y, const TGestureContext& ctx) {
    TCanvasUpdate upd;
    const QPoint p(x, y);
    appendPoint(phUp, p, p, 0, 0, ctx);
    widenDirty(p);
    // The transparent width matches m_layerPen, so the stroke redrawn from the document is as wide
    // as the live one.
    const int32_t width = m_transparent ? m_state.PenWidth + 5 : m_state.PenWidth;
    completeStroke(p, width, m_transparent, ctx);
    if (!m_transparent) {
        TSmoothPen& pen = m_surface.SmoothPen();
        pen.EndStroke(x, y, true);
        upd.Dirty = toScreen(pen.TakeDirtyRect() | boxAround(kRepaintMargin));
        // A press and release at the same point leave a dot in place of a stroke of zero length.
        if (p == m_dragStart) {
            DrawClickDot(m_surface.NoteGraphics(), p, m_state.PenWidth, m_color, false);
            upd.Dirty |= toScreen(QRect(p - QPoint(kRepaintMargin, kRepaintMargin),
                                        p + QPoint(kRepaintMargin, kRepaintMargin)));
        }
        upd.PaintNow = true;
        return upd;
    }
    // The stroke is drawn from its document object into NoteBitmap only after the layer is hidden,
    // so it is never shown twice. The repaint covers both the layer's area and the stroke box plus
    // its width.
    const QRect shown = m_layerUsed;
    clearLayer();
    TRenderParams params;
    params.TargetSize = m_surface.size();
    RenderObject(m_surface.NoteBitmap(), m_doc, currentStroke(), params);
    upd.Dirty = toScreen(shown | boxAround(kRepaintMargin + width));
    upd.PaintNow = true;
    return upd;
}

// Source composition replaces the pixels with transparency instead of blending. Clearing
// m_layerActive ends the overlay.
void TGestures::clearLayer() {
    if (!m_layerUsed.isEmpty()) {
        QPainter g(&m_layer);
        g.setCompositionMode(QPainter::CompositionMode_Source);
        g.fillRect(m_layerUsed, Qt::transparent);
    }
    m_layerUsed = {};
    m_layerActive = false;
}

// ---- brush pen ----

TCanvasUpdate TGestures::brushPress(int x, int y, const TGestureContext& ctx) {
    // Reads up to 32 queued packets. Any packet means a stylus stroke, and the last non-zero
    // pressure among them is kept. Without a tablet or packets, the stroke's width follows the
    // pointer's speed.
    TCanvasUpdate upd;
    const QPoint p(x, y);
    m_packets.clear();
    m_stylusDown = Tablet && Tablet->GetPackets(m_packets, 32) > 0;
    m_lastPressure = 0;
    for (uint32_t pressure : m_packets)
        if (pressure != 0) m_lastPressure = pressure;
    m_segmentCount = 0;
    m_lastSegmentLength = 0;
    m_color = strokeColor(ctx);

    TDrawObj obj;
    obj.Kind = kindBrushPen;
    obj.DrawClass = dcStroke;
    obj.UsedPressure = m_stylusDown ? 1 : 0;
    m_strokeId = m_doc.AppendObject(std::move(obj), ctx.Append).Id;
    m_detailIndex = ctx.Append.Recording ? m_doc.AppendRecPlaceholder() : -1;
    m_dirtyMin = m_dirtyMax = p;

    if (m_stylusDown) {
        appendPoint(phDown, p, p, 0, 0, ctx);
        TSmoothPen& pen = m_surface.SmoothPen();
        pen.StrokeColor = m_color;
        pen.StrokeWidth = m_state.PenWidth;
        pen.FixedWidth = false;
        pen.PressureMode = true;
        pen.DrawEachSegment = true;
        pen.CurWidth = 0;
        pen.BeginStroke(&m_surface.NoteGraphics(), x, y);
        upd.Dirty = toScreen(pen.TakeDirtyRect());
        return upd;
    }
    // Example: PenWidth 10 gives a maximum width of 12, a starting speed width of 3 and a first
    // segment 0.9 wide.
    m_maxSpeedWidth = float(m_state.PenWidth + 2);
    m_speedWidth = 0.3f * float(m_state.PenWidth);
    const float firstWidth = 0.3f * m_speedWidth;
    m_brushPen = QPen(BgrColor(m_color), firstWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    // RasterTargetOf may return nothing; brushMove then draws through QPainter instead.
    m_brushTarget = RasterTargetOf(m_surface.NoteGraphics());
    m_prev = p;
    // Only the spline is seeded here; nothing is drawn until the first move.
    m_surface.Spline().StartAt(x, y);
    // The press point carries the width its first segment is drawn with, so the stroke drawn
    // again from its points looks as it did live.
    appendPoint(phDown, p, p, firstWidth, 0, ctx);
    return upd;
}

TCanvasUpdate TGestures::brushMove(int x, int y, const TGestureContext& ctx) {
    TCanvasUpdate upd;
    const QPoint raw(x, y);
    m_dragEnd = raw;
    if (m_stylusDown) {
        m_packets.clear();
        if (Tablet) Tablet->GetPackets(m_packets, 32);
        // Each packet appends one point at the same raw position, with width full × pressure /
        // max. Example: PenWidth 10 and pressure 512 of 1024 give 21 × 0.5 = 10.5. A packet with
        // zero pressure reuses the last non-zero one.
        const double full = m_state.PenWidth * 2.1;
        const double maxPressure =
            Tablet && Tablet->MaxPressure() > 0 ? Tablet->MaxPressure() : 1024;
        TSmoothPen& pen = m_surface.SmoothPen();
        for (uint32_t pressure : m_packets) {
            if (pressure != 0) m_lastPressure = pressure;
            const double width = full * (m_lastPressure / maxPressure);
            appendPoint(phMove, raw, raw, 0, width, ctx);
            // Pressures above the maximum are clamped to the full width for drawing; the stored
            // point keeps the unclamped width.
            pen.CurWidth = std::min(width, full);
            pen.StrokeTo(x, y);
            pen.PrevWidth = pen.CurWidth;
        }
        widenDirty(raw);
        upd.Dirty = toScreen(pen.TakeDirtyRect());
        ++m_segmentCount;
        return upd;
    }

    // m_lastSegmentLength is the previous move's length. For the first six moves (count 0 to 5)
    // the width grows by 10%. After that, a previous segment of 10 px or more shrinks it: by 0.1
    // when the width is in [1, 2), otherwise by 0.3. A shorter segment widens it by 0.7. The
    // result is then kept within [1, PenWidth + 2].
    if (m_segmentCount <= 5)
        m_speedWidth = m_speedWidth * 1.1f;
    else if (m_lastSegmentLength >= 10)
        m_speedWidth -= (m_speedWidth <= 1 || m_speedWidth >= 2) ? 0.3f : 0.1f;
    else
        m_speedWidth += 0.7f;
    if (m_speedWidth >= m_maxSpeedWidth)
        m_speedWidth = m_maxSpeedWidth;
    else if (m_speedWidth < 1)
        m_speedWidth = 1;

    // The spline returns a smoothed point. The piece up to it is drawn with the width set on the
    // previous move (or the press's first width), because the pen's width is updated only after
    // drawing.
    const TFloatPoint s = m_surface.Spline().AddPoint(x, y);
    const QPoint cur(RoundHalfEven(s.X), RoundHalfEven(s.Y));
    m_lastSegmentLength = std::hypot(double(cur.x() - m_prev.x()), double(cur.y() - m_prev.y()));
    if (m_brushTarget) {
        // A round-capped piece is a capsule; blended directly it costs a fraction of a stroke.
        BlendCapsule(*m_brushTarget, m_prev, cur, m_brushPen.widthF() / 2, m_brushPen.color());
    } else {
        QPainter& g = m_surface.NoteGraphics();
        g.setPen(m_brushPen);
        g.setBrush(Qt::NoBrush);
        drawSegment(g, m_prev, cur);
    }
    const int reach = int(std::ceil(m_brushPen.widthF() / 2)) + 2;
    const QRect piece = QRect(m_prev, cur).normalized().adjusted(-reach, -reach, reach, reach);
    m_brushPen.setWidthF(m_speedWidth);
    m_prev = cur;
    // The stored point holds the smoothed position and the width the next piece will use; the
    // recording gets the raw position.
    appendPoint(phMove, cur, raw, m_speedWidth, 0, ctx);
    widenDirty(raw);
    upd.Dirty = toScreen(piece);
    ++m_segmentCount;
    return upd;
}

// The stylus branch ends the smooth pen stroke. The mouse branch only stores the spline's last
// point. A click dot is drawn in both modes when the release is at the press point.
TCanvasUpdate TGestures::brushRelease(int x, int y, const TGestureContext& ctx) {
    TCanvasUpdate upd;
    const QPoint raw(x, y);
    if (m_stylusDown) {
        appendPoint(phUp, raw, raw, 0, 0, ctx);
        widenDirty(raw);
        completeStroke(raw, m_state.PenWidth, false, ctx);
        TSmoothPen& pen = m_surface.SmoothPen();
        pen.PrevWidth = pen.CurWidth;
        pen.EndStroke(x, y, true);
        upd.Dirty = toScreen(pen.TakeDirtyRect());
        m_stylusDown = false;
    } else {
        // The segment to the release point is not drawn, live or when the stroke is redrawn.
        const TFloatPoint s = m_surface.Spline().Finish(x, y);
        const QPoint last(RoundHalfEven(s.X), RoundHalfEven(s.Y));
        appendPoint(phUp, last, raw, m_speedWidth, 0, ctx);
        widenDirty(raw);
        completeStroke(raw, m_state.PenWidth, false, ctx);
    }
    if (raw == m_dragStart) {
        DrawClickDot(m_surface.NoteGraphics(), raw, m_state.PenWidth, m_color, false);
        upd.Dirty |= toScreen(QRect(raw - QPoint(kRepaintMargin, kRepaintMargin),
                                    raw + QPoint(kRepaintMargin, kRepaintMargin)));
    }
    // The margin includes PenWidth + 2, the largest speed width.
    upd.Dirty |= toScreen(boxAround(kRepaintMargin + m_state.PenWidth + 2));
    upd.PaintNow = true;
    return upd;
}

// ---- rubber bands and figures ----

QRect TGestures::bandRect(QPoint end) const {
    // Arrow heads reach up to 25 px beyond the line's box.
    const int reach = m_band == TBandShape::BothArrow || m_band == TBandShape::EndArrow ? 28 : 2;
    return QRect(m_dragStart, end).normalized().adjusted(-reach, -reach, reach, reach);
}

// Repaints the band's old area, if it was shown, and its new one. The first move makes every band
// visible.
TCanvasUpdate TGestures::bandMove(int x, int y) {
    TCanvasUpdate upd;
    if (m_bandShown) upd.Dirty |= toScreen(bandRect(m_dragEnd));
    m_dragEnd = QPoint(x, y);
    m_bandShown = true;
    upd.Dirty |= toScreen(bandRect(m_dragEnd));
    return upd;
}

TCanvasUpdate TGestures::figureRelease(int x, int y, const TGestureContext& ctx) {
    TCanvasUpdate upd;
    if (m_bandShown) upd.Dirty |= toScreen(bandRect(m_dragEnd));
    m_band = TBandShape::None;
    m_bandShown = false;
    // Lines and arrows count only when the last band point is more than 10 px away in x or y.
    if (isLineLike(m_tool) && std::abs(m_dragStart.x() - m_dragEnd.x()) <= 10 &&
        std::abs(m_dragStart.y() - m_dragEnd.y()) <= 10) {
        // The short line is dropped without appending anything; ShowWhole makes the window repaint
        // everything.
        upd.ShowWhole = true;
        return upd;
    }
    // The length test above uses the last band point, but the figure is built from the release
    // point. Example: a band last at (108, 95) from a press at (100, 100) is dropped even for a
    // release far away.
    m_dragEnd = QPoint(x, y);
    const int l = std::min(m_dragStart.x(), m_dragEnd.x());
    const int t = std::min(m_dragStart.y(), m_dragEnd.y());
    const int r = std::max(m_dragStart.x(), m_dragEnd.x());
    const int b = std::max(m_dragStart.y(), m_dragEnd.y());

    TDrawObj obj;
    // The figure's kind is the tool's numeric value.
    obj.Kind = uint8_t(m_tool);
    obj.DrawClass = dcFigure;
    obj.StartPt = obj.CurStart = {m_dragStart.x(), m_dragStart.y()};
    obj.EndPt = obj.CurEnd = {m_dragEnd.x(), m_dragEnd.y()};
    obj.Bounds = obj.OrgBounds = {float(l), float(t), float(r - l), float(b - t)};
    obj.Corners = obj.OrgCorners = cornersOf(float(l), float(t), float(r), float(b));
    obj.Color = strokeColor(ctx);
    // The transparent pen draws figures 5 px wider, except from the floating palette.
    obj.LineWidth = m_state.PenWidth + (m_transparent && ctx.DockedToolbar ? 5 : 0);
    obj.Angle = 0;
    obj.Transparent = m_transparent ? 1 : 0;
    if (isLineLike(m_tool)) {
        obj.LineStart = obj.StartPt;
        obj.LineEnd = obj.EndPt;
    }
    // The reference returned by AppendObject is used for rendering and recording before anything
    // else is appended. Lines and arrows get 10 px more repaint margin.
    const TDrawObj& added = m_doc.AppendObject(std::move(obj), ctx.Append);
    TRenderParams params;
    params.TargetSize = m_surface.size();
    RenderObject(m_surface.NoteBitmap(), added, {}, params);
    const int margin = kRepaintMargin + added.LineWidth + (isLineLike(m_tool) ? 10 : 0);
    upd.Dirty |=
        toScreen(QRect(QPoint(l, t), QPoint(r, b)).adjusted(-margin, -margin, margin, margin));
    // Figures need no placeholder: their full detail is appended at the release.
    if (ctx.Append.Recording) m_doc.AppendRecDetail(added, added.Action, ctx.Append.LectureClock);
    return upd;
}

// Dotted 1 px lines without antialiasing. Arrow bands draw the heads from ArrowHeadPoints at the
// end, and at the start as well for both-ended arrows.
void TGestures::paintBand(QPainter& p) const {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    // White in difference mode inverts what is under the band, so it shows on every paper.
    p.setCompositionMode(QPainter::CompositionMode_Difference);
    p.setPen(QPen(Qt::white, 1, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    const QPoint s = m_dragStart, e = m_dragEnd;
    const int l = std::min(s.x(), e.x()), t = std::min(s.y(), e.y());
    const int r = std::max(s.x(), e.x()), b = std::max(s.y(), e.y());
    switch (m_band) {
    case TBandShape::Line:
        p.drawLine(s, e);
        break;
    case TBandShape::Rectangle: {
        const QPoint corners[] = {{l, t}, {r, t}, {r, b}, {l, b}};
        p.drawPolygon(corners, 4);
        break;
    }
    case TBandShape::Ellipse:
        p.drawEllipse(QRect(l, t, r - l, b - t));
        break;
    case TBandShape::BothArrow:
    case TBandShape::EndArrow: {
        p.drawLine(s, e);
        const TArrowHead atEnd = ArrowHeadPoints(s, e);
        p.drawLine(atEnd.First, e);
        p.drawLine(e, atEnd.Second);
        if (m_band == TBandShape::BothArrow) {
            const TArrowHead atStart = ArrowHeadPoints(e, s);
            p.drawLine(atStart.First, s);
            p.drawLine(s, atStart.Second);
        }
        break;
    }
    case TBandShape::None:
        break;
    }
    p.restore();
}

// Only the part of the layer inside both `area` and the used region is drawn, at the transparent
// opacity. The band is drawn on top.
void TGestures::PaintOverlay(QPainter& p, const QRect& area) const {
    if (m_layerActive && !m_layerUsed.isEmpty()) {
        const QRect r = area & m_layerUsed;
        if (!r.isEmpty()) {
            p.save();
            p.setOpacity(kTransparentOpacity);
            p.drawImage(r.topLeft(), m_layer, r);
            p.restore();
        }
    }
    if (m_band != TBandShape::None && m_bandShown) paintBand(p);
}

// ---- pictures ----

TCanvasUpdate TGestures::PlacePicture(const QString& path, int x, int y,
                                      const TGestureContext& ctx) {
    // Drawing is cleared at once, so the press is the whole gesture. Order: read, fit, place,
    // copy, paint, append. A failed read or copy sets Error and returns before anything is painted
    // or appended.
    TCanvasUpdate upd;
    upd.NavigatorChanged = true;
    m_state.Drawing = false;
    const QImage img = readPicture(path);
    if (img.isNull()) {
        upd.Error =
            QStringLiteral("Cannot read the picture \"%1\".").arg(QFileInfo(path).fileName());
        return upd;
    }
    QSize size = FitPictureSize(img.size(), ctx.ClientSize);
    // At a zoom other than 1, the fitted size is converted from window pixels to bitmap pixels.
    // Example: client 800x600, bitmap 1600x1200 and a fit of 400x300 give 800x600.
    if (m_state.ZoomFactor != 1.0f && !ctx.ClientSize.isEmpty()) {
        const QSize bmp = m_surface.size();
        size = QSize(RoundHalfEven(double(size.width()) * bmp.width() / ctx.ClientSize.width()),
                     RoundHalfEven(double(size.height()) * bmp.height() / ctx.ClientSize.height()));
    }
    if (x == -1 && y == -1) {
        // Halves of the free space, truncated toward zero.
        x = ctx.PictureArea.left() + (ctx.PictureArea.width() - size.width()) / 2;
        y = ctx.PictureArea.top() + (ctx.PictureArea.height() - size.height()) / 2;
    }
    QString name;
    try {
        name = copyPicture(path, ctx.WorkFolder);
    } catch (const std::exception& ex) {
        upd.Error = ErrorText(ex);
        return upd;
    }

    QPainter& g = m_surface.NoteGraphics();
    g.save();
    g.setRenderHint(QPainter::SmoothPixmapTransform, true);
    g.drawImage(QRect(QPoint(x, y), size), img);
    g.restore();

    TDrawObj obj;
    obj.Kind = kindPicture;
    obj.DrawClass = dcOther;
    const float l = float(x), t = float(y);
    const float w = float(size.width()), h = float(size.height());
    obj.Bounds = obj.OrgBounds = {l, t, w, h};
    obj.Corners = obj.OrgCorners = cornersOf(l, t, l + w, t + h);
    obj.Angle = 0;
    obj.FileName = name.toStdString();
    const TDrawObj& added = m_doc.AppendObject(std::move(obj), ctx.Append);
    if (ctx.Append.Recording) m_doc.AppendRecDetail(added, added.Action, ctx.Append.LectureClock);
    // ImageFiles lists each name once, since the same picture placed again gets the same name from
    // copyPicture.
    if (!m_doc.ImageFiles.contains(name)) m_doc.ImageFiles << name;
    upd.Modified = true;
    upd.ShowWhole = true;
    return upd;
}

} // namespace tavlo
