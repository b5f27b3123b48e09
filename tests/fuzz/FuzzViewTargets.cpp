// Fuzz target of the table view as a hostile server drives it. A real view on the null driver, its
// board the rules library of the program folder, takes the game channel as the program binds it; the
// channel is connected over 127.0.0.1 to a server side that sends the input in pieces, so every frame
// goes through the socket's real receive path, the view's own handling of what the channel delivers
// (its callback and its hooks) and on into the table and the board. Boxes are real modal dialogs,
// answered from the input's own sequence while further pieces arrive; notices are the program's; a
// thread timer lets pieces arrive inside every pause and box. Checked on every input: no modal loop
// and no box starts inside the handling of a game message; no message is handled inside another's;
// what reaches the view are the stream's frames in their order, none lost before the last one
// handled; nothing is handled after the connection's end.
#include "GameViewFixture.h"  // WinSock first

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "FrameReassembler.h"
#include "FuzzLoopback.h"
#include "FuzzRunner.h"
#include "FuzzSeeds.h"
#include "GameBoxes.h"
#include "MsgBoxDlg.h"

namespace {

// Each frame of the input as the channel would hand it on.
struct StreamFrame
{
    DWORD dwId;
    size_t nSize;
    unsigned nSum;
};

unsigned FrameSum(const BYTE* p, size_t n)
{
    unsigned nSum = 2166136261u;
    for (size_t i = 0; i < n; ++i)
        nSum = (nSum ^ p[i]) * 16777619u;
    return nSum;
}

// A frame that only the view's callback takes: no message of the channel's own, no id the callback
// uses for its own notices.
bool IsGameFrame(DWORD dwId)
{
    return FindChannelMessage(dwId) == nullptr && (dwId < CHANNEL_CLOSED || dwId > CHANNEL_TRUSTEE_QUIT);
}

// The frames of the input up to where it can no longer be framed.
std::vector<StreamFrame> ParseFrames(const BYTE* p, size_t n)
{
    std::vector<StreamFrame> frames;
    CFrameReassembler reassembler;
    size_t nAt = 0;
    for (;;) {
        size_t nTake = std::min(n - nAt, reassembler.GetRoom());
        reassembler.Append(p + nAt, nTake);
        nAt += nTake;
        CGameFrame frame;
        CFrameReassembler::Result result;
        while ((result = reassembler.Pop(frame)) == CFrameReassembler::FRAME_READY)
            frames.push_back({frame.GetId(), frame.GetSize(), FrameSum(frame.GetData(), frame.GetSize())});
        if (result == CFrameReassembler::FRAME_BROKEN || nAt == n)
            return frames;
    }
}

// The main window the view knows: it counts the close the view asks for and stays.
class CFuzzMainWnd : public CWnd
{
public:
    int m_nCloses = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_CLOSE) {
            m_nCloses++;
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class CViewRun;
CViewRun* g_pRun = nullptr;  // the input being run, for the hooks and the timer
std::string g_strThemeFolder;  // the theme and pictures of the view's tests

// The view as the program makes it; what it would open outside the process stays closed.
class CFuzzView : public CGameView
{
public:
    int MessageBox(const CString& strText, UINT nType, int nSeconds) override;
    BOOL OpenWebAddress(const CString&) override { return FALSE; }
    CString FetchLinkTicket() override { return CString(); }
    BOOL OpenInViewer(LPCSTR) override { return FALSE; }
};

CLoopbackListener& Listener()
{
    static CLoopbackListener s_listener;
    return s_listener;
}

// One input through a fresh view.
class CViewRun
{
public:
    CViewRun(const BYTE* p, size_t n) : m_pInput(p), m_nInput(n), m_nState((uint32_t)n * 2654435761u + 11)
    {
        for (const StreamFrame& frame : ParseFrames(p, n))
            m_expected.push_back({frame, false});
    }

    // Sets up the view and the connection; false when either cannot be made.
    bool Open()
    {
        m_host.m_strFolder = g_strThemeFolder;
        m_host.m_pMain = &m_main;
        if (!m_main.CreateEx(0, AfxRegisterWndClass(0), "table", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1000, 720), nullptr,
                             0) ||
            !m_view.Create(&m_main, CRect(0, 0, 1000, 720), 100, &m_host)) {
            ADD_FAILURE() << "the view could not be made";
            return false;
        }
        theGameChannel.SetShowErrors(TRUE);
        theGameChannel.SetShowWaitTexts(FALSE);
        theGameChannel.SetTipWindowEnabled(FALSE);
        theGameChannel.SetMessageHooks(ChannelTextBox, ChannelResBox);
        theGameChannel.SetNoticeHook(ShowNotice);
        theGameChannel.SetWaitHooks(ShowNoWait, CloseNoWait);
        theGameChannel.SetTipWindowHooks(ShowNoTip, DestroyNoTip);
        if (!theGameChannel.Connect("127.0.0.1", Listener().GetPort(), TRUE) ||
            (m_hServer = Listener().Accept()) == INVALID_SOCKET) {
            ADD_FAILURE() << "no connection (" << theGameChannel.GetLastSocketError() << ")";
            return false;
        }
        // The view took the channel's callback and hooks as it was made; each goes on to the view's
        // own handler through a watch of its own.
        theGameChannel.SetCallback(OnCallback, this);
        theGameChannel.m_pfnServerCloseHook = OnCloseHook;
        theGameChannel.m_pfnNoticeHook = OnNoticeHook;
        theGameChannel.m_pfnAlertHook = OnAlertHook;
        m_nModalBefore = GetModalLoopsInGameMessage();
        m_nTimer = SetTimer(nullptr, 0, 10, OnTimer);
        return true;
    }

    // The stream arrives to its end, and the view handles what it does.
    void Run()
    {
        for (int nTurns = 0; theGameChannel.IsConnected() && nTurns < 200000; nTurns++) {
            Arrive(false);
            Pump(5);
        }
        if (theGameChannel.IsConnected())
            Fault("the connection never ended");
        // What the view kept for after the game message runs.
        for (int i = 0; i < 20; i++)
            Pump(1);
    }

    void Finish()
    {
        if (m_nTimer != 0)
            KillTimer(nullptr, m_nTimer);
        if (GetModalLoopsInGameMessage() != m_nModalBefore)
            Fault("a modal loop started inside the handling of a game message");
        // Frames before the last one the view handled are never lost on the way.
        for (size_t i = 0; i < m_nMatched; ++i) {
            if (!m_expected[i].bSeen && IsGameFrame(m_expected[i].frame.dwId)) {
                Fault("frame " + std::to_string(i) + " (0x" + Hex(m_expected[i].frame.dwId) + ") of the stream was lost");
                break;
            }
        }
        theGameChannel.Close();
        theGameChannel.SetCallback(nullptr, nullptr);
        if (m_hServer != INVALID_SOCKET)
            closesocket(m_hServer);
        CloseNoticeBox();
        if (m_view.GetSafeHwnd() != nullptr)
            m_view.DestroyWindow();
        if (m_main.GetSafeHwnd() != nullptr)
            m_main.DestroyWindow();
        m_host.m_binding.Unload();
    }

    // A box: a real modal loop that runs while the timer lets pieces arrive, ended with the answer
    // the input's sequence gives.
    int Box(LPCSTR pszText, UINT nType)
    {
        m_nBoxes++;
        if (m_nInside > 0 || IsGameMessageHandled())
            Fault("a box (style 0x" + Hex(nType) + ") inside the handling of a game message: " + pszText);
        nType &= ~(MB_QV_ENDS_PROGRAM | 0x80000000u);
        BoxTurn turn;
        turn.nTicks = 1 + (int)(Next() % 4);
        turn.nAnswer = (nType & MB_TYPEMASK) == MB_YESNO ? (Next() % 2 ? IDYES : IDNO) : IDOK;
        CPlainMsgBoxDlg dlg(nullptr, pszText, nType, 0);
        turn.pDlg = &dlg;
        m_boxes.push_back(&turn);
        INT_PTR nResult = dlg.DoModal();
        m_boxes.pop_back();
        if (nResult <= 0)
            Fault("a box could not be shown");
        return turn.nAnswer;
    }

    int m_nFrames = 0;
    int m_nBoxes = 0;
    int m_nFaults = 0;
    bool m_bClosed = false;

    size_t GameFramesInInput() const
    {
        return (size_t)std::count_if(m_expected.begin(), m_expected.end(),
                                     [](const Expected& e) { return IsGameFrame(e.frame.dwId); });
    }

private:
    struct Expected
    {
        StreamFrame frame;
        bool bSeen;
    };
    struct BoxTurn
    {
        CPlainMsgBoxDlg* pDlg;
        int nTicks;
        int nAnswer;
    };

    static std::string Hex(DWORD dw)
    {
        char sz[16];
        snprintf(sz, sizeof(sz), "%08X", (unsigned)dw);
        return sz;
    }

    void Fault(const std::string& what)
    {
        m_nFaults++;
        ADD_FAILURE() << what;
    }

    uint32_t Next()
    {
        m_nState = m_nState * 1103515245u + 12345u;
        return m_nState >> 16;
    }

    // The next piece of the input is sent; what the client sent is read and dropped. Once all is
    // sent and the client has read it, the server ends the stream; only a pause or a box (the timer)
    // ends it, or a turn of the loop with nothing in handling, so that a pause on the last frame
    // sees the end arrive and closes.
    void Arrive(bool bFromTimer)
    {
        if (m_hServer == INVALID_SOCKET)
            return;
        char drop[4096];
        while (recv(m_hServer, drop, sizeof(drop), 0) > 0) {
        }
        if (m_nSent < m_nInput) {
            size_t nPiece = std::min<size_t>(m_nInput - m_nSent, 1 + Next() % 2048);
            int n = send(m_hServer, reinterpret_cast<const char*>(m_pInput + m_nSent), (int)nPiece, 0);
            if (n > 0)
                m_nSent += (size_t)n;
            return;
        }
        if (m_bEnded || !theGameChannel.IsConnected())
            return;
        u_long nUnread = 0;
        ioctlsocket(theGameChannel.GetHandle(), FIONREAD, &nUnread);
        if (nUnread == 0 && (bFromTimer || !theGameChannel.IsInputWaiting())) {
            shutdown(m_hServer, SD_SEND);
            m_bEnded = true;
        }
    }

    // Handles the thread's messages, waiting up to nMs for the first.
    void Pump(DWORD nMs)
    {
        MsgWaitForMultipleObjectsEx(0, nullptr, nMs, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        MSG msg;
        for (int i = 0; i < 1000 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); i++) {
            if (msg.message == WM_QUIT) {
                Fault("a quit in the thread's queue");
                break;
            }
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }

    static void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD)
    {
        CViewRun* pThis = g_pRun;
        if (pThis == nullptr)
            return;
        pThis->Arrive(true);
        if (!pThis->m_boxes.empty()) {
            BoxTurn* pTurn = pThis->m_boxes.back();
            if (--pTurn->nTicks == 0)
                pTurn->pDlg->EndDialog(pTurn->nAnswer);
        }
    }

    // The client's handling of one frame begins: never inside another's, never after the close.
    void Enter(const CGameFrame* pFrame, const char* pszHow)
    {
        if (m_nInside > 0)
            Fault(std::string("a frame handled inside another's handling (") + pszHow + ")");
        if (m_bClosed)
            Fault(std::string("a frame handled after the connection's end (") + pszHow + ")");
        m_nFrames++;
        // The frame is the next of the stream's, in order.
        DWORD dwId = pFrame->GetId();
        size_t nSize = pFrame->GetSize();
        unsigned nSum = FrameSum(pFrame->GetData(), nSize);
        size_t i = m_nMatched;
        // The channel may convert the texts of its own messages in place; a game frame comes as it was sent.
        while (i < m_expected.size() &&
               !(m_expected[i].frame.dwId == dwId && m_expected[i].frame.nSize == nSize &&
                 (!IsGameFrame(dwId) || m_expected[i].frame.nSum == nSum)))
            i++;
        if (i == m_expected.size()) {
            Fault("frame 0x" + Hex(dwId) + " of " + std::to_string(nSize) + " bytes (" + pszHow +
                  ") is not the stream's next: out of order or twice");
        } else {
            m_expected[i].bSeen = true;
            m_nMatched = i + 1;
        }
        m_nInside++;
    }

    static void OnCallback(void* pContext, INT_PTR nArgument, DWORD dwKind)
    {
        CViewRun* pThis = static_cast<CViewRun*>(pContext);
        if (dwKind == CHANNEL_CLOSED) {
            if (pThis->m_nInside > 0)
                pThis->Fault("the connection's end handled inside a frame's handling");
            if (pThis->m_bClosed)
                pThis->Fault("the connection ended twice");
            pThis->m_nInside++;
            CGameView::OnNetNotify(&pThis->m_view, nArgument, dwKind);
            pThis->m_nInside--;
            pThis->m_bClosed = true;
            return;
        }
        pThis->Enter(reinterpret_cast<const CGameFrame*>(nArgument), "callback");
        CGameView::OnNetNotify(&pThis->m_view, nArgument, dwKind);
        pThis->m_nInside--;
    }
    static int OnCloseHook(void* pContext, INT_PTR nData)
    {
        return CGameView::NetHook1(&static_cast<CViewRun*>(pContext)->m_view, nData);
    }
    // A player's notice or alert, handed to the view's own hook inside the watch.
    static int Watched(void* pContext, INT_PTR nData, const char* pszWhat, int (*pfnHook)(void*, INT_PTR))
    {
        CViewRun* pThis = static_cast<CViewRun*>(pContext);
        pThis->Enter(reinterpret_cast<const CGameFrame*>(nData), pszWhat);
        int nResult = pfnHook(&pThis->m_view, nData);
        pThis->m_nInside--;
        return nResult;
    }
    static int OnNoticeHook(void* pContext, INT_PTR nData)
    {
        return Watched(pContext, nData, "player notice", CGameView::NetHook2);
    }
    static int OnAlertHook(void* pContext, INT_PTR nData)
    {
        return Watched(pContext, nData, "player alert", CGameView::NetHook3);
    }

    static int ChannelTextBox(LPCSTR pszText, UINT nType, UINT)
    {
        return g_pRun != nullptr ? g_pRun->Box(pszText != nullptr ? pszText : "", nType) : IDOK;
    }
    static int ChannelResBox(UINT nStringId, UINT nType, UINT)
    {
        return g_pRun != nullptr ? g_pRun->Box(std::to_string(nStringId).c_str(), nType) : IDOK;
    }
    static void* ShowNoWait(void*, UINT) { return reinterpret_cast<void*>(1); }
    static void CloseNoWait(void*) {}
    static void* ShowNoTip(void*, LPCSTR, LPCSTR, int, int) { return reinterpret_cast<void*>(1); }
    static void DestroyNoTip(void*) {}

    const BYTE* m_pInput;
    size_t m_nInput;
    uint32_t m_nState;
    size_t m_nSent = 0;
    bool m_bEnded = false;
    SOCKET m_hServer = INVALID_SOCKET;
    UINT_PTR m_nTimer = 0;
    int m_nInside = 0;
    int m_nModalBefore = 0;
    std::vector<Expected> m_expected;
    size_t m_nMatched = 0;
    std::vector<BoxTurn*> m_boxes;
    CTestViewHost m_host;
    CFuzzMainWnd m_main;
    CFuzzView m_view;
};

int CFuzzView::MessageBox(const CString& strText, UINT nType, int)
{
    return g_pRun != nullptr ? g_pRun->Box(strText, nType) : IDOK;
}

struct ViewResult
{
    bool bOpened = false;
    int nFrames = 0;
    int nBoxes = 0;
    int nFaults = 0;
    bool bClosed = false;
    size_t nGameFrames = 0;
};

ViewResult RunView(const BYTE* p, size_t n)
{
    ViewResult result;
    auto run = std::make_unique<CViewRun>(p, n);
    g_pRun = run.get();
    result.bOpened = run->Open();
    if (result.bOpened)
        run->Run();
    run->Finish();
    g_pRun = nullptr;
    result.nFrames = run->m_nFrames;
    result.nBoxes = run->m_nBoxes;
    result.nFaults = run->m_nFaults;
    result.bClosed = run->m_bClosed;
    result.nGameFrames = run->GameFramesInInput();
    return result;
}

// The theme and pictures of the view's tests, in the target's folder.
struct CViewTheme : GameViewTest
{
    using GameViewTest::WriteTheme;
};

FuzzBytes Join(std::initializer_list<FuzzBytes> parts)
{
    FuzzBytes all;
    for (const FuzzBytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

FuzzBytes Bytes(const std::vector<BYTE>& v)
{
    return FuzzBytes(v.begin(), v.end());
}

}  // namespace

TEST(Fuzz, GameChannelView)
{
    // The compression library of the program's folder, loaded by its path before anything binds it.
    std::string strZip = std::string("Z:") + QUON_TEST_BIN_DIR + "/QVZip.dll";
    std::replace(strZip.begin(), strZip.end(), '/', '\\');
    ASSERT_NE(LoadLibraryA(strZip.c_str()), nullptr) << strZip << " " << GetLastError();
    ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));

