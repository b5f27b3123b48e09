/*
 * Reads a picture held in memory, either as 32-bit rows copied into the caller's buffer or as its
 * width and height alone. Both entry points go through one loader that finds the format from the
 * bytes, and both unload each bitmap they get before returning, so the caller has nothing of the
 * library's to free.
 */
#include "AnchorDecode.h"

#include <string.h>

#include "FreeImageHeader.h"

namespace {

FIBITMAP* Load(const void* pData, size_t nSize, int nFlags)
{
    // The size is cast to int below, so a larger one would turn negative there.
    if (pData == nullptr || nSize == 0 || nSize > 0x7FFFFFFF)
        return nullptr;
    FIMEMORY* pMemory = FreeImage_OpenMemory((BYTE*)pData, (DWORD)nSize);
    if (pMemory == nullptr)
        return nullptr;
    FREE_IMAGE_FORMAT fif = FreeImage_GetFileTypeFromMemory(pMemory, (int)nSize);
    FIBITMAP* p = fif != FIF_UNKNOWN ? FreeImage_LoadFromMemory(fif, pMemory, nFlags) : nullptr;
    FreeImage_CloseMemory(pMemory);
    return p;
}

}  // namespace

bool PictureSize(const void* pData, size_t nSize, int* pnWidth, int* pnHeight)
{
    FIBITMAP* p = Load(pData, nSize, FIF_LOAD_NOPIXELS);
    *pnWidth = p != nullptr ? (int)FreeImage_GetWidth(p) : 0;
    *pnHeight = p != nullptr ? (int)FreeImage_GetHeight(p) : 0;
    if (p != nullptr)
        FreeImage_Unload(p);
    return *pnWidth > 0 && *pnHeight > 0;
}

bool DecodeTo32(const void* pData, size_t nSize, uint32_t* pPixels, size_t nCapacity, int* pnWidth, int* pnHeight)
{
    *pnWidth = *pnHeight = 0;
    FIBITMAP* p = Load(pData, nSize, 0);
    if (p == nullptr)
        return false;
    // A picture already of 32 bits is used as it is, so p32 may be p itself and must then be
    // unloaded only once.
    FIBITMAP* p32 = FreeImage_GetBPP(p) == 32 ? p : FreeImage_ConvertTo32Bits(p);
    bool bOk = false;
    if (p32 != nullptr) {
        unsigned cx = FreeImage_GetWidth(p32), cy = FreeImage_GetHeight(p32);
        *pnWidth = (int)cx;
        *pnHeight = (int)cy;
        // The size is stored before this test, so a caller refused for a small buffer learns how
        // many pixels to provide.
        if ((size_t)cx * cy <= nCapacity) {
            // The library keeps its rows bottom up.
            for (unsigned y = 0; y < cy; y++)
                memcpy(pPixels + (size_t)y * cx, FreeImage_GetScanLine(p32, (int)(cy - 1 - y)), (size_t)cx * 4);
            bOk = true;
        }
        if (p32 != p)
            FreeImage_Unload(p32);
    }
    FreeImage_Unload(p);
    return bOk;
}
