/*
 * Makes GDI bitmaps from picture bytes and checks packed DIBs held in memory.
 * CreateDIBFromBMPBytes rewrites either kind of header as a 40-byte info header followed by masks
 * and 4-byte colours, works out where the pixels must lie, and only then creates a section to copy
 * or decode them into. The resource and file loaders share FromResOrFile, which gets the bytes and
 * hands them to a decode function. BitmapFromMemory is the decoder that chooses by the first two
 * bytes. Offsets and sizes are summed in 64 bits, so a huge header value cannot wrap past a length
 * check.
 */
#include "BmpReader.h"

#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

#include "FileSystem.h"
#include "FreeImageShim.h"
#include "LogFile.h"
#include "QVBitmap.h"
#include "ResourceBytes.h"

// The structures are filled by memcpy straight from the file, so they must be packed. With natural
// alignment bfSize would move from offset 2 to 4 and each later field would be read from the wrong
// place.
static_assert(sizeof(BITMAPFILEHEADER) == 14, "the .bmp file header is 14 bytes");
static_assert(offsetof(BITMAPFILEHEADER, bfSize) == 2 && offsetof(BITMAPFILEHEADER, bfOffBits) == 10);
static_assert(sizeof(BITMAPCOREHEADER) == 12 && sizeof(BITMAPINFOHEADER) == 40);

namespace {

// Bytes of one uncompressed row of nWidth pixels of nBits, padded to 4 bytes.
unsigned long long RowBytes(LONG nWidth, WORD nBits)
{
    // Needs a positive width, which both callers check first. Three pixels of 24 bits are 72 bits:
    // (72 + 31) / 32 = 3 words, so 12 bytes hold 9 bytes of colour.
    return (((unsigned long long)nWidth * nBits + 31) / 32) * 4;
}

} // namespace

