// Thin wrappers over the registry: each opens or creates keys with KEY_ALL_ACCESS and answers 1 on
// success, 0 on failure (RegCreate tells a new key from an existing one).
#pragma once

#include <windows.h>

BOOL RegOpen(HKEY hRoot, LPCSTR pszSubKey, HKEY* phKey);
// 1 when the key was created, 2 when it existed already, 0 on failure.
int RegCreate(HKEY hRoot, LPCSTR pszSubKey, HKEY* phKey);
// Reads a REG_DWORD of exactly 4 bytes.
BOOL RegQueryDword(HKEY hKey, LPCSTR pszValueName, DWORD* pdwValue);
// Reads a REG_SZ value into pszBuffer; *pdwSize is the buffer's size on entry and the bytes read on
// return. The text is always terminated inside the buffer.
BOOL RegQueryString(HKEY hKey, LPCSTR pszValueName, LPSTR pszBuffer, DWORD* pdwSize);
BOOL RegSetDword(HKEY hKey, LPCSTR pszValueName, DWORD dwValue);
// Writes a REG_SZ whose data size is the text's length without its terminator.
BOOL RegSetString(HKEY hKey, LPCSTR pszValueName, LPCSTR pszText);
BOOL RegClose(HKEY hKey);

// Create (or open) HKEY_LOCAL_MACHINE\<sub-key>, write the string, close.
BOOL SetMachineString(LPCSTR pszSubKey, LPCSTR pszValueName, LPCSTR pszText);
// Open HKEY_LOCAL_MACHINE\<sub-key>, read the string into a buffer of dwSize bytes, close.
BOOL GetMachineString(LPCSTR pszSubKey, LPCSTR pszValueName, LPSTR pszBuffer, DWORD dwSize);
// The same under HKEY_CURRENT_USER.
BOOL SetUserString(LPCSTR pszSubKey, LPCSTR pszValueName, LPCSTR pszText);
BOOL GetUserString(LPCSTR pszSubKey, LPCSTR pszValueName, LPSTR pszBuffer, DWORD dwSize);
