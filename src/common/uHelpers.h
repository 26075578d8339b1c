// Small helpers every part of both programs uses.
#pragma once

#include <QDateTime>
#include <QString>

#include <cmath>
#include <cstdint>
#include <exception>

namespace tavlo {

// Round to the nearest integer, halves to even (0.5 -> 0, 1.5 -> 2, 2.5 -> 2, -0.5 -> 0).
// Every scaled coordinate goes through this.
inline int32_t RoundHalfEven(double v) {
    const double r = std::nearbyint(v); // the default rounding mode is to nearest, ties to even
    if (!(r >= -2147483648.0 && r <= 2147483647.0))
        return r > 0 ? INT32_MAX : (r < 0 ? INT32_MIN : 0);
    return static_cast<int32_t>(r);
}

// "YYYYMMDDHHNNSSZZZ": local time from year to milliseconds, the stem of generated file names.
QString TimeStampName(const QDateTime& now);

// The operating-system name the programs branch on. Every system this runs on is of the
// current generation, which the programs know as "Vista".
QString OSName();

// Date-times in files are days since 30 December 1899, the fraction being the time of day.
// Before that day the whole days are negative while the fraction still counts forward from
// midnight (-1.25 is 29 December 1899, 06:00).
double DateTimeToDays(const QDateTime& local);
QDateTime DaysToDateTime(double days);

// A file name taken from a document may only name a file inside its folder: not empty, no
// separator, not "." or "..", no NUL, no drive ("C:").
bool IsBareFileName(const QString& name);

// The folder of files that live beside the program (Paper, Language, profiles, ...):
// $TAVLO_DATA_DIR when set, else <program folder>/../share/tavlo, which holds in the build tree
// and in an installed tree alike.
QString ProgramDataFolder();

// The private per-user folder of the work and cache folders (a document's, a recording's) and of
// export's unpacked documents: unsaved lessons of hundreds of MB that crash recovery needs, so
// it lives on disk. $XDG_STATE_HOME/tavlo (only an absolute XDG_STATE_HOME counts), else
// ~/.local/state/tavlo, made with mode 0700 together with any missing parent. A folder there that
// is a link, not a folder, another user's or writable by others is refused (throws
// std::runtime_error naming it); one of ours that others may only read is tightened to 0700. A
// home that is read-only or otherwise unusable falls back to PrivateRuntimeRoot() with a warning
// ("tavlo.paths"), logged once however often this is asked.
QString PrivateStateRoot();

// The private per-user runtime folder (mode 0700) of what is small and lives only as long as the
// session: the single-instance lock and socket, spool files. $XDG_RUNTIME_DIR when it is ours and
// private, else "tavlo-<uid>" under the temporary folder, created when missing. A folder there
// that is not ours, not private or a link is refused (throws std::runtime_error), so no other
// user can plant files or links in it.
QString PrivateRuntimeRoot();

// An exception's message as the teacher is shown it.
QString ErrorText(const std::exception& ex);

// The hourglass while an operation runs, restored however the operation ends.
class TWaitCursor {
public:
    TWaitCursor();
    ~TWaitCursor();
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;
};

} // namespace tavlo