HBITMAP CreateDIBFromBMPBytes(const void* pBytes, DWORD nCount)
{
    const BYTE* p = (const BYTE*)pBytes;
    // 14 + 12 = 26 bytes is the least that lets the header size and a whole core header be read
    // below without another check.
    if (p == nullptr || nCount < sizeof(BITMAPFILEHEADER) + sizeof(BITMAPCOREHEADER))
        return nullptr;
    BITMAPFILEHEADER file;
    memcpy(&file, p, sizeof(file));
    // 0x4D42 is "BM" read as a little-endian word. The size must match exactly, so both a
    // truncated buffer and one with trailing bytes are refused.
    if (file.bfType != 0x4D42 || file.bfSize != nCount) {
        theLog.WriteLine("[CreateDIBFromBMPBytes] not a .bmp of %lu bytes", (unsigned long)nCount);
        return nullptr;
    }
    const BYTE* pDib = p + sizeof(file);
    DWORD nDib = nCount - (DWORD)sizeof(file);
    DWORD dwHeaderSize;
    memcpy(&dwHeaderSize, pDib, 4);

    // Everything is brought to an info header followed by 4-byte colour entries (or three masks).
    // Room for three masks and a full table: a bit-field header may carry both.
    std::vector<BYTE> info(sizeof(BITMAPINFOHEADER) + 3 * sizeof(DWORD) + 256 * sizeof(RGBQUAD));
    // The vector starts zeroed, so the fields that the core branch does not set, such as biClrUsed
    // and biSizeImage, are 0.
    BITMAPINFOHEADER* pHeader = (BITMAPINFOHEADER*)info.data();
    DWORD dwTableBytes = 0;
    if (dwHeaderSize == sizeof(BITMAPCOREHEADER)) {
        BITMAPCOREHEADER core;
        memcpy(&core, pDib, sizeof(core));
        pHeader->biSize = sizeof(BITMAPINFOHEADER);
        pHeader->biWidth = core.bcWidth;
        pHeader->biHeight = core.bcHeight;
        pHeader->biPlanes = core.bcPlanes;
        pHeader->biBitCount = core.bcBitCount;
        pHeader->biCompression = BI_RGB;
        // A core header carries no colour count, so the table is always full: 4 bits mean 16
        // entries of three bytes, 48 in all. A depth of 0 gives one entry here and is refused by
        // the depth check below.
        DWORD nColors = core.bcBitCount <= 8 ? 1u << core.bcBitCount : 0;
        dwTableBytes = nColors * 3;
        if (sizeof(core) + (unsigned long long)dwTableBytes > nDib)
            return nullptr;
        RGBQUAD* pTable = (RGBQUAD*)(pHeader + 1);
        const BYTE* pSource = pDib + sizeof(core);
        for (DWORD i = 0; i < nColors; i++) {
            pTable[i].rgbBlue = pSource[3 * i];
            pTable[i].rgbGreen = pSource[3 * i + 1];
            pTable[i].rgbRed = pSource[3 * i + 2];
        }
    } else if (dwHeaderSize >= sizeof(BITMAPINFOHEADER) && dwHeaderSize <= nDib) {
        // Only the first 40 bytes of a larger header are kept. biSize must then say 40, because
        // GDI looks for the masks and colours at that distance from the header.
        memcpy(pHeader, pDib, sizeof(BITMAPINFOHEADER));
        pHeader->biSize = sizeof(BITMAPINFOHEADER);
        WORD nBits = pHeader->biBitCount;
        DWORD nColors = pHeader->biClrUsed;
        // A count of 0, or one too large for the depth, means the full table: 8 bits with
        // biClrUsed 0 or 300 both give 256 entries.
        if (nBits <= 8 && (nColors == 0 || nColors > (1u << nBits)))
            nColors = nBits == 0 ? 0 : 1u << nBits;
        // The info buffer has room for 256 entries, so a larger optional palette of a deep picture
        // cannot be copied.
        if (nBits > 8 && nColors > 256)
            return nullptr;
        pHeader->biClrUsed = nColors;
        dwTableBytes = nColors * 4;
        // Bit fields describe 16- and 32-bit pixels only.
        if (pHeader->biCompression == BI_BITFIELDS && nBits != 16 && nBits != 32) {
            theLog.WriteLine("[CreateDIBFromBMPBytes] bit fields of %u-bit pixels", (unsigned)nBits);
            return nullptr;
        }
        // Masks follow a 40-byte header of a bit-field picture; larger headers hold them inside.
        DWORD dwMaskBytes = pHeader->biCompression == BI_BITFIELDS ? 12 : 0;
        // Masks inside a larger header sit at offset 40, which is also where GDI expects them
        // after a 40-byte one. They are copied separately from the table, and dwMaskBytes drops to
        // 0 because dwHeaderSize already counts them.
        if (dwMaskBytes != 0 && dwHeaderSize > sizeof(BITMAPINFOHEADER)) {
            if (dwHeaderSize < sizeof(BITMAPINFOHEADER) + 12)
                return nullptr;
            memcpy(pHeader + 1, pDib + sizeof(BITMAPINFOHEADER), 12);
            dwMaskBytes = 0;
            if ((unsigned long long)dwHeaderSize + dwTableBytes > nDib)
                return nullptr;
            memcpy((BYTE*)(pHeader + 1) + 12, pDib + dwHeaderSize, dwTableBytes);
        } else {
            if ((unsigned long long)dwHeaderSize + dwMaskBytes + dwTableBytes > nDib)
                return nullptr;
            memcpy(pHeader + 1, pDib + dwHeaderSize, dwMaskBytes + dwTableBytes);
        }
        // From here on the count includes masks that follow the header, as the lowest pixel offset
        // needs both: 14 + 40 + 12 = 66 for a bit-field picture without colours.
        dwTableBytes += dwMaskBytes;
    } else {
        return nullptr;
    }

    WORD nBits = pHeader->biBitCount;
    LONG nWidth = pHeader->biWidth;
    LONG nHeight = pHeader->biHeight;
    // A negative height means rows stored from the top down and is accepted. INT32_MIN is refused
    // because its magnitude does not fit a LONG.
    if (nWidth <= 0 || nHeight == 0 || nHeight == INT32_MIN || pHeader->biPlanes != 1 ||
        !(nBits == 1 || nBits == 4 || nBits == 8 || nBits == 16 || nBits == 24 || nBits == 32))
        return nullptr;
    unsigned long long nRows = nHeight < 0 ? -(long long)nHeight : nHeight;
    // A few bytes of header (or of runs) may claim gigabytes of pixels.
    if (!fimg::SizeAllowed((unsigned long long)nWidth, nRows)) {
        theLog.WriteLine("[CreateDIBFromBMPBytes] a picture of %ldx%lld is too large", (long)nWidth, (long long)nRows);
        return nullptr;
    }
    unsigned long long nImage;
    DWORD dwCompression = pHeader->biCompression;
    // Uncompressed pictures have a size that follows from their dimensions, so biSizeImage is
    // ignored. The length of run-length data cannot be derived that way, so there the header must
    // state it, and 0 is refused below.
    if (dwCompression == BI_RGB || dwCompression == BI_BITFIELDS)
        nImage = RowBytes(nWidth, nBits) * nRows;
    else if ((dwCompression == BI_RLE8 && nBits == 8) || (dwCompression == BI_RLE4 && nBits == 4))
        nImage = pHeader->biSizeImage;
    else
        return nullptr;
    if (nImage == 0 || nImage > 0x7FFFFFFF)
        return nullptr;

    // The bits start at the header's offset when it points behind the colour table, else right there.
    unsigned long long nMinOffset = sizeof(BITMAPFILEHEADER) + (dwHeaderSize == sizeof(BITMAPCOREHEADER)
                                                                    ? sizeof(BITMAPCOREHEADER)
                                                                    : (unsigned long long)dwHeaderSize) +
                                    dwTableBytes;
    // With a 40-byte header and 256 colours the lowest offset is 14 + 40 + 1024 = 1078. A smaller
    // bfOffBits is replaced by it, while a larger one skips the gap.
    unsigned long long nOffset = file.bfOffBits >= nMinOffset ? file.bfOffBits : nMinOffset;
    if (nOffset + nImage > nCount) {
        theLog.WriteLine("[CreateDIBFromBMPBytes] the bits lie beyond the %lu bytes", (unsigned long)nCount);
        return nullptr;
    }
    const BYTE* pBits = p + nOffset;

    HDC hdc = GetDC(nullptr);
    HBITMAP hBitmap = nullptr;
    void* pSectionBits = nullptr;
    if (dwCompression == BI_RGB || dwCompression == BI_BITFIELDS) {
        // The section gets the same signed height and row padding as the file, so its rows lie in
        // the same order and a single copy of nImage bytes fills it.
        hBitmap = CreateDIBSection(hdc, (BITMAPINFO*)pHeader, DIB_RGB_COLORS, &pSectionBits, nullptr, 0);
        if (hBitmap != nullptr)
            memcpy(pSectionBits, pBits, (size_t)nImage);
    } else {
        // Run-length pictures: an uncompressed section of the same depth, filled by GDI's decoder.
        std::vector<BYTE> plain(info);
        // Two descriptions are needed: this copy describes the uncompressed target, while pHeader
        // keeps the compression that SetDIBits must decode from.
        BITMAPINFOHEADER* pPlain = (BITMAPINFOHEADER*)plain.data();
        pPlain->biCompression = BI_RGB;
        pPlain->biSizeImage = 0;
        hBitmap = CreateDIBSection(hdc, (BITMAPINFO*)pPlain, DIB_RGB_COLORS, &pSectionBits, nullptr, 0);
        // Zero scan lines means the decoder failed, so the unfilled section is deleted rather than
        // returned.
        if (hBitmap != nullptr &&
            SetDIBits(hdc, hBitmap, 0, (UINT)nRows, pBits, (BITMAPINFO*)pHeader, DIB_RGB_COLORS) == 0) {
            DeleteObject(hBitmap);
            hBitmap = nullptr;
        }
    }
    ReleaseDC(nullptr, hdc);
    if (hBitmap == nullptr)
        theLog.WriteLine("[CreateDIBFromBMPBytes] cannot make a section of %ldx%ld at %u bits", (long)nWidth,
                         (long)nHeight, (unsigned)nBits);
    return hBitmap;
}

