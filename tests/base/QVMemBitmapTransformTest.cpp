#include <windows.h>

#include <vector>

#include "DibTestUtil.h"
#include "QVMemBitmap.h"
#include "QuonGTest.h"

namespace {

// A w x h surface whose pixel (x, y) is 1 + x + w * y.
void Numbered(CSurface16& s, int w, int h)
{
    ASSERT_TRUE(s.Create(w, h));
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            s.FillRect565(x, y, 1, 1, (WORD)(1 + x + w * y));
}

bool SamePixels(const CSurface16& a, const CSurface16& b)
{
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight())
        return false;
    for (int y = 0; y < a.GetHeight(); y++)
        for (int x = 0; x < a.GetWidth(); x++)
            if (a.GetPixel565(x, y) != b.GetPixel565(x, y))
                return false;
    return true;
}

TEST(Surface16Transform, GdiDrawingLandsAtRelease)
{
    CSurface16 s;
    ASSERT_TRUE(s.Create(6, 4));
    s.FillRect565(0, 0, 6, 4, 0);
    HDC hdc = s.GetDC();
    ASSERT_NE(hdc, nullptr);
    EXPECT_EQ(s.GetDC(), nullptr);                  // one DC at a time
    HBRUSH hBrush = CreateSolidBrush(RGB(255, 0, 0));
    RECT rc = {1, 1, 3, 2};
    FillRect(hdc, &rc, hBrush);
    DeleteObject(hBrush);
    EXPECT_EQ(s.GetPixel565(1, 1), 0);              // not before the release
    HDC hForeign = CreateCompatibleDC(nullptr);
    EXPECT_FALSE(s.ReleaseDC(hForeign));
    DeleteDC(hForeign);
    ASSERT_TRUE(s.ReleaseDC(hdc));
    EXPECT_EQ(s.GetPixel565(1, 1), 0xF800);
    EXPECT_EQ(s.GetPixel565(3, 1), 0);
    EXPECT_FALSE(s.ReleaseDC(hdc));
}

TEST(Surface16Transform, StretchBlitScalesAndEqualSizesCopy)
{
    CSurface16 src, a, b;
    Numbered(src, 4, 3);
    ASSERT_TRUE(a.Create(6, 6));
    ASSERT_TRUE(b.Create(6, 6));
    a.FillRect565(0, 0, 6, 6, 0);
    b.FillRect565(0, 0, 6, 6, 0);
    RECT from = {1, 0, 3, 2}, to = {2, 2, 4, 4};
    ASSERT_TRUE(a.StretchBlit(&src, &from, &to));
    ASSERT_TRUE(b.Blit(&src, &from, 2, 2));
    EXPECT_TRUE(SamePixels(a, b));
    RECT zero = {1, 0, 1, 2};
    EXPECT_FALSE(a.StretchBlit(&src, &zero, &to));
    // Twice as large.
    CSurface16 two;
    Numbered(two, 2, 2);
    a.FillRect565(0, 0, 6, 6, 0);
    RECT big = {0, 0, 4, 4};
    ASSERT_TRUE(a.StretchBlit(&two, nullptr, &big));
    EXPECT_EQ(a.GetPixel565(0, 0), 1);
    EXPECT_EQ(a.GetPixel565(1, 1), 1);
    EXPECT_EQ(a.GetPixel565(3, 0), 2);
    EXPECT_EQ(a.GetPixel565(2, 3), 4);
    EXPECT_EQ(a.GetPixel565(4, 0), 0);
}

