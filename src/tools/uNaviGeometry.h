// The navigator's arithmetic: thumbnails of the note, the rectangle that marks the visible part,
// where a click and a drag put it and how far the canvas scrolls for it, and where the window
// goes by the toolbar position. Plain values only; TfrmNavi (uNavi) shows them.
#pragma once

#include "uTypes.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

namespace tavlo {

// The picture's design size inside the 211 x 139 window.
inline constexpr QSize NaviPictureSize{160, 120};
inline constexpr QSize NaviClientSize{211, 139};
inline constexpr uint32_t NaviBackColor = 0x575757; // 0x00BBGGRR
// Gap between the navigator and the canvas's right and bottom edges.
inline constexpr int NaviMargin = 18;

// The picture's size for a note rectangle: the design box fitted to the rectangle's aspect (a
// wide rectangle keeps the width, a tall or square one the height).
QSize FitThumbnail(QSize design, const QRect& rect);

// The grey picture of the parts not on screen: (R + 3 G + B) >> 3 in every channel, a darkened
// grey rather than a luminance.
QImage GreyThumbnail(const QImage& colour);

struct TNaviThumbnails {
    QImage Thumb;  // the note shrunk to the picture size (pixels averaged), 32-bit
    QImage Colour; // the same, opaque 24-bit colour
    QImage Grey;   // GreyThumbnail of Colour
};
TNaviThumbnails MakeThumbnails(const QImage& note, QSize picture);

// What the navigator needs to know of the canvas.
struct TNaviView {
    QSize Box;        // the canvas's scroll box (B)
    QSize Note;       // the note bitmap (N)
    QPoint Scroll;    // horizontal and vertical scroll positions
    QSize Range;      // the scroll ranges: the extents the positions are taken from
    int ScreenWidth;  // S: the virtual desktop's width when the canvas spans two screens
    int ScreenHeight; // T: the primary screen's height
};

// The visible area's size on a picture of `picture` size.
QSize NaviViewSize(QSize box, QSize note, QSize picture, int screenWidth, int screenHeight);
// ViewRect: where the visible area lies on the picture.
QRect NaviViewRect(const TNaviView& view, QSize picture);
// A rectangle of `view` size centred on the pointer and kept inside the picture (its left and
// top are taken from the pointer; the size is the given one).
QPoint CentredViewOrigin(QPoint pointer, QSize view, QSize picture);
// The scroll positions for a ViewRect whose top-left corner is `origin`.
QPoint NaviScrollFor(QPoint origin, QSize range, QSize picture);

// The navigator's top-left corner in canvas coordinates by ToolbarPosition (1 bottom, 2 top,
// 3 left, 4 right, 5 floating); nullopt for any other value (the window is not moved).
std::optional<QPoint> NaviPlacement(TToolbarPosition toolbarPosition, QSize canvas, QSize navi,
                                    int bottomBarHeight, int sideBarWidth);

} // namespace tavlo
