// Fuzz target of the game channel as a hostile server drives it, through the socket's real receive
// path: the room is entered (its wait for the answer; for every other input the callback is bound
// only once the room's answer is in, as the program binds it), and the stream arrives in pieces, each
// announced as a read notice; whatever the socket reads, holds, unpacks and dispatches goes through
// the channel's own messages and out through the callback, where it is read whole from an exact
// copy. A box the channel opens runs a loop that pumps while further pieces arrive, and a game
// message that asks the server something waits for the answer while pieces arrive; both with
// receiving held. The stream's end closes the connection (its box too). Checked on every input:
// no frame reaches the callback as the end of the connection or under a kind that is not its id;
// no frame for the callback is lost because it was not bound yet;
// no message is handled inside another's handling or its box; what is held stays within its bound;
// nothing is handled after the close.
#include "QVGameChannel.h"  // WinSock first

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "ChannelMessages.h"
#include "FrameCompression.h"
#include "FuzzLoopback.h"
#include "FuzzRunner.h"
#include "FuzzSeeds.h"
#include "GuardedBytes.h"
#include "MessagePump.h"
#include "QuonGTest.h"
#include "board/GameMessages.h"

namespace {

class CFuzzChannel;
CFuzzChannel* g_pChannel = nullptr;  // the run's channel, for the hooks

int AnswerText(LPCSTR, UINT nType, UINT);
int AnswerRes(UINT, UINT nType, UINT);
int TakeNotice(LPCSTR, UINT)
{
    return IDOK;  // a notice holds nothing
}
void* ShowNoWait(void*, UINT)
{
    return reinterpret_cast<void*>(1);
}
void CloseNoWait(void*) {}
void* ShowNoTip(void*, LPCSTR, LPCSTR, int, int)
{
    return reinterpret_cast<void*>(1);
}
void DestroyNoTip(void*) {}
void TakeScore(LPCSTR, DWORD, int) {}
DWORD FakeClock();
void FakeIdle(DWORD dwMs);

// The reply id a game message's question waits for, and the id of the message that asks it.
const DWORD kQuestionId = 0x2F099;
const DWORD kAnswerId = 0x8002F099;

// The channel on a real connection whose received bytes come from the input: a piece of it
// "arrives" (becomes readable, with a read notice), and the socket reads it through Receive. Sent
// frames go nowhere.
class CFuzzChannel : public CQVGameChannel
{
public:
    CFuzzChannel(const BYTE* p, size_t n, bool bBindLate)
        : m_pInput(p), m_nInput(n), m_nState((uint32_t)n * 2654435761u + 7)
    {
        SetMessageHooks(AnswerText, AnswerRes);
        SetNoticeHook(TakeNotice);
        SetWaitHooks(ShowNoWait, CloseNoWait);
        SetWaitSeconds(4);
        SetWaitClock(FakeClock, FakeIdle);
        SetTipWindowHooks(ShowNoTip, DestroyNoTip);
        SetChatScoreHook(TakeScore);
        if (!bBindLate)
            Bind();
        SetShowErrors(TRUE);
        m_pfnServerCloseHook = OnServerCloseHook;
        m_pfnNoticeHook = OnFrameHook;
        m_pfnAlertHook = OnFrameHook;
    }

    void Bind() { SetCallback(OnCallback, this); }
    // The next number of the input's own sequence.
    uint32_t Next()
    {
        m_nState = m_nState * 1103515245u + 12345u;
        return m_nState >> 16;
    }
    bool AllArrived() const { return m_nArrived == m_nInput; }
    // The next piece arrives and its read notice is handled.
    void Arrive()
    {
        if (!IsConnected() || AllArrived())
            return;
        m_nArrived += std::min<size_t>(m_nInput - m_nArrived, 1 + Next() % 900);
        Notice();
    }
    // A read notice, as WinSock gives it (also when nothing new arrived: the stream's end).
    void Notice()
    {
        CheckHeld();
        OnReceive(0);
        CheckHeld();
    }
    // The thread's queued messages (the socket's own continuations among them) are handled.
    void Pump()
    {
        for (int i = 0; i < 100000 && PumpOneMessage(0); i++) {
            MSG msg;
            if (!PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE))
                break;
        }
        CheckHeld();
    }
    // What is held never passes its bound by more than one frame as it came.
    void CheckHeld()
    {
        if (GetHeldBytes() > kMaxHeldBytes + FRAME_LONG_HEADER + FRAME_MAX_BODY + 64 && !m_bHeldFault) {
            m_bHeldFault = true;
            m_nFaults++;
            ADD_FAILURE() << "held " << GetHeldBytes() << " bytes while a message was handled";
        }
    }
    // A box: its loop pumps while pieces arrive; the answer follows from the input.
    int RunBox(UINT nType)
    {
        // A box of a message's handling holds the game: nothing else is handled while it is up.
        bool bHolds = GetDispatchDepth() > 0;
        if (bHolds)
            Enter("a box");
        for (uint32_t n = 1 + Next() % 16; n > 0; n--) {
            Arrive();
            Pump();
        }
        if (bHolds)
            m_nInside--;
        if ((nType & 0xF) == MB_YESNO)
            return Next() % 2 ? IDYES : IDNO;
        return IDOK;
    }

