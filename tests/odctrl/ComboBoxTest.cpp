// The owner-draw combo box with its list-box drop-down: parts and layout, opening and closing by the
// button, the mouse, the keys and focus loss with the CBN_ notifications in order, choices by click,
// Enter and arrow keys, placement at the edges of the work area, the text messages, painting of the
// field and the drop-down, and taking the place of a dialog's combo box.
#include "ComboTestWindows.h"
#include "DibCanvas.h"
#include "ODComboBox.h"
#include "ODComboList.h"
#include "SBContainerWnd.h"
#include "QuonGTest.h"

namespace {

using Codes = std::vector<UINT>;

struct CComboFixture
{
    CNotifyRecorder parent;
    CODComboBox combo;
    CWnd other;
    explicit CComboFixture(DWORD dwKind = CBS_DROPDOWNLIST, int nRows = 5)
    {
        parent.CreateParent(CRect(100, 100, 500, 400));
        combo.Create(WS_CHILD | WS_VISIBLE | dwKind, CRect(10, 10, 160, 40), &parent, 5);
        other.CreateEx(0, AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE, CRect(10, 200, 100, 220), &parent, 6);
        for (int i = 0; i < nRows; ++i) {
            CString s;
            s.Format("item %d", i);
            combo.AddString(s);
        }
        parent.Clear();
    }
    ~CComboFixture() { parent.DestroyWindow(); }
    CODListBox& List() { return *combo.GetDropDown()->GetList(); }
    void ClickButton()
    {
        combo.SendMessage(WM_COMMAND, MAKEWPARAM(ODCOMBO_BUTTON_ID, BN_CLICKED),
                          (LPARAM)combo.GetButtonWnd()->GetSafeHwnd());
    }
    // A key as the message loop hands it over: first to the drop-down's (or the field's) filter.
    BOOL Key(CWnd& target, UINT nKey, BOOL bAlt = FALSE)
    {
        MSG msg = {target.GetSafeHwnd(), bAlt ? (UINT)WM_SYSKEYDOWN : (UINT)WM_KEYDOWN, nKey, 0, GetMessageTime(), {}};
        return CWnd::WalkPreTranslateTree(parent.GetSafeHwnd(), &msg);
    }
    BOOL KeyInList(UINT nKey, BOOL bAlt = FALSE)
    {
        MSG msg = {List().GetSafeHwnd(), bAlt ? (UINT)WM_SYSKEYDOWN : (UINT)WM_KEYDOWN, nKey, 0, GetMessageTime(), {}};
        return combo.GetDropDown()->PreTranslateMessage(&msg);
    }
    CString Text() { return combo.GetWindowText(); }
};

CRect Client(CWnd& wnd)
{
    CRect rc;
    wnd.GetClientRect(&rc);
    return rc;
}

}  // namespace

TEST(ODComboBox, PartsLayoutAndSizes)
{
    CComboFixture f;
    char szClass[32] = "";
    GetClassNameA(f.combo.GetSafeHwnd(), szClass, sizeof(szClass));
    EXPECT_STREQ(szClass, "ODComboBox");
    EXPECT_EQ(Client(f.combo).Height(), 20);
    CRect rcButton;
    f.combo.GetButtonWnd()->GetWindowRect(&rcButton);
    f.combo.ScreenToClient(&rcButton);
    EXPECT_EQ(rcButton, CRect(Client(f.combo).right - 20, 0, Client(f.combo).right, 20));
    // A drop-down list has no visible edit; the drop-down is created hidden, as wide as the combo.
    EXPECT_FALSE(f.combo.GetEditWnd()->IsWindowVisible());
    EXPECT_FALSE(f.combo.GetDropDown()->IsWindowVisible());
    EXPECT_EQ(f.combo.GetDroppedWidth(), 150);
    EXPECT_EQ(f.combo.GetDroppedHeight(), 200);

    f.combo.SetItemHeight(-1, 24);
    EXPECT_EQ(Client(f.combo).Height(), 24);
    f.combo.SetButtonWidth(30);
    f.combo.GetButtonWnd()->GetWindowRect(&rcButton);
    EXPECT_EQ(rcButton.Width(), 30);
    CSize bars;
    f.combo.GetDropDown()->GetContainer()->GetBarSizes(bars);
    EXPECT_EQ(bars, CSize(30, 30));

    // Five 12-pixel rows: the drop height shrinks to 62, and is never raised again.
    f.combo.FitDropHeight();
    EXPECT_EQ(f.combo.GetDroppedHeight(), 62);
    f.combo.AddString("more");
    f.combo.FitDropHeight();
    EXPECT_EQ(f.combo.GetDroppedHeight(), 62);

    CComboFixture editable(CBS_DROPDOWN, 3);
    EXPECT_TRUE(editable.combo.GetEditWnd()->IsWindowVisible());
    CRect rcEdit;
    editable.combo.GetEditWnd()->GetWindowRect(&rcEdit);
    EXPECT_EQ(rcEdit.Width(), Client(editable.combo).Width() - 20);
    editable.combo.SetDroppedHeight(200);
    editable.combo.FitDropHeight();
    EXPECT_EQ(editable.combo.GetDroppedHeight(), 38);
}

