/*
 * Does the navigator's arithmetic between note, canvas and thumbnail coordinates: fitting the
 * picture to the note's aspect, making the colour and grey thumbnails, and mapping scroll
 * positions to the view rectangle and back. It also places the window for each toolbar position.
 * Every division goes through safeRound, so zero sizes give 0 instead of infinities.
 */
#include "uNaviGeometry.h"

#include "uHelpers.h"

#include <QPainter>

#include <cmath>

namespace tavlo {

QSize FitThumbnail(QSize design, const QRect& rect) {
    QSize p = design;
    // The longer side keeps the design length. With a 200 x 200 design and a 1000 x 600 note, the
    // height becomes round(600 * 200 / 1000) = 120, giving 200 x 120. A square note keeps the
    // design box, and an empty one returns it unchanged.
    if (rect.width() <= 0 || rect.height() <= 0) return p;
    if (rect.height() < rect.width())
        p.setHeight(RoundHalfEven(double(rect.height()) * p.width() / rect.width()));
    else
        p.setWidth(RoundHalfEven(double(rect.width()) * p.height() / rect.height()));
    return p;
}

QImage GreyThumbnail(const QImage& colour) {
    QImage grey = colour.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < grey.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(grey.scanLine(y));
        for (int x = 0; x < grey.width(); ++x) {
            // The weights add up to 5 but the sum is divided by 8, so the grey picture is darker
            // than the colour one. White becomes (255 * 5) >> 3 = 159.
            const int v = (qRed(line[x]) + 3 * qGreen(line[x]) + qBlue(line[x])) >> 3;
            line[x] = qRgb(v, v, v);
        }
    }
    return grey;
}

TNaviThumbnails MakeThumbnails(const QImage& note, QSize picture) {
    TNaviThumbnails t;
    // A null note or an empty picture size gives null thumbnails, which the navigator treats as
    // having no picture.
    if (note.isNull() || picture.isEmpty()) return t;
    // The note shrinks by 10 to 100 times: each thumbnail pixel is the average of the note pixels
    // it covers (a box filter, as a draft resampler does when it shrinks). Picking one note pixel
    // per thumbnail pixel instead would drop nearly every pen stroke from the picture.
    t.Thumb = note.scaled(picture, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    t.Colour = QImage(picture, QImage::Format_RGB32);
    // The scaled note is drawn over white, so any transparent areas show white in both thumbnails.
    t.Colour.fill(Qt::white);
    {
        QPainter g(&t.Colour);
        g.drawImage(0, 0, t.Thumb);
    }
    t.Grey = GreyThumbnail(t.Colour);
    return t;
}

namespace {

// round(v) for the arithmetic below; a zero size gives 0 rather than a division by zero.
int safeRound(double v) {
    return std::isfinite(v) ? RoundHalfEven(v) : 0;
}

} // namespace

QSize NaviViewSize(QSize box, QSize note, QSize picture, int screenWidth, int screenHeight) {
    const double bw = box.width(), bh = box.height();
    // Algebraically this is screenWidth * picture.width / note.width. For example, 1920 * 200 /
    // 3840 = 100. Writing it through the box width makes a zero box give NaN, which safeRound
    // turns into 0.
    return {safeRound(bw * picture.width() / note.width() / (bw / screenWidth)),
            safeRound(bh * picture.height() / note.height() / (bh / screenHeight))};
}

QRect NaviViewRect(const TNaviView& v, QSize picture) {
    const QSize size = NaviViewSize(v.Box, v.Note, picture, v.ScreenWidth, v.ScreenHeight);
    const double bw = v.Box.width(), bh = v.Box.height();
    // The scroll position is scaled like the size. Scroll 960 with picture 200, note 3840, box
    // 1920 and screen 1920 gives 960 * 200 / 3840 / 1 = 50.
    const int x =
        safeRound(double(v.Scroll.x()) * picture.width() / v.Note.width() / (bw / v.ScreenWidth));
    const int y = safeRound(double(v.Scroll.y()) * picture.height() / v.Note.height() /
                            (bh / v.ScreenHeight));
    return {x, y, size.width(), size.height()};
}

QPoint CentredViewOrigin(QPoint pointer, QSize view, QSize picture) {
    const auto axis = [](int p, int v, int total) {
        int at = p - v / 2;
        if (at <= 0) at = 0;
        // The far-edge clamp runs last. With view 40 in 200, pointer 10 gives 0 and pointer 190
        // gives 160; a view larger than the picture gets a negative origin.
        if (at + v >= total) at = total - v;
        return at;
    };
    return {axis(pointer.x(), view.width(), picture.width()),
            axis(pointer.y(), view.height(), picture.height())};
}

QPoint NaviScrollFor(QPoint origin, QSize range, QSize picture) {
    // This is the inverse of the rectangle mapping. Origin 50 with range 1920 and picture 200
    // scrolls to 480.
    return {safeRound(double(origin.x()) * range.width() / picture.width()),
            safeRound(double(origin.y()) * range.height() / picture.height())};
}

std::optional<QPoint> NaviPlacement(TToolbarPosition toolbarPosition, QSize canvas, QSize navi,
                                    int bottomBarHeight, int sideBarWidth) {
    const int right = canvas.width() - navi.width() - NaviMargin;
    const int bottom = canvas.height() - navi.height() - NaviMargin;
    switch (toolbarPosition) {
    case TToolbarPosition::Bottom:
        // With the toolbar at the bottom, the window sits right on the bar's top edge, with no
        // margin.
        return QPoint(right, canvas.height() - navi.height() - bottomBarHeight);
    case TToolbarPosition::Top:
    case TToolbarPosition::Left:
    case TToolbarPosition::Floating:
        return QPoint(right, bottom);
    case TToolbarPosition::Right:
        // The right-hand side bar's width is added to the right margin so the window clears it.
        return QPoint(right - sideBarWidth, bottom);
    default:
        return std::nullopt;
    }
}

} // namespace tavlo
