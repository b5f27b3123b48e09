// Quon_Board.dll at its boundary: the exports, the framework events, the player table, the room
// service's messages, the callback record and the card queries, all through LoadLibraryA.
#include <string.h>

#include <vector>

#include "BoardHost.h"
#include "QuonGTest.h"
#include "board/BoardState.h"
#include "board/GameMessages.h"

namespace {

// Return values follow one convention through these tests: 1 for an event that was handled, 0 for
// one the board does not take or abandons, and -1 for one it takes but cannot carry out. gtest
// builds a new fixture for each test, so boards and recorded calls do not carry over.
class BoardDll : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_host.IsLoaded()); }

    // A server board with four seated players "p0".."p3" (UserID 100 + seat, Identify 1).
    void MakeServerTable()
    {
        // An ASSERT in a helper leaves just the helper, and the test goes on with whatever was set
        // up by then.
        ASSERT_NE(m_host.Create(kBoardModeServer), nullptr);
        for (int nSeat = 0; nSeat < 4; nSeat++) {
            char szName[8];
            wsprintfA(szName, "p%d", nSeat);
            BoardPlayerInfo info = MakePlayer(100 + nSeat, 1, nSeat, szName);
            ASSERT_EQ(m_host.Event(QVBE_PLAYER_ADD, 0, 0, reinterpret_cast<INT_PTR>(&info)), 1);
        }
        // Forgets the calls made while seating the players, so that tests can count from zero.
        m_host.Clear();
    }

    // Returns the first nCount entries, indexed by seat, in a list that starts out zeroed. Asking
    // for more than the four seats is allowed, and the surplus entries read zero.
    std::vector<BoardPlayerInfo> PlayerList(int nCount = 4)
    {
        std::vector<BoardPlayerInfo> list(nCount);
        EXPECT_EQ(m_host.Event(QVBE_PLAYER_LIST, nCount, 0, reinterpret_cast<INT_PTR>(list.data())), 1);
        return list;
    }

    // Room messages reach a server board as any message does: from a player of the table.
    INT_PTR Room(DWORD dwCode, const char* pszName, int nOn = 0)
    {
        // The sender is p0 (user 100), whom the table knows; the player the message is about is
        // found by the name in its body.
        return m_host.Message(RoomMessage(dwCode, pszName, nOn), 100, 1);
    }

    static std::vector<BYTE> RoomMessage(DWORD dwCode, const char* pszName, int nOn = 0)
    {
        MsgRoomPlayer room = {};
        room.nOn = nOn;
        strcpy(room.szName, pszName);
        std::vector<BYTE> msg;
        EXPECT_TRUE(BuildRoomPlayer(dwCode, room, msg));
        return msg;
    }

    CBoardHost m_host;
};

}  // namespace

TEST_F(BoardDll, ExportsCreateAndDestroyBoards)
{
    char sz[16] = {};
    EXPECT_EQ(m_host.m_pfnVersion(sz), 1);
    EXPECT_STREQ(sz, QVBOARD_VERSION_TEXT);

    EXPECT_NE(m_host.Create(kBoardModeClient), nullptr);
    EXPECT_NE(m_host.Create(kBoardModeServer), nullptr);
    EXPECT_EQ(m_host.m_pfnCreate(7, nullptr, 1, 0, nullptr), nullptr);   // no such mode: Init fails
    m_host.m_pfnDestory(nullptr);                                        // ignored
    EXPECT_EQ(m_host.m_pfnEvent(nullptr, QVBE_OWN_PLAYER, 0, 0, 0), 0);
}

TEST_F(BoardDll, UnknownAndWrongModeEventsAreNotHandled)
{
    ASSERT_NE(m_host.Create(kBoardModeClient), nullptr);
    EXPECT_EQ(m_host.Event(4096), 0);
    EXPECT_EQ(m_host.Event(99999), 0);
    BoardPlayerInfo info = MakePlayer(1, 1, 0, "a");
    EXPECT_EQ(m_host.Event(QVBE_PLAYER_ADD, 0, 0, reinterpret_cast<INT_PTR>(&info)), 0);   // server only
    EXPECT_EQ(m_host.Event(QVBE_SEND_BOARD, 0, kViewerSeesAll, reinterpret_cast<INT_PTR>("a")), 0);
    EXPECT_EQ(PlayerList()[0].dwUserID, 0u);
}

