// The seams of CQuonBoard through which the referee and the client board plug in: message and
// command routes per mode, the server's seat check in front of every request, the reset hook and
// the hook for a seat that just became absent.
#include "QuonGTest.h"
#include "TestBoard.h"

namespace {

// What the test side's handlers saw.
struct SideTrace
{
    int nMessages = 0;
    DWORD dwLastCode = 0;
    int nCommands = 0;
    INT_PTR nLastP1 = 0;
    int nResets = 0;
    std::vector<int> absentSeats;
};
// Kept outside the board because the reset hook already runs while the board is being constructed,
// when members of CSideBoard would not yet be initialised. Tests that register TestSide assign a
// fresh SideTrace first, so that counts from an earlier test do not leak in.
SideTrace g_trace;

// Adds handlers that just record their call, so a test can tell routing from game logic. They are
// reached through pointers cast to CQuonBoard member types, which is valid only if the object
// really is a CSideBoard; a plain CTestBoard must be paired with an empty Side.
class CSideBoard : public CTestBoard
{
public:
    using CTestBoard::CTestBoard;

    // The 1 travels back through OnEvent, which is how the tests tell a routed message from a
    // refused one, which gives 0.
    int OnTestMessage(const GameMsgView& msg)
    {
        g_trace.nMessages++;
        g_trace.dwLastCode = msg.dwCode;
        return 1;
    }
    INT_PTR OnTestCommand(INT_PTR p1, INT_PTR p2, INT_PTR p3)
    {
        g_trace.nCommands++;
        g_trace.nLastP1 = p1;
        return 1;
    }
    void OnTestReset() { g_trace.nResets++; }
    void OnTestSeatAbsent(int nSeat) { g_trace.absentSeats.push_back(nSeat); }
};

// The second entry routes a code that is no client request. The seat check test sends a message
// with the same low half, F999, and expects it not to arrive at the handler.
const CQuonBoard::MessageRoute kServerRoutes[] = {
    {MSG_C_TAKE_OUT, static_cast<CQuonBoard::MessageHandler>(&CSideBoard::OnTestMessage)},
    {0x2F999, static_cast<CQuonBoard::MessageHandler>(&CSideBoard::OnTestMessage)},
};
const CQuonBoard::MessageRoute kClientRoutes[] = {
    {MSG_S_TAKE_OUT, static_cast<CQuonBoard::MessageHandler>(&CSideBoard::OnTestMessage)},
};
const CQuonBoard::CommandRoute kCommands[] = {
    {10018, static_cast<CQuonBoard::CommandHandler>(&CSideBoard::OnTestCommand)},
};

// Builds the registration for one mode. The structure stores pointers to the tables above, which
// live as long as the program, and the literal counts must follow when a route is added or
// removed.
CQuonBoard::Side TestSide(bool bServer)
{
    CQuonBoard::Side side = {};
    side.pMessages = bServer ? kServerRoutes : kClientRoutes;
    side.nMessages = bServer ? 2 : 1;
    side.pCommands = kCommands;
    side.nCommands = 1;
    side.pfnOnReset = static_cast<CQuonBoard::ResetHandler>(&CSideBoard::OnTestReset);
    side.pfnOnSeatAbsent = static_cast<CQuonBoard::SeatHandler>(&CSideBoard::OnTestSeatAbsent);
    return side;
}

// Builds a request that claims nSeat. The recording handler looks at the code alone, so the other
// fields do not matter here.
GameMsgBuffer TakeOut(int nSeat)
{
    MsgTakeOutRequest req = {nSeat, 0, -1, {}};
    GameMsgBuffer msg;
    BuildTakeOutRequest(req, msg);
    return msg;
}

// Passes the sender's identity beside the message. The seat inside the message is the sender's own
// claim, and the tests set the two against each other.
INT_PTR Deliver(CQuonBoard& board, const GameMsgBuffer& msg, DWORD dwUserID, BYTE byIdentify)
{
    return board.OnEvent(QVBE_MESSAGE, dwUserID, byIdentify, reinterpret_cast<INT_PTR>(msg.data()));
}

}  // namespace

