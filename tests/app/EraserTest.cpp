/*
 * Exercises EraseAll, the click eraser EraseAt and the area eraser EraseArea directly on a
 * TDocument, with no window. Objects come from the fixture helpers. Each test then checks which
 * objects get their Erased mark and which kindEraseAll or kindEraseOne events are appended at the
 * end of ObjectList. It also checks the record headers and details a recording context adds, and
 * the flags of the returned TCanvasUpdate. Pictures stay unerased in every case here, and objects
 * on another note are left alone.
 */
#include "SelectFixture.h"
#include "uEraser.h"
#include "uSelection.h"

#include <gtest/gtest.h>

#include <functional>

using namespace tavlo;
using namespace tavlo::test;

namespace {

// Objects an eraser has marked (the events it appends are not erased themselves).
int erasedObjects(const TDocument& doc) {
    return static_cast<int>(std::count_if(doc.ObjectList.begin(), doc.ObjectList.end(),
                                          [](const TDrawObj& o) { return o.Erased != 0; }));
}

// Counts the objects of one kind, used to check how many erase events were appended.
int countKind(const TDocument& doc, uint8_t kind) {
    return static_cast<int>(std::count_if(doc.ObjectList.begin(), doc.ObjectList.end(),
                                          [&](const TDrawObj& o) { return o.Kind == kind; }));
}

// The note of the erase-all cases: a picture and three strokes, and a stroke on note 2.
struct TEraseAllNote {
    TDocument doc;
    TDrawObj* picture;
    std::vector<TDrawObj*> strokes;
    TDrawObj* elsewhere;

    // The picture and the three strokes are built with context(), on the note that
    // EraseAll(context(1, ...)) clears. The stroke built with context(2) must survive.
    TEraseAllNote() {
        const auto ctx = context();
        picture = &addFigure(doc, ctx, kindPicture, 10, 10, 200, 200);
        for (int y : {300, 400, 500})
            strokes.push_back(&addHorizontalStroke(doc, ctx, 100, 300, y));
        elsewhere = &addHorizontalStroke(doc, context(2), 100, 300, 300);
    }
};

} // namespace

TEST(Eraser, EraseAllLeavesPicturesAndAppendsOneEvent) {
    TEraseAllNote n;
    const size_t before = n.doc.ObjectList.size();
    // context(1, true, 3.0) records on note 1 at time 3.0. The three strokes are erased in one go,
    // and a single kindEraseAll event stands for all of them, so no kindEraseOne is added.
    const TCanvasUpdate r = EraseAll(n.doc, context(1, true, 3.0));
    EXPECT_EQ(erasedObjects(n.doc), 3);
    EXPECT_TRUE(r.Rebuild && r.ShowWhole && r.NavigatorChanged && r.Modified);
    for (const TDrawObj* s : n.strokes)
        EXPECT_EQ(s->Erased, 1);
    EXPECT_EQ(n.picture->Erased, 0);
    EXPECT_EQ(n.elsewhere->Erased, 0);
    ASSERT_EQ(n.doc.ObjectList.size(), before + 1);
    const TDrawObj& ev = n.doc.ObjectList.back();
    EXPECT_EQ(ev.Kind, kindEraseAll);
    EXPECT_EQ(ev.NoteNo, 1);
    EXPECT_EQ(ev.Time, 3.0);
    EXPECT_EQ(countKind(n.doc, kindEraseOne), 0);
    ASSERT_EQ(n.doc.RecHeaderList.size(), 1u); // a header for the event, no detail
    EXPECT_EQ(n.doc.RecHeaderList[0].ObjId, ev.Id);
    EXPECT_TRUE(n.doc.RecDetailList.empty());
}

TEST(Eraser, EraseAllQuestion) {
    EXPECT_EQ(EraseAllQuestion(), QStringLiteral("Do you want to delete all?"));
}

