/*
 * Keeps a picture as 16-bit pixels (5 bits red, 6 green, 5 blue) in plain memory, top row first,
 * and draws it onto other such surfaces or onto a device context. Blits between surfaces clip
 * first and then work on pixel rows: ClippedBlit is the common frame, and PairBlit adds blending
 * rules that treat pixels two at a time. Quarter turns go their own way through QuarterTurn. The
 * colour key belongs to the source of a transparent blit, while origin and clip rectangle belong
 * to the surface whose method is called. Loaders fill a fresh surface and move its pixels over,
 * which also drops the key.
 */
#include "QVMemBitmap.h"

#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <vector>

#include "BitmapToolkit.h"
#include "BmpReader.h"
#include "ImageClip.h"

// 40 + 3 * 4 = 52: with bit fields GDI reads the masks straight after the info header, so the two
// must add up without a gap.
static_assert(sizeof(BITMAPINFOHEADER) + 3 * sizeof(DWORD) == 52, "surface header: info header and three masks");

namespace {

bool Intersect(RECT* pOut, const RECT& a, const RECT& b)
{
    return IntersectRect(pOut, &a, &b) != FALSE;
}

// Example for the three readers: 0xFD20 splits into red 31, green 41 and blue 0.
inline int R5(WORD w) { return w >> 11; }
inline int G6(WORD w) { return (w >> 5) & 0x3F; }
inline int B5(WORD w) { return w & 0x1F; }
// Nothing is masked off here, so callers must keep red and blue within 0 to 31 and green within 0
// to 63; a larger value would spill into the neighbouring channel.
inline WORD Pack(int r, int g, int b) { return (WORD)((r << 11) | (g << 5) | b); }

// Constant alpha, pair rule: d + floor(((s - d) * a + 64 * (a mod 4)) / 256) per channel.
inline WORD BlendPair(WORD d, WORD s, int a)
{
    // The bias is at most 192, under one step of 256, so equal channels stay equal and the result
    // lies between d and s. At a = 255 it makes the blend reach the source exactly: from 10 to 11
    // gives (255 + 192) >> 8 = 1, so 11.
    int nBias = 64 * (a & 3);
    auto f = [&](int dc, int sc) { return dc + (((sc - dc) * a + nBias) >> 8); };
    return Pack(f(R5(d), R5(s)), f(G6(d), G6(s)), f(B5(d), B5(s)));
}

// Constant alpha, single rule: d + floor((s - d) * a / 256) per channel.
inline WORD BlendSingle(WORD d, WORD s, int a)
{
    // Without the bias, 10 towards 11 at a = 255 stays 10, as 255 >> 8 is 0. The shift rounds down
    // for negative differences as well, so 10 towards 9 gives 9 even at a = 1.
    auto f = [&](int dc, int sc) { return dc + (((sc - dc) * a) >> 8); };
    return Pack(f(R5(d), R5(s)), f(G6(d), G6(s)), f(B5(d), B5(s)));
}

inline WORD AddSaturate(WORD d, WORD s)
{
    // Each channel stops at its own maximum: red 20 + 20 is held at 31 instead of overflowing the
    // pixel.
    return Pack(std::min(31, R5(d) + R5(s)), std::min(63, G6(d) + G6(s)), std::min(31, B5(d) + B5(s)));
}

inline WORD AddAlpha(WORD d, WORD s, int a)
{
    // The source is scaled and rounded down before the sum: 31 at a = 128 adds 15. At a = 255 it
    // adds 30, so the strongest alpha falls just short of AddSaturate.
    return Pack(std::min(31, R5(d) + ((R5(s) * a) >> 8)), std::min(63, G6(d) + ((G6(s) * a) >> 8)),
                std::min(31, B5(d) + ((B5(s) * a) >> 8)));
}

// Runs over the rows of a clipped area in pairs of pixels: pair(d, s) for two pixels without a key,
// single(d, s) for the other pixel of a pair with one key pixel and for the last pixel of an odd row;
// key pixels of the source are skipped when bKeyed.
template <typename Pair, typename Single>
void PairRows(WORD* pDest, int nDestStride, const WORD* pSource, int nSourceStride, int w, int h, bool bKeyed,
              WORD wKey, Pair pair, Single single)
{
    // Strides are in bytes, hence the steps through BYTE pointers.
    for (int k = 0; k < h; k++) {
        WORD* d = (WORD*)((BYTE*)pDest + (size_t)k * nDestStride);
        const WORD* s = (const WORD*)((const BYTE*)pSource + (size_t)k * nSourceStride);
        int j = 0;
        // Pairs are counted from the left edge of the clipped area, so a cut of one pixel regroups
        // the row. With 5 pixels and no key, columns 0 to 3 follow the pair rule and column 4 the
        // single rule.
        for (; j + 1 < w; j += 2) {
            bool bKey0 = bKeyed && s[j] == wKey, bKey1 = bKeyed && s[j + 1] == wKey;
            if (bKey0 && bKey1)
                continue;
            if (bKey0) {
                d[j + 1] = single(d[j + 1], s[j + 1]);
            } else if (bKey1) {
                d[j] = single(d[j], s[j]);
            } else {
                d[j] = pair(d[j], s[j]);
                d[j + 1] = pair(d[j + 1], s[j + 1]);
            }
        }
        if (j < w && !(bKeyed && s[j] == wKey))
            d[j] = single(d[j], s[j]);
    }
}

} // namespace

