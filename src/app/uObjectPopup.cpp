/*
 * Builds the note's object pop-up menu from a fixed item table and routes each chosen item to a
 * TSelection command, whose TCanvasUpdate goes to the apply callback. Every item starts disabled.
 * Each time the menu is about to show, mnuPopupPopup ends any gesture and enables the items from
 * the selection's PopupEnabling. The context callback is called for each command, so a command
 * gets the note, clock and bitmap of the moment it runs.
 */
#include "uObjectPopup.h"

#include "uLang.h"

#include <QAction>
#include <QMenu>

namespace tavlo {

namespace {

// One menu entry: its object name, its text key in the "Popup" language section, and the slot it
// triggers, or null for an item with no command.
struct TPopupItem {
    const char* Name;
    int Key;
    void (TObjectPopup::*Command)();
};
constexpr TPopupItem kItems[] = {
    {"mnuCut", 1300, &TObjectPopup::mnuCutClick},
    {"mnuCopy", 1301, &TObjectPopup::mnuCopyClick},
    {"mnuPaste", 1302, &TObjectPopup::mnuPasteClick},
    {"mnuDelete", 1303, &TObjectPopup::mnuDeleteClick},
    {"mnuSelectAll", 1304, &TObjectPopup::mnuSelectAllClick},
    {"mnuBtF", 1305, nullptr},
    {"mnuStB", 1306, nullptr},
    {"mnuBF", 1307, nullptr},
    {"mnuSB", 1308, nullptr},
    {"mnuReset", 1309, &TObjectPopup::mnuResetClick},
};

} // namespace

TObjectPopup::TObjectPopup(QWidget* parent, TDocument& doc, TCanvasState& state,
                           TSelection& selection, TToolState& tools,
                           std::function<TAppendContext()> context,
                           std::function<void(const TCanvasUpdate&)> apply)
    : QObject(parent), m_menu(new QMenu(parent)), m_doc(doc), m_state(state), m_sel(selection),
      m_tools(tools), m_context(std::move(context)), m_apply(std::move(apply)) {
    m_menu->setObjectName(QStringLiteral("mnuPopup"));
    for (const TPopupItem& item : kItems) {
        QAction* a = m_menu->addAction(LangText("Popup", item.Key));
        a->setObjectName(QLatin1String(item.Name));
        // Items without a command still get their text, but they stay hidden and are never
        // connected.
        a->setVisible(item.Command != nullptr);
        a->setEnabled(false);
        if (item.Command) connect(a, &QAction::triggered, this, item.Command);
    }
    connect(m_menu, &QMenu::aboutToShow, this, &TObjectPopup::mnuPopupPopup);
}

void TObjectPopup::mnuPopupPopup() {
    // Opening the pop-up ends any gesture; a selection drag is dropped uncommitted.
    m_apply(m_sel.CancelGesture());
    m_state.Drawing = false;
    const TPopupEnabling e = m_sel.PopupEnabling(m_state.CurrentNote);
    const std::pair<const char*, bool> rules[] = {
        {"mnuCut", e.Cut},       {"mnuCopy", e.Copy},           {"mnuPaste", e.Paste},
        {"mnuDelete", e.Delete}, {"mnuSelectAll", e.SelectAll}, {"mnuReset", e.ResetProperty},
    };
    // Items are found by the object names set in the constructor; a name with no matching action
    // is skipped.
    for (const auto& [name, on] : rules)
        if (QAction* a = m_menu->findChild<QAction*>(QLatin1String(name))) a->setEnabled(on);
}

void TObjectPopup::mnuCutClick() {
    m_apply(m_sel.Cut(m_context()));
}

void TObjectPopup::mnuCopyClick() {
    m_apply(m_sel.Copy());
}

void TObjectPopup::mnuPasteClick() {
    // With nothing to paste, the tool is left as it is.
    if (m_doc.ClipObjectList.empty()) return;
    // The tool first: selecting it clears the selection the paste then fills.
    m_tools.SelectTool(TTool::Select);
    m_apply(m_sel.Paste(m_context()));
}

void TObjectPopup::mnuDeleteClick() {
    m_apply(m_sel.Delete(m_context()));
}

void TObjectPopup::mnuSelectAllClick() {
    // The same order as paste: the tool switch comes before the selection is filled.
    m_tools.SelectTool(TTool::Select);
    m_apply(m_sel.SelectAll(m_context()));
}

void TObjectPopup::mnuResetClick() {
    m_apply(m_sel.ResetProperty(m_context()));
}

} // namespace tavlo
