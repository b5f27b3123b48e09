/*
 * Replaces one path macro per call in the caller's buffer. ExpandPathMacro tests for the macros in
 * a fixed order, a helper looks up the value in the system, the registry or an ini file, and
 * Replace writes it into the text. Once a macro is found its result is final: when its value
 * cannot be read, the call fails without trying the macros after it.
 */
#include "PathMacro.h"

#include <afxwin.h>

#include <stdio.h>
#include <string.h>

#include "LogFile.h"
#include "RegistryValues.h"
#include "TextUtil.h"

// System folders longer than this are refused.
static const UINT kSystemFolderLimit = 256;
// "%LRC...%" names: at most this many characters from the leading percent sign on.
static const int kLrcNameLimit = 63;

// The "Path" of a game's registry profile; FALSE when missing or empty.
static BOOL ReadProfilePath(LPCSTR pszProfile, char (&szPath)[MAX_PATH])
{
    if (pszProfile == nullptr || pszProfile[0] == '\0')
        return FALSE;
    // The type is checked as well as the result, so a "Path" stored as a number or as binary data
    // is not taken for a folder.
    DWORD dwType = REG_NONE;
    return RegReadGameValue(pszProfile, "Path", szPath, sizeof(szPath), &dwType)
           && (dwType == REG_SZ || dwType == REG_EXPAND_SZ) && szPath[0] != '\0';
}

static BOOL Replace(LPSTR pszText, int nCapacity, LPCSTR pszMacro, LPCSTR pszValue)
{
    if (!StrReplaceNoCase(pszText, nCapacity, pszMacro, pszValue)) {
        theLog.WriteLine("[ExpandPathMacro] %s does not fit %d bytes", pszMacro, nCapacity);
        return FALSE;
    }
    return TRUE;
}

static BOOL ExpandSystemFolder(LPSTR pszText, int nCapacity, LPCSTR pszMacro, UINT (WINAPI* pfnGetFolder)(LPSTR, UINT))
{
    char szFolder[MAX_PATH] = {};
    UINT n = pfnGetFolder(szFolder, kSystemFolderLimit);
    // Both Windows functions return 0 on failure and the needed size when the buffer is too small;
    // a result at or above the limit therefore means that no usable folder was written.
    if (n == 0 || n >= kSystemFolderLimit) {
        theLog.WriteLine("[ExpandPathMacro] folder of %s unavailable", pszMacro);
        return FALSE;
    }
    return Replace(pszText, nCapacity, pszMacro, szFolder);
}

static BOOL ExpandSharedFolder(LPSTR pszText, int nCapacity, LPCSTR pszMacro, LPCSTR pszBelow)
{
    char szShare[MAX_PATH] = {};
    if (!ReadProfilePath(kShareGameName, szShare)) {
        theLog.WriteLine("[ExpandPathMacro] shared folder unknown for %s", pszMacro);
        return FALSE;
    }
    // The extra 16 bytes leave room for the part below the folder: 259 characters, the 7 of
    // "\Advert" and the zero make 267 of 276 bytes.
    char szValue[MAX_PATH + 16];
    snprintf(szValue, sizeof(szValue), "%s%s", szShare, pszBelow);
    return Replace(pszText, nCapacity, pszMacro, szValue);
}

// "%LRC<name>%": the value of "LRC<name>" in section "WorldPath" of the shared "LangRsc.ini".
static BOOL ExpandLanguageMacro(LPSTR pszText, int nCapacity, LPCSTR pszStart)
{
    const char* pszEnd = strchr(pszStart + 1, '%');
    // The distance counts from the opening to the closing percent sign: it is 8 for "%LRCHome%".
    if (pszEnd == nullptr || pszEnd - pszStart > kLrcNameLimit) {
        theLog.WriteLine("[ExpandPathMacro] unterminated or too long %%LRC macro");
        return FALSE;
    }
    // At the limit of 63 the macro has 64 characters and its zero fills the 65th byte. The key
    // leaves out both percent signs but keeps "LRC": "%LRCHome%" is looked up as "LRCHome". The
    // zeroed arrays terminate both copies.
    char szMacro[kLrcNameLimit + 2] = {};
    memcpy(szMacro, pszStart, pszEnd - pszStart + 1);
    char szKey[kLrcNameLimit + 1] = {};
    memcpy(szKey, pszStart + 1, pszEnd - pszStart - 1);

    char szShare[MAX_PATH] = {};
    if (!ReadProfilePath(kShareGameName, szShare)) {
        theLog.WriteLine("[ExpandPathMacro] shared folder unknown for %s", szMacro);
        return FALSE;
    }
    char szIni[MAX_PATH + 16];
    int n = snprintf(szIni, sizeof(szIni), "%s\\LangRsc.ini", szShare);
    // The buffer is larger than MAX_PATH, so a path that fits it can still be too long for a file
    // name and is refused here.
    if (n < 0 || n >= MAX_PATH) {
        theLog.WriteLine("[ExpandPathMacro] path of LangRsc.ini too long");
        return FALSE;
    }
    char szValue[256] = {};
    GetPrivateProfileStringA("WorldPath", szKey, "", szValue, sizeof(szValue), szIni);
    return Replace(pszText, nCapacity, szMacro, szValue);
}

BOOL ExpandPathMacro(LPSTR pszText, int nCapacity, LPCSTR pszGameProfile)
{
    if (pszText == nullptr || nCapacity <= 0)
        return FALSE;

    // The order of these tests decides, not the place in the text: in "%game%\%system%" the system
    // folder is replaced first, and "%game%" is left for another call.
    if (StrFindNoCase(pszText, "%system%") != nullptr)
        return ExpandSystemFolder(pszText, nCapacity, "%system%", GetSystemDirectoryA);
    if (StrFindNoCase(pszText, "%Windows%") != nullptr)
        return ExpandSystemFolder(pszText, nCapacity, "%Windows%", GetWindowsDirectoryA);
    if (StrFindNoCase(pszText, "%Room%") != nullptr)
        return ExpandSharedFolder(pszText, nCapacity, "%Room%", "");
    if (StrFindNoCase(pszText, "%game%") != nullptr) {
        char szGame[MAX_PATH] = {};
        if (!ReadProfilePath(pszGameProfile, szGame)) {
            theLog.WriteLine("[ExpandPathMacro] folder of game \"%s\" unknown", pszGameProfile ? pszGameProfile : "");
            return FALSE;
        }
        return Replace(pszText, nCapacity, "%game%", szGame);
    }
    if (StrFindNoCase(pszText, "%advert%") != nullptr)
        return ExpandSharedFolder(pszText, nCapacity, "%advert%", "\\Advert");
    if (const char* pszLrc = StrFindNoCase(pszText, "%LRC"))
        return ExpandLanguageMacro(pszText, nCapacity, pszLrc);
    return FALSE;
}

BOOL ExpandPathMacro(LPSTR pszText, int nCapacity)
{
    // Without an application object the profile is null, which makes only "%game%" fail; the other
    // macros do not use it.
    CWinApp* pApp = AfxGetApp();
    return ExpandPathMacro(pszText, nCapacity, pApp != nullptr ? pApp->m_pszProfileName : nullptr);
}
