#include "SkinText.h"

#include <ctype.h>
#include <stdio.h>
#include <string.h>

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

CString IniString(CIniFile* pIni, LPCSTR pszSection, LPCSTR pszKey)
{
    char sz[260] = "";
    if (pIni)
        pIni->GetString(pszSection, pszKey, "", sz, sizeof(sz));
    return sz;
}
