/*
 * Searches, edits, splits, parses and hashes zero-terminated GBK text, mostly inside the caller's
 * buffer. Text is walked forward by whole characters, because the second byte of a double-byte
 * character can look like an ASCII letter or sign. The replace functions share Replace, which
 * searches through Find and MatchAt; the two bracket cutters share Cut; the hash functions are
 * HashWords with fixed keys. Functions that lengthen text take the buffer's capacity and leave the
 * text alone when the result does not fit.
 */
#include "StrInPlace.h"

#include <ctype.h>
#include <stdlib.h>
#include <string.h>

#include "GbkText.h"

namespace {

bool IsBlankOrComma(char c)
{
    // The cast matters: where char is signed, bytes above 127 would be negative and count as
    // blanks.
    return (unsigned char)c <= 32 || c == ',';
}

// Does the pattern match at p (a character boundary), ending on a character boundary?
bool MatchAt(const char* p, const char* pszPattern, bool bNoCase)
{
    // True while byte i is the second half of a double-byte character. Such a byte is compared
    // exactly even without case, since 0x41 and 0x61 there belong to different characters.
    bool bTrail = false;
    size_t i = 0;
    for (; pszPattern[i]; ++i) {
        unsigned char a = (unsigned char)p[i];
        unsigned char b = (unsigned char)pszPattern[i];
        // The text ends before the pattern does; stopping here also keeps p[i + 1] within the
        // terminator.
        if (a == 0)
            return false;
        if (!bTrail && bNoCase) {
            if (toupper(a) != toupper(b))
                return false;
        } else if (a != b) {
            return false;
        }
        bTrail = !bTrail && IsGbkLead(a) && IsGbkTrail((unsigned char)p[i + 1]);
    }
    // A pattern that ends on a lead byte would match half a character of the text; that is
    // refused.
    return !bTrail;
}

char* Find(const char* pszText, const char* pszPattern, bool bNoCase)
{
    if (pszText == nullptr || pszPattern == nullptr || pszPattern[0] == '\0')
        return nullptr;
    for (const char* p = pszText; *p; p += GbkCharLen(p)) {
        if (MatchAt(p, pszPattern, bNoCase))
            return const_cast<char*>(p);
    }
    return nullptr;
}

int Replace(char* pszText, int nCapacity, const char* pszPattern, const char* pszReplacement, bool bNoCase,
            bool bAll)
{
    if (pszText == nullptr || pszReplacement == nullptr || nCapacity <= 0)
        return 0;
    size_t nPattern = pszPattern ? strlen(pszPattern) : 0;
    size_t nReplacement = strlen(pszReplacement);
    size_t nLength = strlen(pszText);

    // Count first, so that a result that would not fit changes nothing.
    size_t nMatches = 0;
    // Matches do not overlap: "aa" is found once in "aaa".
    for (char* p = Find(pszText, pszPattern, bNoCase); p; p = Find(p + nPattern, pszPattern, bNoCase)) {
        ++nMatches;
        if (!bAll)
            break;
    }
    if (nMatches == 0)
        return 0;
    // Replacing "," by "--" in "a,b,c" gives 5 - 2 + 4 = 7 characters, so the capacity must be at
    // least 8.
    size_t nNewLength = nLength - nMatches * nPattern + nMatches * nReplacement;
    if (nNewLength + 1 > (size_t)nCapacity)
        return 0;

    // The search goes on behind each inserted replacement.
    char* p = pszText;
    for (size_t i = 0; i < nMatches; ++i) {
        // Not null within nMatches rounds: the text behind p is the same that the counting loop
        // searched. The pattern and the replacement must lie outside pszText, or the move below
        // would change them.
        p = Find(p, pszPattern, bNoCase);
        // The tail moves first, terminator included, to open or close the gap; the ranges can
        // overlap, so memcpy would not do.
        memmove(p + nReplacement, p + nPattern, strlen(p + nPattern) + 1);
        memcpy(p, pszReplacement, nReplacement);
        p += nReplacement;
    }
    return 1;
}

} // namespace

