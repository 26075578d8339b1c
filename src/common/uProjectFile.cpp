/*
 * Saves a document as a zip archive built from a work folder, and opens such archives back into a
 * document. Saving writes the record files, headers and note list into the work folder and orders
 * the members. It then writes them to a temporary file beside the target, syncs it, reads it back
 * and only then renames it over the target. Opening unpacks into a fresh staging folder, reads and
 * checks everything there, and only then swaps the staging folder into the work folder's place.
 * Every public entry point runs inside reportAs, so a failure reaches the caller as one
 * TArchiveError sentence that names the file.
 */
#include "uProjectFile.h"

#include "uDrawStorage.h"
#include "uHelpers.h"
#include "uPtsStorage.h"
#include "uRecDetailStorage.h"
#include "uRecHeaderStorage.h"
#include "uRecPtsStorage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QRandomGenerator>
#include <QSet>

#include <cstdio>
#include <limits>
#include <new>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavlo {

namespace {

QString inFolder(const QString& folder, const QString& name) {
    return folder + QLatin1Char('/') + name;
}

// Turns whatever a step threw into one sentence: `Cannot save "x.tvp": <reason>`.
template <class Fn>
void reportAs(const char* verb, const QString& path, Fn&& fn) {
    // For example, saving "/tmp/x.tvp" gives the head `Cannot save "x.tvp": `, using only the file
    // name.
    const QString head = QStringLiteral("Cannot %1 %2: ")
                             .arg(QLatin1String(verb), QuotedName(QFileInfo(path).fileName()));
    try {
        fn();
    } catch (const std::bad_alloc&) {
        throw TArchiveError((head + QStringLiteral("there is not enough memory")).toStdString());
    } catch (const std::exception& e) {
        QString reason = QString::fromUtf8(e.what());
        // Reasons that start a sentence of their own ("Cannot create ...") continue this one.
        if (reason.size() > 1 && reason[0].isUpper() && reason[1].isLower())
            reason[0] = reason[0].toLower();
        throw TArchiveError((head + reason).toStdString());
    }
}

void syncPath(const QString& path, int flags) {
    const QByteArray native = QFile::encodeName(path);
    // O_CLOEXEC keeps the descriptor from being inherited by any child process.
    const int fd = ::open(native.constData(), flags | O_CLOEXEC);
    if (fd < 0)
        ThrowArchiveError(QStringLiteral("cannot open ") + path + QStringLiteral(": ") +
                          QString::fromLocal8Bit(std::strerror(errno)));
    const int rc = ::fsync(fd);
    // errno is saved before close, which could overwrite it.
    const int err = errno;
    ::close(fd);
    if (rc != 0)
        ThrowArchiveError(err == ENOSPC || err == EDQUOT
                              ? QStringLiteral("the disk is full")
                              : QStringLiteral("the file cannot be written to the "
                                               "disk: ") +
                                    QString::fromLocal8Bit(std::strerror(err)));
}

// ----- Saving --------------------------------------------------------------------------------

// Copies a settings file (logo or background image) into the work folder under its own name.
// It is left out when it is missing, when it already is that file, or when its name is taken by
// a file of the document, which it must never overwrite. A copy that fails is left out too: the
// header still names it, as it names a logo that was missing.
void copySettingsFile(const QString& source, const QString& workFolder,
                      const QSet<QString>& documentFiles) {
    if (source.isEmpty()) return;
    const QFileInfo from(source);
    if (!from.isFile()) return;
    const QString name = from.fileName();
    if (documentFiles.contains(name)) return;
    const QString target = inFolder(workFolder, name);
    const QFileInfo to(target);
    // Canonical paths are compared so that a source that already is the work-folder file, even
    // through a link, is not copied onto itself.
    if (to.exists() && to.canonicalFilePath() == from.canonicalFilePath()) return;
    const QString partial = inFolder(workFolder, QStringLiteral(".copying-") + name);
    // QFile::copy does not overwrite, so a partial copy left by an earlier run is removed first.
    QFile::remove(partial);
    if (!QFile::copy(source, partial)) {
        QFile::remove(partial);
        return;
    }
    // The whole copy is renamed onto the target in one step, so the target is never left half
    // copied. A failed rename just discards the partial copy.
    if (std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(target).constData()))
        QFile::remove(partial);
}

