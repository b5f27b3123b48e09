// The chat control's stand-in, created by its class id as the prefix registers it, through the
// framework's chat control shell: the set-up fills the member list's columns and own row, lines show
// in the colour of their kind, typed lines go to the container (or the attached window), and the
// version-gated methods reach the control only when its file is new enough.
#include "QuonGTest.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "../base/DibTestUtil.h"
#include "../gamewnd/GameWndTestUtil.h"
#include "LaunchRecord.h"
#include "QVChatEx.h"
#include "platform/qvchatex/ChatColumns.h"
#include "platform/qvchatex/ChatLine.h"
#include "platform/qvchatex/TextWidths.h"
#include "InvalidationCounter.h"
#include "TestPaths.h"

#include <commctrl.h>

namespace {

const UINT kMsgSelf = WM_USER + 0x144;

// A container that keeps the typed lines and the commands the control sends it.
class CChatHost : public gwtest::COwnerWnd
{
public:
    std::vector<std::pair<UINT, std::string>> m_texts;
    std::vector<WPARAM> m_commands;
    UINT m_msgWatched = kMsgSelf;
    std::function<void()> m_answerMembers;  // as the application: the members, when asked for them

protected:
    LRESULT WindowProc(UINT nMessage, WPARAM wParam, LPARAM lParam) override
    {
        if (nMessage == m_msgWatched && lParam != 0)
            m_texts.push_back({nMessage, std::string((const char*)lParam)});
        if (nMessage == WM_COMMAND && lParam == 0) {
            m_commands.push_back(wParam);
            if ((short)LOWORD(wParam) == CQVChatEx::COMMAND_REFRESH_MEMBERS && m_answerMembers)
                m_answerMembers();
        }
        return gwtest::COwnerWnd::WindowProc(nMessage, wParam, lParam);
    }
};

struct ChatStandInTest : ::testing::Test
{
    CChatHost host;
    CQVChatEx chat;
    void SetUp() override
    {
        ASSERT_TRUE(AfxOleInit());
        ASSERT_TRUE(host.CreateOwner(600, 400));
        ASSERT_TRUE(chat.Create(nullptr, "chat", WS_CHILD | WS_VISIBLE, CRect(0, 0, 500, 300), &host, 29741));
        // The version comes from the control's file as installed in the program folder.
        std::string path = quontest::ProgramFolder() + "\\QVChatEx.dll";
        ASSERT_TRUE(chat.GetComponentInfo().Load(path.c_str()));
    }
    HWND Child(int nId) { return ::GetDlgItem(chat.GetSafeHwnd(), nId); }
    HWND Members() { return Child(2); }
    int ColumnCount() { return Header_GetItemCount(ListView_GetHeader(Members())); }
    std::string ColumnText(int i)
    {
        char sz[64] = "";
        LVCOLUMNA column = {};
        column.mask = LVCF_TEXT;
        column.pszText = sz;
        column.cchTextMax = sizeof(sz);
        ::SendMessageA(Members(), LVM_GETCOLUMNA, i, (LPARAM)&column);
        return sz;
    }
    std::string CellText(int nRow, int nColumn)
    {
        char sz[64] = "";
        LVITEMA item = {};
        item.iSubItem = nColumn;
        item.pszText = sz;
        item.cchTextMax = sizeof(sz);
        ::SendMessageA(Members(), LVM_GETITEMTEXTA, nRow, (LPARAM)&item);
        return sz;
    }
    int RowCount() { return (int)::SendMessageA(Members(), LVM_GETITEMCOUNT, 0, 0); }
    void Type(const char* pszText)
    {
        ::SetWindowTextA(Child(1), pszText);
        ::SendMessageA(Child(1), WM_KEYDOWN, VK_RETURN, 0);
    }
    // Pixels of the lines area (left of the member list) in a colour.
    int CountColour(COLORREF cr)
    {
        dibtest::Canvas canvas(500, 300, RGB(1, 2, 3));
        ::SendMessageA(chat.GetSafeHwnd(), WM_PRINTCLIENT, (WPARAM)canvas.hdc, PRF_CLIENT);
        int n = 0;
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 350; ++x)
                n += canvas.At(x, y) == cr;
        return n;
    }
};

void FillLaunchRecord()
{
    memset(&theLaunchRecord, 0, sizeof(theLaunchRecord));
    strcpy(theLaunchRecord.szAccount, "acct01");
    strcpy(theLaunchRecord.szNickname, "小明");
    strcpy(theLaunchRecord.szRoomText, "room");
    strcpy(theLaunchRecord.szChatText, "ident");
    strcpy(theLaunchRecord.szChatColumn, "列三");
    theLaunchRecord.nChatNumber = 1234;
}

