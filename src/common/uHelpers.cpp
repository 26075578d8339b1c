#include "uHelpers.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <cerrno>

#include <stdexcept>

#include <sys/stat.h>
#include <unistd.h>

namespace tavlo {

namespace {
const QDate kEpoch(1899, 12, 30);
constexpr double kMsPerDay = 86400000.0;
} // namespace

QString TimeStampName(const QDateTime& now) {
    return now.toString(QStringLiteral("yyyyMMddHHmmsszzz"));
}

QString OSName() {
    return QStringLiteral("Vista");
}

double DateTimeToDays(const QDateTime& local) {
    const qint64 days = kEpoch.daysTo(local.date());
    const double fraction = local.time().msecsSinceStartOfDay() / kMsPerDay;
    return days >= 0 ? static_cast<double>(days) + fraction : static_cast<double>(days) - fraction;
}

QDateTime DaysToDateTime(double value) {
    if (!std::isfinite(value) || std::abs(value) > 3.0e6) return {};
    double whole = std::trunc(value);
    qint64 ms = std::llround(std::abs(value - whole) * kMsPerDay);
    if (ms >= static_cast<qint64>(kMsPerDay)) { // rounding reached the next midnight
        ms = 0;
        whole += value >= 0 ? 1 : -1;
    }
    return QDateTime(kEpoch.addDays(static_cast<qint64>(whole)),
                     QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)));
}

bool IsBareFileName(const QString& name) {
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return false;
    for (const QChar c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() == 0) return false;
    if (name.size() >= 2 && name[1] == QLatin1Char(':') && name[0].unicode() < 0x80 &&
        name[0].isLetter())
        return false;
    return true;
}

QString ProgramDataFolder() {
    const QString env = qEnvironmentVariable("TAVLO_DATA_DIR");
    if (!env.isEmpty()) return QDir(env).absolutePath();
    return QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/tavlo"))
        .absolutePath();
}

namespace {
// True when `path` is a real directory (not a link) owned by us with no access for others.
bool isPrivateDir(const QString& path) {
    struct stat st {};
    if (lstat(QFile::encodeName(path).constData(), &st) != 0) return false;
    return S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 077) == 0;
}
} // namespace

QString PrivateTempRoot() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && isPrivateDir(runtime)) return QDir(runtime).absolutePath();

    const QString dir = QDir::tempPath() + QStringLiteral("/tavlo-") + QString::number(geteuid());
    const QByteArray native = QFile::encodeName(dir);
    if (mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        throw std::runtime_error("Cannot create the private folder " + dir.toStdString());
    if (!isPrivateDir(dir))
        throw std::runtime_error("The folder " + dir.toStdString() +
                                 " is not a private folder of this user; remove it and start "
                                 "again");
    return dir;
}

QString ErrorText(const std::exception& ex) {
    return QString::fromUtf8(ex.what());
}

TWaitCursor::TWaitCursor() {
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

TWaitCursor::~TWaitCursor() {
    QGuiApplication::restoreOverrideCursor();
}

} // namespace tavlo
