/*
 * Loads pictures into a GDI bitmap and draws it plain, masked, tiled, stretched or in nine parts.
 * DIB bytes from .bmp files and resources are checked in LoadFromDibBytes and made into a bitmap
 * by LoadFromDib, while JPEG, GIF, icon and cursor bytes are decoded by LoadPictureFromBytes;
 * either way the finished handle is attached to the object. On palette screens a palette is built
 * beside the bitmap, and its colour count also locates the bits in a DIB, so BuildPalette runs
 * before the bits are read. Drawing goes through DrawEx; DrawInRect and DrawNinePart work out
 * rectangles for it.
 */
#include "QVBitmap.h"

#include <ole2.h>
#include <olectl.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <climits>
#include <vector>

#include "BitmapToolkit.h"
#include "BmpReader.h"
#include "FIBitmap.h"
#include "FreeImageShim.h"
#include "FileSystem.h"
#include "IconUtil.h"
#include "LogFile.h"
#include "PictureDecodes.h"
#include "ResourceBytes.h"
#include "TextUtil.h"

IMPLEMENT_DYNAMIC(CQVBitmap, CBitmap)

namespace {

// The screen's colour depth, asked of the screen's DC once per process rather than per picture: only
// a palette screen gives a paletted picture a palette of its own.
int ScreenBitsPerPixel()
{
    // The depth is read at the first call and kept, so a change of display mode while the program
    // runs does not alter how later pictures are loaded.
    static const int s_nBits = [] {
        HDC hScreen = ::GetDC(nullptr);
        int nBits = GetDeviceCaps(hScreen, BITSPIXEL);
        ::ReleaseDC(nullptr, hScreen);
        return nBits;
    }();
    return s_nBits;
}

}  // namespace

CQVBitmap::CQVBitmap() : m_dwRop(SRCCOPY), m_bPaletteBackground(TRUE), m_hPalette(nullptr), m_nPaletteColors(0)
{
}

CQVBitmap::~CQVBitmap()
{
    DeletePalette();
    DeleteObject();
}

void CQVBitmap::DeletePalette()
{
    // The handle is cleared after the delete, so a second call, as from the destructor after a
    // load, does nothing.
    if (m_hPalette != nullptr) {
        ::DeleteObject(m_hPalette);
        m_hPalette = nullptr;
    }
}

// Sets m_nPaletteColors even when no palette is made, because LoadFromDib needs the count to step
// over the colour table.
void CQVBitmap::BuildPalette(const BITMAPINFOHEADER* pHeader)
{
    DeletePalette();
    // A count of 0 in the header means the full table for the depth: 4 bits give 1 << 4 = 16
    // colours and 8 bits give 256, while a 24-bit picture has no table and stays at 0. The cap of
    // 8 on the shift and of 256 on the count keep the palette within what an 8-bit index can
    // reach.
    m_nPaletteColors = (int)pHeader->biClrUsed;
    if (m_nPaletteColors == 0 && pHeader->biBitCount <= 8)
        m_nPaletteColors = 1 << std::min<int>(pHeader->biPlanes != 1 ? pHeader->biPlanes : pHeader->biBitCount, 8);
    m_nPaletteColors = std::min(m_nPaletteColors, 256);
    if (m_nPaletteColors == 0)
        return;
    // With more than 8 bits per pixel the screen shows the colours directly. The count stays set
    // although m_hPalette remains null, and that null sends LoadFromDib the way of the 32-bit
    // section.
    if (ScreenBitsPerPixel() >= 9)
        return;
    // LOGPALETTE already contains one entry, so the block is one entry larger than strictly
    // needed.
    std::vector<BYTE> block(sizeof(LOGPALETTE) + m_nPaletteColors * sizeof(PALETTEENTRY));
    LOGPALETTE* pLog = (LOGPALETTE*)block.data();
    pLog->palVersion = 0x300;
    pLog->palNumEntries = (WORD)m_nPaletteColors;
    const RGBQUAD* pTable = (const RGBQUAD*)((const BYTE*)pHeader + pHeader->biSize);
    // The entries are copied field by field because RGBQUAD stores blue first and PALETTEENTRY red
    // first.
    for (int i = 0; i < m_nPaletteColors; i++)
        pLog->palPalEntry[i] = {pTable[i].rgbRed, pTable[i].rgbGreen, pTable[i].rgbBlue, 0};
    m_hPalette = CreatePalette(pLog);
}

