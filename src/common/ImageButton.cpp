/*
 * Implements the picture button and the grey conversion it uses. The widget keeps separate
 * pictures for up, down, over and disabled. show copies one of them into m_picture as the pointer
 * enters, presses, releases and leaves, or as the enabled state changes. Greying keeps a grey copy
 * of m_picture, and paintEvent draws that copy instead. An accessibility factory, installed once
 * by the first button made, presents each button as a push button named by its hint, whose press
 * action calls click.
 */
#include "ImageButton.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QMouseEvent>
#include <QPainter>

namespace tavlo {

QImage GrayPicture(const QImage& source) {
    if (source.isNull()) return {};
    // RGB888 stores three bytes per pixel with red first, which the p += 3 step and the channel
    // weights rely on.
    QImage img = source.convertToFormat(QImage::Format_RGB888);
    for (int y = 0; y < img.height(); ++y) {
        uchar* p = img.scanLine(y);
        for (int x = 0; x < img.width(); ++x, p += 3) {
            // The weights 3, 4 and 1 sum to 8, so the shift divides by 8 and the level stays
            // within 0..255. For example, the pixel (100, 200, 50) gives 1150 >> 3 = 143.
            const uchar level = static_cast<uchar>((3 * p[0] + 4 * p[1] + p[2]) >> 3);
            p[0] = p[1] = p[2] = level;
        }
    }
    return img;
}

namespace {

// Screen readers and AT-SPI automation see a push button with a press action, named by its hint.
class TImageButtonAccessible : public QAccessibleWidget {
public:
    explicit TImageButtonAccessible(TImageButton* w) : QAccessibleWidget(w, QAccessible::Button) {}

    TImageButton* button() const { return static_cast<TImageButton*>(widget()); }

