/*
 * Keeps a bitmap as one calloc block laid out like the body of a .bmp file, so the same bytes can
 * be handed to GDI or written to disk. Create sets up the block and the other methods work on it
 * in place. Draw adds a second copy, made when first needed: a DIB section selected into a memory
 * DC and refreshed from the block on each call. Clear releases both, and Create starts with it, so
 * pointers taken from GetBits or GetPalette die at either call.
 */
#include "ODDib.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "LogFile.h"

// The .bmp file layout.
static_assert(sizeof(BITMAPFILEHEADER) == 14, "file header");
static_assert(offsetof(BITMAPFILEHEADER, bfOffBits) == 10, "pixel offset");
static_assert(sizeof(BITMAPINFOHEADER) == 40, "info header");
static_assert(sizeof(RGBQUAD) == 4, "palette entry");

CODDib::CODDib() : m_header{}, m_pBlock(nullptr), m_hSection(nullptr), m_pSectionBits(nullptr), m_hMemDC(nullptr),
                   m_hOldBitmap(nullptr)
{
}

CODDib::~CODDib()
{
    Clear();
}

int CODDib::GetStride() const
{
    // Rows are padded to whole 32-bit units: 5 pixels at 8 bits give (40 + 31) / 32 = 2 units, so
    // 8 bytes.
    return ((m_header.biBitCount * m_header.biWidth + 31) / 32) * 4;
}

int CODDib::GetColorCount() const
{
    switch (m_header.biBitCount) {
    case 1:
        return 2;
    case 4:
        return 16;
    case 8:
        return 256;
    default:
        return 0;
    }
}

const RGBQUAD* CODDib::GetPalette() const
{
    // With no palette (more than 8 bits) this address is that of the first pixel row, so check
    // GetColorCount before reading entries.
    return m_pBlock ? (const RGBQUAD*)(m_pBlock + sizeof(BITMAPINFOHEADER)) : nullptr;
}

BYTE* CODDib::GetBits() const
{
    return m_pBlock ? m_pBlock + sizeof(BITMAPINFOHEADER) + GetColorCount() * sizeof(RGBQUAD) : nullptr;
}

DWORD CODDib::GetTotalSize() const
{
    if (!m_pBlock)
        return 0;
    return (DWORD)(sizeof(BITMAPINFOHEADER) + GetColorCount() * sizeof(RGBQUAD)) + m_header.biSizeImage;
}

BYTE* CODDib::Create(int nWidth, int nHeight, int nBitCount)
{
    Clear();
    if (nWidth <= 0 || nHeight <= 0 || nBitCount <= 0 || nBitCount > 32)
        return nullptr;
    m_header.biSize = sizeof(BITMAPINFOHEADER);
    m_header.biWidth = nWidth;
    m_header.biHeight = nHeight;
    m_header.biPlanes = 1;
    m_header.biBitCount = (WORD)nBitCount;
    m_header.biCompression = BI_RGB;
    long long llImage = (long long)GetStride() * nHeight;
    if (llImage > 0x7FFFFFFF) {
        theLog.WriteLine("[CODDib::Create] %d x %d is too large", nWidth, nHeight);
        m_header = BITMAPINFOHEADER{};
        return nullptr;
    }
    m_header.biSizeImage = (DWORD)llImage;
    size_t nSize = sizeof(BITMAPINFOHEADER) + GetColorCount() * sizeof(RGBQUAD) + m_header.biSizeImage;
    m_pBlock = (BYTE*)calloc(1, nSize);
    if (!m_pBlock) {
        m_header = BITMAPINFOHEADER{};
        return nullptr;
    }
    // The header in the block is what GDI and SaveBmp read; m_header is the copy the getters use.
    memcpy(m_pBlock, &m_header, sizeof(m_header));
    return m_pBlock;
}

void CODDib::Clear()
{
    // The section has to leave the memory DC before it is deleted, since GDI does not delete a
    // bitmap that is still selected.
    if (m_hMemDC) {
        SelectObject(m_hMemDC, m_hOldBitmap);
        DeleteDC(m_hMemDC);
        m_hMemDC = nullptr;
    }
    if (m_hSection) {
        DeleteObject(m_hSection);
        m_hSection = nullptr;
        m_pSectionBits = nullptr;
    }
    free(m_pBlock);
    m_pBlock = nullptr;
    m_header = BITMAPINFOHEADER{};
}

void CODDib::SetPaletteColor(int nIndex, BYTE r, BYTE g, BYTE b)
{
    if (!m_pBlock || nIndex < 0 || nIndex >= GetColorCount())
        return;
    RGBQUAD* pPalette = (RGBQUAD*)(m_pBlock + sizeof(BITMAPINFOHEADER));
    pPalette[nIndex] = RGBQUAD{b, g, r, 0};
}

