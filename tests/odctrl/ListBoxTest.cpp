// The owner-draw list box: its rows and their order, geometry and hit tests, the mouse and keyboard
// selection with the notifications they send, multiple and extended selection, themed painting of
// the highlighted row and owner-drawn rows.
#include "ComboTestWindows.h"
#include "DibCanvas.h"
#include "ODCtrl.h"
#include "ODListBox.h"
#include "QuonGTest.h"

namespace {

const COLORREF kBk = RGB(250, 250, 240);
const COLORREF kSelBk = RGB(10, 40, 160);
const COLORREF kText = RGB(0, 0, 0);
const COLORREF kSelText = RGB(255, 255, 255);

struct CListFixture
{
    CNotifyRecorder parent;
    CODListBox list;
    explicit CListFixture(DWORD dwStyle = 0, int nRows = 10, CODListBox* pList = nullptr)
    {
        parent.CreateParent();
        CODListBox& lb = pList ? *pList : list;
        lb.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE | dwStyle, CRect(0, 0, 120, 60), &parent, 7);
        for (int i = 0; i < nRows; ++i) {
            CString s;
            s.Format("row %d", i);
            lb.AddString(s, 100 + i);
        }
        lb.SetNormalBkColor(kBk, FALSE);
        lb.SetSelBkColor(kSelBk, FALSE);
        lb.SetSelTextColor(kSelText, FALSE);
        parent.Clear();
    }
    ~CListFixture() { parent.DestroyWindow(); }
    void Click(int y, UINT nFlags = 0)
    {
        list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON | nFlags, MAKELPARAM(10, y));
        list.SendMessage(WM_LBUTTONUP, nFlags, MAKELPARAM(10, y));
    }
    std::vector<int> Selected()
    {
        int items[32];
        int n = list.GetSelItems(32, items);
        return std::vector<int>(items, items + n);
    }
};

// Records what it is asked to draw.
class CRecordingListBox : public CODListBox
{
public:
    struct Call
    {
        UINT action, item, state;
        CRect rc;
        ULONG_PTR data;
    };
    std::vector<Call> calls;
    void DrawItem(LPDRAWITEMSTRUCT p) override
    {
        calls.push_back({p->itemAction, p->itemID, p->itemState, CRect(p->rcItem), p->itemData});
    }
    void MeasureItem(LPMEASUREITEMSTRUCT p) override { p->itemHeight = 10 + 5 * (p->itemID % 2); }
};

}  // namespace

TEST(ODListBox, RowsInsertFindDeleteAndSort)
{
    CListFixture f(0, 5);
    // The insertion returns the last index, not the insertion point.
    EXPECT_EQ(f.list.InsertString(0, "first"), 5);
    EXPECT_EQ(f.list.InsertString(99, "last"), 6);
    CString s;
    f.list.GetText(0, s);
    EXPECT_STREQ(s, "first");
    f.list.GetText(6, s);
    EXPECT_STREQ(s, "last");
    EXPECT_EQ(f.list.GetItemData(1), 100u);

    f.list.AddString("ABC");
    EXPECT_EQ(f.list.FindStringExact(-1, "abc"), -1);
    EXPECT_EQ(f.list.FindStringExact(-1, "ABC"), 7);
    EXPECT_EQ(f.list.FindStringExact(7, "ABC"), -1);  // the search starts after start and does not wrap
    EXPECT_EQ(f.list.FindStringExact(0, "first"), -1);

    ODLBITEM item = {};
    EXPECT_FALSE(f.list.GetItem(8, &item));
    EXPECT_TRUE(f.list.GetItem(7, &item));
    EXPECT_STREQ(item.text, "ABC");
    EXPECT_EQ(item.state, 0u);
    EXPECT_EQ(item.image, -1);

    EXPECT_EQ(f.list.DeleteString(0), 7);
    EXPECT_EQ(f.list.DeleteString(42), -1);
    f.list.GetText(0, s);
    EXPECT_STREQ(s, "row 0");
    EXPECT_EQ(f.list.SetItemData(42, 1), -1);

    f.list.Sort();
    f.list.GetText(0, s);
    EXPECT_STREQ(s, "ABC");
    f.list.GetText(6, s);
    EXPECT_STREQ(s, "row 4");

    f.list.ResetContent();
    EXPECT_EQ(f.list.GetCount(), 0);
    EXPECT_EQ(f.list.GetCurSel(), -1);
    EXPECT_EQ(f.list.GetTopIndex(), -1);
}

