// The game channel and the socket's dispatcher against a small game server over 127.0.0.1:
// entering the room, every channel message, the hooks and the callback, and receiving held while
// the application handles a message.
#include "QVGameChannel.h"  // WinSock first

#include "ChannelMessages.h"
#include "ChatMessages.h"
#include "HostileStreams.h"
#include "NoticeTextWnd.h"
#include "TestGamePeer.h"
#include "afxwin.h"

#include <string.h>

#include <functional>
#include <string>
#include <vector>

#include "QuonGTest.h"
#include "TestWindow.h"

using nettest::CPeerConnection;
using nettest::CTestGamePeer;
using nettest::PumpUntil;

namespace {

// What was shown: "#<id>" for a resource string by id, else the text; with type and help id, or as a
// notice (a box that holds nothing).
struct Shown
{
    std::string strText;
    UINT nType;
    UINT nHelpId;
    bool bNotice = false;
};
std::vector<Shown> g_shown;
int g_nAnswer = IDOK;
std::function<void()> g_whileShown;  // runs while a text box is up, as the user's actions would

int RecordText(LPCSTR pszText, UINT nType, UINT nHelpId)
{
    g_shown.push_back({pszText, nType, nHelpId});
    if (g_whileShown)
        g_whileShown();
    return g_nAnswer;
}

std::vector<UINT> g_waitTexts;
int g_nWaitOpen = 0;
std::vector<int> g_waitOpenAtBox;  // wait windows open when each resource box was shown

int RecordNotice(LPCSTR pszText, UINT nType)
{
    g_shown.push_back({pszText, nType, 0, true});
    return IDOK;
}

int RecordRes(UINT nStringId, UINT nType, UINT nHelpId)
{
    g_shown.push_back({"#" + std::to_string(nStringId), nType, nHelpId});
    g_waitOpenAtBox.push_back(g_nWaitOpen);
    return g_nAnswer;
}

void* RecordWaitShow(void* hWait, UINT nStringId)
{
    g_waitTexts.push_back(nStringId);
    if (!hWait)
        g_nWaitOpen++;
    return reinterpret_cast<void*>(1);
}
void RecordWaitClose(void*)
{
    g_nWaitOpen--;
}

// The converter marks what it converted.
BOOL MarkConverted(LPSTR pszText, int nSize, UINT nSrcCodePage)
{
    std::string strText = std::string(pszText) + "@" + std::to_string(nSrcCodePage);
    lstrcpynA(pszText, strText.c_str(), nSize);
    return TRUE;
}

struct TipCall
{
    std::string strPage, strTitle;
    int cx, cy;
};
std::vector<TipCall> g_tips;
void* RecordTip(void* hTip, LPCSTR pszPage, LPCSTR pszTitle, int cx, int cy)
{
    g_tips.push_back({pszPage, pszTitle, cx, cy});
    return reinterpret_cast<void*>(7);
}
std::vector<void*> g_destroyedTips;
void DestroyTip(void* hTip)
{
    g_destroyedTips.push_back(hTip);
}

std::vector<std::string> g_chatScores;
void RecordScore(LPCSTR pszName, DWORD dwValue, int nScore)
{
    g_chatScores.push_back(std::string(pszName) + "/" + std::to_string(dwValue) + "/" + std::to_string(nScore));
}

struct Call
{
    DWORD dwKind;
    INT_PTR nArgument;  // the state for a close, else the frame's id
    BOOL bReceiveHeld;  // a second frame was not handled inside the call
};

class CTestChannel : public CQVGameChannel
{
public:
    CTestChannel()
    {
        SetMessageHooks(RecordText, RecordRes);
        SetNoticeHook(RecordNotice);
        SetWaitHooks(RecordWaitShow, RecordWaitClose);
        SetWaitSeconds(5);
        SetTextConverter(MarkConverted);
        SetTipWindowHooks(RecordTip, DestroyTip);
        SetChatScoreHook(RecordScore);
        SetAccountName("me");
    }
    void UseCallback() { SetCallback(OnCallback, this); }

    std::vector<Call> m_calls;
    std::vector<std::string> m_opened;
    std::function<void(CGameFrame&)> m_onMessage;  // runs inside the callback for a server message
    int m_nHandling = 0;
    BOOL m_bNested = FALSE;
    BOOL m_bClosedInside = FALSE;  // the connection's end was told inside a message's handling

protected:
    void ShellOpenPage(LPCSTR pszUrl) override { m_opened.push_back(pszUrl); }

private:
    static void OnCallback(void* pContext, INT_PTR nArgument, DWORD dwKind)
    {
        auto* pThis = static_cast<CTestChannel*>(pContext);
        if (dwKind == CHANNEL_CLOSED) {
            if (pThis->m_nHandling > 0)
                pThis->m_bClosedInside = TRUE;
            pThis->m_calls.push_back({dwKind, nArgument, FALSE});
            return;
        }
        CGameFrame& frame = *reinterpret_cast<CGameFrame*>(nArgument);
        if (pThis->m_nHandling > 0)
            pThis->m_bNested = TRUE;
        pThis->m_nHandling++;
        pThis->m_calls.push_back({dwKind, (INT_PTR)frame.GetId(), FALSE});
        if (dwKind == frame.GetId() && pThis->m_onMessage)
            pThis->m_onMessage(frame);
        pThis->m_nHandling--;
    }
};

// Receives what the client sends until it closes; thread-safe.
class CPeerLog
{
public:
    CPeerLog() { InitializeCriticalSection(&m_lock); }
    ~CPeerLog() { DeleteCriticalSection(&m_lock); }
    void Add(const CGameFrame& frame)
    {
        EnterCriticalSection(&m_lock);
        m_frames.push_back(frame);
        LeaveCriticalSection(&m_lock);
    }
    std::vector<CGameFrame> Get()
    {
        EnterCriticalSection(&m_lock);
        std::vector<CGameFrame> frames = m_frames;
        LeaveCriticalSection(&m_lock);
        return frames;
    }

private:
    CRITICAL_SECTION m_lock;
    std::vector<CGameFrame> m_frames;
};

// The peer sends the frames, then logs what comes back until the client closes.
void ServeFrames(CTestGamePeer& peer, std::vector<CGameFrame> frames, CPeerLog& log)
{
    peer.Serve([frames, &log](CPeerConnection& c) {
        for (const CGameFrame& frame : frames)
            c.SendFrame(frame);
        CGameFrame in;
        while (c.ReadFrame(in, 4000))
            log.Add(in);
    });
}

// The notice window's texts: those rising, then those waiting.
class CTestNotices : public CNoticeTextWnd
{
public:
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const CNoticeTextItem& item : m_items) {
            if (!item.GetText().IsEmpty())
                texts.push_back((LPCSTR)item.GetText());
        }
        for (int i = 0; i < NOTICE_QUEUE_COUNT; ++i) {
            const char* pszWaiting = m_aszQueue[(m_nQueueRead + i) % NOTICE_QUEUE_COUNT];
            if (pszWaiting[0])
                texts.push_back(pszWaiting);
        }
        return texts;
    }
};

// A notice window on a table window of its own.
class CNoticeHost
{
public:
    CNoticeHost()
    {
        m_parent.CreateEx(0, AfxRegisterWndClass(0), "table", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr);
        m_notices.Create("", WS_CHILD, CRect(0, 0, 0, 0), &m_parent);
    }
    ~CNoticeHost()
    {
        m_notices.DestroyWindow();
        m_parent.DestroyWindow();
    }
    CWnd m_parent;
    CTestNotices m_notices;
};

std::vector<std::string> ShownTexts()
{
    std::vector<std::string> texts;
    for (const Shown& shown : g_shown)
        texts.push_back(shown.strText);
    return texts;
}

// A visible main window that records WM_CLOSE and the switcher's message.
std::vector<std::string> g_windowMessages;
LRESULT CALLBACK RecordingWndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg == WM_CLOSE) {
        g_windowMessages.push_back("close");
        return 0;
    }
    if (uMsg == 0x1212) {
        g_windowMessages.push_back("switch " + std::to_string(wParam));
        return 0;
    }
    return DefWindowProcA(hWnd, uMsg, wParam, lParam);
}

HWND CreateRecordingWindow(LPCSTR pszTitle, BOOL bVisible)
{
    return quontest::CreateTestWindow("GameChannelTestWindow", RecordingWndProc, pszTitle,
                                      WS_POPUP | (bVisible ? WS_VISIBLE : 0), 200, 100);
}

