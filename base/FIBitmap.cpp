/*
 * Holds one FIBITMAP, fills it from memory, files, module resources or GDI bitmaps, and reads,
 * fills and draws its pixels. Decoded images pass through ApplyDepthRule, which brings them to 8,
 * 24 or 32 bits, while SetFromCopy and Attach go by the depth the caller names. Pixel lines are
 * stored bottom-up, so code that counts from the top mirrors its coordinates through the height.
 * GDI draws into the image by way of GetDC, which hands out a copy, and ReleaseDC, which brings
 * that copy back; the image must stay the same between the two.
 */
#include "FIBitmap.h"

#include <stdlib.h>
#include <string.h>

#include <algorithm>

#include "BitmapToolkit.h"
#include "FileSystem.h"
#include "FreeImageShim.h"
#include "ImageClip.h"
#include "LogFile.h"
#include "PictureDecodes.h"
#include "ResourceBytes.h"

namespace {

// Images below 8 bits become 8 bits, 16-bit standard images 24 bits, 16 bits per channel 24 (or 32
// with alpha), 16-bit grey 8. Takes over p; null when a conversion fails.
FIBITMAP* ApplyDepthRule(FIBITMAP* p)
{
    if (p == nullptr)
        return nullptr;
    int nType = fimg::Type(p), nBits = fimg::BitsPerPixel(p);
    // 0 means the image is kept as it is, which holds for standard images of 8, 24 and 32 bits.
    int nWanted = 0;
    if (nType == fimg::kTypeBitmap) {
        if (nBits < 8)
            nWanted = 8;
        else if (nBits > 8 && nBits < 24)
            nWanted = 24;
    } else if (nType == fimg::kTypeRgba16) {
        nWanted = 32;
    } else if (nType == fimg::kTypeUint16) {
        nWanted = 8;
    } else {
        nWanted = 24;
    }
    if (nWanted == 0)
        return p;
    FIBITMAP* pConverted = fimg::ConvertTo(p, nWanted);
    // The source is freed even when the conversion failed, so a caller must replace its pointer
    // with the result.
    fimg::Unload(p);
    if (pConverted == nullptr)
        theLog.WriteLine("[CFIBitmap] cannot convert a %d-bit image of type %d to %d bits", nBits, nType, nWanted);
    return pConverted;
}

} // namespace

void SetRect4(RECT* pRect, int nLeft, int nTop, int nRight, int nBottom)
{
    if (pRect == nullptr)
        return;
    pRect->left = nLeft;
    pRect->top = nTop;
    pRect->right = nRight;
    pRect->bottom = nBottom;
}

CFIBitmap::CFIBitmap()
    : m_pBitmap(nullptr), m_hDC(nullptr), m_hOldBitmap(nullptr), m_pDCBits(nullptr), m_rcClip{0, 0, 0, 0},
      m_nOriginX(0), m_nOriginY(0), m_pUpdateList(nullptr)
{
}

CFIBitmap::~CFIBitmap()
{
    // Pixels drawn on a DC that is still out are dropped here, not copied back as ReleaseDC would
    // do.
    ReleaseDCState();
    Unload();
}

void CFIBitmap::Unload()
{
    fimg::Unload(m_pBitmap);
    // Cleared so that a later Unload does not free the same image again.
    m_pBitmap = nullptr;
}

int CFIBitmap::GetWidth() const { return fimg::Width(m_pBitmap); }
int CFIBitmap::GetHeight() const { return fimg::Height(m_pBitmap); }
int CFIBitmap::GetBitsPerPixel() const { return fimg::BitsPerPixel(m_pBitmap); }

// The format is recognised from the bytes alone. The old image is gone even when loading fails.
BOOL CFIBitmap::LoadFromMemory(const void* pData, DWORD dwSize)
{
    Unload();
    int nFormat = fimg::FormatOfMemory(pData, dwSize);
    if (!fimg::CanRead(nFormat))
        return FALSE;
    m_pBitmap = ApplyDepthRule(fimg::LoadMemory(nFormat, pData, dwSize));
    return m_pBitmap != nullptr;
}

