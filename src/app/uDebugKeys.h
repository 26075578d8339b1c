// Keys that drive the canvas from scripts (screenshots, xdotool runs).
#pragma once

class QKeyEvent;

namespace tavlo {

class TfrmCanvas;

// Handles `e` when TAVLO_DEBUG_KEYS=1 and it is one of the keys; false otherwise.
bool DebugKey(TfrmCanvas& canvas, QKeyEvent* e);

} // namespace tavlo
