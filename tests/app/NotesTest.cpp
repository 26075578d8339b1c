// Notes on the real canvas: the new document, adding notes on every paper, paging through the
// note cache, picture backgrounds, the note colour and the folders behind them.
#include "CanvasDriver.h"
#include "uCanvas.h"
#include "uNotes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

using namespace tavlo;
using namespace tavlo::test;

namespace {

struct NotesTest : ::testing::Test {
    // Before the canvas: the canvas writes its settings into it as it is destroyed.
    QTemporaryDir settingsDir;
    TfrmCanvas canvas;
    void SetUp() override {
        canvas.SettingsPath = settingsDir.filePath("Config.ini");
        canvas.show();
        QCoreApplication::processEvents();
        // An assertion in SetUp stops the test body from running when startup already reported an
        // error.
        ASSERT_TRUE(takeErrors().isEmpty());
        StateOf(canvas).PenColor = 0xFF0000; // blue as 0x00BBGGRR
        StateOf(canvas).PenWidth = 1;
    }
    // Reads and drops any messages the test left unread, so they cannot count against the next
    // test.
    void TearDown() override { takeErrors(); }

    TDocument& doc() { return canvas.Document(); }
    // The work folder holds each note's background file, and the cache folder holds each note
    // rendered with its drawing; both come from the canvas's notes.
    QString work(const QString& name) { return QDir(canvas.Notes().WorkFolder()).filePath(name); }
    QString cache(const QString& name) { return QDir(canvas.Notes().CacheFolder()).filePath(name); }
    // A filled rectangle on the current note, its corner at `at`.
    void mark(QPoint at) {
        // The rectangle spans 20 x 20 pixels from `at` and is drawn with the fixture's pen colour.
        StateOf(canvas).CurrentTool = TTool::FillRectangle;
        drag(canvas, at, at + QPoint(20, 20), 1);
    }
    bool marked(QPoint at) {
        // Samples the middle of the rectangle that mark draws, at `at` + (10, 10). It expects pure
        // blue, which is the fixture pen colour 0xFF0000 read as 0x00BBGGRR. A blank note, or a
        // note whose mark sits elsewhere, fails this check.
        return canvas.NoteBitmap().pixel(at + QPoint(10, 10)) == qRgb(0, 0, 255);
    }
    int countKind(uint8_t kind) {
        int n = 0;
        for (const TDrawObj& o : doc().ObjectList)
            n += o.Kind == kind;
        return n;
    }
};

// The pixel format a BMP file declares.
int bmpBitsPerPixel(const QString& path) {
    QFile f(path);
    // Gives -1 when the file cannot be read, is shorter than 30 bytes or lacks the "BM" signature.
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QByteArray head = f.read(30);
    if (head.size() < 30 || !head.startsWith("BM")) return -1;
    // A BMP keeps its bits per pixel as a little-endian 16-bit value at bytes 28 and 29. For
    // example, bytes 0x18 0x00 give 24.
    return uchar(head[28]) | uchar(head[29]) << 8;
}

} // namespace

