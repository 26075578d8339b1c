// Long press versus short click on the docked toolbar's group buttons. A left press starts a
// 300 ms wait; if the button is still held when it ends, the press is long (the group's
// sub-menu opens) and the release that follows does nothing; a release before that is a short
// click (the remembered choice is repeated).
//
// Time is passed in (milliseconds of any monotonic clock), so the decision does not hang on
// when a timer event happens to be delivered.
#pragma once

#include <QString>

#include <cstdint>

namespace tavlo {

class TLongPress {
public:
    static constexpr int64_t kDelayMs = 300;

    enum class TOutcome {
        None,
        ShortClick, // run the remembered choice of Button
        LongPress,  // open the sub-menu of Button
    };
    struct TResult {
        TOutcome Outcome = TOutcome::None;
        QString Button;
        bool operator==(const TResult&) const = default;
    };

    // Left button down on a group button; a press still pending is forgotten.
    void press(const QString& button, int64_t nowMs);

    // The wait timer fired. LongPress once the button has been held for the delay; None when
    // nothing is pending, when the press was already decided, or when the timer came early
    // (remainingMs() tells how long to wait still).
    TResult timerFired(int64_t nowMs);

    // Left button up. ShortClick before the delay; None after a long press. A release at or
    // after the delay whose timer has not been handled yet is a long press: the button was
    // held that long, so its sub-menu opens now.
    TResult release(int64_t nowMs);

    // Milliseconds until the press turns long (0 when due or nothing is pending).
    int64_t remainingMs(int64_t nowMs) const;
    bool pending() const { return m_pending; }
    const QString& button() const { return m_button; }

private:
    QString m_button;
    int64_t m_pressedAt = 0;
    bool m_pending = false;     // pressed, not yet released
    bool m_longPressed = false; // the flag: the sub-menu was opened for this press
};

} // namespace tavlo
