/*
 * Sends pictures through the PNG, JPEG, GIF and TGA codecs and checks the sizes, pixels, alpha and
 * return codes that come back. Sources are either drawn here or made by the imagefixtures
 * functions, whose pixel values follow a formula the tests can repeat. Encoded data arrives as a
 * global memory handle, is copied into a vector and then decoded again from that vector. Decoded
 * bitmaps are compared through one common 32-bit top-down reading: exactly for lossless formats,
 * within a tolerance per channel for JPEG and reduced 16-bit channels.
 */
#include <windows.h>

#include <string.h>

#include <string>
#include <vector>

#include "FileText.h"
#include "ImageCodecs.h"
#include "ImageFixtures.h"
#include "LibraryBinding.h"
#include "QuonGTest.h"

namespace {

using basetest::ReadAll;

// The colour of pixel (x, y), top-down, of a bitmap, as 0x00RRGGBB (and alpha in *pAlpha).
DWORD Pixel(HBITMAP hBitmap, int x, int y, BYTE* pAlpha = nullptr)
{
    // GetDIBits converts to 32 bits whatever depth the bitmap has, so one reading serves 24-bit
    // and 32-bit results alike. Neither x nor y is checked: both must lie inside the bitmap.
    BITMAP bm;
    GetObjectA(hBitmap, sizeof(bm), &bm);
    std::vector<BYTE> bits((size_t)bm.bmWidth * bm.bmHeight * 4);
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = bm.bmWidth;
    // A negative height asks for top-down rows; with a positive one, y = 0 would read the bottom
    // row.
    bmi.bmiHeader.biHeight = -bm.bmHeight;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    HDC hdc = GetDC(nullptr);
    GetDIBits(hdc, hBitmap, 0, bm.bmHeight, bits.data(), &bmi, DIB_RGB_COLORS);
    ReleaseDC(nullptr, hdc);
    // Rows of 32-bit pixels need no padding, so the offset is plain arithmetic: in a bitmap 5
    // wide, pixel (2, 1) is at (1 * 5 + 2) * 4 = 28.
    const BYTE* p = &bits[((size_t)y * bm.bmWidth + x) * 4];
    if (pAlpha)
        *pAlpha = p[3];
    return (DWORD)p[2] << 16 | (DWORD)p[1] << 8 | p[0];
}

// Compares blue, green and red separately and ignores the top byte. 0xFF8000 and 0xFF7F00 differ
// by 1 in green and pass with tolerance 1, though the whole numbers differ by 256. The casts to
// int let a difference go negative.
bool Near(DWORD a, DWORD b, int tolerance)
{
    for (int shift = 0; shift < 24; shift += 8) {
        int d = (int)((a >> shift) & 0xFF) - (int)((b >> shift) & 0xFF);
        if (d > tolerance || d < -tolerance)
            return false;
    }
    return true;
}

// A 24-bit DIB section of w x h whose pixel (x, y) top-down is (10x, 20y, 99).
HBITMAP Gradient(int w, int h)
{
    // At 32 bits per pixel the rows have no padding, so a single pointer can walk the whole
    // picture. Red fits a byte up to x = 25 and green up to y = 12; larger pictures would wrap.
    // The pixel memory belongs to the bitmap, which the caller deletes.
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = w;
    bmi.bmiHeader.biHeight = -h;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    void* pBits = nullptr;
    HBITMAP hBitmap = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &pBits, nullptr, 0);
    BYTE* p = (BYTE*)pBits;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x, p += 4) {
            p[0] = 99;
            p[1] = (BYTE)(20 * y);
            p[2] = (BYTE)(10 * x);
            p[3] = 255;
        }
    }
    return hBitmap;
}

// Copies the bytes out and leaves the handle to the caller, who still has to free it. If the lock
// fails, the result is size zero bytes, which then fail the content checks.
std::vector<BYTE> FromGlobal(HGLOBAL h, DWORD size)
{
    std::vector<BYTE> v(size);
    void* p = GetPointerFromHandleLock(h);
    if (p != nullptr) {
        memcpy(v.data(), p, size);
        UnLockDataHandle(h);
    }
    return v;
}

