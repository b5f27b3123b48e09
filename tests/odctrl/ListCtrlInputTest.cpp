// The list control's input: clicks and key flags, notifications and their vetoes, keys, the wheel,
// scroll bars (own or a container's), header clicks and divider double-clicks, focus loss.
#include <vector>

#include "ODListCtrl.h"
#include "ListTestWindows.h"
#include "SBContainerWnd.h"
#include "QuonGTest.h"

namespace {

using CInputParent = CListNoteParent;

struct CInputFixture
{
    CInputParent parent;
    CODListCtrl list;
    explicit CInputFixture(DWORD dwListStyle = 0, int nRows = 30)
    {
        CreateTwoColumnList(parent, list, dwListStyle);
        for (int i = 0; i < nRows; ++i) {
            char sz[16];
            wsprintfA(sz, "%c%d", 'z' - i % 26, i);
            list.InsertItem(sz);
        }
    }
    ~CInputFixture() { parent.DestroyWindow(); }
    LPARAM At(int x, int nPos) { return MAKELPARAM(x, list.GetRowsRect().top + (nPos - list.GetTopIndex()) * 20 + 5); }
    void Click(int nPos, UINT nFlags = 0) { list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON | nFlags, At(20, nPos)); }
    std::vector<int> Selected()
    {
        std::vector<int> out(list.GetItemCount());
        out.resize(list.GetSelectedItems(out.data(), (int)out.size()));
        return out;
    }
};

}  // namespace

TEST(ODListInput, ClicksWithKeyFlags)
{
    CInputFixture f;
    f.Click(2);
    EXPECT_EQ(f.Selected(), (std::vector<int>{2}));
    EXPECT_EQ(f.list.GetFocusItem(), 2);
    f.Click(5, MK_SHIFT);
    EXPECT_EQ(f.Selected(), (std::vector<int>{2, 3, 4, 5}));
    f.Click(7, MK_CONTROL);
    EXPECT_EQ(f.Selected(), (std::vector<int>{2, 3, 4, 5, 7}));
    f.parent.m_notes.clear();
    f.Click(3, MK_CONTROL);  // a selected row: deselected, announced before and after
    EXPECT_EQ(f.Selected(), (std::vector<int>{2, 4, 5, 7}));
    EXPECT_EQ(f.parent.Count(ODLVN_SELCHANGING), 1);
    EXPECT_EQ(f.parent.Count(ODLVN_SELCHANGED), 1);
    f.Click(8, MK_SHIFT | MK_CONTROL);  // adds the range from the anchor (3)
    EXPECT_EQ(f.Selected(), (std::vector<int>{2, 3, 4, 5, 6, 7, 8}));

    // Below the last row: everything deselected, -2049 with item -2.
    CInputFixture g(0, 3);
    g.Click(1);
    g.parent.m_notes.clear();
    g.list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 180));
    EXPECT_TRUE(g.Selected().empty());
    ASSERT_EQ(g.parent.Count(-2049), 1);
    EXPECT_EQ(g.parent.m_notes.back().item, -2);

    // A vetoed change is skipped.
    g.parent.m_nVetoCode = ODLVN_SELCHANGING;
    g.Click(2);
    EXPECT_TRUE(g.Selected().empty());
}

TEST(ODListInput, RightClickAndDoubleClick)
{
    CInputFixture f;
    f.Click(1);
    f.Click(2, MK_CONTROL);
    f.list.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, f.At(20, 2));
    EXPECT_EQ(f.Selected(), (std::vector<int>{1, 2}));  // a selected row keeps the selection
    f.list.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, f.At(20, 6));
    EXPECT_EQ(f.Selected(), (std::vector<int>{6}));
    EXPECT_EQ(f.parent.Count(-2061), 2);
    f.list.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, f.At(150, 4));
    ASSERT_EQ(f.parent.Count(-2050), 1);
    EXPECT_EQ(f.parent.m_notes.back().subItem, 1);
}

