/*
 * A widget that draws the canvas's note bitmap and forwards its paint, mouse and drag-and-drop
 * events to the TfrmCanvas handlers. It turns Qt's floating pointer positions into whole pixel
 * coordinates. It keeps the last pointer shape it set, so repeated requests for the same shape do
 * not reset the cursor.
 */
#include "uPaintBox.h"

#include "uCanvas.h"
#include "uPictures.h"

#include <QDragEnterEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

namespace tavlo {

namespace {

// Two shapes come from picture cursors loaded by name; Arrow and any other value fall through to
// Qt's arrow cursor.
QCursor cursorFor(TPointerShape shape) {
    switch (shape) {
    case TPointerShape::DotPen:
        return LoadPictureCursor(QStringLiteral("CR_DotPEN"));
    case TPointerShape::Cross:
        return Qt::CrossCursor;
    case TPointerShape::Hand:
        return Qt::PointingHandCursor;
    case TPointerShape::SizeAll:
        return Qt::SizeAllCursor;
    case TPointerShape::SizeNWSE:
        return Qt::SizeFDiagCursor;
    case TPointerShape::SizeNESW:
        return Qt::SizeBDiagCursor;
    case TPointerShape::Rotate:
        return LoadPictureCursor(QStringLiteral("CR_Rotate"));
    case TPointerShape::Arrow:
        break;
    }
    return Qt::ArrowCursor;
}

} // namespace

TPaintBox::TPaintBox(TfrmCanvas* canvas, QWidget* parent) : QWidget(parent), m_canvas(canvas) {
    setObjectName(QStringLiteral("pb"));
    // Every pixel comes from NoteBitmap: nothing to erase first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Hovering sets the pointer shape of the current tool.
    setMouseTracking(true);
    setAcceptDrops(true);
}

void TPaintBox::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    m_canvas->pbPaint(p, e->rect());
}

// The paint box keeps the pointer from press to release (Qt's implicit grab), so every press
// gets its release.
void TPaintBox::mousePressEvent(QMouseEvent* e) {
    // toPoint rounds the floating position to the nearest pixel.
    const QPoint at = e->position().toPoint();
    m_canvas->pbMouseDown(e->button(), e->buttons(), e->modifiers(), at.x(), at.y());
}

void TPaintBox::mouseMoveEvent(QMouseEvent* e) {
    const QPoint at = e->position().toPoint();
    m_canvas->pbMouseMove(e->buttons(), e->modifiers(), at.x(), at.y());
}

void TPaintBox::mouseReleaseEvent(QMouseEvent* e) {
    const QPoint at = e->position().toPoint();
    m_canvas->pbMouseUp(e->button(), at.x(), at.y());
}

// The canvas decides from the drag's source widget; an ignored drag cannot be dropped here.
void TPaintBox::dragEnterEvent(QDragEnterEvent* e) {
    if (m_canvas->pbDragOver(e->source()))
        e->acceptProposedAction();
    else
        e->ignore();
}

void TPaintBox::dragMoveEvent(QDragMoveEvent* e) {
    if (m_canvas->pbDragOver(e->source()))
        e->acceptProposedAction();
    else
        e->ignore();
}

void TPaintBox::dropEvent(QDropEvent* e) {
    // The canvas is asked again at the drop, so a source it refuses is never handed to pbDragDrop.
    if (!m_canvas->pbDragOver(e->source())) return;
    e->acceptProposedAction();
    const QPoint at = e->position().toPoint();
    m_canvas->pbDragDrop(e->source(), at.x(), at.y());
}

void TPaintBox::ShowPointer(TPointerShape shape) {
    // m_pointer starts empty, so the first call always sets a cursor.
    if (m_pointer == shape) return;
    m_pointer = shape;
    setCursor(cursorFor(shape));
}

} // namespace tavlo
