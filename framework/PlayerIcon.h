// The players' portrait icons from the platform's icon library "portrex.dll" in the shared folder.
// The library is loaded for each call and freed again.
#pragma once

#include <windows.h>

// Draws the icon of the number at (x, y), 32 by 32 pixels. 0 for a negative number or when the
// library, its "GetIcon" or the icon is missing; else the result of the drawing.
BOOL DrawPlayerIcon(HDC hdc, int x, int y, int nIcon);
// A copy of the icon (the caller destroys it), or null.
HICON GetPlayerIcon(int nIcon);
