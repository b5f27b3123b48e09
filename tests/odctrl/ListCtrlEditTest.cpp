// In-place editing of the list's cells (a click on the focused cell, typing; Enter, Escape, focus
// loss and the parent's veto; the browse button; a parent's own editor), the cell tip over a cut-off
// text, hiding a column dragged off the header, and the sunken border.
#include <cstring>
#include <string>
#include <vector>

#include "ListTestWindows.h"
#include "ODListCtrl.h"
#include "ODListCombo.h"
#include "ODListEdit.h"
#include "QuonGTest.h"

namespace {

void Pump()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

class CEditParent : public CListNoteParent
{
public:
    CEditParent() : CListNoteParent(true) {}
    std::vector<UINT> m_endKeys;
    HWND m_hOwnEditor = nullptr;
    const char* m_pszBrowseValue = nullptr;

protected:
    LRESULT OnNote(int nCode, LPARAM lParam) override
    {
        if (nCode == ODLVN_ENDEDIT)
            m_endKeys.push_back(reinterpret_cast<NMODLVENDEDIT*>(lParam)->nKey);
        if (nCode == ODLVN_BEGINEDIT && m_hOwnEditor) {
            reinterpret_cast<NMODLVBEGINEDIT*>(lParam)->hwndEditor = m_hOwnEditor;
            return 1;
        }
        if (nCode == ODLVN_EDITBROWSE && m_pszBrowseValue) {
            auto* pRecord = reinterpret_cast<NMODLVENDEDIT*>(lParam);
            lstrcpynA(pRecord->pszText, m_pszBrowseValue, pRecord->cchTextMax);
            return 1;
        }
        return CListNoteParent::OnNote(nCode, lParam);
    }
};

struct CEditFixture
{
    CEditParent parent;
    CODListCtrl list;
    explicit CEditFixture(DWORD dwStyle = ODLVS_CELLFOCUS)
    {
        CreateTwoColumnList(parent, list, dwStyle);
        for (int i = 0; i < 5; ++i) {
            char sz[16];
            wsprintfA(sz, "row%d", i);
            list.InsertItem(sz);
            list.SetItemText(i, 1, "second");
        }
    }
    ~CEditFixture() { parent.DestroyWindow(); }
    LPARAM At(int x, int nPos) { return MAKELPARAM(x, list.GetRowsRect().top + nPos * 20 + 5); }
    void Click(int x, int nPos) { list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(x, nPos)); }
    std::string EditorText()
    {
        char sz[256] = "";
        if (list.GetEditor())
            ::GetWindowTextA(list.GetEditor(), sz, sizeof(sz));
        return sz;
    }
    void Key(HWND hWnd, UINT nKey, UINT nChar = 0)
    {
        ::SendMessageA(hWnd, WM_KEYDOWN, nKey, 0);
        if (nChar)
            ::SendMessageA(hWnd, WM_CHAR, nChar, 0);
    }
};

}  // namespace

TEST(ODListEdit, ClickOnTheFocusedCellEditsAndEnterStores)
{
    CEditFixture f;
    f.Click(150, 1);  // focus on row 1, column 1
    EXPECT_EQ(f.list.GetEditor(), nullptr);
    f.Click(50, 1);  // another cell of the row: no edit
    EXPECT_EQ(f.list.GetEditor(), nullptr);
    f.Click(50, 1);  // the focused cell again
    HWND hEditor = f.list.GetEditor();
    ASSERT_NE(hEditor, nullptr);
    EXPECT_EQ(f.EditorText(), "row1");
    EXPECT_EQ(::GetFocus(), hEditor);
    EXPECT_EQ(f.parent.Count(ODLVN_BEGINEDIT), 1);
    CRect rcEditor, rcText;
    ::GetWindowRect(hEditor, &rcEditor);
    f.list.ScreenToClient(&rcEditor);
    ASSERT_TRUE(f.list.GetItemRect(1, 0, 3, &rcText));
    EXPECT_EQ(rcEditor, rcText);

    ::SetWindowTextA(hEditor, "changed");
    f.Key(hEditor, VK_RETURN);
    EXPECT_EQ(f.list.GetEditor(), nullptr);
    EXPECT_EQ(f.list.GetItemText(1, 0), "changed");
    EXPECT_EQ(f.parent.m_endKeys, (std::vector<UINT>{VK_RETURN}));
    EXPECT_EQ(::GetFocus(), f.list.m_hWnd);
    Pump();  // the editor closes itself
    EXPECT_FALSE(::IsWindow(hEditor));
}

