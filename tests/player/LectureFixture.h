// Lectures built by hand the way the recording logs them (objects, headers, details and points
// on a lecture clock moved by hand), with their note backgrounds written into a folder.
#pragma once

#include "uDocument.h"
#include "uNoteSurface.h"
#include "uProjectFile.h"
#include "uProjectHeader.h"
#include "uReplayData.h"

#include <QColor>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace tavlo::test {

// Corners run clockwise from the top-left in screen coordinates: top-left, top-right,
// bottom-right, bottom-left. For example, {10, 20, 30, 40} gives (10,20), (40,20), (40,60),
// (10,60).
inline TCorners cornersOf(const TFloatRect& r) {
    return {TFloatPoint{r.Left, r.Top}, TFloatPoint{r.Left + r.Width, r.Top},
            TFloatPoint{r.Left + r.Width, r.Top + r.Height}, TFloatPoint{r.Left, r.Top + r.Height}};
}

class TLectureBuilder {
public:
    // Writes one background bitmap per note into the folder and appends a background object for
    // each at clock -1 with recording off, so they exist before any timed event. Note 1 is white
    // and the later notes are pale blue.
    explicit TLectureBuilder(const QString& folder, int notes = 2, QSize size = {400, 300})
        : m_folder(folder), m_size(size) {
        for (int n = 1; n <= notes; ++n) {
            const QString name = QStringLiteral("bg%1.bmp").arg(n);
            QImage bg(size, QImage::Format_RGB32);
            bg.fill(n == 1 ? QColor(Qt::white) : QColor(230, 240, 255));
            SaveBmp(bg, QDir(folder).filePath(name));
            // NoteFiles is indexed by note minus one (bg1.bmp is note 1), which ShowNote relies
            // on.
            Doc.NoteFiles.push_back(name);
            TDrawObj o;
            o.Kind = kindBackground;
            o.FileName = name.toStdString();
            Doc.AppendObject(o, ctx(n, -1.0, false));
        }
        Header.ContentsType = ctVoice;
        Header.CanvasWidth = size.width();
        Header.CanvasHeight = size.height();
        Header.NoteColor = 15;
        Header.StartNote = 1;
    }

    TDocument Doc;
    TContentsHeader Header;
    // The note that strokes, figures, erases, zooms and scrolls are added to; only ShowNote
    // changes it.
    int Note = 1;

    // The bitmap size always comes from the constructor's size, whatever note or clock is passed.
    TAppendContext ctx(int note, double clock, bool recording) const {
        TAppendContext c;
        c.NoteNo = note;
        c.LectureClock = clock;
        c.BitmapWidth = m_size.width();
        c.BitmapHeight = m_size.height();
        c.Recording = recording;
        return c;
    }

    // A free-pen stroke sampled at `rate` points a second from `t` (t < 0: made before the
    // recording, not logged).
    int Stroke(double t, std::vector<QPoint> pts, uint32_t color = 0x0000FF, int width = 5,
               double rate = 100, uint8_t kind = kindFreePen) {
        // A negative time still appends the object and its points, but with no detail, no recorded
        // points and point times of -1.
        const bool rec = t >= 0;
        TDrawObj o;
        o.Kind = kind;
        o.DrawClass = dcStroke;
        o.Color = color;
        o.LineWidth = width;
        setBox(o, pts);
        TDrawObj& added = Doc.AppendObject(o, ctx(Note, t, rec));
        const int id = added.Id;
        // The detail is reserved before the points so each recorded point can refer to it, and it
        // is filled only after the loop, once the end time is known.
        const int detail = rec ? Doc.AppendRecPlaceholder() : -1;
        for (size_t i = 0; i < pts.size(); ++i) {
            TPoints p;
            p.ObjIndex = id;
            // Example: with t = 2, rate 100 and 20 points, the times run 2.00 to 2.19, and the
            // detail's end time is 2.20 (t plus count over rate), one step after the last point.
            p.Time = rec ? t + double(i) / rate : -1.0;
            // A single-point stroke gets only phDown, because the i == 0 test comes first.
            p.Phase = i == 0 ? phDown : (i + 1 == pts.size() ? phUp : phMove);
            p.SpeedWidth = float(width);
            p.OrgPt = p.CurPt = p.CurPt2 = {pts[i].x(), pts[i].y()};
            Doc.AppendPoint(p);
            if (rec) Doc.AppendRecPoint(p, detail);
        }
        if (rec)
            Doc.FillRecDetail(detail, Doc.ObjectList[size_t(id)], actDrawn,
                              t + double(pts.size()) / rate);
        return id;
    }

