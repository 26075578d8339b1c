/*
 * Converts the "TVP.dat" and "TVC.dat" headers between their structs and fixed-size little-endian
 * byte blocks placed by the offsets of ProjectLayout and ContentsLayout. It also converts the
 * "Notes.inx" note list to and from bytes. Each encoder fills a zeroed array field by field, and
 * each decoder first checks the size and then reads the same offsets back. File names are written
 * as UTF-8 and read as UTF-8, falling back to Latin-1 when the bytes are not valid UTF-8.
 */
#include "uProjectHeader.h"

#include "uHelpers.h"
#include "uLeCursor.h"
#include "uRecordStorage.h"

#include <QStringDecoder>

namespace tavlo {

namespace {

// Longer input passes. Shorter input throws TFileError naming the file and both sizes, for example
// "100 of N bytes" for a 100-byte file.
void requireSize(std::span<const uint8_t> bytes, size_t size, const char* file) {
    if (bytes.size() < size)
        throw TFileError(std::string("\"") + file + "\" is cut short: " +
                         std::to_string(bytes.size()) + " of " + std::to_string(size) + " bytes");
}

} // namespace

std::array<uint8_t, ProjectLayout::Size> EncodeProjectHeader(const TProjectHeader& h) {
    namespace L = ProjectLayout;
    // The array is value-initialized, so every byte that no field writes, such as gaps between
    // offsets, stays zero.
    std::array<uint8_t, L::Size> out{};
    TLeWriter w(out);
    w.u8(L::Reserved0, h.Reserved0);
    w.shortString(L::Reserved1, L::ShortString, h.Reserved1);
    w.shortString(L::Reserved257, L::ShortString, h.Reserved257);
    w.f64(L::CreationTime, h.CreationTime);
    w.f64(L::SaveTime, h.SaveTime);
    w.u64(L::Reserved536, h.Reserved536);
    w.shortString(L::Reserved544, L::ShortString, h.Reserved544);
    w.i32(L::Reserved800, h.Reserved800);
    for (size_t i = 0; i < L::Reserved804Width; ++i)
        w.u8(L::Reserved804 + i, h.Reserved804[i]);
    w.i32(L::Reserved816, h.Reserved816);
    w.i32(L::Reserved820, h.Reserved820);
    // The field is stored in 16 bits and the cast keeps the bit pattern, so -1 is written as
    // 0xFFFF and the matching cast in the decoder turns it back into -1.
    w.u16(L::Reserved824, static_cast<uint16_t>(h.Reserved824));
    w.i32(L::NoteCount, h.NoteCount);
    w.shortString(L::LogoFile, L::ShortString, h.LogoFile);
    w.i32(L::LogoPos, h.LogoPos);
    w.i32(L::LogoTrans, h.LogoTrans);
    w.shortString(L::BGFile, L::ShortString, h.BGFile);
    w.i32(L::BGTrans, h.BGTrans);
    return out;
}

TProjectHeader DecodeProjectHeader(std::span<const uint8_t> bytes) {
    namespace L = ProjectLayout;
    requireSize(bytes, L::Size, "TVP.dat");
    // Only the first L::Size bytes are read, so any bytes past the layout are ignored.
    const TLeReader r(bytes.first(L::Size));
    TProjectHeader h;
    h.Reserved0 = r.u8(L::Reserved0);
    h.Reserved1 = r.shortString(L::Reserved1, L::ShortString);
    h.Reserved257 = r.shortString(L::Reserved257, L::ShortString);
    h.CreationTime = r.f64(L::CreationTime);
    h.SaveTime = r.f64(L::SaveTime);
    h.Reserved536 = r.u64(L::Reserved536);
    h.Reserved544 = r.shortString(L::Reserved544, L::ShortString);
    h.Reserved800 = r.i32(L::Reserved800);
    for (size_t i = 0; i < L::Reserved804Width; ++i)
        h.Reserved804[i] = r.u8(L::Reserved804 + i);
    h.Reserved816 = r.i32(L::Reserved816);
    h.Reserved820 = r.i32(L::Reserved820);
    h.Reserved824 = static_cast<int16_t>(r.u16(L::Reserved824));
    h.NoteCount = r.i32(L::NoteCount);
    h.LogoFile = r.shortString(L::LogoFile, L::ShortString);
    h.LogoPos = r.i32(L::LogoPos);
    h.LogoTrans = r.i32(L::LogoTrans);
    h.BGFile = r.shortString(L::BGFile, L::ShortString);
    h.BGTrans = r.i32(L::BGTrans);
    return h;
}

std::array<uint8_t, ContentsLayout::Size> EncodeContentsHeader(const TContentsHeader& h) {
    namespace L = ContentsLayout;
    std::array<uint8_t, L::Size> out{};
    TLeWriter w(out);
    w.u8(L::ContentsType, h.ContentsType);
    for (size_t i = 0; i < L::Reserved1Width; ++i)
        w.u8(L::Reserved1 + i, h.Reserved1[i]);
    w.i32(L::Reserved152, h.Reserved152);
    w.i32(L::Reserved156, h.Reserved156);
    w.shortString(L::FileVersion, L::FileVersionWidth, h.FileVersion);
    w.i32(L::VideoWidth, h.VideoWidth);
    w.i32(L::VideoHeight, h.VideoHeight);
    w.i32(L::CanvasWidth, h.CanvasWidth);
    w.i32(L::CanvasHeight, h.CanvasHeight);
    w.i32(L::NoteColor, h.NoteColor);
    w.shortString(L::LogoFile, L::LogoFileWidth, h.LogoFile);
    w.i32(L::LogoTrans, h.LogoTrans);
    w.i32(L::LogoPos, h.LogoPos);
    w.i32(L::StartNote, h.StartNote);
    w.i32(L::LastObjectIndex, h.LastObjectIndex);
    w.u32(L::Reserved476, h.Reserved476);
    return out;
}

TContentsHeader DecodeContentsHeader(std::span<const uint8_t> bytes) {
    namespace L = ContentsLayout;
    requireSize(bytes, L::Size, "TVC.dat");
    const TLeReader r(bytes.first(L::Size));
    TContentsHeader h;
    h.ContentsType = r.u8(L::ContentsType);
    for (size_t i = 0; i < L::Reserved1Width; ++i)
        h.Reserved1[i] = r.u8(L::Reserved1 + i);
    h.Reserved152 = r.i32(L::Reserved152);
    h.Reserved156 = r.i32(L::Reserved156);
    h.FileVersion = r.shortString(L::FileVersion, L::FileVersionWidth);
    h.VideoWidth = r.i32(L::VideoWidth);
    h.VideoHeight = r.i32(L::VideoHeight);
    h.CanvasWidth = r.i32(L::CanvasWidth);
    h.CanvasHeight = r.i32(L::CanvasHeight);
    h.NoteColor = r.i32(L::NoteColor);
    h.LogoFile = r.shortString(L::LogoFile, L::LogoFileWidth);
    h.LogoTrans = r.i32(L::LogoTrans);
    h.LogoPos = r.i32(L::LogoPos);
    h.StartNote = r.i32(L::StartNote);
    h.LastObjectIndex = r.i32(L::LastObjectIndex);
    h.Reserved476 = r.u32(L::Reserved476);
    return h;
}

TProjectHeader NewProjectHeader(const QDateTime& now) {
    TProjectHeader h;
    // Creation and save time get the same day count, so a new header reads as saved when it was
    // created.
    h.CreationTime = DateTimeToDays(now);
    h.SaveTime = h.CreationTime;
    h.NoteCount = 1;
    return h;
}

std::string FileVersionText(const QString& programVersion) {
    const QString text = programVersion.isEmpty() ? QStringLiteral("0.0.0.0") : programVersion;
    return text.left(ContentsLayout::FileVersionWidth - 1).toStdString();
}

std::string FileNameBytes(const QString& name) {
    // toStdString encodes as UTF-8, which FileNameFromBytes tries first when reading.
    return name.toStdString();
}

QString FileNameFromBytes(std::string_view bytes) {
    // The decoder is stateless and the whole block is decoded in one call, so hasError tells
    // whether the block as a whole was valid UTF-8.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    if (!utf8.hasError()) return text;
    // Latin-1 maps every byte to one character, so a name that is not valid UTF-8 is still
    // returned rather than lost.
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::vector<uint8_t> NotesIndexBytes(const QStringList& noteFiles) {
    std::vector<uint8_t> out;
    // Every name, the last one included, is followed by CR LF. An empty list gives no bytes.
    for (const QString& name : noteFiles) {
        const std::string bytes = FileNameBytes(name);
        out.insert(out.end(), bytes.begin(), bytes.end());
        out.push_back('\r');
        out.push_back('\n');
    }
    return out;
}

QStringList ParseNotesIndex(std::span<const uint8_t> bytes) {
    QStringList lines;
    const auto* text = reinterpret_cast<const char*>(bytes.data());
    size_t start = 0;
    size_t i = 0;
    while (i < bytes.size()) {
        const char c = text[i];
        if (c != '\r' && c != '\n') {
            ++i;
            continue;
        }
        lines.push_back(FileNameFromBytes(std::string_view(text + start, i - start)));
        // CR LF counts as one break, and a lone CR or LF counts as one too. For example,
        // "a\r\nb\n" gives "a","b", while "a\n\nb" gives "a","","b" because empty lines are kept.
        i += (c == '\r' && i + 1 < bytes.size() && text[i + 1] == '\n') ? 2 : 1;
        start = i;
    }
    // A last name with no line break after it is still kept. Bytes that end in a break add no
    // empty entry.
    if (start < bytes.size())
        lines.push_back(FileNameFromBytes(std::string_view(text + start, bytes.size() - start)));
    return lines;
}

} // namespace tavlo
