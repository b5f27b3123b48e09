// The referee's pay and scoring on boards put straight into a phase: the checks of a pay, the
// server's choice, the scoring rules with their multipliers and the host's factor, the game-over
// acknowledgement with the copy kept for returning players, and automatic play for an absent seat.
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "QuonGTest.h"
#include "RefereeBoard.h"
#include "TestPaths.h"

namespace {

// Puts a referee board straight into one phase, drives it with client messages or host events, and
// compares its state, log lines and recorded calls with results worked out by hand. The state is
// filled first, because SetSchedule and FillGameOver work from what they find there. FillGameOver
// also writes the new banker, level and totals back, so a test that scores twice on one board has
// to fill the state again. Where calls or log lines are checked after one particular step, m_calls
// is cleared just before it.
int CardOf(int nSuit, int nRank, int nDeck = 0)
{
    return nDeck * kCardsPerDeck + nSuit * kRanks + nRank;
}

// Works on its own copy, so the caller's hand keeps its order. Used where the contents of a hand
// matter but not the order in which the board holds them.
std::vector<int> Sorted(std::vector<int> cards)
{
    std::sort(cards.begin(), cards.end());
    return cards;
}

// GoogleTest builds a new fixture for each TEST_F, so no state of m_board passes from one test to
// the next.
class RefereeScore : public ::testing::Test
{
protected:
    RefereeScore() : m_board(quontest::ScratchFolder("score"), 3) {}

    // nCount travels apart from the cards so that a test can claim a count of its own; -1 with no
    // cards asks the server to choose. The result is that of Send: 0 for a refused pay, 1 for an
    // accepted one. The copy has no bound of its own, so the list must fit in anCards.
    INT_PTR Pay(int nSeat, const std::vector<int>& cards, int nCount)
    {
        MsgPayRequest req = {nSeat, nCount, {}};
        std::copy(cards.begin(), cards.end(), req.anCards);
        std::vector<BYTE> msg;
        BuildPayRequest(req, msg);
        return m_board.Send(nSeat, msg);
    }

    // A game ready to be scored: banker 0, every level 2, the bottom and p as given.
    void ScoreSetup(int p, bool bLast, const std::vector<int>& bottom, bool bDry = false)
    {
        BoardStateBlock& s = m_board.State();
        s.nBanker = 0;
        s.nLevel = 2;
        for (int32_t& nLevel : s.anSeatLevel)
            nLevel = 2;
        s.nOpposingTotal = p;
        s.nDryBottom = bDry ? 1 : 0;
        s.nBottomCount = static_cast<int>(bottom.size());
        // Every slot is written, those past the list with kCardNone, so no card of an earlier
        // set-up stays in the bottom.
        for (int i = 0; i < kBottomSlots; i++)
            s.anBottom[i] = i < static_cast<int>(bottom.size()) ? bottom[i] : kCardNone;
        m_board.m_bLastTrickBanker = bLast ? TRUE : FALSE;
    }

    CRefereeBoard m_board;
};

// Rank r is the face r + 2 (rank 7 is the nine, rank 12 the ace), so these are sixes and eights of
// three suits. With no joker among them, the bottom adds nothing to the level rise or the pay
// count.
const std::vector<int> kPlainBottom = {CardOf(1, 4), CardOf(2, 4), CardOf(3, 4), CardOf(1, 6), CardOf(2, 6), CardOf(3, 6)};

}  // namespace