BOOL CFIBitmap::LoadFile(LPCSTR pszPath)
{
    Unload();
    if (pszPath == nullptr || strlen(pszPath) < 4)
        return FALSE;
    DWORD dwRead = 0;
    BYTE* pFile = ReadFileRange(pszPath, &dwRead, 0, 0, 0, 0);
    if (pFile == nullptr)
        return FALSE;
    // Noted before decoding, so a file that then fails to decode is noted too.
    NotePictureDecode(pszPath);
    int nFormat = fimg::FormatOfMemory(pFile, dwRead);
    // Only when the bytes are not recognised does the file name decide the format. This fallback
    // is why the method decodes by itself and does not call LoadFromMemory.
    if (nFormat < 0)
        nFormat = fimg::FormatOfName(pszPath);
    if (fimg::CanRead(nFormat))
        m_pBitmap = ApplyDepthRule(fimg::LoadMemory(nFormat, pFile, dwRead));
    free(pFile);
    if (m_pBitmap == nullptr)
        theLog.WriteLine("[CFIBitmap::LoadFile] cannot load %s", pszPath);
    return m_pBitmap != nullptr;
}

// Without a module the name is taken as a file path, and type and language are ignored.
BOOL CFIBitmap::LoadResource(HMODULE hModule, LPCSTR pszName, LPCSTR pszType, WORD wLanguage)
{
    if (hModule == nullptr)
        return LoadFile(pszName);
    Unload();
    DWORD dwSize = 0;
    const BYTE* pData = FindResourceBytesEx(hModule, pszName, pszType, wLanguage, &dwSize);
    return pData != nullptr && LoadFromMemory(pData, dwSize);
}

BOOL CFIBitmap::Create(int nWidth, int nHeight, int nBitsPerPixel)
{
    Unload();
    // Create clears the clip rectangle; the load methods leave it as it was.
    SetRectEmpty(&m_rcClip);
    m_pBitmap = fimg::Allocate(nWidth, nHeight, nBitsPerPixel);
    return m_pBitmap != nullptr;
}

// A depth of 0 takes the bitmap's own. If the bitmap cannot be queried, the present image is kept;
// after that point a failure leaves none.
BOOL CFIBitmap::CreateFromBitmap(HBITMAP hBitmap, int nBitsPerPixel)
{
    BITMAP bm;
    if (hBitmap == nullptr || GetObjectA(hBitmap, sizeof(bm), &bm) == 0)
        return FALSE;
    if (!Create(bm.bmWidth, bm.bmHeight, nBitsPerPixel != 0 ? nBitsPerPixel : bm.bmBitsPixel))
        return FALSE;
    // The new image's own header tells the copy which depth and line layout to produce, and the
    // byte count matches its pixel block.
    BOOL bOk = CopyBitmapToBits(hBitmap, (const BITMAPINFO*)fimg::Info(m_pBitmap), fimg::Bits(m_pBitmap),
                                (size_t)fimg::Pitch(m_pBitmap) * fimg::Height(m_pBitmap));
    // The depth rule runs only once the pixels are in, since it may replace the image by a
    // converted one. A 16-bit bitmap taken at its own depth thus ends up with 24 bits.
    if (bOk)
        m_pBitmap = ApplyDepthRule(m_pBitmap);
    else
        Unload();
    return m_pBitmap != nullptr;
}

// The source stays with the caller. It must not be the image held here, because that one is
// unloaded before the copy is made.
BOOL CFIBitmap::SetFromCopy(FIBITMAP* pBitmap, int nBitsPerPixel)
{
    Unload();
    if (pBitmap == nullptr)
        return FALSE;
    if (fimg::BitsPerPixel(pBitmap) == nBitsPerPixel)
        m_pBitmap = fimg::Clone(pBitmap);
    else
        m_pBitmap = fimg::ConvertTo(pBitmap, nBitsPerPixel);
    return m_pBitmap != nullptr;
}

