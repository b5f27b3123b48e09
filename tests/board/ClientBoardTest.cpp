// The client board driven by hand-made server messages: one short game from the ready message to
// the game over with the notifications and the block after each step, the take-back of a play,
// and an onlooker whose hand is a row of placeholders.
#include "QuonGTest.h"
#include "ClientBoardTest.h"
#include "TestBoard.h"

std::vector<DWORD> CClientBoard::s_pauses;

namespace {

typedef std::vector<std::string> Notes;
typedef std::vector<int> Cards;

// The step's notifications, then a fresh record for the next step.
Notes Step(CClientBoard& board, const GameMsgBuffer& msg)
{
    board.Clear();
    EXPECT_EQ(board.Deliver(msg), kEventHandled);
    return board.Notes();
}

// The one message the last command sent, as a view.
GameMsgView OnlySent(const CClientBoard& board, std::vector<BYTE>& keep)
{
    std::vector<std::vector<BYTE>> sent = board.Sent();
    EXPECT_EQ(sent.size(), 1u);
    keep = sent.empty() ? std::vector<BYTE>(12, 0) : sent[0];
    GameMsgView view;
    ReadGameMsgView(keep.data(), view);
    return view;
}

INT_PTR Command(CClientBoard& board, int nEvent, INT_PTR p1, INT_PTR p2, const int* pCards = nullptr)
{
    board.Clear();
    return board.OnEvent(nEvent, p1, p2, reinterpret_cast<INT_PTR>(pCards));
}

}  // namespace

