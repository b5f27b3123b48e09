// The game protocol: message codes, the header, and for every message one record, one builder and
// one parser. The server side and the client side use the same functions, so a layout is written
// down once. Every parser checks the header, the exact body length and every count against the
// capacity of the slot it fills; a message that fails is refused (false) and its record is left
// undefined. board/PROTOCOL.md describes each layout.
#pragma once

#include "BoardTypes.h"

#include <vector>

// ---- Header -------------------------------------------------------------------------------------
// Client to server: u32 code, u32 body length (8 bytes). Server to client: the code with bit 31 set,
// u32 body length, u32 1 (12 bytes).
constexpr DWORD kServerMsgBit = 0x80000000;
constexpr DWORD kClientHeaderSize = 8;
constexpr DWORD kServerHeaderSize = 12;
constexpr DWORD kMaxMsgBody = 65536;   // the game channel refuses anything longer

enum GameMsgCode : DWORD
{
    // client requests
    MSG_C_WATCH = 0x2F003,
    MSG_C_READY = 0x2F004,
    MSG_C_GAME_OVER_ACK = 0x2F005,
    MSG_C_DEAL_ACK = 0x2F00A,
    MSG_C_SHOW = 0x2F00B,
    MSG_C_PICK = 0x2F00C,
    MSG_C_PAY = 0x2F00E,
    MSG_C_BOTTOM = 0x2F00F,
    MSG_C_SET_JOKER = 0x2F010,
    MSG_C_TAKE_OUT = 0x2F011,
    MSG_C_TRUSTEE = 539,
    // server messages
    MSG_S_CONTINUE = 0x8002F002,
    MSG_S_WATCH = 0x8002F003,
    MSG_S_READY = 0x8002F004,
    MSG_S_GAME_OVER = 0x8002F005,
    MSG_S_DEAL = 0x8002F00A,
    MSG_S_SHOW = 0x8002F00B,
    MSG_S_PICK = 0x8002F00C,
    MSG_S_PAY_INFO = 0x8002F00D,
    MSG_S_PAY = 0x8002F00E,
    MSG_S_BOTTOM = 0x8002F00F,
    MSG_S_SET_JOKER = 0x8002F010,
    MSG_S_TAKE_OUT = 0x8002F011,
    MSG_S_ROUND_END = 0x8002F012,
    // room service and board state
    MSG_ROOM_OFFLINE = 553,
    MSG_ROOM_ONLINE = 554,
    MSG_ROOM_ABSENT = 0x8000021A,
    MSG_ROOM_TRUSTEE = 0x8000021B,
    MSG_BOARD_EXPORT = 0x80000280,
    MSG_BOARD_HOOK = 0x80000281,
};

// A received message split into header and body. The body length comes from the header.
struct GameMsgView
{
    DWORD dwCode = 0;
    const BYTE* pMsg = nullptr;
    DWORD cbHeader = 0;
    DWORD cbBody = 0;
    const BYTE* pBody = nullptr;
};

// Reads the header of a message the host delivered whole. False for a null pointer or a body
// longer than kMaxMsgBody.
bool ReadGameMsgView(const void* pMsg, GameMsgView& view);

// The first body word (a client request's sender seat); -1 when the body is shorter than a word.
int FirstBodyWord(const GameMsgView& view);

// A built message: the header and the body, contiguous.
typedef std::vector<BYTE> GameMsgBuffer;

// ---- Client requests ----------------------------------------------------------------------------
// Two words: seat and a value. 0x2F003 watch permit (1 lets the seat's onlookers see its cards),
// 0x2F004 ready value, 0x2F005 the game number of the game over, 0x2F00A cards received so far
// (-1: the whole deal), 0x2F00C the index of the bottom card picked.
struct MsgSeatValue
{
    int32_t nSeat;
    int32_t nValue;
};
bool BuildSeatValueRequest(DWORD dwCode, const MsgSeatValue& msg, GameMsgBuffer& out);
bool ParseSeatValueRequest(DWORD dwCode, const GameMsgView& view, MsgSeatValue& msg);

