#include "SplitList.h"

#include <cstring>

int SplitList(char* pszText, char** ppItems, int nMaxItems)
{
    if (!pszText || !*pszText || !ppItems || nMaxItems < 1)
        return 0;
    int nItems = 0;
    char* p = pszText;
    while (nItems < nMaxItems)
    {
        while (*p == ' ')
            p++;
        char* pComma = strchr(p, ',');
        char* pEnd = pComma ? pComma : p + strlen(p);
        char* pLast = pEnd;
        while (pLast > p && pLast[-1] == ' ')
            pLast--;
        *pLast = '\0';
        ppItems[nItems++] = p;
        if (!pComma)
            break;
        p = pComma + 1;
    }
    return nItems;
}
