// The chat line of a table: a line a player types goes to the game server, which passes it on to
// the other players at the table with the sender's seat and name filled in by the server (what a
// client puts there is not trusted). The short 8-byte header {id, body length} is used.
//
//   offset  size  field
//   0       4     id MSG_CHAT_LINE
//   4       4     body length: 28 + n
//   8       1     the sender's seat (0-3; 15 for an onlooker or not known)
//   9       3     zero
//   12      20    the sender's account name, NUL-terminated (the server fills it)
//   32      4     n: the length of the text in bytes (1 to kChatTextMax)
//   36      n     the text, in the user's code page, without a terminator
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>
#include <vector>

const DWORD MSG_CHAT_LINE = 0x2111;
const size_t kChatTextMax = 512;
const BYTE kChatSeatUnknown = 15;

struct ChatLineHead
{
    DWORD dwId;
    DWORD dwLength;
    BYTE bySeat;
    BYTE abyZero[3];
    char szName[20];
    DWORD dwTextLength;
};
static_assert(sizeof(ChatLineHead) == 36);
static_assert(offsetof(ChatLineHead, bySeat) == 8 && offsetof(ChatLineHead, szName) == 12);
static_assert(offsetof(ChatLineHead, dwTextLength) == 32);

struct ChatLine
{
    int nSeat = kChatSeatUnknown;
    std::string strName;
    std::string strText;
};

// Builds the message; FALSE (bytes left empty) for an empty text or one longer than kChatTextMax.
// A longer name is cut to 19 bytes.
BOOL BuildChatLine(const ChatLine& line, std::vector<BYTE>& bytes);
// Reads a whole message of nBytes bytes; FALSE when it is not a chat line or any count or length
// disagrees with the bytes read.
BOOL ParseChatLine(const BYTE* pBytes, size_t nBytes, ChatLine& line);
