/*
 * Converts, cuts, draws and saves GDI bitmaps, mostly by selecting them into short-lived memory
 * DCs. CreateTopDownDIB makes the sections whose pixels the code reads or writes directly, and
 * CopyBitmapToBitmap lets GDI convert another bitmap's format into them, so BitmapToRegion scans a
 * single pixel layout whatever it is given. A bitmap can be selected into only one DC at a time,
 * so callers must pass bitmaps that no other DC holds. Where the processor reads pixels that GDI
 * has just drawn, GdiFlush comes first. Packed DIBs go from BitmapToDIB through SaveDIBToFile to
 * the chunked writer. The state kept here between calls is the table of row orders used by
 * GetDibBits32, guarded by its own lock.
 */
#include "BitmapToolkit.h"

#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <vector>

#include "LogFile.h"
#include "Rgb565.h"
#include "afxwin.h"

// The buffer in BitmapToRegion is sized as this header plus the rectangles, and the same sum is
// handed to ExtCreateRegion.
static_assert(sizeof(RGNDATAHEADER) == 32, "region header");
static_assert(sizeof(BITMAPFILEHEADER) == 14 && offsetof(BITMAPFILEHEADER, bfOffBits) == 10);

namespace {

// Rectangles collected before a flush. It sizes the buffer and also triggers the flush, so both
// uses must stay the same constant.
const int kRegionRects = 800;

// Joins the collected rectangles into hResult (made on the first call).
bool FlushRegion(RGNDATA* pData, HRGN* phResult)
{
    DWORD nRects = pData->rdh.nCount;
    // Nothing collected is a success that leaves the result alone, so a bitmap made of key pixels
    // alone ends with a null region and no error.
    if (nRects == 0)
        return true;
    HRGN hPart = ExtCreateRegion(nullptr, sizeof(RGNDATAHEADER) + nRects * sizeof(RECT), pData);
    if (hPart == nullptr)
        return false;
    // The first part becomes the result itself. Later parts are merged into it and deleted, so one
    // region handle is left at the end.
    if (*phResult == nullptr) {
        *phResult = hPart;
    } else {
        CombineRgn(*phResult, *phResult, hPart, RGN_OR);
        DeleteObject(hPart);
    }
    pData->rdh.nCount = 0;
    // An inverted box: any rectangle's left and top are smaller and its right and bottom larger,
    // so the first min and max after a flush take over its sides.
    SetRect(&pData->rdh.rcBound, 32767, 32767, 0, 0);
    return true;
}

// A memory DC compatible with the screen (made without asking the server for the screen's DC).
HDC ScreenMemoryDC()
{
    return CreateCompatibleDC(nullptr);
}

} // namespace

HRGN BitmapToRegion(HBITMAP hBitmap, COLORREF crKey)
{
    int nWidth = 0, nHeight = 0;
    if (hBitmap == nullptr || !GetBitmapSize(hBitmap, &nWidth, &nHeight))
        return nullptr;
    // Owned by the section: the pointer is valid until hSection is deleted.
    WORD* pBits = nullptr;
    HBITMAP hSection = CreateTopDownDIB(nWidth, nHeight, 16, (void**)&pBits);
    if (hSection == nullptr)
        return nullptr;
    // GDI converts the source to RGB565 here. Colours that differ only in the bits lost by this
    // conversion therefore count as the same colour in the scan.
    if (!CopyBitmapToBitmap(hSection, hBitmap, nullptr, nullptr, nullptr)) {
        DeleteObject(hSection);
        return nullptr;
    }
    // GDI may still hold the copy in its batch. Without the flush the loop below could read pixels
    // that are not drawn yet.
    GdiFlush();
    const WORD wKey = RgbTo565(crKey);
    // Rows are padded to four bytes: a width of 5 takes 10 bytes of pixels and a stride of 12.
    const int nStride = (nWidth * 2 + 3) & ~3;
    std::vector<BYTE> buffer(sizeof(RGNDATAHEADER) + kRegionRects * sizeof(RECT));
    RGNDATA* pData = (RGNDATA*)buffer.data();
    pData->rdh.dwSize = sizeof(RGNDATAHEADER);
    pData->rdh.iType = RDH_RECTANGLES;
    pData->rdh.nCount = 0;
    pData->rdh.nRgnSize = 0;
    SetRect(&pData->rdh.rcBound, 32767, 32767, 0, 0);
    RECT* pRects = (RECT*)pData->Buffer;
    HRGN hResult = nullptr;
    bool bOk = true;
    for (int y = 0; y < nHeight && bOk; y++) {
        const WORD* pRow = (const WORD*)((const BYTE*)pBits + (size_t)y * nStride);
        int x = 0;
        // Each pass skips key pixels and then takes the run of other pixels as one rectangle a row
        // high. With K for key and P for picture, the row K K P P K P gives the spans 2 to 4 and 5
        // to 6, the right side excluded.
        while (x < nWidth && bOk) {
            while (x < nWidth && pRow[x] == wKey)
                x++;
            int nStart = x;
            while (x < nWidth && pRow[x] != wKey)
                x++;
            // The row ended in key pixels, so there is no run; x equals nWidth and the loop ends.
            if (x == nStart)
                continue;
            RECT& rc = pRects[pData->rdh.nCount++];
            SetRect(&rc, nStart, y, x, y + 1);
            // ExtCreateRegion is given this box with the rectangles, so it must grow with each one
            // added.
            RECT& bound = pData->rdh.rcBound;
            bound.left = std::min(bound.left, rc.left);
            bound.top = std::min(bound.top, rc.top);
            bound.right = std::max(bound.right, rc.right);
            bound.bottom = std::max(bound.bottom, rc.bottom);
            // Flushing as soon as the last slot is used keeps the next index below kRegionRects.
            if (pData->rdh.nCount == kRegionRects)
                bOk = FlushRegion(pData, &hResult);
        }
    }
    // Hands over the last, partly filled batch.
    if (bOk)
        bOk = FlushRegion(pData, &hResult);
    DeleteObject(hSection);
    // A failed flush discards the parts joined so far: the caller gets the whole region or null,
    // not a piece of it.
    if (!bOk && hResult != nullptr) {
        DeleteObject(hResult);
        hResult = nullptr;
    }
    return hResult;
}

