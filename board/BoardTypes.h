// Types shared by Quon_Board and every host that loads it: card codes, the callback record, the
// player record, the environment block, the exported functions and the codes of events and
// callbacks. Everything here is plain data; a host includes this header and nothing else.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX   // the standard library's min and max must stay usable beside windows.h
#endif
#include <windows.h>

#include <cstddef>
#include <cstdint>

// ---- Card codes ---------------------------------------------------------------------------------
// A card is deck * 54 + c: c < 52 is suit c / 13 and rank index c % 13 (0 the two ... 12 the ace),
// 52 the small joker, 53 the big joker. -1 is "no card" and, in masked data, a hidden card.
constexpr int kCardNone = -1;
constexpr int kCardsPerDeck = 54;
constexpr int kMaxDecks = 4;
constexpr int kMaxDeckCards = kCardsPerDeck * kMaxDecks;  // 216
constexpr int kSmallJoker = 52;
constexpr int kBigJoker = 53;
constexpr int kSuits = 4;
constexpr int kRanks = 13;

// Rank indexes with a meaning of their own.
constexpr int kRankTwo = 0;
constexpr int kRankThree = 1;
constexpr int kRankFive = 3;
constexpr int kRankTen = 8;
constexpr int kRankKing = 11;
constexpr int kRankAce = 12;

// ---- Table geometry and slot capacities ---------------------------------------------------------
constexpr int kSeatCount = 4;
constexpr int kHandSlots = 64;      // a hand, own or per seat
constexpr int kTrickSlots = 24;     // one seat's play in a trick (also the longest free lead)
constexpr int kBottomSlots = 12;    // bottom cards
constexpr int kCapturedSlots = 48;  // captured point cards
constexpr int kShowSlots = 12;      // cards turned up during the show, point cards of the bottom

// ---- Card record --------------------------------------------------------------------------------
// Five 32-bit words derived from a code (built zero-filled).
struct CardRecord
{
    int32_t nCard;    // card code
    int32_t nSuit;    // 0-3, or 52 / 53 for the jokers
    int32_t nRank;    // 0-12, or 52 / 53 for the jokers
    int32_t nWeight;  // order weight of the last sort or weight query
    int32_t nFlag;    // work flag, 0 or 1
};
static_assert(sizeof(CardRecord) == 20, "CardRecord is five 32-bit words");

// ---- Player record ------------------------------------------------------------------------------
// Player flags (BoardPlayerInfo::dwFlags).
constexpr DWORD kPlayerReady = 0x02;
constexpr DWORD kPlayerOffline = 0x04;
constexpr DWORD kPlayerTrustee = 0x20;   // auto-play requested
constexpr DWORD kPlayerAbsentMark = 0x40;
constexpr DWORD kPlayerAbsentMask = kPlayerOffline | kPlayerTrustee | kPlayerAbsentMark;

// Seat byte of event 4104: bit 7 marks an onlooker.
constexpr BYTE kSeatOnlookerBit = 0x80;

constexpr int kPlayerNameSize = 20;

// The 88-byte player record a host gives the board; also the four seat records of the state block.
struct BoardPlayerInfo
{
    DWORD dwUserID;                   // 0
    BYTE byIdentify;                  // 4
    BYTE bySeat;                      // 5: 0-3
    char szName[kPlayerNameSize];     // 6: NUL-terminated
    BYTE abyHostData[22];             // 26: the host's own data
    int32_t nTotalScore;              // 48: record word 12, grows by each game's stake
    int32_t nWins;                    // 52: word 13
    int32_t nLosses;                  // 56: word 14
    int32_t nDraws;                   // 60: word 15
    BYTE abyHostData2[20];            // 64: the host's own data
    DWORD dwFlags;                    // 84: kPlayer* flags
};
static_assert(sizeof(BoardPlayerInfo) == 88, "BoardPlayerInfo is 88 bytes");
static_assert(offsetof(BoardPlayerInfo, byIdentify) == 4);
static_assert(offsetof(BoardPlayerInfo, bySeat) == 5);
static_assert(offsetof(BoardPlayerInfo, szName) == 6);
static_assert(offsetof(BoardPlayerInfo, nTotalScore) == 48);
static_assert(offsetof(BoardPlayerInfo, nWins) == 52);
static_assert(offsetof(BoardPlayerInfo, nLosses) == 56);
static_assert(offsetof(BoardPlayerInfo, nDraws) == 60);
static_assert(offsetof(BoardPlayerInfo, dwFlags) == 84);

// ---- Environment block --------------------------------------------------------------------------
// The fifth argument of QVBoardCreate (null for the game client). The board keeps a copy.
constexpr int kEnvPathSize = 260;
constexpr int kEnvPathCount = 5;