TEST(ODComboBox, ButtonOpensAndClosesWithNotifications)
{
    CComboFixture f;
    f.ClickButton();
    EXPECT_TRUE(f.combo.GetDroppedState());
    EXPECT_TRUE(f.combo.GetDropDown()->IsWindowVisible());
    EXPECT_EQ(::GetFocus(), f.combo.GetDropDown()->GetSafeHwnd());  // the open list takes the keys
    EXPECT_EQ(f.parent.commands, (Codes{CBN_DROPDOWN}));
    // The list opens below the combo, left-aligned.
    CRect rcCombo, rcDrop;
    f.combo.GetWindowRect(&rcCombo);
    f.combo.GetDropDown()->GetWindowRect(&rcDrop);
    EXPECT_EQ(rcDrop, CRect(rcCombo.left, rcCombo.bottom, rcCombo.left + 150, rcCombo.bottom + 200));
    f.parent.Clear();
    f.ClickButton();
    EXPECT_FALSE(f.combo.GetDroppedState());
    EXPECT_FALSE(f.combo.GetDropDown()->IsWindowVisible());
    EXPECT_EQ(f.parent.commands, (Codes{CBN_SELENDOK, CBN_CLOSEUP}));

    // A click in the field of a drop-down list presses the button: the list opens on release.
    f.parent.Clear();
    f.combo.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    f.combo.GetButtonWnd()->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(1, 1));
    EXPECT_TRUE(f.combo.GetDroppedState());
    EXPECT_EQ(f.parent.commands, (Codes{CBN_DROPDOWN}));
    // A click on the combo while it is open closes it as a cancel, and the click is spent.
    f.parent.Clear();
    MSG msg = {f.combo.GetButtonWnd()->GetSafeHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, 0, GetMessageTime(), {}};
    EXPECT_TRUE(f.combo.PreTranslateMessage(&msg));
    EXPECT_FALSE(f.combo.GetDroppedState());
    EXPECT_EQ(f.parent.commands, (Codes{CBN_SELENDCANCEL, CBN_CLOSEUP}));
}

