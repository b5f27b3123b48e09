// The card rules: codes, weights, points, lead and follow validity, trick winners and the automatic
// choice. The rule sources are compiled into this test.
#include <algorithm>
#include <random>
#include <vector>

#include "QuonGTest.h"
#include "board/CardRules.h"

namespace {

// A card of suit s and rank r from deck d.
int C(int s, int r, int d = 0)
{
    // Each suit takes 13 codes and each deck 54, so C(1, 3, 1) is 54 + 13 + 3 = 70.
    return d * kCardsPerDeck + s * kRanks + r;
}
// The small joker has code 52 in the first deck, 106 in the second and 160 in the third.
int SJ(int d = 0)
{
    return d * kCardsPerDeck + kSmallJoker;
}
int BJ(int d = 0)
{
    return d * kCardsPerDeck + kBigJoker;
}

const int kTrump = 0;   // suit 0 is trump in most cases below
// Ranks count from the two as 0, so 5 is the seven and 12 the ace.
const int kLevel = 5;   // the sevens are the level

}  // namespace

TEST(CardCodes, EveryDeckAndJokerCodesAndDecodes)
{
    for (int d = 0; d < kMaxDecks; d++) {
        for (int c = 0; c < kCardsPerDeck; c++) {
            // Covers the complete range of valid codes, deck after deck.
            int nCard = d * kCardsPerDeck + c;
            CardRecord rec;
            MakeCardRecord(nCard, rec);
            EXPECT_EQ(rec.nCard, nCard);
            // Plain cards split by 13: code 70 is face 16 in its deck, which is suit 1, rank 3. A
            // joker has neither, so its face code stands in both fields.
            if (c < 52) {
                EXPECT_EQ(rec.nSuit, c / 13) << nCard;
                EXPECT_EQ(rec.nRank, c % 13) << nCard;
            } else {
                EXPECT_EQ(rec.nSuit, c) << nCard;
                EXPECT_EQ(rec.nRank, c) << nCard;
            }
            EXPECT_EQ(rec.nWeight, 0);
            EXPECT_EQ(rec.nFlag, 0);
            // The way back yields the face alone. The deck is not part of suit and rank, so code
            // 70 comes back as 16.
            EXPECT_EQ(CardIdFromSuitRank(rec.nSuit, rec.nRank), c);
            EXPECT_TRUE(IsSameFace(nCard, c));
        }
    }
    EXPECT_EQ(CardSuitOf(52), kSmallJoker);
    EXPECT_EQ(CardSuitOf(106), kSmallJoker);
    EXPECT_EQ(CardSuitOf(160), kSmallJoker);
    EXPECT_FALSE(IsSameFace(C(1, 3), C(2, 3)));

    CardRecord rec;
    // One below the range, the first code above it and one far out. None may be taken for a real
    // card: suit, rank and weight are -1, and the card is not trump.
    for (int nBad : {-1, kMaxDeckCards, 100000}) {
        MakeCardRecord(nBad, rec);
        EXPECT_EQ(rec.nSuit, -1);
        EXPECT_EQ(rec.nRank, -1);
        EXPECT_FALSE(IsTrumpClass(nBad, kTrump, kLevel));
        EXPECT_EQ(OrderWeight(nBad, 1, kTrump, kLevel), -1);
    }
}

TEST(CardPoints, FivesTensAndKingsMakeOneHundredPerDeck)
{
    std::vector<int> deck;
    for (int c = 0; c < kCardsPerDeck; c++)
        deck.push_back(c + 2 * kCardsPerDeck);
    EXPECT_EQ(SumCardPoints(deck.data(), (int)deck.size()), 100);
    EXPECT_EQ(CardPoints(C(2, kRankFive)), 5);
    EXPECT_EQ(CardPoints(C(3, kRankTen, 1)), 10);
    EXPECT_EQ(CardPoints(C(0, kRankKing, 2)), 10);
    EXPECT_EQ(CardPoints(BJ()), 0);

    int anOut[4] = {};
    const int anCards[] = {C(0, kRankFive), C(1, 2), C(2, kRankKing), C(3, kRankTen)};
    // Starts at count 0 with room for 2. The five goes in, the second card carries no points, the
    // king fills the last place and the ten is left out. The result is the new count.
    EXPECT_EQ(AppendPointCards(anCards, 4, anOut, 0, 2), 2);  // stops at the capacity
    EXPECT_EQ(anOut[0], C(0, kRankFive));
    EXPECT_EQ(anOut[1], C(2, kRankKing));
}