    int m_nCalls = 0;
    int m_nFrames = 0;
    bool m_bClosed = false;  // the channel closed: as the socket, it handles no frame after that
    int m_nFaults = 0;       // anything a server's stream must never produce
    unsigned m_nSum = 0;
    DWORD m_dwNow = 0;

protected:
    void ShellOpenPage(LPCSTR) override {}
    void OnClose(int nError) override
    {
        m_bInClose = true;
        m_bClosed = true;
        CQVGameChannel::OnClose(nError);
        m_bInClose = false;
    }
    int Receive(void* pData, int nLength, int nFlags) override
    {
        if (m_nRead == m_nInput)
            return 0;  // the end of the stream
        if (m_nRead == m_nArrived || nLength <= 0) {
            WSASetLastError(WSAEWOULDBLOCK);
            return SOCKET_ERROR;
        }
        size_t n = std::min<size_t>(m_nArrived - m_nRead, (size_t)nLength);
        memcpy(pData, m_pInput + m_nRead, n);
        m_nRead += n;
        return (int)n;
    }
    int Send(const void*, int nLength, int) override { return nLength; }

private:
    // A handler or a box begins: nothing else may be handled meanwhile.
    void Enter(const char* pszWhat)
    {
        if (m_bClosed && !m_bInClose) {
            m_nFaults++;
            ADD_FAILURE() << pszWhat << " after the close";
        }
        m_nInside++;
    }
    void Read(const CGameFrame& frame)
    {
        if (frame.IsEmpty())
            return;
        quontest::CGuardedBytes copy(frame.GetData(), frame.GetSize());
        for (size_t i = 0; i < copy.Size(); ++i)
            m_nSum += copy.Data()[i];
    }

    static void OnCallback(void* pContext, INT_PTR nArgument, DWORD dwKind)
    {
        CFuzzChannel* pThis = static_cast<CFuzzChannel*>(pContext);
        pThis->m_nCalls++;
        // The end of the connection comes only from the channel's own close, with the state
        // before it; never as a frame.
        if (dwKind == CHANNEL_CLOSED) {
            if (!pThis->m_bInClose || nArgument < 0 || nArgument > 6) {
                pThis->m_nFaults++;
                ADD_FAILURE() << "a close of the callback outside the channel's close, state " << nArgument;
            }
            return;
        }
        if (pThis->m_nInside > 0) {
            pThis->m_nFaults++;
            ADD_FAILURE() << "a frame handled inside another's handling or a box";
        }
        pThis->Enter("a frame");
        pThis->m_nFrames++;
        const CGameFrame* pFrame = reinterpret_cast<const CGameFrame*>(nArgument);
        DWORD dwId = pFrame->GetId();
        bool bRight;
        if (dwKind == CHANNEL_TRUSTEE_CHANGE)
            bRight = dwId == MSG_TRUSTEE_CHANGE;
        else if (dwKind == CHANNEL_TRUSTEE_QUIT)
            bRight = dwId == MSG_TRUSTEE_QUIT;
        else
            bRight = dwKind == dwId && (dwId < CHANNEL_CLOSED || dwId > CHANNEL_TRUSTEE_QUIT);
        if (!bRight) {
            pThis->m_nFaults++;
            ADD_FAILURE() << "callback kind 0x" << std::hex << dwKind << " for a frame of id 0x" << dwId;
        }
        pThis->Read(*pFrame);
        // A take-out asks the server something and waits for the answer: the stream goes on
        // arriving meanwhile, and only the answer is taken.
        if (dwId == MSG_S_TAKE_OUT && pThis->Next() % 4 == 0) {
            const BYTE body[4] = {1, 0, 0, 0};
            pThis->m_nInside--;
            pThis->SendMsg(CGameFrame(kQuestionId, 0, body, sizeof(body)), TRUE, kAnswerId);
            pThis->m_nInside++;
        }
        pThis->m_nInside--;
    }
    static int OnFrameHook(void* pContext, INT_PTR nData)
    {
        static_cast<CFuzzChannel*>(pContext)->Read(*reinterpret_cast<const CGameFrame*>(nData));
        return 1;
    }
    static int OnServerCloseHook(void*, INT_PTR)
    {
        return 0;
    }