TEST(ODComboBox, KeysOpenChooseAndCancel)
{
    CComboFixture f;
    f.combo.SetCurSel(1);
    f.parent.Clear();
    // F4 and Alt+Down in the field open the list.
    EXPECT_TRUE(f.Key(*f.combo.GetEditWnd(), VK_F4));
    EXPECT_TRUE(f.combo.GetDroppedState());
    EXPECT_TRUE(f.KeyInList(VK_ESCAPE));
    EXPECT_FALSE(f.combo.GetDroppedState());
    EXPECT_FALSE(f.combo.GetDropDown()->IsWindowVisible());
    EXPECT_EQ(f.parent.commands, (Codes{CBN_DROPDOWN, CBN_SELENDCANCEL, CBN_CLOSEUP}));
    EXPECT_STREQ(f.Text(), "item 1");  // Escape leaves the field as it was
    // ... and the selection the mouse moved in the open list goes back.
    f.Key(*f.combo.GetEditWnd(), VK_F4);
    f.List().SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 3 * 12 + 3));
    EXPECT_EQ(f.combo.GetCurSel(), 3);
    f.KeyInList(VK_ESCAPE);
    EXPECT_EQ(f.combo.GetCurSel(), 1);

    f.parent.Clear();
    EXPECT_TRUE(f.Key(*f.combo.GetEditWnd(), VK_DOWN, TRUE));
    EXPECT_TRUE(f.combo.GetDroppedState());
    // Arrow keys move the choice, update the field and keep the list open.
    EXPECT_TRUE(f.KeyInList(VK_DOWN));
    EXPECT_TRUE(f.KeyInList(VK_DOWN));
    EXPECT_TRUE(f.combo.GetDroppedState());
    EXPECT_STREQ(f.Text(), "item 3");
    EXPECT_EQ(f.combo.GetCurSel(), 3);
    EXPECT_EQ(f.parent.commands, (Codes{CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELCHANGE}));
    // Enter chooses and closes: one CBN_SELCHANGE, then CBN_SELENDOK and CBN_CLOSEUP.
    f.parent.Clear();
    EXPECT_TRUE(f.KeyInList(VK_RETURN));
    EXPECT_FALSE(f.combo.GetDroppedState());
    EXPECT_EQ(f.parent.commands, (Codes{CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}));
    EXPECT_STREQ(f.Text(), "item 3");

    // Enter with the mouse resting on a row and nothing selected chooses that row.
    f.ClickButton();
    f.List().SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 4 * 12 + 3));
    f.List().SetSel(4, FALSE);
    ASSERT_EQ(f.List().GetCurSel(), -1);
    f.parent.Clear();
    f.KeyInList(VK_RETURN);
    EXPECT_STREQ(f.Text(), "item 4");
    EXPECT_EQ(f.parent.commands, (Codes{CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}));
}

TEST(ODComboBox, ClickOnARowChoosesAndFocusLossCancels)
{
    CComboFixture f(CBS_DROPDOWN);
    f.ClickButton();
    f.parent.Clear();
    f.List().SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 2 * 12 + 3));
    EXPECT_EQ(f.parent.commands, (Codes{CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}));
    EXPECT_STREQ(f.Text(), "item 2");
    EXPECT_FALSE(f.combo.GetDropDown()->IsWindowVisible());
    EXPECT_EQ(::GetFocus(), f.combo.GetEditWnd()->GetSafeHwnd());  // keys go back to the field

    // Focus moving to the drop-down's scroll bar keeps it open; elsewhere it cancels.
    f.ClickButton();
    f.parent.Clear();
    CWnd* pBar = f.combo.GetDropDown()->GetContainer()->GetScrollBar(1);
    ASSERT_NE(pBar, nullptr);
    f.combo.GetDropDown()->SendMessage(WM_KILLFOCUS, (WPARAM)pBar->GetSafeHwnd(), 0);
    EXPECT_TRUE(f.combo.GetDroppedState());
    f.combo.GetDropDown()->SendMessage(WM_KILLFOCUS, (WPARAM)f.List().GetSafeHwnd(), 0);
    EXPECT_TRUE(f.combo.GetDroppedState());
    f.other.SetFocus();
    EXPECT_EQ(::GetFocus(), f.other.GetSafeHwnd());  // the window clicked keeps the focus
    EXPECT_FALSE(f.combo.GetDroppedState());
    EXPECT_FALSE(f.combo.GetDropDown()->IsWindowVisible());
    EXPECT_EQ(f.parent.commands, (Codes{CBN_SELENDCANCEL, CBN_CLOSEUP}));
    EXPECT_STREQ(f.Text(), "item 2");

    // The click on the button that took the focus away does not open the list again.
    MSG msg = {f.combo.GetButtonWnd()->GetSafeHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, 0, (DWORD)GetMessageTime(), {}};
    EXPECT_TRUE(f.combo.PreTranslateMessage(&msg));
    msg.time += 1000;
    EXPECT_FALSE(f.combo.PreTranslateMessage(&msg));
}

