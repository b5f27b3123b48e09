// Drawing and resource helpers of the owner-draw library.
#pragma once

#include <afxwin.h>

// The module that holds the library's own resources: the set one or, when none is set, the current
// module (then remembered).
HINSTANCE ODSetResourceHandle(HINSTANCE hInstance);
HINSTANCE ODGetResourceHandle();
// "ODRES_BITMAP", "ODRES_GIF", "ODRES_JPEG", "ODRES_PNG" for 0-3; null otherwise.
LPCSTR ODGetResTypeName(int nIndex);

// Mode 3 tiles the bitmap over the rectangle, mode 1 copies it at the top-left clipped to the
// rectangle, any other mode stretches it onto the rectangle.
void ODDrawBitmap(CDC* pDC, RECT* pRect, HBITMAP hBitmap, int nMode);

// A copy of the bitmap as a 32-bit top-down DIB section that the caller owns; none on failure.
HBITMAP ODCopyBitmap(HBITMAP hBitmap);

// The value of a hexadecimal text, upper-cased in place; other characters count as 0 digits.
UINT ODHexToUInt(char* pszText);
