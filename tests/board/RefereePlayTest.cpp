// The referee at a table of four scripted seats: ready, the deal in paced batches, the show, the
// pick, the order of the phases, and the refusals of actions out of turn or out of phase.
#include <string.h>

#include <set>
#include <string>
#include <vector>

#include "QuonGTest.h"
#include "RefereeBoard.h"
#include "TestPaths.h"

namespace {

int CardOf(int nSuit, int nRank, int nDeck = 0)
{
    return nDeck * kCardsPerDeck + nSuit * kRanks + nRank;
}

class RefereeTable : public ::testing::Test
{
protected:
    RefereeTable() : m_board(quontest::ScratchFolder("table"), 4242) {}

    // Every seat says ready with the watch permit it has (the ready's value is the permit).
    void AllReady()
    {
        for (int nSeat = 0; nSeat < kSeatCount; nSeat++)
            ASSERT_EQ(m_board.SendSeatValue(MSG_C_READY, nSeat, m_board.GetState().anWatchPermit[nSeat]), 1);
    }

    // Every seat acknowledges what it has, in seat order.
    void AckRound(int nValue)
    {
        for (int nSeat = 0; nSeat < kSeatCount; nSeat++)
            ASSERT_EQ(m_board.SendSeatValue(MSG_C_DEAL_ACK, nSeat, nValue), 1);
    }

    // The block as it stands, to show that a refusal changed nothing.
    std::vector<BYTE> Snapshot() const
    {
        const BYTE* p = reinterpret_cast<const BYTE*>(&m_board.GetState());
        return std::vector<BYTE>(p, p + sizeof(BoardStateBlock));
    }

    // A board in the show phase with the given hands, as if the deal were over.
    void EnterShowWith(const std::vector<std::vector<int>>& hands, int nSeriesStart, int nLevel)
    {
        BoardStateBlock& s = m_board.State();
        s.nSeriesStart = nSeriesStart;
        s.nLevel = nLevel;
        for (int nSeat = 0; nSeat < kSeatCount; nSeat++)
            m_board.SetSeatHand(nSeat, hands[nSeat]);
        m_board.m_nDealt = 39;
        m_board.SetSchedule(kScheduleShow);
        m_board.m_calls.clear();
    }

