/*
 * Checks a 16-bit 5-6-5 surface class against results worked out by hand. The tests build small
 * surfaces, give pixels known values, run one operation and read single pixels back, so each
 * expected number can be traced to a source column or a blend formula. The early tests cover
 * layout, colour conversion, fills and keys. The blits and blends between surfaces come next, then
 * drawing onto GDI device contexts and exchange with bitmaps. The tests share no state; each
 * creates its own surfaces and canvases.
 */
#include <windows.h>

#include <string>
#include <vector>

#include "DibTestUtil.h"
#include "QVMemBitmap.h"
#include "QuonGTest.h"

using dibtest::Canvas;
using dibtest::MakeBitmap24;
using dibtest::MakeBmpFile;

namespace {

// Takes red in the range 0 to 31 and leaves green and blue at zero, so shifting a pixel right by
// 11 gives the same number back. Red5(31) is 0xF800.
WORD Red5(int r) { return (WORD)(r << 11); }

// A surface of w x h filled with one pixel value.
void Filled(CQVMemBitmap& s, int w, int h, WORD px)
{
    // A failed ASSERT leaves only this helper, not the calling test, which would then go on with a
    // surface that was not filled.
    ASSERT_TRUE(s.Create(w, h));
    s.FillRect565(0, 0, w, h, px);
}

TEST(Surface16, CreateLaysOutRowsAndHeader)
{
    CSurface16 s;
    EXPECT_EQ(s.GetBits(), nullptr);
    ASSERT_TRUE(s.Create(3, 2));
    // Three pixels take 6 bytes and a row is padded to a multiple of four, which makes 8. Two such
    // rows give the 16 bytes of biSizeImage.
    EXPECT_EQ(s.GetStride(), 8);
    const BITMAPINFOHEADER& h = s.GetHeader()->bmiHeader;
    EXPECT_EQ(h.biSizeImage, 16u);
    // A negative height marks a top-down bitmap, with row 0 first in memory.
    EXPECT_EQ(h.biHeight, -2);
    EXPECT_EQ(h.biCompression, (DWORD)BI_BITFIELDS);
    // With BI_BITFIELDS the channel masks follow the header directly, red first and then green, so
    // stepping one header further reaches them.
    EXPECT_EQ(((const DWORD*)(&h + 1))[0], 0xF800u);
    EXPECT_EQ(((const DWORD*)(&h + 1))[1], 0x07E0u);
    ASSERT_TRUE(s.Create(2, 2));
    // Two pixels fill 4 bytes exactly, so no padding is added; creating again also replaces the
    // old layout.
    EXPECT_EQ(s.GetStride(), 4);
    s.SetColorKey(RGB(1, 2, 3));
    s.Destroy();
    EXPECT_EQ(s.GetWidth(), 0);
    // Destroy drops the colour key along with the pixels. Passing null asks only whether a key is
    // set.
    EXPECT_FALSE(s.GetColorKey(nullptr));
    s.Destroy();                                    // safe on an empty surface
    EXPECT_EQ(s.GetPixel(0, 0), 0u);
}

TEST(Surface16, ConversionsRoundTrip)
{
    // Full and zero channels must survive the trip unchanged: 31 or 63 has to widen to 255, not to
    // 248 or 252.
    for (COLORREF cr : {RGB(255, 255, 255), RGB(0, 0, 0), RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)})
        EXPECT_EQ(Rgb565ToRgb(RgbTo565(cr)), cr);
    // Mid grey loses its low bits: 128 / 8 is 16 for red and blue, 128 / 4 is 32 for green.
    // Widening gives 132 and 130, the values got by repeating the top bits below: 128 + (16 >> 2)
    // and 128 + (32 >> 4).
    WORD w = RgbTo565(RGB(128, 128, 128));
    EXPECT_EQ(w >> 11, 16);
    EXPECT_EQ((w >> 5) & 63, 32);
    EXPECT_EQ(w & 31, 16);
    EXPECT_EQ(Rgb565ToRgb(w), RGB(132, 130, 132));
    // The two formats keep red at opposite ends: the top bits of a 5-6-5 pixel, the low byte of a
    // COLORREF.
    EXPECT_EQ(Rgb565ToRgb(0xF800), (COLORREF)0x0000FF);
}

