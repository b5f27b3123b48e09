// The table's member message: the game server tells every player at a table who sits at a seat, in
// the player record the enter reply lists the players with. It comes whenever a seat is taken,
// before the board that names the new player, so that every window knows each player by the same
// nickname, whatever the order in which the windows entered. The short 8-byte header is used.
//
//   offset  size  field
//   0       4     id MSG_TABLE_MEMBER
//   4       4     body length: 48
//   8       4     the seat (0-3); the high 16 bits are 0: the texts are in the user's code page
//   12      20    the account name, NUL-terminated
//   32      20    the nickname, NUL-terminated (empty: the player goes by the account name)
//   52      4     the player's value, as in the enter reply
#pragma once

#include "ChannelMessages.h"

#include <vector>

const DWORD MSG_TABLE_MEMBER = 0x2112;

// The whole message for the record (texts cut to 19 bytes by the caller's CopyTextField).
std::vector<BYTE> BuildTableMember(const ChannelPlayerRecord& record);
// Reads a whole message of nBytes bytes; FALSE (one log line) when it is not a member message, its
// length is not 48 + 8, its seat is outside 0-3, a text is not ended within its field or the account
// name is empty.
BOOL ParseTableMember(const BYTE* pBytes, size_t nBytes, ChannelPlayerRecord& record);