TEST(ODListEdit, TypingStartsAndEscapeOrVetoDropsTheText)
{
    CEditFixture f;
    f.Click(50, 2);
    f.Key(f.list.m_hWnd, 'Q', 'q');  // a letter replaces the text
    ASSERT_NE(f.list.GetEditor(), nullptr);
    EXPECT_EQ(f.EditorText(), "q");
    f.Key(f.list.GetEditor(), VK_ESCAPE);
    EXPECT_EQ(f.list.GetItemText(2, 0), "row2");
    EXPECT_EQ(f.parent.m_endKeys, (std::vector<UINT>{VK_ESCAPE}));
    Pump();

    f.Key(f.list.m_hWnd, VK_BACK, VK_BACK);  // Backspace takes the last character
    EXPECT_EQ(f.EditorText(), "row");
    f.parent.m_nVetoCode = ODLVN_ENDEDIT;
    f.Key(f.list.GetEditor(), VK_RETURN);
    EXPECT_EQ(f.list.GetItemText(2, 0), "row2");
    Pump();
    f.parent.m_nVetoCode = 0;

    // A key the list handles itself (an arrow) turns typing off; Control-letters never start it.
    f.Key(f.list.m_hWnd, VK_DOWN);
    f.list.SendMessage(WM_CHAR, 'x', 0);
    EXPECT_EQ(f.list.GetEditor(), nullptr);
    // A cell with a check state is not edited.
    f.list.SetItemCheck(3, 0, 1);
    EXPECT_FALSE(f.list.BeginEdit(3, 0, 1));
    // Without cell focus typing edits nothing.
    CEditFixture flat(0);
    flat.Click(50, 0);
    flat.Key(flat.list.m_hWnd, 'A', 'a');
    EXPECT_EQ(flat.list.GetEditor(), nullptr);
}

TEST(ODListEdit, FocusLossAndScrollingStore)
{
    CEditFixture f;
    ASSERT_TRUE(f.list.BeginEdit(0, 1, 1));
    ::SetWindowTextA(f.list.GetEditor(), "lost");
    f.parent.SetFocus();
    EXPECT_EQ(f.list.GetEditor(), nullptr);
    EXPECT_EQ(f.list.GetItemText(0, 1), "lost");
    Pump();
    ASSERT_TRUE(f.list.BeginEdit(4, 1, 1));
    ::SetWindowTextA(f.list.GetEditor(), "scrolled");
    f.list.SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(f.list.GetEditor(), nullptr);
    EXPECT_EQ(f.list.GetItemText(4, 1), "scrolled");
    Pump();
}

TEST(ODListEdit, ParentsOwnEditorAndRefusal)
{
    CEditFixture f;
    CEdit own;
    own.Create(WS_CHILD, CRect(0, 0, 10, 10), &f.parent, 99);
    f.parent.m_hOwnEditor = own.m_hWnd;
    ASSERT_TRUE(f.list.BeginEdit(1, 0, 1));
    EXPECT_EQ(f.list.GetEditor(), own.m_hWnd);
    f.list.EndActiveEdit();
    EXPECT_EQ(f.list.GetEditor(), nullptr);
    EXPECT_TRUE(::IsWindow(own.m_hWnd));  // the parent's window stays the parent's
    // A nonzero answer without a window: no edit.
    f.parent.m_hOwnEditor = nullptr;
    f.parent.m_nVetoCode = ODLVN_BEGINEDIT;
    EXPECT_FALSE(f.list.BeginEdit(1, 0, 1));
    EXPECT_EQ(f.list.GetEditor(), nullptr);
}

