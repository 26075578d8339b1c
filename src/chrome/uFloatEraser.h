// TfrmFloatEraser: the eraser sub-palette — erase all, the object eraser and the region eraser.
#pragma once

#include "uFloatWindow.h"
#include "uTypes.h"

namespace tavlo {

class TfrmFloatEraser : public TFloatSubPalette {
    Q_OBJECT

public:
    explicit TfrmFloatEraser(QWidget* parent = nullptr);

    TEzRgnBtn* btnEraserAll;
    TEzRgnBtn* btnEraserSel;
    TEzRgnBtn* btnEraserArea;

    // Marks the eraser tool: 13 the object eraser, 14 the region eraser, anything else none.
    void MarkEraser(TTool tool);

signals:
    // 1 erase all now, 2 object eraser, 3 region eraser.
    void selectEraserRequested(int choice);

private:
    void buttonClicked(TEzRgnBtn* b);
};

} // namespace tavlo