TEST_F(NotesTest, StartupMakesOnePlainNoteInFreshPrivateFolders) {
    EXPECT_EQ(doc().NoteCount(), 1);
    EXPECT_EQ(StateOf(canvas).CurrentNote, 1);
    // The name is "d_", then the 17-digit time stamp, then ".bmp".
    const QString name = doc().NoteFiles[0];
    EXPECT_TRUE(name.startsWith("d_")) << qPrintable(name);
    EXPECT_TRUE(name.endsWith(".bmp"));
    EXPECT_EQ(name.size(), 2 + 17 + 4) << "d_ + YYYYMMDDHHNNSSZZZ + .bmp";
    // The background is written as a 24-bit BMP at the size of the note bitmap.
    EXPECT_EQ(bmpBitsPerPixel(work(name)), 24) << "a real BMP file";
    EXPECT_EQ(QImage(work(name)).size(), canvas.NoteBitmap().size());
    EXPECT_TRUE(doc().NoteCacheFiles.isEmpty()) << "a note gets its cache line when left";
    // Startup logs exactly two objects: note 1's background, flagged as a blank note and naming
    // its file, then the event that shows note 1.
    ASSERT_EQ(doc().ObjectList.size(), 2u);
    EXPECT_EQ(doc().ObjectList[0].Kind, kindBackground);
    EXPECT_EQ(doc().ObjectList[0].IsBlankNote, 1);
    EXPECT_EQ(doc().ObjectList[0].FileName, name.toStdString());
    EXPECT_EQ(doc().ObjectList[1].Kind, kindNoteShown);
    EXPECT_EQ(doc().ObjectList[1].NoteNo, 1);
    EXPECT_EQ(canvas.NoteBitmap().pixel(5, 5), qRgb(255, 255, 255));
    EXPECT_FALSE(StateOf(canvas).ModifiedFlag);
    EXPECT_EQ(StateOf(canvas).CurrentTool, TTool::FreePen);

    // The folders are private, in the state folder, and made anew by the next reset.
    const QString folder = canvas.Notes().WorkFolder();
    // Both folders sit under XDG_STATE_HOME/tavlo and have fixed names.
    EXPECT_EQ(folder, qEnvironmentVariable("XDG_STATE_HOME") + "/tavlo/$tmp_Tavlo4");
    EXPECT_EQ(canvas.Notes().CacheFolder(),
              qEnvironmentVariable("XDG_STATE_HOME") + "/tavlo/$tmp_CacheNote");
    // Neither the group nor other users may read the work folder.
    EXPECT_EQ(QFileInfo(folder).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);
    // A stray file left in the work folder must be gone after the reset. Only the new note's
    // background remains there.
    QFile(QDir(folder).filePath("leftover.png")).open(QIODevice::WriteOnly);
    ASSERT_TRUE(canvas.NewDocument());
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList({doc().NoteFiles[0]}));
}