    CRefereeBoard m_board;
};

TEST_F(RefereeTable, ReadyFromEverySeatStartsTheDeal)
{
    EXPECT_EQ(m_board.SendSeatValue(MSG_C_READY, 2, 1), 1);
    auto ready = m_board.CallsOf(QVBCB_SEND_ALL, MSG_S_READY);
    ASSERT_EQ(ready.size(), 1u);
    MsgReadyInfo info = ParseCall<MsgReadyInfo>(ready[0], ParseReadyInfo);
    EXPECT_EQ(info.nSeat, 2);
    EXPECT_EQ(info.nReady, 1);
    auto state = m_board.CallsOf(QVBCB_SERVER_PLAYER_STATE);
    ASSERT_EQ(state.size(), 1u);
    EXPECT_EQ(state[0].nValue, 2);
    EXPECT_EQ(state[0].byFlag, kPlayerReady);
    // The ready's value is the seat's watch permit on the server as on every client.
    EXPECT_EQ(m_board.GetState().anWatchPermit[2], 1);

    // Ready twice changes nothing.
    m_board.m_calls.clear();
    EXPECT_EQ(m_board.SendSeatValue(MSG_C_READY, 2, 1), 1);
    EXPECT_TRUE(m_board.m_calls.empty());
    EXPECT_EQ(m_board.GetState().nSchedule, kScheduleReset);

    for (int nSeat : {0, 1, 3})
        EXPECT_EQ(m_board.SendSeatValue(MSG_C_READY, nSeat, nSeat == 1 ? 1 : 0), 1);
    EXPECT_EQ(m_board.GetState().anWatchPermit[0], 0);
    EXPECT_EQ(m_board.GetState().anWatchPermit[1], 1);
    auto cont = m_board.CallsOf(QVBCB_SEND_ALL, MSG_S_CONTINUE);
    ASSERT_EQ(cont.size(), 1u);
    EXPECT_EQ(ParseCall<MsgContinue>(cont[0], ParseContinue).nContinue, 1);
    ASSERT_EQ(m_board.CallsOf(QVBCB_CONTINUE).size(), 1u);
    EXPECT_EQ(m_board.CallsOf(QVBCB_CONTINUE)[0].nValue, 1);
    EXPECT_EQ(m_board.CallsOf(QVBCB_GAME_START).size(), 1u);
    EXPECT_EQ(m_board.GetState().nSchedule, kScheduleDeal);
    // The ready flags are cleared for the next game.
    for (int nSeat = 0; nSeat < kSeatCount; nSeat++)
        EXPECT_EQ(m_board.GetState().aSeat[nSeat].dwFlags & kPlayerReady, 0u);
}

TEST_F(RefereeTable, TheDealGoesOutInPacedBatches)
{
    // Seat 1 lets its onlookers watch: it gets one copy through code 3; the others a copy for
    // the player (4) and a masked one for the onlookers (5).
    ASSERT_EQ(m_board.SendSeatValue(MSG_C_WATCH, 1, 1), 1);
    EXPECT_EQ(m_board.GetState().anWatchPermit[1], 1);
    auto watch = m_board.CallsOf(QVBCB_SEND_ONLOOKERS, MSG_S_WATCH);
    ASSERT_EQ(watch.size(), 1u);
    EXPECT_EQ(watch[0].nValue, 1);
    MsgWatchInfo permit = ParseCall<MsgWatchInfo>(watch[0], ParseWatchInfo);
    EXPECT_EQ(permit.nSeat, 1);
    EXPECT_EQ(permit.nPermit, 1);
    EXPECT_EQ(permit.nHandCount, 0);
    EXPECT_EQ(permit.nBottomCount, 6);
    AllReady();
    auto batches = m_board.CallsOf(QVBCB_SEND_PLAYER, MSG_S_DEAL);
    ASSERT_EQ(batches.size(), 3u);
    ASSERT_EQ(m_board.CallsOf(QVBCB_SEND_SEAT, MSG_S_DEAL).size(), 1u);
    auto masked = m_board.CallsOf(QVBCB_SEND_ONLOOKERS, MSG_S_DEAL);
    ASSERT_EQ(masked.size(), 3u);
    MsgDealBatch first = ParseCall<MsgDealBatch>(batches[0], ParseDealBatch);
    EXPECT_EQ(first.nSeat, 0);
    EXPECT_EQ(first.nPerSeat, 39);
    EXPECT_EQ(first.nFirst, 0);
    EXPECT_EQ(first.nCount, 8);
    EXPECT_EQ(first.nInterval, 500);
    EXPECT_EQ(first.nQueryLeft, 2);
    EXPECT_EQ(std::vector<int>(first.anCards, first.anCards + 8),
              std::vector<int>(m_board.m_anDeck, m_board.m_anDeck + 8));
    MsgDealBatch hidden = ParseCall<MsgDealBatch>(masked[0], ParseDealBatch);
    for (int i = 0; i < 8; i++)
        EXPECT_EQ(hidden.anCards[i], kCardNone);
    // Seat 0's copy goes into the game record once per batch.
    auto history = m_board.CallsOf(QVBCB_SAVE_HISTORY, MSG_S_DEAL);
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0].msg, batches[0].msg);

    // A permit given or taken back shows the seat's onlookers the hand, or hides it; the bottom
    // stays hidden.
    for (int nPermit : {1, 0}) {
        m_board.m_calls.clear();
        ASSERT_EQ(m_board.SendSeatValue(MSG_C_WATCH, 2, nPermit), 1);
        auto watch = m_board.CallsOf(QVBCB_SEND_ONLOOKERS, MSG_S_WATCH);
        ASSERT_EQ(watch.size(), 1u);
        MsgWatchInfo info = ParseCall<MsgWatchInfo>(watch[0], ParseWatchInfo);
        ASSERT_EQ(info.nHandCount, 8);
        for (int i = 0; i < 8; i++)
            EXPECT_EQ(info.anHand[i], nPermit ? m_board.SeatHand(2)[i] : kCardNone);
        for (int i = 0; i < 6; i++)
            EXPECT_EQ(info.anBottom[i], kCardNone);
    }

    // The next batch waits for a seat and both its neighbours.
    m_board.m_calls.clear();
    for (int nSeat = 0; nSeat < 3; nSeat++) {
        EXPECT_EQ(m_board.SendSeatValue(MSG_C_DEAL_ACK, nSeat, 8), 1);
        EXPECT_TRUE(m_board.CallsOf(QVBCB_SEND_PLAYER, MSG_S_DEAL).empty()) << nSeat;
    }
    EXPECT_EQ(m_board.SendSeatValue(MSG_C_DEAL_ACK, 3, 8), 1);
    batches = m_board.CallsOf(QVBCB_SEND_PLAYER, MSG_S_DEAL);
    ASSERT_EQ(batches.size(), 3u);
    EXPECT_EQ(ParseCall<MsgDealBatch>(batches[0], ParseDealBatch).nFirst, 8);

    // Acknowledging more than was sent is refused.
    EXPECT_EQ(m_board.SendSeatValue(MSG_C_DEAL_ACK, 0, 17), 0);
    EXPECT_TRUE(m_board.Logged("CQuonBoard::OnServerMsgDealCard,seat=0,count=17 but dealcount=16"));

    AckRound(16);
    AckRound(24);
    AckRound(32);
    // The last batch would overflow: the rest goes at once, without an interval.
    batches = m_board.CallsOf(QVBCB_SEND_PLAYER, MSG_S_DEAL);
    MsgDealBatch last = ParseCall<MsgDealBatch>(batches.back(), ParseDealBatch);
    EXPECT_EQ(last.nFirst, 32);
    EXPECT_EQ(last.nCount, 7);
    EXPECT_EQ(last.nInterval, 0);
    EXPECT_EQ(m_board.GetState().nSchedule, kScheduleDeal);

    // Every hand holds its part of the deck; with the bottom they are the whole deck.
    std::set<int> codes;
    for (int nSeat = 0; nSeat < kSeatCount; nSeat++) {
        std::vector<int> hand = m_board.SeatHand(nSeat);
        ASSERT_EQ(hand.size(), 39u);
        EXPECT_EQ(hand, std::vector<int>(m_board.m_anDeck + 39 * nSeat, m_board.m_anDeck + 39 * nSeat + 39));
        codes.insert(hand.begin(), hand.end());
    }
    codes.insert(m_board.GetState().anBottom, m_board.GetState().anBottom + 6);
    EXPECT_EQ(codes.size(), 162u);

    // The whole deal acknowledged by every seat opens the show.
    m_board.m_calls.clear();
    AckRound(-1);
    EXPECT_EQ(m_board.GetState().nSchedule, kScheduleShow);
    auto prompt = m_board.CallsOf(QVBCB_SEND_ALL, MSG_S_SHOW);
    ASSERT_EQ(prompt.size(), 1u);
    MsgShowInfo show = ParseCall<MsgShowInfo>(prompt[0], ParseShowInfo);
    EXPECT_EQ(show.nSeat, -1);
    EXPECT_EQ(show.nWait, 8);
    EXPECT_EQ(m_board.CallsOf(QVBCB_SAVE_HISTORY, MSG_S_SHOW).size(), 1u);
    EXPECT_EQ(m_board.GetState().nActiveSeat, -1);
    EXPECT_EQ(m_board.GetState().nTimeoutTotal, 8);
    EXPECT_EQ(m_board.GetState().nTimeoutLeft, 8);
}