TEST(ODListInput, KeysMoveFocusAndSelection)
{
    CInputFixture f;
    f.Click(0);
    f.list.SendMessage(WM_KEYDOWN, VK_DOWN, 0);
    f.list.SendMessage(WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(f.list.GetFocusItem(), 2);
    EXPECT_EQ(f.Selected(), (std::vector<int>{2}));
    f.list.SendMessage(WM_KEYDOWN, VK_END, 0);
    EXPECT_EQ(f.list.GetFocusItem(), 29);
    CRect rc;
    EXPECT_TRUE(f.list.GetItemRect(f.list.DisplayToData(29), 0, 0, &rc));  // scrolled into view
    f.list.SendMessage(WM_KEYDOWN, VK_HOME, 0);
    EXPECT_EQ(f.list.GetFocusItem(), 0);
    EXPECT_EQ(f.list.GetTopIndex(), 0);
    f.list.SendMessage(WM_KEYDOWN, VK_SPACE, 0);
    EXPECT_TRUE(f.Selected().empty());
    EXPECT_EQ(f.list.SendMessage(WM_GETDLGCODE) & DLGC_WANTALLKEYS, (LRESULT)DLGC_WANTALLKEYS);
    // A vetoed key does nothing.
    f.parent.m_nVetoCode = -2059;
    f.list.SendMessage(WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(f.list.GetFocusItem(), 0);
}

TEST(ODListInput, WheelAndScrollBars)
{
    CInputFixture f;
    f.list.SetTopIndex(10);
    SystemParametersInfoA(SPI_SETWHEELSCROLLLINES, 3, nullptr, 0);
    f.list.SendMessage(WM_SETTINGCHANGE, SPI_SETWHEELSCROLLLINES, 0);
    f.list.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, 240), 0);
    EXPECT_EQ(f.list.GetTopIndex(), 4);
    f.list.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)-120), 0);
    EXPECT_EQ(f.list.GetTopIndex(), 7);
    // The own vertical bar follows.
    EXPECT_EQ(::GetScrollPos(f.list.m_hWnd, SB_VERT), 7);
    f.list.SendMessage(WM_VSCROLL, SB_BOTTOM, 0);
    EXPECT_EQ(f.list.GetTopIndex(), 30 - f.list.GetCountPerPage());
    // Horizontal: an eighth of the client width, within the columns' width.
    f.list.SetColumnWidth(1, 400);
    CRect rcClient;
    f.list.GetClientRect(&rcClient);
    f.list.SendMessage(WM_HSCROLL, SB_LINERIGHT, 0);
    EXPECT_EQ(f.list.GetScrollX(), rcClient.Width() / 8);
    f.list.SendMessage(WM_HSCROLL, SB_RIGHT, 0);
    EXPECT_EQ(f.list.GetScrollX(), 500 - rcClient.Width());
}

TEST(ODListInput, ContainerBarsAndFocusLoss)
{
    CInputParent parent;
    parent.CreateEx(0, AfxRegisterWndClass(0), "parent", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0);
    CSBContainerWnd container;
    container.Create(CRect(0, 0, 300, 200), &parent, 3, WS_CHILD | WS_VISIBLE);
    CODListCtrl list;
    list.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), &container, 12);
    container.SetHostedWnd(&list);
    ODLVCOLUMN column;
    list.InsertColumn(0, column);
    list.ShowColumn(0, 0);
    list.SetRowHeight(20);
    for (int i = 0; i < 40; ++i)
        list.InsertItem("r");
    list.SendMessage(WM_VSCROLL, SB_PAGEDOWN, 0);
    EXPECT_TRUE(container.IsBarVisible(1));
    EXPECT_EQ(container.GetScrollPos(1), list.GetTopIndex());
    EXPECT_GT(list.GetTopIndex(), 0);
    EXPECT_FALSE(list.GetStyle() & WS_VSCROLL);

    list.SetFocus();
    parent.SetFocus();
    // The container passes the list's notifications on to its parent.
    EXPECT_EQ(parent.Count(-2067), 1);
    parent.DestroyWindow();
}