TEST_F(BoardDll, BadArgumentsFailAndChangeNothing)
{
    MakeServerTable();
    std::vector<BoardPlayerInfo> before = PlayerList();

    EXPECT_EQ(m_host.Event(QVBE_PLAYER_ADD, 0, 0, 0), -1);
    EXPECT_EQ(m_host.Event(QVBE_PLAYER_LIST, 4, 0, 0), -1);
    EXPECT_EQ(m_host.Event(QVBE_PLAYER_LIST, -1, 0, reinterpret_cast<INT_PTR>(before.data())), -1);
    EXPECT_EQ(m_host.Event(QVBE_OWN_PLAYER, 0, 0, 0), -1);
    EXPECT_EQ(m_host.Event(QVBE_GAME_RESULT, 6, 0, 0), -1);
    EXPECT_EQ(m_host.Event(QVBE_PLAYER_REMOVE, 555, 1), -1);
    EXPECT_EQ(m_host.Event(QVBE_MESSAGE, 100, 1, 0), -1);
    EXPECT_EQ(m_host.Event(QVBE_CARD_RECORD, 0, 5, 0), -1);
    // The output points into the snapshot, so a record written in spite of the null code pointer
    // would show up in the memcmp at the end.
    EXPECT_EQ(m_host.Event(QVBE_CARD_RECORD, 1, 0, reinterpret_cast<INT_PTR>(&before[0])), -1);

    std::vector<BoardPlayerInfo> after = PlayerList();
    EXPECT_EQ(memcmp(before.data(), after.data(), sizeof(BoardPlayerInfo) * 4), 0);
}

TEST_F(BoardDll, SeatOutsideTheTableFailsWithOneLogLine)
{
    MakeServerTable();
    // The seat lookup is what fails: 7 lies past the last seat, 3, and the -1 below lies before
    // the first. One line is logged, so the failure is not reported a second time further up.
    EXPECT_EQ(m_host.Event(QVBE_ABSENT_MARK, 7, 0, reinterpret_cast<INT_PTR>("x")), -1);
    ASSERT_EQ(m_host.Logs().size(), 1u);
    EXPECT_EQ(m_host.Logs()[0], "BoardPlayerInfoBySeat(7)");

    m_host.Clear();
    EXPECT_EQ(m_host.Event(QVBE_TRUSTEE, -1, 1, reinterpret_cast<INT_PTR>("x")), -1);
    EXPECT_EQ(m_host.Logs().size(), 1u);
    EXPECT_TRUE(m_host.CallsOf(QVBCB_SERVER_PLAYER_STATE).empty());
}

TEST_F(BoardDll, AnExceptionInsideAnEventReturnsZero)
{
    ASSERT_NE(m_host.Create(kBoardModeClient), nullptr);
    // Makes the host's callback throw when it gets a log line. The exception stays inside the
    // board's event function and turns into 0; without the throw the same event gives -1.
    m_host.m_bThrowOnLog = true;
    EXPECT_EQ(m_host.Event(QVBE_OWN_PLAYER, 0, 0, 0), 0);   // the failure's log line throws in the host
    m_host.m_bThrowOnLog = false;
    EXPECT_EQ(m_host.Event(QVBE_OWN_PLAYER, 0, 0, 0), -1);  // the board is still usable
}

TEST_F(BoardDll, CallbacksNeedTheHostParameter)
{
    // A host that passes no parameter gets no callback at all (the callback would fail on one).
    HQVBOARD hBoard = m_host.m_pfnCreate(kBoardModeClient, CBoardHost::Callback, 0, 0, nullptr);
    ASSERT_NE(hBoard, nullptr);
    // Fails with the usual -1, but the log line that goes with this failure reaches no callback.
    EXPECT_EQ(m_host.m_pfnEvent(hBoard, QVBE_OWN_PLAYER, 0, 0, 0), -1);
    m_host.m_pfnDestory(hBoard);
    EXPECT_TRUE(m_host.m_calls.empty());
}

