// The exports of QVPNG.dll, the PNG picture library. Memory results are movable global blocks (free them
// with GlobalFree).
#pragma once

#include <windows.h>

extern "C" {

// A DIB section of the picture: 32 bits when it has alpha (multiplied into the colours with
// bPremultiply, as AlphaBlend expects), else 24.
HBITMAP WINAPI LoadPNGFile(LPCSTR pszPath, int* pnWidth, int* pnHeight, BOOL* pbHasAlpha, BOOL bPremultiply);
HBITMAP WINAPI LoadPNGFromMem(const void* pData, DWORD dwSize, int* pnWidth, int* pnHeight, BOOL* pbHasAlpha,
                              BOOL bPremultiply);
// A bitmap as PNG (a 32-bit bitmap keeps its alpha channel).
HGLOBAL WINAPI WriteBmpToPNGMem(HBITMAP hBitmap, DWORD* pdwSize);
BOOL WINAPI WriteBmpToPNGFile(HBITMAP hBitmap, LPCSTR pszPath);
// Raw rows of 24 or 32 bits (bottom-up unless bTopDown) as PNG.
HGLOBAL WINAPI WriteImageDataToPNGMem(const void* pPixels, int nWidth, int nHeight, int nStride, int nBitsPerPixel,
                                      BOOL bTopDown, DWORD* pdwSize);

}
