/*
 * Gives the test program a home of its own: the temporary folder is made by the member
 * initializer, then each environment variable gets a 0700 subfolder and is pointed at it. Any
 * failure is reported and leaves IsValid false; variables set before the failure stay set.
 */
#include "TestHome.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <sys/stat.h>

namespace tavlo::test {

TTestHome::TTestHome() : m_dir(QDir::tempPath() + QStringLiteral("/tavlo-test-XXXXXX")) {
    if (!m_dir.isValid()) {
        std::fprintf(stderr, "No home of their own for the tests: %s\n",
                     qPrintable(m_dir.errorString()));
        return;
    }
    const struct {
        const char* Variable;
        const char* Folder;
    } folders[] = {
        {"HOME", "home"},
        {"XDG_CONFIG_HOME", "config"},
        {"XDG_STATE_HOME", "state"},
        {"XDG_CACHE_HOME", "cache"},
        {"XDG_DATA_HOME", "data"},
        {"XDG_RUNTIME_DIR", "run"},
    };
    for (const auto& f : folders) {
        const QByteArray path = QFile::encodeName(m_dir.filePath(QLatin1String(f.Folder)));
        // 0700: the runtime folder counts only when private, and so does the state folder's.
        if (::mkdir(path.constData(), 0700) != 0) {
            std::fprintf(stderr, "No home of their own for the tests: %s: %s\n", path.constData(),
                         std::strerror(errno));
            return;
        }
        // Set only once its folder exists, so no variable ever names a missing folder.
        qputenv(f.Variable, path);
    }
    m_valid = true;
}

} // namespace tavlo::test
