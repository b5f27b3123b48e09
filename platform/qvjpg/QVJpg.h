// The exports of QVJPG.dll, the JPEG picture library (it decodes any picture the image library knows).
// Data handles are movable global memory blocks: lock with GetPointerFromHandleLock, unlock with
// UnLockDataHandle, free with FreeDataHandle.
#pragma once

#include <windows.h>

extern "C" {

// Pixels of a picture file or block: *phData a global block of rows (bottom-up unless bTopDown) of
// nBitsWanted bits (24 or 32; 0: 32 when the picture has alpha, else 24) padded to 4 bytes.
BOOL WINAPI LoadJpgFileImageData(LPCSTR pszPath, HGLOBAL* phData, int* pnWidth, int* pnHeight, int* pnBitsPerPixel,
                                 int* pnStride, int nBitsWanted, BOOL bTopDown);
BOOL WINAPI LoadJpgImageDataFromMem(const void* pData, DWORD dwSize, HGLOBAL* phData, int* pnWidth, int* pnHeight,
                                    int* pnBitsPerPixel, int* pnStride, int nBitsWanted, BOOL bTopDown);
// A DIB section of the picture, its size divided by nScale (1, 2, 4 or 8).
HBITMAP WINAPI LoadJpgFile(LPCSTR pszPath, int* pnWidth, int* pnHeight, int nScale, int nBitsWanted);
HBITMAP WINAPI LoadJpgFromMem(const void* pData, DWORD dwSize, int* pnWidth, int* pnHeight, int nScale, int nBitsWanted);
// Writes a rectangle of the bitmap (all of it when the size is 0) as a JPEG file of quality 1-100.
BOOL WINAPI WriteBitmapToJpeg(HBITMAP hBitmap, int x, int y, int nWidth, int nHeight, LPCSTR pszPath, int nQuality,
                              DWORD* pdwBytesWritten);
// A packed DIB (8, 24 or 32 bits) as a JPEG file, or as a global block with its size.
BOOL WINAPI WriteDibToJpeg(const BITMAPINFO* pDib, LPCSTR pszPath, int nQuality);
HGLOBAL WINAPI WriteDibToJpegMEM(const BITMAPINFO* pDib, int nQuality, DWORD* pdwSize);
void* WINAPI GetPointerFromHandleLock(HGLOBAL hData);
BOOL WINAPI UnLockDataHandle(HGLOBAL hData);
// Null when freed.
HGLOBAL WINAPI FreeDataHandle(HGLOBAL hData);

}
