// Byte layouts of the five record files. Offsets are written out once here; the codecs place
// every field at its offset through the bounds-checked cursor.
#pragma once

#include "uLeCursor.h"
#include "uTypes.h"

#include <cstddef>
#include <span>

namespace tavlo {

// "MainEvt.evt": one drawing object, 467 bytes.
namespace DrawLayout {
constexpr size_t Kind = 0, Action = 1, Reserved6 = 2, RefId = 3, Id = 7;
// From Time on, a recording detail has the same fields 4 bytes further on.
constexpr size_t Time = 11, Reserved24 = 19, NoteNo = 23, BaseWidth = 27, BaseHeight = 31,
                 DrawClass = 35, UsedPressure = 36, StartPt = 37, EndPt = 45, CurStart = 53,
                 CurEnd = 61, LineStart = 69, LineEnd = 77, OrgBounds = 85, Bounds = 101,
                 OrgCorners = 117, Corners = 149, Color = 181, LineWidth = 185, Transparent = 189,
                 PrevAngle = 190, Angle = 194, FileName = 198, FileNameWidth = 256, Erased = 454,
                 ZoomBits = 455, ScrollY = 459, ScrollX = 463;
constexpr size_t Size = 467;
static_assert(FileName + FileNameWidth == Erased);
static_assert(ScrollX + 4 == Size);
} // namespace DrawLayout

// "RecDetail.evt": a drawing object snapshot with DetailIndex after Id, 473 bytes.
namespace DetailLayout {
constexpr size_t DetailIndex = 11;
constexpr size_t Shift = 4; // every field from Time on sits this much later than in MainEvt
constexpr size_t Unused = DrawLayout::ScrollX + Shift + 4;
constexpr size_t Size = 473;
static_assert(DrawLayout::Time + Shift == 15);
static_assert(Unused == 471 && Unused + 2 == Size);
} // namespace DetailLayout

// "Pts.evt": one stroke point, 51 bytes.
namespace PointLayout {
constexpr size_t ObjIndex = 0;
// From Time on, a recording point has the same fields 4 bytes further on.
constexpr size_t Time = 4, Phase = 12, PressureWidth = 13, SpeedWidth = 23, OrgPt = 27, CurPt = 35,
                 CurPt2 = 43;
constexpr size_t Size = 51;
static_assert(CurPt2 + 8 == Size);
} // namespace PointLayout

// "RecPts.evt": a stroke point with DetailIndex after ObjIndex, 56 bytes.
namespace RecPointLayout {
constexpr size_t DetailIndex = 4;
constexpr size_t Shift = 4;
constexpr size_t Unused = PointLayout::CurPt2 + Shift + 8;
constexpr size_t Size = 56;
static_assert(Unused == 55 && Unused + 1 == Size);
} // namespace RecPointLayout

// "RecHeader.evt": one logged event, 17 bytes.
namespace HeaderLayout {
constexpr size_t HeaderIndex = 0, ObjId = 4, HeaderFlag = 8, Time = 9;
constexpr size_t Size = 17;
static_assert(Time + 8 == Size);
} // namespace HeaderLayout

struct TDrawRecordCodec {
    using Record = TDrawRecord;
    static constexpr size_t Size = DrawLayout::Size;
    static void Encode(const Record& r, std::span<uint8_t, Size> out);
    static void Decode(std::span<const uint8_t, Size> in, Record& r);
};

struct TPointRecordCodec {
    using Record = TPointRecord;
    static constexpr size_t Size = PointLayout::Size;
    static void Encode(const Record& r, std::span<uint8_t, Size> out);
    static void Decode(std::span<const uint8_t, Size> in, Record& r);
};

struct TRecHeaderRecordCodec {
    using Record = TRecHeaderRecord;
    static constexpr size_t Size = HeaderLayout::Size;
    static void Encode(const Record& r, std::span<uint8_t, Size> out);
    static void Decode(std::span<const uint8_t, Size> in, Record& r);
};

struct TRecDetailRecordCodec {
    using Record = TRecDetailRecord;
    static constexpr size_t Size = DetailLayout::Size;
    static void Encode(const Record& r, std::span<uint8_t, Size> out);
    static void Decode(std::span<const uint8_t, Size> in, Record& r);
};

struct TRecPointRecordCodec {
    using Record = TRecPointRecord;
    static constexpr size_t Size = RecPointLayout::Size;
    static void Encode(const Record& r, std::span<uint8_t, Size> out);
    static void Decode(std::span<const uint8_t, Size> in, Record& r);
};

} // namespace tavlo
