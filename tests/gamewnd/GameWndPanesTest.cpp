// The game frame's panes with the platform's controls (the stand-ins registered in the prefix): the
// chat pane set up once and fed by the frame (own lines typed in the pane come back as lines, the
// tool object's chat lines too), the advert pane with its logo, the chat options of the ini, the
// About command of the system menu and the resize settings of the profile.
#include "QuonGTest.h"

#include <string>
#include <vector>

#include "../base/DibTestUtil.h"
#include "../base/FileText.h"
#include "../framework/RegistryTestSupport.h"
#include "GameApp.h"
#include "GameWndTestUtil.h"
#include "LaunchRecord.h"
#include "QVGameWnd.h"
#include "SceneElement.h"
#include "TestPaths.h"
#include "TitleButton.h"

#include <commctrl.h>

namespace {

std::string Bmp(int w, int h, COLORREF cr)
{
    return dibtest::MakeBmpFile(w, h, 24, {}, [cr](int, int) { return cr; });
}

class CPanesApp : public CQVGameApp
{
};

class CPanesWnd : public CQVGameWnd
{
public:
    std::string m_strFolder;
    int m_nAbout = 0;
    CString* GetGameInfoPath(CString* pOut) override
    {
        *pOut = (m_strFolder + "\\test_bk.bgd").c_str();
        return pOut;
    }
    CString* GetAppPath(CString* pOut) override
    {
        *pOut = (m_strFolder + "\\").c_str();
        return pOut;
    }
    void WriteLog(LPCSTR) override {}
    void ShowAbout() override { ++m_nAbout; }
};

const char kIni[] =
    "[pack]\r\nbk=picture\r\nadvlogo=picture\\logo.bmp\r\n"
    "[title]\r\nbtncount=1\r\nbtn1=exit,RT,(4,2,14,10),b4.bmp\r\nbtn_chn1=1\r\npos=0,0,0,24\r\nresize=8\r\n"
    "[border]\r\ntop=top.bmp\r\n"
    "[area]\r\nframe=v\r\nname=main\r\nleft=gamearea\r\nright=side\r\ndefsize=1:1\r\n"
    "[gamearea]\r\nname=_game\r\nlaycnt=0\r\n"
    "[side]\r\nframe=T\r\nname=side\r\nleft=chatarea\r\nright=bottom\r\ndefsize=2:1\r\n"
    "[chatarea]\r\nname=_chat\r\n"
    "[bottom]\r\nframe=T\r\nname=bottom\r\nleft=advarea\r\nright=toolarea\r\ndefsize=1:1\r\n"
    "[advarea]\r\nname=_adv\r\n"
    "[toolarea]\r\nname=_tool\r\n"
    "[tool]\r\ntool_bk=S,(10,20,30)\r\n"
    "[chat]\r\nChatVerLayout=0\r\nBooloonTime=3\r\n"
    "[scene]\r\navatacnt=0\r\nlaycnt=0\r\n";

// The shared folder of the build, where the platform's controls are installed (their versions are
// read there).
std::string BuildShareFolder()
{
    std::string bin = quontest::ProgramFolder();
    return bin.substr(0, bin.find_last_of('\\')) + "\\share";
}

struct GameWndPanesTest : ::testing::Test
{
    fwtest::SharedFolderScope share{BuildShareFolder()};
    CPanesApp app;
    std::string folder;
    CPanesWnd* pWnd = nullptr;
    LaunchRecord savedLaunch = theLaunchRecord;

