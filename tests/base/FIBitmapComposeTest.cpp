#include <windows.h>

#include <vector>

#include "FIBitmap.h"
#include "QuonGTest.h"

namespace {

// A w x h image of nBits (24 or 32) filled with a colour (alpha in the top byte at 32 bits).
void Solid(CFIBitmap& image, int w, int h, DWORD dwColor, int nBits = 24)
{
    ASSERT_TRUE(image.Create(w, h, nBits));
    image.FillRect(0, 0, w, h, dwColor);
}

int Red(const CFIBitmap& image, int x, int y)
{
    return GetRValue(image.GetPixelColor(x, y));
}

TEST(FIBitmapCompose, ConstantAndAdditiveRounding)
{
    struct Case
    {
        int nSource, nDest, nAlpha, nExpected;
    } alpha[] = {{255, 0, 128, 127}, {255, 0, 254, 253}, {200, 10, 255, 200}, {200, 10, 0, 10}};
    for (const Case& c : alpha) {
        CFIBitmap src, dst;
        Solid(src, 2, 2, RGB(c.nSource, 0, 0));
        Solid(dst, 2, 2, RGB(c.nDest, 0, 0));
        ASSERT_TRUE(dst.AlphaBlendTo(&src, nullptr, 0, 0, (WORD)c.nAlpha));
        EXPECT_EQ(Red(dst, 1, 1), c.nExpected) << "alpha " << c.nAlpha;
    }
    CFIBitmap src, dst;
    Solid(src, 1, 1, RGB(200, 0, 100));
    Solid(dst, 1, 1, RGB(100, 77, 100));
    ASSERT_TRUE(dst.AddBlendTo(&src, nullptr, 0, 0, 256));
    EXPECT_EQ(dst.GetPixelColor(0, 0), RGB(255, 77, 200));
    EXPECT_TRUE(dst.AddBlendTo(&src, nullptr, 0, 0, 0));       // outside 1-256: nothing drawn
    EXPECT_EQ(dst.GetPixelColor(0, 0), RGB(255, 77, 200));
}

TEST(FIBitmapCompose, PerPixelAlphaAndTransparency)
{
    // A 32-bit source with alpha 255 over black gives 254; alpha 0 is skipped.
    CFIBitmap src, dst;
    Solid(src, 2, 1, 0xFF0000FF, 32);               // red 255, alpha 255
    src.FillRect(1, 0, 1, 1, 0x000000FF);           // alpha 0
    Solid(dst, 2, 1, RGB(0, 0, 9));
    ASSERT_TRUE(dst.CopyToTransparent(&src, nullptr, 0, 0));
    EXPECT_EQ(dst.GetPixelColor(0, 0), RGB(254, 0, 0));    // blue: (9 * 1) >> 8
    EXPECT_EQ(dst.GetPixelColor(1, 0), RGB(0, 0, 9));
    // Constant alpha 128 times the pixel's 255: a' = 127.
    Solid(dst, 2, 1, RGB(0, 0, 0));
    ASSERT_TRUE(dst.AlphaBlendToTransparent(&src, nullptr, 0, 0, 128));
    EXPECT_EQ(Red(dst, 0, 0), (255 * 127) >> 8);
    EXPECT_EQ(Red(dst, 1, 0), 0);

    // A 24-bit source with a background colour skips those pixels.
    CFIBitmap keyed;
    Solid(keyed, 3, 1, RGB(255, 0, 255));
    keyed.FillRect(1, 0, 1, 1, RGB(10, 20, 30));
    keyed.SetBackgroundFromTopLeft();
    Solid(dst, 3, 1, RGB(1, 1, 1));
    ASSERT_TRUE(dst.CopyToTransparent(&keyed, nullptr, 0, 0));
    EXPECT_EQ(dst.GetPixelColor(0, 0), RGB(1, 1, 1));
    EXPECT_EQ(dst.GetPixelColor(1, 0), RGB(10, 20, 30));
    Solid(dst, 3, 1, RGB(0, 0, 0));
    ASSERT_TRUE(dst.AlphaBlendToTransparent(&keyed, nullptr, 0, 0, 128));
    EXPECT_EQ(dst.GetPixelColor(0, 0), RGB(0, 0, 0));
    EXPECT_EQ(dst.GetPixelColor(1, 0), RGB(5, 10, 15));
    // Without a background colour it is a plain copy.
    CFIBitmap plain;
    Solid(plain, 3, 1, RGB(7, 7, 7));
    ASSERT_TRUE(dst.CopyToTransparent(&plain, nullptr, 0, 0));
    EXPECT_EQ(dst.GetPixelColor(2, 0), RGB(7, 7, 7));
}

TEST(FIBitmapCompose, MaskBlendAndMaskMultiply)
{
    // m = 255 of 255 gives 254; m = 0 with a 24-bit source turns 255 into 254; an 8-bit source is skipped.
    CFIBitmap src, dst, mask;
    Solid(src, 2, 1, RGB(255, 255, 255));
    Solid(mask, 2, 1, RGB(255, 255, 255));
    mask.FillRect(1, 0, 1, 1, RGB(0, 0, 0));
    Solid(dst, 2, 1, RGB(0, 255, 255));
    ASSERT_TRUE(dst.MaskBlendTo(&mask, &src, nullptr, 0, 0));
    EXPECT_EQ(mask.GetBitsPerPixel(), 8);           // converted in place
    EXPECT_EQ(Red(dst, 0, 0), 254);
    EXPECT_EQ(GetGValue(dst.GetPixelColor(1, 0)), 254);
    CFIBitmap src8;
    Solid(src8, 2, 1, RGB(255, 255, 255));
    ASSERT_TRUE(src8.ConvertToBpp(8));
    Solid(dst, 2, 1, RGB(0, 255, 255));
    ASSERT_TRUE(dst.MaskBlendTo(&mask, &src8, nullptr, 0, 0));
    EXPECT_EQ(Red(dst, 0, 0), 254);
    EXPECT_EQ(GetGValue(dst.GetPixelColor(1, 0)), 255);
    // A mask of another size is refused.
    CFIBitmap wrong;
    Solid(wrong, 3, 1, 0);
    EXPECT_FALSE(dst.MaskBlendTo(&wrong, &src, nullptr, 0, 0));
    // Mask multiply: 0 makes black, 255 darkens 255 to 254.
    Solid(dst, 2, 1, RGB(255, 255, 255));
    ASSERT_TRUE(dst.MaskCopyTo(&mask, nullptr, 0, 0));
    EXPECT_EQ(dst.GetPixelColor(0, 0), RGB(254, 254, 254));
    EXPECT_EQ(dst.GetPixelColor(1, 0), RGB(0, 0, 0));
    // Its own mask rectangle, which must lie inside the mask (right and bottom exclusive).
    Solid(dst, 2, 1, RGB(0, 0, 0));
    RECT whole = {0, 0, 2, 1}, beyond = {0, 0, 3, 1}, one = {0, 0, 1, 1}, right = {1, 0, 2, 1};
    EXPECT_TRUE(dst.MaskBlendToRect(&mask, &whole, &src, nullptr, 0, 0));
    EXPECT_FALSE(dst.MaskBlendToRect(&mask, &beyond, &src, nullptr, 0, 0));
    EXPECT_FALSE(dst.MaskBlendToRect(&mask, &one, &src, nullptr, 0, 0));     // sizes differ
    Solid(dst, 2, 1, RGB(0, 0, 0));
    ASSERT_TRUE(dst.MaskBlendToRect(&mask, &right, &src, &one, 0, 0));
    EXPECT_EQ(Red(dst, 0, 0), 0);                   // the black half of the mask
}

TEST(FIBitmapCompose, ClippingPlacesTheVisiblePart)
{
    CFIBitmap src, dst;
    ASSERT_TRUE(src.Create(4, 1, 24));
    for (int x = 0; x < 4; x++)
        src.FillRect(x, 0, 1, 1, RGB(10 * (x + 1), 0, 0));
    Solid(dst, 4, 2, RGB(0, 0, 0));
    // Negative x: the visible part shifted.
    ASSERT_TRUE(dst.CopyTo(&src, nullptr, -2, 1));
    EXPECT_EQ(Red(dst, 0, 1), 30);
    EXPECT_EQ(Red(dst, 1, 1), 40);
    EXPECT_EQ(Red(dst, 2, 1), 0);
    // A source rectangle partly outside the source.
    Solid(dst, 4, 2, RGB(0, 0, 0));
    RECT part = {2, -1, 6, 1};
    ASSERT_TRUE(dst.CopyTo(&src, &part, 0, 0));
    EXPECT_EQ(Red(dst, 0, 1), 30);
    EXPECT_EQ(Red(dst, 1, 1), 40);
    EXPECT_EQ(Red(dst, 0, 0), 0);
    EXPECT_EQ(Red(dst, 2, 1), 0);
    // The clip rectangle and the origin offset of the destination.
    Solid(dst, 4, 2, RGB(0, 0, 0));
    RECT clip = {1, 0, 3, 2};
    dst.SetClipRect(&clip);
    dst.SetOrigin(0, 1);
    ASSERT_TRUE(dst.CopyTo(&src, nullptr, 0, 0));
    EXPECT_EQ(Red(dst, 0, 1), 0);
    EXPECT_EQ(Red(dst, 1, 1), 20);
    EXPECT_EQ(Red(dst, 3, 1), 0);
    EXPECT_EQ(Red(dst, 1, 0), 0);
    EXPECT_TRUE(dst.CopyTo(&src, nullptr, 100, 100));   // nothing visible: success
    CFIBitmap empty;
    EXPECT_FALSE(dst.CopyTo(&empty, nullptr, 0, 0));
    EXPECT_FALSE(empty.CopyTo(&src, nullptr, 0, 0));
}

TEST(FIBitmapCompose, UpdateListBlendsOncePerRectangle)
{
    CFIBitmap src, dst;
    Solid(src, 4, 4, RGB(255, 0, 0));
    Solid(dst, 4, 4, RGB(0, 0, 0));
    RECT a = {0, 0, 2, 2}, b = {1, 0, 3, 2}, none = {0, 0, 0, 0};
    RECT* band1Rects[] = {&a, &b};
    RECT* band2Rects[] = {&none};
    UpdateBand band1 = {0, 2, 2, band1Rects};
    UpdateBand band2 = {3, 4, 1, band2Rects};
    UpdateBand* bands[] = {&band1, &band2};
    UpdateList list = {2, bands};
    dst.ResetClipRect(&list);
    ASSERT_TRUE(dst.AlphaBlendTo(&src, nullptr, 0, 0, 128));
    dst.ResetClipRect(nullptr);
    EXPECT_EQ(Red(dst, 0, 0), 127);                         // once
    EXPECT_EQ(Red(dst, 1, 1), 127 + ((128 * 128) >> 8));    // twice: the rectangles overlap
    EXPECT_EQ(Red(dst, 3, 0), 0);                           // outside every rectangle
    EXPECT_EQ(Red(dst, 2, 2), 0);                           // between the bands
    EXPECT_EQ(Red(dst, 3, 3), 127);                         // the empty rectangle: the whole band
}

TEST(FIBitmapCompose, ComposeImageByModeAndMask)
{
    CFIBitmap pic, dst;
    Solid(pic, 2, 2, RGB(200, 0, 0));
    FrameRecord frame = {&pic, nullptr, 0, 0, 1, 0, nullptr};
    for (WORD mode : {0, 5, 9}) {
        Solid(dst, 2, 2, RGB(0, 0, 0));
        frame.wMode = mode;
        ASSERT_TRUE(ComposeImage(0, 0, &dst, &frame, 100, nullptr));
        EXPECT_EQ(Red(dst, 1, 1), 200) << mode;             // copies whatever the alpha
    }
    Solid(dst, 2, 2, RGB(0, 0, 0));
    frame.wMode = 4;
    ASSERT_TRUE(ComposeImage(0, 0, &dst, &frame, 128, nullptr));
    EXPECT_EQ(Red(dst, 0, 0), 100);
    frame.wMode = 3;
    ASSERT_TRUE(ComposeImage(0, 0, &dst, &frame, 128, nullptr));
    EXPECT_EQ(Red(dst, 0, 0), 200);

    // With a mask and a rectangle smaller than the picture, the mask covers that rectangle.
    CFIBitmap strip, mask;
    ASSERT_TRUE(strip.Create(4, 1, 24));
    strip.FillRect(0, 0, 2, 1, RGB(50, 0, 0));
    strip.FillRect(2, 0, 2, 1, RGB(255, 0, 0));
    Solid(mask, 2, 1, RGB(255, 255, 255));
    mask.FillRect(1, 0, 1, 1, RGB(0, 0, 0));
    FrameRecord masked = {&strip, &mask, 0, 0, 1, 3, nullptr};
    RECT second = {2, 0, 4, 1};
    Solid(dst, 2, 1, RGB(0, 0, 0));
    ASSERT_TRUE(ComposeImage(0, 0, &dst, &masked, 0, &second));
    EXPECT_EQ(Red(dst, 0, 0), 254);
    EXPECT_EQ(Red(dst, 1, 0), 0);
    // A mask larger than the rectangle: its part under the rectangle is used.
    CFIBitmap bigMask;
    Solid(bigMask, 4, 1, RGB(0, 0, 0));
    bigMask.FillRect(3, 0, 1, 1, RGB(255, 255, 255));
    masked.pMask = &bigMask;
    Solid(dst, 2, 1, RGB(0, 0, 0));
    ASSERT_TRUE(ComposeImage(0, 0, &dst, &masked, 0, &second));
    EXPECT_EQ(Red(dst, 0, 0), 0);
    EXPECT_EQ(Red(dst, 1, 0), 254);
    EXPECT_FALSE(ComposeImage(0, 0, &dst, nullptr, 0, nullptr));
}

} // namespace
