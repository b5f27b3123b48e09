#include "ChatColumns.h"

#include <string.h>

BOOL ParseChatColumns(const BYTE* pBlock, int nSize, std::vector<std::string>& texts)
{
    if (pBlock == nullptr || nSize < 8 || nSize > CHAT_BLOCK_MAX)
        return FALSE;
    DWORD dwUsed = 0, dwCount = 0;
    memcpy(&dwUsed, pBlock, 4);
    memcpy(&dwCount, pBlock + 4, 4);
    if (dwUsed != (DWORD)nSize || dwCount < CHAT_MIN_COLUMNS || dwCount > CHAT_MAX_COLUMNS)
        return FALSE;
    int nCount = (int)dwCount;
    int nOffset = 8 + 4 * nCount;
    if (nOffset > nSize)
        return FALSE;
    std::vector<std::string> result;
    for (int i = 0; i < nCount; ++i) {
        DWORD dwSlot = 0;
        memcpy(&dwSlot, pBlock + 8 + 4 * i, 4);
        if (dwSlot == 0 || dwSlot > (DWORD)(nSize - nOffset))
            return FALSE;
        const char* pText = (const char*)pBlock + nOffset;
        result.emplace_back(pText, strnlen(pText, dwSlot));
        nOffset += (int)dwSlot;
    }
    texts.swap(result);
    return TRUE;
}
