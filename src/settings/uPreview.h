// TfrmPreview: how a new plain note will look with the settings dialog's current note colour,
// background picture and logo, before they are applied.
#pragma once

#include "uSettings.h"

#include <QDialog>
#include <QSize>

class QFrame;
class QLabel;
class QPushButton;
class QTimer;

namespace tavlo {

class TfrmPreview : public QDialog {
    Q_OBJECT

public:
    // `canvasSize` is the note size the logo is scaled from.
    TfrmPreview(const TSettings& values, QSize canvasSize, QWidget* parent = nullptr);

    QFrame* pnlPreview;
    QLabel* imgPreview;
    QPushButton* btnOk;
    QTimer* tmrPaint; // the picture is painted once the window is up

    // Paints the preview into imgPreview.
    void tmrPaintTimer();

private:
    TSettings m_values;
    QSize m_canvasSize;
};

} // namespace tavlo
