// Board export and import in-process: what each kind of viewer gets to see, that an import
// reproduces the export, and that a broken export changes nothing on the importing board.
#include <string.h>

#include <vector>

#include "QuonGTest.h"
#include "TestBoard.h"

namespace {

// What an export message holds, taken apart.
struct ExportParts
{
    // Words 0 and 1 of the message: its code, then the number of bytes that follow the 12-byte
    // header.
    DWORD dwCode = 0;
    DWORD cbBody = 0;
    // Word 5 gives the number of these records; they lie between the six leading words and the
    // state block.
    std::vector<BoardPlayerInfo> players;
    BoardStateBlock block;
};

// Reads the message front to back: six words, the player records, the state block. Everything is
// copied out, so the parts stay valid when the server builds its next export into the same buffer.
// The checks are EXPECTs, so a mismatch is reported and the reading goes on.
ExportParts TakeApart(const CBoardBuffer& msg)
{
    ExportParts parts;
    const BYTE* p = msg.Data();
    DWORD adw[6];
    memcpy(adw, p, sizeof(adw));
    parts.dwCode = adw[0];
    parts.cbBody = adw[1];
    EXPECT_EQ(adw[2], 1u);
    EXPECT_EQ(adw[3], kBoardVersionWord);
    EXPECT_EQ(adw[4], kBoardVersionWord);
    parts.players.resize(adw[5]);
    // Six words of 4 bytes come before the first player record.
    size_t nOffset = 24;
    // The data pointer of an empty vector may be null, and memcpy must not be given a null pointer
    // even for a length of 0.
    if (adw[5] > 0)
        memcpy(parts.players.data(), p + nOffset, adw[5] * sizeof(BoardPlayerInfo));
    nOffset += adw[5] * sizeof(BoardPlayerInfo);
    // The state block has to end the message exactly. With 4 players of 88 bytes it starts at 24 +
    // 352 = 376.
    EXPECT_EQ(msg.Length(), nOffset + sizeof(BoardStateBlock));
    memcpy(&parts.block, p + nOffset, sizeof(BoardStateBlock));
    return parts;
}

// Returns consecutive card codes: Cards(40, 25) is 40 to 64. The fixture gives the four seats
// ranges that do not overlap, so a hand exported for the wrong seat shows up as different codes.
std::vector<int> Cards(int nFirst, int nCount)
{
    std::vector<int> cards;
    for (int i = 0; i < nCount; i++)
        cards.push_back(nFirst + i);
    return cards;
}

// A server table in the middle of a game: hands of 39, 25, 15 and 5 cards, seat 1 lets its
// onlookers watch, seat 2 is the banker, six bottom cards, one played trick.
class BoardExport : public ::testing::Test
{
protected:
    BoardExport() : m_server(kBoardModeServer)
    {
        m_server.SeatFourPlayers();
        // The four sizes are chosen to land in different steps of the deal interval, which a later
        // test expects to be 0, 100, 200 and 300 for seats 0 to 3.
        m_server.SetSeatHand(0, Cards(0, 39));
        m_server.SetSeatHand(1, Cards(40, 25));
        m_server.SetSeatHand(2, Cards(70, 15));
        m_server.SetSeatHand(3, Cards(90, 5));
        BoardStateBlock& state = m_server.State();
        state.anWatchPermit[1] = 1;
        state.nBanker = 2;
        state.nTrump = 3;
        state.nLevel = 4;
        // Six different codes, 150 to 155, so that a test can tell which slots were hidden and not
        // just how many.
        for (int i = 0; i < 6; i++)
            state.anBottom[i] = 150 + i;
        state.anTrick[3][0] = 120;
        state.anTrickCount[3] = 1;
        state.nSchedule = kScheduleTakeOut;
        state.nActiveSeat = 0;
    }

    // Builds a fresh export for one viewer and returns a copy of its state block. The server state
    // is read at the time of the call, so a test can change a field and export again.
    BoardStateBlock Export(int nSeat, DWORD dwFlags)
    {
        EXPECT_TRUE(m_server.BuildBoardExport(nSeat, dwFlags));
        return TakeApart(m_server.m_exportMsg).block;
    }

