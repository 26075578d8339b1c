#include "uIniFile.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <clocale>

using namespace tavlo;

namespace {

TIniFile parse(const char* text, int legacyCodePage = 0) {
    return TIniFile::fromBytes(QByteArray(text), legacyCodePage);
}

} // namespace

TEST(IniFile, LookupFollowsProfileFileRules) {
    const TIniFile ini = parse("orphan=before any section\n"
                               "[Hint]\r\n"
                               "936=Select object\r\n"
                               "  907 =  Green  \r\n"
                               "907=second Green, never read\r\n"
                               "; 915=commented out\r\n"
                               "900=\r\n"
                               "no equals sign\r\n"
                               "url=a=b;c \"quoted\" \\n\r\n"
                               "[HINT]\n"
                               "915=in a repeated section, never read\n"
                               "[Save Note]\n"
                               "700=Enregistrer\n");
    struct {
        const char* Section;
        const char* Key;
        std::optional<QString> Expected;
    } rows[] = {
        {"Hint", "936", QStringLiteral("Select object")},
        {"hint", "936", QStringLiteral("Select object")},        // section names ignore case
        {"Hint", "907", QStringLiteral("Green")},                // blanks around key and text go
        {"Hint", "900", QString()},                              // an empty value is a value
        {"Hint", "915", std::nullopt},                           // comment; later section ignored
        {"Hint", "url", QStringLiteral("a=b;c \"quoted\" \\n")}, // as written, no escaping
        {"Hint", "URL", QStringLiteral("a=b;c \"quoted\" \\n")}, // key names ignore case
        {"Hint", "no equals sign", std::nullopt},
        {"", "orphan", std::nullopt},                        // keys before a section: none
        {"Save Note", "700", QStringLiteral("Enregistrer")}, // a blank inside the name
        {"Missing", "1", std::nullopt},
    };
    for (const auto& r : rows) {
        const auto v = ini.value(QString::fromUtf8(r.Section), QString::fromUtf8(r.Key));
        EXPECT_EQ(v.has_value(), r.Expected.has_value()) << r.Section << "/" << r.Key;
        if (v && r.Expected) {
            EXPECT_EQ(*v, *r.Expected) << r.Section << "/" << r.Key;
            EXPECT_FALSE(v->isNull()) << "an empty value must differ from a missing one";
        }
    }
    EXPECT_EQ(ini.sections(), (QStringList{"Hint", "Save Note"}));
}

TEST(IniFile, Integers) {
    struct {
        const char* Text;
        std::optional<int> Expected;
    } rows[] = {
        {"15", 15},
        {" -239 ", -239},
        {"+7", 7},
        {"$1F", 31},
        {"0x1f", 31},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"2147483648", std::nullopt}, // out of the 32-bit range
        {"99999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"12abc", std::nullopt},
        {"1.920", std::nullopt}, // a grouping separator is not a number here
        {"1,5", std::nullopt},
        {"abc", std::nullopt},
        {"0x", std::nullopt},
        {"１２", std::nullopt}, // full-width digits
    };
    for (const auto& r : rows)
        EXPECT_EQ(ParseIniInteger(QString::fromUtf8(r.Text)), r.Expected) << r.Text;

    const TIniFile ini = parse("[Option]\nEraser=0\nRecord=7\nToolPos=abc\n");
    EXPECT_FALSE(ini.readBool("Option", "Eraser", true));
    EXPECT_TRUE(ini.readBool("Option", "Record", false));  // any non-zero number is true
    EXPECT_EQ(ini.readInteger("Option", "ToolPos", 5), 5); // damaged -> default
    EXPECT_TRUE(ini.readBool("Option", "Missing", true));
}

TEST(IniFile, WritingKeepsTheRestOfTheFile) {
    TIniFile ini = parse("; my notes\n"
                         "[position]\n"
                         "floatingx=10\n"
                         "Custom=kept\n"
                         "\n"
                         "[Unknown]\n"
                         "x=1\n");
    ini.writeInteger("Position", "FloatingX", -20);        // updates in place, keeps its spelling
    ini.writeInteger("Position", "Left", 5);               // new key: end of its section
    ini.writeString("Gallery", "User", "a|/x;b|/y");       // new section: end of file
    ini.writeString("Folder", "DocFolder", "line\nbreak"); // cannot become two lines
    EXPECT_EQ(ini.toBytes().toStdString(), "; my notes\n"
                                           "[position]\n"
                                           "floatingx=-20\n"
                                           "Custom=kept\n"
                                           "Left=5\n"
                                           "\n"
                                           "[Unknown]\n"
                                           "x=1\n"
                                           "\n"
                                           "[Gallery]\n"
                                           "User=a|/x;b|/y\n"
                                           "\n"
                                           "[Folder]\n"
                                           "DocFolder=line break\n");
}