TEST(ODComboBox, SelectionOperationsAndTextMessages)
{
    CComboFixture f(CBS_DROPDOWN);
    EXPECT_EQ(f.combo.SetCurSel(2), 2);
    EXPECT_EQ(f.parent.commands, (Codes{CBN_SELCHANGE}));
    EXPECT_STREQ(f.Text(), "item 2");
    EXPECT_EQ(f.combo.SendMessage(CB_GETCURSEL), 2);
    f.parent.Clear();
    EXPECT_EQ(f.combo.SendMessage(CB_SETCURSEL, (WPARAM)-1), 0);
    EXPECT_EQ(f.combo.SendMessage(CB_SETCURSEL, 5), 0);
    EXPECT_EQ(f.combo.GetCurSel(), 2);
    EXPECT_TRUE(f.parent.commands.empty());
    EXPECT_EQ(f.combo.SendMessage(CB_SETCURSEL, 4), 4);
    EXPECT_EQ(f.combo.SelectString(-1, "item 0"), 0);
    EXPECT_EQ(f.combo.SelectString(-1, "none"), -1);
    EXPECT_STREQ(f.Text(), "item 0");
    char szBuf[16];
    EXPECT_EQ(f.combo.GetLBText(3, szBuf), 6);
    EXPECT_STREQ(szBuf, "item 3");

    f.combo.SendMessage(WM_SETTEXT, 0, (LPARAM) "abcdef");
    char sz[4];
    EXPECT_EQ(f.combo.SendMessage(WM_GETTEXT, 4, (LPARAM)sz), 4);
    EXPECT_STREQ(sz, "abc");
    EXPECT_EQ(f.combo.SendMessage(WM_GETTEXTLENGTH), 6);
    f.combo.SendMessage(WM_SETTEXT, 0, 0);
    EXPECT_EQ(f.combo.SendMessage(WM_GETTEXTLENGTH), 0);
    // A password field gives nothing away and takes nothing.
    f.combo.GetEditWnd()->ModifyStyle(0, ES_PASSWORD);
    EXPECT_EQ(f.combo.SendMessage(WM_SETTEXT, 0, (LPARAM) "x"), 0);
    EXPECT_EQ(f.combo.SendMessage(WM_GETTEXT, 4, (LPARAM)sz), 0);
    EXPECT_EQ(f.combo.SendMessage(WM_GETTEXTLENGTH), 0);

    // Typing in the field is reported as CBN_EDITCHANGE.
    f.combo.GetEditWnd()->ModifyStyle(ES_PASSWORD, 0);
    f.parent.Clear();
    f.combo.SendMessage(WM_COMMAND, MAKEWPARAM(ODCOMBO_EDIT_ID, EN_CHANGE), (LPARAM)f.combo.GetEditWnd()->GetSafeHwnd());
    EXPECT_EQ(f.parent.commands, (Codes{CBN_EDITCHANGE}));

    // Without its window the combo answers with the values of a combo without a list.
    CODComboBox bare;
    EXPECT_EQ(bare.AddString("x"), -1);
    EXPECT_EQ(bare.GetCount(), 0);
    EXPECT_EQ(bare.GetCurSel(), -1);
    EXPECT_EQ(bare.GetTopIndex(), -1);
    EXPECT_EQ(bare.SetItemData(0, 1), -1);
}

TEST(ODComboBox, DropDownStaysInsideTheWorkArea)
{
    CComboFixture f;
    RECT rcWork;
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &rcWork, 0);
    // Near the bottom-right corner: the list opens above the combo, aligned to its right edge.
    f.combo.SetDroppedWidth(250);
    f.parent.MoveWindow(rcWork.right - 200, rcWork.bottom - 60, 200, 60);
    CRect rcCombo, rcDrop;
    f.combo.GetWindowRect(&rcCombo);
    f.combo.GetDroppedControlRect(&rcDrop);
    EXPECT_EQ(rcDrop.bottom, rcCombo.top);
    EXPECT_EQ(rcDrop.right, rcCombo.right);
    EXPECT_GE(rcDrop.top, rcWork.top);
    // Partly left of the work area: the list is moved in.
    f.parent.MoveWindow(rcWork.left - 60, rcWork.top + 10, 300, 60);
    f.combo.GetDroppedControlRect(&rcDrop);
    EXPECT_EQ(rcDrop.left, rcWork.left);
    f.combo.GetWindowRect(&rcCombo);
    EXPECT_EQ(rcDrop.top, rcCombo.bottom);
    // Opening places the window at that rectangle.
    f.ClickButton();
    CRect rcShown;
    f.combo.GetDropDown()->GetWindowRect(&rcShown);
    EXPECT_EQ(rcShown, rcDrop);
}

