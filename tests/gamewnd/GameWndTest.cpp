// The game frame window on real windows: creation from a game-window ini (packs, caption settings,
// area and splitter tree with the scene), the back image and canvas, hit tests, the lobby message,
// title-button commands, the placement kept in the profile and the layout's failure lines.
#include "QuonGTest.h"

#include <string>
#include <vector>

#include "../base/DibTestUtil.h"
#include "../base/FileText.h"
#include "GameWndTestUtil.h"
#include "GameBoxes.h"
#include "GridElement.h"
#include "PictureElement.h"
#include "QVGameWnd.h"
#include "SceneElement.h"
#include "SkinText.h"
#include "TestPaths.h"
#include "TitleButton.h"

namespace {

std::string Bmp(int w, int h, COLORREF cr)
{
    return dibtest::MakeBmpFile(w, h, 24, {}, [cr](int, int) { return cr; });
}

// The frame with its ini in a scratch folder and its log lines and commands recorded.
class CTestGameWnd : public CQVGameWnd
{
public:
    std::string m_strFolder;
    // Kept outside the object: a frame whose creation fails deletes itself.
    static std::vector<std::string> s_log;
    std::vector<int> m_commands;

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
    void WriteLog(LPCSTR pszText) override { s_log.push_back(pszText); }
    void OnElementCommand(int nId) override { m_commands.push_back(nId); }
    int m_nIdleTicks = 0;
    void OnIdleTick() override { ++m_nIdleTicks; }
    int m_nAbout = 0;
    void ShowAbout() override { ++m_nAbout; }
    int m_nMetricsReads = 0;
    int InitFrameMetrics() override
    {
        ++m_nMetricsReads;
        return CQVGameWnd::InitFrameMetrics();
    }
    static bool Logged(const std::string& s)
    {
        for (const std::string& line : s_log)
            if (line.find(s) != std::string::npos)
                return true;
        return false;
    }
};

std::vector<std::string> CTestGameWnd::s_log;

const char kIni[] =
    "[pack]\r\nbk=picture\r\ntranscolor=1,2,3\r\n"
    "[title]\r\ntextcolor=10,20,30\r\ntextfont=宋体,14,b\r\nbtncount=3\r\n"
    "btn1=exit,RT,(4,2,14,10),b4.bmp\r\nbtn_tip1=关闭\r\nbtn2=\r\nbtn3=min,RT,(20,2,30,10),b4.bmp\r\n"
    "pos=0,0,0,24\r\naboutrect=0,0,20,24\r\nresize=8\r\n"
    "[border]\r\ntop=top.bmp\r\nleft=edge.bmp\r\nright=edge.bmp\r\nbottom=edge.bmp\r\nlt=corner.bmp\r\n"
    "[area]\r\nframe=v\r\nname=main\r\nleft=gamearea\r\nright=side\r\ndefsize=3:1\r\nslsize=4\r\nslpic=s,(9,9,9)\r\n"
    "[gamearea]\r\nname=_game\r\nlaycnt=1\r\n"
    "[side]\r\nframe=  w\r\nname=_chat\r\nbkp_draw=S,(10,20,30)\r\n"
    "[scene]\r\navatacnt=1\r\navata_1=LT,10,10\r\nlaycnt=1\r\n"
    "[lay_1]\r\nstyle=B\r\nitemcnt=1\r\nitem_1=P,LT,0,0,red.bmp\r\nitem_name_1=back\r\n";

struct GameWndFixture : ::testing::Test
{
    CWinApp app{"QuonGameWndTest"};
    std::string folder;
    CTestGameWnd* pWnd = nullptr;

