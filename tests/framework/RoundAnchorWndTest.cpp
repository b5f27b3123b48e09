// The round anchor window: placement, shape and capture; the messages that end the mode; the end
// deletes the object through its owner's pointer.
#include "RoundAnchorWnd.h"

#include "QuonGTest.h"
#include "SkinTestRes.h"

namespace {

MSG Message(UINT message, POINT pt)
{
    MSG msg = {};
    msg.message = message;
    msg.pt = pt;
    return msg;
}

TEST(RoundAnchorWndTest, MarksTheAnchorAndEndsOnAKeyOrAButton)
{
    CDialog owner(IDD_SKIN_DIALOG);
    ASSERT_TRUE(owner.Create(IDD_SKIN_DIALOG));
    owner.SetWindowPos(nullptr, 100, 100, 300, 200, SWP_NOZORDER);
    owner.ShowWindow(SW_SHOW);
    CPoint ptScreen(50, 40);
    owner.ClientToScreen(&ptScreen);

    CRoundAnchorWnd* pAnchor = new CRoundAnchorWnd(POINT{50, 40});
    ASSERT_TRUE(pAnchor->Create(&owner, &pAnchor));
    HWND hWnd = pAnchor->m_hWnd;
    CRect rc;
    ::GetWindowRect(hWnd, &rc);
    EXPECT_EQ(rc, CRect(ptScreen.x - 16, ptScreen.y - 16, ptScreen.x + 16, ptScreen.y + 16));
    EXPECT_EQ(::GetWindow(hWnd, GW_OWNER), owner.m_hWnd);
    EXPECT_TRUE(::GetWindowLongA(hWnd, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_TRUE(::GetWindowLongA(hWnd, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
    EXPECT_EQ(::GetCapture(), hWnd);
    HRGN hRgn = ::CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(::GetWindowRgn(hWnd, hRgn), ERROR);
    EXPECT_FALSE(::PtInRegion(hRgn, 1, 1));
    EXPECT_TRUE(::PtInRegion(hRgn, 16, 16));
    ::DeleteObject(hRgn);

    // A short middle click is eaten and the mode goes on; other messages pass.
    MSG up = Message(WM_MBUTTONUP, ptScreen);
    EXPECT_TRUE(pAnchor->PreTranslateMessage(&up));
    MSG move = Message(WM_MOUSEMOVE, ptScreen);
    EXPECT_FALSE(pAnchor->PreTranslateMessage(&move));
    EXPECT_FALSE(pAnchor->IsQuitting());
    pAnchor->SendMessage(WM_TIMER, CRoundAnchorWnd::TIMER_ANCHOR);
    EXPECT_NE(pAnchor, nullptr);

    // A middle click released away from the anchor ends it.
    MSG away = Message(WM_MBUTTONUP, POINT{ptScreen.x + 40, ptScreen.y});
    EXPECT_TRUE(pAnchor->PreTranslateMessage(&away));
    EXPECT_TRUE(pAnchor->IsQuitting());
    ::SendMessageA(hWnd, WM_TIMER, CRoundAnchorWnd::TIMER_ANCHOR, 0);
    EXPECT_EQ(pAnchor, nullptr);
    EXPECT_FALSE(::IsWindow(hWnd));
    EXPECT_NE(::GetCapture(), hWnd);

    // Keys and other buttons end it at once.
    for (UINT message : {WM_KEYDOWN, WM_CHAR, WM_LBUTTONDOWN, WM_RBUTTONUP, WM_MOUSEWHEEL})
    {
        CRoundAnchorWnd anchor(POINT{10, 10});
        MSG msg = Message(message, ptScreen);
        EXPECT_TRUE(anchor.PreTranslateMessage(&msg)) << message;
        EXPECT_TRUE(anchor.IsQuitting()) << message;
    }
    owner.DestroyWindow();
}

}  // namespace
