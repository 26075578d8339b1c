/*
 * Exercises the configuration dialog rules with table-driven cases: mapping between dialog radio
 * numbers and stored toolbar position codes, checking folders and picture files in a fixed order,
 * copying edited settings back while naming the changed keys, re-rendering notes through hooks,
 * and listing recording profiles. Settings come from DefaultSettings or a bare TSettings and go
 * into CopyBackConfig or ValidateConfig. Some cases round-trip through SaveSettings and
 * LoadSettings in a temporary directory, so a chosen position must survive a restart. The notes
 * engine is replaced by a probe whose hooks record each call, so counts, order and the closing of
 * progress can be checked.
 */
#include "TestHelpers.h"
#include "uConfigRules.h"
#include "uLang.h"
#include "uSettings.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace tavlo;
using tavlo::test::touch;

namespace {

// Builds n drawing objects with ids 0 to n-1 and Reserved24 set to 7. The copy-back test uses that
// marker to see whether a note colour change rewrote every object. An n of 0 gives an empty list.
TObjectList objects(int n) {
    TObjectList list;
    for (int i = 0; i < n; ++i) {
        TDrawObj o;
        o.Id = i;
        o.Reserved24 = 7;
        list.push_back(o);
    }
    return list;
}

// Counts what the notes engine was asked to do.
struct TNotesProbe {
    int BlankRepaints = 0;
    // Note numbers in the order RenderCachedNote received them.
    std::vector<int> Rendered;
    QString ProgressCaption;
    // Stays at -1 unless BeginProgress is called, so a test can tell that no progress window was
    // opened.
    int ProgressMax = -1;
    // Each value passed to StepProgress, in call order.
    std::vector<int> Steps;
    int ProgressEnds = 0;

    // The lambdas capture this probe by pointer, so the probe must outlive every call made through
    // the returned hooks.
    TNoteRepaintHooks hooks() {
        TNoteRepaintHooks h;
        h.RepaintBlankNotes = [this] { ++BlankRepaints; };
        h.RenderCachedNote = [this](int n) { Rendered.push_back(n); };
        h.BeginProgress = [this](const QString& c, int max) {
            ProgressCaption = c;
            ProgressMax = max;
        };
        h.StepProgress = [this](int p) { Steps.push_back(p); };
        h.EndProgress = [this] { ++ProgressEnds; };
        return h;
    }
};

} // namespace

// Each row is checked in both directions, so the two mappings must be exact inverses over all five
// buttons.
TEST(ConfigToolbarPosition, DialogNumbersAndPositionCodesMeetInOneEncoding) {
    struct TCase {
        int Number;   // radio button: 0 top, 1 bottom, 2 right, 3 left, 4 floating
        int Position; // code: 1 bottom, 2 top, 3 left, 4 right, 5 floating
    } cases[] = {{0, 2}, {1, 1}, {2, 4}, {3, 3}, {4, 5}};
    for (const TCase& c : cases) {
        EXPECT_EQ(int(ToolbarPositionOfDialogNumber(c.Number)), c.Position);
        EXPECT_EQ(DialogNumberOfToolbarPosition(TToolbarPosition(c.Position)), c.Number);
    }
    // Codes outside the table, 0 and 9 here, start the bar floating. None maps to the floating
    // button 4.
    EXPECT_EQ(StartToolbarPosition(0), TToolbarPosition::Floating);
    EXPECT_EQ(StartToolbarPosition(9), TToolbarPosition::Floating);
    EXPECT_EQ(DialogNumberOfToolbarPosition(TToolbarPosition::None), 4);

    // The dialog opens on the stored position (ToolPos 2 is the top bar, whoever stored it) or,
    // while the position is stored at exit, on the one in use.
    TSettings s;
    s.ToolPos = 2;
    s.RememberToolPos = false;
    // With RememberToolPos off, stored code 2 gives button 0 and the Left bar in use is ignored.
    EXPECT_EQ(InitialDialogNumber(s, TToolbarPosition::Left), 0);
    s.RememberToolPos = true;
    // With RememberToolPos on, the Left bar in use gives button 3.
    EXPECT_EQ(InitialDialogNumber(s, TToolbarPosition::Left), 3);
}