BOOL CQVBitmap::LoadFromDib(const void* pPackedDib, BOOL /*bFlag*/)
{
    // There is no length to check against here: header, colour table and bits must be present in
    // full, which LoadFromDibBytes verifies before it calls.
    const BITMAPINFOHEADER* pHeader = (const BITMAPINFOHEADER*)pPackedDib;
    // Released before the header is looked at, so a refused DIB leaves the object without a
    // bitmap, and Attach at the end finds it empty.
    DeleteObject();
    if (pHeader == nullptr || pHeader->biSize < sizeof(BITMAPINFOHEADER))
        return FALSE;
    // Must come before the offset is computed, since it sets the colour count. An 8-bit picture
    // with a 40-byte header and 256 colours has its bits at 40 + 4 * 256 = 1064.
    BuildPalette(pHeader);
    // The bits follow the colour table (and the three masks of a bit-field picture).
    DWORD dwOffset = pHeader->biSize + 4 * (DWORD)m_nPaletteColors;
    // With the 40-byte header the three masks follow it as 12 extra bytes; longer headers hold the
    // masks inside themselves, so biSize already covers them.
    if (pHeader->biCompression == BI_BITFIELDS && pHeader->biSize == sizeof(BITMAPINFOHEADER))
        dwOffset += 12;
    const BYTE* pBits = (const BYTE*)pHeader + dwOffset;
    // A 32-bit section, converted as the screen's bitmap would be, needs no screen: only a palette
    // screen's bitmap of its own form and the forms GDI converts itself (bit fields, run-length coded
    // rows) ask the server for the screen's DC. Sections are drawn without asking about the display.
    HBITMAP hBitmap = m_hPalette == nullptr ? CreateSection32FromDib(pHeader, pBits) : nullptr;
    if (hBitmap == nullptr) {
        HDC hScreen = ::GetDC(nullptr);
        if (m_hPalette != nullptr) {
            // CreateDIBitmap matches the picture's colours to the palette realized in the DC, so
            // selecting and realizing come first.
            HPALETTE hOld = SelectPalette(hScreen, m_hPalette, m_bPaletteBackground);
            ::RealizePalette(hScreen);
            hBitmap = CreateDIBitmap(hScreen, pHeader, CBM_INIT, pBits, (const BITMAPINFO*)pHeader, DIB_RGB_COLORS);
            if (hOld != nullptr)
                SelectPalette(hScreen, hOld, TRUE);
        } else {
            // A negative height marks a top-down DIB. The section and the row count need the plain
            // number, while SetDIBits reads the direction from the header itself.
            LONG cy = pHeader->biHeight < 0 ? -pHeader->biHeight : pHeader->biHeight;
            hBitmap = CreateTopDownDIB(pHeader->biWidth, cy, 32, nullptr);
            // No rows copied means GDI refused the format; the section is freed so that an undrawn
            // bitmap is not attached.
            if (hBitmap != nullptr &&
                SetDIBits(hScreen, hBitmap, 0, (UINT)cy, pBits, (const BITMAPINFO*)pHeader, DIB_RGB_COLORS) == 0) {
                ::DeleteObject(hBitmap);
                hBitmap = nullptr;
            }
        }
        ::ReleaseDC(nullptr, hScreen);
    }
    if (hBitmap == nullptr) {
        theLog.WriteLine("[CQVBitmap::LoadFromDib] no bitmap of the DIB");
        return FALSE;
    }
    return Attach(hBitmap);
}

BOOL CQVBitmap::LoadFromDibBytes(const BYTE* pDib, DWORD nSize)
{
    // A DIB has one plane; another count would make the colour table longer than the check found it.
    if (!CheckPackedDib(pDib, nSize, nullptr) || ((const BITMAPINFOHEADER*)pDib)->biPlanes != 1) {
        // A refused DIB empties the object here too, as a refusal inside LoadFromDib does.
        DeleteObject();
        theLog.WriteLine("[CQVBitmap::LoadFromDib] the DIB does not hold its parts (%lu bytes)", (unsigned long)nSize);
        return FALSE;
    }
    return LoadFromDib(pDib, TRUE);
}

