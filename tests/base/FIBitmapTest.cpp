/*
 * Runs CFIBitmap against small pictures built in memory, on disk and in the test program's
 * resources, then checks depth, size and single pixels. The expected colours come from the same
 * generator that filled the source, so a flipped row, swapped channel or shifted origin shows up
 * as a wrong pixel. Drawing tests render into a memory canvas and read it back, probing the last
 * pixel inside a target and the first one outside it. Several tests reuse one object on purpose,
 * so later steps depend on the state earlier ones left.
 */
#include <windows.h>

#include <string>
#include <vector>

#include "DibTestUtil.h"
#include "FIBitmap.h"
#include "FileText.h"
#include "ImageFixtures.h"
#include "QuonGTest.h"
#include "TestPaths.h"

using dibtest::Canvas;
using dibtest::MakeBitmap24;
using dibtest::MakeBmpFile;

namespace {

// Gives each pixel of a small picture its own colour. Red stays within a byte up to x = 6 and
// green up to y = 5; beyond that RGB would wrap.
COLORREF Pattern(int x, int y)
{
    return RGB(40 * x, 50 * y, 200);
}

TEST(FIBitmap, LoadsAndBringsDepthsToStandardOnes)
{
    std::vector<COLORREF> two = {RGB(0, 0, 0), RGB(255, 0, 0)};
    std::vector<COLORREF> sixteen(16, RGB(9, 9, 9));
    // Entry 5 alone differs from the grey palette, so a wrongly unpacked 4-bit index reads RGB(9,
    // 9, 9).
    sixteen[5] = RGB(0, 128, 255);
    struct Case
    {
        const char* name;
        std::string bytes;
        int nExpectedBits;
        COLORREF crAt10;        // pixel (1, 0)
    } cases[] = {
        {"1 bit", MakeBmpFile(3, 2, 1, two, [](int x, int) { return (DWORD)(x & 1); }), 8, RGB(255, 0, 0)},
        {"4 bits", MakeBmpFile(3, 2, 4, sixteen, [](int, int) { return (DWORD)5; }), 8, RGB(0, 128, 255)},
        {"16 bits", MakeBmpFile(3, 2, 16, {}, [](int, int) { return (DWORD)RGB(248, 0, 0); }), 24, RGB(255, 0, 0)},
        {"24 bits", MakeBmpFile(3, 2, 24, {}, Pattern), 24, Pattern(1, 0)},
        {"32 bits", MakeBmpFile(3, 2, 32, {}, [](int, int) { return (DWORD)0x80102030; }), 32, RGB(0x30, 0x20, 0x10)},
    };
    // Paletted inputs come out as 8 bits and 16-bit ones as 24. Red 248 is 31 in five bits, the
    // maximum, and so must widen to 255. The top byte 0x80 of the 32-bit value must not reach the
    // colour.
    for (const Case& c : cases) {
        CFIBitmap image;
        ASSERT_TRUE(image.LoadFromMemory(c.bytes.data(), (DWORD)c.bytes.size())) << c.name;
        EXPECT_EQ(image.GetBitsPerPixel(), c.nExpectedBits) << c.name;
        EXPECT_EQ(image.GetPixelColor(1, 0), c.crAt10) << c.name;
    }
    std::vector<uint8_t> png = imagefixtures::Png48();
    CFIBitmap deep;
    ASSERT_TRUE(deep.LoadFromMemory(png.data(), (DWORD)png.size()));
    EXPECT_EQ(deep.GetBitsPerPixel(), 24);
    EXPECT_EQ(deep.GetPixelColor(1, 1), RGB(255, 128, 0));
    CFIBitmap junk;
    EXPECT_FALSE(junk.LoadFromMemory("not a picture", 13));
    EXPECT_FALSE(junk.IsValid());
}

TEST(FIBitmap, HeadersClaimingHugePicturesAreRefusedBeforeAllocation)
{
    // A picture of a few bytes whose header claims 30000 x 30000 pixels (2.7 GB): refused from the
    // header, nothing allocated. A large but sane picture still loads.
    std::string tiny = MakeBmpFile(4, 4, 24, {}, [](int, int) { return RGB(1, 2, 3); });
    std::string huge = tiny;
    // The info header follows the 14-byte file header, with width at its offset 4 and height at 8,
    // so the patches land on bytes 18 and 22.
    LONG nSide = 30000;
    memcpy(&huge[14 + 4], &nSide, 4);
    memcpy(&huge[14 + 8], &nSide, 4);
    CFIBitmap picture;
    EXPECT_FALSE(picture.LoadFromMemory(huge.data(), (DWORD)huge.size()));
    std::string wide = MakeBmpFile(4000, 2, 24, {}, [](int, int) { return RGB(1, 2, 3); });
    EXPECT_TRUE(picture.LoadFromMemory(wide.data(), (DWORD)wide.size()));
    EXPECT_EQ(picture.GetWidth(), 4000);
}

TEST(FIBitmap, LoadsFilesAndResources)
{
    std::string folder = quontest::ScratchFolder("fibitmap");
    std::string path = folder + "\\pic.bmp";
    ASSERT_TRUE(basetest::WriteAll(path, MakeBmpFile(4, 3, 24, {}, Pattern)));
    CFIBitmap image;
    ASSERT_TRUE(image.LoadFile(path.c_str()));
    EXPECT_EQ(image.GetWidth(), 4);
    EXPECT_EQ(image.GetPixelColor(3, 2), Pattern(3, 2));
    // The object still holds the 4 x 3 picture here; a failed load must leave it without one.
    EXPECT_FALSE(image.LoadFile("a.b"));
    EXPECT_FALSE(image.IsValid());
    EXPECT_FALSE(image.LoadFile((folder + "\\none.png").c_str()));
    // The resource's blue is 7 where Pattern gives 200, so a picture left over from the file could
    // not pass.
    ASSERT_TRUE(image.LoadResource(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(102), "BMPDATA", 0));
    EXPECT_EQ(image.GetPixelColor(2, 1), RGB(80, 100, 7));
    // With no module and no type, the name is taken as a file path.
    ASSERT_TRUE(image.LoadResource(nullptr, path.c_str(), nullptr, 0));
    EXPECT_EQ(image.GetHeight(), 3);
}

TEST(FIBitmap, ConversionsClipAndPixels)
{
    CFIBitmap image;
    ASSERT_TRUE(image.Create(100, 50, 24));
    // Converting to the depth the picture already has reports FALSE and leaves it as it was.
    EXPECT_FALSE(image.ConvertToBpp(24));
    EXPECT_EQ(image.GetBitsPerPixel(), 24);
    EXPECT_FALSE(image.ConvertToBpp(16));
    RECT big = {-5, -5, 10000, 10000};
    image.SetClipRect(&big);
    RECT clip = image.GetClipRect();
    EXPECT_EQ(clip.left, 0);
    EXPECT_EQ(clip.top, 0);
    EXPECT_EQ(clip.right, 100);
    EXPECT_EQ(clip.bottom, 50);
    // This lies wholly right of the 100 pixel width, so the cut-down clip is empty. The fills
    // below still work: FillRect stops at the picture's edges, not at this clip.
    RECT none = {200, 0, 300, 10};
    image.SetClipRect(&none);
    RECT after = image.GetClipRect();
    EXPECT_TRUE(IsRectEmpty(&after));

    image.FillRect(0, 0, 100, 50, RGB(1, 2, 3));
    // Ten by ten from (98, 48) is cut to the 2 x 2 corner, so (99, 49) changes and (97, 49) does
    // not.
    image.FillRect(98, 48, 10, 10, RGB(200, 100, 50));
    EXPECT_EQ(image.GetPixelColor(99, 49), RGB(200, 100, 50));
    EXPECT_EQ(image.GetPixelColor(97, 49), RGB(1, 2, 3));
    EXPECT_EQ(image.GetPixelColor(100, 0), 0u);
    EXPECT_EQ(image.GetPixelColor(0, -1), 0u);
    ASSERT_TRUE(image.ConvertToBpp(32));
    EXPECT_EQ(image.GetPixelColor(99, 49), RGB(200, 100, 50));
    // A COLORREF holds red in its low byte, so 0x0C is red; the top byte 0x7F must not show in the
    // colour read back.
    image.FillRect(0, 0, 1, 1, 0x7F0A0B0C);
    EXPECT_EQ(image.GetPixelColor(0, 0), RGB(0x0C, 0x0B, 0x0A));

    COLORREF cr = 0;
    EXPECT_FALSE(image.GetBackgroundColor(&cr));
    // Until this call there is no background colour to report; it takes the one of pixel (0, 0),
    // filled just above.
    image.SetBackgroundFromTopLeft();
    ASSERT_TRUE(image.GetBackgroundColor(&cr));
    EXPECT_EQ(cr, RGB(0x0C, 0x0B, 0x0A));

    CFIBitmap copy;
    ASSERT_TRUE(copy.SetFromCopy(image.GetHandle(), 24));
    EXPECT_EQ(copy.GetBitsPerPixel(), 24);
    EXPECT_EQ(copy.GetPixelColor(99, 49), RGB(200, 100, 50));
    // A refused depth also drops the picture the earlier copy had put there.
    EXPECT_FALSE(copy.SetFromCopy(image.GetHandle(), 16));
    EXPECT_FALSE(copy.IsValid());
}

TEST(FIBitmap, DrawsIntoDeviceContexts)
{
    HBITMAP hBitmap = MakeBitmap24(4, 3, Pattern);
    CFIBitmap image;
    // Depth 0 keeps the bitmap's own 24 bits. The pixels are copied, since the handle is deleted
    // before they are read.
    ASSERT_TRUE(image.CreateFromBitmap(hBitmap, 0));
    DeleteObject(hBitmap);
    EXPECT_EQ(image.GetBitsPerPixel(), 24);
    EXPECT_EQ(image.GetPixelColor(3, 2), Pattern(3, 2));

    Canvas canvas(12, 10, RGB(0, 0, 0));
    // Four by three pixels at (2, 3) cover x 2 to 5 and y 3 to 5, which leaves (6, 5) black.
    ASSERT_TRUE(image.Draw(canvas.hdc, nullptr, 2, 3));
    EXPECT_EQ(canvas.At(2, 3), Pattern(0, 0));
    EXPECT_EQ(canvas.At(5, 5), Pattern(3, 2));
    EXPECT_EQ(canvas.At(6, 5), RGB(0, 0, 0));
    canvas.Fill(0);
    // Right and bottom are exclusive, so this is the 2 x 2 block whose pixel (2, 2) lands at (1,
    // 1).
    RECT part = {1, 1, 3, 3};
    ASSERT_TRUE(image.DrawCopy(canvas.hdc, &part, 0, 0));
    EXPECT_EQ(canvas.At(0, 0), Pattern(1, 1));
    EXPECT_EQ(canvas.At(1, 1), Pattern(2, 2));
    EXPECT_EQ(canvas.At(2, 0), RGB(0, 0, 0));
    canvas.Fill(0);
    // Twice the size both ways: each source pixel fills a 2 x 2 block, and (7, 5) comes from (3,
    // 2).
    RECT to = {0, 0, 8, 6};
    ASSERT_TRUE(image.StretchDraw(canvas.hdc, &to, nullptr));
    EXPECT_EQ(canvas.At(7, 5), Pattern(3, 2));
    EXPECT_EQ(canvas.At(1, 1), Pattern(0, 0));
    EXPECT_EQ(canvas.At(8, 0), RGB(0, 0, 0));
}

TEST(FIBitmap, GdiDrawingThroughOneDC)
{
    CFIBitmap image;
    ASSERT_TRUE(image.Create(6, 4, 24));
    image.FillRect(0, 0, 6, 4, RGB(0, 0, 0));
    HDC hdc = image.GetDC();
    ASSERT_NE(hdc, nullptr);
    // One DC can be out at a time; a second request gets null until the first handle is given
    // back.
    EXPECT_EQ(image.GetDC(), nullptr);
    HBRUSH hBrush = CreateSolidBrush(RGB(0, 255, 0));
    RECT rc = {1, 0, 3, 2};
    FillRect(hdc, &rc, hBrush);
    DeleteObject(hBrush);
    // A handle that is not the one handed out is refused and must not end the loan, as the real
    // release still succeeds.
    EXPECT_FALSE(image.ReleaseDC(nullptr));
    ASSERT_TRUE(image.ReleaseDC(hdc));
    EXPECT_EQ(image.GetPixelColor(1, 0), RGB(0, 255, 0));
    EXPECT_EQ(image.GetPixelColor(2, 1), RGB(0, 255, 0));
    EXPECT_EQ(image.GetPixelColor(3, 0), RGB(0, 0, 0));
    EXPECT_EQ(image.GetPixelColor(1, 2), RGB(0, 0, 0));

    // StretchTo draws another image into this one, scaled.
    CFIBitmap two;
    ASSERT_TRUE(two.Create(2, 1, 24));
    two.FillRect(0, 0, 1, 1, RGB(255, 0, 0));
    two.FillRect(1, 0, 1, 1, RGB(0, 0, 255));
    // Two by one pixels stretched over 4 x 2: columns 0 and 1 turn red, 2 and 3 blue, and column 4
    // stays untouched.
    RECT to = {0, 2, 4, 4};
    ASSERT_TRUE(image.StretchTo(&two, &to, nullptr));
    EXPECT_EQ(image.GetPixelColor(1, 3), RGB(255, 0, 0));
    EXPECT_EQ(image.GetPixelColor(3, 2), RGB(0, 0, 255));
    EXPECT_EQ(image.GetPixelColor(4, 2), RGB(0, 0, 0));
}

} // namespace
