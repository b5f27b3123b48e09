// The list control's geometry: rows area under the header, item rectangles and their parts, scrolled
// rows, hit tests, fonts and row height, auto-sizing a column, the tree-lines switch.
#include "ODListCtrl.h"
#include "QuonGTest.h"

namespace {

struct CGeoFixture
{
    CWnd parent;
    CODListCtrl list;
    CGeoFixture(DWORD dwListStyle = 0)
    {
        INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_LISTVIEW_CLASSES};
        InitCommonControlsEx(&icc);
        parent.CreateEx(0, AfxRegisterWndClass(0), "parent", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0);
        list.Create(WS_CHILD | WS_VISIBLE | dwListStyle, CRect(0, 0, 300, 200), &parent, 12);
        for (int i = 0; i < 2; ++i) {
            ODLVCOLUMN column;
            column.width = 80;
            list.InsertColumn(i, column);
            list.ShowColumn(i, i);
        }
        list.SetRowHeight(20);
        for (int i = 0; i < 30; ++i) {
            char sz[16];
            wsprintfA(sz, "row %d", i);
            list.InsertItem(sz);
        }
    }
    ~CGeoFixture() { parent.DestroyWindow(); }
};

}  // namespace

TEST(ODListGeometry, CellAndTextRectangles)
{
    CGeoFixture f;
    CRect rcRows = f.list.GetRowsRect();
    CRect rcHeader;
    f.list.GetHeaderCtrl()->GetWindowRect(&rcHeader);
    EXPECT_EQ(rcRows.top, rcHeader.Height());
    EXPECT_EQ(rcRows.bottom, 200);

    CRect rc;
    ASSERT_TRUE(f.list.GetItemRect(2, 1, 0, &rc));
    EXPECT_EQ(rc, CRect(80, rcRows.top + 40, 160, rcRows.top + 60));
    // Part 4 runs from the first column to the end of the last one, less the margin, whatever column.
    ASSERT_TRUE(f.list.GetItemRect(2, 1, 4, &rc));
    EXPECT_EQ(rc.left, 6);
    EXPECT_EQ(rc.right, 160 - 6);
    ASSERT_TRUE(f.list.GetItemRect(2, 0, 3, &rc));
    EXPECT_EQ(rc, CRect(6, rcRows.top + 40, 74, rcRows.top + 60));
    ASSERT_TRUE(f.list.GetItemRect(2, -1, 0, &rc));
    // The whole rows area, which the vertical bar of 30 rows narrows.
    EXPECT_EQ(rc, CRect(0, rcRows.top + 40, rcRows.right, rcRows.top + 60));
    EXPECT_EQ(rcRows.right, 300 - GetSystemMetrics(SM_CXVSCROLL));
    EXPECT_FALSE(f.list.GetItemRect(2, -1, 1, &rc));
    EXPECT_FALSE(f.list.GetItemRect(2, 0, 1, &rc));  // no image
    EXPECT_FALSE(f.list.GetItemRect(2, 0, 7, &rc));

    // With an image and a check state the text moves right by both and their margins.
    CImageList images;
    images.Attach(ImageList_Create(16, 16, ILC_COLOR32, 1, 1));
    f.list.SetImageList(&images, nullptr);
    f.list.SetItemImage(2, 0, 0);
    f.list.SetItemCheck(2, 0, 1);
    EXPECT_EQ(f.list.GetRowHeight(), 20);
    ASSERT_TRUE(f.list.GetItemRect(2, 0, 1, &rc));
    EXPECT_EQ(rc.left, 6);
    EXPECT_EQ(rc.Width(), 16);
    ASSERT_TRUE(f.list.GetItemRect(2, 0, 2, &rc));
    EXPECT_EQ(rc.left, 6 + 16 + 6);
    EXPECT_EQ(rc.Width(), 8);
    ASSERT_TRUE(f.list.GetItemRect(2, 0, 3, &rc));
    EXPECT_EQ(rc.left, 6 + 16 + 6 + 8 + 6);
    // Hit test finds the parts.
    int nCol = -1, nPart = -1;
    EXPECT_EQ(f.list.HitTest(CPoint(10, rcRows.top + 45), &nCol, &nPart), 2);
    EXPECT_EQ(nCol, 0);
    EXPECT_EQ(nPart, 1);
    EXPECT_EQ(f.list.HitTest(CPoint(100, rcRows.top + 45), &nCol, &nPart), 2);
    EXPECT_EQ(nCol, 1);
    EXPECT_EQ(nPart, 3);
    EXPECT_EQ(f.list.HitTest(CPoint(200, rcRows.top + 45), &nCol, &nPart), 2);
    EXPECT_EQ(nCol, -1);
    f.list.SetImageList(nullptr, nullptr);
}

