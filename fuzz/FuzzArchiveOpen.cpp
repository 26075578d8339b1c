// A whole project or contents file, as bytes: refused with a TArchiveError or opened, and
// nothing written outside the work folders.
#include "FuzzOpen.h"

#include <QFile>
#include <QTemporaryDir>

using namespace tavlo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir root;
    static const QString archive = root.filePath(QStringLiteral("input.tvp"));
    {
        QFile f(archive);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
        f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    fuzz::OpenBoth(archive, root.filePath(QStringLiteral("outside")));
    if (QDir(root.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
            .size() != 2)
        std::abort();
    return 0;
}