    void SetUp() override
    {
        app.SetRegistryKey("QuonTestVendor");
        // The frame keeps its place in the profile: every test starts without one.
        app.WriteProfileString("MainFrame", nullptr, nullptr);
        folder = quontest::ScratchFolder("gw");
        std::string pics = folder + "\\picture\\";
        CreateDirectoryA(pics.c_str(), nullptr);
        ASSERT_TRUE(basetest::WriteAll(pics + "top.bmp", Bmp(4, 24, RGB(0, 0, 255))));
        ASSERT_TRUE(basetest::WriteAll(pics + "edge.bmp", Bmp(2, 2, RGB(0, 255, 0))));
        ASSERT_TRUE(basetest::WriteAll(pics + "corner.bmp", Bmp(6, 6, RGB(255, 255, 0))));
        ASSERT_TRUE(basetest::WriteAll(pics + "red.bmp", Bmp(4, 4, RGB(255, 0, 0))));
        ASSERT_TRUE(basetest::WriteAll(pics + "b4.bmp", dibtest::MakeBmpFile(40, 8, 24, {}, [](int x, int) {
                                           return RGB(x / 10 * 40, 0, 100);
                                       })));
    }
    void TearDown() override
    {
        // A frame deletes itself when its window is destroyed.
        if (pWnd && pWnd->GetSafeHwnd())
            pWnd->DestroyWindow();
        else
            delete pWnd;
        app.WriteProfileString("MainFrame", nullptr, nullptr);
    }
    BOOL Open(const char* pszIni)
    {
        EXPECT_TRUE(basetest::WriteAll(folder + "\\test_bk.bgd", pszIni));
        pWnd = new CTestGameWnd;
        pWnd->m_strFolder = folder;
        return pWnd->Create(nullptr, "Quon", WS_OVERLAPPEDWINDOW, CRect(0, 0, 640, 480));
    }
    COLORREF Back(int x, int y) { return pWnd->GetBackImage().GetPixelColor(x, y); }
    COLORREF Canvas(int x, int y) { return pWnd->GetCanvas().GetPixelColor(x, y); }
};

TEST_F(GameWndFixture, CreationBuildsTheLayoutAndMarksTheWindow)
{
    ASSERT_TRUE(Open(kIni));
    EXPECT_EQ(GetWindowLongPtrA(pWnd->GetSafeHwnd(), GWLP_USERDATA), 0xFECE);
    EXPECT_EQ((DWORD)GetWindowLongA(pWnd->GetSafeHwnd(), GWL_STYLE) & 0xFFFF0000u, 0x860E0000u & 0xFFFF0000u);
    EXPECT_EQ(g_pElementHost, static_cast<CElementHost*>(pWnd));
    EXPECT_EQ(pWnd->GetTransColor(), RGB(1, 2, 3));
    EXPECT_EQ(pWnd->GetTitleTextColor(), RGB(10, 20, 30));
    EXPECT_STREQ(pWnd->GetTitleFont().lfFaceName, "宋体");
    EXPECT_EQ(pWnd->GetTitleFont().lfWeight, 900);
    EXPECT_EQ(pWnd->GetTitleButtonCount(), 1);      // an empty btn2 ends the list
    CDrawElement* pRoot = pWnd->GetRootElement();
    ASSERT_NE(pRoot, nullptr);
    EXPECT_EQ(pRoot->GetType(), CDrawElement::TYPE_GRID);
    ASSERT_NE(pWnd->GetScene(), nullptr);
    EXPECT_EQ(pWnd->FindElement("game"), pWnd->GetScene());
    EXPECT_EQ(pWnd->FindElement("chat")->GetType(), CDrawElement::TYPE_PICTURE);
    EXPECT_NE(pWnd->GetScene()->FindItem("back"), nullptr);
    // Without the avatar control no figure can be drawn: nothing, and nothing breaks.
    EXPECT_EQ(pWnd->GetPlayerFigure("玩家"), nullptr);
    EXPECT_EQ(pWnd->GetPlayerFigure(""), nullptr);
    // Text images: turned text exchanges width and height.
    LOGFONTA lf = {};
    lf.lfHeight = 12;
    HBITMAP hFlat = pWnd->MakeTextImage("Quon", &lf, TRUE, RGB(0, 0, 0), RGB(255, 255, 255));
    HBITMAP hTurned = pWnd->MakeTextImage("Quon", &lf, FALSE, RGB(0, 0, 0), RGB(255, 255, 255));
    ASSERT_NE(hFlat, nullptr);
    ASSERT_NE(hTurned, nullptr);
    BITMAP a = {}, b = {};
    GetObjectA(hFlat, sizeof(a), &a);
    GetObjectA(hTurned, sizeof(b), &b);
    EXPECT_EQ(a.bmWidth, b.bmHeight);
    EXPECT_EQ(a.bmHeight, b.bmWidth);
    DeleteObject(hFlat);
    DeleteObject(hTurned);
}

TEST_F(GameWndFixture, BackImageCanvasAndLayoutFollowTheSize)
{
    ASSERT_TRUE(Open(kIni));
    pWnd->MoveWindow(0, 0, 404 + 4, 300, TRUE);
    CRect rc;
    pWnd->GetClientRect(&rc);
    ASSERT_EQ(pWnd->GetCanvas().GetWidth(), rc.Width());
    EXPECT_EQ(Back(100, 3), RGB(0, 0, 255));            // top edge
    EXPECT_EQ(Back(1, 3), RGB(255, 255, 0));            // corner over it
    EXPECT_EQ(Back(0, 100), RGB(0, 255, 0));            // left edge
    EXPECT_EQ(Back(rc.Width() - 1, 100), RGB(0, 255, 0));
    // The layout lies inside the caption and the borders.
    EXPECT_EQ(pWnd->GetLayoutRect(), CRect(2, 24, rc.Width() - 2, rc.Height() - 2));
    EXPECT_EQ(pWnd->GetRootElement()->GetRect(), pWnd->GetLayoutRect());
    // The chat area's solid fill and the bar are composed into the canvas.
    CDrawElement* pChat = pWnd->FindElement("chat");
    CPoint ptChat = pChat->GetRect().CenterPoint();
    EXPECT_EQ(Canvas(ptChat.x, ptChat.y), RGB(10, 20, 30));
    CRect rcBar = ((CGridElement*)pWnd->GetRootElement())->GetBarRect();
    EXPECT_EQ(Canvas(rcBar.left + 1, rcBar.top + 5), RGB(9, 9, 9));
    // The scene's background picture at the scene's top-left corner.
    CRect rcScene = pWnd->GetScene()->GetRect();
    EXPECT_EQ(Canvas(rcScene.left + 1, rcScene.top + 1), RGB(255, 0, 0));
    // The exit button in the caption's right end, frame 0.
    CRect rcButton = pWnd->GetTitleButton(0)->GetRect();
    EXPECT_EQ(rcButton, CRect(rc.Width() - 14, 2, rc.Width() - 4, 10));
    EXPECT_EQ(Canvas(rcButton.left + 1, rcButton.top + 1), RGB(0, 0, 100));
}

TEST_F(GameWndFixture, InactiveBorderFallsBackToTheActiveTopEdge)
{
    ASSERT_TRUE(Open(kIni));
    pWnd->SetActiveLook(FALSE);
    CRect rc;
    pWnd->GetClientRect(&rc);
    ASSERT_TRUE(pWnd->RebuildImages(rc.Width(), rc.Height()));
    EXPECT_EQ(Back(100, 3), RGB(0, 0, 255));
    EXPECT_EQ(Back(1, 3), RGB(255, 255, 0));
    EXPECT_EQ(Back(0, 100), RGB(0, 0, 0));              // border_dis has no left edge
    EXPECT_EQ(pWnd->GetRoundRadius(), 0);
}

// Every message box changes the frame's activation: the two looks are built once per size, skin and
// title, not read again from the ini and its pictures on each change.
TEST_F(GameWndFixture, ActivationSwitchesKeptLooksAndASizeChangeBuildsThemAnew)
{
    std::string ini = std::string(kIni) + "[border_dis]\r\ntop=dis.bmp\r\n";
    std::string pics = folder + "\\picture\\";
    ASSERT_TRUE(basetest::WriteAll(pics + "dis.bmp", Bmp(4, 24, RGB(80, 80, 80))));
    ASSERT_TRUE(Open(ini.c_str()));
    CRect rc;
    pWnd->GetClientRect(&rc);
    ASSERT_TRUE(pWnd->RebuildImages(rc.Width(), rc.Height()));
    const struct { UINT nState; COLORREF crTop; } looks[] = {
        {WA_INACTIVE, RGB(80, 80, 80)}, {WA_ACTIVE, RGB(0, 0, 255)}, {WA_INACTIVE, RGB(80, 80, 80)},
    };
    for (const auto& look : looks) {
        pWnd->SendMessage(WM_ACTIVATE, look.nState, 0);
        EXPECT_EQ(Back(100, 3), look.crTop) << look.nState;
    }
    // New pictures on disk are not read by an activation change...
    ASSERT_TRUE(basetest::WriteAll(pics + "top.bmp", Bmp(4, 24, RGB(255, 255, 255))));
    ASSERT_TRUE(basetest::WriteAll(pics + "dis.bmp", Bmp(4, 24, RGB(0, 0, 0))));
    for (const auto& look : looks) {
        pWnd->SendMessage(WM_ACTIVATE, look.nState, 0);
        EXPECT_EQ(Back(100, 3), look.crTop) << look.nState;
    }
    // ...but by a new size, for both looks.
    pWnd->MoveWindow(0, 0, 600, 400);
    EXPECT_EQ(Back(100, 3), RGB(0, 0, 0));
    pWnd->SendMessage(WM_ACTIVATE, WA_ACTIVE, 0);
    EXPECT_EQ(Back(100, 3), RGB(255, 255, 255));
}

// A kept look holds the frame's edges and caption, not a copy of the whole window, and brings back
// the whole back image as made for that look: edges, caption pictures, the inactive overlay, the
// caption text, and black where the other look drew and this one does not.
TEST_F(GameWndFixture, AKeptLookHoldsTheEdgesOnlyAndBringsBackTheWholeImage)
{
    std::string ini = std::string(kIni) + "[border_dis]\r\ntop=dis.bmp\r\nlt=corner.bmp\r\n";
    ini.replace(ini.find("[title]\r\n"), 9,
                "[title]\r\npiccount=1\r\npic1=-30,2,red.bmp\r\ntextrect=40,4,l\r\ninactive=wide.bmp\r\n");
    std::string pics = folder + "\\picture\\";
    ASSERT_TRUE(basetest::WriteAll(pics + "dis.bmp", Bmp(4, 24, RGB(80, 80, 80))));
    ASSERT_TRUE(basetest::WriteAll(pics + "wide.bmp", Bmp(30, 30, RGB(200, 100, 50))));
    ASSERT_TRUE(Open(ini.c_str()));
    CRect rc;
    pWnd->GetClientRect(&rc);
    const int W = rc.Width(), H = rc.Height();
    auto Made = [&](BOOL bActive) {
        pWnd->SetActiveLook(bActive);
        EXPECT_TRUE(pWnd->RebuildImages(W, H));
        std::vector<COLORREF> pixels;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                pixels.push_back(Back(x, y));
        return pixels;
    };
    const std::vector<COLORREF> made[2] = {Made(FALSE), Made(TRUE)};
    // The inactive overlay reaches below the caption, where the active look is black.
    ASSERT_EQ(made[0][28 * W + 20], RGB(200, 100, 50));
    ASSERT_EQ(made[1][28 * W + 20], RGB(0, 0, 0));
    for (UINT nState : {WA_INACTIVE, WA_ACTIVE, WA_INACTIVE, WA_ACTIVE, WA_INACTIVE}) {
        pWnd->SendMessage(WM_ACTIVATE, nState, 0);
        const std::vector<COLORREF>& want = made[nState != WA_INACTIVE];
        size_t nDiffer = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                nDiffer += Back(x, y) != want[(size_t)y * W + x];
        EXPECT_EQ(nDiffer, 0u) << nState;
    }
    EXPECT_GT(pWnd->GetKeptLookBytes(), 0u);
    EXPECT_LT(pWnd->GetKeptLookBytes(), (size_t)W * H * 3 / 4);
}

// The game-window ini is read once per load: the back image of a new size or title is made from the
// ini the layout came from, without reading the file again.
TEST_F(GameWndFixture, TheBackImageIsMadeFromTheIniTheLayoutWasReadFrom)
{
    ASSERT_TRUE(Open(kIni));
    ASSERT_TRUE(DeleteFileA((folder + "\\test_bk.bgd").c_str()));
    CTestGameWnd::s_log.clear();
    pWnd->MoveWindow(0, 0, 500, 360);
    CRect rc;
    pWnd->GetClientRect(&rc);
    ASSERT_EQ(pWnd->GetBackImage().GetWidth(), rc.Width());
    EXPECT_EQ(Back(100, 3), RGB(0, 0, 255));
    EXPECT_EQ(Back(0, 100), RGB(0, 255, 0));
    EXPECT_TRUE(pWnd->RebuildImages(rc.Width(), rc.Height()));
    EXPECT_FALSE(CTestGameWnd::Logged("[MakeBackImage]"));
}

TEST_F(GameWndFixture, HitTestsOfCaptionAboutGripAndClient)
{
    ASSERT_TRUE(Open(kIni));
    pWnd->MoveWindow(0, 0, 600, 400);
    CRect rc;
    pWnd->GetClientRect(&rc);
    auto Hit = [&](int x, int y) {
        POINT pt = {x, y};
        pWnd->ClientToScreen(&pt);
        return (int)pWnd->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y));
    };
    EXPECT_EQ(Hit(100, 10), HTCAPTION);
    EXPECT_EQ(Hit(5, 10), HTCLIENT);                    // the about rectangle
    EXPECT_EQ(Hit(rc.Width() - 10, 5), HTCLIENT);       // a title button
    EXPECT_EQ(Hit(100, 100), HTCLIENT);                 // inside the layout
    EXPECT_EQ(Hit(rc.Width() - 1, rc.Height() - 1), HTBOTTOMRIGHT);
    EXPECT_EQ(Hit(0, 100), HTCAPTION);                  // the left border

    // A click on the logo opens the About box; one on the caption beside it does not.
    pWnd->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 10));
    pWnd->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 10));
    EXPECT_EQ(pWnd->m_nAbout, 1);
    pWnd->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 10));
    pWnd->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(100, 10));
    EXPECT_EQ(pWnd->m_nAbout, 1);
}

