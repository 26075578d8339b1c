// The header and note-list layouts, the name and store rules and the progress bar mapping.
#include "ByteBuilder.h"
#include "uHelpers.h"
#include "uProjectHeader.h"
#include "uRecordStorage.h"
#include "uZipArchive.h"
#include "uZipProgress.h"

#include <gtest/gtest.h>

#include <vector>

using namespace tavlo;
using tavlo::test::TByteBuilder;

namespace {

// Copies a string's bytes, so the case tables can be written as literals that hold \r and
// non-ASCII bytes.
std::vector<uint8_t> bytesOf(std::string_view s) {
    return std::vector<uint8_t>(s.begin(), s.end());
}

} // namespace

// Every field gets a distinct value. The encoding is compared with bytes placed by hand and then
// decoded back, which checks each field's offset, width and byte order in both directions. Strings
// are length-prefixed at their offsets. The 12-byte Reserved804 is checked through its first and
// last bytes, 804 and 815.
TEST(ProjectHeader, EveryFieldSitsAtItsOffset) {
    TProjectHeader h;
    h.Reserved0 = 0x11;
    h.Reserved1 = "r1";
    h.Reserved257 = "r257";
    h.CreationTime = 45356.25;
    h.SaveTime = 45357.5;
    h.Reserved536 = 0x0102030405060708ull;
    h.Reserved544 = "r544";
    h.Reserved800 = -800;
    h.Reserved804[0] = 0xA0;
    h.Reserved804[11] = 0xAB;
    h.Reserved816 = 816;
    h.Reserved820 = 820;
    h.Reserved824 = -2;
    h.NoteCount = 12;
    h.LogoFile = "logo.png";
    h.LogoPos = 9;
    h.LogoTrans = 200;
    h.BGFile = "paper.jpg";
    h.BGTrans = 128;

    // The whole header is 1360 bytes, and every byte not set below must stay zero.
    TByteBuilder want(1360);
    want.u8(0, 0x11).str(1, "r1").str(257, "r257").f64(520, 45356.25).f64(528, 45357.5);
    want.le(536, 0x0102030405060708ull, 8).str(544, "r544").i32(800, -800);
    // Reserved824 of -2 must appear as the two bytes of 0xFFFE, so the field is 16 bits wide.
    want.u8(804, 0xA0).u8(815, 0xAB).i32(816, 816).i32(820, 820).le(824, 0xFFFE, 2);
    want.i32(828, 12).str(832, "logo.png").i32(1088, 9).i32(1092, 200);
    want.str(1096, "paper.jpg").i32(1352, 128);

    const auto bytes = EncodeProjectHeader(h);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.end()), want.b);
    EXPECT_EQ(DecodeProjectHeader(bytes), h);
}

TEST(ProjectHeader, NewDocumentHeaderAndShortFile) {
    const QDateTime now(QDate(2024, 3, 5), QTime(12, 0));
    const TProjectHeader h = NewProjectHeader(now);
    EXPECT_EQ(h.NoteCount, 1);
    EXPECT_DOUBLE_EQ(h.CreationTime, DateTimeToDays(now));
    EXPECT_DOUBLE_EQ(h.SaveTime, h.CreationTime);
    const auto bytes = EncodeProjectHeader(h);
    // Only the two times and the note count are set.
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i < 520 || (i >= 536 && i != 828)) {
            EXPECT_EQ(bytes[i], 0) << "offset " << i;
        }
    }

    std::vector<uint8_t> longer(bytes.begin(), bytes.end());
    longer.resize(1400, 0xEE); // extra bytes after the header are not read
    EXPECT_EQ(DecodeProjectHeader(longer), h);
    // Decoding 1359 bytes must throw TFileError with this exact message naming the file and both
    // sizes.
    try {
        DecodeProjectHeader(std::span<const uint8_t>(bytes.data(), 1359));
        FAIL() << "a short TVP.dat was accepted";
    } catch (const TFileError& e) {
        EXPECT_STREQ(e.what(), "\"TVP.dat\" is cut short: 1359 of 1360 bytes");
    }
}

