/*
 * Runs the navigator window and its thumbnail child. BuildThumbnail makes grey and colour
 * thumbnails at each zoom change and centres the picture. RefreshViewRect pulls live canvas values
 * through ViewSource and repaints the grey copy with the visible part in colour. Presses and drags
 * on the picture move that rectangle, and a drag also emits scrollRequested. The form's own mouse
 * handlers drag the frameless window, and closeEvent checks ZoomSource.
 */
#include "uNavi.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QTimer>
#include <QWindow>

namespace tavlo {

TNaviPicture::TNaviPicture(TfrmNavi* form, QWidget* parent) : QWidget(parent), m_form(form) {
    setObjectName(QStringLiteral("imgNavigator"));
    setCursor(Qt::PointingHandCursor);
    // Each paint covers the whole widget, either with the image (the widget is sized to the
    // picture) or with a fill, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TNaviPicture::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QImage& shown = m_form->Shown();
    if (shown.isNull())
        p.fillRect(rect(), QColor(0x57, 0x57, 0x57));
    else
        p.drawImage(0, 0, shown);
}

void TNaviPicture::mousePressEvent(QMouseEvent* e) {
    m_form->imgNavigatorMouseDown(e->button(), e->position().toPoint());
}

void TNaviPicture::mouseMoveEvent(QMouseEvent* e) {
    m_form->imgNavigatorMouseMove(e->buttons(), e->position().toPoint());
}

TfrmNavi::TfrmNavi(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("TfrmNavi"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    // NaviClientSize is fixed; BuildThumbnail only resizes and centres the picture inside it.
    setFixedSize(NaviClientSize);
    setCursor(Qt::SizeAllCursor);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0x57, 0x57, 0x57));
    setPalette(pal);
    setAutoFillBackground(true);

    imgNavigator = new TNaviPicture(this, this);
    imgNavigator->setGeometry(25, 10, NaviPictureSize.width(), NaviPictureSize.height());

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // It is single-shot: ShowNavi starts it once, and later refreshes come from the canvas calling
    // RefreshViewRect.
    Timer1->setSingleShot(true);
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, &TfrmNavi::RefreshViewRect);
}

void TfrmNavi::BuildThumbnail(const QImage& note, const QRect& rect) {
    m_rect = rect;
    // Fitted from the design box every time, so alternating aspects do not shrink it.
    m_picture = FitThumbnail(NaviPictureSize, rect);
    m_thumbs = MakeThumbnails(note, m_picture);
    imgNavigator->setGeometry((width() - m_picture.width()) / 2,
                              (height() - m_picture.height()) / 2, m_picture.width(),
                              m_picture.height());
    m_shown = m_thumbs.Grey.copy();
    // The rectangle is cleared until the next RefreshViewRect supplies one.
    m_viewRect = {};
    imgNavigator->update();
}

void TfrmNavi::showViewRect(const QRect& r) {
    m_viewRect = r;
    // Each call starts again from an untouched grey copy, so the previous rectangle never lingers.
    m_shown = m_thumbs.Grey.copy();
    if (m_shown.isNull()) return;
    QPainter g(&m_shown);
    // Only the part of r inside the picture is copied in colour. The outline uses width - 1 and
    // height - 1 so that, with a 1-pixel pen, it stays within r.
    const QRect inside = r & m_shown.rect();
    if (!inside.isEmpty()) g.drawImage(inside.topLeft(), m_thumbs.Colour, inside);
    if (r.width() > 0 && r.height() > 0) {
        g.setPen(QPen(Qt::black, 1));
        g.setBrush(Qt::NoBrush);
        g.drawRect(r.x(), r.y(), r.width() - 1, r.height() - 1);
    }
    g.end();
    imgNavigator->update();
}

void TfrmNavi::RefreshViewRect() {
    // Without a source, the picture shows all grey with no rectangle.
    if (!ViewSource) {
        showViewRect({});
        return;
    }
    const TNaviView v = ViewSource();
    // The screen size is kept because movedViewRect computes the rectangle's size with these
    // values.
    m_screenWidth = v.ScreenWidth;
    m_screenHeight = v.ScreenHeight;
    showViewRect(NaviViewRect(v, m_picture));
}

QRect TfrmNavi::movedViewRect(QPoint at) {
    // The origin is centred using the current rectangle's size, while the returned size comes from
    // fresh canvas values when a source exists.
    const QPoint origin = CentredViewOrigin(at, m_viewRect.size(), m_picture);
    QSize size = m_viewRect.size();
    if (ViewSource) {
        const TNaviView v = ViewSource();
        size = NaviViewSize(v.Box, v.Note, m_picture, m_screenWidth, m_screenHeight);
    }
    return {origin, size};
}

void TfrmNavi::imgNavigatorMouseDown(Qt::MouseButton button, QPoint at) {
    if (button != Qt::LeftButton || m_thumbs.Grey.isNull()) return;
    // The rectangle moves on the press alone; the canvas scrolls once the pointer drags.
    showViewRect(movedViewRect(at));
}

void TfrmNavi::imgNavigatorMouseMove(Qt::MouseButtons buttons, QPoint at) {
    // Buttons must be exactly the left one; a drag with another button also held is ignored.
    if (buttons != Qt::LeftButton || m_thumbs.Grey.isNull()) return;
    const QRect r = movedViewRect(at);
    showViewRect(r);
    // Without a source the range is empty, and NaviScrollFor then yields (0, 0).
    const QSize range = ViewSource ? ViewSource().Range : QSize();
    const QPoint scroll = NaviScrollFor(r.topLeft(), range, m_picture);
    emit scrollRequested(scroll.x(), scroll.y());
}

void TfrmNavi::InvalidatePicture() {
    imgNavigator->update();
}

void TfrmNavi::PlaceFor(TToolbarPosition toolbarPosition, const QRect& canvas, int bottomBarHeight,
                        int sideBarWidth) {
    const std::optional<QPoint> at =
        NaviPlacement(toolbarPosition, canvas.size(), size(), bottomBarHeight, sideBarWidth);
    // For a toolbar position NaviPlacement does not handle, the window stays where it is.
    if (at) move(canvas.topLeft() + *at);
}

void TfrmNavi::ShowNavi() {
    show();
    raise();
    Timer1->start();
}

void TfrmNavi::closeEvent(QCloseEvent* e) {
    // Closing is refused while zoomed. Without a zoom source, closing is always allowed.
    if (ZoomSource && ZoomSource() != 1.0f) {
        e->ignore();
        return;
    }
    e->accept();
}

void TfrmNavi::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    // The border drags the window, as a caption would.
    if (windowHandle() && windowHandle()->startSystemMove()) return;
    m_dragging = true;
    m_dragOffset = e->globalPosition().toPoint() - frameGeometry().topLeft();
}

void TfrmNavi::mouseMoveEvent(QMouseEvent* e) {
    if (m_dragging && (e->buttons() & Qt::LeftButton))
        move(e->globalPosition().toPoint() - m_dragOffset);
}

void TfrmNavi::mouseReleaseEvent(QMouseEvent*) {
    m_dragging = false;
}

} // namespace tavlo
