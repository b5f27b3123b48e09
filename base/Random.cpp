// winsock2.h must come before windows.h.
#include <winsock2.h>

#include "Random.h"

#include <stdio.h>
#include <time.h>
#include <x86intrin.h>

#include "LogFile.h"

CRandom::CRandom()
{
    // Each factor is cut to 32 bits, and so is the product.
    m_dwState = (DWORD)__rdtsc() * (DWORD)time(nullptr) * GetTickCount();
}

int CRandom::Next()
{
    // Unsigned arithmetic wraps modulo 2^32. From state 1 the new state is 22695478, and the
    // result is 22695478 >> 16 = 346.
    m_dwState = m_dwState * 22695477u + 1u;
    return (int)((m_dwState >> 16) & 0x7FFF);
}

int CRandom::NextBelow(int n)
{
    if (n <= 0) {
        theLog.WriteLine("[CRandom::NextBelow] bound %d is not positive", n);
        return 0;
    }
    // Next() stops at 32767, so a larger bound brings no larger results.
    return Next() % n;
}

int FormatIpText(DWORD dwAddress, char* pszBuffer)
{
    if (pszBuffer == nullptr)
        return 0;
    const BYTE* b = (const BYTE*)&dwAddress;
    return sprintf(pszBuffer, "%d.%d.%d.%d", b[0], b[1], b[2], b[3]);
}

DWORD ParseIpText(DWORD* pdwAddress, const char* pszText)
{
    DWORD dwAddress = pszText ? (DWORD)inet_addr(pszText) : (DWORD)INADDR_NONE;
    if (pdwAddress != nullptr)
        *pdwAddress = dwAddress;
    return dwAddress;
}