TEST_F(RefereeScore, APayGivesTheHighestCardsAndThePayBackIsFree)
{
    BoardStateBlock& s = m_board.State();
    s.nBanker = 0;
    s.nTrump = 0;
    s.nLevel = 5;
    // Seat 1 owes seat 0 two cards. These fields must be set before SetSchedule, which takes the
    // active seat and the announced count from them.
    s.nPayPlayer = 1;
    s.nPayBackPlayer = 0;
    s.nPayCardCount = 2;
    const int nAce = CardOf(1, 12);
    const int nKing = CardOf(1, 11);   // a point card: lowest by variant 2
    const std::vector<int> hand1 = {53, CardOf(0, 7), nAce, CardOf(1, 4), nKing};
    // A jack, a five, a four and a ten: two point cards among four, so that the choice of the
    // pay-back further down can be told from simply taking the lowest ranks.
    m_board.SetSeatHand(0, {CardOf(2, 9), CardOf(2, 3), CardOf(3, 2), CardOf(3, 8)});
    m_board.SetSeatHand(1, hand1);
    m_board.SetSchedule(kSchedulePay);
    ASSERT_EQ(s.nSchedule, kSchedulePay);
    EXPECT_EQ(s.nActiveSeat, 1);
    auto info = ParseCall<MsgPayInfo>(m_board.CallsOf(QVBCB_SEND_ALL, MSG_S_PAY_INFO).at(0), ParsePayInfo);
    EXPECT_EQ(info.nKind, 0);
    EXPECT_EQ(info.nPayCardCount, 2);

    struct Case
    {
        int nSeat;
        std::vector<int> cards;
        int nCount;
        const char* pszLog;
    };
    // Each row breaks one rule and keeps those tested by the rows before it: the wrong seat, three
    // cards instead of two, a card not in the hand (161 is the big joker of the third deck, 2 * 54
    // + 53), and an ace paid while the higher nine of trumps, code 7, is held back.
    const Case cases[] = {
        {2, {}, -1, "CQuonBoard::OnServerMsgPay,schedule=4,activeplayer=1,seat=2"},
        {1, {53, nAce, nKing}, 3, "CQuonBoard::OnServerMsgPay,seat=1,count=3"},
        {1, {53, 161}, 2, "CQuonBoard::OnServerMsgPay,seat=1,no such card!"},
        {1, {53, nAce}, 2, "CQuonBoard::OnServerMsgPay,seat=1,card=7 is not paid but higher"},
    };
    for (const Case& c : cases) {
        m_board.m_calls.clear();
        EXPECT_EQ(Pay(c.nSeat, c.cards, c.nCount), 0) << c.pszLog;
        EXPECT_TRUE(m_board.Logged(c.pszLog)) << c.pszLog;
        // Compared unsorted: a refused pay must leave even the order of the hand as it was.
        EXPECT_EQ(m_board.SeatHand(1), hand1);
    }
    // The body is seat, n, n cards: 8 + 4n.
    std::vector<BYTE> msg;
    BuildPayRequest({1, 2, {53, CardOf(0, 7)}}, msg);
    EXPECT_EQ(msg.size(), 8u + 16u);
    std::vector<BYTE> shorter(msg.begin(), msg.end() - 4);
    // The second word of the message is its body length. It is lowered with the cut, from 16 to
    // 12, so the message agrees with itself and only the count of 2, which needs 16 bytes, is at
    // odds with the length.
    reinterpret_cast<int32_t*>(shorter.data())[1] -= 4;
    m_board.m_calls.clear();
    EXPECT_EQ(m_board.Send(1, shorter), 0);
    EXPECT_TRUE(m_board.Logged("CQuonBoard::OnServerMsgPay,seat=1,count=2,length=12"));

    // The big joker and the nine of trumps are the highest.
    m_board.m_calls.clear();
    ASSERT_EQ(m_board.Send(1, msg), 1);
    EXPECT_EQ(Sorted(m_board.SeatHand(1)), Sorted({nAce, CardOf(1, 4), nKing}));
    EXPECT_EQ(m_board.SeatHand(0).size(), 6u);
    auto paid = ParseCall<MsgPayResult>(m_board.CallsOf(QVBCB_SEND_ALL, MSG_S_PAY).at(0), ParsePayResult);
    EXPECT_EQ(paid.nKind, 1);
    EXPECT_EQ(paid.nWait, 2);
    ASSERT_EQ(s.nSchedule, kSchedulePayBack);
    EXPECT_EQ(s.nActiveSeat, 0);

    // The server pays back the lowest cards by variant 1: the point cards stay.
    ASSERT_EQ(Pay(0, {}, -1), 1);
    // Seat 0 now holds the five, ten, four and jack plus the big joker and the nine of trumps. The
    // five and ten are points and stay, so the four and the jack go back.
    EXPECT_EQ(Sorted(m_board.SeatHand(1)), Sorted({nAce, CardOf(1, 4), nKing, CardOf(3, 2), CardOf(2, 9)}));
    EXPECT_EQ(s.nSchedule, kScheduleBottom);
}

