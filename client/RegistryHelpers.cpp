/*
 * Reads and writes registry values through the ANSI API and turns Windows result codes into plain
 * success or failure. The query and set functions work on a key that the caller has opened and
 * must close with RegClose. The machine and user functions at the end need no such care: they pick
 * a root and go through SetRootString or GetRootString, which open the key, move one string and
 * close the key again. No state is kept between calls.
 */
#include "RegistryHelpers.h"

#include <string.h>

BOOL RegOpen(HKEY hRoot, LPCSTR pszSubKey, HKEY* phKey)
{
    if (phKey == nullptr)
        return FALSE;
    *phKey = nullptr;
    return RegOpenKeyExA(hRoot, pszSubKey, 0, KEY_ALL_ACCESS, phKey) == ERROR_SUCCESS;
}

int RegCreate(HKEY hRoot, LPCSTR pszSubKey, HKEY* phKey)
{
    if (phKey == nullptr)
        return 0;
    *phKey = nullptr;
    DWORD dwDisposition = 0;
    if (RegCreateKeyExA(hRoot, pszSubKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, phKey,
                        &dwDisposition) != ERROR_SUCCESS) {
        *phKey = nullptr;
        return 0;
    }
    return dwDisposition == REG_CREATED_NEW_KEY ? 1 : 2;
}

BOOL RegQueryDword(HKEY hKey, LPCSTR pszValueName, DWORD* pdwValue)
{
    if (pdwValue == nullptr)
        return FALSE;
    // Reads into a local first, so *pdwValue keeps its old content on failure.
    DWORD dwType = 0, dwValue = 0, dwSize = sizeof(dwValue);
    if (RegQueryValueExA(hKey, pszValueName, nullptr, &dwType, (BYTE*)&dwValue, &dwSize) != ERROR_SUCCESS)
        return FALSE;
    // A longer value already fails the call with ERROR_MORE_DATA; this catches another type or
    // fewer than 4 bytes.
    if (dwType != REG_DWORD || dwSize != sizeof(DWORD))
        return FALSE;
    *pdwValue = dwValue;
    return TRUE;
}

BOOL RegQueryString(HKEY hKey, LPCSTR pszValueName, LPSTR pszBuffer, DWORD* pdwSize)
{
    if (pszBuffer == nullptr || pdwSize == nullptr || *pdwSize == 0)
        return FALSE;
    // The call overwrites dwSize with the bytes stored, so the capacity is kept apart for the
    // checks below.
    DWORD dwCapacity = *pdwSize;
    DWORD dwType = 0, dwSize = dwCapacity;
    LONG lResult = RegQueryValueExA(hKey, pszValueName, nullptr, &dwType, (BYTE*)pszBuffer, &dwSize);
    if (lResult != ERROR_SUCCESS || dwType != REG_SZ) {
        pszBuffer[0] = '\0';
        return FALSE;
    }
    // A value stored without its terminator (RegSetString writes it so) may fill the buffer exactly.
    if (dwSize >= dwCapacity && pszBuffer[dwCapacity - 1] != '\0') {
        pszBuffer[0] = '\0';
        return FALSE;
    }
    // With a buffer of 4, "abc" stored without its terminator gives dwSize 3 and the zero goes to
    // index 3. Stored with it, dwSize is 4 and index 3 is just written again.
    pszBuffer[dwSize < dwCapacity ? dwSize : dwCapacity - 1] = '\0';
    *pdwSize = dwSize;
    return TRUE;
}

BOOL RegSetDword(HKEY hKey, LPCSTR pszValueName, DWORD dwValue)
{
    return RegSetValueExA(hKey, pszValueName, 0, REG_DWORD, (const BYTE*)&dwValue, sizeof(dwValue)) == ERROR_SUCCESS;
}

BOOL RegSetString(HKEY hKey, LPCSTR pszValueName, LPCSTR pszText)
{
    if (pszText == nullptr)
        return FALSE;
    return RegSetValueExA(hKey, pszValueName, 0, REG_SZ, (const BYTE*)pszText, (DWORD)strlen(pszText)) == ERROR_SUCCESS;
}

BOOL RegClose(HKEY hKey)
{
    return hKey != nullptr && RegCloseKey(hKey) == ERROR_SUCCESS;
}

static BOOL SetRootString(HKEY hRoot, LPCSTR pszSubKey, LPCSTR pszValueName, LPCSTR pszText)
{
    HKEY hKey = nullptr;
    if (RegCreate(hRoot, pszSubKey, &hKey) == 0)
        return FALSE;
    // The result is held so that the key is closed even when the write fails.
    BOOL bOk = RegSetString(hKey, pszValueName, pszText);
    RegClose(hKey);
    return bOk;
}

// dwSize comes by value, so the length read does not reach the caller. When the key cannot be
// opened the buffer is left untouched, while a failed registry read empties it.
static BOOL GetRootString(HKEY hRoot, LPCSTR pszSubKey, LPCSTR pszValueName, LPSTR pszBuffer, DWORD dwSize)
{
    HKEY hKey = nullptr;
    if (!RegOpen(hRoot, pszSubKey, &hKey))
        return FALSE;
    BOOL bOk = RegQueryString(hKey, pszValueName, pszBuffer, &dwSize);
    RegClose(hKey);
    return bOk;
}

BOOL SetMachineString(LPCSTR pszSubKey, LPCSTR pszValueName, LPCSTR pszText)
{
    return SetRootString(HKEY_LOCAL_MACHINE, pszSubKey, pszValueName, pszText);
}

BOOL GetMachineString(LPCSTR pszSubKey, LPCSTR pszValueName, LPSTR pszBuffer, DWORD dwSize)
{
    return GetRootString(HKEY_LOCAL_MACHINE, pszSubKey, pszValueName, pszBuffer, dwSize);
}

BOOL SetUserString(LPCSTR pszSubKey, LPCSTR pszValueName, LPCSTR pszText)
{
    return SetRootString(HKEY_CURRENT_USER, pszSubKey, pszValueName, pszText);
}

BOOL GetUserString(LPCSTR pszSubKey, LPCSTR pszValueName, LPSTR pszBuffer, DWORD dwSize)
{
    return GetRootString(HKEY_CURRENT_USER, pszSubKey, pszValueName, pszBuffer, dwSize);
}
