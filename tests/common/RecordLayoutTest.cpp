// Each record layout checked against bytes built by hand at the documented offsets.
#include "ByteBuilder.h"
#include "uDrawStorage.h"
#include "uPtsStorage.h"
#include "uRecDetailStorage.h"
#include "uRecHeaderStorage.h"
#include "uRecPtsStorage.h"

#include <gtest/gtest.h>

using namespace tavlo;
using tavlo::test::TByteBuilder;

namespace {

// Every field gets its own value, most of them non-zero and some negative, so a field written at a
// wrong offset or with a wrong width shows up as a byte mismatch instead of matching by chance.
TDrawRecord sampleObject() {
    TDrawRecord r;
    r.Kind = 24;
    r.Action = 24;
    r.Reserved6 = 0x5A;
    r.RefId = -7;
    r.Id = 0x01020304;
    r.Time = -1.0;
    r.Reserved24 = 0x00FFEEDD;
    r.NoteNo = 3;
    r.BaseWidth = 1920;
    r.BaseHeight = 1080;
    r.DrawClass = 1;
    r.UsedPressure = 1;
    r.StartPt = {1, -2};
    r.EndPt = {3, 4};
    r.CurStart = {5, 6};
    r.CurEnd = {7, 8};
    r.LineStart = {9, 10};
    r.LineEnd = {11, 12};
    r.OrgBounds = {1.5f, 2.5f, 3.5f, 4.5f};
    r.Bounds = {-1.25f, 0.25f, 100.f, 200.f};
    r.OrgCorners = {{{1, 2}, {3, 4}, {5, 6}, {7, 8}}};
    r.Corners = {{{9, 10}, {11, 12}, {13, 14}, {15, 16}}};
    r.Color = 0x00FF01;
    r.LineWidth = 10;
    r.Transparent = 1;
    r.PrevAngle = 45.f;
    r.Angle = 90.f;
    r.FileName = "20261213011500123.bmp";
    r.Erased = 1;
    r.ZoomBits = 0x3FC00000; // 1.5f
    r.ScrollY = 77;
    r.ScrollX = -88;
    return r;
}

// The documented offsets of every field from Time on; a detail adds 4 to each.
void expectObjectBytes(TByteBuilder& b, const TDrawRecord& r, size_t s) {
    // Kind, Action, Reserved6, RefId and Id fill bytes 0 to 10 and are never shifted; `s` moves
    // only Time and the fields after it, so in a detail record Time starts at 15 instead of 11.
    b.u8(0, r.Kind).u8(1, r.Action).u8(2, r.Reserved6).i32(3, r.RefId).i32(7, r.Id);
    b.f64(11 + s, r.Time).i32(19 + s, r.Reserved24).i32(23 + s, r.NoteNo);
    b.i32(27 + s, r.BaseWidth).i32(31 + s, r.BaseHeight).u8(35 + s, r.DrawClass);
    b.u8(36 + s, r.UsedPressure);
    // Six integer points of 8 bytes each, X then Y, fill bytes 37 to 84; point i starts at 37 +
    // 8i, so LineEnd.Y lands at 41 + 40 = 81.
    const TIntPoint pts[] = {r.StartPt, r.EndPt, r.CurStart, r.CurEnd, r.LineStart, r.LineEnd};
    for (size_t i = 0; i < 6; ++i)
        b.i32(37 + s + 8 * i, pts[i].X).i32(41 + s + 8 * i, pts[i].Y);
    b.f32(85 + s, r.OrgBounds.Left).f32(89 + s, r.OrgBounds.Top);
    b.f32(93 + s, r.OrgBounds.Width).f32(97 + s, r.OrgBounds.Height);
    b.f32(101 + s, r.Bounds.Left).f32(105 + s, r.Bounds.Top);
    b.f32(109 + s, r.Bounds.Width).f32(113 + s, r.Bounds.Height);
    // The two corner arrays are written in one loop: OrgCorners fill bytes 117 to 148 and Corners
    // fill 149 to 180, 8 bytes per corner.
    for (size_t i = 0; i < 4; ++i) {
        b.f32(117 + s + 8 * i, r.OrgCorners[i].X).f32(121 + s + 8 * i, r.OrgCorners[i].Y);
        b.f32(149 + s + 8 * i, r.Corners[i].X).f32(153 + s + 8 * i, r.Corners[i].Y);
    }
    b.le(181 + s, r.Color, 4).i32(185 + s, r.LineWidth).u8(189 + s, r.Transparent);
    // The file name is a length-prefixed string at 198, and Erased follows at 454, so the string
    // slot is 256 bytes: one length byte plus room for 255 characters.
    b.f32(190 + s, r.PrevAngle).f32(194 + s, r.Angle).str(198 + s, r.FileName);
    b.u8(454 + s, r.Erased).i32(455 + s, r.ZoomBits).i32(459 + s, r.ScrollY);
    b.i32(463 + s, r.ScrollX);
}

// Writes one record through the storage and copies out its whole buffer, so the comparison also
// checks the record's total length.
template <class Storage>
std::vector<uint8_t> encode(const typename Storage::Record& r) {
    Storage s;
    s.Add(r);
    return {s.Bytes().begin(), s.Bytes().end()};
}

// The span refers to the by-value `bytes`, which lives until the function returns; First then
// moves to the single record so Current returns it.
template <class Storage>
typename Storage::Record decode(std::vector<uint8_t> bytes) {
    Storage s;
    s.LoadFromBytes(std::span<const uint8_t>(bytes));
    s.First();
    return s.Current();
}

TPointRecord samplePoint() {
    TPointRecord p;
    p.ObjIndex = 42;
    p.Time = 12.684;
    p.Phase = 2;
    p.PressureWidth = 3.0; // 80-bit: mantissa C000..., exponent 0x4000
    p.SpeedWidth = 7.25f;
    p.OrgPt = {100, 200};
    p.CurPt = {-1, -2};
    p.CurPt2 = {-3, 4};
    return p;
}

void expectPointBytes(TByteBuilder& b, const TPointRecord& p, size_t s) {
    // ObjIndex stays at 0 in both point layouts; a recording point's DetailIndex takes bytes 4 to
    // 7, so `s` shifts Time and everything after it.
    b.i32(0, p.ObjIndex).f64(4 + s, p.Time).u8(12 + s, p.Phase);
    // PressureWidth takes 10 bytes, 13 to 22, written raw in the order given by the comment in
    // samplePoint.
    b.raw(13 + s, {0, 0, 0, 0, 0, 0, 0, 0xC0, 0x00, 0x40});
    b.f32(23 + s, p.SpeedWidth);
    b.i32(27 + s, p.OrgPt.X).i32(31 + s, p.OrgPt.Y);
    b.i32(35 + s, p.CurPt.X).i32(39 + s, p.CurPt.Y);
    b.i32(43 + s, p.CurPt2.X).i32(47 + s, p.CurPt2.Y);
}

} // namespace

