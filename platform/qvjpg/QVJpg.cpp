// QVJPG.dll over the image library. Nothing thrown leaves an export.
#include "QVJpg.h"

#include <vector>

#include "PictureBitmap.h"

using namespace qvcodec;

namespace {

// Shared by both image-data exports. *phData is cleared before decoding, so it stays null when a
// later step fails; the size outputs are written only on success, and each of them may be null.
// The caller frees the block with FreeDataHandle. Decode detects the format from the bytes, so the
// input is not limited to JPEG.
BOOL ImageData(const std::vector<uint8_t>& bytes, HGLOBAL* phData, int* pnWidth, int* pnHeight, int* pnBitsPerPixel,
               int* pnStride, int nBitsWanted, BOOL bTopDown)
{
    if (phData == nullptr)
        return FALSE;
    *phData = nullptr;
    Picture picture;
    if (!Decode(bytes.data(), bytes.size(), nBitsWanted, picture))
        return FALSE;
    // The flip has to come before the copy into global memory, which takes the rows in whatever
    // order they are in.
    if (bTopDown)
        FlipRows(picture);
    *phData = GlobalFromBytes(picture.pixels, nullptr);
    if (*phData == nullptr)
        return FALSE;
    if (pnWidth)
        *pnWidth = picture.nWidth;
    if (pnHeight)
        *pnHeight = picture.nHeight;
    if (pnBitsPerPixel)
        *pnBitsPerPixel = picture.nBitsPerPixel;
    if (pnStride)
        *pnStride = picture.Stride();
    return TRUE;
}

// Shared by both bitmap exports. An nScale of 2, 4 or 8 is honoured and other values keep the full
// size. The reported size is the scaled one: 640 by 480 with nScale 4 reports 160 by 120.
HBITMAP Bitmap(const std::vector<uint8_t>& bytes, int* pnWidth, int* pnHeight, int nScale, int nBitsWanted)
{
    Picture picture;
    if (!Decode(bytes.data(), bytes.size(), nBitsWanted, picture))
        return nullptr;
    if (nScale == 2 || nScale == 4 || nScale == 8) {
        if (!ScaleDown(picture, nScale))
            return nullptr;
    }
    HBITMAP hBitmap = CreateBitmapFromPicture(picture);
    if (hBitmap != nullptr) {
        if (pnWidth)
            *pnWidth = picture.nWidth;
        if (pnHeight)
            *pnHeight = picture.nHeight;
    }
    return hBitmap;
}

} // namespace

extern "C" BOOL WINAPI LoadJpgFileImageData(LPCSTR pszPath, HGLOBAL* phData, int* pnWidth, int* pnHeight,
                                            int* pnBitsPerPixel, int* pnStride, int nBitsWanted, BOOL bTopDown)
{
    try {
        std::vector<uint8_t> bytes;
        // An unreadable file returns before ImageData runs, so *phData then keeps the value it
        // had.
        if (!ReadFileBytes(pszPath, bytes))
            return FALSE;
        return ImageData(bytes, phData, pnWidth, pnHeight, pnBitsPerPixel, pnStride, nBitsWanted, bTopDown);
    } catch (...) {
        return FALSE;
    }
}

extern "C" BOOL WINAPI LoadJpgImageDataFromMem(const void* pData, DWORD dwSize, HGLOBAL* phData, int* pnWidth,
                                               int* pnHeight, int* pnBitsPerPixel, int* pnStride, int nBitsWanted,
                                               BOOL bTopDown)
{
    if (pData == nullptr || dwSize == 0)
        return FALSE;
    try {
        // The copy into a vector allocates and can throw, so it is made inside the try.
        std::vector<uint8_t> bytes((const uint8_t*)pData, (const uint8_t*)pData + dwSize);
        return ImageData(bytes, phData, pnWidth, pnHeight, pnBitsPerPixel, pnStride, nBitsWanted, bTopDown);
    } catch (...) {
        return FALSE;
    }
}

