// The main frame on the null driver: the game-window ini of the built program folder when it is
// there (else a small one of the test's own), the two views at their areas, the rounded advert panel,
// the marks for other programs, and the close request.
#include "GameViewFixture.h"  // WinSock first

#include <commctrl.h>

#include <map>
#include <string>
#include <vector>

#include "../base/DibTestUtil.h"
#include "../base/FileText.h"
#include "ChatView.h"
#include "GameView.h"
#include "MainFrame.h"
#include "MessageOutput.h"
#include "QVGameChannel.h"
#include "QuonApp.h"
#include "QuonGTest.h"
#include "QVChatEx.h"
#include "RoundFramePanel.h"
#include "SampleHistory.h"
#include "TestPaths.h"

namespace {

const char kTestIni[] =
    "[pack]\r\nbk=picture\r\n"
    "[title]\r\ntextcolor=255,255,255\r\nbtncount=0\r\npos=0,0,0,24\r\n"
    "[border]\r\ntop=top.bmp\r\nleft=edge.bmp\r\nright=edge.bmp\r\nbottom=edge.bmp\r\nlt=corner.bmp\r\n"
    "[area]\r\nframe=T\r\nname=area\r\nleft=game\r\nright=side\r\ndefsize=3:1\r\nslsize=4\r\nslpic=s,(9,9,9)\r\n"
    "[game]\r\nname=_area_game\r\nbkp_draw=S,(0,80,0)\r\n"
    "[side]\r\nframe=v\r\nname=area_advchat\r\nleft=adv\r\nright=chat\r\ndefsize=1:3\r\nslsize=4\r\nslpic=s,(9,9,9)\r\n"
    "[adv]\r\nname=_area_adv\r\nbkp_draw=S,(40,40,40)\r\n"
    "[chat]\r\nname=_area_chat\r\nbkp_draw=S,(40,40,40)\r\n";

std::string Bmp(int w, int h, COLORREF cr)
{
    return dibtest::MakeBmpFile(w, h, 24, {}, [cr](int, int) { return cr; });
}

// EnumChildWindows: the first list view, into *(HWND*)lParam.
BOOL CALLBACK FindListView(HWND hWnd, LPARAM lParam)
{
    char szClass[64] = "";
    ::GetClassNameA(hWnd, szClass, sizeof(szClass));
    if (lstrcmpiA(szClass, WC_LISTVIEWA) != 0)
        return TRUE;
    *(HWND*)lParam = hWnd;
    return FALSE;
}

// The column captions of the chat control's member list; empty without a list.
std::vector<std::string> MemberListCaptions(CQVChatEx* pChat)
{
    std::vector<std::string> texts;
    HWND hList = nullptr;
    ::EnumChildWindows(pChat->GetSafeHwnd(), FindListView, (LPARAM)&hList);
    for (int i = 0; hList != nullptr; i++) {
        char szText[64] = "";
        LVCOLUMNA column = {};
        column.mask = LVCF_TEXT;
        column.pszText = szText;
        column.cchTextMax = sizeof(szText);
        if (!::SendMessageA(hList, LVM_GETCOLUMNA, i, (LPARAM)&column))
            break;
        texts.push_back(szText);
    }
    return texts;
}

// The table view's theme of plain button strips.
struct ViewTheme : GameViewTest
{
    using GameViewTest::WriteTheme;
};

struct MainFrameFixture : ::testing::Test
{
    CMainFrame* pFrame = nullptr;
    CString strSavedPath;