// Applies the same two-way check to the 480-byte contents header. ctCamera is encoded as 2 at
// offset 0, and a 479-byte input must throw.
TEST(ContentsHeader, EveryFieldSitsAtItsOffset) {
    TContentsHeader h;
    h.ContentsType = ctCamera;
    h.Reserved1[0] = 1;
    h.Reserved1[150] = 2;
    h.Reserved152 = 3;
    h.Reserved156 = 4;
    h.FileVersion = "4.0.0.0";
    h.VideoWidth = 640;
    h.VideoHeight = 480;
    h.CanvasWidth = 1920;
    h.CanvasHeight = 1080;
    h.NoteColor = 15;
    h.LogoFile = "logo.png";
    h.LogoTrans = 255;
    h.LogoPos = 9;
    h.StartNote = 3;
    h.LastObjectIndex = 11;
    h.Reserved476 = 0xDEADBEEF;

    TByteBuilder want(480);
    want.u8(0, 2).u8(1, 1).u8(151, 2).i32(152, 3).i32(156, 4).str(160, "4.0.0.0");
    want.i32(184, 640).i32(188, 480).i32(192, 1920).i32(196, 1080).i32(200, 15);
    want.str(204, "logo.png").i32(460, 255).i32(464, 9).i32(468, 3).i32(472, 11);
    want.le(476, 0xDEADBEEF, 4);

    const auto bytes = EncodeContentsHeader(h);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.end()), want.b);
    EXPECT_EQ(DecodeContentsHeader(bytes), h);
    EXPECT_THROW(DecodeContentsHeader(std::span<const uint8_t>(bytes.data(), 479)), TFileError);
}

TEST(ContentsHeader, FileVersionText) {
    EXPECT_EQ(FileVersionText(QString()), "0.0.0.0");
    EXPECT_EQ(FileVersionText(QStringLiteral("4.0.0.0")), "4.0.0.0");
    EXPECT_EQ(FileVersionText(QStringLiteral("4.0.0.0-build.123456789")), "4.0.0.0-build.123456");

    TContentsHeader h;
    h.FileVersion = FileVersionText(QString());
    const auto bytes = EncodeContentsHeader(h);
    EXPECT_EQ(bytes[160], 7);
    EXPECT_EQ(std::string(bytes.begin() + 161, bytes.begin() + 168), "0.0.0.0");
}

// Every name, the last included, is followed by CR LF. An empty list gives no bytes at all.
TEST(NotesIndex, WrittenWithCrLf) {
    const auto bytes = NotesIndexBytes(
        {QStringLiteral("d_20240305102030401.bmp"), QStringLiteral("20240305102030402.bmp")});
    EXPECT_EQ(bytes, bytesOf("d_20240305102030401.bmp\r\n20240305102030402.bmp\r\n"));
    EXPECT_TRUE(NotesIndexBytes({}).empty());
}

