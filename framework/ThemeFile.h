// The theme file's values, read from one parsed copy of the file. The copy is read again only when
// the file asked for is another one (a skin package chosen, the theme paths set again) or its size or
// time of last change differ from the copy's (the theme edited): the skinned windows, the table's
// buttons and the boxes ask for dozens of values at start, and each went to the file.
#pragma once

#include <windows.h>

// As GetPrivateProfileStringA / GetPrivateProfileIntA of the file (null: the theme file of
// theThemeSettings): the value cut to dwSize - 1 bytes, or the default. The length copied.
DWORD ThemeGetString(LPCSTR pszSection, LPCSTR pszKey, LPCSTR pszDefault, LPSTR pszBuffer, DWORD dwSize,
                     LPCSTR pszFile = nullptr);
int ThemeGetInt(LPCSTR pszSection, LPCSTR pszKey, int nDefault, LPCSTR pszFile = nullptr);
// How many times a theme file was read from the disk since the process began.
int GetThemeFileReads();
