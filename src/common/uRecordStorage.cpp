/*
 * Reads and writes whole record files through QFile. Each failure becomes a TFileError whose text
 * names the operation, the file and Qt's error string.
 */
#include "uRecordStorage.h"

#include <QFile>

namespace tavlo {

namespace {
std::string describe(const QFile& f) {
    return (f.fileName() + QStringLiteral(": ") + f.errorString()).toStdString();
}
} // namespace

TByteStream ReadWholeFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) throw TFileError("Cannot open " + describe(f));
    const qint64 size = f.size();
    TByteStream bytes(static_cast<size_t>(size));
    qint64 got = 0;
    // A read may return fewer bytes than asked for, so the loop repeats until the size is reached.
    // A result of 0 or less stops it, and the shortfall then throws.
    while (got < size) {
        const qint64 n = f.read(reinterpret_cast<char*>(bytes.data()) + got, size - got);
        if (n <= 0) break;
        got += n;
    }
    if (got != size) throw TFileError("Cannot read " + describe(f));
    return bytes;
}

void WriteWholeFile(const QString& path, std::span<const uint8_t> bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw TFileError("Cannot create " + describe(f));
    const qint64 size = static_cast<qint64>(bytes.size());
    // A short write or a failed flush throws at once; an error reported on close is checked after
    // it.
    if (f.write(reinterpret_cast<const char*>(bytes.data()), size) != size || !f.flush())
        throw TFileError("Cannot write " + describe(f));
    f.close();
    if (f.error() != QFileDevice::NoError) throw TFileError("Cannot write " + describe(f));
}

} // namespace tavlo