struct WeightCase
{
    int nCard;
    int nVariant;
    // -1 means that there is no trump suit.
    int nTrump;
    int nLevel;
    int nWeight;
};

TEST(OrderWeights, TableOfVariantsTrumpsAndLevels)
{
    // In variant 0 a suit's order is added to 70 for a level card and to 60 for a two, and
    // multiplied by 13 for the rest. With trump 0 the orders of suits 0, 1 and 2 are 3, 0 and 1,
    // so the level card of suit 0 weighs 73, the two of suit 2 weighs 61, and C(0, 9) weighs 9 +
    // 39 = 48. Variants 1 and 2 lift that trump card to 59 instead.
    const WeightCase cases[] = {
        // variant 0: suit bands by the trump suit, jokers 80/81, level 70+, twos 60+
        {SJ(), 0, 0, 5, 80},
        {BJ(2), 0, 0, 5, 81},
        {C(0, 5), 0, 0, 5, 73},   // level card of the trump suit: order 3
        {C(1, 5), 0, 0, 5, 70},
        {C(0, 0), 0, 0, 5, 63},
        {C(2, 0), 0, 0, 5, 61},
        {C(0, 9), 0, 0, 5, 9 + 39},
        {C(1, 9), 0, 1, 5, 9 + 39},  // trump 1: suit 1 has order 3
        {C(2, 9), 0, 2, 5, 9 + 39},
        {C(3, 9), 0, 3, 5, 9 + 39},
        {C(3, 9), 0, 1, 5, 9 + 13},
        {C(0, 9), 0, 2, 5, 9 + 13},
        {C(0, 9), 0, -1, 5, 9},       // no trump: every suit in one band
        {C(3, 9), 0, -1, 5, 9},
        {C(3, 0), 0, -1, 5, 60},
        // variant 1: points on top
        {BJ(), 1, 0, 5, 100},
        {SJ(1), 1, 0, 5, 99},
        {C(2, kRankFive), 1, 0, 5, 98},
        {C(1, kRankTen), 1, 0, 5, 98},
        {C(3, kRankKing), 1, 0, 5, 98},
        {C(0, 5), 1, 0, 5, 97},
        {C(2, 5), 1, 0, 5, 96},
        {C(0, 0), 1, 0, 5, 95},
        {C(1, 0), 1, 0, 5, 94},
        {C(0, 9), 1, 0, 5, 59},
        {C(1, 9), 1, 0, 5, 9},
        {C(1, kRankFive), 1, 0, kRankFive, 98},  // a point rank stays a point card at its level
        // variant 2: points lowest, plain suits raised by 10
        {BJ(), 2, 0, 5, 100},
        {C(2, kRankFive), 2, 0, 5, 1},
        {C(0, 5), 2, 0, 5, 97},
        {C(1, 0), 2, 0, 5, 94},
        {C(0, 9), 2, 0, 5, 59},
        {C(1, 9), 2, 0, 5, 19},
    };
    for (const WeightCase& c : cases) {
        EXPECT_EQ(OrderWeight(c.nCard, c.nVariant, c.nTrump, c.nLevel), c.nWeight)
            << "card " << c.nCard << " variant " << c.nVariant << " trump " << c.nTrump << " level " << c.nLevel;
    }
    // Variants other than 0 to 2 give -1, the same answer as for a bad card code.
    EXPECT_EQ(OrderWeight(C(1, 9), 3, 0, 5), -1);
    EXPECT_EQ(OrderWeight(C(1, 9), -1, 0, 5), -1);
}