TEST(Surface16, PixelsFillAndKeys)
{
    CSurface16 s;
    Filled(s, 4, 3, 0x1234);
    // The rectangle spans columns -2 to 1 and rows 1 to 9, so after clipping only columns 0 and 1
    // of rows 1 and 2 change.
    s.FillRect565(-2, 1, 4, 9, 0xFFFF);
    EXPECT_EQ(s.GetPixel565(1, 1), 0xFFFF);
    EXPECT_EQ(s.GetPixel565(2, 1), 0x1234);
    EXPECT_EQ(s.GetPixel565(1, 0), 0x1234);
    // Column 4 is just past the right edge; reading outside the surface gives 0.
    EXPECT_EQ(s.GetPixel565(4, 0), 0);
    EXPECT_EQ(s.GetPixel(1, 2), RGB(255, 255, 255));
    s.ReplaceColor565(0xFFFF, 0x0001);
    EXPECT_EQ(s.GetPixel565(0, 2), 0x0001);

    COLORREF cr = 0;
    EXPECT_FALSE(s.GetColorKey(&cr));
    s.SetColorKey565(0xF800);
    ASSERT_TRUE(s.GetColorKey(&cr));
    EXPECT_EQ(cr, RGB(255, 0, 0));
    EXPECT_TRUE(s.GetColorKey(nullptr));
    s.SetColorKeyFromPixel(9, 9);                   // outside: nothing changes
    ASSERT_TRUE(s.GetColorKey(&cr));
    EXPECT_EQ(cr, RGB(255, 0, 0));
    // Pixel (0, 0) still holds 0x1234 because the clipped fill began at row 1.
    s.SetColorKeyTopLeft();
    ASSERT_TRUE(s.GetColorKey(&cr));
    EXPECT_EQ(cr, Rgb565ToRgb(0x1234));
    EXPECT_EQ(s.KeyPixel(), 0x1234);
}

TEST(Surface16, BlitClipsAtEdgesAndClipRectangle)
{
    CSurface16 src, dst;
    ASSERT_TRUE(src.Create(8, 2));
    // Column x holds x + 1, so each value names its source column and 0 means untouched.
    for (int x = 0; x < 8; x++)
        src.FillRect565(x, 0, 1, 2, (WORD)(x + 1));
    Filled(dst, 6, 4, 0);
    // At x = -5 the sixth column of the source lands on the left edge.
    ASSERT_TRUE(dst.Blit(&src, nullptr, -5, 1));
    // Destination column x shows source column x + 5: column 0 gets value 6, column 2 gets 8, and
    // column 3 would need source column 8, which does not exist.
    EXPECT_EQ(dst.GetPixel565(0, 1), 6);
    EXPECT_EQ(dst.GetPixel565(2, 2), 8);
    EXPECT_EQ(dst.GetPixel565(3, 1), 0);
    EXPECT_EQ(dst.GetPixel565(0, 0), 0);
    // A source rectangle partly outside the source draws only the part inside, shifted to match.
    Filled(dst, 6, 4, 0);
    // Only columns 6 and 7 of row 0 lie inside the source. The rectangle starts one row above it,
    // so row 0 lands at y = 1 and destination row 0 stays empty.
    RECT part = {6, -1, 10, 1};
    ASSERT_TRUE(dst.Blit(&src, &part, 0, 0));
    EXPECT_EQ(dst.GetPixel565(0, 1), 7);
    EXPECT_EQ(dst.GetPixel565(1, 1), 8);
    EXPECT_EQ(dst.GetPixel565(0, 0), 0);
    EXPECT_EQ(dst.GetPixel565(2, 1), 0);
    // The clip rectangle cuts the destination.
    Filled(dst, 6, 4, 0);
    RECT clip = {-5, -5, 2, 10000};
    dst.SetClipRect(&clip);
    // The stored clip is already cut to the 6 x 4 surface, so the oversized values do not come
    // back.
    EXPECT_EQ(dst.GetClipRect().left, 0);
    EXPECT_EQ(dst.GetClipRect().bottom, 4);
    ASSERT_TRUE(dst.Blit(&src, nullptr, 0, 0));
    EXPECT_EQ(dst.GetPixel565(1, 0), 2);
    EXPECT_EQ(dst.GetPixel565(2, 0), 0);
    dst.SetClipRect(nullptr);
    // Nothing visible is success; a missing source is not.
    EXPECT_TRUE(dst.Blit(&src, nullptr, 100, 100));
    EXPECT_FALSE(dst.Blit(nullptr, nullptr, 0, 0));
    // A surface that was never created fails both as source and as target.
    CSurface16 empty;
    EXPECT_FALSE(dst.Blit(&empty, nullptr, 0, 0));
    EXPECT_FALSE(empty.Blit(&src, nullptr, 0, 0));
}

