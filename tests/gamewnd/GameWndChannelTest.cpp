// What the game frame sends on the game channel, with the channel connected to a test server: the
// tool object's events (a tool used on the table, a message sent from the object's memory) and the
// idle notice of timer 1001.
#include "TestGamePeer.h"   // WinSock first

#include "QuonGTest.h"

#include <string>
#include <vector>

#include "../base/DibTestUtil.h"
#include "../base/FileText.h"
#include "ChannelMessages.h"
#include "FakeTool.h"
#include "GameApp.h"
#include "QVGameChannel.h"
#include "QVGameWnd.h"
#include "SceneElement.h"
#include "TestPaths.h"

namespace {

using gwtest::CFakeFactory;
using gwtest::CFakeTool;
using gwtest::g_calls;
using gwtest::I4;

const char kAppKey[] = "Software\\QuonTestVendor\\QuonGameWndChannelTest";

std::string Format(const char* pszFormat, ...)
{
    char sz[128];
    va_list args;
    va_start(args, pszFormat);
    vsnprintf(sz, sizeof(sz), pszFormat, args);
    va_end(args);
    return sz;
}

// The frame with its ini in a scratch folder; the main-window calls of the tool events recorded.
class CChannelFrame : public CQVGameWnd
{
public:
    std::string m_strFolder;
    BOOL m_bChat = TRUE;        // IsChatChannel's answer
    std::vector<std::string> m_calls;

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
    BOOL IsChatChannel(int, int) override { return m_bChat; }
    DWORD SetCaptionInfo(int a, int b, int c, int d, int e) override
    {
        m_calls.push_back(Format("caption %d,%d,%d,%d,%d", a, b, c, d, e));
        return CQVGameWnd::SetCaptionInfo(a, b, c, d, e);
    }
    void OnReserved5(int a, int b, int c, int d, int e) override
    {
        m_calls.push_back(Format("reserved %d,%d,%d,%d,%d", a, b, c, d, e));
    }
};

// A scene with two avatar places (40 x 50) at (10, 10) and (100, 20).
const char kIni[] =
    "[pack]\r\nbk=picture\r\n"
    "[title]\r\npos=0,0,0,24\r\n"
    "[border]\r\ntop=top.bmp\r\nleft=edge.bmp\r\nright=edge.bmp\r\nbottom=edge.bmp\r\n"
    "[area]\r\nname=_game\r\nlaycnt=1\r\n"
    "[scene]\r\navatasize=40,50\r\navatacnt=2\r\navata_1=LT,10,10\r\navata_2=LT,100,20\r\nlaycnt=1\r\n"
    "[lay_1]\r\nstyle=B\r\nitemcnt=1\r\nitem_1=P,LT,0,0,red.bmp\r\n";

// What the test server received, in order (its thread adds, the test reads).
class CReceived
{
public:
    CReceived() { InitializeCriticalSection(&m_lock); }
    ~CReceived() { DeleteCriticalSection(&m_lock); }
    void Add(const CGameFrame& frame)
    {
        EnterCriticalSection(&m_lock);
        m_frames.push_back(frame);
        LeaveCriticalSection(&m_lock);
    }
    std::vector<CGameFrame> Take()
    {
        EnterCriticalSection(&m_lock);
        std::vector<CGameFrame> frames;
        frames.swap(m_frames);
        LeaveCriticalSection(&m_lock);
        return frames;
    }
    size_t Count()
    {
        EnterCriticalSection(&m_lock);
        size_t n = m_frames.size();
        LeaveCriticalSection(&m_lock);
        return n;
    }

private:
    CRITICAL_SECTION m_lock;
    std::vector<CGameFrame> m_frames;
};

const DWORD kMarkerId = 0x7777;

struct FrameChannelFixture : ::testing::Test
{
    CQVGameApp app;
    CFakeTool tool;
    CFakeFactory factory;
    DWORD dwRegister = 0;
    CReceived received;        // outlives the server's thread
    nettest::CTestGamePeer server;
    CChannelFrame* pFrame = nullptr;
    BOOL bShowErrors = TRUE;