    void SetUp() override
    {
        ASSERT_TRUE(SUCCEEDED(::OleInitialize(nullptr)));
        theApp.SetRegistryKey("QuonFrameTestVendor");
        // The frame keeps its place in the profile: every test starts without one.
        theApp.WriteProfileString("MainFrame", nullptr, nullptr);
        strSavedPath = theApp.m_strAppPath;
        std::string bin = quontest::ProgramFolder();
        std::string folder = quontest::ScratchFolder("mainframe");
        ViewTheme::WriteTheme(folder);
        // The program folder of the test: the rules library and the theme's pictures.
        ASSERT_TRUE(::CopyFileA((bin + "\\Quon_Board.dll").c_str(), (folder + "\\Quon_Board.dll").c_str(), FALSE));
        theApp.m_strAppPath = (folder + "\\").c_str();
        if (::GetFileAttributesA((bin + "\\quon_bk.bgd").c_str()) != INVALID_FILE_ATTRIBUTES) {
            theApp.m_strSkinFolder = bin.c_str();  // the game-window ini of the program's data
        } else {
            std::string pics = folder + "\\picture\\";
            ::CreateDirectoryA(pics.c_str(), nullptr);
            ASSERT_TRUE(basetest::WriteAll(pics + "top.bmp", Bmp(4, 24, RGB(0, 0, 255))));
            ASSERT_TRUE(basetest::WriteAll(pics + "edge.bmp", Bmp(2, 2, RGB(0, 255, 0))));
            ASSERT_TRUE(basetest::WriteAll(pics + "corner.bmp", Bmp(6, 6, RGB(255, 255, 0))));
            ASSERT_TRUE(basetest::WriteAll(folder + "\\quon_bk.bgd", kTestIni));
        }
    }
    void TearDown() override
    {
        if (pFrame != nullptr && ::IsWindow(pFrame->GetSafeHwnd()))
            pFrame->DestroyWindow();  // the frame deletes itself
        theApp.WriteProfileString("MainFrame", nullptr, nullptr);
        theApp.m_pMainWnd = nullptr;
        theApp.m_strAppPath = strSavedPath;
        theApp.m_strSkinFolder.Empty();
        theApp.GetBoardBinding().Unload();
        theApp.m_bHistoryLaunch = FALSE;
        theApp.m_bInChannel = FALSE;
        ::RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\QuonFrameTestVendor");
    }
    BOOL Open()
    {
        pFrame = new CMainFrame;
        theApp.m_pMainWnd = pFrame;
        if (!pFrame->LoadFrame(IDR_QUON_MAINFRAME, 0x860F0000, nullptr, nullptr)) {
            pFrame = nullptr;
            return FALSE;
        }
        pFrame->AttachViewsToAreas();
        pFrame->MoveWindow(0, 0, 1024, 738);
        return TRUE;
    }
    static CRect WindowRectIn(CWnd* pWnd, CWnd* pParent)
    {
        CRect rc;
        pWnd->GetWindowRect(&rc);
        pParent->ScreenToClient(&rc);
        return rc;
    }
};

TEST_F(MainFrameFixture, OpensWithTheViewsAtTheirAreas)
{
    ASSERT_TRUE(Open());
    CGameView* pView = pFrame->GetGameView();
    CChatView* pChat = pFrame->GetChatView();
    ASSERT_NE(pView, nullptr);
    ASSERT_NE(pChat, nullptr);
    ASSERT_NE(pFrame->GetGameElement(), nullptr);
    ASSERT_NE(pFrame->GetChatElement(), nullptr);
    EXPECT_TRUE(pView->GetStyle() & WS_VISIBLE);
    EXPECT_TRUE(pChat->GetStyle() & WS_VISIBLE);
    CRect rcGame = pFrame->GetGameElement()->GetRect();
    CRect rcChat = pFrame->GetChatElement()->GetRect();
    EXPECT_FALSE(rcGame.IsRectEmpty());
    EXPECT_FALSE(rcChat.IsRectEmpty());
    EXPECT_EQ(WindowRectIn(pView, pFrame), rcGame);
    EXPECT_EQ(WindowRectIn(pChat, pFrame), rcChat);
    EXPECT_NE(dynamic_cast<CRoundFramePanel*>(pFrame->FindElement("area_adv")), nullptr);
    // The chat control fills the chat view but for the browser strip on its right.
    CRect rcControl = WindowRectIn(&pChat->GetChatControl(), pChat);
    CRect rcWanted = CChatView::ChatRect(rcChat.Width(), rcChat.Height(), FALSE);
    EXPECT_EQ(rcControl, rcWanted) << rcControl.left << "," << rcControl.top << "," << rcControl.right << ","
                                   << rcControl.bottom << " in " << rcChat.Width() << "x" << rcChat.Height();
    EXPECT_EQ(GetAppChatControl(), &pChat->GetChatControl());

    // The marks other programs read.
    EXPECT_EQ((int)theApp.GetProfileInt("", "KeyValue1", 0), 0x12F000);
    EXPECT_EQ((int)theApp.GetProfileInt("", "KeyValue2", 0), 0x2F000);
    EXPECT_EQ((int)theApp.GetProfileInt("", "KeyValue3", 0), 0x2F001);
    EXPECT_EQ((ATOM)(UINT_PTR)::GetPropA(pFrame->GetSafeHwnd(), kAppIdProperty), theApp.m_atomInstance);
}

// A frame whose shell opens addresses or not, as the test says.
class CWebPageFrame : public CMainFrame
{
public:
    BOOL m_bOpens = TRUE;
    std::vector<std::string> m_opened;
    BOOL OpenAddress(LPCSTR pszAddress) override
    {
        m_opened.push_back(pszAddress);
        return m_bOpens;
    }
};

std::vector<std::string> g_boxTexts;

int RecordBox(SkinBoxRequest& request)
{
    g_boxTexts.push_back(request.pszText != nullptr ? request.pszText : "");
    return IDOK;
}

TEST_F(MainFrameFixture, TheWebPagesAddressIsNamedInTheChatAndInABoxWhenItCannotOpen)
{
    SetMessageBoxRunner(RecordBox);
    for (BOOL bOpens : {TRUE, FALSE}) {
        SCOPED_TRACE(bOpens);
        g_boxTexts.clear();
        auto* pPage = new CWebPageFrame;
        pPage->m_bOpens = bOpens;
        pFrame = pPage;
        theApp.m_pMainWnd = pFrame;
        ASSERT_TRUE(pFrame->LoadFrame(IDR_QUON_MAINFRAME, 0x860F0000, nullptr, nullptr));
        pFrame->AttachViewsToAreas();
        pFrame->MoveWindow(0, 0, 1024, 738);
        HWND hChat = pFrame->GetChatView()->GetChatControl().GetSafeHwnd();
        ASSERT_NE(hChat, nullptr);
        auto SystemLinePixels = [hChat] {
            CRect rc;
            ::GetClientRect(hChat, &rc);
            dibtest::Canvas canvas(rc.Width(), rc.Height(), RGB(1, 2, 3));
            ::SendMessageA(hChat, WM_PRINTCLIENT, (WPARAM)canvas.hdc, PRF_CLIENT);
            int n = 0;
            for (int y = 0; y < rc.Height(); ++y)
                for (int x = 0; x < rc.Width(); ++x)
                    n += canvas.At(x, y) == RGB(192, 0, 0);
            return n;
        };
        EXPECT_EQ(SystemLinePixels(), 0);
        pFrame->OnElementCommand(4);  // the title bar's help button
        ASSERT_EQ(pPage->m_opened.size(), 1u);
        std::string address = pPage->m_opened[0];
        EXPECT_EQ(address.rfind("http", 0), 0u) << address;
        EXPECT_GT(SystemLinePixels(), 0);
        if (bOpens) {
            EXPECT_TRUE(g_boxTexts.empty());
        } else {
            ASSERT_EQ(g_boxTexts.size(), 1u);
            EXPECT_NE(g_boxTexts[0].find(address), std::string::npos) << g_boxTexts[0];
        }
        pFrame->DestroyWindow();
        pFrame = nullptr;
    }
    SetMessageBoxRunner(nullptr);
}

// The sizes the table view is given, seen by a hook on the calls of window procedures.
HWND g_hWatchedView = nullptr;
std::vector<CSize> g_viewSizes;

LRESULT CALLBACK RecordViewSizes(int nCode, WPARAM wParam, LPARAM lParam)
{
    const CWPSTRUCT* p = (const CWPSTRUCT*)lParam;
    if (nCode == HC_ACTION && p->hwnd == g_hWatchedView && p->message == WM_SIZE)
        g_viewSizes.emplace_back(LOWORD(p->lParam), HIWORD(p->lParam));
    return ::CallNextHookEx(nullptr, nCode, wParam, lParam);
}

TEST_F(MainFrameFixture, TheTableViewIsSizedToItsAreaOnly)
{
    // The view was first stretched over the whole client area at every size change: one more
    // layout and drawing of the table at a size it never kept.
    ASSERT_TRUE(Open());
    pFrame->AttachViewsToAreas();
    g_hWatchedView = pFrame->GetGameView()->GetSafeHwnd();
    HHOOK hHook = ::SetWindowsHookExA(WH_CALLWNDPROC, RecordViewSizes, nullptr, ::GetCurrentThreadId());
    ASSERT_NE(hHook, nullptr);
    for (CSize size : {CSize(1200, 800), CSize(1000, 700)}) {
        g_viewSizes.clear();
        pFrame->MoveWindow(0, 0, size.cx, size.cy);
        CSize area = pFrame->GetGameElement()->GetRect().Size();
        EXPECT_EQ(WindowRectIn(pFrame->GetGameView(), pFrame).Size(), area) << size.cx;
        EXPECT_FALSE(g_viewSizes.empty()) << size.cx;
        for (CSize given : g_viewSizes)
            EXPECT_EQ(given, area) << size.cx << ": the view was given " << given.cx << "x" << given.cy;
    }
    ::UnhookWindowsHookEx(hHook);
    g_hWatchedView = nullptr;
}

TEST_F(MainFrameFixture, TheBrowserStripComesAfterTheFirstPaint)
{
    ASSERT_TRUE(Open());
    CChatView* pChat = pFrame->GetChatView();
    ASSERT_NE(pChat, nullptr);
    pFrame->ShowWindow(SW_SHOW);
    pFrame->UpdateWindow();
    // Painted, but the strip waits for the messages after the paint.
    EXPECT_EQ(pChat->GetBrowser().GetSafeHwnd(), nullptr);
    MSG msg;
    for (DWORD dwStart = ::GetTickCount(); pChat->GetBrowser().GetSafeHwnd() == nullptr && ::GetTickCount() - dwStart < 5000;) {
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            ::DispatchMessageA(&msg);
        ::Sleep(1);
    }
    ASSERT_NE(pChat->GetBrowser().GetSafeHwnd(), nullptr);
    CRect rcChat;
    pChat->GetClientRect(&rcChat);
    EXPECT_EQ(WindowRectIn(&pChat->GetBrowser(), pChat), CChatView::BrowserRect(rcChat.Width(), rcChat.Height(), FALSE));
    EXPECT_EQ(pChat->GetBrowser().IsWindowVisible(), CChatView::HasBrowserStrip(rcChat.Width(), FALSE));

    // The view's background draws the strip's frame: the view is repainted when the strip comes, moves
    // or goes, and left alone when it stays as it was (hidden at this width, or where it is).
    const int cyChat = rcChat.Height(), cxNarrow = rcChat.Width(), cxWide = 2000;
    ASSERT_FALSE(CChatView::HasBrowserStrip(cxNarrow, FALSE));
    ASSERT_TRUE(CChatView::HasBrowserStrip(cxWide, FALSE));
    struct Step
    {
        int cx;
        bool bRepaints;
    };
    const Step steps[] = {{cxNarrow, false}, {cxWide, true}, {cxWide, false}, {cxWide + 10, true}, {cxNarrow, true},
                          {cxNarrow, false}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.cx);
        pChat->ValidateRect(nullptr);
        pChat->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(step.cx, cyChat));
        EXPECT_EQ(::GetUpdateRect(pChat->GetSafeHwnd(), nullptr, FALSE) != FALSE, step.bRepaints);
    }
}

