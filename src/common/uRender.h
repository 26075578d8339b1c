// Painting drawing objects onto a bitmap, rebuilding a note from its objects, and the arithmetic
// of copying parts of the note bitmap to the screen. Shared by both programs; everything is drawn
// from plain values onto a QImage or QPainter.
//
// Objects keep the pixels of the note bitmap they were made on (BaseWidth x BaseHeight). On a
// bitmap of another size x and y are scaled separately; scaled values are rounded half to even.
// Pen widths are never scaled.
#pragma once

#include "uHelpers.h"

#include "uDocument.h"
#include "uSmoothPen.h"
#include "uTypes.h"

#include <QDateTime>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QSize>
#include <QString>
#include <QTransform>

#include <concepts>
#include <functional>
#include <map>
#include <span>
#include <vector>

namespace tavlo {

// Arrow heads: the head points lie HeadLength back from the tip and HeadWidth / 2 to either side,
// whatever the pen width.
inline constexpr float HeadLength = 20.0f;
inline constexpr float HeadWidth = 30.0f;

// The coordinate transforms between an object's own space and a target bitmap of W x H.
class TCoordMap {
public:
    TCoordMap(int32_t baseWidth, int32_t baseHeight, int targetWidth, int targetHeight);
    TCoordMap(const TDrawRecord& obj, QSize target)
        : TCoordMap(obj.BaseWidth, obj.BaseHeight, target.width(), target.height()) {}

    // False when a base or target size is not positive (a damaged object draws nothing).
    bool IsValid() const { return m_bw > 0 && m_bh > 0 && m_w > 0 && m_h > 0; }

    // 1. Object -> bitmap, float point: (x W / BW, y H / BH).
    QPointF ObjToBmpF(double x, double y) const { return {x * m_w / m_bw, y * m_h / m_bh}; }
    // 2. Bitmap -> object, integer point, rounded half to even.
    TIntPoint BmpToObj(double x, double y) const;
    // 3. Bitmap -> object, float point.
    QPointF BmpToObjF(double x, double y) const { return {m_bw * x / m_w, m_bh * y / m_h}; }
    // 4. Object -> bitmap, float rectangle (left, top, width, height).
    QRectF ObjToBmpF(const TFloatRect& r) const;
    // 5. Object -> bitmap, integer point, rounded half to even.
    QPoint ObjToBmp(TIntPoint p) const;

private:
    double m_bw, m_bh, m_w, m_h;
};

// The world transform that turns an object by its Angle (degrees, clockwise on the screen) about
// the centre of its Bounds on the target. Identity when the angle is 0 or not a number.
QTransform ObjectRotation(const TDrawRecord& obj, const TCoordMap& map);

// The two head points of an arrow drawn from `from` with its head at `tip`. An arrow shorter than
// HeadLength gets head points behind `from` (the head points backwards).
struct TArrowHead {
    QPoint First;
    QPoint Second;
};
TArrowHead ArrowHeadPoints(QPoint from, QPoint tip);

// The dot drawn where a stroke was released at its press point: an anti-aliased circle outline of
// diameter e drawn with a pen e wide, its box at `at` - e div 2. Opaque: e = LineWidth / 2 rounded
// half to even, at least 1, alpha 255. Transparent: e = LineWidth, alpha 127.
int ClickDotDiameter(int32_t lineWidth, bool transparent);
void DrawClickDot(QPainter& g, QPoint at, int32_t lineWidth, uint32_t color, bool transparent);

// The points of one stroke in drawing order, wherever they are kept: the document's point list,
// a recording's point list, or a plain array.
class TStrokePoints {
public:
    TStrokePoints() = default;
    TStrokePoints(const TPointList& list, std::span<const uint32_t> indices)
        : m_base(&list), m_index(indices.data()), m_count(indices.size()), m_at(&fromList) {}
    template <class P>
    requires std::derived_from<P, TPointRecord> TStrokePoints(std::span<const P> points)
        : m_base(points.data()), m_count(points.size()), m_at(&fromArray<P>) {}
    template <class P>
    requires std::derived_from<P, TPointRecord> TStrokePoints(const std::vector<P>& points)
        : TStrokePoints(std::span<const P>(points)) {}

    size_t size() const { return m_count; }
    bool empty() const { return m_count == 0; }
    const TPoints& operator[](size_t i) const { return m_at(m_base, m_index ? m_index[i] : i); }

private:
    using TGetter = const TPoints& (*)(const void*, size_t);
    static const TPoints& fromList(const void* b, size_t i) {
        return (*static_cast<const TPointList*>(b))[i];
    }
    template <class P>
    static const TPoints& fromArray(const void* b, size_t i) {
        return static_cast<const P*>(b)[i];
    }