    void SetUp() override
    {
        RegDeleteTreeA(HKEY_CURRENT_USER, kAppKey);
        app.m_pszAppName = "QuonGameWndChannelTest";
        app.SetRegistryKey("QuonTestVendor");
        app.m_pszOwnAccount = "me";
        app.m_pszOwnNickname = "小明";
        g_calls.clear();
        CoInitialize(nullptr);
        factory.m_pTool = &tool;
        ASSERT_EQ(CoRegisterClassObject(CLSID_QVTool, &factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &dwRegister), S_OK);

        std::string folder = quontest::ScratchFolder("gwchannel");
        std::string pics = folder + "\\picture\\";
        CreateDirectoryA(pics.c_str(), nullptr);
        auto Bmp = [](int w, int h, COLORREF cr) { return dibtest::MakeBmpFile(w, h, 24, {}, [cr](int, int) { return cr; }); };
        ASSERT_TRUE(basetest::WriteAll(pics + "top.bmp", Bmp(4, 24, RGB(0, 0, 255))));
        ASSERT_TRUE(basetest::WriteAll(pics + "edge.bmp", Bmp(2, 2, RGB(0, 255, 0))));
        ASSERT_TRUE(basetest::WriteAll(pics + "red.bmp", Bmp(4, 4, RGB(255, 0, 0))));
        ASSERT_TRUE(basetest::WriteAll(folder + "\\test_bk.bgd", kIni));
        pFrame = new CChannelFrame;
        pFrame->m_strFolder = folder;
        ASSERT_TRUE(pFrame->Create(nullptr, "Quon", WS_OVERLAPPEDWINDOW, CRect(0, 0, 640, 480)));
        ASSERT_NE(pFrame->GetScene(), nullptr);
        pFrame->MoveWindow(30, 40, 600, 400);       // lays the scene out
        ASSERT_FALSE(pFrame->GetScene()->GetRect().IsRectEmpty());
        ASSERT_TRUE(pFrame->GetToolWnd().CreateToolObject());
        g_calls.clear();
        // The idle ticks come from the tests alone.
        pFrame->KillTimer(CQVGameWnd::TIMER_IDLE);

        nettest::StartWinsock();
        server.Serve([this](nettest::CPeerConnection& c) {
            CGameFrame in;
            while (c.ReadFrame(in, 8000))
                received.Add(in);
        });
        bShowErrors = theGameChannel.GetShowErrors();
        theGameChannel.SetShowErrors(FALSE);
        ASSERT_TRUE(theGameChannel.Connect("127.0.0.1", server.GetPort()));
    }
    void TearDown() override
    {
        theGameChannel.Close();
        theGameChannel.SetShowErrors(bShowErrors);
        server.Join();
        if (pFrame && pFrame->GetSafeHwnd())
            pFrame->DestroyWindow();     // the frame deletes itself
        CoRevokeClassObject(dwRegister);
        RegDeleteTreeA(HKEY_CURRENT_USER, kAppKey);
    }

    // The table's players: the own one first (seat 2), then seats 3 and 0.
    void SetPlayers(int nCount)
    {
        for (INT_PTR i = 0; i < app.m_arrPlayers.GetSize(); ++i)
            delete (CGamePlayer*)app.m_arrPlayers[i];
        app.m_arrPlayers.RemoveAll();
        const struct { const char* pszAccount; int nSeat; } players[] = {{"me", 2}, {"bob", 3}, {"cat", 0}};
        for (int i = 0; i < nCount; ++i) {
            auto* pPlayer = new CGamePlayer;
            pPlayer->m_pszAccount = players[i].pszAccount;
            pPlayer->m_nSeat = players[i].nSeat;
            app.m_arrPlayers.Add(pPlayer);
        }
    }

    // What the server received since the last call: a marker is sent after it and awaited, so a
    // message the frame did not send is known not to come.
    std::vector<CGameFrame> Sent()
    {
        BYTE marker[8] = {};
        marker[0] = (BYTE)kMarkerId;
        marker[1] = (BYTE)(kMarkerId >> 8);
        EXPECT_TRUE(theGameChannel.SendMsg(marker));
        std::vector<CGameFrame> frames;
        EXPECT_TRUE(nettest::PumpUntil([&] {
            for (const CGameFrame& frame : received.Take())
                frames.push_back(frame);
            return !frames.empty() && frames.back().GetId() == kMarkerId;
        }));
        if (!frames.empty())
            frames.pop_back();
        return frames;
    }
};

VARIANT Int64(LONGLONG n, VARTYPE vt)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = vt;
    if (vt == VT_R8)
        v.dblVal = (double)n;
    else
        v.llVal = n;
    return v;
}

