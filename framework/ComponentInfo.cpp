/*
 * Finds the file version of a module and compares it with version texts part by part. Load settles
 * the path, keeps the raw version block for later string lookups and splits the fixed file info
 * into four numbers; LoadFromFolder builds a path from the registry and hands it to Load. The
 * comparisons use those four numbers, so they need a successful Load first: before it, or after a
 * failed one, the version counts as 0.0.0.0.
 */
#include "ComponentInfo.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "GbkText.h"
#include "LogFile.h"
#include "RegistryValues.h"
#include "VersionBlock.h"

namespace {

// Its address names the module this code is linked into: the program.
const int g_nModuleMarker = 0;

// For an address inside a loaded image, the allocation base is the module handle; asking for its
// file name confirms that the base is a module. The later steps are fallbacks, the last being the
// executable of the process.
HMODULE OwnModule()
{
    MEMORY_BASIC_INFORMATION mbi = {};
    char sz[MAX_PATH];
    if (::VirtualQuery(&g_nModuleMarker, &mbi, sizeof(mbi)) != 0 && mbi.AllocationBase != nullptr
        && ::GetModuleFileNameA((HMODULE)mbi.AllocationBase, sz, sizeof(sz)) != 0)
        return (HMODULE)mbi.AllocationBase;
    HMODULE hModule = nullptr;
    if (::GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                             (LPCSTR)&g_nModuleMarker, &hModule))
        return hModule;
    return ::GetModuleHandleA(nullptr);
}

int CompareVersions(const WORD a[4], const WORD b[4])
{
    for (int i = 0; i < 4; ++i) {
        if (a[i] != b[i])
            return a[i] < b[i] ? -1 : 1;
    }
    return 0;
}

}  // namespace

CComponentInfo::CComponentInfo()
    : m_szPath(), m_pVersionBlock(nullptr), m_wVersion(), m_szVersion()
{
}

CComponentInfo::~CComponentInfo()
{
    FreeVersionInfo();
}

BOOL CComponentInfo::Load(LPCSTR pszPath)
{
    // The old state goes first, so that a failure further down cannot leave the previous file's
    // version behind.
    FreeVersionInfo();
    memset(m_szPath, 0, sizeof(m_szPath));
    memset(m_wVersion, 0, sizeof(m_wVersion));
    memset(m_szVersion, 0, sizeof(m_szVersion));

    char szFile[MAX_PATH] = {};
    if (pszPath == nullptr || *pszPath == '\0')
        ::GetModuleFileNameA(OwnModule(), szFile, sizeof(szFile));
    else
        GbkCopy(szFile, sizeof(szFile), pszPath);

    BOOL bNoMemory = FALSE;
    m_pVersionBlock = LoadVersionBlock(szFile, &bNoMemory);
    const VS_FIXEDFILEINFO* pInfo = GetFixedFileInfo(m_pVersionBlock);
    if (pInfo == nullptr) {
        theLog.WriteLine("[CComponentInfo::Load] %s: %s", szFile, bNoMemory ? "out of memory" : "no version resource");
        FreeVersionInfo();
        return FALSE;
    }
    // Each DWORD packs two parts, the higher one in the high word: 0x00050001 gives 5 and 1.
    m_wVersion[0] = HIWORD(pInfo->dwFileVersionMS);
    m_wVersion[1] = LOWORD(pInfo->dwFileVersionMS);
    m_wVersion[2] = HIWORD(pInfo->dwFileVersionLS);
    m_wVersion[3] = LOWORD(pInfo->dwFileVersionLS);
    snprintf(m_szVersion, sizeof(m_szVersion), "%d.%d.%d.%d", m_wVersion[0], m_wVersion[1], m_wVersion[2], m_wVersion[3]);
    GbkCopy(m_szPath, sizeof(m_szPath), szFile);
    return TRUE;
}

BOOL CComponentInfo::LoadFromFolder(LPCSTR pszFileName, LPCSTR pszGameName)
{
    LPCSTR pszGame = (pszGameName != nullptr && *pszGameName != '\0') ? pszGameName : kShareGameName;
    char szFolder[MAX_PATH] = {};
    if (!RegReadGameValue(pszGame, "path", szFolder, sizeof(szFolder) - 1, nullptr)) {
        theLog.WriteLine("[CComponentInfo::LoadFromFolder] no path for %s", pszGame);
        return FALSE;
    }
    char szPath[MAX_PATH * 2];
    snprintf(szPath, sizeof(szPath), "%s\\%s", szFolder, pszFileName != nullptr ? pszFileName : "");
    return Load(szPath);
}

void CComponentInfo::FreeVersionInfo()
{
    // The pointer is cleared after the free, so repeated calls, as from Load and then the
    // destructor, do no harm.
    free(m_pVersionBlock);
    m_pVersionBlock = nullptr;
}

LPCSTR CComponentInfo::GetStringValue(LPCSTR pszName, WORD wLanguage, WORD wCodePage) const
{
    if (m_pVersionBlock == nullptr)
        return nullptr;
    // One 0xFFFF is enough to replace both values, even when the other was given.
    if (wLanguage == 0xFFFF || wCodePage == 0xFFFF) {
        if (!GetVersionTranslation(m_pVersionBlock, &wLanguage, &wCodePage))
            return nullptr;
    }
    return GetVersionString(m_pVersionBlock, pszName, wLanguage, wCodePage);
}

BOOL CComponentInfo::IsAtLeast(LPCSTR pszVersion) const
{
    WORD wOther[4];
    ParseVersion(pszVersion, wOther);
    return CompareVersions(m_wVersion, wOther) >= 0;
}

BOOL CComponentInfo::IsEqual(LPCSTR pszVersion) const
{
    WORD wOther[4];
    ParseVersion(pszVersion, wOther);
    return CompareVersions(m_wVersion, wOther) == 0;
}

void CComponentInfo::ParseVersion(LPCSTR pszVersion, WORD wVersion[4])
{
    char szText[64] = {};
    if (pszVersion != nullptr)
        strncpy(szText, pszVersion, sizeof(szText) - 1);
    // One separator serves the whole text: "5,1.2" is split at the dot only and gives 5, 2, 0, 0,
    // since atoi stops at the comma.
    char chSeparator = strchr(szText, '.') != nullptr ? '.' : ',';
    const char* p = szText;
    for (int i = 0; i < 4; ++i) {
        wVersion[i] = p != nullptr ? (WORD)atoi(p) : 0;
        if (p != nullptr) {
            p = strchr(p, chSeparator);
            if (p != nullptr)
                ++p;
        }
    }
}
