// Composition of CFIBitmap images: the clipping front ends (image bounds, clip rectangle or update
// list) and the per-pixel routines they call. Rows are the library's (bottom-up, blue-green-red(-alpha));
// rectangles here are top-down. Only the three colour bytes are blended; only a same-depth copy writes
// the alpha byte of a 32-bit destination.
#include "FIBitmap.h"

#include <string.h>

#include <algorithm>

#include "FreeImageShim.h"
#include "ImageClip.h"

namespace {

// Raw access to one image for the loops: row k of a top-down rectangle, byte by byte.
struct Pixels
{
    // This points at the first row in memory, which is the bottom row of the picture, so loops go
    // through At instead of counting up from here.
    BYTE* pBits;
    int nPitch;
    int nHeight;
    int nBytes;             // bytes per pixel (bits / 8)
    int nBits;
    int nType;
    const BYTE* pPalette;   // blue, green, red, reserved
    int nPaletteSize;

    // The view copies the image's pointers and sizes and owns nothing. Build it after any depth
    // conversion of the image, as the routines below do, and do not keep it past a change of the
    // image.
    explicit Pixels(FIBITMAP* p)
        : pBits(fimg::Bits(p)), nPitch(fimg::Pitch(p)), nHeight(fimg::Height(p)), nBytes(fimg::BitsPerPixel(p) / 8),
          nBits(fimg::BitsPerPixel(p)), nType(fimg::Type(p)), pPalette(fimg::Palette(p)),
          nPaletteSize(fimg::PaletteSize(p))
    {
    }
    // Turns a top-down row into a bottom-up one: with a height of 10, y = 0 is memory row 9 and y
    // = 9 is row 0. There is no range check, so x and y must already be clipped. The pitch is used
    // rather than width times nBytes because rows may end in padding.
    BYTE* At(int x, int y) const { return pBits + (size_t)(nHeight - 1 - y) * nPitch + (size_t)x * nBytes; }
    // The colour bytes of a source pixel: its palette entry at 8 bits, else the pixel itself.
    const BYTE* Colour(const BYTE* p) const
    {
        // Stands in for an 8-bit index that has no palette entry, so a pixel value beyond the
        // palette reads as black instead of memory behind the table.
        static const BYTE kBlack[4] = {0, 0, 0, 0};
        if (nBits != 8)
            return p;
        return pPalette != nullptr && *p < nPaletteSize ? pPalette + 4 * *p : kBlack;
    }
};

bool IsColourSource(const Pixels& s)
{
    return s.nType == fimg::kTypeBitmap || s.nType == fimg::kTypeRgb16;
}

// The blending routines write three colour bytes per pixel, which needs a destination of 24 or 32
// bits; an 8-bit destination holds palette indices and cannot be mixed this way.
bool IsBlendDest(const Pixels& d)
{
    return d.nType == fimg::kTypeBitmap && (d.nBits == 24 || d.nBits == 32);
}

// For every pixel of the rectangles (equal sizes): fn(destination pixel, source pixel).
template <typename F>
void ForEachPixel(const Pixels& d, const Pixels& s, const RECT& D, const RECT& S, F fn)
{
    // The width comes from D and the height from S, so the two rectangles must agree in size.
    // Compose ensures it by deriving the destination size from the clipped source.
    int w = D.right - D.left, h = S.bottom - S.top;
    for (int k = 0; k < h; k++) {
        // Both pointers are found anew for each row because of the flipped row order and the
        // padding; within a row, each image advances by its own pixel size, which lets an 8-bit
        // source feed a 32-bit destination.
        BYTE* pd = d.At(D.left, D.top + k);
        const BYTE* ps = s.At(S.left, S.top + k);
        for (int j = 0; j < w; j++, pd += d.nBytes, ps += s.nBytes)
            fn(pd, ps);
    }
}

// Carries the constant weight through Compose's untyped context pointer. Constant,
// ConstantTransparent and Additive cast back to this type, so their front ends must pass exactly
// this.
struct AlphaContext
{
    int nAlpha;
};

} // namespace

