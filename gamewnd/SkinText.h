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
// The tallest font a file may ask for, in pixels (either sign of the height): more than any window
// can show, far below the sizes that hold a paint for seconds.
constexpr int kMaxFontHeight = 256;
// "face,height[,B][,I]" into a zeroed font description (nothing more without a comma): the face
// cut to LF_FACESIZE - 1 bytes, the height bounded to kMaxFontHeight with one log line naming
// pszWhere when it had to be cut, B a heavy weight, I italic.
void ReadFontValue(LPCSTR pszValue, LOGFONTA* pFont, LPCSTR pszWhere);
// The value of a key (at most 259 bytes), empty when missing.
CString IniString(CIniFile* pIni, LPCSTR pszSection, LPCSTR pszKey);
