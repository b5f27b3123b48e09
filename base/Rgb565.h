// RGB565 pixels: red in bits 11-15, green in bits 5-10, blue in bits 0-4.
#pragma once

#include <windows.h>

// The top 5, 6 and 5 bits of red, green and blue.
inline WORD __stdcall RgbTo565(COLORREF cr)
{
    return (WORD)(((GetRValue(cr) >> 3) << 11) | ((GetGValue(cr) >> 2) << 5) | (GetBValue(cr) >> 3));
}

// Widened again by repeating the top bits in the low ones (0xFFFF is white).
inline COLORREF __stdcall Rgb565ToRgb(WORD w)
{
    int r = (w >> 11) & 0x1F, g = (w >> 5) & 0x3F, b = w & 0x1F;
    return RGB((r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2));
}
