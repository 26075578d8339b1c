/*
 * Replays a recorded lecture onto a note bitmap. TReplayEngine walks the data's time-ordered
 * steps, keeps each object's shown version in its state, and paints the shown objects over a
 * ground made of the back colour, the background picture and the logo. ReplayTick moves forward to
 * a time; it gathers redraws as a pending area or a pending whole note and draws them once at the
 * end. SeekRedraw jumps to any time by restoring a checkpoint and ticking on from there. Notes
 * that are left are saved as BMP files in the cache folder and read back while their size still
 * matches. BuildCheckpoints runs its own engine over all the steps and fills a mutex-guarded
 * TCheckpointStore with packed pictures and versions for those seeks.
 */
#include "uReplay.h"

#include "uColors.h"
#include "uHelpers.h"
#include "uNoteSurface.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLoggingCategory>
#include <QPainter>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace tavlo {

Q_DECLARE_LOGGING_CATEGORY(lcReplay)

namespace {

// A stroke in progress is drawn again around its newest points; its older points are the same
// ink. The smoothing looks back ten points, so the tail that can change is that long.
constexpr int kStrokeTail = 12;
// Checkpoint spacing of the checkpoint pass: a seek carries out at most about this much.
constexpr int kCheckpointSteps = 80;
// Alternatively, a checkpoint is due after this many stroke points have been drawn since the last
// one, whichever limit comes first.
constexpr int kCheckpointPoints = 5000;
// Beyond this the pass keeps only the checkpoints of note changes: a lecture zoomed very often
// (each zoomed note picture is four times as large) must not take the machine's memory; seeks
// there are only slower.
constexpr size_t kCheckpointBudget = size_t(160) << 20;
// A seek unpacks at most this many pictures.
constexpr int kWholeEvery = 4;

// Every note, ground and checkpoint picture uses this 32-bit format. copyArea, packPixels,
// unpackPixels and xorPixels count four bytes per pixel and depend on it.
QImage::Format noteFormat() {
    return QImage::Format_ARGB32_Premultiplied;
}

QRect toRect(const QRectF& r) {
    // Empty or non-finite rectangles give an empty QRect, so nothing is redrawn for them.
    if (r.isEmpty() || !std::isfinite(r.x()) || !std::isfinite(r.y()) ||
        !std::isfinite(r.width()) || !std::isfinite(r.height()))
        return {};
    // The clamp keeps toAlignedRect's conversion to int in range. toAlignedRect rounds outwards,
    // so (0.5,0.5,1,1) becomes (0,0,2,2).
    const QRectF clamped = r & QRectF(-1e6, -1e6, 2e6, 2e6);
    return clamped.toAlignedRect();
}

void copyArea(QImage& to, const QImage& from, const QRect& area) {
    // Clipped to both pictures, so they may differ in size. Each row copies width × 4 bytes at the
    // same offset in both.
    const QRect r = area & to.rect() & from.rect();
    if (r.isEmpty()) return;
    const int bytes = r.width() * 4;
    for (int y = r.top(); y <= r.bottom(); ++y)
        std::memcpy(to.scanLine(y) + r.left() * 4, from.constScanLine(y) + r.left() * 4,
                    size_t(bytes));
}

// Note pictures are mostly long runs of one colour: runs are folded first (at memory speed), and
// deflate only sees what is left, which makes packing several times faster than deflating the
// pixels themselves and the result no larger. A word with the high bit set is a run of its low
// bits' count of the next pixel; otherwise that many pixels follow as they are.
QByteArray packPixels(const QImage& img, const QImage* base = nullptr) {
    // The count of 32-bit pixels; 32-bit rows carry no padding.
    const size_t n = size_t(img.sizeInBytes() / 4);
    // The difference to `base` is packed: zero wherever nothing changed.
    std::vector<uint32_t> diff;
    const auto* p = reinterpret_cast<const uint32_t*>(img.constBits());
    // The caller makes sure `base` has the same size and format. Unchanged pixels XOR to zero and
    // fold into long runs.
    if (base) {
        diff.resize(n);
        const auto* q = reinterpret_cast<const uint32_t*>(base->constBits());
        for (size_t i = 0; i < n; ++i)
            diff[i] = p[i] ^ q[i];
        p = diff.data();
    }
    std::vector<uint32_t> out;
    out.reserve(n / 8 + 16);
    size_t literalAt = 0, i = 0;
    // Writes the pending literal stretch from literalAt up to `end`: a count word, then the pixels
    // as they are.
    const auto flush = [&](size_t end) {
        if (end == literalAt) return;
        out.push_back(uint32_t(end - literalAt));
        out.insert(out.end(), p + literalAt, p + end);
    };
    while (i < n) {
        size_t j = i + 1;
        while (j < n && p[j] == p[i] && j - i < 0x7FFFFFFF)
            ++j;
        // Only runs of three or more are folded; shorter repeats stay in the literal stretch.
        // Example: A A A A B C packs as 0x80000004, A, then 2, B, C.
        if (j - i >= 3) {
            flush(i);
            out.push_back(uint32_t(0x80000000u | (j - i)));
            out.push_back(p[i]);
            literalAt = j;
        }
        i = j;
    }
    flush(n);
    // Deflate level 1 for speed. qCompress puts the uncompressed length in front, which
    // qUncompress reads.
    return qCompress(reinterpret_cast<const uchar*>(out.data()), qsizetype(out.size() * 4), 1);
}

// False when the packed bytes do not make exactly the picture's pixels.
bool unpackPixels(const QByteArray& packed, QImage& img) {
    // qUncompress gives an empty array for damaged data; the loop then adds nothing, and the final
    // check fails for any non-empty picture.
    const QByteArray raw = qUncompress(packed);
    // Each word is checked against both the packed words and the picture's pixel count before
    // anything is written, so bad counts stop here instead of writing past the picture.
    const auto* w = reinterpret_cast<const uint32_t*>(raw.constData());
    const size_t words = size_t(raw.size() / 4);
    auto* p = reinterpret_cast<uint32_t*>(img.bits());
    // `img` must already have the checkpoint's size and a 32-bit format.
    const size_t n = size_t(img.sizeInBytes() / 4);
    size_t at = 0, k = 0;
    while (k < words) {
        const uint32_t head = w[k++];
        const size_t count = head & 0x7FFFFFFFu;
        if (head & 0x80000000u) {
            if (k >= words || at + count > n) return false;
            std::fill_n(p + at, count, w[k++]);
        } else {
            if (k + count > words || at + count > n) return false;
            std::copy_n(w + k, count, p + at);
            k += count;
        }
        at += count;
    }
    return at == n;
}

void xorPixels(QImage& img, const QImage& with) {
    // XORing the difference back onto its base gives the packed picture again, since base ^ (img ^
    // base) = img.
    auto* p = reinterpret_cast<uint32_t*>(img.bits());
    const auto* q = reinterpret_cast<const uint32_t*>(with.constBits());
    const size_t n = size_t(img.sizeInBytes() / 4);
    for (size_t i = 0; i < n; ++i)
        p[i] ^= q[i];
}

QByteArray packVersions(const std::vector<int32_t>& v) {
    // Raw int32 values in host byte order; only this process reads them back.
    return qCompress(reinterpret_cast<const uchar*>(v.data()), qsizetype(v.size() * 4), 1);
}

std::vector<int32_t> unpackVersions(const QByteArray& packed, size_t count) {
    const QByteArray raw = qUncompress(packed);
    // A count that does not match returns an empty vector, which SeekRedraw treats as damage.
    std::vector<int32_t> v(size_t(raw.size()) / 4);
    std::memcpy(v.data(), raw.constData(), v.size() * 4);
    if (v.size() != count) v.clear();
    return v;
}

} // namespace

