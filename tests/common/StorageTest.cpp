/*
 * Tests the record storages and the functions that save and load object, point and recording
 * files. They check cursor movement, loading from raw bytes that end mid-record, bit-exact round
 * trips through files, and how the two reader modes differ in the fields they keep. They also
 * check that empty lists write empty files, that truncated files keep only their whole records,
 * and that file failures raise a TFileError. Object records are 467 bytes each whatever their file
 * name's length, as the size checks below rely on.
 */
#include "uDrawStorage.h"
#include "uPtsStorage.h"
#include "uRecDetailStorage.h"
#include "uRecHeaderStorage.h"
#include "uRecPtsStorage.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <bit>
#include <cmath>

using namespace tavlo;

namespace {

// A minimal free-pen object on note 1 with the given Id and file name; every other field keeps its
// default, so tests set only what they compare.
TDrawObj object(int id, std::string name = {}) {
    TDrawObj o;
    o.Kind = kindFreePen;
    o.Id = id;
    o.NoteNo = 1;
    o.FileName = std::move(name);
    return o;
}

// Each test gets a fresh temporary folder, and path() joins a file name to it, so files from one
// test never meet another.
class StorageFiles : public ::testing::Test {
protected:
    QString path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    void writeBytes(const QString& p, const std::vector<uint8_t>& bytes) {
        WriteWholeFile(p, bytes);
    }
    QTemporaryDir m_dir;
};

} // namespace

// Next on the last record leaves the cursor there: First and three Next calls over three records
// read Ids 0, 1, 2 and then 2 again.
TEST(Storage, FirstAndNextStayOnTheLastRecord) {
    TDrawStorage s;
    for (int i = 0; i < 3; ++i)
        s.Add(object(i));
    ASSERT_EQ(s.Count(), 3);
    std::vector<int> seen;
    s.First();
    seen.push_back(s.Current().Id);
    for (int i = 0; i < 3; ++i) {
        s.Next();
        seen.push_back(s.Current().Id);
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 2}));
}

// Loading counts only whole 467-byte records: 466 bytes give none, and 935 bytes (2 × 467 + 1)
// give two with the last byte ignored.
TEST(Storage, EmptyAndPartialStreams) {
    struct Row {
        const char* what;
        size_t bytes;
        int count;
    } rows[] = {
        {"empty", 0, 0},
        {"less than one record", 466, 0},
        {"two records and one byte", 935, 2},
        {"exactly two records", 934, 2},
    };
    for (const Row& r : rows) {
        TDrawStorage s;
        std::vector<uint8_t> bytes(r.bytes, 0);
        // Only whole records get an Id: for 935 bytes the loop runs at 0 and 467 and stops at 934,
        // since 934 + 467 > 935.
        for (size_t at = 0; at + 467 <= r.bytes; at += 467)
            bytes[at + 7] = static_cast<uint8_t>(at / 467 + 1); // Id 1, 2, ...
        s.LoadFromBytes(std::span<const uint8_t>(bytes));
        EXPECT_EQ(s.Count(), r.count) << r.what;
        TObjectList list;
        ReadObjects(s, list, TReaderMode::Player);
        ASSERT_EQ(static_cast<int>(list.size()), r.count) << r.what;
        for (int i = 0; i < r.count; ++i)
            EXPECT_EQ(list[i].Id, i + 1) << r.what;
    }
}

// A 255-character name, then a 200-character one followed by a 3-character one, checks that each
// name is stored whole and that a short name carries nothing over from the longer record before
// it.
TEST_F(StorageFiles, ObjectsRoundTripThroughAFileAndReadersDifferByProgram) {
    TObjectList list;
    TDrawObj a = object(0, std::string(255, 'n'));
    a.Time = -1.0;
    a.RefId = 5;
    a.PrevAngle = 30.f;
    a.ScrollX = 11;
    a.ScrollY = 22;
    a.IsBlankNote = 1;
    list.push_back(a);
    list.push_back(object(1, std::string(200, 'L')));
    list.push_back(object(2, "abc")); // shorter after longer: no leftovers from the 200
    SaveObjectList(list, path("MainEvt.evt"));
    EXPECT_EQ(QFile(path("MainEvt.evt")).size(), 3 * 467);

    TObjectList player;
    LoadObjectList(path("MainEvt.evt"), player, TReaderMode::Player);
    ASSERT_EQ(player.size(), 3u);
    EXPECT_EQ(static_cast<const TDrawRecord&>(player[0]), static_cast<const TDrawRecord&>(a));
    // Compared as bits so that the exact stored double is checked, not just a value that compares
    // equal.
    EXPECT_EQ(std::bit_cast<uint64_t>(player[0].Time), std::bit_cast<uint64_t>(-1.0));
    EXPECT_EQ(player[0].IsBlankNote, 0); // not stored
    EXPECT_EQ(player[1].FileName, std::string(200, 'L'));
    EXPECT_EQ(player[2].FileName, "abc");

    // The main program's reader zeroes RefId, PrevAngle, ScrollX and ScrollY but keeps the file
    // name and the time that the player's reader also returns.
    TObjectList main;
    LoadObjectList(path("MainEvt.evt"), main, TReaderMode::MainProgram);
    EXPECT_EQ(main[0].RefId, 0);
    EXPECT_EQ(main[0].PrevAngle, 0.f);
    EXPECT_EQ(main[0].ScrollX, 0);
    EXPECT_EQ(main[0].ScrollY, 0);
    EXPECT_EQ(main[0].FileName, std::string(255, 'n'));
    EXPECT_EQ(main[0].Time, -1.0);
}