class GameChannelTest : public testing::Test
{
protected:
    void SetUp() override
    {
        nettest::StartWinsock();
        g_shown.clear();
        g_nAnswer = IDOK;
        g_whileShown = nullptr;
        g_waitTexts.clear();
        g_nWaitOpen = 0;
        g_waitOpenAtBox.clear();
        g_tips.clear();
        g_destroyedTips.clear();
        g_chatScores.clear();
        g_windowMessages.clear();
        m_hMain = CreateRecordingWindow("main", TRUE);
        m_main.Attach(m_hMain);
        m_thread.m_pMainWnd = &m_main;
        AfxSetCurrentThread(&m_thread);
    }
    void TearDown() override
    {
        g_whileShown = nullptr;
        AfxSetCurrentThread(nullptr);
        m_thread.m_pMainWnd = nullptr;
        m_main.Detach();
        DestroyWindow(m_hMain);
    }

    // Connects the channel to a peer that sends the frames.
    void Start(CTestChannel& channel, std::vector<CGameFrame> frames)
    {
        ServeFrames(m_peer, std::move(frames), m_log);
        ASSERT_TRUE(channel.Connect("127.0.0.1", m_peer.GetPort()));
    }

    HWND m_hMain = nullptr;
    CWnd m_main;
    CWinThread m_thread;
    CPeerLog m_log;  // outlives the peer's thread
    CTestGamePeer m_peer;
};

ChannelPlayerRecord Player(DWORD dwSeat, LPCSTR pszAccount, LPCSTR pszNickname, DWORD dwValue)
{
    ChannelPlayerRecord record = {};
    record.dwSeat = dwSeat;
    lstrcpynA(record.szAccountName, pszAccount, sizeof(record.szAccountName));
    lstrcpynA(record.szNickname, pszNickname, sizeof(record.szNickname));
    record.dwValue = dwValue;
    return record;
}

ChannelEntry Entry(UINT nPort)
{
    ChannelEntry entry;
    entry.strHost = "127.0.0.1";
    entry.nPort = nPort;
    entry.strAccount = "me";
    entry.strRoomText = "room";
    entry.strEnterText = "enter";
    entry.wEnterValue = 0x1234;
    entry.nSeat = 0x30002;
    return entry;
}

CGameFrame GameMessage(DWORD dwId, DWORD dwWord)
{
    CBodyWriter writer;
    writer.AddDword(dwWord);
    return writer.ToFrame(dwId, 1);
}

}  // namespace

// ---- entering the room

TEST_F(GameChannelTest, EnteringTheRoomSendsTheLaunchFieldsAndReturnsThePlayerTable)
{
    const ChannelPlayerRecord players[] = {Player(0, "alice", "Al", 11), Player(MAKELONG(1, 950), "bob", "Bo", 12),
                                           Player(2, "me", "Me", 13)};
    const BYTE blockA[] = {1, 2, 3};
    const BYTE blockB[] = {9, 8};
    m_peer.Serve([&](CPeerConnection& c) {
        CGameFrame request;
        ASSERT_TRUE(c.ReadFrame(request));
        EnterRoomBody body;
        ASSERT_TRUE(ParseEnterRoom(request, body));
        EXPECT_STREQ(body.szAccountName, "me");
        EXPECT_STREQ(body.szRoomText, "room");
        EXPECT_STREQ(body.szEnterText, "enter");
        EXPECT_EQ(body.wEnterValue, 0x1234);
        EXPECT_EQ(body.wSeat, 2);
        EXPECT_EQ(body.dwEnterKind, 3u);
        c.SendFrame(BuildEnterRoomReply(0x501, 77, players, 3, blockA, sizeof(blockA), blockB, sizeof(blockB), TRUE));
        c.WaitForClose();
    });

    CTestChannel channel;
    EnterChannelResult result;
    ASSERT_TRUE(channel.EnterGameChannel(Entry(m_peer.GetPort()), result));
    EXPECT_EQ(g_waitTexts, (std::vector<UINT>{29908, 29913}));
    EXPECT_EQ(g_nWaitOpen, 0);
    EXPECT_EQ(channel.GetEnterStatus(), 0x501u);
    ASSERT_EQ(result.reply.wPlayerCount, 3);
    EXPECT_EQ(result.reply.wRoomValue, 77);
    // The code page leaves the seat word; only the record that named one is converted.
    EXPECT_EQ(result.reply.pRecords[1].dwSeat, 1u);
    EXPECT_STREQ(result.reply.pRecords[1].szNickname, "Bo@950");
    EXPECT_STREQ(result.reply.pRecords[0].szNickname, "Al");
    EXPECT_STREQ(result.reply.pRecords[2].szAccountName, "me");
    EXPECT_EQ(result.reply.pRecords[2].dwValue, 13u);
    ASSERT_EQ(result.reply.dwBlockALength, 3u);
    EXPECT_EQ(memcmp(result.reply.pBlockA, blockA, 3), 0);
    ASSERT_EQ(result.reply.dwBlockBLength, 2u);
    EXPECT_EQ(memcmp(result.reply.pBlockB, blockB, 2), 0);
    EXPECT_TRUE(g_shown.empty());

    // The channel keeps the answer; what the table points at stays where it was.
    const ChannelPlayerRecord* pRecords = result.reply.pRecords;
    channel.KeepEnterResult(std::move(result));
    EXPECT_EQ(channel.GetEnterResult().reply.pRecords, pRecords);
    EXPECT_STREQ(channel.GetEnterResult().reply.pRecords[0].szAccountName, "alice");
    EXPECT_TRUE(channel.IsConnected());
    channel.Close();
    EXPECT_TRUE(m_peer.Join());
}

TEST_F(GameChannelTest, RefusedOrBrokenEntryClosesAndSaysWhy)
{
    struct Case
    {
        DWORD dwStatus;
        BOOL bBroken;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {0x104, FALSE, {"#29915"}},
        {0x002, FALSE, {"#29914"}},
        {0x001, TRUE, {"#29911"}},  // admitted, but the records do not fit the body: the channel ends it
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.dwStatus);
        g_shown.clear();
        CTestGamePeer peer;
        peer.Serve([&](CPeerConnection& c) {
            CGameFrame request;
            ASSERT_TRUE(c.ReadFrame(request));
            if (test.bBroken) {
                CBodyWriter writer;
                writer.AddWord(1);  // one record announced, 43 of its 48 bytes sent
                writer.AddWord(0);
                writer.AddBytes(std::string(43, 'r').data(), 43);
                c.SendFrame(writer.ToFrame(MSG_ENTER_ROOM_REPLY, test.dwStatus));
            } else {
                c.SendFrame(BuildEnterRoomReply(test.dwStatus, 0, nullptr, 0, nullptr, 0, nullptr, 0, FALSE));
            }
            c.WaitForClose();
        });
        CTestChannel channel;
        EnterChannelResult result;
        EXPECT_FALSE(channel.EnterGameChannel(Entry(peer.GetPort()), result));
        EXPECT_FALSE(channel.IsConnected());
        EXPECT_TRUE(result.frame.IsEmpty());
        EXPECT_EQ(ShownTexts(), test.shown);
        EXPECT_TRUE(peer.Join());
    }

    // Nobody listening: the wait window closes and the connection error is shown.
    g_shown.clear();
    g_waitTexts.clear();
    UINT nPort;
    {
        CTestGamePeer closed;
        nPort = closed.GetPort();
    }
    CTestChannel channel;
    channel.SetShowWaitTexts(FALSE);
    EnterChannelResult result;
    EXPECT_FALSE(channel.EnterGameChannel(Entry(nPort), result));
    EXPECT_EQ(g_waitTexts, std::vector<UINT>{0});
    EXPECT_EQ(g_nWaitOpen, 0);
    EXPECT_EQ(ShownTexts(), std::vector<std::string>{"#29901"});
}

TEST_F(GameChannelTest, ASilentServerLeavesTheEnteringBoxUpUntilThePlayerGivesUp)
{
    // The server takes the connection and the enter request and never answers: the box says the
    // game is being entered all along, also while the player is asked whether to wait on.
    HANDLE hDone = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    m_peer.Serve([&](CPeerConnection& c) {
        CGameFrame request;
        c.ReadFrame(request);
        WaitForSingleObject(hDone, 10000);
    });
    CTestChannel channel;
    channel.SetWaitSeconds(1);
    g_nAnswer = IDNO;
    EnterChannelResult result;
    EXPECT_FALSE(channel.EnterGameChannel(Entry(m_peer.GetPort()), result));
    EXPECT_EQ(g_waitTexts, (std::vector<UINT>{29908, 29913}));
    // Asked with the box up; the player's "no" is the last box (no time-out box follows it).
    ASSERT_EQ(ShownTexts(), (std::vector<std::string>{"#29910"}));
    EXPECT_EQ(g_waitOpenAtBox[0], 1);
    EXPECT_EQ(g_nWaitOpen, 0);
    EXPECT_FALSE(channel.IsConnected());
    SetEvent(hDone);
    EXPECT_TRUE(m_peer.Join());
    CloseHandle(hDone);
}

