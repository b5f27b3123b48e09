// The referee from the set-joker round to the game over, on boards put straight into a phase: the
// exchange rule and every refusal of the set-joker round, the free lead, the scoring rules, the
// game-over acknowledgement with the copy kept for returning players, and automatic play.
#include <string.h>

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

class RefereeFinish : public ::testing::Test
{
protected:
    RefereeFinish() : m_board(quontest::ScratchFolder("finish"), 7) {}

    std::vector<BYTE> Snapshot() const
    {
        const BYTE* p = reinterpret_cast<const BYTE*>(&m_board.GetState());
        return std::vector<BYTE>(p, p + sizeof(BoardStateBlock));
    }

    // Banker 0, trump suit 0, level 5 (the seven), the hands and the laid bottom as given.
    void Setup(const std::vector<std::vector<int>>& hands, const std::vector<int>& bottom)
    {
        BoardStateBlock& s = m_board.State();
        s.nBanker = 0;
        s.nTrump = 0;
        s.nLevel = 5;
        for (int nSeat = 0; nSeat < kSeatCount; nSeat++)
            m_board.SetSeatHand(nSeat, hands[nSeat]);
        for (int i = 0; i < kBottomSlots; i++)
            s.anBottom[i] = i < static_cast<int>(bottom.size()) ? bottom[i] : kCardNone;
        s.nBottomCount = static_cast<int>(bottom.size());
    }

    INT_PTR SetJoker(int nSeat, int nKind, std::vector<int> hand, std::vector<int> bottom, int nCount = -2)
    {
        MsgSetJokerRequest req = {nSeat, nKind, nCount == -2 ? static_cast<int>(hand.size()) : nCount, {}, {}};
        std::copy(hand.begin(), hand.end(), req.anHandCards);
        std::copy(bottom.begin(), bottom.end(), req.anBottomCards);
        std::vector<BYTE> msg;
        BuildSetJokerRequest(req, msg);
        return m_board.Send(nSeat, msg);
    }

    INT_PTR Play(int nSeat, int nPosition, const std::vector<int>& cards)
    {
        MsgTakeOutRequest req = {nSeat, nPosition, static_cast<int>(cards.size()), {}};
        std::copy(cards.begin(), cards.end(), req.anCards);
        std::vector<BYTE> msg;
        BuildTakeOutRequest(req, msg);
        return m_board.Send(nSeat, msg);
    }

    CRefereeBoard m_board;
};

}  // namespace

// ---- Set joker ----------------------------------------------------------------------------------