// On success the image belongs to this object, which will unload it. On a null or a wrong depth
// nothing changes and the caller still owns pBitmap.
BOOL CFIBitmap::Attach(FIBITMAP* pBitmap, int nBitsPerPixel)
{
    if (pBitmap == nullptr || fimg::BitsPerPixel(pBitmap) != nBitsPerPixel)
        return FALSE;
    // Attaching the image already held must not free it.
    if (pBitmap != m_pBitmap)
        Unload();
    m_pBitmap = pBitmap;
    return TRUE;
}

// FALSE also means that the image already has the depth asked for, so it is not always an error.
BOOL CFIBitmap::ConvertToBpp(int nBitsPerPixel)
{
    if (m_pBitmap == nullptr || fimg::BitsPerPixel(m_pBitmap) == nBitsPerPixel ||
        (nBitsPerPixel != 8 && nBitsPerPixel != 24 && nBitsPerPixel != 32))
        return FALSE;
    FIBITMAP* pConverted = fimg::ConvertTo(m_pBitmap, nBitsPerPixel);
    if (pConverted == nullptr)
        return FALSE;
    // The old image goes only after the conversion succeeded, so a failure keeps it.
    Unload();
    m_pBitmap = pConverted;
    return TRUE;
}

// Takes y from the top. A point outside the image gives 0, which cannot be told from black.
COLORREF CFIBitmap::GetPixelColor(int x, int y) const
{
    int w = GetWidth(), h = GetHeight(), nBits = GetBitsPerPixel();
    if (m_pBitmap == nullptr || x < 0 || y < 0 || x >= w || y >= h)
        return 0;
    int nLine = h - 1 - y;
    const BYTE* pRow = fimg::Bits(m_pBitmap) + (size_t)nLine * fimg::Pitch(m_pBitmap);
    if (nBits < 16) {
        int nIndex;
        if (nBits == 8)
            nIndex = pRow[x];
        else if (nBits == 4)
            nIndex = (pRow[x / 2] >> ((x & 1) ? 0 : 4)) & 0x0F;
        else
            nIndex = (pRow[x / 8] >> (7 - (x & 7))) & 1;
        const BYTE* pPalette = fimg::Palette(m_pBitmap);
        if (pPalette == nullptr || nIndex >= fimg::PaletteSize(m_pBitmap))
            return 0;
        // Palette entries are 4 bytes in the order blue, green, red, so they are turned round for
        // RGB.
        return RGB(pPalette[4 * nIndex + 2], pPalette[4 * nIndex + 1], pPalette[4 * nIndex]);
    }
    uint8_t bgra[4];
    if (!fimg::PixelColor(m_pBitmap, x, nLine, bgra))
        return 0;
    return RGB(bgra[2], bgra[1], bgra[0]);
}

// With a null pcr the call only tells whether the image has a background colour.
BOOL CFIBitmap::GetBackgroundColor(COLORREF* pcr) const
{
    uint8_t bgra[4];
    if (m_pBitmap == nullptr || !fimg::GetBackground(m_pBitmap, bgra))
        return FALSE;
    if (pcr != nullptr)
        *pcr = RGB(bgra[2], bgra[1], bgra[0]);
    return TRUE;
}

void CFIBitmap::SetBackgroundColor(COLORREF cr)
{
    const uint8_t bgra[4] = {GetBValue(cr), GetGValue(cr), GetRValue(cr), 1};
    fimg::SetBackground(m_pBitmap, bgra);
}

void CFIBitmap::SetBackgroundFromTopLeft()
{
    if (m_pBitmap != nullptr)
        SetBackgroundColor(GetPixelColor(0, 0));
}

void CFIBitmap::SetClipRect(const RECT* pRect)
{
    // Worked out against the present image's size, so an image has to be there first.
    m_rcClip = ClipRectWithin(pRect, GetWidth(), GetHeight());
}

void CFIBitmap::ResetClipRect(const UpdateList* pUpdateList)
{
    // Only the pointer is kept, so the list must outlive its use here.
    m_pUpdateList = pUpdateList;
    SetRectEmpty(&m_rcClip);
}

