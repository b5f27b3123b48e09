// A count-down read from the clock: it ends when its deadline has passed, however many timer ticks
// arrived meanwhile (a late or lost tick changes nothing). Every dialog that counts down shows it.
#pragma once

#include <windows.h>

// The clock count-downs read (milliseconds, as GetTickCount); tests put their own in its place.
typedef DWORD (*PFN_COUNTDOWN_CLOCK)();
// Null restores GetTickCount.
void SetCountdownClock(PFN_COUNTDOWN_CLOCK pfnClock);

class CCountdown
{
public:
    // How often a dialog reads its count-down: often enough that the number shown changes within a
    // fraction of a second of the clock.
    static constexpr UINT kTickMs = 200;

    // Counts nSeconds from now (nothing below 1 second counts).
    void Start(int nSeconds);
    void Stop() { m_bRunning = false; }
    bool IsRunning() const { return m_bRunning; }
    // The seconds left, rounded up: from nSeconds down to 1, never 0 while the count-down runs;
    // 0 when it has ended or never started.
    int SecondsLeft() const;
    // True once the deadline has passed (and the count-down ran).
    bool HasEnded() const;

private:
    // Milliseconds to the deadline (negative when it has passed).
    LONG MsLeft() const;

    DWORD m_dwDeadline = 0;
    bool m_bRunning = false;
};