// ---- the callback, the hooks and holding receipt

TEST_F(GameChannelTest, GameMessagesReachTheCallbackOneAtATimeAndInOrder)
{
    static int s_nScope = 0;
    static int s_nOutsideScope = 0;
    s_nScope = s_nOutsideScope = 0;
    CTestChannel channel;
    channel.UseCallback();
    // Every call runs inside the game-message scope the application gives.
    channel.SetGameMessageScope([](void (*pfnRun)(void*), void* p) {
        s_nScope++;
        pfnRun(p);
        s_nScope--;
    });
    // The first handler waits long enough for the next two to arrive; they are handled after it.
    channel.m_onMessage = [&](CGameFrame& frame) {
        s_nOutsideScope += s_nScope == 1 ? 0 : 1;
        if (ReadLE32(frame.GetBody()) == 1)
            PumpUntil([] { return false; }, 300);
    };
    Start(channel, {GameMessage(0x8002F004, 1), GameMessage(0x8002F005, 2), GameMessage(0x8002F006, 3)});
    ASSERT_TRUE(PumpUntil([&] { return channel.m_calls.size() >= 3; }));
    EXPECT_FALSE(channel.m_bNested);
    ASSERT_EQ(channel.m_calls.size(), 3u);
    EXPECT_EQ(channel.m_calls[0].nArgument, 0x8002F004);
    EXPECT_EQ(channel.m_calls[1].nArgument, 0x8002F005);
    EXPECT_EQ(channel.m_calls[2].nArgument, 0x8002F006);
    EXPECT_EQ(s_nOutsideScope, 0);
    EXPECT_TRUE(channel.IsReceiveOn());

    // A handler's own suspension outlasts the call.
    channel.m_onMessage = [&](CGameFrame&) { channel.SuspendReceive(); };
    CPeerLog log2;
    CTestGamePeer peer2;
    ServeFrames(peer2, {GameMessage(0x2F007, 1), GameMessage(0x2F008, 2)}, log2);
    ASSERT_TRUE(channel.Connect("127.0.0.1", peer2.GetPort()));
    ASSERT_TRUE(PumpUntil([&] { return channel.m_calls.size() >= 4; }));
    PumpUntil([] { return false; }, 200);
    EXPECT_EQ(channel.m_calls.size(), 4u);
    channel.m_onMessage = nullptr;
    channel.ResumeReceive();
    ASSERT_TRUE(PumpUntil([&] { return channel.m_calls.size() >= 5; }));
    EXPECT_EQ(channel.m_calls[4].nArgument, 0x2F008);
    channel.Close();
    EXPECT_TRUE(peer2.Join());
}

TEST_F(GameChannelTest, ServerBoxesDuringTheEntryLoseNoFrameAndAreAnswered)
{
    // A server that greets the player with boxes while the entry is under way, then starts the
    // table before the game has bound its callback: every frame reaches the callback once it is
    // bound, in order, and the box is answered once the entry's exchange is over.
    const ChannelPlayerRecord players[] = {Player(0, "me", "Me", 1)};
    m_peer.Serve([&](CPeerConnection& c) {
        CGameFrame in;
        ASSERT_TRUE(c.ReadFrame(in));
        c.SendFrame(BuildMessageBox({44, MB_YESNO, 0, 1, "welcome?"}));
        c.SendFrame(BuildShowMessage({0, MB_OKCANCEL, 0, "rules?"}));
        c.SendFrame(BuildEnterRoomReply(ENTER_ADMITTED, 1, players, 1, nullptr, 0, nullptr, 0, TRUE));
        c.SendFrame(GameMessage(0x8002F004, 1));
        c.SendFrame(BuildTrusteeChange(1, 2, 0, "bob"));
        c.SendFrame(GameMessage(0x8002F005, 2));
        c.SendFrame(BuildLeaveAllowed(0));
        while (c.ReadFrame(in, 4000))
            m_log.Add(in);
    });
    CTestChannel channel;
    g_nAnswer = IDYES;
    EnterChannelResult result;
    ASSERT_TRUE(channel.EnterGameChannel(Entry(m_peer.GetPort()), result));
    // The table's first messages come while nobody listens yet: they are kept.
    ASSERT_TRUE(PumpUntil([&] { return channel.GetHeldBytes() > 0; }));
    channel.UseCallback();
    ASSERT_TRUE(PumpUntil([&] { return channel.m_calls.size() >= 3 && !channel.IsLeaveAllowed(); }));
    ASSERT_EQ(channel.m_calls.size(), 3u);
    EXPECT_EQ(channel.m_calls[0].nArgument, 0x8002F004);
    EXPECT_EQ(channel.m_calls[1].dwKind, CHANNEL_TRUSTEE_CHANGE);
    EXPECT_EQ(channel.m_calls[2].nArgument, 0x8002F005);
    // The questions are asked from the thread's loop once the messages that brought them are handled.
    ASSERT_TRUE(PumpUntil([&] { return g_shown.size() >= 2; }));
    EXPECT_EQ(ShownTexts(), (std::vector<std::string>{"welcome?", "rules?"}));
    ASSERT_TRUE(PumpUntil([&] { return !m_log.Get().empty(); }));
    MessageBoxAnswer answer;
    ASSERT_TRUE(ParseMessageBoxAnswer(m_log.Get()[0], answer));
    EXPECT_EQ(answer.dwRequestId, 44u);
    EXPECT_EQ(answer.dwButton, (DWORD)IDYES);
    channel.SetCallback(nullptr, &channel);  // no function: nothing is called
    channel.Close();
    EXPECT_TRUE(m_peer.Join());
}

TEST_F(GameChannelTest, TheChannelsBoxesWaitHoldOrGoOnAsTheirKindSays)
{
    // Each box of the channel, followed by a game message: a final box waits for the OK and the
    // program ends as after a lost connection; a notice holds nothing; a question is asked after
    // the message that brought it, and the game goes on under it.
    enum Kind
    {
        FINAL,
        NOTICE,
        QUESTION,
    };
    struct Case
    {
        const char* pszWhat;
        CGameFrame frame;
        std::string strShown;
        Kind kind;
        const char* pszOpened = nullptr;  // the page the answer OK opens
    };
    ScoreRecord score = {};
    lstrcpynA(score.szName, "bob", 20);
    score.nScore = 3;
    const Case cases[] = {
        {"close order", BuildEmptyMessage(MSG_CLOSE_APP), "#29934", FINAL},
        {"page box then quit", BuildOpenPage({0, MB_OK, IDOK, 0xFFFFFFFF, 0, 1, 936, "bye", ""}, FALSE), "bye@936", FINAL},
        {"page close flag alone", BuildOpenPage({0xFFFFFFFF, 0, 0, 0xFFFFFFFF, 1, 0, 936, "", ""}, FALSE), "#29900",
         FINAL},
        {"disconnection", BuildTextMessage(MSG_DISCONNECT, 3, ""), "#29922", FINAL},
        {"score list", BuildScoreList(1, {score}), "scores:\n[bob] : 3\n", NOTICE},
        {"plain text box", BuildShowMessage({0, MB_OK, 5, "note"}), "note", NOTICE},
        {"text question", BuildShowMessage({0, MB_YESNO, 5, "sure?"}), "sure?", QUESTION},
        {"server question", BuildMessageBox({45, MB_OKCANCEL, 0, 0, "ok?"}), "ok?", QUESTION},
        {"page box", BuildOpenPage({0, MB_OKCANCEL, IDOK, 1, 0, 0, 936, "look", "http://example.test/g"}, FALSE),
         "look@936", QUESTION, "http://example.test/g"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.pszWhat);
        g_shown.clear();
        g_windowMessages.clear();
        CPeerLog log;
        CTestGamePeer peer;
        CTestChannel channel;
        channel.UseCallback();
        bool bGameWentOnUnder = false;
        g_whileShown = [&] {
            bGameWentOnUnder = PumpUntil([&] { return !channel.m_calls.empty(); });
        };
        ServeFrames(peer, {test.frame, GameMessage(0x8002F004, 1)}, log);
        ASSERT_TRUE(channel.Connect("127.0.0.1", peer.GetPort()));
        ASSERT_TRUE(PumpUntil([&] { return !g_shown.empty() && !channel.m_calls.empty(); }));
        EXPECT_EQ(ShownTexts(), std::vector<std::string>{test.strShown});
        EXPECT_EQ(g_shown[0].bNotice, test.kind == NOTICE);
        EXPECT_EQ((g_shown[0].nType & MB_QV_ENDS_PROGRAM) != 0, test.kind == FINAL);
        EXPECT_EQ(channel.IsConnectionLost(), test.kind == FINAL);
        if (test.kind == FINAL) {
            // The connection ends (the close order asks the main window to close first).
            EXPECT_TRUE(channel.m_calls[0].dwKind == CHANNEL_CLOSED || g_windowMessages == std::vector<std::string>{"close"});
        } else {
            EXPECT_EQ(channel.m_calls[0].nArgument, 0x8002F004);
            EXPECT_EQ(bGameWentOnUnder, test.kind == QUESTION);
            EXPECT_TRUE(channel.IsConnected());
        }
        EXPECT_EQ(channel.m_opened, test.pszOpened ? std::vector<std::string>{test.pszOpened} : std::vector<std::string>{});
        g_whileShown = nullptr;
        channel.Close();
        peer.Join();
    }
}

