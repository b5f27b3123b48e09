// Stepping through GBK (code page 936) text without splitting a double-byte character. A lead byte
// is 0x81-0xFE; the byte after it is a trail byte even when it looks like '\\', 'A' or '|'.
#pragma once

#include <stddef.h>

inline bool IsGbkLead(unsigned char c)
{
    return c >= 0x81 && c <= 0xFE;
}

inline bool IsGbkTrail(unsigned char c)
{
    return c >= 0x40 && c <= 0xFE && c != 0x7F;
}

// Length of the character at p: 2 for a lead byte followed by a trail byte, else 1 (0 at the NUL).
inline size_t GbkCharLen(const char* p)
{
    if (*p == '\0')
        return 0;
    return (IsGbkLead((unsigned char)p[0]) && IsGbkTrail((unsigned char)p[1])) ? 2 : 1;
}

// First / last single-byte character ch in the text, never a trail byte; null when absent.
char* GbkFindChar(const char* pszText, char ch);
char* GbkFindLastChar(const char* pszText, char ch);

// Copies at most nSize - 1 bytes and a NUL, cut before a double-byte character that would not fit
// whole. nCount limits the bytes taken from the source. Returns the bytes copied (NUL not counted).
size_t GbkCopy(char* pszOut, size_t nSize, const char* pszSrc, size_t nCount = (size_t)-1);

// Upper-cases the single-byte letters of a text in place; trail bytes are left alone.
void GbkUpper(char* pszText);
void GbkLower(char* pszText);

// Compares two texts with single-byte letters folded to upper case (trail bytes compared as they are);
// <0, 0 or >0 as strcmp.
int GbkCompareNoCase(const char* a, const char* b);