BOOL CQVBitmap::LoadFromModule(HMODULE hModule, LPCSTR pszName, BOOL bFromDib)
{
    if (hModule == nullptr || pszName == nullptr)
        return FALSE;
    if (!bFromDib) {
        // The new bitmap is obtained before the old one is given up, so a missing resource leaves
        // the held picture and its palette in place.
        HBITMAP hBitmap = ::LoadBitmapA(hModule, pszName);
        if (hBitmap == nullptr)
            return FALSE;
        DeletePalette();
        DeleteObject();
        return Attach(hBitmap);
    }
    // A resource that is not found returns before anything is released, but one whose DIB fails
    // the check leaves the object empty.
    DWORD dwSize = 0;
    const BYTE* pData = FindResourceBytes(hModule, pszName, (LPCSTR)RT_BITMAP, &dwSize);
    return pData != nullptr && LoadFromDibBytes(pData, dwSize);
}

BOOL CQVBitmap::LoadFromResource(LPCSTR pszName, BOOL bFromDib)
{
    if (!bFromDib)
        return LoadFromModule(AfxFindResourceHandle(pszName, (LPCSTR)RT_BITMAP), pszName, FALSE);
    return LoadFromModule(AfxGetResourceHandle(), pszName, TRUE);
}

BOOL CQVBitmap::LoadFromFile(LPCSTR pszPath, BOOL /*bFlag*/, DWORD dwOffset, DWORD dwLength)
{
    if (pszPath == nullptr)
        return FALSE;
    // dwOffset and dwLength take effect in this branch alone; other picture files are read whole
    // from the start.
    if (StrFindNoCase(pszPath, ".bmp") != nullptr) {
        DWORD dwRead = 0;
        BYTE* pFile = ReadFileRange(pszPath, &dwRead, 0, 0, dwOffset, dwLength);
        if (pFile == nullptr)
            return FALSE;
        BOOL bOk = LoadFromBmpFileBytes(pszPath, pFile, dwRead);
        // The bitmap has its own copy of the pixels by now, so the file's bytes can go whether or
        // not the load succeeded.
        free(pFile);
        return bOk;
    }
    DWORD dwRead = 0;
    BYTE* pFile = ReadFileRange(pszPath, &dwRead, 0, 0, 0, 0);
    if (pFile == nullptr)
        return FALSE;
    // Counted once the file is read and before decoding, so a picture that fails to decode is in
    // the tally and a file that cannot be read is not.
    NotePictureDecode(pszPath);
    HBITMAP hBitmap = LoadPictureFromBytes(pFile, dwRead);
    free(pFile);
    if (hBitmap == nullptr) {
        theLog.WriteLine("[CQVBitmap::LoadFromFile] cannot decode %s", pszPath);
        return FALSE;
    }
    // The old picture is given up after the new one has decoded, so a file that cannot be read or
    // decoded leaves it in place.
    DeletePalette();
    DeleteObject();
    return Attach(hBitmap);
}

// The 14-byte file header is tested for its two letters and skipped; where the bits start is
// worked out in LoadFromDib from the info header and colour table.
BOOL CQVBitmap::LoadFromBmpFileBytes(LPCSTR pszName, const BYTE* pFile, DWORD dwSize)
{
    if (pszName == nullptr || pFile == nullptr)
        return FALSE;
    NotePictureDecode(pszName);
    if (dwSize <= sizeof(BITMAPFILEHEADER) || pFile[0] != 'B' || pFile[1] != 'M') {
        theLog.WriteLine("[CQVBitmap::LoadFromBmpFileBytes] %s is not a .bmp file", pszName);
        return FALSE;
    }
    return LoadFromDibBytes(pFile + sizeof(BITMAPFILEHEADER), dwSize - (DWORD)sizeof(BITMAPFILEHEADER));
}

