// The owner-draw header: column records, options, auto width and limits, its own column drag with the
// drop marker, fixed columns, fitting the columns to the parent, and painting.
#include <vector>

#include "DibCanvas.h"
#include "ODCtrl.h"
#include "ODHeaderCtrl.h"
#include "QuonGTest.h"

namespace {

// Records the begin and end of a column drag and answers both with m_lAnswer. Other messages,
// including the remaining notifications, go on to CWnd.
class CNotifyParent : public CWnd
{
public:
    std::vector<UINT> m_codes;
    // 0 lets the header reorder its columns itself. Any other answer to HDN_ENDDRAG leaves the
    // order to the parent.
    LRESULT m_lAnswer = 0;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_NOTIFY) {
            UINT nCode = reinterpret_cast<NMHDR*>(lParam)->code;
            if (nCode == HDN_BEGINDRAG || nCode == HDN_ENDDRAG) {
                m_codes.push_back(nCode);
                return m_lAnswer;
            }
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// A header along the top of a visible parent, with equal columns. The default four cover 0-49,
// 50-99, 100-149 and 150-199, and the x values in the drag tests count on that.
struct CHeaderFixture
{
    CNotifyParent parent;
    CODHeaderCtrl header;
    explicit CHeaderFixture(int nColumns = 4, int nWidth = 50, int nParentWidth = 400)
    {
        // Registers the common control classes for list views, header included. It has to come
        // before the header is created.
        INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_LISTVIEW_CLASSES};
        InitCommonControlsEx(&icc);
        parent.CreateEx(0, AfxRegisterWndClass(0), "parent", WS_POPUP | WS_VISIBLE, CRect(100, 100, 100 + nParentWidth, 300),
                        nullptr, 0);
        header.Create(WS_CHILD | WS_VISIBLE | HDS_DRAGDROP | HDS_BUTTONS, CRect(0, 0, nParentWidth, 24), &parent, 31);
        for (int i = 0; i < nColumns; ++i)
            Insert(i, nWidth, "col");
    }
    ~CHeaderFixture() { parent.DestroyWindow(); }
    // Inserts a column with left-aligned text and returns its index. The cast is needed because
    // the same structure also serves for reading text back; here the text is only read.
    int Insert(int nAt, int nWidth, const char* pszText)
    {
        HDITEMA item = {HDI_WIDTH | HDI_TEXT | HDI_FORMAT};
        item.cxy = nWidth;
        item.pszText = const_cast<char*>(pszText);
        item.fmt = HDF_STRING | HDF_LEFT;
        return header.InsertItem(nAt, &item);
    }
    int Width(int nColumn)
    {
        HDITEMA item = {HDI_WIDTH};
        header.GetItem(nColumn, &item);
        return item.cxy;
    }
    // The entry at a position is the index of the column shown there, from left to right: {1, 2,
    // 0, 3} means that column 0 stands third.
    std::vector<int> Order()
    {
        std::vector<int> order(header.GetItemCount());
        header.GetOrderArray(order.data(), (int)order.size());
        return order;
    }
    // The mouse messages are sent straight to the header at y = 10, inside its height of 24, so
    // the real cursor does not have to move.
    void Press(int x) { header.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, 10)); }
    void Move(int x) { header.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, 10)); }
    void Release(int x) { header.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(x, 10)); }
};

}  // namespace

