// The notice pop-up: frame pictures from the resources, the corner-shaped region, the hosted web
// browser control, the caption and the close behaviour.
#include "TipWnd.h"

#include "BrowserEventSink.h"

#include <afxdisp.h>

#include "QuonGTest.h"

namespace {

TEST(TipWndTest, ShowsThePageInTheBrowserAndBlanksItOnClose)
{
    ASSERT_TRUE(AfxOleInit());
    CTipWnd tip;
    ASSERT_TRUE(tip.Show(300, 200));
    HWND hFirst = tip.m_hWnd;
    ASSERT_NE(tip.GetBrowser().GetSafeHwnd(), nullptr);
    CRect rc;
    tip.GetWindowRect(&rc);
    EXPECT_EQ(rc.Size(), CSize(300, 200));
    CRect rcBrowser;
    tip.GetBrowser().GetWindowRect(&rcBrowser);
    EXPECT_EQ(rcBrowser.Size(), CSize(300 - 5 - 7, 200 - 20 - 6));  // fills the client area

    // The region: the magenta outer pixels of the top corners are cut away.
    HRGN hRgn = ::CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(::GetWindowRgn(tip.m_hWnd, hRgn), ERROR);
    EXPECT_FALSE(::PtInRegion(hRgn, 0, 0));
    EXPECT_TRUE(::PtInRegion(hRgn, 5, 5));
    EXPECT_FALSE(::PtInRegion(hRgn, 299, 0));
    EXPECT_TRUE(::PtInRegion(hRgn, 150, 100));
    ::DeleteObject(hRgn);

    tip.SetTitle("");
    EXPECT_STREQ(tip.GetCaption(), "温馨提示");
    tip.SetTitle("活动");
    EXPECT_STREQ(tip.GetCaption(), "温馨提示 - 活动");
    tip.SetTitle("");
    EXPECT_STREQ(tip.GetCaption(), "温馨提示 - 活动");

    EXPECT_TRUE(tip.Navigate("about:blank#notice"));
    EXPECT_STREQ(tip.GetUrl(), "about:blank#notice");
    EXPECT_TRUE(tip.IsWindowVisible());

    // The close button: the page is blanked and the window hidden, not destroyed.
    tip.SendMessage(WM_NCLBUTTONUP, HTSYSMENU, MAKELPARAM(rc.left + 300 - 7 - 4 - 6, rc.top + 8));
    EXPECT_STREQ(tip.GetUrl(), "about:blank");
    EXPECT_FALSE(tip.IsWindowVisible());
    EXPECT_TRUE(::IsWindow(tip.m_hWnd));

    // A second notice recreates the window at its size.
    ASSERT_TRUE(tip.Show(240, 160));
    EXPECT_FALSE(::IsWindow(hFirst) && hFirst != tip.m_hWnd);
    tip.GetWindowRect(&rc);
    EXPECT_EQ(rc.Size(), CSize(240, 160));

    // The page's script closing its window (the browser's event 263) closes it like the button.
    ASSERT_NE(tip.GetBrowserSink(), nullptr);
    EXPECT_TRUE(tip.GetBrowserSink()->IsConnected());
    EXPECT_TRUE(tip.Navigate("about:blank#second"));
    VARIANT args[2];
    VARIANT_BOOL bCancel = VARIANT_FALSE;
    VariantInit(&args[0]);
    VariantInit(&args[1]);
    args[0].vt = VT_BOOL | VT_BYREF;
    args[0].pboolVal = &bCancel;
    args[1].vt = VT_BOOL;
    args[1].boolVal = VARIANT_FALSE;
    DISPPARAMS params = {args, nullptr, 2, 0};
    EXPECT_EQ(tip.GetBrowserSink()->Invoke(CBrowserEventSink::DISPID_WINDOW_CLOSING, IID_NULL, 0, DISPATCH_METHOD, &params,
                                           nullptr, nullptr, nullptr),
              S_OK);
    EXPECT_STREQ(tip.GetUrl(), "about:blank");
    EXPECT_FALSE(tip.IsWindowVisible());
    EXPECT_EQ(bCancel, VARIANT_FALSE);
}

}  // namespace
