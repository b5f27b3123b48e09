// One section of a private-profile file, read once. See ProfileSection.h.
#include "ProfileSection.h"

#include <string.h>

#include <algorithm>

BOOL CProfileSection::Read(const char* pszFile, const char* pszSection)
{
    m_text.assign(2, '\0');
    std::vector<char> text(4096);
    for (;;) {
        DWORD dwLength = GetPrivateProfileSectionA(pszSection, text.data(), (DWORD)text.size(), pszFile);
        if (dwLength + 2 < text.size()) {
            text.resize(dwLength + 2);
            break;
        }
        if (text.size() >= kMaxBytes) {
            // Truncated: the last line may be cut, keep only the lines before it.
            size_t nEnd = std::min<size_t>(dwLength, text.size() - 2);
            while (nEnd > 0 && text[nEnd - 1] != '\0')
                nEnd--;
            text.resize(nEnd + 1);
            text.push_back('\0');
            break;
        }
        text.assign(text.size() * 2, '\0');
    }
    text[text.size() - 2] = '\0';
    text[text.size() - 1] = '\0';
    m_text.swap(text);
    return m_text[0] != '\0';
}

const char* CProfileSection::Find(const char* pszKey) const
{
    const char* pLine = m_text.data();
    while (*pLine != '\0') {
        size_t nLine = strlen(pLine);
        const char* pEqual = strchr(pLine, '=');
        if (pEqual != nullptr) {
            size_t nKey = (size_t)(pEqual - pLine);
            if (strlen(pszKey) == nKey && CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, pLine, (int)nKey, pszKey,
                                                         (int)nKey) == CSTR_EQUAL)
                return pEqual[1] != '\0' ? pEqual + 1 : nullptr;
        }
        pLine += nLine + 1;
    }
    return nullptr;
}

DWORD CProfileSection::GetText(const char* pszKey, char* pszOut, DWORD cchOut) const
{
    if (pszOut == nullptr || cchOut == 0)
        return 0;
    const char* pszValue = Find(pszKey);
    size_t nLength = pszValue != nullptr ? strlen(pszValue) : 0;
    // A value in matching quotes is read without them: the text after the opening quote is copied
    // as far as it fits, then the last character copied is dropped when the buffer held the text up
    // to its closing quote (so a buffer one short of it loses a character, as the system's read does).
    bool bQuoted = nLength >= 2 && (pszValue[0] == '"' || pszValue[0] == '\'') && pszValue[nLength - 1] == pszValue[0];
    if (bQuoted) {
        pszValue++;
        nLength--;
    }
    size_t nCopied = std::min<size_t>(nLength, cchOut - 1);
    if (bQuoted && cchOut >= nLength && nCopied > 0)
        nCopied--;
    if (nCopied > 0)
        memcpy(pszOut, pszValue, nCopied);
    pszOut[nCopied] = '\0';
    return (DWORD)nCopied;
}

int CProfileSection::GetInt(const char* pszKey, int nDefault) const
{
    char szValue[20];
    if (GetText(pszKey, szValue, sizeof(szValue)) == 0)
        return nDefault;
    const char* p = szValue;
    while (*p != '\0' && (unsigned char)*p <= ' ')
        p++;
    bool bNegative = *p == '-';
    if (*p == '+' || *p == '-')
        p++;
    unsigned int nBase = 10;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'o' || p[1] == 'b')) {
        nBase = p[1] == 'x' ? 16 : p[1] == 'o' ? 8 : 2;
        p += 2;
    }
    // Wrapping arithmetic, as the system's reading of a too long number.
    unsigned int nValue = 0;
    for (;; p++) {
        unsigned int nDigit;
        if (*p >= '0' && *p <= '9')
            nDigit = (unsigned int)(*p - '0');
        else if (*p >= 'a' && *p <= 'z')
            nDigit = (unsigned int)(*p - 'a' + 10);
        else if (*p >= 'A' && *p <= 'Z')
            nDigit = (unsigned int)(*p - 'A' + 10);
        else
            break;
        if (nDigit >= nBase)
            break;
        nValue = nValue * nBase + nDigit;
    }
    return (int)(bNegative ? 0u - nValue : nValue);
}
