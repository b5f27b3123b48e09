// The record of one game: the server's game messages as the table received them, kept by kind with
// the cards that follow each message head. A history file stores it field by field, and replay reads
// a file back into it and rebuilds each message from a head and its cards.
#pragma once

#include <windows.h>

#include <cstdint>

// Head sizes in 32-bit words (the 3-word header included) and card capacities of each kind.
const int kDealHeadWords = 9, kDealCards = 39, kMaxDeals = 10;
const int kShowHeadWords = 10, kShowCards = 10, kMaxShows = 20;
const int kPickHeadWords = 8, kMaxPicks = 8;
const int kPayInfoHeadWords = 13;
const int kPayHeadWords = 7, kPayCards = 20, kMaxPays = 4;
const int kBottomHeadWords = 7, kBottomCards = 12;
const int kJokerHeadWords = 9, kJokerCards = 18, kMaxJokers = 12;
const int kPlayHeadWords = 8, kPlayCards = 24, kMaxPlays = 512;
const int kRoundEndHeadWords = 7, kRoundEndCards = 12;
const int kGameOverWords = 42;
const int kSeatPlayedCards = 64;

// A head followed directly by its card slots, so that one entry is the whole message.
template <int HeadWords, int Cards>
struct HistoryEntry
{
    int32_t head[HeadWords];
    int32_t cards[Cards];
};

using DealEntry = HistoryEntry<kDealHeadWords, kDealCards>;
using BottomEntry = HistoryEntry<kBottomHeadWords, kBottomCards>;
using JokerEntry = HistoryEntry<kJokerHeadWords, kJokerCards>;
using PlayEntry = HistoryEntry<kPlayHeadWords, kPlayCards>;
using RoundEndEntry = HistoryEntry<kRoundEndHeadWords, kRoundEndCards>;
static_assert(sizeof(DealEntry) == 192);
static_assert(sizeof(PlayEntry) == 128);

struct HistoryRecord
{
    // Values of the state block at the moment the game-over message arrived.
    int32_t nOverLevel, nOverPayPlayer, nOverPayBackPlayer, nOverPayCount;
    int32_t nOverTrump, nOverBanker, nOverSeriesStart;

    int32_t played[4][kSeatPlayedCards];  // cards each seat played, in order
    int32_t nPlayed[4];

    DealEntry deals[kMaxDeals];
    int32_t nDeals;
    int32_t showHeads[kMaxShows][kShowHeadWords];
    int32_t nShows;
    int32_t showCards[kShowCards];  // the cards of the latest show
    int32_t pickHeads[kMaxPicks][kPickHeadWords];
    int32_t nPicks;
    int32_t payInfo[kPayInfoHeadWords];
    int32_t payHeads[kMaxPays][kPayHeadWords];
    int32_t nPays;
    int32_t payCards[2][kPayCards];  // kind 1 (pay), kind 2 (pay back)
    BottomEntry bottom[2];  // the bottom given, the bottom laid
    JokerEntry jokers[kMaxJokers];
    int32_t nJokers;
    PlayEntry plays[kMaxPlays];
    int32_t nPlays;
    RoundEndEntry roundEnd;
    int32_t gameOver[kGameOverWords];

    int32_t nNextSection;  // replay cursor: tag of the section the next step reads
    // What was left out is logged once a game: a full list, a repeated play.
    BOOL bFullLogged;
    BOOL bRepeatLogged;

    // Heads and counts 0, card lists -1.
    void Clear();

    // Records one server message (12 + body bytes; cbMsg is what the caller holds). pBlock is the
    // board's state block (read for the game over), or null. Returns TRUE when the message was
    // recorded; a message of another kind, one that does not fit its list, one whose counts
    // disagree with its length, or a play that repeats the play recorded last is left out (FALSE,
    // with a log line for the last three, once a game for a full list and a repeat).
    BOOL Record(const BYTE* pMsg, int cbMsg, const BYTE* pBlock);
};
