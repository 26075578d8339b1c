/*
 * Reads and writes ZIP archives through libzip, adding its own checks before any member data is
 * trusted. TZipReader opens one descriptor, reads the central directory's stored name bytes itself
 * with scanCentralNames, then hands the same descriptor to libzip, and validate rejects the whole
 * archive unless every member passes. Read streams one member in chunks and enforces per-member
 * and lifetime byte limits, and ReadAll and ExtractAll are built on it. TZipWriter registers files
 * of work folders as callback sources in AddFile, and Close runs the actual packing. Exceptions
 * thrown by the progress callback during packing are stored in TImpl::Failure and rethrown once
 * libzip has returned.
 */
#include "uZipArchive.h"

#include "uLeCursor.h"

#include <QFile>

#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <map>
#include <set>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace tavlo {

namespace {

// Turns an errno value into the C library's message, decoded with the local 8-bit encoding.
QString systemError(int err) {
    return QString::fromLocal8Bit(std::strerror(err));
}

QString megabytes(uint64_t bytes) {
    // Rounds up to whole mebibytes: 1 byte gives "1 MB", 1048577 bytes give "2 MB", and 0 gives "0
    // MB".
    return QString::number((bytes + (1 << 20) - 1) >> 20) + QStringLiteral(" MB");
}

// The library's error for the archive as a whole, in words a teacher can act on.
QString archiveProblem(int zipError, int sysError) {
    // Codes that have a plain explanation get one here; every other code falls back to libzip's
    // own text in the default branch.
    switch (zipError) {
    case ZIP_ER_NOZIP:
        return QStringLiteral("it is not a ZIP archive, or it is cut short");
    case ZIP_ER_INCONS:
        return QStringLiteral("the archive is damaged (its directory does not match its contents)");
    case ZIP_ER_EXISTS:
        return QStringLiteral("the archive holds two members with the same name");
    case ZIP_ER_MULTIDISK:
        return QStringLiteral("the archive is split over several disks");
    case ZIP_ER_NOENT:
        return QStringLiteral("the file does not exist");
    case ZIP_ER_MEMORY:
        return QStringLiteral("there is not enough memory");
    case ZIP_ER_OPEN:
    case ZIP_ER_READ:
    case ZIP_ER_SEEK:
        // Open, read and seek failures prefer the operating system's message, because it usually
        // names the real cause, such as a permission error.
        return sysError ? systemError(sysError) : QStringLiteral("the file cannot be read");
    default: {
        zip_error_t e;
        zip_error_init_with_code(&e, zipError);
        QString text = QString::fromUtf8(zip_error_strerror(&e));
        zip_error_fini(&e);
        return text;
    }
    }
}

// The library's error while reading one member.
QString memberProblem(const QString& name, const zip_error_t* e) {
    // Checksum, corruption, method and encryption codes get member-specific wording; any other
    // code is described as an archive-level problem, together with its system code.
    const int code = zip_error_code_zip(e);
    const QString m = QStringLiteral("the member ") + QuotedName(name);
    switch (code) {
    case ZIP_ER_CRC:
        return m + QStringLiteral(" fails its checksum (its data is damaged)");
    case ZIP_ER_ZLIB:
    case ZIP_ER_COMPRESSED_DATA:
    case ZIP_ER_EOF:
    case ZIP_ER_INCONS:
        return m + QStringLiteral(" is damaged (its compressed data is invalid or cut short)");
    case ZIP_ER_COMPNOTSUPP:
        return m + QStringLiteral(" is packed with a method Tavlo does not read");
    case ZIP_ER_ENCRNOTSUPP:
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD:
        return m + QStringLiteral(" is encrypted");
    default:
        return m + QStringLiteral(" cannot be read: ") +
               archiveProblem(code, zip_error_code_system(e));
    }
}

// ----- The central directory as stored -------------------------------------------------------

// The library turns NUL bytes of stored names into spaces, which would let "a.bmp\0/x" pass as
// "a.bmp /x" and hide the NUL; the stored bytes are therefore read here too.
using TReadAt = std::function<bool(uint64_t offset, size_t size, uint8_t* out)>;

// Signatures of the end-of-central-directory record, the ZIP64 locator, the ZIP64 end record and a
// central directory entry, compared as little-endian 32-bit values.
constexpr uint32_t kEocdSig = 0x06054b50, kZip64LocatorSig = 0x07064b50, kZip64EocdSig = 0x06064b50,
                   kCentralSig = 0x02014b50;
// Fixed sizes of those records, excluding variable-length names, extras and comments.
constexpr size_t kEocdSize = 22, kZip64LocatorSize = 20, kZip64EocdSize = 56, kCentralSize = 46;
// A central directory larger than 64 MiB is treated as damaged, which caps the memory spent on the
// scan below.
constexpr uint64_t kMaxDirectoryBytes = uint64_t{64} << 20;

// Reads exactly size bytes or throws. A zero size skips the read and returns an empty vector.
std::vector<uint8_t> readRange(const TReadAt& readAt, uint64_t offset, uint64_t size) {
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    if (size && !readAt(offset, bytes.size(), bytes.data()))
        ThrowArchiveError(
            QStringLiteral("the archive's directory cannot be read (the file is cut short)"));
    return bytes;
}

// Returns the raw name bytes of every central directory entry in directory order, so that validate
// can pair entry i with libzip's index i.
std::vector<std::string> scanCentralNames(const TReadAt& readAt, uint64_t fileSize) {
    const QString damaged = QStringLiteral("the archive's directory is damaged");
    if (fileSize < kEocdSize) ThrowArchiveError(archiveProblem(ZIP_ER_NOZIP, 0));
    // The end record is 22 bytes plus a comment of at most 65535 bytes, so it must lie within this
    // tail; smaller files are read whole.
    const uint64_t tailSize = std::min<uint64_t>(fileSize, kEocdSize + 0xFFFF);
    const uint64_t tailAt = fileSize - tailSize;
    const std::vector<uint8_t> tail = readRange(readAt, tailAt, tailSize);
    const TLeReader t(tail);

    // The record that ends the archive is the last one in the file.
    size_t eocd = tail.size() - kEocdSize + 1;
    // The scan starts at the last offset where a full 22-byte record fits and moves backwards, so
    // the match nearest the end of the file wins.
    bool found = false;
    while (!found && eocd > 0)
        found = t.u32(--eocd) == kEocdSig;
    if (!found) ThrowArchiveError(archiveProblem(ZIP_ER_NOZIP, 0));

    // Fields of the end record at offsets 10, 12 and 16: the total entry count, the directory size
    // and the directory offset.
    uint64_t entries = t.u16(eocd + 10);
    uint64_t dirSize = t.u32(eocd + 12);
    uint64_t dirAt = t.u32(eocd + 16);
    // An all-ones value in any field means the real value is kept in the ZIP64 end record, found
    // through the locator that sits just before the end record.
    if (entries == 0xFFFF || dirSize == 0xFFFFFFFF || dirAt == 0xFFFFFFFF) {
        const uint64_t eocdAt = tailAt + eocd;
        if (eocdAt < kZip64LocatorSize) ThrowArchiveError(damaged);
        const std::vector<uint8_t> loc =
            readRange(readAt, eocdAt - kZip64LocatorSize, kZip64LocatorSize);
        const TLeReader l(loc);
        if (l.u32(0) != kZip64LocatorSig) ThrowArchiveError(damaged);
        // The locator holds the absolute offset of the ZIP64 end record, which must leave room for
        // all 56 bytes of it inside the file.
        const uint64_t at = l.u64(8);
        if (at > fileSize || fileSize - at < kZip64EocdSize) ThrowArchiveError(damaged);
        const std::vector<uint8_t> rec = readRange(readAt, at, kZip64EocdSize);
        const TLeReader r(rec);
        if (r.u32(0) != kZip64EocdSig) ThrowArchiveError(damaged);
        // The ZIP64 record stores the entry count, directory size and directory offset as 64-bit
        // values at offsets 32, 40 and 48, and they replace the 16- and 32-bit values.
        entries = r.u64(32);
        dirSize = r.u64(40);
        dirAt = r.u64(48);
    }
    // The subtraction form dirSize > fileSize - dirAt avoids an overflow of dirAt + dirSize, and
    // it is reached only after dirAt <= fileSize has been checked.
    if (dirSize > kMaxDirectoryBytes || dirAt > fileSize || dirSize > fileSize - dirAt)
        ThrowArchiveError(damaged);
    // Each entry takes at least 46 bytes, so a 460-byte directory can hold at most 10 entries.
    // This also bounds the reserve below.
    if (entries > dirSize / kCentralSize) ThrowArchiveError(damaged);

    const std::vector<uint8_t> dir = readRange(readAt, dirAt, dirSize);
    const TLeReader d(dir);
    std::vector<std::string> names;
    names.reserve(static_cast<size_t>(entries));
    // The offset of the current entry inside dir. It advances by each entry's full length.
    size_t at = 0;
    try {
        for (uint64_t i = 0; i < entries; ++i) {
            if (d.u32(at) != kCentralSig) ThrowArchiveError(damaged);
            const size_t nameLen = d.u16(at + 28);
            const size_t extraLen = d.u16(at + 30);
            const size_t commentLen = d.u16(at + 32);
            // The name must fit between the end of the fixed part and the end of the directory.
            // std::min keeps the subtraction from wrapping when the fixed part already runs past
            // the end.
            if (nameLen > dir.size() - std::min(dir.size(), at + kCentralSize))
                ThrowArchiveError(damaged);
            // The name's bytes are kept exactly as stored, including any NUL, which libzip's own
            // names would hide.
            names.emplace_back(reinterpret_cast<const char*>(dir.data() + at + kCentralSize),
                               nameLen);
            // The extra field and the comment are skipped unread, and only their lengths are used
            // to find the next entry.
            at += kCentralSize + nameLen + extraLen + commentLen;
        }
    } catch (const TBoundsError&) {
        ThrowArchiveError(damaged);
    }
    return names;
}

} // namespace

