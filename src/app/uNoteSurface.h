// NoteBitmap, the finished picture of the current note, and NoteGraphics, the anti-aliased
// painter the live pens draw with. The screen only ever shows copies of parts of the bitmap.
#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QSize>

#include <memory>

namespace tavlo {

class TNoteSurface {
public:
    TNoteSurface() = default;
    ~TNoteSurface();
    TNoteSurface(const TNoteSurface&) = delete;
    TNoteSurface& operator=(const TNoteSurface&) = delete;

    // A new bitmap of `size` filled with `fill`. NoteGraphics is closed first.
    void create(QSize size, const QColor& fill);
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

private:
    QImage m_bitmap;
    std::unique_ptr<QPainter> m_graphics;
};

} // namespace tavlo