TEST_F(GameChannelTest, APauseInsideAGameMessageIsOvertakenOnlyByAFurtherGameMessage)
{
    // The handler of the first message pauses: a chat line that comes with it (read in the same
    // piece of the stream, or after it) waits, and says nothing of the game having moved on; the
    // next game message does.
    HANDLE hChatHeld = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    m_peer.Serve([&](CPeerConnection& c) {
        CGameFrame first = GameMessage(0x8002F004, 1);
        std::vector<BYTE> bytes(first.GetData(), first.GetData() + first.GetSize());
        std::vector<BYTE> chat;
        BuildChatLine({1, "bob", "hi"}, chat);
        bytes.insert(bytes.end(), chat.begin(), chat.end());
        c.SendBytes(bytes.data(), bytes.size());
        if (WaitForSingleObject(hChatHeld, 10000) == WAIT_OBJECT_0)
            c.SendFrame(GameMessage(0x8002F005, 2));
        c.WaitForClose();
    });
    CTestChannel channel;
    channel.UseCallback();
    bool bChatHeld = false, bOvertakenByChat = true, bOvertakenByGame = false;
    channel.m_onMessage = [&](CGameFrame& frame) {
        if (frame.GetId() != 0x8002F004)
            return;
        bOvertakenByChat = PumpUntil([&] { return channel.IsGameMessageWaiting() != FALSE; }, 300);
        bChatHeld = channel.GetHeldBytes() > 0;
        SetEvent(hChatHeld);
        bOvertakenByGame = PumpUntil([&] { return channel.IsGameMessageWaiting() != FALSE; });
    };
    ASSERT_TRUE(channel.Connect("127.0.0.1", m_peer.GetPort()));
    ASSERT_TRUE(PumpUntil([&] { return channel.m_calls.size() >= 2; }));
    EXPECT_TRUE(bChatHeld);
    EXPECT_FALSE(bOvertakenByChat);
    EXPECT_TRUE(bOvertakenByGame);
    EXPECT_FALSE(channel.m_bNested);
    EXPECT_EQ(channel.m_calls[1].nArgument, 0x8002F005);
    channel.Close();
    EXPECT_TRUE(m_peer.Join());
    CloseHandle(hChatHeld);
}

TEST_F(GameChannelTest, AStreamThatEndsDuringAPauseOnItsLastFrameIsToldWhenThePauseEnds)
{
    // The last frame's handler pauses; the server closes meanwhile. The end does not cut the pause
    // short, and it is told as soon as the handler returns, before the thread's loop goes on (a
    // message posted as the pause ends is still waiting then).
    HANDLE hClosed = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    m_peer.Serve([&](CPeerConnection& c) {
        c.SendFrame(GameMessage(0x8002F004, 1));
        c.Close();
        SetEvent(hClosed);
    });
    const UINT kMarker = WM_APP + 0x62;
    bool bOvertaken = false, bMarkerPumped = false, bMarkerWaitedForTheEnd = false;
    CTestChannel channel;
    channel.UseCallback();
    channel.m_onMessage = [&](CGameFrame&) {
        PumpUntil([&] { return WaitForSingleObject(hClosed, 0) == WAIT_OBJECT_0; });
        bOvertaken = PumpUntil([&] { return channel.IsGameMessageWaiting() != FALSE; }, 300);
        PostMessageA(m_hMain, kMarker, 0, 0);
    };
    ASSERT_TRUE(channel.Connect("127.0.0.1", m_peer.GetPort()));
    ASSERT_TRUE(PumpUntil([&] {
        MSG msg;
        if (!bMarkerPumped && PeekMessageA(&msg, m_hMain, kMarker, kMarker, PM_NOREMOVE)) {
            bMarkerWaitedForTheEnd = channel.m_calls.size() < 2;
        }
        if (PeekMessageA(&msg, m_hMain, kMarker, kMarker, PM_REMOVE))
            bMarkerPumped = true;
        return channel.m_calls.size() >= 2 && bMarkerPumped;
    }));
    EXPECT_FALSE(bOvertaken);
    EXPECT_EQ(channel.m_calls[1].dwKind, CHANNEL_CLOSED);
    EXPECT_FALSE(bMarkerWaitedForTheEnd) << "the end was told only after the thread's loop went on";
    EXPECT_TRUE(m_peer.Join());
    CloseHandle(hClosed);
}

TEST_F(GameChannelTest, ABrokenStreamReadDuringAPauseEndsTheConnectionOnceThePauseEnds)
{
    // The first message's handler pauses; meanwhile a frame comes that announces more than any frame
    // may hold. The pause reads it (asking whether a game message waits) but the connection ends
    // only after the handler has returned, as a stream's end does.
    HANDLE hSent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    m_peer.Serve([&](CPeerConnection& c) {
        c.SendFrame(GameMessage(0x8002F004, 1));
        const BYTE broken[12] = {0x05, 0xF0, 0x02, 0x80, 0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0};
        c.SendBytes(broken, sizeof(broken));
        SetEvent(hSent);
        c.WaitForClose();
    });
    bool bConnectedThroughThePause = false;
    CTestChannel channel;
    channel.UseCallback();
    channel.m_onMessage = [&](CGameFrame&) {
        PumpUntil([&] { return WaitForSingleObject(hSent, 0) == WAIT_OBJECT_0; });
        PumpUntil([&] { return channel.IsGameMessageWaiting() != FALSE || !channel.IsConnected(); }, 300);
        bConnectedThroughThePause = channel.IsConnected() != FALSE;
    };
    ASSERT_TRUE(channel.Connect("127.0.0.1", m_peer.GetPort()));
    ASSERT_TRUE(PumpUntil([&] { return channel.m_calls.size() >= 2; }));
    EXPECT_TRUE(bConnectedThroughThePause);
    EXPECT_FALSE(channel.m_bClosedInside);
    EXPECT_EQ(channel.m_calls[1].dwKind, CHANNEL_CLOSED);
    EXPECT_TRUE(m_peer.Join());
    CloseHandle(hSent);
}

TEST_F(GameChannelTest, PlayerNoticesGoToTheNoticeWindowAndTheHooksDecideTheBox)
{
    static int s_nNoticeCalls = 0;
    s_nNoticeCalls = 0;
    CNoticeHost host;
    ASSERT_TRUE(host.m_notices.GetSafeHwnd());

    CTestChannel channel;
    channel.UseCallback();
    channel.SetNoticeWindow(&host.m_notices);
    channel.m_pfnNoticeHook = [](void* pContext, INT_PTR nData) -> int {
        const CGameFrame& frame = *reinterpret_cast<const CGameFrame*>(nData);
        EXPECT_EQ(frame.GetId(), (DWORD)MSG_PLAYER_LOST);
        s_nNoticeCalls++;
        return 1;  // taken: no box
    };
    channel.m_pfnAlertHook = [](void*, INT_PTR) -> int { return 0; };
    Start(channel, {BuildPlayerNotice(MSG_PLAYER_LOST, 0, "bob"), BuildPlayerNotice(MSG_PLAYER_BACK, 0, "bob")});
    ASSERT_TRUE(PumpUntil([&] { return !g_shown.empty(); }));
    EXPECT_EQ(s_nNoticeCalls, 1);
    EXPECT_EQ(ShownTexts(), std::vector<std::string>{"back:bob"});
    EXPECT_EQ(g_shown[0].nType, 0u);
    EXPECT_TRUE(g_shown[0].bNotice);
    EXPECT_TRUE(channel.m_calls.empty());  // handled by the channel, never the callback

    EXPECT_EQ(host.m_notices.Texts(), (std::vector<std::string>{"[bob] 断线了...", "[bob] 断线后回来了"}));
    channel.Close();
}