// Coordinates are shifted by the origin and cut to the image; the clip rectangle plays no part.
// Only standard images of more than 16 bits are filled. The colour is a COLORREF whose top byte
// goes into the fourth byte of 32-bit pixels: 0x80FF0000 is blue with 0x80 there.
void CFIBitmap::FillRect(int x, int y, int nWidth, int nHeight, DWORD dwColor)
{
    int nBits = GetBitsPerPixel();
    if (m_pBitmap == nullptr || fimg::Type(m_pBitmap) != fimg::kTypeBitmap || nBits <= 16)
        return;
    RECT rc = {x + m_nOriginX, y + m_nOriginY, x + m_nOriginX + nWidth, y + m_nOriginY + nHeight};
    RECT bounds = {0, 0, GetWidth(), GetHeight()}, area;
    // With origin 10, x = -15 and width 20 give -5 to 15, of which 0 to 15 is filled. A width or
    // height of 0 or less leaves nothing.
    if (!IntersectRect(&area, &rc, &bounds))
        return;
    int nBytes = nBits / 8, nPitch = fimg::Pitch(m_pBitmap), h = GetHeight();
    BYTE* pBits = fimg::Bits(m_pBitmap);
    for (int k = area.top; k < area.bottom; k++) {
        BYTE* p = pBits + (size_t)(h - 1 - k) * nPitch + (size_t)area.left * nBytes;
        for (int j = area.left; j < area.right; j++, p += nBytes) {
            p[0] = GetBValue(dwColor);
            p[1] = GetGValue(dwColor);
            p[2] = GetRValue(dwColor);
            if (nBytes == 4)
                p[3] = (BYTE)(dwColor >> 24);
        }
    }
}

BOOL CFIBitmap::Draw(HDC hdc, const RECT* pSourceRect, int x, int y) const
{
    if (m_pBitmap == nullptr || hdc == nullptr)
        return FALSE;
    int w = GetWidth(), h = GetHeight();
    RECT S = pSourceRect != nullptr ? *pSourceRect : RECT{0, 0, w, h};
    RECT S2;
    POINT D;
    // Nothing left to draw after clipping counts as success.
    if (!ClipBlitRects(S, w, h, x + m_nOriginX, y + m_nOriginY, 65535, 65535, &m_rcClip, &S2, &D))
        return TRUE;
    // GDI counts the source lines of a bottom-up image from the bottom: rows 10 to 30 of 100 start
    // at 100 - 30 = 70.
    return SetDIBitsToDevice(hdc, D.x, D.y, S2.right - S2.left, S2.bottom - S2.top, S2.left, h - S2.bottom, 0, h,
                             fimg::Bits(m_pBitmap), (const BITMAPINFO*)fimg::Info(m_pBitmap), DIB_RGB_COLORS) != 0;
}

BOOL CFIBitmap::StretchDraw(HDC hdc, const RECT* pDestRect, const RECT* pSourceRect) const
{
    if (m_pBitmap == nullptr || hdc == nullptr || pDestRect == nullptr)
        return FALSE;
    int h = GetHeight();
    RECT S = pSourceRect != nullptr ? *pSourceRect : RECT{0, 0, GetWidth(), h};
    int dw = pDestRect->right - pDestRect->left, dh = pDestRect->bottom - pDestRect->top;
    // Equal sizes need no stretching and go to Draw, which applies the origin and the clip
    // rectangle; the stretching below uses the destination as given.
    if (dw == S.right - S.left && dh == S.bottom - S.top)
        return Draw(hdc, &S, pDestRect->left, pDestRect->top);
    int nOldMode = SetStretchBltMode(hdc, COLORONCOLOR);
    int nResult = StretchDIBits(hdc, pDestRect->left, pDestRect->top, dw, dh, S.left, h - S.bottom, S.right - S.left,
                                S.bottom - S.top, fimg::Bits(m_pBitmap), (const BITMAPINFO*)fimg::Info(m_pBitmap),
                                DIB_RGB_COLORS, SRCCOPY);
    SetStretchBltMode(hdc, nOldMode);
    // StretchDIBits can report failure as 0 or as GDI_ERROR.
    return nResult != 0 && nResult != (int)GDI_ERROR;
}

