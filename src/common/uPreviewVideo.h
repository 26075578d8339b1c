// TfrmPreviewVideo: the small stay-on-top window that shows a lecture's video (and, when
// recording, the camera). Black where the picture does not reach; dragged anywhere by the mouse.
#pragma once

#include <QImage>
#include <QPoint>
#include <QWidget>

namespace tavlo {

class TfrmPreviewVideo : public QWidget {
    Q_OBJECT
public:
    explicit TfrmPreviewVideo(QWidget* parent = nullptr);

    // Scaled by the smaller of the two ratios and centred (letterboxed); off: fills the window.
    bool KeepAspect = true;

    void SetFrame(const QImage& frame);
    const QImage& Frame() const { return m_frame; }
    // Where the picture lands inside a window of `window` size.
    static QRect FitVideoRect(QSize video, QSize window, bool keepAspect);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    QImage m_frame;
    bool m_dragging = false;
    QPoint m_pressAt;
};

} // namespace tavlo
