// The picture libraries "QVJPG.dll", "QVPNG.dll" and "QVGIFTGA.dll", bound lazily by file name on the
// first call of any of their functions (once: a failed binding is never retried). Each wrapper forwards
// its arguments unchanged and returns the export's result, or 0 when the library cannot be bound.
// Data handles and memory results are movable global blocks (GlobalLock / GlobalFree).
#pragma once

#include <windows.h>

BOOL BindJpgLibrary();
BOOL BindPngLibrary();
BOOL BindGifTgaLibrary();

// QVJPG.dll. Pixel rows are bottom-up unless bTopDown, of nBitsWanted bits (24, 32; 0 = by alpha).
BOOL LoadJpgFileImageData(LPCSTR pszPath, HGLOBAL* phData, int* pnWidth, int* pnHeight, int* pnBitsPerPixel,
                          int* pnStride, int nBitsWanted, BOOL bTopDown);
BOOL LoadJpgImageDataFromMem(const void* pData, DWORD dwSize, HGLOBAL* phData, int* pnWidth, int* pnHeight,
                             int* pnBitsPerPixel, int* pnStride, int nBitsWanted, BOOL bTopDown);
// A DIB section, its size divided by nScale (1, 2, 4, 8).
HBITMAP LoadJpgFile(LPCSTR pszPath, int* pnWidth, int* pnHeight, int nScale, int nBitsWanted);
HBITMAP LoadJpgFromMem(const void* pData, DWORD dwSize, int* pnWidth, int* pnHeight, int nScale, int nBitsWanted);
BOOL WriteBitmapToJpeg(HBITMAP hBitmap, int x, int y, int nWidth, int nHeight, LPCSTR pszPath, int nQuality,
                       DWORD* pdwBytesWritten);
BOOL WriteDibToJpeg(const BITMAPINFO* pDib, LPCSTR pszPath, int nQuality);
HGLOBAL WriteDibToJpegMEM(const BITMAPINFO* pDib, int nQuality, DWORD* pdwSize);
void* GetPointerFromHandleLock(HGLOBAL hData);
BOOL UnLockDataHandle(HGLOBAL hData);

// QVPNG.dll.
HBITMAP LoadPNGFromMem(const void* pData, DWORD dwSize, int* pnWidth, int* pnHeight, BOOL* pbHasAlpha,
                       BOOL bPremultiply);
HGLOBAL WriteBmpToPNGMem(HBITMAP hBitmap, DWORD* pdwSize);
BOOL WriteBmpToPNGFile(HBITMAP hBitmap, LPCSTR pszPath);
HGLOBAL WriteImageDataToPNGMem(const void* pPixels, int nWidth, int nHeight, int nStride, int nBitsPerPixel,
                               BOOL bTopDown, DWORD* pdwSize);

// One GIF animation of QVGIFTGA.dll, held by the library's handle.
class CGifImage
{
public:
    CGifImage() : m_hGif(0) {}
    virtual ~CGifImage() { Close(); }

    CGifImage(const CGifImage&) = delete;
    CGifImage& operator=(const CGifImage&) = delete;

    // 0 when loaded, 3 when the library is missing or the picture does not load.
    int LoadFile(LPCSTR pszPath);
    int LoadFromMemory(const void* pData, DWORD dwSize, DWORD dwReserved);
    // Releases the library's handle; returns the handle that was held.
    INT_PTR Close();

    // Logical screen size and background colour (CLR_INVALID when none).
    BOOL GetImageSize(int* pnWidth, int* pnHeight, COLORREF* pcrBackground);
    // The next frame (1 while one was delivered): frame bitmap, mask bitmap (or none), x, y, width,
    // height, transparent flag, disposal method, delay in milliseconds, frame number. The caller deletes
    // both bitmaps.
    int GetNextImage(HBITMAP* phFrame, HBITMAP* phMask, int* pnX, int* pnY, int* pnWidth, int* pnHeight,
                     BOOL* pbTransparent, int* pnDisposal, int* pnDelayMs, int* pnIndex);
    BOOL Reset();
    HBITMAP CreateCurrentBmp();
    const void* GetNextRawFrameData();
    int GetGlobalColorIndexTotal(int* pnBackgroundIndex);
    int GetGlobalColorIndexData(COLORREF* pColors, int nMax);

    INT_PTR GetHandle() const { return m_hGif; }

private:
    INT_PTR m_hGif;
};
