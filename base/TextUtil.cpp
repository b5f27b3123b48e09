// winsock2.h must come before windows.h.
#include <winsock2.h>

#include "TextUtil.h"

#include <ctype.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "GbkText.h"

// The match is found in lower-cased copies and carried back as an offset: a hit at szText + 5
// returns pszText + 5. This needs GbkLower to keep each character at its byte position.
char* StrFindNoCase(const char* pszText, const char* pszPattern)
{
    if (pszText == nullptr || pszPattern == nullptr)
        return nullptr;
    char szText[1025];
    char szPattern[1025];
    GbkCopy(szText, sizeof(szText), pszText, 1024);
    GbkCopy(szPattern, sizeof(szPattern), pszPattern, 1024);
    GbkLower(szText);
    GbkLower(szPattern);
    char* p = StrStrNoCase(szText, szPattern);
    if (p == nullptr)
        return nullptr;
    return const_cast<char*>(pszText) + (p - szText);
}

// The prefix counts only at the very start: "0x1F" gives 31, but " 0x1F" goes to atoi, which stops
// at the x and gives 0.
int ParseIntOrHex(const char* pszText)
{
    if (pszText == nullptr)
        return 0;
    if (pszText[0] == '0' && (pszText[1] == 'x' || pszText[1] == 'X'))
        return (int)ParseUnsigned(pszText);
    return atoi(pszText);
}

int FormatDottedQuad(DWORD dwValue, char* pszBuffer)
{
    if (pszBuffer == nullptr)
        return 0;
    return sprintf(pszBuffer, "%d.%d.%d.%d", (int)(dwValue >> 24) & 0xFF, (int)(dwValue >> 16) & 0xFF,
                   (int)(dwValue >> 8) & 0xFF, (int)dwValue & 0xFF);
}

// Key 0 and no key step: the plain sum of the words.
DWORD StringHashNoCase(const char* pszText)
{
    return HashWords(pszText, -1, TRUE, 0, 0, 4);
}

// "abcde" gives 0x61626364 for the first four bytes plus 0x65 for the rest, 0x616263C9. The length
// -1 makes HashWords stop at the NUL.
DWORD StringHash(const char* pszText)
{
    return HashWords(pszText, -1, FALSE, 0, 0, 4);
}

DWORD BytesHash(const void* pData, int nCount)
{
    // A negative count must not reach HashWords, which would take it for a NUL-terminated text and
    // read past the block.
    return nCount > 0 ? HashWords(pData, nCount, FALSE, 0, 0, 4) : 0;
}

BOOL IsPlainName(const char* pszText)
{
    if (pszText == nullptr)
        return FALSE;
    size_t n = 0;
    for (; pszText[n]; ++n) {
        unsigned char c = (unsigned char)pszText[n];
        if (c < 32 || c > 127 || c == '\'')
            return FALSE;
    }
    // An empty text passes, and so does one of 15 characters; 16 fail.
    return n < 16;
}

BOOL IsValidName(const char* pszText)
{
    if (pszText == nullptr)
        return FALSE;
    for (const char* p = pszText; *p; ) {
        unsigned char c = (unsigned char)*p;
        if (IsGbkLead(c)) {
            // A pair is checked and stepped over whole, so its second byte is never judged as a
            // character of its own.
            if (!IsGbkTrail((unsigned char)p[1]))
                return FALSE;
            p += 2;
            continue;
        }
        if (c < 32 || c == 127 || c >= 0x80 || c == '\'')
            return FALSE;
        ++p;
    }
    return TRUE;
}

BOOL IsValidNameLength(const char* pszText, int nMinimum, int nMaximum)
{
    // This also rejects null before strlen runs. An empty text is valid here, so nMinimum alone
    // decides whether it passes.
    if (!IsValidName(pszText))
        return FALSE;
    int n = (int)strlen(pszText);
    return n >= nMinimum && n <= nMaximum;
}

int CountTabs(const char* pszText)
{
    int n = 0;
    for (const char* p = pszText; p && *p; ++p) {
        if (*p == '\t')
            ++n;
    }
    return n;
}

// Empty fields count: "a,,b" fills three buffers, the middle one with an empty text, and an empty
// text yields one empty field. Buffers beyond the last field are left untouched.
int SplitFields(char chSeparator, const char* pszText, int nFieldSize, int nCount, ...)
{
    if (pszText == nullptr || nCount <= 0 || nFieldSize <= 0 || strlen(pszText) > 4096)
        return 0;
    va_list args;
    va_start(args, nCount);
    int nFound = 0;
    const char* p = pszText;
    while (nFound < nCount) {
        const char* pEnd = GbkFindChar(p, chSeparator);
        size_t nLength = pEnd ? (size_t)(pEnd - p) : strlen(p);
        char* pszOut = va_arg(args, char*);
        // A null buffer skips its field, which still counts in the result.
        if (pszOut != nullptr)
            GbkCopy(pszOut, (size_t)nFieldSize, p, nLength);
        ++nFound;
        if (pEnd == nullptr)
            break;
        p = pEnd + 1;
    }
    va_end(args);
    return nFound;
}

int ParseHostPort(const char* pszText, HostPort* pOut)
{
    if (pszText == nullptr || pszText[0] == '\0' || pOut == nullptr)
        return 0;
    const char* p = pszText;
    size_t n = 0;
    while (p[n] && p[n] != ' ' && p[n] != ':')
        ++n;
    GbkCopy(pOut->szHost, sizeof(pOut->szHost), p, n);
    // inet_addr resolves no names: for a host name it gives INADDR_NONE, and the function still
    // returns 1.
    pOut->dwAddress = inet_addr(pOut->szHost);
    // "host:8080" stops at n = 4 and reads the port from offset 5; without a separator the port is
    // 0.
    pOut->nPort = p[n] ? atoi(p + n + 1) : 0;
    return 1;
}
