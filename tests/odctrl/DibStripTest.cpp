// The palette bitmap (layout, palette, pixels, drawing, .bmp file) and the image strip (slots,
// removal, growth, icons, plain, transparent and highlighted drawing).
#include <cstdlib>
#include <string>

#include "DibCanvas.h"
#include "ODDib.h"
#include "ODImageStrip.h"
#include "QuonGTest.h"

namespace {

// Returns the file's bytes, or an empty string when it cannot be opened. The caller's size check
// catches that case.
std::string ReadAll(const std::string& path)
{
    std::string out;
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return out;
    char buf[4096];
    DWORD dw = 0;
    // At the end of the file ReadFile succeeds with 0 bytes read, so the loop has to test the
    // count as well as the result.
    while (ReadFile(h, buf, sizeof(buf), &dw, nullptr) && dw)
        out.append(buf, dw);
    CloseHandle(h);
    return out;
}

// Paints a 32-bit bitmap in one colour, with one pixel in another colour if pCorner is given. The
// caller owns the returned handle and must delete it.
HBITMAP SolidBitmap(int cx, int cy, COLORREF color, POINT* pCorner = nullptr, COLORREF crCorner = 0)
{
    CDibCanvas canvas(cx, cy, color);
    if (pCorner)
        canvas.dc.SetPixel(pCorner->x, pCorner->y, crCorner);
    // A bitmap can be selected into only one DC at a time, so it leaves the canvas before it is
    // handed out. Clearing hOld keeps the canvas destructor from selecting again.
    canvas.dc.SelectObject(canvas.hOld);
    canvas.hOld = nullptr;
    // Detach takes the handle from the CBitmap, whose destructor would otherwise delete it.
    return (HBITMAP)canvas.bitmap.Detach();
}

// The strip keeps 16-bit pixels: colours come back within a few levels per channel.
::testing::AssertionResult Near(COLORREF actual, COLORREF expected)
{
    // With 5 bits for red and blue one level is 8 apart, and with 6 bits for green 4 apart. A
    // limit of 10 allows for that loss and a little rounding in the blends.
    int d[3] = {abs(GetRValue(actual) - GetRValue(expected)), abs(GetGValue(actual) - GetGValue(expected)),
                abs(GetBValue(actual) - GetBValue(expected))};
    if (d[0] <= 10 && d[1] <= 10 && d[2] <= 10)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << std::hex << actual << " is not near " << expected;
}

}  // namespace

