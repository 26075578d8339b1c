/*
 * Builds the shared frame of the floating palettes. The constructor makes a frameless tool window,
 * places the body picture from the palette layout and masks the window to that picture's shape;
 * AddButton then places each named button from the layout, takes its tag and hint from the palette
 * tables and keeps it in a list. Button, MarkButton, IsMarked and ResetPictures all find buttons
 * by object name in that list. A button counts as marked only by its idle picture being the
 * resting picture plus "_select", so no separate flag is kept. SetTopmost changes the stay-on-top
 * layer while the window stays shown.
 */
#include "uFloatWindow.h"

#include "BitmapRgn.h"
#include "uFloatTables.h"
#include "uLang.h"
#include "uPaletteLayout.h"

#include <QCloseEvent>
#include <QWindow>

namespace tavlo {

TFloatWindow::TFloatWindow(const char* formName, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::NoDropShadowWindowHint),
      m_formName(formName) {
    // Skips the first character of the form name, so "TfrmFloatPen" becomes "frmFloatPen";
    // formName must therefore hold at least one character.
    setObjectName(QString::fromLatin1(formName + 1));
    // The palettes must never keep the program running after the canvas has closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    setAttribute(Qt::WA_ShowWithoutActivating);

    Image1 = new TFloatImage(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    // With no layout slot for Image1, the body keeps its default geometry and the window gets no
    // fixed size.
    if (const TPaletteSlot* slot = FindPaletteSlot(formName, "Image1")) {
        Image1->setGeometry(slot->Rect);
        Image1->setPicture(QString::fromLatin1(slot->Picture));
        setFixedSize(slot->Rect.size());
    }
    // When the picture yields an empty region, no mask is set and the window stays rectangular.
    const QRegion shape = CreateRegionFromBitmap(Image1->picture());
    if (!shape.isEmpty()) setMask(shape);
}

TEzRgnBtn* TFloatWindow::AddButton(const char* name) {
    auto* b = new TEzRgnBtn(this);
    b->setObjectName(QString::fromLatin1(name));
    // The four pictures come from the resting name by suffix, e.g. "f_s_pen" gives "f_s_pen_over",
    // "f_s_pen_down" and "f_s_pen_dis"; a name the layout lacks keeps the button's default place
    // and pictures.
    if (const TPaletteSlot* slot = FindPaletteSlot(m_formName, name)) {
        const QString rest = QString::fromLatin1(slot->Picture);
        b->move(slot->Rect.topLeft());
        b->SetButtonImages(rest, rest + QLatin1String("_over"), rest + QLatin1String("_down"),
                           rest + QLatin1String("_dis"));
    }
    if (const TFloatButtonInfo* info = FindFloatButton(m_formName, name)) {
        b->setTag(info->Tag);
        // A HintKey of 0 leaves the hint to the window itself, so no table text is set.
        if (info->HintKey) b->setHint(LangText("Hint", info->HintKey));
    }
    // Kept in creation order; Button() returns the first match if two buttons share a name.
    m_buttons.append(b);
    return b;
}

// Linear search with an exact, case-sensitive comparison of object names.
TEzRgnBtn* TFloatWindow::Button(const QString& name) const {
    for (TEzRgnBtn* b : m_buttons)
        if (b->objectName() == name) return b;
    return nullptr;
}

QString TFloatWindow::RestingPicture(const QString& name) const {
    // The name is converted to Latin-1 for the table lookup; an unknown name gives an empty
    // string.
    const TPaletteSlot* slot = FindPaletteSlot(m_formName, name.toLatin1().constData());
    return slot ? QString::fromLatin1(slot->Picture) : QString();
}

void TFloatWindow::MarkButton(const QString& name, bool marked) {
    // Names with no button are ignored.
    TEzRgnBtn* b = Button(name);
    if (!b) return;
    const QString rest = RestingPicture(name);
    b->SetIdlePicture(marked ? rest + QLatin1String("_select") : rest);
}

bool TFloatWindow::IsMarked(const QString& name) const {
    const TEzRgnBtn* b = Button(name);
    return b && b->idlePicture().compare(RestingPicture(name) + QLatin1String("_select"),
                                         Qt::CaseInsensitive) == 0;
}

// Buttons with no layout slot are skipped, and buttons already showing their resting picture are
// not set again.
void TFloatWindow::ResetPictures() {
    for (TEzRgnBtn* b : m_buttons) {
        const QString rest = RestingPicture(b->objectName());
        if (!rest.isEmpty() && b->idlePicture() != rest) b->SetIdlePicture(rest);
    }
}

void TFloatWindow::SetButtonEnabled(const QString& name, bool on) {
    if (TEzRgnBtn* b = Button(name)) b->setEnabled(on);
}

void TFloatWindow::SetButtonVisible(const QString& name, bool on) {
    if (TEzRgnBtn* b = Button(name)) b->setVisible(on);
}

void TFloatWindow::SetTopmost(bool on) {
    Qt::WindowFlags flags = windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, on);
    // No change of flag, nothing to do.
    if (flags == windowFlags()) return;
    // QWidget::setWindowFlags would hide the window; the window system takes the new layer
    // from the native window instead, and the widget keeps the same flags on record.
    overrideWindowFlags(flags);
    // Before the native window exists, only the recorded flags change; they are used once it is
    // created.
    if (QWindow* w = windowHandle()) w->setFlags(flags);
    // Raised only when stay-on-top is switched on and the window is already shown.
    if (on && isVisible()) raise();
}

bool TFloatWindow::IsTopmost() const {
    return windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

void TFloatWindow::closeEvent(QCloseEvent* e) {
    e->accept(); // closing a sub-palette only hides it
}

} // namespace tavlo
