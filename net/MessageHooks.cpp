#include "MessageHooks.h"

#include <stdio.h>

int DefaultTextMessage(LPCSTR pszText, UINT nType, UINT nHelpId)
{
    return MessageBoxA(GetActiveWindow(), pszText ? pszText : "", "", nType);
}

int DefaultResMessage(UINT nStringId, UINT nType, UINT nHelpId)
{
    char szText[1024] = {};
    if (LoadStringA(GetModuleHandleA(nullptr), nStringId, szText, sizeof(szText)) <= 0)
        snprintf(szText, sizeof(szText), "%u", nStringId);
    return DefaultTextMessage(szText, nType, nHelpId);
}
