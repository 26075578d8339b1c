/*
 * Defines the note preview dialog. It is a fixed-size window whose label is sized in the canvas's
 * proportions and an OK button that closes it. The constructor builds the layout and starts a
 * one-shot timer; when the timer fires, tmrPaintTimer renders PaintNotePreview at the label's size
 * from the values passed in.
 */
#include "uPreview.h"

#include "uConfigRules.h"
#include "uLang.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace tavlo {

namespace {

// The preview is a miniature of the canvas, this wide, in the canvas's proportions.
constexpr int kPreviewWidth = 640;

QSize previewSizeFor(QSize canvas) {
    // A missing canvas size gives a 16:9 preview of 640x360.
    if (canvas.isEmpty()) return {kPreviewWidth, kPreviewWidth * 9 / 16};
    // The product uses 64 bits before dividing. A 1920x1080 canvas gives 360, and a 1024x768
    // canvas gives 480; results are clamped to 60..1280.
    const int h = static_cast<int>(qint64(kPreviewWidth) * canvas.height() / canvas.width());
    return {kPreviewWidth, qBound(60, h, 2 * kPreviewWidth)};
}

} // namespace

TfrmPreview::TfrmPreview(const TSettings& values, QSize canvasSize, QWidget* parent)
    : QDialog(parent), m_values(values), m_canvasSize(canvasSize) {
    setObjectName(QStringLiteral("frmPreview"));
    setWindowTitle(LangText("NotePreview", 1600));
    setAccessibleName(windowTitle());
    ApplyLanguageFont(this);

    pnlPreview = new QFrame(this);
    pnlPreview->setObjectName(QStringLiteral("pnlPreview"));
    pnlPreview->setFrameShape(QFrame::StyledPanel);
    pnlPreview->setAccessibleName(windowTitle());
    imgPreview = new QLabel(pnlPreview);
    imgPreview->setObjectName(QStringLiteral("imgPreview"));
    imgPreview->setAccessibleName(windowTitle());
    imgPreview->setFixedSize(previewSizeFor(canvasSize));
    auto* panelLayout = new QVBoxLayout(pnlPreview);
    panelLayout->setContentsMargins(1, 1, 1, 1);
    panelLayout->addWidget(imgPreview);

    btnOk = new QPushButton(LangText("Common", 1), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setAccessibleName(btnOk->text());
    btnOk->setDefault(true);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOk);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pnlPreview);
    layout->addLayout(buttons);
    // The dialog takes the size of its fixed-size contents and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    tmrPaint = new QTimer(this);
    tmrPaint->setObjectName(QStringLiteral("tmrPaint"));
    tmrPaint->setSingleShot(true);
    tmrPaint->setInterval(100);
    connect(tmrPaint, &QTimer::timeout, this, &TfrmPreview::tmrPaintTimer);
    // Painting waits for the event loop, so it happens after the constructor has returned.
    tmrPaint->start();
}

void TfrmPreview::tmrPaintTimer() {
    tmrPaint->stop();
    imgPreview->setPixmap(
        QPixmap::fromImage(PaintNotePreview(imgPreview->size(), m_canvasSize, m_values)));
}

} // namespace tavlo