HRGN BitmapToRegionByPixel(HBITMAP hBitmap, int x, int y)
{
    if (hBitmap == nullptr)
        return nullptr;
    HDC hdc = ScreenMemoryDC();
    HGDIOBJ hOld = SelectObject(hdc, hBitmap);
    // Gives CLR_INVALID when the point lies outside the bitmap, which becomes a null region below.
    COLORREF crKey = GetPixel(hdc, x, y);
    // The bitmap must leave this DC before BitmapToRegion is called, since that selects it into
    // another one.
    SelectObject(hdc, hOld);
    DeleteDC(hdc);
    return crKey == CLR_INVALID ? nullptr : BitmapToRegion(hBitmap, crKey);
}

// Reads the source rows directly instead of drawing them. Nothing here checks that the colour
// table and the rows lie inside the caller's memory, so the DIB must have been validated before.
HBITMAP CreateSection32FromDib(const BITMAPINFOHEADER* pHeader, const BYTE* pBits)
{
    const int nBits = pHeader->biBitCount;
    if (pHeader->biCompression != BI_RGB || !(nBits == 1 || nBits == 4 || nBits == 8 || nBits == 24 || nBits == 32))
        return nullptr;
    const int cx = pHeader->biWidth;
    const int cy = pHeader->biHeight < 0 ? -pHeader->biHeight : pHeader->biHeight;
    // Every product in 64 bits: the sides were checked, not their products.
    const size_t nRowBytes = (size_t)((((unsigned long long)cx * (unsigned)nBits + 31) / 32) * 4);
    DWORD* pTop = nullptr;
    HBITMAP hSection = CreateTopDownDIB(cx, cy, 32, (void**)&pTop);
    if (hSection == nullptr)
        return nullptr;
    // The colour table as 32-bit pixels (the reserved byte cleared, as GDI reads a table).
    DWORD adwTable[256] = {};
    // The table starts right after the header, whose length is biSize. The colour count is held to
    // what the depth can index, so an oversized biClrUsed cannot run past adwTable. Entries beyond
    // the table stay 0, which is black.
    if (nBits <= 8) {
        DWORD nColors = pHeader->biClrUsed != 0 ? pHeader->biClrUsed : 1u << nBits;
        nColors = std::min<DWORD>(nColors, 1u << nBits);
        const BYTE* pTable = (const BYTE*)pHeader + pHeader->biSize;
        // Table entries are stored blue, green, red; the bytes 10, 20, 30 in hex become the pixel
        // 0x302010.
        for (DWORD i = 0; i < nColors; i++)
            adwTable[i] = pTable[4 * i] | (DWORD)pTable[4 * i + 1] << 8 | (DWORD)pTable[4 * i + 2] << 16;
    }
    // A positive height means that the last row is stored first. With cy = 3, output row 0 is read
    // from stored row 2.
    const bool bBottomUp = pHeader->biHeight > 0;
    for (int y = 0; y < cy; y++) {
        const BYTE* pRow = pBits + (size_t)(bBottomUp ? cy - 1 - y : y) * nRowBytes;
        // Rows of 32-bit pixels need no padding, so the row step is exactly cx pixels.
        DWORD* pOut = pTop + (size_t)y * (size_t)cx;
        switch (nBits) {
        case 32:
            // The fourth byte of each pixel is copied as it stands, while the other depths leave
            // it 0.
            memcpy(pOut, pRow, (size_t)cx * 4);
            break;
        case 24:
            for (int x = 0; x < cx; x++, pRow += 3)
                pOut[x] = pRow[0] | (DWORD)pRow[1] << 8 | (DWORD)pRow[2] << 16;
            break;
        case 8:
            for (int x = 0; x < cx; x++)
                pOut[x] = adwTable[pRow[x]];
            break;
        case 4:
            // Two pixels to a byte, the left one in the high half: x = 0 shifts by 4, x = 1 by 0.
            for (int x = 0; x < cx; x++)
                pOut[x] = adwTable[(pRow[x / 2] >> (x % 2 ? 0 : 4)) & 15];
            break;
        // Only 1 bit per pixel is left here after the check at the top. The leftmost pixel is the
        // highest bit: x = 10 reads byte 1 shifted by 5.
        default:
            for (int x = 0; x < cx; x++)
                pOut[x] = adwTable[(pRow[x / 8] >> (7 - x % 8)) & 1];
            break;
        }
    }
    GdiFlush();
    return hSection;
}

