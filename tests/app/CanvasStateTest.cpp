/*
 * Checks the canvas's pure helper functions against tables of cases: the screen area the canvas
 * covers, whether to ask about saving, the font for a language id, the note colour for an index,
 * which handed-over file is opened, and the clearing of a page folder. Each test builds its inputs
 * in place, and the file tests make their own temporary folders, so no test depends on another or
 * on the order they run in.
 */
#include "uColors.h"
#include "uShell.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tavlo;

TEST(CanvasState, CanvasBounds) {
    const QRect primary(0, 0, 1920, 1080);
    const TScreenLayout one{primary, primary, 1};
    // The virtual rect is both wider and taller than the primary, so the dual case below shows
    // that only its width is used: the height stays 1080, not 1200.
    const TScreenLayout two{primary, QRect(0, 0, 3200, 1200), 2};
    // Primary on the right of a second monitor: the canvas stays on the primary screen.
    const TScreenLayout leftOfPrimary{QRect(1280, 0, 1920, 1080), QRect(0, 0, 3200, 1080), 2};
    struct TCase {
        const char* What;
        TScreenLayout Screens;
        bool UseDual;
        QRect Expected;
    } cases[] = {
        {"one monitor", one, false, primary},
        {"one monitor, UseDual set", one, true, primary},
        {"two monitors, UseDual off: primary width only", two, false, primary},
        {"two monitors, UseDual on: virtual width, primary height", two, true,
         QRect(0, 0, 3200, 1080)},
        {"primary not at the origin", leftOfPrimary, false, QRect(1280, 0, 1920, 1080)},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(CanvasBounds(c.Screens, c.UseDual), c.Expected) << c.What;
}

// Stop comes only from an unnamed, unmodified document that is not closing; a named, unmodified
// one goes on whether closing or not.
TEST(CanvasState, SaveQuestionFollowsTheDocumentState) {
    struct TCase {
        bool HasFileName, Closing, Modified;
        TSaveQuestion Expected;
    } cases[] = {
        {true, false, false, TSaveQuestion::GoOn},
        {true, true, false, TSaveQuestion::GoOn},
        {true, false, true, TSaveQuestion::Ask},
        {false, true, false, TSaveQuestion::Ask}, // closing an unnamed document always asks
        {false, true, true, TSaveQuestion::Ask},
        {false, false, true, TSaveQuestion::Ask},
        {false, false, false, TSaveQuestion::Stop},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(SaveQuestionFor(c.HasFileName, c.Closing, c.Modified), c.Expected)
            << c.HasFileName << c.Closing << c.Modified;
}

// Each id is checked on its family or its point size only, so the other field for that id is left
// untested here.
TEST(CanvasState, CanvasFontByLanguage) {
    EXPECT_EQ(CanvasFontFor(1041).Family, "MS UI Gothic");
    EXPECT_EQ(CanvasFontFor(1041).PointSize, 9);
    EXPECT_EQ(CanvasFontFor(2052).Family, "simsun");
    EXPECT_EQ(CanvasFontFor(4100).PointSize, 9);
    EXPECT_EQ(CanvasFontFor(1036).Family, "Tahoma");
    EXPECT_EQ(CanvasFontFor(1033).PointSize, 8);
}

TEST(CanvasState, NoteColour) {
    EXPECT_EQ(NoteColorOf(15), QColor(Qt::white));
    EXPECT_EQ(NoteColorOf(9), QColor(255, 0, 0)); // TColor 0x0000FF is red
    EXPECT_EQ(NoteColorOf(12), QColor(0, 0, 255));
    // Index 16 and negative indexes fall back to white, the same colour index 15 gives.
    EXPECT_EQ(NoteColorOf(16), QColor(Qt::white)); // the automatic marker is no note colour
    EXPECT_EQ(NoteColorOf(-3), QColor(Qt::white));
}

TEST(CanvasState, HandOverDispatchByExtension) {
    QTemporaryDir dir;
    // The file is left empty and its extension is in mixed case, so matching by extension ignores
    // case and never reads the contents.
    QFile(dir.filePath("Lesson.TvC")).open(QIODevice::WriteOnly);
    struct TCase {
        QByteArray Text;
        THandOverAction Expected;
    } cases[] = {
        {QFile::encodeName(dir.filePath("Lesson.TvC")), THandOverAction::OpenContents},
        {"/no/such/file.tvc", THandOverAction::OpenContents}, // opening reports the error
        {"/x/unit.tvp", THandOverAction::Ignore},
        {"/x/recording.wmv", THandOverAction::Ignore},
        {"/x/lesson.tvc.txt", THandOverAction::Ignore},
        {"/x.tvc/lesson", THandOverAction::Ignore}, // the folder's name does not count
        {"", THandOverAction::Ignore},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(HandOverFor(c.Text).Action, c.Expected) << c.Text.constData();
    // The decoded path comes back unchanged as the path to open.
    EXPECT_EQ(HandOverFor(QFile::encodeName(dir.filePath("Lesson.TvC"))).Path,
              dir.filePath("Lesson.TvC"));

    EXPECT_TRUE(IsProjectPath("/x/unit.tvp"));
    EXPECT_TRUE(IsProjectPath("/x/UNIT.Tvp"));
    EXPECT_FALSE(IsProjectPath("/x/unit.tvc"));
    // A bare "tvp" with no dot before it is not taken as an extension.
    EXPECT_FALSE(IsProjectPath("tvp"));
}

TEST(CanvasState, PageFilesAreRemovedButNothingElse) {
    QTemporaryDir pages;
    QTemporaryDir outside;
    const QDir d(pages.path());
    for (const char* n : {"p1.png", "p2.png", ".hidden"})
        QFile(d.filePath(n)).open(QIODevice::WriteOnly);
    d.mkdir("keep");
    QFile(d.filePath("keep/inner.png")).open(QIODevice::WriteOnly);
    const QString target = QDir(outside.path()).filePath("precious.txt");
    QFile(target).open(QIODevice::WriteOnly);
    QFile::link(target, d.filePath("link.png"));
    QFile::link(outside.path(), d.filePath("linkdir"));

    // The five are p1.png, p2.png, .hidden, link.png and linkdir; the subfolder "keep" and the
    // file inside it are not counted and stay.
    EXPECT_EQ(DeletePageFiles(pages.path()), 5); // three files and two links
    EXPECT_EQ(d.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"keep"});
    EXPECT_TRUE(QFile::exists(d.filePath("keep/inner.png")));
    EXPECT_TRUE(QFile::exists(target)); // a link is removed, never what it points to

    // Relative paths and an empty path remove nothing and return 0.
    EXPECT_EQ(DeletePageFiles("relative/folder"), 0);
    EXPECT_EQ(DeletePageFiles(""), 0);
}
