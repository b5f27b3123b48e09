// The themed pop-up menu window: items and columns, loading a Windows menu, layout and size,
// placement, keys, choices and painting.
#include <vector>

#include "DibCanvas.h"
#include "ODMenu.h"
#include "QuonGTest.h"

namespace {

// Records the wParam of each WM_COMMAND before passing it on, so a test can check both how many
// choices the menu reported and which ones.
class CMenuOwner : public CWnd
{
public:
    std::vector<WPARAM> m_commands;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_COMMAND)
            m_commands.push_back(wParam);
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// Runs the message queue for at least the given time, so that posted messages and timers take
// effect. The body runs before the first time check, so even 0 empties the queue once.
void Pump(DWORD dwMilliseconds)
{
    DWORD dwEnd = GetTickCount() + dwMilliseconds;
    do {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        // Taking the difference as a signed number keeps the loop right when the tick count wraps:
        // an end of 5 and a current count of 0xFFFFFFFB still give 10 ms to go.
        Sleep(2);
    } while ((int)(dwEnd - GetTickCount()) > 0);
}

// A menu with a visible owner window. The menu window is destroyed before the owner's, and only if
// it still exists, because a choice already removes it.
struct CMenuFixture
{
    CMenuOwner owner;
    CODMenu menu;
    CMenuFixture()
    {
        owner.CreateEx(0, AfxRegisterWndClass(0), "owner", WS_POPUP | WS_VISIBLE, CRect(0, 0, 100, 100), nullptr, 0);
    }
    ~CMenuFixture()
    {
        if (menu.GetSafeHwnd())
            menu.DestroyWindow();
        owner.DestroyWindow();
    }
    // Sent, not posted, and straight to the menu: the focus does not matter and the new selection
    // can be read on the next line.
    void Key(UINT nKey) { menu.SendMessage(WM_KEYDOWN, nKey, 0); }
    CRect WindowRect(CWnd& wnd)
    {
        CRect rc;
        wnd.GetWindowRect(&rc);
        return rc;
    }
};

}  // namespace

TEST(ODMenu, ItemsColumnsAndFailures)
{
    CODMenu menu;
    EXPECT_EQ(menu.AddItem("one", 11), 0);
    EXPECT_EQ(menu.AddItem("", 0), 1);  // a separator
    // The fourth argument is the column; a new menu has no column 3, so nothing is added and -1
    // comes back instead of a row.
    EXPECT_EQ(menu.AddItem("x", 1, nullptr, 3), -1);
    // A separator takes a row number but has no item, so callers must check for null before using
    // the result. EnableItem refuses that row for the same reason.
    EXPECT_EQ(menu.GetItem(1), nullptr);
    EXPECT_EQ(menu.GetItem(0)->GetData(), 11);
    EXPECT_EQ(menu.GetItem(0)->GetColor(ODMI_BACKGROUND, ODMI_NORMAL), 0xAFD0E1u);
    EXPECT_FALSE(menu.EnableItem(1, FALSE));
    EXPECT_FALSE(menu.CheckItem(7, TRUE));
    EXPECT_FALSE(menu.SetItemImage(0, 0, "Z:\\no\\such.bmp"));
    EXPECT_EQ(menu.GetItem(0)->GetImage(0), nullptr);
    EXPECT_TRUE(menu.EnableItem(0, FALSE));
    EXPECT_EQ(menu.GetItem(0)->GetEnabled(), 0);
    // Setting a themed entry of the item table sets the menu colour too.
    EXPECT_EQ(menu.SetItemColor(RGB(1, 2, 3), ODMI_BORDER, ODMI_HOT), 0x5D7D9Cu);
    EXPECT_EQ(menu.GetMenuColor(ODMENU_ITEMBK_MOVE), RGB(1, 2, 3));
    EXPECT_EQ(menu.SetItemColor(0, 4, 0), (COLORREF)-1);
    EXPECT_FALSE(menu.EnableEdge(4, TRUE));
}

