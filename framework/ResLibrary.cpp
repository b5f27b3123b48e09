/*
 * Finds a game's resource DLL, makes it MFC's resource handle and checks that it matches the
 * program. InitResLibrary and InitResLibraryMin both end in InitResLibraryFor, which compares the
 * version resources of the two files and fills theVersionRecord; SetResLibrary compares a single
 * string instead. Both ways go through SwitchToLibrary, which keeps the module in g_hResLibrary,
 * and bind the code-page converter and read the system version only after their checks have
 * passed. GetGameFileVersion stands apart: it reads a game's version from disk without loading its
 * library.
 */
#include "ResLibrary.h"

#include <afxwin.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "CodePageConverter.h"
#include "GbkText.h"
#include "LogFile.h"
#include "RegistryValues.h"
#include "VersionBlock.h"

VersionRecord theVersionRecord = {};

namespace {

// Set by SwitchToLibrary and cleared by FreeResLibrary. A direct call of LoadResLibrary does not
// touch it, so that caller has to free the module it gets.
HMODULE g_hResLibrary = nullptr;

// The format may hold one %s for the game name; a format without it simply ignores the argument.
void ShowStop(LPCSTR pszFormat, LPCSTR pszGameName)
{
    CString strText;
    strText.Format(pszFormat, pszGameName);
    theLog.WriteLine("[ResLibrary] %s", (LPCSTR)strText);
    AfxMessageBox(strText, MB_ICONHAND);
}

// The game's registry folder ("Path" of its profile), without a trailing backslash; empty when none.
CString GameProfilePath(LPCSTR pszGameName)
{
    char szPath[MAX_PATH] = {};
    if (!RegReadGameValue(pszGameName, "Path", szPath, sizeof(szPath), nullptr))
        return CString();
    CString strPath(szPath);
    // Callers add their own backslash, so a stored "C:\" becomes "C:" here and "C:\" again in the
    // joined path.
    if (!strPath.IsEmpty() && strPath[strPath.GetLength() - 1] == '\\')
        strPath = strPath.Left(strPath.GetLength() - 1);
    return strPath;
}

// The first word of the command line; ".exe" appended when it holds no dot.
CString ProgramFileFromCommandLine()
{
    LPCSTR p = ::GetCommandLineA();
    CString strFile;
    // A quoted program path may hold spaces, so it runs to the closing quote, or to the end of the
    // line when there is none.
    if (*p == '"') {
        LPCSTR pEnd = strchr(p + 1, '"');
        strFile = pEnd != nullptr ? CString(p + 1, (int)(pEnd - p - 1)) : CString(p + 1);
    } else {
        LPCSTR pEnd = p;
        while (*pEnd != '\0' && *pEnd != ' ' && *pEnd != '\t')
            ++pEnd;
        // The command line "chess /w" gives "chess", which becomes "chess.exe" below.
        strFile = CString(p, (int)(pEnd - p));
    }
    if (strFile.Find('.') < 0)
        strFile += ".exe";
    return strFile;
}

// A string value of a block cut to 59 characters (empty when missing).
void CopyVersionString(char (&szOut)[60], const BYTE* pBlock, LPCSTR pszName, DWORD dwTranslation)
{
    // Unpacks what ReadTranslation packed: the language in the low word, the code page in the high
    // word.
    LPCSTR psz = GetVersionString(pBlock, pszName, LOWORD(dwTranslation), HIWORD(dwTranslation));
    GbkCopy(szOut, sizeof(szOut), psz != nullptr ? psz : "");
}

DWORD ReadTranslation(const BYTE* pBlock)
{
    WORD wLanguage = 0, wCodePage = 0;
    GetVersionTranslation(pBlock, &wLanguage, &wCodePage);
    return MAKELONG(wLanguage, wCodePage);
}

void ReadOsVersion()
{
    // GetVersionExA fails unless the size field is set before the call.
    theVersionRecord.osVersion.dwOSVersionInfoSize = sizeof(OSVERSIONINFOA);
    ::GetVersionExA(&theVersionRecord.osVersion);
}

// Loads the library and makes it the resource handle; FALSE (with the message) when not found.
BOOL SwitchToLibrary(LPCSTR pszGameName)
{
    // Loaded before the former library is let go: when this fails, the former library and the
    // resource handle stay as they were.
    HMODULE hLibrary = LoadResLibrary(pszGameName, nullptr);
    if (hLibrary == nullptr) {
        ShowStop("%s_Res.dll not found !", pszGameName);
        return FALSE;
    }
    if (g_hResLibrary != nullptr && g_hResLibrary != hLibrary)
        ::FreeLibrary(g_hResLibrary);
    g_hResLibrary = hLibrary;
    AfxSetResourceHandle(hLibrary);
    return TRUE;
}

}  // namespace