TEST_F(ChatStandInTest, SetupFillsTheColumnsAndTheOwnRow)
{
    FillLaunchRecord();
    SetupChatControl(&chat, 29925, 29926, "附加", 0, 0);
    ASSERT_EQ(ColumnCount(), 5);
    const char* captions[] = {"帐号", "昵称", "等级", "积分", "备注"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(ColumnText(i), captions[i]) << i;
    ASSERT_EQ(RowCount(), 1);
    const char* values[] = {"acct01", "小明", "列三", "1234", "附加"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(CellText(0, i), values[i]) << i;

    // Members are added and updated by name, after the own row; a new set-up keeps one own row and
    // the members.
    chat.SetMember("张三", 7);
    chat.SetMember("李四", 8);
    chat.SetMember("张三", 9);
    ASSERT_EQ(RowCount(), 3);
    EXPECT_EQ(CellText(1, 0), "张三");
    EXPECT_EQ(CellText(1, 4), "9");  // the value in the last column
    SetupChatControl(&chat, 0, 0, nullptr, 0, 0);
    EXPECT_EQ(ColumnCount(), 2);
    EXPECT_EQ(RowCount(), 3);
    EXPECT_EQ(CellText(0, 0), "acct01");
    chat.Reset();
    EXPECT_EQ(RowCount(), 0);
}

TEST_F(ChatStandInTest, AMembersUpdateLeavesTheOtherRowsAsTheyAre)
{
    // Scores change all game long: the row of the member whose score changed is updated in place,
    // the others stay as they are (a row the player selected stays selected, the list is not made
    // again), and a column keeps its width while its texts fit.
    FillLaunchRecord();
    SetupChatControl(&chat, 29925, 29926, "附加", 0, 0);
    chat.SetMember("张三", 7);
    chat.SetMember("李四", 8);
    ASSERT_EQ(RowCount(), 3);
    ListView_SetItemState(Members(), 2, LVIS_SELECTED, LVIS_SELECTED);
    int nWidth = ListView_GetColumnWidth(Members(), 0);
    chat.SetMember("张三", 12);
    EXPECT_EQ(CellText(1, 4), "12");
    EXPECT_EQ(CellText(2, 0), "李四");
    EXPECT_EQ(ListView_GetItemState(Members(), 2, LVIS_SELECTED), (UINT)LVIS_SELECTED);
    EXPECT_EQ(ListView_GetColumnWidth(Members(), 0), nWidth);
}

TEST_F(ChatStandInTest, AMembersRowShowsItsNicknameBesideTheAccount)
{
    // The table's players by account and nickname; a score update names only the account and keeps
    // the nickname; a member the player table does not know shows its one name in both columns.
    FillLaunchRecord();
    SetupChatControl(&chat, 29925, 29926, "附加", 0, 0);
    chat.SetMember("Table1", 0, "电脑1");
    chat.SetMember("player2", 0, "玩家2");
    chat.SetMember("Table1", 15);
    chat.SetMember("guest", 3);
    struct Row
    {
        const char *pszAccount, *pszNickname, *pszValue;
    } rows[] = {{"Table1", "电脑1", "15"}, {"player2", "玩家2", "0"}, {"guest", "guest", "3"}};
    ASSERT_EQ(RowCount(), 4);  // the own row first
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(CellText(i + 1, 0), rows[i].pszAccount) << i;
        EXPECT_EQ(CellText(i + 1, 1), rows[i].pszNickname) << i;
        EXPECT_EQ(CellText(i + 1, 4), rows[i].pszValue) << i;
    }
}

TEST_F(ChatStandInTest, ASetUpWithoutAPlayerHasNoOwnRow)
{
    // The history viewer's set-up: no launch record, so no names and a chat number of 0.
    memset(&theLaunchRecord, 0, sizeof(theLaunchRecord));
    SetupChatControl(&chat, 29925, 29926, nullptr, 0, 0);
    EXPECT_EQ(RowCount(), 0);
    chat.SetMember("王五", 5);
    ASSERT_EQ(RowCount(), 1);
    EXPECT_EQ(CellText(0, 0), "王五");
}

TEST_F(ChatStandInTest, MembersSetBeforeTheColumnsKeepTheirRows)
{
    // The chat view asks for the members as soon as the control is made, before its set-up.
    chat.SetMember("王五", 5);
    EXPECT_EQ(ColumnCount(), 2);
    ASSERT_EQ(RowCount(), 1);
    FillLaunchRecord();
    SetupChatControl(&chat, 29925, 29926, nullptr, 0, 0);
    EXPECT_EQ(ColumnCount(), 4);
    ASSERT_EQ(RowCount(), 2);
    EXPECT_EQ(CellText(1, 0), "王五");
    EXPECT_EQ(CellText(1, 3), "5");
}

TEST_F(ChatStandInTest, ColumnsFitANarrowPaneWithEveryCaptionWhole)
{
    // A pane of 200 pixels, as the frame's right column gives it: five columns and four members.
    ::MoveWindow(chat.GetSafeHwnd(), 0, 0, 200, 300, TRUE);
    FillLaunchRecord();
    strcpy(theLaunchRecord.szAccount, "a_long_account");
    SetupChatControl(&chat, 29925, 29926, "附加", 0, 0);
    chat.SetMember("张三丰的徒弟", 1200);
    chat.SetMember("Table2", 0);
    chat.SetMember("Table3", 0);
    ASSERT_EQ(ColumnCount(), 5);
    RECT rc;
    ::GetClientRect(Members(), &rc);
    int nTotal = 0;
    for (int i = 0; i < 5; ++i) {
        int nWidth = ListView_GetColumnWidth(Members(), i);
        std::string caption = ColumnText(i);
        EXPECT_GT(nWidth, (int)::SendMessageA(Members(), LVM_GETSTRINGWIDTHA, 0, (LPARAM)caption.c_str())) << i;
        nTotal += nWidth;
    }
    EXPECT_LE(nTotal, rc.right - rc.left);
    EXPECT_FALSE(::GetWindowLongA(Members(), GWL_STYLE) & WS_HSCROLL);
}

// Counts the string widths the member list is asked for.
int g_nListWidthAsks = 0;
WNDPROC g_pfnListProc = nullptr;
LRESULT CALLBACK CountingListProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg == LVM_GETSTRINGWIDTHA || uMsg == LVM_GETSTRINGWIDTHW)
        g_nListWidthAsks++;
    return CallWindowProcA(g_pfnListProc, hWnd, uMsg, wParam, lParam);
}

