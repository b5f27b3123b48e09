// The framework's hooks on the game channel: during a loopback entry the channel shows its wait
// window and afterwards hands the server's tip page to the tip window and its score list to the chat
// pane (the chat control's stand-in); the wait window's two looks and the code-page converter.
#include <afxsock.h>

#include <string.h>

#include <string>
#include <vector>

#include "ChannelHooks.h"
#include "../gamewnd/GameWndTestUtil.h"
#include "ChannelMessages.h"
#include "GameApp.h"
#include "HyperLink.h"
#include "LaunchRecord.h"
#include "QVChatEx.h"
#include "QVGameChannel.h"
#include "QuonGTest.h"
#include "TestGamePeer.h"
#include "TestPaths.h"
#include "ThemePaths.h"
#include "TipWnd.h"
#include "WaitDlg.h"

#include <commctrl.h>

namespace {

struct WindowSearch
{
    int nId;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectWindow(HWND hWnd, LPARAM lParam)
{
    WindowSearch* p = (WindowSearch*)lParam;
    if (IsWindowVisible(hWnd) && GetDlgItem(hWnd, p->nId) != nullptr)
        p->found.push_back(hWnd);
    return TRUE;
}

// The visible top-level windows of this thread that hold a child of that id.
std::vector<HWND> WindowsWithChild(int nChildId)
{
    WindowSearch search{nChildId, {}};
    EnumThreadWindows(GetCurrentThreadId(), CollectWindow, (LPARAM)&search);
    return search.found;
}

class CChannelApp : public CQVGameApp
{
public:
    int DoMessageBox(LPCSTR, UINT, UINT) override { return IDOK; }
};

TEST(ChannelHooksTest, TheChannelsHooksReachTheirWindowsDuringALoopbackEntry)
{
    ASSERT_TRUE(AfxOleInit());
    nettest::StartWinsock();
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "owner", WS_OVERLAPPEDWINDOW, 0, 0, 500, 400, nullptr, nullptr));
    CQVChatEx chat;
    ASSERT_TRUE(chat.Create(nullptr, "chat", WS_CHILD | WS_VISIBLE, CRect(0, 0, 480, 300), &parent, 1));
    SetAppChatControl(&chat);
    // The player named in the process's launch record gets the member list's own row.
    const LaunchRecord savedLaunch = theLaunchRecord;
    strcpy(theLaunchRecord.szAccount, "me");
    SetupChatControl(&chat, 29925, 29926, nullptr, 0, 0);   // member list of four columns
    theLaunchRecord = savedLaunch;

    ChannelPlayerRecord me = {};
    strcpy(me.szAccountName, "me");
    ScoreRecord score = {};
    strcpy(score.szName, "bob");
    score.dwValue = 3;
    score.nScore = 77;
    nettest::CTestGamePeer peer;
    peer.Serve([&](nettest::CPeerConnection& c) {
        CGameFrame request;
        ASSERT_TRUE(c.ReadFrame(request));
        c.SendFrame(BuildEnterRoomReply(0x501, 7, &me, 1, nullptr, 0, nullptr, 0, FALSE));
        c.SendFrame(BuildTipWindow("about:blank", "公告", 320, 240));
        c.SendFrame(BuildScoreList(0, {score}));
        c.WaitForClose();
    });
    CChannelApp app;
    app.m_strAppPath = (quontest::ScratchFolder("hooks") + "\\").c_str();
    LaunchRecord launch = {};
    strcpy(launch.szAccount, "me");
    strcpy(launch.szServerHost, "127.0.0.1");
    launch.wServerPort = (WORD)peer.GetPort();
    ASSERT_TRUE(app.EnterChannel(launch));
    // The wait window of the entry is gone once the table is entered.
    EXPECT_TRUE(WindowsWithChild(29803).empty());

    HWND hMembers = ::GetDlgItem(chat.GetSafeHwnd(), 2);
    std::vector<HWND> tips;
    DWORD dwStart = GetTickCount();
    while (GetTickCount() - dwStart < 5000 && (ListView_GetItemCount(hMembers) < 2 || tips.empty())) {
        gwtest::Pump(20);
        tips = WindowsWithChild(IDC_QV_TIP_BROWSER);
    }
    // The tip window shows the page (its browser child), the chat pane the member with the score
    // after the own row.
    EXPECT_EQ(tips.size(), 1u);
    ASSERT_EQ(ListView_GetItemCount(hMembers), 2);
    char sz[32] = "";
    ListView_GetItemText(hMembers, 1, 0, sz, sizeof(sz));
    EXPECT_STREQ(sz, "bob");
    int nLast = Header_GetItemCount(ListView_GetHeader(hMembers)) - 1;
    ListView_GetItemText(hMembers, 1, nLast, sz, sizeof(sz));
    EXPECT_STREQ(sz, "77");

