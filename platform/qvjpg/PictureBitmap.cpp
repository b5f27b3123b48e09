/*
 * Carries pictures between Win32 and the Picture form that the codec works on: files, HBITMAPs,
 * packed DIBs and global memory. On the way in, PictureFromBitmap and PictureFromPackedDib produce
 * 24 or 32 bits, the depths that Encode accepts. On the way out, CreateBitmapFromPicture and
 * GlobalFromBytes hand the caller an object it must free. Rows are bottom-up except after
 * FlipRows, and Picture does not record that a flip took place.
 */
#include "PictureBitmap.h"

#include <string.h>

#include <algorithm>

namespace qvcodec {

bool ReadFileBytes(LPCSTR pszPath, std::vector<uint8_t>& out)
{
    if (pszPath == nullptr)
        return false;
    HANDLE h = CreateFileA(pszPath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD dwSize = GetFileSize(h, nullptr);
    // Empty files and sizes of 1 GiB or more are refused before the buffer is allocated, and a
    // short read counts as failure.
    bool bOk = dwSize != INVALID_FILE_SIZE && dwSize > 0 && dwSize < 0x40000000;
    if (bOk) {
        out.resize(dwSize);
        DWORD dwRead = 0;
        bOk = ReadFile(h, out.data(), dwSize, &dwRead, nullptr) && dwRead == dwSize;
    }
    CloseHandle(h);
    return bOk;
}

bool WriteFileBytes(LPCSTR pszPath, const std::vector<uint8_t>& bytes)
{
    if (pszPath == nullptr)
        return false;
    HANDLE h = CreateFileA(pszPath, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD dwWritten = 0;
    bool bOk = WriteFile(h, bytes.data(), (DWORD)bytes.size(), &dwWritten, nullptr) && dwWritten == bytes.size();
    CloseHandle(h);
    // The partial file is removed only after the handle is closed, since the handle was opened
    // without sharing and would block the delete.
    if (!bOk)
        DeleteFileA(pszPath);
    return bOk;
}

HBITMAP CreateBitmapFromPicture(const Picture& picture, bool bPremultiply)
{
    if (picture.nWidth <= 0 || picture.nHeight <= 0 || (picture.nBitsPerPixel != 24 && picture.nBitsPerPixel != 32))
        return nullptr;
    BITMAPINFO bmi;
    memset(&bmi, 0, sizeof(bmi));
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = picture.nWidth;
    bmi.bmiHeader.biHeight = picture.nHeight;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = (WORD)picture.nBitsPerPixel;
    bmi.bmiHeader.biCompression = BI_RGB;
    void* pBits = nullptr;
    HBITMAP hBitmap = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &pBits, nullptr, 0);
    if (hBitmap == nullptr || pBits == nullptr)
        return hBitmap;
    size_t nBytes = (size_t)picture.Stride() * picture.nHeight;
    // The positive biHeight makes the section bottom-up with the same row padding as Picture, so
    // one block copy is enough.
    memcpy(pBits, picture.pixels.data(), std::min(nBytes, picture.pixels.size()));
    if (bPremultiply && picture.nBitsPerPixel == 32) {
        BYTE* p = (BYTE*)pBits;
        // Alpha stays as it is and scales the other three channels: 200 at alpha 128 becomes 200 *
        // 128 / 255 = 100.
        for (size_t i = 0; i + 3 < nBytes; i += 4) {
            p[i] = (BYTE)(p[i] * p[i + 3] / 255);
            p[i + 1] = (BYTE)(p[i + 1] * p[i + 3] / 255);
            p[i + 2] = (BYTE)(p[i + 2] * p[i + 3] / 255);
        }
    }
    GdiFlush();
    return hBitmap;
}

bool PictureFromBitmap(HBITMAP hBitmap, int x, int y, int nWidth, int nHeight, Picture& out)
{
    BITMAP bm;
    if (hBitmap == nullptr || !GetObjectA(hBitmap, sizeof(bm), &bm))
        return false;
    if (nWidth <= 0 || nHeight <= 0) {
        x = y = 0;
        nWidth = bm.bmWidth;
        nHeight = bm.bmHeight;
    }
    // Subtracting x instead of adding it to nWidth avoids overflow. In a bitmap 100 wide, x 60
    // with width 50 fails because 50 is more than 40.
    if (x < 0 || y < 0 || nWidth > bm.bmWidth - x || nHeight > bm.bmHeight - y)
        return false;
    Picture whole;
    whole.nWidth = bm.bmWidth;
    whole.nHeight = bm.bmHeight;
    whole.nBitsPerPixel = bm.bmBitsPixel == 32 ? 32 : 24;
    whole.pixels.assign((size_t)whole.Stride() * whole.nHeight, 0);
    BITMAPINFO bmi;
    memset(&bmi, 0, sizeof(bmi));
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = whole.nWidth;
    bmi.bmiHeader.biHeight = whole.nHeight;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = (WORD)whole.nBitsPerPixel;
    bmi.bmiHeader.biCompression = BI_RGB;
    HDC hdc = GetDC(nullptr);
    // GetDIBits converts other depths to the 24 bits set above. It requires that hBitmap is not
    // selected into a device context during the call.
    int nLines = GetDIBits(hdc, hBitmap, 0, (UINT)whole.nHeight, whole.pixels.data(), &bmi, DIB_RGB_COLORS);
    ReleaseDC(nullptr, hdc);
    if (nLines != whole.nHeight)
        return false;
    whole.bHasAlpha = whole.nBitsPerPixel == 32;
    // When both sizes match, the range check has left only x = 0 and y = 0, so the buffer can be
    // moved without a crop.
    if (nWidth == whole.nWidth && nHeight == whole.nHeight) {
        out = std::move(whole);
        return true;
    }
    // Top-down coordinates over bottom-up rows.
    out.nWidth = nWidth;
    out.nHeight = nHeight;
    out.nBitsPerPixel = whole.nBitsPerPixel;
    out.bHasAlpha = whole.bHasAlpha;
    out.palette.clear();
    out.pixels.assign((size_t)out.Stride() * nHeight, 0);
    int nBytesPerPixel = whole.nBitsPerPixel / 8;
    for (int row = 0; row < nHeight; ++row) {
        // With a bitmap height of 10, y 2 and nHeight 3, the rectangle's top row is source row 7
        // and goes to target row 2.
        int nSourceRow = whole.nHeight - 1 - (y + row);
        int nTargetRow = nHeight - 1 - row;
        memcpy(&out.pixels[(size_t)nTargetRow * out.Stride()],
               &whole.pixels[(size_t)nSourceRow * whole.Stride() + (size_t)x * nBytesPerPixel], (size_t)nWidth * nBytesPerPixel);
    }
    return true;
}

bool PictureFromPackedDib(const BITMAPINFO* pInfo, Picture& out)
{
    if (pInfo == nullptr || pInfo->bmiHeader.biSize < sizeof(BITMAPINFOHEADER))
        return false;
    const BITMAPINFOHEADER& h = pInfo->bmiHeader;
    int nBits = h.biBitCount;
    bool bBitfields = h.biCompression == BI_BITFIELDS && nBits == 32;
    // The limits keep the row size within int and allow a negative height to be negated below.
    if (h.biWidth <= 0 || h.biHeight == 0 || h.biWidth > 32768 || h.biHeight > 32768 || h.biHeight < -32768 ||
        (h.biCompression != BI_RGB && !bBitfields) || (nBits != 8 && nBits != 24 && nBits != 32))
        return false;
    int nColors = nBits == 8 ? (h.biClrUsed > 0 && h.biClrUsed <= 256 ? (int)h.biClrUsed : 256) : 0;
    const BYTE* pTable = (const BYTE*)pInfo + h.biSize;
    // With BI_BITFIELDS a plain 40-byte header is followed by three 4-byte masks, while longer
    // headers contain them. An 8-bit DIB with biClrUsed 16 has its bits 64 bytes after the header.
    const BYTE* pBits = pTable + (bBitfields && h.biSize == sizeof(BITMAPINFOHEADER) ? 12 : nColors * 4);
    int nWidth = h.biWidth, nHeight = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    int nSourceStride = ((nWidth * nBits / 8) + 3) & ~3;
    out.nWidth = nWidth;
    out.nHeight = nHeight;
    out.nBitsPerPixel = nBits == 32 ? 32 : 24;
    // The fourth byte of 32-bit pixels is copied but not declared to be alpha.
    out.bHasAlpha = false;
    out.palette.clear();
    out.pixels.assign((size_t)out.Stride() * nHeight, 0);
    const RGBQUAD* pPalette = (const RGBQUAD*)pTable;
    for (int row = 0; row < nHeight; ++row) {
        // Rows of a top-down DIB (negative height) are turned bottom-up.
        int nSourceRow = h.biHeight < 0 ? nHeight - 1 - row : row;
        const BYTE* pSrc = pBits + (size_t)nSourceRow * nSourceStride;
        BYTE* pDst = &out.pixels[(size_t)row * out.Stride()];
        if (nBits == 8) {
            for (int x = 0; x < nWidth; ++x) {
                // An index beyond the table uses entry 0: with 16 colours, pixel value 20 is drawn
                // as colour 0.
                const RGBQUAD& c = pPalette[pSrc[x] < nColors ? pSrc[x] : 0];
                pDst[3 * x] = c.rgbBlue;
                pDst[3 * x + 1] = c.rgbGreen;
                pDst[3 * x + 2] = c.rgbRed;
            }
        } else {
            memcpy(pDst, pSrc, (size_t)nWidth * nBits / 8);
        }
    }
    return true;
}

HGLOBAL GlobalFromBytes(const std::vector<uint8_t>& bytes, DWORD* pdwSize)
{
    // A movable block of size 0 would be a discarded one that cannot be locked, hence one byte for
    // empty input; the count reported is still 0.
    HGLOBAL hGlobal = GlobalAlloc(GMEM_MOVEABLE, bytes.empty() ? 1 : bytes.size());
    if (hGlobal == nullptr)
        return nullptr;
    if (void* p = GlobalLock(hGlobal)) {
        memcpy(p, bytes.data(), bytes.size());
        GlobalUnlock(hGlobal);
    }
    if (pdwSize != nullptr)
        *pdwSize = (DWORD)bytes.size();
    return hGlobal;
}

void FlipRows(Picture& picture)
{
    int nStride = picture.Stride();
    std::vector<uint8_t> row((size_t)nStride);
    // The indexes close in on the middle: of 5 rows, 0 swaps with 4 and 1 with 3, and row 2 stays.
    // With one row or none the loop does not run.
    for (int top = 0, bottom = picture.nHeight - 1; top < bottom; ++top, --bottom) {
        memcpy(row.data(), &picture.pixels[(size_t)top * nStride], (size_t)nStride);
        memcpy(&picture.pixels[(size_t)top * nStride], &picture.pixels[(size_t)bottom * nStride], (size_t)nStride);
        memcpy(&picture.pixels[(size_t)bottom * nStride], row.data(), (size_t)nStride);
    }
}

} // namespace qvcodec
