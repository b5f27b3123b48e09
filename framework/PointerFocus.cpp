#include "PointerFocus.h"

#include "LogFile.h"

namespace {

HHOOK g_hMouseHook = nullptr;

bool CanActivate(HWND hWnd)
{
    return hWnd != nullptr && IsWindowVisible(hWnd) && IsWindowEnabled(hWnd) &&
           (GetWindowLongA(hWnd, GWL_EXSTYLE) & WS_EX_NOACTIVATE) == 0;
}

// Where the pointer was last seen moving over a window of the program.
POINT g_ptLast = {-1, -1};

// The pointer moved, and is over the window now as the X server sees it: a move the system makes up
// when windows change (at the place the pointer was last seen, perhaps over another program's
// window since) takes nothing.
bool PointerMovedOver(HWND hWnd, POINT pt)
{
    bool bMoved = pt.x != g_ptLast.x || pt.y != g_ptLast.y;
    g_ptLast = pt;
    POINT ptNow = {};
    RECT rc = {};
    return bMoved && GetCursorPos(&ptNow) && GetWindowRect(hWnd, &rc) && PtInRect(&rc, ptNow);
}

LRESULT CALLBACK OnMouse(int nCode, WPARAM wParam, LPARAM lParam)
{
    if (nCode == HC_ACTION && (wParam == WM_MOUSEMOVE || wParam == WM_NCMOUSEMOVE)) {
        const MOUSEHOOKSTRUCT* pMouse = reinterpret_cast<const MOUSEHOOKSTRUCT*>(lParam);
        HWND hTarget = PointerFocusTarget(pMouse->hwnd);
        if (hTarget != nullptr && PointerMovedOver(pMouse->hwnd, pMouse->pt))
            SetForegroundWindow(hTarget);
    }
    return CallNextHookEx(g_hMouseHook, nCode, wParam, lParam);
}

}  // namespace

bool IsBareDisplayPrefix()
{
    char szValue[16] = {};
    DWORD cbValue = sizeof(szValue);
    if (RegGetValueA(HKEY_CURRENT_USER, "Software\\Wine\\X11 Driver", "Managed", RRF_RT_REG_SZ, nullptr, szValue,
                     &cbValue) != ERROR_SUCCESS)
        return false;
    // The driver takes a value starting with y, t or 1 as true.
    char ch = szValue[0];
    return !(ch == 'y' || ch == 'Y' || ch == 't' || ch == 'T' || ch == '1');
}

HWND PointerFocusTarget(HWND hUnderPointer)
{
    if (hUnderPointer == nullptr)
        return nullptr;
    HWND hForeground = GetForegroundWindow();
    if (hForeground != nullptr && hForeground != GetDesktopWindow())
        return nullptr;
    HWND hTop = GetAncestor(hUnderPointer, GA_ROOTOWNER);
    if (hTop == nullptr)
        return nullptr;
    HWND hTarget = IsWindowEnabled(hTop) ? hTop : GetLastActivePopup(hTop);
    return CanActivate(hTarget) ? hTarget : nullptr;
}

bool InstallPointerFocus()
{
    if (g_hMouseHook != nullptr || !IsBareDisplayPrefix())
        return false;
    g_hMouseHook = SetWindowsHookExA(WH_MOUSE, OnMouse, nullptr, GetCurrentThreadId());
    if (g_hMouseHook == nullptr) {
        theLog.WriteLine("[InstallPointerFocus] the mouse hook cannot be set (%lu)", (unsigned long)GetLastError());
        return false;
    }
    return true;
}

void RemovePointerFocus()
{
    if (g_hMouseHook != nullptr)
        UnhookWindowsHookEx(g_hMouseHook);
    g_hMouseHook = nullptr;
}
