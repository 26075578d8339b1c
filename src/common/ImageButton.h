// The picture button of every toolbar, sub-menu and side panel, in both programs.
#pragma once

#include <QImage>
#include <QWidget>

namespace tavlo {

// The grey picture of a greyed button: `source` in 24-bit colour, every pixel grey with level
// (3R + 4G + B) / 8 (integer division) in all three channels. White stays 255; pure red,
// green and blue become 95, 127 and 31.
QImage GrayPicture(const QImage& source);

// A picture that swaps as the pointer enters, presses, releases and leaves it. It can be
// disabled (showing its own disabled picture) or greyed: shown as the grey version of its
// current picture and deaf to the mouse, raising no click.
//
// Pictures are copied when set. An empty picture is never shown: the previous one stays.
class TImageButton : public QWidget {
    Q_OBJECT

public:
    // Mouse states.
    enum : int { msReleased = 0, msPressed = 1, msInside = 2, msNormal = 3 };

    explicit TImageButton(QWidget* parent = nullptr);

    // The picture on show (before greying).
    const QImage& picture() const { return m_picture; }
    void setPicture(const QImage& img);

    const QImage& pictureDown() const { return m_pictureDown; }
    void setPictureDown(const QImage& img) { m_pictureDown = img; }
    const QImage& pictureOver() const { return m_pictureOver; }
    void setPictureOver(const QImage& img) { m_pictureOver = img; }
    const QImage& pictureUp() const { return m_pictureUp; }
    // Shown at once when the button is enabled.
    void setPictureUp(const QImage& img);
    const QImage& pictureDisable() const { return m_pictureDisable; }
    // Shown at once when the button is disabled.
    void setPictureDisable(const QImage& img);

    bool gray() const { return m_gray; }
    void setGray(bool on);

    // Enabling returns to the normal state with the up picture; disabling shows the disabled
    // picture. Hides QWidget::setEnabled so that the pictures follow; a change that reaches
    // the button through its parent is followed as well.
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool on);

    // The widget takes the size of the picture on show (on by default).
    bool autoSize() const { return m_autoSize; }
    void setAutoSize(bool on);
    // The picture is drawn over the whole widget instead of at its natural size.
    bool stretch() const { return m_stretch; }
    void setStretch(bool on);

    // A free integer the toolbars keep their remembered choice in.
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    // The hint: tooltip and, so that screen readers and automation find the button, its
    // accessible name.
    QString hint() const { return toolTip(); }
    void setHint(const QString& text);

    int mouseState() const { return m_mouseState; }

    // What is drawn: the picture on show, or its grey version while greyed.
    QImage displayedPicture() const;

    QSize sizeHint() const override;

public slots:
    // A click from the keyboard, the accessibility layer or code: raised unless greyed.
    void click();

signals:
    void clicked();
    // The pointer events, in widget coordinates, as the toolbars' long-press handling needs
    // them; not raised while greyed.
    void mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pos);
    void mouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pos);
    void mouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, QPoint pos);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    // Shows `img` unless it is empty.
    void show(const QImage& img);
    void applyEnabled(bool on);
    bool deaf() const { return m_gray || !m_enabled; }

    QImage m_picture;
    QImage m_pictureDown, m_pictureOver, m_pictureUp, m_pictureDisable;
    QImage m_grayPicture;
    int m_mouseState = msNormal;
    bool m_gray = false;
    bool m_enabled = true;
    bool m_autoSize = true;
    bool m_stretch = false;
    bool m_pressedInside = false;
    int m_tag = 0;
};

} // namespace tavlo
