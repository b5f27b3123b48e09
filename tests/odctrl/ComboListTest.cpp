// The combo box with a list-control drop-down: its rows, choices by click, arrow keys and Enter with
// the CBN_ notifications in order, the drop-down's scroll bars and focus loss, and the list control's
// other notifications passed on to the combo's parent.
#include <string>

#include "ComboTestWindows.h"
#include "ODComboBox.h"
#include "ODComboList.h"
#include "ODCtrl.h"
#include "ODListCtrl.h"
#include "SBContainerWnd.h"
#include "QuonGTest.h"

namespace {

using Codes = std::vector<UINT>;

// Fixture for the tests below: a recording parent, the combo with rows "row 0" to "row 4", and a
// sibling window that can stand for focus going elsewhere. The members are destroyed after the
// destructor body, so the combo and sibling objects still exist while their windows go down with
// the parent.
struct CComboListFixture
{
    CNotifyRecorder parent;
    CODComboList combo;
    CWnd other;
    explicit CComboListFixture(DWORD dwKind = CBS_DROPDOWN)
    {
        parent.CreateParent(CRect(100, 100, 500, 400));
        combo.Create(WS_CHILD | WS_VISIBLE | dwKind, CRect(10, 10, 160, 40), &parent, 5);
        other.CreateEx(0, AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE, CRect(10, 200, 100, 220), &parent, 6);
        for (int i = 0; i < 5; ++i) {
            CString s;
            s.Format("row %d", i);
            combo.AddString(s);
        }
        // Whatever creating and filling the combo has recorded is dropped, so a test can compare
        // the whole log with its own notifications.
        parent.Clear();
    }
    ~CComboListFixture() { parent.DestroyWindow(); }
    CODListCtrl& List() { return *combo.GetDropDown()->GetList(); }
    // Sends the WM_COMMAND that a click on the drop button produces, then empties the log, so the
    // opening itself does not appear in a test's expected codes.
    void Open()
    {
        combo.SendMessage(WM_COMMAND, MAKEWPARAM(ODCOMBO_BUTTON_ID, BN_CLICKED),
                          (LPARAM)combo.GetButtonWnd()->GetSafeHwnd());
        parent.Clear();
    }
    // Clicks the vertical middle of a row, counted from the top of the rows area. With a row
    // height of 12, row 2 is hit at rc.top + 24 + 6. The row must be in view, as no scroll offset
    // is taken into account.
    void ClickRow(int nRow)
    {
        CRect rc = List().GetRowsRect();
        int y = rc.top + nRow * List().GetRowHeight() + List().GetRowHeight() / 2;
        List().SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(rc.left + 10, y));
        List().SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(rc.left + 10, y));
    }
    // Hands the key straight to the drop-down's message filter, which SendMessage would bypass.
    // TRUE means the filter consumed the key; a key it lets through is not sent on to the list.
    BOOL KeyInList(UINT nKey)
    {
        MSG msg = {List().GetSafeHwnd(), WM_KEYDOWN, nKey, 0, (DWORD)GetMessageTime(), {}};
        return combo.GetDropDown()->PreTranslateMessage(&msg);
    }
};

}  // namespace

