// The exports of QVGIFTGA.dll: GIF animations and TGA pictures. A handle is an opaque pointer-sized
// value, 0 on failure, released with CloseGifHandle / CloseTGAHandle.
#pragma once

#include <windows.h>

typedef INT_PTR QVGIFHANDLE;
typedef INT_PTR QVTGAHANDLE;

extern "C" {

QVGIFHANDLE WINAPI LoadGifFile(LPCSTR pszPath);
// The third argument is reserved (0).
QVGIFHANDLE WINAPI LoadGifFromMem(const void* pData, DWORD dwSize, DWORD dwReserved);
void WINAPI CloseGifHandle(QVGIFHANDLE hGif);
// Logical screen size and background colour (COLORREF; CLR_INVALID when the file gives none).
BOOL WINAPI GetImageSize(QVGIFHANDLE hGif, int* pnWidth, int* pnHeight, COLORREF* pcrBackground);
// The next frame, while there is one (1; 0 after the last): a 32-bit DIB section of the whole screen with
// the earlier frames drawn in, a monochrome mask (white where transparent) when the frame is transparent
// or else none, its place and size, the transparent flag, the disposal method, the delay in milliseconds
// and the frame's number. The caller deletes both bitmaps.
int WINAPI GetNextImage(QVGIFHANDLE hGif, HBITMAP* phFrame, HBITMAP* phMask, int* pnX, int* pnY, int* pnWidth,
                        int* pnHeight, BOOL* pbTransparent, int* pnDisposal, int* pnDelayMs, int* pnIndex);
// Back to the first frame.
BOOL WINAPI Reset(QVGIFHANDLE hGif);
// A DIB section of the frame last delivered (the first before any); the caller deletes it.
HBITMAP WINAPI CreateCurrentBmp(QVGIFHANDLE hGif);
// The next frame's 32-bit bottom-up pixels (owned by the handle, valid until the next call), null after
// the last frame; it moves the same frame position as GetNextImage.
const void* WINAPI GetNextRawFrameData(QVGIFHANDLE hGif);
// The number of colours in the global colour table; *pnBackgroundIndex gets the colour of the
// background as an index into it (-1 when not found).
int WINAPI GetGlobalColorIndexTotal(QVGIFHANDLE hGif, int* pnBackgroundIndex);
// Copies up to nMax global colours as COLORREF values; the number copied.
int WINAPI GetGlobalColorIndexData(QVGIFHANDLE hGif, COLORREF* pColors, int nMax);

QVTGAHANDLE WINAPI LoadTGAFile(LPCSTR pszPath);
QVTGAHANDLE WINAPI LoadTgaFromMem(const void* pData, DWORD dwSize);
// A DIB section (24 bits, or 32 with alpha); the caller deletes it.
HBITMAP WINAPI CreateBitmapFromTGA(QVTGAHANDLE hTga);
void WINAPI CloseTGAHandle(QVTGAHANDLE hTga);
int WINAPI GetTgaWidth(QVTGAHANDLE hTga);
int WINAPI GetTgaHeight(QVTGAHANDLE hTga);
// Entries of the palette (0 without one) and bits per pixel as stored.
int WINAPI GetTgaPalNum(QVTGAHANDLE hTga);
int WINAPI GetTgaPixelDepth(QVTGAHANDLE hTga);
// The stored pixels, bottom-up rows padded to 4 bytes; the palette as COLORREF values; the alpha
// channel as one byte per pixel, bottom-up, unpadded (null without alpha). Owned by the handle.
const void* WINAPI GetTgaGetImageData(QVTGAHANDLE hTga);
const COLORREF* WINAPI GetTgaGetImagePalData(QVTGAHANDLE hTga);
const BYTE* WINAPI GetTgaGetImageAlphaData(QVTGAHANDLE hTga);

}