TEST(ODListEdit, BrowseButtonAsksTheListForAValue)
{
    CEditFixture f;
    // Narrower than its height + 11: no button.
    CODListEdit* pNarrow = new CODListEdit(0, 0, TRUE);
    ASSERT_TRUE(pNarrow->Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 30, 20), &f.list, 5));
    EXPECT_FALSE(pNarrow->HasBrowseButton());
    pNarrow->DestroyWindow();

    CODListEdit* pEdit = new CODListEdit(2, 1, TRUE);
    ASSERT_TRUE(pEdit->Create(WS_CHILD | WS_VISIBLE, CRect(10, 30, 110, 50), &f.list, 5));
    ASSERT_TRUE(pEdit->HasBrowseButton());
    CRect rcEdit, rcButton;
    pEdit->GetWindowRect(&rcEdit);
    pEdit->GetBrowseButton()->GetWindowRect(&rcButton);
    EXPECT_EQ(rcEdit.Width(), 80);
    EXPECT_EQ(rcButton, CRect(rcEdit.right, rcEdit.top, rcEdit.right + 20, rcEdit.bottom));
    f.parent.m_pszBrowseValue = "chosen";
    pEdit->SetFocus();
    pEdit->GetBrowseButton()->SetFocus();
    EXPECT_EQ(f.parent.Count(ODLVN_EDITBROWSE), 1);
    EXPECT_EQ(f.parent.m_notes.back().item, 2);
    char sz[32] = "";
    pEdit->GetWindowText(sz, sizeof(sz));
    EXPECT_STREQ(sz, "chosen");
    EXPECT_EQ(::GetFocus(), pEdit->m_hWnd);  // the edit goes on
    EXPECT_EQ(f.parent.Count(ODLVN_ENDEDIT), 0);
    pEdit->DestroyWindow();
}

TEST(ODListEdit, ComboTypesItsStartKeyAndReportsItsEndOnce)
{
    CEditFixture f;
    CODListCombo* pCombo = new CODListCombo(3, 1);
    ASSERT_TRUE(pCombo->Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, CRect(0, 0, 100, 120), &f.parent, 7));
    HWND hCombo = pCombo->m_hWnd;
    pCombo->SetFocus();
    pCombo->StartWithKey('k');
    Pump();
    char sz[16] = "";
    pCombo->GetWindowText(sz, sizeof(sz));
    EXPECT_STREQ(sz, "k");
    f.parent.SetFocus();  // the focus loss ends it: one report, then it closes itself
    ASSERT_EQ(f.parent.Count(ODLVN_ENDEDIT), 1);
    EXPECT_EQ(f.parent.m_notes.back().item, 3);
    EXPECT_EQ(f.parent.m_notes.back().subItem, 1);
    EXPECT_EQ(f.parent.m_endKeys.back(), (UINT)VK_RETURN);
    Pump();
    EXPECT_FALSE(::IsWindow(hCombo));
}

TEST(ODListCellTip, ShownOverACutOffTextOnly)
{
    CEditFixture f(ODLVS_CELLTIPS);
    f.list.SetColumnWidth(0, 30);
    f.list.SetItemText(0, 1, "ok");
    f.list.SetFocus();
    f.list.SendMessage(WM_MOUSEMOVE, 0, f.At(10, 0));  // "row0" in a 30-pixel column
    ASSERT_NE(f.list.GetCellTip()->GetSafeHwnd(), nullptr);
    EXPECT_TRUE(f.list.GetCellTip()->IsWindowVisible());
    f.list.SendMessage(WM_MOUSEMOVE, 0, f.At(10, 0));  // the same cell: stays
    EXPECT_TRUE(f.list.GetCellTip()->IsWindowVisible());
    f.list.SendMessage(WM_MOUSEMOVE, 0, f.At(60, 0));  // "ok" fits
    EXPECT_FALSE(f.list.GetCellTip()->IsWindowVisible());
    // With a button down nothing shows.
    f.list.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, f.At(10, 1));
    EXPECT_FALSE(f.list.GetCellTip()->IsWindowVisible());

    CEditFixture plain(0);
    plain.list.SetColumnWidth(0, 30);
    plain.list.SetFocus();
    plain.list.SendMessage(WM_MOUSEMOVE, 0, plain.At(10, 0));
    EXPECT_EQ(plain.list.GetCellTip()->GetSafeHwnd(), nullptr);
}