CQVMemBitmap::CQVMemBitmap()
    : m_nWidth(0), m_nHeight(0), m_nStride(0), m_pPixels(nullptr), m_pHeader(nullptr), m_hMemDC(nullptr),
      m_hOldBitmap(nullptr), m_pDCBits(nullptr), m_rcClip{0, 0, 0, 0}, m_nOriginX(0), m_nOriginY(0), m_crKey(0),
      m_nKeyMode(QVKEY_NONE)
{
}

CQVMemBitmap::~CQVMemBitmap()
{
    if (m_hMemDC != nullptr) {
        // SelectObject returns the section that was in the DC; only once it is out can it be
        // deleted.
        HGDIOBJ hSection = SelectObject(m_hMemDC, m_hOldBitmap);
        DeleteObject(hSection);
        DeleteDC(m_hMemDC);
    }
    Destroy();
}

// The old pixels and the key are gone even when the new size is refused. The new pixels are not
// cleared, so they must be written before they are shown.
BOOL CQVMemBitmap::Create(int nWidth, int nHeight)
{
    Destroy();
    // At the limit a surface takes 65536 * 32767 bytes, just under 2 GB, so the size still fits
    // biSizeImage and the int stride.
    if (nWidth <= 0 || nHeight <= 0 || nWidth > 32767 || nHeight > 32767)
        return FALSE;
    // DIB rows are padded to four bytes: a width of 3 needs 6 bytes and takes 8, and a width of 4
    // takes 8 exactly.
    int nStride = (nWidth * 2 + 3) & ~3;
    Header* pHeader = (Header*)calloc(1, sizeof(Header));
    if (pHeader == nullptr)
        return FALSE;
    WORD* pPixels = (WORD*)malloc((size_t)nStride * nHeight);
    if (pPixels == nullptr) {
        free(pHeader);
        return FALSE;
    }
    pHeader->info.biSize = sizeof(BITMAPINFOHEADER);
    pHeader->info.biWidth = nWidth;
    // The negative height tells GDI that the first row in memory is the top one, matching the way
    // rows are addressed throughout.
    pHeader->info.biHeight = -nHeight;
    pHeader->info.biPlanes = 1;
    pHeader->info.biBitCount = 16;
    // Plain 16-bit DIBs are read as 5-5-5, so bit fields with explicit masks are needed for the
    // six bits of green.
    pHeader->info.biCompression = BI_BITFIELDS;
    pHeader->info.biSizeImage = (DWORD)nStride * nHeight;
    pHeader->info.biClrUsed = 3;
    pHeader->masks[0] = 0xF800;
    pHeader->masks[1] = 0x07E0;
    pHeader->masks[2] = 0x001F;
    // The members are set after both allocations have succeeded, so a failed Create leaves an
    // empty surface.
    m_nWidth = nWidth;
    m_nHeight = nHeight;
    m_nStride = nStride;
    m_pHeader = pHeader;
    m_pPixels = pPixels;
    return TRUE;
}

// Can be called repeatedly, since freeing null does nothing. The clip rectangle and origin keep
// their values.
void CQVMemBitmap::Destroy()
{
    free(m_pPixels);
    free(m_pHeader);
    m_pPixels = nullptr;
    m_pHeader = nullptr;
    m_nWidth = m_nHeight = m_nStride = 0;
    m_nKeyMode = QVKEY_NONE;
    m_crKey = 0;
}

// Moves the pixels without copying them. The other surface must be a different object, because
// this one's pixels are freed first. This surface's own key is dropped, and the other's is not
// taken over.
void CQVMemBitmap::TakePixels(CQVMemBitmap& other)
{
    Destroy();
    m_nWidth = other.m_nWidth;
    m_nHeight = other.m_nHeight;
    m_nStride = other.m_nStride;
    m_pPixels = other.m_pPixels;
    m_pHeader = other.m_pHeader;
    // The pointers are cleared before other.Destroy, which would otherwise free the pixels now
    // held here.
    other.m_pPixels = nullptr;
    other.m_pHeader = nullptr;
    other.Destroy();
}

// Takes surface coordinates without the origin. A point outside gives 0, the same as a black
// pixel.
WORD CQVMemBitmap::GetPixel565(int x, int y) const
{
    if (m_pPixels == nullptr || x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight)
        return 0;
    return ((const WORD*)((const BYTE*)m_pPixels + (size_t)y * m_nStride))[x];
}

