/*
 * Measures the text with the font selected in the device context and, when it is too wide,
 * lengthens the kept beginning by whole characters while the dots still fit.
 */
#include "FitText.h"

#include <string.h>

#include "GbkText.h"

namespace {

int TextWidth(HDC hdc, LPCSTR psz, int nLength)
{
    SIZE size = {};
    ::GetTextExtentPoint32A(hdc, psz, nLength, &size);
    return size.cx;
}

}  // namespace

CString FitText(HDC hdc, LPCSTR pszText, int nWidth, int nMargin)
{
    if (pszText == nullptr)
        return CString();
    int nLength = (int)strlen(pszText);
    if (TextWidth(hdc, pszText, nLength) + nMargin <= nWidth)
        return pszText;

    // With width 100, margin 4 and dots 9 wide, 87 is left for text; a negative room keeps nFit at
    // 0.
    int nRoom = nWidth - nMargin - TextWidth(hdc, "...", 3);
    int nFit = 0;
    for (int i = 0; i < nLength;) {
        int nNext = i + (int)GbkCharLen(pszText + i);
        if (nNext > nLength || TextWidth(hdc, pszText, nNext) > nRoom)
            break;
        nFit = nNext;
        i = nNext;
    }
    return CString(pszText, nFit) + "...";
}
