// The state of the canvas that the engines of both the drawing and the tool chrome read and
// change: the note shown, its zoom, the tool and pen, the lecture clock and the document's
// modified mark. Widgets keep their own state; this holds no window geometry.
#pragma once

#include "uTypes.h"

#include <cstdint>

namespace tavlo {

// What is being recorded (RecordState).
enum class TRecordState : int {
    None = 0,            // before the tool state's start-up
    Recording = 4,       // a voice or camera lecture
    ScreenRecording = 6, // the screen recorder
    Idle = 10,
};

// What the canvas window is (CanvasMode).
enum class TCanvasMode : int {
    Overlay = 1, // the transparent overlay over the desktop
    Whiteboard = 3,
};

struct TCanvasState {
    float ZoomFactor = 1.0f;
    int CurrentNote = 0; // 1-based; 0 while there is no note
    TTool CurrentTool = TTool::FreePen;
    TTool PreviousTool = TTool::FreePen; // saved by the zoom commands before they pick a zoom tool
    uint32_t PenColor = 0;               // TColor, 0x00BBGGRR
    int PenColorIndex = 0;               // index into PenColorTable; 16 = automatic colour
    int PenWidth = 1;                    // 1..10
    bool TransparentPen = false;
    TCanvasMode CanvasMode = TCanvasMode::Whiteboard;
    TRecordState RecordState = TRecordState::None;
    double LectureClock = 0.0;
    bool Drawing = false; // a gesture is in progress
    bool ModifiedFlag = false;
    bool HasFileName = false;
    int SystemLanguageId = 1033;
};

} // namespace tavlo