TEST_F(RefereeTable, AnAbsentSeatHoldsUpNeitherTheBatchesNorTheEndOfTheDeal)
{
    AllReady();
    m_board.State().aSeat[2].dwFlags |= kPlayerOffline;
    m_board.m_calls.clear();
    for (int nSeat : {1, 3})
        EXPECT_EQ(m_board.SendSeatValue(MSG_C_DEAL_ACK, nSeat, 8), 1);
    EXPECT_TRUE(m_board.CallsOf(QVBCB_SEND_PLAYER, MSG_S_DEAL).empty());
    EXPECT_EQ(m_board.SendSeatValue(MSG_C_DEAL_ACK, 0, 8), 1);
    EXPECT_EQ(m_board.CallsOf(QVBCB_SEND_PLAYER, MSG_S_DEAL).size(), 4u);
    for (int nFirst : {16, 24, 32}) {
        for (int nSeat : {0, 1, 3})
            EXPECT_EQ(m_board.SendSeatValue(MSG_C_DEAL_ACK, nSeat, nFirst), 1);
    }
    for (int nSeat : {0, 1, 3})
        EXPECT_EQ(m_board.SendSeatValue(MSG_C_DEAL_ACK, nSeat, -1), 1);
    EXPECT_EQ(m_board.GetState().nSchedule, kScheduleShow);
    EXPECT_EQ(m_board.SeatHand(2).size(), 39u);
}