TEST_F(ChatStandInTest, ColumnsAreMeasuredAsTheListMeasuresWithoutAskingIt)
{
    // Each string width the list gives takes a DC of its own; the control measures its texts
    // itself, in the list's font, to the same widths.
    ::MoveWindow(chat.GetSafeHwnd(), 0, 0, 260, 300, TRUE);
    g_nListWidthAsks = 0;
    g_pfnListProc = (WNDPROC)::SetWindowLongPtrA(Members(), GWLP_WNDPROC, (LONG_PTR)CountingListProc);
    FillLaunchRecord();
    SetupChatControl(&chat, 29925, 29926, "附加", 0, 0);
    chat.SetFontName("Arial");
    chat.SetMember("张三丰的徒弟", 1200, "徒弟");
    chat.SetMember("Table2", 0);
    chat.SetMember("Table2", 35);
    ::MoveWindow(chat.GetSafeHwnd(), 0, 0, 240, 300, TRUE);
    ::SetWindowLongPtrA(Members(), GWLP_WNDPROC, (LONG_PTR)g_pfnListProc);
    EXPECT_EQ(g_nListWidthAsks, 0);

    ASSERT_EQ(ColumnCount(), 5);
    ASSERT_EQ(RowCount(), 3);
    auto listWidth = [&](const std::string& s) { return (int)::SendMessageA(Members(), LVM_GETSTRINGWIDTHA, 0, (LPARAM)s.c_str()); };
    std::vector<int> wanted, floors, shown;
    for (int i = 0; i < 5; ++i) {
        int nWidth = listWidth(ColumnText(i));
        floors.push_back(nWidth + 14);
        for (int nRow = 0; nRow < 3; ++nRow)
            nWidth = std::max(nWidth, listWidth(CellText(nRow, i)));
        wanted.push_back(nWidth + 14);
        shown.push_back(ListView_GetColumnWidth(Members(), i));
    }
    RECT rc;
    ::GetClientRect(Members(), &rc);
    EXPECT_EQ(shown, FitColumnWidths(wanted, floors, rc.right));
}

// Counts the moves and sizes of the member list's header.
int g_nHeaderPlaced = 0;
WNDPROC g_pfnHeaderProc = nullptr;
LRESULT CALLBACK CountingHeaderProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg == WM_WINDOWPOSCHANGING)
        g_nHeaderPlaced++;
    return CallWindowProcA(g_pfnHeaderProc, hWnd, uMsg, wParam, lParam);
}

