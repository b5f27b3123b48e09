/*
 * Reads and writes single ini values through the system's private-profile functions and keeps no
 * state between calls. The typed readers fetch the value as text into a small stack buffer and
 * hand it to a converter; the typed writers format decimal text and store that. The registry
 * setter stands apart and is the one function here that reports failures to theLog.
 */
#include "IniValues.h"

#include <stdio.h>
#include <stdlib.h>

#include "LogFile.h"
#include "TextUtil.h"

DWORD IniGetString(LPCSTR pszSection, LPCSTR pszKey, LPCSTR pszDefault, LPSTR pszBuffer, DWORD dwSize,
                   LPCSTR pszFile)
{
    return GetPrivateProfileStringA(pszSection, pszKey, pszDefault, pszBuffer, dwSize, pszFile);
}

UINT IniGetInt(LPCSTR pszSection, LPCSTR pszKey, int nDefault, LPCSTR pszFile)
{
    return GetPrivateProfileIntA(pszSection, pszKey, nDefault, pszFile);
}

BOOL IniWriteString(LPCSTR pszSection, LPCSTR pszKey, LPCSTR pszValue, LPCSTR pszFile)
{
    return WritePrivateProfileStringA(pszSection, pszKey, pszValue, pszFile);
}

LONGLONG IniGetInt64(LPCSTR pszSection, LPCSTR pszKey, LONGLONG nDefault, LPCSTR pszFile)
{
    char sz[32];
    // The empty default makes a missing key and an empty value look alike: both give length 0 and
    // so nDefault. Text that is no number, such as "abc", gets past this test and atoll turns it
    // into 0.
    if (GetPrivateProfileStringA(pszSection, pszKey, "", sz, sizeof(sz), pszFile) == 0)
        return nDefault;
    return atoll(sz);
}

int IniGetNumber(LPCSTR pszSection, LPCSTR pszKey, int nDefault, LPCSTR pszFile)
{
    char sz[32];
    if (GetPrivateProfileStringA(pszSection, pszKey, "", sz, sizeof(sz), pszFile) == 0)
        return nDefault;
    return ParseNumber(sz);
}

DWORD IniGetDottedQuad(LPCSTR pszSection, LPCSTR pszKey, DWORD dwDefault, LPCSTR pszFile)
{
    char sz[32];
    if (GetPrivateProfileStringA(pszSection, pszKey, "", sz, sizeof(sz), pszFile) == 0)
        return dwDefault;
    return ParseDottedQuad(sz);
}

int IniGetHostPort(LPCSTR pszSection, LPCSTR pszKey, HostPort* pOut, LPCSTR pszFile)
{
    char sz[80];
    // The length is not tested here, so a missing key reaches the parser as an empty text.
    GetPrivateProfileStringA(pszSection, pszKey, "", sz, sizeof(sz), pszFile);
    return ParseHostPort(sz, pOut);
}

BOOL IniWriteInt(LPCSTR pszSection, LPCSTR pszKey, int nValue, LPCSTR pszFile)
{
    // Room for the longest int, -2147483648: 11 characters and the NUL.
    char sz[16];
    snprintf(sz, sizeof(sz), "%d", nValue);
    return WritePrivateProfileStringA(pszSection, pszKey, sz, pszFile);
}

BOOL IniWriteInt64(LPCSTR pszSection, LPCSTR pszKey, LONGLONG nValue, LPCSTR pszFile)
{
    char sz[32];
    snprintf(sz, sizeof(sz), "%lld", (long long)nValue);
    return WritePrivateProfileStringA(pszSection, pszKey, sz, pszFile);
}

BOOL RegSetDword(HKEY hKey, LPCSTR pszSubKey, LPCSTR pszValueName, DWORD dwValue)
{
    HKEY hSub = nullptr;
    if (RegCreateKeyA(hKey, pszSubKey, &hSub) != ERROR_SUCCESS) {
        theLog.WriteLine("[RegSetDword] cannot create the key %s", pszSubKey ? pszSubKey : "");
        return FALSE;
    }
    LONG nResult = RegSetValueExA(hSub, pszValueName, 0, REG_DWORD, (const BYTE*)&dwValue, sizeof(dwValue));
    // Closed before the result is looked at, so both outcomes release the key.
    RegCloseKey(hSub);
    if (nResult != ERROR_SUCCESS) {
        theLog.WriteLine("[RegSetDword] cannot set %s (%ld)", pszValueName ? pszValueName : "", (long)nResult);
        return FALSE;
    }
    return TRUE;
}