TEST_F(RefereeFinish, TheSetJokerRoundRefusesWhatTheExchangeRuleForbids)
{
    const std::vector<int> hand1 = {53, 107, 52, CardOf(1, 4), CardOf(2, 6)};
    const std::vector<int> bottom = {CardOf(0, 3), CardOf(3, 8), 106, CardOf(1, 9), CardOf(2, 2), CardOf(3, 11)};
    Setup({{CardOf(1, 1)}, hand1, {CardOf(2, 1)}, {CardOf(3, 1)}}, bottom);
    m_board.SetSchedule(kScheduleSetJoker);
    ASSERT_EQ(m_board.GetState().nActiveSeat, 1);
    auto prompt = ParseCall<MsgSetJokerInfo>(m_board.CallsOf(QVBCB_SEND_ALL, MSG_S_SET_JOKER).back(), ParseSetJokerInfo);
    EXPECT_EQ(prompt.nKind, 1);
    EXPECT_EQ(prompt.nWait, 30);
    EXPECT_EQ(prompt.nBottomCount, 0);

    struct Case
    {
        int nKind;
        std::vector<int> hand;
        std::vector<int> bottom;
        int nCount;
        const char* pszLog;
    };
    const Case cases[] = {
        {4, {}, {}, 0, "CQuonBoard::OnServerMsgSetJoker,seat=1,type=4,setjokercount=0"},
        {1, {53}, {CardOf(0, 3)}, 1, "CQuonBoard::OnServerMsgSetJoker,seat=1,type=1,setjokercount=1"},
        {3, {}, {}, 0, "CQuonBoard::OnServerMsgSetJoker,seat=1,type=3,setjokercount=0"},
        {3, {53, 107, 52, 161}, {-1, -1, -1, -1}, 4,
         "CQuonBoard::OnServerMsgSetJoker,seat=1,setjokercount=4,maxsetjokercount=3"},
        {3, {161}, {-1}, 1, "CQuonBoard::OnServerMsgSetJoker,hand no such card!"},
        {3, {CardOf(1, 4)}, {-1}, 1, "CQuonBoard::OnServerMsgSetJoker,count=1,BJcount=0,LJcount=0"},
        {3, {52}, {-1}, 1, "CQuonBoard::OnServerMsgSetJoker,BJcount=0,HandBJcount=2"},
        {3, {53, 52}, {-1, -1}, 2, "CQuonBoard::OnServerMsgSetJoker,BJcount=1,HandBJcount=2"},
        {3, {53}, {CardOf(0, 4)}, 1, "CQuonBoard::OnServerMsgSetJoker,bottom no such card!"},
        {3, {53}, {106}, 1, "CQuonBoard::OnServerMsgSetJoker,bottom no such card!"},
        {3, {53, 107}, {CardOf(0, 3), CardOf(0, 3)}, 2, "CQuonBoard::OnServerMsgSetJoker,bottom no such card!"},
    };
    for (const Case& c : cases) {
        m_board.m_calls.clear();
        std::vector<BYTE> before = Snapshot();
        EXPECT_EQ(SetJoker(1, c.nKind, c.hand, c.bottom, c.nCount), 0) << c.pszLog;
        EXPECT_TRUE(m_board.Logged(c.pszLog)) << c.pszLog;
        EXPECT_EQ(Snapshot(), before) << c.pszLog;
        EXPECT_EQ(m_board.SeatHand(1), hand1) << c.pszLog;
    }
    // A body shorter than its count says.
    std::vector<BYTE> msg;
    BuildSetJokerRequest({1, 3, 1, {53}, {CardOf(0, 3)}}, msg);
    msg[8 + 8] = 2;
    m_board.m_calls.clear();
    EXPECT_EQ(m_board.Send(1, msg), 0);
    EXPECT_TRUE(m_board.Logged("CQuonBoard::OnServerMsgSetJoker,seat=1,setjokercount=2,length=20"));

    // Two big jokers for the ten and the next card that is no joker; the turn goes on.
    m_board.m_calls.clear();
    ASSERT_EQ(SetJoker(1, 3, {53, 107}, {CardOf(3, 8), -1}), 1);
    auto result = ParseCall<MsgSetJokerInfo>(m_board.CallsOf(QVBCB_SEND_ALL, MSG_S_SET_JOKER).at(0), ParseSetJokerInfo);
    EXPECT_EQ(result.nSeat, 1);
    EXPECT_EQ(result.nKind, 3);
    EXPECT_EQ(result.nFlag, 2);
    ASSERT_EQ(result.nCount, 2);
    EXPECT_EQ(result.anBottomCards[0], CardOf(3, 8));
    EXPECT_EQ(result.anBottomCards[1], CardOf(0, 3));
    const BoardStateBlock& s = m_board.GetState();
    EXPECT_EQ(s.anBottom[1], 53);
    EXPECT_EQ(s.anBottom[0], 107);
    EXPECT_EQ(s.anTrickCount[1], 2);
    EXPECT_EQ(m_board.SeatHand(1).size(), hand1.size());
    EXPECT_EQ(s.nActiveSeat, 2);

    // Seat 2 holds no joker: a set is refused with the text for its kind, a pass goes on.
    m_board.m_calls.clear();
    EXPECT_EQ(SetJoker(2, 3, {}, {}, -1), 0);
    EXPECT_TRUE(m_board.Logged("CQuonBoard::OnServerMsgSetJoker,seat=2,type=3,no joker"));
    EXPECT_EQ(SetJoker(2, 3, {CardOf(2, 1)}, {-1}), 0);
    EXPECT_TRUE(m_board.Logged("CQuonBoard::OnServerMsgSetJoker,seat=2,no joker!"));
    EXPECT_EQ(SetJoker(2, 2, {}, {}, 0), 1);
    EXPECT_EQ(SetJoker(3, 1, {}, {}, 0), 1);
    EXPECT_EQ(s.nSchedule, kScheduleSetJoker);
    // Seat 0 is asked last; nothing left to take in the bottom refuses a set.
    m_board.SetSeatHand(0, {52, CardOf(1, 1)});
    m_board.State().anBottom[3] = m_board.State().anBottom[4] = m_board.State().anBottom[5] = 160;
    m_board.m_calls.clear();
    EXPECT_EQ(SetJoker(0, 3, {}, {}, -1), 0);
    EXPECT_TRUE(m_board.Logged("CQuonBoard::OnServerMsgSetJoker,not setjoker,nMaxSetJokerCount=0"));
    EXPECT_EQ(SetJoker(0, 2, {}, {}, 0), 1);
    EXPECT_EQ(s.nSchedule, kScheduleTakeOut);
    EXPECT_EQ(s.nActiveSeat, 0);
}