// ===== Names ====================================================================================

void ThrowArchiveError(const QString& reason) {
    // The reason is carried as UTF-8 in the std::string that TArchiveError holds.
    throw TArchiveError(reason.toStdString());
}

QString QuotedName(const QString& name) {
    return QLatin1Char('"') + name + QLatin1Char('"');
}

// Members whose extension is in this set are written with STORE instead of deflate in AddFile.
bool IsStoredExtension(const QString& name) {
    static const std::set<QString> stored = {
        QStringLiteral("gif"), QStringLiteral("png"), QStringLiteral("z"),   QStringLiteral("zip"),
        QStringLiteral("zoo"), QStringLiteral("arc"), QStringLiteral("lzh"), QStringLiteral("arj"),
        QStringLiteral("taz"), QStringLiteral("tgz"), QStringLiteral("lha"), QStringLiteral("rar"),
        QStringLiteral("ace"), QStringLiteral("cab"), QStringLiteral("gz"),  QStringLiteral("gzip"),
        QStringLiteral("jar"), QStringLiteral("exe"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
        QStringLiteral("7z"),  QStringLiteral("mp3"), QStringLiteral("wmv"), QStringLiteral("wma"),
        QStringLiteral("dvr"), QStringLiteral("avi")};
    // Only the text after the last dot counts, compared without case: "x.PNG" and "a.tar.gz"
    // match, while "readme" and "name." do not.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0) return false;
    return stored.count(name.mid(dot + 1).toLower()) != 0;
}

// ===== Reader ===================================================================================

struct TZipReader::TImpl {
    // Owned libzip handle. Discarding it in the destructor also closes the descriptor that
    // zip_fdopen took over.
    zip_t* Zip = nullptr;
    ~TImpl() {
        if (Zip) zip_discard(Zip);
    }
};

// Throws TArchiveError on any problem. Once m_impl holds the handle, a throw from validate still
// runs TImpl's destructor, which discards it.
TZipReader::TZipReader(const QString& path, const TArchiveLimits& limits)
    : m_impl(std::make_unique<TImpl>()), m_limits(limits) {
    // One descriptor serves both the directory scan and the library, so the two cannot see
    // different files.
    const QByteArray native = QFile::encodeName(path);
    // O_NONBLOCK keeps opening a FIFO or device from blocking before fstat can reject it as not a
    // regular file.
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT) ThrowArchiveError(QStringLiteral("the file does not exist"));
        ThrowArchiveError(systemError(errno));
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        ThrowArchiveError(QStringLiteral("it is not a regular file"));
    }
    // Blocking mode is restored for the regular file before any reads take place.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // This size is the base of the ratio limits in validate and Read.
    m_archiveSize = static_cast<uint64_t>(st.st_size);

    std::vector<std::string> rawNames;
    try {
        rawNames = scanCentralNames(
            [fd](uint64_t offset, size_t size, uint8_t* out) {
                // pread leaves the descriptor's offset alone. The loop retries on EINTR and fills
                // short reads, and a zero or failing read means the file is shorter than expected,
                // so it returns false.
                size_t got = 0;
                while (got < size) {
                    const ssize_t n =
                        pread(fd, out + got, size - got, static_cast<off_t>(offset + got));
                    if (n < 0 && errno == EINTR) continue;
                    if (n <= 0) return false;
                    got += static_cast<size_t>(n);
                }
                return true;
            },
            m_archiveSize);
    } catch (...) {
        ::close(fd);
        // The descriptor is closed first because libzip does not own it until zip_fdopen succeeds.
        throw;
    }

    int err = 0;
    // ZIP_CHECKCONS asks libzip for stricter consistency checks of the archive.
    m_impl->Zip = zip_fdopen(fd, ZIP_CHECKCONS, &err); // owns the descriptor on success only
    if (!m_impl->Zip) {
        // errno is saved before close can overwrite it.
        const int sys = errno;
        ::close(fd);
        ThrowArchiveError(archiveProblem(err, sys));
    }
    // Runs only after the handle exists, because it reads entries through libzip.
    validate(rawNames);
}