namespace {

// The bytes of a resource (with a module) or of a whole file (without one), decoded by decode.
HBITMAP FromResOrFile(HMODULE hModule, LPCSTR pszName, LPCSTR pszType, WORD wLanguage,
                      HBITMAP (*decode)(const void*, DWORD))
{
    if (pszName == nullptr)
        return nullptr;
    // Resource bytes are not freed here; only the buffer read from a file is.
    if (hModule != nullptr) {
        DWORD dwSize = 0;
        const BYTE* pData = FindResourceBytesEx(hModule, pszName, pszType, wLanguage, &dwSize);
        return pData != nullptr ? decode(pData, dwSize) : nullptr;
    }
    DWORD dwRead = 0;
    BYTE* pFile = ReadFileRange(pszName, &dwRead, 0, 0, 0, 0);
    if (pFile == nullptr)
        return nullptr;
    // The buffer is freed right after this call, so a decode function must return a bitmap that no
    // longer refers to its input.
    HBITMAP hBitmap = decode(pFile, dwRead);
    free(pFile);
    return hBitmap;
}

} // namespace

HBITMAP LoadDIBFromResOrFile(HMODULE hModule, LPCSTR pszName, LPCSTR pszType, WORD wLanguage)
{
    return FromResOrFile(hModule, pszName, pszType, wLanguage, CreateDIBFromBMPBytes);
}

