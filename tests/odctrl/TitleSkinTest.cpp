// The title-bar skin: button placement and hit tests, background choice, colours and the caption's
// movement.
#include "DibCanvas.h"
#include "ODTitleSkin.h"
#include "QuonGTest.h"
#include "SolidImage.h"

namespace {

struct CSkinFixture
{
    CODTitleSkin skin;
    CRect bar{0, 0, 200, 30};
    CSkinFixture()
    {
        skin.SetTitleColors(RGB(0, 0, 160));
        skin.ApplyTitleSkin();
        LoadSolidImage(skin.GetImage(ODTITLE_IMG_SYSMENU), 16, 16, RGB(0, 255, 0));
        LoadSolidImage(skin.GetImage(ODTITLE_IMG_EXIT), 10, 10, RGB(255, 0, 0));
        LoadSolidImage(skin.GetImage(ODTITLE_IMG_MAX), 10, 10, RGB(255, 255, 0));
        skin.SetStyle(WS_SYSMENU | WS_MAXIMIZEBOX);
    }
};

}  // namespace

TEST(ODTitleSkin, ButtonsArePlacedAndHitAlike)
{
    CSkinFixture f;
    // Close: 4 from the right edge, centred (y 65535): x 186..196, y 10..20.
    EXPECT_EQ(f.skin.HitTestButtons(&f.bar, CPoint(190, 15)), ODTITLE_HIT_CLOSE);
    EXPECT_EQ(f.skin.HitTestButtons(&f.bar, CPoint(190, 5)), ODTITLE_HIT_NONE);
    // Maximise: 2 left of the close button: x 174..184.
    EXPECT_EQ(f.skin.HitTestButtons(&f.bar, CPoint(176, 15)), ODTITLE_HIT_MAX);
    // Icon at 14 from the left.
    EXPECT_EQ(f.skin.HitTestButtons(&f.bar, CPoint(20, 15)), ODTITLE_HIT_ICON);
    CDibCanvas canvas(200, 30);
    f.skin.PaintTitle(&canvas.dc, &f.bar);
    EXPECT_EQ(canvas.At(190, 15), RGB(255, 0, 0));
    EXPECT_EQ(canvas.At(190, 5), RGB(0, 0, 160));
    EXPECT_EQ(canvas.At(176, 15), RGB(255, 255, 0));
    EXPECT_EQ(canvas.At(20, 15), RGB(0, 255, 0));

    // y 0: at the top edge in painting and hit-testing alike.
    f.skin.SetTitlePos(ODTITLE_POS_EXIT, CPoint(4, 0));
    EXPECT_EQ(f.skin.HitTestButtons(&f.bar, CPoint(190, 2)), ODTITLE_HIT_CLOSE);
    CDibCanvas top(200, 30);
    f.skin.PaintTitle(&top.dc, &f.bar);
    EXPECT_EQ(top.At(190, 2), RGB(255, 0, 0));
    EXPECT_EQ(top.At(190, 15), RGB(0, 0, 160));

    // Without a system menu: neither icon nor close button.
    f.skin.SetStyle(WS_MAXIMIZEBOX);
    EXPECT_EQ(f.skin.HitTestButtons(&f.bar, CPoint(20, 15)), ODTITLE_HIT_NONE);
    EXPECT_EQ(f.skin.HitTestButtons(&f.bar, CPoint(190, 15)), ODTITLE_HIT_MAX);  // now at the right edge
    CDibCanvas bare(200, 30);
    f.skin.PaintTitle(&bare.dc, &f.bar);
    EXPECT_EQ(bare.At(20, 15), RGB(0, 0, 160));
}

TEST(ODTitleSkin, BackgroundAndWidth)
{
    CSkinFixture f;
    // Mode 1 without a start picture keeps the gradient; a one-colour bar in the start colour.
    f.skin.SetTitleBkMode(1);
    CDibCanvas canvas(200, 30);
    f.skin.PaintTitle(&canvas.dc, &f.bar);
    EXPECT_EQ(canvas.At(100, 2), RGB(0, 0, 160));
    EXPECT_EQ(canvas.At(100, 28), RGB(0, 0, 160));
    HRGN hRgn = f.skin.GetTitleRegion(&f.bar);
    RECT rcBox;
    GetRgnBox(hRgn, &rcBox);
    EXPECT_EQ(CRect(rcBox), f.bar);
    DeleteObject(hRgn);
    EXPECT_EQ(f.skin.GetTitleClipRegion(&f.bar), nullptr);
    COLORREF crStart, crEnd;
    f.skin.GetTitleColors(&crStart, &crEnd);
    EXPECT_EQ(crEnd, RGB(0, 0, 160));

    // 14 + 16 (icon) + 4 + 10 (close) + 2 + 10 (maximise) + 6 (text offset) without a caption.
    EXPECT_EQ(f.skin.GetMinTitleWidth(nullptr), 62);
    EXPECT_EQ(f.skin.SetButtonState(3, 1), 0);
    EXPECT_EQ(f.skin.SetButtonState(0, 2), 0);
    EXPECT_EQ(f.skin.GetButtonState(0), 2);
}

TEST(ODTitleSkin, CaptionMovesBySpeed)
{
    CODTitleSkin skin;
    skin.GetCaption().SetText("title");
    skin.SetTitleMove("-1.5");
    skin.SetTitleAlign(1);
    skin.ApplyTitleSkin();
    TxtMovRow row;
    skin.GetCaption().GetRowInfo(0, row);
    EXPECT_FLOAT_EQ(row.MovingPos, -1.5f);
    EXPECT_EQ(row.Align, 1);
    EXPECT_TRUE(skin.GetCaption().IsRunning());
    skin.SetTitleMove("0.0");
    skin.ApplyTitleSkin();
    EXPECT_FALSE(skin.GetCaption().IsRunning());
    skin.SetTitleMove("3");
    skin.ApplyTitleSkin();
    skin.GetCaption().GetRowInfo(0, row);
    EXPECT_FLOAT_EQ(row.MovingPos, 3.0f);
    skin.GetCaption().Run(FALSE);
}
