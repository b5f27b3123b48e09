/*
 * Forwards picture calls to three codec DLLs through function pointers that are looked up by index
 * in lists of export names. The JPEG and PNG wrappers go through Export, which binds the library
 * before the lookup and yields null when that fails. A CGifImage binds in its two load methods and
 * keeps the handle they obtain; its other methods look the export up directly and return 0 without
 * a handle. The three bindings are shared by the whole file, so the free functions keep no state
 * of their own.
 */
#include "ImageCodecs.h"

#include "LibraryBinding.h"

namespace {

// QVJPG.dll, in binding order.
enum { kLoadJpgFileImageData, kLoadJpgImageDataFromMem, kLoadJpgFile, kLoadJpgFromMem, kWriteBitmapToJpeg,
       kWriteDibToJpeg, kWriteDibToJpegMEM, kGetPointerFromHandleLock, kUnLockDataHandle, kFreeDataHandle, kJpgCount };
// A name's position here is the enum value given to GetExport, so both lists must change together.
// A name out of place would be called through another function's signature.
const char* const kJpgExports[kJpgCount] = {
    "LoadJpgFileImageData", "LoadJpgImageDataFromMem", "LoadJpgFile", "LoadJpgFromMem", "WriteBitmapToJpeg",
    "WriteDibToJpeg", "WriteDibToJpegMEM", "GetPointerFromHandleLock", "UnLockDataHandle", "FreeDataHandle" };
// The last two arguments are the number of names and how many of them are required. They are equal
// here, so one absent export fails the whole binding.
CLibraryBinding s_jpg("QVJPG.dll", kJpgExports, kJpgCount, kJpgCount);

// Paired by position with kPngExports in the same way; kPngCount stays last because it is also the
// array size.
enum { kLoadPNGFile, kLoadPNGFromMem, kWriteBmpToPNGMem, kWriteBmpToPNGFile, kWriteImageDataToPNGMem, kPngCount };
const char* const kPngExports[kPngCount] = {
    "LoadPNGFile", "LoadPNGFromMem", "WriteBmpToPNGMem", "WriteBmpToPNGFile", "WriteImageDataToPNGMem" };
CLibraryBinding s_png("QVPNG.dll", kPngExports, kPngCount, kPngCount);

// QVGIFTGA.dll: the ten GIF exports are required, the TGA ones may be missing.
enum { kGetNextRawFrameData, kGetGlobalColorIndexData, kGetGlobalColorIndexTotal, kGetNextImage, kGetImageSize,
       kCloseGifHandle, kLoadGifFromMem, kLoadGifFile, kReset, kCreateCurrentBmp, kGifRequired = 10 };
const char* const kGifTgaExports[] = {
    "GetNextRawFrameData", "GetGlobalColorIndexData", "GetGlobalColorIndexTotal", "GetNextImage", "GetImageSize",
    "CloseGifHandle", "LoadGifFromMem", "LoadGifFile", "Reset", "CreateCurrentBmp",
    "LoadTGAFile", "LoadTgaFromMem", "CreateBitmapFromTGA", "CloseTGAHandle", "GetTgaWidth", "GetTgaHeight",
    "GetTgaPalNum", "GetTgaPixelDepth", "GetTgaGetImageData", "GetTgaGetImagePalData", "GetTgaGetImageAlphaData" };
// 21 is the ten GIF names plus eleven TGA names. The TGA names sit behind the GIF ones, at indexes
// 10 to 20, so that the first ten are the required ones.
CLibraryBinding s_gifTga("QVGIFTGA.dll", kGifTgaExports, 21, kGifRequired);

// The export as a function of type F, binding first; null when the library cannot be bound.
template <typename F>
F Export(CLibraryBinding& binding, int nIndex)
{
    // The cast is unchecked: F must match the DLL function's parameters, result and calling
    // convention. With a wrong WINAPI signature a 32-bit call would leave the stack unbalanced.
    return binding.Bind() ? reinterpret_cast<F>(binding.GetExport(nIndex)) : nullptr;
}

} // namespace

// Tells a caller in advance whether the JPEG functions can work. The wrappers bind by themselves,
// so calling this first is not required.
BOOL BindJpgLibrary()
{
    return s_jpg.Bind();
}

BOOL BindPngLibrary()
{
    return s_png.Bind();
}

BOOL BindGifTgaLibrary()
{
    return s_gifTga.Bind();
}

// Without the library the out parameters keep whatever the caller put in them, so the result has
// to be tested before they are read. The same goes for the other wrappers with out parameters.
BOOL LoadJpgFileImageData(LPCSTR pszPath, HGLOBAL* phData, int* pnWidth, int* pnHeight, int* pnBitsPerPixel,
                          int* pnStride, int nBitsWanted, BOOL bTopDown)
{
    auto f = Export<BOOL(WINAPI*)(LPCSTR, HGLOBAL*, int*, int*, int*, int*, int, BOOL)>(s_jpg, kLoadJpgFileImageData);
    return f ? f(pszPath, phData, pnWidth, pnHeight, pnBitsPerPixel, pnStride, nBitsWanted, bTopDown) : FALSE;
}

