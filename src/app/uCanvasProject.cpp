// The canvas' side of project and contents files: the save, save-as, new and open commands, the
// save question before a document is given up, and opening a file as the document with its
// notes rebuilt. The archive itself is the engine's (uProjectFile): a refused file changes
// nothing, a failed save leaves the old file and the document as they were.
#include "uCanvas.h"
#include "uLang.h"
#include "uProgress.h"
#include "uToolChrome.h"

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

struct THourglass {
    THourglass() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~THourglass() { QGuiApplication::restoreOverrideCursor(); }
    THourglass(const THourglass&) = delete;
    THourglass& operator=(const THourglass&) = delete;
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

QString errorText(const std::exception& ex) {
    return QString::fromUtf8(ex.what());
}

const QString kProjectFilter = QStringLiteral("Tavlo Project File (*.tvp)");

} // namespace

TProjectState& TfrmCanvas::ProjectState() {
    // The canvas state is where gestures and the notes mark the document; the engine reads
    // the same facts from here.
    m_project.HasFileName = State.HasFileName;
    m_project.ModifiedFlag = State.ModifiedFlag;
    m_project.FileName = State.HasFileName ? m_notes.ProjectName() : QString();
    return m_project;
}

void TfrmCanvas::PlaceProjectCommands() {
    if (m_chrome) {
        m_chrome->setMenuCommand(QStringLiteral("mnuNew"), [this] { mnuNewClick(); });
        m_chrome->setMenuCommand(QStringLiteral("mnuOpen"), [this] { mnuOpenClick(); });
        m_chrome->setMenuCommand(QStringLiteral("mnuSaveas"), [this] { mnuSaveasClick(); });
        // Its enabling follows the document (SetSaveEnabled, from saveEnabledChanged).
        m_chrome->setMenuCommand(QStringLiteral("mnuSave"), [this] { mnuSaveClick(); });
    }
    connect(this, &TfrmCanvas::openingProjectChanged, this, &TfrmCanvas::SetOpeningProject);
    // A new document gets a fresh header; an opened one brings its own.
    connect(this, &TfrmCanvas::documentReset, this, [this](bool named) {
        if (!named) m_project.NewDocument(m_notes.Now());
    });
}

