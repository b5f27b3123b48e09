// The messages that the game channel itself sends and understands, written down once: the socket,
// the channel and the test peers all build and read them through this file. The game's own
// messages (0x2F0xx and 0x8002F0xx) ride in the same frames; their layouts live with the rules
// library.
//
// Bodies follow the 8- or 12-byte header. Texts are 8-bit, NUL-terminated, in the user's code page.
//
//   id          dir  body
//   512         C>S  EnterRoomBody (108 bytes)                       enter the room; awaits 0x80000200
//   0x80000200  S>C  status low byte 1 admitted, 4 refused (29915), else refused (29914);
//                    u16 player count, u16 room value, count x ChannelPlayerRecord (48 bytes),
//                    u32 length + bytes (block A), then, when inside the frame, u32 length + bytes (B)
//   513         C>S  empty                                           idle notice
//   514, 515    C>S  empty                                           leave (no reply)
//   520         C>S  empty                                           request without reply
//   538         C>S  20 bytes: own account name                      quit a trusteed game; awaits 0x8000021A
//   372         C>S  OptionFlagsBody (28 bytes)                      option switch
//   352         S>C  u32 a, u32 b, u32 n1, u32 n2, n1 bytes, n2 bytes  room data (two blocks)
//   417         S>C  any                                             register this process
//   549         S>C  u32 box selector, box type, expected button, open flag, close flag, quit flag,
//                    u32 n, n bytes of texts (first text, NUL, second text), then optionally
//                    u32 code page of the texts (936 when absent)    open a page and/or close
//   553, 554    S>C  player name                                     player lost / regained the connection
//   557         S>C  u32 value                                       leave-allowed flag
//   560         S>C  u32 request id, box type, help id, want-text flag, text   message box
//   0x80000230  C>S  status 0; u32 request id, u32 pressed button, then the box's text when asked
//   561         S>C  any                                             ask for the local address
//   0x80000231  C>S  status 0; LocalAddressBody (8 bytes)
//   564         S>C  u32 string id (0: the text), box type, third argument, text   show a message
//   580         S>C  OwnPlayerRecord (44 bytes, a player name first)
//   585         S>C  TipWindowBody (648 bytes)                       open the tip window
//   0x80000202  S>C  text                                            connection refused
//   0x80000219  S>C  any                                             close the application with a notice
//   0x8000021A  S>C  status 1 = done; player name                   a player left a trusteed game
//   0x8000021B  S>C  status 1 = done; u16 kind, u16 value, player name   trusteeship change
//   0x8000021C  S>C  status word, no body needed                    trustee value
//   0x80000233  S>C  status 1 = show; ScoreRecord (28 bytes) each   score list
//   0xFFFFFFFF  S>C  status = reason 1-8; text                      disconnected by the server
//   1635        C>S  Port80Body (8 bytes)                            port-80 header, first frame
//   1627        C>S  ServerRequestBody (148 bytes)                  request to a registration server
//   0x8000065B  S>C  u32 status (1 accepted), u32 number, text       its reply
#pragma once

#include "FrameBody.h"
#include "GameFrame.h"

#include <string>
#include <vector>

enum ChannelMessageId : DWORD
{
    MSG_ENTER_ROOM = 512,
    MSG_ENTER_ROOM_REPLY = 0x80000200,
    MSG_IDLE = 513,
    MSG_LEAVE = 514,
    MSG_LEAVE_SECOND = 515,
    MSG_NO_REPLY_REQUEST = 520,
    MSG_TRUSTEE_QUIT_REQUEST = 538,
    MSG_OPTION_FLAGS = 372,
    MSG_ROOM_DATA = 352,
    MSG_REGISTER_PROCESS = 417,
    MSG_OPEN_PAGE = 549,
    MSG_PLAYER_LOST = 553,
    MSG_PLAYER_BACK = 554,
    MSG_LEAVE_ALLOWED = 557,
    MSG_MESSAGE_BOX = 560,
    MSG_MESSAGE_BOX_ANSWER = 0x80000230,
    MSG_LOCAL_ADDRESS = 561,
    MSG_LOCAL_ADDRESS_ANSWER = 0x80000231,
    MSG_SHOW_MESSAGE = 564,
    MSG_OWN_PLAYER_RECORD = 580,
    MSG_TIP_WINDOW = 585,
    MSG_ENTER_REFUSED = 0x80000202,
    MSG_CLOSE_APP = 0x80000219,
    MSG_TRUSTEE_QUIT = 0x8000021A,
    MSG_TRUSTEE_CHANGE = 0x8000021B,
    MSG_TRUSTEE_VALUE = 0x8000021C,
    MSG_SCORE_LIST = 0x80000233,
    MSG_DISCONNECT = FRAME_ID_DISCONNECT,
    MSG_PORT80_HEADER = 1635,
    MSG_SERVER_REQUEST = 1627,
    MSG_SERVER_REPLY = 0x8000065B,
};

