/*
 * Finds the first on-screen keyboard from a fixed preference list on the executable search path
 * and launches it as a detached process. When none is found or it fails to start, it returns false
 * and, if the caller asked, a readable reason.
 */
#include "uScreenKeyboard.h"

#include <QProcess>
#include <QStandardPaths>

namespace tavlo {

QStringList ScreenKeyboardPrograms() {
    return {QStringLiteral("onboard"), QStringLiteral("florence")};
}

QString FindScreenKeyboard() {
    for (const QString& name : ScreenKeyboardPrograms()) {
        const QString path = QStandardPaths::findExecutable(name);
        if (!path.isEmpty()) return path;
    }
    return {};
}

bool StartScreenKeyboard(QString* error) {
    const QString program = FindScreenKeyboard();
    if (program.isEmpty()) {
        // The message lists every candidate, joined with " or ", so the user learns which program
        // to install.
        if (error)
            *error = QStringLiteral("No on-screen keyboard is installed (%1).")
                         .arg(ScreenKeyboardPrograms().join(QStringLiteral(" or ")));
        return false;
    }
    // Detached, so the keyboard outlives this program and its exit is never waited for.
    if (!QProcess::startDetached(program, {})) {
        if (error)
            *error = QStringLiteral("The on-screen keyboard %1 could not start.").arg(program);
        return false;
    }
    return true;
}

} // namespace tavlo