struct BoardEnvBlock
{
    DWORD dwSize;                                // 0: 1388
    DWORD dwCodePage;                            // 4: 936 for simplified Chinese
    char aszPath[kEnvPathCount][kEnvPathSize];   // 8: [0] display-object map, [1] client program
                                                 //    folder, [2] client DLL folder, [3] game DLL folder
    BYTE abyReserved[12];                        // 1308
    char szMode[32];                             // 1320: e.g. "Client"
    BYTE abyReserved2[24];                       // 1352
    DWORD dwOwnUserID;                           // 1376
    BYTE byOwnIdentifyPlusOne;                   // 1380: own Identify + 1; 0 means not given
    BYTE abyPad[7];                              // 1381
};
static_assert(sizeof(BoardEnvBlock) == 1388, "BoardEnvBlock is 1388 bytes");
static_assert(offsetof(BoardEnvBlock, aszPath) == 8);
static_assert(offsetof(BoardEnvBlock, szMode) == 1320);
static_assert(offsetof(BoardEnvBlock, dwOwnUserID) == 1376);
static_assert(offsetof(BoardEnvBlock, byOwnIdentifyPlusOne) == 1380);

// ---- Callback record ----------------------------------------------------------------------------
// The only thing the board hands its host. Zero-filled before each use, built on the board's stack
// and valid only during the call: the host copies what it keeps.
struct BoardCallbackRecord
{
    INT_PTR lpParam;                 // the host's parameter given to QVBoardCreate
    DWORD dwCode;                    // QVBCB_* below
    void* pData;                     // a message, a text, a block, or null
    char szName[24];                 // code 7 only: the target player's name (NUL-terminated)
    int32_t nValue;                  // a seat or a value (-1 for code 7)
    BYTE byFlag;                     // player flags byte (15/16) or a notification flag (0xFF for 7)
};

// Not a wire format: pointer-sized where a word carries a pointer. The fields keep the word order.
static_assert(offsetof(BoardCallbackRecord, lpParam) == 0);
static_assert(offsetof(BoardCallbackRecord, dwCode) == sizeof(INT_PTR));
static_assert(offsetof(BoardCallbackRecord, pData) < offsetof(BoardCallbackRecord, szName));
static_assert(offsetof(BoardCallbackRecord, szName) + 24 == offsetof(BoardCallbackRecord, nValue));
static_assert(offsetof(BoardCallbackRecord, nValue) + 4 == offsetof(BoardCallbackRecord, byFlag));

typedef int(WINAPI* PFNQVBOARDCALLBACK)(BoardCallbackRecord* pRecord);

// ---- Exported functions -------------------------------------------------------------------------
// Modes of QVBoardCreate.
constexpr int kBoardModeServer = 0;
constexpr int kBoardModeClient = 1;

typedef void* HQVBOARD;
typedef HQVBOARD(WINAPI* PFNQVBOARDCREATE)(int nMode, PFNQVBOARDCALLBACK pfnCallback, INT_PTR lpParam,
                                           INT_PTR nIgnored, const BoardEnvBlock* pEnv);
typedef void(WINAPI* PFNQVBOARDDESTORY)(HQVBOARD hBoard);
typedef INT_PTR(WINAPI* PFNQVBOARDEVENT)(HQVBOARD hBoard, int nCode, INT_PTR p1, INT_PTR p2, INT_PTR p3);
typedef int(WINAPI* PFNQVBOARDVERSION)(char* pszBuffer);

// The version text and the version word made of it: each dot-separated decimal group one byte,
// most significant first, at most four groups.
#define QVBOARD_VERSION_TEXT "1.0.0.1"

constexpr DWORD VersionWordFromText(const char* pszText)
{
    DWORD dwWord = 0;
    DWORD dwGroup = 0;
    int nGroups = 0;
    for (const char* p = pszText;; p++) {
        if (*p >= '0' && *p <= '9') {
            dwGroup = dwGroup * 10 + static_cast<DWORD>(*p - '0');
        } else {
            dwWord = (dwWord << 8) | (dwGroup & 0xFF);
            dwGroup = 0;
            if (++nGroups == 4 || *p != '.')
                break;
        }
    }
    return dwWord;
}

constexpr DWORD kBoardVersionWord = VersionWordFromText(QVBOARD_VERSION_TEXT);
static_assert(kBoardVersionWord == 0x01000001);
static_assert(VersionWordFromText("2.3") == 0x0203);

// Results of QVBoardEvent.
constexpr INT_PTR kEventHandled = 1;
constexpr INT_PTR kEventFailed = -1;
constexpr INT_PTR kEventNotHandled = 0;

