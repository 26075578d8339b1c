/*
 * Tests how TDocument appends objects, points and events, stamping ids and the TAppendContext
 * values onto each. It covers erasing by appending an event object, selecting one note's objects
 * for drawing and hit testing, and finding a stroke's points by ObjIndex. The recording lists must
 * grow only while recording, and ClearAll must empty every list and restart ids. The helpers build
 * a context with a fixed bitmap size and scroll, a free-pen stroke, and a point with a given id,
 * phase and position.
 */
#include "uDocument.h"

#include <gtest/gtest.h>

using namespace tavlo;

namespace {

TAppendContext ctx(int note = 1, double clock = 0.0, bool recording = false) {
    TAppendContext c;
    c.NoteNo = note;
    c.LectureClock = clock;
    c.BitmapWidth = 1024;
    c.BitmapHeight = 768;
    c.ScrollX = 3;
    c.ScrollY = 4;
    c.Recording = recording;
    return c;
}

TDrawObj stroke() {
    TDrawObj o;
    o.Kind = kindFreePen;
    o.DrawClass = dcStroke;
    return o;
}

// All three positions are set to (x, x), so a point's X shows which call made it.
TPoints pointOf(int32_t id, uint8_t phase, int x) {
    TPoints p;
    p.ObjIndex = id;
    p.Phase = phase;
    p.OrgPt = p.CurPt = p.CurPt2 = {x, x};
    return p;
}

} // namespace

// Ids count up from 0 across objects and events alike: the stroke gets 0 and the event after it
// gets 1.
TEST(Document, AppendStampsIdsAndContext) {
    TDocument doc;
    TDrawObj& first = doc.AppendObject(stroke(), ctx(2, 1.5));
    doc.AppendPoint(pointOf(first.Id, phDown, 1));
    EXPECT_EQ(first.Id, 0);
    EXPECT_EQ(first.NoteNo, 2);
    EXPECT_EQ(first.Time, 1.5);
    EXPECT_EQ(first.BaseWidth, 1024);
    EXPECT_EQ(first.BaseHeight, 768);
    EXPECT_EQ(first.ScrollX, 3);
    EXPECT_EQ(first.ScrollY, 4);
    EXPECT_EQ(doc.PointList[0].ObjIndex, 0);
    EXPECT_EQ(doc.AppendEvent(kindNoteShown, ctx()).Id, 1);
    EXPECT_TRUE(doc.RecHeaderList.empty()); // not recording
}

TEST(Document, EraseMarksAndGrowsTheHistory) {
    TDocument doc;
    TDrawObj& a = doc.AppendObject(stroke(), ctx());
    doc.AppendObject(stroke(), ctx());
    TDrawObj& ev = doc.MarkErased(a, ctx());
    // The list now holds three objects: two strokes and the erase event, which refers to stroke 0
    // through RefId.
    EXPECT_EQ(doc.ObjectList.size(), 3u);
    EXPECT_EQ(a.Erased, 1); // the reference survived the append
    EXPECT_EQ(ev.Kind, kindEraseOne);
    EXPECT_EQ(ev.Action, actErased);
    EXPECT_EQ(ev.RefId, 0);
    EXPECT_EQ(ev.Id, 2);
}

// For note 1, VisibleObjects returns the background and the strokes not erased, in append order.
// It leaves out note 2's stroke, the erased stroke and both events. FirstInHitOrder walks the same
// set newest first, skips the background, and returns the first object the predicate accepts, or
// nullptr.
TEST(Document, VisibleObjectsAndHitOrder) {
    TDocument doc;
    TDrawObj bg;
    bg.Kind = kindBackground;
    doc.AppendObject(bg, ctx(1));                          // 0 background: drawn, never hit
    doc.AppendObject(stroke(), ctx(1));                    // 1
    doc.AppendObject(stroke(), ctx(2));                    // 2 other note
    TDrawObj& erased = doc.AppendObject(stroke(), ctx(1)); // 3
    doc.AppendObject(stroke(), ctx(1));                    // 4
    doc.MarkErased(erased, ctx(1));                        // 5 event
    doc.AppendEvent(kindNoteShown, ctx(1));                // 6 event

    std::vector<int> drawn;
    for (const TDrawObj* o : doc.VisibleObjects(1))
        drawn.push_back(o->Id);
    EXPECT_EQ(drawn, (std::vector<int>{0, 1, 4}));

    std::vector<int> hitWalk;
    const TDrawObj* none = doc.FirstInHitOrder(1, [&](const TDrawObj& o) {
        hitWalk.push_back(o.Id);
        return false;
    });
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(hitWalk, (std::vector<int>{4, 1}));
    const TDrawObj* hit = doc.FirstInHitOrder(1, [](const TDrawObj&) { return true; });
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->Id, 4); // later objects cover earlier ones
}

// PointsOf returns indexes into PointList for every point with that ObjIndex, in append order,
// even with another stroke's points between them. An unknown id gives an empty result.
TEST(Document, PointsOfAStrokeFollowObjIndexAcrossInterleaving) {
    TDocument doc;
    doc.AppendPoint(pointOf(0, phDown, 1));
    doc.AppendPoint(pointOf(1, phDown, 2));
    doc.AppendPoint(pointOf(0, phMove, 3));
    doc.AppendPoint(pointOf(0, phUp, 4));
    const auto idx = doc.PointsOf(0);
    ASSERT_EQ(idx.size(), 3u);
    EXPECT_EQ(doc.PointList[idx[2]].OrgPt.X, 4);
    EXPECT_TRUE(doc.PointsOf(7).empty());
}

