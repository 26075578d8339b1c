// `TavloTool info` on files made by Tavlo, by another ZIP writer, and on damaged files.
#include "ProjectFixture.h"
#include "TestHelpers.h"
#include "ZipBuilder.h"
#include "uToolInfo.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

using namespace tavlo;
using namespace tavlo::test;

namespace {

// Exit code, standard output parsed as JSON, and both streams as raw text.
struct TInfo {
    int code;
    QJsonObject json;
    std::string out, err;
};

// Runs info in-process on one path. A failure leaves standard output empty, so json is an empty
// object and tests check out and err instead.
TInfo info(const QString& path) {
    std::ostringstream out, err;
    const int code = cli::RunInfo({path.toStdString()}, out, err);
    return {code, QJsonDocument::fromJson(QByteArray::fromStdString(out.str())).object(), out.str(),
            err.str()};
}

} // namespace

// After BuildSample the project holds 3 notes and 11 objects. Members are reported in archive
// order with size and compression method.
TEST(ToolInfo, DescribesAProject) {
    TProjectFixture f;
    f.BuildSample();
    // An absolute logo path that does not exist; the report keeps only the file name, logo.png.
    f.Save.Settings.LogoFile = QStringLiteral("/nowhere/logo.png");
    const QString path = f.Path(QStringLiteral("lesson.tvp"));
    SaveArchive(path, TArchiveMode::Project, f.Doc, f.State, f.Save);

    const TInfo r = info(path);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const QJsonObject& j = r.json;
    EXPECT_EQ(j["File"].toString(), "lesson.tvp");
    EXPECT_EQ(j["Type"].toString(), "project");
    const QJsonArray members = j["Members"].toArray();
    ASSERT_EQ(members.size(), 11);
    EXPECT_EQ(members[0].toObject()["Name"].toString(), "MainEvt.evt");
    // 467 × 11 = 5137 bytes; the same 11 is the object count checked below.
    EXPECT_EQ(members[0].toObject()["Size"].toInt(), 467 * 11);
    EXPECT_EQ(members[0].toObject()["Method"].toString(), "deflate");
    EXPECT_EQ(members[10].toObject()["Method"].toString(), "store"); // photo.png

    const QJsonObject p = j["Project"].toObject();
    EXPECT_EQ(p["NoteCount"].toInt(), 3);
    EXPECT_EQ(p["LogoFile"].toString(), "logo.png");
    EXPECT_EQ(p["LogoPos"].toInt(), 9);
    EXPECT_EQ(p["CreationTime"].toString(), "2024-03-05T10:20:30.400");
    EXPECT_EQ(p["SaveTime"].toString(), "2024-03-05T11:20:30.400");
    EXPECT_EQ(p["Reserved804"].toString(), "000000000000000000000000");
    // A project has no contents header, so Contents is null.
    EXPECT_TRUE(j["Contents"].isNull());

    QStringList notes;
    for (const QJsonValue& n : j["Notes"].toArray())
        notes.push_back(n.toString());
    EXPECT_EQ(notes, f.Doc.NoteFiles);

    const QJsonObject o = j["Objects"].toObject();
    EXPECT_EQ(o["Count"].toInt(), 11);
    EXPECT_EQ(o["Erased"].toInt(), 1);
    const QJsonObject byKind = o["ByKind"].toObject();
    EXPECT_EQ(byKind["Background"].toInt(), 3);
    EXPECT_EQ(byKind["NoteShown"].toInt(), 3);
    EXPECT_EQ(byKind["FreePen"].toInt(), 3);
    EXPECT_EQ(byKind["Picture"].toInt(), 1);
    EXPECT_EQ(byKind["EraseOne"].toInt(), 1);
    EXPECT_EQ(byKind.size(), 5);
    EXPECT_EQ(j["Points"].toInt(), 12 + 5 + 30);
    // The default of -1 makes a missing Headers key fail instead of reading as 0.
    EXPECT_EQ(j["Recording"].toObject()["Headers"].toInt(-1), 0);
}

