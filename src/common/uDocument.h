// The document model: every list the canvas owns from start-up to exit.
#pragma once

#include "uTypes.h"

#include <QSize>
#include <QStringList>

#include <array>
#include <cstdint>
#include <deque>
#include <span>
#include <unordered_map>
#include <vector>

namespace tavlo {

// Append-only history of all objects of all notes, in creation order; an object's Id is its
// position. A deque keeps references valid while objects are appended, which selection and
// erase rely on.
using TObjectList = std::deque<TDrawObj>;

// All stroke points in sampling order, with an index from a stroke's Id to its points so that
// drawing a stroke does not scan the whole list.
class TPointList {
public:
    void Add(const TPoints& p);
    void Clear();
    int Count() const { return static_cast<int>(m_points.size()); }
    bool Empty() const { return m_points.empty(); }
    const TPoints& operator[](size_t i) const { return m_points[i]; }
    // Coordinates may change in place; ObjIndex must not (the index follows it).
    TPoints& operator[](size_t i) { return m_points[i]; }
    auto begin() const { return m_points.begin(); }
    auto end() const { return m_points.end(); }
    void Reserve(size_t n) { m_points.reserve(n); }

    // Positions in this list of the points owned by stroke `objId`, in list order.
    std::span<const uint32_t> IndicesOf(int32_t objId) const;

private:
    std::vector<TPoints> m_points;
    std::unordered_map<int32_t, std::vector<uint32_t>> m_byObject;
    // Points of one stroke usually arrive together; references into the map stay valid.
    int32_t m_lastId = 0;
    std::vector<uint32_t>* m_last = nullptr;
};

// One selected object and its frame as last shown (bitmap pixels).
struct TSelObjInfo {
    TDrawObj* Obj = nullptr; // not owned
    std::array<TIntPoint, 4> FrameCorners{};
    std::array<TIntPoint, 4> StartCorners{};
    TFloatRect SavedBounds;
    // Handles 1, 3, 5, 7 (corners), 9 (rotate) and 11 (menu), in that order.
    std::array<TFloatRect, 6> Handles{};
    float SavedAngle = 0;
};

struct TCopyObj {
    TDrawObj Obj;
};

// What the canvas tells the model when it appends: the note on screen, the lecture clock, the
// note bitmap's size and the scroll position. Recording is RecordState = 4.
struct TAppendContext {
    int32_t NoteNo = 1;
    double LectureClock = 0.0;
    int32_t BitmapWidth = 0;
    int32_t BitmapHeight = 0;
    int32_t ScrollX = 0;
    int32_t ScrollY = 0;
    bool Recording = false;
    QSize bitmapSize() const { return {BitmapWidth, BitmapHeight}; }
};

class TDocument {
public:
    TObjectList ObjectList;
    TPointList PointList;
    std::vector<TRecHeaderObj> RecHeaderList;
    std::vector<TRecDetailObj> RecDetailList;
    std::vector<TRecPoints> RecPointList;
    std::vector<TSelObjInfo> SelectionList;
    std::vector<TCopyObj> ClipObjectList;
    std::vector<TPoints> ClipPointList;
    QStringList NoteFiles;      // background file per note, in WorkFolder
    QStringList NoteCacheFiles; // last rendered bitmap per note, in CacheFolder
    QStringList ImageFiles;     // placed pictures copied into WorkFolder

    int NoteCount() const { return static_cast<int>(NoteFiles.size()); }

    // Appends a drawing object (kinds 0..10): Id, Time, NoteNo, base size and scroll position
    // come from the context. While recording, a header for it is logged too; details are the
    // caller's, as they differ by gesture.
    TDrawObj& AppendObject(TDrawObj obj, const TAppendContext& ctx);

    // Appends an event object (kinds 22..26) with Id, Time, NoteNo, base size and scroll
    // position set, logged with a header while recording. A zoom made by a dragged rectangle is
    // not logged: its caller passes a context with Recording off.
    TDrawObj& AppendEvent(uint8_t kind, const TAppendContext& ctx);

    // Marks `target` erased and appends its erase-one event. While recording, the event gets a
    // header and the target a detail with change code 24.
    TDrawObj& MarkErased(TDrawObj& target, const TAppendContext& ctx);

    // Recording log helpers; each returns the new entry's index.
    int AppendRecHeader(int32_t objId, double time);
    int AppendRecDetail(const TDrawObj& obj, uint8_t changeCode, double clock);
    int AppendRecPlaceholder();
    void FillRecDetail(int detailIndex, const TDrawObj& obj, uint8_t changeCode, double clock);
    int AppendRecPoint(const TPoints& p, int detailIndex);

    // Appends a stroke point (ObjIndex must be set).
    void AppendPoint(const TPoints& p) { PointList.Add(p); }

    // The objects of note `noteNo` that are not erased, in drawing order. Events carry no
    // geometry and are left out.
    template <class Fn>
    void ForEachVisible(int32_t noteNo, Fn&& fn) const {
        for (const TDrawObj& o : ObjectList)
            if (o.NoteNo == noteNo && !o.Erased && !o.isEvent()) fn(o);
    }
    std::vector<const TDrawObj*> VisibleObjects(int32_t noteNo) const;

    // Hit order: last to first. `fn` returns true to stop; the object it stopped on is
    // returned (nullptr when none). Backgrounds and events are never hit.
    template <class Fn>
    TDrawObj* FirstInHitOrder(int32_t noteNo, Fn&& fn) {
        for (auto it = ObjectList.rbegin(); it != ObjectList.rend(); ++it) {
            TDrawObj& o = *it;
            if (o.NoteNo != noteNo || o.Erased || o.isEvent() || o.Kind == kindBackground) continue;
            if (fn(o)) return &o;
        }
        return nullptr;
    }

    std::span<const uint32_t> PointsOf(int32_t strokeId) const {
        return PointList.IndicesOf(strokeId);
    }

    // The new-document reset: every list emptied.
    void ClearAll();
    void ClearRecording();
};

} // namespace tavlo