TEST(ODListInput, HeaderClickSortsAndDividerDoubleClickSizes)
{
    CInputFixture f(0, 3);
    NMHEADERA nm = {};
    nm.hdr.hwndFrom = f.list.GetHeaderCtrl()->m_hWnd;
    nm.hdr.code = HDN_ITEMCLICKA;
    nm.iItem = 0;
    f.list.SendMessage(WM_NOTIFY, 0, (LPARAM)&nm);
    EXPECT_EQ(f.list.GetItemText(f.list.DisplayToData(0), 0), "x2");
    f.list.SendMessage(WM_NOTIFY, 0, (LPARAM)&nm);  // again: descending
    EXPECT_EQ(f.list.GetItemText(f.list.DisplayToData(0), 0), "z0");
    // A veto of -2053 keeps the order; with the notification masked off the click always sorts.
    f.parent.m_nVetoCode = -2053;
    f.list.SendMessage(WM_NOTIFY, 0, (LPARAM)&nm);
    EXPECT_EQ(f.list.GetItemText(f.list.DisplayToData(0), 0), "z0");
    f.list.SetOption(6, ~(1u << 5));
    f.list.SendMessage(WM_NOTIFY, 0, (LPARAM)&nm);
    EXPECT_EQ(f.list.GetItemText(f.list.DisplayToData(0), 0), "x2");
    f.parent.m_nVetoCode = 0;

    // Divider double-click: 12 plus the widest text; the column record follows the header.
    int nWidest = 0;
    for (int i = 0; i < 3; ++i)
        nWidest = std::max(nWidest, f.list.GetStringWidth(f.list.GetItemText(i, 0)));
    nm.hdr.code = HDN_DIVIDERDBLCLICKA;
    f.parent.m_notes.clear();
    f.list.SendMessage(WM_NOTIFY, 0, (LPARAM)&nm);
    EXPECT_EQ(f.list.GetColumnWidth(0), 12 + nWidest);
    ODLVCOLUMN column;
    f.list.GetColumn(0, &column);
    EXPECT_EQ(column.width, 12 + nWidest);
    EXPECT_EQ(f.parent.Count(-2060), 1);
    EXPECT_GE(f.parent.Count(-2054), 1);
}

TEST(ODListInput, HeaderNotesCarryTheShortRecord)
{
    // -2053 and -2060 carry the model column right after the header, where a parent reading the
    // short record looks for it.
    CInputFixture f(0, 3);
    f.list.HideColumn(0);
    f.list.ShowColumn(0, 1);  // header item 1 shows model column 0, item 0 model column 1
    NMHEADERA nm = {};
    nm.hdr.hwndFrom = f.list.GetHeaderCtrl()->m_hWnd;
    for (UINT nCode : {(UINT)HDN_ITEMCLICKA, (UINT)HDN_DIVIDERDBLCLICKA}) {
        for (int nItem = 0; nItem < 2; ++nItem) {
            nm.hdr.code = nCode;
            nm.iItem = nItem;
            f.parent.m_notes.clear();
            f.list.SendMessage(WM_NOTIFY, 0, (LPARAM)&nm);
            ASSERT_FALSE(f.parent.m_notes.empty());
            const NMODLISTCTRL& note = f.parent.m_notes.front();
            EXPECT_EQ((int)note.hdr.code, nCode == (UINT)HDN_ITEMCLICKA ? ODLVN_COLUMNCLICK : ODLVN_DIVIDERDBLCLK);
            EXPECT_EQ(reinterpret_cast<const NMODLVCOLUMN*>(&note)->column, 1 - nItem);
        }
    }
}

TEST(ODListInput, RowsAddedAfterCreationUpdateTheBar)
{
    // A list filled after creation shows its vertical bar at once, with the whole range.
    CInputFixture f(0, 0);
    SCROLLINFO si = {sizeof(si), SIF_ALL};
    for (int i = 0; i < 30; ++i)
        f.list.InsertItem("row");
    ASSERT_TRUE(::GetScrollInfo(f.list.m_hWnd, SB_VERT, &si));
    EXPECT_EQ(si.nMax, 29);
    EXPECT_EQ((int)si.nPage, f.list.GetCountPerPage());
    EXPECT_TRUE(f.list.GetStyle() & WS_VSCROLL);
}