TEST(BoardSeams, ServerRequestsPassTheSeatCheckBeforeTheirHandler)
{
    g_trace = SideTrace();
    CSideScope scope(kBoardModeServer, TestSide(true));
    CSideBoard board(kBoardModeServer);
    board.SeatFourPlayers();

    // Player 101 sits at seat 1 but claims seat 2.
    EXPECT_EQ(Deliver(board, TakeOut(2), 101, 1), 0);
    // In the first two pairs the claimed seat's data come first: seat 2 holds user 102, while the
    // sender 101 sits at seat 1. Identify is 1 on both sides and would not have told them apart.
    EXPECT_TRUE(board.Logged("ServerCheckValidSeat:seat(2,1),userid(102,101),identify(1,1)"));
    EXPECT_EQ(g_trace.nMessages, 0);

    EXPECT_EQ(Deliver(board, TakeOut(1), 101, 1), 1);
    EXPECT_EQ(g_trace.nMessages, 1);
    EXPECT_EQ(g_trace.dwLastCode, (DWORD)MSG_C_TAKE_OUT);

    // A seat outside the table, and a code that is no client request, are refused.
    EXPECT_EQ(Deliver(board, TakeOut(9), 101, 1), 0);
    EXPECT_TRUE(board.Logged("ServerCheckValidSeat:seat=9"));
    // Seat and sender stay valid and the code alone changes. Its low half is in the first two
    // bytes, little-endian, so it now ends in F999.
    GameMsgBuffer other = TakeOut(1);
    other[0] = 0x99;
    other[1] = 0xF9;
    EXPECT_EQ(Deliver(board, other, 101, 1), 0);
    EXPECT_EQ(g_trace.nMessages, 1);
}

TEST(BoardSeams, EmptySeatFailsTheCheck)
{
    g_trace = SideTrace();
    CSideScope scope(kBoardModeServer, TestSide(true));
    CSideBoard board(kBoardModeServer);
    board.SeatFourPlayers();
    // Player 103 leaves seat 3 and comes back as its onlooker, because a message from a sender the
    // table does not know fails earlier, with -1, and would not reach the seat check.
    EXPECT_EQ(board.OnEvent(QVBE_PLAYER_REMOVE, 103, 1, 0), 1);
    BoardPlayerInfo late = {};
    late.dwUserID = 103;
    late.byIdentify = 1;
    late.bySeat = 0x83;   // now an onlooker of seat 3
    late.szName[0] = 'w';
    board.OnEvent(QVBE_PLAYER_ADD, 0, 0, reinterpret_cast<INT_PTR>(&late));
    EXPECT_EQ(Deliver(board, TakeOut(3), 103, 1), 0);
    // An empty seat logs the same short form as seat 9 in the test above, a number without pairs,
    // as there is no seated player to compare with.
    EXPECT_TRUE(board.Logged("ServerCheckValidSeat:seat=3"));
    EXPECT_EQ(g_trace.nMessages, 0);
}

TEST(BoardSeams, ClientMessagesAndCommandsGoToTheirSide)
{
    g_trace = SideTrace();
    CSideScope client(kBoardModeClient, TestSide(false));
    CSideBoard board(kBoardModeClient);
    EXPECT_EQ(g_trace.nResets, 1);   // Init resets the game

    MsgTakeOutInfo info = {2, 1, -1, 0, 30, {}};
    GameMsgBuffer msg;
    ASSERT_TRUE(BuildTakeOutInfo(info, msg));
    // No player 0 was added, yet the message is handled: a client board does not demand a known
    // sender as a server board does.
    EXPECT_EQ(Deliver(board, msg, 0, 0), 1);
    EXPECT_EQ(g_trace.nMessages, 1);
    // A client board takes no client request, and nothing that no route names.
    EXPECT_EQ(Deliver(board, TakeOut(0), 0, 0), 0);
    ASSERT_TRUE(BuildContinue({1}, msg));
    EXPECT_EQ(Deliver(board, msg, 0, 0), 0);
    EXPECT_EQ(g_trace.nMessages, 1);

    // A number that is no built-in event goes through the side's command table, and the first
    // parameter arrives unchanged; 10019 has no entry and gives 0.
    EXPECT_EQ(board.OnEvent(10018, 5, 0, 0), 1);
    EXPECT_EQ(g_trace.nLastP1, 5);
    EXPECT_EQ(board.OnEvent(10019, 0, 0, 0), 0);

    EXPECT_EQ(board.OnEvent(QVBE_FULL_RESET, 0, 0, 0), 1);
    EXPECT_EQ(g_trace.nResets, 2);
}