TEST_F(GameWndFixture, LobbyMessageAndTitleButtonCommand)
{
    ASSERT_TRUE(Open(kIni));
    UINT uMsg = RegisterWindowMessageA("QV_LOBBYFINDGAME_MESSAGE_ID");
    EXPECT_EQ(CQVGameWnd::s_uLobbyFindGameMsg, uMsg);
    pWnd->SendMessage(uMsg, 0, 1);
    EXPECT_TRUE(pWnd->IsWindowVisible());
    pWnd->SendMessage(uMsg, 0, 2);
    EXPECT_TRUE(pWnd->IsWindowVisible());
    pWnd->SendMessage(uMsg, 0, 0);
    EXPECT_FALSE(pWnd->IsWindowVisible());

    CPoint pt = pWnd->GetTitleButton(0)->GetRect().CenterPoint();
    pWnd->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
    pWnd->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
    ASSERT_EQ(pWnd->m_commands.size(), 1u);
    EXPECT_EQ(pWnd->m_commands[0], 1);
}

TEST_F(GameWndFixture, ATitleButtonIsNoLongerLitOnceThePointerLeavesTheFrame)
{
    ASSERT_TRUE(Open(kIni));
    pWnd->MoveWindow(0, 0, 600, 400);
    CTitleButton* pButton = pWnd->GetTitleButton(0);
    CPoint pt = pButton->GetRect().CenterPoint();
    pWnd->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(pt.x, pt.y));
    EXPECT_EQ(pButton->GetMouse(), CTitleButton::MOUSE_HOVER);
    pWnd->SendMessage(WM_MOUSELEAVE);
    EXPECT_EQ(pButton->GetMouse(), CTitleButton::MOUSE_NORMAL);
}

