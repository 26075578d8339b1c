// The object pop-up of the note (right button, or a selection's menu handle): cut, copy, paste,
// delete, select all and reset, enabled by what is selected and what the clipboard holds. The
// ordering items have texts but no command on this canvas and stay hidden.
#pragma once

#include "uCanvasState.h"
#include "uCanvasUpdate.h"
#include "uDocument.h"
#include "uSelection.h"
#include "uToolState.h"

#include <QObject>

#include <functional>

class QMenu;
class QWidget;

namespace tavlo {

class TObjectPopup : public QObject {
    Q_OBJECT

public:
    // `context` gives the note, clock and bitmap of a command; `apply` carries out its answer.
    TObjectPopup(QWidget* parent, TDocument& doc, TCanvasState& state, TSelection& selection,
                 TToolState& tools, std::function<TAppendContext()> context,
                 std::function<void(const TCanvasUpdate&)> apply);

    QMenu* Menu() const { return m_menu; }

    void mnuPopupPopup();
    void mnuCutClick();
    void mnuCopyClick();
    void mnuPasteClick();
    void mnuDeleteClick();
    void mnuSelectAllClick();
    void mnuResetClick();

private:
    QMenu* m_menu;
    TDocument& m_doc;
    TCanvasState& m_state;
    TSelection& m_sel;
    TToolState& m_tools;
    std::function<TAppendContext()> m_context;
    std::function<void(const TCanvasUpdate&)> m_apply;
};

} // namespace tavlo
