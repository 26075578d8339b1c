/*
 * Implements the round main palette and the owner of all palette windows. The constructor builds
 * the centre image and the sector buttons from FloatSectors, hands itself to every sub-palette and
 * builds the menu that a right press or a long press opens. A sector click places its sub-palette
 * over the main palette, raises it and emits the request for the sector's remembered choice; each
 * move of the main palette drags every sub-palette along. TFloatPalettes creates the sub-palettes
 * before the main palette, which keeps raw pointers to them, and destroys the main palette first.
 */
#include "uFloatMain.h"

#include "uHelpers.h"
#include "uLang.h"
#include "uPaletteLayout.h"
#include "uTypes.h"

#include <QAction>
#include <QCloseEvent>
#include <QCursor>
#include <QMenu>
#include <QMoveEvent>
#include <QTimer>
#include <QWindow>

namespace tavlo {

namespace {

// The palette menu's items that a running lecture switches off.
const char* const kLectureLockedItems[] = {"mnuNew",    "mnuOpen",     "mnuSave",
                                           "mnuSaveas", "mnuSaveNote", "mnuPrintNote",
                                           "mnuTools",  "mnuPosition", "mnuConfig"};

} // namespace

TfrmFloatMain::TfrmFloatMain(const TFloatSubPalettes& subs, QWidget* parent)
    : TFloatWindow("TfrmFloatMain", parent), m_subs(subs) {
    setAccessibleName(LangText("Menu", 8075));

    imgMain = new TFloatImage(this);
    imgMain->setObjectName(QStringLiteral("imgMain"));
    // Without a layout slot for imgMain, the image keeps its default geometry.
    if (const TPaletteSlot* slot = FindPaletteSlot("TfrmFloatMain", "imgMain"))
        imgMain->setGeometry(slot->Rect);
    SetCenterPicture(QStringLiteral("f_s_m_pen"));

    // The sectors are made after the centre so that they lie over its corners.
    for (const TSectorInfo& s : FloatSectors()) {
        TEzRgnBtn* b = AddButton(s.Button);
        b->setHint(LangText("Hint", s.HintKey));
        connect(b, &TEzRgnBtn::clicked, this, [this, sector = s.Sector] { sectorClicked(sector); });
    }
    btnPenMode = Button(QStringLiteral("btnPenMode"));
    btnFigure = Button(QStringLiteral("btnFigure"));
    btnColor = Button(QStringLiteral("btnColor"));
    btnEraser = Button(QStringLiteral("btnEraser"));
    btnRec = Button(QStringLiteral("btnRec"));
    btnZoom = Button(QStringLiteral("btnZoom"));
    btnNote = Button(QStringLiteral("btnNote"));
    btnPrev = AddButton("btnPrev");
    btnNext = AddButton("btnNext");
    // The initial remembered choices are select mode 1 and figure 1. A zoom tag of 3 makes a zoom
    // sector click choose the zoom rectangle at once.
    btnPenMode->setTag(1);
    btnFigure->setTag(1);
    btnEraser->setTag(2); // the object eraser: opening the eraser palette never erases all
    btnZoom->setTag(3);
    // secNone matches no table entry, so every sector gets its plain picture, and m_highlight
    // moves from -1 to secNone.
    HighlightSector(secNone);

    // Previous and next act when the button is let go over it (and on a screen reader's press).
    connect(btnPrev, &TEzRgnBtn::clicked, this, [this] {
        if (!m_openingProject) emit previousNoteRequested();
    });
    connect(btnNext, &TEzRgnBtn::clicked, this, [this] {
        if (!m_openingProject) emit nextNoteRequested();
    });

    // Single-shot: a left press on the centre starts it, and a drag or a release stops it. If it
    // runs out, the menu opens.
    tmrBtn = new QTimer(this);
    tmrBtn->setObjectName(QStringLiteral("tmrBtn"));
    tmrBtn->setSingleShot(true);
    tmrBtn->setInterval(kLongPressMs);
    connect(tmrBtn, &QTimer::timeout, this, &TfrmFloatMain::tmrBtnTimer);
    connect(imgMain, &TFloatImage::mouseDown, this, &TfrmFloatMain::imgMainMouseDown);
    connect(imgMain, &TFloatImage::mouseMove, this, &TfrmFloatMain::imgMainMouseMove);
    connect(imgMain, &TFloatImage::mouseUp, this,
            [this](Qt::MouseButton b, QPoint, QPoint) { imgMainMouseUp(b); });

    buildMenu();

    // Each sub-palette gets a back pointer to this palette; the destructor clears these pointers
    // so that none points at a deleted window.
    for (TFloatWindow* w : subWindows())
        if (w) w->setMainPalette(this);
}

TfrmFloatMain::~TfrmFloatMain() {
    for (TFloatWindow* w : subWindows())
        if (w) w->setMainPalette(nullptr);
}

// Each item reports only its object name, so that name is what the canvas acts on.
QAction* TfrmFloatMain::addItem(QMenu* menu, const char* name, const QString& caption) {
    auto* a = new QAction(caption, menu);
    a->setObjectName(QString::fromLatin1(name));
    menu->addAction(a);
    connect(a, &QAction::triggered, this, [this, a] { emit menuItemTriggered(a->objectName()); });
    return a;
}

void TfrmFloatMain::buildMenu() {
    mnuMenu = new QMenu(this);
    mnuMenu->setObjectName(QStringLiteral("mnuMenu"));
    ApplyLanguageFont(mnuMenu);
    addItem(mnuMenu, "mnuNew", LangText("Menu", 800));
    addItem(mnuMenu, "mnuOpen", LangText("Menu", 801));
    addItem(mnuMenu, "mnuSave", LangText("Menu", 802));
    addItem(mnuMenu, "mnuSaveas", LangText("Menu", 803));
    mnuMenu->addSeparator();
    addItem(mnuMenu, "mnuSaveNote", LangText("Menu", 804));
    addItem(mnuMenu, "mnuPrintNote", LangText("Menu", 805));
    mnuMenu->addSeparator();

    QMenu* tools = mnuMenu->addMenu(LangText("Menu", 806));
    tools->setObjectName(QStringLiteral("mnuTools"));
    tools->menuAction()->setObjectName(QStringLiteral("mnuTools"));
    addItem(tools, "mnuVk", LangText("Menu", 8062));
    addItem(tools, "mnuSpotlight", LangText("Menu", 8061));
    // The clock of the tools menu has no command; it stays out of sight.
    addItem(tools, "mnuTimer", QString())->setVisible(false);
    addItem(tools, "mnuWarpScreen", LangText("Menu", 8063));

    QMenu* position = mnuMenu->addMenu(LangText("Menu", 807));
    position->setObjectName(QStringLiteral("mnuPosition"));
    position->menuAction()->setObjectName(QStringLiteral("mnuPosition"));
    addItem(position, "mnuLeft", LangText("Menu", 8071));
    addItem(position, "mnuRight", LangText("Menu", 8072));
    addItem(position, "mnuTop", LangText("Menu", 8073));
    addItem(position, "mnuBottom", LangText("Menu", 8074));
    // The palette is the floating position: its own item has nothing to do.
    auto* floating = new QAction(LangText("Menu", 8075), position);
    floating->setObjectName(QStringLiteral("mnuFloating"));
    floating->setEnabled(false);
    position->addAction(floating);

    mnuMenu->addSeparator();
    addItem(mnuMenu, "mnuConfig", LangText("Menu", 810));
    mnuMenu->addSeparator();
    addItem(mnuMenu, "mnuClose", LangText("Menu", 811));
}

// findChild searches recursively, so items inside the Tools and Position submenus are found too; a
// name that matches nothing gives nullptr.
QAction* TfrmFloatMain::MenuItem(const QString& name) const {
    return mnuMenu->findChild<QAction*>(name);
}

void TfrmFloatMain::SetMenuItemEnabled(const QString& name, bool on) {
    if (QAction* a = MenuItem(name)) a->setEnabled(on);
}

void TfrmFloatMain::SetPresentationToolShown(bool shown) {
    SetMenuItemEnabled(QStringLiteral("mnuSpotlight"), !shown);
    SetMenuItemEnabled(QStringLiteral("mnuWarpScreen"), !shown);
}

// Only Recording locks the lecture items. ScreenRecording leaves them enabled but hides the
// intelligent window-mode button, and every other state shows that button again.
void TfrmFloatMain::ApplyRecordState(TRecordState state) {
    for (const char* name : kLectureLockedItems)
        SetMenuItemEnabled(QString::fromLatin1(name), state != TRecordState::Recording);
    if (m_subs.Rec) m_subs.Rec->SetRecordState(state);
    if (m_subs.Pen)
        m_subs.Pen->btnSwapModeInteligent->setVisible(state != TRecordState::ScreenRecording);
}

// The order is fixed. An entry is null when that sub-palette was not passed in, so every caller
// checks for null.
std::array<TFloatWindow*, 7> TfrmFloatMain::subWindows() const {
    return {m_subs.Color, m_subs.Pen, m_subs.Figure, m_subs.Eraser,
            m_subs.Note,  m_subs.Rec, m_subs.Zoom};
}

// secNone, and any value without a case, gives nullptr; a click on that sector then only
// highlights.
TFloatSubPalette* TfrmFloatMain::SubPalette(TSector sector) const {
    switch (sector) {
    case secColor:
        return m_subs.Color;
    case secMode:
        return m_subs.Pen;
    case secNote:
        return m_subs.Note;
    case secEraser:
        return m_subs.Eraser;
    case secRec:
        return m_subs.Rec;
    case secFigure:
        return m_subs.Figure;
    case secZoom:
        return m_subs.Zoom;
    case secNone:
        break;
    }
    return nullptr;
}

TEzRgnBtn* TfrmFloatMain::SectorButton(TSector sector) const {
    const TSectorInfo* s = FindSector(sector);
    return s ? Button(QString::fromLatin1(s->Button)) : nullptr;
}

// A null button or an unchanged tag emits nothing, so a repeated click on the same choice does not
// report it again.
void TfrmFloatMain::SetRememberedChoice(TEzRgnBtn* button, int tag) {
    if (!button || button->tag() == tag) return;
    button->setTag(tag);
    // The button's object name, such as "btnFigure", is turned into its TPaletteButton id through
    // the layout table.
    emit rememberedChoiceChanged(
        FindPaletteButton("TfrmFloatMain", button->objectName().toLatin1().constData()), tag);
}

void TfrmFloatMain::SetCenterPicture(const QString& name) {
    imgMain->setPicture(name);
    imgMain->setAccessibleName(
        CenterPictureHintKey(name) ? LangText("Hint", CenterPictureHintKey(name)) : QString());
}

// Each sector's idle picture is its table picture, with "_sel" added for sector n. For example, n
// = secZoom gives "f_zoom_sel" to btnZoom and plain pictures to the other six.
void TfrmFloatMain::HighlightSector(int n) {
    for (const TSectorInfo& s : FloatSectors()) {
        TEzRgnBtn* b = Button(QString::fromLatin1(s.Button));
        const QString rest = QString::fromLatin1(s.Picture);
        b->SetIdlePicture(s.Sector == n ? rest + QLatin1String("_sel") : rest);
    }
    m_highlight = n;
}

void TfrmFloatMain::sectorClicked(TSector sector) {
    if (m_openingProject) return;
    if (TFloatSubPalette* sub = SubPalette(sector)) {
        // The sub-palette sits kSubPaletteOffset above and to the left of the main palette, the
        // same place where moveEvent keeps it.
        sub->move(pos() - QPoint(kSubPaletteOffset, kSubPaletteOffset));
        sub->show();
        // The rings of the sub-palettes lie over each other; the one just asked for must take
        // the clicks, also when it was open already under another.
        sub->raise();
    }
    HighlightSector(sector);
    // The colour, note and record sectors only open their sub-palette. The zoom sector selects the
    // zoom rectangle only when that is the remembered choice (tag 3).
    switch (sector) {
    case secMode:
        emit setSelectModeRequested(btnPenMode->tag());
        break;
    case secFigure:
        emit selectFigureRequested(btnFigure->tag());
        break;
    case secEraser:
        emit selectEraserRequested(btnEraser->tag());
        break;
    case secZoom:
        if (btnZoom->tag() == 3) emit selectToolRequested(TTool::ZoomRect);
        break;
    default:
        break;
    }
    // Raising the main palette after the sub-palette puts it back on top and gives it focus.
    BringToFront();
}

void TfrmFloatMain::CloseSubPalettes() {
    for (TFloatWindow* w : subWindows())
        if (w) w->hide();
}

void TfrmFloatMain::CanvasPointerMoved(TTool currentTool) {
    bool open = false;
    // First checks whether any sub-palette is visible, because that also decides whether the
    // pictures must be reloaded.
    for (TFloatWindow* w : subWindows())
        open = open || (w && w->isVisible());
    if (open) CloseSubPalettes();
    // Every pointer move over the canvas lands here: the pictures are reloaded only on a change.
    const int sector = SectorOfTool(currentTool);
    // For example, with m_highlight at secFigure, a figure tool current and no sub-palette open,
    // nothing is reloaded; if a sub-palette was open, the highlight is redone anyway.
    if (open || sector != m_highlight) HighlightSector(sector);
}

void TfrmFloatMain::ShowFloating(QPoint saved, const QRect& screen) {
    QPoint at = saved;
    // A saved point left of or above the screen is kept; only an overhang past the right or bottom
    // edge is pulled back, so that the palette's edge meets the screen's.
    if (at.x() > screen.x() + screen.width() - width())
        at.setX(screen.x() + screen.width() - width());
    if (at.y() > screen.y() + screen.height() - height())
        at.setY(screen.y() + screen.height() - height());
    move(at);
    SetPaletteTopmost(true);
    show();
    raise();
    // Floating is the current position, so its own item is disabled and the four docked positions
    // are offered.
    for (const char* name : {"mnuLeft", "mnuRight", "mnuTop", "mnuBottom"})
        SetMenuItemEnabled(QString::fromLatin1(name), true);
    SetMenuItemEnabled(QStringLiteral("mnuFloating"), false);
}

void TfrmFloatMain::HideAll() {
    CloseSubPalettes();
    hide();
}

void TfrmFloatMain::SetPaletteTopmost(bool on) {
    SetTopmost(on);
    for (TFloatWindow* w : subWindows())
        if (w) w->SetTopmost(on);
}

void TfrmFloatMain::BringToFront() {
    raise();
    activateWindow();
}

void TfrmFloatMain::SaveFloatingPosition() {
    emit floatingPositionChanged(pos());
}

void TfrmFloatMain::moveEvent(QMoveEvent* e) {
    TFloatWindow::moveEvent(e);
    // Every sub-palette follows at the same offset that sectorClicked uses, whether it is shown or
    // not.
    const QPoint sub = pos() - QPoint(kSubPaletteOffset, kSubPaletteOffset);
    for (TFloatWindow* w : subWindows())
        if (w) w->move(sub);
    emit floatingPositionChanged(pos());
}

void TfrmFloatMain::closeEvent(QCloseEvent* e) {
    // The palette is the teacher's only toolbar while it is shown: the window manager's close
    // (a spontaneous event) is refused. The application's own closing of every window when it
    // quits (the last window closed, a termination signal) comes unspontaneous and must go
    // through, or a shown palette would keep the program from ever ending.
    if (e->spontaneous())
        e->ignore();
    else
        e->accept();
}

// A left press arms the long-press timer and remembers where it landed. A right press cancels any
// pending long press and opens the menu at once.
void TfrmFloatMain::imgMainMouseDown(Qt::MouseButton button, QPoint pos, QPoint globalPos) {
    if (button == Qt::LeftButton) {
        m_pressPos = pos;
        m_pressed = true;
        m_manualDrag = false;
        tmrBtn->start();
    } else if (button == Qt::RightButton) {
        tmrBtn->stop();
        m_pressed = false;
        popupMenu(globalPos);
    }
}

void TfrmFloatMain::imgMainMouseMove(Qt::MouseButtons buttons, QPoint pos, QPoint globalPos) {
    if (!m_pressed || !(buttons & Qt::LeftButton)) return;
    const QPoint grab = imgMain->pos() + m_pressPos; // the pressed point in the window
    if (m_manualDrag) {
        move(globalPos - grab);
        return;
    }
    // A move along one axis only is not yet a drag: the long press survives the jitter of a
    // pen held still.
    if (pos.x() == m_pressPos.x() || pos.y() == m_pressPos.y()) return;
    tmrBtn->stop();
    // The image's mouse grab is released before the window is moved.
    imgMain->releaseMouse();
    // When the window manager takes over the move, the press ends here, so later moves and the
    // release are not handled as this drag.
    if (QWindow* w = windowHandle(); w && w->startSystemMove()) {
        m_pressed = false;
        return;
    }
    // Without a window manager that moves windows for us the palette follows the pointer.
    m_manualDrag = true;
    move(globalPos - grab);
}

void TfrmFloatMain::imgMainMouseUp(Qt::MouseButton button) {
    if (button != Qt::LeftButton) return;
    tmrBtn->stop();
    m_pressed = false;
    m_manualDrag = false;
}

void TfrmFloatMain::tmrBtnTimer() {
    tmrBtn->stop();
    m_pressed = false;
    popupMenu(QCursor::pos());
}

void TfrmFloatMain::popupMenu(QPoint globalPos) {
    mnuMenu->popup(globalPos);
}

TPaletteLowered::TPaletteLowered(TfrmFloatMain* palette) {
    // Inside another modal dialog the palette is lowered already; that dialog raises it again.
    if (!palette || !palette->isVisible() || !palette->IsTopmost()) return;
    // Only a palette lowered here is remembered, so the destructor restores topmost only for that
    // palette; QPointer becomes null if the palette is deleted in the meantime.
    m_palette = palette;
    m_palette->SetPaletteTopmost(false);
}

TPaletteLowered::~TPaletteLowered() {
    if (m_palette) m_palette->SetPaletteTopmost(true);
}

TFloatPalettes::TFloatPalettes() : TFloatPalettes(OSName()) {}

// The main palette is built last because it takes raw pointers to the sub-palettes already made.
// Members are initialised in declaration order, and Main is declared last.
TFloatPalettes::TFloatPalettes(const QString& osName)
    : Color(std::make_unique<TfrmFloatColor>(osName, nullptr)),
      Pen(std::make_unique<TfrmFloatPen>()), Figure(std::make_unique<TfrmFloatFigure>()),
      Eraser(std::make_unique<TfrmFloatEraser>()), Note(std::make_unique<TfrmFloatNote>()),
      Rec(std::make_unique<TfrmFloatRec>()), Zoom(std::make_unique<TfrmFloatZoom>()),
      Main(std::make_unique<TfrmFloatMain>(TFloatSubPalettes{
          Color.get(), Pen.get(), Figure.get(), Eraser.get(), Note.get(), Rec.get(), Zoom.get()})) {
}

TFloatWindow* TFloatPalettes::Window(const QString& formName) const {
    for (TFloatWindow* w :
         std::initializer_list<TFloatWindow*>{Main.get(), Color.get(), Pen.get(), Figure.get(),
                                              Eraser.get(), Note.get(), Rec.get(), Zoom.get()})
        if (w && QLatin1String(w->formName()) == formName) return w;
    return nullptr;
}

// An id is resolved first to its window by form name, then to the button by object name; an
// unknown id or window gives nullptr.
TEzRgnBtn* TFloatPalettes::Button(TPaletteButton id) const {
    const TPaletteSlot* slot = PaletteSlot(id);
    TFloatWindow* w = slot ? Window(QLatin1String(slot->Window)) : nullptr;
    return w ? w->Button(QLatin1String(slot->Button)) : nullptr;
}

TFloatPalettes::~TFloatPalettes() {
    // Main is reset first, so its destructor can still reach the sub-palettes to clear their back
    // pointers. The other members are then destroyed in reverse declaration order.
    Main.reset();
}

} // namespace tavlo
