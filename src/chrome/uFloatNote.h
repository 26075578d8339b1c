// TfrmFloatNote: the note sub-palette — new notes on every paper, documents, clip art, the note
// list and pictures.
#pragma once

#include "uFloatWindow.h"

namespace tavlo {

class TfrmFloatNote : public TFloatSubPalette {
    Q_OBJECT

public:
    explicit TfrmFloatNote(QWidget* parent = nullptr);

    TEzRgnBtn* btnNote;
    TEzRgnBtn* btnBlackBoard;
    TEzRgnBtn* btnMusicNote;
    TEzRgnBtn* btnEnglishNote;
    TEzRgnBtn* btnManuScript;
    TEzRgnBtn* btnGlyphNote;
    TEzRgnBtn* btnOffice;
    TEzRgnBtn* btnClipart;
    TEzRgnBtn* btnNoteList;
    TEzRgnBtn* btnLoadImage;
    TEzRgnBtn* btnCapture; // hidden

signals:
    // Paper 1 plain, 2 blackboard, 3 music, 4 English, 5 manuscript, 6 graph.
    void newNoteRequested(int paper);
    void importDocumentRequested();
    void clipartRequested();
    void noteListRequested();
    void loadImageRequested();
    void screenCaptureRequested();

private:
    void buttonClicked(TEzRgnBtn* b);
};

} // namespace tavlo