INT_PTR SendBottom(CRefereeBoard& board, int nSeat, const std::vector<int>& cards, int nCount)
{
    MsgBottomRequest req = {nSeat, nCount, {}};
    std::copy(cards.begin(), cards.end(), req.anCards);
    std::vector<BYTE> msg;
    BuildBottomRequest(req, msg);
    return board.Send(nSeat, msg);
}

TEST_F(RefereeFinish, TheBankerLaysTheBottomAndALaidBottomOfPointCardsIsOpen)
{
    const int nFive = CardOf(1, 3);
    const int nTen = CardOf(2, 8);
    Setup({{nFive, nTen, CardOf(1, 1), 53}, {CardOf(1, 2)}, {CardOf(2, 1)}, {CardOf(3, 1)}},
          {CardOf(1, 4), CardOf(2, 4)});
    m_board.SetSchedule(kScheduleBottom);
    const BoardStateBlock& s = m_board.GetState();
    ASSERT_EQ(s.nSchedule, kScheduleBottom);
    EXPECT_EQ(s.nDryBottom, 0);
    EXPECT_EQ(m_board.SeatHand(0).size(), 6u);
    // The banker's player gets the cards, every other player a masked copy.
    auto toPlayers = m_board.CallsOf(QVBCB_SEND_PLAYER, MSG_S_BOTTOM);
    ASSERT_EQ(toPlayers.size(), 4u);
    for (const auto& call : toPlayers) {
        auto info = ParseCall<MsgBottomInfo>(call, ParseBottomInfo);
        EXPECT_EQ(info.dwKind, 1u);
        EXPECT_EQ(info.nWait, 60);
        EXPECT_EQ(info.anCards[0], call.nValue == 0 ? CardOf(1, 4) : kCardNone);
    }

    struct Case
    {
        int nSeat;
        std::vector<int> cards;
        int nCount;
        const char* pszLog;
    };
    const Case cases[] = {
        {1, {CardOf(1, 2)}, 1, "CQuonBoard::OnServerMsgBottomCard,seat=1,but banker=0"},
        {0, {nFive}, 1, "CQuonBoard::OnServerMsgBottomCard,seat=0,bottomcardcount=1,but bottomcardcount=2"},
        {0, {nFive, 161}, 2, "CQuonBoard::OnServerMsgBottomCard,seat=0,no such card!"},
    };
    for (const Case& c : cases) {
        m_board.m_calls.clear();
        std::vector<BYTE> before = Snapshot();
        EXPECT_EQ(SendBottom(m_board, c.nSeat, c.cards, c.nCount), 0) << c.pszLog;
        EXPECT_TRUE(m_board.Logged(c.pszLog)) << c.pszLog;
        EXPECT_EQ(Snapshot(), before) << c.pszLog;
    }

    m_board.m_calls.clear();
    ASSERT_EQ(SendBottom(m_board, 0, {nFive, nTen}, 2), 1);
    EXPECT_EQ(s.anBottom[0], nFive);
    EXPECT_EQ(s.anBottom[1], nTen);
    EXPECT_EQ(m_board.SeatHand(0).size(), 4u);
    // Only point cards: the laid bottom goes to everybody, and the set-joker prompt shows it.
    auto open = m_board.CallsOf(QVBCB_SEND_ALL, MSG_S_BOTTOM);
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(ParseCall<MsgBottomInfo>(open[0], ParseBottomInfo).anCards[1], nTen);
    EXPECT_EQ(m_board.BottomCardForViewer(0, 2, 0), nFive);
    ASSERT_EQ(s.nSchedule, kScheduleSetJoker);
    auto prompt = ParseCall<MsgSetJokerInfo>(m_board.CallsOf(QVBCB_SEND_ALL, MSG_S_SET_JOKER).back(), ParseSetJokerInfo);
    EXPECT_EQ(prompt.nSeat, 1);
    EXPECT_EQ(prompt.nKind, 2);
    EXPECT_EQ(prompt.nWait, 10);
    ASSERT_EQ(prompt.nBottomCount, 2);
    EXPECT_EQ(prompt.anBottom[0], nFive);
    // Seat 1 holds no joker: nothing to set (flag 0, count 0).
    EXPECT_EQ(prompt.nFlag, 0);
    EXPECT_EQ(prompt.nCount, 0);
}