// The tooltips owned by a window.
struct ToolTipSearch
{
    HWND hOwner;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectToolTip(HWND hWnd, LPARAM lParam)
{
    ToolTipSearch* pSearch = reinterpret_cast<ToolTipSearch*>(lParam);
    char szClass[64] = "";
    ::GetClassNameA(hWnd, szClass, sizeof(szClass));
    if (::GetWindow(hWnd, GW_OWNER) == pSearch->hOwner && lstrcmpiA(szClass, TOOLTIPS_CLASSA) == 0)
        pSearch->found.push_back(hWnd);
    return TRUE;
}

std::vector<HWND> OwnedToolTips(HWND hOwner)
{
    ToolTipSearch search = {hOwner, {}};
    ::EnumThreadWindows(::GetCurrentThreadId(), CollectToolTip, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

TEST_F(GameWndFixture, TheTooltipIsMadeWhenThePointerFirstComesOverTheFrame)
{
    // Not while the frame is made and shown: it has nothing to show until the pointer comes.
    ASSERT_TRUE(Open(kIni));
    pWnd->MoveWindow(0, 0, 600, 400);
    pWnd->RestoreWindowPlacement();
    EXPECT_TRUE(OwnedToolTips(pWnd->GetSafeHwnd()).empty());
    // The pointer over a title button, as the message loop hands it on: one tooltip, with its tip.
    CPoint pt = pWnd->GetTitleButton(0)->GetRect().CenterPoint();
    for (int i = 0; i < 2; i++) {
        MSG msg = {pWnd->GetSafeHwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(pt.x, pt.y + i)};
        if (!pWnd->PreTranslateMessage(&msg))
            ::DispatchMessageA(&msg);
    }
    std::vector<HWND> tips = OwnedToolTips(pWnd->GetSafeHwnd());
    ASSERT_EQ(tips.size(), 1u);
    char szText[64] = "";
    TTTOOLINFOA ti = {};
    ti.cbSize = sizeof(ti);
    ti.hwnd = pWnd->GetSafeHwnd();
    ti.uId = CQVGameWnd::TOOL_ID;
    ti.lpszText = szText;
    ::SendMessageA(tips[0], TTM_GETTEXTA, sizeof(szText), (LPARAM)&ti);
    EXPECT_STREQ(szText, "关闭");
}

TEST_F(GameWndFixture, TheCaptionShowsANewWindowText)
{
    std::string ini = kIni;
    ini.replace(ini.find("aboutrect="), 0, "textrect=24,0,l\r\n");
    ASSERT_TRUE(Open(ini.c_str()));
    pWnd->SetWindowText("");
    pWnd->MoveWindow(0, 0, 600, 400);
    auto TextPixels = [&] {
        int n = 0;
        for (int y = 0; y < 24; ++y)
            for (int x = 24; x < 300; ++x)
                n += Back(x, y) == RGB(10, 20, 30);
        return n;
    };
    EXPECT_EQ(TextPixels(), 0);
    pWnd->SetWindowText("Quon - WWWW");
    EXPECT_GT(TextPixels(), 20);
}

TEST_F(GameWndFixture, AHugeTitleFontIsBoundedAndTheCaptionDrawsSoon)
{
    // A title font of 32768 held the window's first paint for most of a minute: the size is cut
    // (logged) and the caption is drawn well within a fraction of that.
    std::string ini = kIni;
    ini.replace(ini.find("宋体,14,b"), strlen("宋体,14,b"), "宋体,32768,b");
    ini.replace(ini.find("aboutrect="), 0, "textrect=24,0,l\r\n");
    DWORD dwStart = GetTickCount();
    ASSERT_TRUE(Open(ini.c_str()));
    pWnd->MoveWindow(0, 0, 600, 400);
    pWnd->SetWindowText("Quon - WWWW");
    EXPECT_LT(GetTickCount() - dwStart, 20000u);
    EXPECT_EQ(pWnd->GetTitleFont().lfHeight, kMaxFontHeight);
    EXPECT_EQ(pWnd->GetTitleFont().lfWeight, 900);
}

TEST_F(GameWndFixture, IdleTimerOutsideARoomOnlyCounts)
{
    ASSERT_TRUE(Open(kIni));
    CQVGameWnd::s_nIdleSeconds = 0;
    for (int i = 0; i < 61; ++i)
        pWnd->SendMessage(WM_TIMER, CQVGameWnd::TIMER_IDLE);
    EXPECT_EQ(pWnd->m_nIdleTicks, 61);
    EXPECT_EQ(CQVGameWnd::s_nIdleSeconds, 1);       // wrapped to 0 at 60
}

// Timer 1002 runs only while the scene has something to move: a still scene stops it at its first
// tick, and the scene asks for it again when something changes.
TEST_F(GameWndFixture, SceneTimerStopsWhileNothingMoves)
{
    ASSERT_TRUE(Open(kIni));
    ASSERT_NE(pWnd->GetScene(), nullptr);
    pWnd->SendMessage(WM_TIMER, CQVGameWnd::TIMER_SCENE);
    EXPECT_FALSE(::KillTimer(pWnd->m_hWnd, CQVGameWnd::TIMER_SCENE));
    pWnd->GetScene()->Wake();
    EXPECT_TRUE(::KillTimer(pWnd->m_hWnd, CQVGameWnd::TIMER_SCENE));
}

// The frame's paints, and the change posted to it that asks for its repaint (as the table's state,
// which comes while the frame is made, does).
const UINT kChangeMsg = WM_APP + 0x65;
int g_nFramePaints = 0;
bool g_bPaintedBeforeTheChange = false;
bool g_bChanged = false;
int g_nFrameMoves = 0;  // position changes asked for other than showing
WNDPROC g_pfnFrameProc = nullptr;
LRESULT CALLBACK CountingFrameProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg == kChangeMsg) {
        g_bChanged = true;
        ::InvalidateRect(hWnd, nullptr, FALSE);
        return 0;
    }
    if (uMsg == WM_PAINT) {
        g_nFramePaints++;
        g_bPaintedBeforeTheChange |= !g_bChanged;
    }
    if (uMsg == WM_WINDOWPOSCHANGING && (reinterpret_cast<WINDOWPOS*>(lParam)->flags & SWP_SHOWWINDOW) == 0)
        g_nFrameMoves++;
    return ::CallWindowProcA(g_pfnFrameProc, hWnd, uMsg, wParam, lParam);
}

// What waits in the queue when the frame shows is handled before the frame paints: the frame paints
// once, with the change, not once before it and again for it.
TEST_F(GameWndFixture, TheShownFrameHandlesWhatWaitsBeforeItPaints)
{
    ASSERT_TRUE(Open(kIni));
    const HWND hFrame = pWnd->GetSafeHwnd();
    g_nFramePaints = 0;
    g_bChanged = g_bPaintedBeforeTheChange = false;
    g_pfnFrameProc = (WNDPROC)::SetWindowLongPtrA(hFrame, GWLP_WNDPROC, (LONG_PTR)CountingFrameProc);
    ::PostMessageA(hFrame, kChangeMsg, 0, 0);
    pWnd->RestoreWindowPlacement();
    EXPECT_TRUE(pWnd->IsWindowVisible());
    MSG msg;
    for (int i = 0; i < 1000 && ::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); i++)
        ::DispatchMessageA(&msg);
    ::SetWindowLongPtrA(hFrame, GWLP_WNDPROC, (LONG_PTR)g_pfnFrameProc);
    EXPECT_TRUE(g_bChanged);
    EXPECT_FALSE(g_bPaintedBeforeTheChange);
    EXPECT_EQ(g_nFramePaints, 1);
    EXPECT_FALSE(::GetUpdateRect(hFrame, nullptr, FALSE));
}

