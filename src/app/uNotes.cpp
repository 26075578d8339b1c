/*
 * Keeps a document's notes on disk and in the single note bitmap, sharing the document, surface
 * and canvas state with their owners by reference. Each note's background is a BMP in the work
 * folder listed in NoteFiles, and each left note's rendered picture is a BMP in the cache folder
 * listed in NoteCacheFiles, both in note order. Paging saves NoteBitmap to the cache line of the
 * note being left, switches CurrentNote through GoToNote and loads the next picture with
 * ShowCurrentNote, which renders from the document's objects when a cache file cannot be read. New
 * file names come from freeName, and names read back from the lists are checked as bare file names
 * before they become paths.
 */
#include "uNotes.h"

#include "uHelpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLoggingCategory>

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace tavlo {

// Only warnings and above are logged by default; Qt's logging rules can raise the category.
Q_LOGGING_CATEGORY(lcNotes, "tavlo.notes", QtWarningMsg)

namespace {

const char* const kWorkAreaError = "Cannot Create Work Area!";
const char* const kCacheAreaError = "Cannot Create Cache Area!";

// A missing or unreadable file gives a null image; callers test isNull instead of catching.
QImage readImage(const QString& path) {
    QImageReader reader(path);
    // Backgrounds of projects made elsewhere may hold another format under a ".bmp" name.
    reader.setDecideFormatFromContent(true);
    QImage img = reader.read();
    // Converted so that every image read matches the format NoteBitmap is created with.
    if (!img.isNull() && img.format() != QImage::Format_ARGB32_Premultiplied)
        img.convertTo(QImage::Format_ARGB32_Premultiplied);
    return img;
}

QString fromStd(const std::string& s) {
    // The length is passed explicitly so that a name holding NUL bytes is converted whole, not cut
    // at the first one.
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// A name taken from the document, joined to its folder; refuses anything but a bare file name so
// a damaged list can never reach outside the folder.
QString inFolder(const QString& folder, const QString& name) {
    if (!IsBareFileName(name))
        throw std::runtime_error("The note file name \"" + name.toStdString() +
                                 "\" is not a plain file name.");
    return QDir(folder).filePath(name);
}

// Runs `paint` with a painter on `bitmap`. NoteBitmap already has one open (NoteGraphics), and
// a bitmap takes one painter at a time.
template <class Fn>
void paintOn(QImage& bitmap, TNoteSurface& surface, Fn&& paint) {
    // The address decides, not the content: only the very QImage behind NoteBitmap has the open
    // painter, and a second QPainter could not begin on it.
    if (&bitmap == &surface.NoteBitmap()) {
        QPainter& g = surface.NoteGraphics();
        // save/restore keeps the pen, opacity and hints set by `paint` from leaking into later
        // live-pen drawing on NoteGraphics.
        g.save();
        paint(g);
        g.restore();
    } else {
        // Any other bitmap gets a temporary painter, which ends when it goes out of scope.
        QPainter g(&bitmap);
        paint(g);
    }
}

} // namespace

QString PaperFileName(int paperType, int systemLanguageId) {
    switch (paperType) {
    case paperBlackBoard:
        return QStringLiteral("BlackBoard.gif");
    case paperMusic:
        return QStringLiteral("MusicNote.gif");
    case paperEnglish:
        return QStringLiteral("EnglishNote.gif");
    case paperManuScript:
        return systemLanguageId == 1041 ? QStringLiteral("ManuScript_j.gif")
                                        : QStringLiteral("ManuScript_k.gif");
    case paperGraph:
        return QStringLiteral("GraphNote.gif");
    default:
        // Plain sheets and unknown types have no paper picture; AddNote asks only for types 2..6.
        return {};
    }
}

// Holds references only, so the document, surface and state must outlive this object.
TNotes::TNotes(TDocument& doc, TNoteSurface& surface, TCanvasState& state)
    : m_doc(doc), m_surface(surface), m_state(state) {}

// ---- folders and names ----

namespace {
// Removes `path` whatever it is; a link goes itself, never what it points to (a folder of someone
// else's). True when nothing is left.
bool removeFolder(const QString& path) {
    // isFile and isDir follow links, so isSymLink is tested first; a link to a folder is deleted
    // as a link instead of being emptied recursively.
    const QFileInfo info(path);
    if (info.isSymLink() || info.isFile())
        QFile::remove(path);
    else if (info.isDir())
        QDir(path).removeRecursively();
    // exists() follows links and is false for a dangling one, hence the extra isSymLink test. A
    // path that never existed returns true, so makeFolder goes on to mkdir.
    return !QFileInfo::exists(path) && !QFileInfo(path).isSymLink();
}
} // namespace

void TNotes::makeFolder(const QString& path, const char* error) const {
    // Leftovers of the previous document would end up in the next project file.
    if (!removeFolder(path) || !QDir().mkdir(path)) {
        qCWarning(lcNotes).noquote() << "cannot make" << path;
        throw std::runtime_error(error);
    }
    // Read, write and search for the owner only; group and others get no access.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void TNotes::RemoveFolders() {
    // Both folders are tried even if the first cannot be removed, and each member is cleared
    // either way, so a second call does nothing.
    for (QString* folder : {&m_workFolder, &m_cacheFolder}) {
        if (folder->isEmpty()) continue;
        if (!removeFolder(*folder)) qCWarning(lcNotes).noquote() << "cannot remove" << *folder;
        folder->clear();
    }
}

// A time-stamp name that no note uses yet: notes made within the same millisecond (a quick
// double click, a script) would otherwise overwrite each other's files.
QString TNotes::freeName(const QString& prefix, const QString& folder,
                         const QStringList& taken) const {
    // One clock reading; candidates step forward a millisecond at a time from it. If the name
    // stamped with `now` is taken, the stamp of now+1 ms is tried next.
    const QDateTime now = Now();
    // Up to a million candidates, about 16.7 minutes of stamps, before giving up.
    for (int ms = 0; ms < 1000000; ++ms) {
        const QString name = prefix + TimeStampName(now.addMSecs(ms)) + QStringLiteral(".bmp");
        if (taken.contains(name) || m_doc.NoteFiles.contains(name) ||
            m_doc.NoteCacheFiles.contains(name))
            continue;
        // Also checked on disk in the target folder and in both note folders, which catches files
        // that are in neither list.
        if (QFileInfo::exists(QDir(folder).filePath(name)) ||
            QFileInfo::exists(QDir(m_workFolder).filePath(name)) ||
            QFileInfo::exists(QDir(m_cacheFolder).filePath(name)))
            continue;
        return name;
    }
    throw std::runtime_error("No free name for a note file in " + folder.toStdString());
}

// ---- painting ----

TRenderParams TNotes::RenderParams() const {
    TRenderParams p;
    p.TargetSize = m_surface.size();
    p.ZoomFactor = m_state.ZoomFactor;
    p.NoteColor = Look.NoteColor;
    p.WorkFolder = m_workFolder;
    p.Logo = Look.Logo;
    return p;
}

void TNotes::DrawBackground(QImage& bitmap, const TDrawObj& background) const {
    const TRenderParams params = RenderParams();
    paintOn(bitmap, m_surface,
            [&](QPainter& g) { tavlo::DrawBackground(g, bitmap.size(), background, params); });
}

void TNotes::DrawBackgroundImage(QImage& bitmap) const {
    // A missing BGFile, or one that is not a file, is skipped silently, and the sheet keeps its
    // plain colour.
    if (Look.BGFile.isEmpty() || !QFileInfo(Look.BGFile).isFile()) return;
    const QImage img = readImage(Look.BGFile);
    if (img.isNull()) return;
    paintOn(bitmap, m_surface, [&](QPainter& g) {
        g.setRenderHint(QPainter::SmoothPixmapTransform, true);
        // BGTrans is an opacity on 0..255. A value of 128 draws the picture at about 50% over the
        // note colour; values outside that range are clamped.
        g.setOpacity(std::clamp(Look.BGTrans, 0, 255) / 255.0);
        // Stretched over the whole bitmap whatever the picture's aspect ratio; the smooth
        // transform softens the scaling.
        g.drawImage(bitmap.rect(), img);
    });
}

void TNotes::DrawLogo(QImage& bitmap) const {
    // Goes through paintOn, so the live painter is reused when `bitmap` is NoteBitmap.
    paintOn(bitmap, m_surface, [&](QPainter& g) { tavlo::DrawLogo(g, bitmap.size(), Look.Logo); });
}

void TNotes::BindSurfaces() {
    m_surface.bind();
}

bool TNotes::CanMoveAll(int n) const {
    // Notes are 1-based and NoteFiles is 0-based. AddNote gives the "d_" prefix only to plain and
    // blackboard notes; a background replaced by SetBackgroundPicture gets an unprefixed name and
    // no longer qualifies.
    return n >= 1 && n <= m_doc.NoteCount() && m_doc.NoteFiles[n - 1].startsWith(QLatin1Char('d'));
}

// Note n painted from its background and objects, with the logo: at the size the note was made
// (the background object's base size), so objects keep their proportions whatever the size of
// the background picture.
QImage TNotes::renderNote(int n, QSize fallbackSize) const {
    // The first background of note n that is not erased decides the size.
    const TDrawObj* background = nullptr;
    for (const TDrawObj& o : m_doc.ObjectList)
        if (o.Kind == kindBackground && o.NoteNo == n && !o.Erased) {
            background = &o;
            break;
        }
    QSize size = fallbackSize;
    if (background && background->BaseWidth > 0 && background->BaseHeight > 0)
        size = QSize(background->BaseWidth, background->BaseHeight);
    // Fallback chain: the base size, then fallbackSize, then 1024x768 when even that is empty.
    if (size.isEmpty()) size = QSize(1024, 768);
    QImage bitmap(size, QImage::Format_ARGB32_Premultiplied);
    TRenderParams params = RenderParams();
    params.TargetSize = size;
    // Rendered at zoom 1 and at the note's own size, not at the screen's current zoom and size.
    params.ZoomFactor = 1.0f;
    RebuildNote(bitmap, m_doc, n, params);
    return bitmap;
}

// ---- the document ----

TCanvasUpdate TNotes::NewDocument(const QString& projectName, QSize clientSize,
                                  const TAppendContext& ctx) {
    TCanvasUpdate upd;
    m_state.CanvasMode = TCanvasMode::Whiteboard;
    // The document is cleared before the folders are remade, so if makeFolder throws, the document
    // is already empty with no current note.
    m_doc.ClearAll();
    m_state.CurrentNote = 0;

    QString root = StateRoot;
    if (root.isEmpty()) {
        try {
            // The error from PrivateStateRoot is logged and replaced by the fixed work-area
            // message.
            root = PrivateStateRoot();
        } catch (const std::exception& ex) {
            qCWarning(lcNotes) << ex.what();
            throw std::runtime_error(kWorkAreaError);
        }
    }
    m_workFolder = QDir(root).filePath(QLatin1String(kWorkFolderName));
    m_cacheFolder = QDir(root).filePath(QLatin1String(kCacheFolderName));
    // Both folders are wiped and made anew; the cache folder is only tried once the work folder
    // exists.
    makeFolder(m_workFolder, kWorkAreaError);
    makeFolder(m_cacheFolder, kCacheAreaError);

    upd |= newPresentation();

    // With a project name no note is made, because the caller loads the project. SaveEnabled is
    // false since nothing is unsaved yet.
    if (!projectName.isEmpty()) {
        m_state.HasFileName = true;
        // Cut to 255 characters here, unlike OpenedDocument, which keeps the whole path.
        m_projectName = projectName.left(255);
        m_state.ModifiedFlag = false;
        upd.SaveEnabled = false;
        return upd;
    }
    upd.SaveEnabled = true;
    // Going to note 0 first makes AddNote see no current note, so it caches nothing and appends at
    // the end.
    upd |= GoToNote(0);
    TAppendContext c = ctx;
    // The first note is stamped at lecture time 0, the same value newPresentation set the clock
    // to.
    c.LectureClock = 0;
    upd |= AddNote(paperPlain, clientSize, c);
    upd |= GoToNote(1);
    m_state.HasFileName = false;
    m_projectName.clear();
    m_state.ModifiedFlag = false;
    return upd;
}

TCanvasUpdate TNotes::newPresentation() {
    TCanvasUpdate upd;
    m_state.LectureClock = 0;
    upd.NewPresentation = true;
    return upd;
}

TCanvasUpdate TNotes::OpenedDocument(const QString& projectName) {
    m_state.CanvasMode = TCanvasMode::Whiteboard;
    m_state.CurrentNote = 0;
    TCanvasUpdate upd = newPresentation();
    m_state.HasFileName = true;
    // The whole path: "_Save" writes back to exactly this file.
    m_projectName = projectName;
    m_state.ModifiedFlag = false;
    upd.SaveEnabled = false;
    return upd;
}

TCanvasUpdate TNotes::AddNote(int paperType, QSize clientSize, const TAppendContext& ctx) {
    // Types outside 1..6 fall back to a plain sheet instead of failing.
    if (paperType < paperPlain || paperType > paperGraph) paperType = paperPlain;
    // An empty client size falls back to the surface's size; with no surface either, no note can
    // be made.
    if (clientSize.isEmpty()) clientSize = m_surface.size();
    if (clientSize.isEmpty()) throw std::runtime_error("The canvas has no size for a new note.");

    // Everything that can fail comes before the document changes.
    QImage bitmap(clientSize, QImage::Format_ARGB32_Premultiplied);
    if (paperType == paperPlain) {
        bitmap.fill(BgrColor(Look.NoteColor));
        // The settings' background picture is laid over plain sheets only.
        DrawBackgroundImage(bitmap);
    } else {
        const QString paperName = PaperFileName(paperType, m_state.SystemLanguageId);
        // The paper is scaled to the client size over white, so transparent parts of the paper
        // show white.
        const QImage paper = readImage(QDir(PaperFolder).filePath(paperName));
        if (paper.isNull())
            throw std::runtime_error(QStringLiteral("Cannot read the paper \"%1\" in %2.")
                                         .arg(paperName, PaperFolder)
                                         .toStdString());
        bitmap.fill(Qt::white);
        // A temporary painter is used because `bitmap` is not yet NoteBitmap.
        QPainter g(&bitmap);
        g.setRenderHint(QPainter::SmoothPixmapTransform, true);
        g.drawImage(bitmap.rect(), paper);
    }

    // From here on the document and files change. The current note is cached as it stands, before
    // the new note replaces NoteBitmap.
    if (LeaveZoom) LeaveZoom();
    if (m_state.CurrentNote != 0) SaveNoteToCache(m_state.CurrentNote);

    const QString prefix =
        paperType == paperPlain || paperType == paperBlackBoard ? QStringLiteral("d_") : QString();
    const QString name = freeName(prefix, m_workFolder, {});
    // The note's background, without the logo.
    SaveBmp(bitmap, QDir(m_workFolder).filePath(name));

    const int count = m_doc.NoteCount();
    const int current = m_state.CurrentNote;
    // The name is appended while recording, with no current note, or on the last note; otherwise
    // it is inserted right after the current note. For example, with 5 notes and current 2, the
    // name goes to index 2 (note 3), and objects of notes 3..5 become notes 4..6.
    if (ctx.Recording || current == 0 || current == count) {
        m_doc.NoteFiles.append(name);
    } else {
        try {
            // An inserted note gets its cache picture at once, because the cache lines after it
            // shift by one. On failure the work file just written is removed, and the document is
            // still untouched.
            SaveBmp(bitmap, QDir(m_cacheFolder).filePath(name));
        } catch (...) {
            QFile::remove(QDir(m_workFolder).filePath(name));
            throw;
        }
        m_doc.NoteFiles.insert(current, name);
        // min keeps the index valid when fewer lines than `current` are cached. With current 2 and
        // two lines cached, the new line lands at index 2, which is note 3's line.
        m_doc.NoteCacheFiles.insert(std::min<qsizetype>(current, m_doc.NoteCacheFiles.size()),
                                    name);
        for (TDrawObj& o : m_doc.ObjectList)
            if (o.NoteNo > current) ++o.NoteNo;
    }

    // Only now does NoteBitmap become the new note. The logo goes onto this copy, not into the
    // background file in the work folder.
    m_surface.assign(std::move(bitmap));
    BindSurfaces();
    DrawLogo(m_surface.NoteBitmap());
    if (CloseScreens) CloseScreens();

    // While recording this is the last note; otherwise it is current+1, which is 1 when there was
    // no current note.
    TCanvasUpdate upd = GoToNote(ctx.Recording ? m_doc.NoteCount() : current + 1);

    TAppendContext c = ctx;
    c.NoteNo = m_state.CurrentNote;
    c.BitmapWidth = m_surface.size().width();
    c.BitmapHeight = m_surface.size().height();
    c.ScrollY = 0;
    TDrawObj background;
    background.Kind = kindBackground;
    background.FileName = name.toStdString();
    // The blank flag marks the plain sheets that RepaintBlankNotes may paint again.
    background.IsBlankNote = paperType == paperPlain ? 1 : 0;
    TAppendContext quiet = c;
    quiet.Recording = false; // the recording logs the note as one event: the note-shown event
    m_doc.AppendObject(std::move(background), quiet);
    TDrawObj& shown = m_doc.AppendEvent(kindNoteShown, c);
    shown.FileName = name.toStdString();
    shown.IsBlankNote = paperType == paperPlain ? 1 : 0;

    // Every new note starts with the free pen.
    m_state.CurrentTool = TTool::FreePen;
    upd.SelectTool = TTool::FreePen;
    upd.BitmapReplaced = true;
    upd.ShowWhole = true;
    upd.NavigatorChanged = true;
    return upd;
}

TCanvasUpdate TNotes::GoToNote(int n) {
    // No bounds check: 0 stands for no current note, as NewDocument uses it.
    m_state.CurrentNote = n;
    // The selection never carries over to another note.
    m_doc.SelectionList.clear();
    TCanvasUpdate upd;
    upd.NoteChanged = true;
    upd.ScrollTop = true;
    return upd;
}

void TNotes::SaveNoteToCache(int n) {
    // With no current note (0) or an empty surface there is nothing to save.
    if (n <= 0 || m_surface.isNull()) return;
    if (LeaveZoom) LeaveZoom();
    QStringList& cache = m_doc.NoteCacheFiles;
    // Lines are kept in note order; a note before n that was never cached gets its picture
    // rendered, so line n stays note n's.
    while (cache.size() < n - 1) {
        const int missing = int(cache.size()) + 1;
        const QString name = freeName(QString(), m_cacheFolder, {});
        SaveBmp(renderNote(missing, m_surface.size()), QDir(m_cacheFolder).filePath(name));
        cache.append(name);
    }
    if (cache.size() < n) {
        const QString name = freeName(QString(), m_cacheFolder, {});
        SaveBmp(m_surface.NoteBitmap(), QDir(m_cacheFolder).filePath(name));
        cache.append(name);
    } else {
        // An existing line is overwritten in place and keeps its file name.
        SaveBmp(m_surface.NoteBitmap(), inFolder(m_cacheFolder, cache[n - 1]));
    }
}

TCanvasUpdate TNotes::ShowCurrentNote() {
    TCanvasUpdate upd;
    const int n = m_state.CurrentNote;
    if (n < 1 || n > m_doc.NoteCacheFiles.size()) return upd;
    QImage img = readImage(inFolder(m_cacheFolder, m_doc.NoteCacheFiles[n - 1]));
    if (img.isNull()) {
        // The cached picture is gone (a cleaner emptied the temporary folder): the note is
        // rendered again from what the document holds rather than showing another note's picture.
        qCWarning(lcNotes) << "cached note" << n << "unreadable; rendering it again";
        img = renderNote(n, m_surface.size());
    }
    m_surface.assign(std::move(img));
    BindSurfaces();
    m_state.CurrentTool = TTool::FreePen;
    upd.SelectTool = TTool::FreePen;
    upd.BitmapReplaced = true;
    upd.ShowWhole = true;
    upd.NavigatorChanged = true;
    return upd;
}

// Copies note n's background file name and blank flag into a note-shown event; the flag stays 0
// when note n has no background object.
void TNotes::appendNoteShown(int n, const TAppendContext& ctx) {
    TAppendContext c = ctx;
    c.NoteNo = n;
    c.BitmapWidth = m_surface.size().width();
    c.BitmapHeight = m_surface.size().height();
    c.ScrollY = 0;
    uint8_t blank = 0;
    for (const TDrawObj& o : m_doc.ObjectList)
        if (o.Kind == kindBackground && o.NoteNo == n) {
            blank = o.IsBlankNote;
            break;
        }
    TDrawObj& ev = m_doc.AppendEvent(kindNoteShown, c);
    ev.FileName = m_doc.NoteFiles[n - 1].toStdString();
    ev.IsBlankNote = blank;
}

TCanvasUpdate TNotes::pageTo(int n, const TAppendContext& ctx) {
    // Outside the whiteboard, out of range, or already on note n: nothing is saved or recorded,
    // and an empty update is returned.
    if (m_state.CanvasMode != TCanvasMode::Whiteboard || n < 1 || n > m_doc.NoteCount() ||
        n == m_state.CurrentNote)
        return {};
    if (LeaveZoom) LeaveZoom();
    // Must come before GoToNote changes CurrentNote, so that the bitmap is saved under the note
    // being left.
    SaveNoteToCache(m_state.CurrentNote);
    TCanvasUpdate upd = GoToNote(n);
    upd |= ShowCurrentNote();
    // Logged after the picture is loaded, so the event's width and height are those of note n's
    // picture.
    appendNoteShown(n, ctx);
    return upd;
}

TCanvasUpdate TNotes::NextNote(const TAppendContext& ctx) {
    // On the last note n+1 exceeds NoteCount, and on note 1 n-1 is 0, so pageTo does nothing.
    return pageTo(m_state.CurrentNote + 1, ctx);
}

TCanvasUpdate TNotes::PreviousNote(const TAppendContext& ctx) {
    return pageTo(m_state.CurrentNote - 1, ctx);
}

void TNotes::RebuildCache(const std::function<void(int, int)>& progress) {
    const int notes = m_doc.NoteCount();
    // Index 0 is unused, because notes are 1-based; objects of notes outside 1..notes are not
    // counted.
    std::vector<int> objectsOf(size_t(notes) + 1, 0);
    for (const TDrawObj& o : m_doc.ObjectList)
        if (o.isDrawable() && !o.Erased && o.NoteNo >= 1 && o.NoteNo <= notes)
            ++objectsOf[size_t(o.NoteNo)];
    // Two steps per note plus one per drawable object that is not erased. For example, 3 notes
    // with 4, 0 and 2 objects give 6 + 6 = 12 steps.
    int total = 2 * notes, done = 0;
    for (int c : objectsOf)
        total += c;
    for (const QString& name : m_doc.NoteFiles)
        (void)inFolder(m_workFolder, name); // refuse a damaged list before anything is deleted

    m_doc.NoteCacheFiles.clear();
    // makeFolder deletes the whole cache folder, so the files of old lines go as well; the list
    // was cleared just before to match.
    makeFolder(m_cacheFolder, kCacheAreaError);
    const auto step = [&](int k) {
        done += k;
        if (progress) progress(done, total);
    };
    // One note at a time: a long document never holds more than one extra bitmap.
    for (int n = 1; n <= notes; ++n) {
        step(1);
        const QImage bitmap = renderNote(n, m_surface.size());
        step(objectsOf[size_t(n)]);
        // Each cache file takes the name of the note's background file, in the separate cache
        // folder.
        const QString name = m_doc.NoteFiles[n - 1];
        SaveBmp(bitmap, QDir(m_cacheFolder).filePath(name));
        m_doc.NoteCacheFiles.append(name);
        step(1);
    }
}

void TNotes::RenderCachedNote(int n) {
    if (n < 1 || n > m_doc.NoteCount()) return;
    QStringList& cache = m_doc.NoteCacheFiles;
    // Missing lines are filled in order. When note n itself was missing, it is rendered inside the
    // loop, and the return keeps it from being rendered twice.
    while (cache.size() < n) {
        const int missing = int(cache.size()) + 1;
        const QString name = freeName(QString(), m_cacheFolder, {});
        SaveBmp(renderNote(missing, m_surface.size()), QDir(m_cacheFolder).filePath(name));
        cache.append(name);
        if (missing == n) return;
    }
    // An existing line is rendered again into the same file.
    SaveBmp(renderNote(n, m_surface.size()), inFolder(m_cacheFolder, cache[n - 1]));
}

TCanvasUpdate TNotes::SetBackgroundPicture(const QString& file) {
    const int n = m_state.CurrentNote;
    TDrawObj* background = nullptr;
    for (TDrawObj& o : m_doc.ObjectList)
        if (o.Kind == kindBackground && o.NoteNo == n) {
            background = &o;
            break;
        }
    // Checked before any file or list changes, so a failure leaves the note as it was.
    if (!background || n < 1 || n > m_doc.NoteCount())
        throw std::runtime_error("There is no note to put the picture on.");
    const QImage picture = readImage(file);
    if (picture.isNull())
        throw std::runtime_error(QStringLiteral("Cannot read the picture \"%1\".")
                                     .arg(QFileInfo(file).fileName())
                                     .toStdString());

    // Saving first also fills any missing cache lines up to n, so line n exists for the renaming
    // below.
    SaveNoteToCache(n);
    // Stored as a real BMP, its transparent parts on white as the background is drawn anyway.
    QImage flat(picture.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    {
        QPainter g(&flat);
        g.drawImage(0, 0, picture);
    }
    // An unprefixed name, so CanMoveAll no longer holds for this note.
    const QString newName = freeName(QString(), m_workFolder, {});
    SaveBmp(flat, QDir(m_workFolder).filePath(newName));

    const QString oldName = fromStd(background->FileName);
    m_doc.NoteFiles[n - 1] = newName;
    // The old file is removed only after the new one is written, and only when its name is bare,
    // so nothing outside the work folder is deleted.
    if (IsBareFileName(oldName) && oldName != newName)
        QFile::remove(QDir(m_workFolder).filePath(oldName));
    if (n <= m_doc.NoteCacheFiles.size()) {
        const QString oldCache = m_doc.NoteCacheFiles[n - 1];
        if (IsBareFileName(oldCache)) QFile::remove(QDir(m_cacheFolder).filePath(oldCache));
        // The cache line takes the new name; its file is written by the SaveNoteToCache below.
        m_doc.NoteCacheFiles[n - 1] = newName;
    }
    background->FileName = newName.toStdString();
    // No longer a plain sheet: a change of note colour must not paint over the picture.
    background->IsBlankNote = 0;

    // The live painter is closed before RebuildNote paints NoteBitmap with its own painter.
    m_surface.endGraphics();
    RebuildNote(m_surface.NoteBitmap(), m_doc, n, RenderParams());
    // Written again so that the cache matches the rebuilt note under its new name.
    SaveNoteToCache(n);
    TCanvasUpdate upd;
    upd.ShowWhole = true;
    upd.NavigatorChanged = true;
    return upd;
}

void TNotes::RepaintBlankNotes() {
    for (const TDrawObj& o : m_doc.ObjectList) {
        // Only plain sheets that are not erased; papers and pictures keep their files.
        if (o.Kind != kindBackground || o.Erased || !o.IsBlankNote) continue;
        const QString path = inFolder(m_workFolder, fromStd(o.FileName));
        // The existing file's size is kept so that repainting does not resize the note; the base
        // size is the fallback when the file cannot be read.
        QSize size = readImage(path).size();
        if (size.isEmpty()) size = QSize(o.BaseWidth, o.BaseHeight);
        // With no size at all the sheet is skipped, so no empty file is written.
        if (size.isEmpty()) continue;
        QImage bitmap(size, QImage::Format_ARGB32_Premultiplied);
        bitmap.fill(BgrColor(Look.NoteColor));
        DrawBackgroundImage(bitmap);
        // Overwrites the background in place; NoteBitmap and the cache are not touched.
        SaveBmp(bitmap, path);
    }
}

} // namespace tavlo