// Builds a header followed by masks or a colour table in one buffer and lets CreateDIBSection
// allocate the pixels. The caller deletes the bitmap; the address given through ppBits dies with
// it.
HBITMAP CreateTopDownDIB(int nWidth, int nHeight, int nBitsPerPixel, void** ppBits)
{
    if (!(nBitsPerPixel == 1 || nBitsPerPixel == 2 || nBitsPerPixel == 4 || nBitsPerPixel == 8 ||
          nBitsPerPixel == 16 || nBitsPerPixel == 24 || nBitsPerPixel == 32) ||
        nWidth <= 0 || nHeight <= 0)
        return nullptr;
    // Row and image sizes in 64 bits: a side read from a file must not wrap them.
    const unsigned long long nRow = (((unsigned long long)nWidth * (unsigned)nBitsPerPixel + 31) / 32) * 4;
    // Keeps the image size within a positive 32-bit int, so the narrowing to biSizeImage below
    // loses nothing.
    if (nRow * (unsigned long long)nHeight > 0x7FFFFFFFull)
        return nullptr;
    DWORD nColors = nBitsPerPixel <= 8 ? 1u << nBitsPerPixel : (nBitsPerPixel == 16 ? 3 : 0);
    // Room for the largest table, 256 colours; the three 16-bit masks fit in the same place. The
    // vector starts zeroed, so table entries not filled below are black.
    std::vector<BYTE> info(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
    BITMAPINFOHEADER* pHeader = (BITMAPINFOHEADER*)info.data();
    pHeader->biSize = sizeof(BITMAPINFOHEADER);
    pHeader->biWidth = nWidth;
    // The negative height is what makes the rows run top-down; the code that walks the bits from
    // row 0 depends on it.
    pHeader->biHeight = -nHeight;
    pHeader->biPlanes = 1;
    pHeader->biBitCount = (WORD)nBitsPerPixel;
    pHeader->biCompression = nBitsPerPixel == 16 ? BI_BITFIELDS : BI_RGB;
    pHeader->biSizeImage = (DWORD)(nRow * (unsigned long long)nHeight);
    pHeader->biClrUsed = nColors;
    // Red, green and blue masks of 5, 6 and 5 bits, placed where a colour table would be. With
    // plain BI_RGB, 16 bits would mean 5-5-5, and a scan comparing RGB565 values would fail to
    // match.
    if (nBitsPerPixel == 16) {
        DWORD* pMasks = (DWORD*)(pHeader + 1);
        pMasks[0] = 0xF800;
        pMasks[1] = 0x07E0;
        pMasks[2] = 0x001F;
    } else if (nBitsPerPixel <= 8) {
        PALETTEENTRY entries[256] = {};
        // Returns how many entries the palette really has; the stock default palette holds 20, so
        // for 256 colours the rest of the table stays black.
        UINT n = GetPaletteEntries((HPALETTE)GetStockObject(DEFAULT_PALETTE), 0, std::min<UINT>(256, nColors), entries);
        RGBQUAD* pTable = (RGBQUAD*)(pHeader + 1);
        for (UINT i = 0; i < n; i++)
            pTable[i] = {entries[i].peBlue, entries[i].peGreen, entries[i].peRed, 0};
    }
    // Colours given as RGB need no DC (asking for the screen's costs the server a round trip).
    void* pBits = nullptr;
    HBITMAP hBitmap = CreateDIBSection(nullptr, (BITMAPINFO*)pHeader, DIB_RGB_COLORS, &pBits, nullptr, 0);
    if (hBitmap == nullptr)
        return nullptr;
    // The system hands a new section over cleared: its pages are only touched when drawn on.
    if (ppBits != nullptr)
        *ppBits = pBits;
    return hBitmap;
}

// Either output pointer may be null. Those given are written on failure too, so callers need not
// set them beforehand.
BOOL GetBitmapSize(HBITMAP hBitmap, int* pnWidth, int* pnHeight)
{
    BITMAP bm = {};
    BOOL bOk = hBitmap != nullptr && GetObjectA(hBitmap, sizeof(bm), &bm) != 0;
    if (pnWidth != nullptr)
        *pnWidth = bOk ? bm.bmWidth : 0;
    if (pnHeight != nullptr)
        *pnHeight = bOk ? bm.bmHeight : 0;
    return bOk;
}

// Does the format conversion for BitmapToRegion and CopyBitmapToBits: the blit translates colours
// between the two bitmaps' depths. Source and destination must be different bitmaps, as both are
// selected at the same time.
BOOL CopyBitmapToBitmap(HBITMAP hDest, HBITMAP hSource, HPALETTE hPalette, const RECT* pSource, const RECT* pDest)
{
    if (hDest == nullptr || hSource == nullptr)
        return FALSE;
    RECT rcSource, rcDest;
    int w = 0, h = 0;
    if (pSource != nullptr)
        rcSource = *pSource;
    else if (GetBitmapSize(hSource, &w, &h))
        SetRect(&rcSource, 0, 0, w, h);
    else
        return FALSE;
    if (pDest != nullptr)
        rcDest = *pDest;
    else if (GetBitmapSize(hDest, &w, &h))
        SetRect(&rcDest, 0, 0, w, h);
    else
        return FALSE;
    HDC hDestDC = ScreenMemoryDC();
    HDC hSourceDC = ScreenMemoryDC();
    if (hDestDC == nullptr || hSourceDC == nullptr) {
        if (hDestDC != nullptr)
            DeleteDC(hDestDC);
        if (hSourceDC != nullptr)
            DeleteDC(hSourceDC);
        return FALSE;
    }
    HGDIOBJ hOldDest = SelectObject(hDestDC, hDest);
    HGDIOBJ hOldSource = SelectObject(hSourceDC, hSource);
    HPALETTE hOldPalette = nullptr;
    // A palette matters only on a device that uses one; on other displays hPalette has no effect.
    if (hPalette != nullptr && (GetDeviceCaps(hSourceDC, RASTERCAPS) & RC_PALETTE)) {
        hOldPalette = SelectPalette(hSourceDC, hPalette, FALSE);
        RealizePalette(hSourceDC);
    }
    // Shrinking drops rows and columns instead of combining them, so no mixed colours appear and a
    // key colour stays exact.
    SetStretchBltMode(hDestDC, COLORONCOLOR);
    int dw = rcDest.right - rcDest.left, dh = rcDest.bottom - rcDest.top;
    int sw = rcSource.right - rcSource.left, sh = rcSource.bottom - rcSource.top;
    BOOL bOk = (dw == sw && dh == sh)
                   ? BitBlt(hDestDC, rcDest.left, rcDest.top, dw, dh, hSourceDC, rcSource.left, rcSource.top, SRCCOPY)
                   : StretchBlt(hDestDC, rcDest.left, rcDest.top, dw, dh, hSourceDC, rcSource.left, rcSource.top, sw,
                                sh, SRCCOPY);
    // The caller's palette has to be out of the DC before the DC is deleted, as do both bitmaps
    // below.
    if (hOldPalette != nullptr)
        SelectPalette(hSourceDC, hOldPalette, FALSE);
    SelectObject(hDestDC, hOldDest);
    SelectObject(hSourceDC, hOldSource);
    DeleteDC(hDestDC);
    DeleteDC(hSourceDC);
    return bOk;
}

// The pixels come out in whatever format pInfo describes. nBytes must not exceed the image size
// that follows from that header, because memcpy reads that many bytes from the section.
BOOL CopyBitmapToBits(HBITMAP hBitmap, const BITMAPINFO* pInfo, void* pBits, size_t nBytes)
{
    if (hBitmap == nullptr || pInfo == nullptr || pBits == nullptr)
        return FALSE;
    void* pSectionBits = nullptr;
    // RGB colours: the section needs no DC.
    HBITMAP hSection = CreateDIBSection(nullptr, pInfo, DIB_RGB_COLORS, &pSectionBits, nullptr, 0);
    if (hSection == nullptr)
        return FALSE;
    BOOL bOk = CopyBitmapToBitmap(hSection, hBitmap, nullptr, nullptr, nullptr);
    // The blit has to be finished before memcpy reads the section's memory.
    GdiFlush();
    if (bOk)
        memcpy(pBits, pSectionBits, nBytes);
    DeleteObject(hSection);
    return bOk;
}

HBITMAP LoadBitmapFile(HINSTANCE hModule, LPCSTR pszFileName)
{
    // Sizes of 0 without LR_DEFAULTSIZE keep the picture's own size. The result is no DIB section,
    // so GetDibBits32 refuses it. The caller deletes it.
    return (HBITMAP)LoadImageA(hModule, pszFileName, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE);
}

BOOL DrawBitmapAt(HDC hdc, HBITMAP hBitmap, int x, int y)
{
    int w = 0, h = 0;
    if (hdc == nullptr || !GetBitmapSize(hBitmap, &w, &h))
        return FALSE;
    HDC hMem = CreateCompatibleDC(hdc);
    if (hMem == nullptr)
        return FALSE;
    HGDIOBJ hOld = SelectObject(hMem, hBitmap);
    SetStretchBltMode(hdc, COLORONCOLOR);
    BOOL bOk = BitBlt(hdc, x, y, w, h, hMem, 0, 0, SRCCOPY);
    SelectObject(hMem, hOld);
    DeleteDC(hMem);
    return bOk;
}

// Builds a one-bit mask from the key colour and a copy of the picture with its key pixels black,
// then combines both with the target. In mode 1 the AND clears the target where the picture goes
// and the OR fills it in; key pixels meet white in the mask and black in the picture, which leaves
// the target unchanged.
BOOL DrawTransparentBitmap(HBITMAP hBitmap, COLORREF crKey, int nMode, HDC hdc, int x, int y, int nWidth,
                           int nHeight, BOOL bGray)
{
    int nBitmapWidth = 0, nBitmapHeight = 0;
    if ((nMode != 1 && nMode != 2) || hBitmap == nullptr || hdc == nullptr ||
        !GetBitmapSize(hBitmap, &nBitmapWidth, &nBitmapHeight))
        return FALSE;
    // These two colours decide how the one-bit mask is expanded on the target: set bits (key) take
    // the background colour, clear bits (picture) the text colour. With bGray the AND therefore
    // keeps some of the target's bits under the picture.
    SetBkColor(hdc, RGB(255, 255, 255));
    SetTextColor(hdc, bGray ? GetSysColor(COLOR_GRAYTEXT) : RGB(0, 0, 0));
    int cx, cy;
    if (nWidth != 0 && nHeight != 0) {
        cx = abs(nWidth);
        cy = abs(nHeight);
    } else {
        // One size of 0 is enough to drop both and use the bitmap's own.
        cx = nWidth = nBitmapWidth;
        cy = nHeight = nBitmapHeight;
    }
    // The screen DC gives the work bitmap the display's colour format. A bitmap made from a fresh
    // memory DC would be monochrome.
    HWND hDesktop = GetDesktopWindow();
    HDC hDesktopDC = GetDC(hDesktop);
    HDC hSourceDC = CreateCompatibleDC(hDesktopDC);
    HDC hWorkDC = CreateCompatibleDC(hDesktopDC);
    HDC hMaskDC = CreateCompatibleDC(hDesktopDC);
    HBITMAP hWork = CreateCompatibleBitmap(hDesktopDC, cx, cy);
    HBITMAP hMask = CreateBitmap(cx, cy, 1, 1, nullptr);
    BOOL bOk = hSourceDC != nullptr && hWorkDC != nullptr && hMaskDC != nullptr && hWork != nullptr &&
               hMask != nullptr;
    if (bOk) {
        SetMapMode(hSourceDC, MM_TEXT);
        SetMapMode(hWorkDC, MM_TEXT);
        SetMapMode(hMaskDC, MM_TEXT);
        HGDIOBJ hOldSource = SelectObject(hSourceDC, hBitmap);
        HGDIOBJ hOldWork = SelectObject(hWorkDC, hWork);
        HGDIOBJ hOldMask = SelectObject(hMaskDC, hMask);
        if (cx != nBitmapWidth || cy != nBitmapHeight)
            StretchBlt(hWorkDC, 0, 0, cx, cy, hSourceDC, 0, 0, nBitmapWidth, nBitmapHeight, SRCCOPY);
        else
            BitBlt(hWorkDC, 0, 0, cx, cy, hSourceDC, 0, 0, SRCCOPY);
        // Key pixels white in the mask, the rest black; then the key pixels of the picture blackened.
        SetBkColor(hWorkDC, crKey);
        // Copying colour to one bit sets a bit where the pixel equals the source DC's background
        // colour, so crKey must be set just before.
        BitBlt(hMaskDC, 0, 0, cx, cy, hWorkDC, 0, 0, SRCCOPY);
        // The mask is now expanded with key bits black and the others white; the AND blackens the
        // key pixels and keeps the rest.
        SetBkColor(hWorkDC, RGB(0, 0, 0));
        SetTextColor(hWorkDC, RGB(255, 255, 255));
        BitBlt(hWorkDC, 0, 0, cx, cy, hMaskDC, 0, 0, SRCAND);
        // False for mirrored sizes: nWidth = -40 gives cx = 40, and StretchBlt then receives the
        // negative width that does the flipping.
        bool bPlain = nWidth == cx && nHeight == cy;
        auto put = [&](HDC hFrom, DWORD dwRop) {
            if (bPlain)
                BitBlt(hdc, x, y, cx, cy, hFrom, 0, 0, dwRop);
            else
                StretchBlt(hdc, x, y, nWidth, nHeight, hFrom, 0, 0, cx, cy, dwRop);
        };
        if (nMode == 1) {
            put(hMaskDC, SRCAND);
            put(hWorkDC, SRCPAINT);
        } else {
            // XOR with the black key pixels changes nothing. Drawing the same picture again at the
            // same place restores the target.
            put(hWorkDC, SRCINVERT);
        }
        SelectObject(hSourceDC, hOldSource);
        SelectObject(hWorkDC, hOldWork);
        SelectObject(hMaskDC, hOldMask);
    }
    if (hWork != nullptr)
        DeleteObject(hWork);
    if (hMask != nullptr)
        DeleteObject(hMask);
    if (hSourceDC != nullptr)
        DeleteDC(hSourceDC);
    if (hWorkDC != nullptr)
        DeleteDC(hWorkDC);
    if (hMaskDC != nullptr)
        DeleteDC(hMaskDC);
    ReleaseDC(hDesktop, hDesktopDC);
    return bOk;
}

// The AND clears the top bit of each channel and the OR then adds the source. A target channel of
// 0xC8 becomes 0x48, and a source channel of 0x30 over it gives 0x78; where the source is black
// the dimmed target shows.
void DrawDarkened(CDC* pTarget, int x, int y, int nWidth, int nHeight, CDC* pSource)
{
    if (pTarget == nullptr || pTarget->GetSafeHdc() == nullptr || pSource == nullptr || nWidth <= 0 || nHeight <= 0)
        return;
    HDC hTarget = pTarget->GetSafeHdc();
    HDC hMem = CreateCompatibleDC(hTarget);
    HBITMAP hGrey = CreateCompatibleBitmap(hTarget, nWidth, nHeight);
    if (hMem != nullptr && hGrey != nullptr) {
        HGDIOBJ hOld = SelectObject(hMem, hGrey);
        HBRUSH hBrush = CreateSolidBrush(RGB(0x7F, 0x7F, 0x7F));
        RECT rc = {0, 0, nWidth, nHeight};
        FillRect(hMem, &rc, hBrush);
        DeleteObject(hBrush);
        BitBlt(hTarget, x, y, nWidth, nHeight, hMem, 0, 0, SRCAND);
        BitBlt(hTarget, x, y, nWidth, nHeight, pSource->GetSafeHdc(), 0, 0, SRCPAINT);
        SelectObject(hMem, hOld);
    }
    if (hGrey != nullptr)
        DeleteObject(hGrey);
    if (hMem != nullptr)
        DeleteDC(hMem);
}

WORD DIBNumColors(const void* pDibHeader)
{
    if (pDibHeader == nullptr)
        return 0;
    const BITMAPINFOHEADER* pInfo = (const BITMAPINFOHEADER*)pDibHeader;
    WORD nBits;
    // The size field at the start tells the old core header, which has no biClrUsed, from the
    // later info headers.
    if (pInfo->biSize == sizeof(BITMAPCOREHEADER)) {
        nBits = ((const BITMAPCOREHEADER*)pDibHeader)->bcBitCount;
    } else {
        // A stated count wins over the depth, also for depths that need no table.
        if (pInfo->biClrUsed != 0)
            return (WORD)pInfo->biClrUsed;
        nBits = pInfo->biBitCount;
    }
    switch (nBits) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    // Deeper formats hold colours in the pixels themselves and need no table.
    default: return 0;
    }
}

