#include "uHelpers.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QMutex>

#include <cerrno>
#include <cstring>

#include <stdexcept>

#include <fcntl.h>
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

Q_LOGGING_CATEGORY(lcPaths, "tavlo.paths", QtWarningMsg)

// True when `path` is a real directory (not a link) owned by us with no access for others.
bool isPrivateDir(const QString& path) {
    struct stat st {};
    if (lstat(QFile::encodeName(path).constData(), &st) != 0) return false;
    return S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 077) == 0;
}

// The state folder cannot be made or written: the home is read-only, missing, or has a file where
// a folder belongs. No sign of tampering, so the runtime folder may stand in.
struct TUnusableHome {
    QString Why;
};

// What failed on `path`, with errno's text: to be called right after the failing call.
TUnusableHome failed(const QString& path, const char* what) {
    const QString error = QString::fromLocal8Bit(std::strerror(errno));
    return {path + QLatin1Char(' ') + QLatin1String(what) + QStringLiteral(": ") + error};
}

[[noreturn]] void refuse(const QString& folder, const char* why) {
    throw std::runtime_error("The folder " + folder.toStdString() + " " + why +
                             "; remove it and start again");
}

// Makes `path` with any missing parent, each with mode 0700 (what the base directory layout asks
// of the folders it has to create).
void makePrivatePath(const QString& path) {
    for (qsizetype end = 1; end <= path.size(); ++end) {
        if (end < path.size() && path[end] != QLatin1Char('/')) continue;
        const QString part = path.left(end);
        if (mkdir(QFile::encodeName(part).constData(), 0700) != 0 && errno != EEXIST)
            throw failed(part, "cannot be created");
    }
}

// The state folder, checked as the runtime folder is: a link or a folder that another user owns
// or could write into may hold links planted to redirect our writes and deletes, so it is
// refused. A folder of ours that others may only read or enter (0755 from a hand-made mkdir) is
// tightened instead: nobody else could have put anything into it, and from now on nobody else
// reads the lessons in it. The checks and the tightening act on one open descriptor, so the folder
// cannot be swapped for a link between them.
QString stateRoot() {
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    if (!QDir::isAbsolutePath(base)) { // a relative value would depend on the current folder
        const QString home = qEnvironmentVariable("HOME");
        if (!QDir::isAbsolutePath(home))
            throw TUnusableHome{QStringLiteral("there is no home folder (HOME is not an absolute "
                                               "path)")};
        base = home + QStringLiteral("/.local/state");
    }
    const QString root = QDir::cleanPath(base + QStringLiteral("/tavlo"));
    makePrivatePath(root);

    const QByteArray native = QFile::encodeName(root);
    struct stat st {};
    if (lstat(native.constData(), &st) != 0) throw failed(root, "cannot be read");
    if (S_ISLNK(st.st_mode)) refuse(root, "is a link, not a folder of Tavlo's own");
    if (!S_ISDIR(st.st_mode)) refuse(root, "is not a folder");
    const int fd = open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ELOOP || errno == ENOTDIR) refuse(root, "was replaced while it was checked");
        throw failed(root, "cannot be opened");
    }
    const struct TClose {
        int Fd;
        ~TClose() { close(Fd); }
    } closer{fd};
    if (fstat(fd, &st) != 0) throw failed(root, "cannot be read");
    if (st.st_uid != geteuid()) refuse(root, "belongs to another user");
    if (st.st_mode & (S_IWGRP | S_IWOTH)) refuse(root, "can be written by other users");
    if (access(native.constData(), W_OK | X_OK) != 0) throw failed(root, "cannot be written");
    if ((st.st_mode & 077) != 0 && fchmod(fd, 0700) != 0)
        throw failed(root, "cannot be made private");
    return root;
}

// Every new document asks for the folder again; a home that stays unusable is reported once.
void warnOnce(const QString& text) {
    static QMutex mutex;
    static QString last;
    const QMutexLocker lock(&mutex);
    if (text == last) return;
    last = text;
    qCWarning(lcPaths).noquote() << text;
}

} // namespace

QString PrivateStateRoot() {
    try {
        return stateRoot();
    } catch (const TUnusableHome& unusable) {
        const QString runtime = PrivateRuntimeRoot();
        warnOnce(QStringLiteral("The state folder cannot be used (%1); work and cache folders go "
                                "to %2, which a power cut empties")
                     .arg(unusable.Why, runtime));
        return runtime;
    }
}

QString PrivateRuntimeRoot() {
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
