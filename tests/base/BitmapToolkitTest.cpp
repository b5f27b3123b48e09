/*
 * Feeds small bitmaps, mostly with colours that follow from pixel positions, through the bitmap
 * helpers and reads pixels back, so that a wrong position, row order or channel shows as a wrong
 * colour. MakeBitmap24 builds the inputs from a function of x and y, while PixelOf and Canvas read
 * the results. kKey is the transparent colour that the region and transparent drawing tests share.
 * One test also replaces the system clipboard's content.
 */
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "BitmapToolkit.h"
#include "BmpReader.h"
#include "DibTestUtil.h"
#include "FileText.h"
#include "QuonGTest.h"
#include "Rgb565.h"
#include "TestPaths.h"
#include "afxwin.h"

using dibtest::Canvas;
using dibtest::MakeBitmap24;
using dibtest::PixelOf;

namespace {

const COLORREF kKey = RGB(255, 0, 255);

TEST(BitmapToolkit, RegionLeavesOutTheKeyColour)
{
    HBITMAP hAllKey = MakeBitmap24(3, 3, [](int, int) { return kKey; });
    EXPECT_EQ(BitmapToRegion(hAllKey, kKey), nullptr);
    EXPECT_EQ(BitmapToRegion(nullptr, kKey), nullptr);
    DeleteObject(hAllKey);

    HBITMAP hTwo = MakeBitmap24(2, 1, [](int x, int) { return x == 0 ? kKey : RGB(1, 2, 3); });
    HRGN hRegion = BitmapToRegion(hTwo, kKey);
    ASSERT_NE(hRegion, nullptr);
    HRGN hExpected = CreateRectRgn(1, 0, 2, 1);
    EXPECT_TRUE(EqualRgn(hRegion, hExpected));
    DeleteObject(hRegion);
    // The key is the top-left pixel.
    hRegion = BitmapToRegionByPixel(hTwo, 0, 0);
    ASSERT_NE(hRegion, nullptr);
    EXPECT_TRUE(EqualRgn(hRegion, hExpected));
    DeleteObject(hRegion);
    DeleteObject(hExpected);
    DeleteObject(hTwo);
}

TEST(BitmapToolkit, RegionOfMoreThanEightHundredRunsIsJoinedWhole)
{
    // 60 x 40 with every other pixel opaque: 1200 runs. A colour near the key (same RGB565) counts as key.
    auto pick = [](int x, int y) { return (x + y) % 2 == 0 ? RGB(0, 128, 0) : RGB(250, 1, 252); };
    // In 5-6-5 the near colour RGB(250, 1, 252) becomes 31, 0, 31, because 250 >> 3 is 31, 1 >> 2
    // is 0 and 252 >> 3 is 31. The key RGB(255, 0, 255) gives the same three values.
    HBITMAP hBitmap = MakeBitmap24(60, 40, pick);
    HRGN hRegion = BitmapToRegion(hBitmap, kKey);
    ASSERT_NE(hRegion, nullptr);
    int nWrong = 0;
    for (int y = 0; y < 40; y++)
        for (int x = 0; x < 60; x++)
            nWrong += (PtInRegion(hRegion, x, y) != 0) != ((x + y) % 2 == 0);
    EXPECT_EQ(nWrong, 0);
    RECT rcBox;
    // The box reaches the full size because opaque pixels touch the last column and row: (59, 1)
    // and (1, 39) both have an even sum.
    GetRgnBox(hRegion, &rcBox);
    EXPECT_EQ(rcBox.right, 60);
    EXPECT_EQ(rcBox.bottom, 40);
    DeleteObject(hRegion);
    DeleteObject(hBitmap);
}

TEST(BitmapToolkit, TopDownSectionsOfEachDepth)
{
    struct Case
    {
        // Rows are padded to whole 4-byte units: stride = (w * bits + 31) / 32 * 4. For 5 pixels
        // of 24 bits that is 151 / 32 = 4 units, 16 bytes; for 9 pixels of 1 bit it is 40 / 32 = 1
        // unit, 4 bytes.
        int w, h, bits, stride;
    } cases[] = {{3, 2, 16, 8}, {2, 2, 16, 4}, {5, 1, 24, 16}, {5, 1, 8, 8}, {9, 1, 1, 4}, {3, 1, 32, 12}};
    for (const Case& c : cases) {
        void* pBits = nullptr;
        HBITMAP h = CreateTopDownDIB(c.w, c.h, c.bits, &pBits);
        ASSERT_NE(h, nullptr) << c.bits;
        EXPECT_NE(pBits, nullptr);
        DIBSECTION ds = {};
        GetObjectA(h, sizeof(ds), &ds);
        EXPECT_EQ(ds.dsBm.bmWidthBytes, c.stride) << c.w << "x" << c.h << "@" << c.bits;
        EXPECT_EQ(ds.dsBmih.biBitCount, c.bits);
        if (c.bits == 16) {
            // GDI reads a 16-bit section without masks as 5-5-5. The masks have to say 5-6-5 for
            // words packed by RgbTo565, like the one written below, to show the right colour.
            EXPECT_EQ(ds.dsBitfields[0], 0xF800u);
            EXPECT_EQ(ds.dsBitfields[2], 0x001Fu);
        }
        DeleteObject(h);
    }
    // Top-down: the first row in memory is the top row.
    WORD* pBits = nullptr;
    HBITMAP h = CreateTopDownDIB(2, 2, 16, (void**)&pBits);
    pBits[0] = RgbTo565(RGB(255, 0, 0));
    GdiFlush();
    EXPECT_EQ(PixelOf(h, 0, 0), RGB(255, 0, 0));
    DeleteObject(h);
    for (int bits : {0, 3, 12, 33})
        EXPECT_EQ(CreateTopDownDIB(4, 4, bits, nullptr), nullptr) << bits;
    EXPECT_EQ(CreateTopDownDIB(0, 4, 24, nullptr), nullptr);
}

// The bits of a 32-bit section from its top row down, whichever way its rows run in memory (its
// header does not say), its pixels left as they were, also when asked again; other bitmaps have none.
TEST(BitmapToolkit, BitsOfA32BitSectionFromTheTop)
{
    // A positive height stores the bottom row first, a negative one the top row first. With a
    // single row both orders are the same memory, so there is nothing to tell apart.
    for (LONG nHeight : {3, -3, 1}) {
        const int cy = nHeight < 0 ? -nHeight : nHeight;
        BITMAPINFO bmi = {};
        bmi.bmiHeader = {sizeof(BITMAPINFOHEADER), 2, nHeight, 1, 32, BI_RGB};
        void* pMemory = nullptr;
        HBITMAP h = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &pMemory, nullptr, 0);
        ASSERT_NE(h, nullptr);
        HDC hdc = CreateCompatibleDC(nullptr);
        HGDIOBJ hOld = SelectObject(hdc, h);
        for (int y = 0; y < cy; y++)
            for (int x = 0; x < 2; x++)
                SetPixel(hdc, x, y, RGB(10 * x, 20 * y, 7));
        // GDI may hold drawing calls back in a batch. Flushing puts the SetPixel results into the
        // section's memory before it is read directly.
        GdiFlush();
        DibBits32 bits = {};
        ASSERT_TRUE(GetDibBits32(h, &bits)) << nHeight;
        EXPECT_EQ(bits.cx, 2);
        EXPECT_EQ(bits.cy, cy);
        for (int y = 0; y < cy; y++)
            for (int x = 0; x < 2; x++) {
                // nStep counts pixels from one row to the next one down, so it is negative when
                // the bottom row is stored first. A pixel in memory is 0xRRGGBB while a COLORREF
                // is 0xBBGGRR: (1, 2) is 0x0A2807 here and 0x07280A from GetPixel. The mask drops
                // the top byte, which holds no colour.
                EXPECT_EQ(bits.pTop[y * bits.nStep + x] & 0xFFFFFF, (DWORD)((20 * y) << 8 | (10 * x) << 16 | 7))
                    << nHeight << ": " << x << "," << y;
                EXPECT_EQ(GetPixel(hdc, x, y), RGB(10 * x, 20 * y, 7)) << nHeight << ": " << x << "," << y;
            }
        // Asked again (the rows' order is known by then): the same answer. The sections of 3 and -3
        // rows follow each other in one size, so a second one that took the first one's place would
        // be given the first one's order here.
        DibBits32 again = {};
        ASSERT_TRUE(GetDibBits32(h, &again));
        EXPECT_EQ(again.pTop, bits.pTop) << nHeight;
        EXPECT_EQ(again.nStep, bits.nStep) << nHeight;
        SelectObject(hdc, hOld);
        DeleteDC(hdc);
        DeleteObject(h);
    }
    DibBits32 bits = {};
    HBITMAP h24 = CreateTopDownDIB(2, 2, 24, nullptr);
    EXPECT_FALSE(GetDibBits32(h24, &bits));
    DeleteObject(h24);
    HBITMAP hDevice = CreateBitmap(2, 2, 1, 32, nullptr);
    EXPECT_FALSE(GetDibBits32(hDevice, &bits));
    DeleteObject(hDevice);
    EXPECT_FALSE(GetDibBits32(nullptr, &bits));
}

