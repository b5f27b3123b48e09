// The main frame's size rules: its smallest size and the work-area test.
#include "MainFrame.h"

CRect CMainFrame::GetTaskbarRect()
{
    CRect rc(0, 0, 0, 0);
    HWND hTaskbar = ::FindWindowA("Shell_TrayWnd", nullptr);
    if (hTaskbar != nullptr)
        ::GetWindowRect(hTaskbar, &rc);
    return rc;
}

BOOL CMainFrame::CoversWorkArea(const RECT& rcWindow, int cxScreen, int cyScreen, const RECT& rcTaskbar)
{
    if (cxScreen < 801)
        return FALSE;
    int cxTaskbar = rcTaskbar.right - rcTaskbar.left;
    int cyTaskbar = rcTaskbar.bottom - rcTaskbar.top;
    int cxWork = cxScreen, cyWork = cyScreen;
    // A taskbar as high as the screen stands at a side and takes width, any other takes height. On
    // 1024 x 768 a 1024 x 28 bar leaves 1024 x 740; the empty rectangle of a missing taskbar takes
    // off nothing.
    if (cyTaskbar == cyScreen)
        cxWork -= cxTaskbar;  // docked left or right
    else
        cyWork -= cyTaskbar;
    return rcWindow.left == 0 && rcWindow.top == 0 && rcWindow.right == cxWork && rcWindow.bottom == cyWork;
}

CSize CMainFrame::ComputeMinTrackSize(int cxScreen, int cyScreen, int nTaskbarHeight)
{
    if (cyScreen > 768)
        return CSize(1024, 768);
    // Both limits must hold: 800 x 600 with a 28-pixel taskbar gives 800 x 572, but 1024 x 600
    // falls through to 1024 x 572.
    if (cxScreen < 801 && cyScreen < 601)
        return CSize(800, 600 - nTaskbarHeight);
    if (cyScreen == 768)
        return CSize(1024, 768 - nTaskbarHeight);
    return CSize(1024, cyScreen - nTaskbarHeight);
}