// Under every trump suit and level: variant 1 ranks every trump-class card above every plain card
// (point cards aside), and variant 0 keeps each suit's plain cards in one band below the level cards.
TEST(OrderWeights, BandsHoldUnderEveryTrumpAndLevel)
{
    // Five trump settings, with -1 for none, times thirteen levels.
    for (int nTrump = -1; nTrump < kSuits; nTrump++) {
        for (int nLevel = 0; nLevel < kRanks; nLevel++) {
            // Start values outside the range of weights, so that the first card of either kind
            // replaces them.
            int nLowestTrump = 1000;
            int nHighestPlain = -1;
            for (int c = 0; c < kCardsPerDeck; c++) {
                // Variant 1 gives a point card 98 even in a plain suit, which would lift the
                // highest plain weight above most trumps.
                if (CardPoints(c) > 0)
                    continue;
                int nWeight = OrderWeight(c, 1, nTrump, nLevel);
                if (IsTrumpClass(c, nTrump, nLevel))
                    nLowestTrump = std::min(nLowestTrump, nWeight);
                else
                    nHighestPlain = std::max(nHighestPlain, nWeight);
                int nDisplay = OrderWeight(c, 0, nTrump, nLevel);
                ASSERT_GE(nDisplay, 0);
                ASSERT_LE(nDisplay, 81);
                // What is left are plain-band cards, trump suit included. The highest is rank 12
                // in the suit of order 3: 12 + 39 = 51.
                if (c < 52 && c % 13 != nLevel && c % 13 != 0) {
                    ASSERT_LT(nDisplay, 52) << c;   // below the twos, level cards and jokers
                }
            }
            EXPECT_GT(nLowestTrump, nHighestPlain) << "trump " << nTrump << " level " << nLevel;
        }
    }
}

TEST(OrderWeights, SortPutsHighestFirstAndRefusesVariantZero)
{
    std::vector<CardRecord> hand(6);
    const int anCards[] = {C(1, 9), BJ(), C(0, 0), C(2, kRankTen), C(0, 9), SJ()};
    for (int i = 0; i < 6; i++)
        MakeCardRecord(anCards[i], hand[i]);
    ASSERT_TRUE(SortCardRecords(hand.data(), 6, 1, kTrump, kLevel));
    // The weights are 100, 99, 98, 95, 59 and 9. No two are equal, so the order does not depend on
    // how ties are handled.
    const int anExpected[] = {BJ(), SJ(), C(2, kRankTen), C(0, 0), C(0, 9), C(1, 9)};
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(hand[i].nCard, anExpected[i]) << i;
    // MakeCardRecord left the weight at 0, so the 100 was written by the sort.
    EXPECT_EQ(hand[0].nWeight, 100);
    EXPECT_FALSE(SortCardRecords(hand.data(), 6, 0, kTrump, kLevel));
}

TEST(CardRules, TrumpClassAndComparisonWeights)
{
    // Without a trump suit the jokers, the level cards and the twos are still trump. The
    // nine-coded card of suit 0 becomes one only when its suit is trump.
    EXPECT_TRUE(IsTrumpClass(SJ(), -1, kLevel));
    EXPECT_TRUE(IsTrumpClass(C(3, kLevel), -1, kLevel));
    EXPECT_TRUE(IsTrumpClass(C(3, kRankTwo), -1, kLevel));
    EXPECT_FALSE(IsTrumpClass(C(0, 9), -1, kLevel));
    EXPECT_TRUE(IsTrumpClass(C(0, 9), 0, kLevel));

    // This scale orders trumps among themselves: jokers, level cards, twos, then the trump suit,
    // with the trump suit's own level card and two one step above the others. A plain card weighs
    // 0, even an ace, so this weight cannot rank plain cards.
    EXPECT_EQ(CompareWeight(BJ(), 0, kLevel), 100);
    EXPECT_EQ(CompareWeight(SJ(), 0, kLevel), 99);
    EXPECT_EQ(CompareWeight(C(0, kLevel), 0, kLevel), 90);
    EXPECT_EQ(CompareWeight(C(2, kLevel), 0, kLevel), 89);
    EXPECT_EQ(CompareWeight(C(0, 0), 0, kLevel), 80);
    EXPECT_EQ(CompareWeight(C(2, 0), 0, kLevel), 79);
    EXPECT_EQ(CompareWeight(C(0, 12), 0, kLevel), 42);
    EXPECT_EQ(CompareWeight(C(1, 12), 0, kLevel), 0);
}

