/*
 * Serves pictures, ini files and raw bytes by name from either a package or a folder. Open sets
 * m_pArchive or m_strFolder, never both, and the readers test the archive first, then the folder;
 * with neither set they fail. Pictures go through m_cache, which owns them, so a returned pointer
 * lives until its entry is released or the cache is cleared. Close drops the source and the cache
 * together.
 */
#include "ResPack.h"

#include <stdlib.h>
#include <string.h>

#include <new>

#include "FileSystem.h"
#include "IniFile.h"
#include "LogFile.h"
#include "PictureDecodes.h"
#include "PackStore.h"

CResPack::CLock::CLock(HANDLE hMutex) : m_hMutex(hMutex), m_bOwned(false)
{
    if (m_hMutex != nullptr) {
        DWORD dwWait = WaitForSingleObject(m_hMutex, 5000);
        // An abandoned mutex also passes to the waiting thread, so it counts as owned and has to
        // be released. After a timeout m_bOwned stays false, because ReleaseMutex is only for the
        // owner.
        m_bOwned = dwWait == WAIT_OBJECT_0 || dwWait == WAIT_ABANDONED;
    }
}

CResPack::CLock::~CLock()
{
    if (m_bOwned)
        ReleaseMutex(m_hMutex);
}

CResPack::CResPack() : m_hMutex(nullptr), m_pArchive(nullptr)
{
}

CResPack::~CResPack()
{
    // Close comes before CloseHandle because ClearCache still locks the mutex. In a destructor the
    // virtual call reaches this class's ClearCache, not an override.
    Close();
    if (m_hMutex != nullptr)
        CloseHandle(m_hMutex);
}