// The per-pixel routines (friends of CFIBitmap).
struct CFIBitmapRoutines
{
    // Images of equal depth and type are copied row by row as raw bytes, including alpha. At 8
    // bits that means the palette indices, with no look at either palette, so the colours carry
    // over only if both palettes agree. Other pairs are converted pixel by pixel into a 24- or
    // 32-bit destination.
    static BOOL Copy(CFIBitmap* pDest, const CFIBitmap* pSource, const RECT& D, const RECT& S, const void*)
    {
        Pixels d(pDest->m_pBitmap), s(pSource->m_pBitmap);
        if (d.nBits == s.nBits && d.nType == s.nType) {
            // Below 8 bits the bytes per pixel divide down to 0, so neither the row length nor the
            // pixel address could be computed.
            if (d.nBits < 8)
                return FALSE;
            // Only the visible part of the row is counted, never the padding. The memmove below
            // also keeps a row intact when an image is copied onto itself with a sideways overlap.
            size_t nBytes = (size_t)(D.right - D.left) * d.nBytes;
            for (int k = 0; k < S.bottom - S.top; k++)
                memmove(d.At(D.left, D.top + k), s.At(S.left, S.top + k), nBytes);
            return TRUE;
        }
        if (!IsColourSource(s) || !IsBlendDest(d) || s.nBits < 8)
            return FALSE;
        ForEachPixel(d, s, D, S, [&](BYTE* pd, const BYTE* ps) {
            const BYTE* c = s.Colour(ps);
            pd[0] = c[0];
            pd[1] = c[1];
            pd[2] = c[2];
        });
        return TRUE;
    }

    // Per-pixel alpha has two sources here: the transparency table of an 8-bit image or the fourth
    // byte of a 32-bit one. A 24-bit source has neither and is left to the colour key or a plain
    // copy.
    static bool AlphaAccepts(const Pixels& d, const Pixels& s)
    {
        return IsBlendDest(d) && s.nType == fimg::kTypeBitmap && (s.nBits == 8 || s.nBits == 32);
    }

    // Per-pixel alpha, scaled by nAlpha / 256 when bScaled (alpha x per-pixel alpha).
    static BOOL PixelAlpha(CFIBitmap* pDest, const CFIBitmap* pSource, const RECT& D, const RECT& S, int nAlpha,
                           bool bScaled)
    {
        Pixels d(pDest->m_pBitmap), s(pSource->m_pBitmap);
        if (!AlphaAccepts(d, s))
            return FALSE;
        int nTable = 0;
        const BYTE* pTable = fimg::TransparencyTable(pSource->m_pBitmap, &nTable);
        ForEachPixel(d, s, D, S, [&](BYTE* pd, const BYTE* ps) {
            // An index without an entry in the transparency table counts as opaque, 255; a 32-bit
            // pixel brings its own alpha byte.
            int a = s.nBits == 8 ? (pTable != nullptr && *ps < nTable ? pTable[*ps] : 255) : ps[3];
            if (a == 0)
                return;
            if (bScaled) {
                // Both alphas multiply: a pixel alpha of 128 with nAlpha 128 gives 16384 >> 8 =
                // 64, a quarter of the full weight.
                a = (a * nAlpha) >> 8;
                if (a == 0 && s.nBits == 32)
                    return;
            }
            const BYTE* c = s.Colour(ps);
            // The weights add up to 256 so that the shift can replace a division. As a stops at
            // 255, an opaque pixel keeps a trace of what lay below: 200 over 100 gives (200 * 255
            // + 100) >> 8 = 199.
            for (int i = 0; i < 3; i++)
                pd[i] = (BYTE)((c[i] * a + pd[i] * (256 - a)) >> 8);
        });
        return TRUE;
    }