TEST(Surface16, MirrorFlipAndTurns)
{
    // 3 x 2 source numbered 1..6 row by row.
    CSurface16 src, dst;
    ASSERT_TRUE(src.Create(3, 2));
    for (int y = 0; y < 2; y++)
        for (int x = 0; x < 3; x++)
            src.FillRect565(x, y, 1, 1, (WORD)(1 + x + 3 * y));
    // Captures dst by reference, so each call reads what the latest blit left there.
    auto row = [&](int y, int n) {
        std::vector<int> v;
        for (int x = 0; x < n; x++)
            v.push_back(dst.GetPixel565(x, y));
        return v;
    };
    Filled(dst, 3, 3, 0);
    dst.BlitMirror(&src, nullptr, 0, 0);
    EXPECT_EQ(row(0, 3), (std::vector<int>{3, 2, 1}));
    dst.BlitFlip(&src, nullptr, 0, 0);
    EXPECT_EQ(row(0, 3), (std::vector<int>{4, 5, 6}));
    dst.BlitRotate180(&src, nullptr, 0, 0);
    // A half turn reverses both the columns and the rows, giving 6 5 4 over 3 2 1.
    EXPECT_EQ(row(0, 3), (std::vector<int>{6, 5, 4}));
    EXPECT_EQ(row(1, 3), (std::vector<int>{3, 2, 1}));
    // A quarter turn swaps the sides, so the 3 x 2 source needs a target 2 wide and 3 high.
    Filled(dst, 2, 3, 0);
    dst.BlitRotateLeft(&src, nullptr, 0, 0);        // counter-clockwise: the right column on top
    EXPECT_EQ(row(0, 2), (std::vector<int>{3, 6}));
    EXPECT_EQ(row(2, 2), (std::vector<int>{1, 4}));
    dst.BlitRotateRight(&src, nullptr, 0, 0);       // clockwise: the left column on top, bottom first
    EXPECT_EQ(row(0, 2), (std::vector<int>{4, 1}));
    EXPECT_EQ(row(2, 2), (std::vector<int>{6, 3}));
    // A turn that runs past the destination writes only inside it.
    CSurface16 tiny;
    Filled(tiny, 1, 1, 0);
    EXPECT_TRUE(tiny.BlitRotateLeft(&src, nullptr, 0, 0));
    // The turned picture has 3 in its top-left corner, the only pixel that fits.
    EXPECT_EQ(tiny.GetPixel565(0, 0), 3);
}