BOOL CQVBitmap::BmpFileBytesSize(const BYTE* pFile, DWORD dwSize, SIZE* pSize)
{
    // The file header and the first words of the core (12-byte) or info (40 bytes or more) header.
    if (pFile == nullptr || pSize == nullptr || dwSize < kBmpSizeHeaders || pFile[0] != 'B' || pFile[1] != 'M')
        return FALSE;
    // The info header starts at byte 14, which is not a multiple of four, so its fields are copied
    // out with memcpy instead of being read through a struct pointer. The 12 bytes past the file
    // header are enough: the info form's height ends at byte 12 and the core form's at byte 8.
    const BYTE* pInfo = pFile + sizeof(BITMAPFILEHEADER);
    DWORD dwInfoSize = 0;
    memcpy(&dwInfoSize, pInfo, 4);
    LONG cx = 0, cy = 0;
    if (dwInfoSize == sizeof(BITMAPCOREHEADER)) {
        WORD w = 0, h = 0;
        memcpy(&w, pInfo + 4, 2);
        memcpy(&h, pInfo + 6, 2);
        cx = w;
        cy = h;
    } else if (dwInfoSize >= sizeof(BITMAPINFOHEADER)) {
        memcpy(&cx, pInfo + 4, 4);
        memcpy(&cy, pInfo + 8, 4);
        // LONG_MIN has no positive counterpart, so it becomes 0 and fails the range check below;
        // -480 becomes 480. A header size that is neither form leaves cx and cy at 0 and fails
        // there too.
        cy = cy == LONG_MIN ? 0 : cy < 0 ? -cy : cy;  // a top-down picture
    }
    if (cx <= 0 || cy <= 0 || cx > 0xFFFF || cy > 0xFFFF)
        return FALSE;
    *pSize = SIZE{cx, cy};
    return TRUE;
}

BOOL CQVBitmap::ReadFileSize(LPCSTR pszPath, SIZE* pSize)
{
    if (pszPath == nullptr || pSize == nullptr || StrFindNoCase(pszPath, ".bmp") == nullptr)
        return FALSE;
    DWORD dwRead = 0;
    BYTE* pFile = ReadFileRange(pszPath, &dwRead, 0, 0, 0, kBmpSizeHeaders);
    if (pFile == nullptr)
        return FALSE;
    // The count really read is passed on, so a file shorter than the headers is refused.
    BOOL bOk = BmpFileBytesSize(pFile, dwRead, pSize);
    free(pFile);
    return bOk;
}

// Also serves the drawing methods as the test for an empty object, which gives FALSE.
BOOL CQVBitmap::GetSize(SIZE* pSize) const
{
    BITMAP bm;
    if (m_hObject == nullptr || pSize == nullptr || ::GetObjectA(m_hObject, sizeof(bm), &bm) == 0)
        return FALSE;
    pSize->cx = bm.bmWidth;
    pSize->cy = bm.bmHeight;
    return TRUE;
}

