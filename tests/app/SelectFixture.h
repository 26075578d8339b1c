// Small documents for the selection, eraser and zoom tests: objects built the way the drawing
// tools leave them (Bounds the points' box, Corners from it, Org* = Cur*).
#pragma once

#include "uDocument.h"

#include <QRect>

#include <algorithm>
#include <initializer_list>
#include <utility>
#include <vector>

namespace tavlo::test {

// Default note bitmap size; context() and most calls to HitTest and SelectionFrame in the tests
// use it.
inline constexpr int kW = 1024;
inline constexpr int kH = 768;

// Defaults give note 1, not recording, clock 0 and a kW x kH bitmap, so context(2) is enough to
// put an object on another note.
inline TAppendContext context(int note = 1, bool recording = false, double clock = 0.0, int w = kW,
                              int h = kH) {
    TAppendContext c;
    c.NoteNo = note;
    c.LectureClock = clock;
    c.BitmapWidth = w;
    c.BitmapHeight = h;
    c.Recording = recording;
    return c;
}

inline TCorners cornersOf(const TFloatRect& r) {
    return {TFloatPoint{r.Left, r.Top}, TFloatPoint{r.Left + r.Width, r.Top},
            TFloatPoint{r.Left + r.Width, r.Top + r.Height}, TFloatPoint{r.Left, r.Top + r.Height}};
}

// `pts` must not be empty, since front() seeds the box. The object is appended first so that each
// point can carry its Id in ObjIndex.
inline TDrawObj& addStroke(TDocument& doc, const TAppendContext& ctx,
                           std::vector<std::pair<int, int>> pts, uint8_t kind = kindFreePen) {
    TDrawObj o;
    o.Kind = kind;
    o.DrawClass = dcStroke;
    o.LineWidth = 3;
    // Min and max start at the first point. For example {{100, 100}, {150, 120}, {200, 100}} gives
    // Bounds {100, 100, 100, 20}. Two equal points give a zero-size box.
    int l = pts.front().first, t = pts.front().second, r = l, b = t;
    for (auto [x, y] : pts) {
        l = std::min(l, x);
        t = std::min(t, y);
        r = std::max(r, x);
        b = std::max(b, y);
    }
    o.StartPt = o.CurStart = {pts.front().first, pts.front().second};
    o.EndPt = o.CurEnd = {pts.back().first, pts.back().second};
    o.Bounds = o.OrgBounds = {float(l), float(t), float(r - l), float(b - t)};
    o.Corners = o.OrgCorners = cornersOf(o.Bounds);
    TDrawObj& added = doc.AppendObject(o, ctx);
    for (size_t i = 0; i < pts.size(); ++i) {
        TPoints p;
        p.ObjIndex = added.Id;
        p.Time = ctx.LectureClock;
        // The first point is the down phase, the last is the up phase and the rest are moves; with
        // a single point only phDown is set.
        p.Phase = i == 0 ? phDown : (i + 1 == pts.size() ? phUp : phMove);
        p.OrgPt = p.CurPt = p.CurPt2 = {pts[i].first, pts[i].second};
        doc.AppendPoint(p);
    }
    return added;
}

// Kinds 4-10 between two corners; kind 1 (picture) too.
inline TDrawObj& addFigure(TDocument& doc, const TAppendContext& ctx, uint8_t kind, int x1, int y1,
                           int x2, int y2) {
    TDrawObj o;
    o.Kind = kind;
    o.DrawClass = kind == kindPicture ? dcOther : dcFigure;
    o.LineWidth = 3;
    o.StartPt = o.CurStart = o.LineStart = {x1, y1};
    o.EndPt = o.CurEnd = o.LineEnd = {x2, y2};
    // Min and abs make the box the same whichever corner comes first, while StartPt and EndPt keep
    // the order given.
    o.Bounds = o.OrgBounds = {float(std::min(x1, x2)), float(std::min(y1, y2)),
                              float(std::abs(x2 - x1)), float(std::abs(y2 - y1))};
    o.Corners = o.OrgCorners = cornersOf(o.Bounds);
    if (kind == kindPicture) o.FileName = "picture.png";
    return doc.AppendObject(o, ctx);
}

// A horizontal stroke from (x1, y) to (x2, y) sampled every `step` pixels.
inline TDrawObj& addHorizontalStroke(TDocument& doc, const TAppendContext& ctx, int x1, int x2,
                                     int y, int step = 20) {
    std::vector<std::pair<int, int>> pts;
    // The loop stops short of x2, and x2 is then added on its own, so the last sample lands
    // exactly on x2. For example 100 to 300 with step 20 gives 100, 120, ..., 280, 300: 11 points.
    for (int x = x1; x < x2; x += step)
        pts.emplace_back(x, y);
    pts.emplace_back(x2, y);
    return addStroke(doc, ctx, pts);
}

// Copies the points in the order PointsOf lists their indices into PointList.
inline std::vector<TPoints> pointsOf(const TDocument& doc, const TDrawObj& o) {
    std::vector<TPoints> out;
    for (const uint32_t i : doc.PointsOf(o.Id))
        out.push_back(doc.PointList[i]);
    return out;
}

} // namespace tavlo::test
