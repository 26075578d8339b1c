/*
 * Tests reading and writing the settings file: defaults on first start, a full round trip that
 * pins every section and key in order, per-key fallback for damaged values, unreadable files, the
 * floating palette reset, the gallery list format, keeping unknown content and the player's
 * position, failed saves and numbers under other locales. Most tests write a TSettings with
 * SaveSettings or WriteSettings into a QTemporaryDir and inspect the raw bytes with readAll. They
 * then read the file back with LoadSettings for a 1920-wide screen and compare against
 * DefaultSettings or changedSettings. An optional TSettingsReport from LoadSettings tells whether
 * the file was found, which keys were defaulted or damaged, and any error.
 */
#include "uSettings.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <clocale>

using namespace tavlo;

namespace {

// A 1920-pixel-wide screen with both palette sizes set to kFloatingPaletteSize. The reset rows
// below treat one palette size as 185 pixels.
const TSettingsScreen kScreen{1920, kFloatingPaletteSize, kFloatingPaletteSize};

// Returns an empty array when the file cannot be opened, so a missing file compares equal to empty
// content.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE in a void helper returns only from the helper, so the calling test keeps running
// after a failed open.
void writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A record with every field away from its default.
TSettings changedSettings() {
    TSettings s;
    s.FloatingX = 100;
    s.FloatingY = 200;
    s.UseDual = true;
    // Non-ASCII names and paths check that text is stored and read back as UTF-8.
    s.UserClipartFolders = {"Maps|/home/ana/Cartes", QString::fromUtf8("Física|/srv/física")};
    s.DocFolder = "/home/ana/Projets";
    s.SaveNote = "/home/ana/Images";
    s.RecordFolder = QString::fromUtf8("/home/ana/Vidéos");
    s.Nameing = true;
    s.RecordName = "lesson";
    s.ContentsType = 1;
    s.VideoDevice = -1; // nothing selected in the dialog
    s.InputType = 2;
    s.VideoProfile = "Video 640x480.prx";
    s.AudioDevice = 1;
    s.AudioProfile = "Voice 64k.prx";
    s.VideoPos = 0;
    s.NoteColor = 0;
    s.LogoFile = "/home/ana/logo.png";
    s.LogoPos = 0; // other values than 1..9 are drawn at (0, 0) and kept
    s.LogoTrans = 128;
    s.BGFile = "/home/ana/bg.jpg";
    s.BGTrans = 0;
    s.PenColorIndex = 16;
    s.PresetPenWidth = {2, 4, 6, 8};
    s.ConfirmEraser = false;
    s.ConfirmRecord = false;
    s.UsePenOnlyDrawing = true;
    s.ToolPos = 3;
    s.RememberToolPos = false;
    s.ShowImportMsg = false;
    s.PlayerLeft = 50;
    s.PlayerTop = 60;
    return s;
}

} // namespace

// A missing file, and its missing folder, is not an error: FileFound is false and nothing is
// damaged.
TEST(Settings, FirstStartWithoutAFile) {
    QTemporaryDir dir;
    TSettingsReport report;
    const TSettings s = LoadSettings(kScreen, dir.filePath("Tavlo 4/Config.ini"), &report);
    EXPECT_FALSE(report.FileFound);
    EXPECT_TRUE(report.Error.isEmpty());
    EXPECT_TRUE(report.Damaged.isEmpty());
    EXPECT_EQ(report.Defaulted.size(), 36); // every key that is read, [Pen] Width included

    EXPECT_EQ(s, DefaultSettings(1920));
    // The default floating place is 239 pixels in from the right edge and 27 down, which is 1681
    // on this screen.
    EXPECT_EQ(s.FloatingX, 1920 - 239);
    EXPECT_EQ(s.FloatingY, 27);
    EXPECT_EQ(s.ToolPos, 5);       // floating toolbar
    EXPECT_EQ(s.NoteColor, 15);    // white notes
    EXPECT_EQ(s.PenColorIndex, 0); // black pen
    EXPECT_EQ(s.PenWidth, 1);
    EXPECT_EQ(s.PresetPenWidth, (std::array<int, 4>{1, 3, 7, 10}));
    EXPECT_TRUE(s.ConfirmEraser && s.ConfirmRecord && s.RememberToolPos && s.ShowImportMsg);
    // Default folders sit in a Tavlo 4 subfolder of PersonalFolder.
    EXPECT_EQ(s.DocFolder, PersonalFolder() + "/Tavlo 4/Tavlo Prj");
    EXPECT_EQ(s.SaveNote, PersonalFolder() + "/Tavlo 4/Saved Notes");
    EXPECT_EQ(s.RecordFolder, PersonalFolder() + "/Tavlo 4/Tavlo Contents");
    EXPECT_EQ(QPoint(s.PlayerLeft, s.PlayerTop), QPoint(-1, -1));
}