TEST_F(RefereeScore, TheScoringRulesFillTheGameOver)
{
    struct Case
    {
        const char* pszName;
        int p;
        bool bLast;
        std::vector<int> bottom;
        bool bDry;
        DWORD dwFlags;
        int nQLevel;        // level of seats 1 and 3 before
        int r;
        int nBanker;
        int nLevel;
        int bSeriesEnd;
        int s;
        int nStake0;
        int nStake1;
    };
    const std::vector<int> jokers = {52, 53, CardOf(1, 4), CardOf(2, 4), CardOf(3, 4), CardOf(1, 6)};
    // The big joker of each deck, 54 * deck + 53. Like the other lists it has six cards, which the
    // fixed nBottomCount of 6 below relies on.
    const std::vector<int> bigs = {53, 107, 161, CardOf(2, 4), CardOf(3, 4), CardOf(1, 6)};
    // In the rows that go on, the winners' stake is 3 * r + s, plus 1 when the opponents win: 3 *
    // 4 + 5 = 17 for the banker's side with jokers, 3 * 4 + 3 + 1 = 16 for the opponents. A series
    // end pays 50 whatever r and s are. The jokers 52 and 53 add 3 to both r and s when the
    // banker's side takes the last trick; a dry bottom takes that away again, giving r = 1, s = 2
    // and a stake of 5.
    const Case cases[] = {
        {"no points: the series ends, fixed stake", 0, true, kPlainBottom, false, 0, 2, 1, -1, 1, 1, 8, 50, -50},
        {"the banker's side holds", 60, false, kPlainBottom, false, 0, 2, 0, 2, 2, 0, 2, 2, -2},
        {"the banker's side took the last trick", 60, true, jokers, false, 0, 2, 4, 2, 6, 0, 5, 17, -17},
        {"the opponents win with jokers below", 130, false, jokers, false, 0, 2, 4, 1, 6, 0, 3, -16, 16},
        {"the opponents win at level one", 130, false, jokers, false, 0, 1, 0, 1, 1, 0, 3, -4, 4},
        {"three big jokers below end the series", 200, false, bigs, false, 0, 2, 7, -1, 1, 1, 11, -50, 50},
        {"the level cap", 130, false, jokers, false, 2, 7, 1, 1, 8, 0, 3, -7, 7},
        {"score mode counts the jokers always", 60, false, jokers, false, 1, 2, 0, 2, 2, 0, 5, 5, -5},
        {"a dry bottom", 60, true, jokers, true, 0, 2, 1, 2, 3, 0, 2, 5, -5},
    };
    for (const Case& c : cases) {
        // A new board for each row, since scoring adds to totals and counters; the checks for a
        // total equal to the stake and for one game played hold only for a first game.
        CRefereeBoard board(quontest::ScratchFolder("score"), 3);
        BoardStateBlock& s = board.State();
        s.nBanker = 0;
        s.nLevel = 2;
        s.anSeatLevel[0] = s.anSeatLevel[2] = 2;
        s.anSeatLevel[1] = s.anSeatLevel[3] = c.nQLevel;
        s.nOpposingTotal = c.p;
        s.nDryBottom = c.bDry ? 1 : 0;
        s.nBottomCount = 6;
        std::copy(c.bottom.begin(), c.bottom.end(), s.anBottom);
        board.m_bLastTrickBanker = c.bLast ? TRUE : FALSE;
        board.m_dwScoreFlags = c.dwFlags;
        GameOverBody body = {};
        board.FillGameOver(body);
        EXPECT_EQ(body.nLevelRise, c.r) << c.pszName;
        EXPECT_EQ(body.nNewBanker, c.nBanker) << c.pszName;
        EXPECT_EQ(body.nNewLevel, c.nLevel) << c.pszName;
        EXPECT_EQ(body.nSeriesEnded, c.bSeriesEnd) << c.pszName;
        EXPECT_EQ(body.nPayCount, c.s) << c.pszName;
        EXPECT_EQ(body.anStake[0], c.nStake0) << c.pszName;
        EXPECT_EQ(body.anStake[2], c.nStake0) << c.pszName;
        EXPECT_EQ(body.anStake[1], c.nStake1) << c.pszName;
        EXPECT_EQ(body.anTotalScore[1], c.nStake1) << c.pszName;
        EXPECT_EQ(s.aSeat[1].nTotalScore, c.nStake1) << c.pszName;
        // The state itself has moved on to the next game: to seat 2, the partner, when the
        // banker's side holds, to seat 1 when the opponents win, and to -1 when the series ends.
        EXPECT_EQ(s.nBanker, c.nBanker) << c.pszName;
        EXPECT_EQ(s.nLevel, c.nLevel) << c.pszName;
        EXPECT_EQ(body.nGamesPlayed, 1) << c.pszName;
        EXPECT_EQ(body.nSeriesDone, c.bSeriesEnd) << c.pszName;
        EXPECT_EQ(body.nSeriesGames, c.bSeriesEnd ? 0 : 1) << c.pszName;
        EXPECT_EQ(s.nSeriesStart, c.bSeriesEnd) << c.pszName;
        EXPECT_EQ(body.nNextWait, 30) << c.pszName;
        // A finished series leaves no debt: the rows with s = 8 and s = 11 still report that count
        // in the body, but the state carries 0 cards and there is no payer.
        if (c.bSeriesEnd || c.s == 0) {
            EXPECT_EQ(body.nNextPayPlayer, -1) << c.pszName;
            EXPECT_EQ(s.nPayCardCount, c.bSeriesEnd ? 0 : c.s) << c.pszName;
        } else {
            EXPECT_EQ(body.nNextPayBackPlayer, c.nBanker) << c.pszName;
            // The payer is the seat before the new banker; adding 3 instead of subtracting 1 keeps
            // the remainder from going negative. Banker 2 gives payer 1, banker 1 gives payer 0.
            EXPECT_EQ(body.nNextPayPlayer, (c.nBanker + 3) % kSeatCount) << c.pszName;
            EXPECT_EQ(s.nPayCardCount, c.s) << c.pszName;
        }
    }
}