WORD DIBPaletteSize(const void* pDibHeader)
{
    if (pDibHeader == nullptr)
        return 0;
    // Core headers use three-byte table entries, the others four: 256 colours take 768 or 1024
    // bytes.
    WORD nEntry = ((const BITMAPINFOHEADER*)pDibHeader)->biSize == sizeof(BITMAPCOREHEADER) ? 3 : 4;
    return (WORD)(DIBNumColors(pDibHeader) * nEntry);
}

// Calls GetDIBits twice: first without a buffer, so that it fills in the header and image size,
// then again for the pixels once the block has grown. The caller frees the block with FreeDIB.
// BI_BITFIELDS is refused; the header part sized here has no place for its masks.
HGLOBAL BitmapToDIB(HBITMAP hBitmap, DWORD dwCompression, HPALETTE hPalette)
{
    BITMAP bm = {};
    if (hBitmap == nullptr || dwCompression == BI_BITFIELDS || GetObjectA(hBitmap, sizeof(bm), &bm) == 0)
        return nullptr;
    if (hPalette == nullptr)
        hPalette = (HPALETTE)GetStockObject(DEFAULT_PALETTE);
    BITMAPINFOHEADER bi = {};
    bi.biSize = sizeof(bi);
    bi.biWidth = bm.bmWidth;
    bi.biHeight = bm.bmHeight;
    bi.biPlanes = 1;
    bi.biBitCount = (WORD)(bm.bmPlanes * bm.bmBitsPixel);
    bi.biCompression = dwCompression;
    DWORD nColors = bi.biBitCount <= 8 ? 1u << bi.biBitCount : 0;
    DWORD dwHead = sizeof(bi) + nColors * sizeof(RGBQUAD);

    HDC hdc = GetDC(nullptr);
    // The palette must be selected and realized before GetDIBits, which translates a device
    // bitmap's colour indexes through the DC's palette.
    HPALETTE hOldPalette = SelectPalette(hdc, hPalette, FALSE);
    RealizePalette(hdc);
    HGLOBAL hDib = GlobalAlloc(GMEM_MOVEABLE, dwHead);
    BITMAPINFOHEADER* pInfo = hDib != nullptr ? (BITMAPINFOHEADER*)GlobalLock(hDib) : nullptr;
    bool bOk = pInfo != nullptr;
    if (bOk) {
        *pInfo = bi;
        bOk = GetDIBits(hdc, hBitmap, 0, (UINT)bm.bmHeight, nullptr, (BITMAPINFO*)pInfo, DIB_RGB_COLORS) != 0;
        // Keeps the header as completed by GDI, since the local copy is written back after the
        // block has grown.
        bi = *pInfo;
        GlobalUnlock(hDib);
    }
    if (bOk) {
        // Sizes in 64 bits, refused beyond 2 GiB: the bitmap's sides must not wrap them.
        unsigned long long nImage = bi.biSizeImage;
        // GDI may leave the size at 0, so it is worked out from rows padded to four bytes: 5
        // pixels of 24 bits take 16 bytes a row. Compressed formats get half as much again, as
        // run-length data can outgrow the plain pixels.
        if (nImage == 0) {
            nImage = (((unsigned long long)bi.biBitCount * (unsigned long long)bm.bmWidth + 31) / 32) * 4 *
                     (unsigned long long)bm.bmHeight;
            if (dwCompression != BI_RGB)
                nImage = nImage * 3 / 2;
        }
        bOk = dwHead + nImage <= 0x7FFFFFFFull;
        if (!bOk)
            theLog.WriteLine("[BitmapToDIB] a bitmap of %dx%d is too large", bm.bmWidth, bm.bmHeight);
        bi.biSizeImage = (DWORD)nImage;
        // The block may move, so it was unlocked before and pInfo is fetched again afterwards. If
        // growing fails, hDib still names the old block, which is freed at the end.
        HGLOBAL hBigger = bOk ? GlobalReAlloc(hDib, dwHead + (SIZE_T)nImage, GMEM_MOVEABLE) : nullptr;
        bOk = hBigger != nullptr;
        if (bOk)
            hDib = hBigger;
    }
    if (bOk) {
        pInfo = (BITMAPINFOHEADER*)GlobalLock(hDib);
        *pInfo = bi;
        bOk = GetDIBits(hdc, hBitmap, 0, (UINT)bm.bmHeight, (BYTE*)pInfo + dwHead, (BITMAPINFO*)pInfo,
                        DIB_RGB_COLORS) != 0;
        GlobalUnlock(hDib);
    }
    // The screen DC is shared, so the caller's palette is taken out before it is given back.
    SelectPalette(hdc, hOldPalette, FALSE);
    ReleaseDC(nullptr, hdc);
    if (!bOk && hDib != nullptr) {
        GlobalFree(hDib);
        hDib = nullptr;
    }
    return hDib;
}