TEST(Surface16Transform, RotationByQuartersMatchesTheTurns)
{
    CSurface16 src, turned, expected;
    Numbered(src, 5, 3);
    ASSERT_TRUE(expected.Create(3, 5));
    expected.BlitRotateLeft(&src, nullptr, 0, 0);
    for (double angle : {90.0, 450.0, -270.0}) {
        ASSERT_TRUE(turned.Create(3, 5));
        turned.FillRect565(0, 0, 3, 5, 0);
        ASSERT_TRUE(turned.BlitRotate(angle, &src, nullptr, 0, 0, RGB(0, 0, 0)));
        EXPECT_TRUE(SamePixels(turned, expected)) << angle;
    }
    ASSERT_TRUE(expected.Create(5, 3));
    expected.BlitRotate180(&src, nullptr, 0, 0);
    ASSERT_TRUE(turned.Create(5, 3));
    ASSERT_TRUE(turned.BlitRotate(180, &src, nullptr, 0, 0, 0));
    EXPECT_TRUE(SamePixels(turned, expected));
    ASSERT_TRUE(expected.Create(3, 5));
    expected.BlitRotateRight(&src, nullptr, 0, 0);
    ASSERT_TRUE(turned.Create(3, 5));
    ASSERT_TRUE(turned.BlitRotate(270, &src, nullptr, 0, 0, 0));
    EXPECT_TRUE(SamePixels(turned, expected));
}

TEST(Surface16Transform, ShearRotationKeepsColoursInRangeAndInside)
{
    // A white square turned by 30 degrees on black: corners stay background, the centre white, and no
    // pixel leaves its channel range (a spilled channel would make odd colours).
    CSurface16 src, dst;
    ASSERT_TRUE(src.Create(20, 20));
    src.FillRect565(0, 0, 20, 20, 0xFFFF);
    DWORD size = RotatedSize(30, 20, 20);
    int W = HIWORD(size), H = LOWORD(size);
    EXPECT_EQ(W, 28);      // trunc(20 * 0.866 + 20 * 0.5) + 1
    ASSERT_TRUE(dst.Create(W, H));
    dst.FillRect565(0, 0, W, H, 0x1234);
    ASSERT_TRUE(dst.BlitRotate(30, &src, nullptr, 0, 0, RGB(0, 0, 0)));
    EXPECT_EQ(dst.GetPixel565(0, 0), 0);
    EXPECT_EQ(dst.GetPixel565(W - 1, H - 1), 0);
    EXPECT_EQ(dst.GetPixel565(W / 2, H / 2), 0xFFFF);
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++) {
            COLORREF cr = dst.GetPixel(x, y);
            EXPECT_LE(abs((int)GetRValue(cr) - (int)GetBValue(cr)), 8) << x << "," << y;
        }
    // A bright background carried into the first pixel is held at the channel's maximum.
    dst.FillRect565(0, 0, W, H, 0);
    ASSERT_TRUE(dst.BlitRotate(30, &src, nullptr, 0, 0, RGB(255, 255, 255)));
    EXPECT_EQ(dst.GetPixel565(W / 2, H / 2), 0xFFFF);
    // A placement partly outside writes only inside the destination.
    CSurface16 tiny;
    ASSERT_TRUE(tiny.Create(5, 5));
    EXPECT_TRUE(tiny.BlitRotate(30, &src, nullptr, -3, -3, 0));
    EXPECT_TRUE(tiny.BlitRotate(45, &src, nullptr, 2, 2, 0));
}

TEST(Surface16Transform, RotatedSizesAndPoints)
{
    EXPECT_EQ(RotatedSize(90, 100, 50), (DWORD)((50 << 16) | 100));
    EXPECT_EQ(RotatedSize(30, 100, 50), (DWORD)((112 << 16) | 94));
    EXPECT_EQ(RotatedSize(0, 7, 3), (DWORD)((7 << 16) | 3));
    EXPECT_EQ(RotatedSize(180, 7, 3), (DWORD)((7 << 16) | 3));
    // 45 degrees shears directly; 45.5 turns a quarter first and shears by -44.5.
    EXPECT_EQ(RotatedSize(45, 100, 50), (DWORD)((107 << 16) | 107));
    EXPECT_EQ(RotatedSize(45.5, 100, 50), RotatedSize(-44.5, 50, 100));
    EXPECT_EQ(RotatedSize(45.5, 100, 50), (DWORD)((106 << 16) | 107));
    RECT rc = {10, 10, 15, 13};
    POINT pt = {4, 0};
    RotatePoint(90, &rc, &pt);
    EXPECT_EQ(pt.x, 0);
    EXPECT_EQ(pt.y, 0);
    pt = {0, 0};
    RotatePoint(180, &rc, &pt);
    EXPECT_EQ(pt.x, 4);
    EXPECT_EQ(pt.y, 2);
    pt = {2, 1};
    RotatePoint(0, &rc, &pt);
    EXPECT_EQ(pt.x, 2);
    EXPECT_EQ(pt.y, 1);
}