TEST_F(RefereeScore, MultipliersAndTheHostsFactorApplyToTheStakes)
{
    // Options 8-10: from game 1 on positive stakes x3, the others x2; the host doubles everything.
    ASSERT_EQ(m_board.OnEvent(QVBE_OPTION, 1000, 0, reinterpret_cast<INT_PTR>("0 0 0 0 0 0 0 0 1 3 2")), 1);
    m_board.State().nGamesPlayed = 1;
    m_board.m_dFactor = 2.0;
    ScoreSetup(60, false, kPlainBottom);
    GameOverBody body = {};
    m_board.FillGameOver(body);
    EXPECT_EQ(body.anBaseStake[0], 2);
    EXPECT_EQ(body.anBaseStake[1], -2);
    // 2 * 3 * 2 = 12 for the winners and -2 * 2 * 2 = -8 for the losers, so stakes need not add up
    // to zero after the multipliers. anBaseStake keeps the value before them.
    EXPECT_EQ(body.anStake[0], 12);
    EXPECT_EQ(body.anStake[1], -8);
    EXPECT_EQ(m_board.CallsOf(QVBCB_SCORE_FACTOR).size(), 4u);
    EXPECT_EQ(m_board.GetState().aSeat[0].nWins, 1);
    EXPECT_EQ(m_board.GetState().aSeat[1].nLosses, 1);

    // Option 6-7: once a rising level reaches 4, positive stakes x5, once per series.
    CRefereeBoard board(quontest::ScratchFolder("score"), 3);
    ASSERT_EQ(board.OnEvent(QVBE_OPTION, 6, 6, 0), 1);
    ASSERT_EQ(board.OnEvent(QVBE_OPTION, 7, 5, 0), 1);
    for (int nGame = 0; nGame < 2; nGame++) {
        // Scoring the first game raised the levels and moved the banker, so both games are set
        // back to the same start. What the board remembers of the multiplier being spent is then
        // the one thing that differs between them.
        BoardStateBlock& s = board.State();
        s.nBanker = 0;
        s.nLevel = 3;
        for (int32_t& nLevel : s.anSeatLevel)
            nLevel = 3;
        s.nOpposingTotal = 60;
        s.nBottomCount = 6;
        std::copy(kPlainBottom.begin(), kPlainBottom.end(), s.anBottom);
        board.m_bLastTrickBanker = TRUE;   // r = 1: seats 0 and 2 reach level 4
        GameOverBody b = {};
        board.FillGameOver(b);
        EXPECT_EQ(b.anBaseStake[0], 3 + 2);
        // 5 * 5 = 25 in the first game. The second reaches level 4 again within the same series
        // and gets the plain 5.
        EXPECT_EQ(b.anStake[0], nGame == 0 ? 25 : 5) << nGame;
        EXPECT_EQ(b.anStake[1], -5) << nGame;
    }
}

