// BoardStateBlock: all public state of one game in 1572 bytes (393 words). The server keeps the
// authoritative copy and exports it masked for each viewer; the client host reads its copy in place
// through the pointer of notification 10001, so every offset below is part of the interface.
#pragma once

#include "BoardTypes.h"

// Phases of the schedule (word 1420).
enum BoardSchedule : int
{
    kScheduleReset = 0,
    kScheduleDeal = 1,
    kScheduleShow = 2,
    kSchedulePick = 3,
    kSchedulePay = 4,
    kSchedulePayBack = 5,
    kScheduleBottom = 6,
    kScheduleSetJoker = 7,
    kScheduleTakeOut = 8,
    kScheduleRoundEnd = 9,
    kScheduleGameOver = 10,
};

struct BoardStateBlock
{
    int32_t nMatchKind;                         // 0: 0 none, 1 a number of games, 2 up to a level
    int32_t nMatchTarget;                       // 4: number of games, or the target level index
    int32_t nOption2;                           // 8
    int32_t nStrictFollow;                      // 12: strict-follow rule on
    int32_t nGamesPlayed;                       // 16
    int32_t nSeriesDone;                        // 20: finished series
    int32_t nSeriesGames;                       // 24: games played in the current series
    int32_t nSeatCount;                         // 28: 4
    BoardPlayerInfo aSeat[kSeatCount];          // 32: one record per seat
    int32_t anWatchPermit[kSeatCount];          // 384: nonzero lets the seat's onlookers see its cards
    int32_t nDecks;                             // 400: 3
    int32_t nBottomCount;                       // 404: 6
    int32_t nDealPerSeat;                       // 408: 39
    int32_t nCapturedCount;                     // 412: captured point cards
    int32_t nBottomPointCount;                  // 416: point cards found in the bottom
    int32_t nShowTurnedCount;                   // 420: cards turned up from the deck during the show
    int32_t nHandCount;                         // 424: own hand count
    int32_t anHand[kHandSlots];                 // 428: own hand (-1 unused or hidden)
    int32_t anTrick[kSeatCount][kTrickSlots];   // 684: each seat's play (-1 empty)
    int32_t anTrickCount[kSeatCount];           // 1068
    int32_t anBottom[kBottomSlots];             // 1084: bottom cards (-1 hidden or none)
    int32_t anCaptured[kCapturedSlots];         // 1132: captured point cards
    int32_t anBottomPoints[kShowSlots];         // 1324: point cards of the bottom
    int32_t anShowTurned[kShowSlots];           // 1372: cards turned up during the show
    int32_t nSchedule;                          // 1420: phase 0-10 (BoardSchedule)
    int32_t nActiveSeat;                        // 1424
    int32_t nTimeoutTotal;                      // 1428: seconds
    int32_t nTimeoutLeft;                       // 1432: seconds
    int32_t nWaitNotifyTime;                    // 1436: 5
    int32_t nBanker;                            // 1440
    int32_t nTrump;                             // 1444: trump suit, -1 none
    int32_t nLevel;                             // 1448: rank index being played for
    int32_t anSeatLevel[kSeatCount];            // 1452
    int32_t nPayPlayer;                         // 1468
    int32_t nPayBackPlayer;                     // 1472
    int32_t nPayCardCount;                      // 1476
    int32_t nBottomCardPoints;                  // 1480: points in the bottom cards
    int32_t nSeriesStart;                       // 1484: 1 the banker is found by the big-joker show
    int32_t nMatchOver;                         // 1488: word 38 of the last game-over body
    int32_t nDealInterval;                      // 1492: ms (500); in an export made while dealing,
                                                //       the viewer's catch-up interval
    int32_t nQueryLeft;                         // 1496: 2
    int32_t nShowSeat;                          // 1500: last show's seat (-1)
    int32_t nShowCount;                         // 1504: last show's cards shown (matching count)
    int32_t nShowSuit;                          // 1508: 0-3, 52 / 53 for jokers, -1 none
    int32_t nShowWaitTime;                      // 1512: 8
    int32_t nShowCounted;                       // 1516: last shower's hand count at the show
    int32_t nDryBottom;                         // 1520: the dealt bottom holds no plain non-trump card
    int32_t nSetJokerCount;                     // 1524: set-joker exchange count (-1 after a reset)
    int32_t nSetJokerKind;                      // 1528: kind of the last set-joker message
    int32_t nTrickLeader;                       // 1532
    int32_t nTrickPoints;                       // 1536: won in tricks by the side opposing the banker
    int32_t nOpposingTotal;                     // 1540: that side's total, the bottom included
    int32_t nBottomScore;                       // 1544: bottom points
    int32_t nBottomMultiplier;                  // 1548: 2
    int32_t nOption4;                           // 1552: threshold used at the end of a game
    int32_t anReserved[4];                      // 1556
};