// The archive's members in their order: the fixed members, the note backgrounds in note order,
// the placed pictures, the logo and background copies, the contents header and media, then any
// other file of the work folder by name.
QStringList memberOrder(const QString& workFolder, const TDocument& doc,
                        const QStringList& settingsFiles) {
    // Lists the regular and hidden files of the work folder in name order, leaving out symbolic
    // links.
    QStringList present =
        QDir(workFolder)
            .entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks | QDir::NoDotAndDotDot,
                       QDir::Name);
    // take adds a name only while it is still in `remaining`, so names that are absent are skipped
    // and each file appears once. For example, a note background also listed as a placed picture
    // is taken at its note's position.
    QSet<QString> remaining(present.begin(), present.end());
    QStringList order;
    const auto take = [&](const QString& name) {
        if (remaining.remove(name)) order.push_back(name);
    };
    for (const QString& name : {kMainEvtFile, kPtsFile, kRecPtsFile, kRecDetailFile, kRecHeaderFile,
                                kProjectHeaderFile, kNotesIndexFile})
        take(name);
    for (const QString& name : doc.NoteFiles)
        take(name);
    for (const QString& name : doc.ImageFiles)
        take(name);
    for (const QString& name : settingsFiles)
        take(name);
    for (const QString& name : {kContentsHeaderFile, kAudioFile, kVideoFile})
        take(name);
    // Whatever no earlier list claimed is added last, in name order.
    for (const QString& name : present)
        take(name);
    return order;
}

