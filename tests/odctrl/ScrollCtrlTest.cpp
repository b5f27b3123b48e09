// The scrolling control and view: sizes, bar upkeep in and outside a scroll-bar container, scroll codes,
// the wheel and scale-to-fit.
#include "ODScrollCtrl.h"
#include "ODScrollView.h"
#include "SBContainerWnd.h"
#include "QuonGTest.h"

namespace {

// Puts the scrolling control through its sizes, positions and bars in three settings: inside a
// scroll-bar container, directly on a plain popup window, and inside the view that builds both for
// itself. The fixtures create real windows, because bar visibility and client size come from live
// window layout. Most tests set the content size first, then send scroll codes or messages, and
// compare the control's device position with the position held by the bar. The numbers follow from
// a 113 x 93 container whose bars are 13 pixels thick.
struct CHostFixture
{
    CWnd parent;
    CHostFixture()
    {
        parent.CreateEx(0, AfxRegisterWndClass(0), "parent", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr,
                        0);
    }
    ~CHostFixture() { parent.DestroyWindow(); }
};

// A control inside a container of 113 x 93 pixels: 100 x 80 for the control when both bars show.
struct CContainedFixture : CHostFixture
{
    // Members are destroyed in reverse order, so the control goes before the container that hosts
    // it, and the base destructor destroys the parent window last.
    CSBContainerWnd container;
    CODScrollCtrl ctrl;
    CContainedFixture()
    {
        container.Create(CRect(0, 0, 113, 93), &parent, 1, WS_CHILD | WS_VISIBLE);
        // 3 is SB_BOTH. Starting with both bars hidden means a later visible bar can only be the
        // work of the control.
        container.ShowScrollBar(3, FALSE);
        ctrl.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 113, 93), &container, 2);
        // Hosting comes last because it needs both windows; from here on the control reaches its
        // bars through the container.
        container.SetHostedWnd(&ctrl);
    }
};

CSize ClientSize(CWnd& wnd)
{
    CRect rc;
    wnd.GetClientRect(&rc);
    return rc.Size();
}

}  // namespace

// With no page or line given, a page is a tenth of the total and a line a tenth of a page: 500
// gives 50 and 5, 300 gives 30 and 3.
TEST(ODScrollCtrl, MissingPageAndLineSizesAreDerived)
{
    CODScrollCtrl ctrl;
    ctrl.SetScrollSizes(MM_TEXT, CSize(500, 300));
    int nMapMode = 0;
    SIZE total, page, line;
    ctrl.GetDeviceScrollSizes(nMapMode, total, page, line);
    EXPECT_EQ(nMapMode, MM_TEXT);
    // SIZE has no comparison operator, hence the wrapping in CSize here and below.
    EXPECT_EQ(CSize(total), CSize(500, 300));
    EXPECT_EQ(CSize(page), CSize(50, 30));
    EXPECT_EQ(CSize(line), CSize(5, 3));
    // Given sizes are kept.
    ctrl.SetScrollSizes(MM_TEXT, CSize(500, 300), CSize(100, 60), CSize(7, 9));
    ctrl.GetDeviceScrollSizes(nMapMode, total, page, line);
    EXPECT_EQ(CSize(page), CSize(100, 60));
    EXPECT_EQ(CSize(line), CSize(7, 9));
    // A metric mode converts to pixels (0.1 mm units are far fewer pixels).
    ctrl.SetScrollSizes(MM_LOMETRIC, CSize(1000, 1000));
    ctrl.GetDeviceScrollSizes(nMapMode, total, page, line);
    EXPECT_GT(total.cx, 0);
    EXPECT_LT(total.cx, 1000);
}

