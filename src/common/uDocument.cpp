/*
 * Keeps the canvas's object history and its recording log. AppendObject stamps each object with
 * its position as Id and with the note, clock, bitmap size and scroll from the context. While
 * recording, it also logs a header. Details and points are logged separately, either in one step
 * or by reserving a placeholder that FillRecDetail completes later. TPointList stores points in
 * sampling order and indexes them by stroke Id.
 */
#include "uDocument.h"

namespace tavlo {

void TPointList::Add(const TPoints& p) {
    // The null check matters because m_lastId starts at 0, which is also a real stroke Id.
    // References into the unordered_map stay valid across rehashing, so the cached pointer can be
    // reused.
    if (!m_last || m_lastId != p.ObjIndex) {
        m_last = &m_byObject[p.ObjIndex];
        m_lastId = p.ObjIndex;
    }
    // The index is the position the point is about to take: with 3 points stored, a point of
    // stroke 7 is recorded as 3 under key 7.
    m_last->push_back(static_cast<uint32_t>(m_points.size()));
    m_points.push_back(p);
}

void TPointList::Clear() {
    m_points.clear();
    m_byObject.clear();
    // The cached pointer would dangle once the map is cleared.
    m_last = nullptr;
}

std::span<const uint32_t> TPointList::IndicesOf(int32_t objId) const {
    const auto it = m_byObject.find(objId);
    // An Id with no points gives an empty span. A found span views the map's vector and lasts only
    // until that stroke gets another point or the list is cleared.
    if (it == m_byObject.end()) return {};
    return it->second;
}

namespace {
void stamp(TDrawObj& obj, int32_t id, const TAppendContext& ctx) {
    obj.Id = id;
    obj.Time = ctx.LectureClock;
    obj.NoteNo = ctx.NoteNo;
    obj.BaseWidth = ctx.BitmapWidth;
    obj.BaseHeight = ctx.BitmapHeight;
    obj.ScrollX = ctx.ScrollX;
    obj.ScrollY = ctx.ScrollY;
}
} // namespace

TDrawObj& TDocument::AppendObject(TDrawObj obj, const TAppendContext& ctx) {
    // The Id is the list size before the append: with 5 objects, the new one gets Id 5.
    stamp(obj, static_cast<int32_t>(ObjectList.size()), ctx);
    TDrawObj& added = ObjectList.emplace_back(std::move(obj));
    if (ctx.Recording) AppendRecHeader(added.Id, added.Time);
    return added;
}

TDrawObj& TDocument::AppendEvent(uint8_t kind, const TAppendContext& ctx) {
    TDrawObj ev;
    ev.Kind = kind;
    return AppendObject(std::move(ev), ctx);
}

// The flag is set on the target before the event is appended. Because ObjectList is a deque,
// `target` stays valid across the append.
TDrawObj& TDocument::MarkErased(TDrawObj& target, const TAppendContext& ctx) {
    target.Erased = 1;
    TDrawObj ev;
    ev.Kind = kindEraseOne;
    ev.Action = actErased;
    ev.RefId = target.Id;
    TDrawObj& added = AppendObject(std::move(ev), ctx);
    if (ctx.Recording) {
        // The detail names the erased object, not the event, so the replay knows what to hide.
        TRecDetailObj d;
        d.Kind = kindEraseOne;
        d.Action = actErased;
        d.RefId = target.Id;
        d.Id = target.Id;
        d.Time = ctx.LectureClock;
        d.IsBlankNote = target.IsBlankNote;
        // DetailIndex equals the entry's position in RecDetailList.
        d.DetailIndex = static_cast<int32_t>(RecDetailList.size());
        RecDetailList.push_back(std::move(d));
    }
    return added;
}

int TDocument::AppendRecHeader(int32_t objId, double time) {
    TRecHeaderObj h;
    h.HeaderIndex = static_cast<int32_t>(RecHeaderList.size());
    h.ObjId = objId;
    h.HeaderFlag = 0;
    h.Time = time;
    RecHeaderList.push_back(h);
    return h.HeaderIndex;
}

// Reserves a slot whose index can be handed out before the object's final state is known.
// FillRecDetail completes it.
int TDocument::AppendRecPlaceholder() {
    TRecDetailObj d;
    d.DetailIndex = static_cast<int32_t>(RecDetailList.size());
    RecDetailList.push_back(std::move(d));
    return RecDetailList.back().DetailIndex;
}

void TDocument::FillRecDetail(int detailIndex, const TDrawObj& obj, uint8_t changeCode,
                              double clock) {
    // An index out of range throws std::out_of_range.
    TRecDetailObj& d = RecDetailList.at(static_cast<size_t>(detailIndex));
    // Copies the stored-record part of `obj`, then sets Action, Time, index and blank flag from
    // the arguments.
    static_cast<TDrawRecord&>(d) = obj;
    d.Action = changeCode;
    d.Time = clock;
    d.DetailIndex = detailIndex;
    d.IsBlankNote = obj.IsBlankNote;
    d.Reserved = 0;
}

int TDocument::AppendRecDetail(const TDrawObj& obj, uint8_t changeCode, double clock) {
    const int index = AppendRecPlaceholder();
    FillRecDetail(index, obj, changeCode, clock);
    return index;
}

int TDocument::AppendRecPoint(const TPoints& p, int detailIndex) {
    TRecPoints rp;
    static_cast<TPointRecord&>(rp) = p;
    rp.DetailIndex = detailIndex;
    RecPointList.push_back(rp);
    return static_cast<int>(RecPointList.size()) - 1;
}

std::vector<const TDrawObj*> TDocument::VisibleObjects(int32_t noteNo) const {
    std::vector<const TDrawObj*> out;
    ForEachVisible(noteNo, [&](const TDrawObj& o) { out.push_back(&o); });
    return out;
}

void TDocument::ClearRecording() {
    RecHeaderList.clear();
    RecDetailList.clear();
    RecPointList.clear();
}

void TDocument::ClearAll() {
    // The order also matters for the clipboard and recording lists, which refer only by Id and are
    // simply emptied.
    SelectionList.clear(); // holds pointers into ObjectList: cleared first
    ObjectList.clear();
    PointList.Clear();
    ClipObjectList.clear();
    ClipPointList.clear();
    ClearRecording();
    NoteFiles.clear();
    NoteCacheFiles.clear();
    ImageFiles.clear();
}

} // namespace tavlo
