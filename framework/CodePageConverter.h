// The process code page and the binding of the platform's code-page converter (sarnix.dll), which
// turns the names of players who use another code page into this process's one.
#pragma once

#include <windows.h>

#include "sarnix.h"

// String resource of the resource library that names the game's code page ("950"); empty: none.
const UINT IDS_GAME_CODEPAGE = 29936;

// The default character of name conversions: two underscores.
const WORD kNameDefaultChar = 0x5F5F;

// The process code page: 936 until the resource library names another.
UINT GetProcessCodePage();

// The converter binding; all null while unbound.
struct CodePageConverter
{
    HMODULE hLibrary;
    PFN_TRANCODEPAGE pfnTranCodePage;
    PFN_TRANDATCODEPAGE pfnTranDatCodePage;
    PFN_TRANSTRCODEPAGE pfnTranStrCodePage;
};
const CodePageConverter& GetCodePageConverter();

// BindCodePageConverter(AfxGetResourceHandle()): the current resource library names the code page.
BOOL BindCodePageConverter();

// Reads the game's code page from string IDS_GAME_CODEPAGE of hResource; when it names one, makes it
// the process code page, loads "sarnix.dll" and binds its three functions. TRUE when all three are
// bound; FALSE when the string is empty or not a code page, the library is missing, or a function is
// missing (what was bound so far stays bound). A binding made earlier is released first.
BOOL BindCodePageConverter(HINSTANCE hResource);

// Frees the converter library and clears the binding.
void UnbindCodePageConverter();

// Converts the zero-terminated pszSrc from nSrcCodePage to nDstCodePage into pszDst (nDstSize
// bytes, always terminated; a text that does not fit is cut at a whole character). TRUE when the
// converter did it; FALSE when it is unbound or fails: the source is then copied unchanged (cut the
// same way). pszDst may be pszSrc.
BOOL TranStr(LPSTR pszDst, int nDstSize, LPCSTR pszSrc, UINT nDstCodePage, UINT nSrcCodePage, WORD wDefaultChar);
