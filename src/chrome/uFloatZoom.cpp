/*
 * Builds the zoom sub-palette from seven layout buttons and turns each click into a zoom code
 * taken from the button's tag, then tells the main palette which zoom choice its button should
 * remember.
 */
#include "uFloatZoom.h"

#include "uFloatMain.h"
#include "uLang.h"

namespace tavlo {

TfrmFloatZoom::TfrmFloatZoom(QWidget* parent) : TFloatSubPalette("TfrmFloatZoom", parent) {
    setAccessibleName(LangText("Hint", 967));
    btnZoomIn = AddButton("btnZoomIn");
    btnZoomOut = AddButton("btnZoomOut");
    btnZoomRect = AddButton("btnZoomRect");
    btnZoom100 = AddButton("btnZoom100");
    btnZoom200 = AddButton("btnZoom200");
    btnZoom300 = AddButton("btnZoom300");
    btnZoom400 = AddButton("btnZoom400");
    // One handler per button; the tag from the palette tables decides the code, not the button
    // variable.
    for (TEzRgnBtn* b : Buttons())
        connect(b, &TEzRgnBtn::clicked, this, [this, b] { buttonClicked(b); });
}

void TfrmFloatZoom::buttonClicked(TEzRgnBtn* b) {
    const int tag = b->tag();
    emit zoomRequested(tag);
    // Tag 3, the rectangle, is remembered as 3 and brings back no figure; every other code is
    // remembered as 0 and asks for the figure again.
    if (tag == 3) {
        if (m_main) m_main->SetRememberedChoice(m_main->btnZoom, 3);
        return;
    }
    if (m_main) m_main->SetRememberedChoice(m_main->btnZoom, 0);
    emit reselectFigureRequested();
}

void TfrmFloatZoom::MarkZoomRect(bool on) {
    MarkButton(btnZoomRect->objectName(), on);
}

} // namespace tavlo
