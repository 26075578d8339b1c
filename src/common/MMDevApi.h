// The speaker and microphone volumes of the desktop: the default sink's (and, for recording, the
// default source's) volume on the sound server, in percent of its normal level.
#pragma once

#include <optional>

namespace tavlo {

// The default output's volume, 0..100 (the mean of its channels); nullopt when there is no sound
// server or no output.
std::optional<int> SpeakerVolume();
// Sets every channel of the default output to `percent` (0..100); false when it could not.
bool SetSpeakerVolume(int percent);

} // namespace tavlo
