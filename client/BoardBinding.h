// The client's binding of the rules library Quon_Board.dll: loaded at run time from the program
// folder, reached only through its exports, one board in client mode whose callbacks go to a host.
// The callback record lives on the library's stack, so the host receives a copy of it.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "BoardActions.h"  // the events the client sends
#include "BoardRecords.h"

// ---- The library's records as the client sees them (board/PROTOCOL.md) -------------------------

// Player flags of BoardPlayerInfo::dwFlags.
const DWORD kBoardPlayerReady = 0x02;
const DWORD kBoardPlayerOffline = 0x04;
const DWORD kBoardPlayerTrustee = 0x20;
const DWORD kBoardPlayerAbsentMark = 0x40;
// Seat byte of the own record given with event 4104: bit 7 marks an onlooker.
const BYTE kBoardSeatOnlooker = 0x80;

// The 88-byte player record: the own record of event 4104 and the four seat records of the block.
struct BoardPlayerInfo
{
    DWORD dwUserID;       // 0
    BYTE byIdentify;      // 4
    BYTE bySeat;          // 5
    char szName[20];      // 6, NUL-terminated
    BYTE abyHost[22];     // 26
    int32_t nTotalScore;  // 48
    int32_t nWins;        // 52
    int32_t nLosses;      // 56
    int32_t nDraws;       // 60
    BYTE abyHost2[20];    // 64
    DWORD dwFlags;        // 84
};
static_assert(sizeof(BoardPlayerInfo) == 88);
static_assert(offsetof(BoardPlayerInfo, bySeat) == 5);
static_assert(offsetof(BoardPlayerInfo, szName) == 6);
static_assert(offsetof(BoardPlayerInfo, nTotalScore) == 48);
static_assert(offsetof(BoardPlayerInfo, dwFlags) == 84);

// The callback record. Not a stored format: pointer-sized where a word carries a pointer.
struct BoardCallbackRecord
{
    INT_PTR lpParam;   // the host parameter given to QVBoardCreate
    DWORD dwCode;      // callback code or notification
    void* pData;       // a message, a text, the state block, a word to fill, or null
    char szName[24];   // a player's name (server codes only)
    int32_t nValue;    // a seat or a value
    BYTE byFlag;       // a flag; code 16 reads the whole word
};
static_assert(offsetof(BoardCallbackRecord, lpParam) == 0);
static_assert(offsetof(BoardCallbackRecord, dwCode) == sizeof(INT_PTR));
static_assert(offsetof(BoardCallbackRecord, szName) + 24 == offsetof(BoardCallbackRecord, nValue));
static_assert(offsetof(BoardCallbackRecord, nValue) + 4 == offsetof(BoardCallbackRecord, byFlag));

typedef int(WINAPI* PFNBOARDCALLBACK)(BoardCallbackRecord* pRecord);
typedef void* HQVBOARD;
typedef HQVBOARD(WINAPI* PFNQVBOARDCREATE)(int nMode, PFNBOARDCALLBACK pfnCallback, INT_PTR lpParam,
                                           INT_PTR nReserved, const void* pEnv);
typedef void(WINAPI* PFNQVBOARDDESTORY)(HQVBOARD hBoard);
typedef INT_PTR(WINAPI* PFNQVBOARDEVENT)(HQVBOARD hBoard, int nCode, INT_PTR p1, INT_PTR p2, INT_PTR p3);

const int kBoardModeClient = 1;

// Callback codes and client notifications that reach the client.
const DWORD BCB_SEND = 8;
const DWORD BCB_LOG = 13;
const DWORD BCB_PLAYER_STATE = 16;
const DWORD BCB_CONTINUE = 17;
const DWORD BCB_REFRESH = 18;
const DWORD BCN_IMPORTED = 10001;
const DWORD BCN_SCHEDULE = 10002;
const DWORD BCN_HAND = 10003;
const DWORD BCN_READY = 10004;
const DWORD BCN_SUIT_CHOICE = 10005;
const DWORD BCN_SHOW = 10006;
const DWORD BCN_PICK = 10007;
const DWORD BCN_PAY_INFO = 10008;
const DWORD BCN_PAY = 10009;
const DWORD BCN_BOTTOM = 10010;
const DWORD BCN_SET_JOKER = 10011;
const DWORD BCN_TAKE_OUT = 10012;
const DWORD BCN_ROUND_PAUSE = 10013;
const DWORD BCN_GAME_OVER = 10014;
const DWORD BCN_TRUSTEE = 10015;
const DWORD BCN_ACTIVE_SEAT = 10016;