TEST(BoardSeams, NoSideRegisteredLeavesGameMessagesUnhandled)
{
    CSideScope server(kBoardModeServer, CQuonBoard::Side{});
    CTestBoard board(kBoardModeServer);
    board.SeatFourPlayers();
    // Sender and seat are right, so the 0 comes from the empty route table.
    EXPECT_EQ(Deliver(board, TakeOut(1), 101, 1), 0);
    EXPECT_EQ(board.OnEvent(10018, 0, 0, 0), 0);
}

TEST(BoardSeams, ATrusteeSeatIsHandedToTheRefereeUnlessEveryoneIsAbsent)
{
    g_trace = SideTrace();
    CSideScope scope(kBoardModeServer, TestSide(true));
    CSideBoard board(kBoardModeServer);
    board.SeatFourPlayers();

    // The second parameter 1 turns trusteeship on, and the hook then receives the seat number.
    EXPECT_EQ(board.OnEvent(QVBE_TRUSTEE, 2, 1, 0), 1);
    ASSERT_EQ(g_trace.absentSeats.size(), 1u);
    EXPECT_EQ(g_trace.absentSeats[0], 2);
    EXPECT_EQ(board.GetState().aSeat[2].dwFlags, kPlayerTrustee);

    // Offline, marked absent and in trusteeship all count as absent. With seats 0, 1 and 2 out in
    // these three ways, the trusteeship of seat 3 leaves nobody present, so the hook is not
    // called, though the state report still goes out.
    board.OnEvent(QVBE_OFFLINE, 0, 1, 0);
    board.OnEvent(QVBE_ABSENT_MARK, 1, 0, 0);
    board.m_calls.clear();
    EXPECT_EQ(board.OnEvent(QVBE_TRUSTEE, 3, 1, 0), 1);
    EXPECT_EQ(g_trace.absentSeats.size(), 1u);   // all four absent: nobody is played for
    EXPECT_EQ(board.CountCalls(QVBCB_SERVER_PLAYER_STATE), 1);
}

TEST(BoardSeams, ClientTrusteeNotifiesWithTheFlag)
{
    CSideScope scope(kBoardModeClient, CQuonBoard::Side{});
    CTestBoard board(kBoardModeClient);
    // The name makes the seat count as taken; on an empty seat the client's trustee event returns
    // -1, as BoardDllTest shows.
    strcpy(board.State().aSeat[1].szName, "p1");
    EXPECT_EQ(board.OnEvent(QVBE_TRUSTEE, 1, 1, 0), 1);
    EXPECT_EQ(board.OnEvent(QVBE_TRUSTEE, 1, 0, 0), 1);
    ASSERT_EQ(board.CountCalls(QVBN_TRUSTEE), 2);
    EXPECT_EQ(board.m_calls[0].nValue, 1);
    EXPECT_EQ(board.m_calls[0].byFlag, 1);
    EXPECT_EQ(board.m_calls[1].byFlag, 0);
    EXPECT_EQ(board.GetState().aSeat[1].dwFlags, 0u);
}