TEST(HandHelpers, CountFindHoldAndRemove)
{
    // Three copies of one face and two small jokers, from decks 0 and 2, mixed with other cards,
    // so that the helpers have to look past the cards in between.
    const int anHand[] = {C(1, 3), C(2, 3), C(1, 3, 1), SJ(), C(1, 3, 2), SJ(2), BJ()};
    EXPECT_EQ(CountFace(anHand, 7, 1, 3), 3);
    // A joker is asked for with its face code as both suit and rank, the way its record holds it.
    EXPECT_EQ(CountFace(anHand, 7, kSmallJoker, kSmallJoker), 2);
    EXPECT_EQ(CountFace(anHand, 7, kBigJoker, kBigJoker), 1);

    int anOut[3];
    // The cards come back in hand order with their full codes, deck included.
    ASSERT_TRUE(FindSameCards(anHand, 7, 3, anOut));
    EXPECT_EQ(anOut[0], C(1, 3));
    EXPECT_EQ(anOut[1], C(1, 3, 1));
    EXPECT_EQ(anOut[2], C(1, 3, 2));
    // Starts one card later, so the first copy is out of reach and the other two are found.
    ASSERT_TRUE(FindSameCards(anHand + 1, 6, 2, anOut));
    EXPECT_EQ(anOut[0], C(1, 3, 1));
    EXPECT_EQ(anOut[1], C(1, 3, 2));
    const int anSingles[] = {C(1, 3), C(2, 3), BJ()};
    // A failed search overwrites the two requested slots with kCardNone; the cards of the previous
    // search do not stay behind.
    EXPECT_FALSE(FindSameCards(anSingles, 3, 2, anOut));
    EXPECT_EQ(anOut[0], kCardNone);
    EXPECT_EQ(anOut[1], kCardNone);

    const int anHeld[] = {SJ(2), C(1, 3)};
    const int anTwice[] = {SJ(2), SJ(2)};
    const int anOther[] = {SJ(1)};
    // Compares full codes, not faces: SJ(1) is not held although two other small jokers are. A
    // card in the hand can serve one request only, so asking for SJ(2) twice fails.
    EXPECT_TRUE(HandHoldsCards(anHand, 7, anHeld, 2));
    EXPECT_FALSE(HandHoldsCards(anHand, 7, anTwice, 2));
    EXPECT_FALSE(HandHoldsCards(anHand, 7, anOther, 1));

    std::vector<int> hand(anHand, anHand + 7);
    int nHand = 7;
    // nHand is changed by the call, while the vector keeps its size of 7. From here on just the
    // first nHand entries count.
    EXPECT_EQ(RemoveCards(hand.data(), nHand, anHeld, 2), 2);
    EXPECT_EQ(nHand, 5);
    EXPECT_FALSE(HandHoldsCards(hand.data(), nHand, anHeld, 1));
    // One of the three copies was taken out; the other decks' copies stay.
    EXPECT_EQ(CountFace(hand.data(), nHand, 1, 3), 2);
}