TEST(BitmapToolkit, CopiesAndStretchesBetweenBitmaps)
{
    HBITMAP hSource = MakeBitmap24(2, 2, [](int x, int y) { return RGB(100 * x, 100 * y, 50); });
    HBITMAP hDest = MakeBitmap24(4, 4, [](int, int) { return RGB(0, 0, 0); });
    // Null rectangles mean the whole of each bitmap, so each source pixel covers 2 x 2 of the
    // destination: (3, 3) comes from source (1, 1) and (1, 2) from source (0, 1).
    ASSERT_TRUE(CopyBitmapToBitmap(hDest, hSource, nullptr, nullptr, nullptr));
    EXPECT_EQ(PixelOf(hDest, 3, 3), RGB(100, 100, 50));
    EXPECT_EQ(PixelOf(hDest, 1, 2), RGB(0, 100, 50));
    RECT rcSource = {1, 0, 2, 1}, rcDest = {0, 0, 1, 1};
    // The source rectangle comes before the destination one, the reverse of the bitmaps' order.
    // Source pixel (1, 0), RGB(100, 0, 50), lands on destination (0, 0).
    ASSERT_TRUE(CopyBitmapToBitmap(hDest, hSource, nullptr, &rcSource, &rcDest));
    EXPECT_EQ(PixelOf(hDest, 0, 0), RGB(100, 0, 50));
    EXPECT_FALSE(CopyBitmapToBitmap(nullptr, hSource, nullptr, nullptr, nullptr));
    int w = -1, h = -1;
    EXPECT_TRUE(GetBitmapSize(hDest, &w, &h));
    EXPECT_EQ(w, 4);
    EXPECT_FALSE(GetBitmapSize(nullptr, &w, &h));
    EXPECT_EQ(w, 0);

    Canvas canvas(6, 6);
    ASSERT_TRUE(DrawBitmapAt(canvas.hdc, hSource, 3, 2));
    EXPECT_EQ(canvas.At(4, 3), RGB(100, 100, 50));
    EXPECT_EQ(canvas.At(2, 2), RGB(0, 0, 0));
    EXPECT_FALSE(DrawBitmapAt(canvas.hdc, nullptr, 0, 0));
    DeleteObject(hSource);
    DeleteObject(hDest);
}

