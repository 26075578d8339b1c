// TfrmFloatFigure: the drawing-tool sub-palette — the nine figures and the transparent pen.
#pragma once

#include "uFloatWindow.h"

namespace tavlo {

class TfrmFloatFigure : public TFloatSubPalette {
    Q_OBJECT

public:
    explicit TfrmFloatFigure(QWidget* parent = nullptr);

    TEzRgnBtn* btnPenTrans;
    TEzRgnBtn* btnFreePen;
    TEzRgnBtn* btnBrushPen;
    TEzRgnBtn* btnLine;
    TEzRgnBtn* btnRectangle;
    TEzRgnBtn* btnFillRectangle;
    TEzRgnBtn* btnCircle;
    TEzRgnBtn* btnFillCircle;
    TEzRgnBtn* btnBArrow;
    TEzRgnBtn* btnEArrow;

    // The button of figure choice 1..9, or nullptr.
    TEzRgnBtn* FigureButton(int choice) const;
    // Resets the nine figure buttons and marks `choice` (0 marks none).
    void MarkFigure(int choice);
    void SetTransparentMarked(bool on);

signals:
    void selectFigureRequested(int choice);
    // The canvas toggles the transparent pen unless the brush pen is current (the selector also
    // disables this button then).
    void toggleTransparentPenRequested();

private:
    void buttonClicked(TEzRgnBtn* b);
};

} // namespace tavlo