TReplayChange& TReplayChange::operator|=(const TReplayChange& o) {
    Dirty |= o.Dirty;
    NoteChanged = NoteChanged || o.NoteChanged;
    ZoomChanged = ZoomChanged || o.ZoomChanged;
    ScrollChanged = ScrollChanged || o.ScrollChanged;
    // Counts add up, whereas the flags and the dirty rectangles merge.
    StepsStarted += o.StepsStarted;
    return *this;
}

// ---- checkpoints ----

void TCheckpointStore::Add(std::shared_ptr<const TCheckpoint> cp) {
    // Lookups binary-search by Time, so checkpoints must be added in non-decreasing Time order, as
    // BuildCheckpoints does. m_bytes counts the packed sizes, not unpacked pictures.
    std::lock_guard lock(m_lock);
    m_bytes += size_t(cp->Pixels.size()) + size_t(cp->Versions.size()) + sizeof(TCheckpoint);
    m_items.push_back(std::move(cp));
}

std::vector<std::shared_ptr<const TCheckpoint>> TCheckpointStore::ChainAtOrBefore(double t) const {
    std::lock_guard lock(m_lock);
    // The first checkpoint later than t; the one before it is the latest at or before t.
    const auto it = std::upper_bound(
        m_items.begin(), m_items.end(), t,
        [](double v, const std::shared_ptr<const TCheckpoint>& cp) { return v < cp->Time; });
    std::vector<std::shared_ptr<const TCheckpoint>> chain;
    if (it == m_items.begin()) return chain;
    auto cp = *std::prev(it);
    chain.push_back(cp);
    // Base indices are followed back until one is negative or out of range, which marks a whole
    // picture. Example: items 0 (whole), 1 (base 0) and 2 (base 1), with t at item 2, give the
    // chain 0, 1, 2 after the reverse.
    while (cp->Base >= 0 && size_t(cp->Base) < m_items.size()) {
        cp = m_items[size_t(cp->Base)];
        chain.push_back(cp);
    }
    std::reverse(chain.begin(), chain.end());
    return chain;
}

