/*
 * Wraps the FreeImage calls in functions on plain types that answer a null bitmap with null, 0 or
 * false. Bitmaps from LoadMemory, Allocate, Clone and ConvertTo belong to the caller and end in
 * Unload. The pointers from Bits, Palette, Info and TransparencyTable lead into the bitmap and die
 * with it.
 */
#include "FreeImageShim.h"

#include "FreeImageHeader.h"

namespace fimg {

int FormatOfMemory(const void* pData, size_t nSize)
{
    // The size is passed on as an int below, so anything above 0x7FFFFFFF is refused here.
    if (pData == nullptr || nSize == 0 || nSize > 0x7FFFFFFF)
        return FIF_UNKNOWN;
    // The stream reads the caller's bytes in place and does not own them; CloseMemory frees only
    // the stream.
    FIMEMORY* pMemory = FreeImage_OpenMemory((BYTE*)pData, (DWORD)nSize);
    if (pMemory == nullptr)
        return FIF_UNKNOWN;
    int nFormat = FreeImage_GetFileTypeFromMemory(pMemory, (int)nSize);
    FreeImage_CloseMemory(pMemory);
    return nFormat;
}

int FormatOfName(const char* pszName)
{
    return pszName != nullptr ? FreeImage_GetFIFFromFilename(pszName) : FIF_UNKNOWN;
}

bool CanRead(int nFormat)
{
    return nFormat != FIF_UNKNOWN && FreeImage_FIFSupportsReading((FREE_IMAGE_FORMAT)nFormat);
}

FIBITMAP* LoadMemory(int nFormat, const void* pData, size_t nSize)
{
    if (!CanRead(nFormat) || pData == nullptr || nSize == 0 || nSize > 0x7FFFFFFF)
        return nullptr;
    FIMEMORY* pMemory = FreeImage_OpenMemory((BYTE*)pData, (DWORD)nSize);
    if (pMemory == nullptr)
        return nullptr;
    // The size a header claims is checked before the pixels are allocated: a few bytes may claim
    // gigabytes, which the library would allocate and clear.
    FREE_IMAGE_FORMAT fif = (FREE_IMAGE_FORMAT)nFormat;
    if (FreeImage_FIFSupportsNoPixels(fif)) {
        FIBITMAP* pHeader = FreeImage_LoadFromMemory(fif, pMemory, FIF_LOAD_NOPIXELS);
        // A failed header load counts as 0 by 0, which SizeAllowed accepts, so the full load below
        // gives the verdict.
        unsigned long long nWidth = pHeader ? FreeImage_GetWidth(pHeader) : 0;
        unsigned long long nHeight = pHeader ? FreeImage_GetHeight(pHeader) : 0;
        if (pHeader)
            FreeImage_Unload(pHeader);
        // 16384 by 2048 is exactly 32 * 1024 * 1024 pixels and passes; 16384 by 2049 is refused.
        if (!SizeAllowed(nWidth, nHeight)) {
            FreeImage_CloseMemory(pMemory);
            return nullptr;
        }
        // The header load moved the stream position; the full load has to start at the first byte
        // again.
        FreeImage_SeekMemory(pMemory, 0, SEEK_SET);
    }
    FIBITMAP* p = FreeImage_LoadFromMemory(fif, pMemory, 0);
    FreeImage_CloseMemory(pMemory);
    return p;
}

FIBITMAP* Allocate(int nWidth, int nHeight, int nBitsPerPixel)
{
    if (nWidth <= 0 || nHeight <= 0)
        return nullptr;
    return FreeImage_Allocate(nWidth, nHeight, nBitsPerPixel);
}

void Unload(FIBITMAP* p)
{
    if (p != nullptr)
        FreeImage_Unload(p);
}

FIBITMAP* Clone(FIBITMAP* p)
{
    return p != nullptr ? FreeImage_Clone(p) : nullptr;
}

// The source stays as it is, and a source already of that depth is cloned, so both bitmaps need
// their own Unload.
FIBITMAP* ConvertTo(FIBITMAP* p, int nBitsPerPixel)
{
    if (p == nullptr)
        return nullptr;
    switch (nBitsPerPixel) {
    case 8: return FreeImage_ConvertTo8Bits(p);
    case 24: return FreeImage_ConvertTo24Bits(p);
    case 32: return FreeImage_ConvertTo32Bits(p);
    default: return nullptr;
    }
}

int Width(FIBITMAP* p) { return p != nullptr ? (int)FreeImage_GetWidth(p) : 0; }
int Height(FIBITMAP* p) { return p != nullptr ? (int)FreeImage_GetHeight(p) : 0; }
int BitsPerPixel(FIBITMAP* p) { return p != nullptr ? (int)FreeImage_GetBPP(p) : 0; }
// Bytes per line including padding to a multiple of 4: 5 pixels of 24 bits take 15 bytes, pitch
// 16.
int Pitch(FIBITMAP* p) { return p != nullptr ? (int)FreeImage_GetPitch(p) : 0; }
int Type(FIBITMAP* p) { return p != nullptr ? (int)FreeImage_GetImageType(p) : 0; }
// The first byte belongs to the bottom line of the picture.
uint8_t* Bits(FIBITMAP* p) { return p != nullptr ? FreeImage_GetBits(p) : nullptr; }
const uint8_t* Palette(FIBITMAP* p) { return p != nullptr ? (const uint8_t*)FreeImage_GetPalette(p) : nullptr; }

int PaletteSize(FIBITMAP* p)
{
    int nBits = BitsPerPixel(p);
    // 4 bits give 16 entries, 8 bits 256. A null bitmap has 0 bits, so the test stops before
    // FreeImage_GetPalette.
    return nBits > 0 && nBits < 16 && FreeImage_GetPalette(p) != nullptr ? 1 << nBits : 0;
}

void* Info(FIBITMAP* p) { return p != nullptr ? FreeImage_GetInfo(p) : nullptr; }

bool IsTransparent(FIBITMAP* p) { return p != nullptr && FreeImage_IsTransparent(p); }

const uint8_t* TransparencyTable(FIBITMAP* p, int* pnCount)
{
    *pnCount = p != nullptr ? (int)FreeImage_GetTransparencyCount(p) : 0;
    return p != nullptr ? FreeImage_GetTransparencyTable(p) : nullptr;
}

bool GetBackground(FIBITMAP* p, uint8_t bgra[4])
{
    RGBQUAD q;
    // On false, bgra is left untouched.
    if (p == nullptr || !FreeImage_HasBackgroundColor(p) || !FreeImage_GetBackgroundColor(p, &q))
        return false;
    bgra[0] = q.rgbBlue;
    bgra[1] = q.rgbGreen;
    bgra[2] = q.rgbRed;
    bgra[3] = q.rgbReserved;
    return true;
}

bool SetBackground(FIBITMAP* p, const uint8_t bgra[4])
{
    if (p == nullptr)
        return false;
    // The initialiser relies on the RGBQUAD field order blue, green, red, reserved.
    RGBQUAD q = {bgra[0], bgra[1], bgra[2], bgra[3]};
    return FreeImage_SetBackgroundColor(p, &q);
}

} // namespace fimg

namespace fimg {

bool PixelColor(FIBITMAP* p, int x, int nLine, uint8_t bgra[4])
{
    RGBQUAD q;
    // A negative coordinate turns into a huge unsigned one (-1 into 4294967295), which the library
    // rejects as outside the image.
    if (p == nullptr || !FreeImage_GetPixelColor(p, (unsigned)x, (unsigned)nLine, &q))
        return false;
    bgra[0] = q.rgbBlue;
    bgra[1] = q.rgbGreen;
    bgra[2] = q.rgbRed;
    bgra[3] = q.rgbReserved;
    return true;
}

} // namespace fimg