TEST(BoardSeams, PlayChecksLogTheirReasons)
{
    CTestBoard board(kBoardModeServer);
    board.State().nTrump = 0;
    board.State().nLevel = 5;
    board.State().nStrictFollow = 1;
    // Card numbers run 54 to a deck and 13 to a suit, so 22 and 76 are one face from two decks, a
    // pair.
    const int anLead[] = {13 + 9, 54 + 13 + 9};
    const int anHand[] = {13 + 3, 54 + 13 + 3, 13 + 4};
    const int anPlay[] = {13 + 4, 13 + 3};
    // The hand holds the pair 16 and 70 plus the single 17. Answering a pair with 17 and 16 breaks
    // that pair up, so the play is refused.
    EXPECT_EQ(board.IsValidLaterTakeOut(anPlay, 2, anLead, 2, anHand, 3), kTakeOutHasPair);
    EXPECT_TRUE(board.Logged("CQuonBoard::IsValidLaterTakeOut,has double"));
    // Cards 17 and 30 share rank 4 but differ in suit, so they are two faces and cannot be led
    // together.
    const int anBad[] = {13 + 4, 26 + 4};
    EXPECT_EQ(board.IsValidFirstTakeOut(anBad, 2, false), kTakeOutBadLead);
    EXPECT_TRUE(board.Logged("IsValidFirstTakeOut,not valid card type!"));
    EXPECT_EQ(board.IsValidFirstTakeOut(anBad, 0, false), kTakeOutBadLead);
    EXPECT_TRUE(board.Logged("IsValidFirstTakeOut,count=0"));
}

TEST(BoardSeams, OwnPlayerAndOnlookerBit)
{
    CTestBoard board(kBoardModeClient);
    BoardPlayerInfo info = {};
    info.dwUserID = 55;
    info.byIdentify = 3;
    // 0x82 is the onlooker bit 0x80 plus seat 2; the board splits them into m_bOnlooker and
    // m_nOwnSeat.
    info.bySeat = 0x82;
    strcpy(info.szName, "watcher");
    ASSERT_EQ(board.OnEvent(QVBE_OWN_PLAYER, 0, 0, reinterpret_cast<INT_PTR>(&info)), 1);
    EXPECT_EQ(board.m_dwOwnUserID, 55u);
    EXPECT_EQ(board.m_nOwnSeat, 2);
    EXPECT_TRUE(board.m_bOnlooker);
    info.bySeat = 1;
    ASSERT_EQ(board.OnEvent(QVBE_OWN_PLAYER, 0, 0, reinterpret_cast<INT_PTR>(&info)), 1);
    EXPECT_EQ(board.m_nOwnSeat, 1);
    EXPECT_FALSE(board.m_bOnlooker);
}