TEST(ODComboBox, DropDownLargerThanTheWorkAreaIsCutToIt)
{
    CComboFixture f;
    RECT rcWork;
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &rcWork, 0);
    CRect rcArea(rcWork);
    f.combo.SetDroppedWidth(rcArea.Width() + 300);
    f.combo.SetDroppedHeight(rcArea.Height() + 300);
    f.parent.MoveWindow(rcWork.left + 100, rcWork.top + 300, 300, 60);
    CRect rcDrop;
    f.combo.GetDroppedControlRect(&rcDrop);
    EXPECT_EQ(rcDrop, rcArea);
    f.ClickButton();
    CRect rcShown;
    f.combo.GetDropDown()->GetWindowRect(&rcShown);
    EXPECT_EQ(rcShown, rcArea);
}

TEST(ODComboBox, ListOpensAtTheCurrentItem)
{
    CComboFixture f(CBS_DROPDOWNLIST, 50);
    f.combo.SetCurSel(40);
    f.ClickButton();
    ASSERT_TRUE(f.combo.GetDroppedState());
    CRect rc;
    ASSERT_TRUE(f.List().GetItemRect(40, &rc));
    CRect rcClient = Client(f.List());
    rc.OffsetRect(0, -f.List().GetDeviceScrollPosition().y);
    EXPECT_GE(rc.top, rcClient.top);
    EXPECT_LE(rc.bottom, rcClient.bottom);
    EXPECT_GT(f.List().GetTopIndex(), 20);
}

TEST(ODComboBox, PaintsFieldItemDisabledAndOpenList)
{
    CComboFixture f;
    f.combo.SetBkColor(RGB(240, 250, 200));
    f.List().SetNormalBkColor(RGB(255, 255, 255), FALSE);
    f.List().SetSelBkColor(RGB(20, 60, 200), FALSE);
    f.combo.SetCurSel(2);
    auto countText = [&](COLORREF crText) {
        f.combo.Invalidate(TRUE);
        f.combo.UpdateWindow();
        HDC hdc = GetDC(f.combo.m_hWnd);
        int n = 0, nBk = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 100; ++x) {
                COLORREF c = GetPixel(hdc, x, y);
                n += c == crText;
                nBk += c == RGB(240, 250, 200);
            }
        ReleaseDC(f.combo.m_hWnd, hdc);
        EXPECT_GT(nBk, 1000);
        return n;
    };
    // Normal: the chosen item in the list's text colour over the field colour.
    EXPECT_GT(countText(f.List().GetNormalTextColor()), 5);
    // Disabled: greyed text, and the parts are disabled with it.
    f.combo.EnableWindow(FALSE);
    EXPECT_GT(countText(GetSysColor(COLOR_GRAYTEXT)), 5);
    EXPECT_FALSE(f.combo.GetButtonWnd()->IsWindowEnabled());
    f.combo.EnableWindow(TRUE);

    // Dropped: the list paints the row under the mouse in the highlight colour.
    f.ClickButton();
    f.List().SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 12 + 5));
    f.List().Invalidate(FALSE);
    f.List().UpdateWindow();
    HDC hdc = GetDC(f.List().m_hWnd);
    EXPECT_EQ(GetPixel(hdc, 120, 12 + 5), RGB(20, 60, 200));
    EXPECT_EQ(GetPixel(hdc, 120, 5), RGB(255, 255, 255));
    ReleaseDC(f.List().m_hWnd, hdc);
}