// ---- how the server ends the connection

TEST_F(GameChannelTest, EveryEndTheServerOrTheStreamForcesIsShownAndMarkedLost)
{
    // Bytes a broken or hostile server sends after a good frame; each ends the connection with the
    // connection box (the reason in the log), the callback's close, and the channel marked lost.
    // (Malformed channel messages and failing handlers: see the last test.)
    for (const nettest::HostileStream& c : nettest::HostileStreams()) {
        SCOPED_TRACE(c.pszWhat);
        g_shown.clear();
        CTestGamePeer peer;
        peer.Serve([&](CPeerConnection& conn) {
            conn.SendFrame(GameMessage(0x8002F004, 1));
            conn.SendBytes(c.bytes.data(), c.bytes.size());
            conn.Close();
        });
        CTestChannel channel;
        channel.UseCallback();
        ASSERT_TRUE(channel.Connect("127.0.0.1", peer.GetPort()));
        EXPECT_FALSE(channel.IsConnectionLost());
        ASSERT_TRUE(PumpUntil([&] { return !channel.IsConnected(); }));
        EXPECT_EQ(ShownTexts(), std::vector<std::string>{c.bCutShort ? "#29900" : "#29911"});
        ASSERT_EQ(channel.m_calls.size(), 2u);
        EXPECT_EQ(channel.m_calls[0].nArgument, (INT_PTR)0x8002F004);
        EXPECT_EQ(channel.m_calls[1].dwKind, (DWORD)CHANNEL_CLOSED);
        EXPECT_TRUE(channel.IsConnectionLost());
        EXPECT_TRUE(peer.Join());
    }

    // The program's own close is no loss.
    CTestGamePeer peer;
    peer.Serve([](CPeerConnection& conn) { conn.WaitForClose(); });
    CTestChannel channel;
    ASSERT_TRUE(channel.Connect("127.0.0.1", peer.GetPort()));
    channel.Close();
    EXPECT_FALSE(channel.IsConnectionLost());
    EXPECT_TRUE(peer.Join());
}

TEST_F(GameChannelTest, NoticesThatNameNobodyAndBrokenScoreListsAreRefusedQuietly)
{
    // Refused with a log line: nothing is shown, the notice window and the chat get nothing, and
    // the connection stays; the good frame after them is handled.
    CNoticeHost host;
    CTestChannel channel;
    channel.UseCallback();
    channel.SetNoticeWindow(&host.m_notices);
    std::vector<BYTE> halfRecord(sizeof(ScoreRecord) + sizeof(ScoreRecord) / 2, 'n');
    // A notice without a body names nobody just as one whose name is empty.
    CBodyWriter namelessTrustee;
    namelessTrustee.AddWord(1);
    namelessTrustee.AddWord(0);
    namelessTrustee.AddText("");
    Start(channel, {BuildPlayerNotice(MSG_PLAYER_LOST, 0, ""), BuildPlayerNotice(MSG_PLAYER_BACK, 0, ""),
                    CGameFrame(MSG_SCORE_LIST, 1, halfRecord), BuildEmptyMessage(MSG_PLAYER_LOST),
                    BuildEmptyMessage(MSG_PLAYER_BACK), CGameFrame(MSG_TRUSTEE_CHANGE, 1, nullptr, 0),
                    CGameFrame(MSG_TRUSTEE_QUIT, 0, nullptr, 0), namelessTrustee.ToFrame(MSG_TRUSTEE_CHANGE, 1),
                    BuildPlayerNotice(MSG_TRUSTEE_QUIT, 0, ""), GameMessage(0x8002F004, 1)});
    ASSERT_TRUE(PumpUntil([&] { return !channel.m_calls.empty(); }));
    EXPECT_EQ(channel.m_calls[0].nArgument, (INT_PTR)0x8002F004);
    EXPECT_TRUE(g_shown.empty());
    EXPECT_TRUE(g_chatScores.empty());
    EXPECT_TRUE(host.m_notices.Texts().empty());
    EXPECT_TRUE(channel.IsConnected());
    channel.Close();
}

TEST_F(GameChannelTest, ServerFramesWithTheCallbacksOwnKindsAsIdsAreRefused)
{
    // Ids 1 to 3 are the callback's close and trusteeship kinds: from the server, with or without a
    // body, they are refused (logged), and neither the close nor a trusteeship notice is heard.
    CTestChannel channel;
    channel.UseCallback();
    Start(channel, {CGameFrame(CHANNEL_CLOSED, 0, nullptr, 0), CGameFrame(CHANNEL_CLOSED, 0, "\1\0\0\0", 4),
                    CGameFrame(CHANNEL_TRUSTEE_CHANGE, 1, "\1\0\0\0bob", 7),
                    CGameFrame(CHANNEL_TRUSTEE_QUIT, 1, "bob", 4), GameMessage(0x8002F004, 1)});
    ASSERT_TRUE(PumpUntil([&] { return !channel.m_calls.empty(); }));
    ASSERT_EQ(channel.m_calls.size(), 1u);
    EXPECT_EQ(channel.m_calls[0].dwKind, 0x8002F004u);
    EXPECT_TRUE(g_shown.empty());
    EXPECT_TRUE(channel.IsConnected());
    EXPECT_FALSE(channel.IsConnectionLost());
    channel.Close();
}

TEST_F(GameChannelTest, ServerDisconnectionsSetTheStateTheCallbackReceives)
{
    struct Case
    {
        CGameFrame frame;
        INT_PTR nState;
        std::string strShown;
    };
    const Case cases[] = {
        {BuildTextMessage(MSG_DISCONNECT, 1, "why"), 1, "kicked:why"},
        {BuildTextMessage(MSG_DISCONNECT, 2, "why"), 2, "#29917"},
        {BuildTextMessage(MSG_DISCONNECT, 4, "me"), 3, "#29918"},
        {BuildTextMessage(MSG_DISCONNECT, 4, "bob"), 3, "kicked-other:bob"},
        {BuildTextMessage(MSG_DISCONNECT, 8, "why"), 4, "kicked8:why % %n%"},  // the language string has extra conversions
        {BuildTextMessage(MSG_DISCONNECT, 3, "why"), 0, "#29922"},
        {BuildTextMessage(MSG_ENTER_REFUSED, 0, "full"), 5, "refused:full"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.strShown);
        g_shown.clear();
        CPeerLog log;
        CTestGamePeer peer;
        CTestChannel channel;
        channel.UseCallback();
        ServeFrames(peer, {test.frame}, log);
        ASSERT_TRUE(channel.Connect("127.0.0.1", peer.GetPort()));
        ASSERT_TRUE(PumpUntil([&] { return !channel.m_calls.empty(); }));
        EXPECT_FALSE(channel.IsConnected());
        EXPECT_EQ(channel.m_calls[0].dwKind, CHANNEL_CLOSED);
        EXPECT_EQ(channel.m_calls[0].nArgument, test.nState);
        EXPECT_EQ(channel.GetState(), 0);  // reset before the callback
        EXPECT_EQ(ShownTexts(), std::vector<std::string>{test.strShown});
        // The program ends after it: the box waits for the player's OK.
        EXPECT_EQ(g_shown[0].nType, (UINT)MB_ICONHAND | MB_QV_ENDS_PROGRAM);
        EXPECT_TRUE(channel.IsLeaveAllowed());
        EXPECT_TRUE(peer.Join());
    }

    // The peer just going away: the callback hears state 0, the user hears of the lost connection.
    g_shown.clear();
    CTestGamePeer peer;
    peer.Serve([](CPeerConnection& c) { c.Close(); });
    CTestChannel channel;
    channel.UseCallback();
    ASSERT_TRUE(channel.Connect("127.0.0.1", peer.GetPort()));
    ASSERT_TRUE(PumpUntil([&] { return !channel.m_calls.empty(); }));
    EXPECT_EQ(channel.m_calls[0].nArgument, 0);
    EXPECT_EQ(ShownTexts(), std::vector<std::string>{"#29900"});
    peer.Join();
}

