// The exported entry points of sarnix.dll. Nothing thrown may leave them.
#include "sarnix.h"

#include <string.h>

#include <string>

#include "CodePageText.h"

extern "C" int WINAPI TranDatCodePage(const BYTE* pSrc, int nSrcLength, LPSTR pDst, int nDstSize,
                                      UINT nSrcCodePage, UINT nDstCodePage, WORD wDefaultChar)
{
    // Source and destination must not overlap here: output is written while later source bytes are
    // still unread, and a character may grow on the way.
    return ConvertCodePageText((const char*)pSrc, nSrcLength, nSrcCodePage, pDst, nDstSize, nDstCodePage, wDefaultChar);
}

extern "C" int WINAPI TranStrCodePage(LPCSTR pszSrc, LPSTR pszDst, UINT nSrcCodePage, UINT nDstCodePage,
                                      WORD wDefaultChar)
{
    if (pszSrc == nullptr || pszDst == nullptr)
        return -1;
    try {
        // Converted into a copy first: the destination may be the source itself.
        int nLength = (int)strlen(pszSrc);
        std::string converted(nLength + 1, '\0');
        // The capacity is the source length, which leaves room for the terminator in pszDst. Two
        // GBK ideographs (4 bytes) need 6 bytes in UTF-8, so just the first fits and 3 is
        // returned.
        int nOut = ConvertCodePageText(pszSrc, nLength, nSrcCodePage, converted.data(), nLength, nDstCodePage, wDefaultChar);
        if (nOut < 0)
            return -1;
        memcpy(pszDst, converted.data(), nOut);
        pszDst[nOut] = '\0';
        return nOut;
    } catch (...) {
        // A failed allocation ends up here, before pszDst has been written.
        return -1;
    }
}

extern "C" int WINAPI TranCodePage(LPSTR pszText, UINT nSrcCodePage, UINT nDstCodePage, WORD wDefaultChar)
{
    return TranStrCodePage(pszText, pszText, nSrcCodePage, nDstCodePage, wDefaultChar);
}