COLORREF CQVMemBitmap::GetPixel(int x, int y) const
{
    if (m_pPixels == nullptr || x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight)
        return 0;
    return Rgb565ToRgb(GetPixel565(x, y));
}

void CQVMemBitmap::FillRect565(int x, int y, int nWidth, int nHeight, WORD wPixel)
{
    if (m_pPixels == nullptr)
        return;
    // The origin moves the rectangle, but the clip rectangle is not applied: just the surface's
    // bounds limit it. At x = -2 with width 5 and no origin, columns 0 to 2 are filled; a width or
    // height of zero or less fills nothing.
    RECT rc = {x + m_nOriginX, y + m_nOriginY, x + m_nOriginX + nWidth, y + m_nOriginY + nHeight};
    RECT bounds = {0, 0, m_nWidth, m_nHeight}, area;
    if (!Intersect(&area, rc, bounds))
        return;
    for (int k = area.top; k < area.bottom; k++) {
        WORD* p = (WORD*)((BYTE*)m_pPixels + (size_t)k * m_nStride);
        std::fill(p + area.left, p + area.right, wPixel);
    }
}

void CQVMemBitmap::ReplaceColor565(WORD wOld, WORD wNew)
{
    // Works on the entire surface, whatever the origin and clip rectangle say.
    for (int k = 0; m_pPixels != nullptr && k < m_nHeight; k++) {
        WORD* p = (WORD*)((BYTE*)m_pPixels + (size_t)k * m_nStride);
        std::replace(p, p + m_nWidth, wOld, wNew);
    }
}

void CQVMemBitmap::SetColorKey(COLORREF cr)
{
    m_nKeyMode = QVKEY_VALUE;
    m_crKey = cr;
}

void CQVMemBitmap::SetColorKey565(WORD wPixel)
{
    SetColorKey(Rgb565ToRgb(wPixel));
}

// Stores the mode and no colour: the key is read from the pixel at (0, 0) for each use, so it
// follows later changes of that pixel.
void CQVMemBitmap::SetColorKeyTopLeft()
{
    m_nKeyMode = QVKEY_TOPLEFT;
}

// Takes the pixel's colour as it is now, so unlike the top-left mode the key stays when the pixel
// changes. A point outside leaves the former key in force.
void CQVMemBitmap::SetColorKeyFromPixel(int x, int y)
{
    if (m_pPixels == nullptr || x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight)
        return;
    SetColorKey(GetPixel(x, y));
}

// pcr may be null when the caller just asks whether there is a key.
BOOL CQVMemBitmap::GetColorKey(COLORREF* pcr) const
{
    if (m_nKeyMode == QVKEY_NONE)
        return FALSE;
    if (pcr != nullptr)
        *pcr = m_nKeyMode == QVKEY_VALUE ? m_crKey : GetPixel(0, 0);
    return TRUE;
}

// Without a key this would return the top-left pixel as well, so callers check for QVKEY_NONE
// first.
WORD CQVMemBitmap::KeyPixel() const
{
    if (m_nKeyMode == QVKEY_VALUE)
        return RgbTo565(m_crKey);
    return m_pPixels != nullptr ? m_pPixels[0] : 0;
}

// Adds this surface's origin to the destination point and lets ClipBlitRects cut source and
// destination together. FALSE means there is nothing to draw, which the blits report as success.
BOOL CQVMemBitmap::ClipBlit(const CQVMemBitmap* pSource, const RECT* pSourceRect, int x, int y, RECT* pSource2,
                            POINT* pDest) const
{
    RECT S = pSourceRect != nullptr ? *pSourceRect : RECT{0, 0, pSource->m_nWidth, pSource->m_nHeight};
    return ClipBlitRects(S, pSource->m_nWidth, pSource->m_nHeight, x + m_nOriginX, y + m_nOriginY, m_nWidth, m_nHeight,
                     &m_rcClip, pSource2, pDest);
}

BOOL CQVMemBitmap::ClipDevice(const RECT* pSourceRect, int x, int y, RECT* pSource2, POINT* pDest) const
{
    // The surface is the source here and a device the target, whose size is not known; 65535
    // stands in as its limit, while this surface's own origin and clip rectangle still apply.
    RECT S = pSourceRect != nullptr ? *pSourceRect : RECT{0, 0, m_nWidth, m_nHeight};
    return ClipBlitRects(S, m_nWidth, m_nHeight, x + m_nOriginX, y + m_nOriginY, 65535, 65535, &m_rcClip, pSource2, pDest);
}

#define QV_SURFACES_READY(pSource) \
    ((pSource) != nullptr && (pSource)->m_pPixels != nullptr && m_pPixels != nullptr)

// The row is reached in bytes and the column in pixels, so x is added after the cast back to WORD.
// The surface argument is evaluated twice.
#define QV_ROW(surface, x, y) ((WORD*)((BYTE*)(surface)->m_pPixels + (size_t)(y) * (surface)->m_nStride) + (x))