TEST(ODHeaderCtrl, PropertiesOptionsAndRecords)
{
    CHeaderFixture f(0);
    EXPECT_EQ((INT_PTR)f.header.GetProp("ODCtrl"), 4096);
    EXPECT_EQ((INT_PTR)f.header.GetProp("ODHeaderCtrl"), 4108);
    // Codes 1 to 6 are accepted here, with 6 for the first and two packed words for the second.
    // Code 7 also exists and is tried in the fitting test.
    for (int nCode = 1; nCode <= 6; ++nCode)
        EXPECT_TRUE(f.header.SetOption(nCode, nCode == 1 ? 6 : nCode == 2 ? MAKELONG(8, 8) : 0)) << nCode;
    EXPECT_FALSE(f.header.SetOption(0, 1));
    EXPECT_FALSE(f.header.SetOption(8, 1));

    // Records follow inserts (at the clamped index) and deletes.
    f.Insert(0, 40, "a");
    f.Insert(1, 40, "b");
    ODHEADERCOLUMN rec;
    rec.flags = ODHC_NODRAG;
    rec.nData = 77;
    ASSERT_TRUE(f.header.SetColumnRecord(1, rec));
    // Inserting at 0 pushes the record of column 1 up to index 2, and deleting column 0 brings it
    // back to 1. Flags and data have to travel with their column.
    f.Insert(0, 40, "c");
    EXPECT_EQ(f.header.GetColumnRecordCount(), 3);
    EXPECT_EQ(f.header.GetColumnData(2), 77);
    EXPECT_EQ(f.header.GetColumnFlags(2), (UINT)ODHC_NODRAG);
    f.header.DeleteItem(0);
    EXPECT_EQ(f.header.GetColumnRecordCount(), 2);
    EXPECT_EQ(f.header.GetColumnData(1), 77);
    // Indexes outside the columns are answered with FALSE or 0.
    EXPECT_FALSE(f.header.GetColumnInfo(5, &rec));
    EXPECT_EQ(f.header.GetColumnData(-1), 0);
    // No marker has been shown yet, so there is no colour to report; the drag test below finds
    // red.
    EXPECT_EQ(f.header.GetDropMarkerColor(), (COLORREF)-1);
    f.header.SetSortColumn(1, TRUE);
    int bAscending = 0;
    EXPECT_EQ(f.header.GetSortColumn(&bAscending), 1);
    EXPECT_TRUE(bAscending);
}

TEST(ODHeaderCtrl, ColumnLimitsAndAutoWidth)
{
    CHeaderFixture f(3, 50);
    ODHEADERCOLUMN rec;
    rec.minWidth = 60;
    rec.maxWidth = 100;
    // The limits act at once on the present width: 50 is raised to the minimum of 60, and in the
    // next column 50 is cut to the maximum of 30.
    f.header.SetColumnInfo(0, &rec);
    EXPECT_EQ(f.Width(0), 60);
    rec.minWidth = 10;
    rec.maxWidth = 30;
    f.header.SetColumnInfo(1, &rec);
    EXPECT_EQ(f.Width(1), 30);

    // A fixed column reports its width as both limits.
    rec = ODHEADERCOLUMN();
    // The record was reset first, so the 50 reported as both limits comes from the column's width,
    // not from limits set earlier.
    rec.flags = ODHC_FIXEDWIDTH;
    f.header.SetColumnInfo(2, &rec);
    ODHEADERCOLUMN out;
    ASSERT_TRUE(f.header.GetColumnInfo(2, &out));
    EXPECT_EQ(out.minWidth, 50);
    EXPECT_EQ(out.maxWidth, 50);

    // Auto width: margin, text, margin; with arrow room also the arrow and a margin.
    CClientDC dc(&f.header);
    LOGFONTA lf = {};
    // The text is measured in the default GUI font, because its width differs from system to
    // system.
    GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof(lf), &lf);
    CFont font;
    font.CreateFontIndirect(&lf);
    dc.SelectObject(&font);
    int nText = dc.GetTextExtent("col", 3).cx;
    rec = ODHEADERCOLUMN();
    rec.flags = ODHC_AUTOWIDTH;
    f.header.SetColumnInfo(0, &rec);
    EXPECT_EQ(f.Width(0), 6 + nText + 6);
    rec.flags = ODHC_AUTOWIDTH | ODHC_ARROWROOM;
    f.header.SetColumnInfo(0, &rec);
    // Arrow room adds 8 for the arrow and 6 for its margin. A text 20 wide would give 32 without
    // it and 46 with it.
    EXPECT_EQ(f.Width(0), 6 + 8 + 6 + nText + 6);
}