TEST(Notes, StartupNoteShowsTheLogoAndBackgroundPictureOfTheSettings) {
    // The test writes its own Config.ini before a canvas reads it, so it builds its own canvas
    // instead of using the fixture, whose canvas is already shown.
    QTemporaryDir dir;
    QImage logo(30, 20, QImage::Format_RGB32);
    logo.fill(Qt::black);
    ASSERT_TRUE(logo.save(dir.filePath("logo.png")));
    savePicture(dir.filePath("bg.png"), {50, 50}, Qt::red);
    QFile ini(dir.filePath("Config.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Text));
    // The [Note] section names a black logo at position 9 with transparency 255, so it is drawn
    // fully black, and a red background picture at transparency 51.
    QTextStream(&ini) << "[Note]\nColor=15\nLogoFile=" << dir.filePath("logo.png")
                      << "\nLogoPos=9\nLogoTrans=255\nBGFile=" << dir.filePath("bg.png")
                      << "\nBGTrans=51\n";
    ini.close();

    TfrmCanvas canvas;
    canvas.SettingsPath = ini.fileName();
    canvas.show();
    const QImage& note = canvas.NoteBitmap();
    const int W = note.width(), H = note.height();
    // With a 10-pixel margin, the 30 x 20 logo covers columns W-40 to W-11 and rows H-30 to H-11.
    // This probe hits its bottom-right pixel and the next one hits its top-left pixel.
    EXPECT_EQ(note.pixel(W - 11, H - 11), qRgb(0, 0, 0)) << "logo at the bottom right";
    EXPECT_EQ(note.pixel(W - 40, H - 30), qRgb(0, 0, 0));
    // The background picture lies stretched over the white sheet at 51 / 255.
    const QRgb sheet = note.pixel(W / 2, H / 2);
    // Red laid at 51/255 over white keeps red at 255 and lowers green from 255 to 255 - 51 = 204.
    // The tolerances allow for rounding.
    EXPECT_NEAR(qRed(sheet), 255, 1);
    EXPECT_NEAR(qGreen(sheet), 204, 2);
    // The note's background file has no logo (the logo is laid over every note anew).
    EXPECT_EQ(QImage(QDir(canvas.Notes().WorkFolder()).filePath(canvas.Document().NoteFiles[0]))
                  .pixel(W - 11, H - 11),
              sheet);
    // No fixture runs here, so the test drains its own messages.
    takeErrors();
}

TEST_F(NotesTest, NewNoteIsInsertedAfterTheCurrentOneAndLaterObjectsMoveUp) {
    int shownCurrent = 0, shownCount = 0;
    // The lambda keeps the last current note and note count that noteChanged sent.
    QObject::connect(&canvas, &TfrmCanvas::noteChanged, [&](int current, int count, bool) {
        shownCurrent = current;
        shownCount = count;
    });
    // Four notes, each marked at its own place.
    const QPoint marks[] = {{50, 50}, {100, 50}, {150, 50}, {200, 50}};
    mark(marks[0]);
    for (int n = 2; n <= 4; ++n) {
        ASSERT_TRUE(canvas.AddNote(paperPlain));
        EXPECT_EQ(StateOf(canvas).CurrentNote, n);
        mark(marks[n - 1]);
    }
    // Going back twice from note 4 makes note 2 the insertion point.
    ASSERT_TRUE(canvas.PreviousNote());
    ASSERT_TRUE(canvas.PreviousNote());
    ASSERT_EQ(StateOf(canvas).CurrentNote, 2);
    EXPECT_TRUE(marked(marks[1]));
    const QStringList before = doc().NoteFiles;

    // The new note goes in right after note 2, so it becomes note 3.
    ASSERT_TRUE(canvas.AddNote(paperPlain));
    EXPECT_EQ(StateOf(canvas).CurrentNote, 3);
    EXPECT_EQ(doc().NoteCount(), 5);
    EXPECT_EQ(shownCurrent, 3);
    EXPECT_EQ(shownCount, 5);
    // Files before the insertion keep their places and the rest move one step up. Index 2 now
    // holds the new note's file.
    EXPECT_EQ(doc().NoteFiles.mid(0, 2), before.mid(0, 2));
    EXPECT_EQ(doc().NoteFiles.mid(3), before.mid(2));
    // The new note's cache line carries the same name as its background file.
    EXPECT_EQ(doc().NoteCacheFiles[2], doc().NoteFiles[2]);
    // The rectangles of old notes 3 and 4 now belong to notes 4 and 5.
    std::vector<int> rectNotes;
    // Collects, in list order, the note number of each filled rectangle.
    for (const TDrawObj& o : doc().ObjectList)
        if (o.Kind == kindFillRectangle) rectNotes.push_back(o.NoteNo);
    EXPECT_EQ(rectNotes, (std::vector<int>{1, 2, 4, 5}));
    EXPECT_FALSE(marked(marks[1])) << "the new note is blank";

    // Paging shows every note with its own drawing: old notes 3 and 4 are now 4 and 5.
    for (int n = 4; n <= 5; ++n) {
        // From note 3, each step reaches note n. Note n must show the mark drawn on old note n-1,
        // which is marks[n-2], and must not show the mark before it.
        ASSERT_TRUE(canvas.NextNote());
        EXPECT_TRUE(marked(marks[n - 2])) << "note " << n;
        EXPECT_FALSE(marked(marks[n - 3])) << "note " << n;
    }
    // Four steps back from note 5 reach note 1; the return values are not needed here.
    for (int i = 0; i < 4; ++i)
        canvas.PreviousNote();
    EXPECT_EQ(StateOf(canvas).CurrentNote, 1);
    EXPECT_TRUE(marked(marks[0]));
    EXPECT_FALSE(marked(marks[1]));
}

TEST_F(NotesTest, WhileRecordingANewNoteGoesToTheEndAndIsLoggedOnce) {
    ASSERT_TRUE(canvas.AddNote(paperPlain));
    ASSERT_TRUE(canvas.AddNote(paperPlain));
    canvas.PreviousNote();
    canvas.PreviousNote();
    ASSERT_EQ(StateOf(canvas).CurrentNote, 1);
    // Recording state with the lecture clock at 7.0 changes where AddNote puts the new note.
    StateOf(canvas).RecordState = TRecordState::Recording;
    StateOf(canvas).LectureClock = 7.0;
    const QStringList before = doc().NoteFiles;

    // Note 1 is current, yet the new note is appended as note 4 instead of being inserted as note
    // 2. The three existing files keep their places.
    ASSERT_TRUE(canvas.AddNote(paperGraph));
    EXPECT_EQ(doc().NoteCount(), 4);
    EXPECT_EQ(StateOf(canvas).CurrentNote, 4);
    EXPECT_EQ(doc().NoteFiles.mid(0, 3), before);
    // Exactly one record header is added, and it points by Id at the NoteShown object that carries
    // the lecture clock's time.
    ASSERT_EQ(doc().RecHeaderList.size(), 1u);
    const TDrawObj& shown = doc().ObjectList.back();
    EXPECT_EQ(shown.Kind, kindNoteShown);
    EXPECT_EQ(shown.NoteNo, 4);
    EXPECT_EQ(shown.Time, 7.0);
    EXPECT_EQ(doc().RecHeaderList[0].ObjId, shown.Id);
}

TEST_F(NotesTest, PagingStopsAtTheEndsAndLogsEachNoteShown) {
    ASSERT_TRUE(canvas.AddNote(paperPlain));
    // Object count before paging; a page that cannot turn must add nothing to it.
    const size_t count = doc().ObjectList.size();
    canvas.NextNote(); // on the last note
    EXPECT_EQ(StateOf(canvas).CurrentNote, 2);
    EXPECT_EQ(doc().ObjectList.size(), count);

    canvas.PreviousNote();
    EXPECT_EQ(StateOf(canvas).CurrentNote, 1);
    // A real page change logs exactly one NoteShown object. It carries the note number, that
    // note's background file and the bitmap width.
    ASSERT_EQ(doc().ObjectList.size(), count + 1);
    const TDrawObj& ev = doc().ObjectList.back();
    EXPECT_EQ(ev.Kind, kindNoteShown);
    EXPECT_EQ(ev.NoteNo, 1);
    EXPECT_EQ(ev.FileName, doc().NoteFiles[0].toStdString());
    EXPECT_EQ(ev.BaseWidth, canvas.NoteBitmap().width());

    // On the first note, PreviousNote neither moves nor logs anything.
    canvas.PreviousNote(); // on the first note
    EXPECT_EQ(StateOf(canvas).CurrentNote, 1);
    EXPECT_EQ(doc().ObjectList.size(), count + 1);

    StateOf(canvas).CanvasMode = TCanvasMode::Overlay; // the desktop overlay: no paging
    canvas.NextNote();
    EXPECT_EQ(StateOf(canvas).CurrentNote, 1);
}

TEST_F(NotesTest, PapersCoverTheNoteAndNameTheNotesThatCanMove) {
    struct Row {
        int paper;
        bool movable;
    } rows[] = {{paperBlackBoard, true},
                {paperMusic, false},
                {paperEnglish, false},
                {paperManuScript, false},
                {paperGraph, false}};
    for (const Row& r : rows) {
        // canMove starts at the opposite of the expected value, so the check below passes only if
        // noteChanged really reports whether the note can move.
        bool canMove = !r.movable;
        QObject::connect(&canvas, &TfrmCanvas::noteChanged,
                         [&](int, int, bool movable) { canMove = movable; });
        ASSERT_TRUE(canvas.AddNote(r.paper)) << r.paper;
        // CurrentNote counts from 1, so its file sits at index CurrentNote - 1.
        const QString name = doc().NoteFiles[StateOf(canvas).CurrentNote - 1];
        // In these rows, the "d_" prefix goes together with a note that can move.
        EXPECT_EQ(name.startsWith("d_"), r.movable) << r.paper;
        EXPECT_EQ(canMove, r.movable) << r.paper;
        const QImage note = noteCopy(canvas);
        const QImage paper(QDir(canvas.Notes().PaperFolder)
                               .filePath(PaperFileName(r.paper, StateOf(canvas).SystemLanguageId)));
        ASSERT_FALSE(paper.isNull());
        // Stretched over the whole note: the paper's corners are the note's.
        EXPECT_EQ(note.pixel(0, 0), paper.pixel(0, 0) | 0xFF000000u) << r.paper;
        EXPECT_EQ(QImage(work(name)).size(), note.size());
        // Cuts every connection to noteChanged, so the lambda holding this iteration's canMove
        // does not outlive it.
        QObject::disconnect(&canvas, &TfrmCanvas::noteChanged, nullptr, nullptr);
    }
    // The paper file name depends on the language id; these two ids give two different names.
    EXPECT_EQ(PaperFileName(paperManuScript, 1041), "ManuScript_j.gif");
    EXPECT_EQ(PaperFileName(paperManuScript, 1033), "ManuScript_k.gif");

    // A missing paper stops before anything changes.
    canvas.Notes().PaperFolder = "/nonexistent";
    const int notes = doc().NoteCount(), current = StateOf(canvas).CurrentNote;
    EXPECT_FALSE(canvas.AddNote(paperMusic));
    EXPECT_EQ(doc().NoteCount(), notes);
    EXPECT_EQ(StateOf(canvas).CurrentNote, current);
    const QStringList errors = takeErrors();
    ASSERT_EQ(errors.size(), 1);
    // AddNote fails with a single message that names the paper file it could not load.
    EXPECT_TRUE(errors[0].contains("MusicNote.gif"));
}

TEST_F(NotesTest, PictureBackgroundIsFittedCentredAndNoLongerAPlainSheet) {
    // The window is resized so the new note is 1024 x 768, and the pixel numbers below follow from
    // that size.
    canvas.resize(1024, 768);
    ASSERT_TRUE(canvas.AddNote(paperPlain));
    ASSERT_EQ(canvas.NoteBitmap().size(), QSize(1024, 768));
    StateOf(canvas).PenColor = 0x0000FF; // red
    mark({500, 600});
    const QString oldName = doc().NoteFiles[1];
    QTemporaryDir dir;
    savePicture(dir.filePath("map.png"), {2048, 1700}, Qt::blue);

    // The 2048 x 1700 picture is scaled by the smaller factor: 768/1700 ≈ 0.452 rather than
    // 1024/2048 = 0.5. That gives about 925 x 768. Centred, it starts at (1024 - 925) / 2 ≈ 49, so
    // columns 49 to 973 are blue and columns 48 and 974 stay white.
    ASSERT_TRUE(canvas.SetBackgroundPicture(dir.filePath("map.png")));
    const QImage& note = canvas.NoteBitmap();
    EXPECT_EQ(note.pixel(48, 300), qRgb(255, 255, 255));
    EXPECT_EQ(note.pixel(49, 300), qRgb(0, 0, 255));
    EXPECT_EQ(note.pixel(973, 300), qRgb(0, 0, 255));
    EXPECT_EQ(note.pixel(974, 300), qRgb(255, 255, 255));
    EXPECT_EQ(note.pixel(510, 610), qRgb(255, 0, 0)) << "the note's drawing stays on top";

    // Setting a picture gives the note a new background file. The old file is deleted, and the new
    // file keeps the picture's full 2048 x 1700 size.
    const QString newName = doc().NoteFiles[1];
    EXPECT_NE(newName, oldName);
    EXPECT_FALSE(QFile::exists(work(oldName)));
    EXPECT_EQ(bmpBitsPerPixel(work(newName)), 24);
    EXPECT_EQ(QImage(work(newName)).size(), QSize(2048, 1700));
    const TDrawObj* bg = nullptr;
    // Finds note 2's background object; if there are several, the last one wins.
    for (const TDrawObj& o : doc().ObjectList)
        if (o.Kind == kindBackground && o.NoteNo == 2) bg = &o;
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->FileName, newName.toStdString());
    // IsBlankNote drops to 0, so the note colour no longer repaints this note.
    EXPECT_EQ(bg->IsBlankNote, 0);

    // Left and shown again, and rendered again from scratch, the note keeps its proportions.
    canvas.PreviousNote();
    canvas.NextNote();
    EXPECT_EQ(canvas.NoteBitmap().pixel(49, 300), qRgb(0, 0, 255));
    // The rebuild renders note 2 at note size from its full-size background and the note's
    // objects, and the result must match the live view.
    canvas.Notes().RebuildCache();
    const QImage rebuilt(cache(doc().NoteCacheFiles[1]));
    EXPECT_EQ(rebuilt.size(), QSize(1024, 768));
    EXPECT_EQ(rebuilt.pixel(49, 300), qRgb(0, 0, 255));
    EXPECT_EQ(rebuilt.pixel(510, 610), qRgb(255, 0, 0));
}

TEST_F(NotesTest, NoteColourRepaintsOnlyPlainNotes) {
    QTemporaryDir dir;
    savePicture(dir.filePath("photo.png"), {64, 64}, Qt::darkGreen);
    // Note 1 is a plain sheet, note 2 is graph paper and note 3 is a photo on a plain sheet.
    ASSERT_TRUE(canvas.AddNote(paperGraph));
    ASSERT_TRUE(canvas.AddNote(paperPlain));
    ASSERT_TRUE(canvas.SetBackgroundPicture(dir.filePath("photo.png")));
    ASSERT_TRUE(canvas.PreviousNote());
    ASSERT_TRUE(canvas.PreviousNote());
    ASSERT_EQ(StateOf(canvas).CurrentNote, 1);
    mark({300, 300});
    QStringList files = doc().NoteFiles;
    // Copies of the graph and photo backgrounds, taken before the colour changes.
    const QImage graph(work(files[1])), photo(work(files[2]));

    SettingsOf(canvas).NoteColor = 11; // yellow
    // ApplyNoteLook takes up the new colour. RepaintBlankNotes then refills only backgrounds that
    // are still flagged blank, and the two checks after it prove the other files were left as they
    // were.
    canvas.ApplyNoteLook();
    ASSERT_TRUE(canvas.RepaintBlankNotes());
    EXPECT_EQ(QImage(work(files[0])).pixel(5, 5), qRgb(255, 255, 0));
    EXPECT_EQ(QImage(work(files[1])), graph);
    EXPECT_EQ(QImage(work(files[2])), photo);
    // The note on screen shows the new colour with its drawing.
    EXPECT_EQ(canvas.NoteBitmap().pixel(5, 5), qRgb(255, 255, 0));
    EXPECT_TRUE(marked({300, 300}));
    ASSERT_TRUE(canvas.NextNote());
    // Note 2 is graph paper, so it does not show the new colour.
    EXPECT_NE(canvas.NoteBitmap().pixel(5, 5), qRgb(255, 255, 0)) << "graph paper unchanged";
}

TEST_F(NotesTest, AWorkAreaThatCannotBeMadeStopsTheReset) {
    QTemporaryDir dir;
    QFile blocker(dir.filePath("not-a-folder"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The state root is a regular file, so no work folder can be made beneath it. NewDocument then
    // fails with one fixed message.
    canvas.Notes().StateRoot = blocker.fileName();
    EXPECT_FALSE(canvas.NewDocument());
    EXPECT_EQ(takeErrors(), QStringList({"Cannot Create Work Area!"}));
}

// Closing takes the work and cache folders along: after a lesson the state folder holds nothing
// but what a crash leaves. A link in a folder's place goes itself, never what it points to, and a
// canvas that never made a document leaves alone the folders it did not make (a running Tavlo's).
TEST(Notes, ClosingTheCanvasRemovesTheFoldersItMade) {
    QTemporaryDir dir;
    // This is the same state folder the fixture test expects the canvas to use.
    const QString root = qEnvironmentVariable("XDG_STATE_HOME") + "/tavlo";
    const QString work = root + "/$tmp_Tavlo4", cache = root + "/$tmp_CacheNote";
    {
        TfrmCanvas canvas;
        canvas.SettingsPath = dir.filePath("Config.ini");
        canvas.show();
        QCoreApplication::processEvents();
        // Leaving note 1 writes its cache line, so both folders exist and hold files before the
        // canvas is destroyed.
        ASSERT_TRUE(canvas.AddNote(paperPlain)); // note 1 goes into the cache
        ASSERT_EQ(canvas.Notes().WorkFolder(), work);
        ASSERT_FALSE(QDir(cache).isEmpty());
    }
    EXPECT_FALSE(QFileInfo::exists(work));
    EXPECT_FALSE(QFileInfo::exists(cache));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("Config.ini"))) << "the later clean-up steps ran";

    ASSERT_TRUE(QDir().mkpath(work));
    { TfrmCanvas neverShown; }
    EXPECT_TRUE(QFileInfo::exists(work));

    ASSERT_TRUE(QDir().mkpath(dir.filePath("elsewhere")));
    ASSERT_TRUE(QFile(dir.filePath("elsewhere/precious")).open(QIODevice::WriteOnly));
    {
        TfrmCanvas canvas;
        canvas.SettingsPath = dir.filePath("Config.ini");
        canvas.show();
        QCoreApplication::processEvents();
        // Swaps the work folder for a symbolic link to a folder holding a file. Destruction must
        // remove the link and must not touch the file it points to.
        ASSERT_TRUE(QDir(work).removeRecursively());
        ASSERT_TRUE(QFile::link(dir.filePath("elsewhere"), work));
    }
    EXPECT_FALSE(QFileInfo(work).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("elsewhere/precious")));
    EXPECT_TRUE(takeErrors().isEmpty());
}