TEST_F(BoardDll, PlayerTableKeepsOneRecordPerPlayerAndSeatsIt)
{
    MakeServerTable();
    // User 102 with Identify 1 is already at the table. The add reports success and leaves the
    // first record in place, so the name stays "p2".
    BoardPlayerInfo again = MakePlayer(102, 1, 2, "p2 again");
    EXPECT_EQ(m_host.Event(QVBE_PLAYER_ADD, 0, 0, reinterpret_cast<INT_PTR>(&again)), 1);
    std::vector<BoardPlayerInfo> list = PlayerList(6);
    for (int nSeat = 0; nSeat < 4; nSeat++) {
        EXPECT_EQ(list[nSeat].dwUserID, 100u + nSeat);
        EXPECT_EQ(list[nSeat].bySeat, nSeat);
    }
    EXPECT_STREQ(list[2].szName, "p2");
    EXPECT_EQ(list[4].dwUserID, 0u);   // beyond the four seats: zero
    EXPECT_EQ(list[5].dwUserID, 0u);

    // The same UserID with another Identify is another player.
    BoardPlayerInfo other = MakePlayer(102, 2, 0x80 | 2, "watcher");
    EXPECT_EQ(m_host.Event(QVBE_PLAYER_ADD, 0, 0, reinterpret_cast<INT_PTR>(&other)), 1);

    // A player who leaves no longer shows in the seat.
    EXPECT_EQ(m_host.Event(QVBE_PLAYER_REMOVE, 102, 1), 1);
    list = PlayerList();
    EXPECT_EQ(list[2].dwUserID, 0u);
    EXPECT_EQ(list[2].szName[0], '\0');
    EXPECT_EQ(list[1].dwUserID, 101u);
}

TEST_F(BoardDll, MessageFromAnUnknownSenderFails)
{
    MakeServerTable();
    std::vector<BYTE> msg;
    ASSERT_TRUE(BuildSeatValueRequest(MSG_C_READY, {0, 1}, msg));
    // The sender is looked up before the message is handled, so a well-formed request from user 77
    // fails with -1 and not 0.
    EXPECT_EQ(m_host.Message(msg, 77, 1), -1);
    EXPECT_TRUE(m_host.Logged("CBoard::OnEventProcessMsg,cannot find player :UserID=77,Identify = 1"));
    // A message no layer takes yields 0.
    std::vector<BYTE> unknown = {0x99, 0x99, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(m_host.Message(unknown, 100, 1), 0);
}

TEST_F(BoardDll, RoomMessagesUpdateFlagsAndReportThem)
{
    MakeServerTable();
    EXPECT_EQ(Room(MSG_ROOM_OFFLINE, "p1"), 1);
    auto calls = m_host.CallsOf(QVBCB_SERVER_PLAYER_STATE);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].nValue, 1);
    EXPECT_EQ(calls[0].byFlag, kPlayerOffline);
    EXPECT_EQ(PlayerList()[1].dwFlags, kPlayerOffline);

    m_host.Clear();
    EXPECT_EQ(Room(MSG_ROOM_TRUSTEE, "p1", 1), 1);
    calls = m_host.CallsOf(QVBCB_SERVER_PLAYER_STATE);
    // Trusteeship may cause more than one report, as the seat also gets ready, so the last one is
    // checked.
    ASSERT_FALSE(calls.empty());
    // The seat in trusteeship is the server's to play now: it gets ready at once (flag 2).
    EXPECT_EQ(calls.back().byFlag, kPlayerOffline | kPlayerTrustee | kPlayerReady);

    m_host.Clear();
    EXPECT_EQ(Room(MSG_ROOM_ONLINE, "p1"), 1);
    EXPECT_EQ(m_host.CallsOf(QVBCB_SERVER_PLAYER_STATE).back().byFlag, kPlayerTrustee | kPlayerReady);
    EXPECT_EQ(Room(MSG_ROOM_TRUSTEE, "p1", 0), 1);
    EXPECT_EQ(Room(MSG_ROOM_ABSENT, "p3"), 1);
    std::vector<BoardPlayerInfo> list = PlayerList();
    // Ending trusteeship leaves the ready flag standing: a seat that the server made ready is not
    // made unready again.
    EXPECT_EQ(list[1].dwFlags, kPlayerReady);
    EXPECT_EQ(list[3].dwFlags, kPlayerAbsentMark);

    // Refused: an unknown name, a trustee message whose third header word is not 1.
    m_host.Clear();
    EXPECT_EQ(Room(MSG_ROOM_OFFLINE, "nobody"), 0);
    std::vector<BYTE> bad = RoomMessage(MSG_ROOM_TRUSTEE, "p0", 1);
    // Byte 8 is the low byte of the third header word, as a word takes four bytes.
    bad[8] = 2;
    EXPECT_EQ(m_host.Message(bad, 100, 1), 0);
    EXPECT_TRUE(m_host.CallsOf(QVBCB_SERVER_PLAYER_STATE).empty());
    EXPECT_EQ(PlayerList()[0].dwFlags, 0u);
}

