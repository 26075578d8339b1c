/*
 * Turns a loaded lecture document into the replay plan and lookups the engine reads. The
 * constructor runs fixed passes: readNotes sizes each note and lists its objects, indexPoints
 * groups recorded points by version so that Points hands out contiguous spans, findStartState
 * decides which objects made before the recording are visible when replay begins, measureInk
 * caches ink boxes, and planSteps turns the header log into ordered TReplayStep entries whose
 * times never go back. Every problem found along the way becomes a warning line, kept once and
 * logged when construction ends.
 */
#include "uReplayData.h"

#include "uColors.h"
#include "uHelpers.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QLoggingCategory>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace tavlo {

Q_LOGGING_CATEGORY(lcReplay, "tavlo.replay", QtInfoMsg)

namespace {

// The largest side allowed for a background picture and for a note's size after zooming.
constexpr int kMaxSide = 16384;

// Kinds the plan can turn into a step: everything up to kindEArrow, the kinds 12 to 18 (planned as
// steps that change nothing), and kindNoteShown through kindScroll; objectById in planSteps
// indexes only these.
bool handledKind(uint8_t kind) {
    return kind <= kindEArrow || (kind >= 12 && kind <= 18) ||
           (kind >= kindNoteShown && kind <= kindScroll);
}

// The zoom factor is stored as the raw bits of a float in an int32 field; memcpy reinterprets them
// without breaking aliasing rules. The result may be NaN or infinite, which planSteps rejects.
float zoomOf(int32_t bits) {
    float z;
    std::memcpy(&z, &bits, sizeof z);
    return z;
}

// Times from a file may be damaged: a time that is not a number, or that goes back, takes the
// time before it, so that the plan stays in order and every step falls due.
double saneTime(double t, double previous) {
    // Example: times 1, NaN, 0.5, 2 become 1, 1, 1, 2; NaN fails both tests and takes the previous
    // time.
    return std::isfinite(t) && t >= previous ? t : previous;
}

} // namespace

// The passes depend on this order: readNotes sets m_firstNote and the note sizes planSteps needs,
// indexPoints must group the points before measureInk and planSteps call Points, and only
// planSteps rewrites point times, which the boxes do not use.
TReplayData::TReplayData(TDocument doc, TContentsHeader header, QString workFolder)
    : m_doc(std::move(doc)), m_header(std::move(header)), m_workFolder(std::move(workFolder)) {
    readNotes();
    indexPoints();
    findStartState();
    measureInk();
    planSteps();
    for (const QString& w : m_warnings)
        qCInfo(lcReplay).noquote() << w;
}

void TReplayData::warn(const QString& line) {
    // Duplicate lines are dropped, so the same message is reported once; the check is a linear
    // search.
    if (!m_warnings.contains(line)) m_warnings.push_back(line);
}

uint32_t TReplayData::BackColor() const {
    return NoteTColor(m_header.NoteColor);
}

void TReplayData::readNotes() {
    const int n = m_doc.NoteCount();
    m_notes.resize(size_t(n));
    m_noteObjects.resize(size_t(n));
    // A header canvas size that is not positive or exceeds kMaxSide on a side falls back to 1024 x
    // 768; it becomes the size of every note whose background cannot be read.
    QSize fallback(m_header.CanvasWidth, m_header.CanvasHeight);
    if (fallback.width() <= 0 || fallback.height() <= 0 || fallback.width() > kMaxSide ||
        fallback.height() > kMaxSide)
        fallback = QSize(1024, 768);
    for (int i = 0; i < n; ++i) {
        TNoteInfo& info = m_notes[size_t(i)];
        const QString name = m_doc.NoteFiles[i];
        const QString path = QDir(m_workFolder).filePath(name);
        QImageReader reader(path);
        // The size is read only when IsBareFileName accepts the name; otherwise it stays invalid
        // and the note takes the fallback size with a warning.
        const QSize size = IsBareFileName(name) ? reader.size() : QSize();
        if (size.isValid() && size.width() <= kMaxSide && size.height() <= kMaxSide) {
            info.BackgroundFile = path;
            info.BaseSize = size;
        } else {
            info.BaseSize = fallback;
            warn(QStringLiteral("The background of note %1 (\"%2\") is missing or is not a "
                                "picture; the note is shown as a plain sheet.")
                     .arg(i + 1)
                     .arg(name));
        }
    }
    const int first = m_header.StartNote;
    // A StartNote outside 1..n starts on note 1; with no notes n is 0, so this branch always
    // warns.
    if (first >= 1 && first <= n) {
        m_firstNote = first;
    } else {
        m_firstNote = 1;
        warn(QStringLiteral("The lecture names note %1 as its first note, but it has %2 notes; "
                            "it starts on note 1.")
                 .arg(first)
                 .arg(n));
    }
    for (size_t i = 0; i < m_doc.ObjectList.size(); ++i) {
        const TDrawObj& o = m_doc.ObjectList[i];
        // Only drawable kinds (kindPicture through kindEArrow) on an existing note are listed, in
        // ObjectList order.
        if (o.Kind >= kindPicture && o.Kind <= kindEArrow && o.NoteNo >= 1 && o.NoteNo <= n)
            m_noteObjects[size_t(o.NoteNo - 1)].push_back(int32_t(i));
    }
}