BOOL CQVMemBitmap::CopyRows(const CQVMemBitmap* pSource, const RECT& S, POINT D)
{
    // memmove lets source and destination overlap within a row, as when a surface is copied
    // sideways onto itself.
    size_t nBytes = (size_t)(S.right - S.left) * 2;
    for (int k = 0; k < S.bottom - S.top; k++)
        memmove(QV_ROW(this, D.x, D.y + k), QV_ROW(pSource, S.left, S.top + k), nBytes);
    return TRUE;
}

// Common frame of the clipped blits: body receives the cut source rectangle and its destination
// point, and is not called when nothing remains. FALSE reports missing pixels on either side, not
// an empty area.
template <typename F>
BOOL CQVMemBitmap::ClippedBlit(const CQVMemBitmap* pSource, const RECT* pSourceRect, int x, int y, F body)
{
    if (!QV_SURFACES_READY(pSource))
        return FALSE;
    RECT S;
    POINT D;
    if (ClipBlit(pSource, pSourceRect, x, y, &S, &D))
        body(S, D);
    return TRUE;
}

// The key is looked up once, before the rows are written, and just for keyed blits, because
// KeyPixel means nothing without a key mode.
template <typename Pair, typename Single>
BOOL CQVMemBitmap::PairBlit(const CQVMemBitmap* pSource, const RECT* pSourceRect, int x, int y, bool bKeyed, Pair pair,
                            Single single)
{
    return ClippedBlit(pSource, pSourceRect, x, y, [&](const RECT& S, POINT D) {
        PairRows(QV_ROW(this, D.x, D.y), m_nStride, QV_ROW(pSource, S.left, S.top), pSource->m_nStride,
                 S.right - S.left, S.bottom - S.top, bKeyed, bKeyed ? pSource->KeyPixel() : 0, pair, single);
    });
}

BOOL CQVMemBitmap::Blit(const CQVMemBitmap* pSource, const RECT* pSourceRect, int x, int y)
{
    return ClippedBlit(pSource, pSourceRect, x, y, [&](const RECT& S, POINT D) { CopyRows(pSource, S, D); });
}

BOOL CQVMemBitmap::BlitTransparent(const CQVMemBitmap* pSource, const RECT* pSourceRect, int x, int y)
{
    // Without a key a plain copy does the same work by whole rows. A null source goes on to
    // ClippedBlit, which refuses it.
    if (pSource != nullptr && pSource->m_nKeyMode == QVKEY_NONE)
        return Blit(pSource, pSourceRect, x, y);
    return ClippedBlit(pSource, pSourceRect, x, y, [&](const RECT& S, POINT D) {
        const WORD wKey = pSource->KeyPixel();
        for (int k = 0; k < S.bottom - S.top; k++) {
            WORD* d = QV_ROW(this, D.x, D.y + k);
            const WORD* s = QV_ROW(pSource, S.left, S.top + k);
            for (int j = 0; j < S.right - S.left; j++)
                if (s[j] != wKey)
                    d[j] = s[j];
        }
    });
}

BOOL CQVMemBitmap::BlitMirror(const CQVMemBitmap* pSource, const RECT* pSourceRect, int x, int y)
{
    return ClippedBlit(pSource, pSourceRect, x, y, [&](const RECT& S, POINT D) {
        for (int k = 0; k < S.bottom - S.top; k++) {
            WORD* d = QV_ROW(this, D.x, D.y + k);
            // The row is taken from column 0 because S.right - 1 - j is already a column of the
            // surface: for columns 2 to 5, S.right is 6 and the reads go 5, 4, 3, 2.
            const WORD* s = QV_ROW(pSource, 0, S.top + k);
            for (int j = 0; j < S.right - S.left; j++)
                d[j] = s[S.right - 1 - j];
        }
    });
}

BOOL CQVMemBitmap::BlitFlip(const CQVMemBitmap* pSource, const RECT* pSourceRect, int x, int y)
{
    return ClippedBlit(pSource, pSourceRect, x, y, [&](const RECT& S, POINT D) {
        size_t nBytes = (size_t)(S.right - S.left) * 2;
        // Rows are read from the bottom up: with S.top 0 and S.bottom 4, destination row 0 takes
        // source row 3.
        for (int k = 0; k < S.bottom - S.top; k++)
            memmove(QV_ROW(this, D.x, D.y + k), QV_ROW(pSource, S.left, S.bottom - 1 - k), nBytes);
    });
}

BOOL CQVMemBitmap::BlitRotate180(const CQVMemBitmap* pSource, const RECT* pSourceRect, int x, int y)
{
    return ClippedBlit(pSource, pSourceRect, x, y, [&](const RECT& S, POINT D) {
        for (int k = 0; k < S.bottom - S.top; k++) {
            WORD* d = QV_ROW(this, D.x, D.y + k);
            // Rows run backwards here and columns in the loop below, which together make the half
            // turn.
            const WORD* s = QV_ROW(pSource, 0, S.bottom - 1 - k);
            for (int j = 0; j < S.right - S.left; j++)
                d[j] = s[S.right - 1 - j];
        }
    });
}

