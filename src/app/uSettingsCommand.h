// The Configuration command: the settings dialog over the canvas, and what its changes ask of
// the notes (plain notes repainted, cached notes rendered again with a progress window), the
// toolbar and the pens.
#pragma once

namespace tavlo {

class TfrmCanvas;

void RunSettingsDialog(TfrmCanvas& canvas);

} // namespace tavlo
