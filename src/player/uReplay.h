// The replay engine: the board of a recorded lecture at any moment of its media.
//
// The board at time t is what carrying out, from the start, every step of the plan due at t
// gives, with a stroke in progress drawn up to its last point due at t. ReplayTick moves the
// board forward to the media time it is given (every due step and point, the note redrawn at
// most once); SeekRedraw puts it at any time by restoring the last checkpoint at or before it
// and carrying out the rest. Both go through the same steps, so playing on and seeking to a
// time give the same board. Time always comes in from the caller (the media clock, or a test
// clock): nothing here reads the wall clock, and nothing here is a widget.
#pragma once

#include "uReplayData.h"

#include "uRender.h"

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace tavlo {

// Where the board stands: the plan's cursor, the view, and the version each object shows.
struct TReplayState {
    static constexpr int32_t kHidden = -2;   // not made yet, or erased
    static constexpr int32_t kAsStored = -1; // made before the recording: the file's version

    int Cursor = 0; // the next step of the plan
    int CurrentNote = 1;
    float ZoomFactor = 1.0f;
    QPoint Scroll;                // horizontal, vertical
    std::vector<int32_t> Version; // per ObjectList index: kHidden, kAsStored or a detail index
    int StrokePoints = 0; // points drawn of the stroke at Cursor, when that step is a stroke

    friend bool operator==(const TReplayState&, const TReplayState&) = default;
};

// What a call changed, for the window to show: one answer applied in one place.
struct [[nodiscard]] TReplayChange {
    QRect Dirty;                // NoteBitmap pixels that changed
    bool NoteChanged = false;   // another note, or the bitmap was rebuilt: show it all
    bool ZoomChanged = false;   // the zoom factor changed (navigator, scroll ranges)
    bool ScrollChanged = false; // apply the engine's Scroll()
    int StepsStarted = 0;

    TReplayChange& operator|=(const TReplayChange& o);
    bool any() const { return !Dirty.isEmpty() || NoteChanged || ZoomChanged || ScrollChanged; }
};

// A board saved by the checkpoint pass: the state and the current note's picture, packed. Most
// pictures are kept as their difference to the checkpoint before (the ink added since), which is
// a fraction of the size; every few a whole one.
struct TCheckpoint {
    double Time = 0;
    TReplayState State; // Version is kept packed in Versions
    QByteArray Versions;
    QSize Size;
    QByteArray Pixels; // the picture's pixels, or their difference to Base's picture, packed
    int Base = -1;     // the store index of the checkpoint this one differs from; -1: whole
};

// Checkpoints in time order. The pass that fills it may still be running while the board plays
// and seeks: a seek takes what is there.
class TCheckpointStore {
public:
    void Add(std::shared_ptr<const TCheckpoint> cp);
    std::shared_ptr<const TCheckpoint> LatestAtOrBefore(double t) const;
    // The last checkpoint at or before t with the checkpoints its picture is built from, the
    // whole one first; empty when there is none.
    std::vector<std::shared_ptr<const TCheckpoint>> ChainAtOrBefore(double t) const;
    size_t Count() const;
    size_t Bytes() const;
    void SetComplete() { m_complete = true; }
    bool Complete() const { return m_complete; }

private:
    mutable std::mutex m_lock;
    std::vector<std::shared_ptr<const TCheckpoint>> m_items;
    size_t m_bytes = 0;
    std::atomic<bool> m_complete{false};
};

class TReplayEngine {
public:
    struct TOptions {
        // Where left notes are kept (the player's cache folder) and the notes' first pictures
        // (the pristine folder); empty: not kept, a note is drawn again when it is shown.
        QString CacheFolder;
        QString PristineFolder;
        TCheckpointStore* Checkpoints = nullptr; // not owned; may be null
    };

    TReplayEngine(std::shared_ptr<const TReplayData> data, TOptions options);

    const TReplayData& Data() const { return *m_data; }

    // Draws every note as it was when the recording began into the pristine folder (and the
    // cache folder), reporting each note done. Throws std::runtime_error when a file cannot be
    // written.
    void PrepareNoteImages(const std::function<void(int note, int count)>& progress = {});
    // The cache holds the first pictures again; every note is drawn anew when it is shown.
    void RestorePristine();
    // The board before the first step: nothing of the recording shown.
    void ResetReplayFlags();
    // The canvas start (also the end of Stop): FirstNote at 100 %, before the first step.
    TReplayChange Start();

    // Moves the board forward to media time t (seconds). A t before the board's own time
    // carries out nothing.
    TReplayChange ReplayTick(double t);
    // Puts the board at t from the last checkpoint at or before t.
    TReplayChange SeekRedraw(double t);

    const QImage& NoteBitmap() const { return m_bitmap; }
    const TReplayState& State() const { return m_state; }
    int CurrentNote() const { return m_state.CurrentNote; }
    float ZoomFactor() const { return m_state.ZoomFactor; }
    QPoint Scroll() const { return m_state.Scroll; }
    // The current note's size at 100 %.
    QSize BaseSize() const;
    // The time the board was last moved to.
    double Time() const { return m_time; }

    // The checkpoint of the board as it stands, its picture whole; null while a stroke is in
    // progress.
    std::shared_ptr<TCheckpoint> Capture() const;
    // The same with its picture kept as the difference to `base` (a picture of the same size).
    std::shared_ptr<TCheckpoint> Capture(const QImage& base, int baseIndex) const;

    // Work done by the last ReplayTick / SeekRedraw, for the benchmarks: points drawn, objects
    // drawn, and the steps started with the time each was due.
    struct TWork {
        int Points = 0;
        int Objects = 0;
        std::vector<double> StartedDue;
    };
    const TWork& LastWork() const { return m_work; }

    // "%d/%d": the current note and the number of notes.
    QString NoteLabel() const;

private:
    // The steps of the plan.
    void carryOut(const TReplayStep& s, double t, TReplayChange& change);
    void noteChange(const TReplayStep& s, TReplayChange& change);
    void ObjectStep(const TReplayStep& s, double t, TReplayChange& change);
    void StrokeStep(double t, TReplayChange& change);
    void touchNote();
    void eraseAll(const TReplayStep& s);
    void eraseOne(const TReplayStep& s);
    void zoomEvent(const TReplayStep& s, TReplayChange& change);

    // The pictures.
    void InitNoteBitmap(QSize base);
    void LoadNoteImage();
    void SaveNoteToCache(int note);
    void renderNote(int note);
    void RedrawBelow(int32_t obj, const QRect& area, QPainter& g);
    void DrawVersion(int32_t obj, int32_t detail, QPainter& g);
    void RedrawAbove(int32_t obj, const QRect& area, QPainter& g);
    void redrawArea(const QRect& area);
    void flushPending(TReplayChange& change);
    const QImage& ground();
    QRect extentOf(int32_t obj, int32_t detail) const;
    QRect boxExtent(const TDrawRecord& rec, const TReplayData::TInkBox& ink) const;
    QRect pointsExtent(const TDrawRecord& rec, std::span<const TRecPoints> pts) const;
    bool shownAbove(int32_t obj) const;
    TRenderParams renderParams() const;
    QString cacheFile(int note) const;

    std::shared_ptr<const TReplayData> m_data;
    TOptions m_options;
    TReplayState m_state;
    double m_time = 0;
    QImage m_bitmap;
    QImage m_base;   // the board without the stroke in progress, while one is
    QImage m_ground; // background and logo of the current note at the bitmap's size
    int m_groundNote = 0;
    QRegion m_pendingArea; // to draw again before the tick ends (apart areas stay apart)
    bool m_pendingNote = false;
    std::vector<QSize> m_cached;       // per note: the size of its picture in the cache, else empty
    std::vector<bool> m_cachePristine; // per note: the cached picture is the note's first one
    mutable TPictureCache m_pictures;
    TWork m_work;
};

// The checkpoint pass: replays the whole lecture once on its own board and saves checkpoints
// into `store` (at every note change and zoom, and every few dozen steps), then marks the store
// complete. Stops early when `stop` becomes true. Runs on any thread.
void BuildCheckpoints(std::shared_ptr<const TReplayData> data, TCheckpointStore& store,
                      const std::atomic<bool>& stop);

} // namespace tavlo