int CResPack::Open(LPCSTR pszPath)
{
    // The old source goes first, so a failed Open leaves nothing open.
    Close();
    if (pszPath == nullptr || pszPath[0] == '\0')
        return OPEN_NOT_FOUND;
    // The path's kind decides: a folder is never tried as a package (an open that can only fail).
    DWORD dwAttributes = GetFileAttributesA(pszPath);
    if (dwAttributes == INVALID_FILE_ATTRIBUTES)
        return OPEN_NOT_FOUND;
    if ((dwAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        CPackStore* pArchive = new (std::nothrow) CPackStore;
        if (pArchive == nullptr)
            return OPEN_NO_MEMORY;
        if (!pArchive->Open(pszPath, FALSE)) {
            delete pArchive;
            theLog.WriteLine("[CResPack::Open] %s is not a package", pszPath);
            return OPEN_BAD_ARCHIVE;
        }
        m_pArchive = pArchive;
        return OPEN_OK;
    }
    m_strFolder = pszPath;
    // back() needs a non-empty string, which the check at the top ensures. Names are appended
    // directly to the folder later, hence the closing backslash.
    if (m_strFolder.back() != '\\')
        m_strFolder += '\\';
    return OPEN_OK;
}

void CResPack::Close()
{
    if (m_pArchive != nullptr) {
        m_pArchive->Close();
        delete m_pArchive;
        m_pArchive = nullptr;
    }
    m_strFolder.clear();
    ClearCache();
}

// Expects a name that is not null; FindOrLoadPicture checks that. The packed bytes are needed only
// for the decoding and are freed whether or not it succeeds.
bool CResPack::LoadPicture(LPCSTR pszName, CFIBitmap& picture)
{
    if (m_pArchive != nullptr) {
        BYTE* pData = nullptr;
        int nSize = 0;
        if (!m_pArchive->ReadEntry(pszName, &pData, &nSize, nullptr, nullptr))
            return false;
        NotePictureDecode(pszName);
        bool bOk = picture.LoadFromMemory(pData, (DWORD)nSize) != FALSE;
        free(pData);
        return bOk;
    }
    if (m_strFolder.empty())
        return false;
    return picture.LoadFile((m_strFolder + pszName).c_str()) != FALSE;
}

CFIBitmap* CResPack::FindOrLoadPicture(LPCSTR pszName)
{
    if (pszName == nullptr)
        return nullptr;
    // The lock is held during the load too, so that a second thread asking for the same name waits
    // and then finds the entry.
    CLock lock(m_hMutex);
    auto it = m_cache.find(pszName);
    if (it != m_cache.end())
        return &it->second->picture;
    std::unique_ptr<Entry> pEntry(new (std::nothrow) Entry);
    // A failed load leaves no entry, so the next request tries again.
    if (pEntry == nullptr || !LoadPicture(pszName, pEntry->picture))
        return nullptr;
    // The entry is on the heap and only its unique_ptr moves into the map, so this address stays
    // valid when other entries come and go.
    CFIBitmap* pPicture = &pEntry->picture;
    m_cache[pszName] = std::move(pEntry);
    return pPicture;
}

BOOL CResPack::AddRefPicture(LPCSTR pszName)
{
    // Counts only a picture that is already cached; a miss loads nothing and gives FALSE.
    auto it = pszName != nullptr ? m_cache.find(pszName) : m_cache.end();
    if (it == m_cache.end())
        return FALSE;
    it->second->nUseCount++;
    return TRUE;
}

void CResPack::ReleasePicture(LPCSTR pszName, BOOL bForce)
{
    auto it = pszName != nullptr ? m_cache.find(pszName) : m_cache.end();
    if (it == m_cache.end())
        return;
    // A new entry starts at 0, so one release without an AddRefPicture unloads it. From 2 the
    // first release leaves 1 and keeps it, the second unloads it. With bForce the count is not
    // looked at.
    if (!bForce && --it->second->nUseCount > 0)
        return;
    m_cache.erase(it);
}

void CResPack::ClearCache()
{
    CLock lock(m_hMutex);
    m_cache.clear();
}

CString CResPack::FindPictureName(const CFIBitmap* pPicture)
{
    CLock lock(m_hMutex);
    // Compares addresses without reading through pPicture, so a null or already released pointer
    // is harmless here.
    for (const auto& item : m_cache)
        if (&item.second->picture == pPicture)
            return CString(item.first.c_str());
    return CString();
}

CIniFile* CResPack::OpenIni(LPCSTR pszName)
{
    if (pszName == nullptr)
        return nullptr;
    CIniFile* pIni = new (std::nothrow) CIniFile;
    if (pIni == nullptr)
        return nullptr;
    bool bOk = false;
    if (m_pArchive != nullptr) {
        BYTE* pData = nullptr;
        int nSize = 0;
        if (m_pArchive->ReadEntry(pszName, &pData, &nSize, nullptr, nullptr)) {
            bOk = pIni->LoadFromMemory(pData, nSize, FALSE, nullptr) != 0;
            free(pData);
        }
    } else if (!m_strFolder.empty()) {
        bOk = pIni->LoadFile((m_strFolder + pszName).c_str(), FALSE, nullptr, FALSE) != 0;
    }
    // A failed load must not hand out a half-filled object; the caller sees either a loaded ini or
    // null.
    if (!bOk) {
        delete pIni;
        return nullptr;
    }
    return pIni;
}

CIniFile* CResPack::OpenIniInFolder(LPCSTR pszName)
{
    // The name is not looked at in this case, not even for null.
    if (m_pArchive != nullptr)
        return new (std::nothrow) CIniFile;
    return OpenIni(pszName);
}

void CResPack::CloseIni(CIniFile* pIni)
{
    if (pIni == nullptr)
        return;
    pIni->Close();
    delete pIni;
}

int CResPack::ReadFileData(LPCSTR pszName, BYTE** ppData)
{
    if (ppData == nullptr)
        return 0;
    *ppData = nullptr;
    if (pszName == nullptr)
        return 0;
    if (m_pArchive != nullptr) {
        BYTE* pData = nullptr;
        int nSize = 0;
        if (!m_pArchive->ReadEntry(pszName, &pData, &nSize, nullptr, nullptr))
            return 0;
        *ppData = pData;
        return nSize;
    }
    if (m_strFolder.empty())
        return 0;
    DWORD dwRead = 0;
    BYTE* pData = ReadFileRange((m_strFolder + pszName).c_str(), &dwRead, 0, 0, 0, 0);
    // The count is returned as an int, hence the upper limit. An empty file in a folder counts as
    // a failure, and free accepts the null pointer.
    if (pData == nullptr || dwRead == 0 || dwRead > 0x7FFFFFFF) {
        free(pData);
        return 0;
    }
    *ppData = pData;
    return (int)dwRead;
}

void CResPack::FreeFileData(BYTE* pData)
{
    free(pData);
}

BOOL CResPack::HasFile(LPCSTR pszName)
{
    if (pszName == nullptr)
        return FALSE;
    if (m_pArchive != nullptr) {
        BYTE* pData = nullptr;
        int nSize = 0;
        // The whole entry is read just to learn that it exists, so this costs as much as
        // ReadFileData.
        if (!m_pArchive->ReadEntry(pszName, &pData, &nSize, nullptr, nullptr))
            return FALSE;
        free(pData);
        return TRUE;
    }
    if (m_strFolder.empty())
        return FALSE;
    // Opening without FILE_FLAG_BACKUP_SEMANTICS fails for a directory, so the name of a subfolder
    // gives FALSE.
    HANDLE h = CreateFileA((m_strFolder + pszName).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return FALSE;
    CloseHandle(h);
    return TRUE;
}

CString CResPack::GetFolder() const
{
    return m_pArchive != nullptr ? CString() : CString(m_strFolder.c_str());
}

void CResPack::SetThreadSafe(BOOL bThreadSafe)
{
    // Call this while no CLock is alive: a lock keeps its own copy of the handle and would release
    // a closed one. If CreateMutexA fails, IsThreadSafe gives FALSE.
    if (m_hMutex != nullptr) {
        CloseHandle(m_hMutex);
        m_hMutex = nullptr;
    }
    if (bThreadSafe)
        m_hMutex = CreateMutexA(nullptr, FALSE, nullptr);
}
