/*
 * Tests the records command in two ways: in process through cli::RunRecords with string streams,
 * and as the built TavloTool program. Each test first saves a list with the storage functions to a
 * temporary file, then reads the JSON-lines output, one object per record with fields in file
 * order. Bytes left over after the last whole record are reported on standard error while the
 * whole records still print. A missing file, an unknown kind or a missing argument gives a nonzero
 * code.
 */
#include "uDrawStorage.h"
#include "uPtsStorage.h"
#include "uRecHeaderStorage.h"
#include "uToolRecords.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

using namespace tavlo;

namespace {

struct TRunResult {
    int code;
    std::string out, err;
};

// Runs the command in process with kind and file as its only two arguments and returns the code
// together with both captured streams.
TRunResult records(const std::string& kind, const QString& file) {
    std::ostringstream out, err;
    const int code = cli::RunRecords({kind, file.toStdString()}, out, err);
    return {code, out.str(), err.str()};
}

// Splits at '\n'. A final newline adds no empty element, so the element count equals the number of
// records printed.
std::vector<std::string> lines(const std::string& s) {
    std::vector<std::string> v;
    std::istringstream is(s);
    for (std::string l; std::getline(is, l);)
        v.push_back(l);
    return v;
}

} // namespace

TEST(ToolRecords, ObjectRecordPrintsEveryFieldByName) {
    QTemporaryDir dir;
    TObjectList list(1);
    TDrawObj& o = list[0];
    o.Kind = 25;
    o.Id = 7;
    o.Time = -1.0;
    o.Bounds = {0.1f, 2, 3, 4};
    o.Corners = {{{1, 2}, {3, 4}, {5, 6}, {7, 8}}};
    // The output must show this name with the quote escaped and the 0xE9 byte as UTF-8 é (C3 A9).
    o.FileName = "a\"b\xe9.bmp"; // a quote and a Latin-1 byte
    o.ZoomBits = 0x3FC00000;
    const QString path = dir.filePath("MainEvt.evt");
    SaveObjectList(list, path);

    const TRunResult r = records("main", path);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const auto l = lines(r.out);
    ASSERT_EQ(l.size(), 1u);
    const std::string& j = l[0];
    // rfind(prefix, 0) == 0 holds only when the line starts with the prefix. Time -1.0 prints as
    // -1.
    EXPECT_EQ(
        j.rfind("{\"Kind\":25,\"Action\":0,\"Reserved6\":0,\"RefId\":0,\"Id\":7,\"Time\":-1,", 0),
        0u)
        << j;
    EXPECT_NE(j.find("\"Bounds\":[0.1,2,3,4]"), std::string::npos) << j;
    EXPECT_NE(j.find("\"Corners\":[[1,2],[3,4],[5,6],[7,8]]"), std::string::npos) << j;
    EXPECT_NE(j.find("\"FileName\":\"a\\\"b\xc3\xa9.bmp\""), std::string::npos) << j;
    // ZoomBits 0x3FC00000 prints as its decimal value, 1069547520.
    EXPECT_NE(j.find("\"ZoomBits\":1069547520,\"ScrollY\":0,\"ScrollX\":0}"), std::string::npos)
        << j;
    // 0.1 printed for a float reads back as the same float.
    EXPECT_EQ(std::strtof("0.1", nullptr), o.Bounds.Left);
}

TEST(ToolRecords, PartialFileAndErrors) {
    QTemporaryDir dir;
    TPointList pts;
    TPoints p;
    p.PressureWidth = 12.684;
    p.ObjIndex = 3;
    pts.Add(p);
    pts.Add(p);
    const QString path = dir.filePath("Pts.evt");
    SavePointList(pts, path);
    QFile f(path);
    // Cuts the file to its first 51 bytes plus 20 more. The output then holds one record and
    // reports the 20 leftover bytes.
    ASSERT_TRUE(f.resize(51 + 20));

    TRunResult r = records("pts", path);
    EXPECT_EQ(r.code, 0);
    ASSERT_EQ(lines(r.out).size(), 1u);
    EXPECT_NE(r.out.find("\"PressureWidth\":12.684"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("20 trailing bytes"), std::string::npos) << r.err;

    // A missing file prints nothing on standard output and names the file in the error.
    r = records("pts", dir.filePath("missing.evt"));
    EXPECT_NE(r.code, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("missing.evt"), std::string::npos);

    r = records("bogus", path);
    EXPECT_NE(r.code, 0);
    EXPECT_NE(r.err.find("unknown record kind"), std::string::npos);
}

TEST(ToolRecords, TheProgramPrintsJsonLinesAndFailsCleanly) {
    QTemporaryDir dir;
    const QString path = dir.filePath("RecHeader.evt");
    // Saves two records, each written as a full JSON line with a trailing newline.
    SaveRecHeaderList({{0, 1, 0, 0.25}, {1, 2, 0, 0.5}}, path);

    QProcess proc;
    proc.start(QStringLiteral(TAVLO_BIN_DIR "/TavloTool"), {"records", "recheader", path});
    ASSERT_TRUE(proc.waitForFinished(20000));
    EXPECT_EQ(proc.exitCode(), 0);
    EXPECT_EQ(proc.readAllStandardOutput().toStdString(),
              "{\"HeaderIndex\":0,\"ObjId\":1,\"HeaderFlag\":0,\"Time\":0.25}\n"
              "{\"HeaderIndex\":1,\"ObjId\":2,\"HeaderFlag\":0,\"Time\":0.5}\n");

    // Without the file argument the program must exit nonzero and explain why on standard error.
    proc.start(QStringLiteral(TAVLO_BIN_DIR "/TavloTool"), {"records", "recheader"});
    ASSERT_TRUE(proc.waitForFinished(20000));
    EXPECT_NE(proc.exitCode(), 0);
    EXPECT_FALSE(proc.readAllStandardError().isEmpty());
}
