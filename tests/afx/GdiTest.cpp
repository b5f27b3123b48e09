// Painting with the GDI wrappers into memory DCs and DIB sections; regions.
#include <afxwin.h>

#include "QuonGTest.h"

namespace {

// A 32-bit top-down DIB section selected into a memory DC.
struct CDibCanvas
{
    CDC dc;
    CBitmap bitmap;
    // Points into the memory of the DIB section, so it is valid as long as bitmap holds the
    // handle.
    DWORD* pPixels = nullptr;
    int nWidth, nHeight;
    HGDIOBJ hOld = nullptr;

    CDibCanvas(int cx, int cy) : nWidth(cx), nHeight(cy)
    {
        BITMAPINFO bmi = {};
        bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bmi.bmiHeader.biWidth = cx;
        // A negative height puts row 0 at the top, which lets At compute y * nWidth + x directly.
        bmi.bmiHeader.biHeight = -cy;
        bmi.bmiHeader.biPlanes = 1;
        // At 32 bits a pixel fills one DWORD and rows need no padding.
        bmi.bmiHeader.biBitCount = 32;
        void* pBits = nullptr;
        // bitmap takes over the handle and deletes it when the canvas goes.
        bitmap.Attach(CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &pBits, nullptr, 0));
        pPixels = static_cast<DWORD*>(pBits);
        dc.CreateCompatibleDC(nullptr);
        hOld = dc.SelectObject(bitmap.GetSafeHandle());
    }
    // Puts the old bitmap back first, because a bitmap should not be deleted while it is selected
    // into a DC.
    ~CDibCanvas()
    {
        if (hOld)
            dc.SelectObject(hOld);
    }
    // 0x00RRGGBB as the DIB holds it.
    DWORD At(int x, int y) const { return pPixels[y * nWidth + x] & 0xFFFFFF; }
};

}  // namespace