TEST(Surface16, ConstantAlphaFollowsPairAndSingleRules)
{
    // Pixels are blended two at a time, and the last one of an odd row alone, with slightly
    // different rounding. The single results fit dest + floor((source - dest) * alpha / 256): 31
    // over 0 at alpha 3 gives floor(93 / 256) = 0, and at 255 gives 30, while pairs give 1 and 31.
    // For 0 over 31 at 255 the floor of -30.9 is -31, so the result is 0.
    struct Case
    {
        int nWidth, nAlpha, nSource, nDest;
        std::vector<int> expected;      // red of each pixel
    } cases[] = {
        {2, 128, 31, 0, {15, 15}},
        {2, 3, 31, 0, {1, 1}},
        {1, 3, 31, 0, {0}},
        {3, 3, 31, 0, {1, 1, 0}},
        {3, 255, 31, 0, {31, 31, 30}},
        {2, 256, 31, 0, {0, 0}},         // the low byte: 256 blends as 0
        {3, 255, 0, 31, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        CSurface16 src, dst;
        Filled(src, c.nWidth, 1, Red5(c.nSource));
        Filled(dst, c.nWidth, 1, Red5(c.nDest));
        ASSERT_TRUE(dst.BlitAlpha(&src, nullptr, 0, 0, c.nAlpha));
        for (int x = 0; x < c.nWidth; x++)
            EXPECT_EQ(dst.GetPixel565(x, 0) >> 11, c.expected[x])
                << "width " << c.nWidth << " alpha " << c.nAlpha << " pixel " << x;
    }
    // White over black at 128: every channel in its own width.
    CSurface16 white, black;
    // Half of 31 is 15 and half of 63 is 31 after rounding down; a carry between channels would
    // show up as a different pixel value.
    Filled(white, 2, 1, 0xFFFF);
    Filled(black, 2, 1, 0);
    black.BlitAlpha(&white, nullptr, 0, 0, 128);
    EXPECT_EQ(black.GetPixel565(0, 0), (WORD)((15 << 11) | (31 << 5) | 15));
}

TEST(Surface16, KeyedBlitsSkipKeyPixelsPairwise)
{
    // Source: key, red, red, key, red (5 wide), key taken from the top-left pixel.
    CSurface16 src, dst;
    ASSERT_TRUE(src.Create(5, 1));
    const WORD kKey = 0x001F, kRed = Red5(31);
    WORD row[5] = {kKey, kRed, kRed, kKey, kRed};
    for (int x = 0; x < 5; x++)
        src.FillRect565(x, 0, 1, 1, row[x]);
    src.SetColorKeyTopLeft();
    Filled(dst, 5, 1, 0);
    ASSERT_TRUE(dst.BlitTransparent(&src, nullptr, 0, 0));
    EXPECT_EQ(dst.GetPixel565(0, 0), 0);
    EXPECT_EQ(dst.GetPixel565(1, 0), kRed);
    EXPECT_EQ(dst.GetPixel565(3, 0), 0);
    // Alpha 3 with a key: pixel 1 (its pair holds a key) and 4 (last, odd) take the single rule, 2 (pair
    // with a key) too; no pair without a key here.
    Filled(dst, 5, 1, 0);
    ASSERT_TRUE(dst.BlitAlphaTransparent(&src, nullptr, 0, 0, 3));
    // Zero proves the single rule for the red pixels, since the pair rule would have left 1 at
    // this alpha.
    for (int x = 0; x < 5; x++)
        EXPECT_EQ(dst.GetPixel565(x, 0), 0) << x;
    // Without a key it is BlitAlpha: pairs (0,1), (2,3) by the pair rule, 4 alone.
    src.SetColorKey(RGB(1, 1, 1));
    Filled(dst, 5, 1, 0);
    // This surface never gets a key of its own, and the key is taken from the source of the blit.
    CSurface16 reds;
    Filled(reds, 5, 1, kRed);
    ASSERT_TRUE(dst.BlitAlphaTransparent(&reds, nullptr, 0, 0, 3));
    EXPECT_EQ(dst.GetPixel565(3, 0) >> 11, 1);
    EXPECT_EQ(dst.GetPixel565(4, 0) >> 11, 0);
}

TEST(Surface16, AdditiveAndMaskedBlends)
{
    CSurface16 src, dst;
    // Red and green are chosen to overflow when added, 40 and 80, and must stop at 31 and 63
    // without spilling into a neighbour. Blue, 1 + 2, stays below the limit and adds exactly.
    Filled(src, 3, 1, (WORD)((20 << 11) | (40 << 5) | 1));
    Filled(dst, 3, 1, (WORD)((20 << 11) | (40 << 5) | 2));
    ASSERT_TRUE(dst.BlitAdd(&src, nullptr, 0, 0));
    EXPECT_EQ(dst.GetPixel565(2, 0), (WORD)((31 << 11) | (63 << 5) | 3));
    Filled(dst, 3, 1, 0);
    ASSERT_TRUE(dst.BlitAddAlpha(&src, nullptr, 0, 0, 128));
    // The source is scaled before it is added to black: 20, 40 and 1 at 128 / 256 become 10, 20
    // and 0.
    EXPECT_EQ(dst.GetPixel565(0, 0), (WORD)((10 << 11) | (20 << 5) | 0));
    // Every source pixel now equals the key, so both keyed additions succeed but leave the
    // destination at 5.
    src.SetColorKey565(src.GetPixel565(0, 0));
    Filled(dst, 3, 1, 5);
    ASSERT_TRUE(dst.BlitAddTransparent(&src, nullptr, 0, 0));
    ASSERT_TRUE(dst.BlitAddAlphaTransparent(&src, nullptr, 0, 0, 200));
    EXPECT_EQ(dst.GetPixel565(1, 0), 5);

    // Mask: white keeps 255/256 of the source, black the destination.
    CSurface16 pic, mask, target;
    Filled(pic, 2, 1, Red5(31));
    ASSERT_TRUE(mask.Create(2, 1));
    mask.FillRect565(0, 0, 1, 1, 0xFFFF);
    mask.FillRect565(1, 0, 1, 1, 0);
    Filled(target, 2, 1, 0);
    ASSERT_TRUE(target.BlitMasked(&mask, &pic, nullptr, 0, 0));
    EXPECT_EQ(target.GetPixel565(0, 0) >> 11, 30);   // 0 + floor(31 * 255 / 256)
    EXPECT_EQ(target.GetPixel565(1, 0), 0);
    // A mask smaller than the source area is refused.
    CSurface16 smallMask, wide;
    Filled(smallMask, 1, 1, 0xFFFF);
    Filled(wide, 2, 1, Red5(31));
    Filled(target, 2, 1, 0);
    EXPECT_FALSE(target.BlitMasked(&smallMask, &wide, nullptr, 0, 0));
    // The refusal comes before any pixel is written; the white mask pixel would otherwise have
    // made column 0 red.
    EXPECT_EQ(target.GetPixel565(0, 0), 0);
    EXPECT_FALSE(target.BlitMasked(nullptr, &wide, nullptr, 0, 0));
}

TEST(Surface16, DrawsToDeviceContexts)
{
    CSurface16 s;
    ASSERT_TRUE(s.Create(4, 2));
    s.FillRect565(0, 0, 4, 2, RgbTo565(RGB(255, 0, 0)));
    // The columns are now red, blue, red, red; the single blue one shows where the surface landed
    // on the green canvas.
    s.FillRect565(1, 0, 1, 2, RgbTo565(RGB(0, 0, 255)));
    Canvas canvas(12, 6, RGB(0, 255, 0));
    ASSERT_TRUE(s.Draw(canvas.hdc, nullptr, 2, 1));
    EXPECT_EQ(canvas.At(2, 1), RGB(255, 0, 0));
    EXPECT_EQ(canvas.At(3, 2), RGB(0, 0, 255));
    EXPECT_EQ(canvas.At(6, 1), RGB(0, 255, 0));
    // The origin offset moves the drawing.
    canvas.Fill(RGB(0, 255, 0));
    s.SetOrigin(5, 0);
    ASSERT_TRUE(s.Draw(canvas.hdc, nullptr, 0, 0));
    EXPECT_EQ(canvas.At(5, 0), RGB(255, 0, 0));
    EXPECT_EQ(canvas.At(4, 0), RGB(0, 255, 0));
    // The offset stays in force for later draws, so it is put back before the next positions are
    // checked.
    s.SetOrigin(0, 0);
    // A part of the surface, and a negative position cut at 0.
    canvas.Fill(RGB(0, 255, 0));
    // Selects columns 1 and 2 of the lower row, so one blue and one red pixel appear and canvas
    // row 1 stays green.
    RECT part = {1, 1, 3, 2};
    ASSERT_TRUE(s.Draw(canvas.hdc, &part, 0, 0));
    EXPECT_EQ(canvas.At(0, 0), RGB(0, 0, 255));
    EXPECT_EQ(canvas.At(1, 0), RGB(255, 0, 0));
    EXPECT_EQ(canvas.At(0, 1), RGB(0, 255, 0));
    canvas.Fill(RGB(0, 255, 0));
    ASSERT_TRUE(s.Draw(canvas.hdc, nullptr, -1, 0));
    EXPECT_EQ(canvas.At(0, 0), RGB(0, 0, 255));
    // Key pixels are left out.
    canvas.Fill(RGB(0, 255, 0));
    s.SetColorKey(RGB(0, 0, 255));
    ASSERT_TRUE(s.DrawTransparent(canvas.hdc, nullptr, 0, 0));
    EXPECT_EQ(canvas.At(0, 0), RGB(255, 0, 0));
    EXPECT_EQ(canvas.At(1, 1), RGB(0, 255, 0));
    EXPECT_EQ(canvas.At(2, 1), RGB(255, 0, 0));
    // Stretched twice as large.
    canvas.Fill(RGB(0, 255, 0));
    RECT to = {0, 0, 8, 4};
    ASSERT_TRUE(s.StretchDraw(canvas.hdc, nullptr, &to));
    // Each surface pixel covers a 2 x 2 block, so blue column 1 fills canvas columns 2 and 3, and
    // the drawing ends before column 8.
    EXPECT_EQ(canvas.At(3, 3), RGB(0, 0, 255));
    EXPECT_EQ(canvas.At(1, 3), RGB(255, 0, 0));
    EXPECT_EQ(canvas.At(8, 0), RGB(0, 255, 0));
}

// A DIB section of the given depth in its own memory DC (8 bits: a 3-3-2 colour table).
struct DepthCanvas
{
    HDC hdc = nullptr;
    HBITMAP hBitmap = nullptr;
    // The bitmap the DC started with, kept so that the destructor can put it back.
    HGDIOBJ hOld = nullptr;

    DepthCanvas(int nBits, int w, int h)
    {
        // BITMAPINFO declares room for one colour only, so the buffer adds space for 256. The
        // vector starts zeroed, which leaves biCompression at BI_RGB and the unused fields at 0.
        std::vector<BYTE> info(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
        BITMAPINFO* pbmi = (BITMAPINFO*)info.data();
        pbmi->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        pbmi->bmiHeader.biWidth = w;
        pbmi->bmiHeader.biHeight = -h;
        pbmi->bmiHeader.biPlanes = 1;
        pbmi->bmiHeader.biBitCount = (WORD)nBits;
        // The table is filled only for 8 bits. RGBQUAD order is blue, green, red: bits 0-1 of the
        // index give blue, 2-4 green and 5-7 red, each spread over 0 to 255. Index 227 has blue 3,
        // green 0 and red 7, which is pure magenta.
        for (int i = 0; nBits == 8 && i < 256; i++)
            pbmi->bmiColors[i] = {(BYTE)((i & 3) * 85), (BYTE)(((i >> 2) & 7) * 255 / 7), (BYTE)((i >> 5) * 255 / 7), 0};
        void* pBits = nullptr;
        hdc = CreateCompatibleDC(nullptr);
        hBitmap = CreateDIBSection(hdc, pbmi, DIB_RGB_COLORS, &pBits, nullptr, 0);
        hOld = SelectObject(hdc, hBitmap);
        RECT all = {0, 0, w, h};
        HBRUSH hBrush = CreateSolidBrush(RGB(0, 128, 0));
        FillRect(hdc, &all, hBrush);
        DeleteObject(hBrush);
    }
    ~DepthCanvas()
    {
        // GDI does not delete a bitmap properly while it is selected into a DC, so the old one
        // goes back first.
        SelectObject(hdc, hOld);
        DeleteObject(hBitmap);
        DeleteDC(hdc);
    }
    // A copy would hold the same handles and free them a second time.
    DepthCanvas(const DepthCanvas&) = delete;
    DepthCanvas& operator=(const DepthCanvas&) = delete;
};

// Keyed drawing leaves out exactly the pixels equal to the key and draws every other one as Draw
// does, on targets of every depth, whether or not the drawn area holds a key pixel at all.
TEST(Surface16, DrawTransparentLeavesOutExactlyTheKey)
{
    const WORD wKey = RgbTo565(RGB(255, 0, 255));
    // Neighbours of the key in every channel, and plain colours.
    const WORD kColours[] = {0xF01F, 0xF81E, 0xF83F, 0x001F, 0xF800, 0xFFFF, 0x0000, 0x07E0};
    struct Case
    {
        const char* pszName;
        bool bKeyPixels;   // magenta at (0, 0), (1, 0) and (1, 2)
        bool bTopLeft;
        RECT rcSource;
        int x, y;
        // Expected number of key pixels that fall on the canvas, so a case cannot pass without
        // meeting the situation it describes. With the part cut at -1, key pixel (0, 0) falls off
        // the left edge and two remain.
        int nLeftOut;
    };
    const Case cases[] = {
        {"no key pixel", false, false, {0, 0, 6, 3}, 1, 1, 0},
        {"some key pixels", true, false, {0, 0, 6, 3}, 1, 1, 3},
        {"key only outside the drawn part", true, false, {2, 0, 6, 3}, 0, 0, 0},
        {"part cut at the left edge", true, false, {0, 0, 6, 3}, -1, 2, 2},
        {"top-left key", false, true, {0, 0, 6, 3}, 2, 0, 2},
    };
    for (int nBits : {32, 24, 16, 8}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.pszName) + ", " + std::to_string(nBits) + " bits");
            CSurface16 s;
            ASSERT_TRUE(s.Create(6, 3));
            // The colour index is (x + 2 * y) % 8, so the first colour appears at (0, 0) and again
            // at (4, 2). That is why the top-left case leaves out two pixels.
            for (int y = 0; y < 3; y++)
                for (int x = 0; x < 6; x++)
                    s.FillRect565(x, y, 1, 1, kColours[(x + 2 * y) % 8]);
            if (c.bKeyPixels) {
                s.FillRect565(0, 0, 2, 1, wKey);   // in the first two columns only
                s.FillRect565(1, 2, 1, 1, wKey);
            }
            if (c.bTopLeft)
                s.SetColorKeyTopLeft();
            else
                s.SetColorKey(RGB(255, 0, 255));
            // All three share one depth: blank keeps the bare background, reference takes the
            // plain Draw and out the keyed one.
            DepthCanvas blank(nBits, 9, 5), reference(nBits, 9, 5), out(nBits, 9, 5);
            ASSERT_TRUE(s.Draw(reference.hdc, &c.rcSource, c.x, c.y));
            ASSERT_TRUE(s.DrawTransparent(out.hdc, &c.rcSource, c.x, c.y));
            const WORD wLeftOut = s.KeyPixel();
            int nLeftOut = 0;
            for (int y = 0; y < 5; y++)
                for (int x = 0; x < 9; x++) {
                    // Maps a canvas position back to the surface. Drawn at (-1, 2) from the whole
                    // surface, canvas (0, 2) is surface pixel (1, 0).
                    int sx = x - c.x + c.rcSource.left, sy = y - c.y + c.rcSource.top;
                    bool bInside = sx >= c.rcSource.left && sx < c.rcSource.right && sy >= c.rcSource.top &&
                                   sy < c.rcSource.bottom;
                    bool bKey = bInside && s.GetPixel565(sx, sy) == wLeftOut;
                    nLeftOut += bKey;
                    // A key pixel must match the untouched background, any other the plain
                    // drawing. Reading the expected colour from a canvas of the same depth means
                    // colour rounding at 16 or 8 bits cannot cause a false mismatch.
                    COLORREF crWant = ::GetPixel(bKey ? blank.hdc : reference.hdc, x, y);
                    EXPECT_EQ(::GetPixel(out.hdc, x, y), crWant) << "at " << x << "," << y;
                }
            EXPECT_EQ(nLeftOut, c.nLeftOut);
        }
    }
}

