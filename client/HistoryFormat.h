// Layout of a history file (".Quonh"): little-endian 32-bit words in fixed sections, each opened by
// its tag word; a few sections end in a list whose length a count in the section gives. There is no
// trailer: the file ends after the game-over section.
#pragma once

#include <cstddef>
#include <cstdint>

#include "BoardRecords.h"
#include "HistoryRecord.h"

const int32_t kHistoryVersion = 1876;

// Section tags, in file order.
const int32_t kTagHeader = 16, kTagDeals = 32, kTagShows = 48, kTagPicks = 64, kTagPayInfo = 80, kTagPays = 96,
              kTagBottom1 = 112, kTagBottom2 = 128, kTagJokers = 144, kTagPlays = 256, kTagRoundEnd = 272,
              kTagGameOver = 288;

struct HistoryHeaderSection
{
    int32_t nVersion;
    int32_t nTag;  // 16
    int32_t nOwnSeat;
    int32_t nTrump, nBanker, nSeriesStart;
    BYTE block[kStateBlockSize];  // the levels and pay words replaced by the game-over values
    int32_t nPlayed[3];  // the other three seats in ascending order
    int32_t played[3][kSeatPlayedCards];
};
static_assert(offsetof(HistoryHeaderSection, nOwnSeat) == 8);
static_assert(offsetof(HistoryHeaderSection, block) == 24);
static_assert(offsetof(HistoryHeaderSection, nPlayed) == 1596);
static_assert(offsetof(HistoryHeaderSection, played) == 1608);
static_assert(sizeof(HistoryHeaderSection) == 2376);

// Tag 32, then n DealEntry records.
struct HistoryDealsSection
{
    int32_t nTag;
    int32_t nCount;
};
static_assert(sizeof(HistoryDealsSection) == 8);
static_assert(sizeof(DealEntry) == 36 + 156);

struct HistoryShowsSection
{
    int32_t nTag;
    int32_t heads[kMaxShows][kShowHeadWords];
    int32_t nCount;
    int32_t cards[kShowCards];
};
static_assert(offsetof(HistoryShowsSection, nCount) == 804);
static_assert(sizeof(HistoryShowsSection) == 848);

struct HistoryPicksSection
{
    int32_t nTag;
    int32_t heads[kMaxPicks][kPickHeadWords];
    int32_t nCount;
};
static_assert(offsetof(HistoryPicksSection, nCount) == 260);
static_assert(sizeof(HistoryPicksSection) == 264);

struct HistoryPayInfoSection
{
    int32_t nTag;
    int32_t head[kPayInfoHeadWords];
};
static_assert(sizeof(HistoryPayInfoSection) == 56);

struct HistoryPaysSection
{
    int32_t nTag;
    int32_t heads[kMaxPays][kPayHeadWords];
    int32_t nCount;
    int32_t cards[2][kPayCards];
};
static_assert(offsetof(HistoryPaysSection, nCount) == 116);
static_assert(offsetof(HistoryPaysSection, cards) == 120);
static_assert(sizeof(HistoryPaysSection) == 280);

// Tags 112 and 128 (the second only when the block's dry-bottom word is 0).
struct HistoryBottomSection
{
    int32_t nTag;
    BottomEntry entry;
};
static_assert(offsetof(HistoryBottomSection, entry) == 4);
static_assert(sizeof(HistoryBottomSection) == 4 + 28 + 48);

// Tag 144 with all twelve heads and the count m, then m card lists of 18 codes.
struct HistoryJokersSection
{
    int32_t nTag;
    int32_t heads[kMaxJokers][kJokerHeadWords];
    int32_t nCount;
};
static_assert(offsetof(HistoryJokersSection, nCount) == 436);
static_assert(sizeof(HistoryJokersSection) == 440);
const int kJokerCardsBytes = 4 * kJokerCards;
static_assert(kJokerCardsBytes == 72);

// Tag 256 with all 512 heads and the count p, then p card lists of 24 codes.
struct HistoryPlaysSection
{
    int32_t nTag;
    int32_t heads[kMaxPlays][kPlayHeadWords];
    int32_t nCount;
};
static_assert(offsetof(HistoryPlaysSection, nCount) == 4 + 16384);
static_assert(sizeof(HistoryPlaysSection) == 16392);
const int kPlayCardsBytes = 4 * kPlayCards;
static_assert(kPlayCardsBytes == 96);

struct HistoryRoundEndSection
{
    int32_t nTag;
    RoundEndEntry entry;
};
static_assert(sizeof(HistoryRoundEndSection) == 4 + 28 + 48);

struct HistoryGameOverSection
{
    int32_t nTag;
    int32_t message[kGameOverWords];
};
static_assert(sizeof(HistoryGameOverSection) == 4 + 168);
