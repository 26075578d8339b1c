/*
 * Shows the replay engine's note bitmap in a scroll box. The paint box copies the needed parts of
 * the bitmap to the screen. The canvas turns each TReplayChange from Start, ReplayTick or
 * SeekRedraw into resizes, repaints, scroll positions and navigator updates. The navigator exists
 * only while the zoom factor is above 1 and reads the bitmap and the scroll state back through
 * callbacks. Apply and the replay calls do nothing until an engine is set.
 */
#include "uPCanvas.h"

#include "uLang.h"
#include "uPlayerNavi.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

namespace tavlo {

TPlayerPaintBox::TPlayerPaintBox(TfrmPCanvas* canvas) : m_canvas(canvas) {
    setObjectName(QStringLiteral("pb"));
    setAccessibleName(QStringLiteral("Note"));
    // The box fills every pixel of its update rectangle, white or from the bitmap, so Qt need not
    // clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TPlayerPaintBox::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    const TReplayEngine* engine = m_canvas->Engine();
    // White stands in for the note until there is an engine with a non-null bitmap.
    if (!engine || engine->NoteBitmap().isNull()) {
        p.fillRect(e->rect(), Qt::white);
        return;
    }
    BlitArea(p, engine->NoteBitmap(), e->rect());
}

void TPlayerPaintBox::mousePressEvent(QMouseEvent*) {
    // Any mouse button on the note emits the canvas's pbClicked.
    emit m_canvas->pbClicked();
}

TfrmPCanvas::TfrmPCanvas(QWidget* parent) : QWidget(parent, Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("TfrmPCanvas"));
    setWindowTitle(QStringLiteral("Tavlo Player"));
    setAccessibleName(QStringLiteral("Tavlo Player"));
    setFont(PlayerLanguageFont());
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);

    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setFrameShape(QFrame::NoFrame);
    // Not resizable: the paint box keeps the bitmap's size, and the scroll bars range over the
    // part that does not fit the viewport.
    ScrollBox1->setWidgetResizable(false);
    ScrollBox1->setPalette(pal);
    pb = new TPlayerPaintBox(this);
    ScrollBox1->setWidget(pb);

    // The note number, in a colour that reads on any paper.
    lblNoteNo = new QLabel(QStringLiteral("999/999"), pb);
    lblNoteNo->setObjectName(QStringLiteral("lblNoteNo"));
    QFont f(QStringLiteral("Tahoma"));
    f.setBold(true);
    f.setPixelSize(27);
    lblNoteNo->setFont(f);
    lblNoteNo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblNoteNo->setStyleSheet(QStringLiteral(
        "QLabel { color: white; background: rgba(38, 48, 59, 200); padding: 2px 8px; "
        "border-radius: 6px; }"));
    lblNoteNo->hide();

    tmrWriteNo = new QTimer(this);
    // The label is refreshed every 500 ms while the timer runs. NoteLabel returns early while the
    // timer is stopped, so the label shows only after OpenFile starts it.
    tmrWriteNo->setInterval(500);
    connect(tmrWriteNo, &QTimer::timeout, this, &TfrmPCanvas::NoteLabel);

    // Scrolling by hand moves the navigator's rectangle too.
    for (QScrollBar* bar : {ScrollBox1->horizontalScrollBar(), ScrollBox1->verticalScrollBar()})
        connect(bar, &QScrollBar::valueChanged, this, [this] {
            if (m_navi) m_navi->RefreshViewRect();
        });
}

TfrmPCanvas::~TfrmPCanvas() = default;

void TfrmPCanvas::SetEngine(TReplayEngine* engine) {
    m_engine = engine;
    // The navigator's callbacks read m_engine without a check, so it is dropped whenever the
    // engine changes; zoomChanged makes a fresh one when needed.
    m_navi.reset();
}

QRect TfrmPCanvas::VisibleBitmapArea() const {
    const QPoint at(ScrollBox1->horizontalScrollBar()->value(),
                    ScrollBox1->verticalScrollBar()->value());
    // Because the paint box is the bitmap at one pixel per pixel, the scroll bar values are the
    // bitmap offset of the viewport's top-left corner.
    return QRect(at, ScrollBox1->viewport()->size());
}

void TfrmPCanvas::BlitView(const QRect& area) {
    // An empty area repaints nothing and leaves the navigator as it is.
    if (area.isEmpty()) return;
    pb->update(area);
    if (m_navi) m_navi->UpdateArea(area);
}

