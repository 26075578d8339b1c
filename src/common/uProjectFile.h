// Project files (".tvp") and contents files (".tvc"): saving the document of the work folder as
// an archive, and opening one into the work folder and the document model.
//
// Saving writes the archive to a temporary file beside the target, flushes it to the disk, reads
// it back and checks it, and only then renames it over the target: a failure at any step leaves
// the old file as it was. Opening unpacks into a fresh folder beside the work folder and checks
// everything there; only a document that opened completely replaces the work folder and the
// caller's document, so a refused file changes nothing.
#pragma once

#include "uDocument.h"
#include "uProjectHeader.h"
#include "uZipArchive.h"

#include <QDateTime>
#include <QImage>
#include <QString>

#include <cstdint>

namespace tavlo {

// Member names.
inline const QString kMainEvtFile = QStringLiteral("MainEvt.evt");
inline const QString kPtsFile = QStringLiteral("Pts.evt");
inline const QString kRecPtsFile = QStringLiteral("RecPts.evt");
inline const QString kRecDetailFile = QStringLiteral("RecDetail.evt");
inline const QString kRecHeaderFile = QStringLiteral("RecHeader.evt");
inline const QString kProjectHeaderFile = QStringLiteral("TVP.dat");
inline const QString kContentsHeaderFile = QStringLiteral("TVC.dat");
inline const QString kNotesIndexFile = QStringLiteral("Notes.inx");
inline const QString kAudioFile = QStringLiteral("$Audio.wma");
inline const QString kVideoFile = QStringLiteral("$Video.wmv");

enum class TArchiveMode { Project = 0, Contents = 1 };

// What a save takes from the settings.
struct TArchiveSettings {
    QString LogoFile; // full path, or empty for none
    int32_t LogoPos = 9;
    int32_t LogoTrans = 255;
    QString BGFile; // full path, or empty for none
    int32_t BGTrans = 255;
    int32_t NoteColor = 15;
};

// The document's file state: the two headers as they live in memory, whether the document has a
// file name (only opening gives it one) and whether it changed since.
struct TProjectState {
    TProjectHeader ProjectHeader;
    TContentsHeader ContentsHeader; // filled by the recording, completed by a contents save
    bool HasFileName = false;
    QString FileName;
    bool ModifiedFlag = false;

    // A new unnamed document: a fresh header, no file name, unmodified.
    void NewDocument(const QDateTime& now);
};

struct TSaveContext {
    QString WorkFolder;
    QDateTime Now; // the save time stored in "TVP.dat"
    TArchiveSettings Settings;
    // Contents files only.
    int32_t CanvasWidth = 0;
    int32_t CanvasHeight = 0;
    QString ProgramVersion; // the program's version; none is stored as "0.0.0.0"
    TZipProgressFn Progress;
};

// Writes the record files, "TVP.dat", "TVC.dat" (contents only), "Notes.inx" and the logo and
// background copies into the work folder, then packs every file of the work folder into the
// archive at `path`. A project save clears ModifiedFlag; a contents save leaves it. Throws
// TArchiveError ("Cannot save ...") with nothing changed at `path` and the state untouched apart
// from the header fields a save sets.
void SaveArchive(const QString& path, TArchiveMode mode, const TDocument& doc, TProjectState& state,
                 const TSaveContext& ctx);

struct TOpenContext {
    QString WorkFolder;
    TArchiveLimits Limits;
    TZipProgressFn Progress; // the unpacking; the caller's note rebuild comes after
};

// Opens a project or contents file as the document: unpacks it into `ctx.WorkFolder` (recreated)
// and reads objects, points, the project header and the note list. The recording files are not
// read. On success `doc` holds the document (NoteCacheFiles empty, to be rebuilt by the caller),
// `state` is named after `path` and unmodified. Throws TArchiveError ("Cannot open ...") with
// `doc`, `state` and the work folder left as they were.
void OpenProject(const QString& path, TDocument& doc, TProjectState& state,
                 const TOpenContext& ctx);

// The player's reading of a contents file: every field of every object, the recording files,
// "TVC.dat" and the note list, with the same checks and the same all-or-nothing replacement of
// `ctx.WorkFolder`.
void OpenContents(const QString& path, TDocument& doc, TContentsHeader& header,
                  const TOpenContext& ctx);

// A record file of `size` bytes must hold whole records; throws TArchiveError naming the member
// otherwise.
void CheckWholeRecords(const QString& member, uint64_t size, size_t recordSize);

// The name the save dialog suggests for a new project: the time stamp of `now` and ".tvp".
QString SuggestedProjectFileName(const QDateTime& now);

// Whether the save question ("Do you want to save current presentation?") is asked before the
// document is left: GoOn and Stop need no question (the caller may go on, or must stop); Ask
// means asking, where Yes saves (to the document's own file when it has one, else through the
// save dialog), No goes on and Cancel stops. A save that fails stops too: the document is still
// modified and nothing was written.
enum class TSaveQuestion { GoOn, Stop, Ask };
TSaveQuestion SaveQuestionFor(const TProjectState& state, bool closing);

// Pictures from documents are checked by their header before they are decoded.
constexpr int kMaxPictureSide = 16384;
constexpr int64_t kMaxPicturePixels = int64_t{64} << 20; // 256 MB as 32-bit pixels

// Decodes a picture of the work folder. Throws TArchiveError naming the file when it is not a
// picture or larger than the limits above.
QImage ReadPicture(const QString& path);

} // namespace tavlo