// 0x2F00B: a show, or a pass (count -1 with the last show's cards shown and suit and the current trump).
struct MsgShowRequest
{
    int32_t nSeat;
    int32_t nCount;        // the shower's hand count, -1 pass
    int32_t nMatching;     // matching cards shown
    int32_t nSuitShown;    // 0-3, or 52 / 53 for jokers
    int32_t nSuitChosen;   // -1 none
};
bool BuildShowRequest(const MsgShowRequest& msg, GameMsgBuffer& out);
bool ParseShowRequest(const GameMsgView& view, MsgShowRequest& msg);

// 0x2F00E pay: seat, n (-1: the server chooses), n cards. Length 8 + 4n.
struct MsgPayRequest
{
    int32_t nSeat;
    int32_t nCount;
    int32_t anCards[kTrickSlots];
};
bool BuildPayRequest(const MsgPayRequest& msg, GameMsgBuffer& out);
bool ParsePayRequest(const GameMsgView& view, MsgPayRequest& msg);

// 0x2F00F bottom lay: seat, 0, n (-1: the server chooses), n cards. Length 12 + 4n.
struct MsgBottomRequest
{
    int32_t nSeat;
    int32_t nCount;
    int32_t anCards[kBottomSlots];
};
bool BuildBottomRequest(const MsgBottomRequest& msg, GameMsgBuffer& out);
bool ParseBottomRequest(const GameMsgView& view, MsgBottomRequest& msg);

// 0x2F010 set joker: seat, kind, n, n hand cards, n bottom cards. Kind 1 no joker to set (n 0),
// 2 decline (n 0), 3 set (n >= 0, or -1: the server chooses). Length 12 + 8n.
enum SetJokerRequestKind : int32_t
{
    kSetJokerNone = 1,
    kSetJokerDecline = 2,
    kSetJokerSet = 3,
};
struct MsgSetJokerRequest
{
    int32_t nSeat;
    int32_t nKind;
    int32_t nCount;
    int32_t anHandCards[kBottomSlots];
    int32_t anBottomCards[kBottomSlots];
};
bool BuildSetJokerRequest(const MsgSetJokerRequest& msg, GameMsgBuffer& out);
bool ParseSetJokerRequest(const GameMsgView& view, MsgSetJokerRequest& msg);

// 0x2F011 take out: seat, trick position expected (0-3), n (-1: the server chooses), n cards.
struct MsgTakeOutRequest
{
    int32_t nSeat;
    int32_t nPosition;
    int32_t nCount;
    int32_t anCards[kTrickSlots];
};
bool BuildTakeOutRequest(const MsgTakeOutRequest& msg, GameMsgBuffer& out);
bool ParseTakeOutRequest(const GameMsgView& view, MsgTakeOutRequest& msg);

// 539 trustee request: on (1) or off (0), the own name (20 bytes). Length 24.
struct MsgTrusteeRequest
{
    int32_t nOn;
    char szName[kPlayerNameSize + 1];
};
bool BuildTrusteeRequest(const MsgTrusteeRequest& msg, GameMsgBuffer& out);
bool ParseTrusteeRequest(const GameMsgView& view, MsgTrusteeRequest& msg);

// ---- Server messages ----------------------------------------------------------------------------
// 0x8002F002: the continue word (1 the match goes on, 0 it stops).
struct MsgContinue
{
    int32_t nContinue;
};
bool BuildContinue(const MsgContinue& msg, GameMsgBuffer& out);
bool ParseContinue(const GameMsgView& view, MsgContinue& msg);

// 0x8002F003: seat, watch permit, h, b, h hand cards, b bottom cards.
struct MsgWatchInfo
{
    int32_t nSeat;
    int32_t nPermit;
    int32_t nHandCount;
    int32_t nBottomCount;
    int32_t anHand[kHandSlots];
    int32_t anBottom[kBottomSlots];
};
bool BuildWatchInfo(const MsgWatchInfo& msg, GameMsgBuffer& out);
bool ParseWatchInfo(const GameMsgView& view, MsgWatchInfo& msg);

// 0x8002F004: seat, ready value, banker, the four levels, game number.
struct MsgReadyInfo
{
    int32_t nSeat;
    int32_t nReady;
    int32_t nBanker;
    int32_t anLevel[kSeatCount];
    int32_t nGameNumber;
};
bool BuildReadyInfo(const MsgReadyInfo& msg, GameMsgBuffer& out);
bool ParseReadyInfo(const GameMsgView& view, MsgReadyInfo& msg);