TEST_F(GameWndFixture, PlacementIsKeptInTheProfile)
{
    app.WriteProfileInt("MainFrame", "width", 0);
    ASSERT_TRUE(Open(kIni));
    pWnd->RestoreWindowPlacement();
    CRect rc;
    pWnd->GetWindowRect(&rc);
    EXPECT_EQ(rc.TopLeft(), CPoint(0, 0));
    EXPECT_EQ(rc.Size(), pWnd->GetDefaultSize());
    int cxScreen = GetSystemMetrics(SM_CXSCREEN);
    app.WriteProfileInt("MainFrame", "left", cxScreen - 10);
    app.WriteProfileInt("MainFrame", "top", 5);
    app.WriteProfileInt("MainFrame", "width", 900);
    app.WriteProfileInt("MainFrame", "height", 700);
    pWnd->RestoreWindowPlacement();
    pWnd->GetWindowRect(&rc);
    EXPECT_EQ(rc.right, cxScreen);
    EXPECT_EQ(rc.top, 5);
    pWnd->MoveWindow(30, 40, 820, 610);
    pWnd->SendMessage(WM_CLOSE);
    EXPECT_EQ(app.GetProfileInt("MainFrame", "left", 0), 30u);
    EXPECT_EQ(app.GetProfileInt("MainFrame", "height", 0), 610u);
    pWnd = nullptr;     // the frame deletes itself when destroyed
}