struct LeadCase
{
    std::vector<int> cards;
    bool bFreeLead;
    int nReason;
    // Set when the number of cards is itself out of range: outside 1 to 3 for an ordinary lead,
    // outside 1 to 24 for a free one. Reason 1 without it means that the cards do not fit together
    // or are not cards.
    bool bBadCount;
};

TEST(LeadValidity, OneToThreeCardsOfOneFaceOrAFreeLead)
{
    std::vector<int> longHand;
    // 24 different cards of suit 0: ranks 0 to 12 from the first deck and 0 to 10 from the second.
    for (int i = 0; i < 24; i++)
        longHand.push_back(C(0, i % 13, i / 13));
    std::vector<int> tooLong = longHand;
    // The 25th card comes from the third deck, so it repeats none of the others and the count is
    // the one thing wrong.
    tooLong.push_back(C(0, 4, 2));
    const LeadCase cases[] = {
        {{C(1, 3)}, false, 0, false},
        {{C(1, 3), C(1, 3, 1)}, false, 0, false},
        {{SJ(0), SJ(1), SJ(2)}, false, 0, false},
        {{C(1, 3), C(2, 3)}, false, 1, false},        // same rank, other suit: not one face
        {{SJ(), BJ()}, false, 1, false},
        {{C(1, 3), C(1, 3, 1), C(1, 3, 2), C(1, 3, 3)}, false, 1, true},
        {{}, false, 1, true},
        {{C(1, 3), C(2, 9), BJ()}, true, 0, false},   // free lead: any cards
        {longHand, true, 0, false},
        {tooLong, true, 1, true},                      // a free lead fills one trick slot at most
        {{-1}, false, 1, false},
    };
    for (const LeadCase& c : cases) {
        LeadCheck check = CheckFirstTakeOut(c.cards.data(), (int)c.cards.size(), c.bFreeLead);
        EXPECT_EQ(check.nReason, c.nReason) << "size " << c.cards.size() << " free " << c.bFreeLead;
        EXPECT_EQ(check.bBadCount, c.bBadCount) << "size " << c.cards.size();
    }
}

struct FollowCase
{
    const char* pszName;
    std::vector<int> lead;
    // The hand before the play, so it still contains the played cards.
    std::vector<int> hand;
    std::vector<int> played;
    int nTrump;
    // Decides whether breaking up a held pair on a pair lead is refused; the strict and lenient
    // cases below differ in nothing else.
    bool bStrict;
    int nReason;
};

