// The list control's model: options, columns and their cells, rows, display order, sorting, the list
// of selected rows, focus, finding, the virtual list's row requests, the export; and the wildcard match.
#include <climits>
#include <string>
#include <vector>

#include "ODListCtrl.h"
#include "ODWildcard.h"
#include "QuonGTest.h"

namespace {

// Answers row requests of a virtual list and records the notifications.
class CListParent : public CWnd
{
public:
    // Holds the codes in arrival order. A code is recorded before it is answered, so a vetoed
    // selection change and a row request count as well.
    std::vector<int> m_codes;
    int m_nRequests = 0;
    // Handed back for ODLVN_SELCHANGING: 1 refuses the change, 0 lets it through.
    LRESULT m_lVeto = 0;
    const char* m_pszText = nullptr;  // the text of every row when set, as much as the buffer takes
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_NOTIFY) {
            auto* pNm = reinterpret_cast<NMODLISTCTRL*>(lParam);
            int nCode = (int)pNm->hdr.code;
            // The codes are negative while hdr.code is unsigned, so the test works on the value
            // cast to int. A WM_NOTIFY outside -2067 to -2049 is not recorded and goes on to CWnd.
            if (nCode <= -2049 && nCode >= -2067) {
                m_codes.push_back(nCode);
                if (nCode == ODLVN_GETROWDATA) {
                    ++m_nRequests;
                    ODLVITEM& item = reinterpret_cast<NMODLVROWDATA*>(lParam)->item;
                    // lstrcpynA stops after cchTextMax - 1 bytes and adds the terminator, so a
                    // text longer than the buffer fills it exactly without running over.
                    if (item.pszText && m_pszText)
                        lstrcpynA(item.pszText, m_pszText, item.cchTextMax);
                    else if (item.pszText)
                        wsprintfA(item.pszText, "row%d", item.iItem);
                    // The row number doubles as the image number, so a test can tell which row was
                    // answered: row 150 gives text "row150" and image 150.
                    item.image = item.iItem;
                    item.mask = ODLVIF_TEXT | ODLVIF_IMAGE;
                }
                if (nCode == ODLVN_SELCHANGING)
                    return m_lVeto;
                return 0;
            }
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// Builds a visible parent with a list of nColumns shown columns. The parent is declared first, so
// the list object is destroyed before the parent object its window was created under.
struct CListFixture
{
    CListParent parent;
    CODListCtrl list;
    explicit CListFixture(DWORD dwListStyle = 0, int nColumns = 2)
    {
        // The common control classes are registered before the list is created, since creating a
        // window of an unregistered class fails.
        INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_LISTVIEW_CLASSES};
        InitCommonControlsEx(&icc);
        parent.CreateEx(0, AfxRegisterWndClass(0), "parent", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0);
        list.Create(WS_CHILD | WS_VISIBLE | dwListStyle, CRect(0, 0, 300, 200), &parent, 12);
        for (int i = 0; i < nColumns; ++i) {
            ODLVCOLUMN column;
            column.width = 80;
            column.title.Format("c%d", i);
            list.InsertColumn(i, column);
            // An inserted column starts out hidden, as ColumnsAndTheirCells shows, so each one is
            // placed explicitly at the display position equal to its index.
            list.ShowColumn(i, i);
        }
    }
    // Destroying the parent window takes the child window with it. This runs in the destructor
    // body, while both C++ objects still exist to receive the messages that destruction sends.
    ~CListFixture() { parent.DestroyWindow(); }
    void AddRows(std::initializer_list<const char*> texts)
    {
        for (const char* psz : texts)
            list.InsertItem(psz);
    }
    // Walks display positions and maps each to its data row before reading. Sorting and moving
    // change only this mapping, so reading by data index would not show their effect.
    std::vector<CString> ColumnInDisplayOrder(int nCol)
    {
        std::vector<CString> out;
        for (int nPos = 0; nPos < list.GetItemCount(); ++nPos)
            out.push_back(list.GetItemText(list.DisplayToData(nPos), nCol));
        return out;
    }
};

}  // namespace

