// The paint box: shows NoteBitmap at bitmap coordinates inside the canvas's scroll box and hands
// its pointer and drop events to the canvas's handlers.
#pragma once

#include "uCanvasUpdate.h"

#include <QWidget>

#include <optional>

namespace tavlo {

class TfrmCanvas;

class TPaintBox : public QWidget {
    Q_OBJECT
public:
    TPaintBox(TfrmCanvas* canvas, QWidget* parent);
    // The pointer shape over the note.
    void ShowPointer(TPointerShape shape);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    TfrmCanvas* m_canvas;
    std::optional<TPointerShape> m_pointer; // as last set
};

} // namespace tavlo