// Draws the whole bitmap, or the piece at pSource, at (x, y). A nonzero cx and cy form the area
// that clips, centres, tiles or stretches the piece; with either at 0 there is no clipping. In a
// mask, white keeps the target and black lets the picture through, and the picture must be black
// wherever its mask is white.
BOOL CQVBitmap::DrawEx(CDC* pDC, int x, int y, int cx, int cy, UINT nFlags, const POINT* pSource, const POINT* pMask,
                       const SIZE* pSourceSize)
{
    SIZE size;
    HDC hdc = pDC != nullptr ? pDC->GetSafeHdc() : nullptr;
    if (!GetSize(&size) || hdc == nullptr)
        return FALSE;
    HDC hMem = CreateCompatibleDC(hdc);
    if (hMem == nullptr)
        return FALSE;
    HGDIOBJ hOldBitmap = SelectObject(hMem, m_hObject);
    HPALETTE hOldMemPalette = nullptr, hOldPalette = nullptr;
    if (m_hPalette != nullptr) {
        hOldMemPalette = SelectPalette(hMem, m_hPalette, m_bPaletteBackground);
        ::RealizePalette(hMem);
        hOldPalette = SelectPalette(hdc, m_hPalette, m_bPaletteBackground);
        ::RealizePalette(hdc);
    }
    const bool bMasked = (nFlags & QVBMP_MASKED) != 0;
    int sx = 0, sy = 0, sw = size.cx, sh = size.cy, mx = 0, my = 0;
    // Without a source size the piece reaches to the bitmap's right and bottom edges. Without a
    // mask origin the mask lies directly right of the piece: a 16 x 16 piece at (0, 0) has its
    // mask at (16, 0).
    if (pSource != nullptr) {
        sx = pSource->x;
        sy = pSource->y;
        sw = pSourceSize != nullptr ? pSourceSize->cx : size.cx - sx;
        sh = pSourceSize != nullptr ? pSourceSize->cy : size.cy - sy;
        if (bMasked && pMask != nullptr) {
            mx = pMask->x;
            my = pMask->y;
        } else {
            mx = sx + sw;
            my = sy;
        }
    } else if (bMasked) {
        // Picture and mask share the width equally, so a 64-pixel bitmap draws 32 pixels and takes
        // its mask from column 32.
        sw = size.cx / 2;
        mx = sw;
    }
    int nSaved = 0;
    // The clip is set before centring moves x and y, so a piece larger than the area is cut
    // evenly: 16 pixels centred in 10 shift by -3 and lose 3 on either side.
    if (cx != 0 && cy != 0) {
        nSaved = SaveDC(hdc);
        IntersectClipRect(hdc, x, y, x + cx, y + cy);
    }
    if (nFlags & QVBMP_CENTER_H)
        x += (cx - sw) / 2;
    if (nFlags & QVBMP_CENTER_V)
        y += (cy - sh) / 2;

    HDC hWork = nullptr;
    HBITMAP hWorkBitmap = nullptr;
    HGDIOBJ hOldWork = nullptr;
    // Masked pieces are put together off screen, which a plain or tiled draw needs and a stretch
    // does not, as it blends straight into the target. The work bitmap is at least sw x sh, the
    // size of one piece.
    if (bMasked && !((nFlags & QVBMP_STRETCH) && !(nFlags & QVBMP_TILE))) {
        hWork = CreateCompatibleDC(hdc);
        hWorkBitmap = CreateTopDownDIB(std::max(cx, sw), std::max(cy, sh), 32, nullptr);
        if (hWork != nullptr && hWorkBitmap != nullptr)
            hOldWork = SelectObject(hWork, hWorkBitmap);
    }
    auto piece = [&](int px, int py) {
        if (!bMasked) {
            BitBlt(hdc, px, py, sw, sh, hMem, sx, sy, m_dwRop);
        } else if (hOldWork != nullptr) {
            // The target's pixels are fetched, the mask blackens the picture's shape, the picture
            // is ORed into the black, and the result goes back in one copy, so the blackened shape
            // is not seen on screen.
            BitBlt(hWork, 0, 0, sw, sh, hdc, px, py, SRCCOPY);
            BitBlt(hWork, 0, 0, sw, sh, hMem, mx, my, SRCAND);
            BitBlt(hWork, 0, 0, sw, sh, hMem, sx, sy, SRCPAINT);
            BitBlt(hdc, px, py, sw, sh, hWork, 0, 0, SRCCOPY);
        }
    };
    if (nFlags & QVBMP_TILE) {
        // Tiling wins when the stretch flag is set as well. The tests of sh and sw stop a piece of
        // no size from looping forever. Tiles that overrun are cut by the clip: 10-pixel tiles
        // over 25 start at 0, 10 and 20, and the last loses 5.
        for (int oy = 0; sh > 0 && oy < cy; oy += sh)
            for (int ox = 0; sw > 0 && ox < cx; ox += sw) {
                RECT rc = {x + ox, y + oy, x + ox + sw, y + oy + sh};
                if (RectVisible(hdc, &rc))
                    piece(x + ox, y + oy);
            }
    } else if (nFlags & QVBMP_STRETCH) {
        if (!bMasked) {
            StretchBlt(hdc, x, y, cx, cy, hMem, sx, sy, sw, sh, m_dwRop);
        } else {
            StretchBlt(hdc, x, y, cx, cy, hMem, mx, my, sw, sh, SRCAND);
            StretchBlt(hdc, x, y, cx, cy, hMem, sx, sy, sw, sh, SRCPAINT);
        }
    } else {
        piece(x, y);
    }
    // A bitmap must be out of its DC before it can be deleted, so the old one is selected back
    // first.
    if (hOldWork != nullptr)
        SelectObject(hWork, hOldWork);
    if (hWorkBitmap != nullptr)
        ::DeleteObject(hWorkBitmap);
    if (hWork != nullptr)
        DeleteDC(hWork);
    if (m_hPalette != nullptr) {
        SelectPalette(hMem, hOldMemPalette, TRUE);
        ::RealizePalette(hMem);
        SelectPalette(hdc, hOldPalette, TRUE);
        ::RealizePalette(hdc);
    }
    if (nSaved != 0)
        RestoreDC(hdc, nSaved);
    // The held bitmap has to leave this DC, since GDI lets a bitmap be selected into one DC at a
    // time and the next draw selects it again.
    SelectObject(hMem, hOldBitmap);
    DeleteDC(hMem);
    return TRUE;
}