TEST(ODDib, LayoutPaletteAndFile)
{
    CODDib dib;
    ASSERT_NE(dib.Create(10, 5, 8), nullptr);
    // Rows are padded to whole DWORDs: 10 pixels of 8 bits are 10 bytes, rounded up to 12.
    EXPECT_EQ(dib.GetStride(), 12);
    EXPECT_EQ(dib.GetColorCount(), 256);
    // Header 40, palette 256 * 4 = 1024, pixels 5 rows * 12 = 60.
    EXPECT_EQ(dib.GetTotalSize(), 40u + 1024u + 60u);
    EXPECT_EQ(CODDib().GetTotalSize(), 0u);
    // The strides by the same rounding: 10 bits give 4 bytes, 40 bits are 5 bytes and give 8, 30
    // bytes give 32, and 3 pixels of 4 bytes fit 12 exactly. Depths of 24 and 32 bits have no
    // palette.
    struct Case
    {
        int bits, width, stride, colors;
    } cases[] = {{1, 10, 4, 2}, {4, 10, 8, 16}, {24, 10, 32, 0}, {32, 3, 12, 0}};
    for (const Case& c : cases) {
        CODDib other;
        ASSERT_NE(other.Create(c.width, 2, c.bits), nullptr);
        EXPECT_EQ(other.GetStride(), c.stride) << c.bits;
        EXPECT_EQ(other.GetColorCount(), c.colors) << c.bits;
    }

    dib.SetGreyPalette();
    EXPECT_EQ(dib.GetPalette()[0].rgbRed, 0);
    EXPECT_EQ(dib.GetPalette()[100].rgbGreen, 100);
    EXPECT_EQ(dib.GetPalette()[255].rgbBlue, 255);
    dib.SetPaletteColor(1, 200, 100, 0);
    EXPECT_EQ(dib.GetPalette()[1].rgbRed, 200);
    EXPECT_EQ(dib.GetPalette()[1].rgbBlue, 0);
    // One past the last index of a 256-entry palette; no result is checked, the test just has to
    // go on.
    dib.SetPaletteColor(256, 1, 1, 1);
    // 150 percent acts as 100.
    dib.TintPalette(RGB(0, 0, 255), 150);
    EXPECT_EQ(dib.GetPalette()[1].rgbRed, 0);
    EXPECT_EQ(dib.GetPalette()[1].rgbBlue, 255);
    // TintPalette takes no index, so entry 2 gets its colour after the full tint above.
    dib.SetPaletteColor(2, 100, 0, 0);
    dib.TintPalette(RGB(200, 0, 0), 25);
    // A quarter of the way from 100 to 200: 100 * 75% + 200 * 25% = 125.
    EXPECT_EQ(dib.GetPalette()[2].rgbRed, 125);

    // Pixels count from the top; the rows are stored bottom-up.
    dib.Fill(3);
    dib.SetPixel(1, 0, 7);
    // Column 10 is one past the row's last pixel.
    dib.SetPixel(10, 0, 9);
    // Row 0 of 5 is stored last, so its bytes start at 4 * 12 = 48.
    EXPECT_EQ(dib.GetBits()[4 * 12 + 1], 7);
    EXPECT_EQ(dib.GetBits()[4 * 12 + 0], 3);

    std::string folder = quontest::ScratchFolder("DibFile");
    std::string path = folder + "\\dib.bmp";
    EXPECT_EQ(dib.SaveBmp(path.c_str()), 1);
    std::string file = ReadAll(path);
    ASSERT_EQ(file.size(), 14u + 40u + 1024u + 60u);
    EXPECT_EQ(file.substr(0, 2), "BM");
    // In a .bmp file the DWORD at offset 2 is the file size, here 1138, and the one at offset 10
    // is where the pixels start, here 1078.
    EXPECT_EQ(*(const DWORD*)&file[2], 14u + 40u + 1024u + 60u);
    EXPECT_EQ(*(const DWORD*)&file[10], 14u + 40u + 1024u);
    // SaveBmp answers 0 for an empty path, a folder that does not exist and a bitmap that was
    // never created.
    EXPECT_EQ(dib.SaveBmp(""), 0);
    EXPECT_EQ(dib.SaveBmp((folder + "\\missing\\x.bmp").c_str()), 0);
    EXPECT_EQ(CODDib().SaveBmp(path.c_str()), 0);

    CODDib copy;
    ASSERT_TRUE(copy.CopyFrom(dib));
    EXPECT_EQ(memcmp(copy.GetBits(), dib.GetBits(), 60), 0);
    EXPECT_EQ(copy.GetPalette()[2].rgbRed, 125);
}

TEST(ODDib, Draws)
{
    CODDib dib;
    ASSERT_NE(dib.Create(4, 3, 8), nullptr);
    dib.SetPaletteColor(0, 0, 0, 0);
    dib.SetPaletteColor(1, 255, 0, 0);
    dib.Fill(0);
    dib.SetPixel(2, 1, 1);
    CDibCanvas canvas(10, 10);
    dib.Draw(canvas.dc.m_hDC, 3, 3);
    // Pixel (2, 1) drawn at (3, 3) lands on (5, 4). The image covers columns 3 to 6, so column 7
    // keeps the white of the canvas.
    EXPECT_EQ(canvas.At(5, 4), RGB(255, 0, 0));
    EXPECT_EQ(canvas.At(3, 3), RGB(0, 0, 0));
    EXPECT_EQ(canvas.At(7, 3), RGB(255, 255, 255));
    // Drawn again after a change.
    dib.SetPixel(0, 0, 1);
    // The second draw must show the new pixel, so a picture kept from the first draw may not be
    // reused as it was.
    dib.Draw(canvas.dc.m_hDC, 3, 3);
    EXPECT_EQ(canvas.At(3, 3), RGB(255, 0, 0));
}