HMODULE LoadResLibrary(LPCSTR pszGameName, LPSTR pszPath)
{
    char szPath[MAX_PATH] = {};
    char szModule[MAX_PATH] = {};
    HMODULE hLibrary = nullptr;
    DWORD nLength = ::GetModuleFileNameA(nullptr, szModule, sizeof(szModule));
    // A return equal to the buffer size means a cut path and 0 means failure; both skip the
    // program's folder.
    if (nLength > 0 && nLength < sizeof(szModule)) {
        // "C:\Games\Chess.exe" is cut to "C:\Games", which gives "C:\Games\Chess_Res.dll" for the
        // game "Chess".
        if (char* pSlash = strrchr(szModule, '\\'))
            *pSlash = '\0';
        snprintf(szPath, sizeof(szPath), "%s\\%s_Res.dll", szModule, pszGameName);
        if (::GetFileAttributesA(szPath) != INVALID_FILE_ATTRIBUTES)
            hLibrary = ::LoadLibraryA(szPath);
    }
    // Also reached when the file exists in the program's folder but does not load.
    if (hLibrary == nullptr) {
        CString strFolder = GameProfilePath(pszGameName);
        if (!strFolder.IsEmpty()) {
            snprintf(szPath, sizeof(szPath), "%s\\%s_Res.dll", (LPCSTR)strFolder, pszGameName);
            if (::GetFileAttributesA(szPath) != INVALID_FILE_ATTRIBUTES)
                hLibrary = ::LoadLibraryA(szPath);
        }
    }
    // Copied on success and failure alike; the text is empty when no path could be built.
    if (pszPath != nullptr)
        GbkCopy(pszPath, MAX_PATH, szPath);
    if (hLibrary == nullptr)
        theLog.WriteLine("[LoadResLibrary] %s_Res.dll not loaded (last tried %s)", pszGameName, szPath);
    return hLibrary;
}

BOOL SetResLibrary(LPCSTR pszGameName, UINT nCheckId)
{
    // Has to be read before the switch, because afterwards the same id is looked up in the new
    // library.
    CString strBefore;
    strBefore.LoadString(nCheckId);
    if (!SwitchToLibrary(pszGameName))
        return FALSE;
    CString strAfter;
    if (!strAfter.LoadString(nCheckId)) {
        ShowStop("%s_Res.dll is not a valid resource file !", pszGameName);
        return FALSE;
    }
    // An id that did not load before the switch left strBefore empty, so it ends here as a
    // mismatch.
    if (strBefore != strAfter) {
        ShowStop("Incorrect version of %s_Res.dll !", pszGameName);
        return FALSE;
    }
    BindCodePageConverter();
    ReadOsVersion();
    return TRUE;
}

BOOL InitResLibrary(LPCSTR pszGameName)
{
    // The temporary string lives until the call returns, so the pointer passed stays valid
    // throughout.
    return InitResLibraryFor(pszGameName, ProgramFileFromCommandLine(), nullptr);
}

BOOL InitResLibraryMin(LPCSTR pszGameName, LPCSTR pszMinimum)
{
    return InitResLibraryFor(pszGameName, ProgramFileFromCommandLine(), pszMinimum);
}

