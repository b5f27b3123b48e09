/*
 * Stores a deadline in clock milliseconds and works out the time left from it whenever asked.
 */
#include "Countdown.h"

namespace {

PFN_COUNTDOWN_CLOCK g_pfnClock = nullptr;

DWORD Now()
{
    return g_pfnClock != nullptr ? g_pfnClock() : ::GetTickCount();
}

}  // namespace

void SetCountdownClock(PFN_COUNTDOWN_CLOCK pfnClock)
{
    g_pfnClock = pfnClock;
}

void CCountdown::Start(int nSeconds)
{
    m_bRunning = nSeconds > 0;
    m_dwDeadline = Now() + (DWORD)(m_bRunning ? nSeconds : 0) * 1000;
}

LONG CCountdown::MsLeft() const
{
    // The signed difference stays right when the 32-bit clock wraps: deadline 0x10 read at
    // 0xFFFFFFF0 gives 32.
    return (LONG)(m_dwDeadline - Now());
}

int CCountdown::SecondsLeft() const
{
    if (!m_bRunning)
        return 0;
    LONG nMs = MsLeft();
    // Rounds up: 2001 ms give 3, 1 ms gives 1.
    return nMs > 0 ? (int)((nMs + 999) / 1000) : 0;
}

bool CCountdown::HasEnded() const
{
    return m_bRunning && MsLeft() <= 0;
}
