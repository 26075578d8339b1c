// TfrmFloatMain: the round floating tool palette (185 x 185) with its nine sector buttons, the
// centre picture of the current tool, the palette menu and the seven sub-palettes it opens.
//
// The palette only reports what the teacher asked for (signals) and shows the picture state it
// is given; the tool state and the commands live with the canvas and the tool chrome, which
// connect the signals and drive the pictures through the methods below.
#pragma once

#include "uFloatColor.h"
#include "uFloatEraser.h"
#include "uFloatFigure.h"
#include "uFloatNote.h"
#include "uFloatPen.h"
#include "uFloatRec.h"
#include "uFloatTables.h"
#include "uFloatWindow.h"
#include "uFloatZoom.h"
#include "uPaletteLayout.h"
#include "uTypes.h"

#include <QPointer>

#include <array>
#include <memory>

class QAction;
class QMenu;
class QTimer;

namespace tavlo {

struct TFloatSubPalettes {
    TfrmFloatColor* Color = nullptr;
    TfrmFloatPen* Pen = nullptr;
    TfrmFloatFigure* Figure = nullptr;
    TfrmFloatEraser* Eraser = nullptr;
    TfrmFloatNote* Note = nullptr;
    TfrmFloatRec* Rec = nullptr;
    TfrmFloatZoom* Zoom = nullptr;
};

class TfrmFloatMain : public TFloatWindow {
    Q_OBJECT

public:
    // The sub-palettes exist before the main palette; it places, shows and hides them.
    explicit TfrmFloatMain(const TFloatSubPalettes& subs, QWidget* parent = nullptr);
    ~TfrmFloatMain() override;

    TFloatImage* imgMain;
    TEzRgnBtn* btnPenMode; // tag: the remembered select choice (1, 2)
    TEzRgnBtn* btnFigure;  // tag: the remembered figure choice (1..9)
    TEzRgnBtn* btnColor;
    TEzRgnBtn* btnPrev;
    TEzRgnBtn* btnEraser; // tag: the remembered eraser choice (2, 3)
    TEzRgnBtn* btnRec;
    TEzRgnBtn* btnZoom; // tag: 3 after the zoom rectangle was chosen, else 0
    TEzRgnBtn* btnNext;
    TEzRgnBtn* btnNote;
    QMenu* mnuMenu;
    QTimer* tmrBtn; // the long press on the centre

    const TFloatSubPalettes& SubPalettes() const { return m_subs; }
    // The sub-palette a sector opens.
    TFloatSubPalette* SubPalette(TSector sector) const;
    TEzRgnBtn* SectorButton(TSector sector) const;

    // A sector button's remembered choice (its tag), set by a sub-palette click or by the tool
    // state; reported by rememberedChoiceChanged when it changes.
    void SetRememberedChoice(TEzRgnBtn* button, int tag);

    // ---- picture state (driven by the tool selectors) ----
    void SetCenterPicture(const QString& name);
    QString CenterPicture() const { return imgMain->pictureName(); }
    // Loads the seven sector pictures with sector `n` (TSector) highlighted; 0 none.
    void HighlightSector(int n);
    int HighlightedSector() const { return m_highlight; }
    void SetPrevEnabled(bool on) { btnPrev->setEnabled(on); }
    void SetNextEnabled(bool on) { btnNext->setEnabled(on); }

    // ---- state from the canvas ----
    // Sector, previous and next clicks are ignored while a project file is being opened.
    void SetOpeningProject(bool on) { m_openingProject = on; }
    bool OpeningProject() const { return m_openingProject; }
    // The pointer moved over the canvas while the palette is in use: every sub-palette closes
    // and the sector of the current tool is highlighted.
    void CanvasPointerMoved(TTool currentTool);
    void CloseSubPalettes();
    // Toolbar position 5: the palette at its saved place, moved inside `screen` when it would
    // end beyond its right or bottom edge, shown on top; the position items of the palette menu
    // are enabled except Floating.
    void ShowFloating(QPoint saved, const QRect& screen);
    // Any other toolbar position: the palette and its sub-palettes hidden.
    void HideAll();
    // Stay-on-top for the palette and its sub-palettes; off while a modal dialog is shown.
    void SetPaletteTopmost(bool on);
    void BringToFront();
    // Reports the current position (floatingPositionChanged).
    void SaveFloatingPosition();