TEST(ODListBox, GeometryHitTestAndTopIndex)
{
    CListFixture f;
    EXPECT_EQ(f.list.GetItemHeight(0), 12);
    CRect rc;
    ASSERT_TRUE(f.list.GetItemRect(3, &rc));
    // The window's own vertical bar shows: rows span the client width.
    CRect rcClient;
    f.list.GetClientRect(&rcClient);
    EXPECT_LT(rcClient.right, 120);
    EXPECT_EQ(rc, CRect(0, 36, rcClient.right, 48));
    // A point on the line between rows 3 and 4 belongs to row 4.
    EXPECT_EQ(f.list.ItemFromPoint(5, 48), 4);
    EXPECT_EQ(f.list.ItemFromPoint(5, 47), 3);
    EXPECT_EQ(f.list.ItemFromPoint(5, 0), 0);
    EXPECT_EQ(f.list.GetTopIndex(), 0);

    // Scrolled to row 6: the rows below show and the hit test follows the scroll position.
    f.list.SetTopIndex(6);
    EXPECT_EQ(f.list.GetDeviceScrollPosition().y, 60);  // clamped: 120 total - 60 visible
    EXPECT_EQ(f.list.GetTopIndex(), 5);
    EXPECT_EQ(f.list.ItemFromPoint(5, 0), 5);
    EXPECT_EQ(f.list.ItemFromPoint(5, 59), 9);

    f.list.SetHorizontalExtent(300);
    ASSERT_TRUE(f.list.GetItemRect(0, &rc));
    EXPECT_EQ(rc.right, 300);

    // SetFont without redraw changes the drawing font, not the row height.
    CFont font;
    font.CreateFont(-20, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
    f.list.SetFont(&font, FALSE);
    LOGFONTA lf;
    f.list.GetLogFont(&lf);
    EXPECT_EQ(lf.lfHeight, -20);
    EXPECT_EQ(f.list.GetItemHeight(0), 12);
    f.list.SetFont(&font, TRUE);
    EXPECT_EQ(f.list.GetItemHeight(0), 20);
}

TEST(ODListBox, ClickAndKeysSelectAndNotifyInOrder)
{
    CListFixture f;
    f.Click(30);  // row 2
    EXPECT_EQ(f.list.GetCurSel(), 2);
    EXPECT_EQ(f.parent.commands, (std::vector<UINT>{ODLBN_LBUTTONDOWN, LBN_SELCHANGE}));
    f.parent.Clear();
    f.list.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(10, 30));
    EXPECT_EQ(f.parent.commands, (std::vector<UINT>{LBN_DBLCLK}));

    // Arrow keys move and wrap the selection.
    struct Step
    {
        UINT key;
        int expected;
    };
    f.list.SetCurSel(0);
    f.parent.Clear();
    for (Step s : {Step{VK_UP, 9}, Step{VK_DOWN, 0}, Step{VK_DOWN, 1}, Step{VK_LEFT, 1}}) {
        f.list.SendMessage(WM_KEYDOWN, s.key, 0);
        EXPECT_EQ(f.list.GetCurSel(), s.expected) << s.key;
        EXPECT_EQ(f.list.GetHotIndex(), s.expected) << s.key;
    }
    // A key that does not move the selection sends nothing.
    EXPECT_EQ(f.parent.commands, (std::vector<UINT>{LBN_SELCHANGE, LBN_SELCHANGE, LBN_SELCHANGE}));
    // Wrapping to the last row scrolls it into view.
    f.list.SetCurSel(0);
    f.list.SendMessage(WM_KEYDOWN, VK_UP, 0);
    EXPECT_EQ(f.list.GetTopIndex(), 5);

    // Without a selection VK_DOWN selects row 0; with notify cleared nothing is sent.
    f.list.SetSel(9, FALSE);
    f.list.SetNotify(FALSE);
    f.parent.Clear();
    f.list.SendMessage(WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(f.list.GetCurSel(), 0);
    EXPECT_TRUE(f.parent.commands.empty());

    // The mouse moves the highlight and the selection without a notification.
    f.list.SetNotify(TRUE);
    f.list.SetTopIndex(0);
    f.list.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(10, 15));
    EXPECT_EQ(f.list.GetHotIndex(), 1);
    EXPECT_EQ(f.list.GetCurSel(), 1);
    EXPECT_TRUE(f.parent.commands.empty());

    // SetCurSel outside the list clears the selection.
    EXPECT_EQ(f.list.SetCurSel(10), -1);
    EXPECT_EQ(f.list.GetCurSel(), -1);
}