TEST(ODComboBox, DropButtonShowsNormalHotAndDisabledArrows)
{
    CComboFixture f;
    CWnd& button = *f.combo.GetButtonWnd();
    auto pixels = [&](COLORREF& crFace, COLORREF& crArrow) {
        button.Invalidate(FALSE);
        button.UpdateWindow();
        HDC hdc = GetDC(button.m_hWnd);
        crFace = GetPixel(hdc, 4, 2);
        crArrow = GetPixel(hdc, 10, 10);
        ReleaseDC(button.m_hWnd, hdc);
    };
    COLORREF crFace, crArrow;
    pixels(crFace, crArrow);
    EXPECT_EQ(crFace, GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(crArrow, GetSysColor(COLOR_BTNTEXT));
    // Hot: the lighter face of the pressed picture.
    button.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    COLORREF crHotFace, crHotArrow;
    pixels(crHotFace, crHotArrow);
    EXPECT_NE(crHotFace, crFace);
    EXPECT_EQ(crHotArrow, GetSysColor(COLOR_BTNTEXT));
    // Disabled: a grey arrow.
    f.combo.EnableWindow(FALSE);
    pixels(crFace, crArrow);
    EXPECT_EQ(crArrow, GetSysColor(COLOR_GRAYTEXT));
}

TEST(ODComboBox, ReplacesADialogsComboBox)
{
    CNotifyRecorder parent;
    parent.CreateParent();
    CWnd old;
    old.CreateEx(0, "COMBOBOX", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(20, 30, 180, 200), &parent, 77);
    old.SendMessage(CB_ADDSTRING, 0, (LPARAM) "first");
    old.SendMessage(CB_ADDSTRING, 0, (LPARAM) "second");
    CODComboBox combo;
    EXPECT_FALSE(combo.ReplaceDlgItem(78, &parent));
    ASSERT_TRUE(combo.ReplaceDlgItem(77, &parent));
    EXPECT_EQ(::GetDlgItem(parent.m_hWnd, 77), combo.m_hWnd);
    EXPECT_FALSE(::IsWindow(old.m_hWnd) && ::GetDlgCtrlID(old.m_hWnd) == 77 && old.m_hWnd != combo.m_hWnd);
    EXPECT_EQ(combo.GetCount(), 2);
    CString s;
    combo.GetLBText(1, s);
    EXPECT_STREQ(s, "second");
    EXPECT_TRUE(combo.IsDropDownList());
    CRect rc;
    combo.GetWindowRect(&rc);
    parent.ScreenToClient(&rc);
    EXPECT_EQ(rc.TopLeft(), CPoint(20, 30));

    // The same through dialog data exchange, for the twin with a list control.
    HWND hItem = CreateWindowExA(0, "COMBOBOX", "", WS_CHILD | CBS_DROPDOWN, 20, 80, 160, 100, parent.m_hWnd,
                                 (HMENU)88, nullptr, nullptr);
    ::SendMessageA(hItem, CB_ADDSTRING, 0, (LPARAM) "one");
    CDataExchange dx(&parent, FALSE);
    CODComboList list;
    DDX_ODControl(&dx, 88, &list);
    EXPECT_EQ(::GetDlgItem(parent.m_hWnd, 88), list.m_hWnd);
    EXPECT_FALSE(::IsWindow(hItem));
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_FALSE(list.IsDropDownList());
    parent.DestroyWindow();
}

TEST(ODComboBox, DestroyedWithItsWindowsAndDropDown)
{
    CNotifyRecorder parent;
    parent.CreateParent();
    HWND hCombo, hDrop, hEdit;
    {
        CODComboBox combo;
        ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 20), &parent, 3));
        combo.AddString("x");
        combo.OnDropButton(FALSE);
        hCombo = combo.m_hWnd;
        hDrop = combo.GetDropDown()->m_hWnd;
        hEdit = combo.GetEditWnd()->m_hWnd;
    }
    EXPECT_FALSE(::IsWindow(hCombo));
    EXPECT_FALSE(::IsWindow(hDrop));
    EXPECT_FALSE(::IsWindow(hEdit));
    parent.DestroyWindow();
}
