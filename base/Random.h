// CRandom: the small linear congruential generator of the program, and IPv4 dotted text helpers.
#pragma once

#include <windows.h>

class CRandom
{
public:
    // Seeds from the product of the time-stamp counter, the calendar time and the tick count.
    CRandom();
    virtual ~CRandom() = default;

    void Seed(DWORD dwValue) { m_dwState = dwValue; }
    // 0 to 32767: state = state * 22695477 + 1, result (state >> 16) & 0x7FFF.
    int Next();
    // Next() modulo n; 0 for n <= 0.
    int NextBelow(int n);

private:
    DWORD m_dwState;
};

// The address (network byte order, as in socket structures) as "%d.%d.%d.%d", lowest byte in memory
// first. The buffer holds at least 16 bytes. Returns the length written.
int FormatIpText(DWORD dwAddress, char* pszBuffer);
// The address of a dotted text as inet_addr gives it (INADDR_NONE for a text that is not an
// address), stored into *pdwAddress (when given) and returned.
DWORD ParseIpText(DWORD* pdwAddress, const char* pszText);