// The check runs both ways: the encoded sample must equal the 467 hand-built bytes, and decoding
// those bytes must give back an equal record.
TEST(RecordLayout, ObjectRecordIs467BytesAtDocumentedOffsets) {
    const TDrawRecord r = sampleObject();
    TByteBuilder expected(467);
    expectObjectBytes(expected, r, 0);
    EXPECT_EQ(encode<TDrawStorage>(r), expected.b);
    EXPECT_EQ(decode<TDrawStorage>(expected.b), r);
}

TEST(RecordLayout, PointRecordIs51BytesWithExtendedPressure) {
    const TPointRecord p = samplePoint();
    TByteBuilder expected(51);
    expectPointBytes(expected, p, 0);
    EXPECT_EQ(encode<TPtsStorage>(p), expected.b);
    EXPECT_EQ(decode<TPtsStorage>(expected.b), p);
}

TEST(RecordLayout, HeaderRecordIs17Bytes) {
    const TRecHeaderRecord h{5, 9, 0, 1.75};
    TByteBuilder expected(17);
    // Two 4-byte integers at 0 and 4, one byte at 8 and an 8-byte double at 9 make 17 bytes.
    expected.i32(0, 5).i32(4, 9).u8(8, 0).f64(9, 1.75);
    EXPECT_EQ(encode<TRecHeaderStorage>(h), expected.b);
    EXPECT_EQ(decode<TRecHeaderStorage>(expected.b), h);
}

TEST(RecordLayout, DetailRecordIs473BytesWithDetailIndexAfterId) {
    TRecDetailRecord d;
    // Assigning through the base reference copies every inherited field from the sample, so only
    // DetailIndex is new.
    static_cast<TDrawRecord&>(d) = sampleObject();
    d.DetailIndex = 0x0A0B0C0D;
    TByteBuilder expected(473);
    expectObjectBytes(expected, d, 4);
    // Written after expectObjectBytes, the index fills bytes 11 to 14, the gap left by shifting
    // the later fields by 4.
    expected.i32(11, d.DetailIndex);
    EXPECT_EQ(encode<TRecDetailStorage>(d), expected.b);
    EXPECT_EQ(decode<TRecDetailStorage>(expected.b), d);
}

TEST(RecordLayout, RecordingPointIs56BytesWithDetailIndexAfterObjIndex) {
    TRecPointRecord p;
    static_cast<TPointRecord&>(p) = samplePoint();
    p.DetailIndex = 31;
    TByteBuilder expected(56);
    expectPointBytes(expected, p, 4);
    // Fills bytes 4 to 7, the gap left by shifting every field after ObjIndex by 4.
    expected.i32(4, 31);
    EXPECT_EQ(encode<TRecPtsStorage>(p), expected.b);
    EXPECT_EQ(decode<TRecPtsStorage>(expected.b), p);
}

TEST(RecordLayout, ShortStringReadsOnlyItsLengthAndIgnoresTheRest) {
    // Garbage after the characters, as another writer may leave it.
    TByteBuilder b(467, 0xCC);
    b.str(198, "abc");
    EXPECT_EQ(decode<TDrawStorage>(b.b).FileName, "abc");

    TDrawRecord r;
    // 300 characters do not fit a one-byte length, so encoding stores 255 at offset 198 and keeps
    // only the first 255 characters.
    r.FileName = std::string(300, 'x'); // longer than a short string holds: cut to 255
    const auto bytes = encode<TDrawStorage>(r);
    EXPECT_EQ(bytes[198], 255);
    EXPECT_EQ(decode<TDrawStorage>(bytes).FileName, std::string(255, 'x'));
}
