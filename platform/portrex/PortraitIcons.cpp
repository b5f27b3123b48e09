// Each portrait is drawn, not stored: a round face on a clear background whose colour comes from the
// number, so every number has a face of its own that tells players apart.
#include "portrex.h"

namespace {

const int kSize = 32;

COLORREF FaceColour(int nIcon)
{
    static const COLORREF kColours[8] = {
        RGB(230, 80, 70),  RGB(70, 150, 230), RGB(80, 190, 90),  RGB(240, 190, 60),
        RGB(160, 90, 200), RGB(60, 190, 190), RGB(240, 130, 40), RGB(150, 150, 150),
    };
    return kColours[nIcon % 8];
}

// Shade of the face's rim for the number's eighth: the second of the two colour dimensions.
COLORREF RimColour(int nIcon)
{
    int nShade = 30 + (nIcon / 8) * 25;
    return RGB(nShade, nShade, nShade);
}

HICON MakePortrait(int nIcon)
{
    HDC hScreen = GetDC(nullptr);
    HDC hdc = CreateCompatibleDC(hScreen);
    HBITMAP hColour = CreateCompatibleBitmap(hScreen, kSize, kSize);
    ReleaseDC(nullptr, hScreen);
    HBITMAP hMask = CreateBitmap(kSize, kSize, 1, 1, nullptr);
    if (hdc == nullptr || hColour == nullptr || hMask == nullptr) {
        if (hdc)
            DeleteDC(hdc);
        if (hColour)
            DeleteObject(hColour);
        if (hMask)
            DeleteObject(hMask);
        return nullptr;
    }

    // Colour: black outside the face (shown through the mask), the face with its rim, two eyes.
    HGDIOBJ hOld = SelectObject(hdc, hColour);
    RECT rc = {0, 0, kSize, kSize};
    FillRect(hdc, &rc, (HBRUSH)GetStockObject(BLACK_BRUSH));
    HBRUSH hFace = CreateSolidBrush(FaceColour(nIcon));
    HPEN hRim = CreatePen(PS_SOLID, 2, RimColour(nIcon));
    HGDIOBJ hOldBrush = SelectObject(hdc, hFace);
    HGDIOBJ hOldPen = SelectObject(hdc, hRim);
    Ellipse(hdc, 1, 1, kSize - 1, kSize - 1);
    SelectObject(hdc, GetStockObject(BLACK_BRUSH));
    SelectObject(hdc, GetStockObject(BLACK_PEN));
    Ellipse(hdc, 10, 11, 14, 15);
    Ellipse(hdc, 18, 11, 22, 15);
    Arc(hdc, 9, 12, 23, 25, 9, 20, 23, 20);
    SelectObject(hdc, hOldBrush);
    SelectObject(hdc, hOldPen);
    DeleteObject(hFace);
    DeleteObject(hRim);

    // Mask: white (transparent) outside the face, black on it.
    SelectObject(hdc, hMask);
    FillRect(hdc, &rc, (HBRUSH)GetStockObject(WHITE_BRUSH));
    SelectObject(hdc, GetStockObject(BLACK_BRUSH));
    SelectObject(hdc, GetStockObject(BLACK_PEN));
    Ellipse(hdc, 1, 1, kSize - 1, kSize - 1);
    SelectObject(hdc, hOld);
    DeleteDC(hdc);

    ICONINFO ii = {};
    ii.fIcon = TRUE;
    ii.hbmMask = hMask;
    ii.hbmColor = hColour;
    HICON hIcon = CreateIconIndirect(&ii);
    DeleteObject(hColour);
    DeleteObject(hMask);
    return hIcon;
}

}  // namespace

extern "C" HICON WINAPI GetIcon(int nIcon)
{
    if (nIcon < 0 || nIcon >= kPortraitCount)
        return nullptr;
    return MakePortrait(nIcon);
}