TEST_F(RefereeScore, TheGameOverIsAcknowledgedOnceAndKeptForReturningPlayers)
{
    // Event 10024 asks for the kept game over; before any game has been scored the answer is -1.
    EXPECT_EQ(m_board.OnEvent(10024, 0, 0, 0), -1);
    ScoreSetup(60, false, kPlainBottom);
    // Entering the phase does the whole job at once: it scores the game, tells the host, sends the
    // result to the seats and saves it to the history.
    m_board.SetSchedule(kScheduleGameOver);
    const BoardStateBlock& s = m_board.GetState();
    ASSERT_EQ(s.nSchedule, kScheduleGameOver);
    EXPECT_EQ(m_board.CallsOf(QVBCB_GAME_STATE).size(), 1u);
    auto sent = m_board.CallsOf(QVBCB_SEND_ALL, MSG_S_GAME_OVER);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(m_board.CallsOf(QVBCB_SAVE_HISTORY, MSG_S_GAME_OVER).size(), 1u);
    void* pOut = nullptr;
    // The address of the kept message comes back twice, as the result and through the last
    // argument. That argument may be 0, as in the calls at the end of this test.
    INT_PTR nKept = m_board.OnEvent(10024, 2, 0, reinterpret_cast<INT_PTR>(&pOut));
    ASSERT_NE(nKept, 0);
    EXPECT_EQ(reinterpret_cast<void*>(nKept), pOut);
    EXPECT_EQ(memcmp(pOut, sent[0].msg.data(), sent[0].msg.size()), 0);

    // Another game number is not this game's answer.
    m_board.m_calls.clear();
    EXPECT_EQ(m_board.SendSeatValue(MSG_C_GAME_OVER_ACK, 1, 5), 1);
    EXPECT_TRUE(m_board.Logged("CQuonBoard::OnServerMsgGameOverAck,seat=1,game=5,but game=1"));
    EXPECT_EQ(s.nSchedule, kScheduleGameOver);
    // One seat's answer with the right game number is enough to leave the phase; the board does
    // not wait for the other three.
    ASSERT_EQ(m_board.SendSeatValue(MSG_C_GAME_OVER_ACK, 1, 1), 1);
    EXPECT_EQ(s.nSchedule, kScheduleReset);
    auto words = m_board.CallsOf(QVBCB_SEND_ALL, MSG_S_CONTINUE);
    ASSERT_EQ(words.size(), 1u);
    EXPECT_EQ(ParseCall<MsgContinue>(words[0], ParseContinue).nContinue, 1);
    EXPECT_EQ(m_board.CallsOf(QVBCB_GAME_OVER_ACK).size(), 1u);
    EXPECT_EQ(m_board.CallsOf(QVBCB_GAME_OVER_ACK2).size(), 1u);
    EXPECT_EQ(m_board.FindPlayerAtSeat(0)->nTotalScore, 2);
    EXPECT_EQ(m_board.FindPlayerAtSeat(1)->nTotalScore, -2);
    // Later answers are too late; a seat not ready yet still gets the game over.
    EXPECT_EQ(m_board.SendSeatValue(MSG_C_GAME_OVER_ACK, 2, 1), 1);
    EXPECT_EQ(m_board.CallsOf(QVBCB_GAME_OVER_ACK).size(), 1u);
    EXPECT_EQ(m_board.OnEvent(10024, 2, 0, 0), nKept);
    // Becoming ready ends the seat's claim to the old result: the same question now gives 0
    // instead of the kept address.
    ASSERT_EQ(m_board.SendSeatValue(MSG_C_READY, 2, 0), 1);
    EXPECT_EQ(m_board.OnEvent(10024, 2, 0, 0), 0);
}