TZipReader::~TZipReader() = default;

// Fills m_members in libzip's index order, or throws at the first member that breaks a rule,
// leaving the archive rejected as a whole.
void TZipReader::validate(const std::vector<std::string>& rawNames) {
    zip_t* za = m_impl->Zip;
    const zip_int64_t count = zip_get_num_entries(za, 0);
    // Equal counts are what let rawNames[i] stand for libzip's entry i below; a mismatch means the
    // two views of the directory disagree.
    if (count < 0 || static_cast<uint64_t>(count) != rawNames.size())
        ThrowArchiveError(archiveProblem(ZIP_ER_INCONS, 0));

    std::set<QString> seen;
    uint64_t declaredTotal = 0;
    m_members.reserve(static_cast<size_t>(count));
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(za, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME))
            ThrowArchiveError(archiveProblem(ZIP_ER_INCONS, 0));
        const QString name = QString::fromUtf8(st.name);
        const std::string& raw = rawNames[static_cast<size_t>(i)];
        // The stored bytes are checked for '/', '\\' and NUL, so a name that libzip shows with a
        // space in place of a NUL is still refused.
        const bool rawSeparator =
            raw.find_first_of(std::string_view("/\\\0", 3)) != std::string::npos;
        if (rawSeparator || !IsBareFileName(name))
            ThrowArchiveError(
                QStringLiteral("the member ") + QuotedName(name) +
                QStringLiteral(" is not a bare file name (it names a folder, a path or holds a "
                               "NUL byte)"));
        // Duplicates are compared on the decoded names, which are also what Find searches by.
        if (!seen.insert(name).second)
            ThrowArchiveError(QStringLiteral("the archive holds the member ") + QuotedName(name) +
                              QStringLiteral(" twice"));

        // If the external attributes cannot be read, these type checks are skipped.
        zip_uint8_t opsys = 0;
        zip_uint32_t attributes = 0;
        if (zip_file_get_external_attributes(za, index, 0, &opsys, &attributes) == 0) {
            // For Unix-made entries the high 16 bits of the external attributes hold the st_mode.
            // A type of 0 carries no type information and is accepted.
            const uint32_t mode = attributes >> 16;
            if (opsys == ZIP_OPSYS_UNIX && (mode & S_IFMT) == S_IFLNK)
                ThrowArchiveError(QStringLiteral("the member ") + QuotedName(name) +
                                  QStringLiteral(" is a symbolic link"));
            if ((opsys == ZIP_OPSYS_UNIX && (mode & S_IFMT) != 0 && (mode & S_IFMT) != S_IFREG) ||
                (attributes & 0x10) != 0) // the DOS folder attribute
                ThrowArchiveError(QStringLiteral("the member ") + QuotedName(name) +
                                  QStringLiteral(" is not a regular file"));
        }
        // A method is refused only when libzip reports one and it is not ZIP_EM_NONE.
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
            ThrowArchiveError(QStringLiteral("the member ") + QuotedName(name) +
                              QStringLiteral(" is encrypted"));
        // Only STORE and deflate are accepted, and an entry whose method libzip does not report is
        // refused as well.
        if (!(st.valid & ZIP_STAT_COMP_METHOD) ||
            (st.comp_method != ZIP_CM_STORE && st.comp_method != ZIP_CM_DEFLATE))
            ThrowArchiveError(QStringLiteral("the member ") + QuotedName(name) +
                              QStringLiteral(" is packed with a method Tavlo does not read"));
        if (!(st.valid & ZIP_STAT_SIZE) || !(st.valid & ZIP_STAT_COMP_SIZE))
            ThrowArchiveError(archiveProblem(ZIP_ER_INCONS, 0));
        // The declared size is checked here, and Read later checks the bytes actually produced
        // against this same size.
        if (st.size > m_limits.MaxMemberBytes)
            ThrowArchiveError(QStringLiteral("the member ") + QuotedName(name) +
                              QStringLiteral(" is too large (") + megabytes(st.size) +
                              QStringLiteral(", at most ") + megabytes(m_limits.MaxMemberBytes) +
                              QStringLiteral(")"));
        // The sum of declared sizes, checked against the total and ratio limits after the loop.
        declaredTotal += st.size;

        TZipMember m;
        m.Index = index;
        m.Name = name;
        m.Size = st.size;
        m.CompressedSize = st.comp_size;
        m.Method = st.comp_method;
        // Without a CRC from libzip the field is set to 0.
        m.Crc = (st.valid & ZIP_STAT_CRC) ? st.crc : 0;
        m_members.push_back(std::move(m));
    }
    if (declaredTotal > m_limits.MaxTotalBytes)
        ThrowArchiveError(QStringLiteral("the archive would unpack to ") +
                          megabytes(declaredTotal) + QStringLiteral(", more than the limit of ") +
                          megabytes(m_limits.MaxTotalBytes));
    // For example, with MaxRatio 100 and RatioAllowance 0, a 1 MiB archive may declare at most 100
    // MiB in total.
    if (declaredTotal > m_archiveSize * m_limits.MaxRatio + m_limits.RatioAllowance)
        ThrowArchiveError(QStringLiteral("the archive claims to unpack to ") +
                          megabytes(declaredTotal) +
                          QStringLiteral(", far more than its data can hold (a ZIP bomb)"));
}

