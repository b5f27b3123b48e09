// The client's binding of Quon_Board.dll: the real library in client mode, driven with hand-made
// server messages; the host sees copies of the callback records.
#include <cstring>
#include <stdexcept>
#include <vector>

#include "BoardBinding.h"
#include "QuonGTest.h"
#include "ServerMessages.h"

namespace {

// A recording host and a fixture drive the loaded board library through CBoardBinding. Requests
// and server messages go in through Event, whose last argument carries a pointer as INT_PTR; the
// library answers through the board callback, and the host keeps the resulting BoardNotice copies
// for the tests to filter by code. The fixture makes the player seat 1 before each test body and
// then empties the record. The last test skips the library and calls the callback procedure with
// records built by hand.
class CRecordingHost : public CBoardCallbackHost
{
public:
    int OnBoardCallback(const BoardNotice& notice) override
    {
        // The throw comes before the push, so a failing call leaves no notice behind.
        if (m_bThrow)
            throw std::runtime_error("host failure");
        m_notices.push_back(notice);
        return 1;
    }

    // Returns copies in order of arrival, so a result stays valid after m_notices is cleared.
    std::vector<BoardNotice> Of(DWORD dwCode) const
    {
        std::vector<BoardNotice> out;
        for (const BoardNotice& n : m_notices) {
            if (n.dwCode == dwCode)
                out.push_back(n);
        }
        return out;
    }

    std::vector<BoardNotice> m_notices;
    bool m_bThrow = false;
};

class BoardBindingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running without a board.
        ASSERT_TRUE(m_binding.Load(quontest::ProgramFolder().c_str(), &m_host));
        BoardPlayerInfo own = MakeOwnPlayerInfo(1, false, "me");
        ASSERT_EQ(m_binding.Event(BEV_OWN_PLAYER, 0, 0, reinterpret_cast<INT_PTR>(&own)), 1);
        // Drops whatever loading and the own-player event raised, so the tests can expect exact
        // counts.
        m_host.m_notices.clear();
    }

    INT_PTR Feed(const std::vector<BYTE>& msg)
    {
        return m_binding.Event(BEV_MESSAGE, -1, -1, reinterpret_cast<INT_PTR>(msg.data()));
    }

    // Declared before m_binding and so destroyed after it: the binding holds this address from
    // Load and must not outlive the host.
    CRecordingHost m_host;
    CBoardBinding m_binding;
};

}  // namespace

TEST(BoardBinding, LoadsOnceAndFailsCleanlyWithoutTheLibrary)
{
    CRecordingHost host;
    CBoardBinding missing;
    std::string empty = quontest::ScratchFolder("nolib");
    EXPECT_FALSE(missing.Load(empty.c_str(), &host));
    EXPECT_EQ(missing.GetBoard(), nullptr);
    EXPECT_EQ(missing.Event(BEV_RESET), 0);   // no board: not done

    CBoardBinding binding;
    ASSERT_TRUE(binding.Load(quontest::ProgramFolder().c_str(), &host));
    HQVBOARD hBoard = binding.GetBoard();
    ASSERT_NE(hBoard, nullptr);
    // A second load does nothing and keeps the board.
    EXPECT_FALSE(binding.Load(quontest::ProgramFolder().c_str(), &host));
    EXPECT_EQ(binding.GetBoard(), hBoard);
    binding.Unload();
    EXPECT_FALSE(binding.IsLoaded());
    EXPECT_EQ(binding.Event(BEV_RESET), 0);
}

TEST(BoardBinding, OwnPlayerRecordCarriesSeatOnlookerBitAndName)
{
    BoardPlayerInfo player = MakeOwnPlayerInfo(2, false, "abc");
    EXPECT_EQ(player.bySeat, 2);
    EXPECT_STREQ(player.szName, "abc");
    EXPECT_EQ(player.dwUserID, 0u);
    BoardPlayerInfo onlooker = MakeOwnPlayerInfo(3, true, "a-name-longer-than-twenty-bytes");
    // The onlooker bit is added to the seat number: seat 3 becomes 131.
    EXPECT_EQ(onlooker.bySeat, 3 + 128);
    // The 31-character name is cut to 19 characters and still ends in a zero.
    EXPECT_EQ(strlen(onlooker.szName), 19u);
}

