// Small readers of the value texts of the game-window and scene ini files.
#pragma once

#include <afx.h>

class CIniFile;

// The text after leading blanks (spaces and tabs).
LPCSTR SkipBlanks(LPCSTR psz);
// The first letter of the text (non-letters skipped), upper-cased; 0 when there is none.
char FirstLetter(LPCSTR psz);
// "(%d,%d,%d)" read after the first comma of the text (missing parts 0) as RGB(red, green, blue).
COLORREF ColourAfterComma(LPCSTR psz);
// The text after leading blanks, with trailing blanks removed, copied into the buffer.
void TrimCopy(LPCSTR psz, char* pszOut, int nSize);
// The value of a key (at most 259 bytes), empty when missing.
CString IniString(CIniFile* pIni, LPCSTR pszSection, LPCSTR pszKey);
