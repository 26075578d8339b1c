// ZIP archives of a document's work folder, through libzip: a writer that packs the files of a
// folder flat with the store/deflate rule, and a reader that trusts nothing in the file it reads.
#pragma once

#include "uHelpers.h"

#include "uRecordStorage.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace tavlo {

// A save or open that could not be done. what() is one complete sentence naming the file and
// what is wrong, ready for the error display.
class TArchiveError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws TArchiveError with `reason`; `QuotedName` puts a file name in quotes for such reasons.
[[noreturn]] void ThrowArchiveError(const QString& reason);
QString QuotedName(const QString& name);

// The events of the packing and unpacking progress: the total number of bytes to process, a
// number of bytes just processed, the end of a batch, and anything else.
enum class TZipProgressKind { TotalSize, Progress, EndOfBatch, Other };
using TZipProgressFn = std::function<void(TZipProgressKind kind, uint64_t size)>;

// Members with these extensions are already compressed (pictures, media, archives) and are
// stored as they are; every other member is deflated.
bool IsStoredExtension(const QString& name);

// Deflate level of packed members. Level 1 deflates note bitmaps about twice as fast as the zlib
// default (6), and as notes are mostly flat colour the archive is hardly larger: a teacher waits
// on every save, the disk hardly notices.
constexpr int kDeflateLevel = 1;

// Limits of what an archive may unpack to, checked against the bytes actually inflated. Deflate
// cannot shrink data by more than about 1032:1, so an archive that unpacks to much more than that
// ratio of its own size reuses its data (a ZIP bomb).
struct TArchiveLimits {
    uint64_t MaxMemberBytes = uint64_t{4} << 30;
    uint64_t MaxTotalBytes = uint64_t{16} << 30;
    uint64_t MaxRatio = 1100;
    uint64_t RatioAllowance = uint64_t{1} << 20; // always allowed, whatever the ratio
};

struct TZipMember {
    uint64_t Index = 0;
    QString Name;
    uint64_t Size = 0;           // as declared by the archive
    uint64_t CompressedSize = 0; // as declared by the archive
    uint16_t Method = 0;         // 0 stored, 8 deflated
    uint32_t Crc = 0;
};

// Reads an archive. Opening checks every member before any byte of data is read: a bare name
// (checked on the stored bytes), unique, a regular file (no link, folder or device), not
// encrypted, stored or deflated, and declared sizes within the limits. Reading counts the bytes
// actually inflated against the declared size and the limits, and verifies the checksum.
class TZipReader {
public:
    // Throws TArchiveError with the reason only ("the member ... is a link"); callers say which
    // file and which operation.
    explicit TZipReader(const QString& path, const TArchiveLimits& limits = {});
    ~TZipReader();
    TZipReader(const TZipReader&) = delete;
    TZipReader& operator=(const TZipReader&) = delete;

    const std::vector<TZipMember>& Members() const { return m_members; }
    const TZipMember* Find(const QString& name) const;
    uint64_t ArchiveSize() const { return m_archiveSize; }

    // Hands the member's bytes to `sink` as they are inflated.
    void Read(const TZipMember& member, const std::function<void(std::span<const uint8_t>)>& sink);
    TByteStream ReadAll(const TZipMember& member);

    // Writes every member into `folder` (which must exist and be empty of these names) as new
    // regular files; never follows or creates a link. Progress counts the bytes written.
    void ExtractAll(const QString& folder, const TZipProgressFn& progress);

private:
    void validate(const std::vector<std::string>& rawNames);

    struct TImpl;
    std::unique_ptr<TImpl> m_impl;
    std::vector<TZipMember> m_members;
    TArchiveLimits m_limits;
    uint64_t m_archiveSize = 0;
    uint64_t m_inflated = 0; // by every Read so far
};

// Writes a new archive. Nothing is written to `path` before Close, and Close either completes the
// archive or leaves no file at `path`.
class TZipWriter {
public:
    // `path` must not exist yet.
    explicit TZipWriter(const QString& path);
    ~TZipWriter();
    TZipWriter(const TZipWriter&) = delete;
    TZipWriter& operator=(const TZipWriter&) = delete;

    // Adds the regular file `name` of `folder` as a member of that name (a link is refused). Its
    // size is taken now and returned; the bytes are read during Close.
    uint64_t AddFile(const QString& folder, const QString& name);
    // Packs everything. Progress reports the total, the bytes read from the files as they are
    // packed, and the end of the batch.
    void Close(const TZipProgressFn& progress);

    struct TImpl;

private:
    std::unique_ptr<TImpl> m_impl;
};

} // namespace tavlo