    // A line of n points from a to b.
    static std::vector<QPoint> Line(QPoint a, QPoint b, int n = 20) {
        std::vector<QPoint> out;
        for (int i = 0; i < n; ++i)
            out.push_back(a + (b - a) * (double(i) / (n - 1)));
        return out;
    }

    int Figure(double t, uint8_t kind, QRect r, uint32_t color = 0x008000) {
        TDrawObj o;
        o.Kind = kind;
        o.DrawClass = dcFigure;
        o.Color = color;
        o.LineWidth = 4;
        o.StartPt = o.CurStart = o.LineStart = {r.left(), r.top()};
        // QRect::right() is left + width - 1, so EndPt sits one pixel inside the Bounds, which use
        // the full width.
        o.EndPt = o.CurEnd = o.LineEnd = {r.right(), r.bottom()};
        o.Bounds = o.OrgBounds = {float(r.x()), float(r.y()), float(r.width()), float(r.height())};
        o.Corners = o.OrgCorners = cornersOf(o.Bounds);
        TDrawObj& added = Doc.AppendObject(o, ctx(Note, t, t >= 0));
        // Figures have no points, so a single detail at t stands for the whole drawing, and it is
        // logged only when t is not negative.
        if (t >= 0) Doc.AppendRecDetail(added, actDrawn, t);
        return added.Id;
    }

    // Pasted copies of strokes, all at `t`, moved by `by`.
    std::vector<int> Paste(double t, const std::vector<int>& ids, QPoint by) {
        std::vector<int> out;
        for (const int id : ids) {
            // The source is copied by value, so the original stroke stays where it is; shift moves
            // the Cur, Line and Bounds fields while StartPt, EndPt and OrgBounds keep the source's
            // values.
            TDrawObj o = Doc.ObjectList[size_t(id)];
            o.Action = actPasted;
            shift(o, by);
            TDrawObj& added = Doc.AppendObject(o, ctx(Note, t, true));
            const int nid = added.Id;
            const int detail = Doc.AppendRecDetail(added, actPasted, t);
            // The points are copied out first, so the loop reads a fixed list while AppendPoint
            // adds to the document.
            for (const TPoints& src : pointsOf(id)) {
                TPoints p = src;
                p.ObjIndex = nid;
                // OrgPt is kept from the source; only the current positions move.
                p.CurPt = p.CurPt2 = {src.CurPt.X + by.x(), src.CurPt.Y + by.y()};
                Doc.AppendPoint(p);
                Doc.AppendRecPoint(p, detail);
            }
            out.push_back(nid);
        }
        return out;
    }

    // A move of an object (its points too) by `by`: a header and a code-19 detail.
    void Move(double t, int id, QPoint by) {
        // The object and its points are changed in place, with the header appended before the
        // detail. Unlike the other methods, this one logs even when t is negative.
        TDrawObj& o = Doc.ObjectList[size_t(id)];
        shift(o, by);
        Doc.AppendRecHeader(id, t);
        const int detail = Doc.AppendRecDetail(o, actMoved, t);
        for (const uint32_t i : Doc.PointsOf(id)) {
            TPoints& p = Doc.PointList[i];
            p.CurPt = p.CurPt2 = {p.CurPt.X + by.x(), p.CurPt.Y + by.y()};
            Doc.AppendRecPoint(p, detail);
        }
    }

    void EraseOne(double t, int id) {
        Doc.MarkErased(Doc.ObjectList[size_t(id)], ctx(Note, t, t >= 0));
    }
    void EraseAll(double t) {
        // Only drawing kinds from kindFreePen through kindEArrow on the current note are marked,
        // so backgrounds, events and other notes are left alone. The single event that follows
        // carries the time.
        for (TDrawObj& o : Doc.ObjectList)
            if (o.NoteNo == Note && o.Kind >= kindFreePen && o.Kind <= kindEArrow) o.Erased = 1;
        Doc.AppendEvent(kindEraseAll, ctx(Note, t, t >= 0));
    }
    void ShowNote(double t, int note) {
        // Note is set before the event, so every later call lands on the new note; note is
        // 1-based.
        Note = note;
        Doc.AppendEvent(kindNoteShown, ctx(note, t, t >= 0)).FileName =
            Doc.NoteFiles[note - 1].toStdString();
    }
    // `logged` false: a zoom to a dragged rectangle, which has no header entry.
    void Zoom(double t, float z, bool logged = true) {
        TDrawObj& o = Doc.AppendEvent(kindZoom, ctx(Note, t, logged && t >= 0));
        // The float's raw bit pattern is stored unchanged in ZoomBits.
        std::memcpy(&o.ZoomBits, &z, sizeof z);
    }
    void Scroll(double t, int x, int y) {
        TDrawObj& o = Doc.AppendEvent(kindScroll, ctx(Note, t, t >= 0));
        o.ScrollX = x;
        o.ScrollY = y;
    }