std::shared_ptr<const TCheckpoint> TCheckpointStore::LatestAtOrBefore(double t) const {
    std::lock_guard lock(m_lock);
    const auto it = std::upper_bound(
        m_items.begin(), m_items.end(), t,
        [](double v, const std::shared_ptr<const TCheckpoint>& cp) { return v < cp->Time; });
    // Null when the store is empty or t is earlier than every checkpoint.
    return it == m_items.begin() ? nullptr : *std::prev(it);
}

size_t TCheckpointStore::Count() const {
    std::lock_guard lock(m_lock);
    return m_items.size();
}

size_t TCheckpointStore::Bytes() const {
    std::lock_guard lock(m_lock);
    return m_bytes;
}

// ---- the engine ----

TReplayEngine::TReplayEngine(std::shared_ptr<const TReplayData> data, TOptions options)
    : m_data(std::move(data)), m_options(std::move(options)) {
    // Indexed by note − 1, because notes count from 1. An invalid size means there is no usable
    // cache file; a valid one is the size of the picture saved there.
    m_cached.assign(size_t(m_data->NoteCount()), QSize());
    // Set when the cache file is a copy of the note as it stands before any step.
    m_cachePristine.assign(size_t(m_data->NoteCount()), false);
    ResetReplayFlags();
}

QSize TReplayEngine::BaseSize() const {
    return m_data->Note(m_state.CurrentNote).BaseSize;
}

QString TReplayEngine::NoteLabel() const {
    return QStringLiteral("%1/%2").arg(m_state.CurrentNote).arg(m_data->NoteCount());
}

TRenderParams TReplayEngine::renderParams() const {
    TRenderParams p;
    p.TargetSize = m_bitmap.size();
    // The target is the bitmap, which is already zoomed; objects are rendered at that size.
    p.ZoomFactor = m_state.ZoomFactor;
    p.NoteColor = m_data->BackColor();
    p.WorkFolder = m_data->WorkFolder();
    p.PenVariant = TPenVariant::Player;
    // The engine's own picture cache, so decoded pictures are kept across calls.
    p.Pictures = &m_pictures;
    return p;
}

QString TReplayEngine::cacheFile(int note) const {
    // An empty name tells callers there is no caching.
    if (m_options.CacheFolder.isEmpty()) return {};
    return QDir(m_options.CacheFolder).filePath(QStringLiteral("note%1.bmp").arg(note));
}

void TReplayEngine::ResetReplayFlags() {
    const auto& objects = m_data->Doc().ObjectList;
    // Every object is hidden except those the data marks as shown at the start, which show their
    // stored version. The bitmap and the cache files are left as they are.
    m_state = TReplayState{};
    m_state.CurrentNote = m_data->FirstNote();
    m_state.Version.assign(objects.size(), TReplayState::kHidden);
    for (size_t i = 0; i < objects.size(); ++i)
        if (m_data->ShownAtStart(int32_t(i))) m_state.Version[i] = TReplayState::kAsStored;
    m_time = 0;
    m_base = QImage();
    m_pendingArea = {};
    m_pendingNote = false;
}

void TReplayEngine::RestorePristine() {
    for (int n = 1; n <= m_data->NoteCount(); ++n) {
        m_cached[size_t(n - 1)] = QSize();
        const QString cache = cacheFile(n);
        if (cache.isEmpty() || m_options.PristineFolder.isEmpty()) continue;
        const QString pristine =
            QDir(m_options.PristineFolder).filePath(QFileInfo(cache).fileName());
        // QFile::copy does not overwrite, so the old file goes first. If the copy fails, the entry
        // stays invalid and the note is drawn from its objects.
        QFile::remove(cache);
        if (QFile::copy(pristine, cache)) {
            m_cached[size_t(n - 1)] = m_data->Note(n).BaseSize;
            m_cachePristine[size_t(n - 1)] = true;
        }
    }
}

