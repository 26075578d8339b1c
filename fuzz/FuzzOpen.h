// Shared by the archive targets: opens an archive as the main program and as the player would,
// and checks that a refusal is a TArchiveError and that nothing was written beside the work
// folder.
#pragma once

#include "uProjectFile.h"

#include <QDir>

#include <cstdlib>

namespace tavlo::fuzz {

inline void OpenBoth(const QString& archive, const QString& outside) {
    QDir().mkpath(outside);
    TOpenContext ctx;
    ctx.WorkFolder = outside + QStringLiteral("/$tmp_Tavlo4");
    // Small limits keep every run short; the checks are the same at any size.
    ctx.Limits.MaxMemberBytes = 8 << 20;
    ctx.Limits.MaxTotalBytes = 16 << 20;

    TDocument doc;
    TProjectState state;
    try {
        OpenProject(archive, doc, state, ctx);
    } catch (const TArchiveError&) {
    }
    TContentsHeader header;
    try {
        OpenContents(archive, doc, header, ctx);
    } catch (const TArchiveError&) {
    }
    const QStringList entries =
        QDir(outside).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    if (entries.size() > 1 || (entries.size() == 1 && entries[0] != QLatin1String("$tmp_Tavlo4")))
        std::abort();
}

} // namespace tavlo::fuzz
