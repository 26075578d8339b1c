/*
 * Rules of the shell, computed mostly from their arguments: the canvas rectangle from the screen
 * layout, the canvas font by language id, the save question, what a path handed over by a second
 * start asks for, and the removal of page files. Only HandOverFor and DeletePageFiles read or
 * change the file system.
 */
#include "uShell.h"

#include "uHelpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>

namespace tavlo {

QRect CanvasBounds(const TScreenLayout& screens, bool useDual) {
    const QRect& p = screens.Primary;
    // Example: primary (0,0,1920x1080), virtual desktop left -1280, width 3200, gives
    // (-1280,0,3200x1080).
    if (screens.Count > 1 && useDual)
        return QRect(screens.Virtual.left(), p.top(), screens.Virtual.width(), p.height());
    return p;
}

TCanvasFont CanvasFontFor(int id) {
    switch (id) {
    case 1041:
        return {QStringLiteral("MS UI Gothic"), 9};
    case 2052:
    case 4100:
        return {QStringLiteral("simsun"), 9};
    default:
        return {QStringLiteral("Tahoma"), 8};
    }
}

TSaveQuestion SaveQuestionFor(bool hasFileName, bool closing, bool modified) {
    // Only the two flags are set; the archive engine's rule decides.
    TProjectState state;
    state.HasFileName = hasFileName;
    state.ModifiedFlag = modified;
    return SaveQuestionFor(state, closing);
}

namespace {
// Looks only at the file name, so a dot in a folder name is ignored: "a.b/notes.tvc" gives ".TVC",
// and a name without a dot gives an empty suffix.
QString upperSuffix(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot).toUpper();
}
} // namespace

THandOver HandOverFor(const QByteArray& text) {
    THandOver h;
    // Empty text leaves the action at Ignore with an empty path.
    if (text.isEmpty()) return h;
    h.Path = QFile::decodeName(text);
    const QFileInfo info(h.Path);
    if (info.exists()) {
        // The name as the folder stores it: a case-insensitive file system may have been
        // given another spelling.
        const QDir dir = info.absoluteDir();
        const QStringList names = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System);
        // A name must match case-insensitively and also resolve to the same file, so a different
        // file whose name differs only in case is never taken.
        for (const QString& n : names)
            if (n.compare(info.fileName(), Qt::CaseInsensitive) == 0 &&
                QFileInfo(dir.filePath(n)) == info) {
                h.Path = dir.filePath(n);
                break;
            }
    }
    // Only the suffix decides, so a missing file ending in .TVC is still handed over to be opened.
    if (upperSuffix(h.Path) == QLatin1String(".TVC")) h.Action = THandOverAction::OpenContents;
    return h;
}

bool IsProjectPath(const QString& path) {
    return upperSuffix(path) == QLatin1String(".TVP");
}

int DeletePageFiles(const QString& folder) {
    const QFileInfo dirInfo(folder);
    if (folder.isEmpty() || !dirInfo.isAbsolute() || dirInfo.isSymLink() || !dirInfo.isDir())
        return 0;
    QDir dir(folder);
    int removed = 0;
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& e : entries) {
        // A link to a folder is not skipped here and is removed itself.
        if (e.isDir() && !e.isSymLink()) continue;
        // Only successful removals are counted.
        if (QFile::remove(e.absoluteFilePath())) ++removed;
    }
    return removed;
}

} // namespace tavlo
