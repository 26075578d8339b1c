/*
 * Encodes and decodes each record type at its fixed byte offsets through the little-endian
 * cursors. Drawing objects and recording details share one pair of field routines, as do stroke
 * points and recording points. The recording variants call these with a 4-byte shift and then
 * place their extra index in the gap this opens. Decoding mirrors encoding field by field, so a
 * field added to one routine must be added to the other at the same offset.
 */
#include "uRecordCodecs.h"

namespace tavlo {

// Builds the message from its parts; for example what "i32", at 465, width 4 and size 467 give
// "i32 of 4 bytes at offset 465 crosses the end of a 467-byte buffer".
void ThrowBoundsError(const char* what, size_t at, size_t width, size_t size) {
    throw TBoundsError(std::string(what) + " of " + std::to_string(width) + " bytes at offset " +
                       std::to_string(at) + " crosses the end of a " + std::to_string(size) +
                       "-byte buffer");
}

namespace {

// A point is X and then Y as two i32 values, 8 bytes in all, which is why point offsets step by 8
// (StartPt 37, EndPt 45).
void putPoint(TLeWriter& w, size_t at, const TIntPoint& p) {
    w.i32(at, p.X);
    w.i32(at + 4, p.Y);
}
TIntPoint getPoint(const TLeReader& r, size_t at) {
    return {r.i32(at), r.i32(at + 4)};
}

// A rect is four f32 values in the order Left, Top, Width, Height, 16 bytes in all (OrgBounds 85,
// Bounds 101).
void putRect(TLeWriter& w, size_t at, const TFloatRect& b) {
    w.f32(at, b.Left);
    w.f32(at + 4, b.Top);
    w.f32(at + 8, b.Width);
    w.f32(at + 12, b.Height);
}
TFloatRect getRect(const TLeReader& r, size_t at) {
    return {r.f32(at), r.f32(at + 4), r.f32(at + 8), r.f32(at + 12)};
}

// Corner i sits at at + 8*i as an f32 X and then Y. For OrgCorners at 117, corner 2 is at 133 and
// 137, and the four corners take 32 bytes, so Corners starts at 149.
void putCorners(TLeWriter& w, size_t at, const TCorners& c) {
    for (size_t i = 0; i < 4; ++i) {
        w.f32(at + 8 * i, c[i].X);
        w.f32(at + 8 * i + 4, c[i].Y);
    }
}
TCorners getCorners(const TLeReader& r, size_t at) {
    TCorners c;
    for (size_t i = 0; i < 4; ++i)
        c[i] = {r.f32(at + 8 * i), r.f32(at + 8 * i + 4)};
    return c;
}

// Shared by the object and detail codecs (and the point codecs below): every field, those from
// Time on moved by `s` bytes. Kept inline so that, with the record size known, the compiler can
// fold the cursor's bounds checks.
inline void EncodeDrawFields(TLeWriter& w, const TDrawRecord& r, size_t s) {
    namespace L = DrawLayout;
    w.u8(L::Kind, r.Kind);
    w.u8(L::Action, r.Action);
    w.u8(L::Reserved6, r.Reserved6);
    w.i32(L::RefId, r.RefId);
    w.i32(L::Id, r.Id);
    // The fields before Time never move. In a detail, the shift of 4 frees bytes 11 to 14 for
    // DetailIndex, so Time lands at 15.
    w.f64(L::Time + s, r.Time);
    w.i32(L::Reserved24 + s, r.Reserved24);
    w.i32(L::NoteNo + s, r.NoteNo);
    w.i32(L::BaseWidth + s, r.BaseWidth);
    w.i32(L::BaseHeight + s, r.BaseHeight);
    w.u8(L::DrawClass + s, r.DrawClass);
    w.u8(L::UsedPressure + s, r.UsedPressure);
    putPoint(w, L::StartPt + s, r.StartPt);
    putPoint(w, L::EndPt + s, r.EndPt);
    putPoint(w, L::CurStart + s, r.CurStart);
    putPoint(w, L::CurEnd + s, r.CurEnd);
    putPoint(w, L::LineStart + s, r.LineStart);
    putPoint(w, L::LineEnd + s, r.LineEnd);
    putRect(w, L::OrgBounds + s, r.OrgBounds);
    putRect(w, L::Bounds + s, r.Bounds);
    putCorners(w, L::OrgCorners + s, r.OrgCorners);
    putCorners(w, L::Corners + s, r.Corners);
    w.u32(L::Color + s, r.Color);
    w.i32(L::LineWidth + s, r.LineWidth);
    w.u8(L::Transparent + s, r.Transparent);
    w.f32(L::PrevAngle + s, r.PrevAngle);
    w.f32(L::Angle + s, r.Angle);
    // The name always occupies the full 256-byte width, so Erased follows at 454 plus the shift,
    // whatever the name's length.
    w.shortString(L::FileName + s, L::FileNameWidth, r.FileName);
    w.u8(L::Erased + s, r.Erased);
    w.i32(L::ZoomBits + s, r.ZoomBits);
    w.i32(L::ScrollY + s, r.ScrollY);
    w.i32(L::ScrollX + s, r.ScrollX);
}

inline void DecodeDrawFields(const TLeReader& rd, TDrawRecord& r, size_t s) {
    namespace L = DrawLayout;
    r.Kind = rd.u8(L::Kind);
    r.Action = rd.u8(L::Action);
    r.Reserved6 = rd.u8(L::Reserved6);
    r.RefId = rd.i32(L::RefId);
    r.Id = rd.i32(L::Id);
    r.Time = rd.f64(L::Time + s);
    r.Reserved24 = rd.i32(L::Reserved24 + s);
    r.NoteNo = rd.i32(L::NoteNo + s);
    r.BaseWidth = rd.i32(L::BaseWidth + s);
    r.BaseHeight = rd.i32(L::BaseHeight + s);
    r.DrawClass = rd.u8(L::DrawClass + s);
    r.UsedPressure = rd.u8(L::UsedPressure + s);
    r.StartPt = getPoint(rd, L::StartPt + s);
    r.EndPt = getPoint(rd, L::EndPt + s);
    r.CurStart = getPoint(rd, L::CurStart + s);
    r.CurEnd = getPoint(rd, L::CurEnd + s);
    r.LineStart = getPoint(rd, L::LineStart + s);
    r.LineEnd = getPoint(rd, L::LineEnd + s);
    r.OrgBounds = getRect(rd, L::OrgBounds + s);
    r.Bounds = getRect(rd, L::Bounds + s);
    r.OrgCorners = getCorners(rd, L::OrgCorners + s);
    r.Corners = getCorners(rd, L::Corners + s);
    r.Color = rd.u32(L::Color + s);
    r.LineWidth = rd.i32(L::LineWidth + s);
    r.Transparent = rd.u8(L::Transparent + s);
    r.PrevAngle = rd.f32(L::PrevAngle + s);
    r.Angle = rd.f32(L::Angle + s);
    r.FileName = rd.shortString(L::FileName + s, L::FileNameWidth);
    r.Erased = rd.u8(L::Erased + s);
    r.ZoomBits = rd.i32(L::ZoomBits + s);
    r.ScrollY = rd.i32(L::ScrollY + s);
    r.ScrollX = rd.i32(L::ScrollX + s);
}

inline void EncodePointFields(TLeWriter& w, const TPointRecord& r, size_t s) {
    namespace L = PointLayout;
    // ObjIndex is never shifted. In a recording point, DetailIndex takes bytes 4 to 7, so Time
    // moves to 8.
    w.i32(L::ObjIndex, r.ObjIndex);
    w.f64(L::Time + s, r.Time);
    w.u8(L::Phase + s, r.Phase);
    // The 80-bit extended value takes 10 bytes, from 13 up to SpeedWidth at 23.
    w.ext80(L::PressureWidth + s, r.PressureWidth);
    w.f32(L::SpeedWidth + s, r.SpeedWidth);
    putPoint(w, L::OrgPt + s, r.OrgPt);
    putPoint(w, L::CurPt + s, r.CurPt);
    putPoint(w, L::CurPt2 + s, r.CurPt2);
}

inline void DecodePointFields(const TLeReader& rd, TPointRecord& r, size_t s) {
    namespace L = PointLayout;
    r.ObjIndex = rd.i32(L::ObjIndex);
    r.Time = rd.f64(L::Time + s);
    r.Phase = rd.u8(L::Phase + s);
    r.PressureWidth = rd.ext80(L::PressureWidth + s);
    r.SpeedWidth = rd.f32(L::SpeedWidth + s);
    r.OrgPt = getPoint(rd, L::OrgPt + s);
    r.CurPt = getPoint(rd, L::CurPt + s);
    r.CurPt2 = getPoint(rd, L::CurPt2 + s);
}

} // namespace

// A drawing object uses the shared fields with no shift and has no bytes of its own.
void TDrawRecordCodec::Encode(const Record& r, std::span<uint8_t, Size> out) {
    TLeWriter w(out);
    EncodeDrawFields(w, r, 0);
}
void TDrawRecordCodec::Decode(std::span<const uint8_t, Size> in, Record& r) {
    DecodeDrawFields(TLeReader(in), r, 0);
}

void TPointRecordCodec::Encode(const Record& r, std::span<uint8_t, Size> out) {
    TLeWriter w(out);
    EncodePointFields(w, r, 0);
}
void TPointRecordCodec::Decode(std::span<const uint8_t, Size> in, Record& r) {
    DecodePointFields(TLeReader(in), r, 0);
}

void TRecHeaderRecordCodec::Encode(const Record& r, std::span<uint8_t, Size> out) {
    namespace L = HeaderLayout;
    TLeWriter w(out);
    // The fields are packed with no alignment: the 1-byte HeaderFlag at 8 puts the f64 Time at 9.
    w.i32(L::HeaderIndex, r.HeaderIndex);
    w.i32(L::ObjId, r.ObjId);
    w.u8(L::HeaderFlag, r.HeaderFlag);
    w.f64(L::Time, r.Time);
}
void TRecHeaderRecordCodec::Decode(std::span<const uint8_t, Size> in, Record& r) {
    namespace L = HeaderLayout;
    const TLeReader rd(in);
    r.HeaderIndex = rd.i32(L::HeaderIndex);
    r.ObjId = rd.i32(L::ObjId);
    r.HeaderFlag = rd.u8(L::HeaderFlag);
    r.Time = rd.f64(L::Time);
}

void TRecDetailRecordCodec::Encode(const Record& r, std::span<uint8_t, Size> out) {
    TLeWriter w(out);
    // The shared fields go 4 bytes later, and DetailIndex fills the gap at 11 that this leaves.
    EncodeDrawFields(w, r, DetailLayout::Shift);
    w.i32(DetailLayout::DetailIndex, r.DetailIndex);
    // Bytes 471 and 472 are zeroed here even though Add already zero-fills its buffer. The output
    // therefore does not depend on what the caller's buffer held.
    w.zero(DetailLayout::Unused, 2);
}
void TRecDetailRecordCodec::Decode(std::span<const uint8_t, Size> in, Record& r) {
    const TLeReader rd(in);
    DecodeDrawFields(rd, r, DetailLayout::Shift);
    // The two trailing bytes are not read, so whatever they hold in a file is dropped.
    r.DetailIndex = rd.i32(DetailLayout::DetailIndex);
}

void TRecPointRecordCodec::Encode(const Record& r, std::span<uint8_t, Size> out) {
    TLeWriter w(out);
    EncodePointFields(w, r, RecPointLayout::Shift);
    w.i32(RecPointLayout::DetailIndex, r.DetailIndex);
    // The last byte, 55, is always written as 0 and is not read back.
    w.u8(RecPointLayout::Unused, 0);
}
void TRecPointRecordCodec::Decode(std::span<const uint8_t, Size> in, Record& r) {
    const TLeReader rd(in);
    DecodePointFields(rd, r, RecPointLayout::Shift);
    r.DetailIndex = rd.i32(RecPointLayout::DetailIndex);
}

} // namespace tavlo