TEST_F(RefereeTable, ABigJokerShownWhileDealingDealsTheRestAtOnceAndDecidesTheTrump)
{
    AllReady();
    // Seat 3's part of the deck starts with a big joker, another joker, then a club.
    int* pDeck = m_board.m_anDeck;
    auto swapIn = [&](int nPlace, int nCard) {
        for (int i = 0; i < 162; i++) {
            if (pDeck[i] == nCard) {
                std::swap(pDeck[i], pDeck[nPlace]);
                return;
            }
        }
    };
    // Only the undealt part can still change; seat 3 already holds its first eight cards.
    std::vector<int> hand3 = m_board.SeatHand(3);
    hand3[0] = 53;
    m_board.SetSeatHand(3, hand3);
    pDeck[3 * 39] = 53;
    pDeck[3 * 39 + 1] = 52;
    swapIn(3 * 39 + 2, CardOf(1, 5));
    m_board.m_calls.clear();

    // Word 1 is the hand count (8 cards dealt), word 2 the one big joker shown.
    EXPECT_EQ(m_board.SendShow(3, 8, kBigJoker, -1, 1), 1);
    EXPECT_EQ(m_board.GetState().nBanker, 3);
    EXPECT_EQ(m_board.GetState().nTrump, 1);
    EXPECT_EQ(m_board.GetState().nShowTurnedCount, 3);
    auto shows = m_board.CallsOf(QVBCB_SEND_ALL, MSG_S_SHOW);
    ASSERT_EQ(shows.size(), 1u);
    MsgShowInfo show = ParseCall<MsgShowInfo>(shows[0], ParseShowInfo);
    EXPECT_EQ(show.nSeat, 3);
    EXPECT_EQ(show.nSuitChosen, 1);
    EXPECT_EQ(show.nWait, 0);
    ASSERT_EQ(show.nTurnedCount, 3);
    EXPECT_EQ(show.anTurned[2], CardOf(1, 5));

    m_board.m_calls.clear();
    AckRound(8);
    auto batches = m_board.CallsOf(QVBCB_SEND_PLAYER, MSG_S_DEAL);
    ASSERT_FALSE(batches.empty());
    MsgDealBatch rest = ParseCall<MsgDealBatch>(batches[0], ParseDealBatch);
    EXPECT_EQ(rest.nFirst, 8);
    EXPECT_EQ(rest.nCount, 31);
    EXPECT_EQ(rest.nInterval, 0);

    // Show and pick are skipped (the trump is known), and with nothing to pay the bottom follows.
    AckRound(-1);
    EXPECT_EQ(m_board.GetState().nSchedule, kScheduleBottom);
}

// One show against the state left by an earlier one. The request carries the hand count in word 1
// (as the client board sends it) and the matching cards shown in word 2.
struct ShowCase
{
    const char* pszName;
    int nSeriesStart;
    int nLastSeat, nLastShown, nLastSuit;    // the show to beat (seat -1: none)
    int nHandCount, nShown, nSuitShown, nSuitChosen;
    bool bAccepted;
    int nTrump;                               // after an accepted show
    const char* pszLog;                       // the refusal's line
};

