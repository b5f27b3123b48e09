// The image library's calls used by CFIBitmap, behind plain types: the library's header is written for
// a non-Windows build and must not meet windows.h, so only this file's .cpp includes it.
#pragma once

#include <stddef.h>
#include <stdint.h>

struct FIBITMAP;

namespace fimg {

// Image types of the library (its FREE_IMAGE_TYPE values that the program meets).
enum ImageType
{
    kTypeUnknown = 0,
    kTypeBitmap = 1,        // standard bitmap: 1, 4, 8, 16, 24, 32 bits
    kTypeUint16 = 2,
    kTypeRgb16 = 9,
    kTypeRgba16 = 10,
};

// Format of bytes (by contents) or of a file name; -1 unknown.
int FormatOfMemory(const void* pData, size_t nSize);
int FormatOfName(const char* pszName);
bool CanRead(int nFormat);
// Pictures larger than this on a side or in pixels are refused before their pixels are allocated
// (by every decoder of picture files, this library's and the .bmp reader).
const unsigned long long kMaxSide = 16384;
const unsigned long long kMaxPixels = 32ull * 1024 * 1024;
inline bool SizeAllowed(unsigned long long nWidth, unsigned long long nHeight)
{
    return nWidth <= kMaxSide && nHeight <= kMaxSide && nWidth * nHeight <= kMaxPixels;
}
FIBITMAP* LoadMemory(int nFormat, const void* pData, size_t nSize);

FIBITMAP* Allocate(int nWidth, int nHeight, int nBitsPerPixel);
void Unload(FIBITMAP* p);
FIBITMAP* Clone(FIBITMAP* p);
// A new bitmap of 8, 24 or 32 bits; null for other depths or on failure.
FIBITMAP* ConvertTo(FIBITMAP* p, int nBitsPerPixel);

int Width(FIBITMAP* p);
int Height(FIBITMAP* p);
int BitsPerPixel(FIBITMAP* p);
int Pitch(FIBITMAP* p);
int Type(FIBITMAP* p);
uint8_t* Bits(FIBITMAP* p);
// Palette entries (blue, green, red, reserved) and their count (2^bits below 16 bits, else 0).
const uint8_t* Palette(FIBITMAP* p);
int PaletteSize(FIBITMAP* p);
// The BITMAPINFO the library keeps for the image (header and palette), as bytes.
void* Info(FIBITMAP* p);

bool IsTransparent(FIBITMAP* p);
// The transparency table (alpha per palette index) and its length.
const uint8_t* TransparencyTable(FIBITMAP* p, int* pnCount);
// Background colour as blue, green, red, reserved (reserved: palette index use, 1 = a plain colour).
bool GetBackground(FIBITMAP* p, uint8_t bgra[4]);
bool SetBackground(FIBITMAP* p, const uint8_t bgra[4]);

} // namespace fimg

namespace fimg {
// The colour of pixel (x, line) of an image of 16 bits or more (line counted bottom-up), as blue,
// green, red, alpha.
bool PixelColor(FIBITMAP* p, int x, int nLine, uint8_t bgra[4]);
} // namespace fimg
