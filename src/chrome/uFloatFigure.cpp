/*
 * Builds the figure sub-palette's ten buttons and turns their clicks into requests. The
 * transparent-pen button only asks for a toggle. Every other button asks for its tag's figure and
 * makes that tag the main palette's remembered figure choice. The lookup and marking helpers skip
 * the transparent-pen button, so its mark is kept apart from the figure marks.
 */
#include "uFloatFigure.h"

#include "uFloatMain.h"
#include "uLang.h"

namespace tavlo {

TfrmFloatFigure::TfrmFloatFigure(QWidget* parent) : TFloatSubPalette("TfrmFloatFigure", parent) {
    setAccessibleName(LangText("Hint", 965));
    btnPenTrans = AddButton("btnPenTrans");
    btnFreePen = AddButton("btnFreePen");
    btnBrushPen = AddButton("btnBrushPen");
    btnLine = AddButton("btnLine");
    btnRectangle = AddButton("btnRectangle");
    btnFillRectangle = AddButton("btnFillRectangle");
    btnCircle = AddButton("btnCircle");
    btnFillCircle = AddButton("btnFillCircle");
    btnBArrow = AddButton("btnBArrow");
    btnEArrow = AddButton("btnEArrow");
    for (TEzRgnBtn* b : Buttons())
        connect(b, &TEzRgnBtn::clicked, this, [this, b] { buttonClicked(b); });
}

void TfrmFloatFigure::buttonClicked(TEzRgnBtn* b) {
    if (b == btnPenTrans) {
        emit toggleTransparentPenRequested();
        return;
    }
    emit selectFigureRequested(b->tag());
    // Without a main palette the figure is still requested, but no sector remembers it.
    if (m_main) m_main->SetRememberedChoice(m_main->btnFigure, b->tag());
}

TEzRgnBtn* TfrmFloatFigure::FigureButton(int choice) const {
    for (TEzRgnBtn* b : Buttons())
        if (b != btnPenTrans && b->tag() == choice) return b;
    return nullptr;
}

void TfrmFloatFigure::MarkFigure(int choice) {
    for (TEzRgnBtn* b : Buttons())
        if (b != btnPenTrans) MarkButton(b->objectName(), b->tag() == choice);
}

void TfrmFloatFigure::SetTransparentMarked(bool on) {
    MarkButton(btnPenTrans->objectName(), on);
}

} // namespace tavlo