BOOL InitResLibraryFor(LPCSTR pszGameName, LPCSTR pszProgramFile, LPCSTR pszMinimum)
{
    if (!SwitchToLibrary(pszGameName))
        return FALSE;

    // The path is asked of the loaded module, so the version is read from the very file in use,
    // whichever folder it came from.
    char szLibrary[MAX_PATH] = {};
    ::GetModuleFileNameA(g_hResLibrary, szLibrary, sizeof(szLibrary));
    // Two flags, so that the second load cannot overwrite an out-of-memory result of the first.
    BOOL bNoMemory = FALSE, bNoMemory2 = FALSE;
    BYTE* pProgram = LoadVersionBlock(pszProgramFile, &bNoMemory);
    BYTE* pLibrary = LoadVersionBlock(szLibrary, &bNoMemory2);
    // Frees both version blocks on every return below. What the record needs is copied into it, so
    // nothing there depends on the blocks afterwards.
    struct Blocks
    {
        BYTE* p1;
        BYTE* p2;
        ~Blocks() { free(p1); free(p2); }
    } blocks{pProgram, pLibrary};

    if (bNoMemory || bNoMemory2) {
        ShowStop("Out off memory when version compare!", pszGameName);
        return FALSE;
    }
    const VS_FIXEDFILEINFO* pProgramInfo = GetFixedFileInfo(pProgram);
    const VS_FIXEDFILEINFO* pLibraryInfo = GetFixedFileInfo(pLibrary);
    // The null tests come first because the type tests read through both pointers. A file without
    // version information gets the same message as one of the wrong type.
    if (pProgramInfo == nullptr || pLibraryInfo == nullptr
        || pProgramInfo->dwFileType != VFT_APP || pLibraryInfo->dwFileType != VFT_DLL) {
        ShowStop("%s_Res.dll is not a valid resource file !", pszGameName);
        return FALSE;
    }

    if (pszMinimum == nullptr) {
        if (pProgramInfo->dwFileVersionMS != pLibraryInfo->dwFileVersionMS
            || pProgramInfo->dwFileVersionLS != pLibraryInfo->dwFileVersionLS) {
            ShowStop("Incorrect version of %s_Res.dll !", pszGameName);
            return FALSE;
        }
    } else {
        ULONGLONG ullLibrary = ((ULONGLONG)pLibraryInfo->dwFileVersionMS << 32) | pLibraryInfo->dwFileVersionLS;
        if (ullLibrary < ParseVersionQuad(pszMinimum)) {
            ShowStop("Too old version of %s_Res.dll !", pszGameName);
            return FALSE;
        }
    }

    // The record is written from here on, before the name check below, so a FALSE from that check
    // leaves it partly filled.
    VersionRecord& r = theVersionRecord;
    r.dwProgramVersion[0] = pProgramInfo->dwFileVersionMS;
    r.dwProgramVersion[1] = pProgramInfo->dwFileVersionLS;
    r.dwLibraryVersion[0] = pLibraryInfo->dwFileVersionMS;
    r.dwLibraryVersion[1] = pLibraryInfo->dwFileVersionLS;
    FormatFileVersion(r.szProgramVersion, sizeof(r.szProgramVersion), r.dwProgramVersion[0], r.dwProgramVersion[1]);
    FormatFileVersion(r.szLibraryVersion, sizeof(r.szLibraryVersion), r.dwLibraryVersion[0], r.dwLibraryVersion[1]);
    // The translations have to be known before any string is copied, since each string is looked
    // up by language and code page.
    r.dwProgramTranslation = ReadTranslation(pProgram);
    r.dwLibraryTranslation = ReadTranslation(pLibrary);
    CopyVersionString(r.szProgramInternalName, pProgram, "InternalName", r.dwProgramTranslation);
    CopyVersionString(r.szLibraryInternalName, pLibrary, "InternalName", r.dwLibraryTranslation);

    // The library's internal name is the program's followed by "Resource".
    size_t nProgramName = strlen(r.szProgramInternalName);
    size_t nLibraryName = strlen(r.szLibraryInternalName);
    // "Chess" needs a name such as "ChessResource": the first 5 characters agree, and 13 - 8 = 5
    // is where "Resource" starts. The length test stands before the subtraction, which would wrap
    // round on a shorter name.
    if (strncmp(r.szLibraryInternalName, r.szProgramInternalName, nProgramName) != 0 || nLibraryName < 8
        || strcmp(r.szLibraryInternalName + nLibraryName - 8, "Resource") != 0) {
        ShowStop("Incorrect version of %s_Res.dll !", pszGameName);
        return FALSE;
    }

    FormatShortVersion(r.szShortVersion, sizeof(r.szShortVersion), r.dwProgramVersion[0], r.dwProgramVersion[1]);
    CopyVersionString(r.szFileDescription, pLibrary, "FileDescription", r.dwLibraryTranslation);
    CopyVersionString(r.szProductName, pLibrary, "ProductName", r.dwLibraryTranslation);
    CopyVersionString(r.szSpecialBuild, pProgram, "SpecialBuild", r.dwProgramTranslation);
    CopyVersionString(r.szCompanyName, pLibrary, "CompanyName", r.dwLibraryTranslation);
    CopyVersionString(r.szCopyright, pLibrary, "LegalCopyright", r.dwLibraryTranslation);
    CopyVersionString(r.szComments, pLibrary, "Comments", r.dwLibraryTranslation);
    BindCodePageConverter();
    ReadOsVersion();
    return TRUE;
}

