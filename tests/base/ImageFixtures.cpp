/*
 * Draws small pictures with FreeImage and encodes them as test input. Single pictures are filled
 * pixel by pixel and encoded through a memory stream into a byte vector, while the GIF is built
 * page by page in a file, with its timing and disposal attached as metadata. FreeImage keeps rows
 * bottom-up, so code that depends on the row converts to top-down. Bitmaps are unloaded by the
 * function that allocated them.
 */
#include "ImageFixtures.h"

#include <string.h>

#include "FreeImageHeader.h"

namespace imagefixtures {

const uint32_t kColors[3] = { 0xFF0000, 0x00FF00, 0x0000FF };

namespace {

// Returns an empty vector if encoding fails, which callers can test for. The bitmap stays with the
// caller.
std::vector<uint8_t> Save(FIBITMAP* pDib, FREE_IMAGE_FORMAT fif)
{
    std::vector<uint8_t> out;
    FIMEMORY* pMemory = FreeImage_OpenMemory(nullptr, 0);
    if (FreeImage_SaveToMemory(fif, pDib, pMemory, 0)) {
        BYTE* p = nullptr;
        DWORD n = 0;
        // The pointer refers to the stream's own buffer, so the bytes must be copied before the
        // stream is closed.
        FreeImage_AcquireMemory(pMemory, &p, &n);
        out.assign(p, p + n);
    }
    FreeImage_CloseMemory(pMemory);
    return out;
}

void SetAnimationTag(FIBITMAP* pDib, const char* pszKey, FREE_IMAGE_MDTYPE type, DWORD dwCount, DWORD dwLength,
                     const void* pValue)
{
    // Type, count and length must be set before the value, because FreeImage uses them to check
    // and copy it. The bitmap gets its own copy of the tag, so this one is deleted here.
    FITAG* pTag = FreeImage_CreateTag();
    FreeImage_SetTagKey(pTag, pszKey);
    FreeImage_SetTagType(pTag, type);
    FreeImage_SetTagCount(pTag, dwCount);
    FreeImage_SetTagLength(pTag, dwLength);
    FreeImage_SetTagValue(pTag, pValue);
    FreeImage_SetMetadata(FIMD_ANIMATION, pDib, pszKey, pTag);
    FreeImage_DeleteTag(pTag);
}

} // namespace

bool WriteAnimatedGif(const std::string& unixScratchPath, int nFrames)
{
    FIMULTIBITMAP* pMulti = FreeImage_OpenMultiBitmap(FIF_GIF, unixScratchPath.c_str(), TRUE, FALSE, TRUE, 0);
    if (pMulti == nullptr)
        return false;
    for (int i = 0; i < nFrames; ++i) {
        FIBITMAP* pFrame = FreeImage_Allocate(4, 3, 8);
        RGBQUAD* pPalette = FreeImage_GetPalette(pFrame);
        memset(pPalette, 0, 256 * sizeof(RGBQUAD));
        for (int c = 0; c < 3; ++c) {
            pPalette[c].rgbRed = (BYTE)(kColors[c] >> 16);
            pPalette[c].rgbGreen = (BYTE)(kColors[c] >> 8);
            pPalette[c].rgbBlue = (BYTE)kColors[c];
        }
        pPalette[3].rgbRed = pPalette[3].rgbGreen = pPalette[3].rgbBlue = 255;
        for (unsigned y = 0; y < 3; ++y) {
            BYTE* pRow = FreeImage_GetScanLine(pFrame, y);
            for (int x = 0; x < 4; ++x)
                pRow[x] = (BYTE)(i % 3);
        }
        // Index 3 is white and used by this pixel alone, so a reader that ignored transparency
        // would show white instead of the previous frame's colour.
        if (i == nFrames - 1) {
            FreeImage_GetScanLine(pFrame, 2)[0] = 3;   // top-left pixel (rows are bottom-up)
            FreeImage_SetTransparentIndex(pFrame, 3);
        }
        LONG delay = 100 * (i + 1);
        SetAnimationTag(pFrame, "FrameTime", FIDT_LONG, 1, 4, &delay);
        // Each frame is left in place, so a transparent pixel shows the frame before.
        BYTE disposal = 1;
        SetAnimationTag(pFrame, "DisposalMethod", FIDT_BYTE, 1, 1, &disposal);
        // The first frame's colours become the file's global colour table.
        if (i == 0)
            SetAnimationTag(pFrame, "GlobalPalette", FIDT_PALETTE, 256, 256 * 4, pPalette);
        // The page is copied into the file's cache, so the frame can be unloaded at once.
        FreeImage_AppendPage(pMulti, pFrame);
        FreeImage_Unload(pFrame);
    }
    // The GIF is written out on closing, so a failed write shows up only in this result.
    return FreeImage_CloseMultiBitmap(pMulti, 0) != FALSE;
}

std::vector<uint8_t> Tga32()
{
    FIBITMAP* pDib = FreeImage_Allocate(3, 2, 32);
    for (unsigned row = 0; row < 2; ++row) {
        BYTE* p = FreeImage_GetScanLine(pDib, row);
        int y = 1 - (int)row;   // top-down y
        for (int x = 0; x < 3; ++x) {
            // The FI_RGBA offsets are used because FreeImage's channel order depends on the
            // platform.
            p[4 * x + FI_RGBA_RED] = (BYTE)(40 * x);
            p[4 * x + FI_RGBA_GREEN] = (BYTE)(100 * y);
            p[4 * x + FI_RGBA_BLUE] = 7;
            p[4 * x + FI_RGBA_ALPHA] = (BYTE)(255 - 50 * x);
        }
    }
    std::vector<uint8_t> out = Save(pDib, FIF_TARGA);
    FreeImage_Unload(pDib);
    return out;
}

std::vector<uint8_t> Png48()
{
    // 48 bits are three 16-bit channels with no alpha.
    FIBITMAP* pDib = FreeImage_AllocateT(FIT_RGB16, 2, 2, 48);
    for (unsigned y = 0; y < 2; ++y) {
        FIRGB16* p = (FIRGB16*)FreeImage_GetScanLine(pDib, y);
        for (int x = 0; x < 2; ++x) {
            p[x].red = 0xFFFF;
            p[x].green = 0x8000;
            p[x].blue = 0;
        }
    }
    std::vector<uint8_t> out = Save(pDib, FIF_PNG);
    FreeImage_Unload(pDib);
    return out;
}

} // namespace imagefixtures
