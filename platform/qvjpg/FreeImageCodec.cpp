/*
 * Turns encoded picture bytes into bottom-up Picture values and back through FreeImage, and plays
 * GIF files out into full frames. Decode, DecodeRaw and DecodeAnimation end in CopyOut, which
 * moves the library's pixels into the caller's vectors, so no library pointer leaves these
 * functions. Encode and ScaleDown go the other way first, building a library bitmap from the
 * Picture's raw bits. CMemory and CDib own the library's streams and bitmaps, which lets the early
 * returns on failure release them.
 */
#include "FreeImageCodec.h"

#include <string.h>

#include "FreeImageHeader.h"

namespace qvcodec {

namespace {

// A memory stream over caller bytes, closed on scope exit.
class CMemory
{
public:
    // The stream reads the caller's bytes in place, so they must outlive this object.
    CMemory(const uint8_t* pData, size_t nSize)
        : m_pMemory(FreeImage_OpenMemory(const_cast<BYTE*>(pData), (DWORD)nSize)) {}
    // Opens an empty stream that grows as Encode saves into it.
    CMemory() : m_pMemory(FreeImage_OpenMemory(nullptr, 0)) {}
    ~CMemory() { if (m_pMemory) FreeImage_CloseMemory(m_pMemory); }
    CMemory(const CMemory&) = delete;
    CMemory& operator=(const CMemory&) = delete;
    FIMEMORY* Get() const { return m_pMemory; }

private:
    FIMEMORY* m_pMemory;
};

// Owns one library bitmap, or none: null is accepted, and callers test Get() after construction.
// Copying is barred because two owners would unload the same bitmap.
class CDib
{
public:
    explicit CDib(FIBITMAP* p = nullptr) : m_p(p) {}
    ~CDib() { if (m_p) FreeImage_Unload(m_p); }
    CDib(const CDib&) = delete;
    CDib& operator=(const CDib&) = delete;
    FIBITMAP* Get() const { return m_p; }
    // Takes over p and unloads the bitmap held before. Encode passes a copy converted from the old
    // bitmap, which works because the argument is evaluated before the old one is released.
    void Reset(FIBITMAP* p) { if (m_p && m_p != p) FreeImage_Unload(m_p); m_p = p; }

private:
    FIBITMAP* m_p;
};

FREE_IMAGE_FORMAT ToFif(Format f)
{
    switch (f) {
    case Format::Jpeg: return FIF_JPEG;
    case Format::Png: return FIF_PNG;
    case Format::Gif: return FIF_GIF;
    case Format::Tga: return FIF_TARGA;
    case Format::Bmp: return FIF_BMP;
    default: return FIF_UNKNOWN;
    }
}

// The caller owns the returned bitmap; null means the bytes were missing, too long or not
// readable. The size limit keeps the cast to int from turning negative.
FIBITMAP* Load(const uint8_t* pData, size_t nSize, int nFlags = 0)
{
    if (pData == nullptr || nSize == 0 || nSize > 0x7FFFFFFF)
        return nullptr;
    CMemory memory(pData, nSize);
    FREE_IMAGE_FORMAT fif = FreeImage_GetFileTypeFromMemory(memory.Get(), (int)nSize);
    if (fif == FIF_UNKNOWN)
        fif = FIF_TARGA;   // TGA files carry no signature
    if (!FreeImage_FIFSupportsReading(fif))
        return nullptr;
    return FreeImage_LoadFromMemory(fif, memory.Get(), nFlags);
}

// Wide channels (16 bits per sample) and other non-standard types become a standard bitmap.
FIBITMAP* ToStandard(FIBITMAP* pDib)
{
    // Takes ownership of pDib: the result is either the same bitmap or a new one with the old one
    // unloaded, so callers must go on with the returned pointer alone. It is null when the
    // conversion fails. A 48-bit PNG, for example, arrives as FIT_RGB16 and leaves with 24 bits.
    FREE_IMAGE_TYPE type = FreeImage_GetImageType(pDib);
    if (type == FIT_BITMAP)
        return pDib;
    FIBITMAP* pOut = nullptr;
    if (type == FIT_RGBA16 || type == FIT_RGBAF)
        pOut = FreeImage_ConvertTo32Bits(pDib);
    else if (type == FIT_RGB16 || type == FIT_RGBF)
        pOut = FreeImage_ConvertTo24Bits(pDib);
    else
        pOut = FreeImage_ConvertToStandardType(pDib, TRUE);
    FreeImage_Unload(pDib);
    return pOut;
}

// Copies pixels and palette without changing the depth. bHasAlpha is left to the caller, and after
// a failure out may already hold the new dimensions.
bool CopyOut(FIBITMAP* pDib, Picture& out)
{
    out.nWidth = (int)FreeImage_GetWidth(pDib);
    out.nHeight = (int)FreeImage_GetHeight(pDib);
    out.nBitsPerPixel = (int)FreeImage_GetBPP(pDib);
    if (out.nWidth <= 0 || out.nHeight <= 0)
        return false;
    // The two row sizes come from different sources, so each side is stepped by its own. At 24
    // bits and width 5 a row has 15 bytes and takes up 16.
    int nStride = out.Stride();
    int nPitch = (int)FreeImage_GetPitch(pDib);
    out.pixels.assign((size_t)nStride * out.nHeight, 0);
    const BYTE* pBits = FreeImage_GetBits(pDib);
    if (pBits == nullptr)
        return false;
    for (int y = 0; y < out.nHeight; ++y)
        memcpy(&out.pixels[(size_t)y * nStride], pBits + (size_t)y * nPitch, (size_t)(nStride < nPitch ? nStride : nPitch));
    out.palette.clear();
    if (RGBQUAD* pPalette = FreeImage_GetPalette(pDib)) {
        unsigned nColors = FreeImage_GetColorsUsed(pDib);
        for (unsigned i = 0; i < nColors; ++i)
            out.palette.push_back((uint32_t)pPalette[i].rgbRed << 16 | (uint32_t)pPalette[i].rgbGreen << 8 |
                                  pPalette[i].rgbBlue);
    }
    return true;
}

} // namespace

// Unlike Load, this does not fall back to TGA: bytes the library cannot identify give Unknown
// here, although Decode would still try them as TGA.
Format DetectFormat(const uint8_t* pData, size_t nSize)
{
    if (pData == nullptr || nSize == 0)
        return Format::Unknown;
    CMemory memory(pData, nSize);
    switch (FreeImage_GetFileTypeFromMemory(memory.Get(), (int)nSize)) {
    case FIF_JPEG: return Format::Jpeg;
    case FIF_PNG: return Format::Png;
    case FIF_GIF: return Format::Gif;
    case FIF_TARGA: return Format::Tga;
    case FIF_BMP: return Format::Bmp;
    default: return Format::Unknown;
    }
}

bool Decode(const uint8_t* pData, size_t nSize, int nBitsWanted, Picture& out)
{
    FIBITMAP* pLoaded = Load(pData, nSize);
    if (pLoaded == nullptr)
        return false;
    CDib dib(ToStandard(pLoaded));
    if (dib.Get() == nullptr)
        return false;
    // Worked out before the conversion, because afterwards the depth only reflects what was asked
    // for. A 32-bit source counts as having alpha even when its pixels are all opaque.
    bool bAlpha = FreeImage_IsTransparent(dib.Get()) || FreeImage_GetBPP(dib.Get()) == 32;
    if (nBitsWanted != 24 && nBitsWanted != 32)
        nBitsWanted = bAlpha ? 32 : 24;
    CDib converted(nBitsWanted == 32 ? FreeImage_ConvertTo32Bits(dib.Get()) : FreeImage_ConvertTo24Bits(dib.Get()));
    if (converted.Get() == nullptr || !CopyOut(converted.Get(), out))
        return false;
    // An opaque 24-bit source expanded to 32 bits on request still reports no alpha, and a
    // transparent one reduced to 24 bits loses the flag.
    out.bHasAlpha = bAlpha && nBitsWanted == 32;
    out.palette.clear();
    return true;
}

bool DecodeRaw(const uint8_t* pData, size_t nSize, Picture& out)
{
    FIBITMAP* pLoaded = Load(pData, nSize);
    if (pLoaded == nullptr)
        return false;
    CDib dib(ToStandard(pLoaded));
    if (dib.Get() == nullptr || !CopyOut(dib.Get(), out))
        return false;
    out.bHasAlpha = out.nBitsPerPixel == 32;
    return true;
}

bool Encode(const Picture& picture, Format format, int nQuality, std::vector<uint8_t>& out)
{
    // The library will read Stride() times nHeight bytes, so a shorter pixel vector is refused.
    if ((picture.nBitsPerPixel != 24 && picture.nBitsPerPixel != 32) || picture.nWidth <= 0 || picture.nHeight <= 0 ||
        picture.pixels.size() < (size_t)picture.Stride() * picture.nHeight)
        return false;
    FREE_IMAGE_FORMAT fif = ToFif(format);
    if (fif == FIF_UNKNOWN)
        return false;
    CDib dib(FreeImage_ConvertFromRawBits(const_cast<BYTE*>(picture.pixels.data()), picture.nWidth, picture.nHeight,
                                          picture.Stride(), (unsigned)picture.nBitsPerPixel, FI_RGBA_RED_MASK,
                                          FI_RGBA_GREEN_MASK, FI_RGBA_BLUE_MASK, FALSE));
    if (dib.Get() == nullptr)
        return false;
    int nFlags = 0;
    // JPEG has no alpha channel, so 32-bit pictures are reduced to 24 bits before saving. A
    // quality outside 1 to 100 selects the library's good preset; other formats ignore nQuality.
    if (fif == FIF_JPEG) {
        if (picture.nBitsPerPixel == 32)
            dib.Reset(FreeImage_ConvertTo24Bits(dib.Get()));
        nFlags = (nQuality >= 1 && nQuality <= 100) ? nQuality : JPEG_QUALITYGOOD;
    }
    if (dib.Get() == nullptr)
        return false;
    CMemory memory;
    if (!FreeImage_SaveToMemory(fif, dib.Get(), memory.Get(), nFlags))
        return false;
    BYTE* pBytes = nullptr;
    DWORD nBytes = 0;
    if (!FreeImage_AcquireMemory(memory.Get(), &pBytes, &nBytes))
        return false;
    // pBytes points into the stream's own buffer, so the bytes must be copied out before memory is
    // closed on return.
    out.assign(pBytes, pBytes + nBytes);
    return true;
}

// Reads the GIF twice and joins the two passes by page number. Colours and frames are appended, so
// out should be a fresh Animation; after a failure it may hold part of the result.
bool DecodeAnimation(const uint8_t* pData, size_t nSize, Animation& out)
{
    if (pData == nullptr || nSize == 0 || nSize > 0x7FFFFFFF)
        return false;
    CMemory memory(pData, nSize);
    if (FreeImage_GetFileTypeFromMemory(memory.Get(), (int)nSize) != FIF_GIF)
        return false;
    // The raw pages carry the logical screen, the colour table, the background and each frame's timing,
    // disposal and transparency; the played-out pages below carry the composed pixels.
    FIMULTIBITMAP* pRaw = FreeImage_LoadMultiBitmapFromMemory(FIF_GIF, memory.Get(), 0);
    if (pRaw == nullptr)
        return false;
    int nPages = FreeImage_GetPageCount(pRaw);
    std::vector<Frame> info((size_t)(nPages > 0 ? nPages : 0));
    for (int i = 0; i < nPages; ++i) {
        FIBITMAP* pPage = FreeImage_LockPage(pRaw, i);
        // A page that cannot be locked keeps the defaults of Frame, and the later entries keep
        // their page numbers.
        if (pPage == nullptr)
            continue;
        FITAG* pTag = nullptr;
        if (i == 0) {
            if (FreeImage_GetMetadata(FIMD_ANIMATION, pPage, "LogicalWidth", &pTag))
                out.nWidth = *(const WORD*)FreeImage_GetTagValue(pTag);
            if (FreeImage_GetMetadata(FIMD_ANIMATION, pPage, "LogicalHeight", &pTag))
                out.nHeight = *(const WORD*)FreeImage_GetTagValue(pTag);
            if (FreeImage_GetMetadata(FIMD_ANIMATION, pPage, "GlobalPalette", &pTag)) {
                const RGBQUAD* pColors = (const RGBQUAD*)FreeImage_GetTagValue(pTag);
                for (DWORD k = 0; k < FreeImage_GetTagCount(pTag); ++k)
                    out.globalPalette.push_back((uint32_t)pColors[k].rgbRed << 16 | (uint32_t)pColors[k].rgbGreen << 8 |
                                                pColors[k].rgbBlue);
            }
            // Without a background colour dwBackground keeps 0xFFFFFFFF, which no 0x00RRGGBB value
            // can equal.
            RGBQUAD background;
            if (FreeImage_GetBackgroundColor(pPage, &background))
                out.dwBackground = (uint32_t)background.rgbRed << 16 | (uint32_t)background.rgbGreen << 8 | background.rgbBlue;
        }
        if (FreeImage_GetMetadata(FIMD_ANIMATION, pPage, "FrameTime", &pTag))
            info[i].nDelayMs = (int)*(const LONG*)FreeImage_GetTagValue(pTag);
        if (FreeImage_GetMetadata(FIMD_ANIMATION, pPage, "DisposalMethod", &pTag))
            info[i].nDisposal = *(const BYTE*)FreeImage_GetTagValue(pTag);
        info[i].bTransparent = FreeImage_IsTransparent(pPage) != FALSE;
        FreeImage_UnlockPage(pRaw, pPage, FALSE);
    }
    // A multi-page bitmap reads from its stream as pages are locked, so it is closed before its
    // CMemory goes out of scope.
    FreeImage_CloseMultiBitmap(pRaw, 0);

    CMemory again(pData, nSize);
    FIMULTIBITMAP* pPlayed = FreeImage_LoadMultiBitmapFromMemory(FIF_GIF, again.Get(), GIF_PLAYBACK);
    if (pPlayed == nullptr)
        return false;
    bool bOk = true;
    for (int i = 0; i < FreeImage_GetPageCount(pPlayed) && bOk; ++i) {
        FIBITMAP* pPage = FreeImage_LockPage(pPlayed, i);
        if (pPage == nullptr) {
            bOk = false;
            break;
        }
        Frame frame;
        if (i < (int)info.size()) {
            frame.nDelayMs = info[i].nDelayMs;
            frame.nDisposal = info[i].nDisposal;
            frame.bTransparent = info[i].bTransparent;
        }
        // A locked page belongs to the multi-page bitmap, so CDib must hold a clone or a converted
        // copy, not the page itself.
        CDib bits(FreeImage_GetBPP(pPage) == 32 ? FreeImage_Clone(pPage) : FreeImage_ConvertTo32Bits(pPage));
        bOk = bits.Get() != nullptr && CopyOut(bits.Get(), frame.picture);
        frame.picture.bHasAlpha = true;
        frame.picture.palette.clear();
        FreeImage_UnlockPage(pPlayed, pPage, FALSE);
        if (bOk)
            out.frames.push_back(std::move(frame));
    }
    FreeImage_CloseMultiBitmap(pPlayed, 0);
    // Without a logical width in the metadata, both dimensions come from the first played-out
    // frame.
    if (out.nWidth == 0 && !out.frames.empty()) {
        out.nWidth = out.frames[0].picture.nWidth;
        out.nHeight = out.frames[0].picture.nHeight;
    }
    return bOk && !out.frames.empty();
}

// The divisor is applied once: 800 by 600 with 4 becomes 200 by 150, and 5 by 20 with 8 becomes 1
// by 2, because a side does not drop below one pixel. A failure before CopyOut leaves the picture
// as it was.
bool ScaleDown(Picture& picture, int nDivisor)
{
    if (nDivisor <= 1)
        return true;
    int nWidth = picture.nWidth / nDivisor, nHeight = picture.nHeight / nDivisor;
    if (nWidth < 1)
        nWidth = 1;
    if (nHeight < 1)
        nHeight = 1;
    CDib dib(FreeImage_ConvertFromRawBits(picture.pixels.data(), picture.nWidth, picture.nHeight, picture.Stride(),
                                          (unsigned)picture.nBitsPerPixel, FI_RGBA_RED_MASK, FI_RGBA_GREEN_MASK,
                                          FI_RGBA_BLUE_MASK, FALSE));
    if (dib.Get() == nullptr)
        return false;
    CDib scaled(FreeImage_Rescale(dib.Get(), nWidth, nHeight, FILTER_BOX));
    if (scaled.Get() == nullptr)
        return false;
    bool bAlpha = picture.bHasAlpha;
    if (!CopyOut(scaled.Get(), picture))
        return false;
    picture.bHasAlpha = bAlpha;
    return true;
}

} // namespace qvcodec