TEST(ODMenu, LoadsAWindowsMenuWithSubMenus)
{
    HMENU hSub = CreatePopupMenu();
    AppendMenuA(hSub, MF_STRING, 21, "inner");
    HMENU hMenu = CreatePopupMenu();
    AppendMenuA(hMenu, MF_STRING, 11, "first");
    AppendMenuA(hMenu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(hMenu, MF_POPUP, (UINT_PTR)hSub, "more");
    CODMenu menu;
    ASSERT_TRUE(menu.LoadFromMenu(hMenu));
    // DestroyMenu also destroys the attached sub-menu, so the checks below can pass only if
    // LoadFromMenu copied both levels.
    DestroyMenu(hMenu);
    // The separator counts as a row, which puts the sub-menu at row 2.
    ASSERT_EQ(menu.GetRowCount(0), 3);
    EXPECT_EQ(menu.GetItem(0)->GetText(), "first");
    EXPECT_EQ(menu.GetItem(1), nullptr);
    CODMenu* pSub = menu.GetSubMenu(2);
    ASSERT_NE(pSub, nullptr);
    EXPECT_EQ(pSub->GetParentMenu(), &menu);
    EXPECT_FALSE(pSub->IsTopLevel());
    EXPECT_EQ(pSub->GetItem(0)->GetData(), 21);
}

TEST(ODMenu, LayoutSizeAndPlacement)
{
    CMenuFixture f;
    f.menu.AddItem("alpha", 1);
    f.menu.AddItem("", 0);
    f.menu.AddItem("beta gamma", 2);
    ASSERT_TRUE(f.menu.Create(&f.owner));
    ASSERT_TRUE(f.menu.TrackPopup(0, 100, 120, &f.owner));
    EXPECT_TRUE(f.menu.IsWindowVisible());
    EXPECT_EQ((CString)"ODMenu", [&] { CString s; f.menu.GetWindowText(s); return s; }());

    // Left image column 8 (no pictures); width = 8 + margins 2 + 2 + gap 8 + text width.
    const int nText = f.menu.GetColumnWidth() - 8 - 2 - 2 - 8;
    EXPECT_GT(nText, 0);
    EXPECT_EQ(f.menu.GetLeftImageWidth(), 8);
    // Two items and one separator, each followed by a gap of 2, plus 2 more. With an item height
    // of 18, for example, that is 20 * 2 + 7 + 2 = 49.
    EXPECT_EQ(f.menu.GetColumnHeight(), (f.menu.GetItemHeight() + 2) * 2 + (5 + 2) + 2);
    CRect rc = f.WindowRect(f.menu);
    EXPECT_EQ(rc.TopLeft(), CPoint(100, 120));
    // The extra 2 is the one-pixel frame on both sides.
    EXPECT_EQ(rc.Size(), CSize(f.menu.GetColumnWidth() + 2, f.menu.GetColumnHeight() + 2));

    // Right- and bottom-aligned on the point.
    f.menu.Create(&f.owner);
    f.menu.AddItem("alpha", 1);
    f.menu.TrackPopup(ODMENU_RIGHTALIGN | ODMENU_BOTTOMALIGN, 300, 300, &f.owner);
    rc = f.WindowRect(f.menu);
    EXPECT_EQ(rc.BottomRight(), CPoint(300, 300));

    // Past the right screen edge: to the left of x; with 0x4000 against the edge.
    const int cxScreen = GetSystemMetrics(SM_CXSCREEN);
    // On a screen 1920 wide x is 1917: the first call ends the menu at 1917, the second at 1920.
    f.menu.TrackPopup(0, cxScreen - 3, 50, &f.owner);
    EXPECT_EQ(f.WindowRect(f.menu).right, cxScreen - 3);
    f.menu.TrackPopup(0x4000, cxScreen - 3, 50, &f.owner);
    EXPECT_EQ(f.WindowRect(f.menu).right, cxScreen);
}

TEST(ODMenu, KeysWrapSkipSeparatorsAndCountDigits)
{
    CMenuFixture f;
    // The separator goes in before item 2, so items 0 and 1 keep rows 0 and 1 and each later item
    // i stands at row i + 1.
    for (int i = 0; i < 12; ++i) {
        if (i == 2)
            f.menu.AddItem("", 0);
        f.menu.AddItem("item", 100 + i);
    }
    f.menu.AddColumn();
    f.menu.AddItem("", 0, nullptr, 1);
    f.menu.AddItem("right", 200, nullptr, 1);
    ASSERT_TRUE(f.menu.Create(&f.owner));
    f.menu.TrackPopup(0, 10, 10, &f.owner);
    int c, r;
    // End goes to the last row of the last column; row 0 there is a separator, so "right" is at
    // row 1.
    f.Key(VK_END);
    f.menu.GetSelection(c, r);
    EXPECT_EQ(c, 1);
    EXPECT_EQ(r, 1);
    f.Key(VK_DOWN);  // after the last column: the first
    f.menu.GetSelection(c, r);
    EXPECT_EQ(c, 0);
    EXPECT_EQ(r, 0);
    f.Key(VK_DOWN);
    f.Key(VK_DOWN);  // over the separator at row 2
    f.menu.GetSelection(c, r);
    EXPECT_EQ(r, 3);
    // Moving the selection also resets the item it leaves, so the row passed on the way is normal
    // again.
    EXPECT_EQ(f.menu.GetItem(3)->GetState(), ODMI_HOT);
    EXPECT_EQ(f.menu.GetItem(1)->GetState(), ODMI_NORMAL);
    // Up skips the separator as well: 3, 1, 0.
    f.Key(VK_UP);
    f.Key(VK_UP);
    f.menu.GetSelection(c, r);
    EXPECT_EQ(r, 0);
    f.Key(VK_UP);  // before the first row: the previous (last) column
    f.menu.GetSelection(c, r);
    EXPECT_EQ(c, 1);

    f.Key(VK_HOME);
    f.Key('3');  // the third item, after the separator
    f.menu.GetSelection(c, r);
    EXPECT_EQ(r, 3);
    f.Key('0');  // the eleventh item
    f.menu.GetSelection(c, r);
    // Item i = 10 stands at row 11 and carries the data 100 + 10 = 110, the value that the command
    // must bring to the owner.
    EXPECT_EQ(f.menu.GetItem(r)->GetData(), 110);

    f.Key(VK_RETURN);
    Pump(30);
    ASSERT_EQ(f.owner.m_commands.size(), 1u);
    EXPECT_EQ(f.owner.m_commands[0], 110u);
    // A choice destroys the menu window, not just hides it.
    EXPECT_FALSE(f.menu.GetSafeHwnd());
}

TEST(ODMenu, ClickChoosesAndSubMenusOpenAtTheParentsSide)
{
    CMenuFixture f;
    f.menu.AddItem("plain", 5);
    f.menu.AddItem("more", 6);
    CODMenu* pSub = new CODMenu(TRUE);
    pSub->AddItem("deep", 7);
    f.menu.SetSubMenu(1, pSub);
    ASSERT_TRUE(f.menu.Create(&f.owner));
    const int cxScreen = GetSystemMetrics(SM_CXSCREEN);
    // Puts the menu's right edge on the screen edge, so that the sub-menu has no room on that
    // side.
    f.menu.TrackPopup(0x4000, cxScreen, 100, &f.owner);

    // A release over an item with a sub-menu does nothing; hovering opens it.
    CRect rcMore = f.menu.GetItemRect(1, 0);
    f.menu.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(rcMore.left + 3, rcMore.top + 3));
    EXPECT_TRUE(f.owner.m_commands.empty());
    // A short delay, well inside the 80 ms of pumping that let the hover timer fire.
    f.menu.SetHoverDelay(10);
    f.menu.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(rcMore.left + 3, rcMore.top + 3));
    Pump(80);
    ASSERT_TRUE(pSub->GetSafeHwnd() && pSub->IsWindowVisible());
    // No room on the right: the sub-menu stands left of its parent.
    CRect rcParent = f.WindowRect(f.menu), rcSub = f.WindowRect(*pSub);
    // The two windows overlap by one pixel, so their frames share a line.
    EXPECT_EQ(rcSub.right, rcParent.left + 1);
    int c, r;
    // The sub-menu opens with its first row selected, without a key press.
    pSub->GetSelection(c, r);
    EXPECT_EQ(r, 0);
    // Left closes the sub-menu only.
    pSub->SendMessage(WM_KEYDOWN, VK_LEFT, 0);
    EXPECT_FALSE(pSub->IsWindowVisible());
    EXPECT_TRUE(f.menu.IsWindowVisible());

    CRect rcPlain = f.menu.GetItemRect(0, 0);
    // The release alone makes the choice; no button-down message comes first.
    f.menu.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(rcPlain.left + 3, rcPlain.top + 3));
    Pump(30);
    ASSERT_EQ(f.owner.m_commands.size(), 1u);
    EXPECT_EQ(f.owner.m_commands[0], 5u);
    EXPECT_FALSE(f.menu.GetSafeHwnd());
}

