// Fuzz target of the game channel as a hostile server drives it: the stream is cut into frames by the
// socket's own reassembler (unpacking included), each frame goes through the channel's dispatch (its
// own messages, the refusal of the callback's kinds as ids, the hooks) and out through the callback,
// where it is read whole from an exact copy. No frame may reach the callback as the end of the
// connection or under a kind that is not its id; a close comes only from the channel's own close (a
// malformed or refusing message), after which no frame is handled. The target stops at the callback:
// the table view the program binds to it (its frame check and the table's handlers) is not built here.
#include "QVGameChannel.h"  // WinSock first

#include <cstring>
#include <string>
#include <vector>

#include "ChannelMessages.h"
#include "FrameReassembler.h"
#include "FuzzRunner.h"
#include "FuzzSeeds.h"
#include "GuardedBytes.h"
#include "QuonGTest.h"
#include "board/GameMessages.h"

namespace {

int AnswerText(LPCSTR, UINT, UINT)
{
    return IDOK;
}
int AnswerRes(UINT, UINT, UINT)
{
    return IDOK;
}
int TakeNotice(LPCSTR, UINT)
{
    return IDOK;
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

// The channel without a socket: its message hooks answer at once, nothing is opened, and whatever
// reaches the callback or the notice hooks is checked and read whole.
class CFuzzChannel : public CQVGameChannel
{
public:
    CFuzzChannel()
    {
        SetMessageHooks(AnswerText, AnswerRes);
        SetNoticeHook(TakeNotice);
        SetWaitHooks(ShowNoWait, CloseNoWait);
        SetWaitSeconds(1);
        SetTipWindowHooks(ShowNoTip, DestroyNoTip);
        SetChatScoreHook(TakeScore);
        SetAccountName("me");
        SetShowErrors(FALSE);
        SetCallback(OnCallback, this);
        m_pfnServerCloseHook = OnServerCloseHook;
        m_pfnNoticeHook = OnFrameHook;
        m_pfnAlertHook = OnFrameHook;
    }

    // A frame as the socket's dispatcher hands it over.
    void Feed(CGameFrame& frame) { OnServerMessage(frame); }

    int m_nCalls = 0;
    bool m_bClosed = false;  // the channel closed: as the socket, it handles no frame after that
    int m_nFaults = 0;  // a close or a kind that a server frame must never produce
    unsigned m_nSum = 0;

private:
    bool m_bInClose = false;

protected:
    void ShellOpenPage(LPCSTR) override {}
    void OnClose(int nError) override
    {
        m_bInClose = true;
        m_bClosed = true;
        CQVGameChannel::OnClose(nError);
        m_bInClose = false;
    }

private:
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
        // The end of the connection comes only from the channel's own close (a malformed or refusing
        // message closes it), with the state before it; never as a frame.
        if (dwKind == CHANNEL_CLOSED) {
            if (!pThis->m_bInClose || nArgument < 0 || nArgument > 6) {
                pThis->m_nFaults++;
                ADD_FAILURE() << "a close of the callback outside the channel's close, state " << nArgument;
            }
            return;
        }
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
};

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

struct ChannelRun
{
    bool bBroken = false;
    bool bClosed = false;
    int nFrames = 0;
    int nCalls = 0;
    int nFaults = 0;
    size_t nLeft = 0;
};

// The stream arrives in pieces whose sizes follow from the input; every whole frame is dispatched.
ChannelRun RunChannel(const BYTE* p, size_t n)
{
    ChannelRun run;
    CFuzzChannel channel;
    CFrameReassembler reassembler;
    size_t nAt = 0;
    uint32_t nState = (uint32_t)n * 2654435761u + 7;
    while (nAt < n && !run.bBroken && !channel.m_bClosed) {
        nState = nState * 1103515245u + 12345u;
        size_t nPiece = std::min<size_t>(n - nAt, 1 + (nState >> 16) % 900);
        nPiece = std::min(nPiece, reassembler.GetRoom());
        if (nPiece == 0)
            break;
        reassembler.Append(p + nAt, nPiece);
        nAt += nPiece;
        for (;;) {
            CGameFrame frame;
            CFrameReassembler::Result res = reassembler.Pop(frame);
            if (res == CFrameReassembler::FRAME_BROKEN)
                run.bBroken = true;
            if (res != CFrameReassembler::FRAME_READY || channel.m_bClosed)
                break;
            channel.Feed(frame);
            run.nFrames++;
        }
    }
    run.bClosed = channel.m_bClosed;
    run.nCalls = channel.m_nCalls;
    run.nFaults = channel.m_nFaults;
    run.nLeft = reassembler.GetBufferedBytes() + (n - nAt);
    return run;
}

}  // namespace

TEST(Fuzz, GameChannel)
{
    std::vector<FuzzBytes> messages = fuzzseeds::GameMessages();
    std::vector<FuzzBytes> seeds;
    for (DWORD dwId : {(DWORD)MSG_S_DEAL, (DWORD)MSG_S_TAKE_OUT, (DWORD)MSG_S_GAME_OVER}) {
        seeds.push_back(FirstMessage(messages, dwId));
        ASSERT_FALSE(seeds.back().empty()) << std::hex << dwId;
    }
    for (const FuzzBytes& stream : fuzzseeds::GameStreams())
        seeds.push_back(stream);
    ChannelPlayerRecord players[2] = {};
    seeds.push_back(FrameBytes(BuildPlayerNotice(MSG_PLAYER_LOST, 0, "p2")));
    seeds.push_back(FrameBytes(BuildTrusteeChange(1, 2, 3, "p2")));
    seeds.push_back(FrameBytes(BuildEnterRoomReply(1, 5, players, 2, "a", 1, "b", 1, TRUE)));
    const BYTE body[4] = {0, 0, 0, 0};

    // The callback's own kinds as ids: refused by the channel, never handed on.
    for (DWORD dwId = CHANNEL_CLOSED; dwId <= CHANNEL_TRUSTEE_QUIT; ++dwId) {
        FuzzBytes bytes = FrameBytes(CGameFrame(dwId, 0, body, sizeof(body)));
        ChannelRun run = RunChannel(bytes.data(), bytes.size());
        EXPECT_EQ(run.nFrames, 1) << dwId;
        EXPECT_EQ(run.nCalls, 0) << dwId;
    }
    // A game message reaches the callback under its own id.
    ChannelRun deal = RunChannel(seeds[0].data(), seeds[0].size());
    EXPECT_EQ(deal.nCalls, 1);
    EXPECT_EQ(deal.nFaults, 0);

    seeds.push_back(FrameBytes(CGameFrame(CHANNEL_CLOSED, 0, body, sizeof(body))));
    int nFaults = 0;
    FuzzResult r = RunFuzzTarget("game_channel", seeds, 3000, [&nFaults](const BYTE* p, size_t n) {
        ChannelRun run = RunChannel(p, n);
        nFaults += run.nFaults;
        return !run.bBroken && !run.bClosed && run.nFrames > 0 && run.nLeft == 0;
    });
    EXPECT_EQ(r.nSeedsAccepted, (int)seeds.size());
    EXPECT_EQ(nFaults, 0);
}
