// A self-contained GIF reader: the first picture of a GIF file or memory block decoded into 8-bit
// palette indices and made into a top-down 8-bit DIB section, without the image library.
#pragma once

#include <windows.h>

#include <vector>

// The state of one loaded GIF; made by GifLoadFile / GifLoadMemory, freed by GifRelease.
struct GifState
{
    int nScreenWidth = 0;
    int nScreenHeight = 0;
    BOOL bGlobalTable = FALSE;
    int nColorResolution = 0;           // bits 4-6 of the packed byte, plus one
    BOOL bSorted = FALSE;               // bit 3
    int nGlobalTableSize = 0;           // 2 to the power of (bits 0-2 plus one)
    int nBackgroundIndex = 0;
    COLORREF crBackground = 0;          // the table's entry as a palette-relative colour (0x02BBGGRR)
    std::vector<BYTE> globalTable;      // 3 bytes an entry
    std::vector<BYTE> rest;             // the file behind the header and the global table
    size_t nReadPos = 0;

    // The current (first) picture.
    int nWidth = 0;
    int nHeight = 0;
    int nStride = 0;                    // bytes per row of the index buffer (the width)
    BOOL bInterlaced = FALSE;
    std::vector<BYTE> pixels;           // rows in the order the file stores them
    int nNextRow = 0;                   // next row GifReadRow delivers
    BOOL bDecoded = FALSE;
    HPALETTE hPalette = nullptr;
    std::vector<PALETTEENTRY> palette;

    // The LZW decoder of the last decode.
    int nCodeSize = 0;
    int nClearCode = 0;
    int nNextCode = 0;
    int nCodeWidth = 0;
};

GifState* GifLoadFile(LPCSTR pszPath);
// bHeader: the block starts with the 6-byte signature and version; otherwise with the 7-byte logical
// screen descriptor.
GifState* GifLoadMemory(const void* pBytes, DWORD nSize, BOOL bHeader);
BOOL GifGetInfo(const GifState* pState, int* pnWidth, int* pnHeight, COLORREF* pcrBackground);
// The next row of the picture (in stored order: an interlaced picture's rows come pass by pass) as
// 8-bit indices; nWidth must be the picture's width. 1 while a row was delivered, 0 after the last.
int GifReadRow(GifState* pState, BYTE* pRow, int nWidth);
// An 8-bit top-down DIB section of the picture with the palette's colours; null without a picture.
HBITMAP GifCreateDIB(GifState* pState);
void GifRelease(GifState* pState);

// Holds one GIF state for its owner.
class CGifHolder
{
public:
    CGifHolder() = default;
    ~CGifHolder() { Release(); }
    CGifHolder(const CGifHolder&) = delete;
    CGifHolder& operator=(const CGifHolder&) = delete;

    BOOL LoadFile(LPCSTR pszPath);
    BOOL LoadMemory(const void* pBytes, DWORD nSize, BOOL bHeader);
    BOOL GetInfo(int* pnWidth, int* pnHeight, COLORREF* pcrBackground) const
    {
        return GifGetInfo(m_pState, pnWidth, pnHeight, pcrBackground);
    }
    int ReadRow(BYTE* pRow, int nWidth) { return GifReadRow(m_pState, pRow, nWidth); }
    HBITMAP CreateDIB() { return GifCreateDIB(m_pState); }
    void Release();
    GifState* GetState() const { return m_pState; }

private:
    GifState* m_pState = nullptr;
};

// The system's wheel-scroll line count; 3 when the query fails.
UINT GetWheelScrollLines();