// One one-second timer wakes the program: the frame's idle timer runs until the table's idle clock
// (which sends the idle notice itself) starts, and stops at its first tick after that.
TEST_F(MainFrameFixture, TheFramesIdleTimerGivesWayToTheTablesClock)
{
    ASSERT_TRUE(Open());
    CGameView* pView = pFrame->GetGameView();
    ASSERT_NE(pView, nullptr);
    HWND hFrame = pFrame->GetSafeHwnd();
    pFrame->SendMessage(WM_TIMER, CQVGameWnd::TIMER_IDLE);
    EXPECT_TRUE(::KillTimer(hFrame, CQVGameWnd::TIMER_IDLE));
    ASSERT_NE(::SetTimer(hFrame, CQVGameWnd::TIMER_IDLE, 1000, nullptr), 0u);

    pView->StartTimer(TIMER_IDLE, 1000);
    EXPECT_TRUE(pView->RunsIdleClock());
    pFrame->SendMessage(WM_TIMER, CQVGameWnd::TIMER_IDLE);
    EXPECT_FALSE(::KillTimer(hFrame, CQVGameWnd::TIMER_IDLE));
    EXPECT_TRUE(::KillTimer(pView->GetSafeHwnd(), TIMER_IDLE));
}

// At rest one timer a second wakes the program: while the table's idle clock ticks, no other timer of
// the frame, its views or the table's shut ticker runs (the frame's idle timer ticks once more and
// stops), over three seconds of the clock's ticks.
TEST_F(MainFrameFixture, AtRestOnlyTheTablesClockTicks)
{
    ASSERT_TRUE(Open());
    pFrame->ShowWindow(SW_SHOW);
    pFrame->UpdateWindow();
    CGameView* pView = pFrame->GetGameView();
    ASSERT_NE(pView, nullptr);
    pView->StartTimer(TIMER_IDLE, 1000);
    HWND hView = pView->GetSafeHwnd();
    int nTicks = 0;
    std::map<std::pair<HWND, UINT_PTR>, int> others;
    MSG msg;
    // Counted from the clock's first tick on: what the start left to settle has settled by then.
    for (DWORD dwStart = GetTickCount(); nTicks < 4 && GetTickCount() - dwStart < 20000;) {
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_TIMER) {
                if (msg.hwnd == hView && msg.wParam == TIMER_IDLE)
                    nTicks++;
                else if (nTicks > 0)
                    others[{msg.hwnd, msg.wParam}]++;
            }
            DispatchMessageA(&msg);
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    }
    ASSERT_EQ(nTicks, 4) << "the table's idle clock does not run";
    for (const auto& [key, nCount] : others) {
        if (key.first == pFrame->GetSafeHwnd() && key.second == CQVGameWnd::TIMER_IDLE && nCount == 1)
            continue;  // its last tick, at which it gives way
        char szClass[64] = "";
        ::GetClassNameA(key.first, szClass, sizeof(szClass));
        ADD_FAILURE() << "timer " << key.second << " of a window of class " << szClass
                      << (key.first == pFrame->GetSafeHwnd() ? " (the frame)" : "") << " ticked " << nCount
                      << " time(s)";
    }
}

