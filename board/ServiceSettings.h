// CServiceSettings: the referee's service settings, read from "QVQuonService.ini", section
// "Settings", at every reset of a server board. Each key keeps the value it had before the read when
// the file does not name it. Some settings live in the state block (the deal interval, QueryLeft,
// the show and notice times, the pay seats and count, the level); Read fills those in the block.
//
// The file may also hold a test deal: with TestCard=1 the keys SeatCard0-3 and BottomCard list card
// codes ("12,53,7,") that the shuffle places first into each seat's part and the bottom.
#pragma once

#include "BoardState.h"

// Cards placed before the shuffle fills the rest of the deck.
struct TestDeal
{
    int anSeat[kSeatCount][kHandSlots];
    int anSeatCount[kSeatCount];
    int anBottom[kBottomSlots];
    int nBottomCount;
};

class CServiceSettings
{
public:
    static constexpr const char* kFileName = "QVQuonService.ini";
    static constexpr const char* kSection = "Settings";

    // Reads <pszFolder>\QVQuonService.ini (pszFolder null or empty: the current folder). Keys
    // missing from the file keep their values. Returns null, or the name of the test-deal key whose
    // list does not parse (there is then no test deal).
    const char* Read(const char* pszFolder, BoardStateBlock& block);

    int m_nCardPerGroup = 8;          // cards per deal batch
    int m_nPickWaitTime = 5;          // s to pick a bottom card
    int m_nShowResultTime = 2000;     // ms
    int m_nPayTime = 30;              // s to pay
    int m_nPayBackTime = 30;          // s to pay back
    int m_nBottomCardTime = 60;       // s to lay the bottom
    int m_nQuerySetJokerTime = 10;    // s
    int m_nSetJokerTime = 30;         // s
    int m_nTakeOutTime = 30;          // s per play
    int m_nRoundTakeOutTime = 1500;   // ms pause after a trick
    int m_nShowBottomCardTime = 3000; // ms to show the bottom at the round end

    BOOL m_bTestCard = FALSE;         // a test deal was read
    TestDeal m_testDeal = {};
};

// Parses a list of comma-terminated decimal card codes ("12,53,7," - the last comma may be missing;
// blanks are ignored) into at most nCapacity codes. FALSE when the text holds anything else or more
// codes than fit.
BOOL ParseCardList(const char* pszText, int* pCards, int nCapacity, int& nCount);