TEST_F(NotesTest, ALostCachedNoteIsRenderedAgainFromTheDocument) {
    mark({60, 60});
    ASSERT_TRUE(canvas.AddNote(paperPlain));
    // Leaving note 1 gave it exactly one cache line. Deleting that file forces the way back to
    // render note 1 again from the document.
    ASSERT_EQ(doc().NoteCacheFiles.size(), 1);
    ASSERT_TRUE(QFile::remove(cache(doc().NoteCacheFiles[0])));
    ASSERT_TRUE(canvas.PreviousNote());
    EXPECT_TRUE(marked({60, 60}));
    // The rendered note has its white sheet as well as its mark.
    EXPECT_EQ(canvas.NoteBitmap().pixel(5, 5), qRgb(255, 255, 255));
}

TEST_F(NotesTest, RebuildCacheRendersEveryNoteAndReportsItsSteps) {
    mark({10, 10});
    ASSERT_TRUE(canvas.AddNote(paperPlain));
    mark({40, 10});
    mark({70, 10});
    // Note 1 has one mark, note 2 has two and note 3 is a blackboard.
    ASSERT_TRUE(canvas.AddNote(paperBlackBoard));
    std::vector<std::pair<int, int>> steps;
    // The callback records every (done, total) step the rebuild reports.
    canvas.Notes().RebuildCache([&](int done, int total) { steps.emplace_back(done, total); });
    // After a rebuild, each note's cache file takes the name of its background file.
    EXPECT_EQ(doc().NoteCacheFiles, doc().NoteFiles);
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.back(), std::make_pair(9, 9)) << "3 notes, 3 objects, 3 notes";
    EXPECT_EQ(QImage(cache(doc().NoteFiles[0])).pixel(20, 20), qRgb(0, 0, 255));
    EXPECT_EQ(QImage(cache(doc().NoteFiles[1])).pixel(80, 20), qRgb(0, 0, 255));
    // Note 2 has no mark at the spot where note 1's mark sits.
    EXPECT_EQ(QImage(cache(doc().NoteFiles[1])).pixel(20, 20), qRgb(255, 255, 255));
    // Exactly three files remain in the cache folder, one for each note.
    EXPECT_EQ(QDir(canvas.Notes().CacheFolder()).entryList(QDir::Files).size(), 3);
}

