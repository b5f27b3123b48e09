#include "ThemeFile.h"

#include <memory>
#include <string>

#include "GbkText.h"
#include "IniFile.h"
#include "ThemePaths.h"

namespace {

// The parsed copy and what it was read from, under its critical section.
struct ThemeCopy
{
    CRITICAL_SECTION cs;
    std::string strPath;
    ULONGLONG nSize = 0;
    FILETIME ftWritten = {};
    std::unique_ptr<CIniFile> pIni;  // null: the file could not be read
    int nReads = 0;
    ThemeCopy() { InitializeCriticalSection(&cs); }
    ~ThemeCopy() { DeleteCriticalSection(&cs); }
};

ThemeCopy& Copy()
{
    static ThemeCopy s_copy;
    return s_copy;
}

// The copy of pszFile, read again when it is not the file's as it is now; null when the file cannot
// be read. Called under the copy's critical section.
CIniFile* CurrentCopy(ThemeCopy& c, LPCSTR pszFile)
{
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    if (!GetFileAttributesExA(pszFile, GetFileExInfoStandard, &data)) {
        c.strPath.clear();
        c.pIni.reset();
        return nullptr;
    }
    ULONGLONG nSize = ((ULONGLONG)data.nFileSizeHigh << 32) | data.nFileSizeLow;
    if (c.pIni != nullptr && lstrcmpiA(c.strPath.c_str(), pszFile) == 0 && c.nSize == nSize &&
        CompareFileTime(&c.ftWritten, &data.ftLastWriteTime) == 0)
        return c.pIni.get();
    c.strPath = pszFile;
    c.nSize = nSize;
    c.ftWritten = data.ftLastWriteTime;
    c.nReads++;
    c.pIni = std::make_unique<CIniFile>();
    if (!c.pIni->LoadFile(pszFile, FALSE, nullptr, FALSE))
        c.pIni.reset();
    return c.pIni.get();
}

}  // namespace

DWORD ThemeGetString(LPCSTR pszSection, LPCSTR pszKey, LPCSTR pszDefault, LPSTR pszBuffer, DWORD dwSize,
                     LPCSTR pszFile)
{
    if (pszBuffer == nullptr || dwSize == 0)
        return 0;
    pszBuffer[0] = '\0';
    ThemeCopy& c = Copy();
    EnterCriticalSection(&c.cs);
    CIniFile* pIni = CurrentCopy(c, pszFile != nullptr ? pszFile : theThemeSettings.szThemeFile);
    int nLength = 0;
    if (pIni != nullptr && pszSection != nullptr && pszKey != nullptr)
        nLength = pIni->GetString(pszSection, pszKey, pszDefault != nullptr ? pszDefault : "", pszBuffer, (int)dwSize);
    else if (pszDefault != nullptr)
        nLength = (int)GbkCopy(pszBuffer, dwSize, pszDefault);
    LeaveCriticalSection(&c.cs);
    return nLength > 0 ? (DWORD)nLength : 0;
}

int ThemeGetInt(LPCSTR pszSection, LPCSTR pszKey, int nDefault, LPCSTR pszFile)
{
    char szValue[32] = "";
    if (ThemeGetString(pszSection, pszKey, "", szValue, sizeof(szValue), pszFile) == 0)
        return nDefault;
    return atoi(szValue);
}

int GetThemeFileReads()
{
    ThemeCopy& c = Copy();
    EnterCriticalSection(&c.cs);
    int n = c.nReads;
    LeaveCriticalSection(&c.cs);
    return n;
}