void TReplayEngine::PrepareNoteImages(const std::function<void(int, int)>& progress) {
    const int count = m_data->NoteCount();
    const TReplayState keep = m_state;
    // Each note is drawn from the start state at zoom 1, with every object shown at the start.
    ResetReplayFlags();
    const float zoom = m_state.ZoomFactor;
    for (int n = 1; n <= count; ++n) {
        // Progress is reported for every note, even when nothing is saved.
        if (progress) progress(n, count);
        if (m_options.PristineFolder.isEmpty()) continue;
        m_state.CurrentNote = n;
        m_state.ZoomFactor = 1.0f;
        renderNote(n);
        const QString cache = cacheFile(n);
        const QString pristine =
            QDir(m_options.PristineFolder).filePath(QFileInfo(cache).fileName());
        SaveBmp(m_bitmap, pristine);
        QFile::remove(cache);
        if (!cache.isEmpty() && QFile::copy(pristine, cache)) {
            m_cached[size_t(n - 1)] = m_bitmap.size();
            m_cachePristine[size_t(n - 1)] = true;
        }
    }
    // State is restored afterwards. Bitmap and ground are dropped, and m_groundNote 0 names no
    // note, so the next load builds both afresh.
    m_state = keep;
    m_state.ZoomFactor = zoom;
    m_bitmap = QImage();
    m_ground = QImage();
    m_groundNote = 0;
}

TReplayChange TReplayEngine::Start() {
    ResetReplayFlags();
    // Only a note's first picture shows it as it is before the first step.
    for (size_t n = 0; n < m_cached.size(); ++n)
        if (!m_cachePristine[n]) m_cached[n] = QSize();
    TReplayChange change;
    InitNoteBitmap(BaseSize());
    LoadNoteImage();
    // Everything is reported as changed, so the canvas takes the new note, zoom and scroll at
    // once.
    change.NoteChanged = change.ZoomChanged = change.ScrollChanged = true;
    change.Dirty = m_bitmap.rect();
    return change;
}

void TReplayEngine::InitNoteBitmap(QSize base) {
    const double z = m_state.ZoomFactor;
    // Base size times zoom, rounded half to even, and never below 1×1. Example: 1024×768 at zoom
    // 1.5 gives 1536×1152.
    const QSize size(std::max(1, RoundHalfEven(base.width() * z)),
                     std::max(1, RoundHalfEven(base.height() * z)));
    // Reallocated only when the size or format differs; the fill always clears it.
    if (m_bitmap.size() != size || m_bitmap.format() != noteFormat())
        m_bitmap = QImage(size, noteFormat());
    m_bitmap.fill(BgrColor(m_data->BackColor()));
}

const QImage& TReplayEngine::ground() {
    // Reused until the note or the bitmap size, that is the zoom, changes.
    if (m_groundNote == m_state.CurrentNote && m_ground.size() == m_bitmap.size()) return m_ground;
    const TNoteInfo& info = m_data->Note(m_state.CurrentNote);
    m_ground = QImage(m_bitmap.size(), noteFormat());
    m_ground.fill(BgrColor(m_data->BackColor()));
    QPainter g(&m_ground);
    if (!info.BackgroundFile.isEmpty()) {
        const QImage bg = m_pictures.Get(info.BackgroundFile);
        if (!bg.isNull()) {
            g.setRenderHint(QPainter::SmoothPixmapTransform, true);
            if (bg.size() == m_ground.size())
                g.drawImage(0, 0, bg);
            else
                g.drawImage(m_ground.rect(), bg);
        }
    }
    const QString logo = FileNameFromBytes(m_data->Header().LogoFile);
    // Only a bare file name is taken, and only from the work folder.
    if (!logo.isEmpty() && IsBareFileName(logo))
        DrawLogo(g, m_ground.size(),
                 TLogo{QDir(m_data->WorkFolder()).filePath(logo), m_data->Header().LogoPos,
                       m_data->Header().LogoTrans},
                 &m_pictures);
    g.end();
    m_groundNote = m_state.CurrentNote;
    return m_ground;
}

void TReplayEngine::renderNote(int note) {
    InitNoteBitmap(m_data->Note(note).BaseSize);
    redrawArea(m_bitmap.rect());
}

void TReplayEngine::LoadNoteImage() {
    const int note = m_state.CurrentNote;
    InitNoteBitmap(BaseSize());
    const QSize cached = m_cached[size_t(note - 1)];
    // The cache file is used only when it was saved at the bitmap's current size, which means the
    // same zoom, and it reads back at that size. Otherwise the note is drawn from its objects.
    if (cached.isValid() && cached == m_bitmap.size()) {
        QImageReader reader(cacheFile(note));
        QImage img = reader.read();
        if (img.size() == m_bitmap.size()) {
            m_bitmap = img.convertToFormat(noteFormat());
            return;
        }
    }
    redrawArea(m_bitmap.rect());
}

