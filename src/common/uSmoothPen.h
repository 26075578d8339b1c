// The smooth pen: turns the jittery pointer positions of a stroke into smooth ink.
//
// Every input point is replaced by a point on the degree-9 Bezier curve through the last ten input
// points (evaluated at t = 0.8, a strong low-pass filter that trails the pointer slightly), and the
// pen walks from where the ink has reached to that point in steps of about one pixel, drawing at
// every step: line pieces of a fixed width, or translucent disks whose size follows the stylus
// pressure. The canvas, the desktop overlay and the player's replay canvas each own one.
#pragma once

#include "uStrokeRaster.h"
#include "uTypes.h"

#include <QImage>
#include <QPainter>
#include <QPen>
#include <QPointF>
#include <QRect>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace tavlo {

// Knot vector of the smoothing curve: the order-10 B-spline basis on it at 0.8 gives the weights.
inline constexpr std::array<float, 28> SmoothingKnots = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1,
                                                         1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};

// The weights of the ten history slots, oldest first (0.000001 ... 0.301990, 0.134218).
const std::array<double, 10>& SmoothingWeights();

// The smoothed point of a ten-point history (slot 0 oldest): the weighted sum, not rounded.
TFloatPoint SmoothedPoint(const std::array<TIntPoint, 10>& history);

// The main program's pen and the player's copy differ in small ways (see TSmoothPen::StrokeTo and
// EndStroke); stored strokes must look as they did in each program.
enum class TPenVariant { Canvas, Player };

class TSmoothPen {
public:
    explicit TSmoothPen(TPenVariant variant = TPenVariant::Canvas) : m_variant(variant) {}

    // The bitmap the pen belongs to; the canvas passes NoteBitmap whenever it rebinds its drawing
    // surfaces. Drawing always goes to the painter given to BeginStroke.
    void SetTarget(QImage* bitmap) { m_target = bitmap; }
    QImage* Target() const { return m_target; }

    // Set by the caller before BeginStroke.
    uint32_t StrokeColor = 0; // 0x00BBGGRR
    int32_t StrokeWidth = 1;  // pixels
    // Brush width at the previous and at the current input point (pressure walk). Between
    // StrokeTo calls the caller sets CurWidth for the coming point and copies it to PrevWidth
    // afterwards.
    double PrevWidth = 0;
    double CurWidth = 0;
    bool FixedWidth = true;    // fixed-width walk (line pieces); off: pressure walk (disks)
    bool PressureMode = false; // always the opposite of FixedWidth; EndStroke looks at it
    // On: every line piece is drawn at once (live ink). Off: pieces are collected and the stroke
    // is drawn as one path at its end (re-drawn strokes).
    bool DrawEachSegment = false;

    // Starts a stroke at (x, y). Without a painter the pen only tracks positions. The painter is
    // not owned and must stay active until EndStroke; the pen sets its pen and brush as it draws.
    void BeginStroke(QPainter* graphics, int32_t x, int32_t y);
    // One new input point. The player's pen ignores a point equal to the previous one.
    void StrokeTo(int32_t x, int32_t y);
    // The last input point. `live` is true while drawing on the canvas, false when a stored
    // stroke is re-drawn. The canvas pen ends with a line piece to exactly (x, y) and resets the
    // widths and DrawEachSegment; the player's pen does neither.
    void EndStroke(int32_t x, int32_t y, bool live);

    // Where the ink has reached, and the end of the last line piece.
    TFloatPoint Pos() const { return m_pos; }
    TFloatPoint PathPoint() const { return m_pathPoint; }
    // How many times the pen has drawn (one line piece or one stack of disks per walk step) since
    // BeginStroke.
    int64_t StepCount() const { return m_steps; }
    // Device pixels drawn on since the last call (empty when nothing was drawn); the caller copies
    // this box to the screen.
    QRect TakeDirtyRect();

    // The pressure walk's stamp at radius r: disks of these sizes (width = height), all with
    // their top-left corner at the walk position.
    static std::vector<double> PressureDiskSizes(double r);
    static double PressureDiskSize(double v) { return v * (2.4 - v / 25.0) + 1.0; }

private:
    void drawSegment(bool fixedWalk);
    void fixedWalk(double px, double py, double sx, double sy, int64_t count, bool longWalk);
    void pressureWalk(double px, double py, double sx, double sy, int64_t count, double n);
    void drawPiece(QPointF from, QPointF to);
    void linePiece(QPointF to);
    void finishStroke();
    void commitRun();
    void markDirty(const QRectF& logical);
    bool visibleRange(double px, double py, double sx, double sy, int64_t count, double reach,
                      int64_t& first, int64_t& last) const;

    TPenVariant m_variant;
    QImage* m_target = nullptr;
    bool m_firstSegment = false;
    TIntPoint m_lastInput;
    std::array<TIntPoint, 10> m_history{};
    TFloatPoint m_pos;
    TFloatPoint m_pathPoint;

    QPainter* m_graphics = nullptr; // set from BeginStroke to EndStroke
    // The painter's bitmap when ink can be blended straight into it; the painter's transform,
    // clip and composition must stay as they were at BeginStroke until EndStroke.
    std::optional<TRasterTarget> m_raster;
    QPen m_pen;
    // The stroke path while DrawEachSegment is off. Pieces of one walk are collinear and go one
    // way, so a run of them is kept as its end point only (m_runEnd); a vertex is committed where
    // the direction may change. The shape is that of the piece-by-piece path.
    std::vector<QPointF> m_path;
    QPointF m_runEnd;
    bool m_runContinues = false; // the next walk's first piece extends the current run
    bool m_pathHasPieces = false;
    // Logical coordinates outside which nothing drawn can show (no culling when not valid).
    QRectF m_visible;
    QRectF m_dirty;
    int64_t m_steps = 0;
};

} // namespace tavlo