BOOL CQVBitmap::DrawInRect(CDC* pDC, const RECT* pRect, UINT nFlags, const POINT* pSource, const POINT* pMask,
                           const SIZE* pSourceSize)
{
    if (pDC == nullptr || pDC->GetSafeHdc() == nullptr)
        return FALSE;
    RECT rc;
    if (pRect != nullptr) {
        rc = *pRect;
    } else {
        // A memory DC belongs to no window, so drawing into one needs a rectangle from the caller.
        HWND hWnd = WindowFromDC(pDC->GetSafeHdc());
        if (hWnd == nullptr || !GetClientRect(hWnd, &rc))
            return FALSE;
    }
    return DrawEx(pDC, rc.left, rc.top, rc.right - rc.left + 1, rc.bottom - rc.top + 1, nFlags, pSource, pMask,
                  pSourceSize);
}

// Splits the bitmap into a 3 x 3 grid. Unlike DrawInRect, right and bottom are exclusive here. A
// 48 x 48 bitmap has 16-pixel cells, so in a rectangle 100 wide the top edge is tiled over 100 -
// 32 = 68 pixels. Pixels left over from the division by three are not drawn. An empty bitmap or
// missing rectangle returns TRUE with nothing drawn.
BOOL CQVBitmap::DrawNinePart(CDC* pDC, const RECT* pRect, int nInflate, BOOL bCentre)
{
    SIZE size;
    if (pRect == nullptr || !GetSize(&size))
        return TRUE;
    RECT rc = *pRect;
    InflateRect(&rc, nInflate, nInflate);
    const int cw = size.cx / 3, ch = size.cy / 3;
    const int nSpanX = rc.right - rc.left - 2 * cw, nSpanY = rc.bottom - rc.top - 2 * ch;
    const SIZE cell = {cw, ch};
    // Corners pass a size of 0, which DrawEx takes as no clipping; edges and centre are skipped
    // when the corners leave them no room.
    auto draw = [&](int x, int y, int cx, int cy, int nCol, int nRow, bool bTile) {
        POINT from = {nCol * cw, nRow * ch};
        if (!bTile)
            DrawEx(pDC, x, y, 0, 0, 0, &from, nullptr, &cell);
        else if (cx > 0 && cy > 0)
            DrawEx(pDC, x, y, cx, cy, QVBMP_TILE, &from, nullptr, &cell);
    };
    draw(rc.left, rc.top, 0, 0, 0, 0, false);
    draw(rc.left + cw, rc.top, nSpanX, ch, 1, 0, true);
    draw(rc.right - cw, rc.top, 0, 0, 2, 0, false);
    draw(rc.left, rc.top + ch, cw, nSpanY, 0, 1, true);
    if (bCentre)
        draw(rc.left + cw, rc.top + ch, nSpanX, nSpanY, 1, 1, true);
    draw(rc.right - cw, rc.top + ch, cw, nSpanY, 2, 1, true);
    draw(rc.left, rc.bottom - ch, 0, 0, 0, 2, false);
    draw(rc.left + cw, rc.bottom - ch, nSpanX, ch, 1, 2, true);
    draw(rc.right - cw, rc.bottom - ch, 0, 0, 2, 2, false);
    return TRUE;
}