TEST(ODListBox, EmptyListIgnoresKeysAndClicks)
{
    CListFixture f(0, 0);
    f.list.SendMessage(WM_KEYDOWN, VK_DOWN, 0);
    f.Click(5);
    EXPECT_EQ(f.list.GetCurSel(), -1);
    EXPECT_TRUE(f.parent.commands.empty());
    CDibCanvas canvas(120, 60, RGB(1, 2, 3));
    f.list.OnDraw(&canvas.dc);
    EXPECT_EQ(canvas.At(60, 5), kBk);
    EXPECT_EQ(canvas.At(60, 55), kBk);
}

TEST(ODListBox, MultipleAndExtendedSelection)
{
    {
        CListFixture f(LBS_MULTIPLESEL);
        f.Click(5);
        f.Click(30);
        f.Click(50);
        f.Click(5);  // toggles row 0 off
        EXPECT_EQ(f.Selected(), (std::vector<int>{2, 4}));
        EXPECT_EQ(f.list.GetSelCount(), 2);
        EXPECT_EQ(f.list.SetCurSel(1), -1);  // ignored in multiple-selection lists
        EXPECT_EQ(f.Selected(), (std::vector<int>{2, 4}));
        EXPECT_EQ(f.list.SelectString(-1, "row 7"), 7);
        EXPECT_EQ(f.Selected(), (std::vector<int>{2, 4, 7}));
    }
    {
        CListFixture f(LBS_EXTENDEDSEL);
        // Shift-click without an anchor selects from row 0.
        f.Click(30, MK_SHIFT);
        EXPECT_EQ(f.Selected(), (std::vector<int>{0, 1, 2}));
        f.Click(50);  // anchor 4
        f.Click(15, MK_SHIFT);
        EXPECT_EQ(f.Selected(), (std::vector<int>{1, 2, 3, 4}));
        f.Click(5, MK_CONTROL);  // toggles row 0 and moves the anchor there
        EXPECT_EQ(f.Selected(), (std::vector<int>{0, 1, 2, 3, 4}));
        f.Click(15, MK_CONTROL);
        EXPECT_EQ(f.Selected(), (std::vector<int>{0, 2, 3, 4}));
        f.Click(30, MK_SHIFT);
        EXPECT_EQ(f.Selected(), (std::vector<int>{1, 2}));
        // Deleting the anchor's row forgets the anchor.
        f.list.DeleteString(1);
        f.Click(30, MK_SHIFT);
        EXPECT_EQ(f.Selected(), (std::vector<int>{0, 1, 2}));
    }
}