    void SetUp() override
    {
        ASSERT_TRUE(AfxOleInit());
        // The player: the chat pane's member list shows an own row only for a named player.
        strcpy(theLaunchRecord.szAccount, "me");
        app.SetRegistryKey("QuonTestVendor");
        // The frame keeps its place in the profile: every test starts without one.
        app.WriteProfileString("MainFrame", nullptr, nullptr);
        SetAppChatControl(nullptr);
        folder = quontest::ScratchFolder("panes");
        std::string pics = folder + "\\picture\\";
        CreateDirectoryA(pics.c_str(), nullptr);
        ASSERT_TRUE(basetest::WriteAll(pics + "top.bmp", Bmp(4, 24, RGB(0, 0, 255))));
        ASSERT_TRUE(basetest::WriteAll(pics + "logo.bmp", Bmp(30, 20, RGB(0, 200, 0))));
        ASSERT_TRUE(basetest::WriteAll(pics + "b4.bmp", Bmp(40, 8, RGB(200, 0, 100))));
        ASSERT_TRUE(basetest::WriteAll(folder + "\\test_bk.bgd", kIni));
        pWnd = new CPanesWnd;
        pWnd->m_strFolder = folder;
        ASSERT_TRUE(pWnd->Create(nullptr, "Quon", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600)));
        pWnd->ShowWindow(SW_SHOW);
        gwtest::Pump(20);
    }
    void TearDown() override
    {
        if (pWnd && pWnd->GetSafeHwnd())
            pWnd->DestroyWindow();
        app.WriteProfileString("MainFrame", nullptr, nullptr);
        SetAppChatControl(nullptr);
        theLaunchRecord = savedLaunch;
    }
    // Pixels of a colour in the chat pane's lines.
    int ChatPixels(COLORREF cr)
    {
        CRect rc;
        pWnd->GetChatWnd().GetClientRect(&rc);
        dibtest::Canvas canvas(rc.Width(), rc.Height(), RGB(1, 2, 3));
        pWnd->GetChatWnd().SendMessage(WM_PRINTCLIENT, (WPARAM)canvas.hdc, PRF_CLIENT);
        int n = 0;
        for (int y = 0; y < rc.Height(); ++y)
            for (int x = 0; x < rc.Width(); ++x)
                n += canvas.At(x, y) == cr;
        return n;
    }
};

TEST_F(GameWndPanesTest, ChatPaneIsSetUpOnceAndShowsTheLinesTheFrameWrites)
{
    CQVChatEx& chat = pWnd->GetChatWnd();
    ASSERT_NE(chat.GetSafeHwnd(), nullptr);
    EXPECT_EQ(chat.GetDlgCtrlID(), (int)CQVGameWnd::CHAT_ID);
    EXPECT_EQ(GetAppChatControl(), &chat);
    EXPECT_EQ(pWnd->GetBalloonTime(), 3000);
    // The set-up gave the member list its two columns and the own row.
    HWND hMembers = ::GetDlgItem(chat.GetSafeHwnd(), 2);
    EXPECT_EQ(Header_GetItemCount(ListView_GetHeader(hMembers)), 3);
    EXPECT_EQ(ListView_GetItemCount(hMembers), 1);

    // A line typed in the pane reaches the frame, which writes it into the pane.
    HWND hInput = ::GetDlgItem(chat.GetSafeHwnd(), 1);
    ::SetWindowTextA(hInput, "大家好");
    EXPECT_EQ(ChatPixels(RGB(0, 0, 0)), 0);
    ::SendMessageA(hInput, WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_GT(ChatPixels(RGB(0, 0, 0)), 10);
    // Another player's line (kind 1) too; an empty one does nothing.
    EXPECT_EQ(pWnd->OnOtherChatText(1, ""), 0);
    EXPECT_EQ(pWnd->OnOtherChatText(1, "hello"), 1);
    EXPECT_GT(ChatPixels(RGB(0, 0, 160)), 10);
}

TEST_F(GameWndPanesTest, TheToolObjectsChatLineGoesToTheChatPane)
{
    CToolWnd& tool = pWnd->GetToolWnd();
    ASSERT_TRUE(tool.IsCreated());
    EXPECT_TRUE(tool.IsWindowVisible());
    // The stand-in's strip: a click on its first tool raises the tool use and a chat line.
    HWND hStrip = ::GetWindow(tool.GetSafeHwnd(), GW_CHILD);
    ASSERT_NE(hStrip, nullptr);
    EXPECT_EQ(ChatPixels(RGB(128, 0, 128)), 0);
    ::SendMessageA(hStrip, WM_LBUTTONUP, 0, MAKELPARAM(30, 5));
    EXPECT_GT(ChatPixels(RGB(128, 0, 128)), 10);
}

TEST_F(GameWndPanesTest, PanesShowAgainAfterTheLayoutIsReloaded)
{
    // The reload (F4) hides every child of the frame before it builds the areas again.
    ASSERT_TRUE(pWnd->LoadGameInfo());
    EXPECT_TRUE(pWnd->GetChatWnd().IsWindowVisible());
    EXPECT_TRUE(pWnd->GetAdvertWnd().IsWindowVisible());
    EXPECT_TRUE(pWnd->GetToolWnd().IsWindowVisible());
}

TEST_F(GameWndPanesTest, AdvertPaneShowsTheLogo)
{
    CQVAdCtrl& advert = pWnd->GetAdvertWnd();
    ASSERT_NE(advert.GetSafeHwnd(), nullptr);
    EXPECT_EQ(advert.GetDlgCtrlID(), (int)CQVGameWnd::ADVERT_ID);
    CRect rc;
    advert.GetClientRect(&rc);
    ASSERT_GT(rc.Width(), 0);
    dibtest::Canvas canvas(rc.Width(), rc.Height(), RGB(1, 2, 3));
    advert.SendMessage(WM_PRINTCLIENT, (WPARAM)canvas.hdc, PRF_CLIENT);
    EXPECT_EQ(canvas.At(rc.Width() / 2, rc.Height() / 2), RGB(0, 200, 0));
}

TEST_F(GameWndPanesTest, AboutCommandAndResizeSettings)
{
    pWnd->AppendAboutMenu(0x0110);
    pWnd->SendMessage(WM_SYSCOMMAND, 0x0110, 0);
    EXPECT_EQ(pWnd->m_nAbout, 1);
    // Without "resizeX" / "resizeY" sizing keeps the size; with them it follows.
    CRect rc;
    pWnd->GetWindowRect(&rc);
    CRect rcWanted(rc.left, rc.top, rc.right + 50, rc.bottom + 30);
    pWnd->SendMessage(WM_SIZING, WMSZ_BOTTOMRIGHT, (LPARAM)(RECT*)&rcWanted);
    EXPECT_EQ(rcWanted.Width(), rc.Width());
    EXPECT_EQ(rcWanted.Height(), rc.Height());
    app.WriteProfileInt("MainFrame", "resizeX", 1);
    pWnd->InitFrameMetrics();
    rcWanted.SetRect(rc.left, rc.top, rc.right + 50, rc.bottom + 30);
    pWnd->SendMessage(WM_SIZING, WMSZ_BOTTOMRIGHT, (LPARAM)(RECT*)&rcWanted);
    EXPECT_EQ(rcWanted.Width(), rc.Width() + 50);
    EXPECT_EQ(rcWanted.Height(), rc.Height());
    app.WriteProfileInt("MainFrame", "resizeX", 0);
    // The title button takes its frame count from "btn_chn1".
    ASSERT_EQ(pWnd->GetTitleButtonCount(), 1);
    EXPECT_EQ(pWnd->GetTitleButton(0)->GetFrameCount(), 1);
}

}  // namespace

