// How the network client speaks to the user: two replaceable hooks, one showing a text, one showing
// a string of the resource library by id. Both take the message-box style word and a help id and
// return the pressed button. The network client opens no box of its own: the application installs
// its boxes; until it has, the defaults show nothing (one log line) and return 0, no button.
#pragma once

#include <windows.h>

typedef int (*PFN_TEXT_MESSAGE)(LPCSTR pszText, UINT nType, UINT nHelpId);
// In a box's style word (bit 30): the program ends after this box (the connection lost, unreadable
// data, entry refused). The box waits for the player's OK: it never closes by itself.
constexpr UINT MB_QV_ENDS_PROGRAM = 0x40000000;
typedef int (*PFN_RES_MESSAGE)(UINT nStringId, UINT nType, UINT nHelpId);

// A notice: an information box that holds nothing (its hook shows it and returns at once, the box
// closing by itself). Without one a notice goes to the text hook.
typedef int (*PFN_NOTICE)(LPCSTR pszText, UINT nType);

// Shows nothing: logs the text and returns 0.
int DefaultTextMessage(LPCSTR pszText, UINT nType, UINT nHelpId);
// The string from the resource module (its number when the string is missing), as above.
int DefaultResMessage(UINT nStringId, UINT nType, UINT nHelpId);

// The wait window shown while the client connects and enters the channel: show opens a window (hWait
// null) or changes the text of an open one (string 0: no text) and returns its handle; close
// destroys it. The default is a plain captioned window with the string, until the skinned wait
// dialogs replace it.
typedef void* (*PFN_WAIT_SHOW)(void* hWait, UINT nStringId);
typedef void (*PFN_WAIT_CLOSE)(void* hWait);

void* DefaultWaitShow(void* hWait, UINT nStringId);
void DefaultWaitClose(void* hWait);

// A string of the resource module into a buffer; its number when the string is missing.
void LoadMessageString(UINT nStringId, char* pszText, int nSize);

// What the socket hands to windows of the application framework, which lies above the network
// client and sets these hooks:
// - the tip window the server may open: show creates it (hTip null) or reuses it, sizes it to cx by
//   cy, titles it and shows the page; it returns the window's handle, which destroy frees when the
//   socket goes;
typedef void* (*PFN_TIP_SHOW)(void* hTip, LPCSTR pszPage, LPCSTR pszTitle, int cx, int cy);
typedef void (*PFN_TIP_DESTROY)(void* hTip);
// - one record of the server's score list for the chat control;
typedef void (*PFN_CHAT_SCORE)(LPCSTR pszName, DWORD dwValue, int nScore);
// - a chat line another player at the table typed (seat and name as the server gives them);
typedef void (*PFN_CHAT_LINE)(int nSeat, LPCSTR pszName, LPCSTR pszText);
// - the code-page converter: converts the text in its buffer (nSize bytes) from nSrcCodePage into
//   the process code page, in place; FALSE when it cannot (the text is then left as it was).
typedef BOOL (*PFN_CONVERT_TEXT)(LPSTR pszText, int nSize, UINT nSrcCodePage);

// Before a message is shown, WM_CANCELMODE is posted to every child of the main window (a capture
// or a menu there would otherwise hold the input).
void CancelModeOfMainWindow();