// AppendRecPlaceholder returns the index of a detail entry, and each AppendRecPoint carries that
// index. FillRecDetail later writes the object's end state and time into the entry. The header
// takes the object's id and the context clock 2.0, while the detail takes the later time 2.5.
TEST(Document, RecordingOfAThreePointStroke) {
    // What the pen gesture does while recording: object and placeholder at pointer down,
    // points as it moves, the snapshot filled at pointer up.
    TDocument doc;
    const TAppendContext c = ctx(1, 2.0, true);
    TDrawObj& s = doc.AppendObject(stroke(), c);
    const int detail = doc.AppendRecPlaceholder();
    for (uint8_t ph : {phDown, phMove, phUp}) {
        // The phases are 1, 2 and 3, as the checks below show, so the points sit at 10, 20 and 30.
        const TPoints p = pointOf(s.Id, ph, ph * 10);
        doc.AppendPoint(p);
        doc.AppendRecPoint(p, detail);
    }
    s.CurEnd = {30, 30};
    doc.FillRecDetail(detail, s, s.Action, 2.5);

    ASSERT_EQ(doc.RecHeaderList.size(), 1u);
    EXPECT_EQ(doc.RecHeaderList[0].HeaderIndex, 0);
    EXPECT_EQ(doc.RecHeaderList[0].ObjId, 0);
    EXPECT_EQ(doc.RecHeaderList[0].Time, 2.0);
    ASSERT_EQ(doc.RecDetailList.size(), 1u);
    EXPECT_EQ(doc.RecDetailList[0].DetailIndex, 0);
    EXPECT_EQ(doc.RecDetailList[0].Action, 0);
    EXPECT_EQ(doc.RecDetailList[0].CurEnd, (TIntPoint{30, 30}));
    EXPECT_EQ(doc.RecDetailList[0].Time, 2.5);
    ASSERT_EQ(doc.RecPointList.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(doc.RecPointList[i].DetailIndex, 0);
        EXPECT_EQ(doc.RecPointList[i].Phase, i + 1);
    }
}

// While recording, the header logs the erase event's id, 1. The detail carries the erased object's
// id 0 and its own fields, such as IsBlankNote, but the event's kind, action, RefId and time.
TEST(Document, ErasingWhileRecordingLogsTheEventAndTheErasedObject) {
    TDocument doc;
    TDrawObj blank;
    blank.Kind = kindPicture;
    blank.IsBlankNote = 1;
    TDrawObj& target = doc.AppendObject(blank, ctx());
    doc.MarkErased(target, ctx(1, 4.0, true));
    ASSERT_EQ(doc.RecHeaderList.size(), 1u);
    EXPECT_EQ(doc.RecHeaderList[0].ObjId, 1); // the event
    ASSERT_EQ(doc.RecDetailList.size(), 1u);
    const TRecDetailObj& d = doc.RecDetailList[0];
    EXPECT_EQ(d.Id, 0); // the erased object
    EXPECT_EQ(d.Kind, kindEraseOne);
    EXPECT_EQ(d.Action, actErased);
    EXPECT_EQ(d.RefId, 0);
    EXPECT_EQ(d.Time, 4.0);
    EXPECT_EQ(d.IsBlankNote, 1);
}

// Fills every list, then expects all of them empty, a note count of 0 and ids starting at 0 again.
TEST(Document, ClearAllEmptiesEveryList) {
    TDocument doc;
    TDrawObj& o = doc.AppendObject(stroke(), ctx(1, 1.0, true));
    doc.AppendPoint(pointOf(0, phDown, 0));
    doc.AppendRecDetail(o, actMoved, 1.0);
    doc.AppendRecPoint(pointOf(0, phDown, 0), 0);
    TSelObjInfo sel;
    sel.Obj = &o;
    doc.SelectionList.push_back(sel);
    doc.ClipObjectList.push_back({o});
    doc.ClipPointList.push_back(pointOf(0, phDown, 0));
    doc.NoteFiles << "d_1.bmp";
    doc.NoteCacheFiles << "c.bmp";
    doc.ImageFiles << "p.png";
    doc.ClearAll();
    EXPECT_TRUE(doc.ObjectList.empty());
    EXPECT_TRUE(doc.PointList.Empty());
    EXPECT_TRUE(doc.PointsOf(0).empty());
    EXPECT_TRUE(doc.RecHeaderList.empty() && doc.RecDetailList.empty() && doc.RecPointList.empty());
    EXPECT_TRUE(doc.SelectionList.empty() && doc.ClipObjectList.empty() &&
                doc.ClipPointList.empty());
    EXPECT_EQ(doc.NoteCount(), 0);
    EXPECT_TRUE(doc.NoteCacheFiles.isEmpty() && doc.ImageFiles.isEmpty());
    EXPECT_EQ(doc.AppendObject(stroke(), ctx()).Id, 0);
}