TEST(GdiTest, DrawsIntoADibSection)
{
    CDibCanvas canvas(40, 30);
    ASSERT_NE(canvas.pPixels, nullptr);
    ASSERT_NE(canvas.hOld, nullptr);
    canvas.dc.FillSolidRect(0, 0, 40, 30, RGB(255, 255, 255));
    canvas.dc.FillSolidRect(CRect(2, 2, 6, 6), RGB(200, 10, 20));
    // The DIB holds red in the high byte, so 200, 10, 20 reads as C8, 0A, 14, while RGB() puts red
    // in the low byte.
    EXPECT_EQ(canvas.At(2, 2), 0xC80A14u);
    EXPECT_EQ(canvas.At(5, 5), 0xC80A14u);
    // Right and bottom edges are left out: the rectangle covers 2 to 5 in both directions.
    EXPECT_EQ(canvas.At(6, 6), 0xFFFFFFu);

    CPen pen(PS_SOLID, 1, RGB(0, 0, 255));
    CPen* pOldPen = canvas.dc.SelectObject(&pen);
    ASSERT_NE(pOldPen, nullptr);
    canvas.dc.MoveTo(10, 20);
    // LineTo does not draw its end point, so the pixels run from 10 to 29.
    canvas.dc.LineTo(30, 20);
    // The pen has to leave the DC before its destructor deletes it.
    canvas.dc.SelectObject(pOldPen);
    EXPECT_EQ(canvas.At(10, 20), 0x0000FFu);
    EXPECT_EQ(canvas.At(29, 20), 0x0000FFu);
    EXPECT_EQ(canvas.At(30, 20), 0xFFFFFFu);

    CBrush brush(RGB(0, 128, 0));
    canvas.dc.FillRect(CRect(20, 0, 25, 5), &brush);
    EXPECT_EQ(canvas.At(22, 2), 0x008000u);
    // The first colour draws the top and left edges, the second the bottom and right ones.
    canvas.dc.Draw3dRect(CRect(30, 0, 40, 10), RGB(1, 1, 1), RGB(2, 2, 2));
    EXPECT_EQ(canvas.At(30, 0), 0x010101u);
    EXPECT_EQ(canvas.At(39, 9), 0x020202u);
    EXPECT_EQ(canvas.dc.GetPixel(22, 2), RGB(0, 128, 0));

    // Copy between memory DCs.
    CDibCanvas copy(40, 30);
    copy.dc.BitBlt(0, 0, 40, 30, &canvas.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(copy.At(3, 3), 0xC80A14u);

    // Keyed and blended copies.
    CDibCanvas keyed(40, 30);
    keyed.dc.FillSolidRect(0, 0, 40, 30, RGB(9, 9, 9));
    ASSERT_TRUE(keyed.dc.TransparentBlt(0, 0, 40, 30, &canvas.dc, 0, 0, 40, 30, RGB(255, 255, 255)));
    EXPECT_EQ(keyed.At(3, 3), 0xC80A14u);
    EXPECT_EQ(keyed.At(35, 25), 0x090909u);  // the white of the source was skipped
    // A constant alpha of 128 out of 255 without per-pixel alpha. White over black gives about
    // 128, and the check allows 2 for rounding.
    BLENDFUNCTION half = {AC_SRC_OVER, 0, 128, 0};
    CDibCanvas blended(40, 30);
    blended.dc.FillSolidRect(0, 0, 40, 30, RGB(0, 0, 0));
    ASSERT_TRUE(blended.dc.AlphaBlend(0, 0, 40, 30, &canvas.dc, 0, 0, 40, 30, half));
    EXPECT_NEAR((int)(blended.At(35, 25) & 0xFF), 128, 2);

    // Text measures and draws in the selected font.
    CFont font;
    ASSERT_TRUE(font.CreatePointFont(90, "WenQuanYi Zen Hei"));
    CFont* pOldFont = canvas.dc.SelectObject(&font);
    CSize sizeText = canvas.dc.GetTextExtent(CString("游戏"));
    EXPECT_GT(sizeText.cx, 0);
    EXPECT_GT(sizeText.cy, 0);
    canvas.dc.SelectObject(pOldFont);
    // Frees temporary wrappers such as those SelectObject may return, so it comes after the last
    // use of the old pen and font.
    AfxDeleteTempMaps();
}

TEST(GdiTest, RegionsCombineAndClip)
{
    CRgn a, b, both;
    ASSERT_TRUE(a.CreateRectRgn(0, 0, 10, 10));
    ASSERT_TRUE(b.CreateRectRgn(5, 5, 20, 20));
    // CombineRgn needs an existing region as its target, so an empty one is created first.
    ASSERT_TRUE(both.CreateRectRgn(0, 0, 0, 0));
    EXPECT_EQ(both.CombineRgn(&a, &b, RGN_OR), COMPLEXREGION);
    EXPECT_TRUE(both.PtInRegion(2, 2));
    EXPECT_TRUE(both.PtInRegion(15, 15));
    // This point is inside the bounding box but in neither square.
    EXPECT_FALSE(both.PtInRegion(15, 2));
    CRect rcBox;
    both.GetRgnBox(&rcBox);
    EXPECT_EQ(rcBox, CRect(0, 0, 20, 20));
    EXPECT_EQ(both.CombineRgn(&a, &b, RGN_AND), SIMPLEREGION);
    both.GetRgnBox(&rcBox);
    EXPECT_EQ(rcBox, CRect(5, 5, 10, 10));

    // Painting clipped by a region touches only the region.
    CDibCanvas canvas(20, 20);
    canvas.dc.FillSolidRect(0, 0, 20, 20, RGB(0, 0, 0));
    // b covers 5 to 19, so (2, 2) stays black and (6, 6) turns red.
    canvas.dc.SelectClipRgn(&b);
    canvas.dc.FillSolidRect(0, 0, 20, 20, RGB(255, 0, 0));
    canvas.dc.SelectClipRgn(nullptr);
    EXPECT_EQ(canvas.At(2, 2), 0u);
    EXPECT_EQ(canvas.At(6, 6), 0xFF0000u);

    // A window region: the window owns it afterwards.
    CWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr));
    CRgn round;
    round.CreateEllipticRgn(0, 0, 50, 50);
    // Detach keeps round from deleting a handle that now belongs to the system.
    EXPECT_NE(wnd.SetWindowRgn((HRGN)round.Detach(), FALSE), 0);
    CRgn got;
    // GetWindowRgn copies into a region that must already exist.
    got.CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(wnd.GetWindowRgn(got), COMPLEXREGION);
    EXPECT_FALSE(got.PtInRegion(1, 1));
    EXPECT_TRUE(got.PtInRegion(25, 25));
    wnd.DestroyWindow();
}

TEST(GdiTest, ImageListAndMenu)
{
    CImageList images;
    ASSERT_TRUE(images.Create(16, 16, ILC_COLOR32 | ILC_MASK, 2, 2));
    CBitmap strip;
    CClientDC screen(nullptr);
    ASSERT_TRUE(strip.CreateCompatibleBitmap(&screen, 32, 16));
    // A strip 32 pixels wide holds two images of 16, so Add returns the index of the first, 0, and
    // the count becomes 2.
    EXPECT_EQ(images.Add(&strip, RGB(255, 0, 255)), 0);
    EXPECT_EQ(images.GetImageCount(), 2);
    // The handle map leads back to the same C++ object and not to a temporary one.
    EXPECT_EQ(CImageList::FromHandle(images.m_hImageList), &images);

    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_STRING, 10, "打开");
    // A separator counts as an item, so the menu has three and the last is at position 2.
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, 11, "关闭");
    EXPECT_EQ(menu.GetMenuItemCount(), 3u);
    EXPECT_EQ(menu.GetMenuItemID(2), 11u);
    CString strItem;
    menu.GetMenuString(10, strItem, MF_BYCOMMAND);
    EXPECT_STREQ(strItem, "打开");
    menu.CheckMenuItem(11, MF_CHECKED);
    EXPECT_TRUE(menu.GetMenuState(11, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_EQ(CMenu::FromHandlePermanent(menu.m_hMenu), &menu);
    // Saved beforehand, because DestroyMenu detaches the handle from the object.
    HMENU hMenu = menu.m_hMenu;
    menu.DestroyMenu();
    EXPECT_FALSE(IsMenu(hMenu));
}