TEST_F(NotesTest, NotesMadeWithinOneMillisecondGetTheirOwnFiles) {
    const QDateTime frozen(QDate(2024, 3, 5), QTime(8, 15, 30, 250));
    // Every name now asks for the same millisecond, 250, so unique names can only come from moving
    // on to unused numbers.
    canvas.Notes().Now = [&] { return frozen; };
    ASSERT_TRUE(canvas.AddNote(paperPlain));
    ASSERT_TRUE(canvas.AddNote(paperPlain));
    ASSERT_TRUE(canvas.AddNote(paperMusic));
    const QStringList files = doc().NoteFiles.mid(1);
    // The two plain notes get "d_" names at 250 and 251. The music note gets 253 with no prefix,
    // because 252 was already taken in the cache folder.
    EXPECT_EQ(files, QStringList({"d_20240305081530250.bmp", "d_20240305081530251.bmp",
                                  "20240305081530253.bmp"}))
        << "no name of either folder is used twice: the cache lines took ...250 to ...252";
    // Each listed background exists in the work folder.
    for (const QString& f : files)
        EXPECT_TRUE(QFile::exists(work(f)));
}

TEST(NoteLogo, NinePositionsWithTenPixelMargins) {
    TDocument doc;
    TNoteSurface surface;
    TCanvasState state;
    // A TNotes built on its own document, surface and state, with no canvas, is enough to call
    // DrawLogo.
    TNotes notes(doc, surface, state);
    QTemporaryDir dir;
    savePicture(dir.filePath("logo.png"), {20, 10}, Qt::black);
    struct Row {
        int pos;
        QPoint at; // on a 100 x 80 note
    } rows[] = {{1, {10, 10}}, {2, {40, 10}}, {3, {70, 10}}, {4, {10, 35}}, {5, {40, 35}},
                {6, {70, 35}}, {7, {10, 60}}, {8, {40, 60}}, {9, {70, 60}}, {0, {0, 0}}};
    for (const Row& r : rows) {
        notes.Look.Logo = {dir.filePath("logo.png"), r.pos, 255};
        QImage note(100, 80, QImage::Format_ARGB32_Premultiplied);
        note.fill(Qt::white);
        notes.DrawLogo(note);
        QRect black;
        // Builds the bounding rectangle of the black pixels. It starts as a null QRect, and
        // uniting a null rectangle with a pixel's rectangle gives that pixel's rectangle.
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 100; ++x)
                if (note.pixel(x, y) == qRgb(0, 0, 0)) black |= QRect(x, y, 1, 1);
        EXPECT_EQ(black, QRect(r.at, QSize(20, 10))) << "position " << r.pos;
    }
}
