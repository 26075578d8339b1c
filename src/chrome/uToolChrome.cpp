/*
 * Builds and drives the docked tool chrome on the canvas window: a horizontal and a vertical bar
 * of image buttons, the logo's main menu, the sub-menu and pen-width pop-ups, and the note-number
 * label. Button state flows one way, from TToolState's buttonChanged into applyButton. Clicks flow
 * back to the tool state: group buttons go through a long-press tracker that tells a short click
 * from a hold that opens their sub-menu, while other buttons go straight to ButtonClick or open a
 * pop-up. Menu items run the commands registered through setMenuCommand, and updateMenus enables
 * them from those commands, the record state, the blocked set and the current position. Position
 * changes and window resizes re-place the bars, and a half-second timer keeps the note number up
 * to date.
 */
#include "uToolChrome.h"

#include "ImageButton.h"
#include "uLang.h"
#include "uMenu.h"
#include "uPenWidth.h"
#include "uPictures.h"
#include "uToolbarLayout.h"

#include <QAction>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <chrono>

namespace tavlo {

namespace {

const QColor kBarColor(0xdd, 0xe2, 0xe8); // the grey the button pictures are drawn on
// Colour of the one-pixel line on the note side of a bar.
const QColor kBarEdge(0xa9, 0xb2, 0xbd);

// A bar: the grey panel, with a thin line along the edge that faces the note.
class TBarPanel : public QWidget {
public:
    using QWidget::QWidget;
    // PlaceBars sets this edge before showing the bar.
    Qt::Edge NoteEdge = Qt::TopEdge;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), kBarColor);
        p.setPen(kBarEdge);
        switch (NoteEdge) {
        case Qt::TopEdge:
            p.drawLine(0, 0, width() - 1, 0);
            break;
        case Qt::BottomEdge:
            p.drawLine(0, height() - 1, width() - 1, height() - 1);
            break;
        case Qt::LeftEdge:
            p.drawLine(0, 0, 0, height() - 1);
            break;
        case Qt::RightEdge:
            p.drawLine(width() - 1, 0, width() - 1, height() - 1);
            break;
        }
    }
};

QString lrName(const QString& name, bool vertical) {
    // Buttons of the vertical bar carry an LR suffix, so btnColor becomes btnColorLR. This lets
    // the buttons of both bars share one name map without clashing.
    return vertical ? name + QStringLiteral("LR") : name;
}

// The group button and the arrow of each pop-up, by TPopup value.
struct TPopupButtons {
    const char* Button;
    const char* Arrow;
};
// Indexed by the TPopup value as an int, and entry 0 has no buttons. Kind 2, for example, finds
// btnColor and btnColorUp, or their LR twins on the vertical bar.
constexpr TPopupButtons kPopupButtons[] = {
    {"", ""},
    {"btnPaper", "btnNoteUp"},
    {"btnColor", "btnColorUp"},
    {"btnFigure", "btnFigureUp"},
    {"btnEraser", "btnEraserUp"},
    {"btnZoom", "btnZoomUp"},
    {"btnSelect", "btnSelUp"},
    {"btnSwapMode", "btnSwapModeUp"},
    {"btnWidth", "btnPenWidthUp"},
};

int64_t steadyMs() {
    using namespace std::chrono;
    // Milliseconds on a monotonic clock, so long-press timing is unaffected if the wall clock is
    // changed.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// The main menu items that a running voice or camera recording locks.
bool lockedWhileRecording(const QString& item) {
    static const QStringList locked = {"mnuNew",        "mnuOpen",      "mnuSave",  "mnuSaveas",
                                       "mnuSaveNote",   "mnuPrintNote", "mnuVk",    "mnuSpotlight",
                                       "mnuWarpScreen", "mnuLeft",      "mnuRight", "mnuTop",
                                       "mnuBottom",     "mnuFloating",  "mnuConfig"};
    // Consulted by updateMenus only while the record state is Recording.
    return locked.contains(item);
}

} // namespace

