/*
 * Tracks one press at a time: press records the button and the time, and timerFired and release
 * decide from a clock value passed in. m_longPressed makes a long press reported at most once per
 * press.
 */
#include "uLongPress.h"

namespace tavlo {

void TLongPress::press(const QString& button, int64_t nowMs) {
    m_button = button;
    m_pressedAt = nowMs;
    m_pending = true;
    m_longPressed = false;
}

TLongPress::TResult TLongPress::timerFired(int64_t nowMs) {
    // Example: pressed at 1000, timer at 1250 leaves 50 ms remaining, so the result is None.
    if (!m_pending || m_longPressed || remainingMs(nowMs) > 0) return {};
    m_longPressed = true;
    return {TOutcome::LongPress, m_button};
}

TLongPress::TResult TLongPress::release(int64_t nowMs) {
    if (!m_pending) return {};
    m_pending = false;
    if (m_longPressed) return {};
    // Exactly 300 ms counts as long: pressed at 1000, released at 1300 gives LongPress.
    if (nowMs - m_pressedAt >= kDelayMs) {
        m_longPressed = true;
        return {TOutcome::LongPress, m_button};
    }
    return {TOutcome::ShortClick, m_button};
}

int64_t TLongPress::remainingMs(int64_t nowMs) const {
    if (!m_pending || m_longPressed) return 0;
    const int64_t left = kDelayMs - (nowMs - m_pressedAt);
    return left > 0 ? left : 0;
}

} // namespace tavlo
