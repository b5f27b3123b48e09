/*
 * Checks and unpacks a column block, and shares out a list's width among its columns; the two
 * functions keep no state and do not call each other. Parsing fills a local vector and hands it
 * over only once the last slot has passed, and fitting searches for the largest common cap whose
 * total still fits.
 */
#include "ChatColumns.h"

#include <string.h>

#include <algorithm>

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
        // nOffset never passes nSize here, so the difference is not negative before the cast.
        if (dwSlot == 0 || dwSlot > (DWORD)(nSize - nOffset))
            return FALSE;
        const char* pText = (const char*)pBlock + nOffset;
        result.emplace_back(pText, strnlen(pText, dwSlot));
        nOffset += (int)dwSlot;
    }
    texts.swap(result);
    return TRUE;
}

std::vector<int> FitColumnWidths(const std::vector<int>& wanted, const std::vector<int>& floors, int nAvailable)
{
    size_t nCount = wanted.size();
    std::vector<int> widths(nCount);
    auto floorOf = [&](size_t i) { return i < floors.size() && floors[i] < wanted[i] ? floors[i] : wanted[i]; };
    // The largest cap for which the columns, each cut to the cap but not below its floor, fit.
    auto total = [&](int nCap) {
        int nSum = 0;
        for (size_t i = 0; i < nCount; ++i)
            nSum += std::max(floorOf(i), std::min(wanted[i], nCap));
        return nSum;
    };
    int nHigh = 0;
    for (int n : wanted)
        nHigh = std::max(nHigh, n);
    int nLow = 0;
    while (nLow < nHigh) {
        // Rounding up lets the loop end when nHigh is nLow + 1.
        int nMid = nLow + (nHigh - nLow + 1) / 2;
        if (total(nMid) <= nAvailable)
            nLow = nMid;
        else
            nHigh = nMid - 1;
    }
    // Wanted widths of 100, 60 and 40 with floors of 30 in 151 pixels give a cap of 55 and a total
    // of 150; the one spare pixel makes the first column 56. When the floors alone do not fit,
    // this is negative and nothing is added.
    int nSpare = nAvailable - total(nLow);
    for (size_t i = 0; i < nCount; ++i) {
        widths[i] = std::max(floorOf(i), std::min(wanted[i], nLow));
        // What the cap leaves over goes to the cut columns, one pixel each, so the list is filled.
        if (nSpare > 0 && wanted[i] > widths[i]) {
            widths[i]++;
            nSpare--;
        }
    }
    return widths;
}
