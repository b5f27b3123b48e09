// The list control's tree mode: insertion and traversal, expansion by mouse and keys, deletion with
// the children, sorting within parents, and the dotted tree lines by pixel.
#include <string>
#include <vector>

#include "DibCanvas.h"
#include "ListTestWindows.h"
#include "ODCtrl.h"
#include "ODListCtrl.h"
#include "QuonGTest.h"

namespace {

class CTreeParent : public CListNoteParent
{
public:
    CTreeParent() : CListNoteParent(true) {}
};

struct CTreeFixture
{
    CTreeParent parent;
    CODListCtrl list;
    CODListNode* a = nullptr;
    CODListNode* b = nullptr;
    explicit CTreeFixture(DWORD dwStyle = ODLVS_TREEONLY) { CreateTwoColumnList(parent, list, dwStyle); }
    ~CTreeFixture() { parent.DestroyWindow(); }
    CODListNode* Add(LPCSTR pszText, CODListNode* pParent, CODListNode* pAfter = ODLV_TREELAST)
    {
        ODLVITEM item;
        item.mask = ODLVIF_TEXT;
        item.pszText = const_cast<LPSTR>(pszText);
        return list.InsertTreeItem(&item, pParent, pAfter);
    }
    // "a" with children a0 a1 a2 (a0 inserted first in place, a1 sorted in), then "b".
    void Build()
    {
        a = Add("a", ODLV_TREEROOT);
        b = Add("b", ODLV_TREEROOT);
        Add("a2", a);
        Add("a0", a, ODLV_TREEFIRST);
        Add("a1", a, ODLV_TREESORT);
    }
    std::string Shown()
    {
        std::string s;
        for (int nPos = 0; nPos < list.GetItemCount() && list.DisplayToData(nPos) >= 0; ++nPos)
            s += std::string(list.GetItemText(list.DisplayToData(nPos), 0)) + " ";
        return s;
    }
    int Rows()
    {
        int n = 0;
        while (list.DisplayToData(n) >= 0)
            ++n;
        return n;
    }
    LPARAM At(int x, int nPos) { return MAKELPARAM(x, list.GetRowsRect().top + nPos * 20 + 5); }
};

}  // namespace

TEST(ODListTree, InsertionTraversalAndExpansion)
{
    CTreeFixture f;
    f.Build();
    EXPECT_EQ(f.Shown(), "a b ");  // collapsed: children hidden
    EXPECT_EQ(f.list.GetItemStateByData(f.a->nItem) & (ODLVIS_CHILDREN | ODLVIS_EXPANDED), (UINT)ODLVIS_CHILDREN);
    ASSERT_TRUE(f.list.Expand(f.a, ODLVE_EXPAND));
    EXPECT_EQ(f.Shown(), "a a0 a1 a2 b ");
    ODLVITEM row;
    row.iItem = f.list.DisplayToData(1);
    ASSERT_TRUE(f.list.GetItem(&row));
    EXPECT_EQ(row.indent, 2);

    CODListNode* a0 = f.list.GetNextNode(f.a, ODLVGN_CHILD);
    ASSERT_NE(a0, nullptr);
    EXPECT_EQ(f.list.GetItemText(a0->nItem, 0), "a0");
    CODListNode* a1 = f.list.GetNextNode(a0, ODLVGN_NEXT);
    EXPECT_EQ(f.list.GetItemText(a1->nItem, 0), "a1");
    EXPECT_EQ(f.list.GetNextNode(a1, ODLVGN_PREVIOUS), a0);
    EXPECT_EQ(f.list.GetNextNode(a1, ODLVGN_PARENT), f.a);
    EXPECT_EQ(f.list.GetNextNode(a1, ODLVGN_ROOT), f.a);
    EXPECT_EQ(f.list.GetNextNode(f.a, ODLVGN_PARENT), nullptr);
    EXPECT_EQ(f.list.GetChildCount(f.a, FALSE), 3);
    EXPECT_EQ(f.list.GetChildCount(nullptr, TRUE), 5);
    f.list.SetFocusItem(2, -1);
    EXPECT_EQ(f.list.GetNextNode(nullptr, ODLVGN_FOCUSED), a1);

    // Collapsing hands the focus to the parent and drops the children's selection.
    f.list.SelectItem(3, 2, TRUE, FALSE, FALSE, FALSE);
    EXPECT_EQ(f.list.GetSelectedList().size(), 2u);
    ASSERT_TRUE(f.list.Expand(f.a, ODLVE_TOGGLE));
    EXPECT_EQ(f.Shown(), "a b ");
    EXPECT_TRUE(f.list.GetSelectedList().empty());
    EXPECT_EQ(f.list.GetFocusItem(), 0);
    EXPECT_FALSE(f.list.Expand(f.b, ODLVE_EXPAND));  // no children

    // A flat insertion is refused with style 0x8000; a node of another list is refused as parent.
    EXPECT_EQ(f.list.InsertItem("x"), -2);
    CODListNode foreign;
    EXPECT_EQ(f.Add("x", &foreign), nullptr);
    CTreeFixture flat(0);
    EXPECT_EQ(flat.Add("x", ODLV_TREEROOT), nullptr);
}

