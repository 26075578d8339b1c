// The project commands on the real canvas: save, save as, new, open, the save question before a
// document is given up, and a contents file handed over by a second start.
#include "CanvasDriver.h"
#include "ModalScript.h"
#include "TestHelpers.h"
#include "uCanvas.h"
#include "uProgress.h"
#include "uProjectCommands.h"
#include "uToolChrome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

using namespace tavlo;
using namespace tavlo::test;

namespace {

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    // An unreadable file gives an empty array, so a missing file compares equal to an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Pixels whose colour differs by more than `tolerance` in a channel.
int differingPixels(const QImage& a, const QImage& b, int tolerance = 48) {
    // A size mismatch returns one more than the pixel count, so any bound on the result fails.
    if (a.size() != b.size()) return a.width() * a.height() + 1;
    // Both images are converted to RGB32 so that every scanline can be read as QRgb values,
    // whatever format each image started in.
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    int n = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        // A pixel counts when any of its three channels differs by more than the tolerance. A
        // tolerance of 0 means an exact match.
        for (int col = 0; col < x.width(); ++col)
            if (std::abs(qRed(p[col]) - qRed(q[col])) > tolerance ||
                std::abs(qGreen(p[col]) - qGreen(q[col])) > tolerance ||
                std::abs(qBlue(p[col]) - qBlue(q[col])) > tolerance)
                ++n;
    }
    return n;
}

// What the progress window showed while an operation ran: its status lines, whether it was
// modal, and the bar's last position against its maximum.
struct TProgressWatch {
    QStringList Status;
    bool Modal = true;
    int Position = -1, Maximum = -1;
    QTimer Timer;
    TProgressWatch() {
        // A zero-interval timer fires whenever the event loop turns, including inside the modal
        // loop of a running operation. That lets the watch sample the progress window while it is
        // visible.
        Timer.setInterval(0);
        QObject::connect(&Timer, &QTimer::timeout, [this] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* p = qobject_cast<TfrmProgress*>(w); p && p->isVisible()) {
                    // Each distinct status line is stored once, in the order it was first seen.
                    if (!Status.contains(p->lblStatus->text())) Status << p->lblStatus->text();
                    // Modal stays true only if every sample found a modal window. It also stays
                    // true when no window was seen, so the tests check Status as well.
                    Modal = Modal && p->isModal();
                    // Position and Maximum keep the last sample; -1 means no window was seen.
                    Position = p->pbProgress->value();
                    Maximum = p->pbProgress->maximum();
                }
        });
        Timer.start();
    }
};

struct ProjectTest : ::testing::Test {
    // Settings, the document folder and the saved files; before the canvas, which writes its
    // settings into it as it is destroyed.
    QTemporaryDir dir;
    TfrmCanvas canvas;
    // SetUp hands this fixed time to Notes().Now, so time-stamp names are known in advance.
    const QDateTime now{QDate(2024, 3, 5), QTime(10, 20, 30, 400)};

    void SetUp() override {
        canvas.SettingsPath = dir.filePath("Config.ini");
        // The Lessons folder must exist before SetUp makes it the document folder.
        QDir().mkpath(dir.filePath("Lessons"));
        canvas.show();
        QCoreApplication::processEvents();
        ASSERT_TRUE(takeErrors().isEmpty());
        SettingsOf(canvas).DocFolder = dir.filePath("Lessons");
        canvas.Notes().Now = [this] { return now; };
        StateOf(canvas).PenColor = 0xFF0000; // blue as 0x00BBGGRR
    }
    void TearDown() override { takeErrors(); }

    TDocument& doc() { return canvas.Document(); }
    QString path(const QString& name) { return QDir(dir.filePath("Lessons")).filePath(name); }
    // Looks up a menu action in the chrome by its object name.
    QAction* menu(const char* name) { return canvas.Chrome()->menuItem(QLatin1String(name)); }

