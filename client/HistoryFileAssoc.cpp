#include "HistoryFileAssoc.h"

#include <stdio.h>

#include "RegistryHelpers.h"

static const char kTypeKey[] = "SOFTWARE\\Classes\\.Quonh";
static const char kProgId[] = "Quon_HisFile";
static const char kIconKey[] = "SOFTWARE\\Classes\\Quon_HisFile\\DefaultIcon";
static const char kCommandKey[] = "SOFTWARE\\Classes\\Quon_HisFile\\shell\\open\\command";

// Creates the key when it cannot be opened and sets its default value; an existing key is kept.
static void SetMachineDefaultIfMissing(LPCSTR pszSubKey, LPCSTR pszText)
{
    HKEY hKey = nullptr;
    if (RegOpen(HKEY_LOCAL_MACHINE, pszSubKey, &hKey)) {
        RegClose(hKey);
        return;
    }
    if (RegCreate(HKEY_LOCAL_MACHINE, pszSubKey, &hKey) == 0)
        return;
    RegSetString(hKey, nullptr, pszText);
    RegClose(hKey);
}

BOOL RegisterHistoryFileType(LPCSTR pszModulePath)
{
    char szModule[MAX_PATH] = {};
    if (pszModulePath == nullptr) {
        DWORD dwLen = GetModuleFileNameA(nullptr, szModule, sizeof(szModule));
        if (dwLen == 0 || dwLen >= sizeof(szModule))
            return FALSE;
        pszModulePath = szModule;
    }

    SetMachineDefaultIfMissing(kTypeKey, kProgId);
    SetMachineDefaultIfMissing(kIconKey, pszModulePath);

    // A winelib program is the ELF file "<name>.so" beside a launcher script of the program's name:
    // the script needs a `wine` command that a 64-bit installation may lack, while the shell starts
    // the ELF file directly. The command names what can be started.
    char szProgram[MAX_PATH + 8] = {};
    int nProgram = snprintf(szProgram, sizeof(szProgram), "%s.so", pszModulePath);
    if (nProgram < 0 || nProgram >= (int)sizeof(szProgram) || GetFileAttributesA(szProgram) == INVALID_FILE_ATTRIBUTES)
        snprintf(szProgram, sizeof(szProgram), "%s", pszModulePath);
    char szCommand[MAX_PATH * 2 + 32] = {};
    int nLen = snprintf(szCommand, sizeof(szCommand), "%s%s%s %s%s%s", "\"", szProgram, "\"", "\"", "%1", "\"");
    if (nLen < 0 || nLen >= (int)sizeof(szCommand))
        return FALSE;
    HKEY hKey = nullptr;
    if (RegCreate(HKEY_LOCAL_MACHINE, kCommandKey, &hKey) == 0)
        return FALSE;
    BOOL bOk = RegSetString(hKey, nullptr, szCommand);
    RegClose(hKey);
    return bOk;
}