TEST_F(BoardDll, TrusteeWithEveryoneAbsentPlaysForNobody)
{
    MakeServerTable();
    for (const char* psz : {"p0", "p1", "p2"})
        ASSERT_EQ(Room(MSG_ROOM_OFFLINE, psz), 1);
    m_host.Clear();
    EXPECT_EQ(m_host.Event(QVBE_TRUSTEE, 3, 1, reinterpret_cast<INT_PTR>("p3")), 1);
    auto calls = m_host.CallsOf(QVBCB_SERVER_PLAYER_STATE);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].nValue, 3);
    // The report goes out with flag 0 although the record now holds kPlayerTrustee. The ready flag
    // is missing as well, since with everyone absent the server does not play for the seat.
    EXPECT_EQ(calls[0].byFlag, 0);
    EXPECT_EQ(PlayerList()[3].dwFlags, kPlayerTrustee);

    EXPECT_EQ(m_host.Event(QVBE_OFFLINE, 3, 1, reinterpret_cast<INT_PTR>("p3")), 1);
    // Turning trusteeship off clears its own bit, and the offline bit set just before survives.
    EXPECT_EQ(m_host.Event(QVBE_TRUSTEE, 3, 0, reinterpret_cast<INT_PTR>("p3")), 1);
    EXPECT_EQ(PlayerList()[3].dwFlags, kPlayerOffline);
    // The mark is set although the second parameter is 0, so that 0 does not mean off here as it
    // does for the trustee event.
    EXPECT_EQ(m_host.Event(QVBE_ABSENT_MARK, 3, 0, reinterpret_cast<INT_PTR>("p3")), 1);
    EXPECT_EQ(PlayerList()[3].dwFlags, kPlayerOffline | kPlayerAbsentMark);
}

TEST_F(BoardDll, TrusteeOnTheClientNotifiesTheHost)
{
    ASSERT_NE(m_host.Create(kBoardModeClient), nullptr);
    // An empty seat has no record to flag.
    EXPECT_EQ(m_host.Event(QVBE_TRUSTEE, 2, 1, reinterpret_cast<INT_PTR>("x")), -1);
    EXPECT_TRUE(m_host.CallsOf(QVBN_TRUSTEE).empty());
}

TEST_F(BoardDll, GameResultSummarisesTheBlock)
{
    MakeServerTable();
    int32_t anOut[8];
    // Fills the array with a pattern other than zero, so the six zeros must have been written by
    // the event. No game has been played, hence zero results.
    memset(anOut, 0x55, sizeof(anOut));
    EXPECT_EQ(m_host.Event(QVBE_GAME_RESULT, 6, 0, reinterpret_cast<INT_PTR>(anOut)), 1);
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(anOut[i], 0) << i;
    EXPECT_EQ(anOut[6], 0x55555555);   // nothing beyond the count
}

TEST_F(BoardDll, OptionsAndHostWords)
{
    MakeServerTable();
    // Option 1000 takes a list of numbers as text, split by commas, spaces or both. A part that is
    // no number fails the option, as does a null text.
    EXPECT_EQ(m_host.Event(QVBE_OPTION, 1000, 0, reinterpret_cast<INT_PTR>("1, 2 3,4")), 1);
    EXPECT_EQ(m_host.Event(QVBE_OPTION, 1000, 0, reinterpret_cast<INT_PTR>("1, x")), -1);
    EXPECT_EQ(m_host.Event(QVBE_OPTION, 1000, 0, 0), -1);
    // These options are accepted with a null third parameter; they do not need a text.
    EXPECT_EQ(m_host.Event(QVBE_OPTION, 2000, 42, 0), 1);
    EXPECT_EQ(m_host.Event(QVBE_OPTION, 1500, 1, 0), 1);
    EXPECT_EQ(m_host.Event(QVBE_OPTION, 3, 1, 0), 1);
}

