/*
 * Tests the language layer. SelectLanguage takes a language id and a folder and changes
 * program-wide state, after which LangText, TextLanguageId and LanguageTexts answer from that
 * language's file or from the built-in English defaults. Other tests cover how locale names map to
 * language ids, ANSI code pages, file names and fonts, and the order in which environment
 * variables pick the messages locale. The last test reads each shipped .lng file through TIniFile
 * and checks it key by key against LangEntries or PlayerLangEntries. Because the selection
 * outlives a test, the fixture resets it after every test that uses it.
 */
#include "uIniFile.h"
#include "uLang.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>

using namespace tavlo;

namespace {

// The files as the build deploys them into the data folder.
const QString kShippedLanguageFolder = QStringLiteral(TAVLO_BIN_DIR "/../share/tavlo/Language");

// ASSERT_TRUE here returns only from this helper, so the calling test goes on even if the file
// could not be opened. The QFile destructor closes the file, so the bytes are on disk once the
// helper returns.
void writeFile(const QString& path, const QByteArray& text) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// Leaves the program-wide texts as a fresh start has them, whatever a test selected.
class LangTest : public ::testing::Test {
protected:
    // m_empty is an empty temporary folder, so no language file is found and the texts fall back
    // to the built-in defaults.
    void TearDown() override { SelectLanguage(kLangEnglishUS, m_empty.path()); }
    QTemporaryDir m_empty;
};

} // namespace

// The rows show three fallbacks. An empty value in a file (French 936) stays empty instead of
// taking the default. A key the chosen file lacks (Korean 907) gets the built-in text, not
// English.lng's "Green (file)". Traditional Chinese keeps its own id as TextId yet reads
// English.lng.
TEST_F(LangTest, SelectLanguageServesOnlyLanguagesWithAFile) {
    QTemporaryDir withFiles;
    writeFile(withFiles.filePath("French.lng"), "[Hint]\n907=Vert\n936=\n"
                                                "[Messages]\n121=Tout effacer ?\n");
    writeFile(withFiles.filePath("Korean.lng"), "[Hint]\n936=개체 선택\n");
    writeFile(withFiles.filePath("English.lng"), "[Hint]\n907=Green (file)\n");
    QTemporaryDir onlyEnglish;
    writeFile(onlyEnglish.filePath("English.lng"), "[Hint]\n907=Green (file)\n");

    // Each row gives the id to select, the folder to read and the expected TextLanguageId. The
    // three hint texts follow, then the font expected for the selected id.
    struct {
        const char* What;
        uint16_t Id;
        QString Folder;
        uint16_t TextId;
        const char* Hint907; // "Green"
        const char* Hint915; // also "Green", a separate key
        const char* Hint936; // "Select object"
        TLangFont Font;
    } rows[] = {
        {"French with its file: French texts; an empty value stays empty",
         1036,
         withFiles.path(),
         1036,
         "Vert",
         "Green",
         "",
         {"Tahoma", 8, 1}},
        {"French without its file: English texts, French fonts",
         1036,
         onlyEnglish.path(),
         1033,
         "Green (file)",
         "Green",
         "Select object",
         {"Tahoma", 8, 1}},
        {"Belgian French shares the French file",
         2060,
         withFiles.path(),
         2060,
         "Vert",
         "Green",
         "",
         {"Tahoma", 8, 1}},
        {"Korean without its file: English, Tahoma with the ANSI set",
         1042,
         onlyEnglish.path(),
         1033,
         "Green (file)",
         "Green",
         "Select object",
         {"Tahoma", 8, 0}},
        {"Korean with its file",
         1042,
         withFiles.path(),
         1042,
         "Green",
         "Green",
         "개체 선택",
         {"Tahoma", 8, 0}},
        {"Traditional Chinese has no file of its own: English",
         1028,
         withFiles.path(),
         1028,
         "Green (file)",
         "Green",
         "Select object",
         {"Tahoma", 8, 0}},
        {"No language folder at all: the built-in defaults",
         1041,
         m_empty.path() + "/none",
         1033,
         "Green",
         "Green",
         "Select object",
         {"MS UI Gothic", 9, 128}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.What);
        SelectLanguage(r.Id, r.Folder);
        EXPECT_EQ(TextLanguageId(), r.TextId);
        EXPECT_EQ(LangText("Hint", 907), QString::fromUtf8(r.Hint907));
        EXPECT_EQ(LangText("Hint", 915), QString::fromUtf8(r.Hint915));
        EXPECT_EQ(LangText("Hint", 936), QString::fromUtf8(r.Hint936));
        // French without its file shows this: its texts come from English, but it still gets the
        // French font {"Tahoma", 8, 1}.
        EXPECT_EQ(LanguageFontFor(r.Id), r.Font); // by the system id, never the text id
        // After every selection there is one text for each table entry, whether it came from a
        // file or from a default.
        EXPECT_EQ(LanguageTexts().size(), LangEntries().size());
    }
}

