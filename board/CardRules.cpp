// The rules of cards. See CardRules.h.
#include "CardRules.h"

#include <stdlib.h>

namespace {

bool IsPointRank(int nRank)
{
    return nRank == kRankFive || nRank == kRankTen || nRank == kRankKing;
}

// Display order of the four suits for a trump suit (variant 0): the trump suit comes last (highest),
// the others alternate so that neighbouring bands differ.
int SuitOrder(int nSuit, int nTrump)
{
    // The row is the trump suit and the column the suit asked for. With trump 1, suits 0 to 3 get
    // the orders 0, 3, 2, 1.
    static const int s_anOrder[kSuits][kSuits] = {
        {3, 0, 1, 2},  // trump 0
        {0, 3, 2, 1},  // trump 1
        {1, 0, 3, 2},  // trump 2
        {0, 1, 2, 3},  // trump 3
    };
    // Without a trump suit all suits share order 0, so cards of equal rank get equal display
    // weights whatever their suit.
    if (nTrump < 0 || nTrump >= kSuits || nSuit < 0 || nSuit >= kSuits)
        return 0;
    return s_anOrder[nTrump][nSuit];
}

int CompareRecordsDescending(const void* p1, const void* p2)
{
    int n1 = static_cast<const CardRecord*>(p1)->nWeight;
    int n2 = static_cast<const CardRecord*>(p2)->nWeight;
    // Comparing instead of subtracting cannot overflow. The result is -1 when the first record is
    // heavier, which puts heavy cards in front.
    return (n1 < n2) - (n1 > n2);
}

// Counts the cards of the list that have the face of pCards[i] from i on.
int CountFaceFrom(const int* pCards, int nCount, int i)
{
    // The card at i counts itself, so a valid card gives at least 1 and an empty slot gives 0.
    int n = 0;
    for (int j = i; j < nCount; j++) {
        if (IsSameFace(pCards[j], pCards[i]))
            n++;
    }
    return n;
}

// Does the list hold nWanted cards of one face?
bool HoldsSameCards(const int* pCards, int nCount, int nWanted)
{
    unsigned char anFaceCount[kCardsPerDeck] = {};
    for (int i = 0; i < nCount; i++) {
        if (IsCardCode(pCards[i]) && ++anFaceCount[CardFace(pCards[i])] >= nWanted)
            return true;
    }
    return false;
}

}  // namespace

// ---- Codes and records --------------------------------------------------------------------------

int CardSuitOf(int nCard)
{
    if (!IsCardCode(nCard))
        return -1;
    int nFace = CardFace(nCard);
    // A joker's face serves as both its suit and its rank, so it never matches a plain suit. Face
    // 34 is suit 2 here and rank 8 in CardRankOf.
    return nFace >= kSmallJoker ? nFace : nFace / kRanks;
}

int CardRankOf(int nCard)
{
    if (!IsCardCode(nCard))
        return -1;
    int nFace = CardFace(nCard);
    return nFace >= kSmallJoker ? nFace : nFace % kRanks;
}

bool IsSameFace(int nCard1, int nCard2)
{
    // Both codes must be valid, so two empty slots are not a pair.
    return IsCardCode(nCard1) && IsCardCode(nCard2) && CardFace(nCard1) == CardFace(nCard2);
}

void MakeCardRecord(int nCard, CardRecord& rec)
{
    rec = CardRecord{};
    rec.nCard = nCard;
    rec.nSuit = CardSuitOf(nCard);
    rec.nRank = CardRankOf(nCard);
}

int CardIdFromSuitRank(int nSuit, int nRank)
{
    // Suit 2 and rank 8 give 34, a card of the first deck. For a joker it is enough that one
    // argument holds 52 or 53, because the larger one is returned.
    if (nSuit < kSmallJoker && nRank < kSmallJoker)
        return nSuit * kRanks + nRank;
    return nSuit > nRank ? nSuit : nRank;
}

// ---- Points -------------------------------------------------------------------------------------

int CardPoints(int nCard)
{
    // Jokers have rank 52 or 53 and an invalid code has -1, so both fall through to 0 points.
    int nRank = CardRankOf(nCard);
    if (nRank == kRankFive)
        return 5;
    if (nRank == kRankTen || nRank == kRankKing)
        return 10;
    return 0;
}

int SumCardPoints(const int* pCards, int nCount)
{
    int nSum = 0;
    for (int i = 0; i < nCount; i++)
        nSum += CardPoints(pCards[i]);
    return nSum;
}

