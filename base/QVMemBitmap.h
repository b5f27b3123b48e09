// CQVMemBitmap (also known as CSurface16): a 16-bit RGB565 off-screen surface with its own top-down
// DIB header (BI_BITFIELDS masks 0xF800, 0x07E0, 0x001F; rows padded to 4 bytes), a colour key (none,
// a colour, or the top-left pixel), a clip rectangle and an origin offset for blits into it. Blits,
// constant-alpha, additive and masked blends, mirror, flip, quarter turns, rotation by any angle,
// scaling, grey and tint; drawing to device contexts and one memory DC at a time for GDI drawing.
#pragma once

#include <windows.h>

#include "Rgb565.h"

// Colour key modes.
enum : int
{
    QVKEY_NONE = 0,
    QVKEY_VALUE = 1,
    QVKEY_TOPLEFT = 2,
};

class CQVMemBitmap
{
public:
    CQVMemBitmap();
    virtual ~CQVMemBitmap();
    CQVMemBitmap(const CQVMemBitmap&) = delete;
    CQVMemBitmap& operator=(const CQVMemBitmap&) = delete;

    // Life and pixels.
    BOOL Create(int nWidth, int nHeight);
    void Destroy();
    WORD* GetBits() const { return m_pPixels; }
    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }
    int GetStride() const { return m_nStride; }
    const BITMAPINFO* GetHeader() const { return (const BITMAPINFO*)m_pHeader; }
    BOOL IsEmpty() const { return m_pPixels == nullptr; }
    COLORREF GetPixel(int x, int y) const;
    WORD GetPixel565(int x, int y) const;
    void FillRect565(int x, int y, int nWidth, int nHeight, WORD wPixel);
    void ReplaceColor565(WORD wOld, WORD wNew);

    // Colour key.
    void SetColorKey(COLORREF cr);
    void SetColorKey565(WORD wPixel);
    void SetColorKeyTopLeft();
    void SetColorKeyFromPixel(int x, int y);
    BOOL GetColorKey(COLORREF* pcr) const;
    int GetColorKeyMode() const { return m_nKeyMode; }

    // Clip rectangle and origin offset of blits into this surface and of its drawing to a DC.
    void SetClipRect(const RECT* pRect);
    RECT GetClipRect() const { return m_rcClip; }
    void SetOrigin(int x, int y)
    {
        m_nOriginX = x;
        m_nOriginY = y;
    }

    // Blits into this surface; false when the source is null or either surface has no pixels.
    BOOL Blit(const CQVMemBitmap* pSource, const RECT* pSourceRect, int x, int y);
    BOOL BlitTransparent(const CQVMemBitmap* pSource, const RECT* pSourceRect, int x, int y);
    BOOL BlitMirror(const CQVMemBitmap* pSource, const RECT* pSourceRect, int x, int y);
    BOOL BlitFlip(const CQVMemBitmap* pSource, const RECT* pSourceRect, int x, int y);
    BOOL BlitRotate180(const CQVMemBitmap* pSource, const RECT* pSourceRect, int x, int y);
    BOOL BlitRotateLeft(const CQVMemBitmap* pSource, const RECT* pSourceRect, int x, int y);
    BOOL BlitRotateRight(const CQVMemBitmap* pSource, const RECT* pSourceRect, int x, int y);
    BOOL BlitAlpha(const CQVMemBitmap* pSource, const RECT* pSourceRect, int x, int y, int nAlpha);
    BOOL BlitAlphaTransparent(const CQVMemBitmap* pSource, const RECT* pSourceRect, int x, int y, int nAlpha);
    BOOL BlitAdd(const CQVMemBitmap* pSource, const RECT* pSourceRect, int x, int y);
    BOOL BlitAddTransparent(const CQVMemBitmap* pSource, const RECT* pSourceRect, int x, int y);
    BOOL BlitAddAlpha(const CQVMemBitmap* pSource, const RECT* pSourceRect, int x, int y, int nAlpha);
    BOOL BlitAddAlphaTransparent(const CQVMemBitmap* pSource, const RECT* pSourceRect, int x, int y, int nAlpha);
    // The mask is read at the source's positions and must cover the clipped source rectangle.
    BOOL BlitMasked(const CQVMemBitmap* pMask, const CQVMemBitmap* pSource, const RECT* pSourceRect, int x, int y);

    // Drawing to a device context.
    BOOL Draw(HDC hdc, const RECT* pSourceRect, int x, int y) const;
    BOOL StretchDraw(HDC hdc, const RECT* pSourceRect, const RECT* pDestRect) const;
    BOOL DrawTransparent(HDC hdc, const RECT* pSourceRect, int x, int y) const;
    // A bitmap compatible with the screen (or hdc) holding the surface; the caller deletes it.
    HBITMAP CreateBitmap() const { return CreateBitmap(nullptr); }
    HBITMAP CreateBitmap(HDC hdc) const;

    // Loading; each replaces the surface, and leaves it as it was when the picture cannot be had.
    BOOL CreateFromBitmap(HBITMAP hBitmap);
    BOOL LoadBitmapFile(HINSTANCE hModule, LPCSTR pszFileName);
    BOOL LoadFromMemory(const void* pData, DWORD dwSize);
    BOOL LoadResource(HMODULE hModule, LPCSTR pszName, LPCSTR pszType, WORD wLanguage);
    BOOL LoadFile(LPCSTR pszFileName) { return LoadResource(nullptr, pszFileName, nullptr, 0); }

    // GDI drawing on the surface: what is drawn on the DC lands in the pixels at ReleaseDC.
    HDC GetDC();
    BOOL ReleaseDC(HDC hdc);

    // Transforms.
    BOOL StretchBlit(const CQVMemBitmap* pSource, const RECT* pSourceRect, const RECT* pDestRect);
    BOOL BlitRotate(double dAngle, const CQVMemBitmap* pSource, const RECT* pSourceRect, int x, int y,
                    COLORREF crBackground);
    BOOL BlitRotateShear(double dAngle, const CQVMemBitmap* pSource, const RECT* pSourceRect, int x, int y,
                         COLORREF crBackground);
    BOOL Grayscale(const RECT* pRect);
    BOOL TintRect(COLORREF cr, const RECT* pRect, int nAlpha, BOOL bSkipKey);
    BOOL TintRect(const RECT* pRect, COLORREF cr, int nAlpha, BOOL bSkipKey) { return TintRect(cr, pRect, nAlpha, bSkipKey); }

    // The key pixel that keyed routines compare against (valid when the mode is not none).
    WORD KeyPixel() const;

