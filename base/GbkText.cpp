/*
 * Searches, copies, changes case and compares GBK text by whole characters. A trail byte can have
 * the value of an ASCII letter or backslash, so the loops step by GbkCharLen or, in
 * GbkCompareNoCase, track trail bytes with a flag.
 */
#include "GbkText.h"

#include <ctype.h>

char* GbkFindChar(const char* pszText, char ch)
{
    if (pszText == nullptr)
        return nullptr;
    for (const char* p = pszText; *p; p += GbkCharLen(p)) {
        if (*p == ch)
            return const_cast<char*>(p);
    }
    return nullptr;
}

char* GbkFindLastChar(const char* pszText, char ch)
{
    if (pszText == nullptr)
        return nullptr;
    const char* pFound = nullptr;
    for (const char* p = pszText; *p; p += GbkCharLen(p)) {
        if (*p == ch)
            pFound = p;
    }
    return const_cast<char*>(pFound);
}

size_t GbkCopy(char* pszOut, size_t nSize, const char* pszSrc, size_t nCount)
{
    if (pszOut == nullptr || nSize == 0)
        return 0;
    size_t n = 0;
    if (pszSrc != nullptr) {
        while (pszSrc[n] != '\0' && n < nCount) {
            size_t nChar = GbkCharLen(pszSrc + n);
            // With nSize 4, "ab" plus a two-byte character stops at n = 2, as 2 + 2 exceeds 3: no
            // character is split.
            if (n + nChar > nCount || n + nChar > nSize - 1)
                break;
            n += nChar;
        }
        for (size_t i = 0; i < n; ++i)
            pszOut[i] = pszSrc[i];
    }
    pszOut[n] = '\0';
    return n;
}

void GbkUpper(char* pszText)
{
    if (pszText == nullptr)
        return;
    for (char* p = pszText; *p; p += GbkCharLen(p)) {
        // Two-byte characters are skipped, since changing a trail byte would make another
        // character.
        if (GbkCharLen(p) == 1)
            *p = (char)toupper((unsigned char)*p);
    }
}

void GbkLower(char* pszText)
{
    if (pszText == nullptr)
        return;
    for (char* p = pszText; *p; p += GbkCharLen(p)) {
        if (GbkCharLen(p) == 1)
            *p = (char)tolower((unsigned char)*p);
    }
}

int GbkCompareNoCase(const char* a, const char* b)
{
    // One flag serves both texts, because the loop goes on only while they match. Neither pointer
    // may be null.
    bool bTrail = false;
    for (;; ++a, ++b) {
        unsigned char ca = (unsigned char)*a, cb = (unsigned char)*b;
        if (!bTrail) {
            ca = (unsigned char)toupper(ca);
            cb = (unsigned char)toupper(cb);
        }
        if (ca != cb || ca == 0)
            return (int)ca - (int)cb;
        bTrail = !bTrail && IsGbkLead((unsigned char)*a) && IsGbkTrail((unsigned char)a[1]);
    }
}