// Each callback helper reaches the host only in its own mode, with the record's fields set as the
// host expects them.
TEST(BoardCallbacks, HelpersFillTheRecordAndKeepToTheirMode)
{
    // One row for a helper: the mode it belongs to and what its callback record must hold. The
    // lambdas capture nothing, so they convert to plain function pointers. The row for sending by
    // name expects value -1 and flag 0xFF, where the seat rows expect the seat and 0.
    struct Case
    {
        const char* pszName;
        int nMode;               // the mode the helper belongs to, -1 both
        DWORD dwCode;
        int nValue;
        BYTE byFlag;
        int (*pfnCall)(CTestBoard& board, void* pData);
    };
    static char s_abyMsg[16];
    const Case cases[] = {
        {"send to all", kBoardModeServer, QVBCB_SEND_ALL, 0, 0,
         [](CTestBoard& b, void* p) { return b.SendToAll(p); }},
        {"send to seat", kBoardModeServer, QVBCB_SEND_SEAT, 2, 0,
         [](CTestBoard& b, void* p) { return b.SendToSeat(p, 2); }},
        {"send to player", kBoardModeServer, QVBCB_SEND_PLAYER, 3, 0,
         [](CTestBoard& b, void* p) { return b.SendToPlayer(p, 3); }},
        {"send to onlookers", kBoardModeServer, QVBCB_SEND_ONLOOKERS, 1, 0,
         [](CTestBoard& b, void* p) { return b.SendToOnlookers(p, 1); }},
        {"send to named", kBoardModeServer, QVBCB_SEND_NAMED, -1, 0xFF,
         [](CTestBoard& b, void* p) { return b.SendToNamed(p, "someone"); }},
        {"send to server", kBoardModeClient, QVBCB_SEND_SERVER, 0, 0,
         [](CTestBoard& b, void* p) { return b.SendToServer(p); }},
        {"save history", kBoardModeServer, QVBCB_SAVE_HISTORY, 0, 0,
         [](CTestBoard& b, void* p) { return b.SaveHistory(p); }},
        {"game state", kBoardModeServer, QVBCB_GAME_STATE, 0, 0,
         [](CTestBoard& b, void* p) { return b.ReportGameState(p); }},
        {"score factor", kBoardModeServer, QVBCB_SCORE_FACTOR, 2, 0,
         [](CTestBoard& b, void* p) { return b.QueryScoreFactor(p, 2); }},
        {"server notice", kBoardModeServer, QVBCB_GAME_START, 0, 0,
         [](CTestBoard& b, void*) { return b.NotifyServerCallback(QVBCB_GAME_START); }},
        {"client notice", kBoardModeClient, QVBN_TAKE_OUT, 3, 1,
         [](CTestBoard& b, void* p) { return b.NotifyClientCallback(QVBN_TAKE_OUT, 3, p, 1); }},
        {"refresh", kBoardModeClient, QVBCB_REFRESH, 0, 0, [](CTestBoard& b, void*) { return b.ReportRefresh(); }},
        {"continue", -1, QVBCB_CONTINUE, 1, 0, [](CTestBoard& b, void*) { return b.ReportContinue(1); }},
    };
    for (const Case& c : cases) {
        // Each helper runs in both modes on a new board; in the wrong mode it must return 0 and
        // leave the host uncalled.
        for (int nMode : {kBoardModeServer, kBoardModeClient}) {
            CSideScope scope(nMode, CQuonBoard::Side{});
            CTestBoard board(nMode);
            board.m_calls.clear();
            bool bOwnMode = c.nMode < 0 || c.nMode == nMode;
            EXPECT_EQ(c.pfnCall(board, s_abyMsg), bOwnMode ? 1 : 0) << c.pszName << " mode " << nMode;
            int nCalls = board.CountCalls(c.dwCode);
            EXPECT_EQ(nCalls, bOwnMode ? 1 : 0) << c.pszName << " mode " << nMode;
            if (nCalls != 1)
                continue;
            for (const CTestBoard::Call& call : board.m_calls) {
                if (call.dwCode != c.dwCode)
                    continue;
                EXPECT_EQ(call.nValue, c.nValue) << c.pszName;
                EXPECT_EQ(call.byFlag, c.byFlag) << c.pszName;
            }
        }
    }
}

TEST(BoardCallbacks, WrongModeNoticesAndHistoryAreLogged)
{
    CSideScope server(kBoardModeServer, CQuonBoard::Side{});
    CSideScope client(kBoardModeClient, CQuonBoard::Side{});
    CTestBoard serverBoard(kBoardModeServer);
    EXPECT_EQ(serverBoard.NotifyClientCallback(QVBN_HAND, 1, nullptr, 0), 0);
    // The logged fields are the code, value, data pointer and flag of the refused call, here
    // 10003, 1, null and 0.
    EXPECT_TRUE(serverBoard.Logged("NotifyClientCallback(10003,0x00000001,0x00000000,0),not client"));

    CTestBoard clientBoard(kBoardModeClient);
    EXPECT_EQ(clientBoard.NotifyServerCallback(QVBCB_GAME_OVER_ACK), 0);
    EXPECT_TRUE(clientBoard.Logged("NotifyServerCallback(9),not server"));
    EXPECT_EQ(clientBoard.SaveHistory(nullptr), 0);
    EXPECT_TRUE(clientBoard.Logged("CBoard::SaveHistory(void *pMsg) --- 1!"));
}