TEST(ODListInput, InsertAndDeleteKeepFocusAndAnchorOnTheirRows)
{
    CInputFixture f(0, 4);  // z0 y1 x2 w3
    f.Click(2);
    f.Click(3, MK_SHIFT);  // focus 3 (w3), anchor 2 (x2)
    ASSERT_EQ(f.list.GetFocusItem(), 3);
    ODLVITEM item;
    item.mask = ODLVIF_TEXT;
    item.iItem = 1;  // before y1
    item.pszText = const_cast<LPSTR>("new");
    ASSERT_EQ(f.list.InsertItem(&item), 1);
    // The new row stands where y1 stood in the display order.
    EXPECT_EQ(f.list.GetItemText(f.list.DisplayToData(1), 0), "new");
    EXPECT_EQ(f.list.GetItemText(f.list.DisplayToData(2), 0), "y1");
    EXPECT_EQ(f.list.GetFocusItem(), 4);
    EXPECT_EQ(f.list.GetItemText(f.list.DisplayToData(f.list.GetFocusItem()), 0), "w3");
    EXPECT_EQ(f.list.GetItemText(f.list.DisplayToData(f.list.GetAnchor()), 0), "x2");
    // Deleting a row above moves both back with their rows.
    ASSERT_TRUE(f.list.DeleteItem(0));
    EXPECT_EQ(f.list.GetItemText(f.list.DisplayToData(f.list.GetFocusItem()), 0), "w3");
    EXPECT_EQ(f.list.GetItemText(f.list.DisplayToData(f.list.GetAnchor()), 0), "x2");
    // Shift-click extends from the anchor that moved with its row.
    f.Click(0, MK_SHIFT);
    EXPECT_EQ(f.Selected(), (std::vector<int>{0, 1, 2}));
}

TEST(ODListInput, EnsureVisibleMovesTheBarAndCellFocusScrollsItsColumnIntoView)
{
    CInputFixture f(ODLVS_CELLFOCUS);
    ASSERT_TRUE(f.list.EnsureVisible(29));
    SCROLLINFO si = {sizeof(si), SIF_POS};
    ASSERT_TRUE(::GetScrollInfo(f.list.m_hWnd, SB_VERT, &si));
    EXPECT_EQ(f.list.GetTopIndex(), 30 - f.list.GetCountPerPage());
    EXPECT_EQ(si.nPos, f.list.GetTopIndex());
    // The list's own scroll access reads the same bar.
    SCROLLINFO own = {};
    ASSERT_TRUE(f.list.GetScrollInfo(SB_VERT, &own, SIF_POS));
    EXPECT_EQ(own.nPos, si.nPos);

    // Three columns of 150 pixels in a list about 280 wide: Right to the third scrolls it in whole,
    // Left back to the first scrolls back to the start.
    ODLVCOLUMN column;
    column.width = 150;
    f.list.InsertColumn(2, column);
    f.list.ShowColumn(2, 2);
    f.list.SetColumnWidth(0, 150);
    f.list.SetColumnWidth(1, 150);
    f.list.SetFocusItem(0, 0);
    CRect rcClient;
    f.list.GetClientRect(&rcClient);
    for (int i = 0; i < 2; ++i)
        f.list.SendMessage(WM_KEYDOWN, VK_RIGHT, 0);
    int nCol = -1;
    f.list.GetFocusItem(&nCol);
    EXPECT_EQ(nCol, 2);
    EXPECT_EQ(f.list.GetScrollX(), 450 - rcClient.Width());
    for (int i = 0; i < 2; ++i)
        f.list.SendMessage(WM_KEYDOWN, VK_LEFT, 0);
    EXPECT_EQ(f.list.GetScrollX(), 0);
}

TEST(ODListInput, WindowStyleChangesAreTheListsStyle)
{
    CInputFixture f;
    int nHeight = f.list.GetRowHeight();
    f.list.ModifyStyle(0, ODLVS_HGRID | ODLVS_SINGLESEL);
    EXPECT_EQ(f.list.GetListStyle() & (ODLVS_HGRID | ODLVS_SINGLESEL), (DWORD)(ODLVS_HGRID | ODLVS_SINGLESEL));
    EXPECT_EQ(f.list.GetRowHeight(), nHeight + 1);
    // Through the list's own call the row height follows once, not twice.
    f.list.ModifyListStyle(ODLVS_HGRID, 0);
    EXPECT_EQ(f.list.GetRowHeight(), nHeight);
    EXPECT_FALSE(f.list.GetStyle() & ODLVS_HGRID);
    f.list.ModifyListStyle(0, ODLVS_HGRID);
    EXPECT_EQ(f.list.GetRowHeight(), nHeight + 1);
    EXPECT_TRUE(f.list.GetStyle() & ODLVS_HGRID);
}