extern "C" HBITMAP WINAPI LoadJpgFile(LPCSTR pszPath, int* pnWidth, int* pnHeight, int nScale, int nBitsWanted)
{
    try {
        std::vector<uint8_t> bytes;
        if (!ReadFileBytes(pszPath, bytes))
            return nullptr;
        return Bitmap(bytes, pnWidth, pnHeight, nScale, nBitsWanted);
    } catch (...) {
        return nullptr;
    }
}

extern "C" HBITMAP WINAPI LoadJpgFromMem(const void* pData, DWORD dwSize, int* pnWidth, int* pnHeight, int nScale,
                                         int nBitsWanted)
{
    if (pData == nullptr || dwSize == 0)
        return nullptr;
    try {
        std::vector<uint8_t> bytes((const uint8_t*)pData, (const uint8_t*)pData + dwSize);
        return Bitmap(bytes, pnWidth, pnHeight, nScale, nBitsWanted);
    } catch (...) {
        return nullptr;
    }
}

extern "C" BOOL WINAPI WriteBitmapToJpeg(HBITMAP hBitmap, int x, int y, int nWidth, int nHeight, LPCSTR pszPath,
                                         int nQuality, DWORD* pdwBytesWritten)
{
    try {
        Picture picture;
        std::vector<uint8_t> bytes;
        // The order matters: the file is created only after the bitmap has been read and encoded,
        // so a rectangle out of range leaves an existing file untouched.
        if (!PictureFromBitmap(hBitmap, x, y, nWidth, nHeight, picture) || !Encode(picture, Format::Jpeg, nQuality, bytes) ||
            !WriteFileBytes(pszPath, bytes))
            return FALSE;
        if (pdwBytesWritten)
            *pdwBytesWritten = (DWORD)bytes.size();
        return TRUE;
    } catch (...) {
        return FALSE;
    }
}

extern "C" BOOL WINAPI WriteDibToJpeg(const BITMAPINFO* pDib, LPCSTR pszPath, int nQuality)
{
    try {
        Picture picture;
        std::vector<uint8_t> bytes;
        // Here too the file is opened last, and a DIB that is refused or cannot be encoded leaves
        // it alone.
        return PictureFromPackedDib(pDib, picture) && Encode(picture, Format::Jpeg, nQuality, bytes) &&
               WriteFileBytes(pszPath, bytes);
    } catch (...) {
        return FALSE;
    }
}

extern "C" HGLOBAL WINAPI WriteDibToJpegMEM(const BITMAPINFO* pDib, int nQuality, DWORD* pdwSize)
{
    try {
        Picture picture;
        std::vector<uint8_t> bytes;
        if (!PictureFromPackedDib(pDib, picture) || !Encode(picture, Format::Jpeg, nQuality, bytes))
            return nullptr;
        // *pdwSize is set only when the block was allocated. The caller owns the block and frees
        // it with FreeDataHandle.
        return GlobalFromBytes(bytes, pdwSize);
    } catch (...) {
        return nullptr;
    }
}

extern "C" void* WINAPI GetPointerFromHandleLock(HGLOBAL hData)
{
    // The pointer holds until the matching UnLockDataHandle; locks are counted, so each successful
    // one needs its own unlock.
    return hData ? GlobalLock(hData) : nullptr;
}

extern "C" BOOL WINAPI UnLockDataHandle(HGLOBAL hData)
{
    // GlobalUnlock also returns FALSE when it releases the last lock, so FALSE alone is no sign of
    // failure.
    return hData ? GlobalUnlock(hData) : FALSE;
}

extern "C" HGLOBAL WINAPI FreeDataHandle(HGLOBAL hData)
{
    // Null means the block was freed, and also comes back for a null handle; when freeing fails,
    // GlobalFree returns the handle itself.
    return hData ? GlobalFree(hData) : nullptr;
}
