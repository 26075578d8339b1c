#include "uZoomView.h"

#include "uZoom.h"

#include <QAbstractSlider>
#include <QScrollArea>
#include <QScrollBar>

namespace tavlo {

TZoomView::TZoomView(QScrollArea* scrollBox, QWidget* paintBox, const TNoteSurface& note,
                     const TCanvasState& state, std::function<QSize()> screenSize,
                     std::function<TNaviPlace()> place, QObject* parent)
    : QObject(parent), m_sb(scrollBox), m_pb(paintBox), m_note(note), m_state(state),
      m_screenSize(std::move(screenSize)), m_place(std::move(place)) {
    for (const Qt::Orientation o : {Qt::Horizontal, Qt::Vertical}) {
        QScrollBar* bar =
            o == Qt::Horizontal ? m_sb->horizontalScrollBar() : m_sb->verticalScrollBar();
        connect(bar, &QScrollBar::actionTriggered, this,
                [this, o](int action) { barAction(o, action); });
        // Every change of a scroll position moves the navigator's rectangle, except the
        // navigator's own drag, which placed the rectangle under the pointer already.
        connect(bar, &QScrollBar::valueChanged, this, [this] {
            if (m_navi && !m_naviScrolling) m_navi->RefreshViewRect();
        });
    }
}

QPoint TZoomView::ScrollPosition() const {
    return {m_sb->horizontalScrollBar()->value(), m_sb->verticalScrollBar()->value()};
}

void TZoomView::barAction(Qt::Orientation orientation, int action) {
    if (action == QAbstractSlider::SliderNoAction) return;
    // The moved bar's new position is not its value yet; the other bar's is.
    QPoint at = ScrollPosition();
    if (orientation == Qt::Horizontal)
        at.setX(m_sb->horizontalScrollBar()->sliderPosition());
    else
        at.setY(m_sb->verticalScrollBar()->sliderPosition());
    emit scrolled(at.x(), at.y());
}

void TZoomView::Apply(const TCanvasUpdate& u, const std::function<void()>& rebind,
                      const std::function<void()>& refresh) {
    // While magnified the bars are shown. At 100 % they go before the paint box takes its new
    // size: the scroll box measures that size against its viewport as it stands, and a viewport
    // still narrowed by the bars would keep them. Afterwards they come back only as needed (a
    // note made on a larger screen).
    const bool magnified = m_state.ZoomFactor != 1.0f;
    const auto policy = [&](bool shown) {
        return shown && magnified ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    };
    if (u.ZoomApplied) {
        m_sb->setHorizontalScrollBarPolicy(policy(u.ScrollBars.Horizontal));
        m_sb->setVerticalScrollBarPolicy(policy(u.ScrollBars.Vertical));
    }
    if (u.ZoomApplied || u.RebindNote) {
        // A new bitmap (or the old one put back): the live pens are bound to it again.
        rebind();
        m_pb->resize(m_note.size());
    }
    if (u.ZoomApplied && !magnified) {
        m_sb->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        m_sb->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    }
    if (u.Navigator == TNaviAction::Close) delete m_navi.data();
    if (u.ScrollTo) {
        m_sb->horizontalScrollBar()->setValue(u.ScrollTo->x());
        m_sb->verticalScrollBar()->setValue(u.ScrollTo->y());
    }
    if (u.ZoomApplied) refresh();
    if (u.Navigator == TNaviAction::Show) showNavi();
    if (u.ScrollTo && m_navi) m_navi->RefreshViewRect();
}

void TZoomView::NoteChanged() {
    if (m_navi) m_navi->InvalidatePicture();
}

TNaviView TZoomView::View() const {
    TNaviView v;
    v.Box = m_sb->size();
    v.Note = m_note.size();
    v.Scroll = ScrollPosition();
    v.Range = ScrollRangesFor(m_state.ZoomFactor, m_note.size());
    const QSize screen = m_screenSize();
    v.ScreenWidth = screen.width();
    v.ScreenHeight = screen.height();
    return v;
}

void TZoomView::showNavi() {
    if (!m_navi) {
        m_navi = new TfrmNavi(m_sb->window());
        m_navi->ViewSource = [this] { return View(); };
        m_navi->ZoomSource = [this] { return m_canvasClosed ? 1.0f : m_state.ZoomFactor; };
        connect(m_navi, &TfrmNavi::scrollRequested, this, &TZoomView::naviScroll);
    }
    m_navi->BuildThumbnail(m_note.NoteBitmap(), m_note.NoteBitmap().rect());
    Place();
    m_navi->ShowNavi();
}

void TZoomView::Place() {
    if (!m_navi) return;
    const TNaviPlace p = m_place();
    m_navi->PlaceFor(p.ToolbarPosition, p.Canvas, p.BottomBar, p.SideBar);
}

// The navigator refuses to close while the note is magnified. With the canvas closed it goes
// too: the application's quit closes every window and would stop at a refusing navigator,
// leaving a process behind that shows nothing but the navigator.
void TZoomView::CanvasClosed() {
    m_canvasClosed = true;
    if (m_navi) m_navi->close();
}

void TZoomView::naviScroll(int horizontal, int vertical) {
    m_naviScrolling = true;
    m_sb->horizontalScrollBar()->setValue(horizontal);
    m_sb->verticalScrollBar()->setValue(vertical);
    m_naviScrolling = false;
    // Logged with the positions the navigator asked for.
    emit scrolled(horizontal, vertical);
}

} // namespace tavlo