namespace {

TEST_F(GameWndPanesTest, ScenePointsOfTheMainWindowAndThePlacementMessage)
{
    EXPECT_EQ(app.GetScenePoint(1), CPoint(-10000, -10000));   // no main window yet
    app.m_pMainWnd = pWnd;
    CRect rc = pWnd->GetScene()->GetRect();
    const struct { int nIndex; CPoint pt; } cases[] = {
        {1, CPoint(0, 0)}, {3, CPoint(rc.Width(), 0)}, {5, CPoint(rc.Width(), rc.Height())},
        {8, CPoint(0, rc.Height() >> 1)}, {0, CPoint(rc.Width() >> 1, rc.Height() >> 1)},
        {-4, CPoint(rc.Width() >> 1, rc.Height() >> 1)}, {9, CPoint(-10000, -10000)},
        {16, CPoint(-10000, -10000)}, {48, CPoint(-10000, -10000)},   // the scene has no places
    };
    for (const auto& c : cases)
        EXPECT_EQ(app.GetScenePoint(c.nIndex), c.pt) << c.nIndex;
    // The message the application sends a new main window applies the saved placement.
    app.WriteProfileInt("MainFrame", "left", 30);
    app.WriteProfileInt("MainFrame", "top", 40);
    app.WriteProfileInt("MainFrame", "width", 820);
    app.WriteProfileInt("MainFrame", "height", 610);
    pWnd->SendMessage(GetRestorePlacementMessage());
    CRect rcWindow;
    pWnd->GetWindowRect(&rcWindow);
    EXPECT_EQ(rcWindow, CRect(30, 40, 850, 650));
    app.m_pMainWnd = nullptr;
}

}  // namespace
