/*
 * A pop-up strip for choosing the pen width, built around a vertical QSlider whose values 1..10
 * stand for widths 10..1 through 11 - v. Slider moves are reported through penWidthChanged, except
 * while setPenWidth is placing the handle. A left-button release on the slider is reported
 * separately as sliderMouseUp. Every hide emits closed, whether the pop-up closed itself or was
 * closed by a key or by its owner.
 */
#include "uPenWidth.h"

#include "uLang.h"
#include "uPictures.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QSlider>

namespace tavlo {

// Qt::Popup makes the window close by itself when a click lands outside it, and that close also
// goes through hideEvent.
TfrmPenWidth::TfrmPenWidth(QWidget* parent) : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("TfrmPenWidth"));
    setFixedSize(48, 161);
    ApplyLanguageFont(this);
    setAccessibleName(LangText("Hint", 921));

    tbWidth = new QSlider(Qt::Vertical, this);
    tbWidth->setObjectName(QStringLiteral("tbWidth"));
    tbWidth->setGeometry(12, 7, 24, 150);
    tbWidth->setRange(1, 10);
    // A page step of 1 makes a click on the groove change the width by exactly one.
    tbWidth->setPageStep(1);
    // Value 1 at the top: the thickest pen is the top of the strip.
    tbWidth->setInvertedAppearance(true);
    // Inverted controls make keys and the wheel move the handle the way the inverted strip shows
    // it.
    tbWidth->setInvertedControls(true);
    tbWidth->setAccessibleName(LangText("Hint", 921));
    // Watched in eventFilter for left-button releases.
    tbWidth->installEventFilter(this);
    connect(tbWidth, &QSlider::valueChanged, this, [this](int v) {
        // The handle at value 3 reports width 8. Silent while setPenWidth sets the value, so
        // loading the current width does not echo back as a change.
        if (!m_settingValue) emit penWidthChanged(11 - v);
    });
}

void TfrmPenWidth::setPenWidth(int width) {
    // valueChanged fires synchronously inside setValue, so the flag covers the whole emission.
    m_settingValue = true;
    // Width 10 becomes value 1, the top of the strip; QSlider clamps anything outside 1..10 into
    // its range.
    tbWidth->setValue(11 - width);
    m_settingValue = false;
}

int TfrmPenWidth::penWidth() const {
    return 11 - tbWidth->value();
}

void TfrmPenWidth::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(rect(), LoadPicture(QStringLiteral("PenWidthBack"), size()));
}

void TfrmPenWidth::hideEvent(QHideEvent* e) {
    QWidget::hideEvent(e);
    // Emitted on every hide, including the closes that PlaceBars, OpenSubMenu and OpenPenWidth
    // request.
    emit closed();
}

void TfrmPenWidth::keyPressEvent(QKeyEvent* e) {
    // Escape and both Enter keys only close the strip, because the width was already reported
    // while the slider moved.
    if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}

bool TfrmPenWidth::eventFilter(QObject* watched, QEvent* e) {
    // Only a left-button release on the slider itself counts. The event is not consumed, so the
    // slider still finishes its own drag.
    if (watched == tbWidth && e->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton)
        emit sliderMouseUp();
    return QWidget::eventFilter(watched, e);
}

} // namespace tavlo