TEST(ClientBoardGame, AShortGameFromReadyToGameOver)
{
    CClientBoard board(0);
    const BoardStateBlock& s = board.GetState();
    std::vector<BYTE> keep;

    // Ready: the own seat clears the table and enters phase 0; another seat only reports.
    EXPECT_EQ(Step(board, ReadyMsg(0, 1, -1, 0)), (Notes{"10002/0/0", "10004/0/0"}));
    EXPECT_TRUE(s.aSeat[0].dwFlags & kPlayerReady);
    EXPECT_EQ(s.anWatchPermit[0], 1);
    EXPECT_EQ(Step(board, ReadyMsg(2, 0, -1, 0)), (Notes{"10004/2/0"}));
    EXPECT_EQ(s.nSchedule, kScheduleReset);

    // Deal: the first batch opens phase 1, the batches fill the own hand.
    EXPECT_EQ(Step(board, DealMsg(0, 0, {18, 13})), (Notes{"10002/1/0"}));
    EXPECT_EQ(Step(board, DealMsg(0, 2, {53, 29})), Notes{});
    EXPECT_EQ(board.Hand(), (Cards{13, 18, 29, 53}));
    EXPECT_EQ(board.m_nOwnHandCount, 4);
    EXPECT_FALSE(s.aSeat[0].dwFlags & kPlayerReady);
    EXPECT_EQ(Command(board, 10010, 0, -1), kEventHandled);
    MsgSeatValue ack;
    EXPECT_TRUE(ParseSeatValueRequest(MSG_C_DEAL_ACK, OnlySent(board, keep), ack));
    EXPECT_EQ(ack.nSeat, 0);
    EXPECT_EQ(ack.nValue, -1);

    // Show: the prompt opens phase 2 with the own seat on the clock; the own show of the level card.
    EXPECT_EQ(Step(board, ShowMsg(-1, 0, 0, -1, -1, 8)), (Notes{"10002/2/0", "10016/0/0", "10006/-1/0"}));
    EXPECT_EQ(s.nTimeoutTotal, 8);
    EXPECT_EQ(Command(board, 10011, 1, 4), kEventHandled);
    MsgShowRequest show;
    ASSERT_TRUE(ParseShowRequest(OnlySent(board, keep), show));
    EXPECT_EQ(show.nSeat, 0);
    EXPECT_EQ(show.nCount, 4);
    EXPECT_EQ(show.nMatching, 1);
    EXPECT_EQ(show.nSuitShown, 1);
    EXPECT_EQ(show.nSuitChosen, -1);
    EXPECT_EQ(Step(board, ShowMsg(0, 4, 1, 1, -1, 8)), (Notes{"10016/0/0", "10006/0/0"}));
    EXPECT_EQ(board.Slot(0), (Cards{13}));
    EXPECT_EQ(s.nShowSeat, 0);
    EXPECT_EQ(s.nShowCount, 1);
    EXPECT_EQ(s.nShowSuit, 1);
    EXPECT_EQ(s.nTrump, 1);

    // Pay: seat 3 pays one card to the own seat, which pays one back.
    EXPECT_EQ(Step(board, PayInfoMsg(0, 1, 3, 0, 1, 0)), (Notes{"10008/0/0"}));
    EXPECT_TRUE(board.Slot(0).empty());
    EXPECT_EQ(s.nBanker, 0);
    EXPECT_EQ(s.nPayPlayer, 3);
    EXPECT_EQ(s.nPayBackPlayer, 0);
    EXPECT_EQ(s.nPayCardCount, 1);
    EXPECT_EQ(Step(board, PayMsg(3, 1, 30, {}, true)), (Notes{"10002/4/0", "10016/3/0", "10009/1/0"}));
    EXPECT_EQ(Step(board, PayMsg(3, 1, 0, {40})), (Notes{"10009/1/0"}));
    EXPECT_EQ(board.Hand(), (Cards{13, 18, 29, 40, 53}));
    EXPECT_EQ(board.Slot(3), (Cards{40}));
    EXPECT_EQ(Step(board, PayMsg(0, 2, 30, {}, true)), (Notes{"10002/5/0", "10016/0/0", "10009/2/0"}));
    const int anPay[] = {18};
    EXPECT_EQ(Command(board, 10014, 2, 1, anPay), kEventHandled);
    MsgPayRequest pay;
    ASSERT_TRUE(ParsePayRequest(OnlySent(board, keep), pay));
    EXPECT_EQ(pay.nCount, 1);
    EXPECT_EQ(pay.anCards[0], 18);
    EXPECT_EQ(Step(board, PayMsg(0, 2, 0, {18})), (Notes{"10009/2/0"}));
    EXPECT_EQ(board.Hand(), (Cards{13, 29, 40, 53}));

    // Bottom: the banker takes the bottom and lays two cards back.
    EXPECT_EQ(Step(board, BottomMsg(0, 1, 60, {7, 8})), (Notes{"10002/6/0", "10016/0/0", "10010/1/2"}));
    EXPECT_EQ(board.Hand(), (Cards{7, 8, 13, 29, 40, 53}));
    EXPECT_EQ(s.anBottom[0], 7);
    EXPECT_EQ(s.anBottom[2], kCardNone);
    const int anLay[] = {7, 29};
    EXPECT_EQ(Command(board, 10015, -1, 2, anLay), kEventHandled);
    MsgBottomRequest lay;
    ASSERT_TRUE(ParseBottomRequest(OnlySent(board, keep), lay));
    EXPECT_EQ(lay.nCount, 2);
    EXPECT_EQ(Step(board, BottomMsg(0, 2, 0, {7, 29})), (Notes{"10010/2/2"}));
    EXPECT_EQ(board.Hand(), (Cards{8, 13, 40, 53}));

    // Set joker: the first prompt opens phase 7; the own seat swaps its joker for a bottom card.
    EXPECT_EQ(Step(board, SetJokerMsg(1, 1, 30, 0, {})), (Notes{"10002/7/0", "10016/1/0", "10011/1/0"}));
    EXPECT_TRUE(board.m_bOwnHasJoker);
    EXPECT_EQ(s.nSetJokerKind, 1);
    EXPECT_EQ(Step(board, SetJokerMsg(0, 3, 0, 0, {7, 29}, {53}, {7})), (Notes{"10011/3/0"}));
    EXPECT_EQ(board.Hand(), (Cards{7, 8, 13, 40}));
    EXPECT_EQ(s.anBottom[0], 53);
    EXPECT_EQ(s.anBottom[1], 29);
    EXPECT_EQ(board.Slot(0), (Cards{53}));
    EXPECT_EQ(s.nSetJokerCount, 1);
    EXPECT_EQ(s.nSetJokerKind, 3);

    // Take out: the own lead, three follows, the closing play pauses and books its points.
    EXPECT_EQ(Step(board, TurnMsg(0, 0, 0, 30)), (Notes{"10002/8/0", "10016/0/0", "10012/0/0"}));
    EXPECT_TRUE(board.Slot(0).empty());
    EXPECT_EQ(s.nTrickLeader, 0);
    int32_t nReason = -1;
    const int anLead[] = {40};
    EXPECT_EQ(board.OnEvent(10017, reinterpret_cast<INT_PTR>(&nReason), 1, reinterpret_cast<INT_PTR>(anLead)),
              kEventHandled);
    EXPECT_EQ(nReason, kTakeOutValid);
    EXPECT_EQ(Command(board, 10018, 0, 1, anLead), kEventHandled);
    MsgTakeOutRequest play;
    ASSERT_TRUE(ParseTakeOutRequest(OnlySent(board, keep), play));
    EXPECT_EQ(play.nPosition, 0);
    EXPECT_EQ(play.anCards[0], 40);
    EXPECT_EQ(Step(board, PlayMsg(0, 0, {40})), (Notes{"10012/0/1"}));
    EXPECT_EQ(board.Hand(), (Cards{7, 8, 13}));
    EXPECT_EQ(Step(board, TurnMsg(1, 1, 0, 30)), (Notes{"10016/1/0", "10012/1/0"}));
    EXPECT_EQ(board.Slot(0), (Cards{40}));   // a prompt inside the trick keeps the plays
    Step(board, PlayMsg(1, 1, {41}));
    Step(board, PlayMsg(2, 2, {47}));
    EXPECT_TRUE(CClientBoard::s_pauses.empty());
    EXPECT_EQ(Step(board, PlayMsg(3, 3, {46}, 10, 1500)), (Notes{"10012/3/1", "10012/-1/0"}));
    EXPECT_EQ(CClientBoard::s_pauses, (std::vector<DWORD>{1500}));
    EXPECT_EQ(s.nTrickPoints, 10);
    EXPECT_EQ(s.nOpposingTotal, 10);
    EXPECT_EQ(s.nCapturedCount, 1);
    EXPECT_EQ(s.anCaptured[0], 47);

    // Round end: the bottom's points count double for the side that took the last trick.
    EXPECT_EQ(Step(board, RoundEndMsg(5, 2, 3000, {53, 29})), (Notes{"10002/9/0", "10013/3000/0"}));
    EXPECT_EQ(s.nBottomScore, 10);
    EXPECT_EQ(s.nOpposingTotal, 20);
    EXPECT_EQ(s.nBottomPointCount, 1);
    EXPECT_EQ(s.anBottomPoints[0], 29);

    // Game over: phase 10, the body's numbers in the block, the clock for the next game and the reply.
    GameOverBody body = {};
    body.nGamesPlayed = 1;
    body.nSeriesGames = 1;
    body.anTotalScore[0] = 5;
    body.anTotalScore[1] = -5;
    body.anLevel[0] = 1;
    body.anLevel[2] = 1;
    body.nNewLevel = 1;
    body.nNewBanker = 2;
    body.nPayCount = 2;
    body.nNextPayPlayer = 1;
    body.nNextPayBackPlayer = 2;
    body.nNextWait = 30;
    body.nOpposingTotal = 20;
    GameMsgBuffer over;
    ASSERT_TRUE(BuildGameOver(body, over));
    EXPECT_EQ(Step(board, over), (Notes{"10002/10/0", "10014/0/0", "10016/0/0"}));
    EXPECT_EQ(s.nGamesPlayed, 1);
    EXPECT_EQ(s.nLevel, 1);
    EXPECT_EQ(s.anSeatLevel[2], 1);
    EXPECT_EQ(s.nPayCardCount, 2);
    EXPECT_EQ(s.nPayPlayer, 1);
    EXPECT_EQ(s.aSeat[1].nTotalScore, -5);
    EXPECT_EQ(s.nSeriesStart, 0);
    EXPECT_EQ(s.nTimeoutTotal, 30);
    EXPECT_EQ(s.nActiveSeat, 0);
    MsgSeatValue reply;
    ASSERT_TRUE(ParseSeatValueRequest(MSG_C_GAME_OVER_ACK, OnlySent(board, keep), reply));
    EXPECT_EQ(reply.nSeat, 0);
    EXPECT_EQ(reply.nValue, 1);
}