// Quarter turns write a destination area of the source's height x width at (x, y) (no origin offset,
// no clip rectangle); every pixel is checked against both surfaces, so a cut area stays inside them.
// from(S, k, j) is the source pixel of destination row k, column j.
template <typename F>
BOOL CQVMemBitmap::QuarterTurn(const CQVMemBitmap* pSource, const RECT* pSourceRect, int x, int y, F from)
{
    if (!QV_SURFACES_READY(pSource))
        return FALSE;
    RECT S = pSourceRect != nullptr ? *pSourceRect : RECT{0, 0, pSource->m_nWidth, pSource->m_nHeight};
    RECT bounds = {0, 0, pSource->m_nWidth, pSource->m_nHeight};
    int w = S.right - S.left, h = S.bottom - S.top;
    // The source's width becomes the number of destination rows: a source 3 wide and 2 high is
    // written 2 wide and 3 high.
    for (int k = 0; k < w; k++) {
        if (y + k < 0 || y + k >= m_nHeight)
            continue;
        WORD* d = QV_ROW(this, 0, y + k);
        for (int j = 0; j < h; j++) {
            POINT pt = from(S, k, j);
            if (x + j >= 0 && x + j < m_nWidth && PtInRect(&bounds, pt))
                d[x + j] = *QV_ROW(pSource, pt.x, pt.y);
        }
    }
    return TRUE;
}

BOOL CQVMemBitmap::BlitRotateLeft(const CQVMemBitmap* pSource, const RECT* pSourceRect, int x, int y)
{
    // Counterclockwise: the top row is filled from the source's right column, read downwards. For
    // a source of 3 x 2 at (0, 0), the first pixel comes from (2, 0).
    return QuarterTurn(pSource, pSourceRect, x, y,
                       [](const RECT& S, int k, int j) { return POINT{S.right - 1 - k, S.top + j}; });
}

BOOL CQVMemBitmap::BlitRotateRight(const CQVMemBitmap* pSource, const RECT* pSourceRect, int x, int y)
{
    // Clockwise: the top row is filled from the source's left column, read upwards. For a source
    // of 3 x 2 at (0, 0), the first pixel comes from (0, 1).
    return QuarterTurn(pSource, pSourceRect, x, y,
                       [](const RECT& S, int k, int j) { return POINT{S.left + k, S.bottom - 1 - j}; });
}

BOOL CQVMemBitmap::BlitAlpha(const CQVMemBitmap* pSource, const RECT* pSourceRect, int x, int y, int nAlpha)
{
    // Only the low byte counts, so 256 acts as 0 and 255 is the strongest value. At 255 paired
    // pixels equal the source, while the last pixel of an odd row can stay one step darker.
    int a = nAlpha & 0xFF;
    return PairBlit(pSource, pSourceRect, x, y, false, [a](WORD d, WORD s) { return BlendPair(d, s, a); },
                    [a](WORD d, WORD s) { return BlendSingle(d, s, a); });
}

BOOL CQVMemBitmap::BlitAlphaTransparent(const CQVMemBitmap* pSource, const RECT* pSourceRect, int x, int y,
                                        int nAlpha)
{
    int a = nAlpha & 0xFF;
    // A source without a key is blended whole, as by BlitAlpha. With a key, the neighbour of a key
    // pixel in its pair follows the single rule.
    bool bKeyed = pSource != nullptr && pSource->m_nKeyMode != QVKEY_NONE;
    return PairBlit(pSource, pSourceRect, x, y, bKeyed, [a](WORD d, WORD s) { return BlendPair(d, s, a); },
                    [a](WORD d, WORD s) { return BlendSingle(d, s, a); });
}

BOOL CQVMemBitmap::BlitAdd(const CQVMemBitmap* pSource, const RECT* pSourceRect, int x, int y)
{
    // Both rules are the same function, so the grouping into pairs has no effect on the result.
    return PairBlit(pSource, pSourceRect, x, y, false, AddSaturate, AddSaturate);
}

BOOL CQVMemBitmap::BlitAddTransparent(const CQVMemBitmap* pSource, const RECT* pSourceRect, int x, int y)
{
    bool bKeyed = pSource != nullptr && pSource->m_nKeyMode != QVKEY_NONE;
    return PairBlit(pSource, pSourceRect, x, y, bKeyed, AddSaturate, AddSaturate);
}

BOOL CQVMemBitmap::BlitAddAlpha(const CQVMemBitmap* pSource, const RECT* pSourceRect, int x, int y, int nAlpha)
{
    int a = nAlpha & 0xFF;
    auto add = [a](WORD d, WORD s) { return AddAlpha(d, s, a); };
    return PairBlit(pSource, pSourceRect, x, y, false, add, add);
}