TEST(ODListGeometry, ScrolledRows)
{
    CGeoFixture f;
    CRect rcRows = f.list.GetRowsRect();
    f.list.SetTopIndex(5);
    CRect rc;
    EXPECT_FALSE(f.list.GetItemRect(2, 0, 0, &rc));
    ASSERT_TRUE(f.list.GetItemRectFromFirstRow(2, 0, 0, &rc));
    EXPECT_EQ(rc.top, rcRows.top - 60);
    EXPECT_FALSE(f.list.GetItemRect(29, 0, 0, &rc));
    ASSERT_TRUE(f.list.GetItemRectFromFirstRow(29, 0, 0, &rc));
    EXPECT_GT(rc.top, rcRows.bottom);
    ASSERT_TRUE(f.list.GetItemRect(5, 0, 0, &rc));
    EXPECT_EQ(rc.top, rcRows.top);
    // The horizontal position moves every rectangle left.
    f.list.SetScrollX(30);
    ASSERT_TRUE(f.list.GetItemRect(5, 1, 0, &rc));
    EXPECT_EQ(rc.left, 50);
    f.list.SetScrollX(0);

    int nPerPage = f.list.GetCountPerPage();
    EXPECT_EQ(nPerPage, rcRows.Height() / 20);
    EXPECT_TRUE(f.list.EnsureVisible(25));
    ASSERT_TRUE(f.list.GetItemRect(25, 0, 0, &rc));
    EXPECT_LE(rc.bottom, rcRows.bottom);
    EXPECT_TRUE(f.list.EnsureVisible(1));
    EXPECT_EQ(f.list.GetTopIndex(), 1);
    EXPECT_FALSE(f.list.EnsureVisible(30));
}

TEST(ODListGeometry, FontRowHeightAndAutoSize)
{
    CGeoFixture f;
    CFont font;
    font.CreatePointFont(120, "Arial");
    f.list.SendMessage(WM_SETFONT, (WPARAM)font.GetSafeHandle(), 0);
    LOGFONTA lf = {};
    font.GetLogFont(&lf);
    HDC hdc = GetDC(nullptr);
    HGDIOBJ hOld = SelectObject(hdc, font.GetSafeHandle());
    TEXTMETRICA tm = {};
    GetTextMetricsA(hdc, &tm);
    SelectObject(hdc, hOld);
    ReleaseDC(nullptr, hdc);
    EXPECT_EQ(f.list.GetRowHeight(), tm.tmHeight + tm.tmExternalLeading + 2);
    EXPECT_EQ(f.list.GetCheckWidth(), f.list.GetRowHeight() - 2);

    // Auto-size: margin, margin and the widest text.
    int nWidest = 0;
    for (int i = 0; i < 30; ++i)
        nWidest = std::max(nWidest, f.list.GetStringWidth(f.list.GetItemText(i, 0)));
    f.list.AutoSizeColumn(0);
    EXPECT_EQ(f.list.GetColumnWidth(0), 12 + nWidest);
    // A tree indent of the first displayed column counts.
    ODLVITEM item;
    item.mask = ODLVIF_INDENT;
    item.iItem = 3;
    item.iSubItem = 0;
    item.indent = 4;
    f.list.SetItem(&item);
    f.list.AutoSizeColumn(0);
    EXPECT_EQ(f.list.GetColumnWidth(0), std::max(12 + nWidest, 4 * f.list.GetRowHeight() + f.list.GetCellContentWidth(3, 0, FALSE)));

    // Without stored rows nothing is sized.
    CGeoFixture g;
    g.list.DeleteAllItems();
    g.list.AutoSizeColumn(0);
    EXPECT_EQ(g.list.GetColumnWidth(0), 80);
}

