/*
 * A fixed-size, frameless splash window that stays on top and paints itself: a gradient
 * background, a rounded board crossed by a pen stroke, and the application's name and version as
 * QApplication reports them.
 */
#include "uSplash.h"

#include <QApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace tavlo {

TfrmSplash::TfrmSplash(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("frmSplash"));
    setFixedSize(kWidth, kHeight);
    // Closing only hides the window; the object lives until its owner deletes it.
    setAttribute(Qt::WA_DeleteOnClose, false);
}

void TfrmSplash::centreOn(const QRect& s) {
    // Integer centring, for example a screen at (0,0,1920x1080) gives (683,405).
    move(s.left() + (s.width() - kWidth) / 2, s.top() + (s.height() - kHeight) / 2);
}

void TfrmSplash::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient bg(0, 0, 0, height());
    bg.setColorAt(0, QColor(0x1F, 0x4E, 0x79));
    bg.setColorAt(1, QColor(0x12, 0x2E, 0x48));
    p.fillRect(rect(), bg);

    // A board with a pen line: the program's mark, drawn rather than shipped as a picture.
    const QRectF board(40, 60, 150, 110);
    p.setPen(QPen(QColor(0xE8, 0xEE, 0xF4), 3));
    p.setBrush(Qt::white);
    p.drawRoundedRect(board, 8, 8);
    // The curve runs from (60,140) to (170,90), inside the board that spans x 40 to 190 and y 60
    // to 170.
    QPainterPath stroke;
    stroke.moveTo(60, 140);
    stroke.cubicTo(85, 80, 115, 160, 170, 90);
    p.setPen(QPen(QColor(0xD0, 0x30, 0x30), 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(stroke);

    QFont title = font();
    title.setPixelSize(64);
    title.setBold(true);
    p.setFont(title);
    p.setPen(Qt::white);
    // The text starts at x 220, clear of the board's right edge at 190.
    p.drawText(QRectF(220, 55, 320, 90), Qt::AlignLeft | Qt::AlignVCenter,
               QApplication::applicationName());
    QFont small = font();
    small.setPixelSize(18);
    p.setFont(small);
    p.setPen(QColor(0xC8, 0xD6, 0xE4));
    p.drawText(QRectF(224, 140, 320, 30), Qt::AlignLeft | Qt::AlignVCenter,
               QApplication::applicationVersion());
}

} // namespace tavlo