TEST(ODImageStrip, SlotsGrowAndRemove)
{
    CODImageStrip strip;
    EXPECT_FALSE(strip.Create(0, 4, 1, 1));
    // Room for one image and a growth step of 0, which acts as 10: the second add enlarges the
    // strip to 11, and the third still fits.
    ASSERT_TRUE(strip.Create(4, 4, 1, 0));
    const COLORREF colors[3] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)};
    for (int i = 0; i < 3; ++i) {
        HBITMAP h = SolidBitmap(4, 4, colors[i]);
        // The new slot's index comes back. The bitmap is deleted right after, yet the slots still
        // draw below, so the strip has to hold its own pixels.
        EXPECT_EQ(strip.AddBitmap(h, TRUE, 0), i);
        DeleteObject(h);
    }
    // Grew by 10 from 1.
    EXPECT_EQ(strip.GetCapacity(), 11);
    EXPECT_EQ(strip.GetCount(), 3);

    // The slots behind the removed one move down: green goes from 1 to 0, blue from 2 to 1, and
    // index 2 becomes invalid.
    ASSERT_TRUE(strip.Remove(0));
    EXPECT_EQ(strip.GetCount(), 2);
    EXPECT_FALSE(strip.Remove(2));
    CDibCanvas canvas(10, 4);
    EXPECT_TRUE(strip.Draw(&canvas.dc, 0, 0, 0, 0));
    EXPECT_TRUE(strip.Draw(&canvas.dc, 1, 5, 0, 0));
    EXPECT_FALSE(strip.Draw(&canvas.dc, 2, 0, 0, 0));
    // Channels of 0 and 255 come through the 16-bit format unchanged, so these colours are
    // compared exactly.
    EXPECT_EQ(canvas.At(0, 0), colors[1]);
    EXPECT_EQ(canvas.At(8, 3), colors[2]);

    HBITMAP hSlot = strip.GetBitmap(1);
    ASSERT_NE(hSlot, nullptr);
    CDibCanvas copy(4, 4);
    CDC mem;
    mem.CreateCompatibleDC(nullptr);
    HGDIOBJ hOld = SelectObject(mem.m_hDC, hSlot);
    copy.dc.BitBlt(0, 0, 4, 4, &mem, 0, 0, SRCCOPY);
    // A bitmap that is still selected into a DC cannot be deleted, so the old one goes back first.
    // The handle from GetBitmap is the caller's to delete.
    SelectObject(mem.m_hDC, hOld);
    DeleteObject(hSlot);
    EXPECT_EQ(copy.At(2, 2), colors[2]);
    EXPECT_EQ(strip.GetBitmap(5), nullptr);
}

TEST(ODImageStrip, TransparentAndHighlighted)
{
    CODImageStrip strip;
    ASSERT_TRUE(strip.Create(4, 4, 2, 10));
    strip.SetHighlightColor(RGB(0, 0, 255));
    // Grey image on the icon background, whose top-left pixel is the background.
    POINT corner = {0, 0};
    HBITMAP h = SolidBitmap(4, 4, RGB(200, 200, 200), &corner, RGB(0x80, 0x80, 0x00));
    ASSERT_EQ(strip.AddBitmap(h, FALSE, RGB(0x80, 0x80, 0x00)), 0);
    DeleteObject(h);

    CDibCanvas canvas(20, 4);
    strip.Draw(&canvas.dc, 0, 0, 0, ODSTRIP_TRANSPARENT);
    // Only the corner pixel has the background colour, so the transparent draw leaves one white
    // hole there and paints the rest.
    EXPECT_EQ(canvas.At(0, 0), RGB(255, 255, 255));
    EXPECT_TRUE(Near(canvas.At(1, 0), RGB(200, 200, 200)));
    strip.Draw(&canvas.dc, 0, 5, 0, ODSTRIP_TRANSPARENT | ODSTRIP_SELECTED);
    EXPECT_EQ(canvas.At(5, 0), RGB(255, 255, 255));
    // The transparent selected draw mixes 150 parts of the highlight with 105 of the image, out of
    // 255. Grey 200 becomes 82 in red and green and 232 in blue.
    EXPECT_TRUE(Near(canvas.At(6, 0), RGB(200 * 105 / 255, 200 * 105 / 255, (255 * 150 + 200 * 105) / 255)));
    strip.Draw(&canvas.dc, 0, 10, 0, ODSTRIP_SELECTED);
    // Without transparency the highlight weighs 230 against 25: grey 200 becomes 19, 19, 249.
    EXPECT_TRUE(Near(canvas.At(11, 1), RGB(200 * 25 / 255, 200 * 25 / 255, (200 * 25 + 255 * 230) / 255)));
    strip.Draw(&canvas.dc, 0, 15, 0, ODSTRIP_FOCUSED);
    // Focus alone weighs 205 against 50: 39, 39, 244.
    EXPECT_TRUE(Near(canvas.At(16, 1), RGB(200 * 50 / 255, 200 * 50 / 255, (200 * 50 + 255 * 205) / 255)));
}