TEST(ODMenu, PaintsColumnsSeparatorsAndTheHotItem)
{
    CMenuFixture f;
    // Without this the normal item background would cover the image and text column colours
    // sampled below.
    f.menu.SetItemColor(ODMENU_NO_COLOR, ODMI_BACKGROUND, ODMI_NORMAL);
    f.menu.AddItem("one", 1);
    f.menu.AddItem("", 0);
    f.menu.AddItem("two", 2);
    f.menu.SetMenuColor(ODMENU_IMAGEBK, RGB(0, 255, 0));
    f.menu.SetMenuColor(ODMENU_TEXTBK, RGB(255, 255, 0));
    f.menu.SetMenuColor(ODMENU_SEP_HILIGHT, RGB(255, 0, 0));
    f.menu.SetMenuColor(ODMENU_SEP_SHADOW, RGB(0, 0, 255));
    ASSERT_TRUE(f.menu.Create(&f.owner));
    f.menu.TrackPopup(0, 10, 10, &f.owner);
    // With nothing selected yet, Down lands on row 0, which makes "one" the hot item.
    f.Key(VK_DOWN);
    CRect rc;
    f.menu.GetClientRect(&rc);
    CDibCanvas canvas(rc.Width(), rc.Height());
    // Painting into a bitmap keeps the samples independent of whatever covers the window on
    // screen.
    f.menu.DrawMenu(&canvas.dc);
    EXPECT_EQ(canvas.At(0, 0), GetSysColor(COLOR_BTNSHADOW));  // one-pixel frame
    CRect rcOne = f.menu.GetItemRect(0, 0), rcTwo = f.menu.GetItemRect(2, 0);
    EXPECT_EQ(canvas.At(rcOne.left + 1, rcOne.top + 1), RGB(0x9C, 0x7D, 0x5D));  // hot: ItemEdgeMoveColor
    EXPECT_EQ(canvas.At(rcTwo.left + 2, rcTwo.top + 2), RGB(0, 255, 0));
    EXPECT_EQ(canvas.At(rcTwo.right - 2, rcTwo.top + 2), RGB(255, 255, 0));
    // The separator's two lines start after the image column.
    int ySep = rcOne.bottom + 2 + 5 / 2;
    // Frame 1, margin 2, image column 8 and gap 8 make 19; the sample at 20 is on the line and the
    // one at 16 is left of it.
    int xIndent = 1 + 2 + 8 + 8;
    EXPECT_EQ(canvas.At(xIndent + 1, ySep), RGB(255, 0, 0));
    EXPECT_EQ(canvas.At(xIndent + 1, ySep + 1), RGB(0, 0, 255));
    EXPECT_NE(canvas.At(xIndent - 3, ySep), RGB(255, 0, 0));
}
