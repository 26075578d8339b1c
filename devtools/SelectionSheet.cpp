// selection_sheet OUT_FOLDER: paints a lesson note the way the canvas shows it and saves three
// pictures of it: a turned object selected (select-rotated.png), a group of objects selected
// (select-group.png) and the note at 200 % with the navigator in its corner (navigator.png). The
// frames and the navigator are drawn by the same code the canvas uses.
#include "uHelpers.h"
#include "uNavi.h"
#include "uSelection.h"
#include "uZoom.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>

using namespace tavlo;

namespace {

// Every picture, rendered note and append context below uses this one 1280 by 720 size, so the
// frames are drawn at the same scale as the note they sit on.
constexpr int kW = 1280, kH = 720;

// Every object is appended to note 1 with the bitmap's size, and rebuilt renders note 1, so the
// objects and the picture match.
TAppendContext noteContext() {
    TAppendContext ctx;
    ctx.NoteNo = 1;
    ctx.BitmapWidth = kW;
    ctx.BitmapHeight = kH;
    return ctx;
}

// Corners run top-left, top-right, bottom-right, bottom-left: {10, 20, 30, 40} gives (10,20),
// (40,20), (40,60), (10,60).
TCorners cornersOf(const TFloatRect& r) {
    return {TFloatPoint{r.Left, r.Top}, TFloatPoint{r.Left + r.Width, r.Top},
            TFloatPoint{r.Left + r.Width, r.Top + r.Height}, TFloatPoint{r.Left, r.Top + r.Height}};
}

// Written text as pen strokes: every outline of the glyphs becomes one stroke.
void writeText(TDocument& doc, const QString& text, QPointF at, int pixelSize, uint32_t color) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    QPainterPath path;
    path.addText(at, font, text);
    // toSubpathPolygons gives one polygon per outline; an outline with fewer than two points makes
    // no stroke.
    for (const QPolygonF& outline : path.toSubpathPolygons()) {
        if (outline.size() < 2) continue;
        TDrawObj o;
        o.Kind = kindFreePen;
        o.DrawClass = dcStroke;
        o.LineWidth = 3;
        o.Color = color;
        const QRectF box = outline.boundingRect();
        o.Bounds = o.OrgBounds = {float(box.left()), float(box.top()), float(box.width()),
                                  float(box.height())};
        o.Corners = o.OrgCorners = cornersOf(o.Bounds);
        // The points carry the Id that AppendObject gave the object, so the object is appended
        // before its points.
        const TDrawObj& added = doc.AppendObject(o, noteContext());
        for (qsizetype i = 0; i < outline.size(); ++i) {
            TPoints p;
            p.ObjIndex = added.Id;
            // The first point puts the pen down, the last lifts it, and the rest move it: three
            // points give phDown, phMove, phUp, and two give phDown, phUp.
            p.Phase = i == 0 ? phDown : (i + 1 == outline.size() ? phUp : phMove);
            // The original, current and second points are all the same outline point, rounded with
            // RoundHalfEven.
            p.OrgPt = p.CurPt =
                p.CurPt2 = {RoundHalfEven(outline[i].x()), RoundHalfEven(outline[i].y())};
            doc.AppendPoint(p);
        }
    }
}

// QRect's right() and bottom() are the last pixel inside, so QRect(140, 300, 260, 180) gives start
// (140,300), end (399,479) and bounds 259 by 179, matching the width-1 and height-1 below.
TDrawObj& figure(TDocument& doc, uint8_t kind, QRect r, uint32_t color, int width,
                 float angle = 0) {
    TDrawObj o;
    o.Kind = kind;
    o.DrawClass = dcFigure;
    o.LineWidth = width;
    o.Color = color;
    o.StartPt = o.CurStart = o.LineStart = {r.left(), r.top()};
    o.EndPt = o.CurEnd = o.LineEnd = {r.right(), r.bottom()};
    o.Bounds = o.OrgBounds = {float(r.left()), float(r.top()), float(r.width() - 1),
                              float(r.height() - 1)};
    o.Corners = o.OrgCorners = cornersOf(o.Bounds);
    TDrawObj& added = doc.AppendObject(o, noteContext());
    // The angle and turned corners go on the appended object, not on the local copy; its bounds
    // and OrgCorners stay unturned. Each corner of o is turned by TurnPointF about the bounds'
    // centre, which is (269.5, 389.5) for the turned rectangle in main.
    if (angle != 0) {
        added.Angle = angle;
        const QPointF c(o.Bounds.Left + o.Bounds.Width / 2, o.Bounds.Top + o.Bounds.Height / 2);
        for (size_t k = 0; k < 4; ++k) {
            const QPointF t = TurnPointF(QPointF(o.Corners[k].X, o.Corners[k].Y), c, angle);
            added.Corners[k] = {float(t.x()), float(t.y())};
        }
    }
    return added;
}

// Only the work folder is set; main passes the Paper folder where it looked for GraphNote.gif.
TRenderParams renderParams(const QString& paperFolder) {
    TRenderParams params;
    params.WorkFolder = paperFolder;
    return params;
}

// Each picture gets a new bitmap that RebuildNote paints note 1 into, so a frame drawn on one
// picture never shows on the next.
QImage rebuilt(const TDocument& doc, const TRenderParams& params) {
    QImage note(kW, kH, QImage::Format_ARGB32_Premultiplied);
    RebuildNote(note, doc, 1, params);
    return note;
}

