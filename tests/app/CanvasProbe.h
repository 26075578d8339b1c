// What the canvas tests read and set of the window's private state: the canvas state, the
// settings and the parking and start-up flags, as commands of the running program set them.
#pragma once

#include "uCanvas.h"

namespace tavlo::test {

struct TCanvasProbe {
    static TCanvasState& State(TfrmCanvas& c) { return c.m_state; }
    static TSettings& Settings(TfrmCanvas& c) { return c.m_settings; }
    static bool FirstShow(const TfrmCanvas& c) { return c.m_firstShow; }
    static bool& ParkedForImport(TfrmCanvas& c) { return c.m_parkedForImport; }
    static int& PaletteLeftBeforePark(TfrmCanvas& c) { return c.m_paletteLeftBeforePark; }
};

inline TCanvasState& StateOf(TfrmCanvas& c) {
    return TCanvasProbe::State(c);
}
inline TSettings& SettingsOf(TfrmCanvas& c) {
    return TCanvasProbe::Settings(c);
}

} // namespace tavlo::test
