// TfrmPCanvas: the player's big window. It shows the replay engine's note bitmap in a scroll box,
// the note number, and the navigator while the note is zoomed; it applies what each replay call
// reports and nothing more.
#pragma once

#include "uReplay.h"

#include <QWidget>

#include <memory>

class QLabel;
class QScrollArea;
class QTimer;

namespace tavlo {

namespace player {
class TfrmNavi;
}

class TfrmPCanvas;

// pb: paints the note bitmap; its coordinates are bitmap pixels.
class TPlayerPaintBox : public QWidget {
public:
    explicit TPlayerPaintBox(TfrmPCanvas* canvas);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    TfrmPCanvas* m_canvas;
};

class TfrmPCanvas : public QWidget {
    Q_OBJECT
public:
    explicit TfrmPCanvas(QWidget* parent = nullptr);
    ~TfrmPCanvas() override;

    // The lecture to show; the canvas does not own the engine.
    void SetEngine(TReplayEngine* engine);
    TReplayEngine* Engine() const { return m_engine; }

    // Shows what a replay call changed: repaints, sizes, scroll positions, the navigator.
    void Apply(const TReplayChange& change);
    // Copies `area` of the note bitmap (bitmap pixels) to the screen, and to the navigator.
    void BlitView(const QRect& area);
    // The visible part of the note, in bitmap pixels.
    QRect VisibleBitmapArea() const;

    void ReplayTick(double t);
    void SeekRedraw(double t);

    QScrollArea* ScrollBox1 = nullptr;
    TPlayerPaintBox* pb = nullptr;
    QLabel* lblNoteNo = nullptr;
    QTimer* tmrWriteNo = nullptr;
    player::TfrmNavi* Navi() const { return m_navi.get(); }

    // The note label once a lecture is open.
    void NoteLabel();

signals:
    // A click on the note brings the control bar forward.
    void pbClicked();

private:
    void scrollTo(int horizontal, int vertical);
    void zoomChanged();

    TReplayEngine* m_engine = nullptr;
    std::unique_ptr<player::TfrmNavi> m_navi;
};

} // namespace tavlo