TEST_F(GameChannelTest, CloseApplicationNoticeClosesTheMainWindow)
{
    CTestChannel channel;
    Start(channel, {BuildLeaveAllowed(0), BuildEmptyMessage(MSG_CLOSE_APP)});
    ASSERT_TRUE(PumpUntil([&] { return channel.IsServerClosing(); }));
    EXPECT_TRUE(channel.IsLeaveAllowed());
    EXPECT_EQ(ShownTexts(), std::vector<std::string>{"#29934"});
    EXPECT_EQ(g_windowMessages, std::vector<std::string>{"close"});
    channel.Close();
}

// ---- trusteeship

TEST_F(GameChannelTest, TrusteeMessagesReachTheCallbackTheNoticesAndTheFlags)
{
    CNoticeHost host;
    ASSERT_TRUE(host.m_notices.GetSafeHwnd());
    CTestChannel channel;
    channel.UseCallback();
    channel.SetNoticeWindow(&host.m_notices);
    Start(channel, {
                       BuildTrusteeChange(1, 2, 0, "bob"),       // another player, timed out: notice
                       BuildTrusteeChange(1, 1, 0x0305, "me"),   // own player: box with both halves
                       BuildTrusteeChange(0, 1, 0, "me"),        // refused
                       BuildTrusteeChange(0, 0, 0x0200, "me"),   // wait value / 256
                       BuildTrusteeChange(0, 0, 0, "me"),        // failed
                       BuildEmptyMessage(MSG_TRUSTEE_VALUE, 7),  // stored
                       BuildPlayerNotice(MSG_TRUSTEE_QUIT, 1, "bob"),
                       // The own player's quit, never asked for: refused, not done or not, and the
                       // game goes on.
                       BuildPlayerNotice(MSG_TRUSTEE_QUIT, 0, "me"),
                       BuildPlayerNotice(MSG_TRUSTEE_QUIT, 1, "me"),
                       BuildPlayerNotice(MSG_TRUSTEE_QUIT, 1, "carol"),
                   });
    ASSERT_TRUE(PumpUntil([&] { return host.m_notices.Texts().size() == 3; }));
    EXPECT_FALSE(channel.IsTrusteeQuitDone());
    EXPECT_TRUE(channel.IsConnected());
    EXPECT_EQ(channel.GetTrustee(), 7u);
    EXPECT_TRUE(g_windowMessages.empty());
    EXPECT_EQ(ShownTexts(), (std::vector<std::string>{"trustee-own:5/3", "trustee-refused", "trustee-wait:2",
                                                      "trustee-failed"}));
    EXPECT_EQ(g_shown[0].nType, (UINT)MB_ICONINFORMATION);
    // Notices all: the game goes on under them.
    for (const Shown& shown : g_shown)
        EXPECT_TRUE(shown.bNotice) << shown.strText;

    std::vector<DWORD> kinds;
    for (const Call& call : channel.m_calls)
        kinds.push_back(call.dwKind);
    // Five changes, then the other players' quits; the own quits are the channel's.
    EXPECT_EQ(kinds, (std::vector<DWORD>{2, 2, 2, 2, 2, 3, 3}));

    EXPECT_EQ(host.m_notices.Texts(), (std::vector<std::string>{"[bob] 因为超时进入了托管状态，现在由服务器暂时代他玩...",
                                               "[bob] 托管退出了游戏", "[carol] 托管退出了游戏"}));
    channel.Close();
}

TEST_F(GameChannelTest, TheOwnQuitIsDoneOnlyAsTheAnswerToTheOwnRequest)
{
    // The server's answer to the request (status 1, the own name): the quit is done, the connection
    // closed and the main window asked to close.
    m_peer.Serve([](CPeerConnection& c) {
        CGameFrame request;
        ASSERT_TRUE(c.ReadFrame(request));
        // Another player's quit comes first: the own answer is still awaited.
        c.SendFrame(BuildPlayerNotice(MSG_TRUSTEE_QUIT, 1, "bob"));
        c.SendFrame(BuildPlayerNotice(MSG_TRUSTEE_QUIT, 1, "me"));
        c.WaitForClose();
    });
    CNoticeHost host;
    CTestChannel channel;
    channel.SetNoticeWindow(&host.m_notices);
    channel.UseCallback();
    ASSERT_TRUE(channel.Connect("127.0.0.1", m_peer.GetPort()));
    EXPECT_TRUE(channel.RequestTrusteeQuit());
    EXPECT_TRUE(channel.IsTrusteeQuitDone());
    EXPECT_FALSE(channel.IsConnected());
    EXPECT_EQ(g_windowMessages, std::vector<std::string>{"close"});
    EXPECT_TRUE(ShownTexts().empty());
    EXPECT_EQ(host.m_notices.Texts(), std::vector<std::string>{"[bob] 托管退出了游戏"});
    EXPECT_TRUE(m_peer.Join());
}

TEST_F(GameChannelTest, RequestTrusteeQuitSendsTheRequestAndHandlesTheAnswer)
{
    m_peer.Serve([](CPeerConnection& c) {
        CGameFrame request;
        ASSERT_TRUE(c.ReadFrame(request));
        std::string strName;
        ASSERT_TRUE(ParseTrusteeQuitRequest(request, strName));
        EXPECT_EQ(strName, "me");
        c.SendFrame(BuildPlayerNotice(MSG_TRUSTEE_QUIT, 0, "me"));
        c.WaitForClose();
    });
    CTestChannel channel;
    channel.UseCallback();
    ASSERT_TRUE(channel.Connect("127.0.0.1", m_peer.GetPort()));
    EXPECT_TRUE(channel.RequestTrusteeQuit());
    EXPECT_EQ(ShownTexts(), std::vector<std::string>{"trustee-quit-failed"});
    EXPECT_TRUE(channel.m_calls.empty());  // the kept answer is not dispatched again
    EXPECT_TRUE(channel.IsConnected());
    channel.Close();
    EXPECT_TRUE(m_peer.Join());

    // Not connected: handled as a refusal.
    g_shown.clear();
    EXPECT_FALSE(channel.RequestTrusteeQuit());
    EXPECT_EQ(ShownTexts(), std::vector<std::string>{"trustee-quit-failed"});
}

// ---- the server's orders