// Case is ignored, '*' also takes an empty run and '?' needs exactly one character. Traced: for
// "abcabxd" with "*ab?d" the run at 0 lets '?' take 'c' but then meets 'a' instead of 'd'; the run
// at 3 gives 'x' and 'd', a match. In "abcabd" the second run uses up the 'd' on '?' and nothing
// is left, so it fails.
TEST(ODWildcard, Patterns)
{
    struct Case
    {
        const char* pszText;
        const char* pszPattern;
        BOOL bMatch;
    } cases[] = {
        {"Hello", "hello", TRUE},  {"Hello", "h*o", TRUE},  {"Hello", "h?llo", TRUE}, {"Hello", "h?lo", FALSE},
        {"Hello", "*", TRUE},      {"", "*", TRUE},         {"", "?", FALSE},         {"abcabd", "*abd", TRUE},
        {"abcabd", "a*c", TRUE},   {"abc", "abc*", TRUE},   {"ab", "abc", FALSE},     {"x.txt", "*.TXT", TRUE},
        // A literal run that ends the pattern matches wherever it stands in the rest of the text.
        {"xaby", "*ab", TRUE},     {"xy", "*ab", FALSE},    {"aXc", "a?c", TRUE},     {"aXXc", "a?c", FALSE},
        {"ABcd", "ab*", TRUE},     {"Ab", "ab*", TRUE},     {"ba", "ab*", FALSE},
        // A star backtracks when the first place its run is found does not lead to a match.
        {"abcabxd", "*ab?d", TRUE}, {"abcabd", "*ab?d", FALSE}, {"xaxb", "*a?b", TRUE}, {"ab", "ab*c", FALSE},
        {"aXbY", "a*b?b", FALSE}, {"aXbYbZb", "a*b?b", TRUE}, {"a", "**", TRUE},
        // '?' takes a double-byte character whole; a run is found only at character boundaries.
        {"x中y", "x?y", TRUE},    {"中文", "*文", TRUE},   {"中文", "?", FALSE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WildcardMatch(c.pszText, c.pszPattern), c.bMatch) << c.pszText << " / " << c.pszPattern;
    // A null text fails even against "*", which does match an empty text.
    EXPECT_FALSE(WildcardMatch(nullptr, "*"));
}

TEST(ODListCtrl, WindowAndOptions)
{
    CListFixture f;
    char szClass[32] = "";
    GetClassNameA(f.list.m_hWnd, szClass, sizeof(szClass));
    EXPECT_STREQ(szClass, "ODListCtrl");
    // The property handles are plain numbers, not pointers, hence the cast before comparing.
    EXPECT_EQ((INT_PTR)f.list.GetProp("ODCtrl"), 4096);
    EXPECT_EQ((INT_PTR)f.list.GetProp("ODListCtrl"), 4105);
    EXPECT_TRUE(f.list.GetHeaderCtrl()->GetSafeHwnd());
    // Numbers 0 and 16 are refused as options; for options 4 and 11 the number is accepted but the
    // value 3 is not. The next read of option 4 shows that a refused value changes nothing.
    EXPECT_FALSE(f.list.SetOption(0, 1));
    EXPECT_FALSE(f.list.SetOption(16, 1));
    EXPECT_FALSE(f.list.SetOption(4, 3));
    EXPECT_FALSE(f.list.SetOption(11, 3));
    EXPECT_EQ(f.list.GetOption(4), (DWORD)PS_SOLID);
    EXPECT_TRUE(f.list.SetOption(4, 0));
    // Option 4 does not read back what was set: 0 comes back as the pen style PS_DOT. Option 1
    // below returns its value unchanged.
    EXPECT_EQ(f.list.GetOption(4), (DWORD)PS_DOT);
    EXPECT_TRUE(f.list.SetOption(1, 9));
    EXPECT_EQ(f.list.GetOption(1), 9u);
}

TEST(ODListCtrl, ColumnsAndTheirCells)
{
    CListFixture f;
    f.AddRows({"a", "b"});
    // This text marks the second column, so its cell can be followed: it moves to column 2 when
    // one is inserted before it and back to column 1 when column 0 is deleted.
    f.list.SetItemText(0, 1, "a1");
    ODLVCOLUMN column;
    column.title = "mid";
    EXPECT_EQ(f.list.InsertColumn(1, column), 1);
    EXPECT_EQ(f.list.GetColumnCount(), 3);
    // The new middle cell was never written; the old second cell moved on.
    ODLVITEM item;
    char szText[32];
    item.mask = ODLVIF_TEXT;
    item.iItem = 0;
    item.iSubItem = 1;
    item.pszText = szText;
    item.cchTextMax = sizeof(szText);
    // Reading a cell that was never written still succeeds. That it is empty shows in the mask,
    // where the bits for text, image and check come back cleared.
    ASSERT_TRUE(f.list.GetItem(&item));
    EXPECT_FALSE(item.mask & (ODLVIF_TEXT | ODLVIF_IMAGE | ODLVIF_CHECK));
    EXPECT_EQ(f.list.GetItemText(0, 2), "a1");
    EXPECT_EQ(f.list.GetColumnWidth(1), 200);  // the default width
    EXPECT_FALSE(f.list.IsColumnShown(1));
    // The header items follow the renumbering.
    EXPECT_EQ(f.list.DisplayToModel(1), 2);
    EXPECT_EQ(f.list.ModelToDisplay(1), 2);  // hidden: the shown count
    EXPECT_EQ(f.list.ShowColumn(1, 1), 1);
    // The column is already shown, so a second call answers -1 and does not move it: display
    // position 1 still holds column 1 afterwards.
    EXPECT_EQ(f.list.ShowColumn(1, 0), -1);
    EXPECT_EQ(f.list.DisplayToModel(1), 1);
    EXPECT_EQ(f.list.GetShownColumnCount(), 3);
    EXPECT_TRUE(f.list.DeleteColumn(0));
    EXPECT_EQ(f.list.GetItemText(0, 1), "a1");
    EXPECT_EQ(f.list.DisplayToModel(0), 0);
    EXPECT_FALSE(f.list.DeleteColumn(5));
}

TEST(ODListCtrl, ItemsFieldsAndRefusals)
{
    CListFixture f;
    f.AddRows({"x"});
    ODLVITEM item;
    item.mask = ODLVIF_IMAGE | ODLVIF_CHECK | ODLVIF_COLOR | ODLVIF_DATA | ODLVIF_STATE | ODLVIF_BACKGROUND;
    item.iItem = 0;
    item.iSubItem = 1;
    item.image = 3;
    item.check = 1;
    item.colour = 2;
    item.data = 0x1234;
    item.state = ODLVIS_BOLD | ODLVIS_SELECTED;  // selection is not taken from SetItem
    item.background = 4;
    ASSERT_TRUE(f.list.SetItem(&item));
    ODLVITEM out;
    out.iItem = 0;
    out.iSubItem = 1;
    ASSERT_TRUE(f.list.GetItem(&out));
    // The mask comes back naming the fields the cell really has. There is no text bit, because
    // nothing wrote a text to this cell.
    EXPECT_EQ(out.mask, (UINT)(ODLVIF_IMAGE | ODLVIF_CHECK | ODLVIF_COLOR | ODLVIF_DATA | ODLVIF_STATE |
                              ODLVIF_BACKGROUND));
    EXPECT_EQ(out.image, 3);
    EXPECT_EQ(out.state, (UINT)ODLVIS_BOLD);
    // The data was set through cell 1 but is read with the row alone: it belongs to the row, not
    // to the cell.
    EXPECT_EQ(f.list.GetItemData(0), 0x1234u);
    // A long text is cut to 255 bytes.
    std::string strLong(300, 'q');
    f.list.SetItemText(0, 0, strLong.c_str());
    EXPECT_EQ(f.list.GetItemText(0, 0).GetLength(), 255);
    // Out of range.
    out.iItem = 1;
    EXPECT_FALSE(f.list.GetItem(&out));
    // Row -1 is valid as the fixed top row, so -2 is the first index below the range.
    out.iItem = -2;
    EXPECT_FALSE(f.list.GetItem(&out));
    out.iItem = 0;
    out.iSubItem = 2;
    EXPECT_FALSE(f.list.GetItem(&out));
    // A row that does not exist reads as 0, which a caller cannot tell from a stored 0.
    EXPECT_EQ(f.list.GetItemData(7), 0u);
    // The fixed top row is row -1.
    EXPECT_TRUE(f.list.SetItemText(-1, 0, "top"));
    EXPECT_EQ(f.list.GetItemText(-1, 0), "top");
}

TEST(ODListCtrl, SortingByTextImagesAndOrder)
{
    CListFixture f;
    f.AddRows({"b", "B", "a"});
    EXPECT_TRUE(f.list.SortItems(0, TRUE));
    // Texts compare by byte value here, so capital "B" (0x42) comes before "a" (0x61).
    EXPECT_EQ(f.ColumnInDisplayOrder(0), (std::vector<CString>{"B", "a", "b"}));
    EXPECT_TRUE(f.list.SortItems(0, FALSE));
    EXPECT_EQ(f.ColumnInDisplayOrder(0), (std::vector<CString>{"b", "a", "B"}));
    // Starts at 1 so that the check below fails unless GetSortColumn really writes the direction.
    int bAscending = 1;
    EXPECT_EQ(f.list.GetHeaderCtrl()->GetSortColumn(&bAscending), 0);
    EXPECT_FALSE(bAscending);

    // Without text: images compared as signed numbers.
    f.list.SetItemImage(0, 1, 3);
    // Compared as unsigned, -1 would be the largest value and sort last instead of first.
    f.list.SetItemImage(1, 1, -1);
    f.list.SetItemImage(2, 1, 0);
    f.list.SortItems(1, TRUE);
    std::vector<int> images;
    for (int nPos = 0; nPos < 3; ++nPos)
        images.push_back(f.list.GetItemImage(f.list.DisplayToData(nPos), 1));
    EXPECT_EQ(images, (std::vector<int>{-1, 0, 3}));
    // A hidden column does not sort.
    f.list.HideColumn(1);
    EXPECT_FALSE(f.list.SortItems(1, TRUE));

    // A larger sort keeps every row once, in order.
    CListFixture g;
    for (int i = 0; i < 300; ++i) {
        char sz[8];
        // 7919 and 300 share no factor, so the 300 texts are all different: 000, 119, 238, 057 and
        // so on. Padding to three digits makes text order equal number order.
        wsprintfA(sz, "%03d", (i * 7919) % 300);
        g.list.InsertItem(sz);
    }
    g.list.SortItems(0, TRUE);
    std::vector<CString> sorted = g.ColumnInDisplayOrder(0);
    for (int i = 0; i < 300; ++i) {
        char sz[8];
        wsprintfA(sz, "%03d", i);
        ASSERT_EQ(sorted[i], sz);
    }
}

TEST(ODListCtrl, SelectedRowsListAndNotifications)
{
    CListFixture f;
    for (int i = 0; i < 12; ++i)
        f.list.InsertItem("r");
    f.list.SetItemStateByData(5, ODLVIS_SELECTED, ODLVIS_SELECTED);
    f.list.SetItemStateByData(5, ODLVIS_SELECTED, ODLVIS_SELECTED);
    f.list.SetItemStateByData(2, ODLVIS_SELECTED, ODLVIS_SELECTED);
    f.list.SetItemStateByData(9, ODLVIS_SELECTED, ODLVIS_SELECTED);
    // The list keeps the order in which rows were selected, not row order, and selecting row 5
    // twice enters it once.
    EXPECT_EQ(f.list.GetSelectedList(), (std::vector<int>{5, 2, 9}));
    // The last argument names the bits to change and the middle one their new values, so 0 with
    // ODLVIS_SELECTED deselects.
    f.list.SetItemStateByData(2, 0, ODLVIS_SELECTED);
    EXPECT_EQ(f.list.GetSelectedList(), (std::vector<int>{5, 9}));
    EXPECT_EQ(f.list.GetNextSelected(-1), 5);
    // -2 stands for "no row", since -1 already names the fixed top row.
    EXPECT_EQ(f.list.GetNextSelected(9), -2);

    // A range selection replaces the rest and announces each change; a veto skips a row.
    f.parent.m_codes.clear();
    // The range is given backwards, 3 to 1, and still selects rows 1, 2 and 3. The focus goes to
    // the first argument. Rows 5 and 9 are the two that get deselected.
    f.list.SelectItem(3, 1, TRUE, FALSE, FALSE, TRUE);
    int nSel[12];
    EXPECT_EQ(f.list.GetSelectedItems(nSel, 12), 3);
    EXPECT_EQ(nSel[0], 1);
    EXPECT_EQ(f.list.GetFocusItem(), 3);
    EXPECT_EQ(f.parent.m_codes.size(), 10u);  // two deselections and three selections, each twice
    f.parent.m_lVeto = 1;
    f.list.SelectItem(7, 7, TRUE, TRUE, FALSE, TRUE);
    EXPECT_FALSE(f.list.GetItemState(7, ODLVIS_SELECTED));
    // The parent would go on refusing every change it is asked about, so the veto is lifted before
    // the next selections.
    f.parent.m_lVeto = 0;

    f.list.SelectAll();
    EXPECT_EQ(f.list.GetSelectedItems(nSel, 12), 12);
    f.list.InvertSelection();
    EXPECT_EQ(f.list.GetSelectedItems(nSel, 12), 0);
    EXPECT_TRUE(f.list.GetSelectedList().empty());
}

TEST(ODListCtrl, SingleSelectionFindAndSelectAndFocus)
{
    CListFixture f(ODLVS_SINGLESEL);
    f.AddRows({"apple", "Apricot", "banana", "avocado"});
    // The range covers four rows, but with single selection only its first argument, row 0, is
    // selected.
    f.list.SelectItem(0, 3, TRUE, FALSE, FALSE, FALSE);
    int nSel[4];
    EXPECT_EQ(f.list.GetSelectedItems(nSel, 4), 1);
    EXPECT_EQ(nSel[0], 0);

    CListFixture g;
    g.AddRows({"apple", "Apricot", "banana", "avocado"});
    EXPECT_EQ(g.list.FindAndSelect("a*", 0, FALSE), 3);
    EXPECT_EQ(g.list.FindAndSelect("AP*", 0, FALSE), 2);
    // Row 3 matched "a*" but not "AP*", so its absence shows that the second search replaced the
    // earlier selection.
    EXPECT_EQ(g.list.GetSelectedList(), (std::vector<int>{0, 1}));
    for (int i = 0; i < 4; ++i)
        g.list.SetItemData(i, (DWORD_PTR)(INT_PTR)(i - 2));
    EXPECT_EQ(g.list.SelectByData(0, -1, FALSE), 2);

    EXPECT_TRUE(g.list.SetFocusItem(2, -1));
    EXPECT_EQ(g.list.GetFocusItem(), 2);
    EXPECT_FALSE(g.list.SetFocusItem(4, -1));
    // The focus is a display position but stays with its row: moving the row from position 2 to 1
    // takes the focus along.
    EXPECT_TRUE(g.list.MoveItemUp(2));
    EXPECT_EQ(g.list.GetFocusItem(), 1);
    EXPECT_EQ(g.ColumnInDisplayOrder(0), (std::vector<CString>{"apple", "banana", "Apricot", "avocado"}));
    EXPECT_FALSE(g.list.MoveItemUp(0));
    EXPECT_FALSE(g.list.MoveItemDown(3));
    int order[] = {3, 2, 1, 0};
    EXPECT_TRUE(g.list.SetDisplayOrder(order, 4));
    // Row 0 appears twice and row 3 is missing. The whole order is refused and the previous one
    // kept, so position 0 still shows row 3.
    int bad[] = {0, 0, 1, 2};
    EXPECT_FALSE(g.list.SetDisplayOrder(bad, 4));
    EXPECT_EQ(g.list.DisplayToData(0), 3);
}

TEST(ODListCtrl, FindItemAndDelete)
{
    CListFixture f;
    f.AddRows({"one", "two", "three", "two"});
    ODLVFINDINFO find;
    find.flags = 0x01;
    find.pszText = "two";
    EXPECT_EQ(f.list.FindItem(&find, 0, -1), 1);
    // The search begins after the given row, so starting at 1 finds the second "two" at 3, and
    // starting at 3 finds nothing. Flag 0x100 lets it go round to the beginning and reach row 1.
    EXPECT_EQ(f.list.FindItem(&find, 0, 1), 3);
    EXPECT_EQ(f.list.FindItem(&find, 0, 3), -2);
    find.flags = 0x01 | 0x100;
    EXPECT_EQ(f.list.FindItem(&find, 0, 3), 1);
    find.flags = 0x02;
    find.pszText = "th";
    EXPECT_EQ(f.list.FindItem(&find, 0, -1), 2);

    f.list.SetItemData(1, 77);
    f.list.SetItemStateByData(3, ODLVIS_SELECTED, ODLVIS_SELECTED);
    f.parent.m_codes.clear();
    EXPECT_TRUE(f.list.DeleteItem(1));
    EXPECT_EQ(f.parent.m_codes, (std::vector<int>{ODLVN_DELETEITEM}));
    EXPECT_EQ(f.list.GetItemCount(), 3);
    // Selected row 3 is now row 2, so the stored index has to move down with it. This sends no
    // selection notification; the delete code is the only one recorded.
    EXPECT_EQ(f.list.GetSelectedList(), (std::vector<int>{2}));
    EXPECT_EQ(f.ColumnInDisplayOrder(0), (std::vector<CString>{"one", "three", "two"}));
    EXPECT_FALSE(f.list.DeleteItem(3));
}

TEST(ODListCtrl, VirtualListAsksTheParent)
{
    CListFixture f(ODLVS_VIRTUAL);
    // Rows of a virtual list are not inserted; SetItemCount alone says how many there are, and
    // their contents are requested from the parent.
    EXPECT_EQ(f.list.InsertItem("no"), -2);
    f.list.SetItemCount(200);
    EXPECT_EQ(f.list.GetItemText(150, 0), "row150");
    EXPECT_EQ(f.list.GetItemImage(150, 0), 150);
    int nAsked = f.parent.m_nRequests;
    f.list.GetItemText(150, 0);
    EXPECT_EQ(f.parent.m_nRequests, nAsked);  // cached
    // Without the cache every read asks.
    f.list.SetOption(7, 0);
    // Counted afresh after the option change, so that requests caused by the change itself would
    // not be mistaken for those of the two reads.
    nAsked = f.parent.m_nRequests;
    f.list.GetItemText(150, 0);
    f.list.GetItemText(150, 0);
    EXPECT_EQ(f.parent.m_nRequests, nAsked + 2);

    f.list.SetFocusItem(190, -1);
    f.list.SetItemStateByData(180, ODLVIS_SELECTED, ODLVIS_SELECTED);
    // Focus 190 and selected row 180 both lie beyond the new count. The focus is pulled back to
    // the last row, 99, while the selection is dropped.
    f.list.SetItemCount(100);
    EXPECT_EQ(f.list.GetFocusItem(), 99);
    EXPECT_TRUE(f.list.GetSelectedList().empty());
    EXPECT_EQ(f.list.FindItem(nullptr, 0, 0), 0);
    EXPECT_FALSE(f.list.SortItems(0, TRUE));
}

TEST(ODListCtrl, ExportOfSelectedRows)
{
    CListFixture f;
    f.AddRows({"a\tb", "c", "d"});
    f.list.SetItemImage(1, 1, 4);
    f.list.SetItemCheck(2, 1, 1);
    // Cells are separated by a tab and the row ends with a line feed, so a tab inside a text
    // becomes a space to keep the columns apart. A cell without text gives its image or check
    // number, and an empty one gives nothing.
    EXPECT_EQ(f.list.FormatRowText(0), "a b\t\n");
    EXPECT_EQ(f.list.FormatRowText(1), "c\t4\n");
    EXPECT_EQ(f.list.FormatRowText(2), "d\t1\n");
    f.list.SetItemStateByData(2, ODLVIS_SELECTED, ODLVIS_SELECTED);
    f.list.SetItemStateByData(0, ODLVIS_SELECTED, ODLVIS_SELECTED);
    ASSERT_TRUE(f.list.CopyToClipboard());
    ASSERT_TRUE(OpenClipboard(nullptr));
    HANDLE hData = GetClipboardData(CF_TEXT);
    ASSERT_NE(hData, nullptr);
    // Row 2 was selected before row 0, yet row 0 comes first: the export does not follow the order
    // of selection.
    EXPECT_STREQ((const char*)GlobalLock(hData), "a b\t\nd\t1\n");
    GlobalUnlock(hData);
    CloseClipboard();
}

TEST(ODListCtrl, LongDoubleByteTextsAreCutOnACharacterAndSeparatorsRefused)
{
    // 200 double-byte characters: byte 255 would be the first half of one.
    std::string strLong;
    for (int i = 0; i < 200; ++i)
        strLong += "\xCD\xE6";
    // 254 bytes are 127 whole characters; the 255th byte would split the next one.
    const std::string strCut = strLong.substr(0, 254);
    CListFixture f;
    EXPECT_EQ(f.list.InsertItem(strLong.c_str()), 0);
    EXPECT_EQ(std::string(f.list.GetItemText(0, 0)), strCut);
    f.AddRows({"old"});
    EXPECT_TRUE(f.list.SetItemText(1, 1, strLong.c_str()));
    EXPECT_EQ(std::string(f.list.GetItemText(1, 1)), strCut);
    EXPECT_TRUE(f.list.SetItemText(-1, 0, strLong.c_str()));
    EXPECT_EQ(std::string(f.list.GetItemText(-1, 0)), strCut);

    // The cell separator cannot be stored: the insert reports it and leaves no row behind.
    EXPECT_EQ(f.list.InsertItem("a|b"), -2);
    EXPECT_EQ(f.list.GetItemCount(), 2);
    EXPECT_FALSE(f.list.SetItemText(1, 0, "x|y"));
    EXPECT_EQ(f.list.GetItemText(1, 0), "old");
    ODLVITEM item;
    item.mask = ODLVIF_TEXT;
    item.iItem = 0;
    // The cast only satisfies the non-const field. A string literal must not be written to, so
    // this relies on the insert merely reading the text.
    item.pszText = const_cast<LPSTR>("|");
    EXPECT_EQ(f.list.InsertItem(&item), -2);
    EXPECT_EQ(f.list.GetItemCount(), 2);
    // Position 2 would be the refused row's place, so the display order was not extended either.
    EXPECT_EQ(f.list.DisplayToData(2), -2);

    // A virtual list's parent fills the 256-byte buffer to its end, half a character last.
    CListFixture v(ODLVS_VIRTUAL);
    // Only the pointer is kept, so strLong has to outlive the reads below.
    v.parent.m_pszText = strLong.c_str();
    v.list.SetItemCount(3);
    EXPECT_EQ(std::string(v.list.GetItemText(1, 0)), strCut);
}

namespace {
// Answers -1 even when a row is compared with itself. Together with the constant functions below
// it breaks the rules of an ordering, which a sort must survive without looping or leaving its
// array.
int CALLBACK NeverEqual(int a, int b, int, LPARAM) { return a <= b ? -1 : 1; }
int CALLBACK AlwaysBelow(int, int, int, LPARAM) { return -1; }
int CALLBACK AlwaysAbove(int, int, int, LPARAM) { return 1; }
int CALLBACK AlwaysEqual(int, int, int, LPARAM) { return 0; }
// INT_MIN has no positive counterpart in an int, so a descending sort that simply negated the
// answer would go wrong on it.
int CALLBACK Extremes(int a, int b, int, LPARAM) { return a < b ? INT_MIN : INT_MAX; }
}  // namespace

TEST(ODListCtrl, SortEndsWhateverTheCompareFunctionAnswers)
{
    struct Case
    {
        const char* pszName;
        PFNODLVCOMPARE pfn;
    };
    const Case cases[] = {
        {"never equal", NeverEqual}, {"always below", AlwaysBelow}, {"always above", AlwaysAbove},
        {"always equal", AlwaysEqual}, {"extreme values", Extremes},
    };
    for (const Case& c : cases) {
        for (BOOL bAscending : {TRUE, FALSE}) {
            CListFixture f;
            for (int i = 0; i < 40; ++i)
                f.list.InsertItem("row");
            f.list.SetCompareFunction(c.pfn, 0);
            EXPECT_EQ(f.list.GetCompareFunction(), c.pfn);
            EXPECT_TRUE(f.list.SortItems(0, bAscending)) << c.pszName;
            // Every row still shows once.
            std::vector<int> seen(40, 0);
            for (int nPos = 0; nPos < 40; ++nPos) {
                int nItem = f.list.DisplayToData(nPos);
                // Checked before the index is used, since a row number out of range would write
                // outside the vector.
                ASSERT_TRUE(nItem >= 0 && nItem < 40) << c.pszName;
                ++seen[nItem];
            }
            EXPECT_EQ(seen, std::vector<int>(40, 1)) << c.pszName;
        }
    }
}

TEST(ODListCtrl, SortKeepsTheFocusedRowInView)
{
    CListFixture f;
    for (int i = 0; i < 50; ++i) {
        char sz[8];
        wsprintfA(sz, "%02d", i);
        f.list.InsertItem(sz);
    }
    f.list.SetFocusItem(2, -1);
    // In descending order the row lands at 49 - 2 = 47, far from the top where it was, so the list
    // has to scroll to keep it in view.
    f.list.SortItems(0, FALSE);  // row "02" goes to position 47
    EXPECT_EQ(f.list.GetFocusItem(), 47);
    int nTop = f.list.GetTopIndex();
    EXPECT_LE(nTop, 47);
    EXPECT_GT(nTop + f.list.GetCountPerPage(), 47);
    SCROLLINFO si = {sizeof(si), SIF_POS};
    ::GetScrollInfo(f.list.m_hWnd, SB_VERT, &si);
    // The scroll bar must agree with the top row; otherwise the next scroll would start from a
    // stale position.
    EXPECT_EQ(si.nPos, nTop);
}
