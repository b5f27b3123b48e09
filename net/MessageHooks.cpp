/*
 * Supplies the default hooks for messages and the wait window, plus a helper that ends captures
 * and menus in the main window. Resource ids are turned into text first, so DefaultResMessage ends
 * in the same log line as DefaultTextMessage. The wait window's handle is kept by the caller, who
 * passes it back to change the text or to close the window.
 */
#include "MessageHooks.h"

#include "LogFile.h"
#include "afxwin.h"

#include <stdio.h>

void LoadMessageString(UINT nStringId, char* pszText, int nSize)
{
    if (nSize <= 0)
        return;
    // A missing string 1234 yields the text "1234", so the buffer is still filled.
    if (LoadStringA(AfxGetResourceHandle(), nStringId, pszText, nSize) <= 0)
        snprintf(pszText, (size_t)nSize, "%u", nStringId);
}

int DefaultTextMessage(LPCSTR pszText, UINT nType, UINT nHelpId)
{
    // Boxes open only through the application's own hooks: without them nothing is shown.
    theLog.WriteLine("[DefaultTextMessage] no message box is installed; not shown: %s", pszText ? pszText : "");
    return 0;
}

int DefaultResMessage(UINT nStringId, UINT nType, UINT nHelpId)
{
    char szText[1024] = {};
    LoadMessageString(nStringId, szText, sizeof(szText));
    return DefaultTextMessage(szText, nType, nHelpId);
}

void* DefaultWaitShow(void* hWait, UINT nStringId)
{
    char szText[1024] = {};
    if (nStringId != 0)  // 0: the window without a text
        LoadMessageString(nStringId, szText, sizeof(szText));
    HWND hWnd = static_cast<HWND>(hWait);
    // A handle whose window is already gone leads to a new window, so the caller must keep the
    // returned handle.
    if (!hWnd || !IsWindow(hWnd)) {
        HWND hOwner = AfxGetMainWnd()->GetSafeHwnd();
        hWnd = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, "STATIC", "", WS_POPUP | WS_BORDER | SS_CENTER | SS_CENTERIMAGE,
                               0, 0, 320, 60, hOwner, nullptr, GetModuleHandleA(nullptr), nullptr);
        if (!hWnd)
            return nullptr;
        RECT rcWork = {};
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &rcWork, 0);
        // In a work area of 1920 by 1040 at the origin, the window lands at 800, 490.
        SetWindowPos(hWnd, nullptr, (rcWork.left + rcWork.right - 320) / 2, (rcWork.top + rcWork.bottom - 60) / 2, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    SetWindowTextA(hWnd, szText);
    // Shown without activation, so the focus stays where it is.
    ShowWindow(hWnd, SW_SHOWNOACTIVATE);
    // Paints at once, without waiting for the message loop, which may not run while the caller is
    // busy.
    UpdateWindow(hWnd);
    return hWnd;
}

void DefaultWaitClose(void* hWait)
{
    HWND hWnd = static_cast<HWND>(hWait);
    // The window may already be gone, for instance destroyed along with its owner.
    if (hWnd && IsWindow(hWnd))
        DestroyWindow(hWnd);
}

static BOOL CALLBACK PostCancelMode(HWND hWnd, LPARAM)
{
    // Posted, not sent, so a child that is slow to respond cannot hold up the caller.
    PostMessageA(hWnd, WM_CANCELMODE, 0, 0);
    // TRUE keeps the enumeration going to the next child.
    return TRUE;
}

void CancelModeOfMainWindow()
{
    HWND hMain = AfxGetMainWnd()->GetSafeHwnd();
    if (hMain)
        EnumChildWindows(hMain, PostCancelMode, 0);
}