// The widths include a subnormal, a value one step above 3 and negative zero, which == cannot tell
// from 0; the bit_cast check catches any change. IndicesOf(1) returns the positions whose ObjIndex
// is 1, here i % 2 == 1 for i = 1 and 3.
TEST_F(StorageFiles, PointsRoundTripBitExactlyAndKeepTheirOwnerIndex) {
    TPointList list;
    const double widths[] = {12.684, 1e-310, 3.0000000000000004, -0.0};
    for (int i = 0; i < 4; ++i) {
        TPoints p;
        p.ObjIndex = i % 2;
        p.Phase = static_cast<uint8_t>(i == 0 ? 1 : 2);
        p.PressureWidth = widths[i];
        p.OrgPt = p.CurPt = p.CurPt2 = {i, -i};
        list.Add(p);
    }
    SavePointList(list, path("Pts.evt"));
    TPointList back;
    LoadPointList(path("Pts.evt"), back);
    ASSERT_EQ(back.Count(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(back[i], list[i]);
        EXPECT_EQ(std::bit_cast<uint64_t>(back[i].PressureWidth),
                  std::bit_cast<uint64_t>(widths[i]));
    }
    const auto owned = back.IndicesOf(1);
    EXPECT_EQ(std::vector<uint32_t>(owned.begin(), owned.end()), (std::vector<uint32_t>{1, 3}));
}

TEST_F(StorageFiles, RecordingFilesRoundTripAndEmptyListsWriteEmptyFiles) {
    // Empty lists must still create the files, at zero length.
    SaveRecHeaderList({}, path("RecHeader.evt"));
    SaveRecDetailList({}, path("RecDetail.evt"));
    SaveRecPointList({}, path("RecPts.evt"));
    for (const char* n : {"RecHeader.evt", "RecDetail.evt", "RecPts.evt"}) {
        ASSERT_TRUE(QFile::exists(path(n))) << n;
        EXPECT_EQ(QFile(path(n)).size(), 0) << n;
    }

    std::vector<TRecHeaderObj> headers{{0, 4, 0, 0.5}, {1, 5, 0, 0.75}};
    std::vector<TRecDetailObj> details(2);
    details[1].DetailIndex = 1;
    details[1].Kind = kindEraseOne;
    details[1].FileName = "x.bmp";
    std::vector<TRecPoints> points(1);
    points[0].DetailIndex = 1;
    points[0].PressureWidth = 0.1;
    SaveRecHeaderList(headers, path("RecHeader.evt"));
    SaveRecDetailList(details, path("RecDetail.evt"));
    SaveRecPointList(points, path("RecPts.evt"));

    std::vector<TRecHeaderObj> h2;
    std::vector<TRecDetailObj> d2;
    std::vector<TRecPoints> p2;
    LoadRecHeaderList(path("RecHeader.evt"), h2);
    LoadRecDetailList(path("RecDetail.evt"), d2);
    LoadRecPointList(path("RecPts.evt"), p2);
    EXPECT_EQ(h2, headers);
    ASSERT_EQ(d2.size(), 2u);
    EXPECT_EQ(static_cast<const TRecDetailRecord&>(d2[1]),
              static_cast<const TRecDetailRecord&>(details[1]));
    EXPECT_EQ(p2, points);
}

// Header records are 17 bytes: 33 bytes hold the first record and 16 of the second, so only the
// first is read back.
TEST_F(StorageFiles, TruncatedRecordingFilesKeepTheirWholeRecords) {
    std::vector<TRecHeaderObj> headers{{0, 1, 0, 1.0}, {1, 2, 0, 2.0}};
    SaveRecHeaderList(headers, path("RecHeader.evt"));
    QFile f(path("RecHeader.evt"));
    ASSERT_TRUE(f.resize(17 + 16)); // the second record lost its last byte
    std::vector<TRecHeaderObj> back;
    LoadRecHeaderList(path("RecHeader.evt"), back);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0], headers[0]);
}

// A missing file's error message must contain its name. Saving into a folder that does not exist
// also throws, and the failed load leaves the list empty.
TEST_F(StorageFiles, MissingOrUnwritableFilesRaiseAFileErrorNamingThePath) {
    TObjectList list;
    try {
        LoadObjectList(path("nope.evt"), list, TReaderMode::MainProgram);
        FAIL() << "no error";
    } catch (const TFileError& e) {
        EXPECT_NE(std::string(e.what()).find("nope.evt"), std::string::npos);
    }
    EXPECT_THROW(SaveObjectList(list, path("no/such/folder/MainEvt.evt")), TFileError);
    EXPECT_TRUE(list.empty());
}
