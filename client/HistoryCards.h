// Card helpers of the replay: codes, decoded records, the point cards of a list, and cards returned
// to a hand when a play is stepped back.
#pragma once

#include <cstdint>

#include "ReplayHost.h"

// suit * 13 + rank when both are below 52, else the larger of the two (a joker).
int32_t MakeCardCode(int32_t nSuit, int32_t nRank);

// A zeroed record with the code; for c = code mod 54 below 52 the rank c mod 13 and suit c div 13,
// else c in both.
void DecodeCard(int32_t nCode, CardRecord* pRecord);

// Appends each five, ten and king of the cards to the list (capacity nCapacity) at the counter and
// returns their points (5 for a five, 10 for a ten or a king).
int AddPointCards(const int32_t* pCards, int nCards, int32_t* pList, int32_t* pnCounter, int nCapacity);

// Takes one entry off the end of the list for each point card of the cards (never below 0) and
// returns the negative of their points.
int RemovePointCards(const int32_t* pCards, int nCards, int32_t* pList, int32_t* pnCounter);

// Decoded records appended to the own hand, or to a seat's hand (its count grows); cards beyond the
// 64 slots are left out. Returns the number appended.
int AddToOwnHand(ReplayDisplay& d, const int32_t* pCards, int nCards);
int AddToSeatHand(ReplayDisplay& d, int nSeat, const int32_t* pCards, int nCards);