private:
    struct Header
    {
        BITMAPINFOHEADER info;
        DWORD masks[3];
    };
    // Takes over the other surface's pixels, header and size (the key resets, as after Create).
    void TakePixels(CQVMemBitmap& other);
    // The blit clip; false when nothing is visible.
    BOOL ClipBlit(const CQVMemBitmap* pSource, const RECT* pSourceRect, int x, int y, RECT* pSource2,
                  POINT* pDest) const;
    // Clips a rectangle of this surface drawn at (x, y) on a device.
    BOOL ClipDevice(const RECT* pSourceRect, int x, int y, RECT* pSource2, POINT* pDest) const;
    BOOL CopyRows(const CQVMemBitmap* pSource, const RECT& rcSource, POINT ptDest);
    // Checks both surfaces, clips, and runs body(clipped source, destination point) when anything shows.
    template <typename F>
    BOOL ClippedBlit(const CQVMemBitmap* pSource, const RECT* pSourceRect, int x, int y, F body);
    // A clipped blit by pairs of pixels (PairRows), key pixels of the source skipped when bKeyed.
    template <typename Pair, typename Single>
    BOOL PairBlit(const CQVMemBitmap* pSource, const RECT* pSourceRect, int x, int y, bool bKeyed, Pair pair,
                  Single single);
    template <typename F>
    BOOL QuarterTurn(const CQVMemBitmap* pSource, const RECT* pSourceRect, int x, int y, F from);
    // Raw SetDIBitsToDevice of a rectangle of the pixels.
    BOOL PutPixels(HDC hdc, int x, int y, const RECT& rcSource) const;

    int m_nWidth;
    int m_nHeight;
    int m_nStride;
    WORD* m_pPixels;
    Header* m_pHeader;
    HDC m_hMemDC;
    HGDIOBJ m_hOldBitmap;
    void* m_pDCBits;
    RECT m_rcClip;
    int m_nOriginX;
    int m_nOriginY;
    COLORREF m_crKey;
    int m_nKeyMode;
};

typedef CQVMemBitmap CSurface16;

// The size of the rotated bounding box: width in the high 16 bits, height in the low 16 bits.
DWORD RotatedSize(double dAngle, int nWidth, int nHeight);
// Moves a point of the source rectangle (relative to its top-left corner) to where the rotation puts it.
void RotatePoint(double dAngle, const RECT* pSourceRect, POINT* pPoint);
