// The progress window of long operations: a caption, a status line, a bar and a Cancel button
// that stays hidden.
#pragma once

#include "uZipProgress.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace tavlo {

class TfrmProgress : public QDialog {
    Q_OBJECT
public:
    explicit TfrmProgress(QWidget* parent = nullptr);

    // Caption "Progress status" and the status line `status` + " - " + the file name of `path`,
    // as packing and unpacking show it ("Save File - lesson.tvp").
    void PrepareForFile(const QString& status, const QString& path);

    // The packing and unpacking progress events; pending window events are processed after each
    // so that the window repaints while the work goes on.
    void ZipProgress(TZipProgressKind kind, uint64_t size);
    // A callback for SaveArchive / OpenProject that drives this window.
    TZipProgressFn ProgressFn();

    QLabel* lblStatus = nullptr;
    QProgressBar* pbProgress = nullptr;
    QPushButton* btnCancel = nullptr;

private:
    TZipProgressMap m_map;
};

} // namespace tavlo