    // Takes the six bottom slots as a vector, so that a failed comparison prints the cards.
    static std::vector<int> Bottom(const BoardStateBlock& block)
    {
        return std::vector<int>(block.anBottom, block.anBottom + 6);
    }

    CTestBoard m_server;
};

// The bottom as a viewer gets it when no card may be seen: the six slots are still there, filled
// with kCardNone.
const std::vector<int> kHidden6(6, kCardNone);

}  // namespace

TEST_F(BoardExport, HandIsShownOnlyToViewersWhoMaySeeIt)
{
    struct Case
    {
        int nSeat;
        DWORD dwFlags;
        // The count is expected even where the cards are hidden: seat 0 without the flag exports
        // 39 with nothing but kCardNone in the slots.
        int nCount;
        bool bVisible;
    };
    const Case cases[] = {
        {0, 0, 39, false},              // a viewer of seat 0, which does not permit watching
        {0, kViewerSeesAll, 39, true},  // the seat's own player
        {1, 0, 25, true},               // seat 1 permits watching
        {3, 0, 5, false},
        {3, kViewerSeesAll, 5, true},
        {7, kViewerSeesAll, 0, false},  // no such seat: no hand
    };
    for (const Case& c : cases) {
        BoardStateBlock block = Export(c.nSeat, c.dwFlags);
        EXPECT_EQ(block.nHandCount, c.nCount) << c.nSeat << "/" << c.dwFlags;
        // Runs over all slots, not just the held ones, so that leftovers behind the last card are
        // caught too.
        for (int i = 0; i < kHandSlots; i++) {
            // bVisible is tested first, which keeps the nonexistent seat 7 from being used as an
            // index into m_aSeatHand.
            int nExpected = (c.bVisible && i < c.nCount) ? m_server.m_aSeatHand[c.nSeat][i].nCard : kCardNone;
            ASSERT_EQ(block.anHand[i], nExpected) << c.nSeat << "/" << c.dwFlags << " slot " << i;
        }
        // Everything public is exported as it stands.
        EXPECT_EQ(block.anTrick[3][0], 120);
        EXPECT_STREQ(block.aSeat[2].szName, "p2");
        EXPECT_EQ(block.nActiveSeat, 0);
    }
}

TEST_F(BoardExport, BottomCardsAreHiddenUntilTheRulesShowThem)
{
    BoardStateBlock& state = m_server.State();
    const std::vector<int> all = {150, 151, 152, 153, 154, 155};

    // From the bottom phase on only the banker's own seat sees the bottom.
    for (int nPhase : {kScheduleBottom, kScheduleSetJoker, kScheduleTakeOut, kScheduleRoundEnd}) {
        // state refers to the server's live block, so the exports below already see the new phase.
        state.nSchedule = nPhase;
        EXPECT_EQ(Bottom(Export(2, kViewerSeesAll)), all) << nPhase;
        EXPECT_EQ(Bottom(Export(2, 0)), kHidden6) << nPhase;   // the banker's onlookers, no permit
        EXPECT_EQ(Bottom(Export(0, kViewerSeesAll)), kHidden6) << nPhase;
    }
    // The loop has left the phase at round end. The same viewer who got nothing there now sees the
    // bottom, with the permit as the one difference.
    state.anWatchPermit[2] = 1;
    EXPECT_EQ(Bottom(Export(2, 0)), all);
    state.anWatchPermit[2] = 0;

    // Before that, in every phase, only the cards turned up for everybody.
    state.nSchedule = kSchedulePick;
    // Bit i of the mask stands for bottom slot i: 1u << 1 turns up slot 1, which holds 151. Seat 2
    // is in the loop below as well, so being the banker gives no more than the other seats get in
    // this phase.
    m_server.m_dwBottomShown = 1u << 1;
    std::vector<int> picked = kHidden6;
    picked[1] = 151;
    for (int nSeat = 0; nSeat < 4; nSeat++)
        EXPECT_EQ(Bottom(Export(nSeat, kViewerSeesAll)), picked) << nSeat;
    state.nSchedule = kScheduleDeal;
    m_server.m_dwBottomShown = 0;
    EXPECT_EQ(Bottom(Export(2, kViewerSeesAll)), kHidden6);

    // A bottom the table has shown is open to everybody.
    state.nSchedule = kScheduleTakeOut;
    // Seat 0 is not the banker, has no permit and exports without the flag, so the open bottom is
    // the one thing that can show these cards.
    m_server.m_bBottomOpen = TRUE;
    EXPECT_EQ(Bottom(Export(0, 0)), all);
}