char* StrStrNoCase(const char* pszText, const char* pszPattern)
{
    return Find(pszText, pszPattern, true);
}

int ParseNumber(const char* pszText)
{
    if (pszText == nullptr)
        return 0;
    const char* p = pszText;
    // A sign is skipped like other text, so "-12" gives 12. "x=0x1F" gives 31 by way of
    // ParseUnsigned.
    while (*p && !isdigit((unsigned char)*p))
        ++p;
    if (*p == '\0')
        return 0;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X'))
        return (int)ParseUnsigned(p);
    return atoi(p);
}

DWORD ParseUnsigned(const char* pszText)
{
    if (pszText == nullptr)
        return 0;
    const char* p = pszText;
    while (*p && !isdigit((unsigned char)*p))
        ++p;
    // Stays 0 when there is no digit. Too many digits wrap modulo 2^32.
    DWORD dwValue = 0;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        for (p += 2; isxdigit((unsigned char)*p); ++p)
            dwValue = dwValue * 16 + (DWORD)(isdigit((unsigned char)*p) ? *p - '0' : toupper((unsigned char)*p) - 'A' + 10);
        return dwValue;
    }
    for (; isdigit((unsigned char)*p); ++p)
        dwValue = dwValue * 10 + (DWORD)(*p - '0');
    return dwValue;
}

DWORD ParseDottedQuadAt(const char* pszText)
{
    if (pszText == nullptr)
        return 0;
    const char* p = pszText;
    // Stops at a comma as well, so an empty list item gives 0 instead of the address of the next
    // item.
    while (*p && !isdigit((unsigned char)*p) && *p != ',')
        ++p;
    DWORD dwValue = 0;
    for (int i = 0; i < 4; ++i) {
        DWORD dwPart = 0;
        if (isdigit((unsigned char)*p)) {
            for (; isdigit((unsigned char)*p); ++p)
                dwPart = dwPart * 10 + (DWORD)(*p - '0');
            if (*p == '.')
                ++p;
            else
                p = "";
        }
        dwValue = (dwValue << 8) | (dwPart & 0xFF);
    }
    return dwValue;
}

char* NextToken(const char* pszText, char* pszOut, int nSize)
{
    if (pszText == nullptr)
        return nullptr;
    const char* p = pszText;
    while (*p && IsBlankOrComma(*p))
        ++p;
    const char* pStart = p;
    while (*p && !IsBlankOrComma(*p))
        p += GbkCharLen(p);
    // The token is copied before the separators behind it are skipped. From "ab, cd" the output is
    // "ab" and the result points at "cd"; at the end of the text the token is empty and the result
    // points at the terminator.
    if (pszOut != nullptr && nSize > 0)
        GbkCopy(pszOut, (size_t)nSize, pStart, (size_t)(p - pStart));
    while (*p && IsBlankOrComma(*p))
        ++p;
    return const_cast<char*>(p);
}

char* NextNumber(const char* pszText, int* pnValue)
{
    if (pszText == nullptr)
        return nullptr;
    const char* p = pszText;
    while (*p && IsBlankOrComma(*p))
        ++p;
    // Null tells a reading loop that no item is left; *pnValue is then unchanged. After the last
    // number the result is still the terminator, and the next call gives null.
    if (*p == '\0')
        return nullptr;
    int nValue = atoi(p);
    if (pnValue != nullptr)
        *pnValue = nValue;
    const char* q = p;
    if (*q == '+' || *q == '-')
        ++q;
    // Only the digits are passed, so "12abc" gives 12 and the next call starts at "abc", which
    // reads as 0.
    if (isdigit((unsigned char)*q)) {
        while (isdigit((unsigned char)*q))
            ++q;
    } else {
        // Not a number: step over the item so that a reading loop always moves on.
        q = p;
        while (*q && !IsBlankOrComma(*q))
            q += GbkCharLen(q);
    }
    while (*q && IsBlankOrComma(*q))
        ++q;
    return const_cast<char*>(q);
}