TEST_F(FrameChannelFixture, ToolUseByModeAndTarget)
{
    CRect rcScene = pFrame->GetScene()->GetRect();
    CRect rcMain;
    pFrame->GetWindowRect(&rcMain);
    // The offset (3, 4): low half x, high half y. Item 5, last value 9.
    const int dx = 3, dy = 4;
    auto Placed = [&](int x, int y, int cx, int cy) {
        return Format("15 5 %d,%d,%d,%d", rcMain.left + x + dx, rcMain.top + y + dy, cx, cy);
    };
    // An avatar place: its centre minus half the avatar size, in the scene.
    std::string strSeat0 = Placed(rcScene.left + 10 - 20, rcScene.top + 10 - 25, 40, 50);
    std::string strSeat1 = Placed(rcScene.left + 100 - 20, rcScene.top + 20 - 25, 40, 50);
    std::string strArea = Placed(rcScene.left, rcScene.top, rcScene.Width(), rcScene.Height());
    const struct
    {
        int nMode, nTarget;
        BOOL bChat;
        int nPlayers;
        std::vector<std::string> tool;      // calls on the tool object
        std::vector<std::string> frame;     // calls on the main window
        int nMessages;                      // chat messages (0x2110) sent, of the mode's kind
        HRESULT hr;
    } cases[] = {
        {3, 2, FALSE, 3, {"18 5,0"}, {}, 0, S_OK},                          // no chat channel: the item ends
        {3, 1, TRUE, 3, {}, {"caption 3,5,9,3,4"}, 0, S_OK},
        {3, 2, TRUE, 3, {strSeat0, "18 5,1", strSeat1, "18 5,1"}, {}, 2, S_OK},  // the third player has no place
        {3, 2, TRUE, 0, {"18 5,0"}, {}, 0, S_OK},                           // nobody placed: the item ends
        {3, 3, TRUE, 3, {strSeat0, "18 5,1"}, {}, 1, S_OK},
        {3, 0, TRUE, 3, {strArea, "18 5,1"}, {}, 1, S_OK},
        {2, 1, TRUE, 3, {}, {"caption 2,5,9,3,4"}, 0, S_OK},
        {2, 2, TRUE, 3, {}, {"reserved 2,5,9,3,4"}, 0, S_OK},
        {2, 3, TRUE, 3, {}, {"reserved 3,5,9,3,4"}, 0, S_OK},
        {2, 7, TRUE, 3, {strArea, "18 5,1"}, {}, 1, S_OK},
        {1, 1, TRUE, 3, {}, {}, 0, 1},                                       // any other mode
        {4, 2, TRUE, 3, {}, {}, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.nMode << " target " << c.nTarget << " chat " << c.bChat
                                        << " players " << c.nPlayers);
        SetPlayers(c.nPlayers);
        pFrame->m_bChat = c.bChat;
        pFrame->m_calls.clear();
        g_calls.clear();
        VARIANT offset = Int64(((LONGLONG)dy << 32) | dx, VT_R8);
        EXPECT_EQ(tool.Fire(1, {I4(5), offset, I4(c.nMode), I4(c.nTarget), I4(0), I4(9)}), c.hr);
        EXPECT_EQ(g_calls, c.tool);
        EXPECT_EQ(pFrame->m_calls, c.frame);
        std::vector<CGameFrame> sent = Sent();
        ASSERT_EQ(sent.size(), (size_t)c.nMessages);
        for (const CGameFrame& frame : sent) {
            // 72 bytes: id, length 64, the kind, 0, item, last value, own seat, no flags, the names.
            BYTE expected[72] = {};
            const DWORD words[] = {0x2110, 64, (DWORD)c.nMode, 0, 5, 9};
            memcpy(expected, words, sizeof(words));
            expected[24] = 2;
            strcpy((char*)expected + 26, "me");
            strcpy((char*)expected + 46, "小明");
            ASSERT_EQ(frame.GetSize(), sizeof(expected));
            EXPECT_EQ(memcmp(frame.GetData(), expected, sizeof(expected)), 0);
        }
    }
    // Without parameters nothing happens.
    g_calls.clear();
    EXPECT_EQ(tool.Fire(1, {}), S_OK);
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(FrameChannelFixture, ToolMessageFromAnAddressIsSentUpToTheLimit)
{
    // A whole game message in the tool object's memory, its address as the event's argument.
    std::vector<BYTE> message(12 + 65536);
    const DWORD header[] = {0x2F004, 4, 7};
    memcpy(message.data(), header, sizeof(header));
    for (VARTYPE vt : {VT_I8, VT_R8})
        EXPECT_EQ(tool.Fire(2, {Int64((LONGLONG)(INT_PTR)message.data(), vt)}), S_OK);
    std::vector<CGameFrame> sent = Sent();
    ASSERT_EQ(sent.size(), 2u);
    for (const CGameFrame& frame : sent) {
        ASSERT_EQ(frame.GetSize(), 12u);
        EXPECT_EQ(memcmp(frame.GetData(), header, sizeof(header)), 0);
    }
    // A length over 65,536 bytes is refused.
    const DWORD dwTooLong = 65537;
    memcpy(message.data() + 4, &dwTooLong, 4);
    EXPECT_EQ(tool.Fire(2, {Int64((LONGLONG)(INT_PTR)message.data(), VT_I8)}), S_OK);
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(theGameChannel.IsConnected());
}

TEST_F(FrameChannelFixture, InARoomOneIdleNoticePerInterval)
{
    int nInterval = (int)CQVClientSocket::GetIdleSeconds();
    ASSERT_GE(nInterval, 1);
    app.m_bInChannel = TRUE;
    CQVGameWnd::s_nIdleSeconds = 0;
    auto Tick = [&](int n) {
        for (int i = 0; i < n; ++i)
            pFrame->SendMessage(WM_TIMER, CQVGameWnd::TIMER_IDLE);
    };
    auto IdleNotices = [&] {
        int n = 0;
        for (const CGameFrame& frame : Sent())
            n += frame.GetId() == MSG_IDLE ? 1 : 0;
        return n;
    };
    Tick(nInterval - 1);
    EXPECT_EQ(IdleNotices(), 0);
    Tick(1);
    EXPECT_EQ(IdleNotices(), 1);
    Tick(nInterval);
    EXPECT_EQ(IdleNotices(), 1);
    // Outside a room the ticks only count.
    app.m_bInChannel = FALSE;
    Tick(2 * nInterval);
    EXPECT_EQ(IdleNotices(), 0);
}

}  // namespace
