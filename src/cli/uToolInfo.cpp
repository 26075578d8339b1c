/*
 * Prints a JSON description of a project or contents archive for the info command. describe opens
 * the archive through TArchiveInfo, reads the main event list, project header and notes index,
 * decodes the headers and writes everything through one TJsonWriter in a fixed key order. The
 * contents header is read when the file name ends in ".tvc", or when the member is present. Record
 * members go through CheckWholeRecords before their counts are printed. RunInfo turns a thrown
 * std::exception into one error line and exit code 1.
 */
#include "uToolInfo.h"

#include "uDrawStorage.h"
#include "uHelpers.h"
#include "uJsonWriter.h"
#include "uProjectFile.h"
#include "uPtsStorage.h"
#include "uRecDetailStorage.h"
#include "uRecHeaderStorage.h"
#include "uRecPtsStorage.h"

#include <QFileInfo>

#include <cstdio>
#include <map>
#include <optional>

namespace tavlo::cli {

namespace {

// Names used as the ByKind keys; an unknown kind gives nullptr, which objects turns into "Kind"
// followed by its number.
const char* kindName(uint8_t kind) {
    switch (kind) {
    case kindBackground:
        return "Background";
    case kindPicture:
        return "Picture";
    case kindFreePen:
        return "FreePen";
    case kindBrushPen:
        return "BrushPen";
    case kindLine:
        return "Line";
    case kindRectangle:
        return "Rectangle";
    case kindFillRectangle:
        return "FillRectangle";
    case kindEllipse:
        return "Ellipse";
    case kindFillEllipse:
        return "FillEllipse";
    case kindBArrow:
        return "BArrow";
    case kindEArrow:
        return "EArrow";
    case kindNoteShown:
        return "NoteShown";
    case kindEraseAll:
        return "EraseAll";
    case kindEraseOne:
        return "EraseOne";
    case kindZoom:
        return "Zoom";
    case kindScroll:
        return "Scroll";
    default:
        return nullptr;
    }
}

// Lower-case, two digits per byte, high nibble first: the byte 0x3A gives "3a".
std::string hex(std::span<const uint8_t> bytes) {
    static const char* digits = "0123456789abcdef";
    std::string s;
    for (const uint8_t b : bytes) {
        s += digits[b >> 4];
        s += digits[b & 15];
    }
    return s;
}

// A date-time as local time text next to its stored day count; null when it is no date.
void dateTime(TJsonWriter& j, std::string_view name, double days) {
    // An invalid result writes null, but the raw day count is always written under the name plus
    // "Days", such as "SaveTimeDays", so a value that is no date still shows.
    const QDateTime t = DaysToDateTime(days);
    j.key(name);
    if (t.isValid())
        j.value(t.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")).toStdString());
    else
        j.null();
    j.key(std::string(name) + "Days").value(days);
}

class TArchiveInfo {
public:
    TArchiveInfo(const QString& path) : m_reader(path) {}

    // A required member; its absence is reported through ThrowArchiveError with the member's name.
    TByteStream member(const QString& name) {
        const TZipMember* m = m_reader.Find(name);
        if (!m) ThrowArchiveError(QStringLiteral("the member \"%1\" is missing").arg(name));
        return m_reader.ReadAll(*m);
    }

    // The lookup comes first, so a missing optional member gives nullopt instead of the error that
    // member raises.
    std::optional<TByteStream> optionalMember(const QString& name) {
        if (!m_reader.Find(name)) return std::nullopt;
        return member(name);
    }

    // Returns the bytes unchanged once CheckWholeRecords has seen their size against
    // Storage::RecordSize.
    template <class Storage>
    TByteStream records(const QString& name, TByteStream bytes) {
        CheckWholeRecords(name, bytes.size(), Storage::RecordSize);
        return bytes;
    }

    void members(TJsonWriter& j) {
        j.key("Members").beginArray();
        for (const TZipMember& m : m_reader.Members()) {
            j.beginObject();
            j.key("Name").value(m.Name.toStdString());
            j.key("Size").value(m.Size);
            j.key("PackedSize").value(m.CompressedSize);
            // Method 0 is stored; every other method number is reported as "deflate".
            j.key("Method").value(m.Method == 0 ? "store" : "deflate");
            // Eight hex digits plus the terminator; %08x pads with zeros, so a CRC of 0x1F prints
            // "0000001f".
            char crc[9];
            std::snprintf(crc, sizeof crc, "%08x", m.Crc);
            j.key("Crc32").value(crc);
            j.endObject();
        }
        j.endArray();
    }

private:
    TZipReader m_reader;
};

void projectHeader(TJsonWriter& j, const TProjectHeader& h) {
    j.key("Project").beginObject();
    j.key("Reserved0").value(h.Reserved0);
    j.key("Reserved1").bytes(h.Reserved1);
    j.key("Reserved257").bytes(h.Reserved257);
    dateTime(j, "CreationTime", h.CreationTime);
    dateTime(j, "SaveTime", h.SaveTime);
    j.key("Reserved536").value(h.Reserved536);
    j.key("Reserved544").bytes(h.Reserved544);
    j.key("Reserved800").value(h.Reserved800);
    j.key("Reserved804").value(hex(h.Reserved804));
    j.key("Reserved816").value(h.Reserved816);
    j.key("Reserved820").value(h.Reserved820);
    // Written as a signed 32-bit number.
    j.key("Reserved824").value(static_cast<int32_t>(h.Reserved824));
    j.key("NoteCount").value(h.NoteCount);
    j.key("LogoFile").bytes(h.LogoFile);
    j.key("LogoPos").value(h.LogoPos);
    j.key("LogoTrans").value(h.LogoTrans);
    j.key("BGFile").bytes(h.BGFile);
    j.key("BGTrans").value(h.BGTrans);
    j.endObject();
}

void contentsHeader(TJsonWriter& j, const std::optional<TContentsHeader>& header) {
    j.key("Contents");
    if (!header) {
        j.null();
        return;
    }
    const TContentsHeader& h = *header;
    j.beginObject();
    j.key("ContentsType").value(h.ContentsType);
    // Only ctVoice and ctCamera have names; other values print "unknown" next to the raw number.
    j.key("ContentsTypeName")
        .value(h.ContentsType == ctVoice    ? "voice"
               : h.ContentsType == ctCamera ? "camera"
                                            : "unknown");
    j.key("Reserved1").value(hex(h.Reserved1));
    j.key("Reserved152").value(h.Reserved152);
    j.key("Reserved156").value(h.Reserved156);
    j.key("FileVersion").bytes(h.FileVersion);
    j.key("VideoWidth").value(h.VideoWidth);
    j.key("VideoHeight").value(h.VideoHeight);
    j.key("CanvasWidth").value(h.CanvasWidth);
    j.key("CanvasHeight").value(h.CanvasHeight);
    j.key("NoteColor").value(h.NoteColor);
    j.key("LogoFile").bytes(h.LogoFile);
    j.key("LogoTrans").value(h.LogoTrans);
    j.key("LogoPos").value(h.LogoPos);
    j.key("StartNote").value(h.StartNote);
    j.key("LastObjectIndex").value(h.LastObjectIndex);
    j.key("Reserved476").value(h.Reserved476);
    j.endObject();
}

void objects(TJsonWriter& j, TByteStream bytes) {
    TDrawStorage storage;
    storage.LoadFromBytes(std::move(bytes));
    // std::map keeps the kinds in ascending numeric order, so the ByKind keys come out sorted by
    // kind number, not by name.
    std::map<uint8_t, uint64_t> byKind;
    uint64_t erased = 0;
    // The count is taken once; the First/Next cursor then walks exactly that many records.
    const int count = storage.Count();
    storage.First();
    for (int i = 0; i < count; ++i) {
        ++byKind[storage.Current().Kind];
        // Any nonzero Erased value counts as erased.
        erased += storage.Current().Erased != 0;
        storage.Next();
    }
    j.key("Objects").beginObject();
    j.key("Count").value(static_cast<int64_t>(count));
    j.key("Erased").value(erased);
    j.key("ByKind").beginObject();
    for (const auto& [kind, n] : byKind) {
        const char* name = kindName(kind);
        j.key(name ? std::string(name) : "Kind" + std::to_string(kind)).value(n);
    }
    j.endObject();
    j.endObject();
}

template <class Storage>
void recordCount(TJsonWriter& j, std::string_view key, TArchiveInfo& info, const QString& name,
                 bool required) {
    j.key(key);
    // A required member goes through member, which raises an error when it is missing; an optional
    // one that is missing becomes null in the JSON.
    std::optional<TByteStream> bytes =
        required ? std::optional<TByteStream>(info.member(name)) : info.optionalMember(name);
    if (!bytes) {
        j.null();
        return;
    }
    // The count is the byte size over the record size: 120 bytes with a record size of 12 print
    // 10.
    j.value(static_cast<uint64_t>(info.records<Storage>(name, std::move(*bytes)).size() /
                                  Storage::RecordSize));
}

std::string describe(const QString& path) {
    TArchiveInfo info(path);
    // The suffix comparison ignores case, so "Board.TVC" counts as a contents file. For such files
    // the contents header and all three recording members are required.
    const bool contentsFile =
        QFileInfo(path).suffix().compare(QLatin1String("tvc"), Qt::CaseInsensitive) == 0;
    // Checked here but decoded only later in objects, after the headers are written.
    TByteStream mainEvt = info.records<TDrawStorage>(kMainEvtFile, info.member(kMainEvtFile));
    const TProjectHeader project = DecodeProjectHeader(info.member(kProjectHeaderFile));
    std::optional<TContentsHeader> contents;
    if (std::optional<TByteStream> tvc =
            contentsFile ? std::optional<TByteStream>(info.member(kContentsHeaderFile))
                         : info.optionalMember(kContentsHeaderFile))
        contents = DecodeContentsHeader(*tvc);
    const QStringList notes = ParseNotesIndex(info.member(kNotesIndexFile));

    TJsonWriter j;
    j.beginObject();
    j.key("File").value(QFileInfo(path).fileName().toStdString());
    // Follows whether a contents header was decoded, not the suffix, so a ".tvp" file that holds
    // that member is reported as "contents".
    j.key("Type").value(contents ? "contents" : "project");
    info.members(j);
    projectHeader(j, project);
    contentsHeader(j, contents);
    j.key("Notes").beginArray();
    for (const QString& n : notes)
        j.value(n.toStdString());
    j.endArray();
    objects(j, std::move(mainEvt));
    recordCount<TPtsStorage>(j, "Points", info, kPtsFile, true);
    j.key("Recording").beginObject();
    recordCount<TRecHeaderStorage>(j, "Headers", info, kRecHeaderFile, contentsFile);
    recordCount<TRecDetailStorage>(j, "Details", info, kRecDetailFile, contentsFile);
    recordCount<TRecPtsStorage>(j, "Points", info, kRecPtsFile, contentsFile);
    j.endObject();
    j.endObject();
    return j.str();
}

} // namespace

int RunInfo(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // Exactly one argument, the file; anything else is a usage error with code 2.
    if (args.size() != 1) {
        err << "usage: TavloTool info FILE\n";
        return 2;
    }
    const QString path = QString::fromStdString(args[0]);
    try {
        out << describe(path) << '\n';
        return 0;
    } catch (const std::exception& e) {
        // A read failure exits with 1, which keeps it apart from the usage error's 2.
        err << "TavloTool: cannot read \"" << args[0] << "\": " << e.what() << '\n';
        return 1;
    }
}

} // namespace tavlo::cli
