// What the framework hands to the game channel at start-up, so that the network client speaks to
// the user through the framework's windows: the skinned message boxes, the wait dialog while the
// client connects and enters (skinned with the theme, plain without), the tip window for the
// server's notice pages, the server's score list and the other players' chat lines for the chat
// pane, and the code-page converter for texts of players who use another code page.
#pragma once

#include <windows.h>

class CQVClientSocket;

void InstallChannelHooks(CQVClientSocket& channel);

// The hooks themselves (the channel calls them; tests too).
// The wait window shows only when the wait lasts longer than a moment (a thread timer, fired while
// the wait pumps messages); a later call changes its text. Closing never waits.
void* ShowChannelWait(void* hWait, UINT nStringId);
void CloseChannelWait(void* hWait);
void* ShowChannelTip(void* hTip, LPCSTR pszPage, LPCSTR pszTitle, int cx, int cy);
void DestroyChannelTip(void* hTip);
// One record of the score list: the member's row in the program's chat pane shows the score.
void WriteChannelScore(LPCSTR pszName, DWORD dwValue, int nScore);
// Converts in place from nSrcCodePage into the process code page; FALSE when it cannot.
BOOL ConvertChannelText(LPSTR pszText, int nSize, UINT nSrcCodePage);
