// The link to the platform's separate music player "QVMusic.exe" (in "<shared folder>\QVSound"):
// finds its window (title "QVMusic"), starts the program when it is not running, and sends it
// commands with WM_COPYDATA.
#pragma once

#include <windows.h>

class CMusicPlayer
{
public:
    CMusicPlayer() : m_hOwner(nullptr), m_hPlayer(nullptr), m_dwStartWait(200) {}

    // Code (0 when bFlagB is set, else 16), plus 1 when bFlagA is set; with the text.
    BOOL Play(LPCSTR pszText, BOOL bFlagA, BOOL bFlagB, HWND hOwner);
    BOOL SendCommand2(LPCSTR pszText, HWND hOwner) { return SendCommand(hOwner, pszText, 2); }
    BOOL SendCommand6(LPCSTR pszText, HWND hOwner) { return SendCommand(hOwner, pszText, 6); }
    BOOL SendCommand8(HWND hOwner) { return SendCommand(hOwner, nullptr, 8); }

    // Sends the command: data tag (code << 16, bit 0 when a text follows), data the owner handle
    // (32-bit) and the text (at most 255 characters) with its zero. FALSE when the player is not
    // found and cannot be started.
    BOOL SendCommand(HWND hOwner, LPCSTR pszText, WORD wCode);
    // Finds the player's window, starting the program when needed.
    BOOL FindOrStart();

    HWND m_hOwner;    // the current thread's main window, taken once when first needed
    HWND m_hPlayer;
    // How long a started player may take to become idle, in ms (200; tests on a busy machine wait longer).
    DWORD m_dwStartWait;
};

extern CMusicPlayer theMusicPlayer;