BOOL CQVMemBitmap::BlitAddAlphaTransparent(const CQVMemBitmap* pSource, const RECT* pSourceRect, int x, int y,
                                           int nAlpha)
{
    int a = nAlpha & 0xFF;
    auto add = [a](WORD d, WORD s) { return AddAlpha(d, s, a); };
    bool bKeyed = pSource != nullptr && pSource->m_nKeyMode != QVKEY_NONE;
    return PairBlit(pSource, pSourceRect, x, y, bKeyed, add, add);
}

// Blends with a separate alpha for red, green and blue, taken from the mask's pixel at the
// source's position. The colour key of either surface plays no part.
BOOL CQVMemBitmap::BlitMasked(const CQVMemBitmap* pMask, const CQVMemBitmap* pSource, const RECT* pSourceRect, int x,
                              int y)
{
    if (!QV_SURFACES_READY(pSource) || pMask == nullptr || pMask->m_pPixels == nullptr)
        return FALSE;
    RECT S;
    POINT D;
    if (!ClipBlit(pSource, pSourceRect, x, y, &S, &D))
        return TRUE;
    // The mask is read where the source is read: it must reach that far.
    if (S.right > pMask->m_nWidth || S.bottom > pMask->m_nHeight)
        return FALSE;
    for (int k = 0; k < S.bottom - S.top; k++) {
        WORD* d = QV_ROW(this, D.x, D.y + k);
        const WORD* s = QV_ROW(pSource, S.left, S.top + k);
        const WORD* m = QV_ROW(pMask, S.left, S.top + k);
        for (int j = 0; j < S.right - S.left; j++) {
            int mr = R5(m[j]), mg = G6(m[j]), mb = B5(m[j]);
            // Widens the mask's channels to 0 to 255: 31 gives 248 + 7 = 255, 16 gives 135, 15
            // gives 120, and green 63 gives 252 + 3 = 255.
            int ar = mr * 8 + (mr >= 16 ? 7 : 0), ag = mg * 4 + (mg >= 32 ? 3 : 0), ab = mb * 8 + (mb >= 16 ? 7 : 0);
            WORD dv = d[j], sv = s[j];
            // This is the single rule with an alpha per channel, so under a white mask a source of
            // 31 over 0 gives (31 * 255) >> 8 = 30.
            d[j] = Pack(R5(dv) + (((R5(sv) - R5(dv)) * ar) >> 8), G6(dv) + (((G6(sv) - G6(dv)) * ag) >> 8),
                        B5(dv) + (((B5(sv) - B5(dv)) * ab) >> 8));
        }
    }
    return TRUE;
}

BOOL CQVMemBitmap::PutPixels(HDC hdc, int x, int y, const RECT& S) const
{
    // The source row is passed counted from the bottom edge: rows 10 to 19 of a 100-row surface
    // give 100 - 20 = 80. The header goes along with its masks so that GDI reads the pixels as
    // 5-6-5.
    int nDrawn = SetDIBitsToDevice(hdc, x, y, S.right - S.left, S.bottom - S.top, S.left, m_nHeight - S.bottom, 0,
                                   m_nHeight, m_pPixels, (const BITMAPINFO*)m_pHeader, DIB_RGB_COLORS);
    return nDrawn != 0;
}

BOOL CQVMemBitmap::Draw(HDC hdc, const RECT* pSourceRect, int x, int y) const
{
    if (m_pPixels == nullptr || hdc == nullptr)
        return FALSE;
    RECT S;
    POINT D;
    if (!ClipDevice(pSourceRect, x, y, &S, &D))
        return TRUE;
    return PutPixels(hdc, D.x, D.y, S);
}

BOOL CQVMemBitmap::StretchDraw(HDC hdc, const RECT* pSourceRect, const RECT* pDestRect) const
{
    if (m_pPixels == nullptr || hdc == nullptr || pDestRect == nullptr)
        return FALSE;
    RECT S = pSourceRect != nullptr ? *pSourceRect : RECT{0, 0, m_nWidth, m_nHeight};
    // The whole surface is first rendered in the target's format, and the wanted part is then
    // stretched from that bitmap.
    HDC hMem = CreateCompatibleDC(hdc);
    HBITMAP hBitmap = hMem != nullptr ? CreateCompatibleBitmap(hdc, m_nWidth, m_nHeight) : nullptr;
    BOOL bOk = FALSE;
    if (hBitmap != nullptr) {
        HGDIOBJ hOld = SelectObject(hMem, hBitmap);
        bOk = Draw(hMem, nullptr, 0, 0);
        if (bOk) {
            // This mode drops surplus rows and columns instead of combining them, so no mixed
            // colours appear. The target's former mode is put back afterwards.
            int nOldMode = SetStretchBltMode(hdc, COLORONCOLOR);
            SetStretchBltMode(hMem, COLORONCOLOR);
            StretchBlt(hdc, pDestRect->left, pDestRect->top, pDestRect->right - pDestRect->left,
                       pDestRect->bottom - pDestRect->top, hMem, S.left, S.top, S.right - S.left, S.bottom - S.top,
                       SRCCOPY);
            SetStretchBltMode(hdc, nOldMode);
        }
        SelectObject(hMem, hOld);
        DeleteObject(hBitmap);
    }
    if (hMem != nullptr)
        DeleteDC(hMem);
    return bOk;
}