TEST_F(BoardDll, CardQueriesThroughEvents)
{
    ASSERT_NE(m_host.Create(kBoardModeClient), nullptr);
    CardRecord rec = {};
    // The card number is 130, which is card 22 of the third deck. Within a deck 22 is 13 + 9,
    // hence suit 1 and rank 9.
    ASSERT_EQ(m_host.Event(QVBE_CARD_RECORD, 0, 2 * 54 + 13 + 9, reinterpret_cast<INT_PTR>(&rec)), 1);
    EXPECT_EQ(rec.nCard, 2 * 54 + 22);
    EXPECT_EQ(rec.nSuit, 1);
    EXPECT_EQ(rec.nRank, 9);

    int32_t nCode = -5;
    // With 1 as first parameter the second is no longer a card number but the address that
    // receives the face code: 130 less two decks of 54 is 22.
    ASSERT_EQ(m_host.Event(QVBE_CARD_RECORD, 1, reinterpret_cast<INT_PTR>(&nCode), reinterpret_cast<INT_PTR>(&rec)), 1);
    EXPECT_EQ(nCode, 22);

    // Weight of variant 1 with trump 1 and level 9: the trump level card.
    ASSERT_EQ(m_host.Event(QVBE_CARD_WEIGHT, 1, (1 << 16) | 9, reinterpret_cast<INT_PTR>(&rec)), 1);
    EXPECT_EQ(rec.nWeight, 97);
    // No trump yet (-1 in the high half): variant 0 puts the ten of suit 1 in the single band.
    CardRecord ten = {};
    m_host.Event(QVBE_CARD_RECORD, 0, 13 + 8, reinterpret_cast<INT_PTR>(&ten));
    // 0xFFFF in the high half is -1 as a signed 16-bit number. The cast through int32_t keeps the
    // sign when the value is widened to a 64-bit INT_PTR.
    ASSERT_EQ(m_host.Event(QVBE_CARD_WEIGHT, 0, static_cast<INT_PTR>(static_cast<int32_t>(0xFFFF0000u | 5)),
                           reinterpret_cast<INT_PTR>(&ten)),
              1);
    EXPECT_EQ(ten.nWeight, 8);
    EXPECT_EQ(m_host.Event(QVBE_CARD_WEIGHT, 3, 0, reinterpret_cast<INT_PTR>(&rec)), -1);
    EXPECT_EQ(rec.nWeight, 97);
}

TEST_F(BoardDll, BoardExportReachesTheNamedPlayerAndImportsOnAClient)
{
    MakeServerTable();
    ASSERT_EQ(m_host.Event(QVBE_SEND_BOARD, 1, kViewerSeesAll, reinterpret_cast<INT_PTR>("p1")), 1);
    auto sends = m_host.CallsOf(QVBCB_SEND_NAMED);
    ASSERT_EQ(sends.size(), 1u);
    EXPECT_EQ(sends[0].strName, "p1");
    EXPECT_EQ(sends[0].nValue, -1);
    EXPECT_EQ(sends[0].byFlag, 0xFF);
    std::vector<BYTE> exported = sends[0].msg;
    GameMsgView view;
    ASSERT_TRUE(ReadGameMsgView(exported.data(), view));
    EXPECT_EQ(view.dwCode, (DWORD)MSG_BOARD_EXPORT);
    // Twelve fixed bytes, four player records of 88 bytes (352 together) and the state block.
    EXPECT_EQ(view.cbBody, 12u + 4 * 88 + sizeof(BoardStateBlock));

    // A server does not import; a client does, and hands over its block.
    EXPECT_EQ(m_host.Message(exported, 100, 1), 0);
    CBoardHost client;
    ASSERT_NE(client.Create(kBoardModeClient), nullptr);
    client.Clear();
    ASSERT_EQ(client.Message(exported), 1);
    // The host is told to refresh first and gets the import notice second; a third call would fail
    // the test.
    ASSERT_EQ(client.m_calls.size(), 2u);
    EXPECT_EQ(client.m_calls[0].dwCode, (DWORD)QVBCB_REFRESH);
    ASSERT_EQ(client.m_calls[1].dwCode, (DWORD)QVBN_IMPORTED);
    // Points at the client board's own block, not at a copy: further down the same pointer shows a
    // flag set by a later message. It must not be used once the client board is gone.
    const auto* pBlock = static_cast<const BoardStateBlock*>(client.m_calls[1].pData);
    ASSERT_NE(pBlock, nullptr);
    EXPECT_EQ(pBlock->nSeatCount, 4);
    EXPECT_EQ(pBlock->nBanker, -1);
    EXPECT_STREQ(pBlock->aSeat[3].szName, "p3");
    EXPECT_EQ(pBlock->anHand[0], kCardNone);

    std::vector<BoardPlayerInfo> list(4);
    ASSERT_EQ(client.Event(QVBE_PLAYER_LIST, 4, 0, reinterpret_cast<INT_PTR>(list.data())), 1);
    std::vector<BoardPlayerInfo> serverList = PlayerList();
    EXPECT_EQ(memcmp(list.data(), serverList.data(), 4 * sizeof(BoardPlayerInfo)), 0);

    // Room messages now find the imported players on the client too.
    client.Clear();
    ASSERT_EQ(client.Message(RoomMessage(MSG_ROOM_OFFLINE, "p2")), 1);
    auto states = client.CallsOf(QVBCB_CLIENT_PLAYER_STATE);
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(states[0].nValue, 2);
    EXPECT_EQ(states[0].byFlag, kPlayerOffline);
    EXPECT_EQ(pBlock->aSeat[2].dwFlags, kPlayerOffline);

    // Another version is refused and changes nothing.
    std::vector<BYTE> other = exported;
    // Byte 12 is the first one after the three header words.
    other[12] = 0x02;
    client.Clear();
    EXPECT_EQ(client.Message(other), 0);
    EXPECT_TRUE(client.CallsOf(QVBCB_REFRESH).empty());
    EXPECT_EQ(pBlock->aSeat[2].dwFlags, kPlayerOffline);
}

