// The tool state of the canvas and the operations that change it: which tool the gestures obey,
// the pen colour, width and transparency, the remembered choice of every group button, and the
// pictures, hints and availability of every button of the docked bars and of the floating
// palette. Pictures are kept here as data (picture names per button); the widget layers (the
// docked bars, and the floating palette through TPaletteController) show what this holds and
// call these operations.
//
// Everything runs on the user-interface thread.
#pragma once

#include "uCanvasState.h"
#include "uFloatTables.h" // TSector: the sector highlight values the palette shows
#include "uPaletteLayout.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace tavlo {

// The pictures of one image button by picture name. An empty name is "no picture": the button
// keeps what it shows (see TImageButton).
struct TButtonImages {
    QString Shown;
    QString Over;
    QString Up;
    QString Disabled;
    QString Down;
    bool operator==(const TButtonImages&) const = default;
};

struct TButtonState {
    TButtonImages Images;
    int Tag = 0; // the remembered choice of a group button
    bool Enabled = true;
    bool Gray = false;
    bool Visible = true;
    QString Hint; // in the current language; also the accessible name
    bool operator==(const TButtonState&) const = default;
};

// The docked buttons in order along the bar; the vertical bar's twins add "LR".
const QStringList& DockedButtonNames();
// "btnFigureLR" -> "btnFigure"; other names unchanged.
QString HorizontalTwin(const QString& name);

// The sub-menu kind a docked button opens (its arrow, or a long press), 0 for none:
// paper 1, colour 2, figure 3, eraser 4, zoom 5, select 6, window mode 7.
int SubMenuKindOfButton(const QString& name);
// Whether the button is a group button: long press opens its sub-menu, a short click repeats
// its remembered choice.
bool IsGroupButton(const QString& name);

// The colour table's picture names ("BLACK" ... "AutoColor") and hint keys ([Hint] 905..920,
// 953), by PenColorIndex.
QString PenColorName(int index);
int PenColorHintKey(int index);
// The index of `color` in the table; any value not in it counts as the automatic colour (16).
int PenColorIndexOf(uint32_t color);

class TToolState : public QObject {
    Q_OBJECT

public:
    explicit TToolState(TCanvasState& state, QObject* parent = nullptr);

    TCanvasState& State;

    // ---- data the widgets show -------------------------------------------------------------

    // A docked button ("btnFigure", "btnFigureLR") or a floating palette control. Unknown ones
    // give a default state.
    const TButtonState& Button(const QString& name) const;
    const TButtonState& Button(TPaletteButton id) const;
    bool HasButton(const QString& name) const;
    // The docked buttons, and the floating palettes' controls, the state holds.
    QStringList ButtonNames() const;
    std::vector<TPaletteButton> PaletteButtons() const;
    // The floating main palette's centre picture and highlighted sector.
    const QString& CentrePicture() const { return m_centre; }
    int Sector() const { return m_sector; }

    // ---- inputs from settings, the system and the notes --------------------------------------

    // [Pen] FPenWidth1..4: the quick widths of the floating colour palette.
    void setPresetPenWidths(const std::array<int, 4>& widths) { m_presets = widths; }
    const std::array<int, 4>& presetPenWidths() const { return m_presets; }
    // The automatic pen colour is not offered on systems named "Vista" (every current one).
    void setOSName(const QString& name);
    bool AutoColorOffered() const { return m_autoColorOffered; }
    // Whether move-all is offered on the current note (its background name begins with "d").
    bool NoteCanMove() const { return m_noteCanMove; }
    // Where the toolbar is: 1 bottom, 2 top, 3 left, 4 right, 5 the floating palette.
    TToolbarPosition ToolbarPosition() const { return m_position; }

    // Runs an erase-all: asks, erases, and answers whether it erased. Until one is set an
    // erase-all erases nothing.
    void setEraseAllHandler(std::function<bool()> handler) { m_eraseAll = std::move(handler); }

    // ---- operations ------------------------------------------------------------------------

    // Start-up after the settings are read: the toolbar at `position` (placed whatever the state
    // held before), the record state idle, then the reset of a new presentation.
    void StartUp(TToolbarPosition position, int penColorIndex);
    // What a new presentation resets: free pen, width 1, transparent pen off, the pen colour of
    // `penColorIndex` (out-of-range indices give black).
    void ResetForNewPresentation(int penColorIndex);

