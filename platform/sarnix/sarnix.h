// sarnix.dll: converts 8-bit text between code pages (GBK, Big5, UTF-8, ...). The program binds the
// library at run time with GetProcAddress; these are the exported entry points and their types.
//
// A code page may be any page the system knows (CP_ACP and CP_UTF8 included). A character that has
// no form in the target code page, or a byte sequence that is not a character of the source code
// page, is written as the default character: a 16-bit value whose high byte, when not zero, comes
// first (0x5F5F is two underscores, 0x003F one question mark). Output never ends inside a character.
#pragma once

#include <windows.h>

extern "C" {

// Converts the zero-terminated text in place. The result is never longer than the text was: a
// conversion that would grow is cut at the last whole character that fits. Returns the new length,
// or -1 for a null text or an unknown code page (the text is then unchanged).
int WINAPI TranCodePage(LPSTR pszText, UINT nSrcCodePage, UINT nDstCodePage, WORD wDefaultChar);

// Converts nSrcLength bytes (zero bytes are characters like any other) into a buffer of nDstSize
// bytes. Nothing is appended; output that does not fit is cut at the last whole character. Returns
// the number of bytes written, or -1 for bad arguments or an unknown code page.
int WINAPI TranDatCodePage(const BYTE* pSrc, int nSrcLength, LPSTR pDst, int nDstSize,
                           UINT nSrcCodePage, UINT nDstCodePage, WORD wDefaultChar);

// Converts a zero-terminated text into pszDst, which must hold as many bytes as the source does
// (its length plus the terminating zero): the result is cut to that length at the last whole
// character and always terminated. Source and destination may be the same buffer. Returns the
// length written, or -1 for bad arguments or an unknown code page (pszDst is then untouched).
int WINAPI TranStrCodePage(LPCSTR pszSrc, LPSTR pszDst, UINT nSrcCodePage, UINT nDstCodePage,
                           WORD wDefaultChar);

typedef int (WINAPI* PFN_TRANCODEPAGE)(LPSTR, UINT, UINT, WORD);
typedef int (WINAPI* PFN_TRANDATCODEPAGE)(const BYTE*, int, LPSTR, int, UINT, UINT, WORD);
typedef int (WINAPI* PFN_TRANSTRCODEPAGE)(LPCSTR, LPSTR, UINT, UINT, WORD);

}
