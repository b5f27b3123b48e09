// What the client reads of the rules library's records and messages, as laid down in
// board/PROTOCOL.md. The client reaches the library only through its exports, so the few layouts it
// needs are written here once.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

// One card as the library describes it (20 bytes).
struct CardRecord
{
    int32_t nCode;  // card code, -1 none
    int32_t nSuit;  // 0-3, 52 / 53 for the jokers
    int32_t nRank;  // rank index 0-12, 52 / 53 for the jokers
    int32_t nWeight;  // order weight
    int32_t nMark;  // selection mark
};
static_assert(sizeof(CardRecord) == 20);
static_assert(offsetof(CardRecord, nWeight) == 12);

// The library's game state, read in place (1572 bytes); byte offsets of the words the client reads.
const int kStateBlockSize = 1572;
const int kBlockBanker = 1440;
const int kBlockTrump = 1444;
const int kBlockLevel = 1448;
const int kBlockPayPlayer = 1468;
const int kBlockPayBackPlayer = 1472;
const int kBlockPayCount = 1476;
const int kBlockSeriesStart = 1484;
const int kBlockDryBottom = 1520;

inline int32_t BlockWord(const BYTE* pBlock, int nOffset)
{
    int32_t n;
    memcpy(&n, pBlock + nOffset, sizeof(n));
    return n;
}

inline void SetBlockWord(BYTE* pBlock, int nOffset, int32_t n)
{
    memcpy(pBlock + nOffset, &n, sizeof(n));
}

// Server messages: a 12-byte header {code, body length, 1}, then the body.
const int kServerHeaderSize = 12;
const DWORD MSG_GAME_OVER = 0x8002F005;
const DWORD MSG_DEAL = 0x8002F00A;
const DWORD MSG_SHOW_COLOUR = 0x8002F00B;
const DWORD MSG_PICK = 0x8002F00C;
const DWORD MSG_PAY_INFO = 0x8002F00D;
const DWORD MSG_PAY = 0x8002F00E;
const DWORD MSG_BOTTOM = 0x8002F00F;
const DWORD MSG_SET_JOKER = 0x8002F010;
const DWORD MSG_TAKE_OUT = 0x8002F011;
const DWORD MSG_ROUND_END = 0x8002F012;
