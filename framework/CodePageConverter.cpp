/*
 * Converts text between code pages through functions loaded at run time from a library.
 * BindCodePageConverter reads the process code page from a string resource and fills the shared
 * s_converter, which TranStr then uses. TranStr also runs unbound: it copies the text as it is and
 * returns FALSE.
 */
#include "CodePageConverter.h"

#include <afx.h>

#include <stdlib.h>
#include <string.h>

#include <string>

#include "LogFile.h"

static const char kConverterLibrary[] = "sarnix.dll";

static UINT s_nProcessCodePage = 936;
static CodePageConverter s_converter = {};

UINT GetProcessCodePage()
{
    return s_nProcessCodePage;
}

const CodePageConverter& GetCodePageConverter()
{
    return s_converter;
}

void UnbindCodePageConverter()
{
    if (s_converter.hLibrary != nullptr)
        FreeLibrary(s_converter.hLibrary);
    // The function pointers go together with the library; left in place they would point into
    // unloaded code.
    s_converter = {};
}

BOOL BindCodePageConverter(HINSTANCE hResource)
{
    UnbindCodePageConverter();

    char szCodePage[32] = {};
    if (LoadStringA(hResource, IDS_GAME_CODEPAGE, szCodePage, sizeof(szCodePage)) <= 0 || szCodePage[0] == '\0')
        return FALSE;
    int nCodePage = atoi(szCodePage);
    if (nCodePage <= 0) {
        theLog.WriteLine("[BindCodePageConverter] \"%s\" is not a code page", szCodePage);
        return FALSE;
    }
    // Set before the library is loaded, so GetProcessCodePage reports the new page even when a
    // later step returns FALSE.
    s_nProcessCodePage = (UINT)nCodePage;

    s_converter.hLibrary = LoadLibraryA(kConverterLibrary);
    if (s_converter.hLibrary == nullptr) {
        theLog.WriteLine("[BindCodePageConverter] load %s failed (%lu)", kConverterLibrary, GetLastError());
        return FALSE;
    }
    s_converter.pfnTranCodePage = (PFN_TRANCODEPAGE)GetProcAddress(s_converter.hLibrary, "TranCodePage");
    if (s_converter.pfnTranCodePage == nullptr) {
        theLog.WriteLine("[BindCodePageConverter] TranCodePage missing in %s", kConverterLibrary);
        return FALSE;
    }
    s_converter.pfnTranDatCodePage = (PFN_TRANDATCODEPAGE)GetProcAddress(s_converter.hLibrary, "TranDatCodePage");
    if (s_converter.pfnTranDatCodePage == nullptr) {
        theLog.WriteLine("[BindCodePageConverter] TranDatCodePage missing in %s", kConverterLibrary);
        return FALSE;
    }
    // Fetched last: if one of the two functions above is missing, this pointer stays null and
    // TranStr only copies, though the library stays loaded until the next unbind.
    s_converter.pfnTranStrCodePage = (PFN_TRANSTRCODEPAGE)GetProcAddress(s_converter.hLibrary, "TranStrCodePage");
    if (s_converter.pfnTranStrCodePage == nullptr) {
        theLog.WriteLine("[BindCodePageConverter] TranStrCodePage missing in %s", kConverterLibrary);
        return FALSE;
    }
    return TRUE;
}

BOOL BindCodePageConverter()
{
    return BindCodePageConverter(AfxGetResourceHandle());
}

// Length of the longest head of pszText, at most nMax bytes, that ends on a whole character.
static int WholeCharPrefix(LPCSTR pszText, int nMax, UINT nCodePage)
{
    int nPos = 0;
    while (pszText[nPos] != '\0') {
        int nChar = 1;
        BYTE b = (BYTE)pszText[nPos];
        if (nCodePage == CP_UTF8) {
            // The terminating zero is no continuation byte, so the count stops at the end of the
            // text even within a cut character.
            while (((BYTE)pszText[nPos + nChar] & 0xC0) == 0x80 && nChar < 4)
                ++nChar;
        } else if (b >= 0x80 && IsDBCSLeadByteEx(nCodePage, b) && pszText[nPos + 1] != '\0') {
            nChar = 2;
        }
        // With nMax 4, one single-byte and two double-byte characters give 3, since the second
        // pair would reach 5.
        if (nPos + nChar > nMax)
            break;
        nPos += nChar;
    }
    return nPos;
}

// The source is copied before the result is written, so pszDst may be the same buffer as pszSrc.
// FALSE with a source given means the text was copied unconverted.
BOOL TranStr(LPSTR pszDst, int nDstSize, LPCSTR pszSrc, UINT nDstCodePage, UINT nSrcCodePage, WORD wDefaultChar)
{
    if (pszDst == nullptr || nDstSize <= 0)
        return FALSE;
    if (pszSrc == nullptr) {
        pszDst[0] = '\0';
        return FALSE;
    }
    // The converter writes no more than the source holds: give it a source that fits.
    std::string source(pszSrc, WholeCharPrefix(pszSrc, nDstSize - 1, nSrcCodePage));
    if (s_converter.pfnTranStrCodePage != nullptr
        && s_converter.pfnTranStrCodePage(source.c_str(), pszDst, nSrcCodePage, nDstCodePage, wDefaultChar) >= 0)
        return TRUE;
    // The head holds at most nDstSize - 1 bytes, so its terminating zero fits too.
    memcpy(pszDst, source.c_str(), source.size() + 1);
    return FALSE;
}