void TReplayData::indexPoints() {
    const auto& details = m_doc.RecDetailList;
    // A point names its version by the version's DetailIndex, which is its position in a file
    // Tavlo wrote; a file that numbers them otherwise is still followed by the field.
    std::unordered_map<int32_t, int32_t> byDetailIndex;
    // emplace keeps the first detail for a repeated DetailIndex, so all points naming that index
    // go to it.
    for (size_t d = 0; d < details.size(); ++d)
        byDetailIndex.emplace(details[d].DetailIndex, int32_t(d));
    // A counting sort: count each detail's points, turn the counts into prefix sums in
    // m_detailFirst, then put each point in its detail's next free slot, keeping log order within
    // a detail. Example: counts 2, 0, 3 give m_detailFirst 0, 2, 2, 5, and detail 2 owns
    // m_recPoints[2..5).
    std::vector<uint32_t> count(details.size() + 1, 0);
    std::vector<int32_t> owner(m_doc.RecPointList.size(), -1);
    for (size_t i = 0; i < m_doc.RecPointList.size(); ++i) {
        const auto it = byDetailIndex.find(m_doc.RecPointList[i].DetailIndex);
        // A point whose DetailIndex matches no detail is dropped.
        if (it == byDetailIndex.end()) continue;
        owner[i] = it->second;
        ++count[size_t(it->second)];
    }
    m_detailFirst.assign(details.size() + 1, 0);
    for (size_t d = 0; d < details.size(); ++d)
        m_detailFirst[d + 1] = m_detailFirst[d] + count[d];
    m_recPoints.resize(m_detailFirst.back());
    // fill starts at each detail's first slot and advances as its points are placed.
    std::vector<uint32_t> fill(m_detailFirst.begin(), m_detailFirst.end() - 1);
    for (size_t i = 0; i < owner.size(); ++i)
        if (owner[i] >= 0) m_recPoints[fill[size_t(owner[i])]++] = m_doc.RecPointList[i];

    // Grouped, the log's points are not needed twice.
    m_doc.RecPointList.clear();
    m_doc.RecPointList.shrink_to_fit();

    // Objects are drawn as the file stores them only when they were made before the recording.
    const auto& objects = m_doc.ObjectList;
    // m_objFirst uses the same prefix layout for stored points; an object that is not a stroke, or
    // that was made during the recording (Time >= 0), gets an empty range.
    m_objFirst.assign(objects.size() + 1, 0);
    for (size_t i = 0; i < objects.size(); ++i) {
        m_objFirst[i + 1] = m_objFirst[i];
        if (!objects[i].isStroke() || objects[i].Time >= 0) continue;
        for (const uint32_t p : m_doc.PointsOf(objects[i].Id)) {
            TRecPoints rp;
            static_cast<TPointRecord&>(rp) = m_doc.PointList[p];
            // DetailIndex -1 marks a point taken from the stored object rather than from a logged
            // version.
            rp.DetailIndex = -1;
            m_objPoints.push_back(rp);
            ++m_objFirst[i + 1];
        }
    }
    m_doc.PointList = TPointList();
}

