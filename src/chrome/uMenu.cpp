/*
 * Builds the docked bar's sub-menu window. groupName gives the accessible name for each kind; the
 * constructor makes a popup that is kept after closing, with a fixed background colour.
 * ShowSubMenu discards the old items and creates one picture button per entry, with rows ordered
 * by SubMenuRowChoice, and each button's click closes the window and reports its choice. item and
 * rowOf look up the buttons built last.
 */
#include "uMenu.h"

#include "ImageButton.h"
#include "uLang.h"
#include "uPictures.h"

#include <QKeyEvent>

namespace tavlo {

namespace {

// Screen readers announce the window by the group it offers.
QString groupName(int kind) {
    // An unknown kind gives an empty accessible name.
    switch (kind) {
    case smNote:
        return LangText("Hint", 966);
    case smColour:
        return LangText("Hint", 963);
    case smFigure:
        return LangText("Hint", 965);
    case smEraser:
        return LangText("Hint", 962);
    case smZoom:
        return LangText("Hint", 941);
    case smSelect:
        return LangText("Hint", 971);
    case smWindowMode:
        return LangText("Menu", 808);
    default:
        return {};
    }
}

} // namespace

TfrmMenu::TfrmMenu(QWidget* parent) : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("TfrmMenu"));
    // A popup closes when the pointer presses outside it: the teacher's "click elsewhere".
    setAttribute(Qt::WA_DeleteOnClose, false);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xdd, 0xe2, 0xe8));
    setPalette(pal);
    ApplyLanguageFont(this);
}

void TfrmMenu::ShowSubMenu(int kind, const std::vector<TSubMenuEntry>& entries, bool bottomBar) {
    // Old items vanish at once, but are freed only later.
    for (TImageButton* b : m_items) {
        b->hide();
        b->deleteLater(); // a click handler of the old item may still be on the stack
    }
    m_items.clear();
    m_kind = kind;
    setAccessibleName(groupName(kind));

    const int count = static_cast<int>(entries.size());
    setFixedSize(SubMenuWindowSize(count));
    for (int row = 0; row < count; ++row) {
        // Choices are 1-based and index entries as choice - 1, so SubMenuRowChoice must return
        // 1..count for every row.
        const int choice = SubMenuRowChoice(row, count, bottomBar);
        const TSubMenuEntry& entry = entries[static_cast<size_t>(choice - 1)];
        const TButtonImages images = entry.images();
        auto* b = new TImageButton(this);
        b->setObjectName(QStringLiteral("btn") + entry.Family);
        // The tag holds the choice, which is what rowOf searches.
        b->setTag(choice);
        b->setPicture(LoadPicture(images.Shown));
        b->setPictureOver(LoadPicture(images.Over));
        b->setPictureDown(LoadPicture(images.Down));
        b->setPictureDisable(LoadPicture(images.Disabled));
        b->setPictureUp(LoadPicture(images.Up));
        b->setHint(entry.Hint);
        b->setGeometry(SubMenuItemRect(row));
        connect(b, &TImageButton::clicked, this, [this, choice] { choose(choice); });
        b->setVisible(true);
        m_items.push_back(b);
    }
}

TImageButton* TfrmMenu::item(int row) const {
    // A row outside 0..count-1 gives nullptr.
    return row >= 0 && row < count() ? m_items[static_cast<size_t>(row)] : nullptr;
}

int TfrmMenu::rowOf(int choice) const {
    for (int row = 0; row < count(); ++row)
        if (m_items[static_cast<size_t>(row)]->tag() == choice) return row;
    return -1;
}

void TfrmMenu::choose(int choice) {
    // Closed first: the action may ask a question in a dialog of its own.
    close();
    emit choiceMade(m_kind, choice);
}

// Escape closes without emitting choiceMade; other keys take the default handling.
void TfrmMenu::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}

} // namespace tavlo
