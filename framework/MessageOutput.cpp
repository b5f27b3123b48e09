/*
 * Stateless wrappers over MFC and Win32 calls for the main window, the shell and the screen.
 */
#include "MessageOutput.h"

#include <afxwin.h>
#include <shellapi.h>
#include <stdlib.h>
#include <string.h>

#include "LogFile.h"
#include "MessageHooks.h"

void CancelModes()
{
    CancelModeOfMainWindow();
}

void SetStatusText(LPCSTR pszText)
{
    // The cast gives null both without a main window and for one that is not a frame; the text is
    // then dropped.
    CFrameWnd* pFrame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    if (pFrame != nullptr && pFrame->GetSafeHwnd() != nullptr)
        pFrame->SetMessageText(pszText);
}

void SetStatusTextRes(UINT nStringId)
{
    CString strText;
    strText.LoadString(nStringId);
    SetStatusText(strText);
}

HINSTANCE ShellOpen(LPCSTR pszTarget)
{
    return ::ShellExecuteA(nullptr, "open", pszTarget, nullptr, nullptr, SW_SHOW);
}

int IsLowColorDisplay()
{
    HWND hDesktop = ::GetDesktopWindow();
    if (hDesktop == nullptr)
        return 1;
    HDC hdc = ::GetDC(hDesktop);
    if (hdc == nullptr)
        return 1;
    // Depth is bits per plane times planes: 1 bit on 4 planes makes 4, a low-colour display.
    int nBits = ::GetDeviceCaps(hdc, BITSPIXEL) * ::GetDeviceCaps(hdc, PLANES);
    ::ReleaseDC(hDesktop, hdc);
    return nBits <= 8 ? 1 : 0;
}

int GetFullScreenWidth()
{
    return ::GetSystemMetrics(SM_CXFULLSCREEN);
}

int GetFullScreenHeight()
{
    // This is a maximized window's client height on the primary monitor, without caption and
    // taskbar.
    return ::GetSystemMetrics(SM_CYFULLSCREEN);
}