QString temporaryBeside(const QString& target) {
    const QFileInfo fi(target);
    for (;;) {
        const QString candidate =
            inFolder(fi.absolutePath(),
                     QStringLiteral(".%1.%2.saving")
                         .arg(fi.fileName())
                         .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
        if (!QFileInfo::exists(candidate)) return candidate;
    }
}

// Reads the written archive back before it may replace anything: every member written, in order
// and with its size, and the document's own members (records, headers, note list) inflated in
// full with their checksums verified and the record files whole. Pictures and media are checked by
// their directory entries; inflating them again would double the time of a save.
void verifyArchive(const QString& archive,
                   const std::vector<std::pair<QString, uint64_t>>& written) {
    TArchiveLimits unlimited;
    // The limits are raised so that the reader accepts whatever was just written.
    unlimited.MaxMemberBytes = std::numeric_limits<uint64_t>::max() / 4;
    unlimited.MaxTotalBytes = std::numeric_limits<uint64_t>::max() / 4;
    TZipReader reader(archive, unlimited);
    const auto& members = reader.Members();
    // A count that differs from the number of members written fails before any member is compared.
    if (members.size() != written.size())
        ThrowArchiveError(QStringLiteral("the written archive holds %1 members instead of %2")
                              .arg(members.size())
                              .arg(written.size()));
    // Record files are checked against their record size. The headers and the note list use 1, so
    // any size passes and they are only inflated.
    const std::pair<const QString*, size_t> own[] = {
        {&kMainEvtFile, TDrawStorage::RecordSize},
        {&kPtsFile, TPtsStorage::RecordSize},
        {&kRecPtsFile, TRecPtsStorage::RecordSize},
        {&kRecDetailFile, TRecDetailStorage::RecordSize},
        {&kRecHeaderFile, TRecHeaderStorage::RecordSize},
        {&kProjectHeaderFile, 1},
        {&kContentsHeaderFile, 1},
        {&kNotesIndexFile, 1}};
    for (size_t i = 0; i < members.size(); ++i) {
        const TZipMember& m = members[i];
        // Both the position and the size must match what was written, so a reordered or shortened
        // member fails here.
        if (m.Name != written[i].first || m.Size != written[i].second)
            ThrowArchiveError(
                QStringLiteral("the written archive does not hold the file %1 as it was")
                    .arg(QuotedName(written[i].first)));
        for (const auto& [name, recordSize] : own) {
            if (m.Name != *name) continue;
            if (m.Size % recordSize != 0)
                ThrowArchiveError(QStringLiteral("the written record file %1 is not whole")
                                      .arg(QuotedName(m.Name)));
            // The bytes are discarded; the read exists only for the reader's own checks.
            reader.Read(m, [](std::span<const uint8_t>) {});
        }
    }
}

void writeArchiveSafely(const QString& requested, const QString& workFolder,
                        const QStringList& members, const TZipProgressFn& progress) {
    // The absolute path is resolved before any link is followed.
    QString target = QFileInfo(requested).absoluteFilePath();
    // A link keeps pointing at the document: the file it names is the one replaced.
    const QFileInfo link(target);
    // symLinkTarget gives the absolute path of the file the link names. The link itself is left in
    // place and still points at the document.
    if (link.isSymLink()) target = link.symLinkTarget();
    const QFileInfo old(target);
    if (old.exists() && !old.isFile())
        ThrowArchiveError(QuotedName(target) +
                          QStringLiteral(" is a folder or a device, not a file"));
    if (!QFileInfo(old.absolutePath()).isDir())
        ThrowArchiveError(QStringLiteral("the folder ") + QuotedName(old.absolutePath()) +
                          QStringLiteral(" does not exist"));

    // The temporary archive is made before the try so that the catch can always unlink it.
    const QString temporary = temporaryBeside(target);
    const QByteArray nativeTemporary = QFile::encodeName(temporary);
    try {
        std::vector<std::pair<QString, uint64_t>> written;
        {
            // The writer lives in its own scope so the archive is closed before it is synced and
            // read back.
            TZipWriter writer(temporary);
            for (const QString& name : members)
                written.emplace_back(name, writer.AddFile(workFolder, name));
            writer.Close(progress);
        }
        // The temporary file reaches the disk before it is checked and renamed, so a rename that
        // survives a crash cannot name unwritten data.
        syncPath(temporary, O_RDONLY);
        verifyArchive(temporary, written);

        struct stat st {};
        mode_t mode;
        // The old file's permission bits carry over. With no old file, the mode comes from the
        // process umask, which can only be read by setting it and restoring it: umask 022 gives
        // 0644.
        if (::stat(QFile::encodeName(target).constData(), &st) == 0) {
            mode = st.st_mode & 07777;
        } else {
            const mode_t mask = ::umask(0);
            ::umask(mask);
            mode = 0666 & ~mask;
        }
        ::chmod(nativeTemporary.constData(), mode);
        // rename replaces the target in one step, so readers see either the old archive or the new
        // one.
        if (std::rename(nativeTemporary.constData(), QFile::encodeName(target).constData()) != 0)
            ThrowArchiveError(QStringLiteral("the saved file cannot replace the old one: ") +
                              QString::fromLocal8Bit(std::strerror(errno)));
    } catch (...) {
        ::unlink(nativeTemporary.constData());
        throw;
    }
    // The rename itself reaches the disk with its folder.
    syncPath(old.absolutePath(), O_RDONLY | O_DIRECTORY);
}

// ----- Opening -------------------------------------------------------------------------------

enum class TReadPlan { MainProgram, Player };

// Holds what one opening read: the document lists and whichever header the plan reads. The header
// that was not read stays default.
struct TOpened {
    TDocument Doc;
    TProjectHeader Project;
    TContentsHeader Contents;
};

void requireBareName(const QString& name, const QString& where) {
    if (!IsBareFileName(name))
        ThrowArchiveError(where + QStringLiteral(" names ") + QuotedName(name) +
                          QStringLiteral(", which is not a bare file name"));
}

// Every member was unpacked, so a member that is not in the folder is missing from the archive.
// Headers are read only as far as they go (`limit`), whatever the member's size.
TByteStream readMember(const QString& folder, const QString& name,
                       qint64 limit = std::numeric_limits<qint64>::max()) {
    // The member is looked up in the unpacked folder; a missing file means it was not in the
    // archive.
    const QString path = inFolder(folder, name);
    if (!QFileInfo::exists(path))
        ThrowArchiveError(QStringLiteral("the member ") + QuotedName(name) +
                          QStringLiteral(" is missing"));
    // The default limit means the whole file is read.
    if (limit == std::numeric_limits<qint64>::max()) return ReadWholeFile(path);
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        ThrowArchiveError(QStringLiteral("the member ") + QuotedName(name) +
                          QStringLiteral(" cannot be read: ") + f.errorString());
    // At most `limit` bytes are read; a shorter file gives fewer bytes without an error.
    const QByteArray head = f.read(limit);
    return TByteStream(head.begin(), head.end());
}

// The path of a record file of the unpacked folder, refused when missing. A document must hold
// whole records; a lecture whose last record was cut short (a recording that ended with the
// machine) plays its whole records, and the cut is logged.
template <class Storage>
QString recordFile(const QString& folder, const QString& name,
                   TReadPlan plan = TReadPlan::MainProgram) {
    const QString path = inFolder(folder, name);
    const QFileInfo fi(path);
    if (!fi.exists())
        ThrowArchiveError(QStringLiteral("the member ") + QuotedName(name) +
                          QStringLiteral(" is missing"));
    if (plan == TReadPlan::Player) {
        // For example, with a record size of 40, a 100-byte file logs 20 trailing bytes and 2
        // whole records and is then accepted.
        if (static_cast<uint64_t>(fi.size()) % Storage::RecordSize != 0)
            qWarning("%s ends with %d bytes of a partial record; its %lld whole records are read",
                     qPrintable(name), int(fi.size() % qint64(Storage::RecordSize)),
                     fi.size() / qint64(Storage::RecordSize));
    } else {
        // The main program refuses any partial record by throwing.
        CheckWholeRecords(name, static_cast<uint64_t>(fi.size()), Storage::RecordSize);
    }
    return path;
}

// Size limits are checked on the header, before a single pixel is decoded.
void checkPictureSize(QImageReader& reader, const QString& what) {
    // QImageReader::size reads only the file header, so an oversized picture is refused without
    // decoding it.
    const QSize size = reader.size();
    if (!size.isValid())
        ThrowArchiveError(what + QStringLiteral(" is not a picture Tavlo can read"));
    // The area is multiplied in 64 bits so that two large sides cannot overflow int.
    if (size.width() > kMaxPictureSide || size.height() > kMaxPictureSide ||
        int64_t{size.width()} * size.height() > kMaxPicturePixels)
        ThrowArchiveError(
            what +
            QStringLiteral(" is too large (%1 × %2 pixels)").arg(size.width()).arg(size.height()));
}

// The headers that were not read are empty and pass. A lecture plays a note whose background is
// missing as a plain sheet; a document cannot be edited without it.
void checkDocument(const QString& folder, const TOpened& o, TReadPlan plan) {
    const TDocument& doc = o.Doc;
    const int notes = doc.NoteCount();
    // A document with no notes is refused in both plans.
    if (notes == 0)
        ThrowArchiveError(QStringLiteral("the note list ") + QuotedName(kNotesIndexFile) +
                          QStringLiteral(" lists no notes"));
    for (int i = 0; i < notes; ++i) {
        const QString& name = doc.NoteFiles[i];
        const QString what = QStringLiteral("note %1").arg(i + 1);
        // Every note name must pass IsBareFileName before it is joined to the folder path. The
        // error names the line of the note list, counted from 1.
        requireBareName(name, QStringLiteral("the note list ") + QuotedName(kNotesIndexFile) +
                                  QStringLiteral(" line %1").arg(i + 1));
        const QFileInfo fi(inFolder(folder, name));
        // Only the main program refuses a missing background; the player goes on.
        if (!fi.isFile() && plan == TReadPlan::MainProgram)
            ThrowArchiveError(
                QStringLiteral("the background %1 of %2 is missing").arg(QuotedName(name), what));
    }
    const auto checkHeaderName = [](const std::string& bytes, const QString& field) {
        if (!bytes.empty()) requireBareName(FileNameFromBytes(bytes), field);
    };
    checkHeaderName(o.Project.LogoFile, QuotedName(kProjectHeaderFile) + QStringLiteral("'s logo"));
    checkHeaderName(o.Project.BGFile,
                    QuotedName(kProjectHeaderFile) + QStringLiteral("'s background image"));
    checkHeaderName(o.Contents.LogoFile,
                    QuotedName(kContentsHeaderFile) + QStringLiteral("'s logo"));

    // The pictures to size-check start with the note backgrounds.
    QSet<QString> pictures(doc.NoteFiles.begin(), doc.NoteFiles.end());
    for (const TDrawObj& obj : doc.ObjectList) {
        if (!obj.FileName.empty()) {
            const QString name = FileNameFromBytes(obj.FileName);
            requireBareName(name, QStringLiteral("object %1").arg(obj.Id));
            // Only background and picture objects have their files size-checked. Any other
            // object's file name is only checked to be a bare name.
            if (obj.Kind == kindBackground || obj.Kind == kindPicture) pictures.insert(name);
        }
        // Objects of kinds up to kindEArrow must name a note from 1 to the note count. With 3
        // notes, NoteNo 0 or 4 is refused.
        if (obj.Kind <= kindEArrow && (obj.NoteNo < 1 || obj.NoteNo > notes))
            ThrowArchiveError(
                QStringLiteral("object %1 belongs to note %2, but the document has %3 notes")
                    .arg(obj.Id)
                    .arg(obj.NoteNo)
                    .arg(notes));
    }
    for (const QString& name : pictures) {
        const QString path = inFolder(folder, name);
        if (!QFileInfo(path).isFile()) continue; // a placed picture may be gone; it is not drawn
        QImageReader reader(path);
        checkPictureSize(reader, QStringLiteral("the picture ") + QuotedName(name));
    }
}

TOpened readUnpacked(const QString& folder, TReadPlan plan) {
    TOpened o;
    TDocument& doc = o.Doc;
    // The main program reads objects, points and the project header. The player also reads the
    // recording lists and the contents header.
    if (plan == TReadPlan::MainProgram) {
        LoadObjectList(recordFile<TDrawStorage>(folder, kMainEvtFile), doc.ObjectList,
                       TReaderMode::MainProgram);
        LoadPointList(recordFile<TPtsStorage>(folder, kPtsFile), doc.PointList);
        o.Project =
            DecodeProjectHeader(readMember(folder, kProjectHeaderFile, ProjectLayout::Size));
    } else {
        // The player's order of reading, which decides which missing member is reported.
        LoadObjectList(recordFile<TDrawStorage>(folder, kMainEvtFile, plan), doc.ObjectList,
                       TReaderMode::Player);
        LoadRecDetailList(recordFile<TRecDetailStorage>(folder, kRecDetailFile, plan),
                          doc.RecDetailList);
        LoadRecHeaderList(recordFile<TRecHeaderStorage>(folder, kRecHeaderFile, plan),
                          doc.RecHeaderList);
        LoadPointList(recordFile<TPtsStorage>(folder, kPtsFile, plan), doc.PointList);
        LoadRecPointList(recordFile<TRecPtsStorage>(folder, kRecPtsFile, plan), doc.RecPointList);
        o.Contents =
            DecodeContentsHeader(readMember(folder, kContentsHeaderFile, ContentsLayout::Size));
    }
    // The note list is read last in both plans, and then the whole result is checked before
    // anything is returned.
    doc.NoteFiles = ParseNotesIndex(readMember(folder, kNotesIndexFile));
    checkDocument(folder, o, plan);
    return o;
}

// A folder made empty for this run (mode 0700). `path` lies in the private temporary root.
void makeFreshFolder(const QString& path) {
    QDir dir(path);
    // A symbolic link or a non-folder at the staging path is removed as a file and never followed
    // into.
    if (QFileInfo(path).isSymLink() || (QFileInfo::exists(path) && !QFileInfo(path).isDir()))
        QFile::remove(path);
    else if (dir.exists() && !dir.removeRecursively())
        ThrowArchiveError(QStringLiteral("the folder ") + QuotedName(path) +
                          QStringLiteral(" cannot be emptied"));
    // mkdir fails if anything is still at the path, so the folder used is always new, with mode
    // 0700.
    if (::mkdir(QFile::encodeName(path).constData(), 0700) != 0)
        ThrowArchiveError(QStringLiteral("the folder ") + QuotedName(path) +
                          QStringLiteral(" cannot be created: ") +
                          QString::fromLocal8Bit(std::strerror(errno)));
}

// Puts the unpacked folder in the work folder's place; the old work folder goes only once the new
// one is in place.
void replaceWorkFolder(const QString& staging, const QString& workFolder) {
    const QString discard = workFolder + QStringLiteral(".discard");
    QDir(discard).removeRecursively();
    const QByteArray work = QFile::encodeName(workFolder);
    const QByteArray old = QFile::encodeName(discard);
    // isSymLink also catches a link to nothing, which exists() reports as absent.
    const bool hadWork = QFileInfo::exists(workFolder) || QFileInfo(workFolder).isSymLink();
    // The old work folder is moved aside rather than deleted, so it can be put back if the next
    // rename fails.
    if (hadWork && std::rename(work.constData(), old.constData()) != 0)
        ThrowArchiveError(QStringLiteral("the work folder cannot be replaced: ") +
                          QString::fromLocal8Bit(std::strerror(errno)));
    // errno is saved before the restoring rename can overwrite it. The old folder then returns to
    // its place before the error is thrown.
    if (std::rename(QFile::encodeName(staging).constData(), work.constData()) != 0) {
        const int err = errno;
        if (hadWork) std::rename(old.constData(), work.constData());
        ThrowArchiveError(QStringLiteral("the work folder cannot be replaced: ") +
                          QString::fromLocal8Bit(std::strerror(err)));
    }
    // A link at the discard path is removed as a link, so its target is never emptied.
    if (QFileInfo(discard).isSymLink())
        QFile::remove(discard);
    else
        QDir(discard).removeRecursively();
}

TOpened unpackAndRead(const QString& path, const TOpenContext& ctx, TReadPlan plan) {
    if (ctx.WorkFolder.isEmpty()) ThrowArchiveError(QStringLiteral("no work folder was given"));
    // The staging folder sits next to the work folder, so putting it in place is a rename within
    // one folder.
    const QString staging = ctx.WorkFolder + QStringLiteral(".opening");
    makeFreshFolder(staging);
    try {
        {
            // The reader lives in its own scope so the archive is closed before the unpacked files
            // are read.
            TZipReader reader(path, ctx.Limits);
            reader.ExtractAll(staging, ctx.Progress);
        }
        TOpened opened = readUnpacked(staging, plan);
        replaceWorkFolder(staging, ctx.WorkFolder);
        return opened;
    } catch (...) {
        QDir(staging).removeRecursively();
        throw;
    }
}

void moveDocument(TDocument& from, TDocument& to) {
    // Clears the target first, then moves each list over, leaving `from` with moved-from lists.
    to.ClearAll();
    to.ObjectList = std::move(from.ObjectList);
    to.PointList = std::move(from.PointList);
    to.RecHeaderList = std::move(from.RecHeaderList);
    to.RecDetailList = std::move(from.RecDetailList);
    to.RecPointList = std::move(from.RecPointList);
    to.NoteFiles = std::move(from.NoteFiles);
}

} // namespace

