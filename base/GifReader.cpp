/*
 * Turns the first picture of a GIF into palette indices, delivered row by row or as an 8-bit DIB
 * section. Loading parses just the screen descriptor and the global colour table and keeps the
 * remaining bytes in the state. The first call that needs pixels walks those bytes, unpacks the
 * LZW data and builds the palette, and later calls reuse that result. Row reading and DIB creation
 * therefore change the state even though they look like queries, while the size query works
 * without any decoding. The holder class owns one state and frees it before it loads another.
 */
#include "GifReader.h"

#include <stdlib.h>
#include <string.h>

#include "FileSystem.h"

namespace {

const size_t kHeaderBytes = 13;         // signature, version and logical screen descriptor
const size_t kScreenBytes = 7;
// Checked before the pixel buffer is allocated: a descriptor of a few bytes can claim 65535 x
// 65535 pixels, which would be about 4 GB.
const long long kMaxPixels = 64ll * 1024 * 1024;

// Reads the logical screen descriptor and the global table from p (nSize bytes, starting with the
// descriptor) and keeps everything behind them. Null on a short block.
GifState* ParseScreen(const BYTE* p, size_t nSize)
{
    if (p == nullptr || nSize < kScreenBytes)
        return nullptr;
    // A plain delete is enough on the failure path below, because the palette handle is created
    // later, during decoding.
    GifState* pState = new GifState;
    // The 16-bit fields are little-endian and are put together from bytes, so p needs no
    // alignment: 0x40, 0x01 gives 320.
    pState->nScreenWidth = p[0] | (p[1] << 8);
    pState->nScreenHeight = p[2] | (p[3] << 8);
    // Example: 0xF7 means a global table, 8 bits of colour resolution, not sorted, and 1 << (7 +
    // 1) = 256 entries, so 768 table bytes follow.
    BYTE packed = p[4];
    pState->bGlobalTable = (packed & 0x80) != 0;
    pState->nColorResolution = ((packed >> 4) & 7) + 1;
    pState->bSorted = (packed & 0x08) != 0;
    pState->nGlobalTableSize = 1 << ((packed & 7) + 1);
    pState->nBackgroundIndex = p[5];
    size_t nPos = kScreenBytes;
    if (pState->bGlobalTable) {
        size_t nTable = 3 * (size_t)pState->nGlobalTableSize;
        // The subtraction cannot wrap, since nSize was found to be at least kScreenBytes.
        if (nSize - nPos < nTable) {
            delete pState;
            return nullptr;
        }
        pState->globalTable.assign(p + nPos, p + nPos + nTable);
        nPos += nTable;
        // An index outside the table leaves crBackground at 0, as does a file without a global
        // table.
        if (pState->nBackgroundIndex < pState->nGlobalTableSize) {
            const BYTE* e = &pState->globalTable[3 * pState->nBackgroundIndex];
            pState->crBackground = PALETTERGB(e[0], e[1], e[2]);
        }
    }
    pState->rest.assign(p + nPos, p + nSize);
    return pState;
}

// Collects the data sub-blocks from nPos on; false when the blocks run past the end.
bool ReadSubBlocks(const std::vector<BYTE>& bytes, size_t& nPos, std::vector<BYTE>* pOut)
{
    while (nPos < bytes.size()) {
        // A length byte precedes its data and a zero length ends the chain: 3 a b c 2 d e 0 yields
        // five bytes and leaves nPos behind the 0. When a block is cut off, the complete blocks
        // before it are already in pOut.
        size_t nLength = bytes[nPos++];
        if (nLength == 0)
            return true;
        if (bytes.size() - nPos < nLength)
            return false;
        if (pOut != nullptr)
            pOut->insert(pOut->end(), bytes.begin() + nPos, bytes.begin() + nPos + nLength);
        nPos += nLength;
    }
    return false;
}

// LZW decoding of the picture's data into pState->pixels (stored row order). Pixels the data does not
// reach stay 0.
bool DecodeLzw(GifState* pState, int nMinCodeSize, const std::vector<BYTE>& data)
{
    // Codes start one bit wider than this value and may reach 12 bits, so 11 is the largest size
    // that fits the 4096-entry tables.
    if (nMinCodeSize < 2 || nMinCodeSize > 11)
        return false;
    static const int kMaxCodes = 4096;
    std::vector<unsigned short> prefix(kMaxCodes);
    std::vector<BYTE> suffix(kMaxCodes);
    // A string is unpacked last pixel first, so it goes through this stack; the extra slot leaves
    // room for the final root pixel after the loop's check against kMaxCodes.
    std::vector<BYTE> stack(kMaxCodes + 1);
    pState->nCodeSize = nMinCodeSize;
    pState->nClearCode = 1 << nMinCodeSize;
    const int nEnd = pState->nClearCode + 1;
    pState->nNextCode = pState->nClearCode + 2;
    pState->nCodeWidth = nMinCodeSize + 1;

    size_t nOut = 0, nTotal = pState->pixels.size();
    size_t nBit = 0, nBits = data.size() * 8;
    int nPrev = -1;
    BYTE chFirst = 0;
    // Stops when the picture is full or too few bits remain for a whole code; both count as
    // success, so a short stream gives a partial picture.
    while (nOut < nTotal && nBit + pState->nCodeWidth <= nBits) {
        int nCode = 0;
        // Codes are packed from the lowest bit up and may straddle bytes. With 3-bit codes, the
        // third one takes bits 6 and 7 of the first byte and bit 0 of the second.
        for (int i = 0; i < pState->nCodeWidth; i++, nBit++)
            nCode |= ((data[nBit >> 3] >> (nBit & 7)) & 1) << i;
        if (nCode == pState->nClearCode) {
            // A clear code drops the strings by resetting the counter; old prefix and suffix
            // values may stay, because codes from nNextCode up are not looked up.
            pState->nCodeWidth = nMinCodeSize + 1;
            pState->nNextCode = pState->nClearCode + 2;
            nPrev = -1;
            continue;
        }
        if (nCode == nEnd)
            break;
        // The first code after a clear has no predecessor, so it must be a plain pixel value and
        // adds no table entry.
        if (nPrev < 0) {
            if (nCode >= pState->nClearCode)
                return false;
            pState->pixels[nOut++] = (BYTE)nCode;
            chFirst = (BYTE)nCode;
            nPrev = nCode;
            continue;
        }
        int nIn = nCode;
        int nTop = 0;
        // A code equal to nNextCode names the string that this very step is about to store: the
        // previous string plus its own first pixel. With a minimum size of 2, the codes 4 (clear),
        // 1, 6 give pixel 1, then 1 1. A larger code cannot be valid.
        if (nCode >= pState->nNextCode) {
            if (nCode > pState->nNextCode)
                return false;
            stack[nTop++] = chFirst;
            nCode = nPrev;
        }
        // Follows the prefix links back to a root pixel, which is the first pixel of the string
        // and becomes chFirst for the new entry.
        while (nCode >= pState->nClearCode) {
            if (nTop >= kMaxCodes)
                return false;
            stack[nTop++] = suffix[nCode];
            nCode = prefix[nCode];
        }
        stack[nTop++] = (BYTE)nCode;
        chFirst = (BYTE)nCode;
        while (nTop > 0 && nOut < nTotal)
            pState->pixels[nOut++] = stack[--nTop];
        // Once 4096 codes exist the table stays frozen at 12 bits until a clear code arrives.
        if (pState->nNextCode < kMaxCodes) {
            prefix[pState->nNextCode] = (unsigned short)nPrev;
            suffix[pState->nNextCode] = chFirst;
            pState->nNextCode++;
            // The width grows as soon as the next code needs another bit: with a minimum size of
            // 2, codes start at 3 bits and become 4 bits wide when nNextCode reaches 8.
            if (pState->nNextCode == (1 << pState->nCodeWidth) && pState->nCodeWidth < 12)
                pState->nCodeWidth++;
        }
        nPrev = nIn;
    }
    return true;
}

// Walks the blocks behind the screen to the first image descriptor and decodes that picture.
bool DecodeFirstPicture(GifState* pState)
{
    // Makes repeated calls cheap and keeps nNextRow and hPalette from being overwritten. After a
    // failure bDecoded stays false, so the next call walks the blocks again from the start.
    if (pState->bDecoded)
        return true;
    const std::vector<BYTE>& b = pState->rest;
    size_t nPos = 0;
    while (nPos < b.size()) {
        BYTE chIntroducer = b[nPos++];
        if (chIntroducer == 0x21) {
            if (nPos >= b.size())
                return false;
            nPos++;                     // the extension's label; its contents are not needed
            if (!ReadSubBlocks(b, nPos, nullptr))
                return false;
            continue;
        }
        if (chIntroducer != 0x2C)
            return false;               // the trailer (0x3B) or garbage: no picture
        if (b.size() - nPos < 9)
            return false;
        const BYTE* d = &b[nPos];
        // The first four descriptor bytes hold the picture's position on the screen, which is not
        // used; the result covers the picture alone, not the whole screen.
        int nWidth = d[4] | (d[5] << 8);
        int nHeight = d[6] | (d[7] << 8);
        BYTE packed = d[8];
        nPos += 9;
        if (nWidth == 0 || nHeight == 0 || (long long)nWidth * nHeight > kMaxPixels)
            return false;
        std::vector<BYTE> localTable;
        if (packed & 0x80) {
            size_t nTable = 3 * ((size_t)1 << ((packed & 7) + 1));
            if (b.size() - nPos < nTable)
                return false;
            localTable.assign(b.begin() + nPos, b.begin() + nPos + nTable);
            nPos += nTable;
        }
        if (nPos >= b.size())
            return false;
        int nMinCodeSize = b[nPos++];
        std::vector<BYTE> data;
        ReadSubBlocks(b, nPos, &data);  // a cut-off stream still gives the rows it holds
        pState->nWidth = nWidth;
        pState->nHeight = nHeight;
        pState->nStride = nWidth;
        pState->bInterlaced = (packed & 0x40) != 0;
        pState->pixels.assign((size_t)nWidth * nHeight, 0);
        if (!DecodeLzw(pState, nMinCodeSize, data))
            return false;

        // A local table takes precedence over the global one.
        const std::vector<BYTE>& table = !localTable.empty() ? localTable : pState->globalTable;
        pState->palette.clear();
        if (!table.empty()) {
            for (size_t i = 0; i + 2 < table.size(); i += 3)
                pState->palette.push_back({table[i], table[i + 1], table[i + 2], 0});
        } else {
            // Without a table in the file the display's palette is used. The vector is sized first
            // because the call writes into it; if the display reports no entries, the stock
            // palette fills what it has and the other entries stay black.
            pState->palette.assign(256, PALETTEENTRY{0, 0, 0, 0});
            HDC hdc = GetDC(nullptr);
            UINT n = GetSystemPaletteEntries(hdc, 0, 256, pState->palette.data());
            ReleaseDC(nullptr, hdc);
            if (n == 0)
                GetPaletteEntries((HPALETTE)GetStockObject(DEFAULT_PALETTE), 0, 256, pState->palette.data());
        }
        // LOGPALETTE already contains one entry, so this block is one entry larger than needed.
        std::vector<BYTE> logical(sizeof(LOGPALETTE) + pState->palette.size() * sizeof(PALETTEENTRY));
        LOGPALETTE* pLog = (LOGPALETTE*)logical.data();
        pLog->palVersion = 0x300;
        pLog->palNumEntries = (WORD)pState->palette.size();
        memcpy(pLog->palPalEntry, pState->palette.data(), pState->palette.size() * sizeof(PALETTEENTRY));
        pState->hPalette = CreatePalette(pLog);
        pState->nReadPos = nPos;
        pState->nNextRow = 0;
        pState->bDecoded = pState->hPalette != nullptr;
        return pState->bDecoded;
    }
    return false;
}

// The picture row that stored row i of an interlaced picture holds.
int DisplayRow(int i, int nHeight)
{
    // Interlaced rows are stored in four passes. For a height of 10 they are 0 8, then 4, then 2
    // 6, then 1 3 5 7 9: stored row 3 skips the two rows of pass 0 and the one of pass 1 and lands
    // on row 2.
    static const int kStart[4] = {0, 4, 2, 1};
    static const int kStep[4] = {8, 8, 4, 2};
    for (int nPass = 0; nPass < 4; nPass++) {
        int nRows = nHeight > kStart[nPass] ? (nHeight - kStart[nPass] + kStep[nPass] - 1) / kStep[nPass] : 0;
        if (i < nRows)
            return kStart[nPass] + i * kStep[nPass];
        i -= nRows;
    }
    return 0;
}

} // namespace

