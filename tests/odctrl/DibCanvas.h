// A 32-bit top-down DIB section selected into a memory DC, for reading back what was painted.
#pragma once

#include <afxwin.h>

struct CDibCanvas
{
    CDC dc;
    CBitmap bitmap;
    DWORD* pPixels = nullptr;
    int nWidth, nHeight;
    HGDIOBJ hOld = nullptr;

    CDibCanvas(int cx, int cy, COLORREF crFill = RGB(255, 255, 255)) : nWidth(cx), nHeight(cy)
    {
        BITMAPINFO bmi = {};
        bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bmi.bmiHeader.biWidth = cx;
        bmi.bmiHeader.biHeight = -cy;
        bmi.bmiHeader.biPlanes = 1;
        bmi.bmiHeader.biBitCount = 32;
        void* pBits = nullptr;
        bitmap.Attach(CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &pBits, nullptr, 0));
        pPixels = static_cast<DWORD*>(pBits);
        dc.CreateCompatibleDC(nullptr);
        hOld = dc.SelectObject(bitmap.GetSafeHandle());
        dc.FillSolidRect(0, 0, cx, cy, crFill);
    }
    ~CDibCanvas()
    {
        if (hOld)
            dc.SelectObject(hOld);
    }
    // The pixel as a COLORREF (0x00BBGGRR).
    COLORREF At(int x, int y) const
    {
        GdiFlush();
        DWORD v = pPixels[y * nWidth + x];
        return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
    }
};