    void draw(TTool tool, QPoint from, QPoint to) {
        StateOf(canvas).CurrentTool = tool;
        drag(canvas, from, to);
    }
    // Three notes: strokes and figures on a plain sheet, a plain sheet and graph paper.
    void drawThreeNotes() {
        draw(TTool::FreePen, {40, 40}, {300, 200});
        draw(TTool::FillRectangle, {350, 60}, {420, 130});
        ASSERT_TRUE(canvas.AddNote(1));
        // Pen widths of 1, 5 and 3 mean the save and the rebuild must agree on several stroke
        // widths.
        StateOf(canvas).PenWidth = 5;
        draw(TTool::Ellipse, {100, 100}, {260, 220});
        draw(TTool::Line, {20, 300}, {400, 310});
        ASSERT_TRUE(canvas.AddNote(6));
        StateOf(canvas).PenWidth = 3;
        draw(TTool::FreePen, {500, 80}, {120, 400});
        draw(TTool::EArrow, {60, 450}, {380, 430});
        ASSERT_EQ(doc().NoteCount(), 3);
    }
    // Every note as the teacher sees it: the cached notes and the current one.
    QList<QImage> notePictures() {
        // The current note is not in the cache until it is saved there. After this call, the cache
        // lines cover every note in order.
        canvas.Notes().SaveNoteToCache(StateOf(canvas).CurrentNote);
        QList<QImage> pictures;
        for (const QString& name : doc().NoteCacheFiles)
            pictures << QImage(QDir(canvas.Notes().CacheFolder()).filePath(name));
        return pictures;
    }
    void saveAs(const QString& file) {
        // The script answers the next file dialog with `file`. Finished checks that every scripted
        // step was used.
        TModalScript script{TModalStep::file(file)};
        canvas.ProjectCommands().mnuSaveasClick();
        ASSERT_TRUE(script.Finished());
        ASSERT_TRUE(takeErrors().isEmpty());
    }
};

} // namespace