TEST(ODListHeaderDrag, ColumnDraggedOffTheHeaderIsHidden)
{
    for (DWORD dwStyle : {(DWORD)0, (DWORD)ODLVS_HIDEDRAGGED}) {
        CEditFixture f(dwStyle);
        f.list.SetHeaderDragDrop(TRUE);
        CWnd* pHeader = f.list.GetHeaderCtrl();
        CRect rcHeader;
        pHeader->GetClientRect(&rcHeader);
        int y = rcHeader.Height() / 2;
        pHeader->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(150, y));
        pHeader->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(150, y + 120));
        pHeader->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(150, y + 120));
        EXPECT_EQ(f.list.IsColumnShown(1), dwStyle == 0) << dwStyle;
        EXPECT_TRUE(f.list.IsColumnShown(0));
    }
}

TEST(ODListBorder, SunkenEdgeAllRound)
{
    CEditParent parent;
    parent.CreateEx(0, AfxRegisterWndClass(0), "parent", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0);
    CODListCtrl list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 200, 100), &parent, 3));
    CRect rcClient;
    list.GetClientRect(&rcClient);
    EXPECT_EQ(rcClient.Width(), 200 - 2 * GetSystemMetrics(SM_CXEDGE));
    EXPECT_EQ(rcClient.Height(), 100 - 2 * GetSystemMetrics(SM_CYEDGE));
    parent.DestroyWindow();
}

TEST(ODListEdit, ListDestroyedWhileEditing)
{
    CEditParent* pParent = new CEditParent;
    CODListCtrl* pList = new CODListCtrl;
    CreateTwoColumnList(*pParent, *pList, ODLVS_CELLFOCUS);
    pList->InsertItem("row");
    ASSERT_TRUE(pList->BeginEdit(0, 0, 1));
    HWND hEditor = pList->GetEditor();
    pParent->DestroyWindow();
    Pump();
    EXPECT_FALSE(::IsWindow(hEditor));
    EXPECT_EQ(pParent->Count(ODLVN_DELETEITEM), 1);
    delete pList;
    delete pParent;
}

// A list refreshed while the user types: rows and columns come and go under an open edit. The editor
// stays over the cell it edits, and Enter then stores the text in that cell, wherever it went; a cell
// that went away takes the editor with it and nothing is stored.
TEST(ODListEdit, RowsAndColumnsChangingUnderAnEdit)
{
    struct Case
    {
        const char* pszName;
        void (*pfnChange)(CODListCtrl&);
        int nRow, nCol;  // where the typed text is stored; -1 nowhere
    };
    const Case cases[] = {
        {"an earlier row deleted", [](CODListCtrl& l) { l.DeleteItem(2); }, 4, 1},
        {"a later row deleted", [](CODListCtrl& l) { l.DeleteItem(7); }, 5, 1},
        {"the edited row deleted", [](CODListCtrl& l) { l.DeleteItem(5); }, -1, -1},
        {"a row inserted at the top",
         [](CODListCtrl& l) {
             ODLVITEM item;
             item.mask = ODLVIF_TEXT;
             item.iItem = 0;
             item.pszText = const_cast<LPSTR>("new");
             l.InsertItem(&item);
         },
         6, 1},
        {"every row deleted", [](CODListCtrl& l) { l.DeleteAllItems(); }, -1, -1},
        {"an earlier column deleted", [](CODListCtrl& l) { l.DeleteColumn(0); }, 5, 0},
        {"the rows sorted the other way", [](CODListCtrl& l) { l.SortItems(0, FALSE); }, 5, 1},
        {"the edited column deleted", [](CODListCtrl& l) { l.DeleteColumn(1); }, -1, -1},
    };
    for (const Case& c : cases) {
        CEditParent parent;
        CODListCtrl list;
        CreateTwoColumnList(parent, list, ODLVS_CELLFOCUS);
        list.MoveWindow(0, 0, 300, 290);  // room for nine rows: no bar comes and ends the edit by sizing
        for (int i = 0; i < 8; ++i) {
            char sz[16];
            wsprintfA(sz, "row%d", i);
            list.InsertItem(sz);
            list.SetItemText(i, 1, sz);
        }
        ASSERT_TRUE(list.BeginEdit(5, 1, 1)) << c.pszName;
        HWND hEditor = list.GetEditor();
        ::SetWindowTextA(hEditor, "typed");
        c.pfnChange(list);
        if (c.nRow < 0) {
            EXPECT_EQ(list.GetEditor(), nullptr) << c.pszName;
            EXPECT_FALSE(::IsWindowVisible(hEditor)) << c.pszName;
        } else {
            ASSERT_EQ(list.GetEditor(), hEditor) << c.pszName;
            CRect rcEditor, rcCell;
            ::GetWindowRect(hEditor, &rcEditor);
            list.ScreenToClient(&rcEditor);
            ASSERT_TRUE(list.GetItemRect(c.nRow, c.nCol, ODLVP_TEXT, &rcCell)) << c.pszName;
            EXPECT_EQ(rcEditor, rcCell) << c.pszName;
            ::SendMessageA(hEditor, WM_KEYDOWN, VK_RETURN, 0);
        }
        Pump();
        EXPECT_FALSE(::IsWindow(hEditor)) << c.pszName;
        for (int nRow = 0; nRow < list.GetItemCount(); ++nRow)
            for (int nCol = 0; nCol < list.GetColumnCount(); ++nCol)
                EXPECT_EQ(list.GetItemText(nRow, nCol) == "typed", nRow == c.nRow && nCol == c.nCol)
                    << c.pszName << ": row " << nRow << ", column " << nCol;
        parent.DestroyWindow();
    }
}