GifState* GifLoadMemory(const void* pBytes, DWORD nSize, BOOL bHeader)
{
    const BYTE* p = (const BYTE*)pBytes;
    if (p == nullptr)
        return nullptr;
    if (bHeader) {
        // Only the first four signature bytes are compared, so both 87a and 89a files pass.
        if (nSize < kHeaderBytes || memcmp(p, "GIF8", 4) != 0)
            return nullptr;
        return ParseScreen(p + 6, nSize - 6);
    }
    return ParseScreen(p, nSize);
}

GifState* GifLoadFile(LPCSTR pszPath)
{
    DWORD dwRead = 0;
    BYTE* pFile = pszPath != nullptr ? ReadFileRange(pszPath, &dwRead, 0, 0, 0, 0) : nullptr;
    if (pFile == nullptr)
        return nullptr;
    GifState* pState = GifLoadMemory(pFile, dwRead, TRUE);
    // The state holds its own copies of the bytes, so the file buffer can go at once, even when
    // parsing failed.
    free(pFile);
    return pState;
}

BOOL GifGetInfo(const GifState* pState, int* pnWidth, int* pnHeight, COLORREF* pcrBackground)
{
    if (pState == nullptr)
        return FALSE;
    if (pnWidth != nullptr)
        *pnWidth = pState->nScreenWidth;
    if (pnHeight != nullptr)
        *pnHeight = pState->nScreenHeight;
    if (pcrBackground != nullptr)
        *pcrBackground = pState->crBackground;
    return TRUE;
}