int AppendPointCards(const int* pCards, int nCount, int* pOut, int nOutCount, int nCapacity)
{
    // Appending starts at nOutCount, so several calls can collect into one array. Once it is full,
    // further point cards are dropped and the count stays at nCapacity.
    for (int i = 0; i < nCount && nOutCount < nCapacity; i++) {
        if (CardPoints(pCards[i]) > 0)
            pOut[nOutCount++] = pCards[i];
    }
    return nOutCount;
}

// ---- Trump class and weights --------------------------------------------------------------------

bool IsTrumpClass(int nCard, int nTrump, int nLevel)
{
    if (!IsCardCode(nCard))
        return false;
    int nFace = CardFace(nCard);
    if (nFace >= kSmallJoker)
        return true;
    int nRank = nFace % kRanks;
    // A trump of -1 equals no suit, which leaves the jokers, the level cards and the twos as the
    // trump class.
    return nRank == nLevel || nRank == kRankTwo || nFace / kRanks == nTrump;
}

// Variant 0 groups cards by suit for display. Variants 1 and 2 ignore plain suits and differ
// mainly in where point cards go: near the top in 1, at the bottom in 2.
int OrderWeight(int nCard, int nVariant, int nTrump, int nLevel)
{
    if (!IsCardCode(nCard) || nVariant < 0 || nVariant > 2)
        return -1;
    int nFace = CardFace(nCard);
    if (nVariant == 0) {
        // Jokers become 80 and 81, above the level cards at 70 to 73 and the twos at 60 to 63.
        if (nFace >= kSmallJoker)
            return nFace + 28;
        int nSuit = nFace / kRanks;
        int nRank = nFace % kRanks;
        int nOrder = SuitOrder(nSuit, nTrump);
        if (nRank == nLevel)
            return nOrder + 70;
        if (nRank == kRankTwo)
            return nOrder + 60;
        // Each suit has a band of 13 weights. The trump ace reaches 12 + 13 * 3 = 51, still below
        // the twos.
        return nRank + 13 * nOrder;
    }
    if (nFace == kBigJoker)
        return 100;
    if (nFace == kSmallJoker)
        return 99;
    int nSuit = nFace / kRanks;
    int nRank = nFace % kRanks;
    // This test precedes the level test, so a five, ten or king keeps its point weight even when
    // it is the level card or a trump.
    if (IsPointRank(nRank))
        return nVariant == 1 ? 98 : 1;
    bool bTrumpSuit = nSuit == nTrump;
    if (nRank == nLevel)
        return bTrumpSuit ? 97 : 96;
    if (nRank == kRankTwo)
        return bTrumpSuit ? 95 : 94;
    if (bTrumpSuit)
        return nRank + 50;
    // The offset in variant 2 keeps plain cards above the point cards: a three gets 11, where its
    // bare rank of 1 would tie with them.
    return nVariant == 1 ? nRank : nRank + 10;
}

// Ranks trump cards against each other. Plain cards and invalid codes all give 0, so
// FindTrickWinner compares plain cards by suit and rank instead.
int CompareWeight(int nCard, int nTrump, int nLevel)
{
    if (!IsCardCode(nCard))
        return 0;
    int nFace = CardFace(nCard);
    if (nFace == kBigJoker)
        return 100;
    if (nFace == kSmallJoker)
        return 99;
    int nSuit = nFace / kRanks;
    int nRank = nFace % kRanks;
    bool bTrumpSuit = nSuit == nTrump;
    if (nRank == nLevel)
        return bTrumpSuit ? 90 : 89;
    if (nRank == kRankTwo)
        return bTrumpSuit ? 80 : 79;
    // Trump-suit cards end at 42 for the ace, so a two of another suit, at 79, beats it.
    if (bTrumpSuit)
        return nRank + 30;
    return 0;
}

BOOL SortCardRecords(CardRecord* pRecords, int nCount, int nVariant, int nTrump, int nLevel)
{
    // Variant 0 is refused and the records stay untouched. An empty list with variant 1 or 2
    // counts as sorted.
    if (nVariant != 1 && nVariant != 2)
        return FALSE;
    if (pRecords == nullptr || nCount <= 0)
        return TRUE;
    // The weights are stored in the records because the qsort comparator has no access to the
    // variant, trump or level.
    for (int i = 0; i < nCount; i++)
        pRecords[i].nWeight = OrderWeight(pRecords[i].nCard, nVariant, nTrump, nLevel);
    qsort(pRecords, nCount, sizeof(CardRecord), CompareRecordsDescending);
    return TRUE;
}