// Linear search. Names are unique after validate, so the first match is the only one.
const TZipMember* TZipReader::Find(const QString& name) const {
    for (const TZipMember& m : m_members)
        if (m.Name == name) return &m;
    return nullptr;
}

// Sends the member's bytes to sink in chunks of up to 256 KiB. Only bytes that have passed every
// limit check are passed on.
void TZipReader::Read(const TZipMember& member,
                      const std::function<void(std::span<const uint8_t>)>& sink) {
    zip_t* za = m_impl->Zip;
    // Flag 0 means libzip decompresses the data and verifies its checksum at the end.
    zip_file_t* file = zip_fopen_index(za, member.Index, 0);
    if (!file) ThrowArchiveError(memberProblem(member.Name, zip_get_error(za)));
    // Closes the member on every exit path, including exceptions thrown by sink.
    struct TCloser {
        zip_file_t* f;
        ~TCloser() { zip_fclose(f); }
    } closer{file};

    // Both caps follow the validate formula: one applies to the whole archive, and the other to
    // this member's compressed size.
    const uint64_t ratioCap = m_archiveSize * m_limits.MaxRatio + m_limits.RatioAllowance;
    const uint64_t memberCap = member.CompressedSize * m_limits.MaxRatio + m_limits.RatioAllowance;
    constexpr size_t kChunk = 256 * 1024;
    std::vector<uint8_t> buffer(kChunk);
    uint64_t got = 0;
    for (;;) {
        // One byte more than declared is asked for, so a member that inflates beyond its header
        // is caught at once, and the end of the data (where the checksum is verified) is reached.
        const uint64_t want = std::min<uint64_t>(kChunk, member.Size - got + 1);
        // For example, with a Size of 10, the first request is 11 bytes. If 10 arrive, the next
        // request is 1 byte and must return 0; if 11 arrive, got exceeds Size and the read throws.
        const zip_int64_t n = zip_fread(file, buffer.data(), want);
        // A failure here includes a checksum mismatch found when the end of the data is reached.
        if (n < 0) ThrowArchiveError(memberProblem(member.Name, zip_file_get_error(file)));
        if (n == 0) break;
        got += static_cast<uint64_t>(n);
        // m_inflated keeps growing across every Read on this reader, so reading the same member
        // again counts again toward MaxTotalBytes and the ratio cap.
        m_inflated += static_cast<uint64_t>(n);
        if (got > member.Size)
            ThrowArchiveError(
                QStringLiteral("the member ") + QuotedName(member.Name) +
                QStringLiteral(" unpacks to more data than its header declares (a ZIP bomb or a "
                               "damaged archive)"));
        if (m_inflated > m_limits.MaxTotalBytes)
            ThrowArchiveError(QStringLiteral("the archive unpacks to more than the limit of ") +
                              megabytes(m_limits.MaxTotalBytes));
        if (m_inflated > ratioCap || got > memberCap)
            ThrowArchiveError(
                QStringLiteral("the archive unpacks to far more than its data can hold (a ZIP "
                               "bomb)"));
        sink(std::span<const uint8_t>(buffer.data(), static_cast<size_t>(n)));
    }
    // Fewer bytes than declared means the member's data ends early.
    if (got != member.Size)
        ThrowArchiveError(QStringLiteral("the member ") + QuotedName(member.Name) +
                          QStringLiteral(" is cut short (") + QString::number(got) +
                          QStringLiteral(" of ") + QString::number(member.Size) +
                          QStringLiteral(" bytes)"));
}