// 0x8002F005: the 156-byte game-over body (39 words).
struct GameOverBody
{
    int32_t nGamesPlayed;          // 0
    int32_t nSeriesDone;           // 1
    int32_t nSeriesGames;          // 2
    int32_t anStake[kSeatCount];   // 3-6: final stakes
    int32_t anBaseStake[kSeatCount];  // 7-10: stakes before multipliers
    int32_t anTotalScore[kSeatCount]; // 11-14
    int32_t anLevel[kSeatCount];   // 15-18
    int32_t nBottomCardPoints;     // 19: points in the bottom
    int32_t nTrickPoints;          // 20: points from tricks
    int32_t nBottomScore;          // 21: bottom points
    int32_t nBottomMultiplier;     // 22
    int32_t nOpposingTotal;        // 23: p
    int32_t nLevelRise;            // 24: r
    int32_t nBigJokers;            // 25
    int32_t nSmallJokers;          // 26
    int32_t nLastTrick;            // 27: the banker's side won the last trick
    int32_t nSeriesEnded;          // 28
    int32_t nWin;                  // 29: the opposing side won
    int32_t nDry;                  // 30
    int32_t nNewBanker;            // 31
    int32_t nNewLevel;             // 32
    int32_t nPayCount;             // 33: s
    int32_t nNextPayPlayer;        // 34
    int32_t nNextPayBackPlayer;    // 35
    int32_t nFirstSeat;            // 36: the opposing side's first seat when won, else the old banker
    int32_t nNextWait;             // 37: seconds, -1 when the match is over
    int32_t nMatchOver;            // 38
};
static_assert(sizeof(GameOverBody) == 156, "the game-over body is 39 words");
static_assert(offsetof(GameOverBody, anStake) == 3 * 4);
static_assert(offsetof(GameOverBody, anBaseStake) == 7 * 4);
static_assert(offsetof(GameOverBody, anTotalScore) == 11 * 4);
static_assert(offsetof(GameOverBody, anLevel) == 15 * 4);
static_assert(offsetof(GameOverBody, nBottomCardPoints) == 19 * 4);
static_assert(offsetof(GameOverBody, nOpposingTotal) == 23 * 4);
static_assert(offsetof(GameOverBody, nNewBanker) == 31 * 4);
static_assert(offsetof(GameOverBody, nMatchOver) == 38 * 4);
bool BuildGameOver(const GameOverBody& body, GameMsgBuffer& out);
bool ParseGameOver(const GameMsgView& view, GameOverBody& body);

// 0x8002F00A deal batch: seat, cards per seat, first index, n, interval (ms, 0 all at once),
// QueryLeft, n cards (-1 in a masked copy).
struct MsgDealBatch
{
    int32_t nSeat;
    int32_t nPerSeat;
    int32_t nFirst;
    int32_t nCount;
    int32_t nInterval;
    int32_t nQueryLeft;
    int32_t anCards[kHandSlots];
};
bool BuildDealBatch(const MsgDealBatch& msg, GameMsgBuffer& out);
bool ParseDealBatch(const GameMsgView& view, MsgDealBatch& msg);

// 0x8002F00B show: seat (-1 in the prompt), the shower's hand count, matching cards shown, suit shown,
// suit chosen, wait time (-1 none), m cards turned from the deck.
struct MsgShowInfo
{
    int32_t nSeat;
    int32_t nCount;
    int32_t nMatching;
    int32_t nSuitShown;
    int32_t nSuitChosen;
    int32_t nWait;
    int32_t nTurnedCount;
    int32_t anTurned[kShowSlots];
};
bool BuildShowInfo(const MsgShowInfo& msg, GameMsgBuffer& out);
bool ParseShowInfo(const GameMsgView& view, MsgShowInfo& msg);

// 0x8002F00C pick: seat, pick counter, wait time, picked index (-1 none), picked card (-1 none).
struct MsgPickInfo
{
    int32_t nSeat;
    int32_t nCounter;
    int32_t nWait;
    int32_t nIndex;
    int32_t nCard;
};
bool BuildPickInfo(const MsgPickInfo& msg, GameMsgBuffer& out);
bool ParsePickInfo(const GameMsgView& view, MsgPickInfo& msg);