TEST_F(RefereeFinish, ASeatWithJokersAsksToSetAndIsShownTheBottomAlone)
{
    const std::vector<int> hand1 = {53, 52, CardOf(1, 4)};
    const std::vector<int> bottom = {CardOf(0, 3), CardOf(3, 8), 106};
    Setup({{CardOf(1, 1)}, hand1, {CardOf(2, 1)}, {CardOf(3, 1)}}, bottom);
    m_board.SetSchedule(kScheduleSetJoker);
    const BoardStateBlock& s = m_board.GetState();
    ASSERT_EQ(s.nActiveSeat, 1);

    // Kind 2 answering the kind-1 prompt asks to set: seat 1 alone gets the bottom, flag 1 and
    // the most it may set (two jokers, two plain bottom cards); the others a copy without cards.
    m_board.m_calls.clear();
    ASSERT_EQ(SetJoker(1, 2, {}, {}, 0), 1);
    EXPECT_TRUE(m_board.CallsOf(QVBCB_SEND_ALL, MSG_S_SET_JOKER).empty());
    auto toPlayers = m_board.CallsOf(QVBCB_SEND_PLAYER, MSG_S_SET_JOKER);
    ASSERT_EQ(toPlayers.size(), 4u);
    for (const auto& call : toPlayers) {
        auto offer = ParseCall<MsgSetJokerInfo>(call, ParseSetJokerInfo);
        EXPECT_EQ(offer.nSeat, 1);
        EXPECT_EQ(offer.nKind, 2);
        EXPECT_EQ(offer.nFlag, 1);
        EXPECT_EQ(offer.nCount, 2);
        EXPECT_EQ(offer.nWait, 30);
        EXPECT_EQ(offer.nBottomCount, call.nValue == 1 ? 3 : 0) << call.nValue;
        if (call.nValue == 1)
            EXPECT_EQ(offer.anBottom[1], CardOf(3, 8));
    }
    EXPECT_EQ(s.nActiveSeat, 1);
    EXPECT_EQ(s.nSetJokerCount, 2);

    // The exchange the seat chose; then seat 2, without jokers, passes with kind 2 as a decline.
    m_board.m_calls.clear();
    ASSERT_EQ(SetJoker(1, 3, {53}, {CardOf(3, 8)}), 1);
    EXPECT_EQ(s.anBottom[1], 53);
    EXPECT_EQ(s.nActiveSeat, 2);
    ASSERT_EQ(SetJoker(2, 2, {}, {}, 0), 1);
    EXPECT_EQ(s.nActiveSeat, 3);
    EXPECT_EQ(s.nSetJokerKind, 1);

    // A seat asked to decide (kind 2) declines with kind 2: its turn passes.
    m_board.SetSeatHand(3, {52, CardOf(3, 1)});
    ASSERT_EQ(SetJoker(3, 2, {}, {}, 0), 1);
    ASSERT_EQ(s.nActiveSeat, 3);
    ASSERT_EQ(s.nSetJokerKind, 2);
    ASSERT_EQ(SetJoker(3, 2, {}, {}, 0), 1);
    EXPECT_EQ(s.nActiveSeat, 0);
}