    // Copy that skips the pixels of the source's background colour.
    static BOOL KeyedCopy(CFIBitmap* pDest, const CFIBitmap* pSource, const RECT& D, const RECT& S, const BYTE* key,
                          int nAlpha)
    {
        Pixels d(pDest->m_pBitmap), s(pSource->m_pBitmap);
        if (!IsColourSource(s) || !IsBlendDest(d) || s.nBits < 8)
            return FALSE;
        ForEachPixel(d, s, D, S, [&](BYTE* pd, const BYTE* ps) {
            const BYTE* c = s.Colour(ps);
            // The key is compared with the colour after the palette lookup, not with the index, so
            // at 8 bits all palette entries of that colour are skipped.
            if (c[0] == key[0] && c[1] == key[1] && c[2] == key[2])
                return;
            // A negative nAlpha asks for an unblended copy, which is how Transparent calls this;
            // ConstantTransparent passes a weight from 1 to 254.
            for (int i = 0; i < 3; i++)
                pd[i] = nAlpha < 0 ? c[i] : (BYTE)((c[i] * nAlpha + pd[i] * (256 - nAlpha)) >> 8);
        });
        return TRUE;
    }

    // Picks the way to leave out pixels, in order: per-pixel alpha when the image is marked
    // transparent and the formats allow it, then the background colour as key, and last a plain
    // copy when the image has no background colour.
    static BOOL Transparent(CFIBitmap* pDest, const CFIBitmap* pSource, const RECT& D, const RECT& S, const void*)
    {
        Pixels d(pDest->m_pBitmap), s(pSource->m_pBitmap);
        // With scaling off, the 256 is not used; the pixel alphas count as they are.
        if (fimg::IsTransparent(pSource->m_pBitmap) && AlphaAccepts(d, s))
            return PixelAlpha(pDest, pSource, D, S, 256, false);
        uint8_t key[4];
        if (!fimg::GetBackground(pSource->m_pBitmap, key))
            return Copy(pDest, pSource, D, S, nullptr);
        return KeyedCopy(pDest, pSource, D, S, key, -1);
    }

    // Blends all pixels with one weight. Weight 0 succeeds without touching the destination,
    // before any format is checked. From 255 upward it becomes a plain copy, so the source arrives
    // exactly and equal depths take the raw row path, alpha included. In between, weight 128 with
    // 200 over 100 gives (25600 + 12800) >> 8 = 150.
    static BOOL Constant(CFIBitmap* pDest, const CFIBitmap* pSource, const RECT& D, const RECT& S, const void* pContext)
    {
        int a = ((const AlphaContext*)pContext)->nAlpha;
        if (a == 0)
            return TRUE;
        if (a >= 255)
            return Copy(pDest, pSource, D, S, nullptr);
        Pixels d(pDest->m_pBitmap), s(pSource->m_pBitmap);
        if (!IsColourSource(s) || !IsBlendDest(d) || s.nBits < 8)
            return FALSE;
        ForEachPixel(d, s, D, S, [&](BYTE* pd, const BYTE* ps) {
            const BYTE* c = s.Colour(ps);
            for (int i = 0; i < 3; i++)
                pd[i] = (BYTE)((c[i] * a + pd[i] * (256 - a)) >> 8);
        });
        return TRUE;
    }

    // Follows the same choice as Transparent with the constant weight added: scaled pixel alpha,
    // then keyed blend, then Constant for an image with no background colour. The ends of the
    // range behave as in Constant, except that 255 and above lead to Transparent.
    static BOOL ConstantTransparent(CFIBitmap* pDest, const CFIBitmap* pSource, const RECT& D, const RECT& S,
                                    const void* pContext)
    {
        int a = ((const AlphaContext*)pContext)->nAlpha;
        if (a == 0)
            return TRUE;
        if (a >= 255)
            return Transparent(pDest, pSource, D, S, nullptr);
        Pixels d(pDest->m_pBitmap), s(pSource->m_pBitmap);
        if (fimg::IsTransparent(pSource->m_pBitmap) && AlphaAccepts(d, s))
            return PixelAlpha(pDest, pSource, D, S, a, true);
        uint8_t key[4];
        if (!fimg::GetBackground(pSource->m_pBitmap, key))
            return Constant(pDest, pSource, D, S, pContext);
        return KeyedCopy(pDest, pSource, D, S, key, a);
    }

