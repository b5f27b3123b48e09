// CResPack: a folder or a package-store archive seen as one source of pictures and ini files. Pictures
// are asked for by name (compared with case) and decoded once into a shared cache with a use count;
// an optional mutex serialises the cache.
#pragma once

#include <windows.h>

#include <map>
#include <memory>
#include <string>

#include "FIBitmap.h"
#include "afx.h"

class CIniFile;
class CPackStore;

class CResPack
{
public:
    // Results of Open.
    enum
    {
        OPEN_OK = 0,
        OPEN_NO_MEMORY = 1,
        OPEN_BAD_ARCHIVE = 2,
        OPEN_NOT_FOUND = 3,
    };

    CResPack();
    virtual ~CResPack();
    CResPack(const CResPack&) = delete;
    CResPack& operator=(const CResPack&) = delete;

    // A path that opens as a file is a package (read-only); otherwise it must be a folder.
    int Open(LPCSTR pszPath);
    void Close();

    CFIBitmap* GetPicture(LPCSTR pszName) { return FindOrLoadPicture(pszName); }
    // The cached picture, loaded on a miss; the use count is not changed. Null when it cannot be had.
    CFIBitmap* FindOrLoadPicture(LPCSTR pszName);
    BOOL AddRefPicture(LPCSTR pszName);
    // Counts down (unless bForce) and unloads the picture when the count is no longer above 0.
    void ReleasePicture(LPCSTR pszName, BOOL bForce);
    virtual void ClearCache();
    CString FindPictureName(const CFIBitmap* pPicture);

    // A new ini object (delete it with CloseIni), or null.
    CIniFile* OpenIni(LPCSTR pszName);
    // As OpenIni for a folder; while an archive is open, a new empty ini object.
    CIniFile* OpenIniInFolder(LPCSTR pszName);
    static void CloseIni(CIniFile* pIni);

    // The file's bytes in a new buffer (FreeFileData) and their count; 0 when it cannot be had.
    int ReadFileData(LPCSTR pszName, BYTE** ppData);
    static void FreeFileData(BYTE* pData);
    BOOL HasFile(LPCSTR pszName);

    // The folder (ending in a backslash), or empty while an archive is open or nothing is.
    CString GetFolder() const;
    BOOL IsArchive() const { return m_pArchive != nullptr; }

    void SetThreadSafe(BOOL bThreadSafe);
    BOOL IsThreadSafe() const { return m_hMutex != nullptr; }

private:
    struct Entry
    {
        LONG nUseCount = 0;
        CFIBitmap picture;
    };
    // Holds the mutex (when there is one) for at most 5000 ms.
    class CLock
    {
    public:
        explicit CLock(HANDLE hMutex);
        ~CLock();

    private:
        HANDLE m_hMutex;
        bool m_bOwned;
    };
    bool LoadPicture(LPCSTR pszName, CFIBitmap& picture);

    std::map<std::string, std::unique_ptr<Entry>> m_cache;
    HANDLE m_hMutex;
    std::string m_strFolder;
    CPackStore* m_pArchive;
};
