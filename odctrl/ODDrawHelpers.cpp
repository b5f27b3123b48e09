/*
 * Holds the module handle used for the library's resources in one file-level variable and offers
 * stateless helpers for painting, copying bitmaps and reading hex text. The bitmap functions query
 * their input with GetObject first and give up on a null or empty bitmap. The source bitmap must
 * not be selected into another DC while they run.
 */
#include "ODDrawHelpers.h"

#include <cctype>
#include <cstring>

namespace {

HINSTANCE s_hResource = nullptr;

}  // namespace

// Setting null makes the next ODGetResourceHandle look up the current module again.
HINSTANCE ODSetResourceHandle(HINSTANCE hInstance)
{
    HINSTANCE hOld = s_hResource;
    s_hResource = hInstance;
    return hOld;
}

HINSTANCE ODGetResourceHandle()
{
    if (!s_hResource)
        s_hResource = AfxGetInstanceHandle() ? AfxGetInstanceHandle() : GetModuleHandleA(nullptr);
    return s_hResource;
}

LPCSTR ODGetResTypeName(int nIndex)
{
    static const char* const s_apszNames[] = {"ODRES_BITMAP", "ODRES_GIF", "ODRES_JPEG", "ODRES_PNG"};
    return (nIndex >= 0 && nIndex < 4) ? s_apszNames[nIndex] : nullptr;
}

void ODDrawBitmap(CDC* pDC, RECT* pRect, HBITMAP hBitmap, int nMode)
{
    if (!pDC || !pRect || !hBitmap)
        return;
    BITMAP bm = {};
    if (!GetObjectA(hBitmap, sizeof(bm), &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0)
        return;
    CRect rc(*pRect);
    HDC hdcMem = CreateCompatibleDC(pDC->m_hDC);
    HGDIOBJ hOld = SelectObject(hdcMem, hBitmap);
    if (nMode == 3) {
        // Each copy is cut at the rectangle's right and bottom edges: nothing is drawn outside it.
        for (int y = rc.top; y < rc.bottom; y += bm.bmHeight) {
            int cy = rc.bottom - y < bm.bmHeight ? rc.bottom - y : bm.bmHeight;
            for (int x = rc.left; x < rc.right; x += bm.bmWidth) {
                // With a bitmap 40 wide and a rectangle 100 wide the copies are 40, 40 and 20.
                int cx = rc.right - x < bm.bmWidth ? rc.right - x : bm.bmWidth;
                BitBlt(pDC->m_hDC, x, y, cx, cy, hdcMem, 0, 0, SRCCOPY);
            }
        }
    } else if (nMode == 1) {
        int cx = rc.Width() < bm.bmWidth ? rc.Width() : bm.bmWidth;
        int cy = rc.Height() < bm.bmHeight ? rc.Height() : bm.bmHeight;
        BitBlt(pDC->m_hDC, rc.left, rc.top, cx, cy, hdcMem, 0, 0, SRCCOPY);
    } else {
        StretchBlt(pDC->m_hDC, rc.left, rc.top, rc.Width(), rc.Height(), hdcMem, 0, 0, bm.bmWidth, bm.bmHeight,
                   SRCCOPY);
    }
    SelectObject(hdcMem, hOld);
    DeleteDC(hdcMem);
}

HBITMAP ODCopyBitmap(HBITMAP hBitmap)
{
    BITMAP bm = {};
    if (!hBitmap || !GetObjectA(hBitmap, sizeof(bm), &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0)
        return nullptr;
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = bm.bmWidth;
    // A negative height asks for top-down rows; GetDIBits gets the same header, so its rows arrive
    // in that order.
    bmi.bmiHeader.biHeight = -bm.bmHeight;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    void* pBits = nullptr;
    HBITMAP hCopy = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &pBits, nullptr, 0);
    if (!hCopy)
        return nullptr;
    HDC hdcScreen = GetDC(nullptr);
    int nLines = GetDIBits(hdcScreen, hBitmap, 0, bm.bmHeight, pBits, &bmi, DIB_RGB_COLORS);
    ReleaseDC(nullptr, hdcScreen);
    // A partial read counts as failure; the section is freed because the caller gets no handle to
    // it.
    if (nLines != bm.bmHeight) {
        DeleteObject(hCopy);
        return nullptr;
    }
    return hCopy;
}

UINT ODHexToUInt(char* pszText)
{
    if (!pszText)
        return 0;
    for (char* p = pszText; *p; ++p)
        *p = (char)toupper((unsigned char)*p);
    UINT nValue = 0;
    UINT nWeight = 1;
    // Goes from the last digit with weights 1, 16, 256 and so on: 1A is 10 * 1 + 1 * 16 = 26.
    // After eight digits the 32-bit weight has wrapped to 0, so characters further left add
    // nothing.
    for (int i = (int)strlen(pszText) - 1; i >= 0; --i, nWeight *= 16) {
        char c = pszText[i];
        UINT nDigit = 0;
        if (c >= '0' && c <= '9')
            nDigit = (UINT)(c - '0');
        else if (c >= 'A' && c <= 'F')
            nDigit = (UINT)(c - 'A' + 10);
        nValue += nDigit * nWeight;
    }
    return nValue;
}
