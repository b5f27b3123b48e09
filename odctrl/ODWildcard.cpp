#include "ODWildcard.h"

#include <cstring>
#include <string>

namespace {

int CharLength(const char* p)
{
    return (IsDBCSLeadByte((BYTE)p[0]) && p[1]) ? 2 : 1;
}

// Lower case for single-byte letters; double-byte characters are kept whole.
std::string Lowered(const char* psz)
{
    std::string s;
    for (const char* p = psz; *p;) {
        int n = CharLength(p);
        if (n == 1)
            s += (char)((*p >= 'A' && *p <= 'Z') ? *p - 'A' + 'a' : *p);
        else
            s.append(p, 2);
        p += n;
    }
    return s;
}

// Whether the text holds the run starting at a character boundary (never inside a double-byte
// character).
bool ContainsWhole(const char* pszText, const char* pszRun)
{
    size_t nRun = strlen(pszRun);
    for (const char* p = pszText; *p; p += CharLength(p))
        if (strncmp(p, pszRun, nRun) == 0)
            return true;
    return false;
}

}  // namespace

BOOL WildcardMatch(LPCSTR pszText, LPCSTR pszPattern)
{
    if (!pszText || !pszPattern)
        return FALSE;
    std::string strText = Lowered(pszText);
    std::string strPattern = Lowered(pszPattern);
    const char* t = strText.c_str();
    const char* p = strPattern.c_str();
    // The last star seen and the text position it was tried at: on a mismatch the star takes one
    // more character and the rest of the pattern is tried again from there.
    const char* pStar = nullptr;
    const char* tStar = nullptr;
    for (;;) {
        if (!*t) {
            while (*p == '*')
                ++p;
            if (!*p)
                return TRUE;
            if (!pStar || !*tStar)
                return FALSE;
            tStar += CharLength(tStar);
            t = tStar;
            p = pStar;
            continue;
        }
        if (*p == '*') {
            while (*p == '*')
                ++p;
            if (!*p)
                return TRUE;
            // A literal run that ends the pattern matches wherever it stands in the rest of the text.
            if (!p[strcspn(p, "*?")])
                return ContainsWhole(t, p);
            pStar = p;
            tStar = t;
            continue;
        }
        if (*p == '?') {
            ++p;
            t += CharLength(t);
            continue;
        }
        int n = *p ? CharLength(p) : 1;
        if (*p && strncmp(p, t, n) == 0) {
            p += n;
            t += n;
            continue;
        }
        if (!pStar)
            return FALSE;
        tStar += CharLength(tStar);
        t = tStar;
        p = pStar;
    }
}
