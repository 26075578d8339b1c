// The player's navigator: while a replayed zoom magnifies the note, a small stay-on-top window
// shows the whole note stretched into a thumbnail with a red rectangle around the part on screen.
// A press or a drag in the thumbnail scrolls the replay canvas there at once.
#pragma once

#include "uNaviGeometry.h"

#include <QImage>
#include <QRect>
#include <QWidget>

#include <functional>

class QTimer;

namespace tavlo::player {

class TfrmNavi;

class TNaviPaintBox : public QWidget {
public:
    TNaviPaintBox(TfrmNavi* form, QWidget* parent);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    TfrmNavi* m_form;
};

class TfrmNavi : public QWidget {
public:
    explicit TfrmNavi(QWidget* parent = nullptr);

    // The canvas as it stands: the note bitmap, the scroll box, the scroll positions and ranges.
    std::function<const QImage&()> NoteSource;
    std::function<TNaviView()> ViewSource;
    // Scrolls the canvas to these positions.
    std::function<void(int horizontal, int vertical)> Scroll;

    TNaviPaintBox* pb = nullptr;
    QTimer* Timer1 = nullptr;

    // Timer1: the whole note stretched into the thumbnail, then the rectangle.
    void BuildThumbnail();
    // The rectangle of the part on screen, from the canvas's scroll positions.
    void RefreshViewRect();
    // A copy of the canvas to the screen: `area` of the note (bitmap pixels) into the thumbnail.
    void UpdateArea(const QRect& area);
    void ShowNavi();

    const QImage& Thumbnail() const { return m_thumb; }
    QRect ViewRect() const { return m_view; }

    void pbMouseDown(Qt::MouseButton button, QPoint at);
    void pbMouseMove(Qt::MouseButtons buttons, QPoint at);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void moveViewTo(QPoint at);

    QImage m_thumb;
    QRect m_view;
    bool m_dragging = false;
    QPoint m_dragOffset;
};

} // namespace tavlo::player