TEST_F(ChatStandInTest, TheMembersAskedForLayOutTheListOnce)
{
    // Each layout of the list places its header several times over. The own row, and the control's
    // request, ask the container for the members, which come one call each: the list lays out once
    // for the lot, as often as for one member added alone.
    FillLaunchRecord();
    SetupChatControl(&chat, 29925, 29926, "附加", 0, 0);
    HWND hHeader = ListView_GetHeader(Members());
    ASSERT_NE(hHeader, nullptr);
    g_pfnHeaderProc = (WNDPROC)::SetWindowLongPtrA(hHeader, GWLP_WNDPROC, (LONG_PTR)CountingHeaderProc);
    g_nHeaderPlaced = 0;
    chat.SetMember("独自", 2);
    const int nOneMember = g_nHeaderPlaced;
    EXPECT_GT(nOneMember, 0);
    int nRows = RowCount();
    for (bool bOwnRow : {true, false}) {
        SCOPED_TRACE(bOwnRow ? "own row" : "request");
        const std::string strPrefix = bOwnRow ? "own" : "asked";
        host.m_answerMembers = [&] {
            for (int i = 1; i <= 3; i++)
                chat.SetMember((strPrefix + std::to_string(i)).c_str(), i);
        };
        g_nHeaderPlaced = 0;
        if (bOwnRow) {
            strcpy(theLaunchRecord.szNickname, "小红");
            BYTE block[CQVChatEx::BLOCK_SIZE];
            int nSize = BuildChatColumnBlock(block, 29925, 29926, "附加", TRUE);
            EXPECT_TRUE(chat.SetOwnRow(block, nSize, "", "", "", 2, 0));
            EXPECT_EQ(CellText(0, 1), "小红");
        } else {
            chat.RequestMembers();
        }
        EXPECT_EQ(RowCount(), nRows + 3);
        nRows = RowCount();
        EXPECT_LE(g_nHeaderPlaced, nOneMember);
    }
    host.m_answerMembers = nullptr;
    ::SetWindowLongPtrA(hHeader, GWLP_WNDPROC, (LONG_PTR)g_pfnHeaderProc);
}

// Counts the layouts of member lists made while the hook is in place (each end of a change that
// held the list's drawing lays it out).
int g_nListLayouts = 0;
WNDPROC g_pfnNewListProc = nullptr;
LRESULT CALLBACK CountingNewListProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg == WM_SETREDRAW && wParam != 0)
        g_nListLayouts++;
    return CallWindowProcA(g_pfnNewListProc, hWnd, uMsg, wParam, lParam);
}
LRESULT CALLBACK SubclassNewLists(int nCode, WPARAM wParam, LPARAM lParam)
{
    char szClass[64] = "";
    if (nCode == HCBT_CREATEWND && ::GetClassNameA((HWND)wParam, szClass, sizeof(szClass)) > 0 &&
        lstrcmpiA(szClass, WC_LISTVIEWA) == 0)
        g_pfnNewListProc = (WNDPROC)::SetWindowLongPtrA((HWND)wParam, GWLP_WNDPROC, (LONG_PTR)CountingNewListProc);
    return ::CallNextHookEx(nullptr, nCode, wParam, lParam);
}

TEST_F(ChatStandInTest, AControlMadeWithoutASizeLaysOutItsListWhenSized)
{
    // The chat pane makes the control before it has a size, then sizes it: the list lays out once,
    // at its size, not also at creation when it has no area.
    g_nListLayouts = 0;
    HHOOK hHook = ::SetWindowsHookExA(WH_CBT, SubclassNewLists, nullptr, ::GetCurrentThreadId());
    ASSERT_NE(hHook, nullptr);
    CQVChatEx unsized;
    BOOL bMade = unsized.Create(nullptr, "chat", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), &host, 29742);
    ::UnhookWindowsHookEx(hHook);
    ASSERT_TRUE(bMade);
    HWND hList = ::GetDlgItem(unsized.GetSafeHwnd(), 2);
    ASSERT_NE(hList, nullptr);
    EXPECT_EQ(g_nListLayouts, 0);
    ::MoveWindow(unsized.GetSafeHwnd(), 0, 0, 500, 300, TRUE);
    EXPECT_EQ(g_nListLayouts, 1);
    // Laid out at its size: the header spans the list.
    RECT rcList, rcHeader;
    ::GetClientRect(hList, &rcList);
    ::GetWindowRect(ListView_GetHeader(hList), &rcHeader);
    EXPECT_EQ(rcHeader.right - rcHeader.left, rcList.right);
    unsized.SetMember("王五", 5);
    EXPECT_EQ(RowCount(), 0);  // the fixture's control has its own list
    EXPECT_EQ(::SendMessageA(hList, LVM_GETITEMCOUNT, 0, 0), 1);
    ::SetWindowLongPtrA(hList, GWLP_WNDPROC, (LONG_PTR)g_pfnNewListProc);
    unsized.DestroyWindow();
}