// The chrome is a child of the window. The host callbacks supply the note bitmap size and the note
// count for the number label.
TToolChrome::TToolChrome(QWidget* window, QWidget* paintBox, TToolState& tools, TChromeHost host)
    : QObject(window), m_window(window), m_paintBox(paintBox), m_tools(tools),
      m_host(std::move(host)), m_clock(steadyMs) {
    setObjectName(QStringLiteral("ToolChrome"));

    // Both bars are built up front and left hidden; PlaceBars shows the one that matches the
    // position.
    pnlTopBottom = new TBarPanel(window);
    pnlTopBottom->setObjectName(QStringLiteral("pnlTopBottom"));
    pnlTopBottom->hide();
    buildBar(pnlTopBottom, false);
    pnlLeftRight = new TBarPanel(window);
    pnlLeftRight->setObjectName(QStringLiteral("pnlLeftRight"));
    pnlLeftRight->hide();
    buildBar(pnlLeftRight, true);

    // Sub-menu choices go straight to the tool state together with their kind.
    frmMenu = new TfrmMenu(window);
    connect(frmMenu, &TfrmMenu::choiceMade, this,
            [this](int kind, int choice) { m_tools.SubMenuChoice(kind, choice); });
    frmPenWidth = new TfrmPenWidth(window);
    // Widths reach the tool state while the slider is dragged. Releasing the slider and closing
    // the strip each make their own call.
    connect(frmPenWidth, &TfrmPenWidth::penWidthChanged, this,
            [this](int width) { m_tools.SetPenWidth(width); });
    connect(frmPenWidth, &TfrmPenWidth::sliderMouseUp, this, [this] { m_tools.ReselectFigure(); });
    connect(frmPenWidth, &TfrmPenWidth::closed, this, [this] { m_tools.ShowPenWidth(); });

    buildMenu();

    lblNoteNo = new QLabel(window);
    lblNoteNo->setObjectName(QStringLiteral("lblNoteNo"));
    lblNoteNo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(12);
    font.setBold(true);
    lblNoteNo->setFont(font);
    lblNoteNo->setAutoFillBackground(true);
    QPalette pal = lblNoteNo->palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, Qt::black);
    lblNoteNo->setPalette(pal);
    lblNoteNo->setContentsMargins(3, 1, 3, 1);
    // Strokes started over the number still reach the note.
    lblNoteNo->setAttribute(Qt::WA_TransparentForMouseEvents);
    lblNoteNo->hide();

    tmrWriteNo = new QTimer(this);
    tmrWriteNo->setObjectName(QStringLiteral("tmrWriteNo"));
    // Every 500 ms the number is rewritten and moved, so it follows note changes, zooming and bar
    // moves without needing a signal for each.
    tmrWriteNo->setInterval(500);
    connect(tmrWriteNo, &QTimer::timeout, this, &TToolChrome::tmrWriteNoTimer);
    tmrWriteNo->start();

    LongPressTimer = new QTimer(this);
    LongPressTimer->setObjectName(QStringLiteral("LongPressTimer"));
    // Started on each group-button press and stopped on release. It fires once, when the hold has
    // lasted TLongPress::kDelayMs.
    LongPressTimer->setSingleShot(true);
    LongPressTimer->setTimerType(Qt::PreciseTimer);
    connect(LongPressTimer, &QTimer::timeout, this, &TToolChrome::LongPressTimerTimer);

    connect(&m_tools, &TToolState::buttonChanged, this, &TToolChrome::applyButton);
    connect(&m_tools, &TToolState::toolbarPositionChanged, this, [this] {
        PlaceBars();
        updateMenus();
        tmrWriteNoTimer();
    });
    connect(&m_tools, &TToolState::recordStateChanged, this, &TToolChrome::updateMenus);
    // Every built button, hidden ones included, receives its current pictures, hint and visibility
    // once; later changes arrive through buttonChanged.
    for (const auto& [name, button] : m_buttons)
        applyButton(name);
    updateMenus();
    // Resizes of the window re-place the bars; see eventFilter.
    window->installEventFilter(this);
}