TEST(ConfigToolbarPosition, APositionChosenOrMovedToComesBackAtTheNextStart) {
    QTemporaryDir dir;
    const QString path = dir.filePath("Tavlo 4/Config.ini");
    TSettings s = DefaultSettings(1920);

    // Left chosen in the dialog while the palette floats.
    TSettings edited = s;
    // Button 3 becomes Left, which differs from the floating bar, so a move is asked for and only
    // Option/ToolPos is reported. The new position lands in s, because s is what gets saved and
    // then loads back as Left.
    const TConfigChanges c = CopyBackConfig(s, edited, ToolbarPositionOfDialogNumber(3),
                                            TToolbarPosition::Floating, nullptr);
    EXPECT_TRUE(c.MoveToolbar);
    EXPECT_EQ(c.ToolbarPosition, TToolbarPosition::Left);
    EXPECT_EQ(c.Changed, QStringList{"Option/ToolPos"});
    // The point is stored as the floating place (1681, 27 is the 1920-wide default), and the third
    // argument is the pen width.
    ASSERT_TRUE(SaveSettings(s, QPoint(1681, 27), 1, path));
    TSettings next = LoadSettings({1920}, path);
    EXPECT_EQ(StartToolbarPosition(next.ToolPos), TToolbarPosition::Left);

    // The same position again moves nothing.
    EXPECT_FALSE(CopyBackConfig(next, next, TToolbarPosition::Left, TToolbarPosition::Left, nullptr)
                     .MoveToolbar);

    // A bar the teacher moved to the top (the toolbar stores its code) is restored as the top,
    // and the dialog opens on it.
    next.ToolPos = int(TToolbarPosition::Top);
    // RememberToolPos is off, so the stored Top code rather than a bar in use decides the dialog's
    // button. The point (300, 400) shows that the floating place is saved alongside it.
    next.RememberToolPos = false;
    ASSERT_TRUE(SaveSettings(next, QPoint(300, 400), 1, path));
    const TSettings third = LoadSettings({1920}, path);
    EXPECT_EQ(StartToolbarPosition(third.ToolPos), TToolbarPosition::Top);
    EXPECT_EQ(ToolbarPositionOfDialogNumber(InitialDialogNumber(third, TToolbarPosition::Top)),
              TToolbarPosition::Top);
    EXPECT_EQ(QPoint(third.FloatingX, third.FloatingY), QPoint(300, 400));
}

