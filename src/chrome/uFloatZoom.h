// TfrmFloatZoom: the magnifier sub-palette — zoom in, out, to a rectangle and to fixed levels.
#pragma once

#include "uFloatWindow.h"

namespace tavlo {

class TfrmFloatZoom : public TFloatSubPalette {
    Q_OBJECT

public:
    explicit TfrmFloatZoom(QWidget* parent = nullptr);

    TEzRgnBtn* btnZoomIn;
    TEzRgnBtn* btnZoomOut;
    TEzRgnBtn* btnZoomRect;
    TEzRgnBtn* btnZoom100;
    TEzRgnBtn* btnZoom200;
    TEzRgnBtn* btnZoom300;
    TEzRgnBtn* btnZoom400;

    void MarkZoomRect(bool on);

signals:
    // The zoom command: 1 in, 2 out, 3 rectangle, 4 100 %, 5 200 %, 6 300 %, 7 400 %.
    void zoomRequested(int code);
    // After every zoom command but the rectangle: the remembered figure comes back.
    void reselectFigureRequested();

private:
    void buttonClicked(TEzRgnBtn* b);
};

} // namespace tavlo
