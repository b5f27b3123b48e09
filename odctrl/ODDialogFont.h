// The font a control of the library takes from where it sits: the font of the dialog it is in,
// else (when asked) its parent's, else the icon-title font.
#pragma once

#include <windows.h>

void ODGetHostFont(HWND hWnd, BOOL bParentFallback, LOGFONTA* pFont);