TEST_F(RefereeTable, TheShowRules)
{
    const int nLevel = 4;
    // Seat 1 holds three level cards of hearts (suit 2), two of spades (3), three small jokers
    // and two big jokers. The deck's part of seat 1 starts with a big joker and a club.
    std::vector<int> hand = {CardOf(2, nLevel, 0), CardOf(2, nLevel, 1), CardOf(2, nLevel, 2), CardOf(3, nLevel, 0),
                             CardOf(3, nLevel, 1), 52, 106, 160, 53, 107, CardOf(0, 9)};
    const int nHand = static_cast<int>(hand.size());
    const ShowCase aCases[] = {
        {"two level cards", 0, -1, 0, -1, nHand, 2, 3, -1, true, 3, nullptr},
        {"two level cards early in the deal", 0, -1, 0, -1, 5, 2, 3, -1, true, 3, nullptr},
        {"more level cards of another suit", 0, 0, 2, 0, nHand, 3, 2, -1, true, 2, nullptr},
        {"as many level cards", 0, 0, 2, 0, nHand, 2, 3, -1, false, -1,
         "CQuonBoard::OnServerMsgShowColor,seat=1,showcolor=3,showcount=2,but last showcolor=0,showcount=2"},
        {"three small jokers over level cards", 0, 0, 3, 0, nHand, 3, 52, 1, true, 1, nullptr},
        {"three small jokers after three small jokers", 0, 0, 3, 52, nHand, 3, 52, 0, false, -1,
         "CQuonBoard::OnServerMsgShowColor,seat=1,showcolor=52,showcount=3,but last showcolor=52,showcount=3"},
        {"level cards after jokers", 0, 0, 3, 52, nHand, 3, 2, -1, false, -1,
         "CQuonBoard::OnServerMsgShowColor,seat=1,showcolor=2,showcount=3,but last showcolor=52,showcount=3"},
        {"two jokers are no show", 0, -1, 0, -1, nHand, 2, 52, 0, false, -1,
         "CQuonBoard::OnServerMsgShowColor,seat=1,showcolor=52,showcount=2,but last showcolor=-1,showcount=0"},
        {"three jokers without a suit", 0, -1, 0, -1, nHand, 3, 52, -1, false, -1,
         "CQuonBoard::OnServerMsgShowColor,seat=1,cardcount=11,maincolor=-1"},
        {"a suit out of range", 0, -1, 0, -1, nHand, 2, 3, 4, false, -1,
         "CQuonBoard::OnServerMsgShowColor,seat=1,cardcount=11,maincolor=4"},
        {"more than the hand holds", 0, -1, 0, -1, nHand, 3, 3, -1, false, -1,
         "CQuonBoard::OnServerMsgShowColor,seat=1,showcolor=3,level=4,cardonshow=43,showcount=3 but count=2"},
        {"no card shown", 0, -1, 0, -1, nHand, 0, 3, -1, false, -1,
         "CQuonBoard::OnServerMsgShowColor,seat=1,showcolor=3,level=4,cardonshow=43,showcount=0 but count=2"},
        {"three big jokers are not held", 0, -1, 0, -1, nHand, 3, 53, 0, false, -1,
         "CQuonBoard::OnServerMsgShowColor,seat=1,showcolor=53,level=4,cardonshow=53,showcount=3 but count=2"},
        {"a suit shown that is none", 0, -1, 0, -1, nHand, 1, 7, -1, false, -1,
         "CQuonBoard::OnServerMsgShowColor,seat=1,showcolor=7,level=4,cardonshow=-1,showcount=1 but count=0"},
        {"a hand count above the cards dealt", 0, -1, 0, -1, 40, 2, 3, -1, false, -1,
         "CQuonBoard::OnServerMsgShowColor,seat=1,cardcount=40 but dealcount=39"},
        {"a negative hand count", 0, -1, 0, -1, -2, 2, 3, -1, false, -1,
         "CQuonBoard::OnServerMsgShowColor,seat=1,cardcount=-2 but dealcount=39"},
        {"series start: the big joker", 1, -1, 0, -1, 39, 1, 53, -1, true, 0, nullptr},
        {"series start: both big jokers", 1, -1, 0, -1, 39, 2, 53, -1, true, 0, nullptr},
        {"series start: level cards", 1, -1, 0, -1, nHand, 3, 2, -1, false, -1,
         "CQuonBoard::OnServerMsgShowColor,seat=1,showcolor=2,showcount=3,but last showcolor=-1,showcount=0"},
        {"series start: a big joker after one", 1, 0, 1, 53, nHand, 1, 53, -1, false, -1,
         "CQuonBoard::OnServerMsgShowColor,seat=1,showcolor=53,showcount=1,but last showcolor=53,showcount=1"},
    };
    for (const ShowCase& c : aCases) {
        SCOPED_TRACE(c.pszName);
        m_board.m_bBigJokerShown = FALSE;
        EnterShowWith({{}, hand, {}, {}}, c.nSeriesStart, nLevel);
        m_board.m_anDeck[39] = 53;
        m_board.m_anDeck[40] = CardOf(0, 7);
        BoardStateBlock& s = m_board.State();
        s.nBanker = -1;
        s.nShowSeat = c.nLastSeat;
        s.nShowCount = c.nLastShown;
        s.nShowSuit = c.nLastSuit;
        s.nTrump = c.nLastSuit >= 0 && c.nLastSuit < 4 ? c.nLastSuit : -1;
        std::vector<BYTE> before = Snapshot();
        INT_PTR nResult = m_board.SendShow(1, c.nHandCount, c.nSuitShown, c.nSuitChosen, c.nShown);
        if (c.bAccepted) {
            EXPECT_EQ(nResult, 1);
            // The block keeps the cards shown at 1504 and the hand count at 1516.
            EXPECT_EQ(s.nShowSeat, 1);
            EXPECT_EQ(s.nShowCount, c.nShown);
            EXPECT_EQ(s.nShowCounted, c.nHandCount);
            EXPECT_EQ(s.nShowSuit, c.nSuitShown);
            EXPECT_EQ(s.nTrump, c.nTrump);
            EXPECT_EQ(s.nBanker, c.nSeriesStart != 0 ? 1 : -1);
            auto shows = m_board.CallsOf(QVBCB_SEND_ALL, MSG_S_SHOW);
            ASSERT_EQ(shows.size(), 1u);
            MsgShowInfo info = ParseCall<MsgShowInfo>(shows[0], ParseShowInfo);
            EXPECT_EQ(info.nCount, c.nHandCount);
            EXPECT_EQ(info.nMatching, c.nShown);
            EXPECT_EQ(info.nSuitChosen, c.nTrump);
            EXPECT_EQ(info.nWait, c.nSeriesStart != 0 ? 0 : 8);
            EXPECT_EQ(m_board.CallsOf(QVBCB_SAVE_HISTORY, MSG_S_SHOW).size(), 1u);
        } else {
            EXPECT_EQ(nResult, 0);
            EXPECT_TRUE(m_board.Logged(c.pszLog));
            EXPECT_EQ(Snapshot(), before);
            EXPECT_TRUE(m_board.CallsOf(QVBCB_SEND_ALL).empty());
        }
    }
}