int ReplaceFirst(char* pszText, int nCapacity, const char* pszPattern, const char* pszReplacement)
{
    return Replace(pszText, nCapacity, pszPattern, pszReplacement, false, false);
}

int ReplaceAll(char* pszText, int nCapacity, const char* pszPattern, const char* pszReplacement)
{
    return Replace(pszText, nCapacity, pszPattern, pszReplacement, false, true);
}

int ReplaceFirstNoCase(char* pszText, int nCapacity, const char* pszPattern, const char* pszReplacement)
{
    return Replace(pszText, nCapacity, pszPattern, pszReplacement, true, false);
}

int ReplaceAllNoCase(char* pszText, int nCapacity, const char* pszPattern, const char* pszReplacement)
{
    return Replace(pszText, nCapacity, pszPattern, pszReplacement, true, true);
}

int InsertAt(char* pszText, int nCapacity, int nPos, const char* pszInsertion)
{
    if (pszText == nullptr || nPos < 0)
        return 0;
    size_t nLength = strlen(pszText);
    if ((size_t)nPos > nLength)
        return 0;
    const char* p = pszText;
    // Walks from the start, since only that shows whether nPos falls on a character boundary; a
    // step past nPos means it does not.
    while (p < pszText + nPos)
        p += GbkCharLen(p);
    if (p != pszText + nPos)
        return 0;   // inside a double-byte character
    if (pszInsertion == nullptr || pszInsertion[0] == '\0')
        return 1;
    size_t nInsert = strlen(pszInsertion);
    if (nCapacity <= 0 || nLength + nInsert + 1 > (size_t)nCapacity)
        return 0;
    // Inserting "bc" at 1 in "ad" moves two bytes, "d" and the terminator, from 1 to 3 and needs a
    // capacity of 5.
    memmove(pszText + nPos + nInsert, pszText + nPos, nLength - nPos + 1);
    memcpy(pszText + nPos, pszInsertion, nInsert);
    return 1;
}

int HasChar(const char* pszSet, char ch)
{
    // The terminator is never a member, whatever the set.
    return (pszSet != nullptr && ch != '\0' && GbkFindChar(pszSet, ch) != nullptr) ? 1 : 0;
}

char* SkipChars(const char* pszText, const char* pszSet)
{
    if (pszText == nullptr)
        return nullptr;
    const char* p = pszText;
    // A double-byte character ends the run, even if one of its bytes is in the set.
    while (*p && GbkCharLen(p) == 1 && HasChar(pszSet, *p))
        ++p;
    return const_cast<char*>(p);
}

char* SkipChar(const char* pszText, char ch)
{
    const char set[2] = { ch, '\0' };
    return SkipChars(pszText, set);
}

char* TrimRightChars(char* pszText, const char* pszSet)
{
    if (pszText == nullptr)
        return nullptr;
    // pEnd stays behind the last character to keep. Scanning back from the end could mistake a
    // trail byte for a character of the set. For "a b  " with a blank it goes to 1, then 3, and
    // the text is cut there; text made up only of set characters becomes empty.
    char* pEnd = pszText;
    for (char* p = pszText; *p; ) {
        size_t n = GbkCharLen(p);
        p += n;
        if (n != 1 || !HasChar(pszSet, p[-1]))
            pEnd = p;
    }
    *pEnd = '\0';
    return pszText;
}

char* TrimRightChar(char* pszText, char ch)
{
    const char set[2] = { ch, '\0' };
    return TrimRightChars(pszText, set);
}