// A packed DIB has no file header to say where the bits start, so the offset is computed: a
// 40-byte header of 8 bits with biClrUsed 0 gives 40 + 4 * 256 = 1064.
BOOL CheckPackedDib(const void* pDib, DWORD nSize, DWORD* pdwBitsOffset)
{
    if (pDib == nullptr || nSize < sizeof(BITMAPINFOHEADER))
        return FALSE;
    BITMAPINFOHEADER header;
    memcpy(&header, pDib, sizeof(header));
    WORD nBits = header.biBitCount;
    if (header.biSize < sizeof(BITMAPINFOHEADER) || header.biSize > nSize || header.biWidth <= 0 ||
        header.biHeight == 0 || header.biHeight == INT32_MIN ||
        !(nBits == 1 || nBits == 4 || nBits == 8 || nBits == 16 || nBits == 24 || nBits == 32))
        return FALSE;
    unsigned long long nColors = header.biClrUsed;
    if (nColors == 0 && nBits <= 8)
        nColors = 1u << nBits;
    if (nColors > 256)
        return FALSE;
    unsigned long long nOffset = header.biSize + 4 * nColors;
    // Larger headers hold the masks inside biSize, so 12 bytes are added only behind a 40-byte
    // one.
    if (header.biCompression == BI_BITFIELDS && header.biSize == sizeof(BITMAPINFOHEADER))
        nOffset += 12;
    unsigned long long nRows = header.biHeight < 0 ? -(long long)header.biHeight : header.biHeight;
    if (!fimg::SizeAllowed((unsigned long long)header.biWidth, nRows)) {
        theLog.WriteLine("[CheckPackedDib] a picture of %ldx%lld is too large", (long)header.biWidth, (long long)nRows);
        return FALSE;
    }
    unsigned long long nImage;
    if (header.biCompression == BI_RGB || header.biCompression == BI_BITFIELDS)
        nImage = RowBytes(header.biWidth, nBits) * nRows;
    else if (header.biCompression == BI_RLE8 || header.biCompression == BI_RLE4)
        nImage = header.biSizeImage;
    else
        return FALSE;
    // This also refuses run-length data whose header leaves biSizeImage at 0.
    if (nImage == 0 || nOffset + nImage > nSize)
        return FALSE;
    // Written only on success; the offset fits a DWORD because it is below nSize.
    if (pdwBitsOffset != nullptr)
        *pdwBitsOffset = (DWORD)nOffset;
    return TRUE;
}

HBITMAP BitmapFromMemory(const void* pBytes, DWORD nCount)
{
    const BYTE* p = (const BYTE*)pBytes;
    if (p == nullptr || nCount < 2)
        return nullptr;
    // The signature alone decides: bytes that start with BM but fail to decode are not tried with
    // the picture loader.
    if (p[0] == 'B' && p[1] == 'M')
        return CreateDIBFromBMPBytes(p, nCount);
    return LoadPictureFromBytes(p, nCount);
}

HBITMAP LoadBitmapFromResOrFile(HMODULE hModule, LPCSTR pszName, LPCSTR pszType, WORD wLanguage)
{
    return FromResOrFile(hModule, pszName, pszType, wLanguage, BitmapFromMemory);
}