TEST(Surface16Transform, GreyByPairsAndSingles)
{
    CSurface16 s;
    ASSERT_TRUE(s.Create(3, 1));
    s.FillRect565(0, 0, 3, 1, 0xFFFF);
    ASSERT_TRUE(s.Grayscale(nullptr));
    for (int x = 0; x < 3; x++)
        EXPECT_EQ(s.GetPixel565(x, 0), (WORD)((23 << 11) | (46 << 5) | 23)) << x;
    // Sum 119 (R5 20, G6 39, B5 20): 14 as the second of a pair, 15 alone at the end of an odd row.
    const WORD p = (WORD)((20 << 11) | (39 << 5) | 20);
    s.FillRect565(0, 0, 3, 1, p);
    ASSERT_TRUE(s.Grayscale(nullptr));
    EXPECT_EQ(s.GetPixel565(0, 0) >> 11, 15);
    EXPECT_EQ(s.GetPixel565(1, 0) >> 11, 14);
    EXPECT_EQ(s.GetPixel565(2, 0) >> 11, 15);
    // A rectangle starting left of 0 keeps its size: (-1, 0, 1, 1) covers columns 0 and 1.
    s.FillRect565(0, 0, 3, 1, 0xFFFF);
    RECT rc = {-1, 0, 1, 1};
    ASSERT_TRUE(s.Grayscale(&rc));
    EXPECT_NE(s.GetPixel565(1, 0), 0xFFFF);
    EXPECT_EQ(s.GetPixel565(2, 0), 0xFFFF);
    CSurface16 empty;
    EXPECT_FALSE(empty.Grayscale(nullptr));
}

TEST(Surface16Transform, TintBlendsTheColourAndSkipsKeys)
{
    CSurface16 s;
    ASSERT_TRUE(s.Create(3, 1));
    s.FillRect565(0, 0, 3, 1, 0);
    ASSERT_TRUE(s.TintRect(RGB(255, 0, 0), nullptr, 0, FALSE));
    EXPECT_EQ(s.GetPixel565(0, 0), 0);
    // Alpha 3: the pair gets 1, the last odd pixel 0.
    ASSERT_TRUE(s.TintRect(RGB(255, 0, 0), nullptr, 3, TRUE));     // no key: the flag does nothing
    EXPECT_EQ(s.GetPixel565(0, 0) >> 11, 1);
    EXPECT_EQ(s.GetPixel565(1, 0) >> 11, 1);
    EXPECT_EQ(s.GetPixel565(2, 0) >> 11, 0);
    // With a key (black) and the flag, black pixels stay; the other of a pair takes the single rule.
    s.FillRect565(0, 0, 3, 1, 0);
    s.FillRect565(1, 0, 1, 1, (WORD)(8 << 11));
    s.SetColorKey(RGB(0, 0, 0));
    RECT all = {0, 0, 3, 1};
    ASSERT_TRUE(s.TintRect(&all, RGB(255, 0, 0), 128, TRUE));
    EXPECT_EQ(s.GetPixel565(0, 0), 0);
    EXPECT_EQ(s.GetPixel565(1, 0) >> 11, 8 + ((23 * 128) >> 8));
    EXPECT_EQ(s.GetPixel565(2, 0), 0);
}

} // namespace
