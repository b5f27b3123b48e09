/*
 * Two entry points each build a program command line from a folder read out of the registry and
 * pass it to one shared routine, which writes the document type under HKEY_CLASSES_ROOT. The
 * writes run in sequence and stop at the first failure, leaving the earlier ones in place. The
 * extension is linked to the type last, once the type's description, icon and commands have been
 * written.
 */
#include "FileTypes.h"

#include <afx.h>
#include <string.h>

#include "LogFile.h"
#include "RegistryValues.h"

namespace {

BOOL SetDefault(LPCSTR pszKey, LPCSTR pszValue)
{
    HKEY hKey = nullptr;
    LONG nError = ::RegCreateKeyExA(HKEY_CLASSES_ROOT, pszKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &hKey, nullptr);
    if (nError == ERROR_SUCCESS) {
        // A null value name sets the key's default value, and the added 1 counts the terminating
        // zero that REG_SZ data includes.
        nError = ::RegSetValueExA(hKey, nullptr, 0, REG_SZ, (const BYTE*)pszValue, (DWORD)strlen(pszValue) + 1);
        ::RegCloseKey(hKey);
    }
    if (nError != ERROR_SUCCESS)
        theLog.WriteLine("[RegisterFileType] write %s failed (%ld)", pszKey, (long)nError);
    return nError == ERROR_SUCCESS;
}

CString ReadPath(LPCSTR pszGame)
{
    // Zeroed, so that a read which leaves the buffer untouched yields an empty path.
    char szPath[MAX_PATH] = {};
    RegReadGameValue(pszGame, "Path", szPath, sizeof(szPath), nullptr);
    return szPath;
}

// strCommand is the program with its leading arguments, e.g. `C:\S\run.exe Quon`.
BOOL Register(LPCSTR pszGameName, const CString& strCommand, LPCSTR pszDescription, int nIcon, LPCSTR pszExtension)
{
    CString strType, strKey, strValue;
    strType.Format("Quillavent.%s", pszGameName);
    if (!SetDefault(strType, pszDescription != nullptr ? pszDescription : ""))
        return FALSE;
    strKey.Format("%s\\DefaultIcon", (LPCSTR)strType);
    // With folder C:\S, game Quon and icon 2 this gives `C:\S\Quon_Res.Dll,2`.
    strValue.Format("%s\\%s_Res.Dll,%d", (LPCSTR)ReadPath(pszGameName), pszGameName, nIcon);
    if (!SetDefault(strKey, strValue))
        return FALSE;
    strKey.Format("%s\\Shell\\Open\\Command", (LPCSTR)strType);
    // The doubled percent sign comes out as "%1", which the shell replaces with the document's
    // path; the quotes keep a path with spaces in one argument.
    strValue.Format("%s \"%%1\"", (LPCSTR)strCommand);
    if (!SetDefault(strKey, strValue))
        return FALSE;
    // The print command is written twice, the second form replacing the first.
    strKey.Format("%s\\Shell\\Print\\Command", (LPCSTR)strType);
    strValue.Format("%s /p \"%%1\"", (LPCSTR)strCommand);
    if (!SetDefault(strKey, strValue))
        return FALSE;
    strValue.Format("%s /pt \"%%1\" \"%%2\" \"%%3\" \"%%4\"", (LPCSTR)strCommand);
    if (!SetDefault(strKey, strValue))
        return FALSE;
    return SetDefault(pszExtension, strType);
}

}  // namespace

BOOL RegisterFileTypeViaRun(LPCSTR pszGameName, LPCSTR pszDescription, int nIcon, LPCSTR pszExtension)
{
    CString strCommand;
    // Only the launcher comes from the shared folder; Register still takes the icon from the
    // game's own folder.
    strCommand.Format("%s\\run.exe %s", (LPCSTR)ReadPath(kShareGameName), pszGameName);
    return Register(pszGameName, strCommand, pszDescription, nIcon, pszExtension);
}

BOOL RegisterFileType(LPCSTR pszGameName, LPCSTR pszProgramFile, LPCSTR pszDescription, int nIcon, LPCSTR pszExtension)
{
    CString strCommand;
    strCommand.Format("%s\\%s", (LPCSTR)ReadPath(pszGameName), pszProgramFile);
    return Register(pszGameName, strCommand, pszDescription, nIcon, pszExtension);
}
