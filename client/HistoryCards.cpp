/*
 * Decodes card codes into records and keeps the list of captured point cards while a replay moves
 * forward and back. A code of 0 or more is taken modulo 54, so codes 54 apart show the same card.
 * AddPointCards and RemovePointCards mirror each other: one pushes onto the end of the list, the
 * other drops as many entries from that end, so undoing must run in the reverse order of playing.
 */
#include "HistoryCards.h"

#include <cstring>

namespace {

// Code 65 is 65 % 54 = 11, rank 11, worth 10. The jokers (52 and 53) and the -1 of an empty slot
// are worth 0.
int PointsOf(int32_t nCode)
{
    if (nCode < 0)
        return 0;
    int c = nCode % 54;
    if (c >= 52)
        return 0;
    int nRank = c % 13;
    return nRank == 3 ? 5 : (nRank == 8 || nRank == 11) ? 10 : 0;
}

int AppendDecoded(CardRecord* pHand, int32_t* pnCount, const int32_t* pCards, int nCards)
{
    int nAdded = 0;
    for (int i = 0; i < nCards && *pnCount < kHandSlot; i++, nAdded++)
        DecodeCard(pCards[i], &pHand[(*pnCount)++]);
    return nAdded;
}

}  // namespace

void ReplayDisplay::ClearTricks()
{
    for (int nSeat = 0; nSeat < 4; nSeat++)
    {
        for (int32_t& n : trick[nSeat])
            n = -1;
        nTrick[nSeat] = 0;
    }
}

int32_t MakeCardCode(int32_t nSuit, int32_t nRank)
{
    if (nSuit < 52 && nRank < 52)
        return nSuit * 13 + nRank;
    return nSuit > nRank ? nSuit : nRank;
}

void DecodeCard(int32_t nCode, CardRecord* pRecord)
{
    memset(pRecord, 0, sizeof(*pRecord));
    pRecord->nCode = nCode;
    int c = nCode % 54;
    if (c >= 0 && c < 52)
    {
        pRecord->nRank = c % 13;
        pRecord->nSuit = c / 13;
    }
    else
    {
        pRecord->nRank = c;
        pRecord->nSuit = c;
    }
}

int AddPointCards(const int32_t* pCards, int nCards, int32_t* pList, int32_t* pnCounter, int nCapacity)
{
    int nPoints = 0;
    for (int i = 0; i < nCards; i++)
    {
        int n = PointsOf(pCards[i]);
        if (n == 0)
            continue;
        nPoints += n;
        if (*pnCounter >= 0 && *pnCounter < nCapacity)
            pList[(*pnCounter)++] = pCards[i];
    }
    return nPoints;
}

int RemovePointCards(const int32_t* pCards, int nCards, int32_t* pList, int32_t* pnCounter)
{
    int nPoints = 0;
    for (int i = 0; i < nCards; i++)
    {
        int n = PointsOf(pCards[i]);
        if (n == 0)
            continue;
        nPoints += n;
        // The entry dropped is the last one, whichever card it holds.
        if (*pnCounter > 0)
            pList[--(*pnCounter)] = -1;
    }
    return -nPoints;
}

int AddToOwnHand(ReplayDisplay& d, const int32_t* pCards, int nCards)
{
    return AppendDecoded(d.ownHand, &d.nOwnHand, pCards, nCards);
}

int AddToSeatHand(ReplayDisplay& d, int nSeat, const int32_t* pCards, int nCards)
{
    if (nSeat < 0 || nSeat > 3)
        return 0;
    return AppendDecoded(d.seatHand[nSeat], &d.nSeatHand[nSeat], pCards, nCards);
}