TEST_F(GameChannelTest, ServerOrdersAreCarriedOutAndAnswered)
{
    MessageBoxRequest box = {41, MB_YESNO, 9, 1, "sure?"};
    MessageBoxRequest boxWithoutText = {42, MB_OK, 0, 0, ""};
    OwnPlayerRecord own = {};
    lstrcpynA(own.szName, "me", sizeof(own.szName));
    own.abRest[0] = 0x5A;
    OwnPlayerRecord other = {};
    lstrcpynA(other.szName, "bob", sizeof(other.szName));
    other.abRest[0] = 0x77;
    ScoreRecord scores[2] = {};
    lstrcpynA(scores[0].szName, "me", 20);
    scores[0].dwValue = 1;
    scores[0].nScore = 25;
    lstrcpynA(scores[1].szName, "bob", 20);
    scores[1].dwValue = 2;
    scores[1].nScore = -5;
    CGameFrame emptyBox = BuildMessageBox(boxWithoutText);
    emptyBox.Bytes().resize(emptyBox.GetSize() - 1);  // exactly the four words: nothing to show
    WriteLE32(emptyBox.GetData() + 4, 16);

    CTestChannel channel;
    channel.UseCallback();
    g_nAnswer = IDYES;
    Start(channel, {
                       BuildLeaveAllowed(0),
                       emptyBox,
                       BuildMessageBox(box),
                       BuildEmptyMessage(MSG_LOCAL_ADDRESS),
                       BuildShowMessage({0, MB_OK, 3, "hello"}),
                       BuildShowMessage({29922, MB_ICONHAND, 4, ""}),
                       BuildOwnPlayerRecord(other),
                       BuildOwnPlayerRecord(own),
                       BuildTipWindow("http://tips/1", "news", 300, 200),
                       BuildTipWindow("", "none", 1, 1),
                       BuildScoreList(1, {scores[0], scores[1]}),
                       GameMessage(0x8002F004, 0),  // the last: everything before it is handled
                   });
    ASSERT_TRUE(PumpUntil([&] { return !channel.m_calls.empty() && g_shown.size() >= 4; }));
    EXPECT_FALSE(channel.IsLeaveAllowed());
    // The information boxes are notices, shown as they come; the question is asked after the
    // message that brought it has been handled (the messages after it may come first).
    std::vector<std::string> notices;
    for (const Shown& shown : g_shown) {
        if (shown.bNotice) {
            notices.push_back(shown.strText);
            continue;
        }
        EXPECT_EQ(shown.strText, "sure?");
        EXPECT_EQ(shown.nType, (UINT)MB_YESNO);
        EXPECT_EQ(shown.nHelpId, 9u);
    }
    EXPECT_EQ(notices, (std::vector<std::string>{"hello", "disconnected", "scores:\n[me] : 25\n[bob] : -5\n"}));
    EXPECT_EQ(channel.GetOwnPlayerRecord().abRest[0], 0x5A);
    ASSERT_EQ(g_tips.size(), 1u);
    EXPECT_EQ(g_tips[0].strPage, "http://tips/1");
    EXPECT_EQ(g_tips[0].strTitle, "news");
    EXPECT_EQ(g_tips[0].cx, 300);
    EXPECT_EQ(g_tips[0].cy, 200);
    EXPECT_EQ(g_chatScores, (std::vector<std::string>{"me/1/25", "bob/2/-5"}));

    sockaddr_in local = {};
    int nLength = sizeof(local);
    getsockname(channel.GetHandle(), reinterpret_cast<sockaddr*>(&local), &nLength);
    ASSERT_TRUE(PumpUntil([&] { return m_log.Get().size() >= 2; }));
    std::vector<CGameFrame> answers = m_log.Get();
    ASSERT_EQ(answers.size(), 2u);  // the empty box is not answered
    if (answers[0].GetId() != MSG_MESSAGE_BOX_ANSWER)
        std::swap(answers[0], answers[1]);
    MessageBoxAnswer answer;
    ASSERT_TRUE(ParseMessageBoxAnswer(answers[0], answer));
    EXPECT_EQ(answer.dwRequestId, 41u);
    EXPECT_EQ(answer.dwButton, (DWORD)IDYES);
    EXPECT_EQ(answer.strText, "sure?");
    LocalAddressBody address;
    ASSERT_TRUE(ParseLocalAddressAnswer(answers[1], address));
    EXPECT_EQ(address.dwAddress, local.sin_addr.s_addr);
    EXPECT_EQ(address.dwPort, (DWORD)local.sin_port);
    channel.Close();

    // A tip window switched off, and an own record matched by the override.
    CTestChannel second;
    second.SetTipWindowEnabled(FALSE);
    second.SetOwnNameOverride("bob");
    second.UseCallback();
    g_tips.clear();
    CPeerLog log2;
    CTestGamePeer peer2;
    ServeFrames(peer2,
                {BuildTipWindow("http://tips/2", "t", 1, 1), BuildOwnPlayerRecord(own), BuildOwnPlayerRecord(other),
                 GameMessage(0x8002F004, 0)},
                log2);
    ASSERT_TRUE(second.Connect("127.0.0.1", peer2.GetPort()));
    ASSERT_TRUE(PumpUntil([&] { return !second.m_calls.empty(); }));
    EXPECT_TRUE(g_tips.empty());
    EXPECT_EQ(second.GetOwnPlayerRecord().abRest[0], 0x77);
    second.Close();
}

TEST_F(GameChannelTest, RequestsWaitedForUnderAServerQuestionGetTheirRepliesAndTheGameGoesOn)
{
    m_peer.Serve([](CPeerConnection& c) {
        c.SendFrame(BuildMessageBox({43, MB_OK, 0, 0, "box"}));
        CGameFrame in;
        // The request made while the box is up is answered; then the box's own answer comes.
        ASSERT_TRUE(c.ReadFrame(in));
        EXPECT_EQ(in.GetId(), 0x2F005u);
        // Messages ahead of the reply are handled under the box, in their order.
        c.SendFrame(BuildLeaveAllowed(0));
        c.SendFrame(GameMessage(0x8002F006, 3));
        c.SendFrame(GameMessage(0x8002F005, 9));
        ASSERT_TRUE(c.ReadFrame(in));
        EXPECT_EQ(in.GetId(), (DWORD)MSG_MESSAGE_BOX_ANSWER);
        c.WaitForClose();
    });
    CTestChannel channel;
    channel.UseCallback();
    BOOL bReplied = FALSE, bDone = FALSE, bHandledInside = FALSE;
    CGameFrame reply;
    g_whileShown = [&] {
        bReplied = channel.SendMsg(GameMessage(0x2F005, 1), TRUE, 0, &reply);
        PumpUntil([] { return false; }, 100);
        bHandledInside = !channel.IsLeaveAllowed() && !channel.m_calls.empty();
        bDone = TRUE;
    };
    ASSERT_TRUE(channel.Connect("127.0.0.1", m_peer.GetPort()));
    ASSERT_TRUE(PumpUntil([&] { return bDone && channel.m_calls.size() >= 1; }, 10000));
    EXPECT_TRUE(bReplied);
    EXPECT_EQ(reply, GameMessage(0x8002F005, 9));
    EXPECT_TRUE(bHandledInside);
    EXPECT_FALSE(channel.IsLeaveAllowed());
    ASSERT_EQ(channel.m_calls.size(), 1u);
    EXPECT_EQ(channel.m_calls[0].nArgument, 0x8002F006);
    EXPECT_TRUE(channel.IsConnected());
    channel.Close();
    EXPECT_TRUE(m_peer.Join());
}

TEST_F(GameChannelTest, RegisteredProcessIsRemovedWhenTheConnectionCloses)
{
    HWND hSwitch = CreateRecordingWindow("switch window", FALSE);
    m_peer.Serve([](CPeerConnection& c) {
        c.SendFrame(BuildEmptyMessage(MSG_REGISTER_PROCESS));
        Sleep(500);
        c.Close();
    });
    CTestChannel channel;
    ASSERT_TRUE(channel.Connect("127.0.0.1", m_peer.GetPort()));
    ASSERT_TRUE(PumpUntil([&] { return !g_windowMessages.empty(); }));
    EXPECT_TRUE(channel.IsProcessRegistered());

    char szPath[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, szPath, sizeof(szPath));
    std::string strName = strrchr(szPath, '\\') + 1;
    DWORD dwValue = 0, dwSize = sizeof(dwValue);
    ASSERT_EQ(RegGetValueA(HKEY_CURRENT_USER, "Software\\Quillavent\\Game\\Share\\Settings\\MPID", strName.c_str(),
                           RRF_RT_REG_DWORD, nullptr, &dwValue, &dwSize),
              ERROR_SUCCESS);
    EXPECT_EQ(dwValue, GetCurrentProcessId());

    // The peer goes away: the value goes, the switcher hears of it.
    ASSERT_TRUE(PumpUntil([&] { return g_windowMessages.size() >= 2; }));
    EXPECT_FALSE(channel.IsProcessRegistered());
    EXPECT_FALSE(channel.IsConnected());
    EXPECT_EQ(g_windowMessages, (std::vector<std::string>{"switch 1", "switch 0"}));
    EXPECT_EQ(RegGetValueA(HKEY_CURRENT_USER, "Software\\Quillavent\\Game\\Share\\Settings\\MPID", strName.c_str(),
                           RRF_RT_REG_DWORD, nullptr, &dwValue, &dwSize),
              ERROR_FILE_NOT_FOUND);
    DestroyWindow(hSwitch);
}

// ---- rulings: code blocks are never run, only web pages are opened, broken messages close

TEST_F(GameChannelTest, RoomDataIsNeverRunAndTheStreamStaysPlain)
{
    RoomDataMessage data = {1, 2, {0xC3}, {0x90, 0xC3}};
    CTestChannel channel;
    channel.UseCallback();
    Start(channel, {BuildRoomData(data), GameMessage(0x8002F004, 5)});
    ASSERT_TRUE(PumpUntil([&] { return !channel.m_calls.empty(); }));
    EXPECT_EQ(channel.m_calls[0].nArgument, 0x8002F004);  // read as it came, not transformed
    channel.SendMsg(GameMessage(0x2F004, 6));
    ASSERT_TRUE(PumpUntil([&] { return !m_log.Get().empty(); }));
    EXPECT_EQ(m_log.Get()[0], GameMessage(0x2F004, 6));  // sent as it is
    EXPECT_TRUE(channel.IsConnected());
    channel.Close();
}

