/*
 * Works out the process-wide theme settings from the program's folder, the game name and an
 * optional package folder, and reads colours and number pairs from theme files. Both
 * InitThemePaths overloads end in SetThemePaths, which fills theThemeSettings; UseThemeResDll then
 * reads its mode from the theme file named there, so the paths have to be set first. The resource
 * handle in the settings may be the program's own, which is why the library loaded here is tracked
 * separately.
 */
#include "ThemePaths.h"

#include <afxwin.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "LogFile.h"
#include "SkinPackageMgr.h"
#include "ThemeFile.h"

ThemeSettings theThemeSettings = {};

namespace {

// The theme library that mode 1 loaded; null otherwise.
HMODULE g_hThemeLibrary = nullptr;

// Formats into a fixed path buffer; a text that would not fit is cut and logged.
__attribute__((format(printf, 3, 4))) void FormatPath(char* pszDst, size_t nSize, const char* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    // vsnprintf returns the length the whole text needs, so n equal to nSize is already a cut: 260
    // characters into 260 bytes leave 259 and the terminator.
    int n = vsnprintf(pszDst, nSize, pszFormat, args);
    va_end(args);
    if (n < 0 || (size_t)n >= nSize)
        theLog.WriteLine("[ThemePaths] path cut to %u bytes: %s", (unsigned)nSize - 1, pszDst);
}

void CopyText(char* pszDst, size_t nSize, LPCSTR pszSrc)
{
    FormatPath(pszDst, nSize, "%s", pszSrc != nullptr ? pszSrc : "");
}

// Where "game\<name>" begins in the folder (compared in small letters), or -1.
int FindGameFolderStart(LPCSTR pszFolder, LPCSTR pszGameName)
{
    // Both sides are lowered in copies; the offset stays valid for the caller's own string because
    // lowering does not change its length.
    CString strFolder(pszFolder);
    CString strPattern;
    strPattern.Format("game\\%s", pszGameName);
    strFolder.MakeLower();
    strPattern.MakeLower();
    return strFolder.Find(strPattern);
}

}  // namespace

BOOL InitThemePaths(LPCSTR pszGameName, BOOL bSharedFolder, LPCSTR pszPackageFolder)
{
    char szModule[MAX_PATH] = {};
    DWORD nLength = ::GetModuleFileNameA(nullptr, szModule, sizeof(szModule));
    // A length equal to the buffer size means the name was truncated, and a truncated name would
    // give a wrong folder.
    if (nLength == 0 || nLength >= sizeof(szModule)) {
        theLog.WriteLine("[InitThemePaths] module file name unreadable");
        return FALSE;
    }
    if (char* pSlash = strrchr(szModule, '\\'))
        *pSlash = '\0';
    SetThemePaths(szModule, pszGameName, bSharedFolder, pszPackageFolder);
    return TRUE;
}

BOOL InitThemePaths(LPCSTR pszGameName, BOOL bSharedFolder, const CSkinPackageMgr* pSkinManager)
{
    return InitThemePaths(pszGameName, bSharedFolder, pSkinManager != nullptr ? pSkinManager->GetThemePackageFolder() : nullptr);
}

void SetThemePaths(LPCSTR pszModuleFolder, LPCSTR pszGameName, BOOL bSharedFolder, LPCSTR pszPackageFolder)
{
    ThemeSettings& s = theThemeSettings;
    CopyText(s.szModuleFolder, sizeof(s.szModuleFolder), pszModuleFolder);
    CopyText(s.szGameName, sizeof(s.szGameName), pszGameName);
    FormatPath(s.szGameIni, sizeof(s.szGameIni), "%s\\%s.ini", s.szModuleFolder, s.szGameName);

    if (bSharedFolder) {
        // The platform's root is the part of the program's folder before "game\<name>".
        CString strRoot(s.szModuleFolder);
        // With the folder "D:\Hall\game\chess" and the game "chess" the match is at 8, the root is
        // "D:\Hall\" and the theme file becomes "D:\Hall\Game\Share\Theme\chess.thm". Without a
        // match the root is empty and the paths are relative.
        int nStart = FindGameFolderStart(s.szModuleFolder, s.szGameName);
        strRoot = nStart >= 0 ? strRoot.Left(nStart) : CString();
        strRoot += "Game\\Share\\";
        FormatPath(s.szThemeFolder, sizeof(s.szThemeFolder), "%sTheme\\share\\", (LPCSTR)strRoot);
        FormatPath(s.szThemeFile, sizeof(s.szThemeFile), "%sTheme\\%s.thm", (LPCSTR)strRoot, s.szGameName);
    } else {
        LPCSTR pszFolder = (pszPackageFolder != nullptr && *pszPackageFolder != '\0') ? pszPackageFolder : s.szModuleFolder;
        FormatPath(s.szThemeFolder, sizeof(s.szThemeFolder), "%s\\Theme\\", pszFolder);
        FormatPath(s.szThemeFile, sizeof(s.szThemeFile), "%s\\%s.thm", pszFolder, s.szGameName);
    }
    s.bThemedBox = TRUE;
}