TEST_F(BoardBindingTest, ServerMessageReachesTheHostAndARequestIsCopiedWhole)
{
    // Ready of the own seat: seat 1, ready 1, banker 2, four levels, game number 3.
    EXPECT_EQ(Feed(ServerMessage(0x8002F004, {1, 1, 2, 0, 0, 0, 0, 3})), 1);
    ASSERT_EQ(m_host.Of(BCN_SCHEDULE).size(), 1u);
    EXPECT_EQ(m_host.Of(BCN_SCHEDULE)[0].nValue, 0);
    ASSERT_EQ(m_host.Of(BCN_READY).size(), 1u);
    EXPECT_EQ(m_host.Of(BCN_READY)[0].nValue, 1);

    // The ready command builds 0x2F004 on the library's stack; the host keeps a whole copy.
    EXPECT_EQ(m_binding.Event(BEV_READY, -1, 1, 0), 1);
    std::vector<BoardNotice> sent = m_host.Of(BCB_SEND);
    ASSERT_EQ(sent.size(), 1u);
    // Two header words (code and body length) and a body of 8 bytes make 16.
    ASSERT_EQ(sent[0].message.size(), 16u);
    EXPECT_EQ(sent[0].MessageWord(0), 0x2F004);
    EXPECT_EQ(sent[0].MessageWord(1), 8);
    EXPECT_EQ(sent[0].MessageWord(2), 1);   // own seat
    EXPECT_EQ(sent[0].MessageWord(3), 1);   // watch permit
    // Word 4 would start at byte 16, just past the copy, so the caller's default comes back.
    EXPECT_EQ(sent[0].MessageWord(4, -7), -7);
}

TEST_F(BoardBindingTest, ImportSetsTheStateBlockReadInPlace)
{
    // A board export: both version words, no player records, then the 1572-byte block.
    std::vector<BYTE> block(kStateBlockSize, 0);
    SetBlockWord(block.data(), kBlockSchedule, 8);
    SetBlockWord(block.data(), kBlockActiveSeat, 2);
    SetBlockWord(block.data(), kBlockBanker, 3);
    SetBlockWord(block.data(), kBlockTrump, 1);
    SetBlockWord(block.data(), kBlockLevel, 5);
    // Counts are 4-byte words, one for each seat, so seat 2 is at offset 8.
    SetBlockWord(block.data(), kBlockTrickCounts + 4 * 2, 2);
    // Each seat has 96 bytes of tricks, room for 24 words; these two lines fill the first two of
    // seat 2.
    SetBlockWord(block.data(), kBlockTricks + 96 * 2, 14);
    SetBlockWord(block.data(), kBlockTricks + 96 * 2 + 4, 15);
    BoardPlayerInfo seat3 = MakeOwnPlayerInfo(3, false, "east");
    memcpy(block.data() + kBlockPlayers + 88 * 3, &seat3, sizeof(seat3));
    std::vector<BYTE> msg = ServerMessage(0x80000280, {0x01000001, 0x01000001, 0});
    msg.insert(msg.end(), block.begin(), block.end());
    // The block was appended after the message was built, so the length at byte 4 is set again
    // without the 12-byte header: 12 + 12 + 1572 - 12 = 1584.
    SetBlockWord(msg.data(), 4, static_cast<int32_t>(msg.size() - 12));

    EXPECT_EQ(Feed(msg), 1);
    std::vector<BoardNotice> imported = m_host.Of(BCN_IMPORTED);
    ASSERT_EQ(imported.size(), 1u);
    ASSERT_NE(GetBoardState(), nullptr);
    // The same address, not just equal content: readers look straight into the block the notice
    // pointed to.
    EXPECT_EQ(static_cast<const void*>(GetBoardState()), imported[0].pData);
    EXPECT_EQ(BoardStateWord(kBlockSchedule), 8);
    EXPECT_EQ(BoardStateWord(kBlockActiveSeat), 2);
    EXPECT_EQ(BoardStateWord(kBlockBanker), 3);
    EXPECT_EQ(BoardStateWord(kBlockLevel), 5);
    EXPECT_EQ(BoardStateWord(kBlockTrickCounts + 8), 2);
    EXPECT_EQ(BoardStateWord(kBlockTricks + 96 * 2 + 4), 15);
    ASSERT_NE(BoardStatePlayer(3), nullptr);
    EXPECT_STREQ(BoardStatePlayer(3)->szName, "east");
    EXPECT_EQ(BoardStatePlayer(4), nullptr);
    // A word at 1570 would end at 1574, beyond the 1572 bytes, though its first half is inside.
    EXPECT_EQ(BoardStateWord(kStateBlockSize - 2, -9), -9);   // outside the block

    // A broken export (a trick count beyond its slot) changes nothing and notifies nothing.
    m_host.m_notices.clear();
    // The block starts at byte 24, after the header and three words. A count of 25 is one more
    // than the 24 words of a seat's slot.
    SetBlockWord(msg.data(), 24 + kBlockTrickCounts, 25);
    EXPECT_EQ(Feed(msg), 0);
    EXPECT_TRUE(m_host.Of(BCN_IMPORTED).empty());
    // Still the 0 of the first import: the refused message, which holds 25 here, left no trace in
    // the block.
    EXPECT_EQ(BoardStateWord(kBlockTrickCounts), 0);

    // The block dies with the board.
    m_binding.Unload();
    EXPECT_EQ(GetBoardState(), nullptr);
    EXPECT_EQ(BoardStateWord(kBlockSchedule, -1), -1);
}