TEST(ODImageStrip, FromAnImageList)
{
    CImageList list;
    ASSERT_TRUE(list.Create(4, 4, ILC_COLOR32 | ILC_MASK, 2, 1));
    CBitmap red, green;
    red.Attach(SolidBitmap(4, 4, RGB(255, 0, 0)));
    green.Attach(SolidBitmap(4, 4, RGB(0, 255, 0)));
    // No pixel has the mask colour RGB(1, 2, 3), so both images are fully opaque.
    list.Add(&red, RGB(1, 2, 3));
    list.Add(&green, RGB(1, 2, 3));
    CODImageStrip strip;
    ASSERT_TRUE(strip.CreateFromImageList(&list));
    EXPECT_EQ(strip.GetCount(), 2);
    EXPECT_EQ(strip.GetImageSize(), CSize(4, 4));
    CDibCanvas canvas(8, 4);
    strip.Draw(&canvas.dc, 1, 0, 0, 0);
    EXPECT_EQ(canvas.At(2, 2), RGB(0, 255, 0));

    HBITMAP hImage = CODImageStrip::ImageListToBitmap(&list, 0);
    EXPECT_NE(hImage, nullptr);
    DeleteObject(hImage);
    // The list has indexes 0 and 1; one past the end gives no bitmap.
    EXPECT_EQ(CODImageStrip::ImageListToBitmap(&list, 2), nullptr);

    CImageList empty;
    empty.Create(4, 4, ILC_COLOR32, 0, 1);
    CODImageStrip none;
    // An image list without images is not a failure: the call succeeds and the strip has no slots.
    EXPECT_TRUE(none.CreateFromImageList(&empty));
    EXPECT_EQ(none.GetCount(), 0);
}

TEST(ODImageStrip, FromASurface)
{
    CSurface16 source;
    // 13 columns hold three images of 4 with one column over, which gets no slot. Blue is filled 5
    // wide to cover it.
    ASSERT_TRUE(source.Create(13, 4));
    source.FillRect565(0, 0, 4, 4, RgbTo565(RGB(255, 0, 0)));
    source.FillRect565(4, 0, 4, 4, RgbTo565(RGB(0, 255, 0)));
    source.FillRect565(8, 0, 5, 4, RgbTo565(RGB(0, 0, 255)));
    CODImageStrip strip;
    ASSERT_TRUE(strip.CreateFromSurface(4, &source));
    EXPECT_EQ(strip.GetCount(), 3);
    CDibCanvas canvas(4, 4);
    ASSERT_TRUE(strip.Draw(&canvas.dc, 2, 0, 0, 0));
    EXPECT_EQ(canvas.At(3, 3), RGB(0, 0, 255));
    CSurface16 narrow;
    ASSERT_TRUE(narrow.Create(2, 4));
    // A surface narrower than one image still gives one slot. The call also replaces the three
    // slots from before.
    ASSERT_TRUE(strip.CreateFromSurface(4, &narrow));
    EXPECT_EQ(strip.GetCount(), 1);
    EXPECT_FALSE(strip.CreateFromSurface(4, nullptr));
}