    // A table at the take-out stage, the own hand two cards: a free lead asks whether to play the
    // whole hand (after the message), while the game's messages go on arriving.
    const int kOwn = 1;
    FuzzBytes takeOutTable = Bytes(BoardImportMessage([](BYTE* b) {
        SetBlockWord(b, 400, 3);
        SetBlockWord(b, kBlockSchedule, STAGE_TAKE_OUT);
        SetBlockWord(b, kBlockHandCount, 2);
        SetBlockWord(b, kBlockHand, 12);
        SetBlockWord(b, kBlockHand + 4, 25);
    }));
    FuzzBytes freeLead = Bytes(ServerMessage(0x8002F011, {kOwn, 0, -1, 1, 20}));
    FuzzBytes newTable = Bytes(BoardImportMessage([](BYTE* b) {
        SetBlockWord(b, 400, 3);
        SetBlockWord(b, kBlockSchedule, STAGE_RESET);
    }));
    std::vector<FuzzBytes> seeds;
    seeds.push_back(Join({takeOutTable, freeLead, freeLead, newTable, fuzzseeds::GameStream(0, 12)}));
    for (const FuzzBytes& stream : fuzzseeds::GameStreams())
        seeds.push_back(Join({newTable, stream}));
    // The channel's own box and player notices between the game's messages.
    MessageBoxRequest box = {7, MB_OK, 0, 0, "box"};
    const CGameFrame serverBox = BuildMessageBox(box);
    const CGameFrame lost = BuildPlayerNotice(MSG_PLAYER_LOST, 0, "p2");
    const CGameFrame trustee = BuildTrusteeChange(1, 2, 3, "p2");
    seeds.push_back(Join({takeOutTable, FuzzBytes(serverBox.GetData(), serverBox.GetData() + serverBox.GetSize()),
                          freeLead, FuzzBytes(lost.GetData(), lost.GetData() + lost.GetSize()),
                          FuzzBytes(trustee.GetData(), trustee.GetData() + trustee.GetSize()),
                          fuzzseeds::GameStream(0, 8)}));

