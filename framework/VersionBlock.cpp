#include "VersionBlock.h"

#include <stdio.h>
#include <stdlib.h>

namespace {

BYTE* ReadBlock(LPCSTR pszFile, BOOL* pbNoMemory)
{
    DWORD dwHandle = 0;
    DWORD dwSize = ::GetFileVersionInfoSizeA(pszFile, &dwHandle);
    if (dwSize == 0)
        return nullptr;
    BYTE* pBlock = (BYTE*)malloc(dwSize);
    if (pBlock == nullptr) {
        if (pbNoMemory != nullptr)
            *pbNoMemory = TRUE;
        return nullptr;
    }
    if (!::GetFileVersionInfoA(pszFile, 0, dwSize, pBlock)) {
        free(pBlock);
        return nullptr;
    }
    return pBlock;
}

}  // namespace

BYTE* LoadVersionBlock(LPCSTR pszFile, BOOL* pbNoMemory)
{
    if (pbNoMemory != nullptr)
        *pbNoMemory = FALSE;
    BYTE* pBlock = ReadBlock(pszFile, pbNoMemory);
    if (pBlock != nullptr || (pbNoMemory != nullptr && *pbNoMemory))
        return pBlock;
    // The system reads the version resource of a library built as winelib code only while that
    // library is loaded; load an existing file for the read.
    if (pszFile == nullptr || ::GetFileAttributesA(pszFile) == INVALID_FILE_ATTRIBUTES)
        return nullptr;
    HMODULE hModule = ::LoadLibraryExA(pszFile, nullptr, 0);
    if (hModule == nullptr)
        return nullptr;
    pBlock = ReadBlock(pszFile, pbNoMemory);
    ::FreeLibrary(hModule);
    return pBlock;
}

const VS_FIXEDFILEINFO* GetFixedFileInfo(const BYTE* pBlock)
{
    if (pBlock == nullptr)
        return nullptr;
    void* pValue = nullptr;
    UINT nLength = 0;
    if (!::VerQueryValueA(pBlock, "\\", &pValue, &nLength) || nLength < sizeof(VS_FIXEDFILEINFO))
        return nullptr;
    return (const VS_FIXEDFILEINFO*)pValue;
}

BOOL GetVersionTranslation(const BYTE* pBlock, WORD* pwLanguage, WORD* pwCodePage)
{
    if (pBlock == nullptr)
        return FALSE;
    void* pValue = nullptr;
    UINT nLength = 0;
    if (!::VerQueryValueA(pBlock, "\\VarFileInfo\\Translation", &pValue, &nLength) || nLength < 4)
        return FALSE;
    const WORD* pw = (const WORD*)pValue;
    *pwLanguage = pw[0];
    *pwCodePage = pw[1];
    return TRUE;
}

LPCSTR GetVersionString(const BYTE* pBlock, LPCSTR pszName, WORD wLanguage, WORD wCodePage)
{
    if (pBlock == nullptr || pszName == nullptr)
        return nullptr;
    char szQuery[128];
    snprintf(szQuery, sizeof(szQuery), "\\StringFileInfo\\%04x%04x\\%s", wLanguage, wCodePage, pszName);
    void* pValue = nullptr;
    UINT nLength = 0;
    if (!::VerQueryValueA(pBlock, szQuery, &pValue, &nLength) || pValue == nullptr)
        return nullptr;
    return (LPCSTR)pValue;
}

void FormatFileVersion(char* pszOut, int nSize, DWORD dwMS, DWORD dwLS)
{
    snprintf(pszOut, nSize, "%d.%02d.%d.%d", (int)HIWORD(dwMS), (int)LOWORD(dwMS), (int)HIWORD(dwLS), (int)LOWORD(dwLS));
}
