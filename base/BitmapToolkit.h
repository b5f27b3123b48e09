// Free functions on GDI bitmaps shared by the skinned windows, the owner-drawn controls and the 16-bit
// surface: regions cut by a key colour, top-down DIB sections, copies and transparent draws, packed DIBs
// and .bmp files, the clipboard and image lists cut from a strip. The caller owns every returned handle
// (except the clipboard's own bitmap).
#pragma once

#include <windows.h>
#include <commctrl.h>

class CDC;

// The region of every pixel whose colour (compared as RGB565) differs from the key; null for a null
// bitmap, on failure and when every pixel is the key.
HRGN BitmapToRegion(HBITMAP hBitmap, COLORREF crKey);
// The same with the colour of the pixel (x, y) as the key.
HRGN BitmapToRegionByPixel(HBITMAP hBitmap, int x, int y);

// A top-down DIB section of 1, 2, 4, 8, 16 (RGB565 masks), 24 or 32 bits per pixel; palettes from the
// default palette. With ppBits the bits are handed back, without it they are cleared.
HBITMAP CreateTopDownDIB(int nWidth, int nHeight, int nBitsPerPixel, void** ppBits);
// A 32-bit top-down DIB section made straight from the rows of a packed DIB that CheckPackedDib
// accepted: uncompressed 1, 4, 8, 24 or 32 bits per pixel, each pixel written once in its final form
// (what SetDIBits into such a section gives, a colour index beyond the table black). Null for another
// form (the caller then converts through GDI) or when the section cannot be made.
HBITMAP CreateSection32FromDib(const BITMAPINFOHEADER* pHeader, const BYTE* pBits);
// The bits of a 32-bit DIB section with its row count and width (rows top-down, from the top row's
// address and the row step in pixels); false for any other bitmap, or when the way its rows run cannot
// be told. The caller must be the only one drawing with the section meanwhile (its first pixel is
// changed for a moment).
struct DibBits32
{
    DWORD* pTop;
    int nStep;  // pixels from one row to the next (negative for a bottom-up section)
    int cx, cy;
};
BOOL GetDibBits32(HBITMAP hBitmap, DibBits32* pBits);
// *prc cut to the part that the DC draws to on a surface of cxSurface x cySurface, when the DC's clip
// is at most one rectangle and it maps logical to device points one to one; false for another DC.
BOOL GetPlainClip(HDC hdc, int cxSurface, int cySurface, RECT* prc);

// Width and height of the bitmap; false (and 0 x 0) when they cannot be read.
BOOL GetBitmapSize(HBITMAP hBitmap, int* pnWidth, int* pnHeight);

// Copies (stretching when the sizes differ) a rectangle of hSource into a rectangle of hDest; null
// rectangles mean the whole bitmaps.
BOOL CopyBitmapToBitmap(HBITMAP hDest, HBITMAP hSource, HPALETTE hPalette, const RECT* pSource, const RECT* pDest);

// The bitmap drawn (BitBlt, so GDI converts it) into a DIB section of the given header and its bits
// (nBytes of them) copied to pBits. False when the section cannot be made or the copy fails.
BOOL CopyBitmapToBits(HBITMAP hBitmap, const BITMAPINFO* pInfo, void* pBits, size_t nBytes);

HBITMAP LoadBitmapFile(HINSTANCE hModule, LPCSTR pszFileName);

// The whole bitmap copied to (x, y).
BOOL DrawBitmapAt(HDC hdc, HBITMAP hBitmap, int x, int y);

// Draws the bitmap leaving the key colour out. Mode 1: mask with AND, picture with OR; mode 2: the
// picture alone with XOR. Width or height 0: the bitmap's size; negative sizes mirror. The target's
// background becomes white and its text colour black, or the grey-text colour with bGray (not restored).
BOOL DrawTransparentBitmap(HBITMAP hBitmap, COLORREF crKey, int nMode, HDC hdc, int x, int y, int nWidth,
                           int nHeight, BOOL bGray);

// A half-dark copy: 0x7F7F7F with AND at (x, y), then the source DC's content from (0, 0) with OR.
void DrawDarkened(CDC* pTarget, int x, int y, int nWidth, int nHeight, CDC* pSource);

// A packed DIB (info header, colour table, bits) in movable global memory; null for BI_BITFIELDS.
HGLOBAL BitmapToDIB(HBITMAP hBitmap, DWORD dwCompression, HPALETTE hPalette);
WORD DIBNumColors(const void* pDibHeader);
WORD DIBPaletteSize(const void* pDibHeader);
// Writes the packed DIB as a .bmp file; false when the file cannot be made or a write is short.
BOOL SaveDIBToFile(LPCSTR pszFileName, HGLOBAL hDib);
void FreeDIB(HGLOBAL hDib);
// Writes in pieces of 32768 bytes; the size, or 0 as soon as one write is short.
DWORD WriteFileChunked(HANDLE hFile, const void* pData, DWORD dwSize);
BOOL WriteBitmapFileHeader(HANDLE hFile, const BITMAPFILEHEADER* pHeader);

// The helpers' second names.
inline WORD DibPaletteSize(const BITMAPINFOHEADER* pHeader) { return DIBPaletteSize(pHeader); }
inline HGLOBAL BitmapToDib(HBITMAP hBitmap, DWORD dwFormat, HPALETTE hPalette)
{
    return BitmapToDIB(hBitmap, dwFormat, hPalette);
}
inline BOOL SaveDibFile(HGLOBAL hDib, LPCSTR pszFileName) { return SaveDIBToFile(pszFileName, hDib); }
inline void FreeDib(HGLOBAL hDib) { FreeDIB(hDib); }

// The clipboard's bitmap (still the clipboard's: do not delete it).
HBITMAP GetClipboardBitmap();
BOOL CopyBitmapToClipboard(HBITMAP hBitmap);

// An image list of the strip's cells of nCellWidth (8-bit colour with masks); with bMaskFromTopLeft the
// mask colour is the strip's top-left pixel. The strip stays the caller's.
HIMAGELIST CreateImageListFromStrip(HBITMAP hStrip, int nCellWidth, COLORREF crMask, BOOL bMaskFromTopLeft);