TEST_F(LangTest, LookupAndDefaults) {
    // Before any file is read, and for entries a file lacks, the English defaults answer.
    EXPECT_EQ(LangText("Messages", 105), "Exisitng File name, Overwrite?");
    // Section names match without regard to case, as in TIniFile.
    EXPECT_EQ(LangText("messages", 105), "Exisitng File name, Overwrite?");
    EXPECT_EQ(LangText("Config", 373), ""); // an empty default
    EXPECT_EQ(LangText("Hint", 105), "");   // key of another section
    EXPECT_EQ(LangText("Nowhere", 1), "");
    // A null section name yields an empty string rather than a failure.
    EXPECT_EQ(LangText(nullptr, 1), "");

    // The file's sections are matched by name, so one section's key cannot answer for another.
    QTemporaryDir dir;
    writeFile(dir.filePath("English.lng"), "[Common]\n1=OK\n[Note List]\n501=Remove\n");
    // Code page 1252 is passed, but this file is plain ASCII, so decoding does not affect the
    // result. FromFile marks, for each table entry, whether the file supplied its text.
    const TLangFileTexts r = ReadLanguageFile(LangEntries(), dir.filePath("English.lng"), 1252);
    EXPECT_TRUE(r.Found);
    int fromFile = 0;
    for (size_t i = 0; i < LangEntries().size(); ++i)
        fromFile += r.FromFile[i] ? 1 : 0;
    // The file holds exactly two keys, each in its own section, and both count, so no entry is
    // taken from a section other than its own.
    EXPECT_EQ(fromFile, 2);
}

TEST(LangLocale, LocaleNamesToLanguageIdsAndCodePages) {
    struct {
        const char* Locale;
        uint16_t Id;
        int CodePage;
        const char* File;
        const char* PlayerFile;
    } rows[] = {
        {"fr_FR.UTF-8", 1036, 1252, "French.lng", "English_p.lng"},
        {"fr_CA.utf8", 3084, 1252, "French.lng", "English_p.lng"},
        {"fr_SN.UTF-8", 1036, 1252, "French.lng", "English_p.lng"}, // unlisted country
        {"fr_BE@euro", 2060, 1252, "French.lng", "English_p.lng"},
        {"ja_JP.UTF-8", 1041, 932, "Japanese.lng", "Japanese_p.lng"},
        {"ko_KR.UTF-8", 1042, 949, "Korean.lng", "Korean_p.lng"},
        {"pt_BR.UTF-8", 1046, 1252, "Portuguese.lng", "English_p.lng"},
        {"pt_PT.UTF-8", 2070, 1252, "Portuguese.lng", "English_p.lng"},
        {"zh_CN.UTF-8", 2052, 936, "Chinese_Sim.lng", "Chinese_Sim_p.lng"},
        {"zh_CN.GB18030", 2052, 936, "Chinese_Sim.lng", "Chinese_Sim_p.lng"},
        {"zh_SG.UTF-8", 4100, 936, "Chinese_Sim.lng", "Chinese_Sim_p.lng"},
        {"zh_TW.UTF-8", 1028, 950, "English.lng", "English_p.lng"},
        {"zh_HK.UTF-8", 3076, 950, "English.lng", "English_p.lng"},
        {"zh-Hant", 1028, 950, "English.lng", "English_p.lng"},
        {"en_US.UTF-8", 1033, 1252, "English.lng", "English_p.lng"},
        {"en_GB.UTF-8", 2057, 1252, "English.lng", "English_p.lng"},
        {"de_DE.UTF-8", 1031, 1252, "English.lng", "English_p.lng"},
        {"ru_RU.UTF-8", 1049, 1251, "English.lng", "English_p.lng"},
        {"sr_RS@latin", 9242, 1250, "English.lng", "English_p.lng"},
        {"sr_RS.UTF-8", 10266, 1251, "English.lng", "English_p.lng"},
        {"el_GR", 1032, 1253, "English.lng", "English_p.lng"},
        {"C.UTF-8", 1033, 1252, "English.lng", "English_p.lng"},
        {"POSIX", 1033, 1252, "English.lng", "English_p.lng"},
        {"", 1033, 1252, "English.lng", "English_p.lng"},
        {"xx_YY", 1033, 1252, "English.lng", "English_p.lng"}, // unknown language
    };
    // SCOPED_TRACE labels any failure with the locale being tested.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.Locale);
        const uint16_t id = LanguageIdFromLocaleName(QString::fromUtf8(r.Locale));
        EXPECT_EQ(id, r.Id);
        EXPECT_EQ(AnsiCodePage(id), r.CodePage);
        EXPECT_EQ(LanguageFileName(id), r.File);
        EXPECT_EQ(PlayerLanguageFileName(AnsiCodePage(id)), r.PlayerFile);
    }
    // Player fonts are looked up by code page, whereas LanguageFontFor is looked up by language
    // id.
    EXPECT_EQ(PlayerLanguageFontFor(932), (TLangFont{"MS UI Gothic", 9, 128}));
    EXPECT_EQ(PlayerLanguageFontFor(936), (TLangFont{"simsun", 9, 1}));
    EXPECT_EQ(PlayerLanguageFontFor(949), (TLangFont{"Tahoma", 8, 0}));
    EXPECT_EQ(LanguageFontFor(2052), (TLangFont{"simsun", 9, 1}));
    // The Japanese face falls back to a Japanese CJK face, not a Chinese one.
    EXPECT_TRUE(MakeLanguageFont(LanguageFontFor(1041)).families().contains("Noto Sans CJK JP"));
}

