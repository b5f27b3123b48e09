#include "CodePageText.h"

#include <string.h>

static bool IsKnownCodePage(UINT nCodePage)
{
    return nCodePage == CP_ACP || nCodePage == CP_OEMCP || nCodePage == CP_UTF8 || IsValidCodePage(nCodePage);
}

int CodePageCharLength(UINT nCodePage, const char* pText, int nAvailable)
{
    if (nAvailable <= 1)
        return nAvailable < 1 ? 0 : 1;
    BYTE b = (BYTE)pText[0];
    if (nCodePage == CP_UTF8) {
        int n = 1;
        if ((b & 0xE0) == 0xC0)
            n = 2;
        else if ((b & 0xF0) == 0xE0)
            n = 3;
        else if ((b & 0xF8) == 0xF0)
            n = 4;
        // A cut-off sequence is one broken character as far as its continuation bytes go.
        int i = 1;
        while (i < n && i < nAvailable && ((BYTE)pText[i] & 0xC0) == 0x80)
            ++i;
        return i;
    }
    // A lead byte followed by a zero byte is a broken character of its own, never a pair.
    if (b >= 0x80 && IsDBCSLeadByteEx(nCodePage, b) && pText[1] != '\0')
        return 2;
    return 1;
}

// The default character as bytes: "__" for 0x5F5F, "?" for 0x003F.
static int DefaultCharBytes(WORD wDefaultChar, char* pOut)
{
    BYTE hi = HIBYTE(wDefaultChar);
    BYTE lo = LOBYTE(wDefaultChar);
    if (hi == 0) {
        pOut[0] = (char)lo;
        return 1;
    }
    pOut[0] = (char)hi;
    pOut[1] = (char)lo;
    return 2;
}

// One source character in the target code page; 0 when it has no form there.
static int ConvertOneChar(const char* pChar, int nLength, UINT nSrcCodePage, UINT nDstCodePage, char* pOut, int nOutSize)
{
    WCHAR wide[4];
    int nWide = MultiByteToWideChar(nSrcCodePage, MB_ERR_INVALID_CHARS, pChar, nLength, wide, 4);
    if (nWide <= 0)
        return 0;
    if (nDstCodePage == CP_UTF8)
        return WideCharToMultiByte(CP_UTF8, 0, wide, nWide, pOut, nOutSize, nullptr, nullptr);
    BOOL bUsedDefault = FALSE;
    int nOut = WideCharToMultiByte(nDstCodePage, WC_NO_BEST_FIT_CHARS, wide, nWide, pOut, nOutSize, nullptr, &bUsedDefault);
    return bUsedDefault ? 0 : nOut;
}

int ConvertCodePageText(const char* pSrc, int nSrcLength, UINT nSrcCodePage,
                        char* pDst, int nDstSize, UINT nDstCodePage, WORD wDefaultChar)
{
    if ((pSrc == nullptr && nSrcLength > 0) || nSrcLength < 0 || pDst == nullptr || nDstSize < 0)
        return -1;
    if (!IsKnownCodePage(nSrcCodePage) || !IsKnownCodePage(nDstCodePage))
        return -1;

    int nWritten = 0;
    int nPos = 0;
    while (nPos < nSrcLength) {
        int nChar = CodePageCharLength(nSrcCodePage, pSrc + nPos, nSrcLength - nPos);
        char out[16];
        int nOut = 0;
        if (pSrc[nPos] == '\0') {
            out[0] = '\0';
            nOut = 1;
        } else {
            nOut = ConvertOneChar(pSrc + nPos, nChar, nSrcCodePage, nDstCodePage, out, sizeof(out));
            if (nOut <= 0)
                nOut = DefaultCharBytes(wDefaultChar, out);
        }
        if (nWritten + nOut > nDstSize)
            break;
        memcpy(pDst + nWritten, out, nOut);
        nWritten += nOut;
        nPos += nChar;
    }
    return nWritten;
}