// Sets the library folder before each test body, because a binding that has failed once is not
// tried again in the same process.
class ImageCodecs : public ::testing::Test
{
protected:
    void SetUp() override { SetLibraryFolder(quontest::ProgramFolder().c_str()); }
};

TEST_F(ImageCodecs, PngRoundTripsExactly)
{
    ASSERT_TRUE(BindPngLibrary());
    HBITMAP hSource = Gradient(5, 4);
    DWORD size = 0;
    HGLOBAL hPng = WriteBmpToPNGMem(hSource, &size);
    ASSERT_NE(nullptr, hPng);
    std::vector<BYTE> png = FromGlobal(hPng, size);
    GlobalFree(hPng);
    EXPECT_EQ(0, memcmp(png.data(), "\x89PNG", 4));
    int w = 0, h = 0;
    BOOL alpha = TRUE;
    HBITMAP hBack = LoadPNGFromMem(png.data(), (DWORD)png.size(), &w, &h, &alpha, FALSE);
    ASSERT_NE(nullptr, hBack);
    EXPECT_EQ(5, w);
    EXPECT_EQ(4, h);
    // PNG is lossless, so colours must match exactly. Alpha is not compared here, since Pixel
    // leaves it out of its result.
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(Pixel(hSource, x, y), Pixel(hBack, x, y)) << x << "," << y;
    }
    DeleteObject(hBack);

    std::string file = quontest::ScratchFolder("png") + "\\g.png";
    ASSERT_TRUE(WriteBmpToPNGFile(hSource, file.c_str()));
    // The file writer must give the same bytes as the memory writer. This has to come before png
    // is reused for the next picture.
    EXPECT_EQ(std::string((char*)png.data(), png.size()), ReadAll(file));
    DeleteObject(hSource);

    // Raw rows, top-down, 32 bits with alpha.
    BYTE rows[2 * 2 * 4] = { 1, 2, 3, 128, 4, 5, 6, 255, 7, 8, 9, 0, 10, 11, 12, 64 };
    // The 8 is the row length in bytes: 2 pixels of 4 bytes.
    hPng = WriteImageDataToPNGMem(rows, 2, 2, 8, 32, TRUE, &size);
    ASSERT_NE(nullptr, hPng);
    png = FromGlobal(hPng, size);
    GlobalFree(hPng);
    hBack = LoadPNGFromMem(png.data(), (DWORD)png.size(), &w, &h, &alpha, FALSE);
    ASSERT_NE(nullptr, hBack);
    EXPECT_TRUE(alpha);
    BYTE a = 0;
    // Bytes 1, 2, 3 are blue, green, red and so read as 0x030201. The exact match with alpha 128
    // also shows that colours are not scaled by alpha, which would roughly halve them.
    EXPECT_EQ(0x030201u, Pixel(hBack, 0, 0, &a));
    EXPECT_EQ(128, a);
    EXPECT_EQ(0x0C0B0Au, Pixel(hBack, 1, 1, &a));
    EXPECT_EQ(64, a);
    DeleteObject(hBack);
    EXPECT_EQ(nullptr, LoadPNGFromMem("not a picture", 13, &w, &h, &alpha, FALSE));
}

TEST_F(ImageCodecs, SixteenBitChannelsAreBroughtDown)
{
    std::vector<uint8_t> png = imagefixtures::Png48();
    ASSERT_FALSE(png.empty());
    int w = 0, h = 0;
    // Starts as TRUE so that the FALSE expected below proves the call wrote it.
    BOOL alpha = TRUE;
    HBITMAP hBitmap = LoadPNGFromMem(png.data(), (DWORD)png.size(), &w, &h, &alpha, FALSE);
    ASSERT_NE(nullptr, hBitmap);
    BITMAP bm;
    GetObjectA(hBitmap, sizeof(bm), &bm);
    EXPECT_EQ(24, bm.bmBitsPixel);
    EXPECT_FALSE(alpha);
    // 0x8000 of 0xFFFF scales to about 127.5 of 255, so 127 and 128 are both accepted.
    EXPECT_TRUE(Near(0xFF8000u, Pixel(hBitmap, 1, 1), 1));
    DeleteObject(hBitmap);
}

