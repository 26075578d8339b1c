// The splash window shown while the canvas starts.
#pragma once

#include <QWidget>

namespace tavlo {

class TfrmSplash : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 554;
    static constexpr int kHeight = 270;

    explicit TfrmSplash(QWidget* parent = nullptr);
    // Centres the window on `screenGeometry`.
    void centreOn(const QRect& screenGeometry);

protected:
    void paintEvent(QPaintEvent*) override;
};

} // namespace tavlo
