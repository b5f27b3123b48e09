// The pause of the game boxes (PumpWait). See GameBoxes.h.
#include "GameBoxes.h"

#include <windows.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include "LogFile.h"

namespace {

const DWORD kStepMs = 10;

int g_nPauses = 0;

// Counts a pause while it runs.
struct PauseCount
{
    PauseCount() { g_nPauses++; }
    ~PauseCount() { g_nPauses--; }
};

// The message ranges a pause handles: everything but the held ones, lowest first.
struct Range
{
    UINT nFirst;
    UINT nLast;
};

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

// The input ranges: what a pause holds back, but for the close and the quit.
const Range kInput[] = {
    {WM_NCMOUSEMOVE, WM_NCXBUTTONDBLCLK},
    {WM_KEYFIRST, WM_KEYLAST},
    {WM_COMMAND, WM_SYSCOMMAND},
    {WM_MOUSEFIRST, WM_MOUSELAST},
    {WM_NCMOUSEHOVER, WM_MOUSELEAVE},
};

// Input a pause for hHeld keeps back: the window's own and its children's, commands (they may reach
// the table through the frame) and a close.
bool IsHeldInput(const MSG& msg, HWND hHeld)
{
    if (msg.message == WM_COMMAND)
        return true;
    if (msg.message == WM_SYSCOMMAND && (msg.wParam & 0xFFF0) == SC_CLOSE)
        return true;
    return msg.hwnd == nullptr || msg.hwnd == hHeld || IsChild(hHeld, msg.hwnd);
}

// Handles the input that waits: other windows' at once; the held window's is taken out of the queue
// into held.
bool IsInput(UINT nMessage)
{
    return std::any_of(std::begin(kInput), std::end(kInput),
                       [nMessage](const Range& range) { return nMessage >= range.nFirst && nMessage <= range.nLast; });
}

// One span from the first input message to the last mouse message keeps the input in its order
// (what lies between is handled as it comes); the mouse hover and leave follow.
const Range kInputSpans[] = {{WM_NCMOUSEMOVE, WM_MOUSELAST}, {WM_NCMOUSEHOVER, WM_MOUSELEAVE}};

void HandleInput(HWND hHeld, std::vector<MSG>& held)
{
    for (const Range& range : kInputSpans) {
        MSG msg;
        for (int n = 0; n < 200 && PeekMessageA(&msg, nullptr, range.nFirst, range.nLast, PM_REMOVE); n++) {
            if (IsInput(msg.message) && IsHeldInput(msg, hHeld)) {
                held.push_back(msg);
                continue;
            }
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
}

// Puts the held input back in the queue, in its order, for the thread's own loop.
void ReleaseHeld(std::vector<MSG>& held)
{
    for (const MSG& msg : held) {
        if (msg.hwnd == nullptr)
            PostThreadMessageA(GetCurrentThreadId(), msg.message, msg.wParam, msg.lParam);
        else if (IsWindow(msg.hwnd))
            PostMessageA(msg.hwnd, msg.message, msg.wParam, msg.lParam);
    }
    held.clear();
}

bool IsClosePending()
{
    MSG msg;
    return PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE) ||
           PeekMessageA(&msg, nullptr, WM_CLOSE, WM_CLOSE, PM_NOREMOVE);
}

// Handles what waits in the handled ranges (paints and timers included); false when a close came.
bool HandleWaiting()
{
    for (const Range& range : kHandled) {
        MSG msg;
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
    return std::none_of(std::begin(kHandled), std::end(kHandled),
                        [nMessage](const Range& range) { return nMessage >= range.nFirst && nMessage <= range.nLast; });
}

bool IsPauseRunning()
{
    return g_nPauses > 0;
}

bool MaySystemCommandRun(UINT nCommand)
{
    UINT nKind = nCommand & 0xFFF0;
    if (nKind != SC_MOVE && nKind != SC_SIZE && nKind != SC_KEYMENU && nKind != SC_MOUSEMENU)
        return true;
    if (!IsGameMessageHandled() && !IsPauseRunning())
        return true;
    theLog.WriteLine("[MaySystemCommandRun] system command 0x%04X refused while the game pauses or handles a message",
                     nKind);
    return false;
}

PauseEnd PumpWait(int nMs, const std::function<bool()>& bOvertaken)
{
    if (nMs < 1)
        return PauseEnd::Elapsed;
    PauseCount pausing;
    DWORD dwStart = GetTickCount();
    for (;;) {
        if (!HandleWaiting())
            return PauseEnd::Closing;
        if (bOvertaken && bOvertaken())
            return PauseEnd::Overtaken;
        DWORD dwWaited = GetTickCount() - dwStart;
        if (dwWaited >= static_cast<DWORD>(nMs))
            return PauseEnd::Elapsed;
        Sleep(std::min(kStepMs, static_cast<DWORD>(nMs) - dwWaited));
    }
}

PauseEnd PumpWait(int nMs, const std::function<bool()>& bOvertaken, HWND hHeld, int nHoldMs)
{
    if (hHeld == nullptr)
        return PumpWait(nMs, bOvertaken);
    if (nMs < 1)
        return PauseEnd::Elapsed;
    PauseCount pausing;
    std::vector<MSG> held;
    DWORD dwStart = GetTickCount();
    PauseEnd end;
    for (;;) {
        HandleInput(hHeld, held);
        if (!HandleWaiting()) {
            end = PauseEnd::Closing;
            break;
        }
        if (bOvertaken && bOvertaken()) {
            end = PauseEnd::Overtaken;
            break;
        }
        DWORD dwWaited = GetTickCount() - dwStart;
        if (dwWaited >= static_cast<DWORD>(nMs)) {
            end = PauseEnd::Elapsed;
            break;
        }
        // Held input waits no longer than its bound and never runs inside the pause: the pause ends.
        if (!held.empty() && dwWaited >= static_cast<DWORD>(std::max(nHoldMs, 0))) {
            end = PauseEnd::Elapsed;
            break;
        }
        Sleep(std::min(kStepMs, static_cast<DWORD>(nMs) - dwWaited));
    }
    ReleaseHeld(held);
    return end;
}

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
