// TfrmNavi: the main program's navigator. While the note is magnified this small stay-on-top
// window shows the whole note as a thumbnail, grey except for the visible part, which is shown in
// colour inside a black rectangle. A click in the thumbnail moves the rectangle; dragging it
// scrolls the canvas (scrollRequested). The window itself is dragged by its border.
//
// The canvas creates it on the first zoom above 100 %, rebuilds its thumbnail on every zoom
// change, and frees it (deletes it) on the way back to 100 %; closing it otherwise is refused
// while the note is magnified.
#pragma once

#include "uNaviGeometry.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QWidget>

#include <functional>

class QTimer;

namespace tavlo {

class TfrmNavi;

// imgNavigator: the thumbnail, with the hand cursor.
class TNaviPicture : public QWidget {
    Q_OBJECT
public:
    TNaviPicture(TfrmNavi* form, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    TfrmNavi* m_form;
};

class TfrmNavi : public QWidget {
    Q_OBJECT
public:
    explicit TfrmNavi(QWidget* parent = nullptr);

    // Live values of the canvas: scroll box and note sizes, scroll positions and ranges, and
    // the screen size the canvas covers.
    std::function<TNaviView()> ViewSource;
    // The canvas's ZoomFactor; the window refuses to close while it is not 1.
    std::function<float()> ZoomSource;

    TNaviPicture* imgNavigator = nullptr;
    QTimer* Timer1 = nullptr; // the first paint, 100 ms after showing

    // Makes the thumbnails of `note` for the rectangle `rect` (its aspect sets the picture's)
    // and centres the picture in the window, grey all over.
    void BuildThumbnail(const QImage& note, const QRect& rect);
    // Shows the visible part of the note in colour with its rectangle (also Timer1's tick, and
    // every scroll of the canvas while the navigator is open).
    void RefreshViewRect();
    // Paints the picture again (the canvas changed the note; the thumbnail itself stays as it
    // was made at the zoom command).
    void InvalidatePicture();
    // Moves the window for the toolbar position (canvas = the canvas window's geometry).
    void PlaceFor(TToolbarPosition toolbarPosition, const QRect& canvas, int bottomBarHeight,
                  int sideBarWidth);
    // Shows the window without taking the focus from the canvas and starts Timer1.
    void ShowNavi();

    QRect ViewRect() const { return m_viewRect; }
    QSize PictureSize() const { return m_picture; }
    const QImage& Shown() const { return m_shown; }
    const QImage& ColourThumbnail() const { return m_thumbs.Colour; }
    const QImage& GreyThumbnail() const { return m_thumbs.Grey; }

    // imgNavigator's handlers (picture coordinates).
    void imgNavigatorMouseDown(Qt::MouseButton button, QPoint at);
    void imgNavigatorMouseMove(Qt::MouseButtons buttons, QPoint at);

signals:
    // The drag asks the canvas to scroll to these positions (and to log the scroll while a
    // lecture is recorded).
    void scrollRequested(int horizontal, int vertical);

protected:
    void closeEvent(QCloseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void showViewRect(const QRect& r);
    QRect movedViewRect(QPoint at);

    TNaviThumbnails m_thumbs;
    QImage m_shown;
    QRect m_rect; // the note rectangle of the last BuildThumbnail
    QSize m_picture = NaviPictureSize;
    QRect m_viewRect;
    int m_screenWidth = 0; // S and T of the last RefreshViewRect
    int m_screenHeight = 0;
    bool m_dragging = false; // moving the window by hand where the system cannot
    QPoint m_dragOffset;
};

} // namespace tavlo
