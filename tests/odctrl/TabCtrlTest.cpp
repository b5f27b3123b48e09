// The themed tab control and its spin: style switch, painting order of a derived class, the plain
// background, the scroll buttons, the range-checked delta and the shared edit hook.
#include <afxcmn.h>

#include <vector>

#include "DibCanvas.h"
#include "ODTabCtrl.h"
#include "QuonGTest.h"

namespace {

// Checks the themed tab control and its spin by drawing into memory canvases and by sending
// hand-made notifications to the parent. This derived tab records the drawing calls in place of
// painting, so that their order can be compared as a list. The other tests use the classes as they
// are: style changes toggle the owner-draw bit, and spin deltas are held within the range.
class CRecordingTab : public CODTabCtrl
{
public:
    std::vector<std::pair<UINT, UINT>> m_calls;  // (item, state); pane as (-1, 0)
    void DrawMainBorder(LPDRAWITEMSTRUCT) override { m_calls.push_back({(UINT)-1, 0}); }
    void DrawItem(LPDRAWITEMSTRUCT lpDIS) override { m_calls.push_back({lpDIS->itemID, lpDIS->itemState}); }
};

struct CTabFixture
{
    CWnd parent;
    CTabFixture()
    {
        InitCommonControls();
        parent.CreateEx(0, AfxRegisterWndClass(0), "parent", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0);
    }
    ~CTabFixture() { parent.DestroyWindow(); }
};

}  // namespace

TEST(ODTabCtrl, StyleAndPlainBackground)
{
    CTabFixture f;
    CODTabCtrl tab(1);
    ASSERT_TRUE(tab.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 100), &f.parent, 9));
    EXPECT_EQ((INT_PTR)GetPropA(tab.m_hWnd, "ODTabCtrl"), 4107);
    // Style 1 needs the owner-draw bit, which the caller did not pass; going to style 0 below
    // removes it again.
    EXPECT_TRUE(tab.GetStyle() & TCS_OWNERDRAWFIXED);
    // 3 is not accepted: the call returns 0 and style 1 stays. An accepted change returns the
    // previous style, as the next call shows.
    EXPECT_EQ(tab.SetTabStyle(3), 0);
    EXPECT_EQ(tab.GetTabStyle(), 1);
    EXPECT_EQ(tab.SetTabStyle(0), 1);
    EXPECT_FALSE(tab.GetStyle() & TCS_OWNERDRAWFIXED);
    tab.InsertItem(0, "one");
    tab.InsertItem(1, "two");
    // Returns the previous colour. As a COLORREF, 0xB5D1E2 is red 226, green 209, blue 181.
    EXPECT_EQ(tab.SetColor(ODTAB_BACKTAB, RGB(1, 2, 3)), 0xB5D1E2u);
    CDibCanvas canvas(200, 100);
    tab.DrawControl(&canvas.dc);
    // Samples a coarse grid over the whole control, so the tab row and the pane must both carry
    // the background colour.
    for (int y = 0; y < 100; y += 9)
        for (int x = 0; x < 200; x += 13)
            ASSERT_EQ(canvas.At(x, y), RGB(1, 2, 3));
    EXPECT_EQ(tab.GetTabColor(TRUE), GetSysColor(COLOR_3DFACE));
}

TEST(ODTabCtrl, DerivedClassDrawsPaneThenTabsSelectedLast)
{
    CTabFixture f;
    CRecordingTab tab;
    ASSERT_TRUE(tab.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 250, 100), &f.parent, 9));
    for (int i = 0; i < 3; ++i)
        tab.InsertItem(i, "tab");
    tab.SetCurSel(1);
    CDibCanvas canvas(250, 100);
    tab.DrawControl(&canvas.dc);
    // The pane comes first, then the unselected tabs from last to first, and the selected tab at
    // the end, where it can overlap its neighbours.
    std::vector<std::pair<UINT, UINT>> expected = {{(UINT)-1, 0}, {2, 0}, {0, 0}, {1, ODS_SELECTED}};
    EXPECT_EQ(tab.m_calls, expected);
}

TEST(ODSpinCtrl, DeltaStopsAtTheLimitsAndEditHookOnce)
{
    CTabFixture f;
    CEdit edit;
    edit.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 60, 20), &f.parent, 3);
    CODSpinCtrl spin;
    ASSERT_TRUE(spin.Create(WS_CHILD | WS_VISIBLE, CRect(60, 0, 80, 40), &f.parent, 4));
    ASSERT_NE(spin.GetButton(0)->GetSafeHwnd(), nullptr);
    EXPECT_EQ(spin.GetButton(1)->GetDlgCtrlID(), 101);
    EXPECT_EQ(spin.GetButton(2), nullptr);
    CRect rcFirst;
    spin.GetButton(0)->GetWindowRect(&rcFirst);
    // The spin is 40 pixels high and each button takes half of that.
    EXPECT_EQ(rcFirst.Height(), 20);  // the upper half

    spin.SetRange32(0, 10);
    spin.SetPos(8);
    // Takes over the range and position just set, before the first notification is checked against
    // them.
    spin.ReadState();
    // Built by hand and sent to the parent, the window that a real up-down control notifies; it
    // comes back to the spin from there.
    NMUPDOWN notify = {};
    notify.hdr.hwndFrom = spin.m_hWnd;
    notify.hdr.idFrom = 4;
    notify.hdr.code = UDN_DELTAPOS;
    notify.iPos = 8;
    notify.iDelta = 5;
    f.parent.SendMessage(WM_NOTIFY, 4, (LPARAM)&notify);
    // 8 + 5 would be 13, so the position stops at the upper limit of 10.
    EXPECT_EQ(spin.GetPosition(), 10);
    EXPECT_EQ(spin.GetLimitState(), ODSPIN_AT_MAX);
    // A step of -20 goes below 0 from any position in the range, so the lower limit is reported.
    notify.iDelta = -20;
    f.parent.SendMessage(WM_NOTIFY, 4, (LPARAM)&notify);
    EXPECT_EQ(spin.GetLimitState(), ODSPIN_AT_MIN);

    // The hook is shared by all spins of the process, so this holds only while no earlier code has
    // given a spin an edit as buddy.
    EXPECT_FALSE(CODSpinCtrl::IsEditHookInstalled());
    spin.SetBuddy(&edit);
    EXPECT_EQ(spin.GetBuddyWindow(), edit.m_hWnd);
    EXPECT_TRUE(CODSpinCtrl::IsEditHookInstalled());
    CODSpinCtrl second;
    second.Create(WS_CHILD | WS_VISIBLE, CRect(90, 0, 110, 40), &f.parent, 5);
    // A second spin on the same edit finds the hook in place and leaves it installed.
    second.SetBuddy(&edit);
    EXPECT_TRUE(CODSpinCtrl::IsEditHookInstalled());
}