TEST(ClientBoardGame, APlayTakenBackLeavesTheSlotAndReturnsOwnCards)
{
    CClientBoard board(1);
    const BoardStateBlock& s = board.GetState();
    board.Deliver(DealMsg(1, 0, {5, 6, 7}));
    board.Deliver(TurnMsg(1, 0, 0, 30));
    board.Deliver(PlayMsg(1, 0, {5}));
    board.Deliver(PlayMsg(2, 1, {9}));
    ASSERT_EQ(board.Hand(), (Cards{6, 7}));

    // The own play returns to the hand; another seat's only leaves its slot.
    EXPECT_EQ(Step(board, PlayMsg(1, 0, {5}, 0, -1)), (Notes{"10012/1/1"}));
    EXPECT_TRUE(board.Slot(1).empty());
    EXPECT_EQ(board.Hand(), (Cards{5, 6, 7}));
    EXPECT_EQ(Step(board, PlayMsg(2, 1, {9}, 0, -1)), (Notes{"10012/2/1"}));
    EXPECT_TRUE(board.Slot(2).empty());
    EXPECT_EQ(board.Hand(), (Cards{5, 6, 7}));

    // A turn notice fed back (pause -1) names the seat but keeps the table as the replay put it.
    board.Deliver(PlayMsg(3, 3, {11}));
    EXPECT_EQ(Step(board, TurnMsg(0, 0, 0, -1)), (Notes{"10016/0/0", "10012/0/0"}));
    EXPECT_EQ(board.Slot(3), (Cards{11}));
    EXPECT_EQ(s.nActiveSeat, 0);
}