BOOL LoadJpgImageDataFromMem(const void* pData, DWORD dwSize, HGLOBAL* phData, int* pnWidth, int* pnHeight,
                             int* pnBitsPerPixel, int* pnStride, int nBitsWanted, BOOL bTopDown)
{
    auto f = Export<BOOL(WINAPI*)(const void*, DWORD, HGLOBAL*, int*, int*, int*, int*, int, BOOL)>(
        s_jpg, kLoadJpgImageDataFromMem);
    return f ? f(pData, dwSize, phData, pnWidth, pnHeight, pnBitsPerPixel, pnStride, nBitsWanted, bTopDown) : FALSE;
}

HBITMAP LoadJpgFile(LPCSTR pszPath, int* pnWidth, int* pnHeight, int nScale, int nBitsWanted)
{
    auto f = Export<HBITMAP(WINAPI*)(LPCSTR, int*, int*, int, int)>(s_jpg, kLoadJpgFile);
    return f ? f(pszPath, pnWidth, pnHeight, nScale, nBitsWanted) : nullptr;
}

HBITMAP LoadJpgFromMem(const void* pData, DWORD dwSize, int* pnWidth, int* pnHeight, int nScale, int nBitsWanted)
{
    auto f = Export<HBITMAP(WINAPI*)(const void*, DWORD, int*, int*, int, int)>(s_jpg, kLoadJpgFromMem);
    return f ? f(pData, dwSize, pnWidth, pnHeight, nScale, nBitsWanted) : nullptr;
}

BOOL WriteBitmapToJpeg(HBITMAP hBitmap, int x, int y, int nWidth, int nHeight, LPCSTR pszPath, int nQuality,
                       DWORD* pdwBytesWritten)
{
    auto f = Export<BOOL(WINAPI*)(HBITMAP, int, int, int, int, LPCSTR, int, DWORD*)>(s_jpg, kWriteBitmapToJpeg);
    return f ? f(hBitmap, x, y, nWidth, nHeight, pszPath, nQuality, pdwBytesWritten) : FALSE;
}

BOOL WriteDibToJpeg(const BITMAPINFO* pDib, LPCSTR pszPath, int nQuality)
{
    auto f = Export<BOOL(WINAPI*)(const BITMAPINFO*, LPCSTR, int)>(s_jpg, kWriteDibToJpeg);
    return f ? f(pDib, pszPath, nQuality) : FALSE;
}

// Null can mean a missing library as well as a failed conversion; BindJpgLibrary tells the two
// apart.
HGLOBAL WriteDibToJpegMEM(const BITMAPINFO* pDib, int nQuality, DWORD* pdwSize)
{
    auto f = Export<HGLOBAL(WINAPI*)(const BITMAPINFO*, int, DWORD*)>(s_jpg, kWriteDibToJpegMEM);
    return f ? f(pDib, nQuality, pdwSize) : nullptr;
}

void* GetPointerFromHandleLock(HGLOBAL hData)
{
    auto f = Export<void*(WINAPI*)(HGLOBAL)>(s_jpg, kGetPointerFromHandleLock);
    return f ? f(hData) : nullptr;
}

BOOL UnLockDataHandle(HGLOBAL hData)
{
    auto f = Export<BOOL(WINAPI*)(HGLOBAL)>(s_jpg, kUnLockDataHandle);
    return f ? f(hData) : FALSE;
}

HBITMAP LoadPNGFromMem(const void* pData, DWORD dwSize, int* pnWidth, int* pnHeight, BOOL* pbHasAlpha, BOOL bPremultiply)
{
    auto f = Export<HBITMAP(WINAPI*)(const void*, DWORD, int*, int*, BOOL*, BOOL)>(s_png, kLoadPNGFromMem);
    return f ? f(pData, dwSize, pnWidth, pnHeight, pbHasAlpha, bPremultiply) : nullptr;
}

HGLOBAL WriteBmpToPNGMem(HBITMAP hBitmap, DWORD* pdwSize)
{
    auto f = Export<HGLOBAL(WINAPI*)(HBITMAP, DWORD*)>(s_png, kWriteBmpToPNGMem);
    return f ? f(hBitmap, pdwSize) : nullptr;
}

BOOL WriteBmpToPNGFile(HBITMAP hBitmap, LPCSTR pszPath)
{
    auto f = Export<BOOL(WINAPI*)(HBITMAP, LPCSTR)>(s_png, kWriteBmpToPNGFile);
    return f ? f(hBitmap, pszPath) : FALSE;
}

// Raw pixels carry no description of themselves, so size, stride, depth and row order have to come
// from the caller, unlike in the two HBITMAP versions above.
HGLOBAL WriteImageDataToPNGMem(const void* pPixels, int nWidth, int nHeight, int nStride, int nBitsPerPixel,
                               BOOL bTopDown, DWORD* pdwSize)
{
    auto f = Export<HGLOBAL(WINAPI*)(const void*, int, int, int, int, BOOL, DWORD*)>(s_png, kWriteImageDataToPNGMem);
    return f ? f(pPixels, nWidth, nHeight, nStride, nBitsPerPixel, bTopDown, pdwSize) : nullptr;
}