// Status low byte of MSG_ENTER_ROOM_REPLY.
constexpr BYTE ENTER_ADMITTED = 1;
constexpr BYTE ENTER_REFUSED_FULL = 4;

// The body of MSG_ENTER_ROOM: texts and numbers taken from the launch record.
struct EnterRoomBody
{
    char szAccountName[20];  // launch record offset 4
    char szRoomText[40];     // launch record offset 86
    char szEnterText[40];    // launch record offset 44
    WORD wEnterValue;        // launch record offset 84
    WORD wSeat;              // low 16 bits of the own seat
    DWORD dwEnterKind;       // always ENTER_KIND
};
static_assert(sizeof(EnterRoomBody) == 108);
static_assert(offsetof(EnterRoomBody, szRoomText) == 20);
static_assert(offsetof(EnterRoomBody, szEnterText) == 60);
static_assert(offsetof(EnterRoomBody, wEnterValue) == 100);
static_assert(offsetof(EnterRoomBody, wSeat) == 102);
static_assert(offsetof(EnterRoomBody, dwEnterKind) == 104);
constexpr DWORD ENTER_KIND = 3;

// One player of the room, as the enter reply lists them.
struct ChannelPlayerRecord
{
    DWORD dwSeat;             // low 16 bits the seat; high 16 bits the code page of the texts
    char szAccountName[20];
    char szNickname[20];
    DWORD dwValue;
};
static_assert(sizeof(ChannelPlayerRecord) == 48);
static_assert(offsetof(ChannelPlayerRecord, szAccountName) == 4);
static_assert(offsetof(ChannelPlayerRecord, szNickname) == 24);
static_assert(offsetof(ChannelPlayerRecord, dwValue) == 44);

// MSG_ENTER_ROOM_REPLY read in place: the pointers point into the frame, which the caller keeps.
struct EnterRoomReply
{
    DWORD dwStatus;
    WORD wPlayerCount;
    WORD wRoomValue;
    ChannelPlayerRecord* pRecords;  // wPlayerCount records (unaligned-safe: 4-byte aligned in the frame)
    DWORD dwBlockALength;
    const BYTE* pBlockA;
    DWORD dwBlockBLength;           // 0 and null when the frame holds no second block
    const BYTE* pBlockB;
};

struct OptionFlagsBody
{
    DWORD dwValue;
    DWORD dwZero;
    DWORD adwFlags[5];
};
static_assert(sizeof(OptionFlagsBody) == 28);
static_assert(offsetof(OptionFlagsBody, adwFlags) == 8);

struct RoomDataMessage
{
    DWORD dwWordA;
    DWORD dwWordB;
    std::vector<BYTE> block1;
    std::vector<BYTE> block2;
};

struct OpenPageOrder
{
    DWORD dwBoxSelector;     // 0xFFFFFFFF no box; 0 the first text; else a string id
    DWORD dwBoxType;
    DWORD dwExpectedButton;
    DWORD dwOpenFlag;        // 0xFFFFFFFF: open nothing
    DWORD dwCloseFlag;
    DWORD dwQuitFlag;
    DWORD dwCodePage;        // of the texts; 936 when the body does not say
    std::string strFirstText;
    std::string strSecondText;
};
constexpr DWORD OPEN_PAGE_DEFAULT_CODE_PAGE = 936;