// The history viewer's member list (the chat control's list view, as the program creates it) is
// captioned as soon as the file is loaded, before anything is played.
TEST_F(MainFrameFixture, TheViewersMemberListIsCaptionedWhenItsFileLoads)
{
    SampleHistory sample = MakeSampleHistory(quontest::ScratchFolder("frame_viewer"), false);
    ASSERT_FALSE(sample.strPath.empty());
    theApp.m_bHistoryLaunch = TRUE;
    ASSERT_TRUE(Open());
    CQVChatEx* pChat = GetAppChatControl();
    ASSERT_NE(pChat, nullptr);
    ASSERT_NE(pChat->GetSafeHwnd(), nullptr);
    HWND hList = nullptr;
    ::EnumChildWindows(pChat->GetSafeHwnd(), FindListView, (LPARAM)&hList);
    ASSERT_NE(hList, nullptr) << "no member list in the chat control";
    ASSERT_TRUE(pFrame->GetGameView()->LoadHistoryFile(sample.strPath.c_str()));
    std::vector<std::string> texts = MemberListCaptions(pChat);
    ASSERT_GE(texts.size(), 4u) << "account, nickname and the two chat columns";
    for (size_t i = 0; i < 4; i++) {
        CString strWanted;
        strWanted.LoadString(i == 0 ? 29923 : i == 1 ? 29924 : i == 2 ? IDS_CHAT_CAPTION_A : IDS_CHAT_CAPTION_B);
        EXPECT_EQ(texts[i], (LPCSTR)strWanted) << i;
    }
}