// Returns a pointer into pszText and writes a terminator over chEnd. With '=' and ';', "k=v;x"
// gives "v". Without the ';' CutAfter gives the whole rest and CutBetween null. A chStart of '\0'
// starts at the beginning; a chStart that is the last character gives null.
static char* Cut(char* pszText, char chStart, char chEnd, bool bEndRequired)
{
    if (pszText == nullptr)
        return nullptr;
    char* p = pszText;
    if (chStart != '\0') {
        p = GbkFindChar(pszText, chStart);
        if (p == nullptr || p[1] == '\0')
            return nullptr;
        ++p;
    }
    char* q = GbkFindChar(p, chEnd);
    if (q == nullptr)
        return bEndRequired ? nullptr : p;
    *q = '\0';
    return p;
}

char* CutAfter(char* pszText, char chStart, char chEnd)
{
    return Cut(pszText, chStart, chEnd, false);
}

char* CutBetween(char* pszText, char chStart, char chEnd)
{
    return Cut(pszText, chStart, chEnd, true);
}

char* CutAtChar(char* pszText, char ch)
{
    if (char* q = GbkFindChar(pszText, ch))
        *q = '\0';
    return pszText;
}

char* SkipPastChar(const char* pszText, char ch)
{
    if (pszText == nullptr)
        return nullptr;
    if (char* q = GbkFindChar(pszText, ch))
        return q + 1;
    // Without a match the result is the end of the text, not null, so it can be read on as empty
    // text.
    return const_cast<char*>(pszText + strlen(pszText));
}

DWORD HashWords(const void* pData, int nLength, BOOL bNoCase, DWORD dwKey, DWORD dwStep, int nWordBytes)
{
    if (pData == nullptr)
        return 0;
    const unsigned char* p = (const unsigned char*)pData;
    // A negative length means text up to its terminator; a block can contain zero bytes.
    bool bText = nLength < 0;
    DWORD h = 0, w = 0;
    int nInWord = 0;
    bool bTrail = false;
    for (int i = 0; bText ? p[i] != 0 : i < nLength; ++i) {
        unsigned char b = p[i];
        if (bNoCase && !bTrail)
            b = (unsigned char)toupper(b);
        // Set for the next byte from the unfolded bytes, so that a trail byte is not changed to
        // upper case. Blocks have no such tracking.
        if (bText)
            bTrail = !bTrail && IsGbkLead(p[i]) && IsGbkTrail(p[i + 1]);
        w = (w << 8) + b;
        if (++nInWord == nWordBytes) {
            // Bytes enter a word highest first. With key 0x5678 and 2-byte words, "ab" gives
            // 0x5678 + 0x6162 = 0xB7DA. For "abc" the unfinished word 0x63 is added at the end
            // without the key: 0xB83D.
            h = (dwKey ^ h) + w;
            dwKey += dwStep;
            w = 0;
            nInWord = 0;
        }
    }
    return h + w;
}

// Adding kStep32 subtracts 0x789ABCDF modulo 2^32. A change to these keys or steps changes the
// hashes built on them.
static const DWORD kKey32 = 0x12345678, kStep32 = 0u - 0x789ABCDFu;
static const DWORD kKey16 = 0x5678, kStep16 = 0x8765;

DWORD HashTextNoCase(const char* pszText)
{
    return HashWords(pszText, -1, TRUE, kKey32, kStep32, 4);
}

DWORD HashText(const char* pszText)
{
    return HashWords(pszText, -1, FALSE, kKey32, kStep32, 4);
}

DWORD HashBlock(const void* pData, int nLength)
{
    // The length is checked here because HashWords would take a negative one as text.
    return nLength > 0 ? HashWords(pData, nLength, FALSE, kKey32, kStep32, 4) : 0;
}

DWORD HashTextNoCase16(const char* pszText)
{
    // The words are 2 bytes wide, but the sum is kept and returned in 32 bits.
    return HashWords(pszText, -1, TRUE, kKey16, kStep16, 2);
}

DWORD HashText16(const char* pszText)
{
    return HashWords(pszText, -1, FALSE, kKey16, kStep16, 2);
}

DWORD HashBlock16(const void* pData, int nLength)
{
    return nLength > 0 ? HashWords(pData, nLength, FALSE, kKey16, kStep16, 2) : 0;
}
