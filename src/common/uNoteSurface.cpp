/*
 * Holds the note's bitmap together with at most one QPainter open on it, and writes pictures out
 * as BMP files. create, assign and release all end that painter before they touch the bitmap,
 * because a painter must not stay open on an image that is being replaced. NoteGraphics then opens
 * a new painter on first use. bind is called after the bitmap changes: it resets the pen and
 * spline, points the pen at the bitmap and opens the painter at once when there is a bitmap.
 */
#include "uNoteSurface.h"

#include <QImageWriter>
#include <QSaveFile>

#include <stdexcept>

namespace tavlo {

void SaveBmp(const QImage& image, const QString& path) {
    QSaveFile file(path);
    // fail cancels the QSaveFile, so the target keeps its old contents, and then throws. It never
    // returns, so any check that calls it ends the save there.
    const auto fail = [&](const QString& why) {
        file.cancelWriting();
        throw std::runtime_error(
            QStringLiteral("Cannot write the note file %1: %2").arg(path, why).toStdString());
    };
    if (!file.open(QIODevice::WriteOnly)) fail(file.errorString());
    QImageWriter writer(&file, "bmp");
    // Converted to RGB32 so that no alpha channel reaches the BMP writer.
    if (!writer.write(image.convertToFormat(QImage::Format_RGB32))) fail(writer.errorString());
    // Only commit moves the finished file into place; if it fails, the old file at `path` still
    // stands.
    if (!file.commit()) fail(file.errorString());
}

TNoteSurface::~TNoteSurface() {
    release();
}

void TNoteSurface::create(QSize size, const QColor& fill) {
    endGraphics();
    // The premultiplied ARGB format is the same one assign converts to, so every bitmap has one
    // format whichever way it arrived.
    m_bitmap = QImage(size, QImage::Format_ARGB32_Premultiplied);
    m_bitmap.fill(fill);
}

void TNoteSurface::assign(QImage image) {
    endGraphics();
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
    m_bitmap = std::move(image);
}

void TNoteSurface::release() {
    endGraphics();
    m_bitmap = QImage();
}

QPainter& TNoteSurface::NoteGraphics() {
    if (!m_graphics) {
        m_graphics = std::make_unique<QPainter>(&m_bitmap);
        m_graphics->setRenderHint(QPainter::Antialiasing, true);
    }
    return *m_graphics;
}

void TNoteSurface::bind() {
    endGraphics();
    m_pen = TSmoothPen();
    m_pen.SetTarget(&m_bitmap);
    m_spline = TSpline();
    // A null bitmap gets no painter; otherwise one is opened here, so the first stroke finds
    // NoteGraphics already active.
    if (!m_bitmap.isNull()) (void)NoteGraphics();
}

void TNoteSurface::endGraphics() {
    if (m_graphics) {
        m_graphics->end();
        m_graphics.reset();
    }
}

} // namespace tavlo
