#include "uEraser.h"

#include "uHitTest.h"
#include "uLang.h"
#include "uRender.h"

#include <QPainterPath>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <exception>

namespace tavlo {

namespace {

bool erasable(const TDrawObj& o) {
    return o.isDrawable() && o.Kind != kindPicture;
}

bool isLine(const TDrawObj& o) {
    return o.Kind == kindLine || o.Kind == kindBArrow || o.Kind == kindEArrow;
}

void dropFromSelection(TDocument& doc) {
    std::erase_if(doc.SelectionList, [](const TSelObjInfo& e) { return e.Obj->Erased != 0; });
}

// Liang-Barsky: does the segment a-b meet the closed box?
bool segmentMeetsBox(QPointF a, QPointF b, const QRectF& box) {
    double t0 = 0, t1 = 1;
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x() - box.left(), box.right() - a.x(), a.y() - box.top(),
                         box.bottom() - a.y()};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1) return false;
    }
    return true;
}

// What an erase changed: the note is rebuilt and painted at once.
TCanvasUpdate erased() {
    TCanvasUpdate r;
    r.Rebuild = r.ShowWhole = r.PaintNow = r.NavigatorChanged = r.Modified = true;
    return r;
}

} // namespace

TDrawObj& MarkErased(TDocument& doc, TDrawObj& obj, const TAppendContext& ctx) {
    TDrawObj& ev = doc.MarkErased(obj, ctx);
    dropFromSelection(doc);
    return ev;
}

TCanvasUpdate EraseAll(TDocument& doc, const TAppendContext& ctx) {
    for (TDrawObj& o : doc.ObjectList) {
        if (o.NoteNo != ctx.NoteNo || o.Erased || !erasable(o)) continue;
        o.Erased = 1;
    }
    dropFromSelection(doc);
    doc.AppendEvent(kindEraseAll, ctx);
    return erased();
}

QString EraseAllQuestion() {
    return LangText("Messages", 121);
}

TCanvasUpdate EraseAt(TDocument& doc, const TAppendContext& ctx, int x, int y) {
    TDrawObj* hit = HitTest(doc, ctx.NoteNo, {ctx.BitmapWidth, ctx.BitmapHeight}, x, y);
    if (!hit || hit->Kind == kindPicture) return {};
    MarkErased(doc, *hit, ctx);
    return erased();
}

TCanvasUpdate EraseArea(TDocument& doc, const TAppendContext& ctx, QPoint dragStart,
                        QPoint dragEnd) {
    // The note is rebuilt whatever happens below, so it never shows half an erase.
    TCanvasUpdate r = erased();
    r.Modified = false;
    const QSize bitmap(ctx.BitmapWidth, ctx.BitmapHeight);
    const int left = std::min(dragStart.x(), dragEnd.x());
    const int right = std::max(dragStart.x(), dragEnd.x());
    const int top = std::min(dragStart.y(), dragEnd.y());
    const int bottom = std::max(dragStart.y(), dragEnd.y());
    if (left == right || top == bottom) return r;
    const auto inRegion = [&](QPoint p) {
        return left <= p.x() && p.x() < right && top <= p.y() && p.y() < bottom;
    };
    // The region as an area: its pixels from left to right - 1 cover [left, right).
    const QRectF area(left, top, right - left, bottom - top);
    const QRectF closed(left, top, right - left - 1, bottom - top - 1);

    std::vector<TDrawObj*> hits;
    try {
        for (auto it = doc.ObjectList.rbegin(); it != doc.ObjectList.rend(); ++it) {
            TDrawObj& o = *it;
            if (o.NoteNo != ctx.NoteNo || o.Erased || !erasable(o)) continue;
            const TCoordMap map(o, bitmap);
            if (!map.IsValid()) continue;
            // Points are rounded after turning: half a pixel beyond the box.
            if (!ObjectExtent(o, map).adjusted(-1, -1, 1, 1).intersects(area)) continue;
            bool take = false;
            if (o.isStroke()) {
                const TShownStroke pts(doc, o, map);
                for (size_t i = 0; i < pts.size() && !take; ++i)
                    take = inRegion(pts[i]);
            } else if (isLine(o)) {
                const auto line = TurnedLine(o, map);
                take = inRegion(line[0]) || inRegion(line[1]) ||
                       segmentMeetsBox(line[0], line[1], closed);
            } else {
                const QRectF box = map.ObjToBmpF(o.Bounds).normalized();
                QPainterPath shape;
                if (o.Kind == kindEllipse || o.Kind == kindFillEllipse)
                    shape.addEllipse(box);
                else
                    shape.addRect(box);
                const QTransform turn = ObjectRotation(o, map);
                if (!turn.isIdentity()) shape = turn.map(shape);
                // Filled-area overlap; a shape without area is met by the area's edges.
                take = shape.intersects(area);
            }
            if (take) hits.push_back(&o);
        }
    } catch (const std::exception&) {
        // What was found so far is still erased; the rebuild shows the note as it is.
    }
    for (TDrawObj* o : hits)
        MarkErased(doc, *o, ctx);
    r.Modified = !hits.empty();
    return r;
}

} // namespace tavlo