TEST(ODComboList, RowsAreTheListControlsRows)
{
    CComboListFixture f;
    char szClass[32] = "";
    GetClassNameA(f.combo.GetSafeHwnd(), szClass, sizeof(szClass));
    EXPECT_STREQ(szClass, "ODComboList");
    ODLVCOLUMN column;
    // Column 0 is already there, although the fixture adds none.
    ASSERT_TRUE(f.List().GetColumn(0, &column));
    EXPECT_STREQ(column.title, "Column0");
    EXPECT_TRUE(f.List().IsColumnShown(0));

    EXPECT_EQ(f.combo.GetCount(), 5);
    EXPECT_EQ(f.combo.InsertString(0, "top"), 0);
    CString s;
    f.combo.GetLBText(0, s);
    EXPECT_STREQ(s, "top");
    // "top" at index 0 moved "row 4" from 4 to 5, which makes 6 the first index out of range.
    f.combo.GetLBText(5, s);
    EXPECT_STREQ(s, "row 4");
    EXPECT_EQ(f.combo.GetLBText(6, s), -1);
    // The result is the number of rows left, 6 - 1 = 5, not the index deleted.
    EXPECT_EQ(f.combo.DeleteString(0), 5);
    EXPECT_EQ(f.combo.DeleteString(9), -1);
    EXPECT_EQ(f.combo.SetItemData(2, 42), 0);
    EXPECT_EQ(f.combo.GetItemData(2), 42u);

    EXPECT_EQ(f.combo.SetCurSel(3), 3);
    EXPECT_EQ(f.combo.GetCurSel(), 3);
    EXPECT_STREQ(f.combo.GetWindowText(), "row 3");
    // A single code in the log also shows that the insertion, the deletions and the item data
    // above notified nothing.
    EXPECT_EQ(f.parent.commands, (Codes{CBN_SELCHANGE}));
    EXPECT_EQ(f.combo.SendMessage(CB_GETCURSEL), 3);
    // Index 5 is one past the last of the five rows; the message answers 0 here, not CB_ERR.
    EXPECT_EQ(f.combo.SendMessage(CB_SETCURSEL, 5), 0);

    f.parent.Clear();
    // The search is case-sensitive, begins after the given index and does not wrap round: from 1
    // it no longer finds "row 1" itself. A standard combo box differs on both points.
    EXPECT_EQ(f.combo.FindStringExact(-1, "ROW 1"), -1);
    EXPECT_EQ(f.combo.FindStringExact(-1, "row 1"), 1);
    EXPECT_EQ(f.combo.FindStringExact(1, "row 1"), -1);
    EXPECT_EQ(f.combo.SelectString(-1, "row 4"), 4);
    EXPECT_EQ(f.combo.GetCurSel(), 4);
    EXPECT_STREQ(f.combo.GetWindowText(), "row 4");
    EXPECT_EQ(f.parent.commands, (Codes{CBN_SELCHANGE}));
    EXPECT_EQ(f.combo.SetItemHeight(0, 24), 0);
    EXPECT_EQ(f.combo.GetItemHeight(0), 24);
    f.combo.ResetContent();
    EXPECT_EQ(f.combo.GetCount(), 0);

    // This combo has no window, so each call must answer with its failure or empty value.
    CODComboList bare;
    EXPECT_EQ(bare.AddString("x"), -1);
    EXPECT_EQ(bare.GetCount(), 0);
    EXPECT_EQ(bare.GetCurSel(), -1);
    EXPECT_EQ(bare.GetTopIndex(), -1);
    EXPECT_EQ(bare.DeleteString(0), -1);
}

TEST(ODComboList, ClickingARowChoosesIt)
{
    CComboListFixture f;
    f.Open();
    f.ClickRow(2);
    EXPECT_EQ(f.parent.commands, (Codes{CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}));
    EXPECT_STREQ(f.combo.GetWindowText(), "row 2");
    EXPECT_FALSE(f.combo.GetDroppedState());
    EXPECT_FALSE(f.combo.GetDropDown()->IsWindowVisible());

    // The row that is already chosen: one CBN_SELCHANGE all the same.
    f.Open();
    f.ClickRow(2);
    EXPECT_EQ(f.parent.commands, (Codes{CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}));
}

