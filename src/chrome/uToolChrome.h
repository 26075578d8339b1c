// The docked toolbar of the canvas window: the horizontal bar (pnlTopBottom, bottom or top) and
// the vertical bar (pnlLeftRight, left or right) with every button twice, the main menu the
// logo opens, the sub-menu and pen width windows, and the note number label. It shows what
// TToolState holds and hands every click to it.
#pragma once

#include "uLongPress.h"
#include "uToolState.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QSize>

#include <cstdint>
#include <functional>
#include <map>

class QAction;
class QLabel;
class QMenu;
class QTimer;
class QWidget;

namespace tavlo {

class TImageButton;
class TfrmMenu;
class TfrmPenWidth;

// What the chrome reads from the canvas it sits on.
struct TChromeHost {
    std::function<QSize()> NoteBitmapSize; // empty while there is no note bitmap
    std::function<int()> NoteCount;
};

class TToolChrome : public QObject {
    Q_OBJECT

public:
    // Builds the bars on `window` (hidden until a position shows one) and the pop-up windows.
    // `paintBox` places the note number.
    TToolChrome(QWidget* window, QWidget* paintBox, TToolState& tools, TChromeHost host);
    ~TToolChrome() override;

    QWidget* pnlTopBottom = nullptr;
    QWidget* pnlLeftRight = nullptr;
    TImageButton* img1 = nullptr; // logos: a click opens the main menu
    TImageButton* img2 = nullptr;
    QLabel* lblNoteNo = nullptr;
    QTimer* tmrWriteNo = nullptr;
    QTimer* LongPressTimer = nullptr;
    TfrmMenu* frmMenu = nullptr;
    TfrmPenWidth* frmPenWidth = nullptr;

    QMenu* mnuMain = nullptr;
    QMenu* mnuTools = nullptr;
    QMenu* mnuPosition = nullptr;
    QAction* mnuNew = nullptr;
    QAction* mnuOpen = nullptr;
    QAction* mnuSave = nullptr;
    QAction* mnuSaveas = nullptr;
    QAction* mnuSaveNote = nullptr;
    QAction* mnuPrintNote = nullptr;
    QAction* mnuVk = nullptr;
    QAction* mnuSpotlight = nullptr;
    QAction* mnuWarpScreen = nullptr;
    QAction* mnuLeft = nullptr;
    QAction* mnuRight = nullptr;
    QAction* mnuTop = nullptr;
    QAction* mnuBottom = nullptr;
    QAction* mnuFloating = nullptr;
    QAction* mnuSwapMode = nullptr;
    QAction* mnuConfig = nullptr;
    QAction* mnuClose = nullptr;

    // A docked button by name ("btnFigure", "btnFigureLR"), or nullptr.
    TImageButton* button(const QString& name) const;
    // A main menu item by name ("mnuNew", "mnuLeft", ...), or nullptr.
    QAction* menuItem(const QString& name) const;

    // Gives a main-menu item its command. Items without one stay disabled; Left, Right, Top
    // and Bottom have theirs built in. "mnuFloating" takes the floating palette's.
    void setMenuCommand(const QString& item, std::function<void()> command);
    bool hasMenuCommand(const QString& item) const;
    // Keeps an item that has its command disabled for a while: "_Save" while there is nothing
    // to save, Spotlight and Blind while either screen is shown.
    void setMenuItemBlocked(const QString& item, bool blocked);

    // Milliseconds of a monotonic clock; the long press is decided by it.
    void setClock(std::function<int64_t()> clock) { m_clock = std::move(clock); }

    // ---- handlers ----
    void img1Click();
    void LongPressTimerTimer();
    void tmrWriteNoTimer();
    // Opens the sub-menu of `kind` beside the group button of that kind on the visible bar.
    void OpenSubMenu(int kind);
    void OpenPenWidth();
    // Shows the bar of the current position and hides the other.
    void PlaceBars();

signals:
    // The main menu's items were enabled or disabled anew (the palette menu shows the same).
    void menusUpdated();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildBar(QWidget* bar, bool vertical);
    void buildMenu();
    void applyButton(const QString& name);
    void updateMenus();
    void groupMouseDown(const QString& name);
    void groupMouseUp(const QString& name);
    void runLongPress(const TLongPress::TResult& r);
    void placePopup(QWidget* popup, int popupKind);
    QRect screenArea() const;
    int64_t now() const { return m_clock(); }

    QWidget* m_window;
    QPointer<QWidget> m_paintBox;
    TToolState& m_tools;
    TChromeHost m_host;
    std::map<QString, TImageButton*> m_buttons;
    std::map<QString, TButtonImages> m_shownImages;
    std::map<QString, QAction*> m_items;
    std::map<QString, std::function<void()>> m_commands;
    QSet<QString> m_blocked;
    TLongPress m_longPress;
    bool m_mouseClickHandled = false;
    std::function<int64_t()> m_clock;
};

} // namespace tavlo