// Prints the written path to stdout, or a message to stderr; main folds the result into its exit
// code.
bool save(const QImage& img, const QString& path) {
    if (img.save(path)) {
        std::printf("%s\n", qPrintable(path));
        return true;
    }
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
}

} // namespace

int main(int argc, char** argv) {
    // The offscreen platform lets the widgets render with no display, unless the caller has
    // already chosen a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // A wrong call exits with 2; a failed write exits with 1 at the end.
    if (argc != 2) {
        std::fprintf(stderr, "usage: selection_sheet OUT_FOLDER\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    const QString paper = ProgramDataFolder() + QStringLiteral("/Paper");

    TDocument doc;
    TDrawObj bg;
    bg.Kind = kindBackground;
    // The background names GraphNote.gif only when that file is in the Paper folder; otherwise its
    // file name stays unset.
    if (QFile::exists(paper + QStringLiteral("/GraphNote.gif"))) bg.FileName = "GraphNote.gif";
    doc.AppendObject(bg, noteContext());
    writeText(doc, QStringLiteral("triangle, circle"), {90, 170}, 96, 0x00800000);
    // The rectangle, turned by 30, is kept by reference for the first picture.
    TDrawObj& turned = figure(doc, kindRectangle, QRect(140, 300, 260, 180), 0x000000C0, 4, 30);
    figure(doc, kindFillEllipse, QRect(520, 330, 150, 150), 0x00008000, 1);
    figure(doc, kindEArrow, QRect(720, 420, 260, 120), 0x00000000, 5);
    figure(doc, kindFillRectangle, QRect(1000, 280, 160, 100), 0x0000A0FF, 1);
    figure(doc, kindLine, QRect(760, 600, 400, 40), 0x00C000C0, 3);
    const TRenderParams params = renderParams(paper);
    // One selection serves both selection pictures; each block clears it, so the area drag starts
    // with nothing selected.
    TSelection sel(doc);
    bool ok = true;

    // One turned object with its four corner handles, the rotate and the menu handle.
    {
        sel.AddToSelection(turned, {kW, kH});
        QImage screen = rebuilt(doc, params);
        QPainter g(&screen);
        // The frame and its handles are painted over the rendered copy, not into the document.
        sel.DrawSelectionFrame(g, {kW, kH});
        g.end();
        ok &= save(screen, out.filePath(QStringLiteral("select-rotated.png")));
        sel.ClearSelection();
    }
    // A group chosen by an area drag: one frame around all of them, rotate and menu handles.
    {
        // In this area, the ellipse (520–669, 330–479) and the arrow (720–979, 420–539) lie wholly
        // inside. The filled rectangle begins at y 280, above it, and the line begins at y 600,
        // below it; AreaSelect decides what it takes.
        sel.AreaSelect(noteContext(), {500, 300}, {1180, 560});
        QImage screen = rebuilt(doc, params);
        QPainter g(&screen);
        sel.DrawSelectionFrame(g, {kW, kH});
        g.end();
        ok &= save(screen, out.filePath(QStringLiteral("select-group.png")));
        sel.ClearSelection();
    }
    // 200 %, scrolled to the middle of the note, with the navigator where the floating palette
    // leaves it.
    {
        // The zoom works on a note surface of its own, together with the document, the selection
        // and a state that shows note 1.
        TNoteSurface note;
        note.create({kW, kH}, Qt::white);
        TCanvasState state;
        state.CurrentNote = 1;
        TZoom zoom(doc, note, sel, state);
        // The base size is the note at 100 %; the zoom factors measure from it.
        zoom.SetBaseSize({kW, kH});
        TZoomEnv env;
        env.Context = noteContext();
        env.CanvasSize = {kW, kH};
        env.ScreenHeight = kH;
        env.Render = params;
        // The result is discarded, and the zoomed bitmap is read from note directly.
        static_cast<void>(zoom.ZoomCommand(zcZoomTo200, env)); // the sheet shows the bitmap itself
        // The scroll is (440, 260).
        const QPoint scroll(kW / 2 - 200, kH / 2 - 100);
        // The screen picture is one screen-sized window of the zoomed bitmap, starting at the
        // scroll position.
        QImage screen = note.NoteBitmap().copy(QRect(scroll, QSize(kW, kH)));

        TfrmNavi navi;
        // The navigator calls this whenever it needs the view, so it sees note's size and
        // state.ZoomFactor after the zoom. Its captures live only in this block.
        navi.ViewSource = [&] {
            return TNaviView{QSize(kW, kH),
                             note.size(),
                             scroll,
                             ScrollRangesFor(state.ZoomFactor, note.size()),
                             kW,
                             kH};
        };
        // The thumbnail is made from the whole zoomed bitmap before the view rectangle is drawn on
        // it.
        navi.BuildThumbnail(note.NoteBitmap(), QRect(QPoint(0, 0), note.size()));
        navi.RefreshViewRect();
        // Placed as for a floating toolbar, with both bar sizes given as 0.
        const QPoint at = *NaviPlacement(TToolbarPosition::Floating, {kW, kH}, navi.size(), 0, 0);
        QPainter g(&screen);
        // grab paints the navigator widget into a pixmap without showing it, and that pixmap is
        // drawn into the corner of the screen picture.
        g.drawImage(at, navi.grab().toImage());
        g.end();
        ok &= save(screen, out.filePath(QStringLiteral("navigator.png")));
    }
    // The exit code is 1 when any of the three pictures could not be written.
    return ok ? 0 : 1;
}