TEST(ODComboList, ArrowKeysAnnounceEachMoveAndEnterCloses)
{
    CComboListFixture f;
    // Starting from row 0, the two Down keys below end on row 2. Open() clears the CBN_SELCHANGE
    // this call may record.
    f.combo.SetCurSel(0);
    f.Open();
    // The arrow keys go to the list window itself, while Enter and Escape below go through the
    // drop-down's filter.
    f.List().SendMessage(WM_KEYDOWN, VK_DOWN, 0);
    f.List().SendMessage(WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_TRUE(f.combo.GetDroppedState());
    EXPECT_EQ(f.parent.commands, (Codes{CBN_SELCHANGE, CBN_SELCHANGE}));
    EXPECT_STREQ(f.combo.GetWindowText(), "row 2");
    // Enter chooses the row already announced: no second CBN_SELCHANGE for it.
    f.parent.Clear();
    EXPECT_TRUE(f.KeyInList(VK_RETURN));
    EXPECT_EQ(f.parent.commands, (Codes{CBN_SELENDOK, CBN_CLOSEUP}));
    EXPECT_FALSE(f.combo.GetDropDown()->IsWindowVisible());
    // Enter on a row not yet announced in this opening announces it first.
    f.Open();
    EXPECT_TRUE(f.KeyInList(VK_RETURN));
    EXPECT_EQ(f.parent.commands, (Codes{CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}));
    // Escape cancels and leaves the field alone.
    f.Open();
    EXPECT_TRUE(f.KeyInList(VK_ESCAPE));
    EXPECT_EQ(f.parent.commands, (Codes{CBN_SELENDCANCEL, CBN_CLOSEUP}));
    EXPECT_STREQ(f.combo.GetWindowText(), "row 2");
}

TEST(ODComboList, ScrollBarFocusKeepsItOpenOtherFocusCancels)
{
    CComboListFixture f;
    f.Open();
    CWnd* pBar = f.combo.GetDropDown()->GetContainer()->GetScrollBar(1);
    ASSERT_NE(pBar, nullptr);
    // WM_KILLFOCUS carries the window gaining the focus in wParam. Sending it directly tests the
    // decision without moving the real focus, once through the list and once through the
    // drop-down.
    f.List().SendMessage(WM_KILLFOCUS, (WPARAM)pBar->GetSafeHwnd(), 0);
    EXPECT_TRUE(f.combo.GetDroppedState());
    f.combo.GetDropDown()->SendMessage(WM_KILLFOCUS, (WPARAM)pBar->GetSafeHwnd(), 0);
    EXPECT_TRUE(f.combo.GetDroppedState());
    EXPECT_TRUE(f.parent.commands.empty());
    f.List().SendMessage(WM_KILLFOCUS, (WPARAM)f.other.GetSafeHwnd(), 0);
    EXPECT_FALSE(f.combo.GetDroppedState());
    EXPECT_FALSE(f.combo.GetDropDown()->IsWindowVisible());
    EXPECT_EQ(f.parent.commands, (Codes{CBN_SELENDCANCEL, CBN_CLOSEUP}));
}

TEST(ODComboList, OtherListNotificationsReachTheParent)
{
    CComboListFixture f;
    f.Open();
    NMODLISTCTRL nm = {};
    nm.hdr.hwndFrom = f.List().GetSafeHwnd();
    nm.hdr.idFrom = 0;
    nm.hdr.code = (UINT)ODLVN_RBUTTONDOWN;
    // Sent to the drop-down as the list control would notify it. The code must arrive at the
    // combo's parent exactly once, without closing the list or turning into a CBN_ code.
    f.combo.GetDropDown()->SendMessage(WM_NOTIFY, 0, (LPARAM)&nm);
    EXPECT_EQ(f.parent.notifies, (std::vector<int>{ODLVN_RBUTTONDOWN}));
    EXPECT_TRUE(f.combo.GetDroppedState());
    EXPECT_TRUE(f.parent.commands.empty());
}

TEST(ODComboList, MarksThemeReloadAndFocus)
{
    CComboListFixture f;
    EXPECT_EQ((INT_PTR)GetPropA(f.combo.m_hWnd, "ODCtrl"), 4096);
    EXPECT_EQ((INT_PTR)GetPropA(f.combo.m_hWnd, "ODComboBox"), 4106);
    // The theme-change message rereads the class values and applies them.
    ODComboTheme saved = CODComboList::s_theme;
    // s_theme is static and so shared by every CODComboList. The checks up to the restore are
    // EXPECTs, which do not leave the test on failure, so the saved values are put back either
    // way.
    CODComboList::s_theme.crBk = RGB(1, 2, 3);
    f.combo.SendMessage(ChangeThemeMsg, 0, 0);
    EXPECT_EQ(f.combo.GetBkColor(), RGB(1, 2, 3));
    EXPECT_EQ(CODComboBox::s_theme.crBk == RGB(1, 2, 3), FALSE);  // the twin keeps its own values
    CODComboList::s_theme = saved;

    // The focus given to the combo goes on to its field, announced as CBN_SETFOCUS.
    f.parent.Clear();
    f.combo.SetFocus();
    EXPECT_EQ(::GetFocus(), f.combo.GetEditWnd()->GetSafeHwnd());
    // An ASSERT, because front() on an empty vector is undefined. Only the first code is compared,
    // so others may follow it.
    ASSERT_FALSE(f.parent.commands.empty());
    EXPECT_EQ(f.parent.commands.front(), (UINT)CBN_SETFOCUS);
}

TEST(ODComboList, InsertTakesAShownPositionAndReportsARefusedText)
{
    CComboListFixture f;
    // Sorted backwards, position 1 shows "row 3" (data index 3).
    f.List().SortItems(0, FALSE);
    // The rows shown are 4, 3, 2, 1, 0; the new one goes between 4 and 3, so "row 3" moves to
    // position 2.
    EXPECT_EQ(f.combo.InsertString(1, "new"), 1);
    CString s;
    f.combo.GetLBText(1, s);
    EXPECT_STREQ(s, "new");
    f.combo.GetLBText(2, s);
    EXPECT_STREQ(s, "row 3");
    // Position -1 appends: six rows are present, so the new one gets index 6.
    EXPECT_EQ(f.combo.InsertString(-1, "end"), 6);
    f.combo.GetLBText(6, s);
    EXPECT_STREQ(s, "end");
    // A text the row cannot hold is refused, with no empty row left behind; a long double-byte text
    // is cut on a character.
    EXPECT_EQ(f.combo.AddString("a|b"), CB_ERR);
    EXPECT_EQ(f.combo.GetCount(), 7);
    std::string strLong;
    for (int i = 0; i < 200; ++i)
        strLong += "\xCD\xE6";
    // The text is 200 two-byte characters, 400 bytes. The 254 bytes kept are 127 whole characters;
    // a 255th would be half of the next one. The result 7 is the new row's index, following the
    // seven rows counted above.
    EXPECT_EQ(f.combo.AddString(strLong.c_str()), 7);
    f.combo.GetLBText(7, s);
    EXPECT_EQ(std::string(s), strLong.substr(0, 254));
}