// ---- The state block, read in place ------------------------------------------------------------
// Byte offsets beyond those of BoardRecords.h.
// The match kind: 0 none, 1 a number of games, 2 up to a level (the match ends at its goal).
const int kBlockMatchKind = 0;
const int kBlockGameKind = 8;
const int kBlockPlayers = 32;      // + 88 x seat
// Where seat nSeat's player record (BoardPlayerInfo) lies in the block.
inline int BlockPlayerOffset(int nSeat)
{
    return kBlockPlayers + (int)sizeof(BoardPlayerInfo) * nSeat;
}
const int kBlockBottomCount = 404;
const int kBlockDealCount = 408;
const int kBlockCapturedCount = 412;
const int kBlockBottomPointCount = 416;
const int kBlockShownCount = 420;
const int kBlockHandCount = 424;
const int kBlockHand = 428;
const int kBlockTricks = 684;      // + 96 x seat, 24 cards each
const int kBlockTrickCounts = 1068;
const int kBlockBottom = 1084;
const int kBlockCaptured = 1132;
const int kBlockBottomPoints = 1324;
const int kBlockShown = 1372;
const int kBlockSchedule = 1420;
const int kBlockActiveSeat = 1424;
const int kBlockTimeTotal = 1428;
const int kBlockTimeLeft = 1432;
const int kBlockClockSeat = 1436;
const int kBlockMatchOver = 1488;
const int kBlockDealInterval = 1492;
const int kBlockQueryLeft = 1496;
const int kBlockLastShowSeat = 1500;
const int kBlockLastShowCount = 1504;
const int kBlockLastShowCard = 1508;
const int kBlockFirstShown = 1516;
const int kBlockJokerCount = 1524;
const int kBlockJokerKind = 1528;
const int kBlockLastPlaySeat = 1532;
const int kBlockBottomMultiplier = 1548;
const int kBlockOption4 = 1552;
static_assert(kBlockTricks + 4 * 96 == kBlockTrickCounts);
static_assert(kBlockPlayers + 4 * 88 == 384);
static_assert(kBlockOption4 + 4 + 16 == kStateBlockSize);

// The process-wide pointer to the library's state block: null until the first import notice, then
// it points into the board for the rest of the process.
const BYTE* GetBoardState();
void SetBoardState(const BYTE* pBlock);
// A word of the block; nDefault while no block is known.
int32_t BoardStateWord(int nOffset, int32_t nDefault = 0);
// Changes a word of the block in place (the deal's shown colour); ignored without a block.
void SetBoardStateWord(int nOffset, int32_t nValue);
// A seat's player record in the block, null without a block or for a seat outside 0-3.
const BoardPlayerInfo* BoardStatePlayer(int nSeat);
// A match with a goal (a number of games, a level) is under way and not over: leaving or handing
// the seat over then costs the match. False without a block.
bool IsMatchWithGoalUnderWay(const BYTE* pBlock);

// ---- The callback as the host receives it ------------------------------------------------------

// What the record carried, copied before the callback returns. A message to send (code 8) is copied
// whole; pData stays the library's pointer for the notices whose data the host reads or fills in
// place (the state block of 10001, the suit word of 10005).
struct BoardNotice
{
    DWORD dwCode = 0;
    void* pData = nullptr;
    int32_t nValue = 0;
    BYTE byFlag = 0;
    DWORD dwFlagWord = 0;           // word 10 whole: code 16 reads all of it
    char szName[24] = {};
    std::vector<BYTE> message;      // the framed message at pData, header and body (codes 8 and 10008-10014)

    // Word n of the copied message (words counted from 0, header included); nDefault beyond it.
    int32_t MessageWord(int n, int32_t nDefault = 0) const;
};

// The receiver of the board's callbacks (the table view).
class CBoardCallbackHost
{
public:
    virtual ~CBoardCallbackHost() = default;
    // 1 when the code was handled, 0 for any other code.
    virtual int OnBoardCallback(const BoardNotice& notice) = 0;
};

// The library's callback: 0 when the record names no host, else the host's answer.
int WINAPI BoardCallbackProc(BoardCallbackRecord* pRecord);

// The zeroed own record of event 4104: user id 0, the seat (plus 128 for an onlooker), the name.
BoardPlayerInfo MakeOwnPlayerInfo(int nSeat, bool bOnlooker, const char* pszName);

class CBoardBinding
{
public:
    CBoardBinding() = default;
    ~CBoardBinding();
    CBoardBinding(const CBoardBinding&) = delete;
    CBoardBinding& operator=(const CBoardBinding&) = delete;

    // Loads "<folder>\Quon_Board.dll", binds its three exports and creates the client board with
    // the host as parameter. Nonzero on success; 0 when already loaded (nothing is done) or when the
    // library, an export or the board is missing (what was loaded is kept until Unload).
    BOOL Load(const char* pszFolder, CBoardCallbackHost* pHost);
    // The library's result: 1 handled, -1 failed, 0 not handled or no board.
    INT_PTR Event(int nCode, INT_PTR p1 = 0, INT_PTR p2 = 0, INT_PTR p3 = 0);
    // A player's action (BoardActions.h).
    INT_PTR Event(const BoardEventCall& call) { return Event(call.nCode, call.p1, call.p2, call.p3); }
    // Destroys the board and frees the library.
    void Unload();

    bool IsLoaded() const { return m_hModule != nullptr; }
    HQVBOARD GetBoard() const { return m_hBoard; }

private:
    HMODULE m_hModule = nullptr;
    PFNQVBOARDCREATE m_pfnCreate = nullptr;
    PFNQVBOARDDESTORY m_pfnDestory = nullptr;
    PFNQVBOARDEVENT m_pfnEvent = nullptr;
    HQVBOARD m_hBoard = nullptr;
};