    // Adds the weighted source to the destination and never darkens it, so black source pixels
    // have no effect without needing a key.
    static BOOL Additive(CFIBitmap* pDest, const CFIBitmap* pSource, const RECT& D, const RECT& S, const void* pContext)
    {
        int a = ((const AlphaContext*)pContext)->nAlpha;
        Pixels d(pDest->m_pBitmap), s(pSource->m_pBitmap);
        if (!IsColourSource(s) || !IsBlendDest(d) || s.nBits < 8)
            return FALSE;
        // Weights outside 1 to 256 draw nothing and still report success; unlike Constant, a
        // weight above 256 is not treated as full strength. The formats are checked first, so an
        // unsuitable pair fails even at weight 0.
        if (a < 1 || a > 256)
            return TRUE;
        ForEachPixel(d, s, D, S, [&](BYTE* pd, const BYTE* ps) {
            const BYTE* c = s.Colour(ps);
            for (int i = 0; i < 3; i++) {
                // With weight 128 a source byte of 200 adds 100; onto 180 that makes 280, which is
                // held at 255 so the byte does not wrap round to 24.
                int nAdd = (c[i] * a) >> 8;
                if (c[i] != 0 && nAdd != 0)
                    pd[i] = (BYTE)std::min(255, pd[i] + nAdd);
            }
        });
        return TRUE;
    }

    // Here the mask takes the place of the source and scales what is already in the destination: 0
    // turns a pixel black, 128 halves it. The mask byte is used directly, without the palette
    // lookup that MaskBlend makes.
    static BOOL MaskMultiply(CFIBitmap* pDest, const CFIBitmap* pMask, const RECT& D, const RECT& S, const void*)
    {
        Pixels d(pDest->m_pBitmap), m(pMask->m_pBitmap);
        if (m.nBits != 8 || !IsBlendDest(d))
            return FALSE;
        ForEachPixel(d, m, D, S, [&](BYTE* pd, const BYTE* pm) {
            for (int i = 0; i < 3; i++)
                pd[i] = (BYTE)((pd[i] * *pm) >> 8);
        });
        return TRUE;
    }

    // Compose clips only source and destination, so the mask position has to be recovered from the
    // unclipped rectangles kept here. If the source began at column 10 and clipping moved it to
    // 14, a mask rectangle starting at 0 is read from column 4.
    struct MaskContext
    {
        const CFIBitmap* pMask;
        RECT rcMask;            // the mask part that lies on the source rectangle S before clipping
        RECT rcSource;          // S before clipping
    };

    static BOOL MaskBlend(CFIBitmap* pDest, const CFIBitmap* pSource, const RECT& D, const RECT& S, const void* pContext)
    {
        const MaskContext* pMc = (const MaskContext*)pContext;
        Pixels d(pDest->m_pBitmap), s(pSource->m_pBitmap), m(pMc->pMask->m_pBitmap);
        if (m.nBits != 8 || !IsBlendDest(d) || !IsColourSource(s) || s.nBits < 8)
            return FALSE;
        // With equal sizes, each clipped source position has a counterpart inside the mask
        // rectangle; unequal sizes could lead the mask pointer out of it.
        if (pMc->rcMask.right - pMc->rcMask.left != pMc->rcSource.right - pMc->rcSource.left ||
            pMc->rcMask.bottom - pMc->rcMask.top != pMc->rcSource.bottom - pMc->rcSource.top)
            return FALSE;
        // The mask is read at the same place within its rectangle as the source within its own.
        int mx = pMc->rcMask.left + (S.left - pMc->rcSource.left), my = pMc->rcMask.top + (S.top - pMc->rcSource.top);
        int w = D.right - D.left, h = S.bottom - S.top;
        for (int k = 0; k < h; k++) {
            BYTE* pd = d.At(D.left, D.top + k);
            const BYTE* ps = s.At(S.left, S.top + k);
            const BYTE* pm = m.At(mx, my + k);
            for (int j = 0; j < w; j++, pd += d.nBytes, ps += s.nBytes, pm++) {
                // The weight is the first byte of the mask's palette entry, so a mask with a
                // palette counts by its colour and not by its index. Without an entry the byte
                // itself is the weight.
                int mv = m.pPalette != nullptr && *pm < m.nPaletteSize ? m.pPalette[4 * *pm] : *pm;
                if (mv == 0 && s.nBits == 8)
                    continue;
                const BYTE* c = s.Colour(ps);
                // The weights add up to 255 here, not 256: mask 128 with source 200 over 100 gives
                // (25600 + 12700) >> 8 = 149.
                for (int i = 0; i < 3; i++)
                    pd[i] = (BYTE)((c[i] * mv + pd[i] * (255 - mv)) >> 8);
            }
        }
        return TRUE;
    }
};