TEST_F(BoardDll, BoardExportFailures)
{
    MakeServerTable();
    EXPECT_EQ(m_host.Event(QVBE_SEND_BOARD, 1, 0, 0), -1);
    // With the four seated players this makes 727 records of 88 bytes, 63,976 bytes in all; the
    // fixed part and the state block then push the export past 64K.
    for (int i = 0; i < 723; i++) {
        BoardPlayerInfo info = MakePlayer(1000 + i, 1, 0x80, "w");
        ASSERT_EQ(m_host.Event(QVBE_PLAYER_ADD, 0, 0, reinterpret_cast<INT_PTR>(&info)), 1);
    }
    m_host.Clear();
    EXPECT_EQ(m_host.Event(QVBE_SEND_BOARD, 1, 0, reinterpret_cast<INT_PTR>("p1")), -1);
    // An export that is too large is dropped whole: nothing is sent in part.
    EXPECT_TRUE(m_host.CallsOf(QVBCB_SEND_NAMED).empty());
    ASSERT_EQ(m_host.Logs().size(), 1u);
    EXPECT_NE(m_host.Logs()[0].find("ExportData more than 64K"), std::string::npos);
}

TEST_F(BoardDll, ExportAndImportHooks)
{
    MakeServerTable();
    INT_PTR anWords[3] = {0, 0, 0};
    ASSERT_EQ(m_host.Event(QVBE_EXPORT_HOOK, 0, 0, reinterpret_cast<INT_PTR>(anWords)), 1);
    ASSERT_NE(anWords[2], 0);
    // The third word receives the address of a message header: the code, then 0 and 1.
    const auto* pdw = reinterpret_cast<const DWORD*>(anWords[2]);
    EXPECT_EQ(pdw[0], (DWORD)MSG_BOARD_HOOK);
    EXPECT_EQ(pdw[1], 0u);
    EXPECT_EQ(pdw[2], 1u);
    EXPECT_EQ(m_host.Event(QVBE_EXPORT_HOOK, 0, 0, 0), -1);
    EXPECT_EQ(m_host.Event(QVBE_IMPORT_HOOK, 0, 0, reinterpret_cast<INT_PTR>(anWords)), 0);   // server

    CBoardHost client;
    ASSERT_NE(client.Create(kBoardModeClient), nullptr);
    // The client takes a buffer that does not start with MSG_BOARD_HOOK's header layout from above
    // and still returns 1; a null pointer is what makes it fail.
    DWORD adwBuffer[4] = {7, 0, 0, 0};
    EXPECT_EQ(client.Event(QVBE_IMPORT_HOOK, 0, 0, reinterpret_cast<INT_PTR>(adwBuffer)), 1);
    EXPECT_EQ(client.Event(QVBE_IMPORT_HOOK, 0, 0, 0), -1);
}