// Replaces the animation held so far. The old one is closed once the export is found but before
// the new file is opened, so a picture that fails to load leaves the object empty.
int CGifImage::LoadFile(LPCSTR pszPath)
{
    auto f = Export<INT_PTR(WINAPI*)(LPCSTR)>(s_gifTga, kLoadGifFile);
    if (f == nullptr)
        return 3;
    Close();
    m_hGif = f(pszPath);
    return m_hGif != 0 ? 0 : 3;
}

// Keeps the order of LoadFile: bind, close the old animation, then open the new one.
int CGifImage::LoadFromMemory(const void* pData, DWORD dwSize, DWORD dwReserved)
{
    auto f = Export<INT_PTR(WINAPI*)(const void*, DWORD, DWORD)>(s_gifTga, kLoadGifFromMem);
    if (f == nullptr)
        return 3;
    Close();
    m_hGif = f(pData, dwSize, dwReserved);
    return m_hGif != 0 ? 0 : 3;
}

// Clearing m_hGif makes a second call, such as the destructor's after an explicit Close, do
// nothing and return 0. The value returned has already been given back to the library, so it only
// tells whether an animation was held.
INT_PTR CGifImage::Close()
{
    INT_PTR hHeld = m_hGif;
    if (m_hGif != 0) {
        if (auto f = reinterpret_cast<void(WINAPI*)(INT_PTR)>(s_gifTga.GetExport(kCloseGifHandle)))
            f(m_hGif);
        m_hGif = 0;
    }
    return hHeld;
}

// No binding is needed here: m_hGif is nonzero only after a load method has bound the library.
// Without an animation the result is FALSE and the out parameters stay untouched. The methods
// below follow the same pattern.
BOOL CGifImage::GetImageSize(int* pnWidth, int* pnHeight, COLORREF* pcrBackground)
{
    auto f = reinterpret_cast<BOOL(WINAPI*)(INT_PTR, int*, int*, COLORREF*)>(s_gifTga.GetExport(kGetImageSize));
    return (f && m_hGif) ? f(m_hGif, pnWidth, pnHeight, pcrBackground) : FALSE;
}

// With nothing loaded the result is 0, the same as when no frame was delivered, so a loop over the
// frames ends at once.
int CGifImage::GetNextImage(HBITMAP* phFrame, HBITMAP* phMask, int* pnX, int* pnY, int* pnWidth, int* pnHeight,
                            BOOL* pbTransparent, int* pnDisposal, int* pnDelayMs, int* pnIndex)
{
    auto f = reinterpret_cast<int(WINAPI*)(INT_PTR, HBITMAP*, HBITMAP*, int*, int*, int*, int*, BOOL*, int*, int*, int*)>(
        s_gifTga.GetExport(kGetNextImage));
    return (f && m_hGif)
               ? f(m_hGif, phFrame, phMask, pnX, pnY, pnWidth, pnHeight, pbTransparent, pnDisposal, pnDelayMs, pnIndex)
               : 0;
}

BOOL CGifImage::Reset()
{
    auto f = reinterpret_cast<BOOL(WINAPI*)(INT_PTR)>(s_gifTga.GetExport(kReset));
    return (f && m_hGif) ? f(m_hGif) : FALSE;
}

// The object keeps no record of the bitmap it hands out; Close passes only the animation handle to
// the library.
HBITMAP CGifImage::CreateCurrentBmp()
{
    auto f = reinterpret_cast<HBITMAP(WINAPI*)(INT_PTR)>(s_gifTga.GetExport(kCreateCurrentBmp));
    return (f && m_hGif) ? f(m_hGif) : nullptr;
}

const void* CGifImage::GetNextRawFrameData()
{
    auto f = reinterpret_cast<const void*(WINAPI*)(INT_PTR)>(s_gifTga.GetExport(kGetNextRawFrameData));
    return (f && m_hGif) ? f(m_hGif) : nullptr;
}

// A result of 0 can also mean that no animation is loaded, in which case *pnBackgroundIndex is not
// written.
int CGifImage::GetGlobalColorIndexTotal(int* pnBackgroundIndex)
{
    auto f = reinterpret_cast<int(WINAPI*)(INT_PTR, int*)>(s_gifTga.GetExport(kGetGlobalColorIndexTotal));
    return (f && m_hGif) ? f(m_hGif, pnBackgroundIndex) : 0;
}

int CGifImage::GetGlobalColorIndexData(COLORREF* pColors, int nMax)
{
    auto f = reinterpret_cast<int(WINAPI*)(INT_PTR, COLORREF*, int)>(s_gifTga.GetExport(kGetGlobalColorIndexData));
    return (f && m_hGif) ? f(m_hGif, pColors, nMax) : 0;
}
