// The picture-shaped pieces of the floating palettes: the region button TEzRgnBtn (idle, hover,
// pressed and disabled pictures, its shape cut from the idle picture) and the plain picture
// TFloatImage (a palette body or the main palette's centre).
#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

namespace tavlo {

// A picture looked up by name and drawn at `size` (its own size when empty); a null image for
// an unknown or empty name.
QImage FloatPicture(const QString& name, QSize size = {});

class TEzRgnBtn : public QWidget {
    Q_OBJECT

public:
    explicit TEzRgnBtn(QWidget* parent = nullptr);

    // The four pictures by name. The button's shape is cut from the idle picture (its top-left
    // colour is the key); an empty name keeps no picture for that state, and the idle one shows
    // instead.
    void SetButtonImages(const QString& idle, const QString& over, const QString& down,
                         const QString& disabled = {});
    // Replaces the idle picture only: the marked ("_select") or highlighted ("_sel") state.
    void SetIdlePicture(const QString& name);

    QString idlePicture() const { return m_names[stIdle]; }
    QString overPicture() const { return m_names[stOver]; }
    QString downPicture() const { return m_names[stDown]; }
    QString disabledPicture() const { return m_names[stDisabled]; }
    // The name of the picture on show in the current state.
    QString shownPicture() const;
    QImage displayedPicture() const;

    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    // Tooltip and accessible name together.
    QString hint() const { return toolTip(); }
    void setHint(const QString& text);

    QSize sizeHint() const override;

public slots:
    // A click from the keyboard, the accessibility layer or code; nothing while disabled.
    void click();

signals:
    void clicked();
    void mouseDown(Qt::MouseButton button, QPoint pos);
    void mouseUp(Qt::MouseButton button, QPoint pos);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    enum TState { stIdle, stOver, stDown, stDisabled, stCount };
    void load(TState state, const QString& name);
    void reshape();
    bool inside(QPoint pos) const;
    TState shownState() const;

    QString m_names[stCount];
    QImage m_pictures[stCount];
    bool m_hover = false;
    bool m_pressed = false;
    int m_tag = 0;
};

// A picture that reports the pointer: the body of a palette window (the source of its shape)
// and the main palette's centre.
class TFloatImage : public QWidget {
    Q_OBJECT

public:
    explicit TFloatImage(QWidget* parent = nullptr);

    void setPicture(const QString& name);
    QString pictureName() const { return m_name; }
    const QImage& picture() const { return m_picture; }

signals:
    void mouseDown(Qt::MouseButton button, QPoint pos, QPoint globalPos);
    void mouseMove(Qt::MouseButtons buttons, QPoint pos, QPoint globalPos);
    void mouseUp(Qt::MouseButton button, QPoint pos, QPoint globalPos);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    QString m_name;
    QImage m_picture;
};

} // namespace tavlo