TEST_F(RefereeFinish, ADryBottomStaysWhereItIsAndSkipsTheSetJokerRound)
{
    // Jokers, twos and level cards are trumps whatever the suit.
    Setup({{CardOf(1, 1), CardOf(1, 4)}, {CardOf(1, 2)}, {CardOf(2, 1)}, {CardOf(3, 1)}}, {52, CardOf(2, 0), CardOf(3, 5)});
    m_board.SetSchedule(kScheduleBottom);
    const BoardStateBlock& s = m_board.GetState();
    EXPECT_EQ(s.nDryBottom, 1);
    EXPECT_EQ(m_board.SeatHand(0).size(), 2u);
    auto info = ParseCall<MsgBottomInfo>(m_board.CallsOf(QVBCB_SEND_PLAYER, MSG_S_BOTTOM).at(0), ParseBottomInfo);
    EXPECT_EQ(info.dwKind, 1u | kBottomKindDry);
    EXPECT_EQ(info.nWait, 30);
    m_board.m_calls.clear();
    EXPECT_EQ(SendBottom(m_board, 0, {CardOf(1, 1)}, 1), 0);
    EXPECT_TRUE(m_board.Logged("CQuonBoard::OnServerMsgBottomCard,seat=0,bottomcardcount=1,but dry"));
    ASSERT_EQ(SendBottom(m_board, 0, {}, 0), 1);
    EXPECT_EQ(s.nSchedule, kScheduleTakeOut);
    EXPECT_EQ(s.anBottom[0], 52);
}

// ---- Free lead ----------------------------------------------------------------------------------

