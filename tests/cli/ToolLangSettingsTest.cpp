// The lang and settings commands run as people run them: the real TavloTool, its data folder and
// the locale variables of the desktop.
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Result of one TavloTool run: the exit code (-1 until set), standard output parsed as a JSON
// object, and the raw standard error for failure messages.
struct TRun {
    int Code = -1;
    QJsonObject Json;
    QByteArray Err;
};

// Starts the built TavloTool with args and an environment that begins as the test's own. The four
// locale variables are removed first and env is laid over the rest, so a locale variable a row
// does not give is absent rather than inherited from the desktop. The wait is capped at 30
// seconds; a timeout is recorded as a failure but the result is still read. Output that is not a
// JSON object reads as an empty object.
TRun tool(const QStringList& args, const QMap<QString, QString>& env) {
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    for (const char* v : {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"})
        e.remove(v);
    for (auto it = env.begin(); it != env.end(); ++it)
        e.insert(it.key(), it.value());
    QProcess p;
    p.setProcessEnvironment(e);
    p.start(QStringLiteral(TAVLO_BIN_DIR "/TavloTool"), args);
    EXPECT_TRUE(p.waitForFinished(30000));
    TRun r;
    r.Code = p.exitCode();
    r.Json = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    r.Err = p.readAllStandardError();
    return r;
}

QString entryText(const QJsonObject& o, const QString& section, int key) {
    for (const QJsonValue& v : o["entries"].toArray()) {
        const QJsonObject e = v.toObject();
        if (e["section"].toString() == section && e["key"].toInt() == key)
            return e["text"].toString();
    }
    return QStringLiteral("<none>");
}

// An ASSERT inside a void helper only leaves the helper, so the calling test goes on after a
// failed open. The file is closed when f goes out of scope.
void writeFile(const QString& path, const QByteArray& text) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

} // namespace

// Each row gives the environment and arguments, then the language id, file, Hint 936 text, font
// name and character set the tool must report. onlyEnglish holds only an English file with one
// Hint line. The French row therefore shows English text coming from that file while the font
// still follows the French locale.
TEST(ToolLang, TheLocaleChoosesTheLanguage) {
    QTemporaryDir onlyEnglish;
    writeFile(onlyEnglish.filePath("English.lng"), "[Hint]\n936=Pick\n");
    struct {
        const char* What;
        QMap<QString, QString> Env;
        QStringList Args;
        int TextId;
        const char* File;
        const char* Hint936;
        const char* FontName;
        int CharSet;
    } rows[] = {
        {"Japanese desktop",
         {{"LANG", "ja_JP.UTF-8"}},
         {"lang"},
         1041,
         "Japanese.lng",
         "オブジェクトの選択",
         "MS UI Gothic",
         128},
        {"LC_ALL wins over LANG",
         {{"LC_ALL", "fr_FR.UTF-8"}, {"LANG", "ja_JP.UTF-8"}},
         {"lang"},
         1036,
         "French.lng",
         "Sélectionner un objet",
         "Tahoma",
         1},
        {"French desktop without the French file: English, French fonts",
         {{"LC_MESSAGES", "fr_FR.UTF-8"}},
         {"lang", "--folder", onlyEnglish.path()},
         1033,
         "English.lng",
         "Pick",
         "Tahoma",
         1},
        {"an id on the command line",
         {{"LANG", "ja_JP.UTF-8"}},
         {"lang", "2052"},
         2052,
         "Chinese_Sim.lng",
         "选择对象",
         "simsun",
         1},
        {"Traditional Chinese",
         {},
         {"lang", "zh_TW.UTF-8"},
         1028,
         "English.lng",
         "Select object",
         "Tahoma",
         0},
        {"no locale at all", {}, {"lang"}, 1033, "English.lng", "Select object", "Tahoma", 0},
    };
    // SCOPED_TRACE labels every failure with the row's description. ASSERT_EQ ends the whole test
    // at the first row that exits nonzero and prints that run's standard error.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.What);
        const TRun run = tool(r.Args, r.Env);
        ASSERT_EQ(run.Code, 0) << run.Err.toStdString();
        EXPECT_EQ(run.Json["textLanguageId"].toInt(), r.TextId);
        EXPECT_EQ(run.Json["file"].toString(), r.File);
        EXPECT_TRUE(run.Json["found"].toBool());
        EXPECT_EQ(entryText(run.Json, "Hint", 936), QString::fromUtf8(r.Hint936));
        EXPECT_EQ(run.Json["font"].toObject()["name"].toString(), r.FontName);
        EXPECT_EQ(run.Json["font"].toObject()["charSet"].toInt(), r.CharSet);
        // The count of 248 is expected for every row, including the folder whose only file has a
        // single line.
        EXPECT_EQ(run.Json["entries"].toArray().size(), 248);
    }

    // With --player and a Korean locale, the tool reports code page 949, the Korean_p.lng file and
    // its Progress texts.
    const TRun player = tool({"lang", "--player"}, {{"LANG", "ko_KR.UTF-8"}});
    EXPECT_EQ(player.Json["codePage"].toInt(), 949);
    EXPECT_EQ(player.Json["file"].toString(), "Korean_p.lng");
    EXPECT_EQ(entryText(player.Json, "Progress", 304), QString::fromUtf8("파일을 여는 중"));

    // Exit code 2 marks bad usage: both the id 70000 and an unknown option give it.
    EXPECT_EQ(tool({"lang", "70000"}, {}).Code, 2);
    EXPECT_EQ(tool({"lang", "--bogus"}, {}).Code, 2);
}