int GifReadRow(GifState* pState, BYTE* pRow, int nWidth)
{
    // A wrong width gives 0 without advancing, the same answer as the end of the picture or a
    // failed decode.
    if (pState == nullptr || pRow == nullptr || !DecodeFirstPicture(pState) || nWidth != pState->nWidth ||
        pState->nNextRow >= pState->nHeight)
        return 0;
    memcpy(pRow, &pState->pixels[(size_t)pState->nNextRow * pState->nStride], nWidth);
    pState->nNextRow++;
    return 1;
}

HBITMAP GifCreateDIB(GifState* pState)
{
    if (pState == nullptr || !DecodeFirstPicture(pState) || pState->palette.empty())
        return nullptr;
    std::vector<BYTE> info(sizeof(BITMAPINFOHEADER) + pState->palette.size() * sizeof(RGBQUAD));
    BITMAPINFOHEADER* pHeader = (BITMAPINFOHEADER*)info.data();
    pHeader->biSize = sizeof(BITMAPINFOHEADER);
    pHeader->biWidth = pState->nWidth;
    // A negative height makes the section top-down, so display row 0 lies at pBits.
    pHeader->biHeight = -pState->nHeight;
    pHeader->biPlanes = 1;
    pHeader->biBitCount = 8;
    pHeader->biCompression = BI_RGB;
    pHeader->biClrUsed = (DWORD)pState->palette.size();
    RGBQUAD* pTable = (RGBQUAD*)(pHeader + 1);
    for (size_t i = 0; i < pState->palette.size(); i++)
        pTable[i] = {pState->palette[i].peBlue, pState->palette[i].peGreen, pState->palette[i].peRed, 0};
    BYTE* pBits = nullptr;
    HDC hdc = GetDC(nullptr);
    HBITMAP hBitmap = CreateDIBSection(hdc, (BITMAPINFO*)pHeader, DIB_RGB_COLORS, (void**)&pBits, nullptr, 0);
    ReleaseDC(nullptr, hdc);
    if (hBitmap == nullptr)
        return nullptr;
    // DIB rows are padded to 4 bytes while the pixel buffer is not: a width of 5 takes 8 bytes
    // here, hence the copy row by row.
    int nDibStride = (pState->nWidth + 3) & ~3;
    for (int i = 0; i < pState->nHeight; i++) {
        int nRow = pState->bInterlaced ? DisplayRow(i, pState->nHeight) : i;
        memcpy(pBits + (size_t)nRow * nDibStride, &pState->pixels[(size_t)i * pState->nStride], pState->nWidth);
    }
    GdiFlush();
    return hBitmap;
}

void GifRelease(GifState* pState)
{
    if (pState == nullptr)
        return;
    // GifState has no destructor that would free the GDI palette, so it has to be deleted before
    // the state.
    if (pState->hPalette != nullptr)
        DeleteObject(pState->hPalette);
    delete pState;
}

BOOL CGifHolder::LoadFile(LPCSTR pszPath)
{
    // The old picture is dropped first, so a failed load leaves the holder empty.
    Release();
    m_pState = GifLoadFile(pszPath);
    return m_pState != nullptr;
}

BOOL CGifHolder::LoadMemory(const void* pBytes, DWORD nSize, BOOL bHeader)
{
    // The bytes passed in must not belong to the state held so far, which is freed here before
    // they are read.
    Release();
    m_pState = GifLoadMemory(pBytes, nSize, bHeader);
    return m_pState != nullptr;
}

void CGifHolder::Release()
{
    GifRelease(m_pState);
    m_pState = nullptr;
}

UINT GetWheelScrollLines()
{
    // The system may also report 0 (no wheel scrolling) or WHEEL_PAGESCROLL (a page at a time),
    // and both are passed on unchanged.
    UINT nLines = 0;
    if (!SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &nLines, 0))
        return 3;
    return nLines;
}
