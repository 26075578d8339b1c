// The project header "TVP.dat", the contents header "TVC.dat" and the note list "Notes.inx".
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tavlo {

// "TVP.dat", 1360 bytes. Short strings are a length byte and 255 character bytes.
namespace ProjectLayout {
constexpr size_t Reserved0 = 0, Reserved1 = 1, Reserved257 = 257, Padding513 = 513,
                 CreationTime = 520, SaveTime = 528, Reserved536 = 536, Reserved544 = 544,
                 Reserved800 = 800, Reserved804 = 804, Reserved816 = 816, Reserved820 = 820,
                 Reserved824 = 824, Padding826 = 826, NoteCount = 828, LogoFile = 832,
                 LogoPos = 1088, LogoTrans = 1092, BGFile = 1096, BGTrans = 1352,
                 Padding1356 = 1356;
constexpr size_t ShortString = 256, Reserved804Width = 12;
constexpr size_t Size = 1360;
static_assert(Reserved1 + ShortString == Reserved257 && Reserved257 + ShortString == Padding513);
static_assert(Reserved544 + ShortString == Reserved800 && Reserved804 + 12 == Reserved816);
static_assert(LogoFile + ShortString == LogoPos && BGFile + ShortString == BGTrans);
static_assert(Padding1356 + 4 == Size);
} // namespace ProjectLayout

// "TVC.dat", 480 bytes.
namespace ContentsLayout {
constexpr size_t ContentsType = 0, Reserved1 = 1, Reserved152 = 152, Reserved156 = 156,
                 FileVersion = 160, Padding181 = 181, VideoWidth = 184, VideoHeight = 188,
                 CanvasWidth = 192, CanvasHeight = 196, NoteColor = 200, LogoFile = 204,
                 LogoTrans = 460, LogoPos = 464, StartNote = 468, LastObjectIndex = 472,
                 Reserved476 = 476;
constexpr size_t Reserved1Width = 151, FileVersionWidth = 21, LogoFileWidth = 256;
constexpr size_t Size = 480;
static_assert(Reserved1 + Reserved1Width == Reserved152);
static_assert(FileVersion + FileVersionWidth == Padding181 && Padding181 + 3 == VideoWidth);
static_assert(LogoFile + LogoFileWidth == LogoTrans && Reserved476 + 4 == Size);
} // namespace ContentsLayout

// Every field of "TVP.dat", reserved ones included, so that a header read from a file is
// written back unchanged apart from what a save sets. Date-times are days since 30 December
// 1899. Names are the raw bytes of the short strings.
struct TProjectHeader {
    uint8_t Reserved0 = 0;
    std::string Reserved1;
    std::string Reserved257;
    double CreationTime = 0;
    double SaveTime = 0;
    uint64_t Reserved536 = 0;
    std::string Reserved544;
    int32_t Reserved800 = 0;
    std::array<uint8_t, ProjectLayout::Reserved804Width> Reserved804{};
    int32_t Reserved816 = 0;
    int32_t Reserved820 = 0;
    int16_t Reserved824 = 0;
    int32_t NoteCount = 0;
    std::string LogoFile; // file name of the logo in use when saved, no folder
    int32_t LogoPos = 0;
    int32_t LogoTrans = 0;
    std::string BGFile; // file name of the background image in use when saved
    int32_t BGTrans = 0;

    friend bool operator==(const TProjectHeader&, const TProjectHeader&) = default;
};

enum TContentsType : uint8_t { ctVoice = 1, ctCamera = 2 };

struct TContentsHeader {
    uint8_t ContentsType = 0;
    std::array<uint8_t, ContentsLayout::Reserved1Width> Reserved1{};
    int32_t Reserved152 = 0;
    int32_t Reserved156 = 0;
    std::string FileVersion; // at most 20 characters
    int32_t VideoWidth = 0;  // camera lectures: the profile's picture size
    int32_t VideoHeight = 0;
    int32_t CanvasWidth = 0; // the canvas window when saved
    int32_t CanvasHeight = 0;
    int32_t NoteColor = 0; // index into the colour table
    std::string LogoFile;
    int32_t LogoTrans = 0;
    int32_t LogoPos = 0;
    int32_t StartNote = 0;       // the note on screen when the recording started
    int32_t LastObjectIndex = 0; // ObjectList count - 1 when the recording started
    uint32_t Reserved476 = 0;

    friend bool operator==(const TContentsHeader&, const TContentsHeader&) = default;
};

std::array<uint8_t, ProjectLayout::Size> EncodeProjectHeader(const TProjectHeader& h);
// Reads the first 1360 bytes; fewer throw TFileError naming "TVP.dat".
TProjectHeader DecodeProjectHeader(std::span<const uint8_t> bytes);

std::array<uint8_t, ContentsLayout::Size> EncodeContentsHeader(const TContentsHeader& h);
// Reads the first 480 bytes; fewer throw TFileError naming "TVC.dat".
TContentsHeader DecodeContentsHeader(std::span<const uint8_t> bytes);

// The header of a new document: zeros, creation and save time `now`, one note.
TProjectHeader NewProjectHeader(const QDateTime& now);

// The program's file version as stored in "TVC.dat": "0.0.0.0" when the program has none, at
// most 20 characters.
std::string FileVersionText(const QString& programVersion);

// File names inside records and headers are bytes. Tavlo writes them as UTF-8; bytes that are
// not UTF-8 (names written on another system) are read as Latin-1 so that no name is lost.
std::string FileNameBytes(const QString& name);
QString FileNameFromBytes(std::string_view bytes);

// "Notes.inx": one background file name per note, each line ended by CR LF.
std::vector<uint8_t> NotesIndexBytes(const QStringList& noteFiles);
// Lines may end with CR LF, LF or CR; a last line without an ending counts, an ending after the
// last line adds no empty line.
QStringList ParseNotesIndex(std::span<const uint8_t> bytes);

} // namespace tavlo