TEST_F(ProjectTest, SavedDocumentOpensAgainAsItWasSaved) {
    drawThreeNotes();
    // Snapshots of the objects, points, file names and rendered notes, to compare after the file
    // is opened again.
    const TObjectList objects = doc().ObjectList;
    const std::vector<TPoints> points = pointsOf(doc().PointList);
    const QStringList notes = doc().NoteFiles;
    const QList<QImage> pictures = notePictures();
    ASSERT_EQ(pictures.size(), 3);
    EXPECT_TRUE(StateOf(canvas).ModifiedFlag);
    EXPECT_TRUE(menu("mnuSave")->isEnabled());

    const QString file = path("Fractions.tvp");
    {
        // The watch and the script live only inside this block, so they observe just the save.
        TProgressWatch progress;
        TModalScript script{TModalStep::file(file)};
        canvas.ProjectCommands().mnuSaveasClick();
        EXPECT_EQ(progress.Status, QStringList{"Save File - Fractions.tvp"});
        EXPECT_TRUE(progress.Modal);
        ASSERT_EQ(script.FileDialogs.size(), 1);
        const TFileDialogSeen& seen = script.FileDialogs[0];
        EXPECT_EQ(seen.Title, "Save as");
        EXPECT_EQ(seen.Folder, dir.filePath("Lessons"));
        // The default name is the time stamp of the fixture's fixed `now`.
        EXPECT_EQ(seen.FileName, "20240305102030400.tvp") << "the time-stamp name";
        EXPECT_EQ(seen.Filters, QStringList{"Tavlo Project File (*.tvp)"});
        EXPECT_EQ(seen.Mode, QFileDialog::AcceptSave);
    }
    ASSERT_TRUE(takeErrors().isEmpty());
    ASSERT_TRUE(QFileInfo(file).isFile());
    EXPECT_FALSE(StateOf(canvas).ModifiedFlag);
    EXPECT_FALSE(StateOf(canvas).HasFileName) << "only opening names a document";
    EXPECT_FALSE(menu("mnuSave")->isEnabled());

    // Unmodified: New asks nothing and empties the document.
    {
        // An empty script records any message box that appears. None is expected, because the save
        // cleared the modified flag.
        TModalScript none{};
        canvas.ProjectCommands().mnuNewClick();
        EXPECT_TRUE(none.Messages.isEmpty());
    }
    EXPECT_EQ(doc().NoteCount(), 1);
    EXPECT_TRUE(menu("mnuSave")->isEnabled());

    bool openingDuring = false;
    QList<bool> openingSignals;
    QObject::connect(&canvas, &TfrmCanvas::openingProjectChanged,
                     [&](bool on) { openingSignals << on; });
    {
        TProgressWatch progress;
        TModalScript script{TModalStep::file(file)};
        // OnShown runs while the file dialog is up. If no opening signal has arrived by then, the
        // opening starts only after the dialog.
        script.OnShown = [&] { openingDuring = !openingSignals.isEmpty(); };
        canvas.ProjectCommands().mnuOpenClick();
        EXPECT_EQ(progress.Status, QStringList{"Open File - Fractions.tvp"});
        EXPECT_TRUE(progress.Modal) << "nothing is drawn on a document being replaced";
        // The rebuild's last step: every note, object and note again.
        EXPECT_EQ(progress.Position, progress.Maximum);
        // The bar must go beyond two steps for each of the three notes, since the rebuild covers
        // every note, every object and every note again.
        EXPECT_GT(progress.Maximum, 2 * 3);
        ASSERT_EQ(script.FileDialogs.size(), 1);
        EXPECT_EQ(script.FileDialogs[0].Title, "Open");
        EXPECT_EQ(script.FileDialogs[0].Folder, dir.filePath("Lessons"));
        EXPECT_EQ(script.FileDialogs[0].Mode, QFileDialog::AcceptOpen);
    }
    ASSERT_TRUE(takeErrors().isEmpty());
    EXPECT_FALSE(openingDuring) << "the dialog comes before the opening";
    // Opening sends exactly one true when it starts and one false when it ends.
    EXPECT_EQ(openingSignals, (QList<bool>{true, false}));

    EXPECT_EQ(doc().ObjectList, asReadBack(objects));
    EXPECT_EQ(pointsOf(doc().PointList), points);
    EXPECT_EQ(doc().NoteFiles, notes);
    EXPECT_EQ(doc().NoteCacheFiles, notes) << "every note rebuilt under its background's name";
    EXPECT_EQ(StateOf(canvas).CurrentNote, 1);
    EXPECT_TRUE(StateOf(canvas).HasFileName);
    EXPECT_FALSE(StateOf(canvas).ModifiedFlag);
    EXPECT_FALSE(menu("mnuSave")->isEnabled());
    EXPECT_EQ(canvas.ProjectCommands().ProjectState().FileName, file);
    EXPECT_EQ(canvas.ProjectCommands().ProjectState().ProjectHeader.NoteCount, 3);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    const QList<QImage> reopened = notePictures();
    ASSERT_EQ(reopened.size(), 3);
    for (int n = 0; n < 3; ++n) {
        const int pixels = pictures[n].width() * pictures[n].height();
        // The live pen and the rebuild draw the same strokes; only edge pixels may differ.
        EXPECT_LT(differingPixels(pictures[n], reopened[n]), pixels / 500) << "note " << n + 1;
    }
    // The shown bitmap matches note 1 exactly.
    EXPECT_EQ(differingPixels(canvas.NoteBitmap(), reopened[0], 0), 0) << "note 1 is shown";

    // Named and modified: Save writes back to the file without a dialog.
    draw(TTool::Rectangle, {600, 300}, {700, 380});
    EXPECT_TRUE(menu("mnuSave")->isEnabled());
    const QByteArray before = fileBytes(file);
    {
        TModalScript none{};
        // The document is named, so Save must finish with no file dialog and no message box.
        menu("mnuSave")->trigger();
        EXPECT_TRUE(none.FileDialogs.isEmpty());
        EXPECT_TRUE(none.Messages.isEmpty());
    }
    EXPECT_NE(fileBytes(file), before);
    EXPECT_FALSE(StateOf(canvas).ModifiedFlag);
    EXPECT_TRUE(takeErrors().isEmpty());
}

TEST_F(ProjectTest, SaveOfANewDocumentAsksForANameEveryTime) {
    draw(TTool::FreePen, {40, 40}, {300, 200});
    const QString file = path("Week 1.tvp");
    {
        TModalScript script{TModalStep::file(file)};
        // An unnamed document makes Save open a file dialog titled "Save".
        menu("mnuSave")->trigger();
        ASSERT_EQ(script.FileDialogs.size(), 1);
        EXPECT_EQ(script.FileDialogs[0].Title, "Save");
    }
    EXPECT_FALSE(StateOf(canvas).ModifiedFlag);
    // The name is not remembered: the next Save asks again.
    TModalScript script{TModalStep::cancelFile()};
    canvas.ProjectCommands().mnuSaveClick();
    EXPECT_EQ(script.FileDialogs.size(), 1);
    EXPECT_TRUE(QFileInfo(file).isFile());
}