// A contents file with camera type, video size, start note and canvas size set, repacked by
// another writer. Info must read it whatever the member order.
TEST(ToolInfo, DescribesAContentsFileFromAnotherWriter) {
    TProjectFixture f;
    f.BuildSample();
    f.Doc.AppendRecHeader(6, 0.5);
    f.State.ContentsHeader.ContentsType = ctCamera;
    f.State.ContentsHeader.VideoWidth = 640;
    f.State.ContentsHeader.VideoHeight = 480;
    f.State.ContentsHeader.StartNote = 3;
    f.State.ContentsHeader.LastObjectIndex = 11;
    f.Save.CanvasWidth = 1024;
    f.Save.CanvasHeight = 768;
    WriteFile(f.InWork(QStringLiteral("$Video.wmv")), QByteArray(100, 'v'));
    const QString saved = f.Path(QStringLiteral("saved.tvc"));
    SaveArchive(saved, TArchiveMode::Contents, f.Doc, f.State, f.Save);

    // The same members, written by a different ZIP writer in a different order.
    std::vector<TZipEntrySpec> entries = ArchiveEntries(saved, 0);
    // Reversed, so $Video.wmv, last in Tavlo's own order, comes first.
    std::reverse(entries.begin(), entries.end());
    const QString path = f.Path(QStringLiteral("other.tvc"));
    WriteZip(path, entries);

    const TInfo r = info(path);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.json["Type"].toString(), "contents");
    EXPECT_EQ(r.json["Members"].toArray()[0].toObject()["Name"].toString(), "$Video.wmv");
    const QJsonObject c = r.json["Contents"].toObject();
    // The type is reported both as a number and by name.
    EXPECT_EQ(c["ContentsType"].toInt(), 2);
    EXPECT_EQ(c["ContentsTypeName"].toString(), "camera");
    EXPECT_EQ(c["FileVersion"].toString(), "0.0.0.0");
    EXPECT_EQ(c["VideoWidth"].toInt(), 640);
    EXPECT_EQ(c["VideoHeight"].toInt(), 480);
    EXPECT_EQ(c["CanvasWidth"].toInt(), 1024);
    EXPECT_EQ(c["CanvasHeight"].toInt(), 768);
    EXPECT_EQ(c["NoteColor"].toInt(), 15);
    EXPECT_EQ(c["StartNote"].toInt(), 3);
    EXPECT_EQ(c["LastObjectIndex"].toInt(), 11);
    EXPECT_EQ(r.json["Recording"].toObject()["Headers"].toInt(), 1);
}

// Unlike export, info's message begins with lowercase "cannot read" and names the path in full, as
// given.
TEST(ToolInfo, DamagedFilesGiveOneLineAndFail) {
    TProjectFixture f;
    f.BuildSample();
    const QString good = f.Path(QStringLiteral("lesson.tvp"));
    SaveArchive(good, TArchiveMode::Project, f.Doc, f.State, f.Save);
    const QByteArray bytes = FileBytes(good);

    std::vector<TZipEntrySpec> noHeader = ArchiveEntries(good);
    // The good archive without its header member.
    std::erase_if(noHeader, [](const TZipEntrySpec& e) { return e.Name == "TVP.dat"; });

    struct Case {
        const char* what;
        QByteArray bytes;
        const char* message;
    } cases[] = {
        {"cut short", bytes.left(bytes.size() / 2), "it is not a ZIP archive, or it is cut short"},
        {"missing TVP.dat", ZipBytes(noHeader), "the member \"TVP.dat\" is missing"},
        {"not an archive", "hello", "it is not a ZIP archive, or it is cut short"},
    };
    // Each case overwrites the same damaged.tvp, so after the loop it holds the "not an archive"
    // bytes used below.
    for (const Case& c : cases) {
        const QString path = f.Path(QStringLiteral("damaged.tvp"));
        WriteFile(path, c.bytes);
        const TInfo r = info(path);
        EXPECT_EQ(r.code, 1) << c.what;
        EXPECT_EQ(r.out, "") << c.what;
        EXPECT_EQ(r.err,
                  "TavloTool: cannot read \"" + path.toStdString() + "\": " + c.message + "\n")
            << c.what;
    }

    // Through the program itself.
    QProcess proc;
    // The built program is given the damaged file, then the good one: it must exit with 1 and one
    // error line, then with 0 and a JSON object on standard output.
    proc.start(QStringLiteral(TAVLO_BIN_DIR "/TavloTool"),
               {QStringLiteral("info"), f.Path(QStringLiteral("damaged.tvp"))});
    ASSERT_TRUE(proc.waitForFinished(20000));
    EXPECT_EQ(proc.exitCode(), 1);
    EXPECT_EQ(proc.readAllStandardError().count('\n'), 1);
    proc.start(QStringLiteral(TAVLO_BIN_DIR "/TavloTool"), {QStringLiteral("info"), good});
    ASSERT_TRUE(proc.waitForFinished(20000));
    EXPECT_EQ(proc.exitCode(), 0);
    EXPECT_TRUE(QJsonDocument::fromJson(proc.readAllStandardOutput()).isObject());
}
