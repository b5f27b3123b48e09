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

}  // namespace

BOOL WildcardMatch(LPCSTR pszText, LPCSTR pszPattern)
{
    if (!pszText || !pszPattern)
        return FALSE;
    std::string strText = Lowered(pszText);
    std::string strPattern = Lowered(pszPattern);
    const char* t = strText.c_str();
    const char* p = strPattern.c_str();
    while (*t) {
        if (*p == '*') {
            ++p;
            if (!*p)
                return TRUE;
            // The literal run up to the next wildcard, found anywhere further on; a run that ends the
            // pattern matches wherever it stands.
            size_t nChunk = strcspn(p, "*?");
            std::string strChunk(p, nChunk);
            const char* pFound = nChunk ? strstr(t, strChunk.c_str()) : t;
            if (!pFound)
                return FALSE;
            if (p[nChunk] == 0)
                return TRUE;
            t = pFound;
        } else if (*p == '?') {
            ++p;
            t += CharLength(t);
        } else {
            int n = CharLength(p);
            if (strncmp(p, t, n) != 0)
                return FALSE;
            p += n;
            t += n;
        }
    }
    return *p == 0 || *p == '*';
}