void TReplayEngine::SaveNoteToCache(int note) {
    if (note < 1 || note > m_data->NoteCount()) return;
    // Cleared first, so a save that fails leaves no stale entry.
    m_cached[size_t(note - 1)] = QSize();
    // The saved picture includes the steps so far, so it is not pristine.
    m_cachePristine[size_t(note - 1)] = false;
    const QString file = cacheFile(note);
    if (file.isEmpty() || m_bitmap.isNull()) return;
    try {
        SaveBmp(m_bitmap, file);
        m_cached[size_t(note - 1)] = m_bitmap.size();
    } catch (const std::exception& e) {
        // Only a cost: the note is drawn again from its objects when it is shown.
        qCWarning(lcReplay) << e.what();
    }
}

QRect TReplayEngine::boxExtent(const TDrawRecord& rec, const TReplayData::TInkBox& ink) const {
    const TCoordMap map(rec, m_bitmap.size());
    // An invalid mapping gives an empty extent, and the object then touches no area.
    if (!map.IsValid()) return {};
    QRectF box = QRectF(map.ObjToBmpF(ink.Box.left(), ink.Box.top()),
                        map.ObjToBmpF(ink.Box.right(), ink.Box.bottom()))
                     .normalized();
    // Grown by the ink's reach plus one pixel each side, before rotation, so thick or smoothed ink
    // stays inside.
    box.adjust(-ink.Reach - 1, -ink.Reach - 1, ink.Reach + 1, ink.Reach + 1);
    return toRect(ObjectRotation(rec, map).mapRect(box));
}

QRect TReplayEngine::pointsExtent(const TDrawRecord& rec, std::span<const TRecPoints> pts) const {
    // The extent of only the given points; StrokeStep uses it for a stroke's newest stretch.
    return boxExtent(rec, TReplayData::PointsBox(rec, pts));
}

QRect TReplayEngine::extentOf(int32_t obj, int32_t detail) const {
    return boxExtent(m_data->Record(obj, detail), m_data->InkBox(obj, detail));
}

void TReplayEngine::DrawVersion(int32_t obj, int32_t detail, QPainter& g) {
    const TDrawRecord& rec = m_data->Record(obj, detail);
    const auto pts = m_data->Points(obj, detail);
    RenderObject(g, rec, TStrokePoints(pts), renderParams());
    ++m_work.Objects;
    m_work.Points += int(pts.size());
}

void TReplayEngine::RedrawBelow(int32_t obj, const QRect& area, QPainter& g) {
    for (const int32_t o : m_data->NoteObjects(m_state.CurrentNote)) {
        // NoteObjects is in ascending object order, so drawing stops at the first object at or
        // past `obj`. With INT32_MAX every shown object of the note is drawn.
        if (o >= obj) break;
        const int32_t v = m_state.Version[size_t(o)];
        if (v == TReplayState::kHidden) continue;
        if (!extentOf(o, v).intersects(area)) continue;
        DrawVersion(o, v, g);
    }
}

void TReplayEngine::RedrawAbove(int32_t obj, const QRect& area, QPainter& g) {
    const auto objs = m_data->NoteObjects(m_state.CurrentNote);
    for (auto it = std::upper_bound(objs.begin(), objs.end(), obj); it != objs.end(); ++it) {
        const int32_t v = m_state.Version[size_t(*it)];
        if (v == TReplayState::kHidden) continue;
        if (!extentOf(*it, v).intersects(area)) continue;
        DrawVersion(*it, v, g);
    }
}

void TReplayEngine::redrawArea(const QRect& area) {
    const QRect r = area & m_bitmap.rect();
    if (r.isEmpty()) return;
    // The ground is restored first, and then every shown object touching the area is drawn in
    // object order, clipped to the area, so overlaps come out as a full redraw would make them.
    copyArea(m_bitmap, ground(), r);
    QPainter g(&m_bitmap);
    g.setClipRect(r);
    RedrawBelow(INT32_MAX, r, g);
}

bool TReplayEngine::shownAbove(int32_t obj) const {
    // True when any later object of the note is shown. A new drawing must then be redrawn in order
    // rather than painted on top, or it would cover those objects.
    const auto objs = m_data->NoteObjects(m_state.CurrentNote);
    for (auto it = std::upper_bound(objs.begin(), objs.end(), obj); it != objs.end(); ++it)
        if (m_state.Version[size_t(*it)] != TReplayState::kHidden) return true;
    return false;
}

void TReplayEngine::flushPending(TReplayChange& change) {
    if (m_pendingNote) {
        // A whole-note change takes in any pending area.
        LoadNoteImage();
        change.Dirty |= m_bitmap.rect();
    } else if (!m_pendingArea.isEmpty()) {
        // Each area on its own: the box around areas far apart would be most of the note.
        const QRegion areas = m_pendingArea & m_bitmap.rect();
        for (const QRect& r : areas)
            redrawArea(r);
        change.Dirty |= areas.boundingRect();
    }
    m_pendingNote = false;
    m_pendingArea = {};
}