TEST_F(RefereeTable, WhenEveryPresentSeatPassedTheShowEnds)
{
    EnterShowWith({{}, {}, {}, {}}, 0, 1);
    m_board.State().aSeat[3].dwFlags |= kPlayerTrustee;
    m_board.State().nBanker = 2;
    EXPECT_EQ(m_board.SendShow(0, -1, -1, -1), 1);
    EXPECT_EQ(m_board.SendShow(1, -1, -1, -1), 1);
    EXPECT_EQ(m_board.GetState().nSchedule, kScheduleShow);
    EXPECT_EQ(m_board.SendShow(2, -1, -1, -1), 1);
    // No trump yet: the banker picks.
    EXPECT_EQ(m_board.GetState().nSchedule, kSchedulePick);
    auto prompt = m_board.CallsOf(QVBCB_SEND_ALL, MSG_S_PICK);
    ASSERT_EQ(prompt.size(), 1u);
    MsgPickInfo info = ParseCall<MsgPickInfo>(prompt[0], ParsePickInfo);
    EXPECT_EQ(info.nSeat, 2);
    EXPECT_EQ(info.nCounter, 0);
    EXPECT_EQ(info.nWait, 5);
    EXPECT_EQ(info.nIndex, -1);
    EXPECT_EQ(info.nCard, -1);
    EXPECT_EQ(m_board.GetState().nActiveSeat, 2);
    EXPECT_EQ(m_board.GetState().nTimeoutTotal, 5);
}

TEST_F(RefereeTable, AShowResetsThePassesAndATrumpSkipsThePick)
{
    EnterShowWith({{CardOf(0, 1)}, {}, {}, {}}, 0, 1);
    for (int nSeat : {1, 2, 3})
        EXPECT_EQ(m_board.SendShow(nSeat, -1, -1, -1), 1);
    EXPECT_EQ(m_board.SendShow(0, 1, 0, -1, 1), 1);
    // The others must answer the new show.
    for (int nSeat : {1, 2})
        EXPECT_EQ(m_board.SendShow(nSeat, -1, 1, 0), 1);
    EXPECT_EQ(m_board.GetState().nSchedule, kScheduleShow);
    EXPECT_EQ(m_board.SendShow(3, -1, 1, 0), 1);
    EXPECT_EQ(m_board.GetState().nSchedule, kScheduleBottom);
}

class RefereePick : public RefereeTable
{
protected:
    void EnterPickWith(int nBanker, const std::vector<int>& bottom)
    {
        BoardStateBlock& s = m_board.State();
        s.nBanker = nBanker;
        for (int i = 0; i < 6; i++)
            s.anBottom[i] = bottom[i];
        m_board.SetSchedule(kSchedulePick);
        m_board.m_calls.clear();
    }
    MsgPickInfo Pick(int nSeat, int nIndex)
    {
        size_t nBefore = m_board.CallsOf(QVBCB_SEND_ALL, MSG_S_PICK).size();
        EXPECT_EQ(m_board.SendSeatValue(MSG_C_PICK, nSeat, nIndex), 1);
        auto picks = m_board.CallsOf(QVBCB_SEND_ALL, MSG_S_PICK);
        EXPECT_GT(picks.size(), nBefore);
        return picks.size() > nBefore ? ParseCall<MsgPickInfo>(picks[nBefore], ParsePickInfo) : MsgPickInfo{};
    }
};