TEST_F(ProjectTest, AnExistingFileIsOverwrittenOnlyWhenTheTeacherSaysYes) {
    const QString file = path("lesson.tvp");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("the teacher's other file");
    f.close();
    draw(TTool::FreePen, {40, 40}, {300, 200});
    {
        // The answers come in order: the file dialog picks an existing file, then the overwrite
        // question is answered No.
        TModalScript script{TModalStep::file(file), TModalStep::button(QMessageBox::No)};
        // Declining makes SaveProjectAs return false, leaves the file untouched and keeps the
        // changes flagged.
        EXPECT_FALSE(canvas.ProjectCommands().SaveProjectAs("Save as"));
        EXPECT_EQ(script.Messages, QStringList{"Exisitng File name, Overwrite?"});
    }
    EXPECT_EQ(fileBytes(file), "the teacher's other file");
    EXPECT_TRUE(StateOf(canvas).ModifiedFlag);
    {
        TModalScript script{TModalStep::file(file), TModalStep::button(QMessageBox::Yes)};
        EXPECT_TRUE(canvas.ProjectCommands().SaveProjectAs("Save as"));
        EXPECT_TRUE(script.Finished());
    }
    // "PK" is the zip signature, so the file now holds a project archive.
    EXPECT_TRUE(fileBytes(file).startsWith("PK"));
    EXPECT_FALSE(StateOf(canvas).ModifiedFlag);
}

// The questions before New and Open, and what each answer leaves.
TEST_F(ProjectTest, NewAndOpenAskAboutUnsavedChanges) {
    const QString other = path("other.tvp");
    // The start document saves as a one-note file to open later.
    saveAs(other); // a one-note document to open
    const QString saved = path("saved.tvp");
    const QString notProject = path("plan.tvp");
    // A .tvp file that holds plain text, not an archive.
    QFile plan(notProject);
    ASSERT_TRUE(plan.open(QIODevice::WriteOnly));
    plan.write("Monday: fractions\n");
    plan.close();

    struct TCase {
        const char* What;
        bool Open; // Open, else New
        std::vector<TModalStep> Steps;
        bool Replaced;    // the drawing is gone
        bool SavedToFile; // "saved.tvp" was written
    };
    // For New the question comes first. For Open the file dialog comes first and the question
    // follows. Yes leads to a save dialog, which is either answered with saved.tvp or cancelled.
    const TCase cases[] = {
        {"New, Cancel: nothing happens",
         false,
         {TModalStep::button(QMessageBox::Cancel)},
         false,
         false},
        {"New, No: the changes are discarded",
         false,
         {TModalStep::button(QMessageBox::No)},
         true,
         false},
        {"New, Yes, dialog cancelled: nothing happens",
         false,
         {TModalStep::button(QMessageBox::Yes), TModalStep::cancelFile()},
         false,
         false},
        {"New, Yes: saved first",
         false,
         {TModalStep::button(QMessageBox::Yes), TModalStep::file(saved)},
         true,
         true},
        {"Open, Cancel: not opened",
         true,
         {TModalStep::file(other), TModalStep::button(QMessageBox::Cancel)},
         false,
         false},
        {"Open, No: opened",
         true,
         {TModalStep::file(other), TModalStep::button(QMessageBox::No)},
         true,
         false},
        {"Open, Yes, save dialog cancelled: not opened",
         true,
         {TModalStep::file(other), TModalStep::button(QMessageBox::Yes), TModalStep::cancelFile()},
         false,
         false},
        {"Open, Yes: saved, then opened",
         true,
         {TModalStep::file(other), TModalStep::button(QMessageBox::Yes), TModalStep::file(saved)},
         true,
         true},
        {"Open of a file that is not a project: refused, nothing changes",
         true,
         {TModalStep::file(notProject), TModalStep::button(QMessageBox::No)},
         false,
         false},
    };
    for (const TCase& c : cases) {
        // Every case starts with no saved.tvp and a freshly modified document.
        QFile::remove(saved);
        canvas.NewDocument();
        draw(TTool::FreePen, {40, 40}, {300, 200});
        const size_t objects = doc().ObjectList.size();
        ASSERT_TRUE(StateOf(canvas).ModifiedFlag);
        {
            TModalScript script(c.Steps);
            if (c.Open)
                canvas.ProjectCommands().mnuOpenClick();
            else
                canvas.ProjectCommands().mnuNewClick();
            EXPECT_TRUE(script.Finished()) << c.What;
            EXPECT_EQ(script.Unexpected, 0) << c.What;
            if (!script.Messages.isEmpty()) {
                EXPECT_EQ(script.Messages[0], "Do you want to save current presentation?")
                    << c.What;
            }
        }
        const QStringList errors = takeErrors();
        // A change in the object count is how the test tells that the document was replaced.
        EXPECT_EQ(doc().ObjectList.size() != objects, c.Replaced) << c.What;
        // A replaced document is clean, and a kept document is still modified.
        EXPECT_EQ(StateOf(canvas).ModifiedFlag, !c.Replaced) << c.What;
        EXPECT_EQ(QFileInfo(saved).isFile(), c.SavedToFile) << c.What;
        if (c.Open && c.Replaced) {
            EXPECT_TRUE(StateOf(canvas).HasFileName) << c.What;
            EXPECT_EQ(canvas.Notes().ProjectName(), other) << c.What;
        }
        // Picks out the not-a-project case: it is the only Open case that answers No and still
        // leaves the document in place.
        if (c.Open && !c.Replaced && c.Steps.size() == 2 && c.Steps[1].Button == QMessageBox::No) {
            ASSERT_EQ(errors.size(), 1) << c.What;
            EXPECT_TRUE(errors[0].startsWith("Cannot open \"plan.tvp\"")) << c.What;
        } else {
            EXPECT_TRUE(errors.isEmpty()) << c.What << ": " << errors.join('\n').toStdString();
        }
    }

    // A named document that was not changed: New asks nothing.
    TModalScript script({TModalStep::file(other)});
    // The reset discards the drawing, so opening asks no question and the one scripted file step
    // answers the Open dialog.
    canvas.NewDocument();
    canvas.ProjectCommands().mnuOpenClick();
    ASSERT_TRUE(StateOf(canvas).HasFileName);
    TModalScript none;
    canvas.ProjectCommands().mnuNewClick();
    EXPECT_TRUE(none.Messages.isEmpty());
    EXPECT_FALSE(StateOf(canvas).HasFileName);
}