TEST(ODScrollCtrl, DrivesTheContainerBars)
{
    CContainedFixture f;
    EXPECT_NE(f.ctrl.GetScrollBarCtrl(1), nullptr);
    EXPECT_EQ(f.ctrl.GetScrollBarCtrl(1), f.container.GetScrollBar(1));
    f.ctrl.SetScrollSizes(MM_TEXT, CSize(500, 300));
    EXPECT_TRUE(f.container.IsBarVisible(0));
    EXPECT_TRUE(f.container.IsBarVisible(1));
    // Each bar takes 13 pixels: 113 - 13 = 100 and 93 - 13 = 80.
    EXPECT_EQ(ClientSize(f.ctrl), CSize(100, 80));
    SCROLLINFO si = {sizeof(si)};
    f.container.GetScrollInfo(1, &si, SIF_ALL);
    EXPECT_EQ(si.nMin, 0);
    // The range is inclusive, so 300 pixels of content run from 0 to 299. With a page of 80 the
    // furthest position is 299 - 80 + 1 = 220.
    EXPECT_EQ(si.nMax, 299);
    EXPECT_EQ((int)si.nPage, 80);

    // A line down through the container's routing moves its bar by one line.
    f.container.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), (LPARAM)f.container.GetScrollBar(1)->m_hWnd);
    // The derived line height is 300 / 10 / 10 = 3, and the bar and the control must agree on it.
    EXPECT_EQ(f.container.GetScrollPos(1), 3);
    EXPECT_EQ(f.ctrl.GetScrollPosition(), CPoint(0, 3));
    // Bottom stops at the limit; a page moves by the page size; the thumb goes where it is told.
    EXPECT_TRUE(f.ctrl.OnScroll(MAKEWORD(0xFF, SB_BOTTOM), 0));
    EXPECT_EQ(f.container.GetScrollPos(1), 220);
    // FALSE reports that nothing moved, since the position is already at 220.
    EXPECT_FALSE(f.ctrl.OnScroll(MAKEWORD(0xFF, SB_LINEDOWN), 0));
    // Both axes in one call: horizontally a page of 50 from 0, vertically the thumb goes straight
    // from 220 to the given position 17.
    f.ctrl.OnScroll(MAKEWORD(SB_PAGEDOWN, SB_THUMBTRACK), 17);
    EXPECT_EQ(f.ctrl.GetDeviceScrollPosition(), CPoint(50, 17));
    // ScrollToPosition clamps.
    f.ctrl.ScrollToPosition(CPoint(1000, -4));
    // The horizontal limit is 500 - 100 = 400, and the negative value is raised to 0.
    EXPECT_EQ(f.ctrl.GetDeviceScrollPosition(), CPoint(400, 0));
    // The window's own bars are not involved.
    EXPECT_FALSE(f.ctrl.GetStyle() & (WS_VSCROLL | WS_HSCROLL));
}

TEST(ODScrollCtrl, ContentThatFitsHidesTheBarsAndScrollsHome)
{
    CContainedFixture f;
    f.ctrl.SetScrollSizes(MM_TEXT, CSize(500, 300));
    // Scrolling away first is what makes the return to the origin visible below.
    f.ctrl.ScrollToPosition(CPoint(40, 60));
    // 90 x 70 fits in 113 x 93, so neither bar is needed and the control gets the whole container
    // back.
    f.ctrl.SetScrollSizes(MM_TEXT, CSize(90, 70));
    EXPECT_FALSE(f.container.IsBarVisible(0));
    EXPECT_FALSE(f.container.IsBarVisible(1));
    EXPECT_EQ(ClientSize(f.ctrl), CSize(113, 93));
    EXPECT_EQ(f.ctrl.GetDeviceScrollPosition(), CPoint(0, 0));
    // Only taller than the window: just the vertical bar.
    f.ctrl.SetScrollSizes(MM_TEXT, CSize(90, 400));
    EXPECT_FALSE(f.container.IsBarVisible(0));
    EXPECT_TRUE(f.container.IsBarVisible(1));
}

TEST(ODScrollCtrl, ScaleToFitHidesBarsAndResetsPositions)
{
    CContainedFixture f;
    f.ctrl.SetScrollSizes(MM_TEXT, CSize(500, 300));
    f.ctrl.ScrollToPosition(CPoint(40, 60));
    f.ctrl.SetScaleToFitSize(CSize(500, 300));
    // -1 stands for scale-to-fit; no GDI mapping mode has that value.
    EXPECT_EQ(f.ctrl.GetMapMode(), -1);
    EXPECT_FALSE(f.container.IsBarVisible(0));
    EXPECT_FALSE(f.container.IsBarVisible(1));
    EXPECT_EQ(f.container.GetScrollPos(0), 0);
    EXPECT_EQ(f.container.GetScrollPos(1), 0);
    int nMapMode;
    SIZE total, page, line;
    f.ctrl.GetDeviceScrollSizes(nMapMode, total, page, line);
    // The total follows the client area instead of the size passed in, and with both bars gone
    // that is the full 113 x 93.
    EXPECT_EQ(CSize(total), CSize(113, 93));
}