TEST_F(GameWndFixture, AFrameWithoutAPlaceIsCreatedWhereItWillBePlaced)
{
    // Created elsewhere, the frame would build its images and layout twice at the start.
    app.WriteProfileInt("MainFrame", "left", 30);
    app.WriteProfileInt("MainFrame", "top", 40);
    app.WriteProfileInt("MainFrame", "width", 820);
    app.WriteProfileInt("MainFrame", "height", 610);
    EXPECT_TRUE(basetest::WriteAll(folder + "\\test_bk.bgd", kIni));
    pWnd = new CTestGameWnd;
    pWnd->m_strFolder = folder;
    ASSERT_TRUE(pWnd->Create(nullptr, "Quon", WS_POPUP, CFrameWnd::rectDefault));
    CRect rc;
    pWnd->GetWindowRect(&rc);
    EXPECT_EQ(rc, CRect(30, 40, 850, 650));
    EXPECT_EQ(pWnd->GetBackImage().GetWidth(), 820);
    EXPECT_EQ(pWnd->GetBackImage().GetHeight(), 610);
    // Its sizes and sizing settings are read once, for the place.
    EXPECT_EQ(pWnd->m_nMetricsReads, 1);
    // Placed and shown, it is not moved to where it is already.
    const HWND hFrame = pWnd->GetSafeHwnd();
    g_nFrameMoves = 0;
    g_pfnFrameProc = (WNDPROC)::SetWindowLongPtrA(hFrame, GWLP_WNDPROC, (LONG_PTR)CountingFrameProc);
    pWnd->RestoreWindowPlacement();
    ::SetWindowLongPtrA(hFrame, GWLP_WNDPROC, (LONG_PTR)g_pfnFrameProc);
    EXPECT_EQ(g_nFrameMoves, 0);
    EXPECT_TRUE(pWnd->IsWindowVisible());
    pWnd->GetWindowRect(&rc);
    EXPECT_EQ(rc, CRect(30, 40, 850, 650));
    app.WriteProfileInt("MainFrame", "width", 0);
}

TEST_F(GameWndFixture, APlaceSavedOnALargerScreenStaysWhollyOnThisOne)
{
    ASSERT_TRUE(Open(kIni));
    CRect rcWork;
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &rcWork, 0);
    // As saved on a screen half again as large: the window would hang off the right and bottom.
    app.WriteProfileInt("MainFrame", "left", rcWork.Width() / 2);
    app.WriteProfileInt("MainFrame", "top", rcWork.Height() / 3);
    app.WriteProfileInt("MainFrame", "width", rcWork.Width() + 200);
    app.WriteProfileInt("MainFrame", "height", rcWork.Height() - 100);
    pWnd->RestoreWindowPlacement();
    CRect rc;
    pWnd->GetWindowRect(&rc);
    EXPECT_EQ(rc, CRect(rcWork.left, rcWork.bottom - rcWork.Height() + 100, rcWork.right, rcWork.bottom));
}

