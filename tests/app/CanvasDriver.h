// Drives a real TfrmCanvas through its pointer handlers, as the paint box's events do.
#pragma once

#include "CanvasProbe.h"
#include "TestHelpers.h"
#include "uCanvas.h"

#include <QApplication>
#include <QImage>
#include <QMessageBox>
#include <QPainter>

#include <vector>

namespace tavlo::test {

inline void press(TfrmCanvas& c, QPoint p) {
    c.pbMouseDown(Qt::LeftButton, Qt::LeftButton, Qt::NoModifier, p.x(), p.y());
}
inline void move(TfrmCanvas& c, QPoint p, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    c.pbMouseMove(Qt::LeftButton, mods, p.x(), p.y());
}
inline void release(TfrmCanvas& c, QPoint p) {
    c.pbMouseUp(Qt::LeftButton, p.x(), p.y());
}

// Press at `from`, `steps` even moves, release at `to`.
inline void drag(TfrmCanvas& c, QPoint from, QPoint to, int steps = 8) {
    press(c, from);
    for (int i = 1; i <= steps; ++i)
        move(c, from + (to - from) * i / steps);
    release(c, to);
}

// What the screen shows of `area`: the bitmap copy with the overlays, as the paint box paints it.
inline QImage screenOf(TfrmCanvas& c, const QRect& area) {
    QImage img(c.NoteBitmap().size(), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::black);
    QPainter p(&img);
    c.pbPaint(p, area);
    p.end();
    return img;
}

// The bitmap as it is now, detached from the canvas's painter.
inline QImage noteCopy(TfrmCanvas& c) {
    return c.NoteBitmap().copy();
}

inline bool isWhite(QRgb px) {
    return qRed(px) > 245 && qGreen(px) > 245 && qBlue(px) > 245;
}

inline void savePicture(const QString& path, QSize size, const QColor& color) {
    QImage img(size, QImage::Format_RGB32);
    img.fill(color);
    img.save(path);
}

} // namespace tavlo::test