// ---- Hand helpers -------------------------------------------------------------------------------

int CountFace(const int* pHand, int nCount, int nSuit, int nRank)
{
    int n = 0;
    for (int i = 0; i < nCount; i++) {
        if (!IsCardCode(pHand[i]))
            continue;
        // As in CardIdFromSuitRank, either argument may name the joker. Copies from all decks are
        // counted.
        if (nSuit >= kSmallJoker || nRank >= kSmallJoker) {
            int nJoker = nSuit > nRank ? nSuit : nRank;
            if (CardFace(pHand[i]) == nJoker)
                n++;
        } else if (CardSuitOf(pHand[i]) == nSuit && CardRankOf(pHand[i]) == nRank) {
            n++;
        }
    }
    return n;
}

namespace {

// The class a card follows in: kSuits for the trump class, else its plain suit; -1 for no card.
int FollowClass(int nCard, int nTrump, int nLevel)
{
    if (!IsCardCode(nCard))
        return -1;
    int nFace = CardFace(nCard);
    if (nFace >= kSmallJoker)
        return kSuits;
    int nSuit = nFace / kRanks;
    int nRank = nFace % kRanks;
    // A level card or a two leaves its printed suit. With trump 1 and level 5, the rank 5 card of
    // suit 2 follows a trump lead and not a lead of suit 2.
    if (nRank == nLevel || nRank == kRankTwo || nSuit == nTrump)
        return kSuits;
    return nSuit;
}

}  // namespace

bool FollowsLead(int nCard, int nLeadCard, int nTrump, int nLevel)
{
    int nClass = FollowClass(nCard, nTrump, nLevel);
    // Without the test for -1, two invalid codes would count as following each other.
    return nClass >= 0 && nClass == FollowClass(nLeadCard, nTrump, nLevel);
}

bool IsOneFace(const int* pCards, int nCount)
{
    // A single valid card passes as one face; an empty list does not.
    if (nCount <= 0 || !IsCardCode(pCards[0]))
        return false;
    for (int i = 1; i < nCount; i++) {
        if (!IsSameFace(pCards[i], pCards[0]))
            return false;
    }
    return true;
}

BOOL FindSameCards(const int* pCards, int nCount, int nWanted, int* pOut)
{
    for (int i = 0; i < nCount && nWanted > 0; i++) {
        // Counting from i onward is enough, because the first card of a face sees all its later
        // copies. The first face in hand order with enough copies wins.
        if (!IsCardCode(pCards[i]) || CountFaceFrom(pCards, nCount, i) < nWanted)
            continue;
        int nFound = 0;
        for (int j = i; j < nCount && nFound < nWanted; j++) {
            if (IsSameFace(pCards[j], pCards[i]))
                pOut[nFound++] = pCards[j];
        }
        return TRUE;
    }
    // A failed search overwrites all nWanted output slots, so earlier contents of pOut are lost.
    for (int i = 0; i < nWanted; i++)
        pOut[i] = kCardNone;
    return FALSE;
}

bool HandHoldsCards(const int* pHand, int nHand, const int* pCards, int nCount)
{
    for (int i = 0; i < nCount; i++) {
        if (!IsCardCode(pCards[i]))
            return false;
        // The search below does not use up hand entries, so a card listed twice would be found
        // twice. Codes are compared, not faces, so equal faces from different decks are distinct
        // cards.
        for (int j = 0; j < i; j++) {
            if (pCards[j] == pCards[i])
                return false;
        }
        bool bFound = false;
        for (int k = 0; k < nHand && !bFound; k++)
            bFound = pHand[k] == pCards[i];
        if (!bFound)
            return false;
    }
    return true;
}

