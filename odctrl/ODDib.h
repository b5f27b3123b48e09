// A device-independent bitmap in memory (1, 4, 8 or more bits per pixel) with its palette: tinted,
// filled, drawn and saved as a .bmp file. One block holds the header, the palette and the bottom-up
// pixel rows.
#pragma once

#include <windows.h>

class CODDib
{
public:
    CODDib();
    virtual ~CODDib();

    CODDib(const CODDib&) = delete;
    CODDib& operator=(const CODDib&) = delete;

    // Frees what was held; the new block, or null.
    BYTE* Create(int nWidth, int nHeight, int nBitCount);
    void Clear();

    int GetWidth() const { return m_header.biWidth; }
    int GetHeight() const { return m_header.biHeight; }
    int GetStride() const;
    int GetBitCount() const { return m_header.biBitCount; }
    // 2, 16 or 256 palette entries for 1, 4 or 8 bits per pixel; 0 otherwise.
    int GetColorCount() const;
    BYTE* GetBits() const;
    // Header + palette + rows.
    DWORD GetTotalSize() const;
    const RGBQUAD* GetPalette() const;

    void SetPaletteColor(int nIndex, BYTE r, BYTE g, BYTE b);
    void SetGreyPalette();
    // Every palette component moves percent (at most 100) of the way to the colour's.
    void TintPalette(COLORREF color, int nPercent);
    void Fill(BYTE nIndex);
    // 8 bits per pixel; y counts from the top; outside the bitmap nothing happens.
    void SetPixel(int x, int y, BYTE nIndex);
    BOOL CopyFrom(const CODDib& source);
    void Draw(HDC hdc, int x, int y);
    // 1, or 0 for an empty path, no bitmap, a file that cannot be created or a short write.
    int SaveBmp(LPCSTR pszPath);

private:
    BITMAPINFOHEADER m_header;
    BYTE* m_pBlock;
    HBITMAP m_hSection;
    void* m_pSectionBits;
    HDC m_hMemDC;
    HGDIOBJ m_hOldBitmap;
};