// SaveSettings creates both missing folders and copies the passed point into s as well as the
// file. It writes the sections in this exact order, booleans as 0 or 1, and the gallery entries
// joined by semicolons. Spot and Warp are written from this record's values.
TEST(Settings, RoundTripWritesEveryKeyInTableOrder) {
    QTemporaryDir dir;
    const QString path = dir.filePath("Documents/Tavlo 4/Config.ini"); // neither folder exists
    TSettings s = changedSettings();
    QString error;
    // The third argument is the pen width and appears as [Pen] Width=7.
    ASSERT_TRUE(SaveSettings(s, QPoint(-20, 300), 7, path, &error)) << error.toStdString();
    EXPECT_EQ(QPoint(s.FloatingX, s.FloatingY), QPoint(-20, 300));

    EXPECT_EQ(readAll(path).toStdString(), "[Position]\n"
                                           "FloatingX=-20\n"
                                           "FloatingY=300\n"
                                           "UseDual=1\n"
                                           "Left=50\n"
                                           "Top=60\n"
                                           "\n"
                                           "[Gallery]\n"
                                           "User=Maps|/home/ana/Cartes;Física|/srv/física\n"
                                           "\n"
                                           "[Folder]\n"
                                           "DocFolder=/home/ana/Projets\n"
                                           "SaveNote=/home/ana/Images\n"
                                           "\n"
                                           "[Record]\n"
                                           "Folder=/home/ana/Vidéos\n"
                                           "Nameing=1\n"
                                           "Name=lesson\n"
                                           "ContentsType=1\n"
                                           "VideoDevice=-1\n"
                                           "InputType=2\n"
                                           "VideoProfile=Video 640x480.prx\n"
                                           "AudioDevice=1\n"
                                           "AudioProfile=Voice 64k.prx\n"
                                           "VideoPos=0\n"
                                           "\n"
                                           "[Spot]\n"
                                           "Color=0\n"
                                           "Trans=0\n"
                                           "Size=0\n"
                                           "\n"
                                           "[Warp]\n"
                                           "Color=0\n"
                                           "Trans=0\n"
                                           "\n"
                                           "[Note]\n"
                                           "Color=0\n"
                                           "LogoFile=/home/ana/logo.png\n"
                                           "LogoPos=0\n"
                                           "LogoTrans=128\n"
                                           "BGFile=/home/ana/bg.jpg\n"
                                           "BGTrans=0\n"
                                           "\n"
                                           "[Pen]\n"
                                           "Color=16\n"
                                           "Width=7\n"
                                           "FPenWidth1=2\n"
                                           "FPenWidth2=4\n"
                                           "FPenWidth3=6\n"
                                           "FPenWidth4=8\n"
                                           "\n"
                                           "[Option]\n"
                                           "Eraser=0\n"
                                           "Record=0\n"
                                           "UsePenOnlyDrawing=1\n"
                                           "ToolPos=3\n"
                                           "RememberToolPos=0\n"
                                           "ShowImportMsg=0\n");

    TSettingsReport report;
    const TSettings back = LoadSettings(kScreen, path, &report);
    EXPECT_TRUE(report.FileFound);
    // Every key is present, so nothing may be defaulted or damaged.
    EXPECT_TRUE(report.Defaulted.isEmpty()) << report.Defaulted.join(", ").toStdString();
    EXPECT_TRUE(report.Damaged.isEmpty()) << report.Damaged.join(", ").toStdString();
    TSettings expected = s;
    expected.PenWidth = 1; // every start begins with the thinnest pen
    EXPECT_EQ(back, expected);
}

