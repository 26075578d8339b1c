#include "uHelpers.h"

namespace tavlo {

namespace {
const QDate kEpoch(1899, 12, 30);
constexpr double kMsPerDay = 86400000.0;
} // namespace

QString TimeStampName(const QDateTime& now) {
    return now.toString(QStringLiteral("yyyyMMddHHmmsszzz"));
}

QString OSName() { return QStringLiteral("Vista"); }

double DateTimeToDays(const QDateTime& local) {
    const qint64 days = kEpoch.daysTo(local.date());
    const double fraction = local.time().msecsSinceStartOfDay() / kMsPerDay;
    return days >= 0 ? static_cast<double>(days) + fraction : static_cast<double>(days) - fraction;
}

QDateTime DaysToDateTime(double value) {
    if (!std::isfinite(value) || std::abs(value) > 3.0e6)
        return {};
    double whole = std::trunc(value);
    qint64 ms = std::llround(std::abs(value - whole) * kMsPerDay);
    if (ms >= static_cast<qint64>(kMsPerDay)) { // rounding reached the next midnight
        ms = 0;
        whole += value >= 0 ? 1 : -1;
    }
    return QDateTime(kEpoch.addDays(static_cast<qint64>(whole)),
                     QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)));
}

} // namespace tavlo