    g_strThemeFolder = quontest::ScratchFolder("fuzz_view_theme");
    CViewTheme::WriteTheme(g_strThemeFolder);

    // Every seed reaches the view whole, in order, and the question of the free lead is asked
    // outside the message's handling while the rest arrives.
    for (size_t i = 0; i < seeds.size(); ++i) {
        ViewResult r = RunView(seeds[i].data(), seeds[i].size());
        EXPECT_TRUE(r.bOpened) << i;
        EXPECT_TRUE(r.bClosed) << i;
        EXPECT_EQ(r.nFaults, 0) << i;
        EXPECT_GT(r.nGameFrames, 8u) << i;
        EXPECT_GE((size_t)r.nFrames, r.nGameFrames) << i;
        if (i == 0) {
            EXPECT_GE(r.nBoxes, 2) << "the free lead's question and the box of the connection's end";
        }
    }
    if (::testing::Test::HasFailure())
        return;

    int nFaults = 0;
    FuzzResult r = RunFuzzTarget("game_channel_view", seeds, 50, [&nFaults](const BYTE* p, size_t n) {
        ViewResult run = RunView(p, n);
        nFaults += run.nFaults;
        return run.bOpened && run.bClosed && run.nFrames > 0;
    });
    EXPECT_EQ(r.nSeedsAccepted, (int)seeds.size());
    EXPECT_EQ(nFaults, 0);
    EXPECT_EQ(GetModalLoopsInGameMessage(), 0);
}