TEST(ODHeaderCtrl, DragColumnOntoRightHalfOfAnother)
{
    CHeaderFixture f(4, 50);
    // Takes hold of column 0 in its middle, away from the dividers, where a press would start a
    // resize.
    f.Press(25);
    f.Move(130);  // the right half of column 2
    EXPECT_EQ(f.header.GetDropMode(), 0);
    // The index counts gaps between columns: the right half of column 2 means the gap behind it,
    // number 3.
    EXPECT_EQ(f.header.GetDropIndex(), 3);
    ASSERT_NE(f.header.GetDropMarker(), nullptr);
    // The marker stands 10 pixels above and below the header, its arrows' axis on the drop edge.
    CRect rcMarker, rcHeader;
    f.header.GetDropMarker()->GetWindowRect(&rcMarker);
    f.header.GetWindowRect(&rcHeader);
    EXPECT_EQ(rcMarker.Height(), rcHeader.Height() + 20);
    EXPECT_EQ(rcMarker.top, rcHeader.top - 10);
    // The drop edge is the last pixel of column 2, at 3 * 50 - 1 = 149. The marker's axis lies 6
    // pixels from its left side.
    EXPECT_EQ(rcMarker.left, rcHeader.left + 149 - 6);
    EXPECT_EQ(f.header.GetDropMarkerColor(), (COLORREF)0x000000FF);
    f.Release(130);
    // Taking column 0 out moves the others one place to the left, so a drop in gap 3 puts it at
    // position 2.
    EXPECT_EQ(f.Order(), (std::vector<int>{1, 2, 0, 3}));
    EXPECT_EQ(f.parent.m_codes, (std::vector<UINT>{(UINT)HDN_BEGINDRAG, (UINT)HDN_ENDDRAG}));
    EXPECT_EQ(f.header.GetDropMarker(), nullptr);
    EXPECT_NE(::GetCapture(), f.header.m_hWnd);

    // Back to the front: onto the left half of what now stands first.
    f.Press(125);  // column 0, now at order 2
    f.Move(10);
    // Column 1 now covers 0-49, and x = 10 is in its left half, so the drop goes into the gap in
    // front of it.
    EXPECT_EQ(f.header.GetDropIndex(), 0);
    f.Release(10);
    EXPECT_EQ(f.Order(), (std::vector<int>{0, 1, 2, 3}));
}

TEST(ODHeaderCtrl, DropNextToItselfOrRefusedChangesNothing)
{
    CHeaderFixture f(4, 50);
    f.Press(75);   // column 1
    f.Move(40);    // right half of column 0: just left of itself
    // Gap 1 is the dragged column's own left edge and gap 2 its right edge. A drop there would
    // change nothing, so the index is -1 and no marker appears.
    EXPECT_EQ(f.header.GetDropIndex(), -1);
    EXPECT_EQ(f.header.GetDropMarker(), nullptr);
    f.Move(110);   // left half of column 2: just right of itself
    EXPECT_EQ(f.header.GetDropIndex(), -1);
    // The four columns end at 200, so x = 300 is on the empty part of the 400 wide header and has
    // no drop target.
    f.Move(300);   // past the columns
    EXPECT_EQ(f.header.GetDropMode(), -1);
    f.Release(300);
    EXPECT_EQ(f.Order(), (std::vector<int>{0, 1, 2, 3}));

    // A parent that answers HDN_ENDDRAG keeps the order itself.
    f.parent.m_lAnswer = 1;
    f.Press(25);
    // x = 180 is the right half of the last column. If the header did the reordering, the result
    // would be {1, 2, 3, 0}.
    f.Move(180);
    f.Release(180);
    EXPECT_EQ(f.Order(), (std::vector<int>{0, 1, 2, 3}));
    // Cancel mode ends a drag without reordering.
    f.parent.m_lAnswer = 0;
    f.Press(25);
    f.Move(180);
    // Windows sends this message to break off a mouse capture, for example when a message box
    // opens. The marker has to go with the drag.
    f.header.SendMessage(WM_CANCELMODE);
    EXPECT_EQ(f.header.GetDropMarker(), nullptr);
    EXPECT_EQ(f.Order(), (std::vector<int>{0, 1, 2, 3}));
}

TEST(ODHeaderCtrl, FixedColumnDividerShowsArrowAndDoesNotResize)
{
    CHeaderFixture f(2, 50);
    ODHEADERCOLUMN rec;
    rec.flags = ODHC_FIXEDWIDTH;
    f.header.SetColumnRecord(0, rec);
    // x = 50 is the border between the two columns, where the header would normally offer to
    // resize column 0.
    CPoint pt(50, 10);
    f.header.ClientToScreen(&pt);
    // WM_SETCURSOR carries no position, so the hit test goes first, as it does with real mouse
    // input. It takes screen coordinates.
    f.header.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y));
    // With the cursor cleared, the arrow found below must have been set by this one message.
    SetCursor(nullptr);
    EXPECT_TRUE(f.header.SendMessage(WM_SETCURSOR, (WPARAM)f.header.m_hWnd, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)));
    EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_ARROW));
    // Without the flag this drag would widen column 0 from 50 to 90. The double click on the
    // divider must not change its width either.
    f.Press(50);
    f.Move(90);
    f.Release(90);
    EXPECT_EQ(f.Width(0), 50);
    f.header.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(50, 10));
    EXPECT_EQ(f.Width(0), 50);
}