TEST(ODScrollCtrl, OwnBarsOutsideAContainer)
{
    CHostFixture h;
    CODScrollCtrl ctrl;
    ctrl.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 80), &h.parent, 3);
    // A parent that is no scroll-bar container gives no bar control, so the control falls back on
    // its window's own bars.
    EXPECT_EQ(ctrl.GetScrollBarCtrl(1), nullptr);
    ctrl.SetScrollSizes(MM_TEXT, CSize(100 - 1, 500));
    EXPECT_TRUE(ctrl.GetStyle() & WS_VSCROLL);
    // The derived page is 500 / 10 = 50, so one page down from 0 must show as 50 in both the
    // window's bar and the control.
    ctrl.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0), 0);
    EXPECT_EQ(::GetScrollPos(ctrl.m_hWnd, SB_VERT), 50);
    EXPECT_EQ(ctrl.GetDeviceScrollPosition().y, 50);
}

TEST(ODScrollCtrl, WheelScrollsUnlessShiftOrCtrl)
{
    CContainedFixture f;
    f.ctrl.SetScrollSizes(MM_TEXT, CSize(500, 300));
    // The low word holds the keys and the high word the turn; -120 is one notch towards the user.
    // With Ctrl or Shift held the position must stay put.
    f.ctrl.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, (WORD)-120), 0);
    f.ctrl.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(MK_SHIFT, (WORD)-120), 0);
    EXPECT_EQ(f.ctrl.GetDeviceScrollPosition(), CPoint(0, 0));
    if (!GetSystemMetrics(SM_MOUSEWHEELPRESENT))
        GTEST_SKIP() << "no wheel mouse reported";
    UINT nLines = 0;
    SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &nLines, 0);
    // Through the container, as a real wheel turn arrives.
    f.container.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)-120), 0);
    // Lines per notch are a user setting, so the expectation is computed: 3 lines of 3 pixels give
    // 9, while the page setting gives one page of 30.
    int nExpected = nLines == WHEEL_PAGESCROLL ? 30 : (int)nLines * 3;
    // A large line setting cannot pass the bottom limit of 220.
    EXPECT_EQ(f.ctrl.GetDeviceScrollPosition(), CPoint(0, std::min(nExpected, 220)));
    // The two flags choose the horizontal and vertical axis. The chosen axis yields a tenth of the
    // size passed, 100 to 10 or 50 to 5, and the other stays 0.
    EXPECT_EQ(f.ctrl.GetWheelScrollDistance(CSize(100, 50), TRUE, FALSE), CSize(10, 0));
    EXPECT_EQ(f.ctrl.GetWheelScrollDistance(CSize(100, 50), FALSE, TRUE), CSize(0, 5));
}

TEST(ODScrollView, HostsAContainerWithTheControl)
{
    CHostFixture h;
    // Created through its runtime class, as the MFC framework creates views. The test ends it with
    // DestroyWindow and calls no delete.
    CODScrollView* pView = static_cast<CODScrollView*>(RUNTIME_CLASS(CODScrollView)->CreateObject());
    ASSERT_NE(pView, nullptr);
    ASSERT_TRUE(pView->CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 200, 150), &h.parent,
                                7));
    // No frame window exists to send this message, so the test does; the container and the control
    // are looked up only after it.
    pView->SendMessage(WM_INITIALUPDATE);
    ASSERT_TRUE(pView->GetContainer()->GetSafeHwnd());
    CODScrollCtrl* pCtrl = pView->GetScrollCtrl();
    ASSERT_TRUE(pCtrl->GetSafeHwnd());
    EXPECT_EQ(pCtrl->GetParent(), pView->GetContainer());
    EXPECT_EQ(pView->GetContainer()->GetHostedWnd(), pCtrl);
    EXPECT_TRUE(pCtrl->GetStyle() & WS_TABSTOP);
    pView->SetScrollSizes(MM_TEXT, CSize(1000, 1000));
    EXPECT_TRUE(pView->GetContainer()->IsBarVisible(1));
    pView->ScrollToPosition(CPoint(0, 120));
    EXPECT_EQ(pView->GetScrollPosition(), CPoint(0, 120));
    // A second initial update creates nothing more.
    HWND hCtrl = pCtrl->m_hWnd;
    pView->SendMessage(WM_INITIALUPDATE);
    EXPECT_EQ(pCtrl->m_hWnd, hCtrl);
    pView->DestroyWindow();
}