// Splits the data so that 70000 bytes go out as 32768, 32768 and 4464. A size of 0 also returns 0,
// so callers compare the result with the size they asked for.
DWORD WriteFileChunked(HANDLE hFile, const void* pData, DWORD dwSize)
{
    const BYTE* p = (const BYTE*)pData;
    DWORD dwLeft = dwSize;
    while (dwLeft > 0) {
        DWORD dwPiece = std::min<DWORD>(dwLeft, 32768);
        DWORD dwWritten = 0;
        if (!WriteFile(hFile, p, dwPiece, &dwWritten, nullptr) || dwWritten != dwPiece)
            return 0;
        p += dwPiece;
        dwLeft -= dwPiece;
    }
    return dwSize;
}

BOOL WriteBitmapFileHeader(HANDLE hFile, const BITMAPFILEHEADER* pHeader)
{
    const BYTE* p = (const BYTE*)pHeader;
    // The two-byte signature first, then the other 12 bytes of the header.
    return WriteFileChunked(hFile, p, 2) == 2 && WriteFileChunked(hFile, p + 2, 12) == 12;
}

BOOL SaveDIBToFile(LPCSTR pszFileName, HGLOBAL hDib)
{
    if (hDib == nullptr || pszFileName == nullptr)
        return FALSE;
    HANDLE hFile = CreateFileA(pszFileName, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile == INVALID_HANDLE_VALUE) {
        theLog.WriteLine("[SaveDIBToFile] cannot create %s (%lu)", pszFileName, GetLastError());
        return FALSE;
    }
    SIZE_T nSize = GlobalSize(hDib);
    const BITMAPINFOHEADER* pInfo = (const BITMAPINFOHEADER*)GlobalLock(hDib);
    // The upper limit leaves room for adding the 14-byte file header to the size.
    BOOL bOk = pInfo != nullptr && nSize >= sizeof(BITMAPCOREHEADER) && nSize < 0x7FFFFFF0;
    if (bOk) {
        BITMAPFILEHEADER file = {};
        // Stored low byte first, this is the letters BM that begin a bitmap file.
        file.bfType = 0x4D42;
        file.bfSize = (DWORD)nSize + sizeof(file);
        // Where the pixels start: for a 40-byte header with 256 colours, 14 + 40 + 1024 = 1078.
        file.bfOffBits = sizeof(file) + pInfo->biSize + DIBPaletteSize(pInfo);
        bOk = WriteBitmapFileHeader(hFile, &file) && WriteFileChunked(hFile, pInfo, (DWORD)nSize) == nSize;
    }
    if (pInfo != nullptr)
        GlobalUnlock(hDib);
    CloseHandle(hFile);
    if (!bOk)
        theLog.WriteLine("[SaveDIBToFile] short write to %s", pszFileName);
    return bOk;
}

