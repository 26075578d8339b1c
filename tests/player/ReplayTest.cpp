// The replay engine: the board at any time is the board of a replay from the start, whether it
// was played to, sought to, or sought to and played on.
#include "LectureFixture.h"
#include "uReplay.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <atomic>

using namespace tavlo;
using namespace tavlo::test;

namespace {

constexpr double kTick = 0.01;

// Played from the start in ticks of 10 ms up to t (the last tick at t exactly).
std::unique_ptr<TReplayEngine> playTo(std::shared_ptr<TReplayData> data, double t) {
    auto e = std::make_unique<TReplayEngine>(data, TReplayEngine::TOptions{});
    (void)e->Start();
    for (double now = 0; now < t; now += kTick)
        (void)e->ReplayTick(now);
    (void)e->ReplayTick(t);
    return e;
}

void expectSameBoard(const TReplayEngine& a, const TReplayEngine& b, const char* what) {
    SCOPED_TRACE(what);
    EXPECT_EQ(a.CurrentNote(), b.CurrentNote());
    EXPECT_EQ(a.ZoomFactor(), b.ZoomFactor());
    EXPECT_EQ(a.Scroll(), b.Scroll());
    EXPECT_EQ(a.State().Cursor, b.State().Cursor);
    EXPECT_EQ(a.State().Version, b.State().Version);
    ASSERT_EQ(a.NoteBitmap().size(), b.NoteBitmap().size());
    const int differ = DifferentPixels(a.NoteBitmap(), b.NoteBitmap());
    // Anti-aliased fringes of strokes drawn in one piece or in several may differ slightly.
    EXPECT_LE(differ, a.NoteBitmap().width() * a.NoteBitmap().height() / 500) << differ;
}

QColor at(const TReplayEngine& e, int x, int y) {
    return e.NoteBitmap().pixelColor(x, y);
}

bool inked(const TReplayEngine& e, int x, int y) {
    const QColor c = at(e, x, y);
    return c.red() < 200 || c.green() < 200 || c.blue() < 200;
}

struct TLecture {
    QTemporaryDir dir;
    std::shared_ptr<TReplayData> data;
    int before = -1, strokeA = -1, rect = -1, erasedBefore = -1;
};

// Two notes: strokes made before the recording (one erased during it), a stroke, a rectangle,
// a paste of two strokes, a move, an erase, zooms with a scroll, a note change and back, erase
// all, and a zoom to a dragged rectangle (no header).
std::unique_ptr<TLecture> standardLecture() {
    auto l = std::make_unique<TLecture>();
    TLectureBuilder b(l->dir.path());
    l->before = b.Stroke(-1, TLectureBuilder::Line({20, 250}, {380, 250}), 0x000000);
    l->erasedBefore = b.Stroke(-1, TLectureBuilder::Line({20, 280}, {380, 280}), 0x000000);
    l->strokeA = b.Stroke(0.5, TLectureBuilder::Line({40, 40}, {200, 40}, 40), 0x0000FF);
    l->rect = b.Figure(1.0, kindFillRectangle, QRect(250, 60, 60, 40));
    b.Paste(1.5, {l->strokeA}, QPoint(0, 30));
    b.Move(2.0, l->strokeA, QPoint(0, 100));
    b.EraseOne(2.5, l->erasedBefore);
    b.Zoom(3.0, 2.0f);
    b.Scroll(3.2, 100, 50);
    b.Zoom(3.5, 1.0f);
    b.ShowNote(4.0, 2);
    b.Stroke(4.5, TLectureBuilder::Line({50, 150}, {350, 150}), 0xFF0000);
    b.ShowNote(5.0, 1);
    b.EraseAll(5.5);
    b.Zoom(6.0, 1.5f, false);
    b.Scroll(6.0, 40, 20);
    l->data = b.Data();
    return l;
}

} // namespace

TEST(ReplayPlan, StepsOfTheStandardLecture) {
    auto l = standardLecture();
    const auto& steps = l->data->Steps();
    ASSERT_EQ(steps.size(), 14u); // 13 headers and the rectangle zoom, in time order
    EXPECT_EQ(steps[0].Op, TStepOp::Stroke);
    EXPECT_EQ(steps[1].Op, TStepOp::Draw);
    EXPECT_EQ(steps[2].Op, TStepOp::Draw); // the pasted stroke appears whole
    EXPECT_EQ(steps[3].Op, TStepOp::Redraw);
    EXPECT_EQ(steps[4].Op, TStepOp::EraseOne);
    EXPECT_EQ(steps[12].Op, TStepOp::Zoom);
    EXPECT_FLOAT_EQ(steps[12].Zoom, 1.5f);
    EXPECT_EQ(steps[13].Op, TStepOp::Scroll);
    EXPECT_TRUE(l->data->Warnings().isEmpty()) << l->data->Warnings().join('\n').toStdString();
    // The erased stroke made before the recording was erased during it: shown at the start.
    EXPECT_TRUE(l->data->ShownAtStart(l->erasedBefore));
}