TEST(ODListGeometry, TopRowBandAndTreeLinesSwitch)
{
    CGeoFixture f(ODLVS_TOPROW);
    CRect rcTop = f.list.GetTopRowRect();
    EXPECT_EQ(rcTop.Height(), 20 + 2 * GetSystemMetrics(SM_CYFIXEDFRAME));
    EXPECT_EQ(f.list.GetRowsRect().top, rcTop.bottom);
    CRect rc;
    ASSERT_TRUE(f.list.GetItemRect(-1, 0, 0, &rc));
    EXPECT_EQ(rc.top, rcTop.top);
    EXPECT_EQ(f.list.HitTest(CPoint(10, rcTop.top + 2)), -1);

    f.list.UpdateWindow();
    ValidateRect(f.list.m_hWnd, nullptr);
    f.list.SetTreeLines(FALSE);
    EXPECT_FALSE(GetUpdateRect(f.list.m_hWnd, nullptr, FALSE));
    f.list.SetTreeLines(TRUE);
    EXPECT_TRUE(GetUpdateRect(f.list.m_hWnd, nullptr, FALSE));
    EXPECT_TRUE(f.list.GetTreeLines());
}

TEST(ODListGeometry, FirstColumnExtraStaysOffTheColumnsOwnWidth)
{
    CGeoFixture f;  // two 80-pixel columns
    f.list.SetFirstColumnExtra(30);
    CRect rc;
    ASSERT_TRUE(f.list.GetItemRect(0, 1, 0, &rc));
    EXPECT_EQ(rc.left, 110);  // the first column is drawn 30 pixels wider
    EXPECT_EQ(f.list.GetColumnWidth(0), 80);
    ODLVCOLUMN column;
    f.list.GetColumn(0, &column);
    EXPECT_EQ(column.width, 80);
    // Width changes keep the extra on top.
    f.list.SetColumnWidth(0, 60);
    EXPECT_EQ(f.list.GetColumnWidth(0), 60);
    ASSERT_TRUE(f.list.GetItemRect(0, 1, 0, &rc));
    EXPECT_EQ(rc.left, 90);
    // A divider drag on the header: the record takes the width less the extra.
    HDITEMA item = {HDI_WIDTH};
    item.cxy = 120;
    f.list.GetHeaderCtrl()->SetItem(f.list.GetHeaderCtrl()->OrderToIndex(0), &item);
    EXPECT_EQ(f.list.GetColumnWidth(0), 90);
    // The saved state never holds it.
    EXPECT_EQ(f.list.FormatColumnState(), "(2,2) 90 80 0 1");
    // Hidden, the extra moves to the column that is now first; shown again, it stays there.
    f.list.HideColumn(0);
    EXPECT_EQ(f.list.GetColumnWidth(0), 90);
    EXPECT_EQ(f.list.GetColumnWidth(1), 80);
    ASSERT_TRUE(f.list.GetItemRect(0, 1, 0, &rc));
    EXPECT_EQ(rc.Width(), 110);
    f.list.ShowColumn(0, 1);
    ASSERT_TRUE(f.list.GetItemRect(0, 0, 0, &rc));
    EXPECT_EQ(rc, CRect(110, rc.top, 200, rc.bottom));
    f.list.SetFirstColumnExtra(0);
    ASSERT_TRUE(f.list.GetItemRect(0, 0, 0, &rc));
    EXPECT_EQ(rc.left, 80);
}