void TProjectState::NewDocument(const QDateTime& now) {
    ProjectHeader = NewProjectHeader(now);
    HasFileName = false;
    FileName.clear();
    ModifiedFlag = false;
}

void SaveArchive(const QString& path, TArchiveMode mode, const TDocument& doc, TProjectState& state,
                 const TSaveContext& ctx) {
    reportAs("save", path, [&] {
        const QString& work = ctx.WorkFolder;
        if (work.isEmpty() || !QFileInfo(work).isDir())
            ThrowArchiveError(QStringLiteral("the work folder ") + QuotedName(work) +
                              QStringLiteral(" does not exist"));
        // The record files are rewritten from the document on every save, whatever the work folder
        // held before.
        SaveObjectList(doc.ObjectList, inFolder(work, kMainEvtFile));
        SavePointList(doc.PointList, inFolder(work, kPtsFile));
        SaveRecPointList(doc.RecPointList, inFolder(work, kRecPtsFile));
        SaveRecDetailList(doc.RecDetailList, inFolder(work, kRecDetailFile));
        SaveRecHeaderList(doc.RecHeaderList, inFolder(work, kRecHeaderFile));

        // Names a logo or background copy must never take over.
        QSet<QString> documentFiles = {kMainEvtFile,        kPtsFile,        kRecPtsFile,
                                       kRecDetailFile,      kRecHeaderFile,  kProjectHeaderFile,
                                       kContentsHeaderFile, kNotesIndexFile, kAudioFile,
                                       kVideoFile};
        // Every note background and every file named by an object joins the protected names.
        for (const QString& name : doc.NoteFiles)
            documentFiles.insert(name);
        for (const TDrawObj& obj : doc.ObjectList)
            if (!obj.FileName.empty()) documentFiles.insert(FileNameFromBytes(obj.FileName));

        const TArchiveSettings& s = ctx.Settings;
        // The header stores only the file name; the copy made below sits in the work folder under
        // that name.
        const QString logoName =
            s.LogoFile.isEmpty() ? QString() : QFileInfo(s.LogoFile).fileName();
        const QString bgName = s.BGFile.isEmpty() ? QString() : QFileInfo(s.BGFile).fileName();
        copySettingsFile(s.LogoFile, work, documentFiles);
        copySettingsFile(s.BGFile, work, documentFiles);

        // The header is edited as a copy and stored back into `state` only after the archive has
        // replaced the target. A failed save therefore leaves the state as it was.
        TProjectHeader header = state.ProjectHeader;
        header.SaveTime = DateTimeToDays(ctx.Now);
        header.NoteCount = doc.NoteCount();
        header.LogoFile = FileNameBytes(logoName);
        header.LogoPos = s.LogoPos;
        header.LogoTrans = s.LogoTrans;
        header.BGFile = FileNameBytes(bgName);
        header.BGTrans = s.BGTrans;
        WriteWholeFile(inFolder(work, kProjectHeaderFile), EncodeProjectHeader(header));

        TContentsHeader contents = state.ContentsHeader;
        // The contents header is rewritten only in Contents mode. Otherwise a contents header
        // already in the work folder is still archived as it stands, through memberOrder.
        if (mode == TArchiveMode::Contents) {
            contents.Reserved152 = 0;
            contents.Reserved156 = 0;
            contents.FileVersion = FileVersionText(ctx.ProgramVersion);
            contents.CanvasWidth = ctx.CanvasWidth;
            contents.CanvasHeight = ctx.CanvasHeight;
            contents.NoteColor = s.NoteColor;
            contents.LogoFile = FileNameBytes(logoName);
            contents.LogoTrans = s.LogoTrans;
            contents.LogoPos = s.LogoPos;
            WriteWholeFile(inFolder(work, kContentsHeaderFile), EncodeContentsHeader(contents));
        }

        WriteWholeFile(inFolder(work, kNotesIndexFile), NotesIndexBytes(doc.NoteFiles));
        // The member list is built after every file above is written, so the new headers and
        // copies are included.
        const QStringList members = memberOrder(work, doc, {logoName, bgName});
        // An archive without a note's background could not be opened again; it must not replace
        // a file that can.
        for (int i = 0; i < doc.NoteCount(); ++i)
            if (!members.contains(doc.NoteFiles[i]))
                ThrowArchiveError(QStringLiteral("the background %1 of note %2 is not in the work "
                                                 "folder")
                                      .arg(QuotedName(doc.NoteFiles[i]))
                                      .arg(i + 1));
        writeArchiveSafely(path, work, members, ctx.Progress);

        state.ProjectHeader = header;
        // A Contents save stores its contents header but leaves ModifiedFlag alone. Only a project
        // save marks the document unmodified.
        if (mode == TArchiveMode::Contents)
            state.ContentsHeader = contents;
        else
            state.ModifiedFlag = false;
    });
}