TEST_F(RefereePick, AThreeMakesThePickerTheBanker)
{
    EnterPickWith(-1, {CardOf(0, 7), CardOf(2, kRankThree), 53, CardOf(1, 9), CardOf(3, 4), 52});
    // An index outside the bottom picks the first card not picked.
    MsgPickInfo first = Pick(0, 9);
    EXPECT_EQ(first.nSeat, 0);
    EXPECT_EQ(first.nCounter, 0);
    EXPECT_EQ(first.nWait, 0);
    EXPECT_EQ(first.nIndex, 0);
    EXPECT_EQ(first.nCard, CardOf(0, 7));
    EXPECT_EQ(m_board.GetState().anTrick[0][0], CardOf(0, 7));
    EXPECT_EQ(m_board.GetState().anTrickCount[0], 1);
    EXPECT_EQ(m_board.m_dwBottomShown, 1u);
    auto prompts = m_board.CallsOf(QVBCB_SEND_ALL, MSG_S_PICK);
    ASSERT_EQ(prompts.size(), 2u);
    MsgPickInfo next = ParseCall<MsgPickInfo>(prompts[1], ParsePickInfo);
    EXPECT_EQ(next.nSeat, 1);
    EXPECT_EQ(next.nCounter, 1);
    EXPECT_EQ(next.nWait, 5);
    EXPECT_EQ(m_board.GetState().nActiveSeat, 1);

    // Seat 1 asks for the card already picked and gets the next one: a three.
    MsgPickInfo second = Pick(1, 0);
    EXPECT_EQ(second.nIndex, 1);
    EXPECT_EQ(m_board.GetState().nBanker, 1);
    EXPECT_EQ(m_board.GetState().nTrump, 2);
    EXPECT_EQ(m_board.GetState().nShowSeat, 1);
    EXPECT_EQ(m_board.GetState().nShowCount, 1);
    EXPECT_EQ(m_board.GetState().nShowSuit, 2);
    EXPECT_EQ(m_board.GetState().nSchedule, kScheduleBottom);
}

TEST_F(RefereePick, AfterFourPicksTheLowestCardDecides)
{
    EnterPickWith(-1, {CardOf(0, 9), 53, CardOf(3, 5), CardOf(1, 5), CardOf(2, 8), 52});
    Pick(0, 0);
    Pick(1, 1);
    Pick(2, 2);
    EXPECT_EQ(m_board.GetState().nSchedule, kSchedulePick);
    Pick(3, 3);
    // Seats 2 and 3 tie with a seven; the first of them decides.
    EXPECT_EQ(m_board.GetState().nBanker, 2);
    EXPECT_EQ(m_board.GetState().nTrump, 3);
    EXPECT_EQ(m_board.GetState().nSchedule, kScheduleBottom);
}

TEST_F(RefereePick, AKnownBankerPicksUntilACardThatIsNoJoker)
{
    EnterPickWith(2, {52, 53, CardOf(1, 0), CardOf(0, 4), 106, CardOf(3, 3)});
    EXPECT_EQ(m_board.GetState().nActiveSeat, 2);
    Pick(2, 0);
    EXPECT_EQ(m_board.GetState().nActiveSeat, 2);
    MsgPickInfo second = Pick(2, 1);
    EXPECT_EQ(second.nCounter, 1);
    EXPECT_EQ(m_board.GetState().nSchedule, kSchedulePick);
    EXPECT_EQ(m_board.GetState().anTrickCount[2], 2);
    Pick(2, 2);
    EXPECT_EQ(m_board.GetState().nBanker, 2);
    EXPECT_EQ(m_board.GetState().nTrump, 1);
    EXPECT_EQ(m_board.GetState().nSchedule, kScheduleBottom);
}