    const BYTE* m_pInput;
    size_t m_nInput;
    size_t m_nArrived = 0;
    size_t m_nRead = 0;
    uint32_t m_nState;
    int m_nInside = 0;
    bool m_bInClose = false;
    bool m_bHeldFault = false;
};

int AnswerText(LPCSTR, UINT nType, UINT)
{
    return g_pChannel ? g_pChannel->RunBox(nType) : IDOK;
}
int AnswerRes(UINT, UINT nType, UINT)
{
    return g_pChannel ? g_pChannel->RunBox(nType) : IDOK;
}
// The waits' clock moves on by their idle waits, each of which lets a piece arrive.
DWORD FakeClock()
{
    return g_pChannel ? g_pChannel->m_dwNow : 0;
}
void FakeIdle(DWORD dwMs)
{
    if (!g_pChannel || !g_pChannel->IsConnected()) {
        // Connecting: the connection is waited for in real time.
        MsgWaitForMultipleObjectsEx(0, nullptr, 10, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        return;
    }
    g_pChannel->m_dwNow += std::max<DWORD>(dwMs / 64, 1);
    g_pChannel->Arrive();
}

FuzzBytes FrameBytes(const CGameFrame& frame)
{
    return FuzzBytes(frame.GetData(), frame.GetData() + frame.GetSize());
}

// The first of the game's messages with the id.
FuzzBytes FirstMessage(const std::vector<FuzzBytes>& messages, DWORD dwId)
{
    for (const FuzzBytes& m : messages) {
        DWORD dw = 0;
        if (m.size() >= 4)
            memcpy(&dw, m.data(), 4);
        if (dw == dwId)
            return m;
    }
    return {};
}

// The room's answer that admits the player: what a stream of the game begins with.
FuzzBytes Admission()
{
    ChannelPlayerRecord players[2] = {};
    return FrameBytes(BuildEnterRoomReply(1, 5, players, 2, "a", 1, "b", 1, TRUE));
}

FuzzBytes Join(std::initializer_list<FuzzBytes> parts)
{
    FuzzBytes all;
    for (const FuzzBytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

struct ChannelRun
{
    bool bEntered = false;
    bool bClosed = false;
    bool bBroken = false;  // closed for data that could not be read
    int nFrames = 0;
    int nCalls = 0;
    int nFaults = 0;
    size_t nLeft = 0;
};

CLoopbackListener& Listener()
{
    static CLoopbackListener s_listener;
    return s_listener;
}

// Enters the room on a connection whose stream is the input, then lets the rest arrive to its end.
// With bBindLate the callback is bound once the room's answer is in.
ChannelRun RunChannel(const BYTE* p, size_t n, bool bBindLate = false)
{
    ChannelRun run;
    CFuzzChannel channel(p, n, bBindLate);
    g_pChannel = &channel;
    ChannelEntry entry;
    entry.strHost = "127.0.0.1";
    entry.nPort = Listener().GetPort();
    entry.strAccount = "me";
    EnterChannelResult result;
    run.bEntered = channel.EnterGameChannel(entry, result) != FALSE;
    if (bBindLate) {
        // The program builds its window first: the stream goes on arriving meanwhile.
        for (int i = 0; i < 4; i++) {
            channel.Arrive();
            channel.Pump();
        }
        channel.Bind();
    }
    for (int nTurns = 0; channel.IsConnected() && nTurns < 1000000; nTurns++) {
        if (channel.AllArrived())
            channel.Notice();
        else
            channel.Arrive();
        channel.Pump();
    }
    run.bBroken = channel.GetLastSocketError() == QVSOCK_BAD_DATA;
    run.bClosed = channel.m_bClosed;
    run.nFrames = channel.m_nFrames;
    run.nCalls = channel.m_nCalls;
    run.nFaults = channel.m_nFaults;
    channel.Close();
    g_pChannel = nullptr;
    Listener().Drop();
    return run;
}

}  // namespace

TEST(Fuzz, GameChannel)
{
    // The compression library of the program's folder, loaded by its path before anything binds it:
    // the socket's load by name then finds it.
    std::string strZip = std::string("Z:") + QUON_TEST_BIN_DIR + "/QVZip.dll";
    std::replace(strZip.begin(), strZip.end(), '/', '\\');
    ASSERT_NE(LoadLibraryA(strZip.c_str()), nullptr) << strZip << " " << GetLastError();
    std::vector<FuzzBytes> messages = fuzzseeds::GameMessages();
    std::vector<FuzzBytes> seeds;
    const FuzzBytes admission = Admission();
    for (DWORD dwId : {(DWORD)MSG_S_DEAL, (DWORD)MSG_S_TAKE_OUT, (DWORD)MSG_S_GAME_OVER}) {
        FuzzBytes message = FirstMessage(messages, dwId);
        ASSERT_FALSE(message.empty()) << std::hex << dwId;
        seeds.push_back(Join({admission, message}));
    }
    for (const FuzzBytes& stream : fuzzseeds::GameStreams())
        seeds.push_back(Join({admission, stream}));
    const BYTE body[4] = {0, 0, 0, 0};
    MessageBoxRequest box = {7, MB_OK, 0, 0, "box"};
    FuzzBytes serverBox = FrameBytes(BuildMessageBox(box));
    seeds.push_back(Join({admission, FrameBytes(BuildPlayerNotice(MSG_PLAYER_LOST, 0, "p2"))}));
    seeds.push_back(Join({admission, FrameBytes(BuildTrusteeChange(1, 2, 3, "p2"))}));
    // A box while the room's answer is awaited, then frames of 1 KiB that unpack to 1 MiB each.
    std::vector<BYTE> megabyte(FRAME_MAX_UNPACKED, 0);
    CGameFrame packed(0x8002F098, 0, megabyte.data(), megabyte.size());
    ASSERT_TRUE(CompressFrame(packed));
    FuzzBytes flood = serverBox;
    for (int i = 0; i < 40; i++)
        flood = Join({flood, FrameBytes(packed)});
    seeds.push_back(Join({flood, admission}));
    // A take-out that asks and waits while frames and its answer come.
    FuzzBytes takeOut = FirstMessage(messages, MSG_S_TAKE_OUT);
    FuzzBytes answer = FrameBytes(CGameFrame(kAnswerId, 0, body, sizeof(body)));
    FuzzBytes asking = admission;
    for (int i = 0; i < 8; i++)
        asking = Join({asking, takeOut, FrameBytes(packed), serverBox, answer});
    seeds.push_back(asking);

    // The callback's own kinds as ids: refused by the channel, never handed on.
    for (DWORD dwId = CHANNEL_CLOSED; dwId <= CHANNEL_TRUSTEE_QUIT; ++dwId) {
        FuzzBytes bytes = Join({admission, FrameBytes(CGameFrame(dwId, 0, body, sizeof(body)))});
        ChannelRun run = RunChannel(bytes.data(), bytes.size());
        EXPECT_TRUE(run.bEntered) << dwId;
        EXPECT_EQ(run.nFrames, 0) << dwId;
    }
    // A game message reaches the callback under its own id; the stream's end closes the channel.
    ChannelRun deal = RunChannel(seeds[0].data(), seeds[0].size());
    EXPECT_TRUE(deal.bEntered);
    EXPECT_EQ(deal.nFrames, 1);
    EXPECT_TRUE(deal.bClosed);
    EXPECT_EQ(deal.nFaults, 0);
    // The flood during the box: every frame handled once the box is gone, the room entered.
    ChannelRun flooded = RunChannel(seeds[seeds.size() - 2].data(), seeds[seeds.size() - 2].size());
    EXPECT_TRUE(flooded.bEntered);
    EXPECT_EQ(flooded.nFrames, 40);
    EXPECT_EQ(flooded.nFaults, 0);

    // The server's questions during the entry, then the table's first messages and a notice before
    // the callback is bound: every game message reaches it.
    FuzzBytes entryBoxes = Join({serverBox, FrameBytes(BuildShowMessage({0, MB_YESNO, 0, "q"})), admission,
                                 FirstMessage(messages, MSG_S_DEAL), FrameBytes(BuildShowMessage({0, MB_OK, 0, "n"})),
                                 FrameBytes(BuildTrusteeChange(1, 2, 3, "me")), FirstMessage(messages, MSG_S_GAME_OVER)});
    ChannelRun entered = RunChannel(entryBoxes.data(), entryBoxes.size(), true);
    EXPECT_TRUE(entered.bEntered);
    EXPECT_EQ(entered.nFrames, 3);
    EXPECT_EQ(entered.nFaults, 0);
    seeds.push_back(entryBoxes);

    seeds.push_back(Join({admission, FrameBytes(CGameFrame(CHANNEL_CLOSED, 0, body, sizeof(body)))}));
    int nFaults = 0;
    FuzzResult r = RunFuzzTarget("game_channel", seeds, 300, [&nFaults](const BYTE* p, size_t n) {
        ChannelRun run = RunChannel(p, n, n % 2 == 0);
        nFaults += run.nFaults;
        return run.bEntered && !run.bBroken;
    });
    EXPECT_EQ(r.nSeedsAccepted, (int)seeds.size());
    EXPECT_EQ(nFaults, 0);
}
