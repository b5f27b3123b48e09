// QVGIFTGA.dll over the image library. Nothing thrown leaves an export.
#include "QVGifTga.h"

#include <string.h>

#include <vector>

#include "PictureBitmap.h"

using namespace qvcodec;

namespace {

// What a GIF handle points to. nNext runs from 0 to the frame count, where delivery stops.
// nCurrent trails it and stays a valid index as long as there is a frame.
struct CGif
{
    Animation animation;
    int nNext = 0;      // the frame the next call delivers
    int nCurrent = 0;   // the frame last delivered
};

// What a TGA handle points to. OpenTga fills it once and the getters hand out pointers into its
// buffers, so those pointers die with CloseTGAHandle.
struct CTga
{
    Picture raw;                      // as stored
    Picture decoded;                  // 24 or 32 bits
    std::vector<COLORREF> palette;
    std::vector<BYTE> alpha;
};

CGif* AsGif(QVGIFHANDLE h)
{
    return reinterpret_cast<CGif*>(h);
}

CTga* AsTga(QVTGAHANDLE h)
{
    return reinterpret_cast<CTga*>(h);
}

// The picture colours have red in bits 16-23, a COLORREF has it in the low byte: 0xFF8000 becomes
// 0x0080FF.
COLORREF ToColorRef(uint32_t rgb)
{
    return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

// The caller owns the object behind the returned handle and frees it with CloseGifHandle; bytes
// that do not decode give 0.
QVGIFHANDLE OpenGif(const std::vector<uint8_t>& bytes)
{
    CGif* pGif = new CGif;
    if (!DecodeAnimation(bytes.data(), bytes.size(), pGif->animation)) {
        delete pGif;
        return 0;
    }
    return reinterpret_cast<QVGIFHANDLE>(pGif);
}

// A monochrome mask of the frame: white where the pixel is transparent.
HBITMAP CreateMask(const Picture& picture)
{
    // CreateBitmap wants rows padded to 16 bits: a width of 17 gives (32 / 16) * 2 = 4 bytes.
    int nStride = ((picture.nWidth + 15) / 16) * 2;
    std::vector<BYTE> bits((size_t)nStride * picture.nHeight, 0);
    for (int y = 0; y < picture.nHeight; ++y) {
        // CreateBitmap rows run top-down; the picture's bottom-up.
        const BYTE* pRow = &picture.pixels[(size_t)(picture.nHeight - 1 - y) * picture.Stride()];
        for (int x = 0; x < picture.nWidth; ++x) {
            // Reads byte 3 of a 4-byte pixel as alpha, so the picture must be 32 bits deep. The
            // leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1 of the row. Only an
            // alpha of exactly 0 counts as transparent.
            if (pRow[4 * x + 3] == 0)
                bits[(size_t)y * nStride + x / 8] |= (BYTE)(0x80 >> (x % 8));
        }
    }
    return CreateBitmap(picture.nWidth, picture.nHeight, 1, 1, bits.data());
}

QVTGAHANDLE OpenTga(const std::vector<uint8_t>& bytes)
{
    CTga* pTga = new CTga;
    // Both forms must decode, or no handle is given: the getters describe the stored form, while
    // the bitmap and the alpha bytes come from the decoded one.
    if (!DecodeRaw(bytes.data(), bytes.size(), pTga->raw) || !Decode(bytes.data(), bytes.size(), 0, pTga->decoded)) {
        delete pTga;
        return 0;
    }
    for (uint32_t c : pTga->raw.palette)
        pTga->palette.push_back(ToColorRef(c));
    // The alpha bytes are packed without row padding, in the row order of the decoded picture:
    // pixel (x, y) is at y * width + x. Without an alpha channel the vector stays empty, which
    // GetTgaGetImageAlphaData reports as null.
    if (pTga->decoded.nBitsPerPixel == 32 && pTga->decoded.bHasAlpha) {
        const Picture& d = pTga->decoded;
        for (int y = 0; y < d.nHeight; ++y) {
            for (int x = 0; x < d.nWidth; ++x)
                pTga->alpha.push_back(d.pixels[(size_t)y * d.Stride() + 4 * x + 3]);
        }
    }
    return reinterpret_cast<QVTGAHANDLE>(pTga);
}

} // namespace

extern "C" QVGIFHANDLE WINAPI LoadGifFile(LPCSTR pszPath)
{
    try {
        std::vector<uint8_t> bytes;
        return ReadFileBytes(pszPath, bytes) ? OpenGif(bytes) : 0;
    } catch (...) {
        return 0;
    }
}

extern "C" QVGIFHANDLE WINAPI LoadGifFromMem(const void* pData, DWORD dwSize, DWORD dwReserved)
{
    if (pData == nullptr || dwSize == 0)
        return 0;
    try {
        return OpenGif(std::vector<uint8_t>((const uint8_t*)pData, (const uint8_t*)pData + dwSize));
    } catch (...) {
        return 0;
    }
}

extern "C" void WINAPI CloseGifHandle(QVGIFHANDLE hGif)
{
    delete AsGif(hGif);
}

// Each out pointer may be null. A background of 0xFFFFFFFF in the animation is passed on as
// CLR_INVALID instead of being converted to a colour.
extern "C" BOOL WINAPI GetImageSize(QVGIFHANDLE hGif, int* pnWidth, int* pnHeight, COLORREF* pcrBackground)
{
    CGif* pGif = AsGif(hGif);
    if (pGif == nullptr)
        return FALSE;
    if (pnWidth)
        *pnWidth = pGif->animation.nWidth;
    if (pnHeight)
        *pnHeight = pGif->animation.nHeight;
    if (pcrBackground)
        *pcrBackground = pGif->animation.dwBackground == 0xFFFFFFFF ? CLR_INVALID : ToColorRef(pGif->animation.dwBackground);
    return TRUE;
}

// Delivers the next frame and returns 1, or returns 0 once the frames are used up; it does not
// wrap around, so a looping caller calls Reset. The bitmaps handed out belong to the caller, who
// frees them with DeleteObject.
extern "C" int WINAPI GetNextImage(QVGIFHANDLE hGif, HBITMAP* phFrame, HBITMAP* phMask, int* pnX, int* pnY, int* pnWidth,
                                   int* pnHeight, BOOL* pbTransparent, int* pnDisposal, int* pnDelayMs, int* pnIndex)
{
    CGif* pGif = AsGif(hGif);
    if (pGif == nullptr || pGif->nNext >= (int)pGif->animation.frames.size())
        return 0;
    try {
        const Frame& frame = pGif->animation.frames[pGif->nNext];
        // A failure here returns before any out value is written or the position moves, so the
        // next call tries the same frame again.
        HBITMAP hFrame = CreateBitmapFromPicture(frame.picture);
        if (hFrame == nullptr)
            return 0;
        // A frame without transparency has a null mask, so the caller has to check it before
        // drawing.
        HBITMAP hMask = frame.bTransparent ? CreateMask(frame.picture) : nullptr;
        // A bitmap the caller gave no place for is deleted here, as nobody else would hold its
        // handle.
        if (phFrame)
            *phFrame = hFrame;
        else
            DeleteObject(hFrame);
        if (phMask)
            *phMask = hMask;
        else if (hMask)
            DeleteObject(hMask);
        if (pnX)
            *pnX = 0;
        if (pnY)
            *pnY = 0;
        if (pnWidth)
            *pnWidth = frame.picture.nWidth;
        if (pnHeight)
            *pnHeight = frame.picture.nHeight;
        if (pbTransparent)
            *pbTransparent = frame.bTransparent;
        if (pnDisposal)
            *pnDisposal = frame.nDisposal;
        if (pnDelayMs)
            *pnDelayMs = frame.nDelayMs;
        if (pnIndex)
            *pnIndex = pGif->nNext;
        // The position moves last: after frame 0 of 3, nCurrent is 0 and nNext is 1.
        pGif->nCurrent = pGif->nNext++;
        return 1;
    } catch (...) {
        return 0;
    }
}

extern "C" BOOL WINAPI Reset(QVGIFHANDLE hGif)
{
    CGif* pGif = AsGif(hGif);
    if (pGif == nullptr)
        return FALSE;
    // Both positions go back, so CreateCurrentBmp shows the first frame again even before the next
    // one is delivered.
    pGif->nNext = pGif->nCurrent = 0;
    return TRUE;
}

// Makes a new bitmap of the frame last delivered, or of the first frame when none has been,
// without moving the position. The caller frees it.
extern "C" HBITMAP WINAPI CreateCurrentBmp(QVGIFHANDLE hGif)
{
    CGif* pGif = AsGif(hGif);
    if (pGif == nullptr || pGif->animation.frames.empty())
        return nullptr;
    return CreateBitmapFromPicture(pGif->animation.frames[pGif->nCurrent].picture);
}

// Moves the same position as GetNextImage, so mixing the two calls splits the frames between them.
// The pointer leads into the handle's own pixels: the caller must not free it, nor use it after
// CloseGifHandle.
extern "C" const void* WINAPI GetNextRawFrameData(QVGIFHANDLE hGif)
{
    CGif* pGif = AsGif(hGif);
    if (pGif == nullptr || pGif->nNext >= (int)pGif->animation.frames.size())
        return nullptr;
    pGif->nCurrent = pGif->nNext++;
    return pGif->animation.frames[pGif->nCurrent].picture.pixels.data();
}

// Returns the size of the global palette. The background index is the first entry of the
// background's colour, so a duplicate further on is not reported, and it is -1 when no entry
// matches.
extern "C" int WINAPI GetGlobalColorIndexTotal(QVGIFHANDLE hGif, int* pnBackgroundIndex)
{
    CGif* pGif = AsGif(hGif);
    if (pGif == nullptr)
        return 0;
    const auto& palette = pGif->animation.globalPalette;
    if (pnBackgroundIndex) {
        *pnBackgroundIndex = -1;
        for (size_t i = 0; i < palette.size(); ++i) {
            if (palette[i] == pGif->animation.dwBackground) {
                *pnBackgroundIndex = (int)i;
                break;
            }
        }
    }
    return (int)palette.size();
}

extern "C" int WINAPI GetGlobalColorIndexData(QVGIFHANDLE hGif, COLORREF* pColors, int nMax)
{
    CGif* pGif = AsGif(hGif);
    if (pGif == nullptr || pColors == nullptr || nMax <= 0)
        return 0;
    const auto& palette = pGif->animation.globalPalette;
    // The count is cut to the caller's array: 256 colours with nMax 16 copy 16.
    // GetGlobalColorIndexTotal tells the size needed for all of them.
    int n = (int)palette.size() < nMax ? (int)palette.size() : nMax;
    for (int i = 0; i < n; ++i)
        pColors[i] = ToColorRef(palette[i]);
    return n;
}

extern "C" QVTGAHANDLE WINAPI LoadTGAFile(LPCSTR pszPath)
{
    try {
        std::vector<uint8_t> bytes;
        return ReadFileBytes(pszPath, bytes) ? OpenTga(bytes) : 0;
    } catch (...) {
        return 0;
    }
}

extern "C" QVTGAHANDLE WINAPI LoadTgaFromMem(const void* pData, DWORD dwSize)
{
    if (pData == nullptr || dwSize == 0)
        return 0;
    try {
        return OpenTga(std::vector<uint8_t>((const uint8_t*)pData, (const uint8_t*)pData + dwSize));
    } catch (...) {
        return 0;
    }
}

// Built from the decoded picture, so its depth can differ from what GetTgaPixelDepth reports for
// the stored one. Each call makes a new bitmap that the caller frees.
extern "C" HBITMAP WINAPI CreateBitmapFromTGA(QVTGAHANDLE hTga)
{
    CTga* pTga = AsTga(hTga);
    return pTga ? CreateBitmapFromPicture(pTga->decoded) : nullptr;
}

extern "C" void WINAPI CloseTGAHandle(QVTGAHANDLE hTga)
{
    delete AsTga(hTga);
}

extern "C" int WINAPI GetTgaWidth(QVTGAHANDLE hTga)
{
    return AsTga(hTga) ? AsTga(hTga)->raw.nWidth : 0;
}

extern "C" int WINAPI GetTgaHeight(QVTGAHANDLE hTga)
{
    return AsTga(hTga) ? AsTga(hTga)->raw.nHeight : 0;
}

extern "C" int WINAPI GetTgaPalNum(QVTGAHANDLE hTga)
{
    return AsTga(hTga) ? (int)AsTga(hTga)->palette.size() : 0;
}

// The depth as stored, which is the one that fits the bytes from GetTgaGetImageData.
extern "C" int WINAPI GetTgaPixelDepth(QVTGAHANDLE hTga)
{
    return AsTga(hTga) ? AsTga(hTga)->raw.nBitsPerPixel : 0;
}

// The stored pixels, still owned by the handle; GetTgaWidth, GetTgaHeight and GetTgaPixelDepth
// describe them.
extern "C" const void* WINAPI GetTgaGetImageData(QVTGAHANDLE hTga)
{
    return AsTga(hTga) ? AsTga(hTga)->raw.pixels.data() : nullptr;
}

// Null for an image without a palette, else GetTgaPalNum entries already converted to COLORREF.
extern "C" const COLORREF* WINAPI GetTgaGetImagePalData(QVTGAHANDLE hTga)
{
    CTga* pTga = AsTga(hTga);
    return (pTga && !pTga->palette.empty()) ? pTga->palette.data() : nullptr;
}

extern "C" const BYTE* WINAPI GetTgaGetImageAlphaData(QVTGAHANDLE hTga)
{
    CTga* pTga = AsTga(hTga);
    return (pTga && !pTga->alpha.empty()) ? pTga->alpha.data() : nullptr;
}