TEST(BitmapToolkit, TransparentDrawLeavesTheKeyOut)
{
    // 3 x 2: the middle column is the key.
    HBITMAP hBitmap = MakeBitmap24(3, 2, [](int x, int) { return x == 1 ? kKey : RGB(10, 200, 30); });
    Canvas canvas(8, 8, RGB(1, 2, 3));
    EXPECT_FALSE(DrawTransparentBitmap(hBitmap, kKey, 3, canvas.hdc, 0, 0, 0, 0, FALSE));
    EXPECT_EQ(canvas.At(0, 0), RGB(1, 2, 3));
    // A width and height of 0 mean the bitmap's own size, here 3 x 2 from (2, 2): x = 3 is the key
    // column and x = 5 is already outside.
    ASSERT_TRUE(DrawTransparentBitmap(hBitmap, kKey, 1, canvas.hdc, 2, 2, 0, 0, FALSE));
    EXPECT_EQ(canvas.At(2, 2), RGB(10, 200, 30));
    EXPECT_EQ(canvas.At(3, 2), RGB(1, 2, 3));
    EXPECT_EQ(canvas.At(4, 3), RGB(10, 200, 30));
    EXPECT_EQ(canvas.At(5, 2), RGB(1, 2, 3));
    // Stretched to 6 x 4: each source pixel covers 2 x 2.
    canvas.Fill(RGB(1, 2, 3));
    ASSERT_TRUE(DrawTransparentBitmap(hBitmap, kKey, 1, canvas.hdc, 0, 0, 6, 4, FALSE));
    EXPECT_EQ(canvas.At(1, 3), RGB(10, 200, 30));
    EXPECT_EQ(canvas.At(2, 1), RGB(1, 2, 3));
    EXPECT_EQ(canvas.At(5, 0), RGB(10, 200, 30));
    DeleteObject(hBitmap);
}

TEST(BitmapToolkit, DarkenedCopyHalvesTheTarget)
{
    Canvas target(2, 1, RGB(255, 255, 255));
    Canvas source(2, 1, RGB(0x80, 0, 0));
    CDC dcTarget, dcSource;
    dcTarget.Attach(target.hdc);
    dcSource.Attach(source.hdc);
    // The expected colour works out as half the white target, 0x7F in each channel, plus the
    // source: red 0x7F + 0x80 = 0xFF, green and blue 0x7F + 0.
    DrawDarkened(&dcTarget, 0, 0, 2, 1, &dcSource);
    // MFC's CDC deletes the DC it still holds when it is destroyed. Detaching prevents that, and
    // target.At below still needs its canvas intact.
    dcTarget.Detach();
    dcSource.Detach();
    EXPECT_EQ(target.At(1, 0), RGB(0xFF, 0x7F, 0x7F));
}

