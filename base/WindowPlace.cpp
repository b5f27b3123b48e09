/*
 * Finds a monitor's work area from a rectangle or a window, and fits a rectangle into such an area
 * by shrinking first and shifting afterwards.
 */
#include "WindowPlace.h"

namespace {

RECT MonitorWorkArea(HMONITOR hMonitor)
{
    MONITORINFO mi = {sizeof(mi)};
    if (hMonitor != nullptr && GetMonitorInfoA(hMonitor, &mi))
        return mi.rcWork;
    // No monitor to ask: the desktop's work area.
    RECT rcWork = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &rcWork, 0);
    return rcWork;
}

}  // namespace

RECT GetWorkAreaAt(const RECT& rc)
{
    return MonitorWorkArea(MonitorFromRect(&rc, MONITOR_DEFAULTTONEAREST));
}

RECT GetWorkAreaOf(HWND hWnd)
{
    return MonitorWorkArea(MonitorFromWindow(hWnd, MONITOR_DEFAULTTONEAREST));
}

RECT FitRectIntoArea(const RECT& rc, const RECT& rcArea)
{
    LONG cx = rc.right - rc.left, cy = rc.bottom - rc.top;
    LONG cxArea = rcArea.right - rcArea.left, cyArea = rcArea.bottom - rcArea.top;
    if (cx > cxArea)
        cx = cxArea;
    if (cy > cyArea)
        cy = cyArea;
    LONG x = rc.left, y = rc.top;
    // In an area from 0 to 1000, a span from 900 to 1200 moves to 700 to 1000.
    if (x + cx > rcArea.right)
        x = rcArea.right - cx;
    if (y + cy > rcArea.bottom)
        y = rcArea.bottom - cy;
    // The size was cut first, so moving to the left edge cannot push the right edge out again.
    if (x < rcArea.left)
        x = rcArea.left;
    if (y < rcArea.top)
        y = rcArea.top;
    return RECT{x, y, x + cx, y + cy};
}