QString TfrmCanvas::ExecFileDialog(QFileDialog& dialog) {
    QString chosen;
    WithPaletteLowered([&] {
        if (dialog.exec() == QDialog::Accepted) chosen = dialog.selectedFiles().value(0);
    });
    return chosen;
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

void TfrmCanvas::SaveArchive(const QString& path, TArchiveMode mode) {
    TCommandRunning running(m_fileCommands);
    // A stroke in progress belongs to the document that is saved.
    if (State.Drawing) ApplyUpdate(m_gestures.Finish(GestureContext()));
    THourglass hourglass;
    const auto progress = showProgress(this, 1103, path);

    TSaveContext ctx;
    ctx.WorkFolder = m_notes.WorkFolder();
    ctx.Now = m_notes.Now();
    ctx.Settings.LogoFile = Settings.LogoFile;
    ctx.Settings.LogoPos = Settings.LogoPos;
    ctx.Settings.LogoTrans = Settings.LogoTrans;
    ctx.Settings.BGFile = Settings.BGFile;
    ctx.Settings.BGTrans = Settings.BGTrans;
    ctx.Settings.NoteColor = Settings.NoteColor;
    ctx.CanvasWidth = width();
    ctx.CanvasHeight = height();
    ctx.ProgramVersion = QCoreApplication::applicationVersion();
    ctx.Progress = progress->ProgressFn();

    TProjectState& state = ProjectState();
    tavlo::SaveArchive(path, mode, m_doc, state, ctx);
    State.ModifiedFlag = state.ModifiedFlag;
    // A contents save leaves the document's flag and "_Save" as they were.
    if (mode == TArchiveMode::Project) emit saveEnabledChanged(false);
    qCInfo(lcShell) << "saved" << path;
}

bool TfrmCanvas::SaveProjectAs(const QString& title) {
    TCommandRunning running(m_fileCommands);
    QFileDialog dialog(this, title, documentFolder(Settings.DocFolder));
    dialog.setObjectName(QStringLiteral("dlgSave"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(kProjectFilter);
    dialog.setDefaultSuffix(QStringLiteral("tvp"));
    // The overwrite question is the program's own, in the teacher's language.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.selectFile(SuggestedProjectFileName(m_notes.Now()));
    const QString path = ExecFileDialog(dialog);
    if (path.isEmpty()) return false;
    if (QFileInfo::exists(path) &&
        AskDialog(LangText("Messages", 105), mtConfirmation, mbYes | mbNo) != mrYes)
        return false;
    SaveArchive(path, TArchiveMode::Project);
    return true;
}

bool TfrmCanvas::SaveDocument() {
    TCommandRunning running(m_fileCommands);
    if (State.HasFileName && !m_notes.ProjectName().isEmpty()) {
        SaveArchive(m_notes.ProjectName(), TArchiveMode::Project);
        return true;
    }
    return SaveProjectAs(LangText("Menu", 802));
}

void TfrmCanvas::mnuSaveClick() {
    try {
        SaveDocument();
    } catch (const std::exception& ex) {
        ShowError(errorText(ex));
    }
}

void TfrmCanvas::mnuSaveasClick() {
    try {
        SaveProjectAs(LangText("Menu", 803));
    } catch (const std::exception& ex) {
        ShowError(errorText(ex));
    }
}

TfrmCanvas::TSaveOutcome TfrmCanvas::SaveChangesFirst(bool closing) {
    TCommandRunning running(m_fileCommands);
    switch (SaveQuestionFor(ProjectState(), closing)) {
    case TSaveQuestion::GoOn:
        return TSaveOutcome::GoOn;
    case TSaveQuestion::Stop:
        return TSaveOutcome::Stop;
    case TSaveQuestion::Ask:
        break;
    }
    const int answer =
        AskDialog(LangText("Messages", 103), mtConfirmation, mbYes | mbNo | mbCancel);
    if (answer == mrNo) return TSaveOutcome::GoOn;
    if (answer != mrYes) return TSaveOutcome::Stop;
    try {
        // A named document saves to its own file; an unnamed one asks where, and a cancelled
        // dialog keeps the document.
        return (State.HasFileName ? SaveDocument() : SaveProjectAs(LangText("Menu", 802)))
                   ? TSaveOutcome::GoOn
                   : TSaveOutcome::Stop;
    } catch (const std::exception& ex) {
        // Nothing was written and the document is still modified: going on would lose it.
        ShowError(errorText(ex));
        return TSaveOutcome::SaveFailed;
    }
}

void TfrmCanvas::mnuNewClick() {
    TCommandRunning running(m_fileCommands);
    if (State.ModifiedFlag && !AskSaveChanges(false)) return;
    NewDocument();
}

void TfrmCanvas::mnuOpenClick() {
    TCommandRunning running(m_fileCommands);
    QFileDialog dialog(this, LangText("Menu", 801), documentFolder(Settings.DocFolder));
    dialog.setObjectName(QStringLiteral("dlgOpen"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(kProjectFilter);
    const QString path = ExecFileDialog(dialog);
    if (path.isEmpty()) return;
    try {
        if (State.ModifiedFlag) {
            // Asked here rather than through AskSaveChanges: Yes always offers the save dialog,
            // so the changes can go to another file than the one about to be replaced.
            const int answer =
                AskDialog(LangText("Messages", 103), mtConfirmation, mbYes | mbNo | mbCancel);
            if (answer == mrYes) {
                if (!SaveProjectAs(LangText("Menu", 802))) return;
            } else if (answer != mrNo) {
                return;
            }
        }
        OpenProject(path);
    } catch (const std::exception& ex) {
        ShowError(errorText(ex));
    }
}

void TfrmCanvas::OpenProject(const QString& path) {
    WithPaletteLowered([&] { openProject(path); });
}

void TfrmCanvas::openProject(const QString& path) {
    TCommandRunning running(m_fileCommands);
    if (State.Drawing) ApplyUpdate(m_gestures.Finish(GestureContext()));
    // Every way out, also an exception, gives the palette back its clicks and restores the
    // cursor; the progress window goes with its owner.
    emit openingProjectChanged(true);
    struct TOpeningEnds {
        TfrmCanvas* Canvas;
        ~TOpeningEnds() { emit Canvas->openingProjectChanged(false); }
    } openingEnds{this};
    THourglass hourglass;
    const auto progress = showProgress(this, 1104, path);

    // Zoomed pixels never reach the notes of the next document.
    if (m_notes.LeaveZoom) m_notes.LeaveZoom();
    TOpenContext ctx;
    ctx.WorkFolder = m_notes.WorkFolder();
    ctx.Progress = progress->ProgressFn();
    TProjectState opened = ProjectState();
    // A refused file throws here with the document, the work folder and the state unchanged.
    tavlo::OpenProject(path, m_doc, opened, ctx);
    m_project = opened;
    TCanvasUpdate update = m_notes.OpenedDocument(path);
    emit documentReset(true);

    // One step per note, per object and per note again.
    QString rebuildError;
    try {
        m_notes.RebuildCache([&](int done, int total) {
            progress->pbProgress->setMaximum(total);
            progress->pbProgress->setValue(done);
            QCoreApplication::processEvents();
        });
    } catch (const std::exception& ex) {
        rebuildError = errorText(ex);
    }

    update |= m_notes.GoToNote(1);
    if (!m_doc.NoteCacheFiles.isEmpty()) {
        update |= m_notes.ShowCurrentNote();
    } else {
        // Not even note 1 reached the cache: it is painted straight from the document, and
        // paging renders the others as it reaches them.
        QSize size = this->size();
        for (const TDrawObj& o : m_doc.ObjectList)
            if (o.Kind == kindBackground && o.NoteNo == 1 && o.BaseWidth > 0 && o.BaseHeight > 0) {
                size = QSize(o.BaseWidth, o.BaseHeight);
                break;
            }
        CreateNoteBitmap(size, Qt::white);
        update.Rebuild = true;
        update.ShowWhole = true;
        update.NavigatorChanged = true;
    }
    ApplyUpdate(update);
    qCInfo(lcShell) << "opened" << path << "with" << m_doc.NoteCount() << "notes";
    if (!rebuildError.isEmpty())
        throw std::runtime_error(
            QStringLiteral("%1 was opened, but its notes could not all be prepared: %2")
                .arg(QuotedName(QFileInfo(path).fileName()), rebuildError)
                .toStdString());
}

} // namespace tavlo