TToolChrome::~TToolChrome() {
    // The widgets live on the canvas window; without the chrome they would be dead buttons.
    for (QWidget* w : {static_cast<QWidget*>(pnlTopBottom), static_cast<QWidget*>(pnlLeftRight),
                       static_cast<QWidget*>(lblNoteNo), static_cast<QWidget*>(frmMenu),
                       static_cast<QWidget*>(frmPenWidth), static_cast<QWidget*>(mnuMain)})
        delete w;
}

void TToolChrome::buildBar(QWidget* bar, bool vertical) {
    // One button per slot of the layout, with the slot's Rect as its geometry inside the bar.
    for (const TBarSlot& slot : BarLayout(vertical)) {
        auto* b = new TImageButton(bar);
        b->setGeometry(slot.Rect);
        // The logo slot has the same name in both layouts. The vertical bar's copy is named img2
        // and opens the same menu.
        if (slot.Button == QLatin1String("img1")) {
            const QString logo = vertical ? QStringLiteral("LogoLR") : QStringLiteral("Logo");
            b->setObjectName(vertical ? QStringLiteral("img2") : QStringLiteral("img1"));
            b->setPicture(LoadPicture(logo));
            b->setHint(QStringLiteral("Tavlo"));
            connect(b, &TImageButton::clicked, this, &TToolChrome::img1Click);
            (vertical ? img2 : img1) = b;
            continue;
        }
        const QString name = lrName(slot.Button, vertical);
        b->setObjectName(name);
        // The map holds the buttons of both bars under their suffixed names, which is the key that
        // applyButton and button() look up.
        m_buttons[name] = b;
        const QString base = slot.Button;
        if (IsGroupButton(base)) {
            // For group buttons, the left-button press and release feed the long-press tracker.
            connect(b, &TImageButton::mouseDown, this,
                    [this, name](Qt::MouseButton button, Qt::KeyboardModifiers, QPoint) {
                        if (button == Qt::LeftButton) groupMouseDown(name);
                    });
            connect(b, &TImageButton::mouseUp, this,
                    [this, name](Qt::MouseButton button, Qt::KeyboardModifiers, QPoint) {
                        if (button == Qt::LeftButton) groupMouseUp(name);
                    });
            // A click that did not come from the mouse (keyboard, screen reader, automation)
            // is a short click.
            connect(b, &TImageButton::clicked, this, [this, name] {
                // groupMouseUp sets m_mouseClickHandled, so a mouse click is not acted on twice.
                if (!m_mouseClickHandled) m_tools.ShortClick(name);
            });
        } else if (base == QLatin1String("btnWidth") || base == QLatin1String("btnPenWidthUp")) {
            connect(b, &TImageButton::clicked, this, &TToolChrome::OpenPenWidth);
        } else if (const int kind = SubMenuKindOfButton(base); kind != 0) {
            connect(b, &TImageButton::clicked, this, [this, kind] { OpenSubMenu(kind); });
        } else {
            connect(b, &TImageButton::clicked, this, [this, name] { m_tools.ButtonClick(name); });
        }
    }
    // Listed by the tool state but given no room on the bar: created hidden all the same.
    for (const QString& base : DockedButtonNames()) {
        const QString name = lrName(base, vertical);
        if (m_buttons.count(name)) continue;
        auto* b = new TImageButton(bar);
        b->setObjectName(name);
        b->hide();
        m_buttons[name] = b;
    }
}