TEST_F(ImageCodecs, JpegRoundTrips)
{
    ASSERT_TRUE(BindJpgLibrary());
    // A packed DIB, 16x16, flat colour.
    std::vector<BYTE> dib(sizeof(BITMAPINFOHEADER) + 16 * 16 * 3);
    BITMAPINFOHEADER* pHeader = (BITMAPINFOHEADER*)dib.data();
    pHeader->biSize = sizeof(BITMAPINFOHEADER);
    pHeader->biWidth = 16;
    pHeader->biHeight = 16;
    pHeader->biPlanes = 1;
    pHeader->biBitCount = 24;
    // A row is 16 * 3 = 48 bytes, already a multiple of 4, so the pixels follow each other without
    // padding. Another width could need padding bytes at each row's end.
    for (size_t i = sizeof(BITMAPINFOHEADER); i < dib.size(); i += 3) {
        dib[i] = 40;        // blue
        dib[i + 1] = 160;   // green
        dib[i + 2] = 220;   // red
    }
    DWORD size = 0;
    HGLOBAL hJpeg = WriteDibToJpegMEM((BITMAPINFO*)dib.data(), 95, &size);
    ASSERT_NE(nullptr, hJpeg);
    std::vector<BYTE> jpeg = FromGlobal(hJpeg, size);
    GlobalFree(hJpeg);
    // A JPEG stream opens with the start-of-image marker, FF D8.
    EXPECT_EQ(0xFF, jpeg[0]);
    EXPECT_EQ(0xD8, jpeg[1]);

    int w = 0, h = 0;
    HBITMAP hBitmap = LoadJpgFromMem(jpeg.data(), (DWORD)jpeg.size(), &w, &h, 1, 24);
    ASSERT_NE(nullptr, hBitmap);
    EXPECT_EQ(16, w);
    // 0xDCA028 is red 220, green 160, blue 40. JPEG is lossy, hence the tolerance even for a flat
    // colour.
    EXPECT_TRUE(Near(0xDCA028u, Pixel(hBitmap, 7, 7), 6));
    DeleteObject(hBitmap);

    HGLOBAL hData = nullptr;
    int bits = 0, stride = 0;
    ASSERT_TRUE(LoadJpgImageDataFromMem(jpeg.data(), (DWORD)jpeg.size(), &hData, &w, &h, &bits, &stride, 32, TRUE));
    EXPECT_EQ(32, bits);
    // 16 pixels of 4 bytes make 64, and the buffer copied below is 64 * 16 = 1024 bytes.
    EXPECT_EQ(64, stride);
    std::vector<BYTE> pixels = FromGlobal(hData, (DWORD)(stride * h));
    GlobalFree(hData);
    EXPECT_TRUE(Near(0xDCA028u, (DWORD)pixels[2] << 16 | (DWORD)pixels[1] << 8 | pixels[0], 6));

    // A bitmap's rectangle to a file, read back at half size.
    std::string dir = quontest::ScratchFolder("jpg");
    std::string file = dir + "\\g.jpg";
    HBITMAP hSource = Gradient(20, 12);
    DWORD written = 0;
    // The rectangle starts at (4, 2) and is 8 x 6, so reading it at half size gives 4 x 3.
    ASSERT_TRUE(WriteBitmapToJpeg(hSource, 4, 2, 8, 6, file.c_str(), 90, &written));
    EXPECT_EQ(written, ReadAll(file).size());
    hBitmap = LoadJpgFile(file.c_str(), &w, &h, 2, 24);
    ASSERT_NE(nullptr, hBitmap);
    EXPECT_EQ(4, w);
    EXPECT_EQ(3, h);
    DeleteObject(hBitmap);
    hBitmap = LoadJpgFile(file.c_str(), &w, &h, 1, 24);
    ASSERT_NE(nullptr, hBitmap);
    EXPECT_EQ(8, w);
    // The file's first pixel is source pixel (4, 2): red 40, green 40, blue 99. Had the offset
    // been ignored, red and green would be near 0, well outside the tolerance of 16.
    EXPECT_TRUE(Near(Pixel(hSource, 4, 2), Pixel(hBitmap, 0, 0), 16));
    DeleteObject(hBitmap);
    // 15 + 10 = 25 exceeds the width of 20, while the height fits, so the width alone causes the
    // refusal.
    EXPECT_FALSE(WriteBitmapToJpeg(hSource, 15, 0, 10, 5, file.c_str(), 90, nullptr));   // outside the bitmap
    DeleteObject(hSource);
    ASSERT_TRUE(WriteDibToJpeg((BITMAPINFO*)dib.data(), (dir + "\\d.jpg").c_str(), 80));
    EXPECT_NE(nullptr, LoadJpgFile((dir + "\\d.jpg").c_str(), &w, &h, 1, 0));
    EXPECT_EQ(nullptr, LoadJpgFile((dir + "\\none.jpg").c_str(), &w, &h, 1, 0));
}