TEST(FollowValidity, EveryReasonCode)
{
    // With trump 0 and level 5 neither P nor Q belongs to the class of a lead below, so they count
    // as followers in no case.
    const int P = C(2, 4);   // a plain filler of another suit
    const int Q = C(3, 6);
    // Reason 2 is a wrong count and 3 too few followers. On a lead of two, a hand with one
    // follower may add a filler, but a hand with two must play both. Reason 4 is a held pair not
    // played on a pair lead, 5 a held triple not played on a triple lead, and 6 three singles on a
    // triple lead while a pair is held. What follows is decided by class: a two is trump even
    // without a trump suit, so C(1, 4) does not follow C(1, 0).
    const FollowCase cases[] = {
        {"count differs", {C(1, 9), C(1, 9, 1)}, {C(1, 3), P, Q}, {C(1, 3)}, 0, true, 2},
        {"same suit single", {C(1, 9)}, {C(1, 3), P}, {C(1, 3)}, 0, true, 0},
        {"must follow the suit", {C(1, 9)}, {C(1, 3), P}, {P}, 0, true, 3},
        {"no follower: anything", {C(1, 9)}, {P, Q}, {Q}, 0, true, 0},
        {"trump on a plain lead when void", {C(1, 9)}, {C(0, 3), P}, {C(0, 3)}, 0, true, 0},
        {"all followers plus a filler", {C(1, 9), C(1, 9, 1)}, {C(1, 3), P, Q}, {C(1, 3), P}, 0, true, 0},
        {"filler while holding more", {C(1, 9), C(1, 9, 1)}, {C(1, 3), C(1, 4), P}, {C(1, 3), P}, 0, true, 3},
        {"pair lead, followed by a pair", {C(1, 9), C(1, 9, 1)}, {C(1, 3), C(1, 3, 1), C(1, 4)},
         {C(1, 3), C(1, 3, 1)}, 0, true, 0},
        {"pair lead, singles while holding a pair (strict)", {C(1, 9), C(1, 9, 1)},
         {C(1, 3), C(1, 3, 1), C(1, 4)}, {C(1, 4), C(1, 3)}, 0, true, 4},
        {"pair lead, singles while holding a pair (lenient)", {C(1, 9), C(1, 9, 1)},
         {C(1, 3), C(1, 3, 1), C(1, 4)}, {C(1, 4), C(1, 3)}, 0, false, 0},
        {"triple lead, holding a triple", {C(1, 9), C(1, 9, 1), C(1, 9, 2)},
         {C(1, 2), C(1, 2, 1), C(1, 2, 2), C(1, 4)}, {C(1, 2), C(1, 2, 1), C(1, 4)}, 0, true, 5},
        {"triple lead, three singles while holding a pair", {C(1, 9), C(1, 9, 1), C(1, 9, 2)},
         {C(1, 2), C(1, 2, 1), C(1, 4), C(1, 6), C(1, 11)}, {C(1, 4), C(1, 6), C(1, 11)}, 0, true, 6},
        {"triple lead, pair plus one", {C(1, 9), C(1, 9, 1), C(1, 9, 2)},
         {C(1, 2), C(1, 2, 1), C(1, 4), C(1, 6), C(1, 11)}, {C(1, 2), C(1, 2, 1), C(1, 6)}, 0, true, 0},
        {"triple lead, one plus pair at the end", {C(1, 9), C(1, 9, 1), C(1, 9, 2)},
         {C(1, 2), C(1, 2, 1), C(1, 4), C(1, 6), C(1, 11)}, {C(1, 6), C(1, 2), C(1, 2, 1)}, 0, true, 0},
        {"joker lead needs a trump-class card", {BJ()}, {C(2, kLevel), P}, {P}, 0, true, 3},
        {"level card of a plain suit follows a trump lead", {BJ()}, {C(2, kLevel), P}, {C(2, kLevel)}, 0, true, 0},
        {"trump-suit lead needs a trump", {C(0, 9)}, {C(0, 3), C(1, 9)}, {C(1, 9)}, 0, true, 3},
        {"no trump suit yet: a two is still trump", {C(1, 0)}, {C(1, 4), C(3, 0)}, {C(1, 4)}, -1, true, 3},
        {"no trump suit yet: suit 0 is plain", {C(0, 9)}, {C(0, 4), C(1, 0)}, {C(0, 4)}, -1, true, 0},
        {"the whole hand is always valid", {C(1, 9), C(1, 9, 1)}, {P, Q}, {P, Q}, 0, true, 0},
    };
    for (const FollowCase& c : cases) {
        // The level is kLevel throughout, so the sevens are trump-class cards in each case.
        FollowCheck check =
            CheckLaterTakeOut(c.played.data(), (int)c.played.size(), c.lead.data(), (int)c.lead.size(), c.hand.data(),
                              (int)c.hand.size(), c.nTrump, kLevel, c.bStrict);
        EXPECT_EQ(check.nReason, c.nReason) << c.pszName;
    }
}

struct WinnerCase
{
    const char* pszName;
    int nLeader;
    // Indexed by seat, not by order of play. The order follows from nLeader: with leader 2 it is
    // 2, 3, 0, 1.
    std::vector<int> plays[4];   // by seat
    int nTrump;
    int nWinner;
};