// Shared path of the drawing members: it adds the origin, clips, and hands the routine rectangles
// of equal size. A missing image fails, while a picture that is clipped away entirely counts as
// success, so TRUE does not mean that pixels changed. When an update list is set it takes the
// place of the clip rectangle.
BOOL CFIBitmap::Compose(const CFIBitmap* pSource, const RECT* pSourceRect, int x, int y, Routine pfnRoutine,
                        const void* pContext)
{
    if (m_pBitmap == nullptr || pSource == nullptr || pSource->m_pBitmap == nullptr)
        return FALSE;
    const int sw = pSource->GetWidth(), sh = pSource->GetHeight(), dw = GetWidth(), dh = GetHeight();
    const RECT S = pSourceRect != nullptr ? *pSourceRect : RECT{0, 0, sw, sh};
    if (m_pUpdateList == nullptr) {
        RECT S2;
        POINT P;
        if (!ClipBlitRects(S, sw, sh, x + m_nOriginX, y + m_nOriginY, dw, dh, &m_rcClip, &S2, &P))
            return TRUE;
        // The destination takes its size from the clipped source, which gives the routines the
        // equal rectangles they rely on.
        RECT D = {P.x, P.y, P.x + (S2.right - S2.left), P.y + (S2.bottom - S2.top)};
        return pfnRoutine(this, pSource, D, S2, pContext);
    }
    // The placement steps of the clip (no clip rectangle), then one call per dirty rectangle.
    const RECT source = {0, 0, sw, sh};
    RECT S1, D, D1;
    // S1 and D correspond edge by edge, and D1 is the area the dirty rectangles are cut against;
    // the offsets between P and D below depend on that pairing.
    if (!ClipPlacement(S, sw, sh, x + m_nOriginX, y + m_nOriginY, dw, dh, &S1, &D, &D1))
        return TRUE;
    BOOL bResult = TRUE;
    // Each dirty rectangle gets its own routine call. Where two rectangles overlap, a blend would
    // be applied twice, so the list should hold disjoint ones.
    for (int b = 0; b < m_pUpdateList->nCount; b++) {
        const UpdateBand* pBand = m_pUpdateList->ppBands[b];
        if (pBand == nullptr || D1.top >= pBand->nBottom)
            continue;
        // Ending the loop here relies on the bands being sorted by their top edge: once one starts
        // below the picture, the later ones do too.
        if (pBand->nTop >= D1.bottom)
            break;
        for (int r = 0; r < pBand->nCount; r++) {
            const RECT* pRect = pBand->ppRects[r];
            RECT P;
            if (pRect == nullptr || IsRectEmpty(pRect)) {
                // An empty rectangle stands for the whole band.
                RECT band = {D1.left, pBand->nTop, D1.right, pBand->nBottom};
                if (!IntersectRect(&P, &D1, &band))
                    continue;
            } else if (!IntersectRect(&P, &D1, pRect)) {
                continue;
            }
            // Moves each source edge by as much as the dirty rectangle cut from the same
            // destination edge. With S1 from 10 to 60, D from 100 to 150 and P from 120 to 150,
            // the source columns run from 30 to 60.
            RECT SP = {S1.left + (P.left - D.left), S1.top + (P.top - D.top), S1.right + (P.right - D.right),
                       S1.bottom + (P.bottom - D.bottom)};
            RECT SP2;
            if (!IntersectRect(&SP2, &SP, &source))
                continue;
            RECT DP = {P.left, P.top, P.left + (SP2.right - SP2.left), P.top + (SP2.bottom - SP2.top)};
            // A failed call is remembered but the remaining rectangles are still drawn, so a FALSE
            // result can leave a partly updated image.
            if (!pfnRoutine(this, pSource, DP, SP2, pContext))
                bResult = FALSE;
        }
    }
    return bResult;
}

