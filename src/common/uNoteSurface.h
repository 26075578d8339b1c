// NoteBitmap, the finished picture of the current note, and NoteGraphics, the anti-aliased
// painter the live pens draw with, with the smooth pen and the spline bound to them. The screen
// only ever shows copies of parts of the bitmap.
#pragma once

#include "uSmoothPen.h"
#include "uSpline.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QSize>
#include <QString>

#include <memory>

namespace tavlo {

// Writes `image` as a 24-bit BMP file, replacing `path` only once the whole file is written.
// Throws std::runtime_error naming the file when it cannot be written.
void SaveBmp(const QImage& image, const QString& path);

class TNoteSurface {
public:
    TNoteSurface() = default;
    ~TNoteSurface();
    TNoteSurface(const TNoteSurface&) = delete;
    TNoteSurface& operator=(const TNoteSurface&) = delete;

    // A new bitmap of `size` filled with `fill`. NoteGraphics is closed first.
    void create(QSize size, const QColor& fill);
    // Makes `image` the bitmap (converted to the note format). NoteGraphics is closed first.
    void assign(QImage image);
    // Frees the bitmap and its painter.
    void release();

    bool isNull() const { return m_bitmap.isNull(); }
    QSize size() const { return m_bitmap.size(); }

    QImage& NoteBitmap() { return m_bitmap; }
    const QImage& NoteBitmap() const { return m_bitmap; }

    // The painter on NoteBitmap, opened on first use with anti-aliasing. Only one painter can
    // be open on a bitmap: code that opens its own on NoteBitmap (a full rebuild) calls
    // endGraphics() first; the next NoteGraphics() opens a fresh one.
    QPainter& NoteGraphics();
    void endGraphics();
    bool graphicsActive() const { return m_graphics != nullptr; }

    // The live pens. Rebound (fresh pen and spline, the pen's target on NoteBitmap, a fresh
    // NoteGraphics) after every size change or reload of the bitmap, never during a stroke.
    TSmoothPen& SmoothPen() { return m_pen; }
    TSpline& Spline() { return m_spline; }
    void bind();

private:
    QImage m_bitmap;
    std::unique_ptr<QPainter> m_graphics;
    TSmoothPen m_pen;
    TSpline m_spline;
};

} // namespace tavlo
