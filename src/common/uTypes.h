// Drawing objects, stroke points and recording log entries: the document's data.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace tavlo {

struct TIntPoint {
    int32_t X = 0;
    int32_t Y = 0;
    friend bool operator==(const TIntPoint&, const TIntPoint&) = default;
};

struct TFloatPoint {
    float X = 0;
    float Y = 0;
    friend bool operator==(const TFloatPoint&, const TFloatPoint&) = default;
};

// Left, top, width, height.
struct TFloatRect {
    float Left = 0;
    float Top = 0;
    float Width = 0;
    float Height = 0;
    friend bool operator==(const TFloatRect&, const TFloatRect&) = default;
};

// Top-left, top-right, bottom-right, bottom-left.
using TCorners = std::array<TFloatPoint, 4>;

// Object kinds. 2..10 double as the drawing tool ids of CurrentTool.
enum TObjKind : uint8_t {
    kindBackground = 0,
    kindPicture = 1,
    kindFreePen = 2,
    kindBrushPen = 3,
    kindLine = 4,
    kindRectangle = 5,
    kindFillRectangle = 6,
    kindEllipse = 7,
    kindFillEllipse = 8,
    kindBArrow = 9,
    kindEArrow = 10,
    kindNoteShown = 22,
    kindEraseAll = 23,
    kindEraseOne = 24,
    kindZoom = 25,
    kindScroll = 26,
};

// Where the toolbar is; the settings store the number as ToolPos.
enum class TToolbarPosition : int {
    None = 0, // nothing placed yet
    Bottom = 1,
    Top = 2,
    Left = 3,
    Right = 4,
    Floating = 5, // the floating palette
};

// The tools (CurrentTool). A figure tool's number is the kind of the object it draws.
enum class TTool : int {
    Image = 1,
    FreePen = 2,
    BrushPen = 3,
    Line = 4,
    Rectangle = 5,
    FillRectangle = 6,
    Ellipse = 7,
    FillEllipse = 8,
    BArrow = 9,
    EArrow = 10,
    Select = 11,
    EraserAll = 12,
    EraserSel = 13,
    EraserFreeSel = 14,
    ZoomFixed = 15,
    ZoomRect = 16,
    ZoomIn = 17,
    ZoomOut = 18,
    MoveAll = 27,
};
// The figure tools, free pen to end arrow, by the figure choice 1-9 of the menus.
constexpr TTool FigureTool(int choice) {
    return static_cast<TTool>(choice + 1);
}
constexpr bool IsFigureTool(TTool t) {
    return t >= TTool::FreePen && t <= TTool::EArrow;
}

// Values of TDrawObj::Action and of the change code in a recording detail.
enum TActionCode : uint8_t {
    actDrawn = 0,
    actMoved = 19, // move, or Reset Property
    actResized = 20,
    actRotated = 21,
    actErased = 24,
    actPasted = 28,
};

enum TDrawClass : uint8_t {
    dcOther = 0, // pictures and everything that is not a stroke or figure
    dcStroke = 1,
    dcFigure = 3,
};

enum TPointPhase : uint8_t {
    phDown = 1,
    phMove = 2,
    phUp = 3,
};

// The persistent fields of a drawing object, in the order they are stored in "MainEvt.evt".
// FileName holds the raw bytes of a short string (at most 255).
struct TDrawRecord {
    uint8_t Kind = 0;
    uint8_t Action = 0;
    uint8_t Reserved6 = 0;
    int32_t RefId = 0;
    int32_t Id = 0;
    double Time = 0.0;
    int32_t Reserved24 = 0;
    int32_t NoteNo = 0;
    int32_t BaseWidth = 0;
    int32_t BaseHeight = 0;
    uint8_t DrawClass = 0;
    uint8_t UsedPressure = 0;
    TIntPoint StartPt;
    TIntPoint EndPt;
    TIntPoint CurStart;
    TIntPoint CurEnd;
    TIntPoint LineStart;
    TIntPoint LineEnd;
    TFloatRect OrgBounds;
    TFloatRect Bounds;
    TCorners OrgCorners{};
    TCorners Corners{};
    uint32_t Color = 0; // 0x00BBGGRR
    int32_t LineWidth = 0;
    uint8_t Transparent = 0;
    float PrevAngle = 0;
    float Angle = 0;
    std::string FileName;
    uint8_t Erased = 0;
    int32_t ZoomBits = 0;
    int32_t ScrollY = 0;
    int32_t ScrollX = 0;

    friend bool operator==(const TDrawRecord&, const TDrawRecord&) = default;
};

struct TDrawObj : TDrawRecord {
    // A note background that is a plain sheet in the note colour; never stored in files.
    uint8_t IsBlankNote = 0;

    // What a note shows of its own: pictures, strokes, lines, shapes and arrows (kinds 1-10), as
    // against backgrounds and events.
    bool isDrawable() const { return Kind >= kindPicture && Kind <= kindEArrow; }
    bool isStroke() const { return Kind == kindFreePen || Kind == kindBrushPen; }
    bool isFigure() const { return Kind >= kindLine && Kind <= kindEArrow; }
    bool isEvent() const { return Kind >= kindNoteShown; }
};

// One sampled stroke point ("Pts.evt"). PressureWidth is an 80-bit extended value in the
// file; in memory it is a double, which the file form holds exactly.
struct TPointRecord {
    int32_t ObjIndex = 0;
    double Time = 0.0;
    uint8_t Phase = 0;
    double PressureWidth = 0.0;
    float SpeedWidth = 0;
    TIntPoint OrgPt;
    TIntPoint CurPt;
    TIntPoint CurPt2;

    friend bool operator==(const TPointRecord&, const TPointRecord&) = default;
};
using TPoints = TPointRecord;

// Recording log: one event against the lecture clock.
struct TRecHeaderRecord {
    int32_t HeaderIndex = 0;
    int32_t ObjId = 0;
    uint8_t HeaderFlag = 0;
    double Time = 0.0;

    friend bool operator==(const TRecHeaderRecord&, const TRecHeaderRecord&) = default;
};
using TRecHeaderObj = TRecHeaderRecord;

// Recording log: a snapshot of an object after a change; Action carries the change code.
struct TRecDetailRecord : TDrawRecord {
    int32_t DetailIndex = 0;

    friend bool operator==(const TRecDetailRecord&, const TRecDetailRecord&) = default;
};

struct TRecDetailObj : TRecDetailRecord {
    uint8_t IsBlankNote = 0;
    uint8_t Reserved = 0;
};

// Recording log: a stroke point tied to the detail snapshot it belongs to.
struct TRecPointRecord : TPointRecord {
    int32_t DetailIndex = 0;

    friend bool operator==(const TRecPointRecord&, const TRecPointRecord&) = default;
};
using TRecPoints = TRecPointRecord;

} // namespace tavlo
