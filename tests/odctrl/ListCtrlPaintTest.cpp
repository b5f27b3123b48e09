// The list control's painting: background, row colours from the colour table and the theme roles,
// disabled lists, empty-list text, check states, reserved image room, text ellipsis, grid lines and
// the window's own paint.
#include "DibCanvas.h"
#include "ODListCtrl.h"
#include "ListTestWindows.h"
#include "QuonGTest.h"

namespace {

// A two-column list with known background and text colours. The rows get empty texts so that no
// glyph covers a sampled pixel.
struct CPaintFixture
{
    CWnd parent;
    CODListCtrl list;
    explicit CPaintFixture(DWORD dwListStyle = 0, int nRows = 3)
    {
        CreateTwoColumnList(parent, list, dwListStyle);
        list.SetRoleColor(CODListCtrl::ODLC_BACKGROUND, RGB(250, 250, 250));
        list.SetRoleColor(CODListCtrl::ODLC_TEXT, RGB(0, 0, 200));
        for (int i = 0; i < nRows; ++i)
            list.InsertItem("");
    }
    ~CPaintFixture() { parent.DestroyWindow(); }
    // Assumes rows 20 pixels high, so it holds only while no row above has an extra height.
    int RowTop(int nPos) { return list.GetRowsRect().top + nPos * 20; }
    // Counts exact matches only, so blended edge pixels of smoothed text are left out. The right
    // and bottom edges are not included.
    int Count(CDibCanvas& canvas, const CRect& rc, COLORREF color)
    {
        int n = 0;
        for (int y = rc.top; y < rc.bottom; ++y)
            for (int x = rc.left; x < rc.right; ++x)
                n += canvas.At(x, y) == color;
        return n;
    }
};

}  // namespace

TEST(ODListPaint, BackgroundsRowColoursAndDisabled)
{
    CPaintFixture f;
    f.list.InsertColor(0, RGB(10, 200, 10));
    ODLVITEM item;
    item.mask = ODLVIF_BACKGROUND;
    item.iItem = 1;
    item.iSubItem = 0;
    // This is an index into the colour table filled above, not a colour.
    item.background = 0;
    f.list.SetItem(&item);
    // The canvas starts in a colour that no role uses, so a spot the list failed to paint would
    // show up in the checks.
    CDibCanvas canvas(300, 200, RGB(1, 1, 1));
    f.list.DrawList(&canvas.dc);
    EXPECT_EQ(canvas.At(150, f.RowTop(0) + 10), RGB(250, 250, 250));
    // x = 150 lies in the second column although the background was set on cell 0: the first
    // cell's colour covers the row.
    EXPECT_EQ(canvas.At(150, f.RowTop(1) + 10), RGB(10, 200, 10));
    EXPECT_EQ(canvas.At(150, 190), RGB(250, 250, 250));

    // A selected row without focus shows its selection only with style 0x0002.
    f.list.SetRoleColor(CODListCtrl::ODLC_BKSELECTEDNOFOCUS, RGB(200, 10, 10));
    f.list.SetItemStateByData(2, ODLVIS_SELECTED, ODLVIS_SELECTED);
    f.list.DrawList(&canvas.dc);
    EXPECT_EQ(canvas.At(150, f.RowTop(2) + 10), RGB(250, 250, 250));
    f.list.ModifyListStyle(0, ODLVS_SHOWSELALWAYS);
    f.list.DrawList(&canvas.dc);
    EXPECT_EQ(canvas.At(150, f.RowTop(2) + 10), RGB(200, 10, 10));

    f.list.SetRoleColor(CODListCtrl::ODLC_3DFACE, RGB(90, 90, 90));
    f.list.EnableWindow(FALSE);
    f.list.DrawList(&canvas.dc);
    EXPECT_EQ(canvas.At(150, 190), RGB(90, 90, 90));
    EXPECT_EQ(canvas.At(150, f.RowTop(0) + 10), RGB(90, 90, 90));
}