int CQVBitmap::RealizePaletteIn(CDC* pDC, BOOL bForceBackground)
{
    // The palette stays selected in the DC afterwards, and the result is RealizePalette's count of
    // changed entries, 0 without a palette.
    if (m_hPalette == nullptr || pDC == nullptr || pDC->GetSafeHdc() == nullptr)
        return 0;
    SelectPalette(pDC->GetSafeHdc(), m_hPalette, bForceBackground);
    return (int)::RealizePalette(pDC->GetSafeHdc());
}

int CQVBitmap::RealizePaletteFor(CWnd* pWnd, CDC* pDC, BOOL bForceBackground)
{
    if (m_hPalette == nullptr)
        return 0;
    // A given DC takes precedence; the window's own DC is fetched and released when there is none.
    if (pDC != nullptr)
        return RealizePaletteIn(pDC, bForceBackground);
    HWND hWnd = pWnd != nullptr ? pWnd->GetSafeHwnd() : nullptr;
    if (hWnd == nullptr)
        return 0;
    HDC hdc = ::GetDC(hWnd);
    SelectPalette(hdc, m_hPalette, bForceBackground);
    int n = (int)::RealizePalette(hdc);
    ::ReleaseDC(hWnd, hdc);
    return n;
}

namespace {

// JPEG is decoded by the image library: the system's loader takes about a third of a second to start
// its decoders, which the start of the program would wait for. The picture becomes a bitmap of the
// screen's form (a 32-bit section).
HBITMAP LoadJpegBytes(const void* pBytes, DWORD nSize)
{
    CFIBitmap picture;
    if (!picture.LoadFromMemory(pBytes, nSize)) {
        theLog.WriteLine("[LoadJpegBytes] %lu bytes are no JPEG picture that can be read", (unsigned long)nSize);
        return nullptr;
    }
    // The decoded rows go straight into the section; GDI draws the forms the copy does not take.
    const BITMAPINFOHEADER* pInfo = (const BITMAPINFOHEADER*)fimg::Info(picture.GetHandle());
    if (pInfo != nullptr && fimg::Type(picture.GetHandle()) == fimg::kTypeBitmap && pInfo->biPlanes == 1) {
        if (HBITMAP hDirect = CreateSection32FromDib(pInfo, fimg::Bits(picture.GetHandle())))
            return hDirect;
    }
    HDC hMem = CreateCompatibleDC(nullptr);
    HBITMAP hBitmap = CreateTopDownDIB(picture.GetWidth(), picture.GetHeight(), 32, nullptr);
    BOOL bDrawn = FALSE;
    if (hMem != nullptr && hBitmap != nullptr) {
        HGDIOBJ hOld = SelectObject(hMem, hBitmap);
        bDrawn = picture.Draw(hMem, nullptr, 0, 0);
        SelectObject(hMem, hOld);
    }
    // A section that could not be drawn is freed, so the caller gets null and not a blank bitmap.
    if (!bDrawn && hBitmap != nullptr) {
        DeleteObject(hBitmap);
        hBitmap = nullptr;
    }
    if (hMem != nullptr)
        DeleteDC(hMem);
    return hBitmap;
}

}  // namespace

