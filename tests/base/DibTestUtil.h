// Pictures made in the imaging tests and pixel reads of GDI bitmaps and DCs.
#pragma once

#include <windows.h>

#include <string.h>

#include <string>
#include <vector>

namespace dibtest {

// Every pixel of any bitmap (read back as 32 bits), top-down, as 0x00RRGGBB.
struct BitmapPixels
{
    int nWidth = 0, nHeight = 0;
    std::vector<DWORD> bits;
    explicit BitmapPixels(HBITMAP hBitmap)
    {
        BITMAP bm = {};
        if (GetObjectA(hBitmap, sizeof(bm), &bm) == 0)
            return;
        nWidth = bm.bmWidth;
        nHeight = bm.bmHeight;
        bits.resize((size_t)nWidth * nHeight);
        BITMAPINFO bmi = {};
        bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bmi.bmiHeader.biWidth = nWidth;
        bmi.bmiHeader.biHeight = -nHeight;
        bmi.bmiHeader.biPlanes = 1;
        bmi.bmiHeader.biBitCount = 32;
        HDC hdc = GetDC(nullptr);
        GetDIBits(hdc, hBitmap, 0, nHeight, bits.data(), &bmi, DIB_RGB_COLORS);
        ReleaseDC(nullptr, hdc);
        for (DWORD& v : bits)
            v &= 0xFFFFFF;
    }
    DWORD At(int x, int y) const { return bits[(size_t)y * nWidth + x]; }
};

// 0x00RRGGBB of pixel (x, y), top-down, of any bitmap.
inline COLORREF PixelOf(HBITMAP hBitmap, int x, int y)
{
    BitmapPixels pixels(hBitmap);
    if (x < 0 || y < 0 || x >= pixels.nWidth || y >= pixels.nHeight)
        return CLR_INVALID;
    DWORD v = pixels.At(x, y);
    return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

// A 32-bit top-down DIB section selected into its own memory DC: the canvas of the drawing tests.
struct Canvas
{
    HDC hdc = nullptr;
    HBITMAP hBitmap = nullptr;
    HGDIOBJ hOld = nullptr;
    DWORD* pBits = nullptr;
    int nWidth = 0, nHeight = 0;

    Canvas(int w, int h, COLORREF crFill = RGB(0, 0, 0)) : nWidth(w), nHeight(h)
    {
        BITMAPINFO bmi = {};
        bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bmi.bmiHeader.biWidth = w;
        bmi.bmiHeader.biHeight = -h;
        bmi.bmiHeader.biPlanes = 1;
        bmi.bmiHeader.biBitCount = 32;
        hdc = CreateCompatibleDC(nullptr);
        hBitmap = CreateDIBSection(hdc, &bmi, DIB_RGB_COLORS, (void**)&pBits, nullptr, 0);
        hOld = SelectObject(hdc, hBitmap);
        Fill(crFill);
    }
    ~Canvas()
    {
        SelectObject(hdc, hOld);
        DeleteObject(hBitmap);
        DeleteDC(hdc);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    void Fill(COLORREF cr)
    {
        GdiFlush();
        for (int i = 0; i < nWidth * nHeight; i++)
            pBits[i] = (GetRValue(cr) << 16) | (GetGValue(cr) << 8) | GetBValue(cr);
    }
    COLORREF At(int x, int y) const
    {
        GdiFlush();
        DWORD v = pBits[(size_t)y * nWidth + x];
        return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
    }
    void Set(int x, int y, COLORREF cr)
    {
        GdiFlush();
        pBits[(size_t)y * nWidth + x] = (GetRValue(cr) << 16) | (GetGValue(cr) << 8) | GetBValue(cr);
    }
};

// A 24-bit bitmap (DIB section) of w x h whose pixel (x, y) is pick(x, y).
template <typename F>
HBITMAP MakeBitmap24(int w, int h, F pick)
{
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = w;
    bmi.bmiHeader.biHeight = -h;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 24;
    BYTE* pBits = nullptr;
    HBITMAP hBitmap = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, (void**)&pBits, nullptr, 0);
    int nStride = (w * 3 + 3) & ~3;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            COLORREF cr = pick(x, y);
            BYTE* p = pBits + (size_t)y * nStride + 3 * x;
            p[0] = GetBValue(cr);
            p[1] = GetGValue(cr);
            p[2] = GetRValue(cr);
        }
    return hBitmap;
}

// The bytes of a .bmp file, bottom-up: 16 (5-5-5), 24 or 32 bits (alpha in the top byte of the
// colour), or 1, 4 or 8 bits with the given palette. pick gives the colour or the index of (x, y), top-down.
template <typename F>
std::string MakeBmpFile(int w, int h, int nBits, const std::vector<COLORREF>& palette, F pick)
{
    int nStride = ((w * nBits + 31) / 32) * 4;
    DWORD nTable = nBits <= 8 ? (DWORD)palette.size() * 4 : 0;
    DWORD nOffset = 14 + 40 + nTable;
    DWORD nSize = nOffset + (DWORD)nStride * h;
    std::string s(nSize, '\0');
    BYTE* p = (BYTE*)s.data();
    BITMAPFILEHEADER fh = {0x4D42, nSize, 0, 0, nOffset};
    memcpy(p, &fh, 14);
    BITMAPINFOHEADER ih = {};
    ih.biSize = 40;
    ih.biWidth = w;
    ih.biHeight = h;
    ih.biPlanes = 1;
    ih.biBitCount = (WORD)nBits;
    ih.biClrUsed = nBits <= 8 ? (DWORD)palette.size() : 0;
    memcpy(p + 14, &ih, 40);
    for (size_t i = 0; nBits <= 8 && i < palette.size(); i++) {
        BYTE* e = p + 54 + 4 * i;
        e[0] = GetBValue(palette[i]);
        e[1] = GetGValue(palette[i]);
        e[2] = GetRValue(palette[i]);
    }
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            BYTE* row = p + nOffset + (size_t)(h - 1 - y) * nStride;
            DWORD v = pick(x, y);
            if (nBits == 24 || nBits == 32) {
                BYTE* px = row + (nBits / 8) * x;
                px[0] = GetBValue(v);
                px[1] = GetGValue(v);
                px[2] = GetRValue(v);
                if (nBits == 32)
                    px[3] = (BYTE)(v >> 24);
            } else if (nBits == 16) {
                WORD w = (WORD)(((GetRValue(v) >> 3) << 10) | ((GetGValue(v) >> 3) << 5) | (GetBValue(v) >> 3));
                memcpy(row + 2 * x, &w, 2);
            } else if (nBits == 8) {
                row[x] = (BYTE)v;
            } else if (nBits == 4) {
                row[x / 2] |= (BYTE)((v & 0x0F) << ((x & 1) ? 0 : 4));
            } else {
                row[x / 8] |= (BYTE)((v & 1) << (7 - (x & 7)));
            }
        }
    return s;
}

} // namespace dibtest