TEST_F(ImageCodecs, GifAnimationFramesAndDelays)
{
    std::string dir = quontest::ScratchFolder("gif");
    std::string file = dir + "\\anim.gif";
    // The image library takes a Unix path: Z:\tmp\anim.gif becomes /tmp/anim.gif. This needs the
    // scratch folder's drive to be mapped to the Unix root.
    std::string unixPath = file.substr(2);
    for (auto& c : unixPath) {
        if (c == '\\')
            c = '/';
    }
    ASSERT_TRUE(imagefixtures::WriteAnimatedGif(unixPath, 3));
    CGifImage gif;
    ASSERT_EQ(0, gif.LoadFile(file.c_str()));
    int w = 0, h = 0;
    COLORREF background = 0;
    ASSERT_TRUE(gif.GetImageSize(&w, &h, &background));
    EXPECT_EQ(4, w);
    EXPECT_EQ(3, h);
    ASSERT_GE(gif.GetGlobalColorIndexTotal(nullptr), 4);
    COLORREF colors[4] = {};
    EXPECT_EQ(4, gif.GetGlobalColorIndexData(colors, 4));
    EXPECT_EQ(RGB(255, 0, 0), colors[0]);
    EXPECT_EQ(RGB(0, 0, 255), colors[2]);

    for (int i = 0; i < 3; ++i) {
        HBITMAP hFrame = nullptr, hMask = nullptr;
        int x = -1, y = -1, fw = 0, fh = 0, disposal = 0, delay = 0, index = -1;
        BOOL transparent = FALSE;
        ASSERT_EQ(1, gif.GetNextImage(&hFrame, &hMask, &x, &y, &fw, &fh, &transparent, &disposal, &delay, &index)) << i;
        EXPECT_EQ(i, index);
        EXPECT_EQ(100 * (i + 1), delay);
        EXPECT_EQ(4, fw);
        // Pixel (3, 2) is the bottom right corner, away from the transparent pixel at (0, 0), so
        // it shows the frame's own colour.
        EXPECT_EQ(imagefixtures::kColors[i], Pixel(hFrame, 3, 2)) << i;
        EXPECT_EQ(i == 2, (bool)transparent) << i;
        EXPECT_EQ(1, disposal);
        if (i == 2) {
            ASSERT_NE(nullptr, hMask);
            // The transparent pixel shows what the frame before left there.
            EXPECT_EQ(imagefixtures::kColors[1], Pixel(hFrame, 0, 0));
            DeleteObject(hMask);
        }
        DeleteObject(hFrame);
    }
    // After the last frame the call returns 0 and does not wrap round; Reset goes back to the
    // first frame.
    EXPECT_EQ(0, gif.GetNextImage(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
    EXPECT_TRUE(gif.Reset());
    EXPECT_NE(nullptr, gif.GetNextRawFrameData());
    HBITMAP hCurrent = gif.CreateCurrentBmp();
    ASSERT_NE(nullptr, hCurrent);
    EXPECT_EQ(imagefixtures::kColors[0], Pixel(hCurrent, 1, 1));
    DeleteObject(hCurrent);
    // The second Close finds nothing open and returns 0. The object can still load another picture
    // afterwards, as below.
    EXPECT_NE(0, gif.Close());
    EXPECT_EQ(0, gif.Close());
    EXPECT_EQ(0, gif.GetNextImage(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));

    std::string bytes = ReadAll(file);
    ASSERT_EQ(0, gif.LoadFromMemory(bytes.data(), (DWORD)bytes.size(), 0));
    EXPECT_EQ(3, gif.LoadFromMemory("GIF89a broken", 13, 0));
    EXPECT_EQ(3, gif.LoadFile((dir + "\\none.gif").c_str()));
}

TEST_F(ImageCodecs, TgaThroughTheLibrary)
{
    ASSERT_TRUE(BindGifTgaLibrary());
    std::vector<uint8_t> tga = imagefixtures::Tga32();
    ASSERT_FALSE(tga.empty());
    // The TGA exports are looked up but not wrapped: call them as a program would.
    std::string path = quontest::ProgramFolder() + "\\QVGIFTGA.dll";
    HMODULE hLib = LoadLibraryA(path.c_str());
    ASSERT_NE(nullptr, hLib);
    // WINAPI must be part of each pointer type: in a 32-bit process, a wrong calling convention
    // would unbalance the stack.
    auto load = (INT_PTR(WINAPI*)(const void*, DWORD))GetProcAddress(hLib, "LoadTgaFromMem");
    auto create = (HBITMAP(WINAPI*)(INT_PTR))GetProcAddress(hLib, "CreateBitmapFromTGA");
    auto depth = (int(WINAPI*)(INT_PTR))GetProcAddress(hLib, "GetTgaPixelDepth");
    auto width = (int(WINAPI*)(INT_PTR))GetProcAddress(hLib, "GetTgaWidth");
    auto alpha = (const BYTE*(WINAPI*)(INT_PTR))GetProcAddress(hLib, "GetTgaGetImageAlphaData");
    auto close = (void(WINAPI*)(INT_PTR))GetProcAddress(hLib, "CloseTGAHandle");
    ASSERT_TRUE(load && create && depth && width && alpha && close);
    INT_PTR hTga = load(tga.data(), (DWORD)tga.size());
    ASSERT_NE(0, hTga);
    EXPECT_EQ(32, depth(hTga));
    EXPECT_EQ(3, width(hTga));
    HBITMAP hBitmap = create(hTga);
    ASSERT_NE(nullptr, hBitmap);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            BYTE a = 0;
            // Pixel (2, 1) has red 80, green 100 and blue 7, so 0x506407, with alpha 255 - 100 =
            // 155.
            EXPECT_EQ((DWORD)(40 * x) << 16 | (DWORD)(100 * y) << 8 | 7u, Pixel(hBitmap, x, y, &a)) << x << "," << y;
            EXPECT_EQ(255 - 50 * x, a);
        }
    }
    const BYTE* pAlpha = alpha(hTga);
    ASSERT_NE(nullptr, pAlpha);
    // The alpha data has one byte per pixel, so index 2 is the third pixel of a row. Both rows
    // hold the same alphas, so this says nothing about row order.
    EXPECT_EQ(255 - 50 * 2, pAlpha[2]);
    DeleteObject(hBitmap);
    close(hTga);
    // Two bytes are shorter than the 18-byte TGA header, so no handle is returned.
    EXPECT_EQ(0, load("xx", 2));
    FreeLibrary(hLib);
}

} // namespace
