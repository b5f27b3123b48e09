/*
 * Resolves a game's folder in a local buffer first, from the running module's file name or from
 * the registry, and only then formats it with the sub-path into the caller's buffer. A step that
 * fails therefore leaves that buffer as the empty string set at the start.
 */
#include "GameFolder.h"

#include <stdio.h>
#include <string.h>

#include "LogFile.h"
#include "RegistryValues.h"

static const char kLobbyGameName[] = "qvworld";

static BOOL GetProgramFolder(char (&szFolder)[MAX_PATH])
{
    DWORD n = GetModuleFileNameA(nullptr, szFolder, MAX_PATH);
    // A path that does not fit is cut and the call returns the buffer size, so n equal to MAX_PATH
    // is a failure too.
    if (n == 0 || n >= MAX_PATH) {
        theLog.WriteLine("[GetGameFolder] module file name unreadable (%lu)", GetLastError());
        return FALSE;
    }
    char* pSlash = strrchr(szFolder, '\\');
    if (pSlash == nullptr) {
        theLog.WriteLine("[GetGameFolder] module file name \"%s\" has no folder", szFolder);
        return FALSE;
    }
    *pSlash = '\0';
    return TRUE;
}

BOOL GetGameFolder(LPCSTR pszGame, LPCSTR pszSubPath, LPSTR pszOut, int nOutSize)
{
    if (pszOut == nullptr || nOutSize <= 0)
        return FALSE;
    pszOut[0] = '\0';

    char szFolder[MAX_PATH] = {};
    if (pszGame == nullptr || pszGame[0] == '\0') {
        if (!GetProgramFolder(szFolder))
            return FALSE;
    } else {
        LPCSTR pszKeyName = lstrcmpiA(pszGame, kLobbyGameName) == 0 ? kShareGameName : pszGame;
        DWORD dwType = REG_NONE;
        if (!RegReadGameValue(pszKeyName, "Path", szFolder, sizeof(szFolder), &dwType)
            || (dwType != REG_SZ && dwType != REG_EXPAND_SZ) || szFolder[0] == '\0')
            return FALSE;
    }

    int n = (pszSubPath != nullptr && pszSubPath[0] != '\0')
                ? snprintf(pszOut, nOutSize, "%s\\%s", szFolder, pszSubPath)
                : snprintf(pszOut, nOutSize, "%s", szFolder);
    // snprintf returns the length the whole text needs, without its terminator: with 260 bytes,
    // 259 fits and 260 is already cut.
    if (n < 0 || n >= nOutSize) {
        theLog.WriteLine("[GetGameFolder] path of \"%s\" longer than %d bytes", pszGame ? pszGame : "", nOutSize - 1);
        pszOut[0] = '\0';
        return FALSE;
    }
    return TRUE;
}
