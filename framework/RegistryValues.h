// The platform's settings in the current user's registry: one maker key, one sub-key per game
// ("Software\Quillavent\Game\<game>", value "Path" = the game's folder) and the shared sub-key
// "Software\Quillavent\Game\Share" (value "Path" = the platform's shared folder).
#pragma once

#include <afx.h>

// The game name of the shared key, "Software\Quillavent\Game\Share".
extern const char kShareGameName[];

// Reads a value of "Software\Quillavent\Game\<pszGame>" into pBuffer (zero-filled first, dwSize
// bytes). pdwType, when not null, receives the value's type. TRUE when read; FALSE when the key or
// the value is missing, the value does not fit, or a text value would fill the buffer without its
// terminating zero.
BOOL RegReadGameValue(LPCSTR pszGame, LPCSTR pszValueName, LPVOID pBuffer, DWORD dwSize, LPDWORD pdwType);

// Creates or opens "Software\Quillavent\Game\<pszGame>" and writes pszText as a string value.
BOOL RegWriteGameString(LPCSTR pszGame, LPCSTR pszValueName, LPCSTR pszText);

// Reads a value of "Software\Quillavent\" + pszSubKey into pBuffer (as RegReadGameValue).
BOOL RegReadMakerValue(LPCSTR pszSubKey, LPCSTR pszValueName, LPVOID pBuffer, DWORD dwSize);

// The text value of HKEY_CURRENT_USER\<pszKeyPath> (at most 1023 bytes), or pszDefault (null: empty)
// when the key or the value is missing, is not text or is longer.
CString RegReadUserString(LPCSTR pszKeyPath, LPCSTR pszValueName, LPCSTR pszDefault);

// Reads a text value of HKEY_CURRENT_USER\<pszKeyPath> (at most 1023 bytes) into pszOut. FALSE when
// the key or value is missing, is not text or is longer; pszOut is then empty.
BOOL RegReadUserText(LPCSTR pszKeyPath, LPCSTR pszValueName, LPSTR pszOut, int nOutSize);