void TReplayData::findStartState() {
    const auto& objects = m_doc.ObjectList;
    // m_shownAtStart is 1 for an object drawn before the recording that is still visible when
    // replay begins, and 0 for every other object, including all made during the recording.
    m_shownAtStart.assign(objects.size(), 0);
    // The file keeps the end of the lecture: an object erased during the recording carries
    // Erased too. What was erased before the recording began is told by erase events that are
    // older than the recording.
    std::unordered_map<int32_t, int32_t> erasedBefore;       // Id -> 1 erased by an older event
    std::unordered_map<int32_t, int32_t> lastEraseAllBefore; // note -> Id of its last older one
    for (const TDrawObj& o : objects) {
        if (o.Time >= 0) continue;
        // Among a note's older erase-all events the one with the largest Id is kept; operator[]
        // starts each note at 0.
        if (o.Kind == kindEraseOne) erasedBefore[o.RefId] = 1;
        if (o.Kind == kindEraseAll)
            lastEraseAllBefore[o.NoteNo] = std::max(lastEraseAllBefore[o.NoteNo], o.Id);
    }
    for (size_t i = 0; i < objects.size(); ++i) {
        const TDrawObj& o = objects[i];
        if (o.Time >= 0 || o.Kind < kindPicture || o.Kind > kindEArrow) continue;
        bool shown = true;
        if (o.Erased) {
            const auto all = lastEraseAllBefore.find(o.NoteNo);
            const bool byAll =
                o.Kind >= kindFreePen && all != lastEraseAllBefore.end() && all->second > o.Id;
            shown = !(erasedBefore.contains(o.Id) || byAll);
            // Erased, with no event of the recording that erased it: it was gone before.
            if (shown) {
                bool duringRecording = false;
                // Looks through the later objects for a recording-time erase of this one; if there
                // is one, the object was visible at the start and is erased during replay,
                // otherwise it is hidden from the start.
                for (size_t j = i + 1; j < objects.size() && !duringRecording; ++j) {
                    const TDrawObj& e = objects[j];
                    if (e.Time < 0) continue;
                    duringRecording =
                        (e.Kind == kindEraseOne && e.RefId == o.Id) ||
                        (e.Kind == kindEraseAll && e.NoteNo == o.NoteNo && o.Kind >= kindFreePen);
                }
                shown = duringRecording;
            }
        }
        m_shownAtStart[i] = shown ? 1 : 0;
    }
}

