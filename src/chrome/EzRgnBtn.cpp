/*
 * Builds the picture widgets of the palettes. TEzRgnBtn keeps a name and a loaded picture per
 * state and takes its mask from the idle picture. It picks the picture to paint from hover,
 * pressed and enabled flags, which the mouse, enter, leave and enable events keep current. A left
 * release inside the shape or a call to click() emits clicked, and a factory installed once
 * presents the button to accessibility as a push button. TFloatImage paints one picture and passes
 * pointer events on with local and global positions.
 */
#include "EzRgnBtn.h"

#include "BitmapRgn.h"
#include "uPictures.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QMouseEvent>
#include <QPainter>

namespace tavlo {

QImage FloatPicture(const QString& name, QSize size) {
    if (name.isEmpty()) return {};
    return LoadPicture(name, size);
}

namespace {

// Screen readers and automation see a push button with a press action, named by its hint.
class TEzRgnBtnAccessible : public QAccessibleWidget {
public:
    explicit TEzRgnBtnAccessible(TEzRgnBtn* w) : QAccessibleWidget(w, QAccessible::Button) {}

    TEzRgnBtn* button() const { return static_cast<TEzRgnBtn*>(widget()); }

    QString text(QAccessible::Text t) const override {
        QString s = QAccessibleWidget::text(t);
        // An empty name falls back to the tooltip, which setHint keeps equal to the accessible
        // name.
        if (s.isEmpty() && t == QAccessible::Name) s = button()->toolTip();
        return s;
    }
    QStringList actionNames() const override {
        // A disabled button offers no press action, just as click() does nothing while disabled.
        return button()->isEnabled() ? QStringList{pressAction()} : QStringList();
    }
    void doAction(const QString& name) override {
        if (name == pressAction()) button()->click();
    }
};

QAccessibleInterface* accessibleFactory(const QString& className, QObject* object) {
    if (className == QLatin1String(TEzRgnBtn::staticMetaObject.className()) && object &&
        object->isWidgetType())
        return new TEzRgnBtnAccessible(static_cast<TEzRgnBtn*>(object));
    return nullptr;
}

} // namespace

TEzRgnBtn::TEzRgnBtn(QWidget* parent) : QWidget(parent) {
    // The static local runs the lambda only once, so the factory is installed with the first
    // button and never again.
    static const bool installed = [] {
        QAccessible::installFactory(accessibleFactory);
        return true;
    }();
    (void)installed;
    setFocusPolicy(Qt::NoFocus);
}

void TEzRgnBtn::load(TState state, const QString& name) {
    m_names[state] = name;
    // The idle picture loads at its own size; the other states are drawn at the widget's current
    // size, so they match the size the idle picture gave.
    m_pictures[state] = FloatPicture(name, state == stIdle ? QSize() : size());
}

void TEzRgnBtn::SetButtonImages(const QString& idle, const QString& over, const QString& down,
                                const QString& disabled) {
    load(stIdle, idle);
    // Resizing before the other states load is what makes them come out at the idle picture's
    // size; a missing idle picture leaves the size as it was.
    if (!m_pictures[stIdle].isNull()) resize(m_pictures[stIdle].size());
    load(stOver, over);
    load(stDown, down);
    load(stDisabled, disabled);
    reshape();
    update();
}

void TEzRgnBtn::SetIdlePicture(const QString& name) {
    load(stIdle, name);
    reshape();
    update();
}

void TEzRgnBtn::reshape() {
    const QImage& img = m_pictures[stIdle];
    if (img.isNull()) {
        clearMask();
        return;
    }
    const QRegion shape = CreateRegionFromBitmap(img);
    // A picture made only of the key colour would leave a button nobody can reach; it stays
    // rectangular instead.
    if (shape.isEmpty())
        clearMask();
    else
        setMask(shape);
}

bool TEzRgnBtn::inside(QPoint pos) const {
    // Without a mask (no idle picture, or one of only the key colour) the whole rectangle counts
    // as inside.
    return mask().isEmpty() ? rect().contains(pos) : mask().contains(pos);
}

TEzRgnBtn::TState TEzRgnBtn::shownState() const {
    TState s = stIdle;
    if (!isEnabled())
        s = stDisabled;
    else if (m_pressed && m_hover)
        s = stDown;
    else if (m_hover)
        s = stOver;
    // A state without its own picture shows idle: a disabled button with no disabled picture looks
    // as it does when enabled.
    return m_pictures[s].isNull() ? stIdle : s;
}

QString TEzRgnBtn::shownPicture() const {
    return m_names[shownState()];
}

QImage TEzRgnBtn::displayedPicture() const {
    return m_pictures[shownState()];
}

void TEzRgnBtn::setHint(const QString& text) {
    setToolTip(text);
    setAccessibleName(text);
}

QSize TEzRgnBtn::sizeHint() const {
    return m_pictures[stIdle].isNull() ? QWidget::sizeHint() : m_pictures[stIdle].size();
}

void TEzRgnBtn::click() {
    if (isEnabled()) emit clicked();
}

void TEzRgnBtn::paintEvent(QPaintEvent*) {
    const QImage img = displayedPicture();
    if (img.isNull()) return;
    QPainter p(this);
    p.drawImage(rect(), img);
}

void TEzRgnBtn::mousePressEvent(QMouseEvent* e) {
    const QPoint pos = e->position().toPoint();
    emit mouseDown(e->button(), pos);
    // mouseDown goes out for every button and position; only a left press inside the shape arms
    // the button.
    if (e->button() != Qt::LeftButton || !inside(pos)) return;
    m_pressed = true;
    m_hover = true;
    update();
}

void TEzRgnBtn::mouseReleaseEvent(QMouseEvent* e) {
    const QPoint pos = e->position().toPoint();
    emit mouseUp(e->button(), pos);
    if (e->button() != Qt::LeftButton) return;
    // A click needs the press to have begun inside the shape, the release to land inside too, and
    // the button to be still enabled.
    const bool click = m_pressed && inside(pos) && isEnabled();
    m_pressed = false;
    m_hover = inside(pos);
    update();
    if (click) emit clicked();
}

void TEzRgnBtn::enterEvent(QEnterEvent* e) {
    QWidget::enterEvent(e);
    m_hover = true;
    update();
}

void TEzRgnBtn::leaveEvent(QEvent* e) {
    QWidget::leaveEvent(e);
    m_hover = false;
    update();
}

void TEzRgnBtn::changeEvent(QEvent* e) {
    if (e->type() == QEvent::EnabledChange) {
        // Clearing the press here means a press begun before the button was disabled never becomes
        // a click after it is enabled again.
        m_pressed = false;
        update();
    }
    QWidget::changeEvent(e);
}

TFloatImage::TFloatImage(QWidget* parent) : QWidget(parent) {}

void TFloatImage::setPicture(const QString& name) {
    m_name = name;
    // With no size yet the picture loads at its own size and the widget takes that size; otherwise
    // the picture is drawn at the widget's size.
    m_picture = FloatPicture(name, size().isEmpty() ? QSize() : size());
    if (!m_picture.isNull() && size().isEmpty()) resize(m_picture.size());
    update();
}

void TFloatImage::paintEvent(QPaintEvent*) {
    if (m_picture.isNull()) return;
    QPainter p(this);
    p.drawImage(rect(), m_picture);
}

void TFloatImage::mousePressEvent(QMouseEvent* e) {
    emit mouseDown(e->button(), e->position().toPoint(), e->globalPosition().toPoint());
}

void TFloatImage::mouseMoveEvent(QMouseEvent* e) {
    emit mouseMove(e->buttons(), e->position().toPoint(), e->globalPosition().toPoint());
}

void TFloatImage::mouseReleaseEvent(QMouseEvent* e) {
    emit mouseUp(e->button(), e->position().toPoint(), e->globalPosition().toPoint());
}

} // namespace tavlo
