// PumpWait. See PumpWait.h.
#include "PumpWait.h"

#include <windows.h>

#include <algorithm>
#include <iterator>

namespace {

const DWORD kStepMs = 10;

// The message ranges a pause handles: everything but the held ones, lowest first.
struct Range
{
    UINT nFirst;
    UINT nLast;
};

// The gaps between the ranges are the held messages: besides close and quit, mouse input, keys,
// WM_COMMAND and WM_SYSCOMMAND. Input and commands stay queued, so no handler for them is
// dispatched from here in the middle of a pause.
const Range kHandled[] = {
    {0, WM_CLOSE - 1},
    {WM_CLOSE + 1, WM_QUIT - 1},
    {WM_QUIT + 1, WM_NCMOUSEMOVE - 1},
    {WM_NCXBUTTONDBLCLK + 1, WM_KEYFIRST - 1},
    {WM_KEYLAST + 1, WM_COMMAND - 1},
    {WM_SYSCOMMAND + 1, WM_MOUSEFIRST - 1},
    {WM_MOUSELAST + 1, WM_NCMOUSEHOVER - 1},
    {WM_MOUSELEAVE + 1, 0xFFFFFFFFu},
};

bool IsClosePending()
{
    // PM_NOREMOVE only looks, so the close request stays queued.
    MSG msg;
    return PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE) ||
           PeekMessageA(&msg, nullptr, WM_CLOSE, WM_CLOSE, PM_NOREMOVE);
}

// Handles what waits in the handled ranges (paints and timers included); false when a close came.
bool HandleWaiting()
{
    for (const Range& range : kHandled) {
        MSG msg;
        // The limit of 200 per range lets a round end even when handlers keep posting new messages
        // or a window never validates its paint.
        for (int n = 0; n < 200 && PeekMessageA(&msg, nullptr, range.nFirst, range.nLast, PM_REMOVE); n++) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    return !IsClosePending();
}

}  // namespace

bool IsHeldDuringPause(unsigned int nMessage)
{
    if (nMessage == WM_CLOSE || nMessage == WM_QUIT)
        return true;
    // WM_TIMER, directly above WM_SYSCOMMAND, falls in a range and so is not held.
    return std::none_of(std::begin(kHandled), std::end(kHandled),
                        [nMessage](const Range& range) { return nMessage >= range.nFirst && nMessage <= range.nLast; });
}

PauseEnd PumpWait(int nMs, const std::function<bool()>& bOvertaken)
{
    if (nMs < 1)
        return PauseEnd::Elapsed;
    DWORD dwStart = GetTickCount();
    for (;;) {
        // A pending close wins over being overtaken, and both win over the time being up.
        if (!HandleWaiting())
            return PauseEnd::Closing;
        if (bOvertaken && bOvertaken())
            return PauseEnd::Overtaken;
        // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is
        // 32 ms.
        DWORD dwWaited = GetTickCount() - dwStart;
        if (dwWaited >= static_cast<DWORD>(nMs))
            return PauseEnd::Elapsed;
        // The time left is above zero here, so the last sleep is cut short: 25 ms sleeps 10, 10
        // and 5 at the least.
        Sleep(std::min(kStepMs, static_cast<DWORD>(nMs) - dwWaited));
    }
}

// Dispatches no messages, unlike PumpWait. The stop test comes before the time test, so it is
// asked even for a zero or negative time.
bool SleepUnless(int nMs, const std::function<bool()>& bStop)
{
    DWORD dwStart = GetTickCount();
    for (;;) {
        if (bStop && bStop())
            return false;
        DWORD dwWaited = GetTickCount() - dwStart;
        if (nMs < 1 || dwWaited >= static_cast<DWORD>(nMs))
            return true;
        Sleep(std::min(kStepMs * 5, static_cast<DWORD>(nMs) - dwWaited));
    }
}
