// The members of an archive rather than its bytes: the input is a row of members (a name-length
// byte, the name, a 32-bit little-endian size, the data), packed by Tavlo's own writer so that
// every checksum is right, then opened. Mutations thus reach the reading of records, headers and
// the note list instead of stopping at a broken checksum.
#include "FuzzOpen.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>

using namespace tavlo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("members"));
    const QString archive = root.filePath(QStringLiteral("input.tvp"));
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    QFile::remove(archive);

    QStringList names;
    QSet<QString> seen;
    size_t at = 0;
    while (at < size) {
        const size_t nameLen = data[at++];
        if (nameLen > size - at) break;
        const QString name = QString::fromUtf8(reinterpret_cast<const char*>(data + at),
                                               static_cast<qsizetype>(nameLen));
        at += nameLen;
        if (size - at < 4) break;
        size_t dataLen =
            data[at] | (data[at + 1] << 8) | (data[at + 2] << 16) | (size_t{data[at + 3]} << 24);
        at += 4;
        dataLen = std::min(dataLen, size - at);
        if (IsBareFileName(name) && !seen.contains(name) && name.size() < 200) {
            QFile f(folder + QLatin1Char('/') + name);
            if (f.open(QIODevice::WriteOnly)) {
                f.write(reinterpret_cast<const char*>(data + at), static_cast<qint64>(dataLen));
                seen.insert(name);
                names.push_back(name);
            }
        }
        at += dataLen;
    }
    if (names.isEmpty()) return 0;
    try {
        TZipWriter writer(archive);
        for (const QString& name : names)
            writer.AddFile(folder, name);
        writer.Close({});
    } catch (const TArchiveError&) {
        return 0; // names the writer refuses to store (control characters)
    }
    fuzz::OpenBoth(archive, root.filePath(QStringLiteral("outside")));
    return 0;
}