// ---- steps ----

void TReplayEngine::noteChange(const TReplayStep& s, TReplayChange& change) {
    if (!m_pendingNote) {
        // Leftover areas are drawn and the note is saved before it is left. While a whole note is
        // pending, the bitmap does not yet show the current note and is not saved; the note's
        // cache entry was already cleared by the steps that touched it.
        flushPending(change);
        SaveNoteToCache(m_state.CurrentNote);
    }
    m_state.CurrentNote = s.Note;
    m_state.Scroll.setY(0);
    // Decoded pictures of notes left long ago go: a lecture's backgrounds would fill the memory.
    m_pictures.Trim();
    m_pendingNote = true;
    m_pendingArea = {};
    change.NoteChanged = change.ScrollChanged = true;
}

void TReplayEngine::touchNote() {
    // The note's cached picture no longer shows it.
    const size_t n = size_t(m_state.CurrentNote - 1);
    m_cached[n] = QSize();
    m_cachePristine[n] = false;
}

void TReplayEngine::eraseAll(const TReplayStep&) {
    touchNote();
    for (const int32_t o : m_data->NoteObjects(m_state.CurrentNote)) {
        int32_t& v = m_state.Version[size_t(o)];
        const uint8_t kind = m_data->Doc().ObjectList[size_t(o)].Kind;
        // Only objects whose kind lies from kindFreePen to kindEArrow are erased; others stay. The
        // note counts as touched even when nothing is erased.
        if (v == TReplayState::kHidden || kind < kindFreePen || kind > kindEArrow) continue;
        if (!m_pendingNote) m_pendingArea |= extentOf(o, v);
        v = TReplayState::kHidden;
    }
}

void TReplayEngine::eraseOne(const TReplayStep& s) {
    int32_t& v = m_state.Version[size_t(s.Obj)];
    if (v == TReplayState::kHidden) return;
    touchNote();
    if (!m_pendingNote) m_pendingArea |= extentOf(s.Obj, v);
    v = TReplayState::kHidden;
}

void TReplayEngine::zoomEvent(const TReplayStep& s, TReplayChange& change) {
    // Zoom steps repeating the current factor cost nothing. Any other factor reloads the whole
    // note at the new bitmap size.
    if (s.Zoom == m_state.ZoomFactor) return;
    m_state.ZoomFactor = s.Zoom;
    m_pendingNote = true;
    m_pendingArea = {};
    change.ZoomChanged = change.NoteChanged = true;
}

void TReplayEngine::ObjectStep(const TReplayStep& s, double t, TReplayChange& change) {
    touchNote();
    int32_t& v = m_state.Version[size_t(s.Obj)];
    const bool replaces = s.Op == TStepOp::Redraw || v != TReplayState::kHidden;
    // A stroke still being drawn at t, on a hidden object, becomes a live stroke. Pending redraws
    // are made first, so that m_base holds the board as it truly is.
    if (s.Op == TStepOp::Stroke && s.EndTime > t && !replaces) {
        // Drawn point by point from here on; the board under it is kept to draw it again on.
        flushPending(change);
        m_base = m_bitmap.copy();
        m_state.StrokePoints = 0;
        StrokeStep(t, change);
        return;
    }
    // A replaced version, or a drawing under a shown later object, marks the old and new extents
    // for an in-order redraw. Otherwise the object is topmost and is painted straight on.
    if (replaces || shownAbove(s.Obj)) {
        if (!m_pendingNote && v != TReplayState::kHidden) m_pendingArea |= extentOf(s.Obj, v);
        v = s.Detail;
        if (!m_pendingNote) m_pendingArea |= extentOf(s.Obj, v);
    } else {
        v = s.Detail;
        if (!m_pendingNote) {
            QPainter g(&m_bitmap);
            DrawVersion(s.Obj, v, g);
            change.Dirty |= extentOf(s.Obj, v) & m_bitmap.rect();
        }
    }
    ++m_state.Cursor;
}