TEST(ODListEdit, LongDoubleByteTextTypedIsCutNotLost)
{
    CEditFixture f;
    ASSERT_TRUE(f.list.BeginEdit(1, 0, 1));
    std::string strTyped;
    for (int i = 0; i < 200; ++i)
        strTyped += "\xCD\xE6";
    ::SetWindowTextA(f.list.GetEditor(), strTyped.c_str());
    f.Key(f.list.GetEditor(), VK_RETURN);
    EXPECT_EQ(std::string(f.list.GetItemText(1, 0)), strTyped.substr(0, 254));
}

// The cell separator cannot be stored in a cell: the editor refuses it as it is typed or pasted, and
// keeps a double-byte character whose trail byte equals it ("亅" is 0x81 0x7C). What is left is stored.
TEST(ODListEdit, TheSeparatorIsRefusedAsItIsTypedOrPasted)
{
    CEditFixture f;
    ASSERT_TRUE(f.list.BeginEdit(1, 0, 1));
    HWND hEditor = f.list.GetEditor();
    ::SetWindowTextA(hEditor, "");
    for (char ch : std::string("a|b"))
        ::SendMessageA(hEditor, WM_CHAR, (BYTE)ch, 0);
    EXPECT_EQ(f.EditorText(), "ab");

    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    const char szPasted[] = "c|\x81\x7C|d";
    HGLOBAL hText = GlobalAlloc(GMEM_MOVEABLE, sizeof(szPasted));
    memcpy(GlobalLock(hText), szPasted, sizeof(szPasted));
    GlobalUnlock(hText);
    SetClipboardData(CF_TEXT, hText);
    CloseClipboard();
    ::SendMessageA(hEditor, WM_PASTE, 0, 0);
    EXPECT_EQ(f.EditorText(), "abc\x81\x7C" "d");

    f.Key(hEditor, VK_RETURN);
    EXPECT_EQ(f.list.GetEditor(), nullptr);
    EXPECT_EQ(std::string(f.list.GetItemText(1, 0)), "abc\x81\x7C" "d");
}

// Typed characters come as the keyboard gives them: a Chinese character reaches the editor (an ANSI
// window) as a Unicode WM_CHAR that the message loop splits into its lead and trail bytes. "亅"'s
// trail byte is the separator: the character goes in whole, a lone separator typed after it does not.
TEST(ODListEdit, ATypedCharacterWhoseTrailByteIsTheSeparatorGoesInWhole)
{
    CEditFixture f;
    ASSERT_TRUE(f.list.BeginEdit(1, 0, 1));
    HWND hEditor = f.list.GetEditor();
    ::SetWindowTextA(hEditor, "");
    for (WCHAR ch : {(WCHAR)'a', (WCHAR)0x4E85, (WCHAR)'|', (WCHAR)0x4E85, (WCHAR)'b'})
        ASSERT_TRUE(::PostMessageW(hEditor, WM_CHAR, ch, 1));
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
    EXPECT_EQ(f.EditorText(), "a\x81\x7C\x81\x7C" "b");
    f.Key(hEditor, VK_RETURN);
    EXPECT_EQ(std::string(f.list.GetItemText(1, 0)), "a\x81\x7C\x81\x7C" "b");
}
