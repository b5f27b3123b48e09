// The rounded game-area panel: its first child one pixel inside, with rounded corners.
#include "QuonGTest.h"

#include <afxwin.h>

#include "RoundFramePanel.h"

TEST(RoundFramePanelTest, FirstChildSitsInsideWithRoundCorners)
{
    CWnd parent, first, second;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "frame", WS_POPUP, 0, 0, 400, 300, nullptr, 0));
    ASSERT_TRUE(first.CreateEx(0, AfxRegisterWndClass(0), "", WS_CHILD, 0, 0, 10, 10, parent.GetSafeHwnd(), 0));
    ASSERT_TRUE(second.CreateEx(0, AfxRegisterWndClass(0), "", WS_CHILD, 0, 0, 10, 10, parent.GetSafeHwnd(), 0));

    CRoundFramePanel panel;
    panel.LayoutChildren();  // no child: nothing to do
    panel.AddChild(&first, CPictureElement::ANCHOR_FILL, CRect(0, 0, 0, 0));
    panel.AddChild(&second, CPictureElement::ANCHOR_FILL, CRect(0, 0, 20, 20));
    panel.SetRect(CRect(10, 20, 210, 120));

    CRect rc;
    first.GetWindowRect(&rc);
    parent.ScreenToClient(&rc);
    EXPECT_EQ(rc, CRect(11, 21, 209, 119));
    HRGN hRgn = CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(GetWindowRgn(first.GetSafeHwnd(), hRgn), ERROR);
    EXPECT_FALSE(PtInRegion(hRgn, 0, 0));  // a cut corner
    EXPECT_TRUE(PtInRegion(hRgn, 1, 1));
    EXPECT_TRUE(PtInRegion(hRgn, 100, 50));
    DeleteObject(hRgn);
    // The other children stay rectangular.
    hRgn = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetWindowRgn(second.GetSafeHwnd(), hRgn), ERROR);
    DeleteObject(hRgn);

    // A destroyed first child is left alone.
    first.DestroyWindow();
    panel.SetRect(CRect(0, 0, 100, 100));
    parent.DestroyWindow();
}