TEST_F(BoardExport, DealingAndShowingAdjustTheViewersBlock)
{
    BoardStateBlock& state = m_server.State();
    state.nSchedule = kScheduleDeal;
    // The interval depends on the size of the viewer's hand: the more cards it already holds, the
    // shorter the wait.
    EXPECT_EQ(Export(0, 0).nDealInterval, 0);     // 39 cards
    EXPECT_EQ(Export(1, 0).nDealInterval, 100);   // 25
    EXPECT_EQ(Export(2, 0).nDealInterval, 200);   // 15
    EXPECT_EQ(Export(3, 0).nDealInterval, 300);   // 5
    // 30 and 31 cards are the two sides of a limit: 30 still gets 100, 31 gets 0.
    m_server.SetSeatHand(3, Cards(90, 30));
    EXPECT_EQ(Export(3, 0).nDealInterval, 100);
    m_server.SetSeatHand(3, Cards(90, 31));
    EXPECT_EQ(Export(3, 0).nDealInterval, 0);

    state.nSchedule = kScheduleShow;
    // During the show the exported active seat is the viewer's own seat, whatever the server has
    // stored, and the interval is 500 for a hand that got 100 while dealing.
    EXPECT_EQ(Export(3, 0).nActiveSeat, 3);
    EXPECT_EQ(Export(1, 0).nActiveSeat, 1);
    EXPECT_EQ(Export(1, 0).nDealInterval, 500);
    EXPECT_EQ(m_server.GetState().nActiveSeat, 0);   // the server's own block is untouched
}

TEST_F(BoardExport, ImportReproducesTheExport)
{
    CTestBoard client(kBoardModeClient);
    // Drops whatever the creation of the board reported, so that the count of two calls below
    // belongs to the import alone.
    client.m_calls.clear();
    ASSERT_TRUE(m_server.BuildBoardExport(1, kViewerSeesAll));
    ExportParts parts = TakeApart(m_server.m_exportMsg);
    EXPECT_EQ(parts.dwCode, (DWORD)MSG_BOARD_EXPORT);
    // The 12 bytes not counted are the first three words; the version words and the player count
    // belong to the body.
    EXPECT_EQ(parts.cbBody, m_server.m_exportMsg.Length() - 12);
    EXPECT_EQ(m_server.m_dwExportSize, m_server.m_exportMsg.Length());

    // The event passes just the address. The receiver has to take the length from the message
    // header.
    ASSERT_EQ(client.OnEvent(QVBE_MESSAGE, 0, 0, reinterpret_cast<INT_PTR>(m_server.m_exportMsg.Data())), 1);
    EXPECT_EQ(memcmp(&client.GetState(), &parts.block, sizeof(BoardStateBlock)), 0);
    // An ASSERT, because the memcmp after it reads four records.
    ASSERT_EQ(client.m_players.size(), 4u);
    EXPECT_EQ(memcmp(client.m_players.data(), parts.players.data(), 4 * sizeof(BoardPlayerInfo)), 0);

    // The refresh, then the block handed over.
    ASSERT_EQ(client.m_calls.size(), 2u);
    EXPECT_EQ(client.m_calls[0].dwCode, (DWORD)QVBCB_REFRESH);
    EXPECT_EQ(client.m_calls[1].dwCode, (DWORD)QVBN_IMPORTED);
    // The record points at the client's live block, not at a copy.
    EXPECT_EQ(client.m_calls[1].pData, &client.GetState());

    // The own hand as records; without an environment block the own player stays as it was.
    EXPECT_EQ(client.m_nOwnHandCount, 25);
    // Seat 1 holds Cards(40, 25), so slot 0 is 40, slot 24 is 40 + 24 = 64 and slot 25 is the
    // first empty one.
    EXPECT_EQ(client.m_aOwnHand[0].nCard, 40);
    EXPECT_EQ(client.m_aOwnHand[24].nCard, 64);
    EXPECT_EQ(client.m_aOwnHand[25].nCard, kCardNone);
    EXPECT_EQ(client.m_dwOwnUserID, 0u);
}