void TReplayEngine::StrokeStep(double t, TReplayChange& change) {
    const TReplayStep& s = m_data->Steps()[size_t(m_state.Cursor)];
    const auto pts = m_data->Points(s.Obj, s.Detail);
    const int done = m_state.StrokePoints;
    // The points, ordered by time, that are due by t. Example: done 30 and due 35 draws points 18
    // to 34 again, under a clip.
    const auto due = std::upper_bound(pts.begin() + done, pts.end(), t,
                                      [](double v, const TRecPoints& p) { return v < p.Time; });
    const int now = int(due - pts.begin());
    // All points due: the base is restored under the whole extent and the stroke is drawn once, as
    // a redraw would draw it.
    if (now == int(pts.size())) {
        // Complete: the whole stroke as every other drawing of it shows it.
        const QRect area = extentOf(s.Obj, s.Detail) & m_bitmap.rect();
        copyArea(m_bitmap, m_base, area);
        QPainter g(&m_bitmap);
        DrawVersion(s.Obj, s.Detail, g);
        g.end();
        m_base = QImage();
        m_state.Version[size_t(s.Obj)] = s.Detail;
        m_state.StrokePoints = 0;
        ++m_state.Cursor;
        change.Dirty |= area;
        return;
    }
    if (now == done) return;
    const TDrawRecord& rec = m_data->Record(s.Obj, s.Detail);
    const int from = std::max(0, done - kStrokeTail);
    // The area around the newest points and the tail that smoothing can change is put back from
    // the base. The stroke's first `now` points are then rendered under that clip, so the older
    // ink matches.
    const QRect area =
        pointsExtent(rec, pts.subspan(size_t(from), size_t(now - from))) & m_bitmap.rect();
    copyArea(m_bitmap, m_base, area);
    QPainter g(&m_bitmap);
    g.setClipRect(area);
    RenderObject(g, rec, TStrokePoints(pts.first(size_t(now))), renderParams());
    m_work.Points += now - done;
    m_state.StrokePoints = now;
    change.Dirty |= area;
}

void TReplayEngine::carryOut(const TReplayStep& s, double t, TReplayChange& change) {
    ++change.StepsStarted;
    // Due times of the started steps; m_work is cleared at each tick.
    m_work.StartedDue.push_back(s.Time);
    switch (s.Op) {
    case TStepOp::NoteChange:
        noteChange(s, change);
        break;
    case TStepOp::Draw:
    case TStepOp::Stroke:
    case TStepOp::Redraw:
        ObjectStep(s, t, change);
        return; // the step moves the cursor itself
    case TStepOp::EraseAll:
        eraseAll(s);
        break;
    case TStepOp::EraseOne:
        eraseOne(s);
        break;
    case TStepOp::Zoom:
        zoomEvent(s, change);
        break;
    case TStepOp::Scroll:
        m_state.Scroll = QPoint(s.ScrollX, s.ScrollY);
        change.ScrollChanged = true;
        break;
    case TStepOp::Nothing:
    case TStepOp::Skip:
        break;
    }
    ++m_state.Cursor;
}

TReplayChange TReplayEngine::ReplayTick(double t) {
    m_work = {};
    TReplayChange change;
    // The negated test also rejects NaN; a time earlier than the last tick changes nothing, since
    // going back needs SeekRedraw.
    if (!(t >= m_time)) return change;
    m_time = t;
    const auto& steps = m_data->Steps();
    while (m_state.Cursor < int(steps.size())) {
        const TReplayStep& s = steps[size_t(m_state.Cursor)];
        // While a stroke is live, no later step runs before it completes, even when those steps
        // are due.
        if (!m_base.isNull()) {
            // The stroke in progress holds the steps after it until its last point is drawn.
            const int before = m_state.Cursor;
            StrokeStep(t, change);
            if (m_state.Cursor == before) break;
            continue;
        }
        // Steps at exactly t are carried out.
        if (s.Time > t) break;
        carryOut(s, t, change);
    }
    flushPending(change);
    return change;
}

TReplayChange TReplayEngine::SeekRedraw(double t) {
    TReplayChange change;
    const auto chain = m_options.Checkpoints && std::isfinite(t)
                           ? m_options.Checkpoints->ChainAtOrBefore(t)
                           : std::vector<std::shared_ptr<const TCheckpoint>>{};
    const auto cp = chain.empty() ? nullptr : chain.back();
    // Left notes hold what they showed at another time: each is drawn anew when shown.
    std::fill(m_cached.begin(), m_cached.end(), QSize());
    std::fill(m_cachePristine.begin(), m_cachePristine.end(), false);
    if (cp) {
        m_state = cp->State;
        // The versions are unpacked apart from the rest of the state; a count mismatch leaves them
        // empty, which the check below catches.
        m_state.Version = unpackVersions(cp->Versions, m_data->Doc().ObjectList.size());
        m_time = cp->Time;
        m_base = QImage();
        m_pendingArea = {};
        m_pendingNote = false;
        m_bitmap = QImage(cp->Size, noteFormat());
        bool whole = true;
        for (size_t i = 0; i < chain.size() && whole; ++i) {
            if (i == 0) {
                // The chain's first entry is the whole picture. Each later entry is XORed onto it
                // in order, and any unpack failure stops the chain.
                whole = chain[0]->Size == cp->Size && unpackPixels(chain[0]->Pixels, m_bitmap);
                continue;
            }
            QImage diff(cp->Size, noteFormat());
            whole = chain[i]->Size == cp->Size && unpackPixels(chain[i]->Pixels, diff);
            if (whole) xorPixels(m_bitmap, diff);
        }
        if (!whole || m_state.Version.size() != m_data->Doc().ObjectList.size()) {
            // Damaged in memory cannot happen; drawn from the start all the same if it did.
            ResetReplayFlags();
            m_pendingNote = true;
        }
    } else {
        // Without a checkpoint, replay starts from time 0 with the first note pending.
        ResetReplayFlags();
        m_pendingNote = true;
    }
    // A non-finite t ticks only to the restored time.
    change = ReplayTick(std::isfinite(t) ? std::max(t, m_time) : m_time);
    flushPending(change);
    change.NoteChanged = change.ZoomChanged = change.ScrollChanged = true;
    change.Dirty = m_bitmap.rect();
    return change;
}