BOOL CFIBitmap::StretchTo(const CFIBitmap* pSource, const RECT* pDestRect, const RECT* pSourceRect)
{
    if (pSource == nullptr || pSource->m_pBitmap == nullptr || m_pBitmap == nullptr || pDestRect == nullptr)
        return FALSE;
    int sh = pSource->GetHeight();
    RECT S = pSourceRect != nullptr ? *pSourceRect : RECT{0, 0, pSource->GetWidth(), sh};
    int dw = pDestRect->right - pDestRect->left, dh = pDestRect->bottom - pDestRect->top;
    if (dw == S.right - S.left && dh == S.bottom - S.top)
        return CopyTo(pSource, &S, pDestRect->left, pDestRect->top);
    // Fails while a DC of this image is already out, since only one can exist at a time.
    HDC hdc = GetDC();
    if (hdc == nullptr)
        return FALSE;
    int nOldMode = SetStretchBltMode(hdc, COLORONCOLOR);
    int nResult = StretchDIBits(hdc, pDestRect->left, pDestRect->top, dw, dh, S.left, sh - S.bottom,
                                S.right - S.left, S.bottom - S.top, fimg::Bits(pSource->m_pBitmap),
                                (const BITMAPINFO*)fimg::Info(pSource->m_pBitmap), DIB_RGB_COLORS, SRCCOPY);
    SetStretchBltMode(hdc, nOldMode);
    // This call is what brings the stretched pixels into the image; until then they are only in
    // the DC's section.
    ReleaseDC(hdc);
    return nResult != 0 && nResult != (int)GDI_ERROR;
}

// Hands out a memory DC on a DIB section holding a copy of the pixels. Drawing reaches the image
// only through ReleaseDC, and a second call before that returns null.
HDC CFIBitmap::GetDC()
{
    if (m_hDC != nullptr || m_pBitmap == nullptr)
        return nullptr;
    HDC hScreen = ::GetDC(nullptr);
    HDC hMem = CreateCompatibleDC(hScreen);
    void* pBits = nullptr;
    // Made from the image's own header, so the section has the same line layout; the block copies
    // here and in ReleaseDC rely on that.
    HBITMAP hSection =
        CreateDIBSection(hScreen, (const BITMAPINFO*)fimg::Info(m_pBitmap), DIB_RGB_COLORS, &pBits, nullptr, 0);
    ::ReleaseDC(nullptr, hScreen);
    if (hMem == nullptr || hSection == nullptr) {
        if (hMem != nullptr)
            DeleteDC(hMem);
        if (hSection != nullptr)
            DeleteObject(hSection);
        return nullptr;
    }
    memcpy(pBits, fimg::Bits(m_pBitmap), (size_t)fimg::Pitch(m_pBitmap) * GetHeight());
    m_hOldBitmap = SelectObject(hMem, hSection);
    m_hDC = hMem;
    m_pDCBits = pBits;
    return hMem;
}

BOOL CFIBitmap::ReleaseDC(HDC hdc)
{
    if (m_hDC == nullptr || hdc != m_hDC)
        return FALSE;
    // GDI may still hold drawing calls in its batch; they must be carried out before the section's
    // memory is read directly.
    GdiFlush();
    if (m_pBitmap != nullptr)
        memcpy(fimg::Bits(m_pBitmap), m_pDCBits, (size_t)fimg::Pitch(m_pBitmap) * GetHeight());
    ReleaseDCState();
    return TRUE;
}

void CFIBitmap::ReleaseDCState()
{
    if (m_hDC == nullptr)
        return;
    // Selecting the old bitmap back returns the section, which is why its handle is not stored,
    // and frees it from the DC, without which DeleteObject would fail.
    HGDIOBJ hSection = SelectObject(m_hDC, m_hOldBitmap);
    DeleteObject(hSection);
    DeleteDC(m_hDC);
    m_hDC = nullptr;
    m_hOldBitmap = nullptr;
    m_pDCBits = nullptr;
}
