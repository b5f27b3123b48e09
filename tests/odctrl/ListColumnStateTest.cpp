// The list's column state: its text form, applying it (refusals included) and the profile round trip.
#include "ODListCtrl.h"
#include "QuonGTest.h"
#include "TestPaths.h"

namespace {

struct CStateFixture
{
    CWnd parent;
    CODListCtrl list;
    explicit CStateFixture(std::initializer_list<int> widths)
    {
        INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_LISTVIEW_CLASSES};
        InitCommonControlsEx(&icc);
        parent.CreateEx(0, AfxRegisterWndClass(0), "parent", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0);
        list.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), &parent, 12);
        int nCol = 0;
        for (int nWidth : widths) {
            ODLVCOLUMN column;
            column.width = nWidth;
            list.InsertColumn(nCol++, column);
        }
    }
    ~CStateFixture() { parent.DestroyWindow(); }
};

}  // namespace

TEST(ODListColumnState, FormatAndApply)
{
    CStateFixture f({100, 50, 75});
    f.list.ShowColumn(0, 0);
    f.list.ShowColumn(2, 1);
    EXPECT_STREQ(f.list.FormatColumnState(), "(3,2) 100 50 75 0 2");

    CStateFixture four({10, 10, 10, 10});
    EXPECT_FALSE(four.list.ApplyColumnState("(3,2) 100 50 75 0 2"));
    EXPECT_EQ(four.list.GetShownColumnCount(), 0);
    CStateFixture three({10, 10, 10});
    EXPECT_FALSE(three.list.ApplyColumnState("(3,0) 100 50 75"));
    EXPECT_FALSE(three.list.ApplyColumnState("(3,2) 100 50"));  // short: nothing changes
    EXPECT_FALSE(three.list.ApplyColumnState(""));
    EXPECT_EQ(three.list.GetColumnWidth(0), 10);

    CStateFixture two({10, 10});
    ASSERT_TRUE(two.list.ApplyColumnState("(2,1) 90 40 1"));
    EXPECT_EQ(two.list.GetColumnWidth(0), 90);
    EXPECT_EQ(two.list.GetShownColumnCount(), 1);
    EXPECT_EQ(two.list.DisplayToModel(0), 1);
    EXPECT_EQ(two.list.GetColumnWidth(1), 40);
    EXPECT_FALSE(two.list.IsColumnShown(0));
    // An index that does not exist is skipped.
    CStateFixture bad({10, 10});
    EXPECT_TRUE(bad.list.ApplyColumnState("(2,2) 30 30 1 7"));
    EXPECT_EQ(bad.list.GetShownColumnCount(), 1);
}

TEST(ODListColumnState, RoundTripThroughTheProfile)
{
    CWinApp app("QuonListStateTest");
    CString strIni = CString(quontest::ScratchFolder("liststate").c_str()) + "\\app.ini";
    app.m_pszProfileName = strIni;
    {
        CStateFixture f({120, 80, 200, 60});
        f.list.ShowColumn(2, 0);
        f.list.ShowColumn(0, 1);
        EXPECT_TRUE(f.list.SaveColumnState("Lists", "Players"));
        EXPECT_STREQ(app.GetProfileString("Lists", "Players"), "(4,2) 120 80 200 60 2 0");
    }
    CStateFixture g({1, 1, 1, 1});
    EXPECT_TRUE(g.list.LoadColumnState("Lists", "Players"));
    EXPECT_STREQ(g.list.FormatColumnState(), "(4,2) 120 80 200 60 2 0");
    EXPECT_FALSE(g.list.LoadColumnState("Lists", "Missing"));
    app.m_pszProfileName = nullptr;
}

TEST(ODListColumnState, WidthsStayWithinBounds)
{
    // A damaged profile: the widths out of bounds leave their columns as the program made them.
    CStateFixture f({100, 50, 75});
    ASSERT_TRUE(f.list.ApplyColumnState("(3,3) -500 2000000000 60 0 1 2"));
    EXPECT_EQ(f.list.GetColumnWidth(0), 100);
    EXPECT_EQ(f.list.GetColumnWidth(1), 50);
    EXPECT_EQ(f.list.GetColumnWidth(2), 60);
    // Every other way of setting a width is kept within bounds as well.
    f.list.SetColumnWidth(0, -30);
    EXPECT_EQ(f.list.GetColumnWidth(0), 0);
    f.list.SetColumnWidth(1, 2000000000);
    f.list.SetColumnWidth(2, 2000000000);
    EXPECT_EQ(f.list.GetColumnWidth(1), CODListCtrl::kMaxColumnWidth);
    // The total width stays a sum that fits: the right end of the scroll range is past the start.
    f.list.SendMessage(WM_HSCROLL, SB_RIGHT, 0);
    EXPECT_EQ(f.list.GetScrollX(), 2 * CODListCtrl::kMaxColumnWidth - 300);

    // A first column that carries the extra, dragged to nothing on the header.
    CStateFixture g({80, 80});
    g.list.ShowColumn(0, 0);
    g.list.ShowColumn(1, 1);
    g.list.SetFirstColumnExtra(30);
    HDITEMA item = {HDI_WIDTH};
    item.cxy = 0;
    int nIndex = g.list.GetHeaderCtrl()->OrderToIndex(0);
    g.list.GetHeaderCtrl()->SetItem(nIndex, &item);
    EXPECT_EQ(g.list.GetColumnWidth(0), 0);
    EXPECT_STREQ(g.list.FormatColumnState(), "(2,2) 0 80 0 1");
    g.list.GetHeaderCtrl()->GetItem(nIndex, &item);
    EXPECT_EQ(item.cxy, 30);  // the header shows the extra alone
}