std::shared_ptr<TCheckpoint> TReplayEngine::Capture() const {
    return Capture(QImage(), -1);
}

std::shared_ptr<TCheckpoint> TReplayEngine::Capture(const QImage& base, int baseIndex) const {
    // No checkpoint while a stroke is live: its board copy and partial points are not stored. None
    // either before any bitmap exists.
    if (!m_base.isNull() || m_bitmap.isNull()) return nullptr;
    auto cp = std::make_shared<TCheckpoint>();
    cp->Time = m_time;
    cp->State = m_state;
    // The versions are stored only in packed form.
    cp->State.Version.clear();
    cp->Versions = packVersions(m_state.Version);
    cp->Size = m_bitmap.size();
    // A difference is made only when the base has the same size and format; otherwise the picture
    // is stored whole.
    if (baseIndex >= 0 && base.size() == m_bitmap.size() && base.format() == m_bitmap.format()) {
        cp->Pixels = packPixels(m_bitmap, &base);
        cp->Base = baseIndex;
    } else {
        cp->Pixels = packPixels(m_bitmap);
    }
    return cp;
}

void BuildCheckpoints(std::shared_ptr<const TReplayData> data, TCheckpointStore& store,
                      const std::atomic<bool>& stop) {
    // Empty options: no cache folder, so this engine writes no files.
    TReplayEngine engine(data, {});
    (void)engine.Start();
    const auto& steps = data->Steps();
    int steps0 = 0, points = 0, chain = kWholeEvery;
    QImage previous;
    double t = 0;
    int note = engine.CurrentNote();
    float zoom = engine.ZoomFactor();
    for (size_t i = 0; i < steps.size() && !stop; ++i) {
        // Steps already carried out by an earlier tick are skipped, such as several steps due at
        // one time.
        if (engine.State().Cursor > int(i)) continue;
        // Ticking to each step's end time, never backwards, means every stroke is already complete
        // at t, so it is drawn whole and a capture never meets a live stroke.
        t = std::max(t, steps[i].EndTime);
        const int before = engine.State().Cursor;
        (void)engine.ReplayTick(t);
        steps0 += engine.State().Cursor - before;
        points += engine.LastWork().Points;
        const bool noteTurned = engine.CurrentNote() != note;
        const bool turned = noteTurned || engine.ZoomFactor() != zoom;
        note = engine.CurrentNote();
        zoom = engine.ZoomFactor();
        // A checkpoint is made after a note or zoom change, or after 80 steps or 5000 points since
        // the last one.
        if (!turned && steps0 < kCheckpointSteps && points < kCheckpointPoints) continue;
        // Past the budget, zoom-only changes and step counts no longer add checkpoints.
        if (!noteTurned && store.Bytes() > kCheckpointBudget) continue;
        // A checkpoint at a time that later steps share would skip them on a seek there.
        const size_t next = size_t(engine.State().Cursor);
        if (next < steps.size() && steps[next].Time <= t) continue;
        // Every few checkpoints a whole picture; the others are the ink added since.
        const bool whole = chain >= kWholeEvery || previous.size() != engine.NoteBitmap().size();
        // The base index is the last checkpoint in the store, the one whose picture `previous`
        // holds.
        if (auto cp = whole ? engine.Capture() : engine.Capture(previous, int(store.Count()) - 1)) {
            chain = whole ? 1 : chain + 1;
            previous = engine.NoteBitmap(); // shared until the board changes it
            store.Add(std::move(cp));
            steps0 = points = 0;
        }
    }
    // Also reached when `stop` ends the walk early; the store is then marked complete with the
    // checkpoints made so far.
    store.SetComplete();
}

} // namespace tavlo