void FreeDIB(HGLOBAL hDib)
{
    if (hDib != nullptr)
        GlobalFree(hDib);
}

HBITMAP GetClipboardBitmap()
{
    if (!OpenClipboard(nullptr))
        return nullptr;
    HBITMAP hBitmap = (HBITMAP)GetClipboardData(CF_BITMAP);
    CloseClipboard();
    return hBitmap;
}

BOOL CopyBitmapToClipboard(HBITMAP hBitmap)
{
    if (!OpenClipboard(nullptr))
        return FALSE;
    // The old contents must go before a new format is set. A null bitmap is tested only after
    // this, so passing one clears the clipboard and returns FALSE.
    if (!EmptyClipboard()) {
        CloseClipboard();
        return FALSE;
    }
    if (hBitmap == nullptr) {
        CloseClipboard();
        return FALSE;
    }
    // On success the system owns the bitmap, and the caller must no longer delete it; on failure
    // it stays the caller's.
    BOOL bOk = SetClipboardData(CF_BITMAP, hBitmap) != nullptr;
    CloseClipboard();
    return bOk;
}

HIMAGELIST CreateImageListFromStrip(HBITMAP hStrip, int nCellWidth, COLORREF crMask, BOOL bMaskFromTopLeft)
{
    int nWidth = 0, nHeight = 0;
    if (hStrip == nullptr || nCellWidth <= 0 || !GetBitmapSize(hStrip, &nWidth, &nHeight))
        return nullptr;
    // Whole cells only: a strip 100 pixels wide with cells of 16 gives 6 cells and ignores the
    // last 4 columns.
    int nCells = nWidth / nCellWidth;
    HIMAGELIST hList = ImageList_Create(nCellWidth, nHeight, ILC_COLOR8 | ILC_MASK, 0, nCells);
    if (hList == nullptr)
        return nullptr;
    HDC hStripDC = ScreenMemoryDC();
    HDC hCellDC = ScreenMemoryDC();
    HGDIOBJ hOldStrip = SelectObject(hStripDC, hStrip);
    if (bMaskFromTopLeft)
        crMask = GetPixel(hStripDC, 0, 0);
    for (int i = 0; i < nCells; i++) {
        // Made from the DC that holds the strip, so the cell gets the strip's colour format; an
        // empty memory DC would give a monochrome bitmap.
        HBITMAP hCell = CreateCompatibleBitmap(hStripDC, nCellWidth, nHeight);
        if (hCell == nullptr)
            continue;
        HGDIOBJ hOldCell = SelectObject(hCellDC, hCell);
        BitBlt(hCellDC, 0, 0, nCellWidth, nHeight, hStripDC, i * nCellWidth, 0, SRCCOPY);
        // The cell must be out of its DC before the image list can read it. The list keeps its own
        // copy, so the cell is deleted each time.
        SelectObject(hCellDC, hOldCell);
        ImageList_AddMasked(hList, hCell, crMask);
        DeleteObject(hCell);
    }
    SelectObject(hStripDC, hOldStrip);
    DeleteDC(hStripDC);
    DeleteDC(hCellDC);
    return hList;
}