TEST(ClientBoardGame, ARepeatedTrickEndIsRefusedAtOnceAndLoggedOnce)
{
    // A server that sends the closing play of a trick again and again: each copy is refused before
    // it touches the table (no pause, no points, no notice), one log line for the lot; the next trick
    // plays as usual, and a step back of the closing play lets it be played again (replay).
    CClientBoard board(1);
    const BoardStateBlock& s = board.GetState();
    const GameMsgBuffer close = PlayFirstTrickToItsClose(board, {5, 6, 7});
    EXPECT_EQ(Step(board, close), (Notes{"10012/3/1", "10012/-1/0"}));
    ASSERT_EQ(s.nTrickPoints, 10);
    ASSERT_EQ(CClientBoard::s_pauses.size(), 1u);
    BoardStateBlock before = s;
    board.Clear();
    for (int i = 0; i < 6000; i++)
        board.Deliver(close);
    EXPECT_TRUE(board.Notes().empty());
    EXPECT_EQ(board.Logs().size(), 1u);
    EXPECT_EQ(CClientBoard::s_pauses.size(), 1u);
    EXPECT_EQ(memcmp(&before, &s, sizeof(before)), 0);
    EXPECT_EQ(s.nTrickPoints, 10);

    // The next trick: its prompt and plays are taken, and its own repeated end refused again.
    EXPECT_EQ(Step(board, TurnMsg(1, 0, 0, 30)), (Notes{"10016/1/0", "10012/1/0"}));
    board.Deliver(PlayMsg(1, 0, {6}));
    board.Deliver(PlayMsg(2, 1, {48}));
    board.Deliver(PlayMsg(3, 2, {49}));
    const GameMsgBuffer close2 = PlayMsg(0, 3, {50}, 5, 1500);
    board.Deliver(close2);
    EXPECT_EQ(s.nTrickPoints, 15);
    board.Clear();
    board.Deliver(close2);
    board.Deliver(close);
    EXPECT_EQ(s.nTrickPoints, 15);
    EXPECT_EQ(board.Logs().size(), 1u);
    EXPECT_EQ(board.Hand(), (Cards{7}));

    // A step back of the closing play opens the trick again: played again, it is taken.
    board.Clear();
    EXPECT_EQ(Step(board, PlayMsg(0, 3, {50}, 0, -1)), (Notes{"10012/0/1"}));
    EXPECT_EQ(Step(board, PlayMsg(0, 3, {50}, 0, 0)), (Notes{"10012/0/1"}));
    EXPECT_EQ(board.Slot(0), (Cards{50}));
}