TEST(TrickWinner, TrumpsJokersAndEqualCards)
{
    // Equal cards go to whoever played first, which need not be the lowest seat: with leader 2,
    // seat 3 plays before seat 0 and wins with the same face. In a trick of pairs, two trumps of
    // different faces, such as C(0, 4) and C(0, 8), cannot win, so the better plain pair takes it.
    const WinnerCase cases[] = {
        {"higher card of the led suit", 0, {{C(1, 3)}, {C(1, 9)}, {C(1, 12)}, {C(2, 12)}}, 0, 2},
        {"any trump beats a plain card", 0, {{C(1, 3)}, {C(1, 9)}, {C(1, 12)}, {C(0, 1)}}, 0, 3},
        {"equal trumps: the first played wins", 0, {{C(1, 3)}, {C(0, 9)}, {C(0, 9, 1)}, {C(1, 4)}}, 0, 1},
        {"equal plain cards: the first played wins", 1, {{C(1, 9, 2)}, {C(1, 3)}, {C(1, 9)}, {C(1, 9, 1)}}, 0, 2},
        {"order wraps after the leader", 2, {{C(0, 9, 1)}, {C(2, 2)}, {C(1, 3)}, {C(0, 9)}}, 0, 3},
        {"big joker over small joker", 0, {{C(1, 3)}, {SJ()}, {BJ(1)}, {SJ(1)}}, 0, 2},
        {"small joker over a trump level card", 0, {{C(1, 3)}, {C(0, kLevel)}, {SJ(2)}, {C(2, 0)}}, 0, 2},
        {"trump level card over other level card", 0, {{C(1, 3)}, {C(2, kLevel)}, {C(0, kLevel)}, {C(3, kLevel)}}, 0, 2},
        {"other level card over the trump two", 0, {{C(1, 3)}, {C(0, 0)}, {C(2, kLevel)}, {C(1, 12)}}, 0, 2},
        {"trump two over another two", 3, {{C(2, 0)}, {C(0, 0)}, {C(1, 12)}, {C(1, 3)}}, 0, 1},
        {"another two over trump-suit ace", 0, {{C(1, 3)}, {C(0, 12)}, {C(3, 0)}, {C(1, 4)}}, 0, 2},
        {"pairs: only one face can win", 0,
         {{C(1, 3), C(1, 3, 1)}, {C(0, 4), C(0, 8)}, {C(1, 4), C(1, 4, 1)}, {C(2, 9), C(2, 9, 1)}}, 0, 2},
        {"trump pair over plain pair", 0,
         {{C(1, 3), C(1, 3, 1)}, {C(0, 4), C(0, 4, 1)}, {C(1, 4), C(1, 4, 1)}, {C(2, 9), C(2, 9, 1)}}, 0, 1},
        {"no trump suit: suit 0 is plain", 0, {{C(1, 3)}, {C(0, 12)}, {C(1, 4)}, {C(3, 0)}}, -1, 3},
    };
    for (const WinnerCase& c : cases) {
        const int* apPlays[4];
        for (int s = 0; s < 4; s++)
            apPlays[s] = c.plays[s].data();
        // The count is taken from the leader's cards and applies to all four seats, so each seat
        // in a case needs that many cards.
        EXPECT_EQ(FindTrickWinner(apPlays, c.nLeader, (int)c.plays[c.nLeader].size(), c.nTrump, kLevel), c.nWinner)
            << c.pszName;
    }
}