    void SelectTool(TTool id);
    void SelectFigure(int choice);  // 1..9
    void SelectEraser(int choice);  // 1 erase all now, 2 object eraser, 3 region eraser
    void SetSelectMode(int choice); // 1 select, 2 move-all
    void SelectPenColor(uint32_t color);
    void SetTransparentPen(bool on);
    // The transparent button: toggles the transparent pen unless the brush pen is current.
    void TogglePenTrans();
    void ShowPenWidth();
    // PenWidth := width (1..10) and ShowPenWidth: the width window's slider.
    void SetPenWidth(int width);
    // PenWidth := PresetPenWidth k (1..4), ShowPenWidth, ReselectFigure: the floating presets.
    void SelectPresetPenWidth(int k);
    void ReselectFigure();
    // Moves the toolbar; false when `pos` is already current or not 1..5 (nothing happens).
    bool SetToolbarPosition(TToolbarPosition pos);
    // The main menu's position items: the move, the note buttons re-applied, pictures reloaded.
    void PositionMenuClick(TToolbarPosition pos);
    void SetWindowModeKind(int kind); // 1 window mode, 2 intelligent window mode
    void SetRecordState(TRecordState state);
    void SetButtonImages(const QString& button, const QString& shown, const QString& over,
                         const QString& up, const QString& disabled, const QString& down);
    void UpdateToolHints();
    void HighlightSector(int n);

    // The buttons that follow the current note: previous/next availability and move-all.
    void ApplyNoteButtons(int currentNote, int noteCount, bool canMove);

    // The floating main palette's remembered choices (its btnFigure, btnPenMode, btnEraser and
    // btnZoom): the palette keeps them in its sector buttons and reports every change here, so
    // that ReselectFigure at the floating position repeats the figure chosen last in the palette.
    void SetFloatingTag(TPaletteButton button, int tag);

    // For the zoom commands: the tag both docked zoom buttons repeat (1 in, 2 out, 3 rectangle),
    // and the zoom-in pictures they show after a reset or a fixed zoom.
    void SetZoomTag(int tag);
    void LoadZoomInPictures();

    // ---- button events (by docked name, with or without "LR") -------------------------------

    // A short click on a group button: repeats its remembered choice.
    void ShortClick(const QString& button);
    // A click on a button that is not a group button, an arrow or a width button.
    void ButtonClick(const QString& button);
    // An entry of the sub-menu window chosen.
    void SubMenuChoice(int kind, int choice);

signals:
    void buttonChanged(const QString& name); // a docked button
    void paletteButtonChanged(TPaletteButton id);
    void floatingChanged(); // centre picture or sector
    void toolChanged(TTool id);
    void penChanged(); // PenColor, PenColorIndex, PenWidth or TransparentPen
    // The bars follow; the canvas stores ToolPos, repaints the whole note and re-creates the
    // note's drawing surface.
    void toolbarPositionChanged(TToolbarPosition pos);
    void recordStateChanged(TRecordState state);
    void selectionCleared();
    void repaintRequested(bool wholeNote); // false: the visible area

    // Commands of other pieces of the canvas.
    void newNoteRequested(int paper); // 1..6
    void importDocumentRequested();
    void clipartRequested();
    void loadImageRequested();
    void noteListRequested();
    void previousNoteRequested();
    void nextNoteRequested();
    void zoomRequested(int code); // the zoom command, codes 1..7
    void canvasModeSwapRequested();
    void recordRequested();
    void stopRequested();

private:
    // A docked button by name, or a palette control by id.
    struct TButtonKey {
        TButtonKey(const QString& docked) : Docked(docked) {}
        TButtonKey(const char* docked) : Docked(QLatin1String(docked)) {}
        TButtonKey(TPaletteButton palette) : Palette(palette) {}
        QString Docked;
        TPaletteButton Palette = TPaletteButton::None;
        bool operator<(const TButtonKey& o) const {
            return Palette != o.Palette ? Palette < o.Palette : Docked < o.Docked;
        }
    };
    const TButtonState& button(const TButtonKey& key) const;
    void setButton(const TButtonKey& key, const TButtonState& state);
    void setImages(const TButtonKey& key, const TButtonImages& images);
    void setTag(const TButtonKey& key, int tag);
    void setTagBoth(const QString& name, int tag);
    void setImagesBoth(const QString& name, const TButtonImages& images);
    void setEnabled(const TButtonKey& key, bool on);
    void setGray(const TButtonKey& key, bool on);
    void setVisible(const TButtonKey& key, bool on);
    void setHint(const TButtonKey& key, const QString& hint);
    void setCentre(const QString& picture);

    // Each bar's group button back to the family of its own remembered choice.
    void resetFigureButtons();
    void resetEraserButtons();
    void resetZoomButtons();
    void resetSelectButtons();
    // The floating ring buttons lose their marks; the current tool's is set again.
    void markFloating(TTool tool);
    void loadTransPictures();
    void updateCentre();
    int figureTagOfPosition() const;
    void eraseAllNow(int previousChoice);

    std::map<TButtonKey, TButtonState> m_buttons;
    TToolbarPosition m_position = TToolbarPosition::Floating;
    QString m_centre;
    int m_sector = secNone;
    std::array<int, 4> m_presets{1, 3, 7, 10};
    bool m_autoColorOffered = false;
    bool m_noteCanMove = false;
    int m_noteCurrent = 0;
    int m_noteCount = 0;
    std::function<bool()> m_eraseAll;
};

} // namespace tavlo