TEST(ODListBox, PaintsTheHighlightedRowWithThemeColours)
{
    CListFixture f(0, 3);
    CDibCanvas canvas(120, 60, RGB(1, 2, 3));
    f.list.OnDraw(&canvas.dc);
    EXPECT_EQ(canvas.At(110, 6), kBk);
    EXPECT_EQ(canvas.At(110, 50), kBk);

    // The highlight follows the hot row; its text is drawn in the selected text colour.
    f.list.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(10, 15));
    f.list.OnDraw(&canvas.dc);
    EXPECT_EQ(canvas.At(110, 14), kSelBk);
    EXPECT_EQ(canvas.At(110, 6), kBk);
    int nSelText = 0, nText = 0;
    for (int y = 12; y < 24; ++y)
        for (int x = 0; x < 60; ++x)
            nSelText += canvas.At(x, y) == kSelText;
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 60; ++x)
            nText += canvas.At(x, y) == kText;
    EXPECT_GT(nSelText, 5);
    EXPECT_GT(nText, 5);

    // A background of CLR_NONE is not filled; an indent moves the row's fill.
    f.list.SetNormalBkColor(CLR_NONE, FALSE);
    f.list.SetIndent(30);
    CDibCanvas clear(120, 60, RGB(1, 2, 3));
    f.list.OnDraw(&clear.dc);
    EXPECT_EQ(clear.At(110, 50), RGB(1, 2, 3));
    EXPECT_EQ(clear.At(20, 14), RGB(1, 2, 3));
    EXPECT_EQ(clear.At(40, 14), kSelBk);

    // A theme colour reaches a list that did not set its own.
    COLORREF crOld = CODListBox::s_crSelBk;
    CODListBox::s_crSelBk = RGB(0, 200, 0);
    f.list.ApplyTheme();
    f.list.OnDraw(&clear.dc);
    EXPECT_EQ(clear.At(40, 14), RGB(0, 200, 0));
    CODListBox::s_crSelBk = crOld;

    // The window's own paint shows the same (scroll position applied).
    f.list.Invalidate(FALSE);
    f.list.UpdateWindow();
    HDC hdc = GetDC(f.list.m_hWnd);
    EXPECT_EQ(GetPixel(hdc, 40, 14), RGB(0, 200, 0));
    ReleaseDC(f.list.m_hWnd, hdc);
}

TEST(ODListBox, OwnerDrawnRowsAreMeasuredAndHandedToDrawItem)
{
    CRecordingListBox list;
    CListFixture f(LBS_OWNERDRAWVARIABLE, 6, &list);
    // Heights 10, 15, 10, 15, ...: the rows fill 60 pixels from the top after four and a bit.
    EXPECT_EQ(list.GetItemHeight(0), 10);
    EXPECT_EQ(list.GetItemHeight(1), 15);
    CRect rc;
    list.GetItemRect(2, &rc);
    EXPECT_EQ(rc.top, 25);
    EXPECT_EQ(list.ItemFromPoint(3, 25), 2);
    list.SetSel(1, TRUE);
    list.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(3, 40));  // row 3 hot and selected
    list.calls.clear();
    CDibCanvas canvas(120, 60);
    list.OnDraw(&canvas.dc);
    CRect rcClient;
    list.GetClientRect(&rcClient);
    ASSERT_EQ(list.calls.size(), 6u);  // the background, then rows 0..4 (row 4 partly visible)
    EXPECT_EQ(list.calls[0].action, (UINT)ODA_DRAWENTIRE);
    EXPECT_EQ(list.calls[0].rc, CRect(0, 0, rcClient.right, 60));
    EXPECT_EQ(list.calls[1].item, 0u);
    EXPECT_EQ(list.calls[1].action, (UINT)ODA_SELECT);
    EXPECT_EQ(list.calls[4].item, 3u);
    EXPECT_EQ(list.calls[4].state, (UINT)(ODS_SELECTED | ODS_HOTLIGHT));
    EXPECT_EQ(list.calls[4].rc, CRect(0, 35, rcClient.right, 50));
    EXPECT_EQ(list.calls[4].data, 103u);
    EXPECT_EQ(list.calls[2].state, 0u);  // the mouse-over moved the selection away from row 1
    list.SetItemHeight(0, 30);
    list.GetItemRect(1, &rc);
    EXPECT_EQ(rc.top, 30);
    EXPECT_EQ(list.GetTotalSize().cy, 30 + 15 + 10 + 15 + 10 + 15);
}

TEST(ODListBox, MarksAndThemeReload)
{
    CListFixture f(0, 2);
    EXPECT_EQ((INT_PTR)GetPropA(f.list.m_hWnd, "ODCtrl"), 4096);
    EXPECT_EQ((INT_PTR)GetPropA(f.list.m_hWnd, "ODListBox"), 4102);
    COLORREF crOld = CODListBox::s_crNormalText;
    CODListBox::s_crNormalText = RGB(9, 8, 7);
    f.list.SendMessage(ChangeThemeMsg, 0, 0);
    EXPECT_EQ(f.list.GetNormalTextColor(), RGB(9, 8, 7));
    CODListBox::s_crNormalText = crOld;
}
