// The list's cell tip: shown only for a text that does not fit, over the cell; hidden on a repeat or
// when the mouse leaves it, the move then going to the window underneath.
#include <algorithm>
#include <vector>

#include "ODListTipCtrl.h"
#include "QuonGTest.h"

namespace {

class CMoveOwner : public CWnd
{
public:
    std::vector<LPARAM> m_moves;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_MOUSEMOVE)
            m_moves.push_back(lParam);
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

void Pump()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

}  // namespace

TEST(ODListTip, ShowsOnlyTextsThatDoNotFit)
{
    CMoveOwner owner;
    owner.CreateEx(0, AfxRegisterWndClass(0), "owner", WS_POPUP | WS_VISIBLE, CRect(50, 50, 450, 350), nullptr, 0);
    owner.SetFocus();
    CODListTipCtrl tip;
    ASSERT_TRUE(tip.Create(&owner));
    CFont* pFont = CFont::FromHandle((HFONT)GetStockObject(DEFAULT_GUI_FONT));
    EXPECT_FALSE(tip.Show(CRect(10, 10, 300, 30), "fits", pFont));
    EXPECT_FALSE(tip.IsWindowVisible());
    EXPECT_FALSE(tip.Show(CRect(10, 10, 10, 30), "empty cell", pFont));

    const char* pszLong = "a text far wider than its narrow cell";
    ASSERT_TRUE(tip.Show(CRect(10, 10, 40, 30), pszLong, pFont));
    EXPECT_TRUE(tip.IsWindowVisible());
    CRect rc;
    tip.GetWindowRect(&rc);
    EXPECT_EQ(rc.left, 50 + 10 - 6);
    EXPECT_EQ(rc.top, 50 + 10);
    EXPECT_GT(rc.Width(), 30);
    // The same cell again hides it.
    EXPECT_FALSE(tip.Show(CRect(10, 10, 40, 30), pszLong, pFont));
    EXPECT_FALSE(tip.IsWindowVisible());

    // Leaving the tip hides it and hands the move to the window underneath.
    ASSERT_TRUE(tip.Show(CRect(10, 10, 40, 30), pszLong, pFont));
    tip.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    EXPECT_TRUE(tip.IsWindowVisible());
    CPoint pt(5, 60);
    tip.ClientToScreen(&pt);
    owner.ScreenToClient(&pt);
    tip.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 60));
    EXPECT_FALSE(tip.IsWindowVisible());
    Pump();
    EXPECT_NE(std::find(owner.m_moves.begin(), owner.m_moves.end(), MAKELPARAM(pt.x, pt.y)), owner.m_moves.end());
    tip.DestroyWindow();
    owner.DestroyWindow();
}