TEST(Surface16, BitmapsInAndOut)
{
    HBITMAP h = MakeBitmap24(3, 2, [](int x, int y) { return RGB(80 * x, 200 * y, 8); });
    CSurface16 s;
    ASSERT_TRUE(s.CreateFromBitmap(h));
    EXPECT_EQ(s.GetWidth(), 3);
    EXPECT_EQ(s.GetPixel565(2, 1), RgbTo565(RGB(160, 200, 8)));
    HBITMAP hOut = s.CreateBitmap();
    ASSERT_NE(hOut, nullptr);
    // The surface keeps only 5-6-5 bits, so the exported pixel is compared with the colour after
    // that loss, not with the original.
    EXPECT_EQ(dibtest::PixelOf(hOut, 2, 1), Rgb565ToRgb(RgbTo565(RGB(160, 200, 8))));
    DeleteObject(hOut);
    // A handle that is no bitmap leaves the surface as it was.
    EXPECT_FALSE(s.CreateFromBitmap((HBITMAP)GetStockObject(WHITE_BRUSH)));
    EXPECT_EQ(s.GetWidth(), 3);
    DeleteObject(h);
    CSurface16 empty;
    EXPECT_EQ(empty.CreateBitmap(), nullptr);

    std::string bmp = MakeBmpFile(2, 2, 24, {}, [](int x, int) { return x ? RGB(0, 0, 255) : RGB(255, 0, 0); });
    ASSERT_TRUE(s.LoadFromMemory(bmp.data(), (DWORD)bmp.size()));
    EXPECT_EQ(s.GetPixel(1, 1), RGB(0, 0, 255));
    // Data one byte short is refused, and the surface from the previous load keeps its size.
    EXPECT_FALSE(s.LoadFromMemory(bmp.data(), (DWORD)bmp.size() - 1));
    EXPECT_EQ(s.GetWidth(), 2);
    // Needs resource 102 of type BMPDATA, a bitmap 3 pixels wide, linked into the test program
    // itself.
    ASSERT_TRUE(s.LoadResource(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(102), "BMPDATA", 0));
    EXPECT_EQ(s.GetWidth(), 3);
    EXPECT_FALSE(s.LoadFile("Z:\\no\\such.bmp"));
}

} // namespace