TEST_F(RefereeScore, AnAbsentSeatIsPlayedAtOnceUnlessEverySeatIsAbsent)
{
    // Nobody has shown: the pick starts with seat 0, who goes into trusteeship.
    BoardStateBlock& s = m_board.State();
    s.nBottomCount = 6;
    std::copy(kPlainBottom.begin(), kPlainBottom.end(), s.anBottom);
    m_board.SetSchedule(kSchedulePick);
    ASSERT_EQ(s.nActiveSeat, 0);
    m_board.m_calls.clear();
    ASSERT_EQ(m_board.OnEvent(QVBE_TRUSTEE, 0, 1, reinterpret_cast<INT_PTR>("p0")), 1);
    auto picks = m_board.CallsOf(QVBCB_SEND_ALL, MSG_S_PICK);
    // The pick made for seat 0 and the prompt for seat 1 are both MSG_S_PICK, so one turn played
    // by the server gives two messages.
    ASSERT_EQ(picks.size(), 2u);
    EXPECT_EQ(ParseCall<MsgPickInfo>(picks[0], ParsePickInfo).nSeat, 0);
    EXPECT_EQ(ParseCall<MsgPickInfo>(picks[0], ParsePickInfo).nIndex, 0);
    EXPECT_EQ(s.nActiveSeat, 1);
    // Seats 1 and 2 go too; seat 3 is left, so the server picks for 1 and 2 as their turns come.
    ASSERT_EQ(m_board.OnEvent(QVBE_TRUSTEE, 2, 1, reinterpret_cast<INT_PTR>("p2")), 1);
    EXPECT_EQ(s.nActiveSeat, 1);
    ASSERT_EQ(m_board.OnEvent(QVBE_TRUSTEE, 1, 1, reinterpret_cast<INT_PTR>("p1")), 1);
    EXPECT_EQ(s.nActiveSeat, 3);
    // The calls were not cleared in between: two from seat 0's turn, then pick and prompt for seat
    // 1 and again for seat 2, 2 + 4 = 6.
    EXPECT_EQ(m_board.CallsOf(QVBCB_SEND_ALL, MSG_S_PICK).size(), 6u);
    // The last one too: the server plays for nobody and says so with flags 0.
    m_board.m_calls.clear();
    ASSERT_EQ(m_board.OnEvent(QVBE_TRUSTEE, 3, 1, reinterpret_cast<INT_PTR>("p3")), 1);
    EXPECT_EQ(s.nActiveSeat, 3);
    EXPECT_TRUE(m_board.CallsOf(QVBCB_SEND_ALL, MSG_S_PICK).empty());
    auto states = m_board.CallsOf(QVBCB_SERVER_PLAYER_STATE);
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(states.back().byFlag, 0);
}