void TReplayData::planSteps() {
    const auto& objects = m_doc.ObjectList;
    const auto& details = m_doc.RecDetailList;
    const auto& headers = m_doc.RecHeaderList;
    const int notes = m_doc.NoteCount();

    // emplace keeps the first object of a handled kind per Id; later objects sharing that Id are
    // never reached through a header entry.
    std::unordered_map<int32_t, int32_t> objectById; // the first object of a handled kind
    for (size_t i = 0; i < objects.size(); ++i)
        if (handledKind(objects[i].Kind)) objectById.emplace(objects[i].Id, int32_t(i));
    // An object's versions are its details in list order, erase details excluded; nextVersion
    // counts those taken, so the k-th drawing step of an object uses its k-th version.
    std::unordered_map<int32_t, std::vector<int32_t>> versions; // Id -> details, in list order
    for (size_t d = 0; d < details.size(); ++d)
        if (details[d].Kind != kindEraseOne) versions[details[d].Id].push_back(int32_t(d));
    std::unordered_map<int32_t, size_t> nextVersion;

    // A zoom to a dragged rectangle is logged without a header entry; it is replayed at its time
    // all the same, before the entries that follow it.
    std::unordered_map<int32_t, int> referenced;
    for (const TRecHeaderObj& h : headers)
        referenced[h.ObjId] = 1;
    struct TEntry {
        double Time;
        int32_t ObjId;
        int32_t Obj; // known object index (header-less zooms), else -1
    };
    std::vector<TEntry> entries;
    entries.reserve(headers.size());
    // Header times pass through saneTime, so the entries start in non-decreasing time order.
    double last = 0;
    for (const TRecHeaderObj& h : headers) {
        last = saneTime(h.Time, last);
        entries.push_back({last, h.ObjId, -1});
    }
    for (size_t i = 0; i < objects.size(); ++i) {
        const TDrawObj& o = objects[i];
        // Only zooms made during the recording, with a finite time and no header entry, are
        // inserted; !(o.Time >= 0) also rejects NaN.
        if (o.Kind != kindZoom || !(o.Time >= 0) || !std::isfinite(o.Time) ||
            referenced.contains(o.Id))
            continue;
        // Example: entries at times 1, 2, 2, 3 with Ids 5, 7, 9, 4 and a zoom at 2 with Id 8: the
        // first entry that is later, or equal with a larger Id, is Id 9, so the zoom goes before
        // it.
        const auto at = std::find_if(entries.begin(), entries.end(), [&](const TEntry& e) {
            return e.Time > o.Time || (e.Time == o.Time && e.ObjId > o.Id);
        });
        // The entries before `at` are not later than the zoom, the one at `at` not earlier.
        entries.insert(at, {o.Time, o.Id, int32_t(i)});
    }

    // note follows the plan: it starts at the first note and changes only at a NoteChange step;
    // every other step is checked against it, and a step for another note is skipped rather than
    // switching notes.
    int note = m_firstNote;
    m_steps.reserve(entries.size());
    for (size_t k = 0; k < entries.size(); ++k) {
        const TEntry& e = entries[k];
        TReplayStep s;
        s.Time = e.Time;
        s.EndTime = e.Time;
        s.Note = note;
        const auto found = objectById.find(e.ObjId);
        // A header-less zoom carries its object index; every other entry is looked up by Id.
        const int32_t obj = e.Obj >= 0 ? e.Obj : (found == objectById.end() ? -1 : found->second);
        // A skipped step stays in the plan at its time with Op Skip; warnings number all entries
        // from 1.
        const auto skip = [&](const QString& why) {
            s.Op = TStepOp::Skip;
            warn(QStringLiteral("Step %1 at %2 s is skipped: %3.")
                     .arg(k + 1)
                     .arg(e.Time, 0, 'f', 2)
                     .arg(why));
        };
        if (obj < 0) {
            skip(QStringLiteral("no object %1 of a kind the player shows").arg(e.ObjId));
            m_steps.push_back(s);
            continue;
        }
        const TDrawObj& o = objects[size_t(obj)];
        s.Obj = obj;
        const bool onThisNote = o.NoteNo == note;
        switch (o.Kind) {
        case kindBackground:
        case kindNoteShown:
            if (o.NoteNo >= 1 && o.NoteNo <= notes) {
                s.Op = TStepOp::NoteChange;
                s.Note = note = o.NoteNo;
            } else {
                skip(QStringLiteral("note %1 does not exist").arg(o.NoteNo));
            }
            break;
        case kindEraseAll:
            if (onThisNote)
                s.Op = TStepOp::EraseAll;
            else
                skip(QStringLiteral("it erases note %1 while note %2 is shown")
                         .arg(o.NoteNo)
                         .arg(note));
            break;
        case kindEraseOne: {
            // The target must be a drawable kind on the shown note; the step then points at the
            // erased object, not at the erase event.
            const auto target = objectById.find(o.RefId);
            if (target == objectById.end() || objects[size_t(target->second)].Kind > kindEArrow ||
                objects[size_t(target->second)].Kind < kindPicture)
                skip(QStringLiteral("it erases object %1, which is not there").arg(o.RefId));
            else if (!onThisNote || objects[size_t(target->second)].NoteNo != note)
                skip(QStringLiteral("it erases an object of note %1 while note %2 is shown")
                         .arg(objects[size_t(target->second)].NoteNo)
                         .arg(note));
            else {
                s.Op = TStepOp::EraseOne;
                s.Obj = target->second;
            }
            break;
        }
        case kindZoom: {
            const float z = zoomOf(o.ZoomBits);
            const TNoteInfo& info = m_notes[size_t(note - 1)];
            if (!onThisNote) {
                skip(QStringLiteral("it zooms note %1 while note %2 is shown")
                         .arg(o.NoteNo)
                         .arg(note));
            } else if (!(z >= 0.1f && z <= 10.0f) ||
                       std::lround(info.BaseSize.width() * double(z)) > kMaxSide ||
                       std::lround(info.BaseSize.height() * double(z)) > kMaxSide) {
                skip(QStringLiteral("its zoom factor %1 is out of range").arg(double(z)));
            } else {
                s.Op = TStepOp::Zoom;
                s.Zoom = z;
            }
            break;
        }
        case kindScroll:
            if (onThisNote) {
                s.Op = TStepOp::Scroll;
                s.ScrollX = o.ScrollX;
                s.ScrollY = o.ScrollY;
            } else {
                skip(QStringLiteral("it scrolls note %1 while note %2 is shown")
                         .arg(o.NoteNo)
                         .arg(note));
            }
            break;
        default:
            if (o.Kind >= 12 && o.Kind <= 18) {
                s.Op = TStepOp::Nothing;
                break;
            }
            // Kinds 1-10: the object's next version.
            const auto vs = versions.find(o.Id);
            // next advances as soon as a version is taken, even when the step is then skipped for
            // another note, so the object's later steps still take the versions after it.
            size_t& next = nextVersion[o.Id];
            if (vs == versions.end() || next >= vs->second.size()) {
                skip(QStringLiteral("object %1 has no further version").arg(o.Id));
                break;
            }
            const int32_t d = vs->second[next++];
            const TRecDetailObj& v = details[size_t(d)];
            s.Detail = d;
            if (v.NoteNo != note || o.NoteNo != note) {
                skip(QStringLiteral("object %1 lies on note %2 while note %3 is shown")
                         .arg(o.Id)
                         .arg(v.NoteNo)
                         .arg(note));
            } else if (v.Action == actMoved || v.Action == actResized || v.Action == actRotated) {
                s.Op = TStepOp::Redraw;
            } else if (!o.isStroke() || v.Action == actPasted) {
                s.Op = TStepOp::Draw;
            } else {
                s.Op = TStepOp::Stroke;
                const auto pts = Points(obj, d);
                // This EndTime comes from the point times as read and is computed again after they
                // are corrected below.
                if (!pts.empty()) s.EndTime = std::max(s.Time, pts.back().Time);
            }
            break;
        }
        m_steps.push_back(s);
    }
    // Point times were made to follow each other; a stroke's points also start no earlier than
    // its step, so that a stroke never ends before it begins.
    for (const TReplayStep& s : m_steps) {
        if (s.Op != TStepOp::Stroke) continue;
        const uint32_t first = m_detailFirst[size_t(s.Detail)];
        const uint32_t end = m_detailFirst[size_t(s.Detail) + 1];
        double t = s.Time;
        for (uint32_t i = first; i < end; ++i)
            t = m_recPoints[i].Time = saneTime(m_recPoints[i].Time, t);
    }
    // A stroke with no points ends when it starts.
    for (TReplayStep& s : m_steps)
        if (s.Op == TStepOp::Stroke) {
            const auto pts = Points(s.Obj, s.Detail);
            s.EndTime = pts.empty() ? s.Time : std::max(s.Time, pts.back().Time);
        }
    // The start times feed StepsDueAt; the entries were kept in time order, so the vector is
    // sorted as upper_bound requires.
    m_stepTimes.reserve(m_steps.size());
    for (const TReplayStep& s : m_steps)
        m_stepTimes.push_back(s.Time);
}