// Any of CR LF, LF or CR ends a line, and a last line without an ending still counts. Empty input
// has no lines, but a lone CR LF is one empty line. A byte that is not valid UTF-8 is read as
// Latin-1.
TEST(NotesIndex, ParsesEveryLineEnding) {
    struct Case {
        const char* what;
        std::string bytes;
        QStringList lines;
    } cases[] = {
        {"CR LF", "a.bmp\r\nb.bmp\r\n", {"a.bmp", "b.bmp"}},
        {"no ending after the last line", "a.bmp\r\nb.bmp", {"a.bmp", "b.bmp"}},
        {"LF only", "a.bmp\nb.bmp\n", {"a.bmp", "b.bmp"}},
        {"CR only", "a.bmp\rb.bmp\r", {"a.bmp", "b.bmp"}},
        {"empty file: no notes", "", {}},
        {"an empty line is a line", "\r\n", {""}},
        {"blank line in the middle", "a.bmp\r\n\r\nb.bmp\r\n", {"a.bmp", "", "b.bmp"}},
        {"UTF-8 name", "caf\xc3\xa9.bmp\r\n", {QStringLiteral(u"café.bmp")}},
        {"Latin-1 name written elsewhere", "caf\xe9.bmp\r\n", {QStringLiteral(u"café.bmp")}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseNotesIndex(bytesOf(c.bytes)), c.lines) << c.what;
}

// Only a single file name passes. Empty, "." and "..", any '/' or '\\', a drive prefix with ':'
// and an embedded NUL are all rejected. Leading dots and ".." inside a name are accepted.
TEST(ArchiveNames, BareFileNames) {
    struct Case {
        QString name;
        bool bare;
    } cases[] = {
        {"20240305102030401.bmp", true},
        {"d_20240305102030401.bmp", true},
        {"$Audio.wma", true},
        {"notes..bmp", true}, // dots inside a name are no path step
        {".hidden", true},
        {QStringLiteral(u"café.png"), true},
        {"", false},
        {".", false},
        {"..", false},
        {"../x.bmp", false},
        {"a/b.bmp", false},
        {"/etc/passwd", false},
        {"..\\x.bmp", false},
        {"C:x.bmp", false},
        {"c:\\x.bmp", false},
        {QString::fromUtf8("a\0b", 3), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsBareFileName(c.name), c.bare) << c.name.toStdString();
}

// Only the last extension counts, whatever its case. Images, media and compressed archives give
// true; bmp, the record and index files, tif and a name with no extension give false.
TEST(ArchiveNames, StoredExtensions) {
    struct Case {
        QString name;
        bool stored;
    } cases[] = {
        {"photo.png", true},     {"photo.JPG", true},      {"photo.jpeg", true},
        {"clip.gif", true},      {"$Audio.wma", true},     {"$Video.wmv", true},
        {"backup.tar.gz", true}, {"a.7z", true},           {"note.bmp", false},
        {"MainEvt.evt", false},  {"TVP.dat", false},       {"Notes.inx", false},
        {"noextension", false},  {"photo.png.bmp", false}, {"scan.tif", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsStoredExtension(c.name), c.stored) << c.name.toStdString();
}

// The bar runs from 1 to 10001 with a step of 100. TotalSize resets it to 1, and each Progress
// adds to a running byte count that is scaled to 10000 steps of the total. For example, 500 of
// 1000 bytes gives 1 + 5000 = 5001. An empty total jumps straight to full, EndOfBatch returns to 1
// and other kinds change nothing.
TEST(ZipProgressMap, MapsEventsToTheBar) {
    using K = TZipProgressKind;
    struct Step {
        K kind;
        uint64_t size;
        int position;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
    } cases[] = {
        {"empty batch shows full", {{K::TotalSize, 0, 1}, {K::Progress, 0, 10001}}},
        {"halfway and done",
         {{K::TotalSize, 1000, 1}, {K::Progress, 500, 5001}, {K::Progress, 500, 10001}}},
        {"halves round to even", // 0.5 -> 0 and 1.5 -> 2 steps of 10000
         {{K::TotalSize, 20000, 1}, {K::Progress, 1, 1}, {K::Progress, 2, 3}}},
        {"end of batch returns to 1",
         {{K::TotalSize, 10, 1}, {K::Progress, 10, 10001}, {K::EndOfBatch, 0, 1}}},
        {"other events change nothing", {{K::TotalSize, 10, 1}, {K::Other, 5, 1}}},
        {"more than 4 GB",
         {{K::TotalSize, uint64_t{6} << 30, 1}, {K::Progress, uint64_t{3} << 30, 5001}}},
    };
    for (const Case& c : cases) {
        // A fresh map for each case, so no position carries over between cases.
        TZipProgressMap map;
        for (const Step& s : c.steps) {
            map.ZipProgress(s.kind, s.size);
            EXPECT_EQ(map.Position(), s.position) << c.what;
        }
        EXPECT_EQ(map.Maximum(), 10001) << c.what;
        EXPECT_EQ(map.Step(), 100) << c.what;
    }
}
