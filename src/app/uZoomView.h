// The view of a magnified note: the scroll box's bars and position and the navigator window.
// It applies what a zoom answered (bars, scroll position, navigator shown or closed), keeps the
// navigator's rectangle on the visible part, and reports every scroll the teacher makes, by a bar
// or by dragging in the navigator, for the lecture log.
#pragma once

#include "uCanvasState.h"
#include "uCanvasUpdate.h"
#include "uNavi.h"
#include "uNoteSurface.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>

#include <functional>

class QScrollArea;

namespace tavlo {

// Where the navigator goes: the toolbar position, the canvas window's geometry and the docked
// bars' thickness.
struct TNaviPlace {
    TToolbarPosition ToolbarPosition = TToolbarPosition::Floating;
    QRect Canvas;
    int BottomBar = 0;
    int SideBar = 0;
};

class TZoomView : public QObject {
    Q_OBJECT

public:
    // `screenSize`: the width of the screens the canvas covers and the primary screen's height.
    TZoomView(QScrollArea* scrollBox, QWidget* paintBox, const TNoteSurface& note,
              const TCanvasState& state, std::function<QSize()> screenSize,
              std::function<TNaviPlace()> place, QObject* parent = nullptr);

    // The zoom's share of an update; `rebind` runs when NoteBitmap was replaced or kept after a
    // failed zoom, before the paint box takes its size; `refresh` shows the visible area at once.
    void Apply(const TCanvasUpdate& u, const std::function<void()>& rebind,
               const std::function<void()>& refresh);
    // The note under the navigator changed.
    void NoteChanged();
    // The toolbar moved: the navigator keeps clear of it.
    void Place();
    // The canvas is closing: the navigator goes with it, also while the note is magnified.
    void CanvasClosed();

    TfrmNavi* Navi() const { return m_navi; }
    QPoint ScrollPosition() const;
    // What the navigator shows: scroll box, note and screen sizes, scroll position and ranges.
    TNaviView View() const;

signals:
    // The teacher scrolled to these positions (a bar, or a drag in the navigator).
    void scrolled(int horizontal, int vertical);

private:
    void showNavi();
    void barAction(Qt::Orientation orientation, int action);
    void naviScroll(int horizontal, int vertical);

    QScrollArea* m_sb;
    QWidget* m_pb;
    const TNoteSurface& m_note;
    const TCanvasState& m_state;
    std::function<QSize()> m_screenSize;
    std::function<TNaviPlace()> m_place;
    QPointer<TfrmNavi> m_navi;
    bool m_naviScrolling = false; // the navigator's drag sets the scroll bars
    bool m_canvasClosed = false;
};

} // namespace tavlo