TEST(Eraser, ClickEraserSparesPicturesAndErasesOneObject) {
    TDocument doc;
    const auto ctx = context();
    TDrawObj& under = addHorizontalStroke(doc, ctx, 100, 300, 100);
    TDrawObj& top = addHorizontalStroke(doc, ctx, 100, 300, 105);
    TDrawObj& picture = addFigure(doc, ctx, kindPicture, 500, 500, 700, 700);

    EXPECT_FALSE(EraseAt(doc, ctx, 600, 600).Rebuild);
    EXPECT_EQ(picture.Erased, 0);
    EXPECT_FALSE(EraseAt(doc, ctx, 900, 100).Rebuild); // nothing there
    EXPECT_EQ(erasedObjects(doc), 0);
    const size_t before = doc.ObjectList.size();

    // A recording click erases just one object, the later of the two strokes. It returns Rebuild,
    // PaintNow and Modified, and the event refers to the erased stroke through RefId.
    const TCanvasUpdate r = EraseAt(doc, context(1, true, 7.5), 200, 102);
    EXPECT_EQ(erasedObjects(doc), 1);
    EXPECT_TRUE(r.Rebuild && r.PaintNow && r.Modified);
    EXPECT_EQ(top.Erased, 1); // the later of two overlapping strokes, only
    EXPECT_EQ(under.Erased, 0);
    ASSERT_EQ(doc.ObjectList.size(), before + 1);
    const TDrawObj& ev = doc.ObjectList.back();
    EXPECT_EQ(ev.Kind, kindEraseOne);
    EXPECT_EQ(ev.Action, actErased);
    EXPECT_EQ(ev.RefId, top.Id);
    EXPECT_EQ(ev.Time, 7.5);
    // Recording: a header for the event and a detail naming the erased stroke.
    ASSERT_EQ(doc.RecHeaderList.size(), 1u);
    EXPECT_EQ(doc.RecHeaderList[0].ObjId, ev.Id);
    ASSERT_EQ(doc.RecDetailList.size(), 1u);
    EXPECT_EQ(doc.RecDetailList[0].Kind, kindEraseOne);
    EXPECT_EQ(doc.RecDetailList[0].Action, actErased);
    EXPECT_EQ(doc.RecDetailList[0].Id, top.Id);
    EXPECT_EQ(doc.RecDetailList[0].RefId, top.Id);
    EXPECT_EQ(doc.RecDetailList[0].Time, 7.5);

    // The next click on the same place finds the stroke beneath.
    EraseAt(doc, ctx, 200, 102);
    EXPECT_EQ(under.Erased, 1);
}