TEST(ODListPaint, EmptyListTextAndGridLines)
{
    CPaintFixture f(ODLVS_HGRID | ODLVS_VGRID, 0);
    // The text travels as a pointer inside the numeric option value.
    f.list.SetOption(3, (DWORD_PTR) "nothing here");
    CDibCanvas canvas(300, 200, RGB(1, 1, 1));
    f.list.DrawList(&canvas.dc);
    CRect band(0, f.RowTop(0) + 2, 200, f.RowTop(0) + 22);
    EXPECT_GT(f.Count(canvas, band, RGB(0, 0, 200)), 10);

    // Grid lines: along each row's bottom and each column's right edge.
    f.list.SetRoleColor(CODListCtrl::ODLC_GRID, RGB(0, 160, 0));
    f.list.InsertItem("");
    f.list.InsertItem("");
    CDibCanvas grid(300, 200, RGB(1, 1, 1));
    f.list.DrawList(&grid.dc);
    int nRowHeight = f.list.GetRowHeight();
    EXPECT_EQ(grid.At(50, f.RowTop(0) + nRowHeight - 1), RGB(0, 160, 0));
    // y = 190 is below both rows, so the column lines run on through the empty area. 99 and 199
    // are the last pixels of two columns 100 wide.
    EXPECT_EQ(grid.At(99, 190), RGB(0, 160, 0));
    EXPECT_EQ(grid.At(199, 190), RGB(0, 160, 0));
    EXPECT_EQ(grid.At(250, f.RowTop(0) + nRowHeight - 1), RGB(250, 250, 250));  // only across the columns
}

TEST(ODListPaint, CheckStatesImageRoomAndText)
{
    CPaintFixture f;
    CDibCanvas canvas(300, 60, RGB(255, 255, 255));
    ODLVITEM cell;
    cell.mask = ODLVIF_CHECK;
    cell.check = 6;
    CRect rc(0, 0, 40, 20);
    // The return value is the width taken up, here 8 pixels. State 6 draws in red, while state 1
    // further down leaves no red at all.
    EXPECT_EQ(f.list.DrawCellCheck(&canvas.dc, rc, cell), 8);
    EXPECT_GT(f.Count(canvas, CRect(0, 0, 10, 20), RGB(255, 0, 0)), 4);
    // Too narrow: nothing.
    CRect narrow(100, 0, 104, 20);
    EXPECT_EQ(f.list.DrawCellCheck(&canvas.dc, narrow, cell), 0);
    cell.check = 1;
    CRect rc2(50, 0, 90, 20);
    f.list.DrawCellCheck(&canvas.dc, rc2, cell);
    EXPECT_EQ(f.Count(canvas, CRect(50, 0, 60, 20), RGB(255, 0, 0)), 0);

    // An ellipsis text reports the cell width.
    CDibCanvas text(300, 60, RGB(255, 255, 255));
    char szLong[] = "a very long text that never fits";
    ODLVITEM tc;
    tc.mask = ODLVIF_TEXT;
    tc.pszText = szLong;
    CRect rcText(0, 0, 40, 20);
    // Selecting a stock font gives the bare canvas a defined font, since DrawCellText is called
    // here without DrawList.
    text.dc.SelectObject(CFont::FromHandle((HFONT)GetStockObject(DEFAULT_GUI_FONT)));
    EXPECT_EQ(f.list.DrawCellText(&text.dc, rcText, tc), 40);
    // Not one of the 260 x 20 pixels to the right of the cell may change, so the long text stays
    // within its cell.
    EXPECT_EQ(f.Count(text, CRect(40, 0, 300, 20), RGB(255, 255, 255)), 260 * 20);

    // A column that reserves image room starts the check after it, even without an image.
    CImageList images;
    images.Attach(ImageList_Create(16, 16, ILC_COLOR32, 1, 1));
    f.list.SetImageList(&images, nullptr);
    ODLVCOLUMN column;
    // The column is read first so that writing it back changes the flag and keeps its other
    // settings.
    f.list.GetColumn(0, &column);
    column.flags |= ODLVCF_IMAGEROOM;
    f.list.SetColumn(0, column);
    f.list.SetItemCheck(0, 0, 6);
    CDibCanvas row(300, 200, RGB(1, 1, 1));
    f.list.DrawList(&row.dc);
    int nTop = f.RowTop(0);
    // Image room: margin 6, 16 pixels, margin 6: the check box starts at 28.
    EXPECT_EQ(f.Count(row, CRect(0, nTop, 28, nTop + f.list.GetRowHeight()), RGB(255, 0, 0)), 0);
    EXPECT_GT(f.Count(row, CRect(28, nTop, 50, nTop + f.list.GetRowHeight()), RGB(255, 0, 0)), 4);
    // The image list is a local declared after the fixture and is destroyed first, so the control
    // must let go of it here.
    f.list.SetImageList(nullptr, nullptr);
}

