/*
 * A frameless, stay-on-top tool window that paints the latest frame handed to SetFrame over black,
 * placed by FitVideoRect, and moves itself when dragged. SetFrame stores the frame and schedules a
 * repaint, and paintEvent draws whatever is stored. The three mouse handlers share m_dragging and
 * m_pressAt to follow a drag.
 */
#include "uPreviewVideo.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace tavlo {

TfrmPreviewVideo::TfrmPreviewVideo(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("TfrmPreviewVideo"));
    setAccessibleName(QStringLiteral("Video"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    // paintEvent fills the whole window with black first, so Qt need not clear the background
    // before painting.
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(328, 274);
}

QRect TfrmPreviewVideo::FitVideoRect(QSize video, QSize window, bool keepAspect) {
    // An empty video size would make the ratios divide by zero, so it is handled like keepAspect
    // off.
    if (!keepAspect || video.isEmpty()) return QRect(QPoint(0, 0), window);
    // For example, a 640×480 video in the default 328×274 window gives s = min(0.5125, 0.5708) =
    // 0.5125, so the picture is 328×246 placed at (0, 14).
    const double s =
        std::min(double(window.width()) / video.width(), double(window.height()) / video.height());
    const int w = int(std::lround(video.width() * s)), h = int(std::lround(video.height() * s));
    return {(window.width() - w) / 2, (window.height() - h) / 2, w, h};
}

void TfrmPreviewVideo::SetFrame(const QImage& frame) {
    // Equal cache keys mean the same image data, so sending the same frame again causes no
    // repaint. A null frame leaves the last frame on screen.
    if (frame.isNull() || frame.cacheKey() == m_frame.cacheKey()) return;
    m_frame = frame;
    update();
}

void TfrmPreviewVideo::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    if (m_frame.isNull()) return;
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.drawImage(FitVideoRect(m_frame.size(), size(), KeepAspect), m_frame);
}

void TfrmPreviewVideo::mousePressEvent(QMouseEvent* e) {
    m_dragging = true;
    m_pressAt = e->globalPosition().toPoint();
}

void TfrmPreviewVideo::mouseMoveEvent(QMouseEvent* e) {
    if (!m_dragging) return;
    const QPoint now = e->globalPosition().toPoint();
    // The window moves by the change since the last event, and then m_pressAt is reset to the
    // current point so the next move is measured from here.
    move(pos() + now - m_pressAt);
    m_pressAt = now;
}

void TfrmPreviewVideo::mouseReleaseEvent(QMouseEvent*) {
    m_dragging = false;
}

} // namespace tavlo
