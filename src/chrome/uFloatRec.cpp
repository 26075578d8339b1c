#include "uFloatRec.h"

#include "uLang.h"

namespace tavlo {

TfrmFloatRec::TfrmFloatRec(QWidget* parent) : TFloatSubPalette("TfrmFloatRec", parent) {
    setAccessibleName(LangText("Hint", 968));
    btnRec = AddButton("btnRec");
    btnStop = AddButton("btnStop");
    btnViewVideo = AddButton("btnViewVideo");
    // No language entry names the camera picture; the [Config] caption of the video device is
    // the nearest text every language file carries.
    btnViewVideo->setHint(LangText("Config", 360));
    btnViewVideo->hide();
    SetRecordState(TRecordState::None);
    connect(btnRec, &TEzRgnBtn::clicked, this, &TfrmFloatRec::recordRequested);
    connect(btnStop, &TEzRgnBtn::clicked, this, [this] {
        hide();
        emit stopRequested();
    });
    connect(btnViewVideo, &TEzRgnBtn::clicked, this, &TfrmFloatRec::viewVideoRequested);
}

void TfrmFloatRec::SetRecordState(TRecordState state) {
    const bool recording =
        state == TRecordState::Recording || state == TRecordState::ScreenRecording;
    btnRec->setEnabled(!recording);
    btnStop->setEnabled(recording);
}

} // namespace tavlo