// Rows go from no problem to each problem alone, which pins the order: project folder, recording
// folder, background, logo. The first failing field wins even when all four are wrong. Empty
// picture paths pass, but an empty project folder fails, and so does a file or folder of the wrong
// kind.
TEST(ConfigValidation, ProblemsComeInTheirOrder) {
    QTemporaryDir dir;
    const QString docs = dir.filePath("prj"), rec = dir.filePath("rec");
    QDir().mkpath(docs);
    QDir().mkpath(rec);
    touch(dir.filePath("bg.png"));
    touch(dir.filePath("logo.png"));
    const QString missing = dir.filePath("missing");

    struct TCase {
        const char* Name;
        QString Doc, Rec, BG, Logo;
        std::optional<TConfigProblem> Problem;
    } cases[] = {
        {"all well", docs, rec, dir.filePath("bg.png"), dir.filePath("logo.png"), std::nullopt},
        {"no pictures named", docs, rec, "", "", std::nullopt},
        {"everything wrong: the project folder first", missing, missing, missing, missing,
         TConfigProblem{TConfigPage::Folder, "edtDocFolder", 108}},
        {"an empty project folder", "", rec, "", "",
         TConfigProblem{TConfigPage::Folder, "edtDocFolder", 108}},
        {"a file where the project folder belongs", dir.filePath("bg.png"), rec, "", "",
         TConfigProblem{TConfigPage::Folder, "edtDocFolder", 108}},
        {"then the recording folder", docs, missing, missing, missing,
         TConfigProblem{TConfigPage::Record, "edtRecFolder", 109}},
        {"then the background picture", docs, rec, missing, missing,
         TConfigProblem{TConfigPage::Note, "edtBGFile", 130}},
        {"a folder named as the background", docs, rec, docs, "",
         TConfigProblem{TConfigPage::Note, "edtBGFile", 130}},
        {"then the logo", docs, rec, "", missing,
         TConfigProblem{TConfigPage::Note, "edtLogoFile", 132}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TSettings s;
        s.DocFolder = c.Doc;
        s.RecordFolder = c.Rec;
        s.BGFile = c.BG;
        s.LogoFile = c.Logo;
        EXPECT_EQ(ValidateConfig(s), c.Problem);
    }
    // Checks that the language table resolves message key 130 to this exact text.
    EXPECT_EQ(LangText("Messages", 130), QString("File does not exit in designated folder."));
}

// Only the project folder, which lies under the root passed in, is created. The recording folder
// elsewhere is left alone, so validation then stops at the recording folder with key 109.
TEST(ConfigValidation, OnlyTheProgramsOwnDefaultFoldersAreMade) {
    QTemporaryDir dir;
    const QString root = dir.filePath("Tavlo 4");
    TSettings s;
    s.DocFolder = root + "/Tavlo Prj";
    s.RecordFolder = dir.filePath("elsewhere/Contents");
    EXPECT_TRUE(CreateDefaultFolders(s, root));
    EXPECT_TRUE(QFileInfo(root + "/Tavlo Prj").isDir());
    EXPECT_FALSE(QFileInfo(s.RecordFolder).exists());
    // The ASSERT guards the dereference on the next line. An empty optional would mean no problem
    // was found.
    ASSERT_TRUE(ValidateConfig(s));
    EXPECT_EQ(ValidateConfig(s)->MessageKey, 109);
}

// Each case edits a copy of the defaults and passes both records to CopyBackConfig with three
// objects. Changed lists keys in a fixed order: Nameing, ContentsType, AudioProfile, not the order
// of the edits. Only note colour, logo opacity and background count as an appearance change, and
// only the colour rewrites Reserved24.
TEST(ConfigCopyBack, ReportsWhatChangedAndReRendersOnlyForANewNoteAppearance) {
    TSettings base = DefaultSettings(1920);
    // A floating place away from the default shows that FloatingX is never copied back from the
    // dialog.
    base.FloatingX = 500;
    struct TCase {
        const char* Name;
        void (*Edit)(TSettings&);
        QStringList Changed;
        bool Appearance, Color;
    } cases[] = {
        {"nothing", [](TSettings&) {}, {}, false, false},
        {"only the logo opacity",
         [](TSettings& e) { e.LogoTrans = 128; },
         {"Note/LogoTrans"},
         true,
         false},
        {"the note colour", [](TSettings& e) { e.NoteColor = 14; }, {"Note/Color"}, true, true},
        {"the background picture",
         [](TSettings& e) { e.BGFile = "/tmp/bg.png"; },
         {"Note/BGFile"},
         true,
         false},
        {"a preset width",
         [](TSettings& e) { e.PresetPenWidth[1] = 5; },
         {"Pen/FPenWidth2"},
         false,
         false},
        {"recording values",
         [](TSettings& e) {
             e.ContentsType = 1;
             e.Nameing = true;
             e.AudioProfile = "Voice.prx";
         },
         {"Record/Nameing", "Record/ContentsType", "Record/AudioProfile"},
         false,
         false},
        // What the dialog does not edit is never taken from it.
        {"fields the dialog does not show",
         [](TSettings& e) {
             e.FloatingX = 1;
             e.PenColorIndex = 9;
             e.UserClipartFolders = {"x|/y"};
             e.SaveNote = "/elsewhere";
         },
         {},
         false,
         false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TSettings settings = base;
        TSettings edited = base;
        c.Edit(edited);
        TObjectList list = objects(3);
        // Both positions are floating, so no case asks for a toolbar move.
        const TConfigChanges ch = CopyBackConfig(settings, edited, TToolbarPosition::Floating,
                                                 TToolbarPosition::Floating, &list);
        EXPECT_EQ(ch.Changed, c.Changed);
        EXPECT_EQ(ch.NoteAppearanceChanged, c.Appearance);
        EXPECT_EQ(ch.NoteColorChanged, c.Color);
        EXPECT_FALSE(ch.MoveToolbar);
        EXPECT_EQ(settings.FloatingX, 500);
        // A colour change sets Reserved24 to 0xFFFF00 on every object. Otherwise the marker 7 from
        // objects() stays.
        for (const TDrawObj& o : list)
            EXPECT_EQ(o.Reserved24, c.Color ? 0xFFFF00 : 7);

        TNotesProbe probe;
        // An appearance change repaints blank notes once and then renders notes numbered from 1,
        // here 1 to 4. The return value counts the rendered notes.
        const int rendered = ApplyNoteAppearance(ch, 4, probe.hooks());
        EXPECT_EQ(rendered, c.Appearance ? 4 : 0);
        EXPECT_EQ(probe.BlankRepaints, c.Appearance ? 1 : 0);
        EXPECT_EQ(probe.Rendered,
                  c.Appearance ? (std::vector<int>{1, 2, 3, 4}) : std::vector<int>{});
        EXPECT_EQ(probe.ProgressMax, -1); // four notes need no progress window
    }
}

// Five notes stay without a progress window. Six open one with the note count as maximum and the
// caption from Progress 1100, step once per note from 1 to 6, and close it once.
TEST(ConfigCopyBack, MoreThanFiveNotesReRenderWithAProgressWindow) {
    TConfigChanges ch;
    ch.NoteAppearanceChanged = true;
    for (int notes : {5, 6}) {
        SCOPED_TRACE(notes);
        TNotesProbe probe;
        EXPECT_EQ(ApplyNoteAppearance(ch, notes, probe.hooks()), notes);
        EXPECT_EQ(probe.Rendered.size(), size_t(notes));
        EXPECT_EQ(probe.ProgressMax, notes > 5 ? notes : -1);
        EXPECT_EQ(probe.ProgressEnds, notes > 5 ? 1 : 0);
        if (notes > 5) {
            EXPECT_EQ(probe.ProgressCaption, LangText("Progress", 1100));
            EXPECT_EQ(probe.Steps, (std::vector<int>{1, 2, 3, 4, 5, 6}));
        }
    }
    // A note that cannot be rendered still closes the window.
    TNotesProbe probe;
    TNoteRepaintHooks h = probe.hooks();
    // Note 3 throws. The exception must pass out of ApplyNoteAppearance, but the progress window
    // opened for eight notes must still end exactly once.
    h.RenderCachedNote = [](int n) {
        if (n == 3) throw std::runtime_error("cannot read note 3");
    };
    EXPECT_THROW(ApplyNoteAppearance(ch, 8, h), std::runtime_error);
    EXPECT_EQ(probe.ProgressEnds, 1);
}

TEST(ConfigProfiles, ListsProfileFilesAndPreselectsTheStoredOne) {
    QTemporaryDir dir;
    touch(dir.filePath("b Voice.prx"));
    touch(dir.filePath("A Camera.prx"));
    touch(dir.filePath("notes.txt"));
    QDir().mkpath(dir.filePath("folder.prx"));
    // Only regular files ending in .prx are listed, sorted by name; notes.txt and the folder named
    // folder.prx are skipped. A missing folder or an empty path gives an empty list.
    const QStringList list = ListProfiles(dir.path());
    EXPECT_EQ(list, (QStringList{"A Camera.prx", "b Voice.prx"}));
    EXPECT_TRUE(ListProfiles(dir.filePath("none")).isEmpty());
    EXPECT_TRUE(ListProfiles(QString()).isEmpty());

    // Gives the stored name's index in the list, and -1 for an empty list even when nothing is
    // stored.
    EXPECT_EQ(ProfileIndex(list, "b Voice.prx"), 1);
    EXPECT_EQ(ProfileIndex(list, ""), 0);          // nothing stored: the first
    EXPECT_EQ(ProfileIndex(list, "gone.prx"), -1); // no longer there: nothing
    EXPECT_EQ(ProfileIndex({}, ""), -1);
}
