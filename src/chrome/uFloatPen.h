// TfrmFloatPen: the mode sub-palette — select, move-all and the two window modes.
#pragma once

#include "uFloatWindow.h"
#include "uTypes.h"

namespace tavlo {

class TfrmFloatPen : public TFloatSubPalette {
    Q_OBJECT

public:
    explicit TfrmFloatPen(QWidget* parent = nullptr);

    TEzRgnBtn* btnSelect;
    TEzRgnBtn* btnMoveAll;
    TEzRgnBtn* btnSwapMode;
    TEzRgnBtn* btnSwapModeInteligent;

    // Move-all is offered only on a note that can move; otherwise the button is disabled and its
    // hint says why ("Unable to expand note").
    void SetMoveAllAvailable(bool on);
    // The marks for the current tool: 11 marks select, 27 move-all, any other tool neither.
    void MarkSelectMode(TTool tool);

signals:
    void setSelectModeRequested(int choice);
    // The main palette's position is saved first (floatingPositionChanged of the main palette).
    void setWindowModeKindRequested(int kind);

private:
    void buttonClicked(TEzRgnBtn* b);
};

} // namespace tavlo