void CODDib::SetGreyPalette()
{
    int nCount = GetColorCount();
    if (!nCount)
        return;
    for (int i = 0; i < nCount; ++i)
        SetPaletteColor(i, (BYTE)i, (BYTE)i, (BYTE)i);
    SetPaletteColor(0, 0, 0, 0);
    SetPaletteColor(nCount - 1, 255, 255, 255);
}

void CODDib::TintPalette(COLORREF color, int nPercent)
{
    if (!m_pBlock)
        return;
    if (nPercent > 100)
        nPercent = 100;
    if (nPercent < 0)
        nPercent = 0;
    RGBQUAD* pPalette = (RGBQUAD*)(m_pBlock + sizeof(BITMAPINFOHEADER));
    // Integer mix, rounded down: 200 moved 25 percent towards 100 is (200 * 75 + 100 * 25) / 100 =
    // 175.
    auto mix = [nPercent](BYTE c, BYTE t) { return (BYTE)((c * (100 - nPercent) + t * nPercent) / 100); };
    for (int i = 0; i < GetColorCount(); ++i) {
        pPalette[i].rgbRed = mix(pPalette[i].rgbRed, GetRValue(color));
        pPalette[i].rgbGreen = mix(pPalette[i].rgbGreen, GetGValue(color));
        pPalette[i].rgbBlue = mix(pPalette[i].rgbBlue, GetBValue(color));
    }
}

void CODDib::Fill(BYTE nIndex)
{
    // The value is a byte, not a pixel: at 4 bits one byte covers two pixels, so index 1
    // everywhere is 0x11.
    if (m_pBlock)
        memset(GetBits(), nIndex, m_header.biSizeImage);
}

void CODDib::SetPixel(int x, int y, BYTE nIndex)
{
    if (!m_pBlock || m_header.biBitCount != 8 || x < 0 || y < 0 || x >= GetWidth() || y >= GetHeight())
        return;
    // Rows are stored bottom-up: in a bitmap 10 high, y = 0 is stored row 9.
    GetBits()[(GetHeight() - y - 1) * GetStride() + x] = nIndex;
}

BOOL CODDib::CopyFrom(const CODDib& source)
{
    if (!source.m_pBlock)
        return FALSE;
    if (!Create(source.GetWidth(), source.GetHeight(), source.GetBitCount()))
        return FALSE;
    memcpy(m_pBlock, source.m_pBlock, source.GetTotalSize());
    return TRUE;
}

void CODDib::Draw(HDC hdc, int x, int y)
{
    if (!m_pBlock || !hdc)
        return;
    if (!m_hSection) {
        m_hSection = CreateDIBSection(hdc, (const BITMAPINFO*)m_pBlock, DIB_RGB_COLORS, &m_pSectionBits, nullptr, 0);
        if (!m_hSection)
            return;
    }
    // GDI may still hold batched drawing that reads the section; it must finish before the pixels
    // are overwritten.
    GdiFlush();
    memcpy(m_pSectionBits, GetBits(), m_header.biSizeImage);
    if (!m_hMemDC) {
        m_hMemDC = CreateCompatibleDC(hdc);
        m_hOldBitmap = SelectObject(m_hMemDC, m_hSection);
    }
    // Sets the colours of the section now selected in the memory DC, so it has to follow
    // SelectObject; it runs each time to pick up palette changes.
    if (GetColorCount())
        SetDIBColorTable(m_hMemDC, 0, (UINT)GetColorCount(), GetPalette());
    BitBlt(hdc, x, y, GetWidth(), GetHeight(), m_hMemDC, 0, 0, SRCCOPY);
}

int CODDib::SaveBmp(LPCSTR pszPath)
{
    if (!pszPath || !*pszPath || !m_pBlock)
        return 0;
    DWORD dwTotal = GetTotalSize();
    BITMAPFILEHEADER file = {};
    file.bfType = 0x4D42;
    file.bfSize = dwTotal + (DWORD)sizeof(BITMAPFILEHEADER);
    // For 8 bits: 14 + 40 + 256 * 4 = 1078.
    file.bfOffBits = (DWORD)(sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER) + GetColorCount() * sizeof(RGBQUAD));
    HANDLE hFile = CreateFileA(pszPath, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile == INVALID_HANDLE_VALUE) {
        theLog.WriteLine("[CODDib::SaveBmp] cannot create %s", pszPath);
        return 0;
    }
    DWORD dwHead = 0, dwBody = 0;
    BOOL bOk = WriteFile(hFile, &file, sizeof(file), &dwHead, nullptr) && dwHead == sizeof(file) &&
               WriteFile(hFile, m_pBlock, dwTotal, &dwBody, nullptr) && dwBody == dwTotal;
    CloseHandle(hFile);
    if (!bOk) {
        theLog.WriteLine("[CODDib::SaveBmp] short write to %s", pszPath);
        // Removes the partial file; the handle was opened without sharing, so it has to be closed
        // first.
        DeleteFileA(pszPath);
    }
    return bOk ? 1 : 0;
}