namespace {

// Which way the rows of a section run, found once per section: the section's header does not tell,
// and finding out costs a DC and two reads of a row, on every draw of the table's pictures. Known by
// the handle, the bits and the size: a handle's value comes back only with another generation.
struct RowOrder
{
    HBITMAP hBitmap;
    const void* pBits;
    LONG cx, cy;
    bool bTopDown;
};

// A ring of the most recent answers behind a critical section, so several threads may ask at once.
// Unused slots have a null handle and cannot match, because GetDibBits32 turns a null bitmap away
// first.
class CRowOrders
{
public:
    CRowOrders() { InitializeCriticalSection(&m_cs); }
    // Writes *pbTopDown only on a match; otherwise the caller's value is left as it was.
    bool Find(HBITMAP hBitmap, const void* pBits, LONG cx, LONG cy, bool* pbTopDown)
    {
        EnterCriticalSection(&m_cs);
        bool bFound = false;
        for (const RowOrder& order : m_orders)
            if (order.hBitmap == hBitmap && order.pBits == pBits && order.cx == cx && order.cy == cy) {
                *pbTopDown = order.bTopDown;
                bFound = true;
                break;
            }
        LeaveCriticalSection(&m_cs);
        return bFound;
    }
    void Add(const RowOrder& order)
    {
        EnterCriticalSection(&m_cs);
        m_orders[m_nNext] = order;
        // After 128 entries the oldest is overwritten, and that section is simply probed again at
        // its next use.
        m_nNext = (m_nNext + 1) % kCount;
        LeaveCriticalSection(&m_cs);
    }

private:
    static const int kCount = 128;
    CRITICAL_SECTION m_cs;
    RowOrder m_orders[kCount] = {};
    int m_nNext = 0;
};

CRowOrders& TheRowOrders()
{
    // Created on first use and never deleted, so the lock still exists for calls made while the
    // program's static objects are being destroyed.
    static CRowOrders* pOrders = new CRowOrders;
    return *pOrders;
}

}  // namespace