namespace {

int CodeOf(int nCard)
{
    return nCard;
}

int CodeOf(const CardRecord& rec)
{
    return rec.nCard;
}

void ClearSlot(int& nCard)
{
    nCard = kCardNone;
}

void ClearSlot(CardRecord& rec)
{
    MakeCardRecord(kCardNone, rec);
}

// Removes each listed card by moving the hand's last entry into its place.
template <typename T>
int RemoveFromHand(T* pHand, int& nHand, const int* pCards, int nCount)
{
    int nRemoved = 0;
    for (int i = 0; i < nCount; i++) {
        for (int k = 0; k < nHand; k++) {
            if (CodeOf(pHand[k]) == pCards[i]) {
                // The order of the hand is not kept: removing 5 from 5, 9, 20 leaves 20, 9 and an
                // empty slot. If the match is the last entry, it is copied onto itself and then
                // cleared.
                pHand[k] = pHand[nHand - 1];
                ClearSlot(pHand[nHand - 1]);
                nHand--;
                nRemoved++;
                // One entry goes per listed card. A card that is not found is skipped, so the
                // result can be less than nCount.
                break;
            }
        }
    }
    return nRemoved;
}

}  // namespace

int RemoveCards(int* pHand, int& nHand, const int* pCards, int nCount)
{
    return RemoveFromHand(pHand, nHand, pCards, nCount);
}

int RemoveCardRecords(CardRecord* pHand, int& nHand, const int* pCards, int nCount)
{
    return RemoveFromHand(pHand, nHand, pCards, nCount);
}

// ---- Validity -----------------------------------------------------------------------------------

LeadCheck CheckFirstTakeOut(const int* pCards, int nCount, bool bFreeLead)
{
    LeadCheck check = {kTakeOutValid, false};
    // An ordinary lead is one to three cards of one face; a free lead may mix faces and fill all
    // 24 trick slots.
    int nMax = bFreeLead ? kTrickSlots : 3;
    if (nCount < 1 || nCount > nMax) {
        check.nReason = kTakeOutBadLead;
        // The reason code is the same for every bad lead, and this flag sets a wrong count apart
        // from wrong cards.
        check.bBadCount = true;
        return check;
    }
    for (int i = 0; i < nCount; i++) {
        if (!IsCardCode(pCards[i])) {
            check.nReason = kTakeOutBadLead;
            return check;
        }
    }
    if (!bFreeLead && !IsOneFace(pCards, nCount))
        check.nReason = kTakeOutBadLead;
    return check;
}

FollowCheck CheckLaterTakeOut(const int* pPlayed, int nCount, const int* pLead, int nLeadCount,
                              const int* pHand, int nHand, int nTrump, int nLevel, bool bStrict)
{
    FollowCheck check = {kTakeOutValid, 0, 0};
    if (nCount != nLeadCount || nCount < 1) {
        check.nReason = kTakeOutCountDiffers;
        return check;
    }
    for (int i = 0; i < nCount; i++) {
        if (!IsCardCode(pPlayed[i])) {
            check.nReason = kTakeOutMustFollow;
            return check;
        }
    }
    // A player who lays down the whole hand has no other choice. The hand passed in must still
    // contain the played cards, for this test and for the counts below.
    if (nCount == nHand)
        return check;

    int nLeadClass = FollowClass(pLead[0], nTrump, nLevel);
    for (int i = 0; i < nCount; i++) {
        if (FollowClass(pPlayed[i], nTrump, nLevel) == nLeadClass)
            check.nPlayedFollow++;
    }
    // A play of one face in the led class already has the best shape, so the strict rule need not
    // be consulted.
    if (check.nPlayedFollow == nCount && IsOneFace(pPlayed, nCount))
        return check;

    int anFollow[kHandSlots];
    for (int i = 0; i < nHand; i++) {
        bool bFollows = nLeadClass >= 0 && FollowClass(pHand[i], nTrump, nLevel) == nLeadClass;
        if (bFollows && check.nHandFollow < kHandSlots)
            anFollow[check.nHandFollow++] = pHand[i];
    }
    // All following cards have been played, so the rest of the play may be anything.
    if (check.nPlayedFollow == check.nHandFollow)
        return check;
    // For a lead of three, playing one following card while the hand holds two is refused here.
    if (check.nPlayedFollow < nCount && check.nHandFollow > check.nPlayedFollow) {
        check.nReason = kTakeOutMustFollow;
        return check;
    }
    if (!bStrict)
        return check;

    // The strict rule looks at pairs and triples only, and only among the cards that follow. Leads
    // of other sizes pass.
    if (nLeadCount == 2 && HoldsSameCards(anFollow, check.nHandFollow, 2)) {
        check.nReason = kTakeOutHasPair;
    } else if (nLeadCount == 3) {
        if (HoldsSameCards(anFollow, check.nHandFollow, 3))
            check.nReason = kTakeOutHasTriple;
        else if (!IsSameFace(pPlayed[0], pPlayed[1]) && !IsSameFace(pPlayed[1], pPlayed[2]) &&
                 HoldsSameCards(anFollow, check.nHandFollow, 2))
            check.nReason = kTakeOutSinglesWithPair;
    }
    return check;
}