// Seeking anywhere gives the board of a replay from the start, with or without checkpoints, and
// playing on from there keeps giving it.
TEST(ReplaySeek, EqualsReplayFromTheStart) {
    auto l = standardLecture();
    TCheckpointStore store;
    std::atomic<bool> stop{false};
    BuildCheckpoints(l->data, store, stop);
    ASSERT_TRUE(store.Complete());
    ASSERT_GT(store.Count(), 0u);

    const struct {
        double t;
        const char* what;
    } cases[] = {
        {0.0, "before the first step"},        {0.5, "on a step: the stroke's first point"},
        {0.7, "in the middle of a stroke"},    {1.5, "on the paste"},
        {2.7, "after the move and the erase"}, {3.1, "zoomed"},
        {3.3, "zoomed and scrolled"},          {3.9, "back at 100 %, before a later note change"},
        {4.6, "mid-stroke on the other note"}, {5.7, "after erase all"},
        {6.5, "after the rectangle zoom"},
    };
    for (const auto& c : cases) {
        auto played = playTo(l->data, c.t);
        for (TCheckpointStore* cps : {&store, static_cast<TCheckpointStore*>(nullptr)}) {
            TReplayEngine sought(l->data, {{}, {}, cps});
            (void)sought.Start();
            (void)sought.SeekRedraw(c.t);
            expectSameBoard(*played, sought, c.what);
            // Playing on from the sought time matches playing from the start.
            const double later = c.t + 0.35;
            for (double now = c.t + kTick; now < later; now += kTick)
                (void)sought.ReplayTick(now);
            (void)sought.ReplayTick(later);
            auto reference = playTo(l->data, later);
            expectSameBoard(*reference, sought, c.what);
        }
    }
}

TEST(ReplaySeek, WhatTheBoardShows) {
    auto l = standardLecture();
    // (e) Before the first step the first note shows what was there before the recording.
    auto e = playTo(l->data, 0.2);
    EXPECT_EQ(e->CurrentNote(), 1);
    EXPECT_TRUE(inked(*e, 100, 250));
    EXPECT_TRUE(inked(*e, 100, 280)) << "erased only later, during the recording";
    EXPECT_FALSE(inked(*e, 100, 40));
    // Mid-stroke: drawn up to its last point due.
    e = playTo(l->data, 0.7);
    EXPECT_TRUE(inked(*e, 60, 40));
    EXPECT_FALSE(inked(*e, 195, 40));
    // The move takes the stroke away from where it was; the paste stays.
    e = playTo(l->data, 2.7);
    EXPECT_FALSE(inked(*e, 120, 40));
    EXPECT_TRUE(inked(*e, 120, 140));
    EXPECT_TRUE(inked(*e, 120, 70));
    EXPECT_FALSE(inked(*e, 100, 280)) << "the erased stroke made before the recording";
    // Zoomed: the bitmap doubles and the scroll comes from the scroll step.
    e = playTo(l->data, 3.3);
    EXPECT_EQ(e->NoteBitmap().size(), QSize(800, 600));
    EXPECT_EQ(e->Scroll(), QPoint(100, 50));
    EXPECT_TRUE(inked(*e, 240, 280)) << "the moved stroke, twice as large";
    // The other note, then back: erase all keeps the first note's ink nowhere.
    e = playTo(l->data, 4.9);
    EXPECT_EQ(e->CurrentNote(), 2);
    EXPECT_EQ(e->NoteLabel(), QStringLiteral("2/2"));
    e = playTo(l->data, 5.7);
    EXPECT_EQ(e->CurrentNote(), 1);
    EXPECT_FALSE(inked(*e, 100, 250));
    EXPECT_FALSE(inked(*e, 120, 140));
    EXPECT_FALSE(inked(*e, 270, 80)) << "erase all takes figures too";
    // (d) The zoom to a dragged rectangle is replayed, with its scroll.
    e = playTo(l->data, 6.5);
    EXPECT_FLOAT_EQ(e->ZoomFactor(), 1.5f);
    EXPECT_EQ(e->Scroll(), QPoint(40, 20));
}

// (c) After a seek, a note that becomes current shows its state at that time, not the state
// it had when it was last left.
TEST(ReplaySeek, OtherNotesShowTheirStateAtTheNewTime) {
    auto l = standardLecture();
    TReplayEngine e(l->data, {});
    (void)e.Start();
    for (double now = 0; now < 5.2; now += kTick)
        (void)e.ReplayTick(now); // the red stroke on note 2 is there, back on note 1
    (void)e.SeekRedraw(3.9);     // before note 2 got its stroke
    for (double now = 3.9; now < 4.2; now += kTick)
        (void)e.ReplayTick(now);
    ASSERT_EQ(e.CurrentNote(), 2);
    EXPECT_FALSE(inked(e, 200, 150));
}