void TToolChrome::buildMenu() {
    mnuMain = new QMenu(m_window);
    mnuMain->setObjectName(QStringLiteral("mnuMain"));
    // Named after the logo that opens it; the menu has no caption of its own.
    mnuMain->setAccessibleName(QStringLiteral("Tavlo"));
    ApplyLanguageFont(mnuMain);
    // Each trigger looks up the command registered under the item's name at that moment, so a
    // command set later still applies. If no command is registered, the trigger does nothing.
    const auto item = [this](QMenu* menu, const char* name, int key) {
        QAction* a = menu->addAction(LangText("Menu", key));
        a->setObjectName(QLatin1String(name));
        m_items[QLatin1String(name)] = a;
        connect(a, &QAction::triggered, this, [this, n = QString(QLatin1String(name))] {
            const auto it = m_commands.find(n);
            if (it != m_commands.end() && it->second) it->second();
        });
        return a;
    };
    // Sub-menus are entered in m_items under their menu action, but updateMenus enables them from
    // their contents rather than from a command.
    const auto submenu = [this](const char* name, int key) {
        QMenu* menu = mnuMain->addMenu(LangText("Menu", key));
        menu->setObjectName(QLatin1String(name));
        menu->menuAction()->setObjectName(QLatin1String(name));
        ApplyLanguageFont(menu);
        m_items[QLatin1String(name)] = menu->menuAction();
        return menu;
    };
    mnuNew = item(mnuMain, "mnuNew", 800);
    mnuOpen = item(mnuMain, "mnuOpen", 801);
    mnuSave = item(mnuMain, "mnuSave", 802);
    mnuSaveas = item(mnuMain, "mnuSaveas", 803);
    mnuSaveNote = item(mnuMain, "mnuSaveNote", 804);
    mnuPrintNote = item(mnuMain, "mnuPrintNote", 805);
    mnuMain->addSeparator();
    mnuTools = submenu("mnuTools", 806);
    mnuVk = item(mnuTools, "mnuVk", 8062);
    mnuSpotlight = item(mnuTools, "mnuSpotlight", 8061);
    mnuWarpScreen = item(mnuTools, "mnuWarpScreen", 8063);
    mnuPosition = submenu("mnuPosition", 807);
    mnuLeft = item(mnuPosition, "mnuLeft", 8071);
    mnuRight = item(mnuPosition, "mnuRight", 8072);
    mnuTop = item(mnuPosition, "mnuTop", 8073);
    mnuBottom = item(mnuPosition, "mnuBottom", 8074);
    mnuFloating = item(mnuPosition, "mnuFloating", 8075);
    mnuSwapMode = item(mnuMain, "mnuSwapMode", 808);
    mnuMain->addSeparator();
    mnuConfig = item(mnuMain, "mnuConfig", 810);
    mnuClose = item(mnuMain, "mnuClose", 811);

    const struct {
        const char* Item;
        TToolbarPosition Pos;
    } positions[] = {{"mnuLeft", TToolbarPosition::Left},
                     {"mnuRight", TToolbarPosition::Right},
                     {"mnuTop", TToolbarPosition::Top},
                     {"mnuBottom", TToolbarPosition::Bottom}};
    // Only the four docked positions get commands here. Every other item stays disabled until
    // setMenuCommand registers a command for it.
    for (const auto& p : positions)
        m_commands[QLatin1String(p.Item)] = [this, pos = p.Pos] { m_tools.PositionMenuClick(pos); };
}

TImageButton* TToolChrome::button(const QString& name) const {
    const auto it = m_buttons.find(name);
    return it == m_buttons.end() ? nullptr : it->second;
}

QAction* TToolChrome::menuItem(const QString& name) const {
    const auto it = m_items.find(name);
    return it == m_items.end() ? nullptr : it->second;
}

void TToolChrome::setMenuCommand(const QString& item, std::function<void()> command) {
    // An empty function removes the command, and the updateMenus below then disables the item.
    if (command)
        m_commands[item] = std::move(command);
    else
        m_commands.erase(item);
    updateMenus();
}

bool TToolChrome::hasMenuCommand(const QString& item) const {
    return m_commands.count(item) != 0;
}

void TToolChrome::setMenuItemBlocked(const QString& item, bool blocked) {
    // Returns early when nothing changes, which avoids a needless updateMenus.
    if (blocked == m_blocked.contains(item)) return;
    if (blocked)
        m_blocked.insert(item);
    else
        m_blocked.remove(item);
    updateMenus();
}

