// Values shared by the capture and playback object and its windows.
#pragma once

#include <QString>

#include <cstdint>

namespace tavlo {

// The media object's state: Failed (nothing could be opened; also before any opening), Ready
// (opened, not started), Stopped, Running, Paused.
enum class TMediaState { Failed, Ready, Stopped, Running, Paused };

// Media times are 100-ns units.
constexpr int64_t kMediaUnitsPerSecond = 10'000'000;

// H:MM:SS of a media time, the hours wrapping at 24 ("0:00:00" for 0, 25 h gives "1:00:00").
QString FormatMediaTime(int64_t units);

// The events the media object posts to its owner (the window message of a graph event) and the
// codes it reports through NextEvent.
constexpr int kMediaEventNotify = 0x8065; // WM_APP + 101
constexpr long ecComplete = 1;            // the end of the stream was played

} // namespace tavlo