static_assert(sizeof(BoardStateBlock) == 1572, "BoardStateBlock is 1572 bytes");
static_assert(offsetof(BoardStateBlock, nMatchKind) == 0);
static_assert(offsetof(BoardStateBlock, nMatchTarget) == 4);
static_assert(offsetof(BoardStateBlock, nOption2) == 8);
static_assert(offsetof(BoardStateBlock, nStrictFollow) == 12);
static_assert(offsetof(BoardStateBlock, nGamesPlayed) == 16);
static_assert(offsetof(BoardStateBlock, nSeriesDone) == 20);
static_assert(offsetof(BoardStateBlock, nSeriesGames) == 24);
static_assert(offsetof(BoardStateBlock, nSeatCount) == 28);
static_assert(offsetof(BoardStateBlock, aSeat) == 32);
static_assert(offsetof(BoardStateBlock, anWatchPermit) == 384);
static_assert(offsetof(BoardStateBlock, nDecks) == 400);
static_assert(offsetof(BoardStateBlock, nBottomCount) == 404);
static_assert(offsetof(BoardStateBlock, nDealPerSeat) == 408);
static_assert(offsetof(BoardStateBlock, nCapturedCount) == 412);
static_assert(offsetof(BoardStateBlock, nBottomPointCount) == 416);
static_assert(offsetof(BoardStateBlock, nShowTurnedCount) == 420);
static_assert(offsetof(BoardStateBlock, nHandCount) == 424);
static_assert(offsetof(BoardStateBlock, anHand) == 428);
static_assert(offsetof(BoardStateBlock, anTrick) == 684);
static_assert(offsetof(BoardStateBlock, anTrickCount) == 1068);
static_assert(offsetof(BoardStateBlock, anBottom) == 1084);
static_assert(offsetof(BoardStateBlock, anCaptured) == 1132);
static_assert(offsetof(BoardStateBlock, anBottomPoints) == 1324);
static_assert(offsetof(BoardStateBlock, anShowTurned) == 1372);
static_assert(offsetof(BoardStateBlock, nSchedule) == 1420);
static_assert(offsetof(BoardStateBlock, nActiveSeat) == 1424);
static_assert(offsetof(BoardStateBlock, nTimeoutTotal) == 1428);
static_assert(offsetof(BoardStateBlock, nTimeoutLeft) == 1432);
static_assert(offsetof(BoardStateBlock, nWaitNotifyTime) == 1436);
static_assert(offsetof(BoardStateBlock, nBanker) == 1440);
static_assert(offsetof(BoardStateBlock, nTrump) == 1444);
static_assert(offsetof(BoardStateBlock, nLevel) == 1448);
static_assert(offsetof(BoardStateBlock, anSeatLevel) == 1452);
static_assert(offsetof(BoardStateBlock, nPayPlayer) == 1468);
static_assert(offsetof(BoardStateBlock, nPayBackPlayer) == 1472);
static_assert(offsetof(BoardStateBlock, nPayCardCount) == 1476);
static_assert(offsetof(BoardStateBlock, nBottomCardPoints) == 1480);
static_assert(offsetof(BoardStateBlock, nSeriesStart) == 1484);
static_assert(offsetof(BoardStateBlock, nMatchOver) == 1488);
static_assert(offsetof(BoardStateBlock, nDealInterval) == 1492);
static_assert(offsetof(BoardStateBlock, nQueryLeft) == 1496);
static_assert(offsetof(BoardStateBlock, nShowSeat) == 1500);
static_assert(offsetof(BoardStateBlock, nShowCount) == 1504);
static_assert(offsetof(BoardStateBlock, nShowSuit) == 1508);
static_assert(offsetof(BoardStateBlock, nShowWaitTime) == 1512);
static_assert(offsetof(BoardStateBlock, nShowCounted) == 1516);
static_assert(offsetof(BoardStateBlock, nDryBottom) == 1520);
static_assert(offsetof(BoardStateBlock, nSetJokerCount) == 1524);
static_assert(offsetof(BoardStateBlock, nSetJokerKind) == 1528);
static_assert(offsetof(BoardStateBlock, nTrickLeader) == 1532);
static_assert(offsetof(BoardStateBlock, nTrickPoints) == 1536);
static_assert(offsetof(BoardStateBlock, nOpposingTotal) == 1540);
static_assert(offsetof(BoardStateBlock, nBottomScore) == 1544);
static_assert(offsetof(BoardStateBlock, nBottomMultiplier) == 1548);
static_assert(offsetof(BoardStateBlock, nOption4) == 1552);
static_assert(offsetof(BoardStateBlock, anReserved) == 1556);

// Fills the block as after a full reset: every card field -1, 4 seats, 3 decks, 6 bottom cards,
// 39 cards per seat, seats of the banker, active player, pay players and last show -1, trump -1,
// the series start on, the bottom multiplier 2, the default times, phase 0. Seat records are cleared.
void ResetStateBlock(BoardStateBlock& block);
