/*
 * Draws the navigator's thumbnail and view rectangle, and turns presses in the thumbnail into
 * canvas scrolls. TfrmNavi reaches the canvas only through the NoteSource, ViewSource and Scroll
 * callbacks, and does nothing while they are unset. ShowNavi starts a 100 ms single-shot timer;
 * when it fires, BuildThumbnail stretches the whole note into the thumbnail, and after that
 * UpdateArea patches in the parts the canvas repaints. TNaviPaintBox paints whatever TfrmNavi
 * holds and hands its mouse events back to it. A press outside the picture drags the frameless
 * window itself.
 */
#include "uPlayerNavi.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>

namespace tavlo::player {

TNaviPaintBox::TNaviPaintBox(TfrmNavi* form, QWidget* parent) : QWidget(parent), m_form(form) {
    setObjectName(QStringLiteral("pb"));
    setAccessibleName(QStringLiteral("Note overview"));
    setCursor(Qt::PointingHandCursor);
    // paintEvent covers every pixel, either with the gray fill or with a thumbnail of exactly this
    // size, so Qt need not clear the box first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TNaviPaintBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (m_form->Thumbnail().isNull())
        p.fillRect(rect(), Qt::gray);
    else
        p.drawImage(0, 0, m_form->Thumbnail());
    const QRect v = m_form->ViewRect();
    if (v.width() > 0 && v.height() > 0) {
        // Red in the not-xor mode the rectangle was specified with: it shows on any picture.
        p.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
        p.setPen(QPen(QColor(255, 0, 0), 1));
        p.setBrush(Qt::NoBrush);
        // Width and height less one: with a 1-pixel pen, QPainter's drawRect reaches one pixel
        // past the given size, so this keeps the outline inside the view rectangle.
        p.drawRect(v.x(), v.y(), v.width() - 1, v.height() - 1);
    }
}

void TNaviPaintBox::mousePressEvent(QMouseEvent* e) {
    m_form->pbMouseDown(e->button(), e->position().toPoint());
}

void TNaviPaintBox::mouseMoveEvent(QMouseEvent* e) {
    m_form->pbMouseMove(e->buttons(), e->position().toPoint());
}

TfrmNavi::TfrmNavi(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("TfrmNavi"));
    setAccessibleName(QStringLiteral("Navigator"));
    // Showing the navigator does not take the focus from the player's window.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(NaviClientSize);
    setCursor(Qt::SizeAllCursor);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::gray);
    setPalette(pal);
    setAutoFillBackground(true);
    pb = new TNaviPaintBox(this, this);
    pb->setGeometry(26, 10, NaviPictureSize.width(), NaviPictureSize.height());
    Timer1 = new QTimer(this);
    Timer1->setSingleShot(true);
    // Single shot: a second ShowNavi within 100 ms restarts the wait, so the thumbnail is built
    // only once.
    Timer1->setInterval(100);
    QObject::connect(Timer1, &QTimer::timeout, this, [this] { BuildThumbnail(); });
}

void TfrmNavi::BuildThumbnail() {
    if (!NoteSource) return;
    const QImage& note = NoteSource();
    if (note.isNull()) return;
    // A plain stretch of the whole note, shrunk with averaging so that thin ink still shows.
    m_thumb = note.scaled(pb->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                  .convertToFormat(QImage::Format_RGB32);
    RefreshViewRect();
}

void TfrmNavi::RefreshViewRect() {
    if (!ViewSource) return;
    m_view = NaviViewRect(ViewSource(), pb->size());
    pb->update();
}

void TfrmNavi::UpdateArea(const QRect& area) {
    if (m_thumb.isNull() || !NoteSource) return;
    const QImage& note = NoteSource();
    const QRect r = area & note.rect();
    if (r.isEmpty()) return;
    // Thumbnail pixels per note pixel. Example: a 2000×1500 note in a 200×150 thumbnail gives sx =
    // sy = 0.1.
    const double sx = double(m_thumb.width()) / note.width();
    const double sy = double(m_thumb.height()) / note.height();
    // Rounded outwards. Note area (15,15,10,10) becomes (1.5,1.5,1,1) and then (1,1,2,2), so the
    // partly covered thumbnail pixels are redrawn too.
    const QRect to =
        QRectF(r.x() * sx, r.y() * sy, r.width() * sx, r.height() * sy).toAlignedRect();
    QPainter g(&m_thumb);
    g.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // The source is mapped back from the rounded target, here (10,10,20,20), so the patch keeps
    // the same scale as the full stretch.
    g.drawImage(QRectF(to), note,
                QRectF(to.x() / sx, to.y() / sy, to.width() / sx, to.height() / sy));
    g.end();
    // One pixel of margin takes in pixels that smoothing can reach and the view rectangle's
    // outline.
    pb->update(to.adjusted(-1, -1, 1, 1));
}

void TfrmNavi::ShowNavi() {
    show();
    raise();
    Timer1->start();
}

void TfrmNavi::moveViewTo(QPoint at) {
    if (!ViewSource) return;
    const TNaviView v = ViewSource();
    const QSize picture = pb->size();
    const QSize view = NaviViewSize(v.Box, v.Note, picture, v.ScreenWidth, v.ScreenHeight);
    // The view is centred on the press and clamped inside the picture. With a width of 200 and a
    // view of 50: p = 10 gives 0, p = 100 gives 75, p = 190 gives 150.
    const auto axis = [](int p, int size, int total) {
        if (p < size / 2) return 0;
        if (p > total - size / 2) return total - size;
        return p - size / 2;
    };
    const QPoint origin(axis(at.x(), view.width(), picture.width()),
                        axis(at.y(), view.height(), picture.height()));
    m_view = QRect(origin, view);
    pb->update();
    const QPoint scroll = NaviScrollFor(origin, v.Range, picture);
    if (Scroll) Scroll(scroll.x(), scroll.y());
}

void TfrmNavi::pbMouseDown(Qt::MouseButton button, QPoint at) {
    if (button == Qt::LeftButton) moveViewTo(at);
}

void TfrmNavi::pbMouseMove(Qt::MouseButtons buttons, QPoint at) {
    // Exact equality: a move with any other button also held does not scroll.
    if (buttons == Qt::LeftButton) moveViewTo(at);
}

void TfrmNavi::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    m_dragging = true;
    // The offset between the cursor and the window's frame corner, kept while dragging so the
    // window does not jump to the cursor.
    m_dragOffset = e->globalPosition().toPoint() - frameGeometry().topLeft();
}

void TfrmNavi::mouseMoveEvent(QMouseEvent* e) {
    if (m_dragging && (e->buttons() & Qt::LeftButton))
        move(e->globalPosition().toPoint() - m_dragOffset);
}

void TfrmNavi::mouseReleaseEvent(QMouseEvent*) {
    m_dragging = false;
}

} // namespace tavlo::player
