/*
 * A dialog that reports packing and unpacking progress. PrepareForFile sets the caption and the
 * status line. The callback from ProgressFn passes each event to ZipProgress, where the
 * TZipProgressMap turns the events into a range and position for the bar.
 */
#include "uProgress.h"

#include "uLang.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavlo {

TfrmProgress::TfrmProgress(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmProgress"));
    setWindowTitle(LangText("Progress", 1100));
    // These flags give a title bar with no close, minimise or maximise button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setMinimumWidth(360);
    lblStatus = new QLabel(this);
    pbProgress = new QProgressBar(this);
    pbProgress->setTextVisible(false);
    btnCancel = new QPushButton(tr("Cancel"), this);
    btnCancel->hide();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblStatus);
    layout->addWidget(pbProgress);
    layout->addWidget(btnCancel, 0, Qt::AlignRight);
}

void TfrmProgress::PrepareForFile(const QString& status, const QString& path) {
    setWindowTitle(LangText("Progress", 1100));
    lblStatus->setText(status + QStringLiteral(" - ") + QFileInfo(path).fileName());
}

void TfrmProgress::ZipProgress(TZipProgressKind kind, uint64_t size) {
    // The bar is updated only when the map reports that its range or position changed.
    if (m_map.ZipProgress(kind, size)) {
        pbProgress->setMaximum(m_map.Maximum());
        pbProgress->setValue(m_map.Position());
    }
    // Events are processed after every callback, changed or not. This keeps the window repainting
    // and also dispatches user input while the work runs.
    QCoreApplication::processEvents();
}

TZipProgressFn TfrmProgress::ProgressFn() {
    // The callback captures `this`, so it must not be called after the dialog is destroyed.
    return [this](TZipProgressKind kind, uint64_t size) { ZipProgress(kind, size); };
}

} // namespace tavlo
