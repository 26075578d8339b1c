/*
 * Dumps a fixed-size record file as JSON Lines, one object per record, for five record kinds.
 * RunRecords maps the kind word to a storage type and instantiates dump for it. dump loads the
 * file, walks the records with First, Current and Next, and hands each one to the write overload
 * for that storage's record type. The two recording kinds reuse the object and point field writers
 * and add DetailIndex after the identifying field. An exception while loading or writing gives
 * exit code 1; a bad kind or argument count gives 2.
 */
#include "uToolRecords.h"

#include "uDrawStorage.h"
#include "uJsonWriter.h"
#include "uPtsStorage.h"
#include "uRecDetailStorage.h"
#include "uRecHeaderStorage.h"
#include "uRecPtsStorage.h"

#include <QString>

namespace tavlo::cli {

namespace {

void point(TJsonWriter& j, std::string_view name, const TIntPoint& p) {
    j.key(name).beginArray();
    j.value(p.X);
    j.value(p.Y);
    j.endArray();
}

void box(TJsonWriter& j, std::string_view name, const TFloatRect& b) {
    j.key(name).beginArray();
    j.value(b.Left);
    j.value(b.Top);
    j.value(b.Width);
    j.value(b.Height);
    j.endArray();
}

void corners(TJsonWriter& j, std::string_view name, const TCorners& c) {
    j.key(name).beginArray();
    for (const TFloatPoint& p : c) {
        j.beginArray();
        j.value(p.X);
        j.value(p.Y);
        j.endArray();
    }
    j.endArray();
}

// Fields of an object record; `detailIndex` is written after Id for recording details.
void drawFields(TJsonWriter& j, const TDrawRecord& r, const int32_t* detailIndex) {
    j.key("Kind").value(r.Kind);
    j.key("Action").value(r.Action);
    j.key("Reserved6").value(r.Reserved6);
    j.key("RefId").value(r.RefId);
    j.key("Id").value(r.Id);
    if (detailIndex) j.key("DetailIndex").value(*detailIndex);
    j.key("Time").value(r.Time);
    j.key("Reserved24").value(r.Reserved24);
    j.key("NoteNo").value(r.NoteNo);
    j.key("BaseWidth").value(r.BaseWidth);
    j.key("BaseHeight").value(r.BaseHeight);
    j.key("DrawClass").value(r.DrawClass);
    j.key("UsedPressure").value(r.UsedPressure);
    point(j, "StartPt", r.StartPt);
    point(j, "EndPt", r.EndPt);
    point(j, "CurStart", r.CurStart);
    point(j, "CurEnd", r.CurEnd);
    point(j, "LineStart", r.LineStart);
    point(j, "LineEnd", r.LineEnd);
    box(j, "OrgBounds", r.OrgBounds);
    box(j, "Bounds", r.Bounds);
    corners(j, "OrgCorners", r.OrgCorners);
    corners(j, "Corners", r.Corners);
    j.key("Color").value(r.Color);
    j.key("LineWidth").value(r.LineWidth);
    j.key("Transparent").value(r.Transparent);
    j.key("PrevAngle").value(r.PrevAngle);
    j.key("Angle").value(r.Angle);
    j.key("FileName").bytes(r.FileName);
    j.key("Erased").value(r.Erased);
    j.key("ZoomBits").value(r.ZoomBits);
    j.key("ScrollY").value(r.ScrollY);
    j.key("ScrollX").value(r.ScrollX);
}

void pointFields(TJsonWriter& j, const TPointRecord& r, const int32_t* detailIndex) {
    j.key("ObjIndex").value(r.ObjIndex);
    if (detailIndex) j.key("DetailIndex").value(*detailIndex);
    j.key("Time").value(r.Time);
    j.key("Phase").value(r.Phase);
    j.key("PressureWidth").value(r.PressureWidth);
    j.key("SpeedWidth").value(r.SpeedWidth);
    point(j, "OrgPt", r.OrgPt);
    point(j, "CurPt", r.CurPt);
    point(j, "CurPt2", r.CurPt2);
}

void write(TJsonWriter& j, const TDrawRecord& r) {
    drawFields(j, r, nullptr);
}
// The detail record is passed where a TDrawRecord is expected, with a pointer to its own
// DetailIndex so that the extra key is written.
void write(TJsonWriter& j, const TRecDetailRecord& r) {
    drawFields(j, r, &r.DetailIndex);
}
void write(TJsonWriter& j, const TPointRecord& r) {
    pointFields(j, r, nullptr);
}
void write(TJsonWriter& j, const TRecPointRecord& r) {
    pointFields(j, r, &r.DetailIndex);
}
void write(TJsonWriter& j, const TRecHeaderRecord& r) {
    j.key("HeaderIndex").value(r.HeaderIndex);
    j.key("ObjId").value(r.ObjId);
    j.key("HeaderFlag").value(r.HeaderFlag);
    j.key("Time").value(r.Time);
}

// Storage must provide LoadFromFile, Bytes, Count, First, Current, Next and a static RecordSize.
// The type that Current returns picks the write overload at compile time.
template <class Storage>
int dump(const std::string& path, std::ostream& out, std::ostream& err) {
    Storage storage;
    storage.LoadFromFile(QString::fromStdString(path));
    const size_t size = storage.Bytes().size();
    const int count = storage.Count();
    TJsonWriter j;
    storage.First();
    for (int i = 0; i < count; ++i) {
        // The writer is cleared for each record so that every output line holds exactly one
        // complete object.
        j.clear();
        j.beginObject();
        write(j, storage.Current());
        j.endObject();
        out << j.str() << '\n';
        storage.Next();
    }
    // A remainder shorter than a whole record is only reported on err, and the exit code stays 0.
    // For example, a 1000-byte file of 96-byte records reports 40 trailing bytes.
    if (size % Storage::RecordSize != 0)
        err << path << ": " << size % Storage::RecordSize
            << " trailing bytes after the last whole record of " << Storage::RecordSize
            << " bytes were ignored\n";
    return 0;
}

} // namespace

int RunRecords(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() != 2) {
        err << "usage: TavloTool records main|pts|recheader|recdetail|recpts FILE\n";
        return 2;
    }
    const std::string& kind = args[0];
    const std::string& path = args[1];
    // Construction, loading and writing all sit inside the try. A file that cannot be read
    // therefore ends with its message and exit code 1 instead of an escaped exception.
    try {
        if (kind == "main") return dump<TDrawStorage>(path, out, err);
        if (kind == "pts") return dump<TPtsStorage>(path, out, err);
        if (kind == "recheader") return dump<TRecHeaderStorage>(path, out, err);
        if (kind == "recdetail") return dump<TRecDetailStorage>(path, out, err);
        if (kind == "recpts") return dump<TRecPtsStorage>(path, out, err);
    } catch (const std::exception& e) {
        err << "TavloTool: " << e.what() << '\n';
        return 1;
    }
    err << "TavloTool: unknown record kind '" << kind
        << "' (expected main, pts, recheader, recdetail or recpts)\n";
    return 2;
}

} // namespace tavlo::cli
