// The rules of cards: codes and records, the three order weights, points, the validity of a lead
// and of a follow, the trick winner and the automatic choice of a play. Pure functions over card
// codes, shared by the server's referee and the client's own pre-check, so both always agree.
#pragma once

#include "BoardTypes.h"

// ---- Codes and records --------------------------------------------------------------------------
inline bool IsCardCode(int nCard) { return nCard >= 0 && nCard < kMaxDeckCards; }
inline int CardFace(int nCard) { return nCard % kCardsPerDeck; }   // 0-53, for a valid code
inline bool IsJoker(int nCard) { return CardFace(nCard) >= kSmallJoker; }

// Suit 0-3 (52 / 53 for the jokers) and rank index 0-12 (52 / 53); -1 for anything but a card code.
int CardSuitOf(int nCard);
int CardRankOf(int nCard);

// Same face: the codes differ by a multiple of 54.
bool IsSameFace(int nCard1, int nCard2);

// Fills the record from a code (zero-filled first; an invalid code gives suit and rank -1).
void MakeCardRecord(int nCard, CardRecord& rec);

// The face id from suit and rank: suit * 13 + rank when both are below 52, else the larger of the two.
int CardIdFromSuitRank(int nSuit, int nRank);

// ---- Points -------------------------------------------------------------------------------------
// 5 for a five, 10 for a ten or a king, else 0.
int CardPoints(int nCard);
int SumCardPoints(const int* pCards, int nCount);
// Appends the point cards of the list to pOut (up to nCapacity - nOutCount), returns the new count.
int AppendPointCards(const int* pCards, int nCount, int* pOut, int nOutCount, int nCapacity);

// ---- Trump class and weights --------------------------------------------------------------------
// A joker, a level card, a two, or a card of the trump suit (nTrump -1: no trump suit yet).
bool IsTrumpClass(int nCard, int nTrump, int nLevel);

// Order weight of variant 0 (suit-grouped display order), 1 (play order, point cards on top) or
// 2 (variant 1 with point cards lowest and plain suits raised by 10). -1 for another variant or an
// invalid card.
int OrderWeight(int nCard, int nVariant, int nTrump, int nLevel);

// Comparison weight used by the trick winner: 0 for a plain card.
int CompareWeight(int nCard, int nTrump, int nLevel);

// Fills the weights of variant 1 or 2 and sorts by descending weight (ties in no set order).
// FALSE for another variant.
BOOL SortCardRecords(CardRecord* pRecords, int nCount, int nVariant, int nTrump, int nLevel);

// ---- Hand helpers -------------------------------------------------------------------------------
// Count of the face (suit, rank) in the hand: for a joker the count of that joker.
int CountFace(const int* pHand, int nCount, int nSuit, int nRank);

// Does nCard follow a lead whose first card is nLeadCard (both trump class, or both plain of one suit)?
bool FollowsLead(int nCard, int nLeadCard, int nTrump, int nLevel);

// Are the cards one face?
bool IsOneFace(const int* pCards, int nCount);

// Finds nWanted cards of one face among pCards, starting at the first card whose face occurs nWanted
// times; writes them to pOut. Returns TRUE when found; otherwise pOut is filled with -1.
BOOL FindSameCards(const int* pCards, int nCount, int nWanted, int* pOut);

// Does the hand hold every listed card (each code once)?
bool HandHoldsCards(const int* pHand, int nHand, const int* pCards, int nCount);

// Removes each listed card from the hand by moving the last card into its place. Returns the number
// of cards removed.
int RemoveCards(int* pHand, int& nHand, const int* pCards, int nCount);
int RemoveCardRecords(CardRecord* pHand, int& nHand, const int* pCards, int nCount);

// ---- Validity -----------------------------------------------------------------------------------
// Reason words of a checked play (what event 10017 answers).
enum TakeOutReason : int
{
    kTakeOutValid = 0,
    kTakeOutBadLead = 1,          // a lead of 1-3 cards of one face is needed
    kTakeOutCountDiffers = 2,     // a follow must have the lead's count
    kTakeOutMustFollow = 3,       // the hand could follow with more cards
    kTakeOutHasPair = 4,          // strict rule: a pair lead while holding a following pair
    kTakeOutHasTriple = 5,        // strict rule: a triple lead while holding a following triple
    kTakeOutSinglesWithPair = 6,  // strict rule: three singles on a triple lead while holding a pair
};

// What a lead check found, for the caller's log line.
struct LeadCheck
{
    int nReason;        // kTakeOutValid or kTakeOutBadLead
    bool bBadCount;     // the count is outside 1-3 (or outside 1-24 for a free lead)
};

// The first play of a trick: 1-3 cards of one face; with bFreeLead any 1-24 cards.
LeadCheck CheckFirstTakeOut(const int* pCards, int nCount, bool bFreeLead);

// What a follow check found, for the caller's log line.
struct FollowCheck
{
    int nReason;          // TakeOutReason
    int nPlayedFollow;    // played cards that follow the lead
    int nHandFollow;      // cards of the hand that follow the lead
};

// A following play against the lead. The hand still holds the played cards. The count must equal
// the lead's count (reason 2 otherwise); a play of the whole hand is always valid.
FollowCheck CheckLaterTakeOut(const int* pPlayed, int nCount, const int* pLead, int nLeadCount,
                              const int* pHand, int nHand, int nTrump, int nLevel, bool bStrict);

// The seat whose play wins the trick. apPlays[seat] is that seat's play of nCount cards.
int FindTrickWinner(const int* const apPlays[kSeatCount], int nLeader, int nCount, int nTrump, int nLevel);

// ---- Automatic choice ---------------------------------------------------------------------------
// The play chosen for a seat: with no lead (nLeadCount 0) the last card of the hand; otherwise
// nLeadCount cards that follow the lead as well as the hand allows. Writes the cards to pOut
// (room for nLeadCount, at least 1) and returns their count (0 for an empty hand).
int ChooseAutoPlay(const int* pHand, int nHand, const int* pLead, int nLeadCount, int nTrump, int nLevel,
                   int* pOut);