    std::shared_ptr<TReplayData> Data() const {
        // Each call builds new replay data from the document and header as they are at that
        // moment.
        return std::make_shared<TReplayData>(Doc, Header, m_folder);
    }

    // Packs the lecture (and whatever media lies in its folder) as a contents file.
    void Save(const QString& path) {
        TProjectState state;
        // A fresh project state takes the builder's header. The folder is passed as the work
        // folder, so the bitmaps written by the constructor are packed along with any other media
        // in it.
        state.NewDocument(QDateTime::currentDateTime());
        state.ContentsHeader = Header;
        TSaveContext ctx;
        ctx.WorkFolder = m_folder;
        ctx.Now = QDateTime::currentDateTime();
        ctx.CanvasWidth = Header.CanvasWidth;
        ctx.CanvasHeight = Header.CanvasHeight;
        ctx.Settings.NoteColor = Header.NoteColor;
        SaveArchive(path, TArchiveMode::Contents, Doc, state, ctx);
    }
    QString Folder() const { return m_folder; }

private:
    std::vector<TPoints> pointsOf(int id) const {
        std::vector<TPoints> out;
        for (const uint32_t i : Doc.PointsOf(id))
            out.push_back(Doc.PointList[i]);
        return out;
    }
    static void setBox(TDrawObj& o, const std::vector<QPoint>& pts) {
        // pts must not be empty. Example: Line((10,10), (50,30)) gives Bounds {10, 10, 40, 20}.
        int l = pts.front().x(), t = pts.front().y(), r = l, b = t;
        for (const QPoint& p : pts) {
            l = std::min(l, p.x());
            t = std::min(t, p.y());
            r = std::max(r, p.x());
            b = std::max(b, p.y());
        }
        o.StartPt = o.CurStart = {pts.front().x(), pts.front().y()};
        o.EndPt = o.CurEnd = {pts.back().x(), pts.back().y()};
        o.Bounds = o.OrgBounds = {float(l), float(t), float(r - l), float(b - t)};
        o.Corners = o.OrgCorners = cornersOf(o.Bounds);
    }
    static void shift(TDrawObj& o, QPoint by) {
        // Only the position moves; Bounds keeps its width and height, and the corners are rebuilt
        // from the shifted box.
        o.CurStart = {o.CurStart.X + by.x(), o.CurStart.Y + by.y()};
        o.CurEnd = {o.CurEnd.X + by.x(), o.CurEnd.Y + by.y()};
        o.LineStart = o.CurStart;
        o.LineEnd = o.CurEnd;
        o.Bounds.Left += float(by.x());
        o.Bounds.Top += float(by.y());
        o.Corners = cornersOf(o.Bounds);
    }

    QString m_folder;
    QSize m_size;
};

// Pixels that differ by more than `tolerance` in any channel.
inline int DifferentPixels(const QImage& a, const QImage& b, int tolerance = 48) {
    // -1 marks a size mismatch, which keeps it apart from a count of 0.
    if (a.size() != b.size()) return -1;
    // Both images are converted so each scanline can be read as QRgb; alpha takes no part in the
    // comparison.
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    int n = 0;
    for (int row = 0; row < x.height(); ++row) {
        const QRgb* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const QRgb* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        // With the default tolerance of 48, white against the second background (230, 240, 255)
        // differs by at most 25 per channel and is not counted.
        for (int col = 0; col < x.width(); ++col)
            if (std::abs(qRed(p[col]) - qRed(q[col])) > tolerance ||
                std::abs(qGreen(p[col]) - qGreen(q[col])) > tolerance ||
                std::abs(qBlue(p[col]) - qBlue(q[col])) > tolerance)
                ++n;
    }
    return n;
}

} // namespace tavlo::test