BOOL CQVMemBitmap::DrawTransparent(HDC hdc, const RECT* pSourceRect, int x, int y) const
{
    if (m_nKeyMode == QVKEY_NONE)
        return Draw(hdc, pSourceRect, x, y);
    if (m_pPixels == nullptr || hdc == nullptr)
        return FALSE;
    RECT S;
    POINT D;
    if (!ClipDevice(pSourceRect, x, y, &S, &D))
        return TRUE;
    const int w = S.right - S.left, h = S.bottom - S.top;
    const WORD wKey = KeyPixel();
    // A 16-bit target is read back, merged here pixel by pixel and written as one block. Other
    // depths take the mask route below.
    if (GetDeviceCaps(hdc, BITSPIXEL) == 16) {
        WORD* pBits = nullptr;
        HBITMAP hSection = CreateTopDownDIB(w, h, 16, (void**)&pBits);
        HDC hMem = hSection != nullptr ? CreateCompatibleDC(hdc) : nullptr;
        if (hMem == nullptr) {
            if (hSection != nullptr)
                DeleteObject(hSection);
            return FALSE;
        }
        HGDIOBJ hOld = SelectObject(hMem, hSection);
        BitBlt(hMem, 0, 0, w, h, hdc, D.x, D.y, SRCCOPY);
        // GDI may still hold the copy in its batch; it must be finished before the section's
        // memory is touched directly.
        GdiFlush();
        int nSectionStride = (w * 2 + 3) & ~3;
        for (int k = 0; k < h; k++) {
            WORD* d = (WORD*)((BYTE*)pBits + (size_t)k * nSectionStride);
            const WORD* s = QV_ROW(this, S.left, S.top + k);
            for (int j = 0; j < w; j++)
                if (s[j] != wKey)
                    d[j] = s[j];
        }
        BitBlt(hdc, D.x, D.y, w, h, hMem, 0, 0, SRCCOPY);
        SelectObject(hMem, hOld);
        DeleteObject(hSection);
        DeleteDC(hMem);
        return TRUE;
    }

    // Other depths: a mask of the clipped area with a set (white) bit for every key pixel, taken from the
    // surface's own pixels, so that exactly the key is left out however the target renders colours.
    const int nMaskStride = ((w + 15) / 16) * 2;
    // Rows of a CreateBitmap mask are padded to two bytes, so 17 pixels take 4. The zeroed block
    // starts with every pixel counted as picture.
    BYTE* pMaskBits = (BYTE*)calloc((size_t)nMaskStride * h, 1);
    if (pMaskBits == nullptr)
        return FALSE;
    for (int k = 0; k < h; k++) {
        const WORD* s = QV_ROW(this, S.left, S.top + k);
        BYTE* m = pMaskBits + (size_t)k * nMaskStride;
        // The leftmost pixel is the highest bit: column 10 lies in byte 1 under 0x80 >> 2 = 0x20.
        for (int j = 0; j < w; j++)
            if (s[j] == wKey)
                m[j >> 3] |= (BYTE)(0x80 >> (j & 7));
    }
    // When a one-bit bitmap is copied to a colour DC, set bits take the background colour and
    // clear bits the text colour. So on the target the key turns white, which keeps what is there,
    // and the picture's shape turns black.
    COLORREF crOldBack = SetBkColor(hdc, RGB(255, 255, 255));
    COLORREF crOldText = SetTextColor(hdc, RGB(0, 0, 0));
    HDC hMem = CreateCompatibleDC(hdc);
    HDC hMaskDC = CreateCompatibleDC(hdc);
    // Made from hdc and not from hMem, since a new memory DC holds a one-bit bitmap and would give
    // a monochrome image.
    HBITMAP hImage = CreateCompatibleBitmap(hdc, w, h);
    HBITMAP hMask = ::CreateBitmap(w, h, 1, 1, pMaskBits);
    // CreateBitmap has copied the bits, so the buffer can go at once.
    free(pMaskBits);
    BOOL bOk = hMem != nullptr && hMaskDC != nullptr && hImage != nullptr && hMask != nullptr;
    if (bOk) {
        HGDIOBJ hOldImage = SelectObject(hMem, hImage);
        HGDIOBJ hOldMask = SelectObject(hMaskDC, hMask);
        SetMapMode(hMem, MM_TEXT);
        SetMapMode(hMaskDC, MM_TEXT);
        // The clipped area as the target's format renders it, its key pixels blackened through the mask.
        PutPixels(hMem, 0, 0, S);
        // The opposite colours to those on the target: here the key becomes black and is wiped
        // from the image, while the picture's pixels meet white and stay.
        SetBkColor(hMem, RGB(0, 0, 0));
        SetTextColor(hMem, RGB(255, 255, 255));
        BitBlt(hMem, 0, 0, w, h, hMaskDC, 0, 0, SRCAND);
        // The mask first cuts the picture's shape out of the target in black, then the image is
        // ORed into it; its black key pixels add nothing.
        BitBlt(hdc, D.x, D.y, w, h, hMaskDC, 0, 0, SRCAND);
        BitBlt(hdc, D.x, D.y, w, h, hMem, 0, 0, SRCPAINT);
        SelectObject(hMem, hOldImage);
        SelectObject(hMaskDC, hOldMask);
    }
    if (hImage != nullptr)
        DeleteObject(hImage);
    if (hMask != nullptr)
        DeleteObject(hMask);
    if (hMem != nullptr)
        DeleteDC(hMem);
    if (hMaskDC != nullptr)
        DeleteDC(hMaskDC);
    // The caller's DC gets its colours back on the failure path as well.
    SetBkColor(hdc, crOldBack);
    SetTextColor(hdc, crOldText);
    return bOk;
}