// Opening a damaged or hostile file is refused with one message and leaves everything as it was.
TEST_F(ProjectTest, ARefusedFileLeavesTheDocumentAsItWas) {
    draw(TTool::FreePen, {40, 40}, {300, 200});
    const QString good = path("good.tvp");
    saveAs(good);
    // Saving as does not name the document, so this rectangle leaves it unnamed and modified.
    draw(TTool::FillRectangle, {350, 60}, {420, 130});
    const TObjectList objects = doc().ObjectList;
    const QImage shown = noteCopy(canvas);
    // The work folder's file list, sorted by name, to compare after the refused open.
    const QStringList workFiles =
        QDir(canvas.Notes().WorkFolder()).entryList(QDir::Files, QDir::Name);

    const QByteArray whole = fileBytes(good);
    const QString cut = path("cut.tvp");
    QFile f(cut);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Only the first half of a valid archive is written.
    f.write(whole.left(whole.size() / 2));
    f.close();

    QList<bool> openingSignals;
    QObject::connect(&canvas, &TfrmCanvas::openingProjectChanged,
                     [&](bool on) { openingSignals << on; });
    {
        // No to the save question means the open is tried without saving first.
        TModalScript script{TModalStep::file(cut), TModalStep::button(QMessageBox::No)};
        canvas.ProjectCommands().mnuOpenClick();
        EXPECT_TRUE(script.Finished());
    }
    const QStringList errors = takeErrors();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith("Cannot open \"cut.tvp\": ")) << errors[0].toStdString();
    EXPECT_EQ(openingSignals, (QList<bool>{true, false})) << "the palette takes clicks again";
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(doc().ObjectList, objects);
    EXPECT_TRUE(StateOf(canvas).ModifiedFlag);
    EXPECT_FALSE(StateOf(canvas).HasFileName);
    EXPECT_EQ(differingPixels(noteCopy(canvas), shown, 0), 0);
    // The refused open leaves the work folder's files exactly as they were.
    EXPECT_EQ(QDir(canvas.Notes().WorkFolder()).entryList(QDir::Files, QDir::Name), workFiles);

    // The document goes on working: it saves and opens as before.
    const QString later = path("later.tvp");
    saveAs(later);
    // OpenProject opens the file directly, with no dialog.
    canvas.ProjectCommands().OpenProject(later);
    EXPECT_EQ(doc().ObjectList, asReadBack(objects));
}

