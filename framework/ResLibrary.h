// The game's resource library "<game>_Res.dll": every user-interface resource of the program (string
// table, bitmaps, dialog templates) comes from it. At start-up it is found, made the program's
// resource handle and checked to belong to this build of the program; the process-wide version
// record that the About dialog shows is filled from both files' version resources.
#pragma once

#include <windows.h>

struct VersionRecord
{
    OSVERSIONINFOA osVersion;          // size field 148
    DWORD dwProgramTranslation;        // language (low word) and code page (high word)
    DWORD dwLibraryTranslation;
    DWORD dwProgramVersion[2];         // most, least significant file-version word
    DWORD dwLibraryVersion[2];
    char szProgramVersion[40];         // "%d.%02d.%d.%d"
    char szLibraryVersion[40];
    char szProgramInternalName[60];
    char szLibraryInternalName[60];
    char szShortVersion[40];           // "%d.%02d%s": major, minor, beta suffix
    char szFileDescription[60];        // these five of the library
    char szProductName[60];
    char szSpecialBuild[60];           // of the program
    char szCompanyName[60];
    char szCopyright[60];
    char szComments[60];
};
static_assert(sizeof(OSVERSIONINFOA) == 148);

extern VersionRecord theVersionRecord;

// Loads "<folder>\<game>_Res.dll" from the program's folder, else from the "Path" of the game's
// registry profile. pszPath (MAX_PATH bytes, may be null) receives the last path tried.
HMODULE LoadResLibrary(LPCSTR pszGameName, LPSTR pszPath);

// Loads the library, makes it the resource handle and compares the string nCheckId as loaded before
// and after the switch. TRUE when equal (then the code-page converter is bound and the operating
// system's version read).
BOOL SetResLibrary(LPCSTR pszGameName, UINT nCheckId);

// Loads the library, makes it the resource handle and checks it against the program (first word of
// the command line): same file version, types application and library, and an internal name that is
// the program's followed by "Resource". Fills the version record. Each failure shows its message
// with the stop icon and gives FALSE; the library then stays the resource handle.
BOOL InitResLibrary(LPCSTR pszGameName);
// The same with the library's version checked against a minimum ("a.b.c.d") instead of the program's
// version; null means InitResLibrary.
BOOL InitResLibraryMin(LPCSTR pszGameName, LPCSTR pszMinimum);
// The check of both against a given program file.
BOOL InitResLibraryFor(LPCSTR pszGameName, LPCSTR pszProgramFile, LPCSTR pszMinimum);

// The library loaded last by the calls above, or null; FreeResLibrary frees it.
HMODULE GetResLibrary();
void FreeResLibrary();

// The file version of "<profile Path>\<game>.exe", or of "<game>_Res.dll" there when the program has
// none: both words and "%d.%02d.%d.%d" (pszText: 40 bytes, may be null). FALSE when neither has one.
BOOL GetGameFileVersion(LPCSTR pszGameName, DWORD* pdwMS, DWORD* pdwLS, LPSTR pszText);

// "%d.%02d%s": major, minor and " Beta<n>" unless the low word n of dwLS is 255.
void FormatShortVersion(char* pszOut, int nSize, DWORD dwMS, DWORD dwLS);

// "a.b.c.d" as ((a * 65536 + b) * 65536 + c) * 65536 + d.
ULONGLONG ParseVersionQuad(LPCSTR pszVersion);