TEST_F(BoardExport, ImportSetsTheOwnPlayerFromTheEnvironment)
{
    BoardEnvBlock env = {};
    env.dwOwnUserID = 103;
    env.byOwnIdentifyPlusOne = 2;   // Identify 1
    // env is declared before the client and so outlives it.
    CTestBoard client(kBoardModeClient, &env);
    ASSERT_TRUE(m_server.BuildBoardExport(3, kViewerSeesAll));
    ASSERT_EQ(client.OnEvent(QVBE_MESSAGE, 0, 0, reinterpret_cast<INT_PTR>(m_server.m_exportMsg.Data())), 1);
    EXPECT_EQ(client.m_dwOwnUserID, 103u);
    EXPECT_EQ(client.m_nOwnSeat, 3);
    EXPECT_FALSE(client.m_bOnlooker);
}

TEST_F(BoardExport, ImportDuringTheShowFillsTheShowersSlot)
{
    BoardStateBlock& state = m_server.State();
    state.nSchedule = kScheduleShow;
    state.nShowSeat = 1;
    state.nShowCount = 2;
    state.nShowSuit = 3;
    // Takes back the fixture's played card, so that no trick is under way while the suit is being
    // shown.
    state.anTrickCount[3] = 0;
    CTestBoard client(kBoardModeClient);
    ASSERT_TRUE(m_server.BuildBoardExport(0, 0));
    ASSERT_EQ(client.OnEvent(QVBE_MESSAGE, 0, 0, reinterpret_cast<INT_PTR>(m_server.m_exportMsg.Data())), 1);
    // The test put no cards into seat 1's slot on the server. The two cards come from the show
    // fields: count 2, suit 3 and the fixture's level 4 give code 39 + 4 = 43 twice.
    EXPECT_EQ(client.GetState().anTrickCount[1], 2);
    EXPECT_EQ(client.GetState().anTrick[1][0], 3 * 13 + 4);   // suit 3 at the level 4
    EXPECT_EQ(client.GetState().anTrick[1][1], 3 * 13 + 4);
}