TByteStream TZipReader::ReadAll(const TZipMember& member) {
    TByteStream bytes;
    // Reserving the declared size is bounded, because validate has already capped it at
    // MaxMemberBytes.
    bytes.reserve(static_cast<size_t>(member.Size));
    Read(member, [&](std::span<const uint8_t> chunk) {
        bytes.insert(bytes.end(), chunk.begin(), chunk.end());
    });
    return bytes;
}

// Writes every member into folder under its own name, in archive order, then reports progress.
// Members written before a failure are left in the folder.
void TZipReader::ExtractAll(const QString& folder, const TZipProgressFn& progress) {
    const QByteArray nativeFolder = QFile::encodeName(folder);
    // Files are created with openat relative to this descriptor, so all of them land in the folder
    // as it was opened, even if the path changes later.
    const int dirFd = ::open(nativeFolder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
        ThrowArchiveError(QStringLiteral("the work folder ") + QuotedName(folder) +
                          QStringLiteral(" cannot be opened: ") + systemError(errno));
    struct TDirCloser {
        int fd;
        ~TDirCloser() { ::close(fd); }
    } dirCloser{dirFd};

    // The declared sizes are used here, and Read makes sure no member writes more than its
    // declared size.
    uint64_t total = 0;
    for (const TZipMember& m : m_members)
        total += m.Size;
    struct statvfs vfs {};
    if (fstatvfs(dirFd, &vfs) == 0) {
        // f_bavail counts the blocks available to unprivileged users. If fstatvfs fails, the space
        // check is skipped and a full disk is caught while writing.
        const uint64_t free = static_cast<uint64_t>(vfs.f_bavail) * vfs.f_frsize;
        if (total > free)
            ThrowArchiveError(
                QStringLiteral("there is not enough free space in the work folder (") +
                megabytes(total) + QStringLiteral(" needed, ") + megabytes(free) +
                QStringLiteral(" free)"));
    }
    // The total is reported before any Progress call, so a listener can size its display first.
    if (progress) progress(TZipProgressKind::TotalSize, total);

    for (const TZipMember& m : m_members) {
        const QByteArray name = QFile::encodeName(m.Name);
        // O_EXCL and O_NOFOLLOW: an extracted member never replaces or follows anything.
        const int fd = ::openat(dirFd, name.constData(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        // EEXIST here means a file of that name was already in the folder, since O_EXCL refuses to
        // reuse it.
        if (fd < 0)
            ThrowArchiveError(QStringLiteral("the member ") + QuotedName(m.Name) +
                              QStringLiteral(" cannot be written to the work folder: ") +
                              systemError(errno));
        struct TFileCloser {
            int fd;
            ~TFileCloser() { ::close(fd); }
        } fileCloser{fd};
        Read(m, [&](std::span<const uint8_t> chunk) {
            size_t done = 0;
            // write may accept only part of a chunk, so the loop continues from done until the
            // whole chunk is written and retries after EINTR.
            while (done < chunk.size()) {
                const ssize_t n = ::write(fd, chunk.data() + done, chunk.size() - done);
                if (n < 0 && errno == EINTR) continue;
                if (n < 0) {
                    const int err = errno;
                    ThrowArchiveError(
                        err == ENOSPC || err == EDQUOT || err == EFBIG
                            ? QStringLiteral("the work folder is full while writing the member ") +
                                  QuotedName(m.Name)
                            : QStringLiteral("the member ") + QuotedName(m.Name) +
                                  QStringLiteral(" cannot be written: ") + systemError(err));
                }
                done += static_cast<size_t>(n);
            }
            // Progress is reported per chunk, after all of its bytes are on disk.
            if (progress) progress(TZipProgressKind::Progress, chunk.size());
        });
    }
    if (progress) {
        // An empty archive still gets one Progress call, so listeners see the work finish.
        if (total == 0) progress(TZipProgressKind::Progress, 0);
        progress(TZipProgressKind::EndOfBatch, 0);
    }
}

// ===== Writer ===================================================================================

namespace {

// A file of the work folder handed to the library as it packs, counting the bytes for progress.
struct TFileSource {
    // The writer's state, used to record Problem and to report progress from inside the callback.
    TZipWriter::TImpl* Owner = nullptr;
    // The cached folder descriptor owned by TImpl::DirFds. The source never closes it.
    int DirFd = -1;
    QString Name;
    QByteArray NativeName;
    // The size taken in AddFile. Reads stop there, and STAT reports it.
    uint64_t Size = 0;
    time_t MTime = 0;
    // -1 while the source is closed.
    int Fd = -1;
    // The number of bytes read or sought so far, which is what TELL reports.
    uint64_t Position = 0;
    // The last error, handed to libzip through ZIP_SOURCE_ERROR.
    zip_error_t Error;
};

zip_int64_t fileSourceCallback(void* userdata, void* data, zip_uint64_t len, zip_source_cmd_t cmd);

} // namespace

struct TZipWriter::TImpl {
    QString Path;
    zip_t* Zip = nullptr;
    // One descriptor per distinct folder, opened on first use and closed in the destructor.
    std::map<QString, int> DirFds;
    // Points to the callback passed to Close, and is set only there, so AddFile reports nothing.
    const TZipProgressFn* Progress = nullptr;
    std::exception_ptr Failure; // raised inside a library callback, rethrown after it returns
    QString Problem;            // a source's own account of what went wrong
    // The sum of the sizes returned by AddFile, reported as TotalSize in Close.
    uint64_t Total = 0;

    ~TImpl() {
        if (Zip) zip_discard(Zip);
        for (const auto& [folder, fd] : DirFds)
            ::close(fd);
    }

    // Returns the cached descriptor for folder, or opens it and caches it. Throws if it cannot be
    // opened.
    int dirFd(const QString& folder) {
        const auto it = DirFds.find(folder);
        if (it != DirFds.end()) return it->second;
        const QByteArray native = QFile::encodeName(folder);
        const int fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            ThrowArchiveError(QStringLiteral("the folder ") + QuotedName(folder) +
                              QStringLiteral(" cannot be opened: ") + systemError(errno));
        DirFds.emplace(folder, fd);
        return fd;
    }

    // Returns false after storing the exception when the callback throws, so callers running
    // inside libzip can fail with an error code instead of unwinding through C code. With no
    // callback set it returns true.
    bool report(TZipProgressKind kind, uint64_t size) {
        if (!Progress || !*Progress) return true;
        try {
            (*Progress)(kind, size);
            return true;
        } catch (...) {
            Failure = std::current_exception();
            return false;
        }
    }
};

namespace {

// Records the error for ZIP_SOURCE_ERROR and returns -1, the value libzip treats as a failed
// command.
zip_int64_t sourceError(TFileSource* s, int zipError, int sysError) {
    zip_error_set(&s->Error, zipError, sysError);
    return -1;
}

// libzip calls this with cmd for each step of packing one file. The TFileSource passed in as
// userdata lives until ZIP_SOURCE_FREE deletes it.
zip_int64_t fileSourceCallback(void* userdata, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
    auto* s = static_cast<TFileSource*>(userdata);
    switch (cmd) {
    case ZIP_SOURCE_OPEN:
        // Opened by name relative to the folder's descriptor. O_NOFOLLOW refuses a symbolic link
        // put in place of the file after AddFile.
        s->Fd = ::openat(s->DirFd, s->NativeName.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (s->Fd < 0) return sourceError(s, ZIP_ER_OPEN, errno);
        // libzip may open a source more than once, and each open reads from the start again.
        s->Position = 0;
        return 0;
    case ZIP_SOURCE_READ: {
        // Never more than the size taken when the file was added: the header is written from it.
        const uint64_t want = std::min<uint64_t>(len, s->Size - s->Position);
        // Reads until want bytes are filled, retrying after EINTR. Bytes beyond the AddFile size,
        // if the file grew, are never read.
        uint64_t got = 0;
        while (got < want) {
            const ssize_t n = ::read(s->Fd, static_cast<uint8_t*>(data) + got, want - got);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return sourceError(s, ZIP_ER_READ, errno);
            // End of file before the recorded size. Problem holds the explanation, and Close shows
            // it in place of libzip's generic read error.
            if (n == 0) {
                s->Owner->Problem =
                    QStringLiteral("the file ") + QuotedName(s->Name) +
                    QStringLiteral(" of the work folder shrank while it was packed");
                return sourceError(s, ZIP_ER_READ, EIO);
            }
            got += static_cast<uint64_t>(n);
        }
        s->Position += got;
        // A throwing progress callback turns into ZIP_ER_CANCELLED, which makes zip_close fail,
        // and Close then rethrows the stored exception.
        if (got && !s->Owner->report(TZipProgressKind::Progress, got))
            return sourceError(s, ZIP_ER_CANCELLED, 0);
        return static_cast<zip_int64_t>(got);
    }
    case ZIP_SOURCE_CLOSE:
        if (s->Fd >= 0) ::close(s->Fd);
        s->Fd = -1;
        return 0;
    case ZIP_SOURCE_SEEK: {
        // Computes the target from the offset and whence in data, bounded by Size. On an invalid
        // request it fills s->Error and returns a negative value.
        const zip_int64_t to =
            zip_source_seek_compute_offset(s->Position, s->Size, data, len, &s->Error);
        if (to < 0) return -1;
        if (::lseek(s->Fd, to, SEEK_SET) < 0) return sourceError(s, ZIP_ER_SEEK, errno);
        s->Position = static_cast<uint64_t>(to);
        return 0;
    }
    case ZIP_SOURCE_TELL:
        return static_cast<zip_int64_t>(s->Position);
    // The size and modification time come from the fstatat done in AddFile, not from the file's
    // state at packing time.
    case ZIP_SOURCE_STAT: {
        if (len < sizeof(zip_stat_t)) return sourceError(s, ZIP_ER_INVAL, 0);
        auto* st = static_cast<zip_stat_t*>(data);
        zip_stat_init(st);
        st->size = s->Size;
        st->mtime = s->MTime;
        st->valid |= ZIP_STAT_SIZE | ZIP_STAT_MTIME;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_GET_FILE_ATTRIBUTES: {
        if (len < sizeof(zip_file_attributes_t)) return sourceError(s, ZIP_ER_INVAL, 0);
        auto* a = static_cast<zip_file_attributes_t*>(data);
        a->valid |= ZIP_FILE_ATTRIBUTES_HOST_SYSTEM | ZIP_FILE_ATTRIBUTES_EXTERNAL_FILE_ATTRIBUTES;
        a->host_system = ZIP_OPSYS_UNIX;
        // Every member is recorded as a Unix regular file with mode 0644, whatever the file's own
        // mode bits are.
        a->external_file_attributes = static_cast<zip_uint32_t>(S_IFREG | 0644) << 16;
        return sizeof(zip_file_attributes_t);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&s->Error, data, len);
    // The source owns s, so this is the single place it is deleted once libzip has accepted it.
    case ZIP_SOURCE_FREE:
        if (s->Fd >= 0) ::close(s->Fd);
        zip_error_fini(&s->Error);
        delete s;
        return 0;
    // The list of commands handled here, ended by -1. Any other command reaches the default
    // branch.
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                              ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_GET_FILE_ATTRIBUTES, ZIP_SOURCE_ERROR,
                                              ZIP_SOURCE_FREE, ZIP_SOURCE_SUPPORTS, -1);
    default:
        return sourceError(s, ZIP_ER_OPNOTSUPP, 0);
    }
}

} // namespace

// Throws if the archive cannot be created. Nothing is packed until Close.
TZipWriter::TZipWriter(const QString& path) : m_impl(std::make_unique<TImpl>()) {
    m_impl->Path = path;
    int err = 0;
    const QByteArray native = QFile::encodeName(path);
    // ZIP_EXCL makes the open fail if a file already exists at path.
    m_impl->Zip = zip_open(native.constData(), ZIP_CREATE | ZIP_EXCL, &err);
    if (!m_impl->Zip) ThrowArchiveError(archiveProblem(err, errno));
}

TZipWriter::~TZipWriter() = default;

// Queues one file of folder as a member with the same name and returns its size at this moment.
// The file's data is read only later, in Close.
uint64_t TZipWriter::AddFile(const QString& folder, const QString& name) {
    if (!IsBareFileName(name))
        ThrowArchiveError(QStringLiteral("the name ") + QuotedName(name) +
                          QStringLiteral(" is not a bare file name"));
    // Member names are stored as UTF-8, which the library accepts only without control
    // characters.
    for (const QChar c : name)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            ThrowArchiveError(
                QStringLiteral("the file ") + QuotedName(name) +
                QStringLiteral(" of the work folder has a control character in its name, which "
                               "a ZIP archive cannot hold"));
    // Throws if the folder cannot be opened. Later files of the same folder reuse this descriptor.
    const int dirFd = m_impl->dirFd(folder);
    const QByteArray native = QFile::encodeName(name);
    struct stat st {};
    // AT_SYMLINK_NOFOLLOW makes a symbolic link report as a link, which the S_ISREG check below
    // then refuses.
    if (fstatat(dirFd, native.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        ThrowArchiveError(QStringLiteral("the file ") + QuotedName(name) +
                          QStringLiteral(" cannot be packed: ") + systemError(errno));
    if (!S_ISREG(st.st_mode))
        ThrowArchiveError(QStringLiteral("the file ") + QuotedName(name) +
                          QStringLiteral(" of the work folder is not a regular file"));

    // Owned by this function until zip_source_function succeeds, and by the source after that.
    auto* s = new TFileSource;
    s->Owner = m_impl.get();
    s->DirFd = dirFd;
    s->Name = name;
    s->NativeName = native;
    s->Size = static_cast<uint64_t>(st.st_size);
    s->MTime = st.st_mtime;
    zip_error_init(&s->Error);
    zip_source_t* src = zip_source_function(m_impl->Zip, fileSourceCallback, s);
    // With no source created, nothing else will free s, so it is released here.
    if (!src) {
        zip_error_fini(&s->Error);
        delete s;
        ThrowArchiveError(archiveProblem(ZIP_ER_MEMORY, 0));
    }
    const QByteArray utf8 = name.toUtf8();
    // On success the archive owns src, and libzip sends FREE to it when the archive is closed or
    // discarded.
    const zip_int64_t index = zip_file_add(m_impl->Zip, utf8.constData(), src, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(src); // frees `s` too
        ThrowArchiveError(QStringLiteral("the file ") + QuotedName(name) +
                          QStringLiteral(" cannot be packed: ") +
                          QString::fromUtf8(zip_strerror(m_impl->Zip)));
    }
    // Stored extensions use STORE at level 0, and every other name uses deflate at kDeflateLevel.
    const bool store = IsStoredExtension(name);
    if (zip_set_file_compression(m_impl->Zip, static_cast<zip_uint64_t>(index),
                                 store ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                                 store ? 0 : kDeflateLevel) != 0)
        ThrowArchiveError(QString::fromUtf8(zip_strerror(m_impl->Zip)));
    m_impl->Total += s->Size;
    return s->Size;
}

// Packs every added file into the archive at Path. It reports TotalSize, then a Progress per chunk
// read, then EndOfBatch, and throws if packing or any progress call fails.
void TZipWriter::Close(const TZipProgressFn& progress) {
    m_impl->Progress = &progress;
    // A callback that throws on TotalSize stops the work before anything is packed.
    if (!m_impl->report(TZipProgressKind::TotalSize, m_impl->Total))
        std::rethrow_exception(m_impl->Failure);
    // This is where the sources are opened, read and compressed, so the callbacks above run inside
    // this call.
    const int rc = zip_close(m_impl->Zip);
    if (rc != 0) {
        // The codes are read before the handle is discarded, because discarding frees the error
        // they live in.
        const zip_error_t* e = zip_get_error(m_impl->Zip);
        const int code = zip_error_code_zip(e);
        const int sys = zip_error_code_system(e);
        // A failed close leaves the handle open; discarding it removes the library's temporary.
        zip_discard(m_impl->Zip);
        m_impl->Zip = nullptr;
        // Causes are checked in order of precedence: first the callback's own exception, then a
        // file that shrank, then a full disk, and finally libzip's report.
        if (m_impl->Failure) std::rethrow_exception(m_impl->Failure);
        if (!m_impl->Problem.isEmpty()) ThrowArchiveError(m_impl->Problem);
        if (sys == ENOSPC || sys == EDQUOT || sys == EFBIG)
            ThrowArchiveError(QStringLiteral("the disk is full"));
        ThrowArchiveError(archiveProblem(code, sys));
    }
    // A successful zip_close has already freed the handle, so the destructor must not discard it.
    m_impl->Zip = nullptr;
    // An empty archive still gets one Progress call, as in ExtractAll.
    if (m_impl->Total == 0) m_impl->report(TZipProgressKind::Progress, 0);
    m_impl->report(TZipProgressKind::EndOfBatch, 0);
    // Exceptions from these final reports are stored by report, so they are rethrown here, after
    // the archive has been written.
    if (m_impl->Failure) std::rethrow_exception(m_impl->Failure);
}

} // namespace tavlo