TEST(ClientBoardGame, AnImportMidTrickTakesTheTricksRemainingPlays)
{
    // Seat 1 saw a trick close, missed the next trick's start (seat 3 led, seat 0 followed), and
    // is sent the board: its own play and the trick's last one are taken, as on a board that
    // never saw a trick before.
    CTestBoard server(kBoardModeServer);
    server.SeatFourPlayers();
    server.SetSeatHand(1, {6, 7, 8});
    BoardStateBlock& table = server.State();
    table.nSchedule = kScheduleTakeOut;
    table.nBanker = 0;
    table.nTrump = 3;
    table.nLevel = 4;
    table.nTrickLeader = 3;
    table.anTrick[3][0] = 41;
    table.anTrickCount[3] = 1;
    table.anTrick[0][0] = 42;
    table.anTrickCount[0] = 1;
    table.nActiveSeat = 1;
    table.nTrickPoints = 10;
    table.nOpposingTotal = 10;
    ASSERT_TRUE(server.BuildBoardExport(1, kViewerSeesAll));
    GameMsgBuffer exported(server.m_exportMsg.Data(), server.m_exportMsg.Data() + server.m_exportMsg.Length());

    for (bool bReused : {false, true}) {
        SCOPED_TRACE(bReused ? "a board that saw a trick close" : "a new board");
        CClientBoard board(1);
        const BoardStateBlock& s = board.GetState();
        std::vector<BYTE> keep;
        if (bReused) {
            board.Deliver(PlayFirstTrickToItsClose(board, {5, 6, 7, 8}));
            ASSERT_EQ(s.nTrickPoints, 10);
        }
        ASSERT_EQ(board.Deliver(exported), kEventHandled);
        ASSERT_EQ(board.Hand(), (Cards{6, 7, 8}));

        const int anPlay[] = {6};
        EXPECT_EQ(Command(board, 10018, 0, 1, anPlay), kEventHandled);
        MsgTakeOutRequest play;
        ASSERT_TRUE(ParseTakeOutRequest(OnlySent(board, keep), play));
        EXPECT_EQ(play.nPosition, 2);
        EXPECT_EQ(Step(board, PlayMsg(1, 2, {6})), (Notes{"10012/1/1"}));
        EXPECT_EQ(board.Hand(), (Cards{7, 8}));
        EXPECT_EQ(board.Slot(1), (Cards{6}));
        EXPECT_EQ(Step(board, PlayMsg(2, 3, {43}, 5, 1500)), (Notes{"10012/2/1", "10012/-1/0"}));
        EXPECT_EQ(board.Slot(2), (Cards{43}));
        EXPECT_EQ(s.nTrickPoints, 15);
        EXPECT_EQ(s.nOpposingTotal, 15);
        EXPECT_TRUE(board.Logs().empty());

        // The trick it imported closed; a copy of its end is refused like any repeated end.
        board.Clear();
        EXPECT_EQ(board.Deliver(PlayMsg(2, 3, {43}, 5, 1500)), 0);
        EXPECT_EQ(s.nTrickPoints, 15);
    }
}

TEST(ClientBoardGame, AnOnlookerWorksOnPlaceholdersUntilItsSeatPermitsWatching)
{
    CClientBoard board(2, true);
    const BoardStateBlock& s = board.GetState();
    board.Deliver(DealMsg(2, 0, {-1, -1, -1}));
    EXPECT_EQ(board.Hand(), (Cards{-1, -1, -1}));

    // Cards given to the watched seat arrive as placeholders, played cards leave as placeholders.
    board.Deliver(PayInfoMsg(0, 1, 3, 2, 1, 0));
    board.Deliver(PayMsg(3, 1, 0, {44}));
    EXPECT_EQ(board.Hand(), (Cards{-1, -1, -1, -1}));
    board.Deliver(TurnMsg(2, 0, 0, 30));
    EXPECT_EQ(Step(board, PlayMsg(2, 0, {20})), (Notes{"10012/2/1"}));
    EXPECT_EQ(board.Hand(), (Cards{-1, -1, -1}));
    EXPECT_EQ(board.Slot(2), (Cards{20}));

    // The seat permits watching: the hand and the bottom come with the message.
    MsgWatchInfo watch = {2, 1, 2, 1, {30, 31}, {12}};
    GameMsgBuffer msg;
    ASSERT_TRUE(BuildWatchInfo(watch, msg));
    EXPECT_EQ(Step(board, msg), (Notes{"10003/2/0"}));
    EXPECT_EQ(board.Hand(), (Cards{30, 31}));
    EXPECT_EQ(s.anBottom[0], 12);
    EXPECT_EQ(board.m_aOwnHand[0].nCard, 30);
    board.Clear();
    EXPECT_EQ(board.Deliver(PlayMsg(2, 0, {99})), 0);   // now a real hand: 99 is not in it

    // The game over neither starts the clock nor answers the server.
    GameOverBody body = {};
    body.nNextWait = 30;
    GameMsgBuffer over;
    ASSERT_TRUE(BuildGameOver(body, over));
    EXPECT_EQ(Step(board, over), (Notes{"10002/10/0", "10014/0/0"}));
    EXPECT_TRUE(board.Sent().empty());
}

