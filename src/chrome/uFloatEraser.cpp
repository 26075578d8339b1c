#include "uFloatEraser.h"

#include "uFloatMain.h"
#include "uLang.h"

namespace tavlo {

TfrmFloatEraser::TfrmFloatEraser(QWidget* parent) : TFloatSubPalette("TfrmFloatEraser", parent) {
    setAccessibleName(LangText("Hint", 969));
    btnEraserAll = AddButton("btnEraserAll");
    btnEraserSel = AddButton("btnEraserSel");
    btnEraserArea = AddButton("btnEraserArea");
    for (TEzRgnBtn* b : Buttons())
        connect(b, &TEzRgnBtn::clicked, this, [this, b] { buttonClicked(b); });
}

void TfrmFloatEraser::buttonClicked(TEzRgnBtn* b) {
    const int tag = b->tag();
    emit selectEraserRequested(tag);
    // Erase all is never remembered: the eraser sector must not wipe the note when it opens.
    if ((tag == 2 || tag == 3) && m_main) m_main->SetRememberedChoice(m_main->btnEraser, tag);
}

void TfrmFloatEraser::MarkEraser(TTool tool) {
    MarkButton(btnEraserSel->objectName(), tool == TTool::EraserSel);
    MarkButton(btnEraserArea->objectName(), tool == TTool::EraserFreeSel);
}

} // namespace tavlo
