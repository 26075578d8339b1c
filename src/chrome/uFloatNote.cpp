/*
 * Builds the note sub-palette and maps each button's click to one request signal. Buttons tagged 1
 * to 6 ask for a new note on that paper. The other buttons are told apart by identity, so only a
 * tag in 1..6 starts a note.
 */
#include "uFloatNote.h"

#include "uLang.h"

namespace tavlo {

TfrmFloatNote::TfrmFloatNote(QWidget* parent) : TFloatSubPalette("TfrmFloatNote", parent) {
    setAccessibleName(LangText("Hint", 966));
    btnNote = AddButton("btnNote");
    btnBlackBoard = AddButton("btnBlackBoard");
    btnMusicNote = AddButton("btnMusicNote");
    btnEnglishNote = AddButton("btnEnglishNote");
    btnManuScript = AddButton("btnManuScript");
    btnGlyphNote = AddButton("btnGlyphNote");
    btnOffice = AddButton("btnOffice");
    btnClipart = AddButton("btnClipart");
    btnNoteList = AddButton("btnNoteList");
    btnLoadImage = AddButton("btnLoadImage");
    btnCapture = AddButton("btnCapture");
    // It is created like the other buttons but kept hidden, so the user cannot click it.
    btnCapture->hide();
    for (TEzRgnBtn* b : Buttons())
        connect(b, &TEzRgnBtn::clicked, this, [this, b] { buttonClicked(b); });
}

void TfrmFloatNote::buttonClicked(TEzRgnBtn* b) {
    const int tag = b->tag();
    if (tag >= 1 && tag <= 6)
        emit newNoteRequested(tag);
    else if (b == btnOffice)
        emit importDocumentRequested();
    else if (b == btnClipart)
        emit clipartRequested();
    else if (b == btnNoteList)
        emit noteListRequested();
    else if (b == btnLoadImage)
        emit loadImageRequested();
    else if (b == btnCapture)
        emit screenCaptureRequested();
}

} // namespace tavlo
