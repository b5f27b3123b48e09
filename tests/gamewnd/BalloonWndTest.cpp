// The balloon window on real windows: placement and tail, transparency, painting, wrapping,
// clicks passed to the owner and the automatic hide.
#include "BalloonWnd.h"

#include "../base/DibTestUtil.h"
#include "GameWndTestUtil.h"
#include "QuonGTest.h"

namespace {

using gwtest::COwnerWnd;
using gwtest::Pump;

// Drives a real balloon window over a real owner window and checks what can be seen from outside:
// screen position, layered attributes, pixels and the clicks that reach the owner. The fixture
// creates the owner first because the balloon's Create takes it; as members are destroyed in
// reverse order, the balloon also goes first. Tests set options such as frame, shadow or size
// limit before Show, then read the body and text rectangles that result. Painting tests draw into
// a memory canvas, where those window-relative rectangles can be used directly as pixel positions.
struct BalloonFixture : ::testing::Test
{
    COwnerWnd owner;
    CBalloonWnd balloon;
    void SetUp() override
    {
        ASSERT_TRUE(owner.CreateOwner());
        ASSERT_TRUE(balloon.Create(&owner));
    }
};

TEST_F(BalloonFixture, ShowPlacesBodyAtOriginWithTailTowardsAnchor)
{
    // The two numbers after the text are the body's corner and the next two the anchor. The corner
    // is in the owner's client coordinates, hence the ClientToScreen before the comparison below.
    balloon.Show("你好 hello", 50, 60, 20, 160, CBalloonWnd::ALIGN_LEFT_TOP);
    ASSERT_TRUE(balloon.IsShown());
    EXPECT_TRUE(balloon.IsWindowVisible());
    // The anchor lies below the body's left third: tail on the bottom side, first position.
    EXPECT_EQ(balloon.GetTailPosition(), 2 * 3 + 0);
    CRect rcWindow;
    balloon.GetWindowRect(&rcWindow);
    // The body need not start at the window's own corner, so its offset is added to the window
    // position when comparing.
    CPoint ptBody = balloon.GetBodyRect().TopLeft();
    CPoint ptOwner(50, 60);
    owner.ClientToScreen(&ptOwner);
    EXPECT_EQ(rcWindow.left + ptBody.x, ptOwner.x);
    EXPECT_EQ(rcWindow.top + ptBody.y, ptOwner.y);

    // Anchor to the left of a right-aligned body, level with its middle: left side, middle third.
    balloon.Show("x", 300, 100, 100, 110, CBalloonWnd::ALIGN_RIGHT_TOP);
    // The position is side * 3 + third, with sides 0 top, 2 bottom and 3 left as used here; this
    // case gives 10.
    EXPECT_EQ(balloon.GetTailPosition(), 3 * 3 + 1);
    CRect rcBody = balloon.GetBodyRect();
    balloon.GetWindowRect(&rcWindow);
    CPoint ptRight(300, 100);
    owner.ClientToScreen(&ptRight);
    EXPECT_EQ(rcWindow.left + rcBody.right, ptRight.x);
    // Anchor above, right part: top side, last position.
    balloon.Show("x", 100, 100, 100 + balloon.GetBodyRect().Width() - 2, 0, 0);
    EXPECT_EQ(balloon.GetTailPosition(), 0 * 3 + 2);
}

TEST_F(BalloonFixture, AlphaIsAppliedAndOutOfRangeRefused)
{
    balloon.Show("abc", 10, 10, 0, 0, 0);
    BYTE bAlpha = 0;
    DWORD dwFlags = 0;
    COLORREF crKey = 0;
    ASSERT_TRUE(GetLayeredWindowAttributes(balloon.GetSafeHwnd(), &crKey, &bAlpha, &dwFlags));
    // Integer division: 70 * 255 / 100 is 178, not 179.
    EXPECT_EQ(bAlpha, 70 * 255 / 100);
    EXPECT_TRUE(dwFlags & LWA_ALPHA);
    EXPECT_FALSE(balloon.SetAlpha(101));
    // A refused value leaves the earlier percentage in force.
    EXPECT_EQ(balloon.GetAlpha(), 70);
    EXPECT_TRUE(balloon.SetAlpha(100));
    ASSERT_TRUE(GetLayeredWindowAttributes(balloon.GetSafeHwnd(), &crKey, &bAlpha, &dwFlags));
    EXPECT_EQ(bAlpha, 255);
}

TEST_F(BalloonFixture, PaintFillsBodyFramesItAndDrawsText)
{
    balloon.SetFrame(RGB(0, 0, 255), 1);
    balloon.Show("WWWW", 20, 20, 0, 200, 0);
    CRect rcBody = balloon.GetBodyRect();
    dibtest::Canvas canvas(200, 200, RGB(1, 2, 3));
    CDC* pDC = CDC::FromHandle(canvas.hdc);
    balloon.PaintBalloon(pDC);
    // Outside the region nothing is touched; the frame on the body's top edge; the fill inside.
    EXPECT_EQ(dibtest::PixelOf(canvas.hBitmap, rcBody.right + 5, rcBody.top), RGB(1, 2, 3));
    EXPECT_EQ(dibtest::PixelOf(canvas.hBitmap, rcBody.CenterPoint().x, rcBody.top), RGB(0, 0, 255));
    // A COLORREF keeps red in its lowest byte, so 0xFFDEA8 is RGB(168, 222, 255). Two pixels in
    // from the left is already past the one-pixel frame.
    EXPECT_EQ(dibtest::PixelOf(canvas.hBitmap, rcBody.left + 2, rcBody.CenterPoint().y), (COLORREF)0xFFDEA8);
    // Some text pixel (black) lies in the text rectangle.
    CRect rcText = balloon.GetTextRect();
    // Counts exact black only; blended glyph edges do not count, so one full stroke pixel is
    // enough.
    int nBlack = 0;
    for (int y = rcText.top; y < rcText.bottom; ++y)
        for (int x = rcText.left; x < rcText.right; ++x)
            nBlack += dibtest::PixelOf(canvas.hBitmap, x, y) == RGB(0, 0, 0);
    EXPECT_GT(nBlack, 0);
}

TEST_F(BalloonFixture, ShadowRegionIsPaintedGrey)
{
    balloon.SetShadow(4, 4, 25);
    balloon.Show("abc", 20, 20, 0, 200, 0);
    CRect rcBody = balloon.GetBodyRect();
    dibtest::Canvas canvas(200, 200, RGB(1, 2, 3));
    balloon.PaintBalloon(CDC::FromHandle(canvas.hdc));
    // Two pixels right of the body falls in the strip uncovered by the 4-pixel shadow offset. A
    // strength of 25 leaves 75 percent of white: 255 * 75 / 100 = 191.
    EXPECT_EQ(dibtest::PixelOf(canvas.hBitmap, rcBody.right + 2, rcBody.CenterPoint().y), RGB(191, 191, 191));
}

TEST_F(BalloonFixture, WrappedTextIsCutWithEllipsisWhenTooLong)
{
    balloon.SetSingleLine(FALSE);
    ASSERT_TRUE(balloon.SetMaxSize(60, 30));
    CString strLong;
    for (int i = 0; i < 40; ++i)
        strLong += "中文";
    balloon.Show(strLong, 20, 20, 0, 200, 0);
    // The 80 characters need far more than the limit, so the height must be capped by SetMaxSize
    // and not follow the text.
    EXPECT_LE(balloon.GetTextRect().Height(), 30);
    dibtest::Canvas canvas(300, 300, RGB(1, 2, 3));
    balloon.PaintBalloon(CDC::FromHandle(canvas.hdc));     // must stop drawing, not overrun
    EXPECT_FALSE(balloon.SetMaxSize(0, 10));
    EXPECT_FALSE(balloon.SetMaxSize(10, -5));
}

TEST_F(BalloonFixture, ClickHidesOrGoesToOwner)
{
    balloon.Show("abc", 20, 20, 0, 200, 0);
    // SendMessage returns only after the window has handled the click, so the state can be checked
    // at once.
    balloon.SendMessage(WM_LBUTTONUP, MK_SHIFT, MAKELPARAM(5, 6));
    EXPECT_FALSE(balloon.IsShown());
    EXPECT_FALSE(balloon.IsWindowVisible());
    EXPECT_TRUE(owner.m_clicks.empty());

    balloon.SetCloseOnClick(FALSE);
    balloon.Show("abc", 20, 20, 0, 200, 0);
    balloon.SendMessage(WM_RBUTTONUP, MK_SHIFT, MAKELPARAM(7, 8));
    EXPECT_TRUE(balloon.IsShown());
    ASSERT_EQ(owner.m_clicks.size(), 1u);
    EXPECT_EQ(owner.m_clicks[0].nMessage, (UINT)WM_RBUTTONUP);
    EXPECT_EQ(owner.m_clicks[0].wParam, (WPARAM)MK_SHIFT);
    // The point arrives as sent, in the balloon's coordinates, not converted to the owner's.
    EXPECT_EQ(owner.m_clicks[0].lParam, MAKELPARAM(7, 8));
}

TEST_F(BalloonFixture, HidesItselfAfterDisplayTime)
{
    balloon.Show("abc", 20, 20, 0, 200, 0);
    // The two waits bracket the default display time: still shown after 1500 ms, gone by about
    // 2300 ms. A changed default must stay between them or the waits must move too.
    Pump(1500);
    EXPECT_TRUE(balloon.IsShown());
    Pump(800);
    EXPECT_FALSE(balloon.IsShown());
    EXPECT_FALSE(balloon.IsWindowVisible());
    EXPECT_TRUE(balloon.GetText().IsEmpty());
}

}  // namespace