void OpenProject(const QString& path, TDocument& doc, TProjectState& state,
                 const TOpenContext& ctx) {
    reportAs("open", path, [&] {
        // The document and state change only after the archive unpacked and passed every check, so
        // a failed open leaves them untouched.
        TOpened opened = unpackAndRead(path, ctx, TReadPlan::MainProgram);
        moveDocument(opened.Doc, doc);
        state.ProjectHeader = opened.Project;
        state.HasFileName = true;
        state.FileName = path;
        state.ModifiedFlag = false;
    });
}

void OpenContents(const QString& path, TDocument& doc, TContentsHeader& header,
                  const TOpenContext& ctx) {
    reportAs("open", path, [&] {
        TOpened opened = unpackAndRead(path, ctx, TReadPlan::Player);
        moveDocument(opened.Doc, doc);
        header = opened.Contents;
    });
}

void CheckWholeRecords(const QString& member, uint64_t size, size_t recordSize) {
    // For example, 100 bytes in records of 40 bytes is refused, while 120 bytes passes as 3
    // records.
    if (size % recordSize != 0)
        ThrowArchiveError(
            QStringLiteral("the member %1 is damaged: its %2 bytes are not whole records of %3 "
                           "bytes")
                .arg(QuotedName(member))
                .arg(size)
                .arg(recordSize));
}

QString SuggestedProjectFileName(const QDateTime& now) {
    return TimeStampName(now) + QStringLiteral(".tvp");
}

// A named, unmodified document gives GoOn, and a named, modified one gives Ask. An unnamed
// document gives Ask when closing or modified. It gives Stop only when it is neither.
TSaveQuestion SaveQuestionFor(const TProjectState& state, bool closing) {
    if (state.HasFileName) return state.ModifiedFlag ? TSaveQuestion::Ask : TSaveQuestion::GoOn;
    if (closing || state.ModifiedFlag) return TSaveQuestion::Ask;
    return TSaveQuestion::Stop;
}

QImage ReadPicture(const QString& path) {
    QImage image;
    reportAs("read", path, [&] {
        QImageReader reader(path);
        // The size is checked from the header before reader.read decodes a single pixel.
        checkPictureSize(reader, QStringLiteral("the file"));
        image = reader.read();
        if (image.isNull())
            ThrowArchiveError(QStringLiteral("the picture is damaged: ") + reader.errorString());
    });
    return image;
}

} // namespace tavlo