TEST_F(BoardExport, ABrokenExportChangesNothing)
{
    CTestBoard client(kBoardModeClient);
    // The client holds a board already.
    ASSERT_TRUE(m_server.BuildBoardExport(0, kViewerSeesAll));
    ASSERT_EQ(client.OnEvent(QVBE_MESSAGE, 0, 0, reinterpret_cast<INT_PTR>(m_server.m_exportMsg.Data())), 1);
    // A copy, since GetState() gives access to the live block that the imports below would change.
    BoardStateBlock before = client.GetState();
    std::vector<BoardPlayerInfo> playersBefore = client.m_players;

    // Makes the next export differ from what the client holds. Without that, a broken message that
    // was applied in part could leave the block equal to before and pass unnoticed.
    m_server.State().nGamesPlayed = 9;
    m_server.State().anCaptured[0] = 20;
    ASSERT_TRUE(m_server.BuildBoardExport(2, kViewerSeesAll));
    const std::vector<BYTE> good(m_server.m_exportMsg.Data(), m_server.m_exportMsg.Data() + m_server.m_exportMsg.Length());
    // The block ends the message, so its start is found from the end, whatever the number of
    // players.
    const size_t nBlock = good.size() - sizeof(BoardStateBlock);

    struct Breakage
    {
        const char* pszName;
        size_t nOffset;     // byte to overwrite with dwValue (a word), or the length to keep
        DWORD dwValue;
        bool bTruncate;
    };
    // Offsets 12, 16 and 20 are words 3, 4 and 5 of the message. The count limits are tested with
    // the first value beyond them, such as 65 for 64, and the + 8 selects the third trick count,
    // that of seat 2.
    const Breakage cases[] = {
        {"first version word", 12, 0x01000002, false},
        {"second version word", 16, 0x02000001, false},
        {"more records than bytes", 20, 1000, false},
        {"block cut short", good.size() - 4, 0, true},
        {"hand count over 64", nBlock + offsetof(BoardStateBlock, nHandCount), 65, false},
        {"trick count over 24", nBlock + offsetof(BoardStateBlock, anTrickCount) + 8, 25, false},
        {"captured count over 48", nBlock + offsetof(BoardStateBlock, nCapturedCount), 49, false},
        {"negative bottom count", nBlock + offsetof(BoardStateBlock, nBottomCount), (DWORD)-1, false},
        {"phase beyond game over", nBlock + offsetof(BoardStateBlock, nSchedule), 11, false},
    };
    for (const Breakage& c : cases) {
        // Starts from the intact message each time, so that one fault at a time is tested.
        std::vector<BYTE> msg = good;
        if (c.bTruncate) {
            msg.resize(c.nOffset);
        } else {
            memcpy(msg.data() + c.nOffset, &c.dwValue, 4);
        }
        // Writes a body length that fits the actual size. Otherwise the cut message would claim 4
        // bytes it does not have, and the test would reach past the vector instead of checking the
        // short block.
        DWORD cbBody = static_cast<DWORD>(msg.size() - 12);
        memcpy(msg.data() + 4, &cbBody, 4);
        client.m_calls.clear();
        EXPECT_EQ(client.OnEvent(QVBE_MESSAGE, 0, 0, reinterpret_cast<INT_PTR>(msg.data())), 0) << c.pszName;
        EXPECT_EQ(memcmp(&client.GetState(), &before, sizeof(before)), 0) << c.pszName;
        EXPECT_EQ(client.m_players.size(), playersBefore.size()) << c.pszName;
        EXPECT_EQ(client.CountCalls(QVBCB_REFRESH), 0) << c.pszName;
        EXPECT_EQ(client.CountCalls(QVBN_IMPORTED), 0) << c.pszName;
        if (c.nOffset == 12) {
            EXPECT_TRUE(client.Logged("Board version=0x01000002,should=0x01000001"));
        }
    }

    // The unbroken export goes in.
    EXPECT_EQ(client.OnEvent(QVBE_MESSAGE, 0, 0, reinterpret_cast<INT_PTR>(good.data())), 1);
    EXPECT_EQ(client.GetState().nGamesPlayed, 9);
}

TEST_F(BoardExport, AnExportOf64KiBOrMoreIsRefused)
{
    // 4 players and 723 onlookers of 88 bytes take the export to 65572 bytes.
    for (int i = 0; i < 723; i++) {
        BoardPlayerInfo info = {};
        info.dwUserID = 1000 + i;
        info.byIdentify = 1;
        info.bySeat = 0x80;
        info.szName[0] = 'w';
        m_server.OnEvent(QVBE_PLAYER_ADD, 0, 0, reinterpret_cast<INT_PTR>(&info));
    }
    // Kept to show that a refused export does not touch the recorded size.
    DWORD dwSize = m_server.m_dwExportSize;
    // Adding the players may have been reported as well; the refusal must be the single call from
    // here on.
    m_server.m_calls.clear();
    EXPECT_FALSE(m_server.BuildBoardExport(0, kViewerSeesAll));
    ASSERT_EQ(m_server.m_calls.size(), 1u);
    // rfind with position 0 can match at the start alone, so this tests for a prefix.
    EXPECT_EQ(m_server.m_calls[0].strText.rfind("Board : ", 0), 0u) << m_server.m_calls[0].strText;
    EXPECT_NE(m_server.m_calls[0].strText.find(", ExportData more than 64K ("), std::string::npos);
    EXPECT_EQ(m_server.m_dwExportSize, dwSize);

    // One fewer fits.
    EXPECT_EQ(m_server.OnEvent(QVBE_PLAYER_REMOVE, 1000, 1, 0), 1);
    EXPECT_TRUE(m_server.BuildBoardExport(0, kViewerSeesAll));
    EXPECT_LT(m_server.m_exportMsg.Length(), 65536u);
    EXPECT_EQ(m_server.m_dwExportSize, m_server.m_exportMsg.Length());
}