TEST(ODHeaderCtrl, FitColumnsSpreadsOverTheParent)
{
    CHeaderFixture f(3, 50, 300);
    HDITEMA item = {HDI_WIDTH};
    item.cxy = 100;
    f.header.SetItem(2, &item);
    // Switching the option on fits the columns at once. Widths of 50, 50 and 100 make 200; spread
    // over 300 in the same proportion they become 75, 75 and 150.
    f.header.SetOption(7, 1);
    EXPECT_EQ(f.Width(0) + f.Width(1) + f.Width(2), 300);
    EXPECT_EQ(f.Width(0), 75);
    EXPECT_EQ(f.Width(2), 150);

    // A maximum holds, and the others take up the rest.
    ODHEADERCOLUMN rec;
    rec.maxWidth = 60;
    f.header.SetColumnRecord(2, rec);
    // With -1 no column is left out. Column 2 stops at its maximum of 60, so the first two share
    // the other 240.
    f.header.FitColumns(-1);
    EXPECT_EQ(f.Width(2), 60);
    EXPECT_EQ(f.Width(0) + f.Width(1) + f.Width(2), 300);
    // Only the columns after a resized one move.
    int nFirst = f.Width(0);
    // The argument is the column that keeps its width; only those behind it may be adjusted.
    f.header.FitColumns(0);
    EXPECT_EQ(f.Width(0), nFirst);
    EXPECT_EQ(f.Width(0) + f.Width(1) + f.Width(2), 300);
}

TEST(ODHeaderCtrl, PaintsBackgroundDividersAndSortArrow)
{
    CHeaderFixture f(2, 60);
    f.header.SetDividerColors(RGB(10, 20, 30), RGB(200, 100, 50), FALSE);
    f.header.SetSortColumn(0, FALSE);
    f.header.Invalidate(TRUE);
    // UpdateWindow paints at once instead of waiting for the message loop, so the pixels are there
    // when they are read back.
    f.header.UpdateWindow();
    HDC hdc = GetDC(f.header.m_hWnd);
    // The divider is two pixels wide: the first colour on the last pixel of column 0, the second
    // on the first pixel of column 1.
    EXPECT_EQ(GetPixel(hdc, 59, 3), RGB(10, 20, 30));
    EXPECT_EQ(GetPixel(hdc, 60, 3), RGB(200, 100, 50));
    EXPECT_EQ(GetPixel(hdc, 30, 1), GetSysColor(COLOR_BTNFACE));
    ReleaseDC(f.header.m_hWnd, hdc);

    // The sort arrow at the right end of the column, in the arrow pens.
    CDibCanvas canvas(60, 24, RGB(255, 255, 255));
    // With an empty text only the arrow can put ink into the column. The array is writable because
    // pszText is not const.
    char szText[] = "";
    HDITEMA item = {HDI_FORMAT};
    item.fmt = HDF_STRING;
    item.pszText = szText;
    CRect rc(0, 0, 60, 24);
    f.header.DrawColumn(&canvas.dc, &rc, 0, &item, TRUE, TRUE);
    int nArrow = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 40; x < 60; ++x)
            nArrow += canvas.At(x, y) == RGB(0x96, 0x80, 0x59) || canvas.At(x, y) == RGB(0x0A, 0x02, 0x00);
    // Only the two pen colours in the right third of the column are counted. The low limit tests
    // that an arrow is there, not its exact shape.
    EXPECT_GT(nArrow, 8);
    f.header.SetShowSortArrow(FALSE, FALSE);
    CDibCanvas plain(60, 24, RGB(255, 255, 255));
    f.header.DrawColumn(&plain.dc, &rc, 0, &item, TRUE, TRUE);
    // With the arrow switched off, the place it would take keeps the white of the canvas.
    EXPECT_EQ(plain.At(50, 12), RGB(255, 255, 255));
}
