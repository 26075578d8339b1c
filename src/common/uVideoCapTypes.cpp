/*
 * Formats media times as hours, minutes and seconds; negative times show as zero, and the hours
 * wrap every 24.
 */
#include "uVideoCapTypes.h"

namespace tavlo {

QString FormatMediaTime(int64_t units) {
    if (units < 0) units = 0;
    const int64_t ms = units / 10000;
    const int64_t inDay = ms % 86'400'000;
    const int64_t seconds = inDay / 1000;
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600)
        .arg((seconds / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace tavlo
