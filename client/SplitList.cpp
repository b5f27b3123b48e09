// Comma-separated lists. See SplitList.h.
#include "SplitList.h"

#include <cstring>

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

}  // namespace

// Works in place: the terminators are written into pszText, so it must be writable and must
// outlive the items. Empty items count too: "a,,b" gives three.
int SplitList(char* pszText, char** ppItems, int nMaxItems)
{
    if (!pszText || !*pszText || !ppItems || nMaxItems < 1)
        return 0;
    int nItems = 0;
    char* p = pszText;
    while (nItems < nMaxItems)
    {
        while (IsBlank(*p))
            p++;
        // Found before the terminator is written, which would hide the comma from a later search.
        char* pComma = strchr(p, ',');
        char* pEnd = pComma ? pComma : p + strlen(p);
        char* pLast = pEnd;
        while (pLast > p && IsBlank(pLast[-1]))
            pLast--;
        *pLast = '\0';
        ppItems[nItems++] = p;
        if (!pComma)
            break;
        p = pComma + 1;
    }
    return nItems;
}

std::vector<CString> SplitNames(LPCSTR pszText, size_t nMaxItems)
{
    std::vector<CString> names;
    if (pszText == nullptr || *pszText == '\0' || nMaxItems == 0)
        return names;
    std::vector<char> text(pszText, pszText + strlen(pszText) + 1);
    size_t nCommas = 0;
    for (char c : text)
        nCommas += c == ',' ? 1 : 0;
    // One more item than commas, so nothing is cut here and nMaxItems counts only names: "a,,b"
    // with a limit of 2 gives a and b.
    std::vector<char*> items(nCommas + 1);
    int nItems = SplitList(text.data(), items.data(), static_cast<int>(items.size()));
    for (int i = 0; i < nItems && names.size() < nMaxItems; i++) {
        if (*items[i] != '\0')
            names.emplace_back(items[i]);
    }
    return names;
}
