// CProfileSection: one section of a private-profile (ini) file, read with a single
// GetPrivateProfileSectionA call and then looked up by key as GetPrivateProfileIntA and
// GetPrivateProfileStringA would look it up (first line of a key wins, names compared without
// case, a value in matching quotes loses them, an empty value is a missing one).
// A reader that needs many keys of one section opens the file once instead of once per key.
#pragma once

#include <windows.h>

#include <vector>

class CProfileSection
{
public:
    // Reads the section; FALSE when the file or the section is missing (every lookup then finds
    // nothing). A section beyond kMaxBytes keeps the whole lines that fit.
    BOOL Read(const char* pszFile, const char* pszSection);

    // The value of the key, null when the key is missing or its value empty. Valid until the next Read.
    const char* Find(const char* pszKey) const;
    // GetPrivateProfileIntA's reading of the value: optional blanks and a sign, then decimal digits
    // (0x, 0o, 0b for hexadecimal, octal, binary) up to the first other character, over at most 19
    // characters; nDefault when the key is missing.
    int GetInt(const char* pszKey, int nDefault) const;
    // GetPrivateProfileStringA's copy of the value into pszOut: truncated to cchOut - 1 characters,
    // empty when missing. The length copied (0, and nothing written, without a buffer).
    DWORD GetText(const char* pszKey, char* pszOut, DWORD cchOut) const;

    static constexpr DWORD kMaxBytes = 1024 * 1024;

private:
    // "key=value\0" lines ending in a second NUL, as the section call returns them.
    std::vector<char> m_text;
};