struct MessageBoxRequest
{
    DWORD dwRequestId;
    DWORD dwBoxType;
    DWORD dwHelpId;
    DWORD dwWantText;
    std::string strText;
};

struct MessageBoxAnswer
{
    DWORD dwRequestId;
    DWORD dwButton;
    BOOL bHasText;
    std::string strText;
};

// MSG_LOCAL_ADDRESS_ANSWER: both words exactly as in the socket address (network byte order).
struct LocalAddressBody
{
    DWORD dwAddress;
    DWORD dwPort;
};
static_assert(sizeof(LocalAddressBody) == 8);

struct ShowMessageOrder
{
    DWORD dwStringId;
    DWORD dwBoxType;
    DWORD dwThird;
    std::string strText;
};

struct OwnPlayerRecord
{
    char szName[20];
    BYTE abRest[24];  // the server's, kept as it came
};
static_assert(sizeof(OwnPlayerRecord) == 44);

struct TipWindowBody
{
    char szPage[128];
    char szTitle[512];
    DWORD dwWidth;
    DWORD dwHeight;
};
static_assert(sizeof(TipWindowBody) == 648);
static_assert(offsetof(TipWindowBody, szTitle) == 128);
static_assert(offsetof(TipWindowBody, dwWidth) == 640);
static_assert(offsetof(TipWindowBody, dwHeight) == 644);

struct TrusteeChange
{
    DWORD dwStatus;
    WORD wKind;
    WORD wValue;
    std::string strName;
};

struct ScoreRecord
{
    char szName[20];
    DWORD dwValue;
    int32_t nScore;
};
static_assert(sizeof(ScoreRecord) == 28);
static_assert(offsetof(ScoreRecord, nScore) == 24);

struct Port80Body
{
    DWORD dwPort;
    DWORD dwValue;
};
static_assert(sizeof(Port80Body) == 8);

struct ServerRequestBody
{
    char szFirst[20];
    char szSecond[128];
};
static_assert(sizeof(ServerRequestBody) == 148);

struct ServerReply
{
    DWORD dwStatus;   // 1 accepted
    DWORD dwNumber;
    std::string strText;
};

// The table: every message above with its direction and the body lengths it may have.
enum ChannelDirection { TO_SERVER = 1, TO_CLIENT = 2 };

struct ChannelMessageInfo
{
    DWORD dwId;
    LPCSTR pszName;
    ChannelDirection nDirection;
    DWORD dwMinBody;
    DWORD dwMaxBody;
};

// Null for an id that is not the channel's own (a game message).
const ChannelMessageInfo* FindChannelMessage(DWORD dwId);
// The whole table, for tests and diagnostics.
const ChannelMessageInfo* GetChannelMessages(size_t& nCount);

// TRUE when the frame carries dwId with a body length its entry allows; else one log line.
BOOL CheckChannelFrame(const CGameFrame& frame, DWORD dwId);

// Builders. Texts are cut to their fields; frames come out plain.
CGameFrame BuildEnterRoom(LPCSTR pszAccountName, LPCSTR pszRoomText, LPCSTR pszEnterText, WORD wEnterValue, int nSeat);
CGameFrame BuildEnterRoomReply(DWORD dwStatus, WORD wRoomValue, const ChannelPlayerRecord* pRecords, WORD wCount,
                               const void* pBlockA, DWORD dwBlockA, const void* pBlockB, DWORD dwBlockB, BOOL bWithBlockB);
