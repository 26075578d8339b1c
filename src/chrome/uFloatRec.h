// TfrmFloatRec: the recording sub-palette — record, stop and the camera picture.
#pragma once

#include "uCanvasState.h"
#include "uFloatWindow.h"

namespace tavlo {

class TfrmFloatRec : public TFloatSubPalette {
    Q_OBJECT

public:
    explicit TfrmFloatRec(QWidget* parent = nullptr);

    TEzRgnBtn* btnRec;
    TEzRgnBtn* btnStop;
    TEzRgnBtn* btnViewVideo; // shown while a camera lecture runs

    // 4 and 6 (recording): record disabled, stop enabled; any other state the reverse.
    void SetRecordState(TRecordState state);

signals:
    void recordRequested();
    // The palette has closed itself first.
    void stopRequested();
    void viewVideoRequested();
};

} // namespace tavlo
