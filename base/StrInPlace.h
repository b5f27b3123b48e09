// Text functions that work in place on 8-bit (GBK), NUL-terminated buffers owned by the caller:
// case-insensitive search, replacement, trimming, token and number reading, and small text hashes.
// Nothing here allocates. Functions that can lengthen a text take the capacity of its buffer (bytes,
// NUL included) and refuse, changing nothing, when the result would not fit. Searches and cuts work
// on whole characters: a trail byte of a double-byte character never matches a single-byte one.
#pragma once

#include <windows.h>

// First place where the pattern occurs, letters compared in upper case; null when absent or the
// pattern is empty.
char* StrStrNoCase(const char* pszText, const char* pszPattern);

// Skips to the first digit; "0x"/"0X" then hexadecimal digits (0 when none follows), else the decimal
// value as atoi reads it. 0 when the text has no digit.
int ParseNumber(const char* pszText);
// The same, the decimal digits read as an unsigned number modulo 2^32.
DWORD ParseUnsigned(const char* pszText);
// Skips to the first digit or comma and reads up to four '.'-separated decimal numbers into one
// value, the first in the high byte (each taken modulo 256, missing ones 0).
DWORD ParseDottedQuadAt(const char* pszText);

// Skips blanks (characters up to 32) and commas, copies the following run (cut to nSize - 1 bytes on
// a character boundary), skips the blanks and commas behind it and returns the position after them.
// Null for a null text.
char* NextToken(const char* pszText, char* pszOut, int nSize);
// Skips blanks and commas and reads a decimal number (atoi) into *pnValue; returns the position behind
// the number and the blanks and commas after it. Null for a null text or when nothing is left.
char* NextNumber(const char* pszText, int* pnValue);

// Replacement in place. 1 when replaced, 0 when absent, when the replacement is null, or when the
// result would not fit in nCapacity bytes (the text is then unchanged).
int ReplaceFirst(char* pszText, int nCapacity, const char* pszPattern, const char* pszReplacement);
int ReplaceAll(char* pszText, int nCapacity, const char* pszPattern, const char* pszReplacement);
int ReplaceFirstNoCase(char* pszText, int nCapacity, const char* pszPattern, const char* pszReplacement);
int ReplaceAllNoCase(char* pszText, int nCapacity, const char* pszPattern, const char* pszReplacement);

// Inserts before the character at nPos. 0 when nPos lies beyond the end or inside a double-byte
// character, or when the result would not fit; an empty insertion yields 1 and changes nothing.
int InsertAt(char* pszText, int nCapacity, int nPos, const char* pszInsertion);

// The position of the first character that differs from ch / that is not in the set.
char* SkipChar(const char* pszText, char ch);
char* SkipChars(const char* pszText, const char* pszSet);
// Removes trailing copies of ch / of characters of the set; returns the text.
char* TrimRightChar(char* pszText, char ch);
char* TrimRightChars(char* pszText, const char* pszSet);
// 1 when ch occurs in the set (the NUL never does).
int HasChar(const char* pszSet, char ch);

// Moves behind the first chStart (chStart 0: stays at the beginning; null when there is none or
// nothing follows it) and ends the text at the next chEnd, if any; returns the new start.
char* CutAfter(char* pszText, char chStart, char chEnd);
// The same, but null (text unchanged) when chEnd does not follow.
char* CutBetween(char* pszText, char chStart, char chEnd);
// Ends the text at the first ch; returns the text.
char* CutAtChar(char* pszText, char ch);
// The position behind the first ch, or the end of the text.
char* SkipPastChar(const char* pszText, char ch);

// The general form of the hashes below: bytes shifted into a word; after every nWordBytes bytes
// h = (key ^ h) + word and key += dwStep; the result h + the last incomplete word. nLength < 0: a
// NUL-terminated text (bNoCase then takes single-byte letters in upper case).
DWORD HashWords(const void* pData, int nLength, BOOL bNoCase, DWORD dwKey, DWORD dwStep, int nWordBytes);

// 32-bit text hashes: key 0x12345678, every fourth byte h = (key ^ h) + word, key -= 0x789ABCDF;
// the result adds the last incomplete word. NoCase takes single-byte letters in upper case.
DWORD HashTextNoCase(const char* pszText);
DWORD HashText(const char* pszText);
DWORD HashBlock(const void* pData, int nLength);
// Two-byte variants: key 0x5678, folded every second byte, key += 0x8765.
DWORD HashTextNoCase16(const char* pszText);
DWORD HashText16(const char* pszText);
DWORD HashBlock16(const void* pData, int nLength);
