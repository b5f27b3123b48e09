/*
 * Turns short value texts from ini files into colours, fonts, letters and trimmed strings. The
 * readers keep no state. Several build on SkipBlanks, which turns a null pointer into an empty
 * text, so TrimCopy needs no null check of its own. Malformed input gives zeros or empty results
 * rather than an error.
 */
#include "SkinText.h"

#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>

#include "ElementHost.h"
#include "IniFile.h"

LPCSTR SkipBlanks(LPCSTR psz)
{
    if (psz == nullptr)
        return "";
    while (*psz == ' ' || *psz == '\t')
        ++psz;
    return psz;
}

char FirstLetter(LPCSTR psz)
{
    if (psz == nullptr)
        return 0;
    for (; *psz; ++psz) {
        // The unsigned value keeps negative arguments away from isalpha, and bytes from 0x80 up
        // are passed over as non-letters.
        unsigned char c = (unsigned char)*psz;
        if (c < 0x80 && isalpha(c))
            return (char)toupper(c);
    }
    return 0;
}

COLORREF ColourAfterComma(LPCSTR psz)
{
    int r = 0, g = 0, b = 0;
    LPCSTR pComma = psz ? strchr(psz, ',') : nullptr;
    // sscanf stops at the first mismatch, so "S,(10,20" yields RGB(10, 20, 0).
    if (pComma)
        sscanf(SkipBlanks(pComma + 1), "(%d,%d,%d)", &r, &g, &b);
    return RGB(r, g, b);
}

void TrimCopy(LPCSTR psz, char* pszOut, int nSize)
{
    if (nSize <= 0)
        return;
    psz = SkipBlanks(psz);
    int n = (int)strlen(psz);
    while (n > 0 && (psz[n - 1] == ' ' || psz[n - 1] == '\t'))
        --n;
    if (n > nSize - 1)
        n = nSize - 1;
    memcpy(pszOut, psz, n);
    pszOut[n] = 0;
}

void ReadFontValue(LPCSTR pszValue, LOGFONTA* pFont, LPCSTR pszWhere)
{
    memset(pFont, 0, sizeof(*pFont));
    LPCSTR pszComma = pszValue != nullptr ? strchr(pszValue, ',') : nullptr;
    if (pszComma == nullptr)
        return;
    // The zeroed structure supplies the terminator after a face name that had to be cut.
    size_t nFace = std::min<size_t>((size_t)(pszComma - pszValue), LF_FACESIZE - 1);
    memcpy(pFont->lfFaceName, pszValue, nFace);
    long nHeight = strtol(pszComma + 1, nullptr, 10);
    if (nHeight > kMaxFontHeight || nHeight < -kMaxFontHeight) {
        LONG nBound = nHeight > 0 ? kMaxFontHeight : -kMaxFontHeight;
        ElementLog("[ReadFontValue] %s: font height %ld cut to %ld", pszWhere, nHeight, (long)nBound);
        nHeight = nBound;
    }
    pFont->lfHeight = (LONG)nHeight;
    // Flags are looked for from the second comma on: "Arial,-12,B,I" gives height -12, weight 900
    // and italic.
    for (LPCSTR p = strchr(pszComma + 1, ','); p; p = strchr(p + 1, ',')) {
        char c = (char)toupper((unsigned char)*SkipBlanks(p + 1));
        if (c == 'B')
            pFont->lfWeight = 900;
        else if (c == 'I')
            pFont->lfItalic = 1;
    }
}

CString IniString(CIniFile* pIni, LPCSTR pszSection, LPCSTR pszKey)
{
    char sz[260] = "";
    if (pIni)
        pIni->GetString(pszSection, pszKey, "", sz, sizeof(sz));
    return sz;
}
