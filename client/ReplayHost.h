// What a replay works on: the table's display values (set before each rebuilt message is fed, so the
// table shows the recorded game as it went) and the host that owns the board and the buttons.
#pragma once

#include <windows.h>

#include <cstdint>

#include "BoardRecords.h"

const int kTrickSlot = 24;
const int kBottomSlot = 12;
const int kHandSlot = 64;
const int kPointCardSlot = 48;

struct ReplayDisplay
{
    int32_t nOwnSeat;
    int32_t nStage;  // schedule stage 0-10
    int32_t nActiveSeat;  // -1 none
    int32_t nLevel;  // rank index of the level
    int32_t trick[4][kTrickSlot];  // each seat's trick cards
    int32_t nTrick[4];
    int32_t nTrickLeader;
    int32_t bottom[kBottomSlot];
    int32_t nBottom;
    int32_t nBottomMultiplier, nBottomPoints;
    int32_t ownCodes[kHandSlot];  // the own hand as dealt
    int32_t nOwnCodes;
    CardRecord ownHand[kHandSlot];
    int32_t nOwnHand;
    CardRecord seatHand[4][kHandSlot];  // the other seats' cards, as far as they are known
    int32_t nSeatHand[4];
    int32_t pointCards[kPointCardSlot];  // captured point cards
    int32_t nPointCards;
    int32_t nPoints1, nPoints2;  // the two point counters
    // The latest show: seat, count, suit, the further values of words 4 and 8, trump, its cards.
    int32_t nShowSeat, nShowCount, nShowSuit, nShowValue4, nShowValue8, nShowTrump;
    int32_t showCards[kBottomSlot];
    int32_t nShowCards;
    int32_t payValues[5];  // pay information words 3-7
    int32_t nJokerCount, nJokerSeat;

    // Trick lists and counts emptied.
    void ClearTricks();
};

class IReplayHost
{
public:
    virtual ~IReplayHost() = default;
    virtual ReplayDisplay& Display() = 0;
    // The state block that the file's header section fills (1572 bytes).
    virtual BYTE* ReplayBlock() = 0;
    // The header is read: make the replay block the board's state (as if imported) and introduce the
    // own player to the board.
    virtual void BeginReplay() = 0;
    // Feeds one rebuilt server message to the board (event 1); the board's result.
    virtual int FeedBoard(const BYTE* pMsg) = 0;
    // Replay buttons Last and Next (ID_BTN_LAST, ID_BTN_NEXT of TableIds.h).
    virtual void EnableReplayButton(int nCommand, BOOL bEnable) = 0;
    // Cards went back to a seat's hand (the own hand is then re-sorted).
    virtual void OnReplayHandChanged(int nSeat) = 0;
    virtual void RedrawReplay() = 0;
};
