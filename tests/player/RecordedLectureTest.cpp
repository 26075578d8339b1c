// A lecture recorded the way the main program records one: its engines (notes, gestures,
// erasers, zoom) driven with RecordState 4 and a lecture clock moved by hand, packed as a
// contents file, opened as the player opens it and replayed. The player links none of these
// engines; only this test does.
#include "LectureFixture.h"
#include "uEraser.h"
#include "uGestures.h"
#include "uNotes.h"
#include "uProjectFile.h"
#include "uReplay.h"
#include "uSelection.h"
#include "uZoom.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace tavlo;
using namespace tavlo::test;

namespace {

// Wires the main program's engines to one shared document, surface and canvas state. Members are
// built in the order declared, so doc, surface and state must stay above the engines that take
// them, and selection must stay above zoom.
struct TRecorder {
    QTemporaryDir root;
    TDocument doc;
    TNoteSurface surface;
    TCanvasState state;
    TNotes notes{doc, surface, state};
    TGestures gestures{doc, surface, state};
    TSelection selection{doc};
    TZoom zoom{doc, surface, selection, state};
    const QSize client{800, 600};

    TRecorder() {
        notes.StateRoot = root.path();
        // The zoom's base size is read from the surface after NewDocument has been called.
        notes.NewDocument(QString(), client, context());
        zoom.SetBaseSize(surface.size());
        state.RecordState = TRecordState::Recording;
        state.PenColor = 0x0000FF;
        state.PenWidth = 4;
    }
    // Built fresh from the state on every call, so each logged entry carries the note and lecture
    // clock of that moment. LectureClock must be set before the engine call that logs.
    TAppendContext context() const {
        TAppendContext c;
        c.NoteNo = state.CurrentNote;
        c.LectureClock = state.LectureClock;
        c.BitmapWidth = surface.size().width();
        c.BitmapHeight = surface.size().height();
        c.Recording = state.RecordState == TRecordState::Recording;
        return c;
    }
    TGestureContext gesture() const {
        TGestureContext g;
        g.Append = context();
        g.ClientSize = client;
        g.PictureArea = QRect(QPoint(0, 0), client);
        g.WorkFolder = notes.WorkFolder();
        return g;
    }
    // A drag with the current tool, one point every 10 ms of lecture time.
    void drag(double at, QPoint from, QPoint to, int steps, TTool tool = TTool::FreePen) {
        state.CurrentTool = tool;
        state.LectureClock = at;
        (void)gestures.Press(from.x(), from.y(), gesture());
        for (int i = 1; i <= steps; ++i) {
            // Each move is 10 ms after the last. For example, at = 0.5 with 30 steps puts the last
            // move and the release at 0.8.
            state.LectureClock = at + 0.01 * i;
            const QPoint p = from + (to - from) * (double(i) / steps);
            (void)gestures.Move(p.x(), p.y(), gesture());
        }
        (void)gestures.Release(to.x(), to.y(), gesture());
    }
    TZoomEnv zoomEnv() const {
        TZoomEnv env;
        env.Context = context();
        env.CanvasSize = client;
        env.ScreenHeight = 1080;
        env.Render.WorkFolder = notes.WorkFolder();
        return env;
    }
    // The lecture is saved with contents type 0 and first note 1, and no media file is written.
    QString save(const QString& path) {
        TProjectState project;
        project.NewDocument(QDateTime::currentDateTime());
        project.ContentsHeader.ContentsType = 0;
        project.ContentsHeader.StartNote = 1;
        TSaveContext ctx;
        ctx.WorkFolder = notes.WorkFolder();
        ctx.Now = QDateTime::currentDateTime();
        ctx.CanvasWidth = client.width();
        ctx.CanvasHeight = client.height();
        SaveArchive(path, TArchiveMode::Contents, doc, project, ctx);
        return path;
    }
};

// A pixel with any channel below 200 counts as ink; near-white counts as bare board.
bool inked(const TReplayEngine& e, int x, int y) {
    const QColor c = e.NoteBitmap().pixelColor(x, y);
    return c.red() < 200 || c.green() < 200 || c.blue() < 200;
}

} // namespace