BOOL GetDibBits32(HBITMAP hBitmap, DibBits32* pBits)
{
    DIBSECTION ds = {};
    // GetObject fills a whole DIBSECTION only for a section; for an ordinary bitmap it returns the
    // smaller size of a BITMAP, and the call is refused.
    if (hBitmap == nullptr || pBits == nullptr || GetObjectA(hBitmap, sizeof(ds), &ds) != sizeof(ds) ||
        ds.dsBm.bmBits == nullptr || ds.dsBmih.biBitCount != 32 || ds.dsBm.bmWidth <= 0 || ds.dsBm.bmHeight <= 0)
        return FALSE;
    // Explicit masks are accepted only when they describe the same layout as plain 32-bit RGB,
    // since callers get raw pixels without a format.
    if (ds.dsBmih.biCompression == BI_BITFIELDS &&
        (ds.dsBitfields[0] != 0xFF0000 || ds.dsBitfields[1] != 0xFF00 || ds.dsBitfields[2] != 0xFF))
        return FALSE;
    if (ds.dsBmih.biCompression != BI_RGB && ds.dsBmih.biCompression != BI_BITFIELDS)
        return FALSE;
    DWORD* pBase = (DWORD*)ds.dsBm.bmBits;
    pBits->cx = ds.dsBm.bmWidth;
    pBits->cy = ds.dsBm.bmHeight;
    // The section's own header tells not which way its rows run (its height is given as positive):
    // the first pixel in memory is changed for a moment and looked for in the top and the bottom row
    // as GDI reads them.
    bool bTopDown = true;
    // A single row reads the same either way, so it skips the probe and counts as top-down.
    if (pBits->cy > 1 && !TheRowOrders().Find(hBitmap, pBase, pBits->cx, pBits->cy, &bTopDown)) {
        HDC hdc = CreateCompatibleDC(nullptr);
        if (hdc == nullptr)
            return FALSE;
        BITMAPINFO bmi = {};
        bmi.bmiHeader = {sizeof(BITMAPINFOHEADER), pBits->cx, pBits->cy, 1, 32, BI_RGB};
        std::vector<DWORD> row((size_t)pBits->cx);
        // Pending drawing must land before the pixel is saved; otherwise the restore could
        // overwrite a newer value.
        GdiFlush();
        // Flipping the lowest blue bit guarantees a value different from the saved one. The
        // comparisons ignore the top byte, which is not part of the colour.
        const DWORD dwSaved = pBase[0], dwMarked = dwSaved ^ 1;
        pBase[0] = dwMarked;
        int nTop = GetDIBits(hdc, hBitmap, (UINT)pBits->cy - 1, 1, row.data(), &bmi, DIB_RGB_COLORS);
        bool bTopMarked = nTop == 1 && (row[0] & 0xFFFFFF) == (dwMarked & 0xFFFFFF);
        int nBottom = GetDIBits(hdc, hBitmap, 0, 1, row.data(), &bmi, DIB_RGB_COLORS);
        bool bBottomMarked = nBottom == 1 && (row[0] & 0xFFFFFF) == (dwMarked & 0xFFFFFF);
        // Restored ahead of every return that follows, so the picture is the same after an
        // undecided probe.
        pBase[0] = dwSaved;
        DeleteDC(hdc);
        // Both rows match when the other row's first pixel already has the marked colour, and
        // neither matches when the reads fail. The order is unknown then, and nothing is stored,
        // so a later call tries again.
        if (bTopMarked == bBottomMarked)
            return FALSE;
        bTopDown = bTopMarked;
        TheRowOrders().Add({hBitmap, pBase, pBits->cx, pBits->cy, bTopDown});
    }
    if (bTopDown) {
        pBits->pTop = pBase;
        pBits->nStep = ds.dsBm.bmWidth;
    } else {
        // The top row is the last one in memory: for 100 x 50 pixels it starts 4900 pixels after
        // the base and each step is -100.
        pBits->pTop = pBase + (size_t)ds.dsBm.bmWidth * (ds.dsBm.bmHeight - 1);
        pBits->nStep = -ds.dsBm.bmWidth;
    }
    return TRUE;
}

// The part of (x, y, cx, cy) that a DC draws to when its clip is at most one rectangle and it maps
// logical to device points one to one; false when the DC is of another kind.
BOOL GetPlainClip(HDC hdc, int cxSurface, int cySurface, RECT* prc)
{
    POINT ptViewport = {}, ptWindow = {};
    // Any scaling, world transform or moved origin would make the caller's logical rectangle
    // differ from surface pixels. *prc is still unchanged at each FALSE return.
    if (GetMapMode(hdc) != MM_TEXT || GetGraphicsMode(hdc) != GM_COMPATIBLE || !GetViewportOrgEx(hdc, &ptViewport) ||
        !GetWindowOrgEx(hdc, &ptWindow) || ptViewport.x || ptViewport.y || ptWindow.x || ptWindow.y)
        return FALSE;
    RECT rcSurface = {0, 0, cxSurface, cySurface};
    HRGN hClip = CreateRectRgn(0, 0, 0, 0);
    if (!hClip)
        return FALSE;
    int nClip = GetClipRgn(hdc, hClip);
    RECT rcBox = rcSurface;
    // GetClipRgn gives 1 for a clip region, 0 for none and -1 for an error. Without a region the
    // box stays the whole surface.
    int nKind = nClip == 1 ? GetRgnBox(hClip, &rcBox) : SIMPLEREGION;
    DeleteObject(hClip);
    if (nClip < 0 || nKind == COMPLEXREGION || nKind == ERROR)
        return FALSE;
    if (nKind == NULLREGION)
        SetRectEmpty(&rcBox);
    RECT rcDraw = *prc;
    // Cuts to the surface first, then to the clip. On a 100 x 100 surface, (-10, 20, 50, 120)
    // becomes (0, 20, 50, 100), and a clip of (30, 0, 60, 60) leaves (30, 20, 50, 60). When
    // nothing is left the result is TRUE with an empty rectangle, so callers must test for that
    // before drawing.
    if (!IntersectRect(prc, &rcDraw, &rcSurface) || !IntersectRect(&rcDraw, prc, &rcBox))
        SetRectEmpty(&rcDraw);
    *prc = rcDraw;
    return TRUE;
}
