// Notes: the work and cache folders, the new-document reset, adding a note on a paper, paging,
// the note cache and its rebuild, and note backgrounds.
//
// Only the current note lives in NoteBitmap. Every note's background (paper, plain sheet,
// picture) is a BMP file in WorkFolder named in NoteFiles; every note that has been left has its
// last rendered picture in CacheFolder named in NoteCacheFiles, so paging saves one bitmap and
// loads another. Both folders are private to the user and made anew by every reset.
#pragma once

#include "uCanvasState.h"
#include "uCanvasUpdate.h"
#include "uDocument.h"
#include "uNoteSurface.h"
#include "uRender.h"

#include <QDateTime>
#include <QImage>
#include <QPainter>
#include <QSize>
#include <QString>

#include <functional>

namespace tavlo {

// Paper types of AddNote.
enum TPaperType : int {
    paperPlain = 1,
    paperBlackBoard = 2,
    paperMusic = 3,
    paperEnglish = 4,
    paperManuScript = 5,
    paperGraph = 6,
};

// The paper picture of a paper type (2..6) in the Paper folder; empty for a plain sheet or an
// unknown type. The manuscript paper follows the interface language (1041: the Japanese one).
QString PaperFileName(int paperType, int systemLanguageId);

// How notes look, from the settings: the note colour of plain sheets, the background picture laid
// over them and the logo laid over every note.
struct TNoteLook {
    uint32_t NoteColor = 0x00FFFFFF; // 0x00BBGGRR
    QString BGFile;                  // full path chosen by the teacher; may be missing
    int BGTrans = 255;
    TLogo Logo;
};

// Folder names inside the private state folder.
inline constexpr const char* kWorkFolderName = "$tmp_Tavlo4";
inline constexpr const char* kCacheFolderName = "$tmp_CacheNote";

class TNotes {
public:
    TNotes(TDocument& doc, TNoteSurface& surface, TCanvasState& state);

    // Where the work and cache folders are made; PrivateStateRoot() when empty.
    QString StateRoot;
    // The folder of the paper pictures (ProgramDataFolder() + "/Paper").
    QString PaperFolder;
    TNoteLook Look;
    // The clock of the time-stamp names.
    std::function<QDateTime()> Now = [] { return QDateTime::currentDateTime(); };
    // Leaves any zoom; the cache and the backgrounds always hold unzoomed notes. Set by the zoom
    // commands; nothing to do while there is no zoom.
    std::function<void()> LeaveZoom;
    // Closes the spotlight and the warp screen when they are shown.
    std::function<void()> CloseScreens;

    QString WorkFolder() const { return m_workFolder; }
    QString CacheFolder() const { return m_cacheFolder; }
    // The project file of the document; empty for a new, unnamed one.
    QString ProjectName() const { return m_projectName; }

    // The new-document reset. With a name the caller goes on to load that project; without, the
    // document is one plain note. `ctx` gives the lecture clock and the scroll position; the
    // window's client size is the size of new notes. Throws "Cannot Create Work Area!" or
    // "Cannot Create Cache Area!" when a folder cannot be made.
    TCanvasUpdate NewDocument(const QString& projectName, QSize clientSize,
                              const TAppendContext& ctx);
    // Removes the work and cache folders, as a normal exit does: the unsaved document goes with
    // them. Nothing happens when no document made them (a canvas that was never shown). What cannot
    // be removed is logged.
    void RemoveFolders();
    // The reset of a named document after a project was opened into the work folder, which
    // now holds that project and is kept: the tools and pen as for a new document, no current
    // note, named `projectName`, unmodified, "_Save" disabled. RebuildCache and GoToNote(1)
    // follow.
    TCanvasUpdate OpenedDocument(const QString& projectName);
    // A new note on `paperType` after the current one (at the end while recording), shown.
    // Throws, leaving the document as it was, when the paper or the note file cannot be made.
    TCanvasUpdate AddNote(int paperType, QSize clientSize, const TAppendContext& ctx);
    // Makes note `n` current: button states and scroll position, no drawing.
    TCanvasUpdate GoToNote(int n);
    // Loads the current note's cached picture into NoteBitmap and shows it. A note that was never
    // left has no cached picture: NoteBitmap is left as it is. A cached picture that cannot be
    // read is replaced by the note rendered from its background and objects.
    TCanvasUpdate ShowCurrentNote();
    // Writes NoteBitmap as note n's cached picture.
    void SaveNoteToCache(int n);
    // Renders every note from its background and objects into fresh cache files. `progress` is
    // told (done, total) after every step: one per note, per object and per note again.
    void RebuildCache(const std::function<void(int, int)>& progress = {});
    // Renders note n (1-based) from its background and objects into its cache file, as
    // RebuildCache does for every note: one note at a time, for a progress window per note. A
    // note that has no cached picture yet gets its line, and so does every note before it.
    void RenderCachedNote(int n);
    // Paging; nothing happens on the last (first) note or outside the whiteboard.
    TCanvasUpdate NextNote(const TAppendContext& ctx);
    TCanvasUpdate PreviousNote(const TAppendContext& ctx);
    // Makes the picture `file` the current note's background (stored as a BMP in WorkFolder).
    // Throws, leaving the note as it was, when the picture cannot be read or written.
    TCanvasUpdate SetBackgroundPicture(const QString& file);
    // Paints the plain-sheet backgrounds again after the note colour or the background picture
    // changed. The cached pictures are the caller's to renew (RebuildCache).
    void RepaintBlankNotes();

    // Painting a note's layers.
    void DrawBackground(QImage& bitmap, const TDrawObj& background) const;
    void DrawBackgroundImage(QImage& bitmap) const;
    void DrawLogo(QImage& bitmap) const;
    // A fresh NoteGraphics, smooth pen and spline on NoteBitmap.
    void BindSurfaces();

    // How the current note is painted from the document: target size, zoom, folder, colour, logo.
    TRenderParams RenderParams() const;
    // Whether note n (1-based) can be moved as a whole: its background name begins with "d".
    bool CanMoveAll(int n) const;

private:
    void makeFolder(const QString& path, const char* error) const;
    // A fresh document: the lecture clock at 0, and the tools reset by the tool state.
    TCanvasUpdate newPresentation();
    QString freeName(const QString& prefix, const QString& folder, const QStringList& taken) const;
    QImage renderNote(int n, QSize fallbackSize) const;
    TCanvasUpdate pageTo(int n, const TAppendContext& ctx);
    void appendNoteShown(int n, const TAppendContext& ctx);

    TDocument& m_doc;
    TNoteSurface& m_surface;
    TCanvasState& m_state;
    QString m_workFolder;
    QString m_cacheFolder;
    QString m_projectName;
};

} // namespace tavlo