TEST(RecordedLecture, ReplaysWhatTheMainProgramLogged) {
    TRecorder r;
    r.state.LectureClock = 0;
    // The first stroke is drawn, then every object is marked -1 and the log is cleared, so that
    // stroke is on the board before the recording begins.
    r.drag(-1, {50, 450}, {400, 450}, 10); // before the recording
    for (TDrawObj& o : r.doc.ObjectList)
        o.Time = -1;
    r.doc.ClearRecording();
    // The stroke runs x from 50 to 350 in steps of 10 px, so x = 70 is reached at 0.52 s.
    r.drag(0.5, {50, 50}, {350, 50}, 30);                         // a stroke
    r.drag(1.0, {100, 150}, {300, 250}, 5, TTool::FillRectangle); // a figure
    r.state.LectureClock = 1.5;
    (void)EraseAt(r.doc, r.context(), 200, 450); // the older stroke, erased
    r.state.LectureClock = 2.0;
    (void)r.zoom.ZoomCommand(5, r.zoomEnv()); // 200 %
    r.state.LectureClock = 2.5;
    LogScroll(r.doc, r.context(), 300, 200);
    r.state.LectureClock = 3.0;
    (void)r.zoom.ZoomCommand(4, r.zoomEnv()); // back to 100 %
    r.state.LectureClock = 3.5;
    (void)r.notes.AddNote(1, r.client, r.context()); // a new note
    r.drag(4.0, {100, 300}, {700, 300}, 20);
    r.state.LectureClock = 5.0;
    (void)r.notes.PreviousNote(r.context());
    r.state.LectureClock = 5.5;
    (void)EraseAll(r.doc, r.context());

    QTemporaryDir files;
    const QString path = r.save(files.filePath(QStringLiteral("recorded.tvc")));
    TDocument doc;
    TContentsHeader header;
    TOpenContext ctx;
    // The archive is opened into its own folder, as the player opens it, apart from the recorder's
    // work folder.
    ctx.WorkFolder = files.filePath(QStringLiteral("player"));
    OpenContents(path, doc, header, ctx);
    auto data = std::make_shared<TReplayData>(std::move(doc), header, ctx.WorkFolder);
    EXPECT_TRUE(data->Warnings().isEmpty()) << data->Warnings().join('\n').toStdString();

    TCheckpointStore store;
    std::atomic<bool> stop{false};
    // Builds checkpoints over every step; the stop flag is never raised here.
    BuildCheckpoints(data, store, stop);
    TReplayEngine played(data, {});
    (void)played.Start();
    // Ticks the played engine forward from its own time in 0.01 s steps, then exactly at t. It
    // also builds a new engine that seeks straight to t using the checkpoint store. Both must
    // agree on note, zoom and scroll, and their bitmaps may differ by at most 1000 pixels. Calls
    // come with rising t, so the played engine only moves forward.
    const auto at = [&](double t) {
        for (double now = played.Time(); now < t; now += 0.01)
            (void)played.ReplayTick(now);
        (void)played.ReplayTick(t);
        TReplayEngine sought(data, {{}, {}, &store});
        (void)sought.Start();
        (void)sought.SeekRedraw(t);
        EXPECT_EQ(sought.CurrentNote(), played.CurrentNote()) << t;
        EXPECT_EQ(sought.ZoomFactor(), played.ZoomFactor()) << t;
        EXPECT_EQ(sought.Scroll(), played.Scroll()) << t;
        EXPECT_LE(DifferentPixels(sought.NoteBitmap(), played.NoteBitmap()), 1000) << t;
    };
    // 0.2 s is before the stroke at 0.5 s, so only the stroke drawn before the recording shows.
    at(0.2);
    EXPECT_TRUE(inked(played, 200, 450)) << "made before the recording";
    EXPECT_FALSE(inked(played, 200, 50));
    at(0.7);
    EXPECT_TRUE(inked(played, 70, 50)) << "the stroke, drawn as far as it was";
    // The rectangle spans x 100–300 and y 150–250 and is released at 1.05 s.
    at(1.2);
    EXPECT_TRUE(inked(played, 200, 200)) << "the rectangle";
    at(1.7);
    EXPECT_FALSE(inked(played, 200, 450)) << "erased during the recording";
    // 2.7 s falls after the zoom at 2.0 s and the scroll at 2.5 s, but before the zoom back at 3.0
    // s.
    at(2.7);
    EXPECT_FLOAT_EQ(played.ZoomFactor(), 2.0f);
    EXPECT_EQ(played.Scroll(), QPoint(300, 200));
    at(4.5);
    EXPECT_EQ(played.CurrentNote(), 2);
    // The step back to note 1 happens at 5.0 s, and that note's stroke is still drawn there.
    at(5.2);
    EXPECT_EQ(played.CurrentNote(), 1);
    EXPECT_TRUE(inked(played, 200, 50));
    at(6.0);
    EXPECT_FALSE(inked(played, 200, 50)) << "erase all";
    // After erase all at 5.5 s, every step has been replayed.
    EXPECT_EQ(played.State().Cursor, int(data->Steps().size()));
}
