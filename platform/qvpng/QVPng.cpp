// QVPNG.dll over the image library. Nothing thrown leaves an export.
#include "QVPng.h"

#include <string.h>

#include <vector>

#include "PictureBitmap.h"

using namespace qvcodec;

namespace {

// Shared by both loading exports. The output values are written only once the bitmap exists, so
// after a failure the caller's variables are unchanged. Each output pointer may be null.
// Exceptions pass through to the export's catch.
HBITMAP Load(const std::vector<uint8_t>& bytes, int* pnWidth, int* pnHeight, BOOL* pbHasAlpha, BOOL bPremultiply)
{
    Picture picture;
    if (!Decode(bytes.data(), bytes.size(), 0, picture))
        return nullptr;
    HBITMAP hBitmap = CreateBitmapFromPicture(picture, bPremultiply != FALSE);
    if (hBitmap != nullptr) {
        if (pnWidth)
            *pnWidth = picture.nWidth;
        if (pnHeight)
            *pnHeight = picture.nHeight;
        if (pbHasAlpha)
            *pbHasAlpha = picture.bHasAlpha;
    }
    return hBitmap;
}

} // namespace

extern "C" HBITMAP WINAPI LoadPNGFile(LPCSTR pszPath, int* pnWidth, int* pnHeight, BOOL* pbHasAlpha, BOOL bPremultiply)
{
    try {
        std::vector<uint8_t> bytes;
        if (!ReadFileBytes(pszPath, bytes))
            return nullptr;
        return Load(bytes, pnWidth, pnHeight, pbHasAlpha, bPremultiply);
    } catch (...) {
        return nullptr;
    }
}

extern "C" HBITMAP WINAPI LoadPNGFromMem(const void* pData, DWORD dwSize, int* pnWidth, int* pnHeight, BOOL* pbHasAlpha,
                                         BOOL bPremultiply)
{
    // Checked before the vector is built, since its constructor reads dwSize bytes from pData.
    if (pData == nullptr || dwSize == 0)
        return nullptr;
    try {
        std::vector<uint8_t> bytes((const uint8_t*)pData, (const uint8_t*)pData + dwSize);
        return Load(bytes, pnWidth, pnHeight, pbHasAlpha, bPremultiply);
    } catch (...) {
        return nullptr;
    }
}

extern "C" HGLOBAL WINAPI WriteBmpToPNGMem(HBITMAP hBitmap, DWORD* pdwSize)
{
    try {
        Picture picture;
        std::vector<uint8_t> bytes;
        if (!PictureFromBitmap(hBitmap, 0, 0, 0, 0, picture) || !Encode(picture, Format::Png, 0, bytes))
            return nullptr;
        return GlobalFromBytes(bytes, pdwSize);
    } catch (...) {
        return nullptr;
    }
}

extern "C" BOOL WINAPI WriteBmpToPNGFile(HBITMAP hBitmap, LPCSTR pszPath)
{
    try {
        Picture picture;
        std::vector<uint8_t> bytes;
        // The steps run from left to right and stop at the first failure, so WriteFileBytes is not
        // reached unless the whole PNG has been encoded.
        return PictureFromBitmap(hBitmap, 0, 0, 0, 0, picture) && Encode(picture, Format::Png, 0, bytes) &&
               WriteFileBytes(pszPath, bytes);
    } catch (...) {
        return FALSE;
    }
}

extern "C" HGLOBAL WINAPI WriteImageDataToPNGMem(const void* pPixels, int nWidth, int nHeight, int nStride,
                                                 int nBitsPerPixel, BOOL bTopDown, DWORD* pdwSize)
{
    // The size limits keep the row arithmetic within int: 32768 pixels of 32 bits are 1048576
    // bits. A stride may equal the bare pixel bytes, so 3 pixels of 24 bits need at least 9;
    // negative strides are refused.
    if (pPixels == nullptr || nWidth <= 0 || nHeight <= 0 || (nBitsPerPixel != 24 && nBitsPerPixel != 32) ||
        nWidth > 32768 || nHeight > 32768 || nStride < nWidth * nBitsPerPixel / 8)
        return nullptr;
    try {
        Picture picture;
        picture.nWidth = nWidth;
        picture.nHeight = nHeight;
        picture.nBitsPerPixel = nBitsPerPixel;
        // Alpha is decided by the depth alone; the pixel values are not examined.
        picture.bHasAlpha = nBitsPerPixel == 32;
        // Zero filling gives any padding at the row ends a fixed value, as the loop below copies
        // pixel bytes only.
        picture.pixels.assign((size_t)picture.Stride() * nHeight, 0);
        // Rows are copied one at a time because the caller's stride may differ from the picture's.
        // Padding after the caller's last row is never read.
        for (int row = 0; row < nHeight; ++row)
            memcpy(&picture.pixels[(size_t)row * picture.Stride()], (const BYTE*)pPixels + (size_t)row * nStride,
                   (size_t)nWidth * nBitsPerPixel / 8);
        // The picture keeps its rows bottom-up, so top-down input is reversed after the copy.
        if (bTopDown)
            FlipRows(picture);
        std::vector<uint8_t> bytes;
        if (!Encode(picture, Format::Png, 0, bytes))
            return nullptr;
        return GlobalFromBytes(bytes, pdwSize);
    } catch (...) {
        return nullptr;
    }
}
