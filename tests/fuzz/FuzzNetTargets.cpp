// Fuzz targets of what arrives from the game server: the frame stream (reassembly, unpacking, the
// channel's own messages and the game messages' layouts) and the game messages as a client board of
// the rules library reads them, in the order of a whole game.
#include "QuonGTest.h"

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "../board/ClientBoardTest.h"
#include "ChannelMessages.h"
#include "FrameBody.h"
#include "FrameCompression.h"
#include "FrameReassembler.h"
#include "FuzzRunner.h"
#include "FuzzSeeds.h"
#include "GuardedBytes.h"
#include "../net/HostileStreams.h"
#include "board/GameMessages.h"

std::vector<DWORD> CClientBoard::s_pauses;

namespace {

std::vector<FuzzBytes> FrameSeeds()
{
    std::vector<FuzzBytes> seeds;
    auto add = [&seeds](const CGameFrame& f) { seeds.push_back(FuzzBytes(f.GetData(), f.GetData() + f.GetSize())); };
    ChannelPlayerRecord players[2] = {};
    strcpy(players[0].szNickname, "\xCD\xE6\xBC\xD2\x31");
    add(BuildEnterRoomReply(1, 5, players, 2, "block a", 7, "block b", 7, TRUE));
    add(BuildEnterRoom("player1", "room", "enter", 1, 2));
    add(BuildEmptyMessage(MSG_IDLE));
    add(BuildTrusteeQuitRequest("player1"));
    add(BuildOptionFlags(2, 1));
    add(BuildPlayerNotice(MSG_PLAYER_LOST, 0, "\xCD\xE6\xBC\xD2\x32"));
    add(BuildLeaveAllowed(1));
    add(BuildMessageBoxAnswer(7, IDOK, "text"));
    add(BuildLocalAddressAnswer(0x0100007F, 4000));
    add(BuildTipWindow("http://page", "title", 300, 200));
    add(BuildTextMessage(0xFFFFFFFF, 3, "bye"));
    add(BuildTrusteeChange(1, 2, 3, "player2"));
    add(BuildScoreList(1, std::vector<ScoreRecord>(3)));
    add(BuildPort80Header(80, 1));
    add(BuildServerRequest("first", "second"));
    add(BuildServerReply(1, 42, "reply"));
    // A compressed frame.
    std::string text(400, 'q');
    CGameFrame big(MSG_ROOM_DATA, 0, text.data(), text.size());
    if (CompressFrame(big))
        add(big);
    // Runs of the game as the server sends them.
    for (const FuzzBytes& stream : fuzzseeds::GameStreams())
        seeds.push_back(stream);
    return seeds;
}

// The reader of the frame's id, as the channel dispatches it; a game message also goes through
// the layouts of the game messages.
void ReadFrame(CGameFrame& frame)
{
    std::string str;
    DWORD dw = 0;
    bool bGame = (frame.GetId() & 0xFFFF0000u) == 0x80020000u;
    switch (frame.GetId()) {
    case MSG_ENTER_ROOM: { EnterRoomBody b; ParseEnterRoom(frame, b); break; }
    case MSG_ENTER_ROOM_REPLY: { EnterRoomReply b; ParseEnterRoomReply(frame, b); break; }
    case MSG_TRUSTEE_QUIT_REQUEST: ParseTrusteeQuitRequest(frame, str); break;
    case MSG_OPTION_FLAGS: { OptionFlagsBody b; ParseOptionFlags(frame, b); break; }
    case MSG_ROOM_DATA: { RoomDataMessage b; ParseRoomData(frame, b); break; }
    case MSG_OPEN_PAGE: { OpenPageOrder b; ParseOpenPage(frame, b); break; }
    case MSG_PLAYER_LOST:
    case MSG_PLAYER_BACK: ParsePlayerNotice(frame, str); break;
    case MSG_LEAVE_ALLOWED: ParseLeaveAllowed(frame, dw); break;
    case MSG_MESSAGE_BOX: { MessageBoxRequest b; ParseMessageBox(frame, b); break; }
    case MSG_MESSAGE_BOX_ANSWER: { MessageBoxAnswer b; ParseMessageBoxAnswer(frame, b); break; }
    default: {
        if (bGame)
            break;
        // Ids without a name here: every remaining reader takes its turn (each checks the id).
        LocalAddressBody address;
        ParseLocalAddressAnswer(frame, address);
        ShowMessageOrder show;
        ParseShowMessage(frame, show);
        OwnPlayerRecord own;
        ParseOwnPlayerRecord(frame, own);
        TipWindowBody tip;
        ParseTipWindow(frame, tip);
        ParseTextMessage(frame, str);
        TrusteeChange change;
        ParseTrusteeChange(frame, change);
        std::vector<ScoreRecord> scores;
        ParseScoreList(frame, scores);
        Port80Body port;
        ParsePort80Header(frame, port);
        ServerRequestBody request;
        ParseServerRequest(frame, request);
        ServerReply serverReply;
        ParseServerReply(frame, serverReply);
        break;
    }
    }
    if (!bGame)
        return;

    // A game message: the whole frame is the message; its layouts read it from an exact copy.
    quontest::CGuardedBytes bytes(frame.GetData(), frame.GetSize());
    GameMsgView view;
    if (frame.GetSize() < 12 || !ReadGameMsgView(bytes.Data(), view) || 12 + (size_t)view.cbBody > bytes.Size())
        return;
    MsgDealBatch deal;
    ParseDealBatch(view, deal);
    MsgShowInfo showInfo;
    ParseShowInfo(view, showInfo);
    MsgPickInfo pick;
    ParsePickInfo(view, pick);
    MsgPayInfo pay;
    ParsePayInfo(view, pay);
    MsgPayResult payResult;
    ParsePayResult(view, payResult);
    MsgBottomInfo bottom;
    ParseBottomInfo(view, bottom);
    MsgSetJokerInfo joker;
    ParseSetJokerInfo(view, joker);
    MsgTakeOutInfo take;
    ParseTakeOutInfo(view, take);
    MsgRoundEnd roundEnd;
    ParseRoundEnd(view, roundEnd);
    GameOverBody over;
    ParseGameOver(view, over);
    MsgReadyInfo ready;
    ParseReadyInfo(view, ready);
    MsgWatchInfo watch;
    ParseWatchInfo(view, watch);
    MsgRoomPlayer player;
    ParseRoomPlayer(view, player);
}

}  // namespace