void TfrmPCanvas::scrollTo(int horizontal, int vertical) {
    ScrollBox1->horizontalScrollBar()->setValue(horizontal);
    ScrollBox1->verticalScrollBar()->setValue(vertical);
    // setValue emits valueChanged only when the value actually changes; this call also refreshes
    // the rectangle when a value stays the same.
    if (m_navi) m_navi->RefreshViewRect();
}

void TfrmPCanvas::zoomChanged() {
    // The navigator is kept only while zoomed in: at 1.0 or below, or without an engine, it is
    // destroyed.
    if (!m_engine || m_engine->ZoomFactor() <= 1.0f) {
        m_navi.reset();
        return;
    }
    // The callbacks are set once per navigator and capture this. They stay valid because SetEngine
    // and a zoom of 1 both destroy the navigator.
    if (!m_navi) {
        m_navi = std::make_unique<player::TfrmNavi>(this);
        m_navi->setFont(font());
        m_navi->NoteSource = [this]() -> const QImage& { return m_engine->NoteBitmap(); };
        m_navi->ViewSource = [this] {
            TNaviView v;
            v.Box = ScrollBox1->viewport()->size();
            v.Note = m_engine->NoteBitmap().size();
            v.Scroll = QPoint(ScrollBox1->horizontalScrollBar()->value(),
                              ScrollBox1->verticalScrollBar()->value());
            // Positions run over the whole note; the paint box is the note bitmap.
            v.Range = v.Note;
            // The canvas window is as wide as the lecture's canvas (or the screen, when that is
            // smaller): measured by it, the rectangle is the part on screen.
            v.ScreenWidth = v.Box.width();
            v.ScreenHeight = v.Box.height();
            return v;
        };
        m_navi->Scroll = [this](int h, int v) { scrollTo(h, v); };
    }
    const QRect g = geometry();
    // Places the navigator at the canvas's bottom-right corner, NaviMargin pixels in from both
    // edges. For example, a 1920×1080 canvas at 0,0 with a 200×150 navigator and a margin of 10
    // gives 1710,920.
    m_navi->move(g.left() + g.width() - m_navi->width() - NaviMargin,
                 g.top() + g.height() - m_navi->height() - NaviMargin);
    m_navi->ShowNavi();
}

void TfrmPCanvas::Apply(const TReplayChange& change) {
    if (!m_engine) return;
    const QImage& bitmap = m_engine->NoteBitmap();
    // The size check also catches a bitmap whose size changed without a note or zoom change being
    // reported.
    if (change.NoteChanged || change.ZoomChanged || pb->size() != bitmap.size()) {
        pb->resize(bitmap.size());
        pb->update();
        NoteLabel();
    }
    if (change.ZoomChanged) zoomChanged();
    if (change.ScrollChanged) scrollTo(m_engine->Scroll().x(), m_engine->Scroll().y());
    // A new note with a navigator rebuilds its whole thumbnail. In every other case, including a
    // new note without a navigator, only the dirty rectangle is repainted and passed to the
    // navigator.
    if (change.NoteChanged && m_navi)
        m_navi->BuildThumbnail();
    else
        BlitView(change.Dirty);
}

void TfrmPCanvas::ReplayTick(double t) {
    // The engine replays up to t seconds and reports what changed; Apply shows it.
    if (m_engine) Apply(m_engine->ReplayTick(t));
}

void TfrmPCanvas::SeekRedraw(double t) {
    if (m_engine) Apply(m_engine->SeekRedraw(t));
}

void TfrmPCanvas::NoteLabel() {
    // The timer check keeps the label hidden until OpenFile starts tmrWriteNo.
    if (!m_engine || m_engine->NoteBitmap().isNull() || !tmrWriteNo->isActive()) return;
    lblNoteNo->setText(m_engine->NoteLabel());
    lblNoteNo->adjustSize();
    // The label's right edge sits 10 px in from the bitmap's right edge, and 30 px further in when
    // the zoom is not 1. For example, a 1600-px-wide bitmap at zoom 2 gives a right edge at 1560.
    const int right = m_engine->NoteBitmap().width() - 10 - (m_engine->ZoomFactor() != 1 ? 30 : 0);
    lblNoteNo->move(right - lblNoteNo->width(), 10);
    lblNoteNo->show();
}

} // namespace tavlo
