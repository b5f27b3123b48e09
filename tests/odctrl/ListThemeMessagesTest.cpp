// The list's theme colours by index and on a theme change, frame rectangles, the header's right
// button and limits, and the list-view messages it answers.
#include <vector>

#include "DibCanvas.h"
#include "ODCtrl.h"
#include "ODListCtrl.h"
#include "QuonGTest.h"

namespace {

// Drives a live list window through direct calls and window messages to check its theme colours,
// header and list-view answers; frame drawing needs only a canvas. The parent window records
// notification codes from -2067 to -2049 and still passes every message on to CWnd. The fixture
// adds the rows alpha, beta and gamma in that order, and the row indices 0, 1 and 2 expected from
// searches rest on it.
class CCodeParent : public CWnd
{
public:
    std::vector<int> m_codes;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_NOTIFY) {
            // NMHDR holds the code unsigned; the cast restores the negative value, so -2066 is
            // compared and stored as -2066.
            int nCode = (int)reinterpret_cast<NMHDR*>(lParam)->code;
            if (nCode <= -2049 && nCode >= -2067)
                m_codes.push_back(nCode);
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

struct CThemeFixture
{
    CCodeParent parent;
    CODListCtrl list;
    CThemeFixture()
    {
        INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_LISTVIEW_CLASSES};
        InitCommonControlsEx(&icc);
        parent.CreateEx(0, AfxRegisterWndClass(0), "parent", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0);
        list.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), &parent, 12);
        for (int i = 0; i < 2; ++i) {
            ODLVCOLUMN column;
            column.width = 100;
            list.InsertColumn(i, column);
            list.ShowColumn(i, i);
        }
        for (const char* psz : {"alpha", "beta", "gamma"})
            list.InsertItem(psz);
    }
    // The body runs before the members are destroyed, so the child list window goes down with its
    // parent while both C++ objects still exist.
    ~CThemeFixture() { parent.DestroyWindow(); }
};

}  // namespace

TEST(ODListTheme, ThemeColorsByIndexAndThemeChange)
{
    CThemeFixture f;
    EXPECT_EQ(f.list.GetThemeColor(9), (COLORREF)-1);
    // Index 9 names no colour: the getter answers -1 and the setter hands the index back. For the
    // valid index 8 the setter returns the previous colour.
    EXPECT_EQ(f.list.SetThemeColor(9, RGB(1, 2, 3), FALSE), 9u);
    EXPECT_EQ(f.list.GetThemeColor(8), RGB(0, 0, 0));  // tree lines start black
    EXPECT_EQ(f.list.SetThemeColor(8, RGB(9, 9, 9), TRUE), RGB(0, 0, 0));
    EXPECT_EQ(f.list.GetThemeColor(8), RGB(9, 9, 9));
    f.list.SetThemeColor(1, RGB(5, 6, 7), FALSE);
    f.list.SetRoleColor(CODListCtrl::ODLC_TEXT, RGB(44, 44, 44));  // set for this list: survives
    f.list.SendMessage(ChangeThemeMsg);
    EXPECT_EQ(f.list.GetThemeColor(8), RGB(0, 0, 0));
    EXPECT_EQ(f.list.GetThemeColor(1), CODListCtrl::s_colors[CODListCtrl::ODLC_BACKGROUND]);
    // Index 4 reads the text role, so the colour set through SetRoleColor shows up here, while
    // those set by index are gone.
    EXPECT_EQ(f.list.GetThemeColor(4), RGB(44, 44, 44));
}

TEST(ODListTheme, FrameRectangles)
{
    CDibCanvas canvas(40, 40, RGB(255, 255, 255));
    CODListCtrl::DrawFrameRect(&canvas.dc, CRect(5, 5, 30, 30), PS_SOLID, RGB(200, 0, 0), 1);
    EXPECT_EQ(canvas.At(5, 10), RGB(200, 0, 0));
    EXPECT_EQ(canvas.At(15, 15), RGB(255, 255, 255));  // hollow
    CDibCanvas none(40, 40, RGB(255, 255, 255));
    CODListCtrl::DrawFrameRect(&none.dc, CRect(5, 5, 30, 30), PS_NULL, RGB(200, 0, 0), 1);
    CODListCtrl::DrawFrameRect(&none.dc, CRect(5, 5, 30, 30), PS_SOLID, (COLORREF)-1, 1);
    // Both calls drew on this one canvas: a null pen and the colour -1 each leave the left edge
    // white.
    EXPECT_EQ(none.At(5, 10), RGB(255, 255, 255));
}

TEST(ODListTheme, HeaderRightButtonLimitsAndDragDrop)
{
    CThemeFixture f;
    CODListHeaderCtrl* pHeader = f.list.GetHeaderCtrl();
    pHeader->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(10, 5));
    // Comparing the whole vector also proves that building the fixture sent no code in the
    // recorded range.
    EXPECT_EQ(f.parent.m_codes, (std::vector<int>{-2066}));
    EXPECT_TRUE(pHeader->SetItemWidthLimits(1, 30, 150));
    ODHEADERCOLUMN record;
    ASSERT_TRUE(pHeader->GetColumnInfo(1, &record));
    EXPECT_EQ(record.minWidth, 30);
    EXPECT_EQ(record.maxWidth, 150);
    EXPECT_FALSE(pHeader->SetItemWidthLimits(5, 1, 2));
    f.list.SetHeaderDragDrop(TRUE);
    EXPECT_TRUE(pHeader->GetStyle() & HDS_DRAGDROP);
    f.list.SetHeaderDragDrop(FALSE);
    EXPECT_FALSE(pHeader->GetStyle() & HDS_DRAGDROP);
}

TEST(ODListTheme, ListViewMessages)
{
    CThemeFixture f;
    LVFINDINFOA find = {};
    find.flags = LVFI_STRING;
    find.psz = "beta";
    // A start of -1 lets the search begin with row 0.
    EXPECT_EQ(f.list.SendMessage(LVM_FINDITEMA, (WPARAM)-1, (LPARAM)&find), 1);
    find.psz = "delta";
    EXPECT_EQ(f.list.SendMessage(LVM_FINDITEMA, (WPARAM)-1, (LPARAM)&find), -1);
    find.flags = LVFI_PARTIAL | LVFI_STRING;
    find.psz = "ga";
    EXPECT_EQ(f.list.SendMessage(LVM_FINDITEMA, (WPARAM)-1, (LPARAM)&find), 2);
    EXPECT_EQ(f.list.SendMessage(LVM_FINDITEMA, 0, 0), -1);

    char szText[4] = "";
    LVITEMA item = {};
    item.iSubItem = 0;
    item.pszText = szText;
    item.cchTextMax = sizeof(szText);
    // The four bytes include the terminator, so "gamma" is cut to three characters, and that
    // length is returned.
    EXPECT_EQ(f.list.SendMessage(LVM_GETITEMTEXTA, 2, (LPARAM)&item), 3);
    EXPECT_STREQ(szText, "gam");
    item.pszText = nullptr;
    EXPECT_EQ(f.list.SendMessage(LVM_GETITEMTEXTA, 2, (LPARAM)&item), 0);
    item.pszText = const_cast<char*>("new");
    item.iSubItem = 1;
    EXPECT_TRUE(f.list.SendMessage(LVM_SETITEMTEXTA, 0, (LPARAM)&item));
    EXPECT_EQ(f.list.GetItemText(0, 1), "new");
    // The text and column are still valid, so the row -1 alone causes the refusal.
    EXPECT_FALSE(f.list.SendMessage(LVM_SETITEMTEXTA, (WPARAM)-1, (LPARAM)&item));
}