// 0x8002F00D pay information.
struct MsgPayInfo
{
    int32_t nBanker;
    int32_t nShowSeat;
    int32_t nSuitShown;
    int32_t nShownCount;
    int32_t nTrump;
    int32_t nPayPlayer;
    int32_t nPayBackPlayer;
    int32_t nPayCardCount;
    int32_t nKind;       // 0 normal, 1 the PayPlayer holds the three big jokers, 2 its partner does
    int32_t nWait;
};
bool BuildPayInfo(const MsgPayInfo& msg, GameMsgBuffer& out);
bool ParsePayInfo(const GameMsgView& view, MsgPayInfo& msg);

// 0x8002F00E pay: seat, kind (1 pay, 2 pay back), n (-1 in the phase prompt), wait, n cards.
struct MsgPayResult
{
    int32_t nSeat;
    int32_t nKind;
    int32_t nCount;
    int32_t nWait;
    int32_t anCards[kTrickSlots];
};
bool BuildPayResult(const MsgPayResult& msg, GameMsgBuffer& out);
bool ParsePayResult(const GameMsgView& view, MsgPayResult& msg);

// 0x8002F00F bottom: banker, kind (1 the bottom given, 2 the bottom laid; bit 31 the dry bottom),
// n, wait, n cards (-1 in a masked copy).
constexpr DWORD kBottomKindDry = 0x80000000;
struct MsgBottomInfo
{
    int32_t nBanker;
    DWORD dwKind;
    int32_t nCount;
    int32_t nWait;
    int32_t anCards[kBottomSlots];
};
bool BuildBottomInfo(const MsgBottomInfo& msg, GameMsgBuffer& out);
bool ParseBottomInfo(const GameMsgView& view, MsgBottomInfo& msg);

// 0x8002F010 set joker: seat, kind (1 may set, 2 must decide, 3 result), wait, flag (2 more may
// follow), n exchanges, m bottom cards, then m bottom cards, n hand cards, n bottom cards.
// Length 24 + 4(m + 2n).
struct MsgSetJokerInfo
{
    int32_t nSeat;
    int32_t nKind;
    int32_t nWait;
    int32_t nFlag;
    int32_t nCount;
    int32_t nBottomCount;
    int32_t anBottom[kBottomSlots];
    int32_t anHandCards[kBottomSlots];
    int32_t anBottomCards[kBottomSlots];
};
bool BuildSetJokerInfo(const MsgSetJokerInfo& msg, GameMsgBuffer& out);
bool ParseSetJokerInfo(const GameMsgView& view, MsgSetJokerInfo& msg);

// 0x8002F011 take out: seat, trick position, n (-1 in the turn prompt), points won by the trick,
// pause in ms, n cards. In the prompt the two words after n carry the free-lead flag and the wait
// time; a pause of -1 takes the seat's play back (replay's step back: the listed cards return to the
// own hand).
struct MsgTakeOutInfo
{
    int32_t nSeat;
    int32_t nPosition;
    int32_t nCount;
    int32_t nPoints;
    int32_t nPause;
    int32_t anCards[kTrickSlots];
};
bool BuildTakeOutInfo(const MsgTakeOutInfo& msg, GameMsgBuffer& out);
bool ParseTakeOutInfo(const GameMsgView& view, MsgTakeOutInfo& msg);

// 0x8002F012 round end: n, points in the bottom, multiplier, display time, n cards.
struct MsgRoundEnd
{
    int32_t nCount;
    int32_t nPoints;
    int32_t nMultiplier;
    int32_t nDisplayTime;
    int32_t anCards[kBottomSlots];
};
bool BuildRoundEnd(const MsgRoundEnd& msg, GameMsgBuffer& out);
bool ParseRoundEnd(const GameMsgView& view, MsgRoundEnd& msg);

// ---- Room service messages ----------------------------------------------------------------------
// 553 offline and 554 back online: the name at byte 8. 0x8000021A absent mark: the name at byte 12.
// 0x8000021B trustee: header word 2 is 1, a 16-bit on/off at byte 12, the name at byte 16.
struct MsgRoomPlayer
{
    int32_t nOn;                       // 0x8000021B only
    char szName[kPlayerNameSize + 1];
};
bool BuildRoomPlayer(DWORD dwCode, const MsgRoomPlayer& msg, GameMsgBuffer& out);
bool ParseRoomPlayer(const GameMsgView& view, MsgRoomPlayer& msg);