TReplayData::TInkBox TReplayData::PointsBox(const TDrawRecord& rec,
                                            std::span<const TRecPoints> pts) {
    TInkBox b;
    // The reach starts at the line width (a negative one counts as 0) plus 4 px; with no points
    // the default TInkBox is returned instead.
    double reach = std::max(0, rec.LineWidth) + 4.0;
    if (pts.empty()) return b;
    double l = pts[0].CurPt.X, r = l, t = pts[0].CurPt.Y, bottom = t;
    for (const TRecPoints& p : pts) {
        l = std::min(l, double(p.CurPt.X));
        r = std::max(r, double(p.CurPt.X));
        t = std::min(t, double(p.CurPt.Y));
        bottom = std::max(bottom, double(p.CurPt.Y));
        // Each finite SpeedWidth can widen the reach: with LineWidth 3 the reach is 7, and a point
        // with SpeedWidth 10 raises it to 14.
        if (std::isfinite(p.SpeedWidth)) reach = std::max(reach, double(p.SpeedWidth) + 4.0);
    }
    // Pressure disks reach right of and below their walk position.
    if (rec.Kind == kindBrushPen && rec.UsedPressure == 1) reach = std::max(reach, 42.0);
    // Box spans the point positions only; the ink around them is described by Reach.
    b.Box = QRectF(QPointF(l, t), QPointF(r, bottom));
    b.Reach = reach;
    return b;
}