TEST(Fuzz, Frames)
{
    std::vector<FuzzBytes> seeds = FrameSeeds();
    const size_t nGood = seeds.size();
    // Streams of a hostile server, which the reader must refuse: they mutate into their neighbours.
    for (const nettest::HostileStream& stream : nettest::HostileStreams())
        seeds.push_back(stream.bytes);
    FuzzResult r = RunFuzzTarget("frames", seeds, 3000, [](const BYTE* p, size_t n) {
        // The stream arrives in pieces whose sizes follow from the input.
        CFrameReassembler reassembler;
        size_t nAt = 0, nFrames = 0;
        uint32_t nState = (uint32_t)n * 2654435761u + 1;
        bool bBroken = false;
        while (nAt < n && !bBroken) {
            nState = nState * 1103515245u + 12345u;
            size_t nPiece = std::min<size_t>(n - nAt, 1 + (nState >> 16) % 700);
            reassembler.Append(p + nAt, nPiece);
            nAt += nPiece;
            for (;;) {
                CGameFrame frame;
                CFrameReassembler::Result res = reassembler.Pop(frame);
                if (res == CFrameReassembler::FRAME_BROKEN)
                    bBroken = true;
                if (res != CFrameReassembler::FRAME_READY)
                    break;
                ReadFrame(frame);
                nFrames++;
            }
        }
        return !bBroken && nFrames > 0 && reassembler.GetBufferedBytes() == 0;
    });
    EXPECT_EQ(r.nSeedsAccepted, (int)nGood);
}

TEST(Fuzz, GameMessages)
{
    // A fresh board takes the opening; the later runs meet a board that has not seen the deal.
    std::vector<FuzzBytes> seeds = fuzzseeds::GameStreams();
    ASSERT_GT(seeds[0].size(), 1000u);
    FuzzResult r = RunFuzzTarget("game_messages", seeds, 20000, [](const BYTE* p, size_t n) {
        // A client board of seat 0 (the rules library's own code, its pause after a closing trick
        // recorded instead of slept) reads the messages one after another, each from an exact copy
        // of its bytes as the channel hands over whole frames; the stream ends at the first message
        // whose length word runs past it or past the channel's limit.
        CClientBoard board(0);
        board.OnEvent(QVBE_LOADMAP, 0, 0, 0);
        size_t nAt = 0;
        int nRead = 0;
        quontest::CGuardedBytes message;
        while (n - nAt >= 12) {
            DWORD dwLength = ReadLE32(p + nAt + 4);
            if (dwLength > FRAME_MAX_BODY || dwLength > n - nAt - 12)
                break;
            message.Assign(p + nAt, 12 + dwLength);
            board.OnEvent(QVBE_MESSAGE, -1, -1, reinterpret_cast<INT_PTR>(message.Data()));
            board.m_calls.clear();
            CClientBoard::s_pauses.clear();
            nAt += 12 + dwLength;
            nRead++;
        }
        return nAt == n && nRead > 0;
    });
    EXPECT_EQ(r.nSeedsAccepted, (int)seeds.size());
}
