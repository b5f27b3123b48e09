// The shuffle of the server: a small linear congruential generator and the deal it produces. The
// deck holds decks x 54 codes laid out as each seat's part in turn (nPerSeat cards each) followed by
// the bottom.
#pragma once

#include "ServiceSettings.h"

class CShuffleRandom
{
public:
    explicit CShuffleRandom(DWORD dwSeed) : m_dwState(dwSeed) {}

    // 0-32767: state = state x 22695477 + 1 (wrapping), then bits 16-30 of the state.
    int Next();
    // Next() modulo n; n must be at least 1.
    int Rand(int n);

    DWORD m_dwState;
};

// A seed from the clocks: the time in seconds x the tick count x the low word of the time-stamp
// counter.
DWORD MakeShuffleSeed();

// The geometry of one deal.
struct DealShape
{
    int nDecks;     // 1-4
    int nSeats;
    int nPerSeat;   // cards per seat
    int nBottom;    // bottom cards
};

// Why a test deal cannot be used (kTestDealValid when it can).
enum TestDealFault : int
{
    kTestDealValid = 0,
    kTestDealTooMany,       // a list is longer than its part of the deck
    kTestDealBadCode,       // a code outside the decks
    kTestDealDuplicate,     // a code listed twice
    kTestDealBottomJokers,  // more than three jokers in the bottom
};
struct TestDealCheck
{
    TestDealFault nFault;
    int nCard;   // the code at fault (or the list's count for kTestDealTooMany)
};
TestDealCheck CheckTestDeal(const TestDeal& deal, const DealShape& shape);

// The most jokers an acceptable bottom holds.
constexpr int kMaxBottomJokers = 3;

// Deals pDeck (nDecks x 54 codes): the test deal's cards first (pTest may be null; it must have
// passed CheckTestDeal), then every empty place in order gets the k-th still unused code, k =
// Rand(codes left). A deal whose bottom holds more than three jokers is dealt again with the same
// generator. FALSE when the shape does not fit the deck or no acceptable deal came up within a
// bounded number of tries.
BOOL ShuffleDeck(int* pDeck, const DealShape& shape, const TestDeal* pTest, CShuffleRandom& random);
