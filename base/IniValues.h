// Values of ini files through the system's private-profile functions, and one registry setter.
#pragma once

#include <windows.h>

struct HostPort;

// The system calls unchanged.
DWORD IniGetString(LPCSTR pszSection, LPCSTR pszKey, LPCSTR pszDefault, LPSTR pszBuffer, DWORD dwSize,
                   LPCSTR pszFile);
UINT IniGetInt(LPCSTR pszSection, LPCSTR pszKey, int nDefault, LPCSTR pszFile);
BOOL IniWriteString(LPCSTR pszSection, LPCSTR pszKey, LPCSTR pszValue, LPCSTR pszFile);

// The text (at most 31 characters) converted; the default when the value is empty or missing.
LONGLONG IniGetInt64(LPCSTR pszSection, LPCSTR pszKey, LONGLONG nDefault, LPCSTR pszFile);
int IniGetNumber(LPCSTR pszSection, LPCSTR pszKey, int nDefault, LPCSTR pszFile);
DWORD IniGetDottedQuad(LPCSTR pszSection, LPCSTR pszKey, DWORD dwDefault, LPCSTR pszFile);
// ParseHostPort of the value (at most 79 characters); 0 when the value is empty or missing.
int IniGetHostPort(LPCSTR pszSection, LPCSTR pszKey, HostPort* pOut, LPCSTR pszFile);

BOOL IniWriteInt(LPCSTR pszSection, LPCSTR pszKey, int nValue, LPCSTR pszFile);
BOOL IniWriteInt64(LPCSTR pszSection, LPCSTR pszKey, LONGLONG nValue, LPCSTR pszFile);

// RegCreateKey of the sub-key and a REG_DWORD value; FALSE on failure.
BOOL RegSetDword(HKEY hKey, LPCSTR pszSubKey, LPCSTR pszValueName, DWORD dwValue);