// ---- Event codes (QVBoardEvent) -----------------------------------------------------------------
enum BoardEventCode : int
{
    QVBE_LOADMAP = 0,               // client: load the display-object map
    QVBE_MESSAGE = 1,               // p1 UserID, p2 Identify, p3 message
    QVBE_PLAYER_ADD = 4097,         // server: p3 BoardPlayerInfo*
    QVBE_PLAYER_REMOVE = 4098,      // server: p1 UserID, p2 Identify
    QVBE_OPTION = 4099,             // server: p1 kind, p2 value, p3 text
    QVBE_PLAYER_LIST = 4100,        // p1 count, p3 BoardPlayerInfo[count] out
    QVBE_EXPORT_HOOK = 4101,        // server: p3 buffer of words, [2] receives the message
    QVBE_IMPORT_HOOK = 4102,        // client: p3 buffer
    QVBE_SEND_BOARD = 4103,         // server: p1 viewer seat, p2 viewer flags, p3 name
    QVBE_OWN_PLAYER = 4104,         // p3 BoardPlayerInfo* (seat bit 7: onlooker)
    QVBE_HOST_DATA = 4105,          // p1 seat, p3 data
    QVBE_TRUSTEE = 4106,            // p1 seat, p2 on, p3 name
    QVBE_OFFLINE = 4107,            // p1 seat, p2 on, p3 name
    QVBE_ABSENT_MARK = 4108,        // p1 seat, p3 name
    QVBE_GAME_RESULT = 4109,        // p1 count of words, p3 words out
    QVBE_CARD_RECORD = 10001,       // p1 0: p2 code, p3 CardRecord* out; p1 != 0: p2 int* out, p3 record
    QVBE_CARD_WEIGHT = 10002,       // p1 variant, p2 trump << 16 | level, p3 CardRecord*
    QVBE_FULL_RESET = 10025,
    QVBE_TRICK_PAUSE = 10026,       // client: p3 the pause after a closing trick (VOID WINAPI f(DWORD ms)), 0 none
};

// Viewer flags of event 4103 that let the viewer see everything.
constexpr DWORD kViewerSeesAll = 253;

// ---- Callback codes (BoardCallbackRecord::dwCode) -----------------------------------------------
enum BoardCallbackCode : DWORD
{
    QVBCB_SEND_ALL = 0,             // server: to every player and onlooker
    QVBCB_SEND_SEAT = 3,            // server: to the seat's player and its permitted onlookers
    QVBCB_SEND_PLAYER = 4,          // server: to the seat's player only
    QVBCB_SEND_ONLOOKERS = 5,       // server: to the seat's onlookers (cards already masked)
    QVBCB_SEND_NAMED = 7,           // server: to the named player
    QVBCB_SEND_SERVER = 8,          // client: to the game server
    QVBCB_GAME_OVER_ACK = 9,        // server: the game is over and acknowledged
    QVBCB_GAMEEVT_LOADDISOBJ = 10,  // client: create one display object
    QVBCB_LOG = 13,                 // both: a log line
    QVBCB_REFRESH = 14,             // client: the board was imported
    QVBCB_SERVER_PLAYER_STATE = 15, // server: a player's flags changed
    QVBCB_CLIENT_PLAYER_STATE = 16, // client: the same
    QVBCB_CONTINUE = 17,            // both: the continue/stop word
    QVBCB_GAME_OVER_ACK2 = 20,      // server: as 9
    QVBCB_GAME_START = 21,          // server: every seat is ready
    QVBCB_SAVE_HISTORY = 25,        // server: add the message to the game record
    QVBCB_GAME_STATE = 26,          // server: the final state block
    QVBCB_SCORE_FACTOR = 10018,     // server: score factor query
};

// Client notifications (callback codes 10001-10016).
enum BoardNotifyCode : DWORD
{
    QVBN_IMPORTED = 10001,          // data: the state block
    QVBN_SCHEDULE = 10002,          // seat: the phase entered
    QVBN_HAND = 10003,
    QVBN_READY = 10004,
    QVBN_CHOOSE_SUIT = 10005,       // data: a word the host fills
    QVBN_SHOW = 10006,
    QVBN_PICK = 10007,
    QVBN_PAY_INFO = 10008,
    QVBN_PAY = 10009,
    QVBN_BOTTOM = 10010,
    QVBN_SET_JOKER = 10011,
    QVBN_TAKE_OUT = 10012,
    QVBN_ROUND_END = 10013,
    QVBN_GAME_OVER = 10014,
    QVBN_TRUSTEE = 10015,           // seat, flag on
    QVBN_ACTIVE_SEAT = 10016,       // seat
};
