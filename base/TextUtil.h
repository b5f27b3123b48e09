// Plain-text parsing, matching and naming rules on 8-bit (GBK) text. The helpers shared with the
// in-place family (StrInPlace.h) are written once there and named here too.
#pragma once

#include <windows.h>

#include "StrInPlace.h"

// Case-insensitive search in lower-cased copies of at most the first 1024 bytes of text and pattern;
// the result points into the given text; null when absent.
char* StrFindNoCase(const char* pszText, const char* pszPattern);

// Replaces the first case-insensitive match in place (see ReplaceFirstNoCase); FALSE when absent or
// when the result would not fit in nCapacity bytes.
inline BOOL StrReplaceNoCase(char* pszText, int nCapacity, const char* pszPattern, const char* pszReplacement)
{
    return ReplaceFirstNoCase(pszText, nCapacity, pszPattern, pszReplacement) ? TRUE : FALSE;
}

// "0x"/"0X" then hexadecimal digits, else atoi; nothing skipped in front.
int ParseIntOrHex(const char* pszText);

// Blanks and commas skipped, atoi; the position after the number, null at the end.
inline char* ParseNextInt(const char* pszText, int* pnValue)
{
    return NextNumber(pszText, pnValue);
}

// A dotted quad a.b.c.d into one value, a in the high byte (leading non-digits skipped).
inline DWORD ParseDottedQuad(const char* pszText)
{
    return ParseDottedQuadAt(pszText);
}

// "%d.%d.%d.%d" from the high byte down; the buffer holds at least 16 bytes. Returns the length.
int FormatDottedQuad(DWORD dwValue, char* pszBuffer);

// Characters (single-byte letters upper-cased for the no-case form) shifted into a 32-bit word 8 bits at
// a time; every fourth character the word is added to the sum and cleared; result sum + last word.
DWORD StringHashNoCase(const char* pszText);
DWORD StringHash(const char* pszText);
DWORD BytesHash(const void* pData, int nCount);

// Every character in 32-127 and not '\'', and fewer than 16 characters.
BOOL IsPlainName(const char* pszText);
// Double-byte characters accepted; control characters, '\'' and broken double-byte characters refused.
BOOL IsValidName(const char* pszText);
// As IsValidName, with a length range in bytes (a double-byte character counts as two).
BOOL IsValidNameLength(const char* pszText, int nMinimum, int nMaximum);

int CountTabs(const char* pszText);

// Copies the fields of a text (at most 4096 bytes) between separators into nCount buffers of
// nFieldSize bytes each (char*), in order; a longer field is cut on a character boundary. 0 for a count
// of 0 or a longer text; else the number of fields copied.
int SplitFields(char chSeparator, const char* pszText, int nFieldSize, int nCount, ...);

// A host and port text "host:port" or "host port".
struct HostPort
{
    char szHost[40];   // at most 39 characters
    DWORD dwAddress;   // inet_addr of the host (network byte order)
    int nPort;
};
// 1 when parsed; 0 for a null or empty text.
int ParseHostPort(const char* pszText, HostPort* pOut);

inline BOOL IsHighBitChar(char ch)
{
    return ((unsigned char)ch & 0x80) ? TRUE : FALSE;
}

// The difference of two 32-bit values (a - b), for sorting.
inline int ComparePackedValues(DWORD a, DWORD b)
{
    return (int)(a - b);
}