void TToolChrome::updateMenus() {
    // Only Recording locks items; other record states, such as ScreenRecording, lock nothing.
    const bool locked = m_tools.State.RecordState == TRecordState::Recording;
    const TToolbarPosition pos = m_tools.ToolbarPosition();
    const struct {
        const char* Item;
        TToolbarPosition Pos;
    } positions[] = {{"mnuLeft", TToolbarPosition::Left},
                     {"mnuRight", TToolbarPosition::Right},
                     {"mnuTop", TToolbarPosition::Top},
                     {"mnuBottom", TToolbarPosition::Bottom},
                     {"mnuFloating", TToolbarPosition::Floating}};
    // An item is on when it has a command, is not locked by a running recording and is not
    // blocked. The item for the current position is also off, e.g. mnuLeft while the bar sits on
    // the left.
    for (const auto& [name, action] : m_items) {
        if (name == QLatin1String("mnuTools") || name == QLatin1String("mnuPosition")) continue;
        bool on = hasMenuCommand(name) && !(locked && lockedWhileRecording(name)) &&
                  !m_blocked.contains(name);
        for (const auto& p : positions)
            if (name == QLatin1String(p.Item) && p.Pos == pos) on = false;
        action->setEnabled(on);
    }
    // A sub-menu counts as usable when any of its actions is both enabled and visible.
    const auto anyEnabled = [](QMenu* menu) {
        const QList<QAction*> actions = menu->actions();
        return std::any_of(actions.begin(), actions.end(),
                           [](QAction* a) { return a->isEnabled() && a->isVisible(); });
    };
    mnuTools->menuAction()->setEnabled(!locked && anyEnabled(mnuTools));
    mnuPosition->menuAction()->setEnabled(!locked && anyEnabled(mnuPosition));
    // Emitted after every recomputation, so others can copy the enabling.
    emit menusUpdated();
}

void TToolChrome::applyButton(const QString& name) {
    TImageButton* b = button(name);
    if (!b) return;
    // m_shownImages remembers the names last loaded for each button. Pictures are reloaded only
    // when the state's names differ or the button has no main picture yet.
    const TButtonState& s = m_tools.Button(name);
    TButtonImages& shown = m_shownImages[name];
    const bool enabledChanged = b->isEnabled() != s.Enabled;
    // When the enabled state changes, the pictures are always swapped while the button is
    // disabled: disabling comes first and enabling comes last.
    if (enabledChanged && !s.Enabled) b->setEnabled(false);
    const bool imagesChanged = shown != s.Images || b->picture().isNull();
    if (imagesChanged) {
        shown = s.Images;
        b->setPictureOver(LoadPicture(s.Images.Over));
        b->setPictureDown(LoadPicture(s.Images.Down));
        // An empty Shown name keeps the current main picture.
        if (!s.Images.Shown.isEmpty()) b->setPicture(LoadPicture(s.Images.Shown));
        b->setPictureDisable(LoadPicture(s.Images.Disabled));
        b->setPictureUp(LoadPicture(s.Images.Up));
    }
    if (enabledChanged && s.Enabled) b->setEnabled(true);
    if (s.Gray) {
        // Greyed from the faded picture: the grey of a dark outline icon alone looks as
        // active as the icon itself.
        if (!b->gray() || imagesChanged) {
            const QImage faded = LoadPicture(s.Images.Disabled);
            // If the disabled picture does not load, the current picture stays; the grey flag is
            // set either way.
            if (!faded.isNull()) b->setPicture(faded);
            b->setGray(true);
        }
    } else if (b->gray()) {
        b->setGray(false);
    }
    b->setTag(s.Tag);
    if (b->hint() != s.Hint) b->setHint(s.Hint);
    // Hidden buttons stay hidden; the bar's own visibility is the position's business.
    const bool laidOut =
        !BarSlotRect(name.endsWith(QLatin1String("LR")), HorizontalTwin(name)).isEmpty();
    b->setVisible(s.Visible && laidOut);
}

// ---- the bars ---------------------------------------------------------------------------------

// The primary screen's part of the canvas: with two monitors the canvas spans both, and the
// bar stays on the primary one.
QRect TToolChrome::screenArea() const {
    const QRect window = m_window->rect();
    if (const QScreen* primary = QGuiApplication::primaryScreen()) {
        // The primary screen's geometry is moved into window coordinates and clipped to the
        // window. For a window at (-1920,0) that is 3840 wide, with the primary screen at (0,0)
        // and 1920 wide, the result is x 1920..3839, the right half.
        const QRect r =
            primary->geometry().translated(-m_window->geometry().topLeft()).intersected(window);
        if (!r.isEmpty()) return r;
    }
    return window; // parked off screen: keep to the window
}

