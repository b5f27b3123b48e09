// Character-by-character conversion of 8-bit text between two code pages, the work behind every
// export of sarnix.dll.
#pragma once

#include <windows.h>

// Length in bytes of the character that starts at pText (at most nAvailable bytes are looked at):
// lead bytes of double-byte code pages, UTF-8 sequences; a lone or cut-off lead byte counts as one.
int CodePageCharLength(UINT nCodePage, const char* pText, int nAvailable);

// Converts nSrcLength bytes from nSrcCodePage to nDstCodePage into pDst (nDstSize bytes, nothing
// appended). A character that cannot be read or written becomes wDefaultChar (high byte first when
// it is not zero). Output stops before the first character that does not fit whole. Returns the
// bytes written, or -1 when an argument is bad or a code page is unknown.
int ConvertCodePageText(const char* pSrc, int nSrcLength, UINT nSrcCodePage,
                        char* pDst, int nDstSize, UINT nDstCodePage, WORD wDefaultChar);