TEST_F(RefereeScore, ALevelMatchEndsAtItsTargetOrWithTheSeries)
{
    // Option 1 = 6: until a side reaches level 4.
    ASSERT_EQ(m_board.OnEvent(QVBE_OPTION, 1, 6, 0), 1);
    ScoreSetup(60, true, kPlainBottom);   // the banker's side rises from 2 to 3
    GameOverBody body = {};
    m_board.FillGameOver(body);
    EXPECT_EQ(body.nMatchOver, 0);
    EXPECT_EQ(body.nNextWait, 30);
    ScoreSetup(60, true, kPlainBottom);
    // Has to follow ScoreSetup, which puts the levels back to 2. The rise starts from the seat's
    // own level, 3 + 1 = 4, and not from nLevel, which is still 2.
    m_board.State().anSeatLevel[0] = m_board.State().anSeatLevel[2] = 3;
    m_board.FillGameOver(body);
    EXPECT_EQ(body.anLevel[0], 4);
    EXPECT_EQ(body.nMatchOver, 1);
    EXPECT_EQ(body.nNextWait, -1);
    // A series that ends (no points at all) ends the level match too, although every level is 1 again.
    CRefereeBoard board(quontest::ScratchFolder("score"), 3);
    ASSERT_EQ(board.OnEvent(QVBE_OPTION, 1, 6, 0), 1);
    board.State().nBanker = 0;
    // No points for the opponents is enough by itself to end the series.
    board.State().nOpposingTotal = 0;
    board.State().nBottomCount = 6;
    std::copy(kPlainBottom.begin(), kPlainBottom.end(), board.State().anBottom);
    board.FillGameOver(body);
    EXPECT_EQ(body.nSeriesEnded, 1);
    EXPECT_EQ(body.nMatchOver, 1);
    EXPECT_EQ(board.GetState().nMatchOver, 1);
}

TEST_F(RefereeScore, AQueryFromInsideACallbackDoesNotPlayForAnAbsentSeat)
{
    // Seat 1 is offline; the host asks for the last game over while the pick prompt for seat 0 goes
    // out. The server plays for seat 1 only after the outermost event, in the order of the messages.
    struct QueryingBoard : CRefereeBoard
    {
        using CRefereeBoard::CRefereeBoard;
        static int WINAPI Query(BoardCallbackRecord* pRecord)
        {
            // lpParam is the board address handed to Init below; a static callback has no other
            // way to its object.
            auto* pBoard = reinterpret_cast<QueryingBoard*>(pRecord->lpParam);
            if (pRecord->dwCode == QVBCB_SEND_ALL)
                pBoard->OnEvent(10024, 0, 0, 0);
            // The message is passed on only after the query has returned. If the query played for
            // seat 1, that pick would be recorded ahead of the prompt that led to it, and the
            // order checked at the end would not hold.
            return CRefereeBoard::Callback(pRecord);
        }
    };
    QueryingBoard board(quontest::ScratchFolder("score"), 3);
    board.Init(kBoardModeServer, &QueryingBoard::Query, reinterpret_cast<INT_PTR>(&board), nullptr);
    for (int nSeat = 0; nSeat < kSeatCount; nSeat++) {
        BoardPlayerInfo info = {};
        info.dwUserID = 100 + nSeat;
        info.byIdentify = 1;
        info.bySeat = static_cast<BYTE>(nSeat);
        // Gives the names p0 to p3. The zeroed record ends the string, and the offline event below
        // names its player in the same way.
        info.szName[0] = 'p';
        info.szName[1] = static_cast<char>('0' + nSeat);
        board.OnEvent(QVBE_PLAYER_ADD, 0, 0, reinterpret_cast<INT_PTR>(&info));
    }
    ASSERT_EQ(board.OnEvent(QVBE_OFFLINE, 1, 1, reinterpret_cast<INT_PTR>("p1")), 1);
    board.State().nBottomCount = 6;
    std::copy(kPlainBottom.begin(), kPlainBottom.end(), board.State().anBottom);
    board.SetSchedule(kSchedulePick);
    // Drops the prompt for seat 0 sent on entering the phase, so that counting starts with seat
    // 0's own pick.
    board.m_calls.clear();
    ASSERT_EQ(board.SendSeatValue(MSG_C_PICK, 0, 0), 1);
    auto picks = board.CallsOf(QVBCB_SEND_ALL, MSG_S_PICK);
    ASSERT_EQ(picks.size(), 4u);
    std::vector<int> seats;
    for (const auto& call : picks)
        seats.push_back(ParseCall<MsgPickInfo>(call, ParsePickInfo).nSeat);
    // Seat 0's pick, the prompt for seat 1, seat 1's pick by the server, the prompt for seat 2.
    EXPECT_EQ(seats, (std::vector<int>{0, 1, 1, 2}));
    // Seat 0 took index 0, so the server takes the next card of the bottom for seat 1.
    EXPECT_EQ(ParseCall<MsgPickInfo>(picks[2], ParsePickInfo).nIndex, 1);
}