    const void* m_base = nullptr;
    const uint32_t* m_index = nullptr;
    size_t m_count = 0;
    TGetter m_at = nullptr;
};

// Decoded pictures by path, kept while their file is unchanged, so that rebuilding a note does not
// decode its pictures every time. Used from one thread.
class TPictureCache {
public:
    // The picture at `path`; a null image when the file is missing or cannot be read.
    QImage Get(const QString& path);
    // Drops the pictures not asked for since the previous Trim.
    void Trim();
    void Clear() { m_entries.clear(); }

private:
    struct TEntry {
        QImage Image;
        QDateTime Modified;
        qint64 Size = -1;
        bool Used = false;
    };
    std::map<QString, TEntry> m_entries;
};

// The logo drawn over every note: a picture at its natural size, its alpha scaled by Trans / 255,
// placed by Pos (1 top-left, 2 top-centre, 3 top-right, 4 middle-left, 5 centre, 6 middle-right,
// 7 bottom-left, 8 bottom-centre, 9 bottom-right; 10 px margins; anything else at 0, 0). `File`
// is a full path chosen by the user; a name taken from a document must be checked with
// IsBareFileName before it is joined to its folder.
struct TLogo {
    QString File;
    int Pos = 9;
    int Trans = 255;
};

struct TRenderParams {
    // The size object coordinates are mapped to. Empty: the size of the bitmap (or the painter's
    // device) drawn on. RebuildNote always uses the note bitmap's size.
    QSize TargetSize;
    // The note bitmap's zoom (1 = none); a background picture's natural size is scaled by it.
    float ZoomFactor = 1.0f;
    // 0x00BBGGRR: fills a note that has no background object, so a rebuild never shows what the
    // bitmap held before.
    uint32_t NoteColor = 0x00FFFFFF;
    // Pictures (kind 1) and backgrounds (kind 0) are read from WorkFolder + FileName; a FileName
    // that is not a bare file name draws nothing.
    QString WorkFolder;
    TLogo Logo;
    // The player re-draws stored strokes with its own copy of the smooth pen.
    TPenVariant PenVariant = TPenVariant::Canvas;
    // Draws a background object (kind 0) over the whole target; empty: DrawBackground below.
    std::function<void(QPainter&, QSize, const TDrawRecord&)> BackgroundDrawer;
    // Optional, not owned: keeps decoded pictures between rebuilds.
    TPictureCache* Pictures = nullptr;
    // Threads RebuildNote draws on at once (independent bands of the bitmap); 0: one per core.
    int Threads = 0;
};

// Paints one object of kinds 1-10 (other kinds have no renderer here) with anti-aliasing, turned
// by its Angle. `points` are the stroke's points for kinds 2 and 3. Missing picture files draw
// nothing; nothing is thrown. The painter's state is left as it was.
void RenderObject(QPainter& g, const TDrawRecord& obj, const TStrokePoints& points,
                  const TRenderParams& params);
void RenderObject(QImage& bitmap, const TDrawRecord& obj, const TStrokePoints& points,
                  const TRenderParams& params);
// With the stroke points taken from the document.
void RenderObject(QImage& bitmap, const TDocument& doc, const TDrawObj& obj,
                  const TRenderParams& params);

// A background object (kind 0): fills the target with opaque white and draws the picture
// WorkFolder + FileName at its natural size (times ZoomFactor), shrunk to fit, centred.
void DrawBackground(QPainter& g, QSize target, const TDrawRecord& obj, const TRenderParams& params);
// Draws the logo when its file can be read.
void DrawLogo(QPainter& g, QSize target, const TLogo& logo, TPictureCache* cache = nullptr);

// Paints note `noteNo` into `noteBitmap` from the document: every visible background in list
// order, then every visible object of kinds 1-10 in list order, then the logo. The bitmap is not
// cleared first; the background fills it (NoteColor when the note has none). A painter may stay
// open on the bitmap meanwhile (NoteGraphics); it must not be drawing on another thread.
// A note's layers in painting order: its visible backgrounds, then its visible drawable objects,
// each in list order. The logo goes over them.
struct TNoteLayers {
    std::vector<const TDrawObj*> Backgrounds;
    std::vector<const TDrawObj*> Objects;
};
TNoteLayers NoteLayers(const TDocument& doc, int32_t noteNo);

void RebuildNote(QImage& noteBitmap, const TDocument& doc, int32_t noteNo,
                 const TRenderParams& params);

// Screen copies. Rectangles given in unzoomed units map to the bitmap area (l z, t z)-(r z, b z),
// each coordinate rounded half to even (right and bottom exclusive).
QRect ZoomedArea(const QRect& unzoomed, float zoom);
// The visible part of the note in unzoomed units: (hpos / z, vpos / z)-((hpos + client width) / z,
// (vpos + client height) / z), where hpos, vpos are the scroll positions.
QRect VisibleArea(QPoint scrollPos, QSize clientSize, float zoom);
// Copies `area` of the bitmap to the same place on `screen` (paint box coordinates are bitmap
// coordinates), clipped to the bitmap.
void BlitArea(QPainter& screen, const QImage& bitmap, const QRect& area);

} // namespace tavlo