// Each row writes a valid file, swaps one key's line inside the named section, and checks that
// only that key is reported damaged and takes its default. Every other key must keep its value.
// Width is never read, so damage there goes unreported, and Eraser=2 is valid.
TEST(Settings, DamagedValuesFallBackKeyByKey) {
    struct {
        const char* Line; // placed in its section of an otherwise valid file
        const char* Section;
        const char* Key; // expected in the report's Damaged list, or "" for none
    } rows[] = {
        {"ToolPos=abc", "Option", "Option/ToolPos"}, // text for a number
        {"ToolPos=6", "Option", "Option/ToolPos"},   // out of range
        {"Color=16", "Note", "Note/Color"},          // the automatic colour is no paper
        {"LogoTrans=256", "Note", "Note/LogoTrans"},
        {"BGTrans=-1", "Note", "Note/BGTrans"},
        {"FPenWidth2=0", "Pen", "Pen/FPenWidth2"},
        {"FPenWidth4=11", "Pen", "Pen/FPenWidth4"},
        {"Color=17", "Pen", "Pen/Color"},
        {"ContentsType=4", "Record", "Record/ContentsType"},
        {"VideoPos=", "Record", "Record/VideoPos"},      // empty
        {"UseDual=yes", "Position", "Position/UseDual"}, // a boolean is a number
        {"FloatingX=1.681,5", "Position", "Position/FloatingX"},
        {"Width=abc", "Pen", ""},   // never read
        {"Eraser=2", "Option", ""}, // any non-zero number is true
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.Line);
        QTemporaryDir dir;
        const QString path = dir.filePath("Config.ini");
        TSettings valid = changedSettings();
        ASSERT_TRUE(WriteSettings(valid, path));
        QByteArray text = readAll(path);
        const QByteArray header = QByteArray("[") + r.Section + "]\n";
        // Keeps the text up to and including '=', e.g. "ToolPos=" from "ToolPos=abc".
        const QByteArray key = QByteArray(r.Line).left(QByteArray(r.Line).indexOf('=') + 1);
        // Replace the section's line of that key.
        const qsizetype sectionAt = text.indexOf(header);
        // Searches for the key at the start of a line from the section header on, so a shared name
        // like Color is taken from the right section. The +1 skips the newline, and a miss gives
        // -1 + 1 = 0, which the assert rejects.
        const qsizetype at = text.indexOf("\n" + key, sectionAt) + 1;
        ASSERT_GT(at, 0);
        // Replaces the rest of that line up to, but not including, its newline.
        text.replace(at, text.indexOf('\n', at) - at, r.Line);
        writeAll(path, text);

        TSettingsReport report;
        const TSettings s = LoadSettings(kScreen, path, &report);
        // An empty Key marks a row that must report nothing damaged.
        EXPECT_EQ(report.Damaged, *r.Key ? QStringList{r.Key} : QStringList{});
        EXPECT_TRUE(report.Defaulted.isEmpty());
        // The damaged key took its default; every other key kept the file's value.
        TSettings expected = changedSettings();
        expected.PenWidth = 1;
        const TSettings defaults = DefaultSettings(kScreen.ScreenWidth);
        const QString damaged = QString::fromLatin1(r.Key);
        if (damaged == "Option/ToolPos") expected.ToolPos = defaults.ToolPos;
        if (damaged == "Note/Color") expected.NoteColor = defaults.NoteColor;
        if (damaged == "Note/LogoTrans") expected.LogoTrans = defaults.LogoTrans;
        if (damaged == "Note/BGTrans") expected.BGTrans = defaults.BGTrans;
        // Preset width defaults are 1, 3, 7, 10, so slot 2 falls back to 3 and slot 4 to 10.
        if (damaged == "Pen/FPenWidth2") expected.PresetPenWidth[1] = 3;
        if (damaged == "Pen/FPenWidth4") expected.PresetPenWidth[3] = 10;
        if (damaged == "Pen/Color") expected.PenColorIndex = defaults.PenColorIndex;
        if (damaged == "Record/ContentsType") expected.ContentsType = defaults.ContentsType;
        if (damaged == "Record/VideoPos") expected.VideoPos = defaults.VideoPos;
        if (damaged == "Position/UseDual") expected.UseDual = defaults.UseDual;
        if (damaged == "Position/FloatingX") expected.FloatingX = defaults.FloatingX;
        // Eraser=2 is not damage. It reads as true, which differs from the false in
        // changedSettings.
        if (std::string(r.Line) == "Eraser=2") expected.ConfirmEraser = true;
        EXPECT_EQ(s, expected);
    }
}