TEST_F(GameChannelTest, ShutdownDestroysTheServersTipWindow)
{
    CTestChannel channel;
    channel.UseCallback();
    Start(channel, {BuildTipWindow("http://tips/1", "news", 300, 200), GameMessage(0x8002F004, 0)});
    ASSERT_TRUE(PumpUntil([&] { return !channel.m_calls.empty(); }));
    ASSERT_EQ(g_tips.size(), 1u);
    EXPECT_TRUE(g_destroyedTips.empty());
    // The application's exit: the window goes while the window system still runs, and only once.
    channel.Shutdown();
    EXPECT_EQ(g_destroyedTips, std::vector<void*>{reinterpret_cast<void*>(7)});
    channel.Shutdown();
    EXPECT_EQ(g_destroyedTips.size(), 1u);
}

TEST_F(GameChannelTest, OpenPageOrdersOpenOnlyWebAddresses)
{
    struct Case
    {
        OpenPageOrder order;
        int nAnswer;
        std::vector<std::string> opened;
        std::vector<std::string> shown;
    };
    auto Order = [](DWORD dwSelector, DWORD dwExpected, DWORD dwOpen, LPCSTR pszFirst, LPCSTR pszSecond) {
        OpenPageOrder order = {dwSelector, MB_OKCANCEL, dwExpected, dwOpen, 0, 0, 936, pszFirst, pszSecond};
        return order;
    };
    const Case cases[] = {
        {Order(0xFFFFFFFF, 0, 1, "https://example.test/a", ""), IDOK, {"https://example.test/a"}, {}},
        {Order(0xFFFFFFFF, 0, 1, "HTTP://example.test/b", ""), IDOK, {"HTTP://example.test/b"}, {}},
        {Order(0xFFFFFFFF, 0, 1, "C:\\windows\\system32\\calc.exe", ""), IDOK, {}, {}},
        {Order(0xFFFFFFFF, 0, 1, "file:///etc/passwd", ""), IDOK, {}, {}},
        {Order(0xFFFFFFFF, 0, 1, "ftp://example.test", ""), IDOK, {}, {}},
        {Order(0xFFFFFFFF, 0, 0xFFFFFFFF, "http://example.test/c", ""), IDOK, {}, {}},
        {Order(777, IDOK, 1, "http://example.test/d", ""), IDOK, {"http://example.test/d"}, {"#777"}},
        {Order(777, IDOK, 1, "http://example.test/e", ""), IDCANCEL, {}, {"#777"}},
        {Order(0, IDOK, 1, "read this", "http://example.test/f"), IDOK, {"http://example.test/f"}, {"read this@936"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.order.strFirstText);
        g_shown.clear();
        g_nAnswer = test.nAnswer;
        CPeerLog log;
        CTestGamePeer peer;
        CTestChannel channel;
        channel.UseCallback();
        ServeFrames(peer, {BuildOpenPage(test.order, TRUE), GameMessage(0x8002F004, 0)}, log);
        ASSERT_TRUE(channel.Connect("127.0.0.1", peer.GetPort()));
        // A box is asked once the message has been handled: its page opens after the game message.
        ASSERT_TRUE(PumpUntil([&] { return !channel.m_calls.empty() && g_shown.size() >= test.shown.size(); }));
        EXPECT_EQ(channel.m_opened, test.opened);
        EXPECT_EQ(ShownTexts(), test.shown);
        EXPECT_TRUE(channel.IsConnected());
        channel.Close();
    }
}

TEST_F(GameChannelTest, OpenPageCloseAndQuitFlagsEndTheSession)
{
    static INT_PTR s_nHookCode = 0;
    static int s_nHookResult = 0;
    for (int nHookResult : {1, 0}) {
        SCOPED_TRACE(nHookResult);
        s_nHookCode = 0;
        s_nHookResult = nHookResult;
        CPeerLog log;
        CTestGamePeer peer;
        CTestChannel channel;
        channel.UseCallback();
        channel.m_pfnServerCloseHook = [](void*, INT_PTR nCode) -> int {
            s_nHookCode = nCode;
            return s_nHookResult;
        };
        OpenPageOrder order = {0xFFFFFFFF, 0, 0, 0xFFFFFFFF, 0, 3, 936, "", ""};
        ServeFrames(peer, {BuildLeaveAllowed(0), BuildOpenPage(order, FALSE), GameMessage(0x8002F004, 0)}, log);
        ASSERT_TRUE(channel.Connect("127.0.0.1", peer.GetPort()));
        ASSERT_TRUE(PumpUntil([&] { return s_nHookCode != 0; }));
        EXPECT_EQ(s_nHookCode, 3);
        EXPECT_TRUE(channel.IsServerClosing());
        EXPECT_TRUE(channel.IsLeaveAllowed());
        if (nHookResult) {
            // Taken by the application: the connection stays.
            ASSERT_TRUE(PumpUntil([&] { return !channel.m_calls.empty(); }));
            EXPECT_TRUE(channel.IsConnected());
            channel.Close();
        } else {
            // The server-side close: state 6 reaches the callback.
            ASSERT_TRUE(PumpUntil([&] { return !channel.m_calls.empty(); }));
            EXPECT_EQ(channel.m_calls[0].dwKind, CHANNEL_CLOSED);
            EXPECT_EQ(channel.m_calls[0].nArgument, 6);
            EXPECT_FALSE(channel.IsConnected());
        }
    }

    // The close flag alone is a lost connection: its box, and the program ends with code 2.
    CTestChannel channel;
    OpenPageOrder order = {0xFFFFFFFF, 0, 0, 0xFFFFFFFF, 1, 0, 936, "", ""};
    Start(channel, {BuildOpenPage(order, FALSE)});
    ASSERT_TRUE(PumpUntil([&] { return !channel.IsConnected(); }));
    EXPECT_FALSE(channel.IsServerClosing());
    EXPECT_TRUE(channel.IsConnectionLost());
    EXPECT_EQ(ShownTexts(), std::vector<std::string>{"#29900"});
}

TEST_F(GameChannelTest, MalformedMessageOrFailingHandlerClosesTheConnectionCleanly)
{
    CGameFrame shortLeave(MSG_LEAVE_ALLOWED, 0, "\1\0", 2);
    CGameFrame shortTrustee(MSG_TRUSTEE_CHANGE, 1, "\1\0", 2);
    CGameFrame brokenPage = BuildOpenPage({0xFFFFFFFF, 0, 0, 1, 0, 0, 936, "http://x.test", ""}, FALSE);
    WriteLE32(brokenPage.GetBody() + 24, 5000);  // text length beyond the body
    for (const CGameFrame& frame : {shortLeave, shortTrustee, brokenPage, GameMessage(0x8002F004, 1)}) {
        SCOPED_TRACE(frame.GetId());
        g_shown.clear();
        CPeerLog log;
        CTestGamePeer peer;
        CTestChannel channel;
        channel.UseCallback();
        // A game message whose handler fails is the fifth case.
        channel.m_onMessage = [](CGameFrame&) { throw std::runtime_error("handler failed"); };
        ServeFrames(peer, {BuildLeaveAllowed(0), frame}, log);
        ASSERT_TRUE(channel.Connect("127.0.0.1", peer.GetPort()));
        ASSERT_TRUE(PumpUntil([&] {
            for (const Call& call : channel.m_calls) {
                if (call.dwKind == CHANNEL_CLOSED)
                    return true;
            }
            return false;
        }));
        EXPECT_FALSE(channel.IsConnected());
        EXPECT_TRUE(channel.IsLeaveAllowed());
        EXPECT_TRUE(channel.m_opened.empty());
        // Nothing of a broken message reaches the user; the end of the connection does, blaming the
        // server's data (a failing handler is the program's own abort).
        bool bHandlerFailed = frame.GetId() == 0x8002F004;
        EXPECT_EQ(ShownTexts(), std::vector<std::string>{bHandlerFailed ? "#29903" : "#29911"});
        EXPECT_TRUE(channel.IsConnectionLost());
        EXPECT_TRUE(peer.Join());
    }
}

TEST_F(GameChannelTest, TheProcessChannelIsOneInstanceOfTheClass)
{
    CQVGameChannel* pChannel = &theGameChannel;
    EXPECT_FALSE(pChannel->IsConnected());
    EXPECT_TRUE(pChannel->IsLeaveAllowed());
    EXPECT_EQ(pChannel->m_pfnNoticeHook, nullptr);
    EXPECT_TRUE(pChannel->GetEnterResult().frame.IsEmpty());
}
