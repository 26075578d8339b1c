// The tool palettes of the canvas: the floating palette with its sub-palettes and the docked bar
// with its menu, tied straight to the tool state. Clicks go to TToolState's operations; what the
// tool state holds (pictures, hints, availability, the centre, the record state, the toolbar
// position) is shown on the windows. Commands that are not the tool state's (project files, the
// settings, closing) are given to the main menu by the canvas through setMenuCommand; the palette
// menu mirrors the main menu.
#pragma once

#include "uSettings.h"
#include "uToolChrome.h"
#include "uToolState.h"

#include <QObject>
#include <QPoint>
#include <QRect>

#include <functional>
#include <memory>

class QWidget;

namespace tavlo {

struct TFloatPalettes;

class TPaletteController : public QObject {
    Q_OBJECT

public:
    // `settings` gives the preset widths and the floating position, and keeps the teacher's
    // position, pen and (when asked to) toolbar position; `screenArea` is where the floating
    // palette must stay visible.
    TPaletteController(TToolState& tools, TSettings& settings, std::function<QRect()> screenArea,
                       QObject* parent = nullptr);
    ~TPaletteController() override;

    // The palette windows, connected and showing the tool state, the main palette put at the
    // saved floating position (shown once the position is floating).
    void CreatePalettes();
    // The docked bars on `window`, the note number over `paintBox`.
    void PlaceDockedBar(QWidget* window, QWidget* paintBox, TChromeHost host);
    // Start-up is over: from now on a move of the palette is the teacher's and is kept.
    void StartupFinished() { m_started = true; }

    TFloatPalettes* Palettes() const { return m_palettes.get(); }
    TToolChrome* Chrome() const { return m_chrome; }
    // The floating main palette, once it exists.
    QWidget* MainPalette() const;

    // A main-menu command (also reached from the palette menu).
    void setMenuCommand(const QString& item, std::function<void()> command);
    // "_Save" of both menus: on after a change, off after a save or an open.
    void SetSaveEnabled(bool on);
    // Spotlight and Blind are off in both menus while either is shown.
    void SetPresentationToolShown(bool shown);
    // While a project file opens, the palette ignores sector and paging clicks.
    void SetOpeningProject(bool on);
    // Any pointer move over the note: at the floating position the sub-palettes close and the
    // current tool's sector is highlighted.
    void PointerMoved();
    // The settings' preset pen widths changed.
    void PresetWidthsChanged();
    // Return from playback: the record palette closes.
    void ClosePaletteRec();
    // A quit the teacher cancelled may have closed the palette before it reached the canvas: it
    // comes back.
    void ReshowPalette();
    // The palette menu shows the main menu's enabling.
    void UpdatePaletteMenu();

private:
    void connectPalettes();
    void applyButton(TPaletteButton id);
    void applyCentre();
    void applyPosition(TToolbarPosition pos);
    void floatingMoved(QPoint at);

    TToolState& m_tools;
    TSettings& m_settings;
    std::function<QRect()> m_screenArea;
    std::unique_ptr<TFloatPalettes> m_palettes;
    TToolChrome* m_chrome = nullptr;
    TToolbarPosition m_position = TToolbarPosition::None; // the last placement
    bool m_started = false;
};

} // namespace tavlo
