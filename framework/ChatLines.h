// The table's chat lines between the chat pane and the game channel. A line the player types goes
// to the game server, which passes it on to the other players at the table; a line that arrives is
// handed to the main window as the chat control would hand it (WM_USER+0x145: wParam the sender's
// place in the player table, -1 when not found; lParam the line). Lines read "<nickname>:text".
#pragma once

#include <afxwin.h>

// The messages by which a chat pane hands its container the player's own lines and others' lines.
const UINT WM_CHAT_SELF_LINE = WM_USER + 0x144;
const UINT WM_CHAT_OTHER_LINE = WM_USER + 0x145;

CString FormatChatLine(LPCSTR pszName, LPCSTR pszText);
// The name a chat line (and the member list's nickname column) shows for a player known by account
// name: the nickname the player table holds for it (the own one from the launch record), else the
// account name itself.
CString ChatSenderName(LPCSTR pszAccount);
// The place of the named player in the application's player table (own player first), or -1.
int FindChatPlayer(LPCSTR pszName);
// Sends the player's typed line on the game channel; FALSE (with a log line) when it is empty, too
// long, the player is an onlooker (who sends nothing to the server) or the channel is not connected.
BOOL SendChatLine(LPCSTR pszText);
// The game channel's hook for a line another player typed.
void ReceiveChatLine(int nSeat, LPCSTR pszName, LPCSTR pszText);