TEST_F(BoardBindingTest, TakeOutNoticeCarriesACopyOfTheServerMessage)
{
    // A turn prompt for seat 2 at trick position 0: n -1, free lead 1, wait 20.
    EXPECT_EQ(Feed(ServerMessage(0x8002F011, {2, 0, -1, 1, 20})), 1);
    std::vector<BoardNotice> takeOut = m_host.Of(BCN_TAKE_OUT);
    ASSERT_EQ(takeOut.size(), 1u);
    EXPECT_EQ(takeOut[0].nValue, 2);
    EXPECT_EQ(takeOut[0].byFlag, 0);
    // A server message has a 12-byte header, so five body words give 32 bytes and the body starts
    // at word 3.
    ASSERT_EQ(takeOut[0].message.size(), 32u);
    // MessageWord is signed and this code has its top bit set, so it is cast before comparing.
    EXPECT_EQ(static_cast<DWORD>(takeOut[0].MessageWord(0)), 0x8002F011u);
    EXPECT_EQ(takeOut[0].MessageWord(5), -1);
    EXPECT_EQ(takeOut[0].MessageWord(7), 20);
    ASSERT_EQ(m_host.Of(BCN_ACTIVE_SEAT).size(), 1u);
    EXPECT_EQ(m_host.Of(BCN_ACTIVE_SEAT)[0].nValue, 2);
}

TEST(BoardCallbackProc, WithoutAHostOrWhenTheHostThrowsAnswersZero)
{
    // Zeroed, so lpParam names no host until it is set below.
    BoardCallbackRecord record = {};
    record.dwCode = BCN_READY;
    EXPECT_EQ(BoardCallbackProc(&record), 0);
    EXPECT_EQ(BoardCallbackProc(nullptr), 0);

    CRecordingHost host;
    record.lpParam = reinterpret_cast<INT_PTR>(&host);
    record.dwCode = BCB_PLAYER_STATE;
    record.nValue = 2;
    record.byFlag = 0x22;
    strcpy(record.szName, "x");
    EXPECT_EQ(BoardCallbackProc(&record), 1);
    ASSERT_EQ(host.m_notices.size(), 1u);
    EXPECT_EQ(host.m_notices[0].nValue, 2);
    EXPECT_EQ(host.m_notices[0].dwFlagWord, 0x22u);
    EXPECT_STREQ(host.m_notices[0].szName, "x");

    // A send whose declared body exceeds any message is not copied past its end.
    DWORD adwBad[2] = {0x2F004, 0x7FFFFFFF};
    record.dwCode = BCB_SEND;
    record.pData = adwBad;
    // The notice is still delivered and answered, only without its message.
    EXPECT_EQ(BoardCallbackProc(&record), 1);
    EXPECT_TRUE(host.m_notices.back().message.empty());

    host.m_bThrow = true;
    // The exception ends inside the callback procedure and becomes a 0, so it does not unwind into
    // the caller.
    EXPECT_EQ(BoardCallbackProc(&record), 0);
}
