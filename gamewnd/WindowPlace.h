// Where a top-level window may stand: inside the desktop's work area. A saved place from a larger
// screen is moved (and, where it is larger than the work area, shrunk) so that the whole window shows.
#pragma once

#include <windows.h>

// The desktop's work area (the screen less the taskbar).
RECT GetWorkAreaRect();
// rc moved, and cut to the area's size where it is larger, so that it lies wholly inside rcArea.
RECT FitRectIntoArea(const RECT& rc, const RECT& rcArea);