TEST(BitmapToolkit, PackedDibSavesAsABmpFileThatReadsBack)
{
    BITMAPINFOHEADER four = {};
    four.biSize = 40;
    four.biBitCount = 4;
    // 16 colours of 4 bytes make 64, and a biClrUsed of 5 cuts that to 20. A core header has no
    // such count and uses 3-byte entries, so 8 bits give 256 * 3 = 768.
    EXPECT_EQ(DIBPaletteSize(&four), 64);
    EXPECT_EQ(DibPaletteSize(&four), 64);
    four.biClrUsed = 5;
    EXPECT_EQ(DIBPaletteSize(&four), 20);
    BITMAPCOREHEADER core = {12, 1, 1, 1, 8};
    EXPECT_EQ(DIBNumColors(&core), 256);
    EXPECT_EQ(DIBPaletteSize(&core), 768);

    // 200 x 170 at 24 bits: more than 100000 bytes, written in several pieces.
    auto pick = [](int x, int y) { return RGB(x, y, (x * y) & 0xFF); };
    HBITMAP hBitmap = MakeBitmap24(200, 170, pick);
    EXPECT_EQ(BitmapToDIB(hBitmap, BI_BITFIELDS, nullptr), nullptr);
    HGLOBAL hDib = BitmapToDIB(hBitmap, BI_RGB, nullptr);
    ASSERT_NE(hDib, nullptr);
    std::string path = quontest::ScratchFolder("savedib") + "\\out.bmp";
    ASSERT_TRUE(SaveDIBToFile(path.c_str(), hDib));
    std::string bytes = basetest::ReadAll(path);
    ASSERT_GT(bytes.size(), 100000u);
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    DWORD dwSizeField = 0;
    // The file header keeps the file's size at offset 2. It has to match, since
    // CreateDIBFromBMPBytes refuses bytes whose size field differs from the count.
    memcpy(&dwSizeField, &bytes[2], 4);
    EXPECT_EQ(dwSizeField, bytes.size());
    HBITMAP hBack = CreateDIBFromBMPBytes(bytes.data(), (DWORD)bytes.size());
    ASSERT_NE(hBack, nullptr);
    for (int y = 0; y < 170; y += 13)
        for (int x = 0; x < 200; x += 17)
            ASSERT_EQ(PixelOf(hBack, x, y), pick(x, y));
    // Takes the handle first and the path second, unlike SaveDIBToFile. Saving does not free the
    // DIB, so one handle serves all these calls until FreeDIB.
    EXPECT_TRUE(SaveDibFile(hDib, path.c_str()));
    EXPECT_FALSE(SaveDIBToFile("Z:\\no\\such\\folder\\x.bmp", hDib));
    EXPECT_FALSE(SaveDIBToFile(path.c_str(), nullptr));
    FreeDIB(hDib);
    DeleteObject(hBack);
    DeleteObject(hBitmap);

    // A write that the handle refuses is reported.
    HANDLE hReadOnly = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    char data[40000] = {};
    EXPECT_EQ(WriteFileChunked(hReadOnly, data, sizeof(data)), 0u);
    CloseHandle(hReadOnly);
}

TEST(BitmapToolkit, ClipboardHoldsTheBitmap)
{
    HBITMAP hBitmap = MakeBitmap24(2, 2, [](int, int) { return RGB(9, 8, 7); });
    EXPECT_FALSE(CopyBitmapToClipboard(nullptr));
    ASSERT_TRUE(CopyBitmapToClipboard(hBitmap));
    HBITMAP hClip = GetClipboardBitmap();
    ASSERT_NE(hClip, nullptr);
    EXPECT_EQ(PixelOf(hClip, 1, 1), RGB(9, 8, 7));
}

TEST(BitmapToolkit, ImageListTakesWholeCellsOfTheStrip)
{
    HBITMAP hStrip = MakeBitmap24(100, 10, [](int x, int) { return x < 5 ? kKey : RGB(x, 0, 0); });
    // 100 columns hold three whole cells of 30, and the last 10 columns are left out. The cell
    // height is the strip's own, 10.
    HIMAGELIST hList = CreateImageListFromStrip(hStrip, 30, RGB(0, 0, 0), TRUE);
    ASSERT_NE(hList, nullptr);
    EXPECT_EQ(ImageList_GetImageCount(hList), 3);
    int cx = 0, cy = 0;
    ImageList_GetIconSize(hList, &cx, &cy);
    EXPECT_EQ(cx, 30);
    EXPECT_EQ(cy, 10);
    ImageList_Destroy(hList);
    EXPECT_EQ(CreateImageListFromStrip(hStrip, 0, 0, FALSE), nullptr);
    BITMAP bm;
    EXPECT_NE(GetObjectA(hStrip, sizeof(bm), &bm), 0);   // still the caller's
    DeleteObject(hStrip);
}

} // namespace
