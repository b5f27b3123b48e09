// The Win32 side of the picture stand-ins: files through Win32, pictures to and from device-independent
// bitmaps and packed DIBs, byte blocks as movable global memory.
#pragma once

#include <windows.h>

#include <vector>

#include "FreeImageCodec.h"

namespace qvcodec {

bool ReadFileBytes(LPCSTR pszPath, std::vector<uint8_t>& out);
bool WriteFileBytes(LPCSTR pszPath, const std::vector<uint8_t>& bytes);

// A bottom-up DIB section of the picture's depth (24 or 32). With bPremultiply the colour channels of a
// 32-bit picture are multiplied by its alpha, as AlphaBlend expects.
HBITMAP CreateBitmapFromPicture(const Picture& picture, bool bPremultiply = false);
// The rectangle of a bitmap (whole bitmap when nWidth or nHeight is 0) as 24 bits, or 32 bits when the
// bitmap has 32 bits per pixel.
bool PictureFromBitmap(HBITMAP hBitmap, int x, int y, int nWidth, int nHeight, Picture& out);
// A packed DIB (header, colour table or masks, bits) of 8, 24 or 32 bits, uncompressed or with
// BI_BITFIELDS for 32 bits.
bool PictureFromPackedDib(const BITMAPINFO* pInfo, Picture& out);
// The bytes in a new movable global block; *pdwSize gets their count.
HGLOBAL GlobalFromBytes(const std::vector<uint8_t>& bytes, DWORD* pdwSize);
// The picture's rows top-down instead of bottom-up, or back.
void FlipRows(Picture& picture);

} // namespace qvcodec