TEST_F(RefereeFinish, ALeaderWithAllTheTrumpsPlaysOutTwentyFourAtATime)
{
    // Seat 0 holds 30 spades (the trump suit); the others hold plain cards without twos or sevens.
    std::vector<int> trumps;
    for (int nDeck = 0; nDeck < 3 && trumps.size() < 30; nDeck++) {
        for (int nRank = 0; nRank < kRanks && trumps.size() < 30; nRank++)
            trumps.push_back(CardOf(0, nRank, nDeck));
    }
    std::vector<std::vector<int>> hands = {trumps, {}, {}, {}};
    for (int nSeat = 1; nSeat < kSeatCount; nSeat++) {
        for (int nDeck = 0; nDeck < 3; nDeck++) {
            for (int nRank = 1; nRank < kRanks && hands[nSeat].size() < 30; nRank++) {
                if (nRank != 5)
                    hands[nSeat].push_back(CardOf(nSeat, nRank, nDeck));
            }
        }
        ASSERT_EQ(hands[nSeat].size(), 30u);
    }
    Setup(hands, {CardOf(1, 1, 2), CardOf(2, 1, 2), CardOf(3, 1, 2), CardOf(1, 2, 2), CardOf(2, 2, 2), CardOf(3, 2, 2)});
    m_board.SetSchedule(kScheduleTakeOut);
    ASSERT_EQ(m_board.GetState().nActiveSeat, 0);

    // Not free yet: four cards are too many for a lead.
    m_board.m_calls.clear();
    EXPECT_EQ(Play(0, 0, {trumps[0], trumps[1], trumps[2], trumps[3]}), 0);
    EXPECT_TRUE(m_board.Logged("CQuonBoard::OnServerMsgTakeOut,seat=0,count=4"));
    ASSERT_EQ(Play(0, 0, {trumps[12]}), 1);
    EXPECT_EQ(Play(1, 1, {hands[1][0], hands[1][1]}), 0);
    EXPECT_TRUE(m_board.Logged("CQuonBoard::OnServerMsgTakeOut,seat=1,count=2,first=0,firstcount=1"));
    for (int nSeat = 1; nSeat < kSeatCount; nSeat++)
        ASSERT_EQ(Play(nSeat, nSeat, {hands[nSeat][0]}), 1);

    // The leader won its own lead and nobody else holds a trump: the prompt grants the free lead.
    auto prompts = m_board.CallsOf(QVBCB_SEND_ALL, MSG_S_TAKE_OUT);
    auto prompt = ParseCall<MsgTakeOutInfo>(prompts.back(), ParseTakeOutInfo);
    EXPECT_EQ(prompt.nSeat, 0);
    EXPECT_EQ(prompt.nCount, -1);
    EXPECT_EQ(prompt.nPoints, 1);
    std::vector<int> rest = m_board.SeatHand(0);
    ASSERT_EQ(rest.size(), 29u);
    // More than a trick slot does not even parse; 24 is a lead.
    std::vector<BYTE> msg;
    MsgTakeOutRequest big = {0, 0, 24, {}};
    std::copy(rest.begin(), rest.begin() + 24, big.anCards);
    BuildTakeOutRequest(big, msg);
    std::vector<BYTE> longer = msg;
    longer[8 + 8] = 25;
    longer.insert(longer.end(), 4, 0);
    reinterpret_cast<int32_t*>(longer.data())[1] += 4;
    m_board.m_calls.clear();
    EXPECT_EQ(m_board.Send(0, longer), 0);
    EXPECT_TRUE(m_board.Logged("CQuonBoard::OnServerMsgTakeOut,seat=0,count=25,length=112"));
    ASSERT_EQ(m_board.Send(0, msg), 1);
    for (int nSeat = 1; nSeat < kSeatCount; nSeat++) {
        std::vector<int> cards = m_board.SeatHand(nSeat);
        cards.resize(24);
        ASSERT_EQ(Play(nSeat, nSeat, cards), 1);
    }
    // The flag stays for the rest of the hand.
    prompt = ParseCall<MsgTakeOutInfo>(m_board.CallsOf(QVBCB_SEND_ALL, MSG_S_TAKE_OUT).back(), ParseTakeOutInfo);
    EXPECT_EQ(prompt.nSeat, 0);
    EXPECT_EQ(prompt.nPoints, 1);
    ASSERT_EQ(Play(0, 0, m_board.SeatHand(0)), 1);
    for (int nSeat = 1; nSeat < kSeatCount; nSeat++)
        ASSERT_EQ(Play(nSeat, nSeat, m_board.SeatHand(nSeat)), 1);
    // The banker's side won every trick (and the last one): no points, the bottom does not count.
    const BoardStateBlock& s = m_board.GetState();
    EXPECT_EQ(s.nSchedule, kScheduleGameOver);
    EXPECT_EQ(s.nTrickPoints, 0);
    EXPECT_EQ(s.nBottomMultiplier, 0);
}