void TToolChrome::PlaceBars() {
    const TToolbarPosition pos = m_tools.ToolbarPosition();
    // Open pop-ups are closed because they were placed against the old bar.
    frmMenu->close();
    frmPenWidth->close();
    const QRect screen = screenArea();
    if (IsHorizontalPosition(pos)) {
        // The line goes on the side that faces the note: the top edge of a bottom bar, the bottom
        // edge of a top bar.
        static_cast<TBarPanel*>(pnlTopBottom)->NoteEdge =
            pos == TToolbarPosition::Bottom ? Qt::TopEdge : Qt::BottomEdge;
        pnlTopBottom->setGeometry(BarRect(pos, screen));
        pnlTopBottom->show();
        pnlTopBottom->raise();
        pnlTopBottom->update();
    } else {
        pnlTopBottom->hide();
    }
    if (IsVerticalPosition(pos)) {
        static_cast<TBarPanel*>(pnlLeftRight)->NoteEdge =
            pos == TToolbarPosition::Left ? Qt::RightEdge : Qt::LeftEdge;
        pnlLeftRight->setGeometry(BarRect(pos, screen));
        pnlLeftRight->show();
        pnlLeftRight->raise();
        pnlLeftRight->update();
    } else {
        pnlLeftRight->hide();
    }
    // The note number stays above both bars.
    lblNoteNo->raise();
}

bool TToolChrome::eventFilter(QObject* watched, QEvent* e) {
    // A canvas that changes size (another screen, dual display) takes its bar along.
    if (watched == m_window && e->type() == QEvent::Resize) PlaceBars();
    return QObject::eventFilter(watched, e);
}

// ---- clicks -----------------------------------------------------------------------------------

void TToolChrome::img1Click() {
    // Refreshed just before popping up, so the enabling matches this moment.
    updateMenus();
    mnuMain->popup(QCursor::pos());
}

void TToolChrome::groupMouseDown(const QString& name) {
    // The tracker records the button and the press time, and the timer then checks the hold.
    m_longPress.press(name, now());
    LongPressTimer->start(static_cast<int>(TLongPress::kDelayMs));
}

void TToolChrome::groupMouseUp(const QString& name) {
    LongPressTimer->stop();
    const TLongPress::TResult r = m_longPress.release(now());
    // The clicked() that follows this release belongs to the mouse and is already handled.
    m_mouseClickHandled = true;
    // Cleared on the next pass of the event loop, after the clicked() of this same release has
    // run.
    QTimer::singleShot(0, this, [this] { m_mouseClickHandled = false; });
    runLongPress(r);
}

void TToolChrome::LongPressTimerTimer() {
    const TLongPress::TResult r = m_longPress.timerFired(now());
    // An outcome of None, with the press still pending and time left, means the timer fired early.
    // If it fired 12 ms early, it is restarted for 12 ms.
    if (r.Outcome == TLongPress::TOutcome::None && m_longPress.pending() &&
        m_longPress.remainingMs(now()) > 0) {
        // Timers may fire a little early; wait for the rest.
        LongPressTimer->start(static_cast<int>(m_longPress.remainingMs(now())));
        return;
    }
    runLongPress(r);
}

void TToolChrome::runLongPress(const TLongPress::TResult& r) {
    switch (r.Outcome) {
    case TLongPress::TOutcome::ShortClick:
        m_tools.ShortClick(r.Button);
        break;
    case TLongPress::TOutcome::LongPress:
        // A kind of 0 is ignored by OpenSubMenu, so a button without a sub-menu opens nothing.
        OpenSubMenu(SubMenuKindOfButton(r.Button));
        break;
    case TLongPress::TOutcome::None:
        break;
    }
}

// ---- pop-up windows ---------------------------------------------------------------------------