int FindTrickWinner(const int* const apPlays[kSeatCount], int nLeader, int nCount, int nTrump, int nLevel)
{
    if (nLeader < 0 || nLeader >= kSeatCount)
        return -1;
    int nBest = nLeader;
    for (int k = 1; k < kSeatCount; k++) {
        // Seats are visited in playing order; leader 2 gives 3, 0, 1. Only a strictly higher card
        // takes over, so of two equal cards the earlier one wins.
        int nSeat = (nLeader + k) % kSeatCount;
        const int* pPlay = apPlays[nSeat];
        // A play of mixed faces cannot take the trick from the current best, whatever its cards
        // are.
        if (pPlay == nullptr || !IsOneFace(pPlay, nCount))
            continue;
        int nCard = pPlay[0];
        int nBestCard = apPlays[nBest][0];
        bool bTrump = IsTrumpClass(nCard, nTrump, nLevel);
        bool bBestTrump = IsTrumpClass(nBestCard, nTrump, nLevel);
        if (bTrump && !bBestTrump) {
            nBest = nSeat;
        } else if (bTrump && bBestTrump) {
            if (CompareWeight(nCard, nTrump, nLevel) > CompareWeight(nBestCard, nTrump, nLevel))
                nBest = nSeat;
        } else if (!bTrump && !bBestTrump && IsCardCode(nBestCard)) {
            // A plain card of another suit never wins, even an ace over a three.
            if (CardSuitOf(nCard) == CardSuitOf(nBestCard) && CardRankOf(nCard) > CardRankOf(nBestCard))
                nBest = nSeat;
        }
    }
    return nBest;
}

// ---- Automatic choice ---------------------------------------------------------------------------

int ChooseAutoPlay(const int* pHand, int nHand, const int* pLead, int nLeadCount, int nTrump, int nLevel,
                   int* pOut)
{
    if (nHand <= 0)
        return 0;
    if (nLeadCount <= 0 || pLead == nullptr) {
        // When leading, the last card of the hand is played. In a hand sorted by descending weight
        // that is the lightest one.
        pOut[0] = pHand[nHand - 1];
        return 1;
    }
    // A hand shorter than the lead is played out, and the result is then smaller than nLeadCount.
    // pOut needs room for this many cards.
    int n = nLeadCount < nHand ? nLeadCount : nHand;

    int anFollow[kHandSlots];
    int anOther[kHandSlots];
    int nFollow = 0;
    int nOther = 0;
    int nLeadClass = FollowClass(pLead[0], nTrump, nLevel);
    for (int i = 0; i < nHand && i < kHandSlots; i++) {
        if (nLeadClass >= 0 && FollowClass(pHand[i], nTrump, nLevel) == nLeadClass)
            anFollow[nFollow++] = pHand[i];
        else
            anOther[nOther++] = pHand[i];
    }

    // All following cards must go, and other cards fill the gap in hand order. With a lead of
    // three and one following card, two others are added. CheckLaterTakeOut accepts this because
    // no following card is held back.
    if (nFollow <= n) {
        int nOut = 0;
        for (int i = 0; i < nFollow; i++)
            pOut[nOut++] = anFollow[i];
        for (int i = 0; nOut < n && i < nOther; i++)
            pOut[nOut++] = anOther[i];
        return nOut;
    }

    // From here the hand has more following cards than needed, so a triple or pair is tried first
    // to meet the strict rule.
    if (n == 2 || n == 3) {
        if (FindSameCards(anFollow, nFollow, n, pOut))
            return n;
        if (n == 3 && FindSameCards(anFollow, nFollow, 2, pOut)) {
            for (int i = 0; i < nFollow; i++) {
                // No triple exists at this point, so the pair is completed with the first
                // following card that is neither of its two codes.
                if (anFollow[i] != pOut[0] && anFollow[i] != pOut[1]) {
                    pOut[2] = anFollow[i];
                    return 3;
                }
            }
        }
    }
    // Without a matching set, or for other sizes, the first following cards in hand order are
    // used.
    for (int i = 0; i < n; i++)
        pOut[i] = anFollow[i];
    return n;
}
