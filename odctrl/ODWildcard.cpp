#include "ODWildcard.h"

#include <cctype>

namespace {

int CharLength(const char* p)
{
    return (IsDBCSLeadByte((BYTE)p[0]) && p[1]) ? 2 : 1;
}

BOOL SameChar(const char* a, const char* b)
{
    int n = CharLength(a);
    if (n != CharLength(b))
        return FALSE;
    if (n == 2)
        return a[0] == b[0] && a[1] == b[1];
    return tolower((unsigned char)a[0]) == tolower((unsigned char)b[0]);
}

}  // namespace

BOOL WildcardMatch(LPCSTR pszText, LPCSTR pszPattern)
{
    if (!pszText || !pszPattern)
        return FALSE;
    // Greedy walk with one back-track point: the last '*' seen and where the text stood then.
    const char* t = pszText;
    const char* p = pszPattern;
    const char* pStar = nullptr;
    const char* tStar = nullptr;
    while (*t) {
        if (*p == '*') {
            pStar = ++p;
            tStar = t;
        } else if (*p && (*p == '?' || SameChar(t, p))) {
            t += CharLength(t);
            p += (*p == '?') ? 1 : CharLength(p);
        } else if (pStar) {
            p = pStar;
            tStar += CharLength(tStar);
            t = tStar;
        } else {
            return FALSE;
        }
    }
    while (*p == '*')
        ++p;
    return *p == 0;
}