// A message with no body (513, 514, 515, 520, 417, 561, 0x80000219, 0x8000021C).
CGameFrame BuildEmptyMessage(DWORD dwId, DWORD dwStatus = 0);
CGameFrame BuildTrusteeQuitRequest(LPCSTR pszAccountName);
// Kind 1, 2, 3 or 4 sets the first, second, third or fifth flag; any other kind sets none.
CGameFrame BuildOptionFlags(int nKind, DWORD dwValue);
CGameFrame BuildRoomData(const RoomDataMessage& data);
CGameFrame BuildOpenPage(const OpenPageOrder& order, BOOL bWithCodePage);
// 553, 554 and 0x8000021A: a player name (and, for the answer form, a status).
CGameFrame BuildPlayerNotice(DWORD dwId, DWORD dwStatus, LPCSTR pszName);
CGameFrame BuildLeaveAllowed(DWORD dwValue);
CGameFrame BuildMessageBox(const MessageBoxRequest& request);
// pszText null: no text follows.
CGameFrame BuildMessageBoxAnswer(DWORD dwRequestId, DWORD dwButton, LPCSTR pszText);
CGameFrame BuildLocalAddressAnswer(DWORD dwAddress, DWORD dwPort);
CGameFrame BuildShowMessage(const ShowMessageOrder& order);
CGameFrame BuildOwnPlayerRecord(const OwnPlayerRecord& record);
CGameFrame BuildTipWindow(LPCSTR pszPage, LPCSTR pszTitle, DWORD dwWidth, DWORD dwHeight);
// 0x80000202 and 0xFFFFFFFF: a status and a text.
CGameFrame BuildTextMessage(DWORD dwId, DWORD dwStatus, LPCSTR pszText);
CGameFrame BuildTrusteeChange(DWORD dwStatus, WORD wKind, WORD wValue, LPCSTR pszName);
CGameFrame BuildScoreList(DWORD dwStatus, const std::vector<ScoreRecord>& records);
CGameFrame BuildPort80Header(DWORD dwPort, DWORD dwValue);
CGameFrame BuildServerRequest(LPCSTR pszFirst, LPCSTR pszSecond);
CGameFrame BuildServerReply(DWORD dwStatus, DWORD dwNumber, LPCSTR pszText);

// Parsers: FALSE, with one log line, when the frame is not that message or its lengths do not add
// up; the output is then unspecified.
BOOL ParseEnterRoom(const CGameFrame& frame, EnterRoomBody& body);
// Reads the body only when the status admits (low byte 1); otherwise only dwStatus is set.
BOOL ParseEnterRoomReply(CGameFrame& frame, EnterRoomReply& reply);
BOOL ParseTrusteeQuitRequest(const CGameFrame& frame, std::string& strAccountName);
BOOL ParseOptionFlags(const CGameFrame& frame, OptionFlagsBody& body);
BOOL ParseRoomData(const CGameFrame& frame, RoomDataMessage& data);
BOOL ParseOpenPage(const CGameFrame& frame, OpenPageOrder& order);
// 553, 554 and 0x8000021A: the name at body 0.
BOOL ParsePlayerNotice(const CGameFrame& frame, std::string& strName);
BOOL ParseLeaveAllowed(const CGameFrame& frame, DWORD& dwValue);
BOOL ParseMessageBox(const CGameFrame& frame, MessageBoxRequest& request);
BOOL ParseMessageBoxAnswer(const CGameFrame& frame, MessageBoxAnswer& answer);
BOOL ParseLocalAddressAnswer(const CGameFrame& frame, LocalAddressBody& body);
BOOL ParseShowMessage(const CGameFrame& frame, ShowMessageOrder& order);
BOOL ParseOwnPlayerRecord(const CGameFrame& frame, OwnPlayerRecord& record);
BOOL ParseTipWindow(const CGameFrame& frame, TipWindowBody& body);
// 0x80000202 and 0xFFFFFFFF: the body's text.
BOOL ParseTextMessage(const CGameFrame& frame, std::string& strText);
BOOL ParseTrusteeChange(const CGameFrame& frame, TrusteeChange& change);
BOOL ParseScoreList(const CGameFrame& frame, std::vector<ScoreRecord>& records);
BOOL ParsePort80Header(const CGameFrame& frame, Port80Body& body);
BOOL ParseServerRequest(const CGameFrame& frame, ServerRequestBody& body);
BOOL ParseServerReply(const CGameFrame& frame, ServerReply& reply);