TEST(ODListPaint, WindowPaintShowsRows)
{
    CPaintFixture f;
    f.list.InsertColor(0, RGB(10, 200, 10));
    ODLVITEM item;
    item.mask = ODLVIF_BACKGROUND;
    item.iItem = 0;
    item.iSubItem = 0;
    item.background = 0;
    f.list.SetItem(&item);
    f.list.Invalidate(TRUE);
    // Sends WM_PAINT at once. Without it the paint would wait for a message loop that the test
    // does not run, and GetPixel would read old pixels.
    f.list.UpdateWindow();
    HDC hdc = GetDC(f.list.m_hWnd);
    EXPECT_EQ(GetPixel(hdc, 150, f.RowTop(0) + 5), RGB(10, 200, 10));
    EXPECT_EQ(GetPixel(hdc, 150, f.RowTop(1) + 5), RGB(250, 250, 250));
    ReleaseDC(f.list.m_hWnd, hdc);
}

TEST(ODListPaint, RightAlignedTextKeepsTheMarginOnBothSides)
{
    CPaintFixture f;
    ODLVCOLUMN column;
    f.list.GetColumn(1, &column);
    column.flags |= 1;  // right-aligned
    f.list.SetColumn(1, column);
    f.list.SetItemText(0, 1, "888");
    CDibCanvas canvas(300, 200);
    f.list.DrawList(&canvas.dc);
    CRect rcCell, rcText;
    ASSERT_TRUE(f.list.GetItemRect(0, 1, 0, &rcCell));
    // Part 0 is the whole cell and part 3 its text area, whose right edge lies 6 pixels further
    // in.
    ASSERT_TRUE(f.list.GetItemRect(0, 1, 3, &rcText));
    EXPECT_EQ(rcText.right, rcCell.right - 6);
    // The text ends inside the text area: nothing in the margin, something just left of it.
    EXPECT_EQ(f.Count(canvas, CRect(rcText.right, rcCell.top, rcCell.right, rcCell.bottom), RGB(0, 0, 200)), 0);
    // A strip 8 pixels wide is enough to show that the text reaches the right edge rather than
    // standing at the left.
    EXPECT_GT(f.Count(canvas, CRect(rcText.right - 8, rcCell.top, rcText.right, rcCell.bottom), RGB(0, 0, 200)), 0);
}

namespace {

// Draws every extra-height area it is handed in red.
class CExtraAreaParent : public CWnd
{
public:
    int m_nAreas = 0;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_NOTIFY && (int)reinterpret_cast<NMHDR*>(lParam)->code == ODLVN_CUSTOMDRAW) {
            auto* pDraw = reinterpret_cast<NMODLVCUSTOMDRAW*>(lParam);
            // Sub-item -1 marks the extra area below a row's cells. Other custom draw requests get
            // 0 without being counted or painted.
            if (pDraw->nm.subItem == -1) {
                ++m_nAreas;
                HBRUSH hRed = CreateSolidBrush(RGB(255, 0, 0));
                FillRect(pDraw->hdc, &pDraw->rc, hRed);
                DeleteObject(hRed);
            }
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

}  // namespace

TEST(ODListPaint, ExtraHeightAreaIsTheParents)
{
    CExtraAreaParent parent;
    CODListCtrl list;
    CreateTwoColumnList(parent, list, 0);
    for (int i = 0; i < 3; ++i)
        list.InsertItem("");
    ODLVITEM item;
    item.mask = ODLVIF_EXTRAHEIGHT;
    item.iItem = 1;
    item.extraHeight = 10;
    ASSERT_TRUE(list.SetItem(&item));
    int top = list.GetRowsRect().top;
    CDibCanvas canvas(300, 200);
    list.DrawList(&canvas.dc);
    EXPECT_EQ(parent.m_nAreas, 1);
    // Rows 0 and 1 take 2 x 20 = 40 pixels, the extra area covers 40 to 49 and row 2 starts at 50.
    // The samples at 45 and 55 fall on either side of that border.
    EXPECT_EQ(canvas.At(50, top + 40 + 5), RGB(255, 0, 0));  // below row 1's cells
    EXPECT_NE(canvas.At(50, top + 40 + 15), RGB(255, 0, 0));  // row 2 starts after the extra area
    // Without per-row extra heights nothing is handed over.
    list.SetOption(ODLVO_ROWEXTRAHEIGHT, 0);
    CDibCanvas plain(300, 200);
    list.DrawList(&plain.dc);
    // The counter is not reset, so staying at 1 means the second drawing handed over no area.
    EXPECT_EQ(parent.m_nAreas, 1);
    // There is no fixture here, so the windows are destroyed by hand while both objects still
    // exist.
    parent.DestroyWindow();
}
