/*
 * Computes the docked toolbar's geometry as plain functions of their arguments, with no shared
 * state: the bar's rectangle on the screen, the slots of its controls, where pop-up windows open,
 * how a window is kept on the screen, and where the note number is drawn. BarLayout walks a fixed
 * table of units in bar order, placing each button and then its arrow, if it has one, and
 * advancing a cursor by a small gap or a wider group gap. BarSlotRect looks names up in that
 * layout.
 */
#include "uToolbarLayout.h"

#include <algorithm>

namespace tavlo {

bool IsHorizontalPosition(TToolbarPosition pos) {
    return pos == TToolbarPosition::Bottom || pos == TToolbarPosition::Top;
}

bool IsVerticalPosition(TToolbarPosition pos) {
    return pos == TToolbarPosition::Left || pos == TToolbarPosition::Right;
}

QRect BarRect(TToolbarPosition pos, const QRect& screen) {
    switch (pos) {
    case TToolbarPosition::Bottom:
        // QRect::bottom() is top + height - 1, hence the + 1. For a screen spanning 0..767, y =
        // 768 - 45 = 723, so the bar covers rows 723..767.
        return QRect(screen.left(), screen.bottom() + 1 - kBarHeight, screen.width(), kBarHeight);
    case TToolbarPosition::Top:
        return QRect(screen.left(), screen.top(), screen.width(), kBarHeight);
    case TToolbarPosition::Left:
        return QRect(screen.left(), screen.top(), kBarWidth, screen.height());
    case TToolbarPosition::Right:
        return QRect(screen.right() + 1 - kBarWidth, screen.top(), kBarWidth, screen.height());
    // The floating position, and any other value, gets an empty rectangle.
    default:
        return {};
    }
}

namespace {

// Units along the bar; a group of units is set apart from the next by a wider gap. The arrow
// of a button that has one follows it.
struct TUnit {
    const char* Button;
    bool HasArrow;
    const char* Arrow;
    bool EndsGroup;
};

// Table order is the order along the bar. EndsGroup selects the wider gap after that unit.
constexpr TUnit kUnits[] = {
    {"btnPaper", true, "btnNoteUp", false},   {"btnSwapMode", true, "btnSwapModeUp", true},
    {"btnColor", true, "btnColorUp", false},  {"btnWidth", true, "btnPenWidthUp", false},
    {"btnPenTrans", false, nullptr, false},   {"btnFigure", true, "btnFigureUp", false},
    {"btnEraser", true, "btnEraserUp", true}, {"btnPrev", false, nullptr, false},
    {"btnNext", false, nullptr, true},        {"btnSelect", true, "btnSelUp", false},
    {"btnPaperList", false, nullptr, false},  {"btnZoom", true, "btnZoomUp", true},
    {"btnRec", false, nullptr, false},        {"btnStop", false, nullptr, true},
};

constexpr int kGap = 3;       // between buttons of a group
constexpr int kGroupGap = 14; // between groups

} // namespace

std::vector<TBarSlot> BarLayout(bool vertical) {
    std::vector<TBarSlot> layout;
    if (!vertical) {
        layout.push_back({QStringLiteral("img1"), QRect(QPoint(0, 0), kLogoSizeH)});
        // The first button starts 8 pixels past the logo: 96 + 8 = 104.
        int x = kLogoSizeH.width() + 8;
        // Centres the buttons across the bar: (45 - 36) / 2 = 4.
        const int y = (kBarHeight - kButtonSize.height()) / 2;
        for (const TUnit& u : kUnits) {
            layout.push_back({QLatin1String(u.Button), QRect(QPoint(x, y), kButtonSize)});
            x += kButtonSize.width();
            if (u.HasArrow) {
                layout.push_back({QLatin1String(u.Arrow), QRect(QPoint(x, y), kArrowSizeH)});
                x += kArrowSizeH.width();
            }
            // Traced: btnPaper sits at 104..143 and its arrow at 144..154. The cursor then moves 3
            // to 158 for btnSwapMode; after its arrow it ends at 209, and the group gap puts
            // btnColor at 223.
            x += u.EndsGroup ? kGroupGap : kGap;
        }
    } else {
        layout.push_back({QStringLiteral("img1"),
                          QRect(QPoint((kBarWidth - kLogoSizeV.width()) / 2, 0), kLogoSizeV)});
        // The first button starts 6 pixels under the logo: 70 + 6 = 76. Buttons are centred at x =
        // (51 - 40) / 2 = 5.
        int y = kLogoSizeV.height() + 6;
        const int x = (kBarWidth - kButtonSize.width()) / 2;
        for (const TUnit& u : kUnits) {
            layout.push_back({QLatin1String(u.Button), QRect(QPoint(x, y), kButtonSize)});
            y += kButtonSize.height();
            if (u.HasArrow) {
                layout.push_back({QLatin1String(u.Arrow), QRect(QPoint(x, y), kArrowSizeV)});
                y += kArrowSizeV.height();
            }
            y += u.EndsGroup ? kGroupGap : kGap;
        }
    }
    return layout;
}

// Rebuilds the whole layout on each call and compares names exactly, so only "img1" and the
// table's names are found.
QRect BarSlotRect(bool vertical, const QString& button) {
    for (const TBarSlot& s : BarLayout(vertical))
        if (s.Button == button) return s.Rect;
    return {};
}

QPoint PopupPosition(TToolbarPosition pos, TPopup popup, const QRect& bar, const QRect& button,
                     const QRect& arrow, QSize size) {
    // The window's bottom edge lands on the row just above the bottom bar.
    if (pos == TToolbarPosition::Bottom) return QPoint(button.left(), bar.top() - size.height());
    if (pos == TToolbarPosition::Top) return QPoint(button.left(), bar.bottom() + 1);
    // Any position other than Bottom, Top or Left is placed as the right bar: the window's right
    // edge sits next to the bar's left edge.
    const int x = pos == TToolbarPosition::Left ? bar.right() + 1 : bar.left() - size.width();
    int y = bar.top();
    // Note and Colour open level with the bar's top. The other kinds use fixed offsets from the
    // top or from the arrow.
    switch (popup) {
    case TPopup::Note:
    case TPopup::Colour:
        break;
    case TPopup::Figure:
        y += 180;
        break;
    case TPopup::Eraser:
    case TPopup::Select:
    case TPopup::PenWidth:
        y = arrow.top() - 40;
        break;
    case TPopup::Zoom:
        y = arrow.top() - 110;
        break;
    case TPopup::WindowMode:
        y = button.top();
        break;
    }
    return QPoint(x, y);
}

QRect KeepOnScreen(const QRect& window, const QRect& screen) {
    QRect r = window;
    // Right and bottom are pulled in first, then left and top. A window larger than the screen
    // therefore ends with its top-left on the screen and overhangs right and bottom.
    if (r.right() > screen.right()) r.moveRight(screen.right());
    if (r.bottom() > screen.bottom()) r.moveBottom(screen.bottom());
    if (r.left() < screen.left()) r.moveLeft(screen.left());
    if (r.top() < screen.top()) r.moveTop(screen.top());
    return r;
}

QPoint NoteNumberPoint(TToolbarPosition pos, int bitmapWidth, int labelWidth, bool zoomed) {
    const int m = zoomed ? 30 : 10;
    switch (pos) {
    case TToolbarPosition::Top:
        // At the top position the label goes below the bar: y = 45 + 10 = 55.
        return QPoint(bitmapWidth - labelWidth - m, kBarHeight + 10);
    case TToolbarPosition::Right:
        // The right bar covers the note's right edge. Example: bitmap 1024, label 40, not zoomed
        // gives x = 1024 - 51 - 40 - 10 = 923.
        return QPoint(bitmapWidth - kBarWidth - labelWidth - m, 10);
    default:
        return QPoint(bitmapWidth - labelWidth - m, 10);
    }
}

} // namespace tavlo