namespace {

// Files may grow to `bytes` while it lives; writing past that fails as a full disk does.
class TFileSizeLimit {
public:
    // Sets only the soft file-size limit and keeps the old hard limit. Ignoring SIGXFSZ makes a
    // write past the limit fail with an error instead of ending the process.
    explicit TFileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = m_old;
        small.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~TFileSizeLimit() {
        // Restores the saved limit and the previous signal handler.
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    struct rlimit m_old {};
    void (*m_oldHandler)(int) = nullptr;
};

} // namespace

// A save that fails half way keeps the old file and the changes, and stops what asked for it.
TEST_F(ProjectTest, AFailedSaveKeepsTheOldFileAndTheChanges) {
    // A recording's media file makes the archive too large for the limit below; the record
    // files and the headers still fit.
    QByteArray media(300 * 1024, '\0');
    // A fixed seed gives the same bytes on every run. Random bytes barely compress, so the archive
    // stays above the limit.
    QRandomGenerator gen(7);
    for (char& c : media)
        c = char(gen.generate());
    // 300 KiB, or 307200 bytes, in the work folder against a limit of 200 KiB, which is 204800
    // bytes.
    QFile m(QDir(canvas.Notes().WorkFolder()).filePath("$Audio.wma"));
    ASSERT_TRUE(m.open(QIODevice::WriteOnly));
    m.write(media);
    m.close();
    const QString file = path("lesson.tvp");
    saveAs(file);
    canvas.ProjectCommands().OpenProject(file); // named: Save and the question write straight to it
    ASSERT_TRUE(takeErrors().isEmpty());
    draw(TTool::FreePen, {40, 40}, {300, 200});
    const QByteArray old = fileBytes(file);
    const size_t objects = doc().ObjectList.size();

    {
        // The limit holds only while this block runs.
        TFileSizeLimit limit(200 * 1024);
        canvas.ProjectCommands().mnuSaveClick();
    }
    QStringList errors = takeErrors();
    ASSERT_EQ(errors.size(), 1);
    // One message names the file and the full disk, and the old file keeps its bytes.
    EXPECT_EQ(errors[0], "Cannot save \"lesson.tvp\": the disk is full");
    EXPECT_EQ(fileBytes(file), old);
    EXPECT_TRUE(StateOf(canvas).ModifiedFlag);
    EXPECT_TRUE(menu("mnuSave")->isEnabled());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // Close, Yes: the save fails, so the program stays with the document.
    {
        TFileSizeLimit limit(200 * 1024);
        TModalScript script{TModalStep::button(QMessageBox::Yes)};
        // The answer Yes starts a save, which fails under the limit, so the window stays open with
        // one error.
        canvas.mnuCloseClick();
    }
    EXPECT_TRUE(canvas.isVisible());
    EXPECT_EQ(takeErrors().size(), 1);

    // A contents file handed over while the answer Yes cannot be carried out is not opened.
    const QString tvc = path("lecture.tvc");
    // A copy of the project named .tvc is what the second start hands over.
    QFile::copy(file, tvc);
    {
        TFileSizeLimit limit(200 * 1024);
        TModalScript script{TModalStep::button(QMessageBox::Yes)};
        // The file name travels as copy data in the local 8-bit encoding. Yes to the question
        // triggers a save, which fails here.
        canvas.InstanceMessage(
            *TInstanceMessage::copyData(cdSecondInstance, QFile::encodeName(tvc)));
        EXPECT_EQ(script.Messages.size(), 1);
    }
    errors = takeErrors();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith("Cannot save")) << errors[0].toStdString();
    // The failed save stops the handover: the objects and project name stay the same and the file
    // is unchanged.
    EXPECT_EQ(doc().ObjectList.size(), objects);
    EXPECT_EQ(canvas.Notes().ProjectName(), file);
    EXPECT_EQ(fileBytes(file), old);

    // With room again, the same Save writes the changes.
    canvas.ProjectCommands().mnuSaveClick();
    EXPECT_TRUE(takeErrors().isEmpty());
    EXPECT_FALSE(StateOf(canvas).ModifiedFlag);
    EXPECT_NE(fileBytes(file), old);