// (a) A burst of entries at one time and a stroke sampled above 100 Hz are all carried out by
// the first tick at or after their time.
TEST(ReplayTick, BurstsAndFastStrokesKeepUp) {
    QTemporaryDir dir;
    TLectureBuilder b(dir.path(), 1);
    std::vector<int> strokes;
    for (int i = 0; i < 3; ++i)
        strokes.push_back(b.Stroke(-1, TLectureBuilder::Line({20, 20 + 8 * i}, {60, 20 + 8 * i})));
    std::vector<int> src;
    for (int i = 0; i < 30; ++i)
        src.push_back(strokes[size_t(i % 3)]);
    b.Paste(1.0, src, QPoint(200, 0));
    b.Stroke(2.0, TLectureBuilder::Line({20, 200}, {380, 200}, 100), 0x0000FF, 5, 500.0);
    auto data = b.Data();
    TReplayEngine e(data, {});
    (void)e.Start();
    (void)e.ReplayTick(0.99);
    EXPECT_EQ(e.State().Cursor, 0);
    const TReplayChange c = e.ReplayTick(1.0);
    EXPECT_EQ(c.StepsStarted, 30);
    EXPECT_EQ(e.State().Cursor, 30);
    // 100 points at 500 Hz end at 2.198 s: done by the tick at 2.2.
    for (double now = 1.0; now <= 2.2001; now += kTick)
        (void)e.ReplayTick(now);
    EXPECT_EQ(e.State().Cursor, 31);
    EXPECT_TRUE(inked(e, 360, 200));
}

// Each step starts within one tick of its time.
TEST(ReplayTick, StepsStartWithinOneTick) {
    auto l = standardLecture();
    TReplayEngine e(l->data, {});
    (void)e.Start();
    double worst = 0;
    int started = 0;
    for (double now = 0; now < 7; now += kTick) {
        (void)e.ReplayTick(now);
        for (const double due : e.LastWork().StartedDue) {
            worst = std::max(worst, now - due);
            ++started;
        }
    }
    EXPECT_EQ(started, int(l->data->Steps().size()));
    EXPECT_LE(worst, kTick + 1e-9);
}

// (f) Entries that cannot be carried out are skipped with one line each; the rest plays.
TEST(ReplayPlan, DamagedEntriesAreSkippedOnce) {
    QTemporaryDir dir;
    TLectureBuilder b(dir.path(), 2);
    b.Doc.AppendRecHeader(9999, 0.1); // names nothing
    b.Doc.AppendRecHeader(9999, 0.2); // the same again
    const int fig = b.Figure(0.3, kindRectangle, QRect(10, 10, 50, 50));
    b.Doc.RecDetailList.back().NoteNo = 2; // its version lies on note 2
    TDrawObj odd;
    odd.Kind = 19; // no such kind is replayed
    b.Doc.AppendObject(odd, b.ctx(1, 0.4, true));
    b.Doc.AppendRecHeader(fig, 0.45);                        // no further version
    b.Figure(0.5, kindFillEllipse, QRect(100, 100, 50, 50)); // still shown
    b.Header.StartNote = 7;                                  // out of range
    auto data = b.Data();
    EXPECT_EQ(data->FirstNote(), 1);
    // One line for the first note and one per entry, at opening; playing adds none.
    EXPECT_EQ(data->Warnings().size(), 6) << data->Warnings().join('\n').toStdString();
    auto e = playTo(data, 1.0);
    EXPECT_EQ(e->State().Cursor, int(data->Steps().size()));
    EXPECT_TRUE(inked(*e, 125, 125));
    EXPECT_FALSE(inked(*e, 10, 30));
}

// A lecture whose note background is missing shows a plain sheet in the note colour.
TEST(ReplayPlan, MissingBackgroundIsAPlainSheet) {
    QTemporaryDir dir;
    TLectureBuilder b(dir.path(), 1);
    b.Header.NoteColor = 11; // yellow
    QFile::remove(dir.filePath(QStringLiteral("bg1.bmp")));
    auto data = b.Data();
    EXPECT_EQ(data->Warnings().size(), 1);
    TReplayEngine e(data, {});
    (void)e.Start();
    EXPECT_EQ(e.NoteBitmap().size(), QSize(400, 300));
    EXPECT_EQ(at(e, 200, 150), QColor(255, 255, 0));
}

// The pictures kept on disk: each note's first picture, and a left note is shown from its cache.
TEST(ReplayImages, PristineAndCache) {
    auto l = standardLecture();
    QTemporaryDir pristine, cache;
    TReplayEngine e(l->data, {cache.path(), pristine.path(), nullptr});
    int reported = 0;
    e.PrepareNoteImages([&](int, int count) { reported = count; });
    EXPECT_EQ(reported, 2);
    EXPECT_TRUE(QFileInfo::exists(pristine.filePath(QStringLiteral("note1.bmp"))));
    e.RestorePristine();
    (void)e.Start();
    for (double now = 0; now < 5.2; now += kTick)
        (void)e.ReplayTick(now);
    auto reference = playTo(l->data, 5.2);
    expectSameBoard(*reference, e, "back on note 1 from the cache");
    // Stop: the start again, from the first pictures.
    e.RestorePristine();
    (void)e.Start();
    auto start = playTo(l->data, 0);
    expectSameBoard(*start, e, "after Stop");
}