TEST(TextWidthsTest, WidthsAreTheListsOwnAndEachTextIsMeasuredOnce)
{
    INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_LISTVIEW_CLASSES};
    ASSERT_TRUE(::InitCommonControlsEx(&icc));
    HWND hList = ::CreateWindowExA(0, WC_LISTVIEWA, "", WS_POPUP | LVS_REPORT, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(hList, nullptr);
    HFONT hSmall = ::CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
    HFONT hLarge = ::CreateFontA(-20, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
    const std::vector<std::string> texts = {"", "acct01", "张三丰的徒弟", "1200", "a much longer account name", "acct01"};
    CTextWidths widths;
    EXPECT_EQ(widths.Measure(texts), std::vector<int>(texts.size(), 0));  // no window yet
    for (HFONT hFont : {hSmall, hLarge}) {
        ::SendMessageA(hList, WM_SETFONT, (WPARAM)hFont, FALSE);
        widths.Reset(hList);
        int nMeasures = widths.GetMeasureCount();
        std::vector<int> expected;
        for (const std::string& s : texts)
            expected.push_back((int)::SendMessageA(hList, LVM_GETSTRINGWIDTHA, 0, (LPARAM)s.c_str()));
        EXPECT_EQ(widths.Measure(texts), expected);
        EXPECT_EQ(widths.GetMeasureCount(), nMeasures + 1);
        // The same texts again need no DC; one new text needs one.
        EXPECT_EQ(widths.Measure(texts), expected);
        EXPECT_EQ(widths.GetMeasureCount(), nMeasures + 1);
        EXPECT_EQ(widths.Measure({"acct01", "new"})[1], (int)::SendMessageA(hList, LVM_GETSTRINGWIDTHA, 0, (LPARAM) "new"));
        EXPECT_EQ(widths.GetMeasureCount(), nMeasures + 2);
    }
    EXPECT_GT(widths.Measure({"acct01"})[0], 0);
    ::DestroyWindow(hList);
    ::DeleteObject(hSmall);
    ::DeleteObject(hLarge);
}

TEST(ChatColumnsTest, FitColumnWidthsCutsTheWidestDownToTheirFloors)
{
    struct Case
    {
        std::vector<int> wanted, floors;
        int nAvailable;
        std::vector<int> expected;
    } cases[] = {
        {{60, 50, 40}, {30, 30, 30}, 200, {60, 50, 40}},  // room for all: as wanted
        {{100, 50, 40}, {30, 30, 30}, 150, {60, 50, 40}}, // the widest gives way alone
        {{100, 90, 40}, {30, 30, 30}, 150, {55, 55, 40}}, // two wide ones share the cut
        {{100, 90, 40}, {30, 30, 30}, 151, {56, 55, 40}}, // the odd pixel goes to a cut column
        {{100, 90, 40}, {80, 30, 30}, 150, {80, 35, 35}}, // a floor holds, the rest share the cut
        {{100, 90, 40}, {80, 80, 40}, 150, {80, 80, 40}}, // floors hold beyond the room
    };
    for (const Case& c : cases)
        EXPECT_EQ(FitColumnWidths(c.wanted, c.floors, c.nAvailable), c.expected) << c.nAvailable;
}

TEST_F(ChatStandInTest, ABlockThatDisagreesWithItsSizeIsRefused)
{
    FillLaunchRecord();
    SetupChatControl(&chat, 0, 0, nullptr, 0, 0);
    BYTE block[CQVChatEx::BLOCK_SIZE];
    int nSize = BuildChatColumnBlock(block, 29925, 0, nullptr, FALSE);
    EXPECT_FALSE(chat.SetColumns(block, nSize - 1));     // header says more
    DWORD dwCount = 6;
    memcpy(block + 4, &dwCount, 4);
    EXPECT_FALSE(chat.SetColumns(block, nSize));         // too many columns
    dwCount = 3;
    memcpy(block + 4, &dwCount, 4);
    DWORD dwSlot = 900;
    memcpy(block + 16, &dwSlot, 4);
    EXPECT_FALSE(chat.SetColumns(block, nSize));         // a slot beyond the block
    EXPECT_EQ(ColumnCount(), 2);
    // An own row whose column count differs from the columns is refused too.
    nSize = BuildChatColumnBlock(block, 29925, 0, nullptr, TRUE);
    EXPECT_FALSE(chat.SetOwnRow(block, nSize, "", "", "", 2, 0));
}

TEST_F(ChatStandInTest, LinesShowInTheColourOfTheirKind)
{
    EXPECT_EQ(CountColour(RGB(192, 0, 0)), 0);
    chat.WriteChatText(2, "系统消息 system line");
    chat.WriteChatText(4, "道具 tool line");
    int nSystem = CountColour(RGB(192, 0, 0));
    int nTool = CountColour(RGB(128, 0, 128));
    EXPECT_GT(nSystem, 20);
    EXPECT_GT(nTool, 20);
    // Cleared by 84 (the control's version is new enough) and kept at most 81's count.
    chat.ClearLines();
    EXPECT_EQ(CountColour(RGB(192, 0, 0)), 0);
    chat.SetMaxLines(1);
    chat.WriteChatText(2, "first");
    chat.WriteChatText(4, "second");
    EXPECT_EQ(CountColour(RGB(192, 0, 0)), 0);
    EXPECT_GT(CountColour(RGB(128, 0, 128)), 10);
}

TEST(ChatLineTest, AFontMarkIsSplitOffOnlyWhenItIsClosed)
{
    const struct { const char* pszLine; const char* pszFace; const char* pszBody; } cases[] = {
        {"<f=Webdings>J", "Webdings", "J"}, {"<f=Wingdings,14>JK", "Wingdings", "JK"}, {"plain", "", "plain"},
        {"<f=Webdings", "", "<f=Webdings"}, {"<f=>x", "", "x"}, {"a<f=Webdings>J", "", "a<f=Webdings>J"},
        {"<f=ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789>x", "", "<f=ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789>x"},
    };
    for (const auto& c : cases) {
        std::string strFace, strBody;
        SplitChatLine(c.pszLine, strFace, strBody);
        EXPECT_EQ(strFace, c.pszFace) << c.pszLine;
        EXPECT_EQ(strBody, c.pszBody) << c.pszLine;
    }
}

TEST_F(ChatStandInTest, TypedLinesGoToTheContainerOrTheAttachedWindow)
{
    Type("你好 everyone");
    Type("");
    ASSERT_EQ(host.m_texts.size(), 1u);
    EXPECT_EQ(host.m_texts[0].second, "你好 everyone");
    char sz[32] = "x";
    ::GetWindowTextA(Child(1), sz, sizeof(sz));
    EXPECT_STREQ(sz, "");
    // The control does not show the typed line itself: the container writes it back.
    EXPECT_EQ(CountColour(RGB(0, 0, 0)), 0);

    CChatHost other;
    ASSERT_TRUE(other.CreateOwner());
    other.m_msgWatched = 1124;
    EXPECT_FALSE(chat.AttachWindow(nullptr, 1124, 1125));
    EXPECT_TRUE(chat.AttachWindow(other.GetSafeHwnd(), 1124, 1125));
    Type("to the view");
    ASSERT_EQ(other.m_texts.size(), 1u);
    EXPECT_EQ(other.m_texts[0].second, "to the view");
    EXPECT_EQ(host.m_texts.size(), 1u);
}

TEST_F(ChatStandInTest, ChineseTypedIntoTheInputArrivesWhole)
{
    // Typed characters come as Unicode WM_CHAR messages through the program's ANSI message loop,
    // which hands a double-byte character on as its two bytes.
    const WCHAR kTyped[] = {0x4F60, 0x597D, ' ', 'o', 'k'};   // "你好 ok"
    for (WCHAR ch : kTyped)
        ::PostMessageW(Child(1), WM_CHAR, ch, 1);
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
    ::SendMessageA(Child(1), WM_KEYDOWN, VK_RETURN, 0);
    ASSERT_EQ(host.m_texts.size(), 1u);
    EXPECT_EQ(host.m_texts[0].second, "你好 ok");
}

TEST_F(ChatStandInTest, MembersRequestWidthAndClose)
{
    chat.RequestMembers();
    ASSERT_EQ(host.m_commands.size(), 1u);
    EXPECT_EQ((short)LOWORD(host.m_commands[0]), CQVChatEx::COMMAND_REFRESH_MEMBERS);
    EXPECT_TRUE(chat.SetMemberListWidth(180));
    EXPECT_EQ(chat.GetMemberListWidth(), 180);
    RECT rc;
    ::GetWindowRect(Members(), &rc);
    EXPECT_EQ(rc.right - rc.left, 180);
    // A list wider than half the pane goes under the lines, across the whole pane.
    EXPECT_TRUE(chat.SetMemberListWidth(260));
    ::GetWindowRect(Members(), &rc);
    EXPECT_EQ(rc.right - rc.left, 500);
    EXPECT_TRUE(chat.CanClose());
    EXPECT_TRUE(chat.Connect());
}

TEST_F(ChatStandInTest, VersionGatedMethodsNeedANewEnoughFile)
{
    EXPECT_TRUE(chat.GetComponentInfo().IsEqual("2.8.4.1"));
    EXPECT_TRUE(chat.SetNotifyMessages(WM_USER + 10, WM_USER + 11));
    host.m_msgWatched = WM_USER + 10;
    Type("line");
    EXPECT_EQ(host.m_texts.size(), 1u);

    // An older control: the gated methods do nothing.
    chat.GetComponentInfo().Load(quontest::ProgramFolder().append("\\QVAvatar.ocx").c_str());
    ASSERT_TRUE(chat.GetComponentInfo().IsEqual("1.0.0.1"));
    chat.WriteChatText(2, "kept");
    chat.ClearLines();
    EXPECT_GT(CountColour(RGB(192, 0, 0)), 10);
    EXPECT_FALSE(chat.SetNotifyMessages(WM_USER + 20, WM_USER + 21));
    Type("again");
    EXPECT_EQ(host.m_texts.size(), 2u);
}

}  // namespace