    // ---- the palette menu ----
    // The item with that object name ("mnuSave", "mnuTools", ...), or nullptr.
    QAction* MenuItem(const QString& name) const;
    void SetMenuItemEnabled(const QString& name, bool on);
    // Spotlight and warp screen exclude each other: while either is shown both items are off.
    void SetPresentationToolShown(bool shown);
    // The palette's share of a recording state change: the menu items New ... Configuration
    // (off while a lecture is recorded, 4), the record palette's buttons, and the intelligent
    // window mode (hidden while the screen is recorded, 6).
    void ApplyRecordState(TRecordState state);

    // The long-press timer fired: the palette menu opens at the pointer.
    void tmrBtnTimer();

signals:
    void setSelectModeRequested(int choice);
    void selectFigureRequested(int choice);
    void selectEraserRequested(int choice);
    void selectToolRequested(TTool tool);
    void previousNoteRequested();
    void nextNoteRequested();
    // A sub-palette click changed what a sector repeats: `button` is the main palette's
    // btnFigure, btnPenMode, btnEraser or btnZoom.
    void rememberedChoiceChanged(TPaletteButton button, int tag);
    // A palette menu item was chosen; the canvas runs its main menu item of the same name.
    void menuItemTriggered(const QString& name);
    // The palette moved (or the pen palette is about to hide it): the new FloatingX/FloatingY.
    // The canvas ignores it while it is still starting up.
    void floatingPositionChanged(QPoint topLeft);

protected:
    void moveEvent(QMoveEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    std::array<TFloatWindow*, 7> subWindows() const;
    void buildMenu();
    QAction* addItem(QMenu* menu, const char* name, const QString& caption);
    void sectorClicked(TSector sector);
    void imgMainMouseDown(Qt::MouseButton button, QPoint pos, QPoint globalPos);
    void imgMainMouseMove(Qt::MouseButtons buttons, QPoint pos, QPoint globalPos);
    void imgMainMouseUp(Qt::MouseButton button);
    void popupMenu(QPoint globalPos);

    TFloatSubPalettes m_subs;
    int m_highlight = -1;
    bool m_openingProject = false;
    QPoint m_pressPos;
    bool m_pressed = false;
    bool m_manualDrag = false;
    QPoint m_dragOffset;
};

// Takes the palette out of the topmost layer for the life of a modal dialog (a message box, a
// file dialog) and puts it back afterwards, also when the dialog throws. Nothing happens while
// the palette is not shown (another toolbar position) or when there is none.
class TPaletteLowered {
public:
    explicit TPaletteLowered(TfrmFloatMain* palette);
    ~TPaletteLowered();
    TPaletteLowered(const TPaletteLowered&) = delete;
    TPaletteLowered& operator=(const TPaletteLowered&) = delete;

private:
    QPointer<TfrmFloatMain> m_palette;
};

// The eight palette windows, created in the program's order (colour, pen, figure, eraser, note,
// record, zoom, main) and destroyed main first.
struct TFloatPalettes {
    explicit TFloatPalettes(const QString& osName);
    TFloatPalettes();
    ~TFloatPalettes();

    std::unique_ptr<TfrmFloatColor> Color;
    std::unique_ptr<TfrmFloatPen> Pen;
    std::unique_ptr<TfrmFloatFigure> Figure;
    std::unique_ptr<TfrmFloatEraser> Eraser;
    std::unique_ptr<TfrmFloatNote> Note;
    std::unique_ptr<TfrmFloatRec> Rec;
    std::unique_ptr<TfrmFloatZoom> Zoom;
    std::unique_ptr<TfrmFloatMain> Main;

    // A window by its form name ("TfrmFloatFigure"), and a button by its id.
    TFloatWindow* Window(const QString& formName) const;
    TEzRgnBtn* Button(TPaletteButton id) const;
};

} // namespace tavlo