TEST(ODListTree, MouseExpandsByTheButtonAndDoubleClick)
{
    CTreeFixture f;
    f.Build();
    // The button sits in the first row height of a top-level row.
    f.list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, f.At(10, 0));
    EXPECT_EQ(f.Shown(), "a a0 a1 a2 b ");
    EXPECT_EQ(f.parent.Count(ODLVN_ITEMEXPANDING), 1);
    ASSERT_EQ(f.parent.Count(ODLVN_ITEMEXPANDED), 1);
    EXPECT_EQ(f.parent.m_notes.back().node, f.a);
    EXPECT_EQ(f.parent.Count(ODLVN_LBUTTONDOWN), 0);  // the button click does nothing else
    EXPECT_TRUE(f.list.GetSelectedList().empty());
    // A veto keeps the row as it is.
    f.parent.m_nVetoCode = ODLVN_ITEMEXPANDING;
    f.list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, f.At(10, 0));
    EXPECT_EQ(f.Shown(), "a a0 a1 a2 b ");
    f.parent.m_nVetoCode = 0;
    // A click beside the button selects the row.
    f.list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, f.At(40, 0));
    EXPECT_EQ(f.list.GetSelectedList(), (std::vector<int>{f.a->nItem}));
    // Double click toggles a row with children; a row without children stays.
    f.list.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, f.At(40, 0));
    EXPECT_EQ(f.Shown(), "a b ");
    f.list.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, f.At(40, 1));
    EXPECT_EQ(f.Shown(), "a b ");
    // A vetoed double click goes to the default procedure only.
    f.parent.m_nVetoCode = ODLVN_DBLCLK;
    f.list.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, f.At(40, 0));
    EXPECT_EQ(f.Shown(), "a b ");
}

TEST(ODListTree, KeysExpandCollapseAndWalk)
{
    CTreeFixture f;
    f.Build();
    f.list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, f.At(40, 0));  // focus on "a"
    f.list.SendMessage(WM_KEYDOWN, VK_RIGHT, 0);
    EXPECT_EQ(f.Shown(), "a a0 a1 a2 b ");
    EXPECT_EQ(f.list.GetFocusItem(), 0);
    f.list.SendMessage(WM_KEYDOWN, VK_RIGHT, 0);  // to the first child
    EXPECT_EQ(f.list.GetFocusItem(), 1);
    f.list.SendMessage(WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(f.list.GetFocusItem(), 2);
    f.list.SendMessage(WM_KEYDOWN, VK_LEFT, 0);  // a leaf: to the parent
    EXPECT_EQ(f.list.GetFocusItem(), 0);
    EXPECT_EQ(f.list.GetSelectedList(), (std::vector<int>{f.a->nItem}));
    f.list.SendMessage(WM_KEYDOWN, VK_LEFT, 0);  // collapses
    EXPECT_EQ(f.Shown(), "a b ");
    f.list.SendMessage(WM_KEYDOWN, VK_LEFT, 0);  // a collapsed top-level row stays
    EXPECT_EQ(f.list.GetFocusItem(), 0);
    EXPECT_EQ(f.Shown(), "a b ");
}