namespace {

// The member list's header: how often it is positioned, and how often that changed its place.
struct HeaderMoves
{
    static LRESULT CALLBACK Proc(HWND hWnd, UINT nMessage, WPARAM wParam, LPARAM lParam)
    {
        if (nMessage == WM_WINDOWPOSCHANGING && s_pMoves != nullptr)
            s_pMoves->nCalls++;
        if (nMessage == WM_WINDOWPOSCHANGED && s_pMoves != nullptr) {
            const WINDOWPOS* pPos = (const WINDOWPOS*)lParam;
            RECT rc = {pPos->x, pPos->y, pPos->x + pPos->cx, pPos->y + pPos->cy};
            if ((pPos->flags & (SWP_NOMOVE | SWP_NOSIZE)) != (SWP_NOMOVE | SWP_NOSIZE) && !EqualRect(&rc, &s_pMoves->rcLast)) {
                s_pMoves->nChanges++;
                s_pMoves->rcLast = rc;
            }
        }
        return CallWindowProcA(s_pOld, hWnd, nMessage, wParam, lParam);
    }
    explicit HeaderMoves(HWND hHeader)
    {
        GetWindowRect(hHeader, &rcLast);
        MapWindowPoints(nullptr, GetParent(hHeader), (POINT*)&rcLast, 2);
        s_pMoves = this;
        s_pOld = (WNDPROC)SetWindowLongPtrA(hHeader, GWLP_WNDPROC, (LONG_PTR)Proc);
        m_hHeader = hHeader;
    }
    ~HeaderMoves()
    {
        SetWindowLongPtrA(m_hHeader, GWLP_WNDPROC, (LONG_PTR)s_pOld);
        s_pMoves = nullptr;
    }
    int nCalls = 0;
    int nChanges = 0;
    RECT rcLast = {};
    HWND m_hHeader = nullptr;
    static inline HeaderMoves* s_pMoves = nullptr;
    static inline WNDPROC s_pOld = nullptr;
};

}  // namespace