TEST_F(MainFrameFixture, EachFrameInTurnSetsUpItsOwnChat)
{
    // Two main frames one after the other in one process: the second frame's chat is set up as the
    // first one's was (its member list captioned once its file loads).
    SampleHistory sample = MakeSampleHistory(quontest::ScratchFolder("frame_chats"), false);
    ASSERT_FALSE(sample.strPath.empty());
    theApp.m_bHistoryLaunch = TRUE;
    CString strCaptionA;
    strCaptionA.LoadString(IDS_CHAT_CAPTION_A);
    for (int nFrame = 0; nFrame < 2; nFrame++) {
        SCOPED_TRACE(nFrame);
        ASSERT_TRUE(Open());
        CQVChatEx* pChat = GetAppChatControl();
        ASSERT_NE(pChat, nullptr);
        ASSERT_EQ(pChat, &pFrame->GetChatView()->GetChatControl());
        ASSERT_TRUE(pFrame->GetGameView()->LoadHistoryFile(sample.strPath.c_str()));
        std::vector<std::string> texts = MemberListCaptions(pChat);
        ASSERT_GE(texts.size(), 4u);
        EXPECT_EQ(texts[2], (LPCSTR)strCaptionA);
        pFrame->DestroyWindow();  // the frame deletes itself
        pFrame = nullptr;
        EXPECT_EQ(GetAppChatControl(), nullptr);
    }
}