TEST(ODListTree, DeleteTakesTheChildrenAndSortKeepsParents)
{
    CTreeFixture f;
    f.Build();
    f.list.Expand(f.a, ODLVE_EXPAND);
    f.list.SortItems(0, FALSE);
    EXPECT_EQ(f.Shown(), "b a a2 a1 a0 ");
    f.list.SortItems(0, TRUE);
    EXPECT_EQ(f.Shown(), "a a0 a1 a2 b ");
    f.parent.m_notes.clear();
    ASSERT_TRUE(f.list.DeleteItem(f.a->nItem));
    EXPECT_EQ(f.parent.Count(ODLVN_DELETEITEM), 4);
    EXPECT_EQ(f.Shown(), "b ");
    EXPECT_EQ(f.list.GetItemCount(), 1);
    EXPECT_EQ(f.b->nItem, 0);
    EXPECT_EQ(f.list.GetChildCount(nullptr, TRUE), 1);
    // The last child gone, its parent loses the button.
    CODListNode* c = f.Add("c", f.b);
    f.list.Expand(f.b, ODLVE_EXPAND);
    f.list.DeleteItem(c->nItem);
    EXPECT_EQ(f.list.GetItemStateByData(f.b->nItem) & (ODLVIS_CHILDREN | ODLVIS_EXPANDED), 0u);
}

TEST(ODListTree, DottedLinesByPixel)
{
    auto blackIn = [](CDibCanvas& canvas, int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += canvas.At(x, y) == RGB(0, 0, 0);
        return n;
    };
    for (DWORD dwStyle : {(DWORD)ODLVS_TREE, (DWORD)ODLVS_TREEONLY}) {
        CTreeFixture f(dwStyle);
        for (int i = 0; i < 3; ++i)
            f.Add("", ODLV_TREEROOT);  // three top-level rows without text
        int top = f.list.GetRowsRect().top;
        CDibCanvas before(300, 200);
        f.list.DrawList(&before.dc);
        EXPECT_EQ(blackIn(before, 0, top, 20, top + 60), 0);
        f.list.SetTreeLines(TRUE);
        CDibCanvas after(300, 200);
        f.list.DrawList(&after.dc);
        if (dwStyle == ODLVS_TREE) {
            EXPECT_EQ(blackIn(after, 0, top, 20, top + 60), 0);  // 0x4000 alone never draws them
            continue;
        }
        // First row: the horizontal line from x 28 towards 10 at the row's middle, the first point
        // undrawn; 18 points, so the vertical line at x 10 starts undrawn as well.
        EXPECT_NE(after.At(28, top + 10), RGB(0, 0, 0));
        EXPECT_EQ(after.At(27, top + 10), RGB(0, 0, 0));
        EXPECT_EQ(after.At(11, top + 10), RGB(0, 0, 0));
        EXPECT_NE(after.At(10, top), RGB(0, 0, 0));
        EXPECT_EQ(after.At(10, top + 1), RGB(0, 0, 0));
        // Its vertical line ends 10 pixels below the next sibling's top: points top .. top + 29.
        EXPECT_EQ(blackIn(after, 10, top, 11, top + 30), 15);
        // The last row gets only its horizontal line: nothing below its middle.
        EXPECT_EQ(blackIn(after, 0, top + 51, 20, top + 60), 0);
        EXPECT_GT(blackIn(after, 11, top + 50, 29, top + 51), 0);

        // A parent's button stays readable over the vertical line that crosses it: expanded, a minus.
        CODListNode* pFirst = f.list.GetNextNode(nullptr, ODLVGN_CHILD);
        f.Add("", pFirst);
        f.list.Expand(pFirst, ODLVE_EXPAND);
        CDibCanvas button(300, 200);
        f.list.DrawList(&button.dc);
        EXPECT_EQ(button.At(10, top + 10), f.list.GetRoleColor(CODListCtrl::ODLC_TEXT));  // the minus
        for (int y : {top + 7, top + 8, top + 12, top + 13})
            EXPECT_EQ(button.At(10, y), f.list.GetRoleColor(CODListCtrl::ODLC_BACKGROUND)) << y;
        f.list.Expand(pFirst, ODLVE_COLLAPSE);

        // A list's own line colour, until the next theme change.
        f.list.SetThemeColor(8, RGB(255, 0, 0), TRUE);
        CDibCanvas red(300, 200);
        f.list.DrawList(&red.dc);
        EXPECT_EQ(red.At(27, top + 10), RGB(255, 0, 0));
        f.list.SendMessage(ChangeThemeMsg, 0, 0);
        CDibCanvas again(300, 200);
        f.list.DrawList(&again.dc);
        EXPECT_EQ(again.At(27, top + 10), RGB(0, 0, 0));
    }
}