    // Close, Yes on a named document: saved to its own file without a dialog, then closed.
    draw(TTool::FreePen, {60, 400}, {300, 420});
    const QByteArray beforeClose = fileBytes(file);
    {
        // Yes on a named document saves straight into its own file, then closes the window.
        TModalScript script{TModalStep::button(QMessageBox::Yes)};
        canvas.mnuCloseClick();
        EXPECT_TRUE(script.FileDialogs.isEmpty());
        EXPECT_EQ(script.Unexpected, 0);
    }
    EXPECT_FALSE(canvas.isVisible());
    EXPECT_NE(fileBytes(file), beforeClose);
    EXPECT_TRUE(takeErrors().isEmpty());
}

// A second start hands a contents file over: the teacher is asked about unsaved changes, then it
// opens as the document.
TEST_F(ProjectTest, HandedOverContentsFileOpensAsTheDocument) {
    draw(TTool::FreePen, {40, 40}, {300, 200});
    ASSERT_TRUE(canvas.AddNote(1));
    draw(TTool::Ellipse, {100, 100}, {260, 220});
    const QString tvc = path("Week 3.tvc");
    // The contents archive is written directly to the .tvc path, with no dialog.
    canvas.ProjectCommands().SaveArchive(tvc, TArchiveMode::Contents);
    EXPECT_TRUE(StateOf(canvas).ModifiedFlag) << "a contents save leaves the flag";
    const TObjectList lecture = doc().ObjectList;

    canvas.NewDocument();
    draw(TTool::Rectangle, {10, 10}, {90, 90});
    // The same handover message is used for both hand-overs below.
    const auto msg = *TInstanceMessage::copyData(cdSecondInstance, QFile::encodeName(tvc));
    {
        TModalScript script{TModalStep::button(QMessageBox::No)};
        // The handled message returns 1, after one save question answered No.
        EXPECT_EQ(canvas.InstanceMessage(msg), 1u);
        EXPECT_EQ(script.Messages, QStringList{"Do you want to save current presentation?"});
    }
    EXPECT_TRUE(takeErrors().isEmpty());
    EXPECT_EQ(doc().ObjectList, asReadBack(lecture));
    EXPECT_EQ(doc().NoteCount(), 2);
    EXPECT_EQ(StateOf(canvas).CurrentNote, 1);
    EXPECT_TRUE(StateOf(canvas).HasFileName);
    EXPECT_FALSE(StateOf(canvas).ModifiedFlag);
    EXPECT_EQ(canvas.Notes().ProjectName(), tvc);
    // Opening a contents file leaves TVC.dat in the work folder.
    EXPECT_TRUE(QFileInfo::exists(QDir(canvas.Notes().WorkFolder()).filePath("TVC.dat")));

    // Cancel only decides not to save: the file still opens.
    draw(TTool::Rectangle, {10, 10}, {90, 90});
    {
        // Cancel on a modified document still lets the handed-over file replace it.
        TModalScript script{TModalStep::button(QMessageBox::Cancel)};
        canvas.InstanceMessage(msg);
        EXPECT_EQ(script.Messages.size(), 1);
    }
    EXPECT_EQ(doc().ObjectList, asReadBack(lecture));
}

TEST_F(ProjectTest, FileDialogsLowerTheFloatingPaletteForTheirTime) {
    // A top-level tool window that stays on top, standing in for the floating palette.
    QWidget palette(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint);
    palette.show();
    canvas.setFloatingPalette(&palette);
    // The floating position makes the canvas treat this window as the palette to lower.
    canvas.Tools().SetToolbarPosition(TToolbarPosition::Floating);
    bool topmostDuring = true;
    TModalScript script{TModalStep::cancelFile()};
    // Samples the palette's stay-on-top flag while the dialog is shown.
    script.OnShown = [&] { topmostDuring = palette.windowFlags() & Qt::WindowStaysOnTopHint; };
    canvas.ProjectCommands().mnuOpenClick();
    EXPECT_EQ(script.FileDialogs.size(), 1);
    EXPECT_FALSE(topmostDuring);
    // After the dialog closes, the palette is on top again and still visible.
    EXPECT_TRUE(palette.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(palette.isVisible());
    // The fixture's canvas outlives this local palette, so its pointer is cleared before the
    // palette is destroyed.
    canvas.setFloatingPalette(nullptr);
}