HBITMAP LoadPictureFromBytes(const void* pBytes, DWORD nSize)
{
    if (pBytes == nullptr || nSize == 0)
        return nullptr;
    // The system's loader trusts what it is given: only the forms it is here for reach it (JPEG, GIF,
    // and icons and cursors whose parts were checked). Other bytes can make it fault.
    const BYTE* pHead = (const BYTE*)pBytes;
    // Icon and cursor files begin with a zero word and then a word of 1 for icons or 2 for
    // cursors; that number goes on to CheckIconBytes as the kind to check for.
    bool bIcon = nSize >= 4 && pHead[0] == 0 && pHead[1] == 0 && (pHead[2] == 1 || pHead[2] == 2) && pHead[3] == 0;
    bool bJpeg = nSize >= 3 && pHead[0] == 0xFF && pHead[1] == 0xD8 && pHead[2] == 0xFF;
    bool bGif = nSize >= 6 && (memcmp(pHead, "GIF87a", 6) == 0 || memcmp(pHead, "GIF89a", 6) == 0);
    if (!bJpeg && !bGif && !(bIcon && CheckIconBytes(pBytes, nSize, pHead[2]))) {
        theLog.WriteLine("[LoadPictureFromBytes] %lu bytes of no picture form the loader is given", (unsigned long)nSize);
        return nullptr;
    }
    if (bJpeg)
        return LoadJpegBytes(pBytes, nSize);
    HGLOBAL hGlobal = GlobalAlloc(GMEM_MOVEABLE, nSize);
    void* p = hGlobal != nullptr ? GlobalLock(hGlobal) : nullptr;
    if (p == nullptr) {
        if (hGlobal != nullptr)
            GlobalFree(hGlobal);
        return nullptr;
    }
    memcpy(p, pBytes, nSize);
    GlobalUnlock(hGlobal);
    // The loader's decoders are COM objects: make sure this thread has COM.
    HRESULT hrCom = CoInitialize(nullptr);
    IStream* pStream = nullptr;
    IPicture* pPicture = nullptr;
    HBITMAP hResult = nullptr;
    // TRUE hands the memory to the stream, so hGlobal is cleared and the GlobalFree further down
    // runs only when no stream was made.
    if (SUCCEEDED(CreateStreamOnHGlobal(hGlobal, TRUE, &pStream))) {
        hGlobal = nullptr;              // the stream frees it
        if (SUCCEEDED(OleLoadPicture(pStream, (LONG)nSize, FALSE, IID_IPicture, (void**)&pPicture))) {
            OLE_XSIZE_HIMETRIC hmWidth = 0;
            OLE_YSIZE_HIMETRIC hmHeight = 0;
            pPicture->get_Width(&hmWidth);
            pPicture->get_Height(&hmHeight);
            HDC hScreen = GetDC(nullptr);
            // OLE gives sizes in hundredths of a millimetre, 2540 to the inch: 2646 at 96 dpi is
            // 2646 * 96 / 2540 = 100 pixels.
            int nWidth = MulDiv(hmWidth, GetDeviceCaps(hScreen, LOGPIXELSX), 2540);
            int nHeight = MulDiv(hmHeight, GetDeviceCaps(hScreen, LOGPIXELSY), 2540);
            HDC hMem = CreateCompatibleDC(hScreen);
            HBITMAP hBitmap = nWidth > 0 && nHeight > 0 ? CreateTopDownDIB(nWidth, nHeight, 32, nullptr) : nullptr;
            if (hMem != nullptr && hBitmap != nullptr) {
                HGDIOBJ hOld = SelectObject(hMem, hBitmap);
                // The source rectangle starts at hmHeight with a negative height because the
                // picture's y axis runs upwards; without this it would be drawn upside down.
                HRESULT hr = pPicture->Render(hMem, 0, 0, nWidth, nHeight, 0, hmHeight, hmWidth, -hmHeight, nullptr);
                SelectObject(hMem, hOld);
                if (SUCCEEDED(hr)) {
                    // Ownership moves to hResult, and the null keeps the cleanup below from
                    // deleting the bitmap that is returned.
                    hResult = hBitmap;
                    hBitmap = nullptr;
                }
            }
            if (hBitmap != nullptr)
                DeleteObject(hBitmap);
            if (hMem != nullptr)
                DeleteDC(hMem);
            ReleaseDC(nullptr, hScreen);
            pPicture->Release();
        }
        pStream->Release();
    }
    if (hGlobal != nullptr)
        GlobalFree(hGlobal);
    // CoInitialize also succeeds, and counts, when the thread already had COM, so each success is
    // balanced; after a failure there is nothing to undo.
    if (SUCCEEDED(hrCom))
        CoUninitialize();
    return hResult;
}

HBITMAP LoadPictureResource(HMODULE hModule, UINT nId, int nKind)
{
    static const char* const kTypes[4] = {nullptr, "JPG", "JPEG", "GIF"};
    if (nKind == 0)
        return LoadBitmapA(hModule, MAKEINTRESOURCEA(nId));
    // nKind indexes kTypes, so it is held to 1 to 3 before the lookup. The caller owns the
    // returned bitmap and deletes it.
    if (nKind < 1 || nKind > 3)
        return nullptr;
    DWORD dwSize = 0;
    const BYTE* pData = FindResourceBytes(hModule, MAKEINTRESOURCEA(nId), kTypes[nKind], &dwSize);
    return pData != nullptr ? LoadPictureFromBytes(pData, dwSize) : nullptr;
}