TEST(IniFile, NumbersIgnoreTheUserLocale) {
    const char* previous = std::setlocale(LC_ALL, nullptr);
    const std::string saved = previous ? previous : "C";
    std::setlocale(LC_ALL, "de_DE.UTF-8"); // may not be installed; Qt's default still changes
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));

    TIniFile ini;
    ini.writeInteger("Position", "FloatingX", 1681);
    ini.writeInteger("Position", "FloatingY", -1234567);
    EXPECT_EQ(ini.toBytes().toStdString(), "[Position]\nFloatingX=1681\nFloatingY=-1234567\n");
    const TIniFile back = TIniFile::fromBytes(ini.toBytes());
    EXPECT_EQ(back.readInteger("Position", "FloatingY", 0), -1234567);

    QLocale::setDefault(QLocale::c());
    std::setlocale(LC_ALL, saved.c_str());
}

TEST(IniFile, Encodings) {
    // UTF-8 with a byte-order mark: the first section must still be found.
    const TIniFile bom = parse("\xEF\xBB\xBF[Common]\n1=D\xC3\xA9j\xC3\xA0\n");
    EXPECT_EQ(bom.readString("Common", "1", {}), QString::fromUtf8("Déjà"));
    // A language file from an older system, not UTF-8: decoded with its code page.
    const TIniFile latin = parse("[Common]\n2=Annuler l'op\xE9ration\n", 1252);
    EXPECT_EQ(latin.readString("Common", "2", {}), QString::fromUtf8("Annuler l'opération"));
    const TIniFile sjis = parse("[Common]\n1=\x83\x65\x83\x58\x83\x67\n", 932); // テスト
    EXPECT_EQ(sjis.readString("Common", "1", {}), QString::fromUtf8("テスト"));
    // Without a code page, bad bytes become replacement characters and nothing else is lost.
    const TIniFile bad = parse("[Common]\n1=a\xFF"
                               "b\n4=Close\n");
    EXPECT_EQ(bad.readString("Common", "1", {}), QString::fromUtf8("a\xEF\xBF\xBD"
                                                                   "b"));
    EXPECT_EQ(bad.readString("Common", "4", {}), "Close");
}

TEST(IniFile, LoadAndSave) {
    QTemporaryDir dir;
    const QString path = dir.filePath("Config.ini");
    TIniFile ini;
    QString error;
    EXPECT_FALSE(ini.load(path, 0, &error)); // missing file
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(ini.sections().isEmpty());

    ini.writeString("Record", "Folder", QString::fromUtf8("/home/ana/Vidéos/Cours"));
    ASSERT_TRUE(ini.save(path, &error)) << error.toStdString();
    TIniFile back;
    ASSERT_TRUE(back.load(path));
    EXPECT_EQ(back.readString("Record", "Folder", {}), QString::fromUtf8("/home/ana/Vidéos/Cours"));

    // Saving into a folder that does not exist fails cleanly and creates nothing.
    EXPECT_FALSE(ini.save(dir.filePath("missing/Config.ini"), &error));
    EXPECT_FALSE(QFile::exists(dir.filePath("missing")));

    // An oversized file is refused rather than read into memory.
    QFile big(dir.filePath("big.ini"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    big.resize(TIniFile::kMaxFileSize + 1);
    big.close();
    EXPECT_FALSE(back.load(big.fileName(), 0, &error));
    EXPECT_TRUE(back.sections().isEmpty());
}

TEST(IniFile, OddLinesAreReadWithoutHarm) {
    // Lines a damaged or hand-edited file may hold; none may crash the reader or hide the keys
    // that follow them.
    const char* odd[] = {
        "[",      "[]",           "]x[",    "=",          "==",        "=value",       "[Common",
        "\t\t",   "\r",           "key",    "[ Common ]", ";[Common]", "\xEF\xBB\xBF", "\xFF\xFE",
        "[\xC3]", "key=\xE2\x82", "[\x00]",
    };
    for (const char* line : odd) {
        QByteArray text = QByteArray("[Hint]\n") + QByteArray(line) + "\n936=Select object\n";
        const TIniFile ini = TIniFile::fromBytes(text);
        // Only a new section header may take the key away from [Hint].
        const QString header = QString::fromUtf8(line).trimmed();
        if (header.startsWith(u'[')) continue;
        EXPECT_EQ(ini.readString("Hint", "936", {}), "Select object") << line;
    }
    const TIniFile named = TIniFile::fromBytes("[ Common ]\n1=Ok\n[Common\n2=Cancel\n");
    EXPECT_EQ(named.readString("Common", "1", {}), "Ok"); // blanks around a name go
    EXPECT_EQ(named.keys("Common"), QStringList{"1"});    // the first [Common] wins

    const QByteArray longLine = "[Hint]\n936=" + QByteArray(1 << 20, 'x') + "\n";
    EXPECT_EQ(TIniFile::fromBytes(longLine).readString("Hint", "936", {}).size(), 1 << 20);
}