void TReplayData::measureInk() {
    // Strokes are measured from their points, lines and arrows from their two ends with 26 px more
    // reach for arrow heads, every other kind from its stored Bounds; normalized() turns ends in
    // any order into a box of positive size.
    const auto box = [&](int32_t obj, int32_t detail) {
        const TDrawRecord& rec = Record(obj, detail);
        if (rec.Kind == kindFreePen || rec.Kind == kindBrushPen)
            return PointsBox(rec, Points(obj, detail));
        TInkBox b;
        b.Reach = std::max(0, rec.LineWidth) + 4.0;
        if (rec.Kind == kindLine || rec.Kind == kindBArrow || rec.Kind == kindEArrow) {
            b.Box =
                QRectF(QPointF(rec.CurStart.X, rec.CurStart.Y), QPointF(rec.CurEnd.X, rec.CurEnd.Y))
                    .normalized();
            b.Reach += 26; // arrow heads lie within 25 px of the ends
        } else {
            b.Box = QRectF(rec.Bounds.Left, rec.Bounds.Top, rec.Bounds.Width, rec.Bounds.Height)
                        .normalized();
        }
        return b;
    };
    // m_objBox holds each object as stored (detail -1), m_detailBox each logged version, indexed
    // like ObjectList and RecDetailList.
    m_objBox.resize(m_doc.ObjectList.size());
    for (size_t i = 0; i < m_objBox.size(); ++i)
        m_objBox[i] = box(int32_t(i), -1);
    m_detailBox.resize(m_doc.RecDetailList.size());
    for (size_t d = 0; d < m_detailBox.size(); ++d) {
        const int32_t obj = 0; // a detail's points and record do not depend on the object
        m_detailBox[d] = box(obj, int32_t(d));
    }
}

int TReplayData::StepsDueAt(double t) const {
    // Counts the steps due at or before t. Example: step times 0, 1, 1, 2 and t = 1 give 3.
    return int(std::upper_bound(m_stepTimes.begin(), m_stepTimes.end(), t) - m_stepTimes.begin());
}

double TReplayData::LastStepTime() const {
    // The largest EndTime rather than the last step's time, since a stroke can end after steps
    // that start later; it is 0 for an empty plan.
    double t = 0;
    for (const TReplayStep& s : m_steps)
        t = std::max(t, s.EndTime);
    return t;
}

std::span<const int32_t> TReplayData::NoteObjects(int noteNo) const {
    // Note numbers are 1-based; any other number gives an empty span.
    if (noteNo < 1 || noteNo > int(m_noteObjects.size())) return {};
    return m_noteObjects[size_t(noteNo - 1)];
}

const TDrawRecord& TReplayData::Record(int32_t obj, int32_t detail) const {
    // A detail of 0 or more selects a logged version and obj is not read; otherwise the object as
    // the file stores it.
    if (detail >= 0) return m_doc.RecDetailList[size_t(detail)];
    return m_doc.ObjectList[size_t(obj)];
}

std::span<const TRecPoints> TReplayData::Points(int32_t obj, int32_t detail) const {
    if (detail >= 0) {
        // Entries d and d + 1 of the prefix layout built by indexPoints bound the span.
        const uint32_t a = m_detailFirst[size_t(detail)], b = m_detailFirst[size_t(detail) + 1];
        return {m_recPoints.data() + a, b - a};
    }
    const uint32_t a = m_objFirst[size_t(obj)], b = m_objFirst[size_t(obj) + 1];
    return {m_objPoints.data() + a, b - a};
}

} // namespace tavlo