BOOL CFIBitmap::CopyTo(const CFIBitmap* pSource, const RECT* pSourceRect, int x, int y)
{
    return Compose(pSource, pSourceRect, x, y, &CFIBitmapRoutines::Copy, nullptr);
}

BOOL CFIBitmap::CopyToTransparent(const CFIBitmap* pSource, const RECT* pSourceRect, int x, int y)
{
    return Compose(pSource, pSourceRect, x, y, &CFIBitmapRoutines::Transparent, nullptr);
}

BOOL CFIBitmap::AlphaBlendTo(const CFIBitmap* pSource, const RECT* pSourceRect, int x, int y, WORD wAlpha)
{
    AlphaContext context = {wAlpha};
    return Compose(pSource, pSourceRect, x, y, &CFIBitmapRoutines::Constant, &context);
}

BOOL CFIBitmap::AlphaBlendToTransparent(const CFIBitmap* pSource, const RECT* pSourceRect, int x, int y, WORD wAlpha)
{
    AlphaContext context = {wAlpha};
    return Compose(pSource, pSourceRect, x, y, &CFIBitmapRoutines::ConstantTransparent, &context);
}

BOOL CFIBitmap::AddBlendTo(const CFIBitmap* pSource, const RECT* pSourceRect, int x, int y, WORD wAlpha)
{
    AlphaContext context = {wAlpha};
    return Compose(pSource, pSourceRect, x, y, &CFIBitmapRoutines::Additive, &context);
}

// The mask must match the whole source picture in size, which lets one rectangle address both.
BOOL CFIBitmap::MaskBlendTo(CFIBitmap* pMask, const CFIBitmap* pSource, const RECT* pSourceRect, int x, int y)
{
    if (pMask == nullptr || pMask->m_pBitmap == nullptr || pSource == nullptr || pSource->m_pBitmap == nullptr ||
        m_pBitmap == nullptr)
        return FALSE;
    if (pMask->GetWidth() != pSource->GetWidth() || pMask->GetHeight() != pSource->GetHeight() ||
        GetBitsPerPixel() < 24)
        return FALSE;
    // This converts the caller's mask object itself, not a copy; later calls with the same mask
    // find it at 8 bits and skip the step.
    if (pMask->GetBitsPerPixel() != 8 && !pMask->ConvertToBpp(8))
        return FALSE;
    RECT S = pSourceRect != nullptr ? *pSourceRect : RECT{0, 0, pSource->GetWidth(), pSource->GetHeight()};
    CFIBitmapRoutines::MaskContext context = {pMask, S, S};
    return Compose(pSource, &S, x, y, &CFIBitmapRoutines::MaskBlend, &context);
}

// Takes the mask from any part of a mask image. Whether that part has the size of the source
// rectangle is tested later in MaskBlend, so a mismatch goes unreported when clipping leaves
// nothing to draw.
BOOL CFIBitmap::MaskBlendToRect(CFIBitmap* pMask, const RECT* pMaskRect, const CFIBitmap* pSource,
                                const RECT* pSourceRect, int x, int y)
{
    if (pMask == nullptr || pMask->m_pBitmap == nullptr || pMaskRect == nullptr || pSource == nullptr ||
        pSource->m_pBitmap == nullptr || m_pBitmap == nullptr || GetBitsPerPixel() < 24)
        return FALSE;
    // The mask rectangle must lie inside the mask (its right and bottom edges are exclusive).
    if (pMaskRect->left < 0 || pMaskRect->top < 0 || pMaskRect->right > pMask->GetWidth() ||
        pMaskRect->bottom > pMask->GetHeight() || pMaskRect->right <= pMaskRect->left ||
        pMaskRect->bottom <= pMaskRect->top)
        return FALSE;
    if (pMask->GetBitsPerPixel() != 8 && !pMask->ConvertToBpp(8))
        return FALSE;
    RECT S = pSourceRect != nullptr ? *pSourceRect : RECT{0, 0, pSource->GetWidth(), pSource->GetHeight()};
    CFIBitmapRoutines::MaskContext context = {pMask, *pMaskRect, S};
    return Compose(pSource, &S, x, y, &CFIBitmapRoutines::MaskBlend, &context);
}