void TToolChrome::placePopup(QWidget* popup, int popupKind) {
    // The pop-up is placed in global coordinates against the bar in use, its group button and its
    // arrow.
    const TToolbarPosition pos = m_tools.ToolbarPosition();
    const bool vertical = IsVerticalPosition(pos);
    QWidget* bar = vertical ? pnlLeftRight : pnlTopBottom;
    const auto global = [](QWidget* w) {
        // A missing button gives an empty rect.
        return w ? QRect(w->mapToGlobal(QPoint(0, 0)), w->size()) : QRect();
    };
    const TPopupButtons& names = kPopupButtons[popupKind];
    const QRect buttonRect = global(button(lrName(QLatin1String(names.Button), vertical)));
    const QRect arrowRect = global(button(lrName(QLatin1String(names.Arrow), vertical)));
    const QPoint at = PopupPosition(pos, static_cast<TPopup>(popupKind), global(bar), buttonRect,
                                    arrowRect, popup->size());
    QRect r(at, popup->size());
    // Clamped to the screen under the button, or to the primary screen when no screen is found
    // there.
    const QScreen* screen = QGuiApplication::screenAt(buttonRect.center());
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (screen) r = KeepOnScreen(r, screen->geometry());
    popup->move(r.topLeft());
}

void TToolChrome::OpenSubMenu(int kind) {
    const TToolbarPosition pos = m_tools.ToolbarPosition();
    // Opens only on a docked bar; a floating position or no position opens nothing.
    if (!IsHorizontalPosition(pos) && !IsVerticalPosition(pos)) return;
    if (kind < smNote || kind > smWindowMode) return;
    TSubMenuContext context;
    context.AutoColorOffered = m_tools.AutoColorOffered();
    // The context is built fresh at every opening, so the list matches the current colour offer,
    // recording and note.
    context.ScreenRecording = m_tools.State.RecordState == TRecordState::ScreenRecording;
    context.NoteCanMove = m_tools.NoteCanMove();
    frmPenWidth->close();
    // On the bottom bar the list opens upwards and is filled in reverse; see SubMenuRowChoice.
    frmMenu->ShowSubMenu(kind, SubMenuEntries(kind, context), pos == TToolbarPosition::Bottom);
    // Placed after filling, since placement uses the window's size.
    placePopup(frmMenu, kind);
    frmMenu->show();
    frmMenu->raise();
}

void TToolChrome::OpenPenWidth() {
    const TToolbarPosition pos = m_tools.ToolbarPosition();
    if (!IsHorizontalPosition(pos) && !IsVerticalPosition(pos)) return;
    frmMenu->close();
    // Set without echo, so opening the strip does not report a width change.
    frmPenWidth->setPenWidth(m_tools.State.PenWidth);
    placePopup(frmPenWidth, static_cast<int>(TPopup::PenWidth));
    frmPenWidth->show();
    frmPenWidth->raise();
}

// ---- note number ------------------------------------------------------------------------------

void TToolChrome::tmrWriteNoTimer() {
    // A missing host callback counts as no bitmap or no notes.
    const QSize bitmap = m_host.NoteBitmapSize ? m_host.NoteBitmapSize() : QSize();
    // Without a note bitmap nothing happens, and the label keeps its last state.
    if (bitmap.isEmpty() || !m_paintBox) return;
    const int count = m_host.NoteCount ? m_host.NoteCount() : 0;
    // Before the first note exists there is no number worth showing.
    if (count <= 0) {
        lblNoteNo->hide();
        return;
    }
    // Note 3 of 12 reads "3/12".
    lblNoteNo->setText(QStringLiteral("%1/%2").arg(m_tools.State.CurrentNote).arg(count));
    lblNoteNo->adjustSize();
    const TCanvasState& st = m_tools.State;
    // The corner depends on the bar position, the bitmap width, the label width and whether the
    // note is zoomed. The point is in paint-box coordinates and is mapped to the window.
    const QPoint p = NoteNumberPoint(m_tools.ToolbarPosition(), bitmap.width(), lblNoteNo->width(),
                                     st.ZoomFactor != 1.0f);
    lblNoteNo->move(m_paintBox->mapTo(m_window, p));
    lblNoteNo->show();
    lblNoteNo->raise();
}

} // namespace tavlo