TEST_F(MainFrameFixture, CloseIsIgnoredBeforeEnteringAndImmediateForTheViewer)
{
    ASSERT_TRUE(Open());
    HWND hFrame = pFrame->GetSafeHwnd();
    theApp.m_bHistoryLaunch = FALSE;
    theApp.m_bInChannel = FALSE;
    ::SendMessageA(hFrame, WM_CLOSE, 0, 0);
    EXPECT_TRUE(::IsWindow(hFrame));

    theApp.m_bHistoryLaunch = TRUE;  // a replay closes without a question
    ::SendMessageA(hFrame, WM_CLOSE, 0, 0);
    EXPECT_FALSE(::IsWindow(hFrame));
    pFrame = nullptr;
}

TEST_F(MainFrameFixture, AHistoryPathThatDoesNotOpenIsRefused)
{
    ASSERT_TRUE(Open());
    char szPath[kHistoryPathSize];
    memset(szPath, 'x', sizeof(szPath));  // no terminator: the frame ends it itself
    COPYDATASTRUCT cds = {COPYDATA_HISTORY_PATH, sizeof(szPath), szPath};
    EXPECT_FALSE(::SendMessageA(pFrame->GetSafeHwnd(), WM_COPYDATA, 0, (LPARAM)&cds));
    EXPECT_TRUE(::IsWindow(pFrame->GetSafeHwnd()));
}

TEST(ChatViewLayout, TheBrowserStripOnlyWhenTheChatKeepsItsWidth)
{
    const struct
    {
        int cx, cy;
        BOOL bFrame;
        CRect rcChat, rcBrowser;
    } cases[] = {
        {760, 200, FALSE, CRect(1, 1, 515, 199), CRect(519, 1, 759, 199)},
        {760, 200, TRUE, CRect(5, 5, 511, 195), CRect(511, 5, 755, 195)},
        {205, 500, FALSE, CRect(1, 1, 204, 499), CRect(0, 0, 0, 0)},  // a narrow column: the chat alone
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CChatView::ChatRect(c.cx, c.cy, c.bFrame), c.rcChat) << c.cx << " " << c.bFrame;
        EXPECT_EQ(CChatView::BrowserRect(c.cx, c.cy, c.bFrame), c.rcBrowser) << c.cx << " " << c.bFrame;
    }
}

}  // namespace