// The file holds a negative palette position, a gallery list with spaces and a trailing separator,
// a non-numeric value and a pen width of 9. The output shows how each is read, which keys are
// reported damaged and which are filled with defaults.
TEST(ToolSettings, PrintsTheRecordAsRead) {
    QTemporaryDir dir;
    const QString path = dir.filePath("Config.ini");
    writeFile(path, "[Position]\nFloatingX=-500\nUseDual=1\n"
                    "[Gallery]\nUser=Maps|/srv/maps; Art|/srv/art;\n"
                    "[Option]\nToolPos=abc\n"
                    "[Pen]\nWidth=9\nFPenWidth3=5\n");
    // A German desktop must not change how numbers are read.
    const TRun run =
        tool({"settings", path, "--screen-width", "1280"}, {{"LC_ALL", "de_DE.UTF-8"}});
    ASSERT_EQ(run.Code, 0) << run.Err.toStdString();
    EXPECT_TRUE(run.Json["found"].toBool());
    // The screen width comes from the command line, so the tool does not report it as assumed.
    EXPECT_FALSE(run.Json["screenWidthAssumed"].toBool());
    const QJsonObject s = run.Json["settings"].toObject();
    // FloatingX of -500 comes back as 1280 - 239 = 1041 for the 1280-pixel screen given. FloatingY
    // is absent from the file and reads 27.
    EXPECT_EQ(s["Position"].toObject()["FloatingX"].toInt(), 1280 - 239); // palette brought back
    EXPECT_EQ(s["Position"].toObject()["FloatingY"].toInt(), 27);
    EXPECT_TRUE(s["Position"].toObject()["UseDual"].toBool());
    // User is split at ';'. The spaces around each piece are dropped, and the empty piece after
    // the last ';' is not kept.
    EXPECT_EQ(s["Gallery"].toObject()["User"].toArray(),
              (QJsonArray{"Maps|/srv/maps", "Art|/srv/art"}));
    // ToolPos=abc reads as 5 and is the only key listed under "damaged". Width=9 reads as 1
    // without being listed there.
    EXPECT_EQ(s["Option"].toObject()["ToolPos"].toInt(), 5);
    EXPECT_EQ(s["Pen"].toObject()["Width"].toInt(), 1);
    EXPECT_EQ(s["Pen"].toObject()["FPenWidth3"].toInt(), 5);
    EXPECT_EQ(s["Spot"].toObject()["Size"].toInt(), 0);
    EXPECT_EQ(run.Json["damaged"].toArray(), QJsonArray{"Option/ToolPos"});
    // Keys the file does not contain, such as Note/Color, are listed under "defaulted".
    EXPECT_TRUE(run.Json["defaulted"].toArray().contains("Note/Color"));

    // The default file lives in the desktop's Documents folder.
    const TRun home = tool({"settings"}, {{"HOME", dir.path()}, {"XDG_CONFIG_HOME", dir.path()}});
    // The empty temporary folder holds no Config.ini, so found is false, yet the exit code is
    // still 0.
    EXPECT_EQ(home.Code, 0);
    EXPECT_EQ(home.Json["path"].toString(), dir.path() + "/Documents/Tavlo 4/Config.ini");
    EXPECT_FALSE(home.Json["found"].toBool());
    // A tool a test starts inherits the test program's own home, never the user's.
    EXPECT_EQ(tool({"settings"}, {}).Json["path"].toString(),
              QDir::homePath() + "/Documents/Tavlo 4/Config.ini");

    // A file that exists but cannot be read is reported, with the defaults the program would use.
    const TRun folder = tool({"settings", dir.path()}, {});
    // Passing the folder itself as the file gives exit code 1 and a message on standard error. The
    // settings object is still filled with defaults, such as Note/Color 15.
    EXPECT_EQ(folder.Code, 1);
    EXPECT_FALSE(folder.Err.isEmpty());
    EXPECT_EQ(folder.Json["settings"].toObject()["Note"].toObject()["Color"].toInt(), 15);

    // A non-numeric --screen-width is a usage error and exits with code 2.
    EXPECT_EQ(tool({"settings", "--screen-width", "wide"}, {}).Code, 2);
}
