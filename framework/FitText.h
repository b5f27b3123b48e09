// Fits a text into a width on a device context, cutting it from the end and adding "...".
#pragma once

#include <afx.h>

// The text itself when its width plus nMargin is at most nWidth; otherwise the longest beginning
// (never half a double-byte character) that, followed by "..." and the margin, fits ("..." alone
// when none does).
CString FitText(HDC hdc, LPCSTR pszText, int nWidth, int nMargin);
