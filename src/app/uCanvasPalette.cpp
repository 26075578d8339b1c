// The canvas' side of the floating palette and of the settings dialog: start-up steps 11 and
// 12, the palette's clicks routed to the tool state and to the commands the docked bar reaches
// (so zoom, erase all and the project commands run wherever they are wired), the tool state's
// pictures shown on the palette, the floating position, the palette menu, and the
// Configuration and Virtual keyboard commands.
#include "uCanvas.h"

#include "uConfig.h"
#include "uFloatMain.h"
#include "uProgress.h"
#include "uScreenKeyboard.h"
#include "uToolChrome.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QProgressBar>

#include <exception>
#include <memory>
#include <optional>

namespace tavlo {

namespace {

// The docked bar's buttons whose commands the palette's twins run.
const QString kPrev = QStringLiteral("btnPrev");
const QString kNext = QStringLiteral("btnNext");
const QString kNoteList = QStringLiteral("btnPaperList");
const QString kRec = QStringLiteral("btnRec");
const QString kStop = QStringLiteral("btnStop");

// Sub-menu kinds and note choices of the docked bar (TToolState::SubMenuChoice).
constexpr int kNoteMenu = 1, kZoomMenu = 5;
constexpr int kImportChoice = 7, kClipartChoice = 8, kLoadImageChoice = 9;
constexpr int kZoomReset = 4;

} // namespace

void TfrmCanvas::CreateFloatingPalettes() {
    m_palettes = std::make_unique<TFloatPalettes>();
    setFloatingPalette(m_palettes->Main.get());
    m_tools.setPresetPenWidths(Settings.PresetPenWidth);
    m_palettes->Color->SetPresetWidths(Settings.PresetPenWidth);
    connectPalettes();
    // Everything the tool state holds for the palettes so far; later changes follow by signal.
    for (const QString& name : m_tools.ButtonNames())
        if (name.contains(u'.')) applyPaletteButton(name);
    applyPaletteCentre();
    m_tools.ShowPenWidth();

    // Step 12. LoadSettings has already brought back a palette left far outside the screen;
    // the first placement inside the screen is made when the floating position is shown.
    m_palettes->Main->move(Settings.FloatingX, Settings.FloatingY);
}

void TfrmCanvas::connectPalettes() {
    TFloatPalettes& p = *m_palettes;
    TfrmFloatMain* main = p.Main.get();

    connect(main, &TfrmFloatMain::setSelectModeRequested, this,
            [this](int choice) { m_tools.SetSelectMode(choice); });
    connect(main, &TfrmFloatMain::selectFigureRequested, this,
            [this](int choice) { m_tools.SelectFigure(choice); });
    connect(main, &TfrmFloatMain::selectEraserRequested, this,
            [this](int choice) { m_tools.SelectEraser(choice); });
    connect(main, &TfrmFloatMain::selectToolRequested, this,
            [this](int tool) { m_tools.SelectTool(tool); });
    connect(main, &TfrmFloatMain::previousNoteRequested, this,
            [this] { m_tools.ButtonClick(kPrev); });
    connect(main, &TfrmFloatMain::nextNoteRequested, this, [this] { m_tools.ButtonClick(kNext); });
    connect(main, &TfrmFloatMain::rememberedChoiceChanged, this,
            [this](const QString& button, int tag) { m_tools.SetFloatingTag(button, tag); });
    connect(main, &TfrmFloatMain::floatingPositionChanged, this, [this](QPoint at) {
        // The placement during start-up is the program's, not the teacher's.
        if (m_firstShow) return;
        Settings.FloatingX = at.x();
        Settings.FloatingY = at.y();
    });
    connect(main, &TfrmFloatMain::menuItemTriggered, this, [this](const QString& name) {
        if (QAction* item = m_chrome ? m_chrome->menuItem(name) : nullptr) item->trigger();
    });
    connect(main->mnuMenu, &QMenu::aboutToShow, this, &TfrmCanvas::UpdatePaletteMenu);

    connect(p.Pen.get(), &TfrmFloatPen::setSelectModeRequested, this,
            [this](int choice) { m_tools.SetSelectMode(choice); });
    connect(p.Pen.get(), &TfrmFloatPen::setWindowModeKindRequested, this,
            [this](int kind) { m_tools.SetWindowModeKind(kind); });
    connect(p.Figure.get(), &TfrmFloatFigure::selectFigureRequested, this,
            [this](int choice) { m_tools.SelectFigure(choice); });
    connect(p.Figure.get(), &TfrmFloatFigure::toggleTransparentPenRequested, this,
            [this] { m_tools.TogglePenTrans(); });
    connect(p.Color.get(), &TfrmFloatColor::selectPenColorRequested, this,
            [this](uint32_t color) { m_tools.SelectPenColor(color); });
    connect(p.Color.get(), &TfrmFloatColor::presetPenWidthRequested, this,
            [this](int k) { m_tools.SelectPresetPenWidth(k); });
    connect(p.Eraser.get(), &TfrmFloatEraser::selectEraserRequested, this,
            [this](int choice) { m_tools.SelectEraser(choice); });
    connect(p.Note.get(), &TfrmFloatNote::newNoteRequested, this,
            [this](int paper) { m_tools.SubMenuChoice(kNoteMenu, paper); });
    connect(p.Note.get(), &TfrmFloatNote::importDocumentRequested, this,
            [this] { m_tools.SubMenuChoice(kNoteMenu, kImportChoice); });
    connect(p.Note.get(), &TfrmFloatNote::clipartRequested, this,
            [this] { m_tools.SubMenuChoice(kNoteMenu, kClipartChoice); });
    connect(p.Note.get(), &TfrmFloatNote::loadImageRequested, this,
            [this] { m_tools.SubMenuChoice(kNoteMenu, kLoadImageChoice); });
    connect(p.Note.get(), &TfrmFloatNote::noteListRequested, this,
            [this] { m_tools.ButtonClick(kNoteList); });
    connect(p.Zoom.get(), &TfrmFloatZoom::zoomRequested, this,
            [this](int code) { m_tools.SubMenuChoice(kZoomMenu, code); });
    connect(p.Zoom.get(), &TfrmFloatZoom::reselectFigureRequested, this,
            [this] { m_tools.ReselectFigure(); });
    connect(p.Rec.get(), &TfrmFloatRec::recordRequested, this,
            [this] { m_tools.ButtonClick(kRec); });
    connect(p.Rec.get(), &TfrmFloatRec::stopRequested, this,
            [this] { m_tools.ButtonClick(kStop); });

    // The tool state drives what the palettes show.
    connect(&m_tools, &TToolState::buttonChanged, this, [this](const QString& name) {
        if (name.contains(u'.')) applyPaletteButton(name);
    });
    connect(&m_tools, &TToolState::floatingChanged, this, &TfrmCanvas::applyPaletteCentre);
    connect(&m_tools, &TToolState::toolbarPositionChanged, this, &TfrmCanvas::applyPalettePosition);
    connect(&m_tools, &TToolState::recordStateChanged, this,
            [this](int state) { m_palettes->Main->ApplyRecordState(state); });
    connect(this, &TfrmCanvas::saveEnabledChanged, this, &TfrmCanvas::SetSaveEnabled);
}

// Step 15's share: the commands of the items this area owns, and the palette menu kept in step
// with the main menu.
void TfrmCanvas::connectPaletteMenus() {
    m_chrome->setMenuCommand(QStringLiteral("mnuConfig"), [this] { mnuConfigClick(); });
    m_chrome->setMenuCommand(QStringLiteral("mnuVk"), [this] { mnuVkClick(); });
    m_chrome->setMenuCommand(QStringLiteral("mnuFloating"),
                             [this] { m_tools.PositionMenuClick(5); });
    connect(m_chrome, &TToolChrome::menusUpdated, this, &TfrmCanvas::UpdatePaletteMenu);
    UpdatePaletteMenu();
}

void TfrmCanvas::applyPaletteButton(const QString& name) {
    if (!m_palettes) return;
    TEzRgnBtn* b = m_palettes->Button(name);
    if (!b) return;
    const TButtonState& s = m_tools.Button(name);
    const TButtonImages& i = s.Images;
    if (b->idlePicture() != i.Shown || b->overPicture() != i.Over || b->downPicture() != i.Down ||
        b->disabledPicture() != i.Disabled)
        b->SetButtonImages(i.Shown, i.Over, i.Down, i.Disabled);
    b->setEnabled(s.Enabled);
    b->setVisible(s.Visible);
    // The tool state names only the hints it decides (move-all on a note that cannot move);
    // the others stay those of the palette's table.
    if (!s.Hint.isEmpty() && b->hint() != s.Hint) b->setHint(s.Hint);
}

void TfrmCanvas::applyPaletteCentre() {
    if (!m_palettes) return;
    m_palettes->Main->SetCenterPicture(m_tools.CentrePicture());
    m_palettes->Main->HighlightSector(m_tools.Sector());
}

QRect TfrmCanvas::paletteScreen() const {
    return CanvasBounds(CurrentScreens(), Settings.UseDual);
}

void TfrmCanvas::applyPalettePosition(int pos) {
    if (!m_palettes) return;
    TfrmFloatMain* main = m_palettes->Main.get();
    if (pos == 5) {
        main->ShowFloating(QPoint(Settings.FloatingX, Settings.FloatingY), paletteScreen());
    } else {
        if (m_palettePosition == 5) main->SaveFloatingPosition();
        main->HideAll();
    }
    m_palettePosition = pos;
}

void TfrmCanvas::PalettePointerMoved() {
    if (m_tools.ToolbarPosition() != 5 || !m_palettes) return;
    m_palettes->Main->CanvasPointerMoved(State.CurrentTool);
}

void TfrmCanvas::SetOpeningProject(bool on) {
    if (m_palettes) m_palettes->Main->SetOpeningProject(on);
}

void TfrmCanvas::SetPresentationToolShown(bool shown) {
    if (m_chrome) {
        m_chrome->setMenuItemBlocked(QStringLiteral("mnuSpotlight"), shown);
        m_chrome->setMenuItemBlocked(QStringLiteral("mnuWarpScreen"), shown);
    }
    if (m_palettes) m_palettes->Main->SetPresentationToolShown(shown);
    UpdatePaletteMenu();
}

// Both menus show the one state of the document, whichever of them the position puts in reach:
// a menu left enabled after a save would offer a save of nothing.
void TfrmCanvas::SetSaveEnabled(bool on) {
    if (m_chrome) m_chrome->setMenuItemBlocked(QStringLiteral("mnuSave"), !on);
    UpdatePaletteMenu();
}

void TfrmCanvas::UpdatePaletteMenu() {
    if (!m_palettes || !m_chrome) return;
    const QList<QAction*> items = m_palettes->Main->mnuMenu->findChildren<QAction*>();
    for (QAction* a : items)
        if (QAction* twin =
                a->objectName().isEmpty() ? nullptr : m_chrome->menuItem(a->objectName()))
            a->setEnabled(twin->isEnabled());
}

void TfrmCanvas::ClosePaletteRec() {
    if (m_palettes) m_palettes->Rec->hide();
}

void TfrmCanvas::ReshowPalette() {
    if (!m_palettes || m_tools.ToolbarPosition() != 5 || m_palettes->Main->isVisible()) return;
    m_palettes->Main->ShowFloating(QPoint(Settings.FloatingX, Settings.FloatingY), paletteScreen());
}

void TfrmCanvas::mnuVkClick() {
    QString error;
    if (!StartScreenKeyboard(&error)) AskDialog(error, mtWarning, mbOK);
}

void TfrmCanvas::mnuConfigClick() {
    TConfigEnvironment env = DesktopConfigEnvironment();
    env.RecordState = State.RecordState;
    env.ToolbarPosition = m_tools.ToolbarPosition();
    // The preview scales the logo as the canvas shows it on a note at 100 %.
    env.CanvasSize = size();

    std::unique_ptr<TfrmProgress> progress;
    TSettingsDialogHooks hooks;
    // The zoom command resets the view through the same signal the zoom buttons use.
    hooks.ResetZoom = [this] {
        if (State.ZoomFactor != 1.0f) m_tools.SubMenuChoice(kZoomMenu, kZoomReset);
    };
    hooks.StoreCurrentNote = [this] { m_notes.SaveNoteToCache(State.CurrentNote); };
    hooks.SetPaletteTopmost = [this](bool on) {
        if (m_palettes) m_palettes->Main->SetPaletteTopmost(on);
    };
    hooks.ShowMessage = [this](const QString& text) { AskDialog(text, mtWarning, mbOK); };
    hooks.NoteCount = [this] { return m_doc.NoteCount(); };
    hooks.Notes.RepaintBlankNotes = [this] {
        ApplyNoteLook();
        m_notes.RepaintBlankNotes();
    };
    hooks.Notes.RenderCachedNote = [this](int n) { m_notes.RenderCachedNote(n); };
    hooks.Notes.BeginProgress = [this, &progress](const QString& caption, int maximum) {
        progress = std::make_unique<TfrmProgress>(this);
        progress->setWindowTitle(caption);
        progress->setWindowModality(Qt::ApplicationModal);
        progress->pbProgress->setRange(0, maximum);
        progress->pbProgress->setValue(0);
        progress->show();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    hooks.Notes.StepProgress = [&progress](int position) {
        if (progress) progress->pbProgress->setValue(position);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    hooks.Notes.EndProgress = [&progress] { progress.reset(); };
    hooks.SetToolbarPosition = [this](int pos) { m_tools.SetToolbarPosition(pos); };
    hooks.RefreshNoteTools = [this] { UpdateNoteButtons(); };
    hooks.Objects = &m_doc.ObjectList;

    QString failure;
    bool appearance = false;
    try {
        const std::optional<TConfigChanges> changes =
            ShowSettingsDialog(this, Settings, env, hooks);
        if (!changes) return;
        appearance = changes->NoteAppearanceChanged;
    } catch (const std::exception& ex) {
        failure = QString::fromUtf8(ex.what());
        appearance = true; // some notes may show the new look already
    }
    ApplyNoteLook();
    m_tools.setPresetPenWidths(Settings.PresetPenWidth);
    if (m_palettes) m_palettes->Color->SetPresetWidths(Settings.PresetPenWidth);
    m_tools.ShowPenWidth();
    if (appearance) {
        Refresh(true, false);
        emit navigatorChanged();
    }
    if (!failure.isEmpty()) ShowError(failure);
}

} // namespace tavlo