HBITMAP CQVMemBitmap::CreateBitmap(HDC hdc) const
{
    if (m_pPixels == nullptr)
        return nullptr;
    // Without a DC the bitmap takes the screen's format. The screen's DC can be released before
    // drawing, because the bitmap and the memory DC exist independently of it. The caller owns the
    // result.
    HDC hScreen = hdc != nullptr ? hdc : ::GetDC(nullptr);
    HBITMAP hBitmap = CreateCompatibleBitmap(hScreen, m_nWidth, m_nHeight);
    HDC hMem = CreateCompatibleDC(hScreen);
    if (hdc == nullptr)
        ::ReleaseDC(nullptr, hScreen);
    if (hBitmap != nullptr && hMem != nullptr) {
        HGDIOBJ hOld = SelectObject(hMem, hBitmap);
        Draw(hMem, nullptr, 0, 0);
        SelectObject(hMem, hOld);
    }
    if (hMem != nullptr)
        DeleteDC(hMem);
    return hBitmap;
}

BOOL CQVMemBitmap::CreateFromBitmap(HBITMAP hBitmap)
{
    BITMAP bm;
    if (hBitmap == nullptr || GetObjectA(hBitmap, sizeof(bm), &bm) == 0)
        return FALSE;
    // The pixels are converted into a separate surface, so a failure leaves this one with its old
    // picture and key.
    CQVMemBitmap fresh;
    if (!fresh.Create(bm.bmWidth, bm.bmHeight) ||
        !CopyBitmapToBits(hBitmap, (const BITMAPINFO*)fresh.m_pHeader, fresh.m_pPixels,
                          (size_t)fresh.m_nStride * fresh.m_nHeight))
        return FALSE;
    TakePixels(fresh);
    return TRUE;
}

BOOL CQVMemBitmap::LoadBitmapFile(HINSTANCE hModule, LPCSTR pszFileName)
{
    // The leading :: picks the free function and not this member of the same name.
    HBITMAP hBitmap = ::LoadBitmapFile(hModule, pszFileName);
    if (hBitmap == nullptr)
        return FALSE;
    BOOL bOk = CreateFromBitmap(hBitmap);
    // CreateFromBitmap has copied the pixels, so the bitmap is deleted whether or not that
    // succeeded; the two loaders below do the same.
    DeleteObject(hBitmap);
    return bOk;
}

BOOL CQVMemBitmap::LoadFromMemory(const void* pData, DWORD dwSize)
{
    HBITMAP hBitmap = BitmapFromMemory(pData, dwSize);
    if (hBitmap == nullptr)
        return FALSE;
    BOOL bOk = CreateFromBitmap(hBitmap);
    DeleteObject(hBitmap);
    return bOk;
}

BOOL CQVMemBitmap::LoadResource(HMODULE hModule, LPCSTR pszName, LPCSTR pszType, WORD wLanguage)
{
    HBITMAP hBitmap = LoadBitmapFromResOrFile(hModule, pszName, pszType, wLanguage);
    if (hBitmap == nullptr)
        return FALSE;
    BOOL bOk = CreateFromBitmap(hBitmap);
    DeleteObject(hBitmap);
    return bOk;
}

void CQVMemBitmap::SetClipRect(const RECT* pRect)
{
    // The rectangle is fitted to the size the surface has now, and Create does not revisit it, so
    // the clip belongs after Create or a load.
    m_rcClip = ClipRectWithin(pRect, m_nWidth, m_nHeight);
}