// What one update of a list view of the member list's kind costs its header: one row added, and
// the list sized again (the system's own share, paid once per update).
void BareListCosts(HWND hParent, int* pnRow, int* pnSize)
{
    HWND hList = CreateWindowExA(WS_EX_CLIENTEDGE, WC_LISTVIEWA, "", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL |
                                 LVS_NOSORTHEADER | LVS_SHOWSELALWAYS, 0, 0, 150, 276, hParent, nullptr, nullptr, nullptr);
    ASSERT_NE(hList, nullptr);
    LVCOLUMNA column = {};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.pszText = const_cast<char*>("c");
    column.cx = 50;
    SendMessageA(hList, LVM_INSERTCOLUMNA, 0, (LPARAM)&column);
    {
        HeaderMoves moves(ListView_GetHeader(hList));
        LVITEMA item = {};
        item.mask = LVIF_TEXT;
        item.pszText = const_cast<char*>("row");
        SendMessageA(hList, LVM_INSERTITEMA, 0, (LPARAM)&item);
        *pnRow = moves.nCalls;
    }
    {
        HeaderMoves moves(ListView_GetHeader(hList));
        MoveWindow(hList, 0, 0, 150, 300, TRUE);
        *pnSize = moves.nCalls;
    }
    DestroyWindow(hList);
}