TEST(Settings, UnreadableFileGivesDefaults) {
    QTemporaryDir dir;
    // A folder where the file should be, and a file too large to be a settings file.
    ASSERT_TRUE(QDir(dir.path()).mkdir("Config.ini"));
    TSettingsReport report;
    // The path is found but cannot be read as a file, so an error is reported and every value is a
    // default.
    EXPECT_EQ(LoadSettings(kScreen, dir.filePath("Config.ini"), &report), DefaultSettings(1920));
    EXPECT_TRUE(report.FileFound);
    EXPECT_FALSE(report.Error.isEmpty());

    QFile big(dir.filePath("big.ini"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // Resizing to 8 MiB makes the file large without writing any content.
    big.resize(8 * 1024 * 1024);
    big.close();
    EXPECT_EQ(LoadSettings(kScreen, big.fileName(), &report), DefaultSettings(1920));
    EXPECT_FALSE(report.Error.isEmpty());

    // Binary junk reads as lines without keys: defaults, no crash.
    QByteArray junk(4096, '\0');
    // A fixed byte pattern keeps the run repeatable.
    for (int i = 0; i < junk.size(); ++i)
        junk[i] = static_cast<char>((i * 151 + 7) & 0xFF);
    writeAll(dir.filePath("junk.ini"), junk);
    EXPECT_EQ(LoadSettings(kScreen, dir.filePath("junk.ini")), DefaultSettings(1920));
}

// The palette goes back to the default place only when it lies more than one palette size, 185
// pixels, off the left or top edge. Positions past the right or bottom edge are kept.
TEST(Settings, FloatingPaletteResetRule) {
    struct {
        int X, Y;
        QPoint Expected;
    } rows[] = {
        {-185, -185, {-185, -185}}, // exactly one palette size off: kept
        {-186, 10, {1681, 27}},     // further left: back to the default place
        {10, -186, {1681, 27}},     // further up
        {5000, 3000, {5000, 3000}}, // right of or below the screen: placed by the toolbar code
    };
    for (const auto& r : rows) {
        TSettings s;
        s.FloatingX = r.X;
        s.FloatingY = r.Y;
        ResetFloatingPosition(s, kScreen);
        EXPECT_EQ(QPoint(s.FloatingX, s.FloatingY), r.Expected) << r.X << "," << r.Y;
    }
    QTemporaryDir dir;
    const QString path = dir.filePath("Config.ini");
    writeAll(path, "[Position]\nFloatingX=-400\nFloatingY=50\n");
    // LoadSettings applies the same reset. -400 is far off the left, so the palette moves to the
    // default place for a 1280-wide screen, (1041, 27).
    const TSettings s = LoadSettings({1280, 185, 185}, path);
    EXPECT_EQ(QPoint(s.FloatingX, s.FloatingY), QPoint(1280 - 239, 27));
}

TEST(Settings, GalleryUserValue) {
    // Entries are split at semicolons and lose only their leading blanks. Entries left empty or
    // blank are dropped, and trailing blanks stay, as in "b|/y ".
    EXPECT_EQ(SplitGalleryUser(" a|/x;  b|/y ;;   ;c|/z;"),
              (QStringList{"a|/x", "b|/y ", "c|/z"})); // only leading blanks go
    EXPECT_EQ(SplitGalleryUser(""), QStringList{});
    // Semicolons go only between entries, none at the end, and an empty list gives an empty
    // string.
    EXPECT_EQ(JoinGalleryUser({"a|/x", "b|/y"}), "a|/x;b|/y");
    EXPECT_EQ(JoinGalleryUser({}), "");
}

// Saving rewrites known keys in place and keeps the hand-written comment, the unknown [Extra]
// section and a single [Position] header. It leaves the player's Left and Top as they are in the
// file, even when they were written after the main program loaded its copy.
TEST(Settings, SavingKeepsTheFileAndThePlayersPosition) {
    QTemporaryDir dir;
    const QString path = dir.filePath("Config.ini");
    writeAll(path, "; written by hand\n"
                   "[Position]\n"
                   "FloatingX=10\n"
                   "[Extra]\n"
                   "Keep=me\n");
    TSettings s = LoadSettings(kScreen, path); // the main program starts
    EXPECT_EQ(QPoint(s.PlayerLeft, s.PlayerTop), QPoint(-1, -1));

    // The player runs, is moved and closes while the main program still runs.
    ASSERT_TRUE(SavePlayerPosition({300, 400}, path));
    EXPECT_EQ(LoadPlayerPosition(path), QPoint(300, 400));

    ASSERT_TRUE(SaveSettings(s, QPoint(11, 12), 1, path)); // the main program exits
    EXPECT_EQ(LoadPlayerPosition(path), QPoint(300, 400));
    const QByteArray text = readAll(path);
    EXPECT_TRUE(text.startsWith("; written by hand\n[Position]\nFloatingX=11\n")) << text.data();
    EXPECT_TRUE(text.contains("[Extra]\nKeep=me\n"));
    EXPECT_EQ(text.count("[Position]"), 1);

    // A damaged player position reads as "not placed".
    writeAll(path, "[Position]\nLeft=abc\nTop=5\n");
    // Each coordinate falls back to -1 on its own: a damaged Left does not discard a valid Top. A
    // missing file gives (-1, -1).
    EXPECT_EQ(LoadPlayerPosition(path), QPoint(-1, 5));
    EXPECT_EQ(LoadPlayerPosition(dir.filePath("missing.ini")), QPoint(-1, -1));
}

// A regular file where a folder must be created makes the save fail with an error message, and the
// file in the way keeps its content.
TEST(Settings, SaveFailsCleanly) {
    QTemporaryDir dir;
    writeAll(dir.filePath("file"), "not a folder");
    TSettings s;
    QString error;
    EXPECT_FALSE(SaveSettings(s, QPoint(0, 0), 1, dir.filePath("file/Tavlo 4/Config.ini"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(readAll(dir.filePath("file")), "not a folder");
}

// Numbers must be written and read without locale grouping or other changes under German and
// French settings, for both the C runtime and Qt's default locale. 12345 and -12345 are values a
// grouping locale would alter.
TEST(Settings, FrenchAndGermanLocalesChangeNoNumber) {
    QTemporaryDir dir;
    const QString path = dir.filePath("Config.ini");
    // The current C locale is copied into a std::string because later setlocale calls may
    // overwrite the returned buffer. Both locales are restored at the end so later tests are
    // unaffected.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8"}) {
        SCOPED_TRACE(name);
        std::setlocale(LC_ALL, name); // may not be installed; Qt's default locale still changes
        // The first five characters, e.g. de_DE, name the Qt locale.
        QLocale::setDefault(QLocale(QString::fromLatin1(name).left(5)));
        TSettings s = changedSettings();
        s.PlayerLeft = -12345;
        ASSERT_TRUE(SaveSettings(s, QPoint(12345, 1024), 10, path));
        const QByteArray text = readAll(path);
        EXPECT_TRUE(text.contains("FloatingX=12345\nFloatingY=1024\n")) << text.data();
        EXPECT_TRUE(text.contains("Left=-12345\n"));
        EXPECT_TRUE(text.contains("Width=10\n"));
        const TSettings back = LoadSettings(kScreen, path);
        EXPECT_EQ(QPoint(back.FloatingX, back.FloatingY), QPoint(12345, 1024));
        EXPECT_EQ(back.PlayerLeft, -12345);
    }
    QLocale::setDefault(QLocale::c());
    std::setlocale(LC_ALL, saved.c_str());
}