// Draws no picture: the mask goes through Compose as the source and darkens this image. A missing
// destination is caught by Compose, after the mask may have been converted.
BOOL CFIBitmap::MaskCopyTo(CFIBitmap* pMask, const RECT* pMaskRect, int x, int y)
{
    if (pMask == nullptr || pMask->m_pBitmap == nullptr)
        return FALSE;
    if (pMask->GetBitsPerPixel() != 8 && !pMask->ConvertToBpp(8))
        return FALSE;
    return Compose(pMask, pMaskRect, x, y, &CFIBitmapRoutines::MaskMultiply, nullptr);
}

// The x and y given are final: the frame's own offsets are not added, and its pSource is not
// consulted, so callers pass the source rectangle themselves. The alpha matters only in modes 2 to
// 4 without a mask.
BOOL __stdcall ComposeImage(int x, int y, CFIBitmap* pDest, const FrameRecord* pFrame, BYTE bAlpha,
                            const RECT* pSourceRect)
{
    if (pDest == nullptr || pFrame == nullptr || pFrame->pPicture == nullptr)
        return FALSE;
    CFIBitmap* pPicture = pFrame->pPicture;
    CFIBitmap* pMask = pFrame->pMask;
    if (pMask == nullptr) {
        switch (pFrame->wMode) {
        case 1: return pDest->CopyToTransparent(pPicture, pSourceRect, x, y);
        case 2: return pDest->AlphaBlendToTransparent(pPicture, pSourceRect, x, y, bAlpha);
        case 3: return pDest->AddBlendTo(pPicture, pSourceRect, x, y, bAlpha);
        case 4: return pDest->AlphaBlendTo(pPicture, pSourceRect, x, y, bAlpha);
        default: return pDest->CopyTo(pPicture, pSourceRect, x, y);
        }
    }
    if (!pMask->IsValid())
        return FALSE;
    if (pSourceRect != nullptr) {
        int w = pSourceRect->right - pSourceRect->left, h = pSourceRect->bottom - pSourceRect->top;
        RECT rcMask = {0, 0, w, h};
        // MaskBlendToRect insists that the mask rectangle lies within the mask, so on this path a
        // mask of exactly w by h is drawn and a smaller one returns FALSE.
        if (pMask->GetWidth() <= w && pMask->GetHeight() <= h)
            return pDest->MaskBlendToRect(pMask, &rcMask, pPicture, pSourceRect, x, y);
        // A larger mask: its part under the rectangle, as a mask of the rectangle's size.
        CFIBitmap part;
        // The 24-bit temporary takes the mask through its palette as colour; MaskBlendToRect then
        // turns it back into the 8 bits MaskBlend needs. The caller's mask keeps its depth.
        if (!part.Create(w, h, 24) || !part.CopyTo(pMask, pSourceRect, 0, 0))
            return FALSE;
        return pDest->MaskBlendToRect(&part, &rcMask, pPicture, pSourceRect, x, y);
    }
    // As above, only an exact match in size gets through MaskBlendTo; a mask larger in either
    // direction is first cut to the picture from its top left corner.
    if (pMask->GetWidth() <= pPicture->GetWidth() && pMask->GetHeight() <= pPicture->GetHeight())
        return pDest->MaskBlendTo(pMask, pPicture, nullptr, x, y);
    CFIBitmap whole;
    if (!whole.Create(pPicture->GetWidth(), pPicture->GetHeight(), 24) || !whole.CopyTo(pMask, nullptr, 0, 0))
        return FALSE;
    return pDest->MaskBlendTo(&whole, pPicture, nullptr, x, y);
}