    theGameChannel.Close();
    EXPECT_TRUE(peer.Join());
    SetAppChatControl(nullptr);
}

// A wait that ends within a moment (a loopback connection) shows no window at all; a longer one shows
// the window of the theme's look as an unmanaged tool window that does not take the focus, its text a
// hyperlink control.
TEST(ChannelHooksTest, WaitWindowShowsOnlyForALongerWaitInTheThemesLookAndGoesWhenClosed)
{
    CChannelApp app;
    std::string theme = quontest::ScratchFolder("waittheme") + "\\test.thm";
    std::string folder = quontest::SourceFolder() + "\\tests\\framework\\fixtures\\skin\\";
    ::WritePrivateProfileStringA("QVDLG", "backgrdbmp", "dlg_back.bmp", theme.c_str());
    ::WritePrivateProfileStringA("QVDLG", "titleclose", "dlg_close.bmp", theme.c_str());
    ::WritePrivateProfileStringA("QVDLG_Wait", "IDCANCEL", "btn.bmp", theme.c_str());
    auto pumpUntilShown = [](DWORD dwMs) {
        DWORD dwStart = GetTickCount();
        while (WindowsWithChild(29803).empty() && GetTickCount() - dwStart < dwMs)
            gwtest::Pump(10);
        return WindowsWithChild(29803);
    };
    const struct { BOOL bThemed; const char* pszThemeFile; bool bSkinned; } cases[] = {
        {FALSE, "", false}, {TRUE, theme.c_str(), true}, {TRUE, "", false},   // no theme: the plain one
    };
    for (const auto& c : cases) {
        theThemeSettings.bThemedBox = c.bThemed;
        strcpy(theThemeSettings.szThemeFile, c.pszThemeFile);
        strcpy(theThemeSettings.szThemeFolder, c.pszThemeFile[0] ? folder.c_str() : "");
        theThemeSettings.nThemeResMode = 0;

        // Closed within the moment: nothing was ever shown, and nothing comes later.
        void* hQuick = ShowChannelWait(nullptr, 29908);
        ASSERT_NE(hQuick, nullptr);
        EXPECT_EQ(ShowChannelWait(hQuick, 29913), hQuick);
        EXPECT_TRUE(WindowsWithChild(29803).empty());
        CloseChannelWait(hQuick);
        EXPECT_TRUE(pumpUntilShown(500).empty()) << c.bThemed;

        void* hWait = ShowChannelWait(nullptr, 29908);
        ASSERT_NE(hWait, nullptr);
        EXPECT_TRUE(WindowsWithChild(29803).empty());
        std::vector<HWND> windows = pumpUntilShown(3000);
        ASSERT_EQ(windows.size(), 1u) << c.bThemed;
        EXPECT_EQ(dynamic_cast<CWaitDlg*>(CWnd::FromHandlePermanent(windows[0])) != nullptr, c.bSkinned) << c.bThemed;
        EXPECT_NE(dynamic_cast<CHyperLink*>(CWnd::FromHandlePermanent(::GetDlgItem(windows[0], 29803))), nullptr);
        LONG lStyle = GetWindowLongA(windows[0], GWL_STYLE), lExStyle = GetWindowLongA(windows[0], GWL_EXSTYLE);
        EXPECT_NE(lStyle & WS_CAPTION, WS_CAPTION) << c.bThemed;
        EXPECT_EQ(lStyle & (WS_SYSMENU | WS_THICKFRAME), 0) << c.bThemed;
        EXPECT_TRUE(lExStyle & WS_EX_TOOLWINDOW) << c.bThemed;
        EXPECT_FALSE(lExStyle & WS_EX_APPWINDOW) << c.bThemed;
        EXPECT_NE(GetActiveWindow(), windows[0]) << c.bThemed;
        // A second call changes the text of the same window.
        EXPECT_EQ(ShowChannelWait(hWait, 0), hWait);
        EXPECT_EQ(WindowsWithChild(29803), windows);
        CloseChannelWait(hWait);
        EXPECT_TRUE(WindowsWithChild(29803).empty());
    }
    theThemeSettings.bThemedBox = FALSE;
    theThemeSettings.szThemeFile[0] = theThemeSettings.szThemeFolder[0] = '\0';
}

TEST(ChannelHooksTest, TextsOfTheOwnCodePageStayAndOthersNeedTheConverter)
{
    char szText[16] = "名字";
    EXPECT_TRUE(ConvertChannelText(szText, sizeof(szText), 936));
    EXPECT_STREQ(szText, "名字");
    // Without the converter library bound the text stays as it was.
    EXPECT_FALSE(ConvertChannelText(szText, sizeof(szText), 950));
    EXPECT_STREQ(szText, "名字");
    EXPECT_FALSE(ConvertChannelText(nullptr, 4, 950));
}

}  // namespace