// For many random hands and leads, the automatic choice plays cards of the hand, no card twice,
// the lead's count, and a play the follow check accepts under the strict rule.
TEST(AutoChoice, AlwaysYieldsAValidPlay)
{
    // A fixed seed, so that a failing round comes back when the same build runs again.
    std::mt19937 rng(20261212);
    std::vector<int> deck;
    for (int i = 0; i < 3 * kCardsPerDeck; i++)
        deck.push_back(i);
    int nChecked = 0;
    for (int nRound = 0; nRound < 400; nRound++) {
        std::shuffle(deck.begin(), deck.end(), rng);
        // 1 to 39 cards, with a trump from -1 to 3 and a level from 0 to 12.
        int nHand = 1 + (int)(rng() % 39);
        std::vector<int> hand(deck.begin(), deck.begin() + nHand);
        int nTrump = (int)(rng() % 5) - 1;
        int nLevel = (int)(rng() % 13);

        int anOut[kTrickSlots];
        // No lead means that the player opens the trick: the choice is a single card, the last one
        // in the hand.
        ASSERT_EQ(ChooseAutoPlay(hand.data(), nHand, nullptr, 0, nTrump, nLevel, anOut), 1);
        EXPECT_EQ(anOut[0], hand.back());

        // Stops at the hand size, because the choice has to return as many cards as were led.
        for (int nLeadCount = 1; nLeadCount <= 6 && nLeadCount <= nHand; nLeadCount++) {
            // A lead of one face (1-3 cards), or a free lead of several faces, from outside the hand.
            std::vector<int> lead;
            for (int i = 0; i < nLeadCount; i++) {
                // Up to three cards the index is the same for each i, so one face is led. From
                // four on it moves with i. The index stays between 100 and 149, clear of the hand
                // at the front of the shuffled deck.
                int nFace = deck[100 + (nRound + (nLeadCount > 3 ? i : 0)) % 50] % kCardsPerDeck;
                // Puts the face into deck 0, 1 or 2 by turns: face 16 led twice becomes 16 and 70,
                // a real pair with two different codes.
                lead.push_back(nFace + (i % 3) * kCardsPerDeck);
            }
            int n = ChooseAutoPlay(hand.data(), nHand, lead.data(), nLeadCount, nTrump, nLevel, anOut);
            ASSERT_EQ(n, nLeadCount);
            // Full codes are compared and each held card counts once, so this also catches a card
            // chosen twice.
            EXPECT_TRUE(HandHoldsCards(hand.data(), nHand, anOut, n));
            FollowCheck check =
                CheckLaterTakeOut(anOut, n, lead.data(), nLeadCount, hand.data(), nHand, nTrump, nLevel, true);
            EXPECT_EQ(check.nReason, kTakeOutValid) << "round " << nRound << " lead " << nLeadCount;
            nChecked++;
        }
    }
    // Guards against a loop that checks next to nothing, for example after a change to the hand
    // sizes. 400 rounds with up to six leads give at most 2400 checks.
    EXPECT_GT(nChecked, 1000);
}

TEST(AutoChoice, PrefersPairsAndTriplesOfTheLeadClass)
{
    const int anLead2[] = {C(1, 9), C(1, 9, 1)};
    // Four followers of suit 1 with one pair among them. The single C(1, 2) stands before the
    // pair, so taking the first followers in hand order would give a different result.
    const int anHand[] = {C(1, 2), C(2, 4), C(1, 6), C(1, 6, 1), C(1, 11)};
    int anOut[3];
    ASSERT_EQ(ChooseAutoPlay(anHand, 5, anLead2, 2, 0, kLevel, anOut), 2);
    EXPECT_EQ(anOut[0], C(1, 6));
    EXPECT_EQ(anOut[1], C(1, 6, 1));

    const int anLead3[] = {C(1, 9), C(1, 9, 1), C(1, 9, 2)};
    // The hand has no triple, so the pair goes first and the first remaining follower, C(1, 2),
    // completes the three.
    ASSERT_EQ(ChooseAutoPlay(anHand, 5, anLead3, 3, 0, kLevel, anOut), 3);
    EXPECT_EQ(anOut[0], C(1, 6));
    EXPECT_EQ(anOut[1], C(1, 6, 1));
    EXPECT_EQ(anOut[2], C(1, 2));

    const int anShort[] = {C(1, 2), C(2, 4), C(3, 4)};
    ASSERT_EQ(ChooseAutoPlay(anShort, 3, anLead2, 2, 0, kLevel, anOut), 2);
    EXPECT_EQ(anOut[0], C(1, 2));   // the one follower, then the first other card
    EXPECT_EQ(anOut[1], C(2, 4));
}
