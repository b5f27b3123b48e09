/*
 * Stores and fetches values at a byte pointer and returns the position behind them, so calls can
 * be chained; the caller must provide enough room, as no length is passed. GetProcessMemory stands
 * apart and reports this process's memory counters.
 */
#include "ByteCursor.h"

#define PSAPI_VERSION 2   // GetProcessMemoryInfo from kernel32
#include <psapi.h>
#include <string.h>

BYTE* PutDword(BYTE* p, DWORD dwValue)
{
    // Shifting makes the order independent of the processor: 0x12345678 becomes 78 56 34 12.
    for (int i = 0; i < 4; ++i)
        p[i] = (BYTE)(dwValue >> (8 * i));
    return p + 4;
}

const BYTE* GetDword(const BYTE* p, DWORD* pdwValue)
{
    if (pdwValue != nullptr)
        *pdwValue = (DWORD)p[0] | (DWORD)p[1] << 8 | (DWORD)p[2] << 16 | (DWORD)p[3] << 24;
    return p + 4;
}

BYTE* PutString(BYTE* p, const char* pszText)
{
    // A null text is written like an empty one, as a single NUL.
    size_t n = pszText ? strlen(pszText) : 0;
    if (n > 0)
        memcpy(p, pszText, n);
    p[n] = 0;
    return p + n + 1;
}

BYTE* PutBytes(BYTE* p, const void* pData, int nLength)
{
    if (pData == nullptr || nLength <= 0)
        return p;
    memcpy(p, pData, (size_t)nLength);
    return p + nLength;
}

BOOL GetProcessMemory(SIZE_T* pnWorkingSet, SIZE_T* pnPagefile)
{
    PROCESS_MEMORY_COUNTERS pmc;
    memset(&pmc, 0, sizeof(pmc));
    pmc.cb = sizeof(pmc);
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &pmc, sizeof(pmc)))
        return FALSE;
    if (pnWorkingSet != nullptr)
        *pnWorkingSet = pmc.WorkingSetSize;
    if (pnPagefile != nullptr)
        *pnPagefile = pmc.PagefileUsage;
    return TRUE;
}
