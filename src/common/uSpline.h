// The spline smoother: the smooth pen's filter without the drawing. The brush pen driven by the
// mouse feeds it the pointer positions and draws to the smoothed points itself.
#pragma once

#include "uSmoothPen.h"
#include "uTypes.h"

#include <array>

namespace tavlo {

class TSpline {
public:
    // Starts a stroke: every history slot holds (x, y), and the next point goes to slot 9.
    void StartAt(int32_t x, int32_t y);
    // The smoothed point for a new input point (not rounded; the caller rounds it). A point equal
    // to the previous one comes back unchanged and leaves the history as it is.
    TFloatPoint AddPoint(int32_t x, int32_t y);
    // The smoothed point with (x, y) as the newest point, without advancing the history.
    TFloatPoint Finish(int32_t x, int32_t y);

private:
    TIntPoint m_lastAdded;
    std::array<TIntPoint, 10> m_history{};
    int m_next = 9; // the slot that receives the next point
};

} // namespace tavlo
