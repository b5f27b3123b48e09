// The state block after a full reset. See BoardState.h.
#include "BoardState.h"

#include <string.h>

namespace {

void FillNoCard(int32_t* pCards, size_t nCount)
{
    for (size_t i = 0; i < nCount; i++)
        pCards[i] = kCardNone;
}

}  // namespace

void ResetStateBlock(BoardStateBlock& block)
{
    // This must come first, since it would wipe the values set below. It also leaves the seat
    // records, counts, scores and timeouts at zero.
    memset(&block, 0, sizeof(block));
    block.nSeatCount = kSeatCount;
    // The three deal numbers belong together: 3 decks of 54 are 162 cards, which is 4 seats of 39
    // plus 6 in the bottom.
    block.nDecks = 3;
    block.nBottomCount = 6;
    block.nDealPerSeat = 39;
    // Zero is a real card, the two of suit 0, so cleared card slots need an explicit -1.
    FillNoCard(block.anHand, kHandSlots);
    FillNoCard(&block.anTrick[0][0], kSeatCount * kTrickSlots);
    FillNoCard(block.anBottom, kBottomSlots);
    FillNoCard(block.anCaptured, kCapturedSlots);
    FillNoCard(block.anBottomPoints, kShowSlots);
    FillNoCard(block.anShowTurned, kShowSlots);
    block.nSchedule = kScheduleReset;
    // Seat 0 and suit 0 are valid too, hence -1 for "none" here and below.
    block.nActiveSeat = -1;
    block.nWaitNotifyTime = 5;
    block.nBanker = -1;
    block.nTrump = -1;
    block.nPayPlayer = -1;
    block.nPayBackPlayer = -1;
    block.nSeriesStart = 1;
    block.nDealInterval = 500;
    block.nQueryLeft = 2;
    block.nShowSeat = -1;
    block.nShowSuit = -1;
    block.nShowWaitTime = 8;
    block.nSetJokerCount = -1;
    block.nTrickLeader = -1;
    block.nBottomMultiplier = 2;
}
