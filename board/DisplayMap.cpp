// Reading the display-object map file. See DisplayMap.h.
#include "DisplayMap.h"

#include <ctype.h>
#include <stdlib.h>
#include <string.h>

namespace {

const char* SkipBlanks(const char* p)
{
    while (*p == ' ' || *p == '\t')
        p++;
    return p;
}

// A decimal number after optional blanks; false when there is none.
bool ReadNumber(const char*& p, int& nNumber)
{
    p = SkipBlanks(p);
    char* pEnd = nullptr;
    long n = strtol(p, &pEnd, 10);
    // When strtol finds no digits it leaves pEnd at p, which is how a missing number is told apart
    // from a real 0.
    if (pEnd == p)
        return false;
    nNumber = static_cast<int>(n);
    p = SkipBlanks(pEnd);
    return true;
}

// Both texts must have cb bytes left; ReplaceMacro compares the remaining length first.
bool SameNoCase(const char* p1, const char* p2, size_t cb)
{
    for (size_t i = 0; i < cb; i++) {
        // tolower is undefined for negative values, so characters above 127 have to pass through
        // unsigned char.
        if (tolower(static_cast<unsigned char>(p1[i])) != tolower(static_cast<unsigned char>(p2[i])))
            return false;
    }
    return true;
}

}  // namespace

bool ParseMapKey(const char* pszKey, MapKey& key)
{
    key = MapKey{};
    const char* pOpen = strchr(pszKey, '[');
    if (pOpen == nullptr) {
        key.strName = pszKey;
        return true;
    }
    key.strName.assign(pszKey, pOpen - pszKey);
    key.bRange = true;
    const char* p = pOpen + 1;
    // Each test moves p onward, so their order is the grammar. For "x[2 - 5]", ReadNumber takes 2
    // and the blank, '-' is stepped over, then 5 and ']' follow. On failure the key stays partly
    // filled.
    if (!ReadNumber(p, key.nFirst) || *p++ != '-' || !ReadNumber(p, key.nLast) || *p++ != ']')
        return false;
    return *SkipBlanks(p) == '\0' && key.nFirst <= key.nLast;
}

int SplitMapLine(const char* pszLine, int anFields[3])
{
    int nFields = 0;
    const char* p = pszLine;
    while (nFields < 3) {
        // atoi stops at the comma and gives 0 for an empty field, so "7,,3" yields 7, 0, 3.
        anFields[nFields++] = atoi(SkipBlanks(p));
        const char* pComma = strchr(p, ',');
        if (pComma == nullptr)
            break;
        p = pComma + 1;
    }
    // The loop counts a blank line as one field, so that case is corrected to 0 here. Fields
    // beyond the returned count are not written.
    if (*SkipBlanks(pszLine) == '\0')
        return 0;
    return nFields;
}

std::string ReplaceNumber(const std::string& strText, int nNumber)
{
    std::string strNumber = std::to_string(nNumber);
    std::string strOut;
    for (size_t i = 0; i < strText.size(); i++) {
        if (strText[i] == '%' && i + 1 < strText.size() && strText[i + 1] == 'd') {
            strOut += strNumber;
            i++;
        } else {
            strOut += strText[i];
        }
    }
    return strOut;
}

std::string ReplaceMacro(const std::string& strText, const char* pszMacro, const char* pszValue)
{
    size_t cbMacro = strlen(pszMacro);
    std::string strOut;
    for (size_t i = 0; i < strText.size();) {
        // An empty macro would match everywhere without advancing i, and the loop would not end.
        if (cbMacro > 0 && strText.size() - i >= cbMacro && SameNoCase(strText.c_str() + i, pszMacro, cbMacro)) {
            strOut += pszValue;
            i += cbMacro;
        } else {
            strOut += strText[i++];
        }
    }
    return strOut;
}

std::vector<std::string> ReadMapKeys(const char* pszFile, const char* pszSection, DWORD cbBuffer)
{
    std::vector<std::string> keys;
    std::vector<char> buffer(cbBuffer + 2, '\0');
    // A null key name asks Windows for the section's key names, each ended by a zero, with one
    // more zero after the last.
    DWORD cb = GetPrivateProfileStringA(pszSection, nullptr, "", buffer.data(), cbBuffer, pszFile);
    for (DWORD i = 0; i < cb && buffer[i] != '\0';) {
        keys.emplace_back(&buffer[i]);
        // Steps over the name and its terminator.
        i += static_cast<DWORD>(keys.back().size()) + 1;
    }
    return keys;
}

bool ReadMapValue(const char* pszFile, const char* pszSection, const char* pszKey, DWORD cbBuffer,
                  std::string& strValue)
{
    std::vector<char> buffer(cbBuffer + 1, '\0');
    DWORD cb = GetPrivateProfileStringA(pszSection, pszKey, "", buffer.data(), cbBuffer, pszFile);
    strValue.assign(buffer.data(), cb);
    return cb > 0;
}
