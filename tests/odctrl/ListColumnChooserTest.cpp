// The column chooser: it lists the hidden columns, follows the list's column changes, and a title
// dragged onto the header shows that column at the marked divider.
#include <string>

#include "ListTestWindows.h"
#include "ODColumnListBox.h"
#include "ODListCtrl.h"
#include "QuonGTest.h"

namespace {

struct CChooserFixture
{
    CWnd parent;
    CODListCtrl list;
    CODColumnListBox chooser;
    CChooserFixture()
    {
        CreateTwoColumnList(parent, list, 0);
        const char* apszTitles[] = {"Name", "Score"};
        for (int i = 0; i < 2; ++i) {
            ODLVCOLUMN column;
            list.GetColumn(i, &column);
            column.title = apszTitles[i];
            list.SetColumn(i, column);
        }
        ODLVCOLUMN third;
        third.width = 60;
        third.title = "Seat";
        list.InsertColumn(2, third, TRUE);
        chooser.Create(WS_CHILD | WS_VISIBLE | LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, CRect(0, 220, 200, 300),
                       &parent, 40);
    }
    ~CChooserFixture() { parent.DestroyWindow(); }
    std::string Titles()
    {
        std::string s;
        for (int i = 0; i < chooser.GetCount(); ++i) {
            CString str;
            chooser.GetText(i, str);
            s += std::string(str) + "=" + std::to_string((int)chooser.GetItemData(i)) + " ";
        }
        return s;
    }
    // A point of the chooser's client area over the given screen point.
    CPoint FromScreen(CPoint pt)
    {
        chooser.ScreenToClient(&pt);
        return pt;
    }
    CPoint OverHeader(int x)
    {
        CRect rc;
        list.GetHeaderCtrl()->GetWindowRect(&rc);
        return FromScreen(CPoint(rc.left + x, rc.top + rc.Height() / 2));
    }
};

}  // namespace

TEST(ODColumnChooser, ListsHiddenColumnsAndFollowsTheList)
{
    CChooserFixture f;
    EXPECT_FALSE(f.chooser.SetList(nullptr));
    f.list.SetColumnChooser(&f.chooser);
    EXPECT_EQ(f.chooser.GetList(), &f.list);
    EXPECT_EQ(f.Titles(), "Seat=2 ");
    f.list.ShowColumn(2, 2);
    EXPECT_EQ(f.Titles(), "");  // every column shown: empty
    f.list.HideColumn(0);
    f.list.HideColumn(2);
    EXPECT_EQ(f.Titles(), "Name=0 Seat=2 ");
    EXPECT_GT(f.chooser.GetItemHeight(0), 2);
}

TEST(ODColumnChooser, DropOnTheHeaderShowsTheColumnAtTheDivider)
{
    CChooserFixture f;
    f.list.SetColumnChooser(&f.chooser);
    ASSERT_EQ(f.Titles(), "Seat=2 ");
    CRect rcItem;
    f.chooser.GetItemRect(0, &rcItem);
    CPoint ptItem = rcItem.CenterPoint();
    // Dropped outside the header: nothing changes.
    ASSERT_TRUE(f.chooser.BeginDrag(ptItem));
    EXPECT_EQ(f.chooser.GetDragColumn(), 2);
    EXPECT_EQ(f.chooser.Dragging(ptItem), (UINT)DL_MOVECURSOR);  // over the box itself
    CPoint ptAway = f.FromScreen(CPoint(390, 290));
    EXPECT_EQ(f.chooser.Dragging(ptAway), (UINT)DL_STOPCURSOR);
    f.chooser.Dropped(0, ptAway);
    EXPECT_FALSE(f.list.IsColumnShown(2));
    EXPECT_EQ(f.chooser.GetDragColumn(), -1);

    // Dropped on the right half of the first header item: shown between the two columns.
    ASSERT_TRUE(f.chooser.BeginDrag(ptItem));
    EXPECT_EQ(f.chooser.Dragging(f.OverHeader(70)), (UINT)DL_MOVECURSOR);
    f.chooser.Dropped(0, f.OverHeader(70));
    ASSERT_TRUE(f.list.IsColumnShown(2));
    EXPECT_EQ(f.list.ModelToDisplay(2), 1);
    EXPECT_EQ(f.Titles(), "");  // the list refilled the chooser

    // A list that shows no column takes the dropped one first, wherever it is dropped.
    f.list.HideAllColumns();
    ASSERT_EQ(f.Titles(), "Name=0 Score=1 Seat=2 ");
    f.chooser.GetItemRect(1, &rcItem);
    ASSERT_TRUE(f.chooser.BeginDrag(rcItem.CenterPoint()));
    f.chooser.Dragging(ptAway);
    f.chooser.Dropped(1, ptAway);
    EXPECT_EQ(f.list.GetShownColumnCount(), 1);
    EXPECT_EQ(f.list.DisplayToModel(0), 1);
    // An empty spot of the box starts no drag.
    EXPECT_FALSE(f.chooser.BeginDrag(CPoint(5, 75)));
}