TEST(ClientBoardGame, AWatchMessageLeavesAPlayersOwnHand)
{
    CClientBoard board(2);
    board.Deliver(DealMsg(2, 0, {1, 2}));
    MsgWatchInfo watch = {2, 0, 0, 0, {}, {}};
    GameMsgBuffer msg;
    ASSERT_TRUE(BuildWatchInfo(watch, msg));
    EXPECT_EQ(Step(board, msg), (Notes{"10003/2/0"}));
    EXPECT_EQ(board.Hand(), (Cards{1, 2}));
    EXPECT_EQ(board.GetState().anWatchPermit[2], 0);
}

TEST(ClientBoardGame, SeriesStartBigJokerMakesTheBankerAndTheTurnedCardsTheTrump)
{
    CClientBoard board(0);
    const BoardStateBlock& s = board.GetState();
    board.Deliver(ShowMsg(-1, 0, 0, -1, -1, 8));
    EXPECT_EQ(Step(board, ShowMsg(3, 20, 1, kBigJoker, -1, 8, {52, 27})), (Notes{"10016/0/0", "10006/3/0"}));
    EXPECT_EQ(s.nBanker, 3);
    EXPECT_EQ(s.nShowTurnedCount, 2);
    EXPECT_EQ(s.anShowTurned[1], 27);
    EXPECT_EQ(s.nTrump, 2);
    EXPECT_EQ(board.Slot(3), (Cards{kBigJoker}));
}

TEST(ClientBoardGame, PicksFillTheBottomAndTheSlots)
{
    CClientBoard board(1);
    const BoardStateBlock& s = board.GetState();
    EXPECT_EQ(Step(board, PickMsg(1, 0, 5, -1, -1)), (Notes{"10002/3/0", "10016/1/0", "10007/1/0"}));
    EXPECT_EQ(s.nTimeoutTotal, 5);
    EXPECT_EQ(Step(board, PickMsg(1, 0, 0, 4, 30)), (Notes{"10016/-1/0", "10007/1/1"}));
    EXPECT_EQ(s.anBottom[4], 30);
    EXPECT_EQ(board.Slot(1), (Cards{30}));
    EXPECT_EQ(Step(board, PickMsg(2, 1, 5, -1, -1)), (Notes{"10016/2/0", "10007/2/0"}));
}

TEST(ClientBoardGame, ThreeBigJokersShowInTheHoldersSlot)
{
    CClientBoard board(0);
    board.Deliver(PayInfoMsg(0, 1, 3, 0, 2, 1));
    EXPECT_EQ(board.Slot(3), (Cards{53, 107, 161}));
    board.Deliver(PayInfoMsg(0, 1, 3, 0, 2, 2));
    EXPECT_TRUE(board.Slot(3).empty());
    EXPECT_EQ(board.Slot(1), (Cards{53, 107, 161}));
}

TEST(ClientBoard, PauseAfterAClosingTrickIsTheHostsToTakeAndNoneWithoutItsFunction)
{
    // The host's function gets the server's pause word as it came (the host bounds it); the board
    // logs nothing of it.
    for (int32_t nServer : {0x7FFFFFFF, 10001, 2500}) {
        CClientBoard board(0);
        board.Clear();
        ASSERT_EQ(board.Deliver(PlayMsg(3, 3, {46}, 0, nServer)), kEventHandled);
        EXPECT_EQ(CClientBoard::s_pauses, std::vector<DWORD>{(DWORD)nServer}) << nServer;
        EXPECT_TRUE(board.Logs().empty()) << nServer;
    }
    // Event 10026 without a function takes the pause away: the board never sleeps on its own. A
    // sleep of the pause word would take all of its 5 s.
    CClientBoard board(0);
    ASSERT_EQ(board.OnEvent(QVBE_TRICK_PAUSE, 0, 0, 0), kEventHandled);
    board.Clear();
    DWORD dwStart = GetTickCount();
    ASSERT_EQ(board.Deliver(PlayMsg(3, 3, {46}, 0, 5000)), kEventHandled);
    EXPECT_LT(GetTickCount() - dwStart, 5000u);
    EXPECT_TRUE(CClientBoard::s_pauses.empty());
}
