#include "VersionBlock.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <map>
#include <string>
#include <vector>

namespace {

// What a file's version resource was when read, and the file's size and write time then.
struct CachedBlock
{
    FILETIME ftWrite = {};
    DWORD dwSizeHigh = 0;
    DWORD dwSizeLow = 0;
    std::vector<BYTE> block;  // empty: the file has none
};

SRWLOCK g_cacheLock = SRWLOCK_INIT;
std::map<std::string, CachedBlock> g_cache;

// The version resource as the system reads it into block; FALSE when there is none.
BOOL ReadBlock(LPCSTR pszFile, std::vector<BYTE>& block)
{
    DWORD dwHandle = 0;
    DWORD dwSize = ::GetFileVersionInfoSizeA(pszFile, &dwHandle);
    if (dwSize == 0)
        return FALSE;
    block.assign(dwSize, 0);
    if (!::GetFileVersionInfoA(pszFile, 0, dwSize, block.data())) {
        block.clear();
        return FALSE;
    }
    return TRUE;
}

void ReadFileBlock(LPCSTR pszFile, std::vector<BYTE>& block)
{
    // The system reads the version resource of a library built as winelib code only while that
    // library is loaded (its read of the file as data opens the file three times to find none): a
    // library is loaded for the read first, without running its code or resolving its imports, and
    // the system then reads the block from the loaded image. A file that is no library is read as
    // it is.
    HMODULE hModule = ::LoadLibraryExA(pszFile, nullptr, DONT_RESOLVE_DLL_REFERENCES);
    ReadBlock(pszFile, block);
    if (hModule != nullptr)
        ::FreeLibrary(hModule);
}

BOOL IsSameFile(const CachedBlock& cached, const WIN32_FILE_ATTRIBUTE_DATA& data)
{
    return CompareFileTime(&cached.ftWrite, &data.ftLastWriteTime) == 0 && cached.dwSizeHigh == data.nFileSizeHigh
           && cached.dwSizeLow == data.nFileSizeLow;
}

// A copy of the file's block as last read into block; FALSE when it was not read or the file has
// changed since.
BOOL FindCachedBlock(LPCSTR pszFile, const WIN32_FILE_ATTRIBUTE_DATA& data, std::vector<BYTE>& block)
{
    ::AcquireSRWLockShared(&g_cacheLock);
    auto it = g_cache.find(std::string(pszFile));
    BOOL bFound = it != g_cache.end() && IsSameFile(it->second, data);
    try {
        if (bFound)
            block = it->second.block;
    } catch (const std::bad_alloc&) {
        ::ReleaseSRWLockShared(&g_cacheLock);
        throw;
    }
    ::ReleaseSRWLockShared(&g_cacheLock);
    return bFound;
}

// Keeps the block read from the file as it was when read.
void StoreCachedBlock(LPCSTR pszFile, const WIN32_FILE_ATTRIBUTE_DATA& data, const std::vector<BYTE>& block)
{
    ::AcquireSRWLockExclusive(&g_cacheLock);
    try {
        CachedBlock& cached = g_cache[std::string(pszFile)];
        cached.block = block;
        cached.ftWrite = data.ftLastWriteTime;
        cached.dwSizeHigh = data.nFileSizeHigh;
        cached.dwSizeLow = data.nFileSizeLow;
    } catch (const std::bad_alloc&) {
        g_cache.erase(std::string(pszFile));
    }
    ::ReleaseSRWLockExclusive(&g_cacheLock);
}

// A copy of the block for the caller (null for none); *pbNoMemory set when memory was short.
BYTE* CopyBlock(const std::vector<BYTE>& block, BOOL* pbNoMemory)
{
    if (block.empty())
        return nullptr;
    BYTE* pBlock = (BYTE*)malloc(block.size());
    if (pBlock == nullptr) {
        *pbNoMemory = TRUE;
        return nullptr;
    }
    memcpy(pBlock, block.data(), block.size());
    return pBlock;
}

}  // namespace

BYTE* LoadVersionBlock(LPCSTR pszFile, BOOL* pbNoMemory)
{
    BOOL bNoMemory = FALSE;
    BYTE* pBlock = nullptr;
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    if (pszFile == nullptr) {
        // nothing to read
    } else if (!::GetFileAttributesExA(pszFile, GetFileExInfoStandard, &data)) {
        // A name the system finds by its own search (a module of the process, say) is read as it is.
        try {
            std::vector<BYTE> block;
            ReadBlock(pszFile, block);
            pBlock = CopyBlock(block, &bNoMemory);
        } catch (const std::bad_alloc&) {
            bNoMemory = TRUE;
        }
    } else if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        // Each file's block is read once per process (a library loaded for it once), again only
        // when the file has changed. The read itself runs outside the cache's lock.
        try {
            std::vector<BYTE> block;
            if (!FindCachedBlock(pszFile, data, block)) {
                ReadFileBlock(pszFile, block);
                StoreCachedBlock(pszFile, data, block);
            }
            pBlock = CopyBlock(block, &bNoMemory);
        } catch (const std::bad_alloc&) {
            bNoMemory = TRUE;
        }
    }
    if (pbNoMemory != nullptr)
        *pbNoMemory = bNoMemory;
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