HMODULE GetResLibrary()
{
    return g_hResLibrary;
}

void FreeResLibrary()
{
    if (g_hResLibrary == nullptr)
        return;
    // Done before the library is freed, or MFC would go on looking for resources in an unloaded
    // module. A handle that someone has since set to another module is left alone.
    if (AfxGetResourceHandle() == g_hResLibrary)
        AfxSetResourceHandle(AfxGetInstanceHandle());
    ::FreeLibrary(g_hResLibrary);
    // Makes a second call return at once.
    g_hResLibrary = nullptr;
}

BOOL GetGameFileVersion(LPCSTR pszGameName, DWORD* pdwMS, DWORD* pdwLS, LPSTR pszText)
{
    CString strFolder = GameProfilePath(pszGameName);
    // Without a profile folder the bare file name is used.
    if (!strFolder.IsEmpty())
        strFolder += '\\';
    CString strFile;
    strFile.Format("%s%s.exe", (LPCSTR)strFolder, pszGameName);
    BYTE* pBlock = LoadVersionBlock(strFile);
    // The library is tried only when the program yields no block at all; a block without fixed
    // file information ends in FALSE.
    if (pBlock == nullptr) {
        strFile.Format("%s%s_Res.dll", (LPCSTR)strFolder, pszGameName);
        pBlock = LoadVersionBlock(strFile);
    }
    const VS_FIXEDFILEINFO* pInfo = GetFixedFileInfo(pBlock);
    BOOL bResult = pInfo != nullptr;
    if (bResult) {
        if (pdwMS != nullptr)
            *pdwMS = pInfo->dwFileVersionMS;
        if (pdwLS != nullptr)
            *pdwLS = pInfo->dwFileVersionLS;
        if (pszText != nullptr)
            FormatFileVersion(pszText, 40, pInfo->dwFileVersionMS, pInfo->dwFileVersionLS);
    }
    // Freed only after the numbers have been copied out through pInfo.
    free(pBlock);
    return bResult;
}

void FormatShortVersion(char* pszOut, int nSize, DWORD dwMS, DWORD dwLS)
{
    char szBeta[16] = "";
    // dwMS 0x00010005 with a low word of 2 gives "1.05 Beta2"; with 255 it gives "1.05".
    if (LOWORD(dwLS) != 255)
        snprintf(szBeta, sizeof(szBeta), " Beta%d", (int)LOWORD(dwLS));
    snprintf(pszOut, nSize, "%d.%02d%s", (int)HIWORD(dwMS), (int)LOWORD(dwMS), szBeta);
}

ULONGLONG ParseVersionQuad(LPCSTR pszVersion)
{
    ULONGLONG ull = 0;
    LPCSTR p = pszVersion != nullptr ? pszVersion : "";
    for (int i = 0; i < 4; ++i) {
        // Each part is reduced to 16 bits, so 65537 counts as 1 and cannot spill into its
        // neighbour. Missing parts count as 0: "1.2" gives 0x0001000200000000.
        ull = ull * 65536 + (ULONGLONG)(WORD)atoi(p);
        p = strchr(p, '.');
        p = p != nullptr ? p + 1 : "";
    }
    return ull;
}
