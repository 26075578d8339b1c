// TfrmPenWidth: the pen width window of the docked toolbar, a borderless strip with a vertical
// slider, the thickest width at the top.
#pragma once

#include <QWidget>

class QSlider;

namespace tavlo {

class TfrmPenWidth : public QWidget {
    Q_OBJECT

public:
    explicit TfrmPenWidth(QWidget* parent = nullptr);

    // The slider runs 1..10 from the top; its value v stands for the width 11 - v.
    QSlider* tbWidth = nullptr;

    // Sets the slider for `width` without reporting a change.
    void setPenWidth(int width);
    int penWidth() const;

signals:
    void penWidthChanged(int width); // the slider moved
    void sliderMouseUp();            // the teacher let go of the slider
    void closed();                   // the window lost the focus and closed

protected:
    void paintEvent(QPaintEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    bool m_settingValue = false;
};

} // namespace tavlo
