/*
 * Runs the smooth pen's ten-slot filter without drawing. StartAt fills the history, AddPoint
 * smooths with the newest point in slot 9 and then shifts, and Finish smooths once without
 * shifting.
 */
#include "uSpline.h"

#include <algorithm>

namespace tavlo {

void TSpline::StartAt(int32_t x, int32_t y) {
    m_lastAdded = {x, y};
    m_history.fill({x, y});
    m_next = 9;
}

TFloatPoint TSpline::AddPoint(int32_t x, int32_t y) {
    // A repeated point neither advances nor shifts the history.
    if (m_lastAdded == TIntPoint{x, y}) return {float(x), float(y)};
    m_history[m_next] = {x, y};
    const TFloatPoint s = SmoothedPoint(m_history);
    std::copy(m_history.begin() + 1, m_history.end(), m_history.begin());
    m_lastAdded = {x, y};
    return s;
}

TFloatPoint TSpline::Finish(int32_t x, int32_t y) {
    // No shift, so calling it again with a different point replaces the same slot.
    m_history[m_next] = {x, y};
    return SmoothedPoint(m_history);
}

} // namespace tavlo