TEST_F(RefereeTable, ActionsOutOfTurnOrOutOfPhaseChangeNothing)
{
    // The pick is the active seat's; the others are refused (0). A request for another phase
    // is ignored (1). Each logs one line and leaves the block as it was.
    BoardStateBlock& s = m_board.State();
    s.nBanker = 1;
    m_board.SetSchedule(kSchedulePick);
    struct Case
    {
        DWORD dwCode;
        int nSeat;
        int nValue;
        INT_PTR nResult;
        const char* pszLog;
    } aCases[] = {
        {MSG_C_PICK, 0, 0, 0, "CQuonBoard::OnServerMsgPickCard,schedule=3,activeplayer=1,seat=0"},
        {MSG_C_READY, 2, 1, 1, "CQuonBoard::OnServerMsgReady,schedule=3,activeplayer=1,seat=2"},
        {MSG_C_DEAL_ACK, 3, -1, 1, "CQuonBoard::OnServerMsgDealCard,schedule=3,activeplayer=1,seat=3"},
    };
    for (const auto& c : aCases) {
        m_board.m_calls.clear();
        std::vector<BYTE> before = Snapshot();
        EXPECT_EQ(m_board.SendSeatValue(c.dwCode, c.nSeat, c.nValue), c.nResult) << c.pszLog;
        EXPECT_TRUE(m_board.Logged(c.pszLog)) << c.pszLog;
        EXPECT_EQ(Snapshot(), before) << c.pszLog;
        EXPECT_EQ(m_board.m_dwBottomShown, 0u);
    }
    m_board.m_calls.clear();
    EXPECT_EQ(m_board.SendShow(0, 1, 0, -1), 1);
    EXPECT_TRUE(m_board.Logged("CQuonBoard::OnServerMsgShowColor,schedule=3,activeplayer=1,seat=0"));

    // Before the deal a pick is out of phase too.
    CRefereeBoard fresh(quontest::ScratchFolder("fresh"), 1);
    EXPECT_EQ(fresh.SendSeatValue(MSG_C_PICK, 0, 0), 1);
    EXPECT_TRUE(fresh.Logged("CQuonBoard::OnServerMsgPickCard,schedule=0,activeplayer=-1,seat=0"));
    // A seat that is not the sender's is refused before any handler.
    std::vector<BYTE> msg;
    BuildSeatValueRequest(MSG_C_READY, {1, 1}, msg);
    EXPECT_EQ(fresh.Send(0, msg), 0);
    EXPECT_EQ(fresh.GetState().aSeat[1].dwFlags & kPlayerReady, 0u);
}

TEST_F(RefereeTable, TheScheduleSkipsWhatDoesNotApplyAndWrapsAfterTheGameOver)
{
    BoardStateBlock& s = m_board.State();
    // Trump known: the pick is skipped; nothing to pay: on to the bottom.
    s.nTrump = 2;
    m_board.SetSchedule(kSchedulePick);
    EXPECT_EQ(s.nSchedule, kScheduleBottom);
    // No cards to pay: the pay back is skipped.
    s.nPayCardCount = 0;
    m_board.SetSchedule(kSchedulePayBack);
    EXPECT_EQ(s.nSchedule, kScheduleBottom);
    s.nPayCardCount = 2;
    m_board.SetSchedule(kSchedulePayBack);
    EXPECT_EQ(s.nSchedule, kSchedulePayBack);
    // A dry bottom skips the set-joker phase.
    s.nDryBottom = 1;
    m_board.SetSchedule(kScheduleSetJoker);
    EXPECT_EQ(s.nSchedule, kScheduleTakeOut);
    // After the game over comes phase 0, which clears the game but keeps the match.
    s.nGamesPlayed = 3;
    s.anSeatLevel[1] = 5;
    s.nBanker = 1;
    m_board.SetSchedule(kScheduleGameOver + 1);
    EXPECT_EQ(s.nSchedule, kScheduleReset);
    EXPECT_EQ(s.nTrump, -1);
    EXPECT_EQ(s.nDryBottom, 0);
    EXPECT_EQ(s.nGamesPlayed, 3);
    EXPECT_EQ(s.anSeatLevel[1], 5);
    EXPECT_EQ(s.nBanker, 1);
    EXPECT_STREQ(s.aSeat[2].szName, "p2");

    // The client records the phase as given and tells its host.
    std::vector<DWORD> notified;
    struct Host
    {
        static int WINAPI Callback(BoardCallbackRecord* pRecord)
        {
            auto* pList = reinterpret_cast<std::vector<DWORD>*>(pRecord->lpParam);
            if (pRecord->dwCode == QVBN_SCHEDULE)
                pList->push_back(static_cast<DWORD>(pRecord->nValue));
            return 1;
        }
    };
    CQuonBoard client;
    client.Init(kBoardModeClient, &Host::Callback, reinterpret_cast<INT_PTR>(&notified), nullptr);
    client.State().nTrump = 2;
    notified.clear();
    client.SetSchedule(kSchedulePick);
    EXPECT_EQ(client.GetState().nSchedule, kSchedulePick);
    EXPECT_EQ(notified, std::vector<DWORD>{kSchedulePick});
}

}  // namespace
