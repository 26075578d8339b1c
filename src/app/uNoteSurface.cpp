/*
 * Owns the current note's bitmap and a painter on it that is opened lazily. Every path that
 * replaces or frees the bitmap ends the painter first, because a QPainter stays bound to the image
 * it was opened on.
 */
#include "uNoteSurface.h"

namespace tavlo {

TNoteSurface::~TNoteSurface() {
    release();
}

void TNoteSurface::create(QSize size, const QColor& fill) {
    endGraphics();
    m_bitmap = QImage(size, QImage::Format_ARGB32_Premultiplied);
    m_bitmap.fill(fill);
}

void TNoteSurface::release() {
    endGraphics();
    m_bitmap = QImage();
}

QPainter& TNoteSurface::NoteGraphics() {
    if (!m_graphics) {
        // The painter is opened only here, so a fresh one follows every endGraphics(), create() or
        // release().
        m_graphics = std::make_unique<QPainter>(&m_bitmap);
        m_graphics->setRenderHint(QPainter::Antialiasing, true);
    }
    return *m_graphics;
}

void TNoteSurface::endGraphics() {
    if (m_graphics) {
        m_graphics->end();
        m_graphics.reset();
    }
}

} // namespace tavlo
