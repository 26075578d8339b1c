#include "uProjectCommands.h"

#include "uCanvas.h"
#include "uHelpers.h"
#include "uLang.h"
#include "uProgress.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QStandardPaths>

#include <exception>
#include <memory>

namespace tavlo {

namespace {

// Counts a project command as running for its whole time, also when it throws.
struct TCommandRunning {
    int& Count;
    explicit TCommandRunning(int& count) : Count(count) { ++Count; }
    ~TCommandRunning() { --Count; }
    TCommandRunning(const TCommandRunning&) = delete;
    TCommandRunning& operator=(const TCommandRunning&) = delete;
};

// The progress window of a save or an open. It is modal: the teacher cannot draw on, page or
// command a document that is being written or replaced while it repaints.
std::unique_ptr<TfrmProgress> showProgress(QWidget* parent, int statusKey, const QString& path) {
    auto progress = std::make_unique<TfrmProgress>(parent);
    progress->setWindowModality(Qt::ApplicationModal);
    progress->PrepareForFile(LangText("Progress", statusKey), path);
    progress->show();
    QCoreApplication::processEvents();
    return progress;
}

const QString kProjectFilter = QStringLiteral("Tavlo Project File (*.tvp)");

} // namespace

TProjectCommands::TProjectCommands(TfrmCanvas& canvas) : m_canvas(canvas) {}

TProjectState& TProjectCommands::ProjectState() {
    // The canvas state is where gestures and the notes mark the document; the engine reads
    // the same facts from here.
    m_project.HasFileName = m_canvas.m_state.HasFileName;
    m_project.ModifiedFlag = m_canvas.m_state.ModifiedFlag;
    m_project.FileName = m_canvas.m_state.HasFileName ? m_canvas.m_notes.ProjectName() : QString();
    return m_project;
}

namespace {

// The teacher's document folder of the settings, or the user's documents when it is not set
// or gone.
QString documentFolder(const QString& docFolder) {
    if (!docFolder.isEmpty() && QFileInfo(docFolder).isDir()) return docFolder;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

} // namespace

void TProjectCommands::SaveArchive(const QString& path, TArchiveMode mode) {
    TCommandRunning running(m_running);
    // A stroke in progress belongs to the document that is saved.
    m_canvas.EndGesture();
    TWaitCursor hourglass;
    const auto progress = showProgress(&m_canvas, 1103, path);

    TSaveContext ctx;
    ctx.WorkFolder = m_canvas.m_notes.WorkFolder();
    ctx.Now = m_canvas.m_notes.Now();
    ctx.Settings.LogoFile = m_canvas.m_settings.LogoFile;
    ctx.Settings.LogoPos = m_canvas.m_settings.LogoPos;
    ctx.Settings.LogoTrans = m_canvas.m_settings.LogoTrans;
    ctx.Settings.BGFile = m_canvas.m_settings.BGFile;
    ctx.Settings.BGTrans = m_canvas.m_settings.BGTrans;
    ctx.Settings.NoteColor = m_canvas.m_settings.NoteColor;
    ctx.CanvasWidth = m_canvas.width();
    ctx.CanvasHeight = m_canvas.height();
    ctx.ProgramVersion = QCoreApplication::applicationVersion();
    ctx.Progress = progress->ProgressFn();

    TProjectState& state = ProjectState();
    tavlo::SaveArchive(path, mode, m_canvas.m_doc, state, ctx);
    m_canvas.m_state.ModifiedFlag = state.ModifiedFlag;
    // A contents save leaves the document's flag and "_Save" as they were.
    if (mode == TArchiveMode::Project) m_canvas.setSaveEnabled(false);
    qCInfo(lcShell) << "saved" << path;
}

void TProjectCommands::DocumentReset(bool named) {
    if (!named) m_project.NewDocument(m_canvas.m_notes.Now());
}

bool TProjectCommands::SaveProjectAs(const QString& title) {
    TCommandRunning running(m_running);
    QFileDialog dialog(&m_canvas, title, documentFolder(m_canvas.m_settings.DocFolder));
    dialog.setObjectName(QStringLiteral("dlgSave"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(kProjectFilter);
    dialog.setDefaultSuffix(QStringLiteral("tvp"));
    // The overwrite question is the program's own, in the teacher's language.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.selectFile(SuggestedProjectFileName(m_canvas.m_notes.Now()));
    const QString path = m_canvas.ExecFileDialog(dialog);
    if (path.isEmpty()) return false;
    if (QFileInfo::exists(path) &&
        m_canvas.AskDialog(LangText("Messages", 105), mtConfirmation, mbYes | mbNo) != mrYes)
        return false;
    SaveArchive(path, TArchiveMode::Project);
    return true;
}

bool TProjectCommands::SaveDocument() {
    TCommandRunning running(m_running);
    if (m_canvas.m_state.HasFileName && !m_canvas.m_notes.ProjectName().isEmpty()) {
        SaveArchive(m_canvas.m_notes.ProjectName(), TArchiveMode::Project);
        return true;
    }
    return SaveProjectAs(LangText("Menu", 802));
}

void TProjectCommands::mnuSaveClick() {
    try {
        SaveDocument();
    } catch (const std::exception& ex) {
        m_canvas.ShowError(ErrorText(ex));
    }
}

void TProjectCommands::mnuSaveasClick() {
    try {
        SaveProjectAs(LangText("Menu", 803));
    } catch (const std::exception& ex) {
        m_canvas.ShowError(ErrorText(ex));
    }
}

TProjectCommands::TSaveOutcome TProjectCommands::SaveChangesFirst(bool closing) {
    TCommandRunning running(m_running);
    switch (SaveQuestionFor(ProjectState(), closing)) {
    case TSaveQuestion::GoOn:
        return TSaveOutcome::GoOn;
    case TSaveQuestion::Stop:
        return TSaveOutcome::Stop;
    case TSaveQuestion::Ask:
        break;
    }
    const int answer =
        m_canvas.AskDialog(LangText("Messages", 103), mtConfirmation, mbYes | mbNo | mbCancel);
    if (answer == mrNo) return TSaveOutcome::GoOn;
    if (answer != mrYes) return TSaveOutcome::Stop;
    try {
        // A named document saves to its own file; an unnamed one asks where, and a cancelled
        // dialog keeps the document.
        return (m_canvas.m_state.HasFileName ? SaveDocument()
                                             : SaveProjectAs(LangText("Menu", 802)))
                   ? TSaveOutcome::GoOn
                   : TSaveOutcome::Stop;
    } catch (const std::exception& ex) {
        // Nothing was written and the document is still modified: going on would lose it.
        m_canvas.ShowError(ErrorText(ex));
        return TSaveOutcome::SaveFailed;
    }
}

void TProjectCommands::mnuNewClick() {
    TCommandRunning running(m_running);
    if (m_canvas.m_state.ModifiedFlag && !AskSaveChanges(false)) return;
    m_canvas.NewDocument();
}

void TProjectCommands::mnuOpenClick() {
    TCommandRunning running(m_running);
    QFileDialog dialog(&m_canvas, LangText("Menu", 801),
                       documentFolder(m_canvas.m_settings.DocFolder));
    dialog.setObjectName(QStringLiteral("dlgOpen"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(kProjectFilter);
    const QString path = m_canvas.ExecFileDialog(dialog);
    if (path.isEmpty()) return;
    try {
        if (m_canvas.m_state.ModifiedFlag) {
            // Asked here rather than through AskSaveChanges: Yes always offers the save dialog,
            // so the changes can go to another file than the one about to be replaced.
            const int answer = m_canvas.AskDialog(LangText("Messages", 103), mtConfirmation,
                                                  mbYes | mbNo | mbCancel);
            if (answer == mrYes) {
                if (!SaveProjectAs(LangText("Menu", 802))) return;
            } else if (answer != mrNo) {
                return;
            }
        }
        OpenProject(path);
    } catch (const std::exception& ex) {
        m_canvas.ShowError(ErrorText(ex));
    }
}

void TProjectCommands::OpenHandedOver(const QString& path) {
    try {
        // The answer only decides whether to save first; opening after a failed save would throw
        // the unsaved work away.
        if (SaveChangesFirst(false) == TSaveOutcome::SaveFailed) return;
        OpenProject(path);
    } catch (const std::exception& ex) {
        m_canvas.ShowError(ErrorText(ex));
    }
}

void TProjectCommands::OpenProject(const QString& path) {
    m_canvas.WithPaletteLowered([&] { openProject(path); });
}

void TProjectCommands::openProject(const QString& path) {
    TCommandRunning running(m_running);
    m_canvas.EndGesture();
    // Every way out, also an exception, gives the palette back its clicks and restores the
    // cursor; the progress window goes with its owner.
    emit m_canvas.openingProjectChanged(true);
    struct TOpeningEnds {
        TfrmCanvas& Canvas;
        ~TOpeningEnds() { emit Canvas.openingProjectChanged(false); }
    } openingEnds{m_canvas};
    TWaitCursor hourglass;
    const auto progress = showProgress(&m_canvas, 1104, path);

    // Zoomed pixels never reach the notes of the next document.
    m_canvas.LeaveZoom();
    TOpenContext ctx;
    ctx.WorkFolder = m_canvas.m_notes.WorkFolder();
    ctx.Progress = progress->ProgressFn();
    TProjectState opened = ProjectState();
    // A refused file throws here with the document, the work folder and the state unchanged.
    tavlo::OpenProject(path, m_canvas.m_doc, opened, ctx);
    m_project = opened;
    TCanvasUpdate update = m_canvas.m_notes.OpenedDocument(path);
    m_canvas.DocumentReset(true);

    // One step per note, per object and per note again.
    QString rebuildError;
    try {
        m_canvas.m_notes.RebuildCache([&](int done, int total) {
            progress->pbProgress->setMaximum(total);
            progress->pbProgress->setValue(done);
            QCoreApplication::processEvents();
        });
    } catch (const std::exception& ex) {
        rebuildError = ErrorText(ex);
    }

    update |= m_canvas.m_notes.GoToNote(1);
    if (!m_canvas.m_doc.NoteCacheFiles.isEmpty()) {
        update |= m_canvas.m_notes.ShowCurrentNote();
    } else {
        // Not even note 1 reached the cache: it is painted straight from the document, and
        // paging renders the others as it reaches them.
        QSize size = m_canvas.size();
        for (const TDrawObj& o : m_canvas.m_doc.ObjectList)
            if (o.Kind == kindBackground && o.NoteNo == 1 && o.BaseWidth > 0 && o.BaseHeight > 0) {
                size = QSize(o.BaseWidth, o.BaseHeight);
                break;
            }
        m_canvas.CreateNoteBitmap(size, Qt::white);
        update.Rebuild = true;
        update.ShowWhole = true;
        update.NavigatorChanged = true;
    }
    m_canvas.ApplyUpdate(update);
    qCInfo(lcShell) << "opened" << path << "with" << m_canvas.m_doc.NoteCount() << "notes";
    if (!rebuildError.isEmpty())
        throw std::runtime_error(
            QStringLiteral("%1 was opened, but its notes could not all be prepared: %2")
                .arg(QuotedName(QFileInfo(path).fileName()), rebuildError)
                .toStdString());
}

} // namespace tavlo
