// CPackStore: a package file ("QVS") of named entries, each stored plain or as a compressed block, with
// optional extra data. The object keeps an index of the entries in memory; deleting only marks an entry,
// compaction rewrites the file without the marked ones. Appends are made so that nothing already in
// the file is lost when a write is interrupted: a torn tail is cut off at the next writable open.
//
// File (little-endian): "QVS\0", title[128], version u32 (1 or 257), [version 257: OLE DATE time stamp,
// 8 bytes], update flag byte, then entries to the end of the file. Entry: state byte (0 live,
// 3 deleted), name[263], stored size u32 (> 0), compressed flag u32, extra size u32, the data, the
// extra data.
#pragma once

#include <windows.h>

#include <stddef.h>

#include <vector>

#pragma pack(push, 1)
struct PackFileHeader
{
    char szMagic[4];
    char szTitle[128];
    DWORD dwVersion;
    double dTimeStamp;   // OLE automation DATE (days since 1899-12-30), local time
};
struct PackEntryHeader
{
    BYTE bState;
    char szName[263];
    DWORD dwStoredSize;
    DWORD dwCompressed;
    DWORD dwExtraSize;
};
#pragma pack(pop)
static_assert(sizeof(PackFileHeader) == 144, "package header is 144 bytes");
static_assert(offsetof(PackFileHeader, dwVersion) == 132 && offsetof(PackFileHeader, dTimeStamp) == 136,
              "package header layout");
static_assert(sizeof(PackEntryHeader) == 276, "entry header is 276 bytes");
static_assert(offsetof(PackEntryHeader, dwStoredSize) == 264 && offsetof(PackEntryHeader, dwCompressed) == 268 &&
                  offsetof(PackEntryHeader, dwExtraSize) == 272,
              "entry header layout");

// Entry information handed out by GetNextEntryInfo (the caller deletes it).
struct PackEntryInfo
{
    char szName[MAX_PATH];
    DWORD dwStoredSize;
    DWORD dwCompressed;
    DWORD dwExtraSize;
};

class CPackStore
{
public:
    static const DWORD kVersion1 = 1;
    static const DWORD kVersionCurrent = 257;
    static const BYTE kLive = 0;
    static const BYTE kDeleted = 3;

    CPackStore();
    virtual ~CPackStore();

    CPackStore(const CPackStore&) = delete;
    CPackStore& operator=(const CPackStore&) = delete;

    void Close();
    // Opens (writable: creating an empty package when missing). A missing package is first restored
    // from "<path>.bak" when that exists. 1 or 0.
    int Open(LPCSTR pszPath, BOOL bWritable);
    BOOL IsOpen() const { return m_hFile != INVALID_HANDLE_VALUE; }
    BOOL IsReadOnly() const { return m_bReadOnly; }
    // Live entries; -1 when closed.
    int GetEntryCount() const;
    int HasEntry(LPCSTR pszName) const;
    // The entry's data (uncompressed) in a new block freed with free(); with both extra pointers the
    // extra data likewise (null and 0 when none). 1 or 0.
    int ReadEntry(LPCSTR pszName, BYTE** ppData, int* pnSize, BYTE** ppExtra, int* pnExtraSize);
    // Appends an entry. With bReplace a live entry of that name is dropped once the new one is written;
    // without it an existing live entry fails the write. bCompress stores a compressed block when that is
    // smaller. 1 or 0.
    int WriteEntry(LPCSTR pszName, const void* pData, int nSize, BOOL bReplace, const void* pExtra, int nExtraSize,
                   BOOL bCompress);
    // Marks the first live entry of that name deleted; nMode must be 1, 2 or 3. 1 or 0.
    int DeleteEntry(LPCSTR pszName, int nMode);
    int SetTitle(LPCSTR pszTitle);
    LPCSTR GetTitle() const { return m_header.szTitle; }
    DWORD GetVersion() const { return m_header.dwVersion; }

    // Iteration over the live entries in file order: a position, -1 at the end.
    int GetFirstEntryPosition() const;
    PackEntryInfo* GetNextEntryInfo(int& nPosition);

    int NeedsUpgrade() const { return m_header.dwVersion < kVersionCurrent; }
    int Upgrade();
    // Rewrites the package without its deleted entries (through "<path>.bak"). 1 or 0.
    int Compact();
    // Copies the live entries into a new package at the path, which becomes this store's file. 1 or 0.
    int RewriteTo(LPCSTR pszPath);

private:
    struct IndexRecord
    {
        char szName[MAX_PATH];
        DWORD dwOffset;
        BYTE bState;
    };

    void ResetHeader();
    DWORD EntriesStart() const;
    DWORD FlagOffset() const { return EntriesStart() - 1; }
    BOOL ScanEntries();
    int FindLive(LPCSTR pszName) const;
    BOOL SetUpdateFlag(BYTE bFlag);
    BOOL ReadAt(HANDLE h, ULONGLONG nOffset, void* pData, DWORD dwLength) const;
    BOOL WriteAt(HANDLE h, ULONGLONG nOffset, const void* pData, DWORD dwLength) const;
    BOOL MarkDeleted(int nIndex);

    BYTE m_bUpdateFlag;
    HANDLE m_hFile;
    char m_szPath[MAX_PATH];
    PackFileHeader m_header;
    BOOL m_bReadOnly;
    std::vector<IndexRecord> m_index;
};