// The start of a table: the set-up, the four seats one by one and again as their values come, the
// pane sized as the frame lays itself out, the list's width asked for. A change of texts alone and
// a size that is the one the pane has cost the header nothing; a new row, a new size or width cost
// it one update of the list, whatever the number of rows, cells and widths it changes.
TEST_F(ChatStandInTest, TheMemberListHeaderIsLaidOutOncePerChangeOfTheList)
{
    int nRowCost = 0, nSizeCost = 0;
    BareListCosts(host.GetSafeHwnd(), &nRowCost, &nSizeCost);
    ASSERT_GT(nRowCost, 0);
    ASSERT_GT(nSizeCost, 0);

    FillLaunchRecord();
    HeaderMoves moves(ListView_GetHeader(Members()));
    SetupChatControl(&chat, 29925, 29926, "附加", 0, 0);  // the columns, then the own row: two updates
    EXPECT_LE(moves.nCalls, 2 * nRowCost);
    const char* kSeats[][2] = {{"acct01", "小明"}, {"Table1", "电脑1"}, {"Table2", "电脑2"}, {"Table3", "电脑3"}};
    int nBefore = moves.nCalls;
    for (const auto& seat : kSeats)
        chat.SetMember(seat[0], 0, seat[1]);
    EXPECT_LE(moves.nCalls - nBefore, 3 * nRowCost);  // the own row's value, three new rows
    nBefore = moves.nCalls;
    for (int nRound = 1; nRound < 4; ++nRound)
        for (const auto& seat : kSeats)
            chat.SetMember(seat[0], nRound, seat[1]);
    EXPECT_EQ(moves.nCalls, nBefore);  // values alone
    ASSERT_EQ(RowCount(), 4);
    EXPECT_EQ(CellText(3, 4), "3");

    nBefore = moves.nCalls;
    for (int cy : {300, 300, 420, 420})
        chat.SetWindowPos(nullptr, 0, 0, 500, cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_TRUE(chat.SetMemberListWidth(260));
    EXPECT_TRUE(chat.SetMemberListWidth(260));
    EXPECT_LE(moves.nCalls - nBefore, 2 * (nSizeCost + nRowCost));  // the height once, the width once
    CRect rc;
    ::GetClientRect(Members(), &rc);
    CRect rcHeader;
    ::GetWindowRect(ListView_GetHeader(Members()), &rcHeader);
    EXPECT_EQ(rcHeader.Width(), rc.Width());
}

// What changes before the control paints asks for its paint once: sizes and lines written while all
// of it already waits ask for nothing more (each ask is a request to the server); once it has
// painted, a line asks again, for the lines' area.
TEST_F(ChatStandInTest, ChangesBeforeAPaintAskForItOnce)
{
    host.ShowWindow(SW_SHOWNA);
    const HWND hControl = chat.GetSafeHwnd();
    ::UpdateWindow(hControl);
    quontest::CInvalidationCounter counter(::GetModuleHandleA("QVChatEx.dll"));
    ASSERT_TRUE(counter.IsHooked());
    for (int cy : {280, 300})
        chat.SetWindowPos(nullptr, 0, 0, 500, cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    chat.WriteChatText(2, "first");
    chat.WriteChatText(2, "second");
    EXPECT_EQ(counter.Count(hControl), 1);
    ::UpdateWindow(hControl);
    EXPECT_FALSE(::GetUpdateRect(hControl, nullptr, FALSE));
    counter.Reset();
    chat.WriteChatText(2, "third");
    EXPECT_EQ(counter.Count(hControl), 1);
    EXPECT_TRUE(::GetUpdateRect(hControl, nullptr, FALSE));
}

// The set-up's columns ask the member list's header for at most two paints each (made or renamed,
// then sized to what the column shows; each ask is a request to the server), and show their
// captions over the own row.
TEST_F(ChatStandInTest, TheColumnsSetUpAskTheHeaderForTwoPaintsEachAtMost)
{
    FillLaunchRecord();
    host.ShowWindow(SW_SHOWNA);
    ::UpdateWindow(host.GetSafeHwnd());
    const HWND hHeader = ListView_GetHeader(Members());
    ASSERT_NE(hHeader, nullptr);
    quontest::CInvalidationCounter counter(::GetModuleHandleA("comctl32.dll"));
    ASSERT_TRUE(counter.IsHooked());
    SetupChatControl(&chat, 29925, 29926, "附加", 0, 0);
    ASSERT_EQ(ColumnCount(), 5);
    EXPECT_LE(counter.Count(hHeader), 2 * ColumnCount());
    EXPECT_EQ(ColumnText(0), "帐号");
    EXPECT_EQ(ColumnText(4), "备注");
    EXPECT_EQ(CellText(0, 1), "小明");
}
