// Where a window may stand: inside the work area of its monitor. A saved place from a larger screen
// is moved (and, where it is larger than the work area, shrunk) so that the whole window shows; a
// drop-down list opens inside the work area of its control's monitor.
#pragma once

#include <windows.h>

// The work area (the monitor less the task bar) of the monitor that holds most of rc, else the
// nearest monitor.
RECT GetWorkAreaAt(const RECT& rc);
// The work area of the monitor that holds most of the window, else the nearest monitor.
RECT GetWorkAreaOf(HWND hWnd);
// rc moved, and cut to the area's size where it is larger, so that it lies wholly inside rcArea.
RECT FitRectIntoArea(const RECT& rc, const RECT& rcArea);