// Each row builds one object in a fresh document and erases the area (300, 300)-(200, 200), so
// corners may come in either order. A filled or turned shape counts only where its real outline,
// not its box, meets the area. A stroke counts only by its samples, and a line lying on x = 300 is
// not hit. Every row asks for a rebuild, even when nothing is erased.
TEST(Eraser, AreaRulesPerKind) {
    using Build = std::function<TDrawObj&(TDocument&, const TAppendContext&)>;
    // The area is (200, 200)-(300, 300), dragged from bottom-right to top-left.
    struct Row {
        const char* what;
        Build build;
        bool erased;
    } rows[] = {
        {"area inside an unfilled rectangle",
         [](TDocument& d, const auto& c) -> TDrawObj& {
             return addFigure(d, c, kindRectangle, 100, 100, 400, 400);
         },
         true},
        {"area inside an unfilled ellipse",
         [](TDocument& d, const auto& c) -> TDrawObj& {
             return addFigure(d, c, kindEllipse, 100, 100, 400, 400);
         },
         true},
        {"area in an ellipse's box but outside the ellipse",
         [](TDocument& d, const auto& c) -> TDrawObj& {
             // The box 280..600 overlaps only the area's corner 280..300, which lies outside the
             // ellipse's curve.
             return addFigure(d, c, kindFillEllipse, 280, 280, 600, 600);
         },
         false},
        {"turned rectangle reaching into the area",
         [](TDocument& d, const auto& c) -> TDrawObj& {
             // The box's centre is (250, 340); turning it 90 degrees makes the 300 by 40 box 40 by
             // 300.
             TDrawObj& o = addFigure(d, c, kindFillRectangle, 100, 320, 400, 360);
             o.Angle = 90; // now 230..270 x 190..490
             return o;
         },
         true},
        {"rectangle turned out of the area",
         [](TDocument& d, const auto& c) -> TDrawObj& {
             // Centre (380, 160); after the turn the box lies entirely right of x = 300.
             TDrawObj& o = addFigure(d, c, kindFillRectangle, 280, 100, 480, 220);
             o.Angle = 90; // as drawn it reaches into the area; turned it is 320..440 x 60..260
             return o;
         },
         false},
        {"stroke with a point inside",
         [](TDocument& d, const auto& c) -> TDrawObj& {
             return addStroke(d, c, {{100, 100}, {250, 250}, {400, 100}});
         },
         true},
        {"fast stroke crossing between two samples",
         [](TDocument& d, const auto& c) -> TDrawObj& {
             // Both samples lie outside, and the segment between them is not tested for strokes,
             // unlike the line in the next row.
             return addStroke(d, c, {{100, 250}, {400, 250}});
         },
         false},
        {"line crossing with both ends outside",
         [](TDocument& d, const auto& c) -> TDrawObj& {
             // A line is tested along its length, so crossing the area is enough.
             return addFigure(d, c, kindLine, 100, 250, 400, 260);
         },
         true},
        {"arrow with an end inside",
         [](TDocument& d, const auto& c) -> TDrawObj& {
             return addFigure(d, c, kindBArrow, 250, 250, 600, 600);
         },
         true},
        {"line passing beside the area",
         [](TDocument& d, const auto& c) -> TDrawObj& {
             return addFigure(d, c, kindLine, 100, 320, 400, 320);
         },
         false},
        {"line touching only the left-out right edge",
         [](TDocument& d, const auto& c) -> TDrawObj& {
             return addFigure(d, c, kindLine, 300, 100, 300, 400);
         },
         false},
        {"picture under the area",
         [](TDocument& d, const auto& c) -> TDrawObj& {
             return addFigure(d, c, kindPicture, 100, 100, 400, 400);
         },
         false},
    };
    for (const Row& r : rows) {
        TDocument doc;
        const auto ctx = context();
        TDrawObj& o = r.build(doc, ctx);
        const TCanvasUpdate res = EraseArea(doc, ctx, {300, 300}, {200, 200});
        EXPECT_EQ(o.Erased, r.erased ? 1 : 0) << r.what;
        EXPECT_EQ(erasedObjects(doc), r.erased ? 1 : 0) << r.what;
        EXPECT_EQ(res.Modified, r.erased) << r.what;
        EXPECT_EQ(countKind(doc, kindEraseOne), r.erased ? 1 : 0) << r.what;
        EXPECT_TRUE(res.Rebuild) << r.what;
    }
}

// The corners are given top-left first here. The far stroke misses; the stroke on note 2 has a's
// points but another note, so only a and b are erased.
TEST(Eraser, AreaErasesEveryHitInHitOrder) {
    TDocument doc;
    const auto ctx = context();
    TDrawObj& a = addStroke(doc, ctx, {{210, 210}, {220, 220}});
    TDrawObj& b = addFigure(doc, ctx, kindLine, 150, 250, 350, 250);
    addStroke(doc, ctx, {{600, 600}, {610, 610}});
    addStroke(doc, context(2), {{210, 210}, {220, 220}});
    static_cast<void>(EraseArea(doc, ctx, {200, 200}, {300, 300}));
    EXPECT_EQ(erasedObjects(doc), 2);
    // Last drawn first: the line's event comes before the stroke's.
    const size_t n = doc.ObjectList.size();
    EXPECT_EQ(doc.ObjectList[n - 2].RefId, b.Id);
    EXPECT_EQ(doc.ObjectList[n - 1].RefId, a.Id);
    // An empty area erases nothing but still rebuilds.
    const TCanvasUpdate none = EraseArea(doc, ctx, {500, 500}, {500, 700});
    EXPECT_EQ(erasedObjects(doc), 2);
    EXPECT_TRUE(none.Rebuild);
    EXPECT_FALSE(none.Modified);
}

TEST(Eraser, ErasedObjectsLeaveTheSelection) {
    TEraseAllNote n;
    // The selection shares the document's SelectionList. SelectAll picks the four objects of note
    // 1, and after EraseAll only the picture, which is not erased, remains.
    TSelection sel(n.doc);
    sel.SelectAll(context());
    ASSERT_EQ(sel.Count(), 4);
    EraseAll(n.doc, context());
    ASSERT_EQ(sel.Count(), 1);
    EXPECT_EQ(n.doc.SelectionList[0].Obj, n.picture);
}