BOOL UseThemeResDll(LPCSTR pszThemeName)
{
    ThemeSettings& s = theThemeSettings;
    s.nThemeResMode = ThemeGetInt("Settings", "UseThemeResDll", s.nThemeResMode);
    if (s.nThemeResMode == 0)
        return TRUE;
    if (s.nThemeResMode == 1) {
        // A library from an earlier call is released first, so g_hThemeLibrary does not lose track
        // of a loaded one.
        FreeThemeResDll();
        char szPath[MAX_PATH];
        FormatPath(szPath, sizeof(szPath), "%s\\%s_thm.dll", s.szModuleFolder, pszThemeName != nullptr ? pszThemeName : "");
        g_hThemeLibrary = ::LoadLibraryA(szPath);
        s.hThemeRes = g_hThemeLibrary;
        if (s.hThemeRes == nullptr)
            theLog.WriteLine("[UseThemeResDll] cannot load %s (%lu)", szPath, ::GetLastError());
    } else {
        s.hThemeRes = AfxGetResourceHandle();
    }
    return s.hThemeRes != nullptr;
}

void FreeThemeResDll()
{
    if (g_hThemeLibrary == nullptr)
        return;
    // A later UseThemeResDll in another mode may have put the program's own handle here; that one
    // is not cleared.
    if (theThemeSettings.hThemeRes == g_hThemeLibrary)
        theThemeSettings.hThemeRes = nullptr;
    ::FreeLibrary(g_hThemeLibrary);
    g_hThemeLibrary = nullptr;
}

COLORREF ReadIniColor(LPCSTR pszSection, LPCSTR pszKey, COLORREF crDefault, LPCSTR pszIniFile)
{
    char szValue[64] = {};
    ThemeGetString(pszSection, pszKey, "", szValue, sizeof(szValue), pszIniFile);
    size_t nLength = strlen(szValue);
    if (nLength == 0)
        return crDefault;
    if (nLength == 1)
        return (COLORREF)atoi(szValue);
    // "0xFF8000" splits into red 0xFF, green 0x80 and blue 0, and RGB puts them in COLORREF order,
    // 0x0080FF.
    if (strchr(szValue, ',') == nullptr) {
        DWORD dwRgb = (szValue[0] == '0' && (szValue[1] == 'x' || szValue[1] == 'X'))
            ? (DWORD)strtoul(szValue + 2, nullptr, 16)
            : (DWORD)strtoul(szValue, nullptr, 10);
        return RGB((dwRgb >> 16) & 0xFF, (dwRgb >> 8) & 0xFF, dwRgb & 0xFF);
    }
    // "255,128" stops after the second part and leaves blue 0. RGB keeps the low byte of each
    // part, so 256 becomes 0.
    int nPart[3] = {};
    const char* p = szValue;
    for (int i = 0; i < 3 && p != nullptr; ++i) {
        nPart[i] = atoi(p);
        p = strchr(p, ',');
        if (p != nullptr)
            ++p;
    }
    return RGB(nPart[0], nPart[1], nPart[2]);
}

void ReadIniPair(LPCSTR pszSection, LPCSTR pszKey, POINT& pair, LPCSTR pszIniFile)
{
    char szValue[64] = {};
    ThemeGetString(pszSection, pszKey, "", szValue, sizeof(szValue), pszIniFile);
    if (szValue[0] == '\0')
        return;
    // "10,20" gives (10, 20) and "10" gives (10, 0); with an empty value the defaults the caller
    // put in before the call remain.
    pair.x = atoi(szValue);
    const char* pComma = strchr(szValue, ',');
    pair.y = pComma != nullptr ? atoi(pComma + 1) : 0;
}

int IsMainWndVisible()
{
    CWnd* pMain = AfxGetMainWnd();
    HWND hMain = pMain != nullptr ? pMain->GetSafeHwnd() : nullptr;
    if (hMain == nullptr || !::IsWindow(hMain))
        return 0;
    // The style bit is tested, so a minimized window still counts as visible.
    return (::GetWindowLongA(hMain, GWL_STYLE) & WS_VISIBLE) ? 1 : 0;
}
