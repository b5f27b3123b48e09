// Where a game of the platform lives.
#pragma once

#include <windows.h>

// The folder of a game, without a trailing backslash, into pszOut (nOutSize bytes):
// - no game name (null or empty): the program's own folder;
// - the lobby's name "qvworld" (any case): the platform's shared folder;
// - otherwise the "Path" value of the game's registry key.
// With a sub-path the result is "<folder>\<sub-path>". FALSE when the folder is unknown (no or an
// empty "Path") or the result does not fit; pszOut is then empty.
BOOL GetGameFolder(LPCSTR pszGame, LPCSTR pszSubPath, LPSTR pszOut, int nOutSize = MAX_PATH);
