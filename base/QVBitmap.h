// CQVBitmap: the program's general bitmap. A GDI bitmap with a raster operation and an optional palette
// (built for palette screens), loaded from .bmp files, other picture files through the system picture
// loader, BITMAP resources and "JPG", "JPEG" and "GIF" resources; drawn placed, centred, stretched,
// tiled or in nine parts, plain or with a mask that lies in the same bitmap.
#pragma once

#include <windows.h>

#include "afxwin.h"

// Flags of CQVBitmap::DrawEx.
enum : UINT
{
    QVBMP_CENTER_H = 1,     // centre horizontally in cx
    QVBMP_CENTER_V = 2,     // centre vertically in cy
    QVBMP_TILE = 4,         // tile the source over cx x cy
    QVBMP_STRETCH = 8,      // stretch the source to cx x cy (not with QVBMP_TILE)
    QVBMP_MASKED = 16,      // masked: without a source origin the right half of the bitmap is the mask
};

class CQVBitmap : public CBitmap
{
    DECLARE_DYNAMIC(CQVBitmap)
public:
    CQVBitmap();
    ~CQVBitmap() override;

    void SetRasterOp(DWORD dwRop) { m_dwRop = dwRop; }
    void SetPaletteBackground(BOOL bBackground) { m_bPaletteBackground = bBackground; }
    HPALETTE GetPalette() const { return m_hPalette; }
    int GetPaletteColors() const { return m_nPaletteColors; }

    // A packed DIB (info header, colour table, bits) made into a 32-bit DIB section (a bitmap of the
    // screen's form on a palette screen); the held bitmap is released first. 1 on success, 0 when the bitmap cannot be made.
    BOOL LoadFromDib(const void* pPackedDib, BOOL bFlag);
    // bFromDib 0: LoadBitmap from the resource module that holds the name; otherwise the BITMAP
    // resource's bytes of the current resource module through LoadFromDib.
    BOOL LoadFromResource(LPCSTR pszName, BOOL bFromDib);
    BOOL LoadFromResourceId(UINT nId, BOOL bFromDib) { return LoadFromResource(MAKEINTRESOURCEA(nId), bFromDib); }
    BOOL LoadFromModule(HMODULE hModule, LPCSTR pszName, BOOL bFromDib);
    // A path containing ".bmp" (any case) is read directly (dwLength 0: to the end of the file from
    // dwOffset); any other picture file goes through the system picture loader.
    BOOL LoadFromFile(LPCSTR pszPath, BOOL bFlag = FALSE, DWORD dwOffset = 0, DWORD dwLength = 0);

    // 0 when the bitmap is empty, else 1.
    BOOL DrawEx(CDC* pDC, int x, int y, int cx, int cy, UINT nFlags, const POINT* pSource = nullptr,
                const POINT* pMask = nullptr, const SIZE* pSourceSize = nullptr);
    BOOL Draw(CDC* pDC, int x, int y, UINT nFlags = 0, const POINT* pSource = nullptr, const POINT* pMask = nullptr,
              const SIZE* pSourceSize = nullptr)
    {
        return DrawEx(pDC, x, y, 0, 0, nFlags, pSource, pMask, pSourceSize);
    }
    // The rectangle's edges are inclusive: (0, 0, 9, 9) draws 10 x 10. Without a rectangle: the client
    // area of the DC's window.
    BOOL DrawInRect(CDC* pDC, const RECT* pRect, UINT nFlags = 0, const POINT* pSource = nullptr,
                    const POINT* pMask = nullptr, const SIZE* pSourceSize = nullptr);
    // Corners at their size, edges and (with bCentre) the centre tiled; the rectangle inflated by n.
    BOOL DrawNinePart(CDC* pDC, const RECT* pRect, int nInflate, BOOL bCentre);

    BOOL GetSize(SIZE* pSize) const;
    // The size of a .bmp file's picture from its headers alone (nothing decoded): FALSE for another
    // kind of file, a file shorter than its headers, no pixels or more than 65535 pixels a side.
    static BOOL ReadFileSize(LPCSTR pszPath, SIZE* pSize);
    // The same from a .bmp file's bytes already read (dwSize of them).
    static BOOL BmpFileBytesSize(const BYTE* pFile, DWORD dwSize, SIZE* pSize);
    // A .bmp file's bytes already read (dwSize of them) decoded as LoadFromFile decodes the file;
    // pszName names the picture for the tally of decodes and the log.
    BOOL LoadFromBmpFileBytes(LPCSTR pszName, const BYTE* pFile, DWORD dwSize);
    // How many of a .bmp file's first bytes hold its picture's size.
    static constexpr DWORD kBmpSizeHeaders = sizeof(BITMAPFILEHEADER) + 12;
    int RealizePaletteFor(CWnd* pWnd, CDC* pDC, BOOL bForceBackground);
    int RealizePaletteIn(CDC* pDC, BOOL bForceBackground);

private:
    void DeletePalette();
    void BuildPalette(const BITMAPINFOHEADER* pHeader);
    // A checked packed DIB of nSize bytes through LoadFromDib.
    BOOL LoadFromDibBytes(const BYTE* pDib, DWORD nSize);

    DWORD m_dwRop;
    BOOL m_bPaletteBackground;
    HPALETTE m_hPalette;
    int m_nPaletteColors;
};

// A bitmap of an image resource: kind 0 BITMAP, 1 "JPG", 2 "JPEG", 3 "GIF" (through the system picture
// loader); other kinds give none.
HBITMAP LoadPictureResource(HMODULE hModule, UINT nId, int nKind);
inline HBITMAP LoadJpegResource(HMODULE hModule, UINT nId, int nKind) { return LoadPictureResource(hModule, nId, nKind); }
// Picture bytes (JPEG, GIF, BMP...) decoded by the system picture loader into a 32-bit DIB section.
HBITMAP LoadPictureFromBytes(const void* pBytes, DWORD nSize);
