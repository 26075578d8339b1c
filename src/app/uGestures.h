// Pointer gestures of the drawing tools: what a left-button press, the moves while it is held and
// its release do with the current tool — pen strokes drawn straight into NoteBitmap, figures made
// at the release from a rubber band, pictures placed — and the objects, points and recording
// entries they append. The window feeds paint-box pixels (which are NoteBitmap pixels) and
// repaints what each call reports; rubber bands and the live transparent stroke are an overlay it
// paints over its copy of the bitmap, never part of the bitmap.
#pragma once

#include "uCanvasState.h"
#include "uCanvasUpdate.h"
#include "uDocument.h"
#include "uNoteSurface.h"
#include "uStrokeRaster.h"

#include <QImage>
#include <QPainter>
#include <QPen>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace tavlo {

// The stylus packets of a pen tablet. The brush pen asks at the press (any packet means a stylus
// stroke) and at every move; each call removes what it returns from the queue.
class TPacketSource {
public:
    virtual ~TPacketSource() = default;
    // Appends the normal pressures of up to `max` queued packets; returns how many.
    virtual int GetPackets(std::vector<uint32_t>& pressures, int max) = 0;
    // The pressure that stands for full width.
    virtual int32_t MaxPressure() const { return 1024; }
};

// A pixel of the screen as 0x00RRGGBB, or nothing outside the screen.
using TScreenSampler = std::function<std::optional<QRgb>(int x, int y)>;

// The automatic pen colour (0x00BBGGRR): samples the screen at (20 i, 15 j), i, j = 1..50, counts
// pure white, pure black and red-, green- and blue-dominant pixels (ties count nowhere), and picks
// a colour that stands out against the commonest: black on white, blue on red, red on blue, white
// on green or black. Without samples (all counts 0) the pen is black.
uint32_t ResolveAutoColor(const TScreenSampler& pixelAt);

// The size a picture of `picture` is placed at in a window of `window`: its own when it fits,
// else shrunk to the window's height or width keeping its proportions (halves to even).
QSize FitPictureSize(QSize picture, QSize window);

// The paint box's pointer shape while hovering with a tool.
TPointerShape PointerShapeFor(TTool tool);

// What a gesture needs to know about the window for one event.
struct TGestureContext {
    // Note, lecture clock, bitmap size, scroll position and whether a lecture is recorded.
    TAppendContext Append;
    // The canvas window's client size: pictures are fitted into it.
    QSize ClientSize;
    // Where a picture placed at (-1, -1) is centred: the primary screen, or the whole virtual
    // desktop when both screens are used.
    QRect PictureArea;
    QString WorkFolder;
    // The screen for the automatic colour.
    TScreenSampler Screen;
    // The tools come from a docked bar, not the floating palette: transparent figures are
    // drawn wider then.
    bool DockedToolbar = false;
};

// The shapes of the rubber bands.
enum class TBandShape { None, Line, Rectangle, Ellipse, BothArrow, EndArrow };

class TGestures {
public:
    TGestures(TDocument& doc, TNoteSurface& surface, TCanvasState& state);

    // The tablet, once there is one; without it the brush pen draws mouse strokes.
    TPacketSource* Tablet = nullptr;
    // The picture the image tool places at the next press.
    QString PendingImagePath;

    // A left-button press at (x, y). Sets Drawing; every press counts as a change.
    TCanvasUpdate Press(int x, int y, const TGestureContext& ctx);
    // A move with the left button alone held, while Drawing.
    TCanvasUpdate Move(int x, int y, const TGestureContext& ctx);
    // The left-button release; ignored unless Drawing.
    TCanvasUpdate Release(int x, int y, const TGestureContext& ctx);
    // Ends a gesture that will get no release (the popup menu opened meanwhile): it is finished
    // at its last point, so no half-made object stays in the document.
    TCanvasUpdate Finish(const TGestureContext& ctx);

    // Places the picture `path` with its top-left corner at (x, y), or centred in the picture
    // area for (-1, -1). A copy goes into the work folder under a name no other file uses there.
    TCanvasUpdate PlacePicture(const QString& path, int x, int y, const TGestureContext& ctx);

    // Paints the rubber band and the live transparent stroke over `area` of the screen copy.
    void PaintOverlay(QPainter& p, const QRect& area) const;
    bool HasOverlay() const { return m_band != TBandShape::None || m_layerActive; }

    // The gesture's state, for the window and its tests.
    QPoint DragStart() const { return m_dragStart; }
    QPoint DragEnd() const { return m_dragEnd; }
    // The rectangle with the drag's two points as its corners, whichever way it was dragged: the
    // region of the area eraser and of the zoom by rectangle once they are released.
    QRect DragSpan() const;
    float SpeedWidth() const { return m_speedWidth; }
    int SegmentCount() const { return m_segmentCount; }
    bool StylusDown() const { return m_stylusDown; }
    TBandShape Band() const { return m_band; }

private:
    uint32_t strokeColor(const TGestureContext& ctx) const;
    TDrawObj& currentStroke();
    void appendPoint(uint8_t phase, QPoint at, QPoint raw, float speedWidth, double pressureWidth,
                     const TGestureContext& ctx);
    void widenDirty(QPoint p);
    void completeStroke(QPoint end, int32_t lineWidth, bool transparent,
                        const TGestureContext& ctx);
    QRect boxAround(int margin) const;
    QRect toScreen(const QRect& bitmapRect) const;

    TCanvasUpdate freePenPress(int x, int y, const TGestureContext& ctx);
    TCanvasUpdate freePenMove(int x, int y, const TGestureContext& ctx);
    TCanvasUpdate freePenRelease(int x, int y, const TGestureContext& ctx);
    TCanvasUpdate brushPress(int x, int y, const TGestureContext& ctx);
    TCanvasUpdate brushMove(int x, int y, const TGestureContext& ctx);
    TCanvasUpdate brushRelease(int x, int y, const TGestureContext& ctx);
    TCanvasUpdate bandMove(int x, int y);
    TCanvasUpdate figureRelease(int x, int y, const TGestureContext& ctx);

    QRect bandRect(QPoint end) const;
    void paintBand(QPainter& p) const;
    void clearLayer();

    TDocument& m_doc;
    TNoteSurface& m_surface;
    TCanvasState& m_state;

    TTool m_tool = TTool::FreePen; // the tool the running gesture started with
    QPoint m_dragStart, m_dragEnd;
    QPoint m_dirtyMin, m_dirtyMax;
    int32_t m_strokeId = -1;
    int m_detailIndex = -1; // the recording placeholder of the running stroke
    uint32_t m_color = 0;
    bool m_transparent = false; // TransparentPen at the press

    // Rubber band; shown once it was drawn.
    TBandShape m_band = TBandShape::None;
    bool m_bandShown = false;

    // Live transparent free pen: an opaque layer shown at half alpha over the note.
    QImage m_layer;
    QRect m_layerUsed;
    bool m_layerActive = false;
    int m_layerSegments = 0;
    QPoint m_prev;
    QPen m_layerPen;

    // Brush pen.
    bool m_stylusDown = false;
    float m_speedWidth = 0;
    float m_maxSpeedWidth = 0;
    int m_segmentCount = 0;
    double m_lastSegmentLength = 0;
    uint32_t m_lastPressure = 0;
    QPen m_brushPen;
    // NoteBitmap's pixels when the brush's round pieces can be blended there directly.
    std::optional<TRasterTarget> m_brushTarget;
    std::vector<uint32_t> m_packets;
};

} // namespace tavlo