TEST_F(GameWndFixture, MaximiseFillsTheWorkAreaAndRestoreGoesBack)
{
    std::string ini = kIni;
    ini.replace(ini.find("btn2=\r\n"), 7,
                "btn2=max,RT,(36,2,46,10),b4.bmp\r\nbtn_other2=b4.bmp\r\nbtn_tip2=max\r\nbtn_othertip2=restore\r\n");
    ASSERT_TRUE(Open(ini.c_str()));
    CTitleButton* pMax = nullptr;
    for (int i = 0; i < pWnd->GetTitleButtonCount(); ++i)
        if (pWnd->GetTitleButton(i)->GetCommand() == 2)
            pMax = pWnd->GetTitleButton(i);
    ASSERT_NE(pMax, nullptr);
    CRect rcWork, rc;
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &rcWork, 0);
    // Started filling the work area: restore gives the large size in the middle of it.
    pWnd->MoveWindow(&rcWork);
    pWnd->MaximizeRestore();
    pWnd->GetWindowRect(&rc);
    CSize szLarge = pWnd->GetLargeSize();
    EXPECT_EQ(rc.Size(), szLarge);
    EXPECT_EQ(rc.left - rcWork.left, (rcWork.Width() - szLarge.cx) / 2);
    const CRect rcSmall(30, 40, 830, 640);
    pWnd->MoveWindow(&rcSmall);
    EXPECT_EQ(pMax->GetOther(), 0);
    pWnd->MaximizeRestore();
    pWnd->GetWindowRect(&rc);
    EXPECT_EQ(rc, rcWork);
    EXPECT_EQ(pMax->GetOther(), 1);     // the restore picture and tip
    pWnd->MaximizeRestore();
    pWnd->GetWindowRect(&rc);
    EXPECT_EQ(rc, rcSmall);
    EXPECT_EQ(pMax->GetOther(), 0);
}

// A modal loop of the frame's own (the system menu, the move or size loop) seen from a thread
// timer, which ends it with Escape.
int g_nLoopTicks = 0;
bool g_bInCommand = false;
HWND g_hLooping = nullptr;
void CALLBACK EndTheLoop(HWND, UINT, UINT_PTR, DWORD)
{
    if (!g_bInCommand)
        return;
    g_nLoopTicks++;
    ::EndMenu();
    ::PostMessageA(g_hLooping, WM_KEYDOWN, VK_ESCAPE, 0);
    ::PostMessageA(g_hLooping, WM_KEYUP, VK_ESCAPE, 0);
}

TEST_F(GameWndFixture, TheSystemMenuAndTheMoveLoopNeverRunInsideTheGamesHandlingOrAPause)
{
    ASSERT_TRUE(Open(kIni));
    pWnd->ShowWindow(SW_SHOW);
    g_hLooping = pWnd->GetSafeHwnd();
    auto loopRuns = [&](UINT nCommand, int nWhere) {
        g_nLoopTicks = 0;
        UINT_PTR nTimer = ::SetTimer(nullptr, 0, 20, EndTheLoop);
        auto send = [&] {
            g_bInCommand = true;
            pWnd->SendMessage(WM_SYSCOMMAND, nCommand, 0);
            g_bInCommand = false;
        };
        if (nWhere == 0) {
            send();
        } else if (nWhere == 1) {
            CGameMessageScope handling;
            send();
        } else {
            bool bSent = false;
            PumpWait(30, [&] {
                if (!bSent)
                    send();
                bSent = true;
                return false;
            });
        }
        bool bRan = g_nLoopTicks > 0;
        ::KillTimer(nullptr, nTimer);
        MSG msg;
        while (::PeekMessageA(&msg, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
        }
        return bRan;
    };
    for (UINT nCommand : {(UINT)SC_KEYMENU, (UINT)SC_MOVE, (UINT)SC_SIZE | WMSZ_BOTTOMRIGHT}) {
        SCOPED_TRACE(nCommand);
        EXPECT_TRUE(loopRuns(nCommand, 0));   // the loop runs when nothing is handled
        EXPECT_FALSE(loopRuns(nCommand, 1));  // inside a game message: refused
        EXPECT_FALSE(loopRuns(nCommand, 2));  // inside a pause: refused
    }
    EXPECT_FALSE(IsGameMessageHandled());
    EXPECT_FALSE(IsPauseRunning());
}

TEST_F(GameWndFixture, AMinimisedWindowComesBackAtAClickOnIt)
{
    // Without a window manager a minimised window stays on screen and nothing gives it back: the
    // click on it does, and the window is whole and drawn again.
    ASSERT_TRUE(Open(kIni));
    pWnd->ShowWindow(SW_SHOW);
    CRect rcBefore;
    pWnd->GetWindowRect(&rcBefore);
    struct Case
    {
        UINT nMessage;
        WPARAM wParam;
    } cases[] = {{WM_NCLBUTTONDOWN, HTCAPTION}, {WM_NCLBUTTONDBLCLK, HTCAPTION}, {WM_LBUTTONDOWN, MK_LBUTTON}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nMessage);
        pWnd->SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
        ASSERT_TRUE(pWnd->IsIconic());
        pWnd->SendMessage(c.nMessage, c.wParam, MAKELPARAM(rcBefore.left + 5, rcBefore.top + 5));
        EXPECT_FALSE(pWnd->IsIconic());
        CRect rc;
        pWnd->GetWindowRect(&rc);
        EXPECT_EQ(rc, rcBefore);
    }
}

