/*
 * Builds the mode sub-palette and routes its clicks by tag. Tags 1 and 2 request a select mode and
 * become the main palette's remembered pen-mode choice. Tags 3 and 4 request window mode kind 1 or
 * 2. It also sets whether the move-all button is available and which of select or move-all is
 * marked for the current tool.
 */
#include "uFloatPen.h"

#include "uFloatMain.h"
#include "uLang.h"

namespace tavlo {

TfrmFloatPen::TfrmFloatPen(QWidget* parent) : TFloatSubPalette("TfrmFloatPen", parent) {
    setAccessibleName(LangText("Hint", 971));
    btnSelect = AddButton("btnSelect");
    btnMoveAll = AddButton("btnMoveAll");
    btnSwapMode = AddButton("btnSwapMode");
    btnSwapModeInteligent = AddButton("btnSwapModeInteligent");
    for (TEzRgnBtn* b : Buttons())
        connect(b, &TEzRgnBtn::clicked, this, [this, b] { buttonClicked(b); });
}

void TfrmFloatPen::buttonClicked(TEzRgnBtn* b) {
    const int tag = b->tag();
    if (tag == 1 || tag == 2) {
        emit setSelectModeRequested(tag);
        if (m_main) m_main->SetRememberedChoice(m_main->btnPenMode, tag);
    } else if (tag == 3 || tag == 4) {
        // Window mode hides the canvas; the palette's place must be on record before it goes.
        if (m_main) m_main->SaveFloatingPosition();
        // Tag 3 gives kind 1 and tag 4 gives kind 2.
        emit setWindowModeKindRequested(tag - 2);
    }
}

void TfrmFloatPen::SetMoveAllAvailable(bool on) {
    btnMoveAll->setEnabled(on);
    btnMoveAll->setHint(LangText("Hint", on ? 960 : 964));
}

void TfrmFloatPen::MarkSelectMode(TTool tool) {
    MarkButton(QStringLiteral("btnSelect"), tool == TTool::Select);
    MarkButton(QStringLiteral("btnMoveAll"), tool == TTool::MoveAll);
}

} // namespace tavlo
