// The shuffle of the server. See Shuffle.h.
#include "Shuffle.h"

#include "CardRules.h"

#include <time.h>

namespace {

// Enough for any deal whose test part leaves room for an acceptable bottom: a random bottom of six
// cards from 162 holds four or more jokers in far fewer than one deal in a hundred.
constexpr int kMaxDealTries = 1000;

// Deals whole decks into seat parts and a bottom, repeatably for a given seed, shape and test
// deal. A seed starts a CShuffleRandom, CheckTestDeal vets any fixed cards, and ShuffleDeck places
// those and draws the rest. ShuffleDeck relies on that check and does not repeat it, but tests the
// shape itself: four seats of 39 and a bottom of 6 make 162, exactly three decks.
bool ShapeFits(const DealShape& shape)
{
    return shape.nDecks >= 1 && shape.nDecks <= kMaxDecks && shape.nSeats >= 1 && shape.nSeats <= kSeatCount &&
           shape.nPerSeat >= 0 && shape.nPerSeat <= kHandSlots && shape.nBottom >= 0 && shape.nBottom <= kBottomSlots &&
           shape.nSeats * shape.nPerSeat + shape.nBottom == shape.nDecks * kCardsPerDeck;
}

int CountJokers(const int* pCards, int nCount)
{
    int nJokers = 0;
    // IsCardCode is asked first, so IsJoker sees only real card codes; each match adds 1.
    for (int i = 0; i < nCount; i++)
        nJokers += IsCardCode(pCards[i]) && IsJoker(pCards[i]);
    return nJokers;
}

}  // namespace

int CShuffleRandom::Next()
{
    // Unsigned arithmetic wraps at 32 bits, which the sequence depends on. From state 0 the first
    // call leaves state 1 and returns 0; the second leaves 22695478 and returns 346.
    m_dwState = m_dwState * 22695477u + 1u;
    return static_cast<int>((m_dwState >> 16) & 0x7FFF);
}

int CShuffleRandom::Rand(int n)
{
    // An n below 1 is treated as 1, which avoids a division by zero and gives 0. The generator
    // still moves on one step.
    return Next() % (n >= 1 ? n : 1);
}

DWORD MakeShuffleSeed()
{
    DWORD dwSeconds = static_cast<DWORD>(time(nullptr));
    DWORD dwTicks = GetTickCount();
    DWORD dwStamp = static_cast<DWORD>(__builtin_ia32_rdtsc());
    return dwSeconds * dwTicks * dwStamp;
}

TestDealCheck CheckTestDeal(const TestDeal& deal, const DealShape& shape)
{
    // Shared by all the lists through the lambda's capture, so a code given to two seats, or to a
    // seat and the bottom, is found as well.
    bool abUsed[kMaxDeckCards] = {};
    int nCodes = shape.nDecks * kCardsPerDeck;
    auto check = [&](const int* pCards, int nCount, int nRoom) -> TestDealCheck {
        // Tested before any code is read, so a count beyond the room never drives the loop.
        if (nCount > nRoom)
            return {kTestDealTooMany, nCount};
        for (int i = 0; i < nCount; i++) {
            int nCard = pCards[i];
            if (nCard < 0 || nCard >= nCodes)
                return {kTestDealBadCode, nCard};
            if (abUsed[nCard])
                return {kTestDealDuplicate, nCard};
            abUsed[nCard] = true;
        }
        return {kTestDealValid, 0};
    };
    for (int nSeat = 0; nSeat < shape.nSeats; nSeat++) {
        TestDealCheck result = check(deal.anSeat[nSeat], deal.anSeatCount[nSeat], shape.nPerSeat);
        if (result.nFault != kTestDealValid)
            return result;
    }
    TestDealCheck result = check(deal.anBottom, deal.nBottomCount, shape.nBottom);
    if (result.nFault != kTestDealValid)
        return result;
    int nJokers = CountJokers(deal.anBottom, deal.nBottomCount);
    if (nJokers > kMaxBottomJokers)
        return {kTestDealBottomJokers, nJokers};
    return {kTestDealValid, 0};
}

BOOL ShuffleDeck(int* pDeck, const DealShape& shape, const TestDeal* pTest, CShuffleRandom& random)
{
    if (!ShapeFits(shape))
        return FALSE;
    const int nCodes = shape.nDecks * kCardsPerDeck;
    const int nBottomStart = shape.nSeats * shape.nPerSeat;

    // Each try starts from an empty deck, but the generator runs on; seeding it again here would
    // only repeat the refused deal.
    for (int nTry = 0; nTry < kMaxDealTries; nTry++) {
        bool abUsed[kMaxDeckCards] = {};
        for (int i = 0; i < nCodes; i++)
            pDeck[i] = kCardNone;
        int nLeft = nCodes;
        if (pTest != nullptr) {
            for (int nSeat = 0; nSeat < shape.nSeats; nSeat++) {
                for (int i = 0; i < pTest->anSeatCount[nSeat]; i++)
                    pDeck[nSeat * shape.nPerSeat + i] = pTest->anSeat[nSeat][i];
            }
            for (int i = 0; i < pTest->nBottomCount; i++)
                pDeck[nBottomStart + i] = pTest->anBottom[i];
            // Counting the filled places keeps nLeft equal to both the empty places and the unused
            // codes.
            for (int i = 0; i < nCodes; i++) {
                if (pDeck[i] != kCardNone) {
                    abUsed[pDeck[i]] = true;
                    nLeft--;
                }
            }
        }
        for (int nPlace = 0; nPlace < nCodes; nPlace++) {
            if (pDeck[nPlace] != kCardNone)
                continue;
            // The k-th code not used yet, in ascending order.
            int k = random.Rand(nLeft);
            int nCard = 0;
            // Needs no upper bound because k is below the number of unused codes. With 2, 5 and 7
            // unused and k = 1, code 2 lowers k to 0 and code 5 is taken.
            for (;; nCard++) {
                if (!abUsed[nCard] && k-- == 0)
                    break;
            }
            abUsed[nCard] = true;
            pDeck[nPlace] = nCard;
            nLeft--;
        }
        if (CountJokers(pDeck + nBottomStart, shape.nBottom) <= kMaxBottomJokers)
            return TRUE;
    }
    // The deck still holds the last refused deal here, so the caller must not use it.
    return FALSE;
}