TEST_F(GameWndFixture, AFailedReloadLeavesNoSceneBehind)
{
    ASSERT_TRUE(Open(kIni));
    ASSERT_NE(pWnd->GetScene(), nullptr);
    // The scene area loads, then the splitter's other side fails: the tree, scene included, is gone.
    std::string ini = kIni;
    ini.replace(ini.find("right=side"), 10, "right=none");
    ini += "[none]\r\nname=noname\r\n";
    ASSERT_TRUE(basetest::WriteAll(folder + "\\test_bk.bgd", ini));
    EXPECT_FALSE(pWnd->LoadGameInfo());
    EXPECT_EQ(pWnd->GetScene(), nullptr);
    EXPECT_EQ(pWnd->GetRootElement(), nullptr);
    pWnd->SendMessage(WM_TIMER, CQVGameWnd::TIMER_SCENE);
    // The good layout loads again.
    ASSERT_TRUE(basetest::WriteAll(folder + "\\test_bk.bgd", kIni));
    EXPECT_TRUE(pWnd->LoadGameInfo());
    EXPECT_NE(pWnd->GetScene(), nullptr);
}

TEST_F(GameWndFixture, LayoutFailuresAreLogged)
{
    const struct { const char* pszIni; const char* pszLine; } cases[] = {
        {"[pack]\r\n[area]\r\nname=game\r\n", "[LoadAreaInfo] AREA(area) NAME ERROR!"},
        {"[pack]\r\n[area]\r\nframe=w\r\n", "[LoadAreaInfo] AREA(area) NONAME!"},
        {"[pack]\r\n[area]\r\nframe=v\r\n", "[LoadAreaInfo] SPLITE(area) NONAME!"},
        {"[pack]\r\n[area]\r\nframe=v\r\nname=s\r\nleft=a\r\n[a]\r\nname=_x\r\n", "[CreateSplite] Load Right Child failed!"},
        {"[pack]\r\nbk=nothing\r\n[area]\r\nname=_x\r\n", "[LoadGameInfo] load neverclose packfile"},
        {"[pack]\r\n[area]\r\nname=_game\r\n[pack]\r\nscene=none\r\n", "[LoadScene] load scene packfile"},
    };
    for (const auto& c : cases) {
        CTestGameWnd::s_log.clear();
        EXPECT_FALSE(Open(c.pszIni)) << c.pszIni;
        EXPECT_TRUE(CTestGameWnd::Logged(c.pszLine)) << c.pszLine;
        EXPECT_TRUE(CTestGameWnd::Logged("[OnCreate] LoadGameInfo failed!"));
        pWnd = nullptr;     // a failed creation deletes the frame
    }
    // Splitter trees that name themselves, nest too deep, or reuse sections beyond what the file holds.
    std::string deep = "[pack]\r\n[area]\r\nframe=v\r\nname=s0\r\nleft=s1\r\nright=leaf\r\n[leaf]\r\nname=_x\r\n";
    std::string wide = "[pack]\r\n[area]\r\nframe=v\r\nname=s0\r\nleft=s1\r\nright=s1\r\n[leaf]\r\nname=_x\r\n";
    for (int i = 1; i <= 40; ++i) {
        std::string next = i == 40 ? "leaf" : "s" + std::to_string(i + 1);
        deep += "[s" + std::to_string(i) + "]\r\nframe=v\r\nname=s\r\nleft=" + next + "\r\nright=leaf\r\n";
    }
    for (int i = 1; i <= 24; ++i) {
        // Each level names the next twice: 2^24 elements unless bounded.
        std::string next = i == 24 ? "leaf" : "s" + std::to_string(i + 1);
        wide += "[s" + std::to_string(i) + "]\r\nframe=v\r\nname=s\r\nleft=" + next + "\r\nright=" + next + "\r\n";
    }
    const struct { std::string strIni; const char* pszLine; } trees[] = {
        {"[pack]\r\n[area]\r\nframe=v\r\nname=s\r\nleft=area\r\nright=area\r\n", "AREA(area) CONTAINS ITSELF!"},
        {"[pack]\r\n[area]\r\nframe=v\r\nname=s\r\nleft=b\r\nright=b\r\n[b]\r\nframe=h\r\nname=t\r\nleft=leaf\r\n"
         "right=AREA\r\n[leaf]\r\nname=_x\r\n", "AREA(AREA) CONTAINS ITSELF!"},
        {deep, "AREA(s32) TOO DEEP!"},
        {wide, "TOO MANY AREAS!"},
    };
    for (const auto& c : trees) {
        CTestGameWnd::s_log.clear();
        EXPECT_FALSE(Open(c.strIni.c_str())) << c.pszLine;
        EXPECT_TRUE(CTestGameWnd::Logged(c.pszLine)) << c.pszLine;
        pWnd = nullptr;
    }
    // No ini at all.
    DeleteFileA((folder + "\\test_bk.bgd").c_str());
    pWnd = new CTestGameWnd;
    pWnd->m_strFolder = folder;
    EXPECT_FALSE(pWnd->Create(nullptr, "Quon", WS_OVERLAPPEDWINDOW, CRect(0, 0, 640, 480)));
    EXPECT_TRUE(CTestGameWnd::Logged("[LoadGameInfo] load inifile"));
    pWnd = nullptr;
}

}  // namespace