    QString text(QAccessible::Text t) const override {
        QString s = QAccessibleWidget::text(t);
        if (s.isEmpty() && t == QAccessible::Name) s = button()->toolTip();
        return s;
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        // A greyed button is reported as disabled even while its widget is enabled, in line with
        // its deafness to the mouse.
        if (button()->gray() || !button()->isEnabled()) s.disabled = true;
        return s;
    }
    QStringList actionNames() const override {
        // A greyed button offers no actions. Even if doAction is called anyway, click refuses
        // while greyed.
        return button()->gray() ? QStringList() : QStringList{pressAction()};
    }
    void doAction(const QString& name) override {
        if (name == pressAction()) button()->click();
    }
};

QAccessibleInterface* accessibleFactory(const QString& className, QObject* object) {
    if (className == QLatin1String(TImageButton::staticMetaObject.className()) && object &&
        object->isWidgetType())
        return new TImageButtonAccessible(static_cast<TImageButton*>(object));
    return nullptr;
}

} // namespace

TImageButton::TImageButton(QWidget* parent) : QWidget(parent) {
    // The static initialiser runs once per process, so only the first button constructed installs
    // the factory.
    static const bool installed = [] {
        QAccessible::installFactory(accessibleFactory);
        return true;
    }();
    (void)installed;
    // NoFocus keeps the button out of keyboard focus and the tab chain.
    setFocusPolicy(Qt::NoFocus);
}

void TImageButton::setPicture(const QImage& img) {
    m_picture = img;
    // The grey copy is rebuilt so that a picture set while greyed is still drawn grey.
    if (m_gray) m_grayPicture = GrayPicture(m_picture);
    if (m_autoSize && !img.isNull()) resize(img.size());
    updateGeometry();
    update();
}

void TImageButton::show(const QImage& img) {
    if (!img.isNull()) setPicture(img);
}

void TImageButton::setPictureUp(const QImage& img) {
    m_pictureUp = img;
    if (m_enabled) show(m_pictureUp);
}

void TImageButton::setPictureDisable(const QImage& img) {
    m_pictureDisable = img;
    if (!m_enabled) show(m_pictureDisable);
}

void TImageButton::setGray(bool on) {
    m_gray = on;
    if (on) {
        m_grayPicture = GrayPicture(m_picture);
        update();
    } else {
        m_grayPicture = QImage();
        // Without the picture for its state the picture from before greying comes back.
        show(m_enabled ? m_pictureUp : m_pictureDisable);
        update();
    }
}

void TImageButton::setEnabled(bool on) {
    QWidget::setEnabled(on);
    applyEnabled(on);
}

void TImageButton::applyEnabled(bool on) {
    m_enabled = on;
    if (on) {
        m_mouseState = msNormal;
        show(m_pictureUp);
    } else {
        // Disabling drops any press in progress, so a release arriving after re-enabling raises no
        // click.
        m_mouseState = msReleased;
        m_pressedInside = false;
        show(m_pictureDisable);
    }
}

void TImageButton::changeEvent(QEvent* e) {
    // A parent that is disabled or enabled takes its children along without calling
    // setEnabled on them.
    if (e->type() == QEvent::EnabledChange && QWidget::isEnabled() != m_enabled)
        applyEnabled(QWidget::isEnabled());
    QWidget::changeEvent(e);
}

void TImageButton::setAutoSize(bool on) {
    m_autoSize = on;
    if (on && !m_picture.isNull()) resize(m_picture.size());
}

void TImageButton::setStretch(bool on) {
    m_stretch = on;
    update();
}

void TImageButton::setHint(const QString& text) {
    setToolTip(text);
    setAccessibleName(text);
}

QImage TImageButton::displayedPicture() const {
    return m_gray ? m_grayPicture : m_picture;
}

QSize TImageButton::sizeHint() const {
    return m_picture.isNull() ? QWidget::sizeHint() : m_picture.size();
}

void TImageButton::click() {
    if (!m_gray && m_enabled) emit clicked();
}

void TImageButton::paintEvent(QPaintEvent*) {
    const QImage img = displayedPicture();
    if (img.isNull()) return;
    QPainter p(this);
    if (m_stretch)
        p.drawImage(rect(), img);
    else
        p.drawImage(0, 0, img);
}

void TImageButton::mousePressEvent(QMouseEvent* e) {
    if (deaf()) return;
    const QPoint pos = e->position().toPoint();
    emit mouseDown(e->button(), e->modifiers(), pos);
    if (e->button() != Qt::LeftButton) return;
    m_pressedInside = true;
    if (m_mouseState != msPressed) {
        m_mouseState = msPressed;
        show(m_pictureDown);
    }
}

void TImageButton::mouseReleaseEvent(QMouseEvent* e) {
    if (deaf()) return;
    const QPoint pos = e->position().toPoint();
    emit mouseUp(e->button(), e->modifiers(), pos);
    if (e->button() != Qt::LeftButton) return;
    if (m_mouseState != msReleased) {
        m_mouseState = msReleased;
        show(m_pictureUp);
    }
    // A click is a left press and release both on the button; a handler of mouseUp may have
    // greyed or disabled it meanwhile.
    const bool click = m_pressedInside && rect().contains(pos) && !deaf();
    m_pressedInside = false;
    if (click) emit clicked();
}

void TImageButton::mouseMoveEvent(QMouseEvent* e) {
    if (deaf()) return;
    emit mouseMove(e->buttons(), e->modifiers(), e->position().toPoint());
}

void TImageButton::enterEvent(QEnterEvent* e) {
    QWidget::enterEvent(e);
    if (deaf()) return;
    // The state is checked first, so repeated enter events do not show the over picture again.
    if (m_mouseState != msInside) {
        m_mouseState = msInside;
        show(m_pictureOver);
    }
}

void TImageButton::leaveEvent(QEvent* e) {
    QWidget::leaveEvent(e);
    if (deaf()) return;
    if (m_mouseState != msNormal) {
        m_mouseState = msNormal;
        show(m_pictureUp);
    }
}

} // namespace tavlo