TEST(LangLocale, EnvironmentOrderIsLcAllThenLcMessagesThenLang) {
    // qgetenv returns a null array for an unset variable, which lets the loop at the end tell an
    // unset variable from an empty one.
    const QByteArray saved[] = {qgetenv("LC_ALL"), qgetenv("LC_MESSAGES"), qgetenv("LANG")};
    const char* vars[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    struct {
        const char* LcAll;
        const char* LcMessages;
        const char* Lang;
        const char* Expected;
    } rows[] = {
        {"ja_JP.UTF-8", "fr_FR.UTF-8", "ko_KR.UTF-8", "ja_JP.UTF-8"},
        {"", "fr_FR.UTF-8", "ko_KR.UTF-8", "fr_FR.UTF-8"}, // an empty variable does not count
        {"", "", "ko_KR.UTF-8", "ko_KR.UTF-8"},
        {"", "", "", "C"},
    };
    for (const auto& r : rows) {
        // qputenv with "" sets the variable to an empty value instead of removing it, which is the
        // case the second row tests.
        qputenv("LC_ALL", r.LcAll);
        qputenv("LC_MESSAGES", r.LcMessages);
        qputenv("LANG", r.Lang);
        EXPECT_EQ(MessagesLocaleName(), r.Expected);
    }
    // Each variable is restored as it was; an unset one is removed again so the tests that follow
    // see the same environment.
    for (int i = 0; i < 3; ++i)
        saved[i].isNull() ? qunsetenv(vars[i]) : qputenv(vars[i], saved[i]);
}

// The language files shipped with the program: complete, UTF-8, and keyed as the tables are.
TEST(LanguageFiles, ShippedFilesAreComplete) {
    // Entries refers to the table the file is checked against: the main table for program files
    // and the player table for files ending in _p.
    struct {
        const char* File;
        const std::vector<TLangEntry>& Entries;
    } files[] = {
        {"English.lng", LangEntries()},         {"French.lng", LangEntries()},
        {"Japanese.lng", LangEntries()},        {"Korean.lng", LangEntries()},
        {"Portuguese.lng", LangEntries()},      {"Chinese_Sim.lng", LangEntries()},
        {"English_p.lng", PlayerLangEntries()}, {"Japanese_p.lng", PlayerLangEntries()},
        {"Korean_p.lng", PlayerLangEntries()},  {"Chinese_Sim_p.lng", PlayerLangEntries()},
    };
    // An ASSERT failure inside this loop ends the whole test, so the files listed after it go
    // unchecked.
    for (const auto& f : files) {
        SCOPED_TRACE(f.File);
        const QString path = QDir(kShippedLanguageFolder).filePath(f.File);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const QByteArray bytes = file.readAll();
        // The decoded text is not used further. Decoding only sets hasError, which reports any
        // invalid byte sequence anywhere in the file.
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString text = utf8.decode(bytes);
        EXPECT_FALSE(utf8.hasError()) << "not UTF-8";
        EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF")) << "a byte-order mark hides [Common]";

        // No code page is passed, so the bytes are read as UTF-8, the same way the check above
        // decodes them.
        const TIniFile ini = TIniFile::fromBytes(bytes);
        std::set<std::pair<QString, QString>> known;
        for (const TLangEntry& e : f.Entries) {
            const QString section = QString::fromUtf8(e.Section), key = QString::number(e.Key);
            // Section names are lower-cased because lookups ignore case. Keys are the table's
            // numbers written in decimal and are compared as exact strings, so a key written
            // differently, such as "0907", is reported as unknown.
            known.insert({section.toLower(), key});
            const std::optional<QString> v = ini.value(section, key);
            // Every file key needs a non-empty value, even where the built-in default is empty, as
            // with Config 373.
            ASSERT_TRUE(v.has_value()) << e.Section << " " << e.Key << " missing";
            EXPECT_FALSE(v->isEmpty()) << e.Section << " " << e.Key << " empty";
            // The English file keeps the built-in texts exactly, typos included.
            if (QString::fromUtf8(f.File) == "English.lng" && *e.Default) {
                // This exact comparison covers only entries whose built-in default is non-empty.
                EXPECT_EQ(*v, QString::fromUtf8(e.Default)) << e.Section << " " << e.Key;
            }
        }
        // Every key of the file belongs to the table: a mistyped key would silently be lost.
        for (const QString& s : ini.sections())
            for (const QString& k : ini.keys(s))
                EXPECT_TRUE(known.count({s.toLower(), k}))
                    << "[" << s.toStdString() << "] " << k.toStdString() << " unknown";
    }
}
