/*
 * Connects the floating palettes to the tool state and the settings. The constructor copies
 * toolbar position and pen changes into the settings, and CreatePalettes builds the palettes,
 * connects them and pushes the current tool state into them. Palette requests become the same
 * TToolState calls the docked bar uses (button names, or a sub-menu kind and choice), and
 * tool-state signals update button pictures, the centre and which windows show. PlaceDockedBar
 * creates the docked chrome, whose menu items decide which items of the palette's menu are
 * enabled. Most methods return early while the palettes or the chrome do not exist yet.
 */
#include "uPaletteController.h"

#include "uFloatMain.h"

#include <QAction>
#include <QMenu>

namespace tavlo {

namespace {

// Sub-menu kinds and note choices of the docked bar (TToolState::SubMenuChoice).
constexpr int kNoteMenu = 1, kZoomMenu = 5;
// Passed with kNoteMenu as its choice; a new note passes its paper number as the choice instead.
constexpr int kImportChoice = 7, kClipartChoice = 8, kLoadImageChoice = 9;

} // namespace

TPaletteController::TPaletteController(TToolState& tools, TSettings& settings,
                                       std::function<QRect()> screenArea, QObject* parent)
    : QObject(parent), m_tools(tools), m_settings(settings), m_screenArea(std::move(screenArea)) {
    connect(&m_tools, &TToolState::toolbarPositionChanged, this, [this](TToolbarPosition pos) {
        // Unchecked "store the toolbar position", the start position stays the one the settings
        // dialog chose.
        if (m_settings.RememberToolPos) m_settings.ToolPos = int(pos);
    });
    // Every pen change updates the stored colour index and width at once.
    connect(&m_tools, &TToolState::penChanged, this, [this] {
        m_settings.PenColorIndex = m_tools.State.PenColorIndex;
        m_settings.PenWidth = m_tools.State.PenWidth;
    });
}

TPaletteController::~TPaletteController() = default;

// nullptr until CreatePalettes has run.
QWidget* TPaletteController::MainPalette() const {
    return m_palettes ? m_palettes->Main.get() : nullptr;
}

// The preset widths reach the tool state and the colour palette before anything is applied, so
// ShowPenWidth sees them.
void TPaletteController::CreatePalettes() {
    // Replaces any set of palettes made before.
    m_palettes = std::make_unique<TFloatPalettes>();
    m_tools.setPresetPenWidths(m_settings.PresetPenWidth);
    m_palettes->Color->SetPresetWidths(m_settings.PresetPenWidth);
    connectPalettes();
    // Everything the tool state holds for the palettes so far; later changes follow by signal.
    for (const TPaletteButton id : m_tools.PaletteButtons())
        applyButton(id);
    applyCentre();
    m_tools.ShowPenWidth();
    // The settings have already brought back a palette left far outside the screen; the first
    // placement inside the screen is made when the floating position is shown.
    m_palettes->Main->move(m_settings.FloatingX, m_settings.FloatingY);
}

void TPaletteController::connectPalettes() {
    TFloatPalettes& p = *m_palettes;
    TfrmFloatMain* main = p.Main.get();
    TToolState* tools = &m_tools;

    connect(main, &TfrmFloatMain::setSelectModeRequested, tools, &TToolState::SetSelectMode);
    connect(main, &TfrmFloatMain::selectFigureRequested, tools, &TToolState::SelectFigure);
    connect(main, &TfrmFloatMain::selectEraserRequested, tools, &TToolState::SelectEraser);
    connect(main, &TfrmFloatMain::selectToolRequested, tools, &TToolState::SelectTool);
    // Previous and next note reuse the docked bar's button handling by name.
    connect(main, &TfrmFloatMain::previousNoteRequested, tools,
            [tools] { tools->ButtonClick(QStringLiteral("btnPrev")); });
    connect(main, &TfrmFloatMain::nextNoteRequested, tools,
            [tools] { tools->ButtonClick(QStringLiteral("btnNext")); });
    connect(main, &TfrmFloatMain::rememberedChoiceChanged, tools, &TToolState::SetFloatingTag);
    connect(main, &TfrmFloatMain::floatingPositionChanged, this,
            &TPaletteController::floatingMoved);
    connect(main, &TfrmFloatMain::menuItemTriggered, this, [this](const QString& name) {
        // Triggers the docked chrome's action of the same name; nothing happens without a chrome
        // or a matching item.
        if (QAction* item = m_chrome ? m_chrome->menuItem(name) : nullptr) item->trigger();
    });
    // The enabled states are copied again just before the menu opens.
    connect(main->mnuMenu, &QMenu::aboutToShow, this, &TPaletteController::UpdatePaletteMenu);

    connect(p.Pen.get(), &TfrmFloatPen::setSelectModeRequested, tools, &TToolState::SetSelectMode);
    connect(p.Pen.get(), &TfrmFloatPen::setWindowModeKindRequested, tools,
            &TToolState::SetWindowModeKind);
    connect(p.Figure.get(), &TfrmFloatFigure::selectFigureRequested, tools,
            &TToolState::SelectFigure);
    connect(p.Figure.get(), &TfrmFloatFigure::toggleTransparentPenRequested, tools,
            &TToolState::TogglePenTrans);
    connect(p.Color.get(), &TfrmFloatColor::selectPenColorRequested, tools,
            &TToolState::SelectPenColor);
    connect(p.Color.get(), &TfrmFloatColor::presetPenWidthRequested, tools,
            &TToolState::SelectPresetPenWidth);
    connect(p.Eraser.get(), &TfrmFloatEraser::selectEraserRequested, tools,
            &TToolState::SelectEraser);
    connect(p.Note.get(), &TfrmFloatNote::newNoteRequested, tools,
            [tools](int paper) { tools->SubMenuChoice(kNoteMenu, paper); });
    connect(p.Note.get(), &TfrmFloatNote::importDocumentRequested, tools,
            [tools] { tools->SubMenuChoice(kNoteMenu, kImportChoice); });
    connect(p.Note.get(), &TfrmFloatNote::clipartRequested, tools,
            [tools] { tools->SubMenuChoice(kNoteMenu, kClipartChoice); });
    connect(p.Note.get(), &TfrmFloatNote::loadImageRequested, tools,
            [tools] { tools->SubMenuChoice(kNoteMenu, kLoadImageChoice); });
    connect(p.Note.get(), &TfrmFloatNote::noteListRequested, tools,
            [tools] { tools->ButtonClick(QStringLiteral("btnPaperList")); });
    // The zoom palette's code (1 to 7) becomes the choice of the zoom sub-menu.
    connect(p.Zoom.get(), &TfrmFloatZoom::zoomRequested, tools,
            [tools](int code) { tools->SubMenuChoice(kZoomMenu, code); });
    connect(p.Zoom.get(), &TfrmFloatZoom::reselectFigureRequested, tools,
            &TToolState::ReselectFigure);
    connect(p.Rec.get(), &TfrmFloatRec::recordRequested, tools,
            [tools] { tools->ButtonClick(QStringLiteral("btnRec")); });
    connect(p.Rec.get(), &TfrmFloatRec::stopRequested, tools,
            [tools] { tools->ButtonClick(QStringLiteral("btnStop")); });

    // The tool state drives what the palettes show.
    connect(tools, &TToolState::paletteButtonChanged, this, &TPaletteController::applyButton);
    connect(tools, &TToolState::floatingChanged, this, &TPaletteController::applyCentre);
    connect(tools, &TToolState::toolbarPositionChanged, this, &TPaletteController::applyPosition);
    // Record state goes straight to the main palette, without the controller.
    connect(tools, &TToolState::recordStateChanged, main, &TfrmFloatMain::ApplyRecordState);
}

void TPaletteController::PlaceDockedBar(QWidget* window, QWidget* paintBox, TChromeHost host) {
    m_chrome = new TToolChrome(window, paintBox, m_tools, std::move(host));
    m_chrome->setMenuCommand(QStringLiteral("mnuFloating"),
                             [this] { m_tools.PositionMenuClick(TToolbarPosition::Floating); });
    // Synced now, and again whenever the chrome rebuilds its menus.
    connect(m_chrome, &TToolChrome::menusUpdated, this, &TPaletteController::UpdatePaletteMenu);
    UpdatePaletteMenu();
}

void TPaletteController::setMenuCommand(const QString& item, std::function<void()> command) {
    // Ignored before PlaceDockedBar.
    if (m_chrome) m_chrome->setMenuCommand(item, std::move(command));
}

// Pictures are set only when one of the four differs from the button's; enabled and visible are
// set every time.
void TPaletteController::applyButton(TPaletteButton id) {
    TEzRgnBtn* b = m_palettes ? m_palettes->Button(id) : nullptr;
    if (!b) return;
    const TButtonState& s = m_tools.Button(id);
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

// The centre picture and the highlighted sector both come from the tool state.
void TPaletteController::applyCentre() {
    if (!m_palettes) return;
    m_palettes->Main->SetCenterPicture(m_tools.CentrePicture());
    m_palettes->Main->HighlightSector(m_tools.Sector());
}

void TPaletteController::applyPosition(TToolbarPosition pos) {
    if (!m_palettes) return;
    TfrmFloatMain* main = m_palettes->Main.get();
    if (pos == TToolbarPosition::Floating) {
        main->ShowFloating(QPoint(m_settings.FloatingX, m_settings.FloatingY), m_screenArea());
    } else {
        // The floating position is saved only when leaving the floating position, which m_position
        // records as the previous one.
        if (m_position == TToolbarPosition::Floating) main->SaveFloatingPosition();
        main->HideAll();
    }
    m_position = pos;
}

void TPaletteController::floatingMoved(QPoint at) {
    // The placement during start-up is the program's, not the teacher's.
    if (!m_started) return;
    m_settings.FloatingX = at.x();
    m_settings.FloatingY = at.y();
}

void TPaletteController::PointerMoved() {
    // Forwarded only while the toolbar floats and the palettes exist.
    if (m_tools.ToolbarPosition() != TToolbarPosition::Floating || !m_palettes) return;
    m_palettes->Main->CanvasPointerMoved(m_tools.State.CurrentTool);
}

void TPaletteController::SetOpeningProject(bool on) {
    if (m_palettes) m_palettes->Main->SetOpeningProject(on);
}

void TPaletteController::SetPresentationToolShown(bool shown) {
    if (m_chrome) {
        // Spotlight and warp screen are blocked on the docked menu while the presentation tool is
        // shown, and the palette menu follows.
        m_chrome->setMenuItemBlocked(QStringLiteral("mnuSpotlight"), shown);
        m_chrome->setMenuItemBlocked(QStringLiteral("mnuWarpScreen"), shown);
    }
    if (m_palettes) m_palettes->Main->SetPresentationToolShown(shown);
    UpdatePaletteMenu();
}

// Both menus show the one state of the document, whichever of them the position puts in reach:
// a menu left enabled after a save would offer a save of nothing.
void TPaletteController::SetSaveEnabled(bool on) {
    // The docked item is blocked when saving is off; the palette menu then copies that state.
    if (m_chrome) m_chrome->setMenuItemBlocked(QStringLiteral("mnuSave"), !on);
    UpdatePaletteMenu();
}

// Palette menu items with an object name copy the enabled state of the docked item of that name;
// unnamed or unmatched items keep theirs.
void TPaletteController::UpdatePaletteMenu() {
    if (!m_palettes || !m_chrome) return;
    const QList<QAction*> items = m_palettes->Main->mnuMenu->findChildren<QAction*>();
    for (QAction* a : items)
        if (QAction* twin =
                a->objectName().isEmpty() ? nullptr : m_chrome->menuItem(a->objectName()))
            a->setEnabled(twin->isEnabled());
}

// Same order as in CreatePalettes: widths to the tool state and the colour palette, then the width
// shown.
void TPaletteController::PresetWidthsChanged() {
    m_tools.setPresetPenWidths(m_settings.PresetPenWidth);
    if (m_palettes) m_palettes->Color->SetPresetWidths(m_settings.PresetPenWidth);
    m_tools.ShowPenWidth();
}

void TPaletteController::ClosePaletteRec() {
    // Only hides the record palette; it stays built.
    if (m_palettes) m_palettes->Rec->hide();
}

// Shows the main palette again only while the toolbar floats and the palette is hidden, from the
// stored position and the current screen area.
void TPaletteController::ReshowPalette() {
    if (!m_palettes || m_tools.ToolbarPosition() != TToolbarPosition::Floating ||
        m_palettes->Main->isVisible())
        return;
    m_palettes->Main->ShowFloating(QPoint(m_settings.FloatingX, m_settings.FloatingY),
                                   m_screenArea());
}

} // namespace tavlo
