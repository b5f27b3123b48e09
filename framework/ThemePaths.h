// The process-wide theme: where the theme file (".thm") and the shared theme pieces are, the
// optional theme resource library, and the readers of the skin values (colours and points) that the
// skinned windows take from the theme file.
#pragma once

#include <windows.h>

struct ThemeSettings
{
    char szModuleFolder[MAX_PATH];   // the program's folder
    char szGameIni[MAX_PATH];        // "<module folder>\<game>.ini"
    char szGameName[64];
    char szThemeFolder[MAX_PATH];    // the shared theme pieces, ending in a backslash
    char szThemeFile[MAX_PATH];      // the game's ".thm" file
    BOOL bThemedBox;                 // 1 once set up: message boxes take the skinned look
    int nThemeResMode;               // "UseThemeResDll" of the theme file
    HINSTANCE hThemeRes;             // the theme resource library, or the program's resource handle
};

extern ThemeSettings theThemeSettings;

// Fills the settings for the game. With bSharedFolder the theme comes from the platform's shared
// game folder above the program's; otherwise from pszPackageFolder (the selected skin package's
// folder) when it is given and not empty, else from the program's folder. FALSE only when the
// program's module file name cannot be read.
BOOL InitThemePaths(LPCSTR pszGameName, BOOL bSharedFolder, LPCSTR pszPackageFolder);
// The same with the skin package manager's theme folder (may be null).
class CSkinPackageMgr;
BOOL InitThemePaths(LPCSTR pszGameName, BOOL bSharedFolder, const CSkinPackageMgr* pSkinManager);
// The same from a given program folder (no trailing backslash).
void SetThemePaths(LPCSTR pszModuleFolder, LPCSTR pszGameName, BOOL bSharedFolder, LPCSTR pszPackageFolder);

// Reads "UseThemeResDll" of section "Settings" of the theme file (default: the current mode):
// 0 keeps everything; 1 loads "<module folder>\<theme name>_thm.dll"; any other value takes the
// program's current resource handle. FALSE when the mode asks for a handle and none results.
BOOL UseThemeResDll(LPCSTR pszThemeName);
// Frees the theme resource library when mode 1 loaded it.
void FreeThemeResDll();

// The two readers below take the file's values from its parsed copy (ThemeFile.h).
// A colour of the ini file: "r,g,b" in decimal (missing parts 0), or one number (decimal, or
// hexadecimal after "0x") taken as 0xRRGGBB; returned as a COLORREF. Empty: crDefault.
COLORREF ReadIniColor(LPCSTR pszSection, LPCSTR pszKey, COLORREF crDefault, LPCSTR pszIniFile);
// Two decimal numbers separated by a comma (a point, or a resource id and its kind); an empty value
// leaves the pair as it was.
void ReadIniPair(LPCSTR pszSection, LPCSTR pszKey, POINT& pair, LPCSTR pszIniFile);

// 1 when the current thread's main window exists and is visible.
int IsMainWndVisible();
