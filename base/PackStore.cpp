/*
 * Keeps named entries in one package file and finds them through an index in memory. Open checks
 * the header and has ScanEntries walk the entries to build m_index; lookups go through FindLive,
 * and data is read from the file at the recorded offset. New entries go to the end and a deletion
 * overwrites one state byte; RewriteTo copies the remaining entries into another file, which
 * Compact and Upgrade then move over the original. Handle, header and index describe the same file
 * and must change together. Nothing here locks, and calls on one store share its file pointer, so
 * they must not overlap.
 */
#include "PackStore.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <new>

#include "CompressLibrary.h"
#include "GbkText.h"
#include "LogFile.h"

namespace {

// "未命名" (unnamed) in GBK.
const char kDefaultTitle[] = "\xCE\xB4\xC3\xFC\xC3\xFB";

// SystemTimeToFileTime converts the fields without a zone shift, so the result stays local time.
// Whole days are the integer part: noon on 2000-01-01 gives 36526.5.
double NowAsOleDate()
{
    SYSTEMTIME st;
    GetLocalTime(&st);
    FILETIME ft;
    SystemTimeToFileTime(&st, &ft);
    ULONGLONG n = (ULONGLONG)ft.dwHighDateTime << 32 | ft.dwLowDateTime;
    // 1899-12-30 is 109205 days after the FILETIME epoch; a day is 864000000000 ticks of 100 ns.
    return ((double)n - 94353120000000000.0) / 864000000000.0;
}

// A failed query gives 0, the same as an empty file.
ULONGLONG FileSizeOf(HANDLE h)
{
    LARGE_INTEGER size;
    return GetFileSizeEx(h, &size) ? (ULONGLONG)size.QuadPart : 0;
}

// Moves the file pointer as a side effect. SetEndOfFile works at the pointer, so the seek has to
// succeed first.
BOOL TruncateAt(HANDLE h, ULONGLONG nOffset)
{
    LARGE_INTEGER pos;
    pos.QuadPart = (LONGLONG)nOffset;
    return SetFilePointerEx(h, pos, nullptr, FILE_BEGIN) && SetEndOfFile(h);
}

// The bounded name of an entry header: at most 259 characters, always terminated.
void CopyName(char* pszOut, const char* pszName)
{
    size_t n = 0;
    while (n < MAX_PATH - 1 && pszName[n] != '\0')
        ++n;
    memcpy(pszOut, pszName, n);
    pszOut[n] = '\0';
}

// A writer shares the file for reading only, so a second writer is refused, while readers accept a
// writer beside them. Neither mode shares deletion, so a file must be closed here before it can be
// renamed or replaced.
HANDLE OpenFile(LPCSTR pszPath, BOOL bWritable, DWORD dwCreation)
{
    return CreateFileA(pszPath, bWritable ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ,
                       bWritable ? FILE_SHARE_READ : FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, dwCreation,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

} // namespace

CPackStore::CPackStore()
    : m_bUpdateFlag(0), m_hFile(INVALID_HANDLE_VALUE), m_bReadOnly(TRUE)
{
    m_szPath[0] = '\0';
    ResetHeader();
}

CPackStore::~CPackStore()
{
    Close();
}

void CPackStore::ResetHeader()
{
    memset(&m_header, 0, sizeof(m_header));
    // Four bytes, so the terminating NUL is part of the magic; Open compares it as well.
    memcpy(m_header.szMagic, "QVS", 4);
    memcpy(m_header.szTitle, kDefaultTitle, sizeof(kDefaultTitle));
    m_header.dwVersion = kVersionCurrent;
}

// Also works on a store that was never opened. It blanks m_szPath, so a caller that needs the path
// afterwards, as Compact and Upgrade do, must copy it first.
void CPackStore::Close()
{
    m_bReadOnly = TRUE;
    m_szPath[0] = '\0';
    ResetHeader();
    if (m_hFile != INVALID_HANDLE_VALUE) {
        CloseHandle(m_hFile);
        m_hFile = INVALID_HANDLE_VALUE;
    }
    m_index.clear();
    m_bUpdateFlag = 0;
}

// Magic, title and version take 4 + 128 + 4 = 136 bytes. Version 1 adds only the flag byte, giving
// 137; the current version adds an 8-byte time stamp before the flag, giving 145. FlagOffset
// relies on the flag being the byte just before the entries.
DWORD CPackStore::EntriesStart() const
{
    return m_header.dwVersion == kVersion1 ? 137 : 145;
}

// A short read counts as failure, so on success the whole buffer is filled. The handle is a
// parameter because RewriteTo works on two files at once.
BOOL CPackStore::ReadAt(HANDLE h, ULONGLONG nOffset, void* pData, DWORD dwLength) const
{
    LARGE_INTEGER pos;
    pos.QuadPart = (LONGLONG)nOffset;
    DWORD dwRead = 0;
    return SetFilePointerEx(h, pos, nullptr, FILE_BEGIN) && ReadFile(h, pData, dwLength, &dwRead, nullptr) &&
           dwRead == dwLength;
}

// Leaves the file pointer just past the written bytes; WriteEntry relies on that to continue with
// plain WriteFile calls.
BOOL CPackStore::WriteAt(HANDLE h, ULONGLONG nOffset, const void* pData, DWORD dwLength) const
{
    LARGE_INTEGER pos;
    pos.QuadPart = (LONGLONG)nOffset;
    DWORD dwWritten = 0;
    return SetFilePointerEx(h, pos, nullptr, FILE_BEGIN) && WriteFile(h, pData, dwLength, &dwWritten, nullptr) &&
           dwWritten == dwLength;
}

int CPackStore::Open(LPCSTR pszPath, BOOL bWritable)
{
    Close();
    // The 4 spare characters are for ".bak": the longest path accepted, 255 characters, gives a
    // companion of 259, which still fits m_szPath with its NUL when RewriteTo switches to it.
    if (pszPath == nullptr || pszPath[0] == '\0' || strlen(pszPath) + 4 >= MAX_PATH)
        return 0;
    strcpy(m_szPath, pszPath);
    m_bReadOnly = !bWritable;
    m_hFile = OpenFile(pszPath, bWritable, OPEN_EXISTING);
    if (m_hFile == INVALID_HANDLE_VALUE) {
        // A package lost between deleting it and renaming its rewritten companion comes back from it.
        char szBak[MAX_PATH + 8];
        snprintf(szBak, sizeof(szBak), "%s.bak", pszPath);
        HANDLE hBak = OpenFile(szBak, FALSE, OPEN_EXISTING);
        if (hBak != INVALID_HANDLE_VALUE) {
            // The handle only proved that the companion exists. It must be closed before the move,
            // which its sharing mode would block.
            CloseHandle(hBak);
            // MoveFileA fails when the target exists, so a package that is present but could not
            // be opened, for example because another writer holds it, is not overwritten by its
            // companion.
            if (MoveFileA(szBak, pszPath)) {
                theLog.WriteLine("[CPackStore::Open] restored %s from its companion", pszPath);
                m_hFile = OpenFile(pszPath, bWritable, OPEN_EXISTING);
            }
        }
        // CREATE_NEW likewise fails on an existing file, so a package that is merely locked is not
        // replaced by an empty one.
        if (m_hFile == INVALID_HANDLE_VALUE && bWritable)
            m_hFile = OpenFile(pszPath, TRUE, CREATE_NEW);
        if (m_hFile == INVALID_HANDLE_VALUE) {
            theLog.WriteLine("[CPackStore::Open] cannot open %s (%lu)", pszPath, GetLastError());
            Close();
            return 0;
        }
    }

    ULONGLONG nSize = FileSizeOf(m_hFile);
    if (nSize == 0) {
        if (m_bReadOnly) {
            theLog.WriteLine("[CPackStore::Open] %s is empty", pszPath);
            Close();
            return 0;
        }
        // Only the 144 header bytes are written, with the defaults that Close restored above. The
        // flag byte at offset 144 arrives with the first change.
        m_header.dTimeStamp = NowAsOleDate();
        if (!WriteAt(m_hFile, 0, &m_header, sizeof(m_header))) {
            theLog.WriteLine("[CPackStore::Open] cannot write the header of %s", pszPath);
            Close();
            return 0;
        }
        return 1;
    }
    // Both versions share the first 136 bytes, so these can be read before the version is known.
    if (!ReadAt(m_hFile, 0, &m_header, 136) || memcmp(m_header.szMagic, "QVS", 4) != 0 ||
        (m_header.dwVersion != kVersion1 && m_header.dwVersion != kVersionCurrent)) {
        theLog.WriteLine("[CPackStore::Open] %s is not a package", pszPath);
        Close();
        return 0;
    }
    // The title comes from the file and may fill all 128 bytes; GetTitle hands it out as a C
    // string, so it needs an end.
    m_header.szTitle[sizeof(m_header.szTitle) - 1] = '\0';
    // Version 1 has no time stamp on disk, so the current time stands in. It is opened read-only
    // whatever the caller asked for; Upgrade is the way to a writable package.
    if (m_header.dwVersion == kVersion1) {
        m_header.dTimeStamp = NowAsOleDate();
        m_bReadOnly = TRUE;
    } else if (!ReadAt(m_hFile, 136, &m_header.dTimeStamp, 8)) {
        theLog.WriteLine("[CPackStore::Open] %s has a short header", pszPath);
        Close();
        return 0;
    }
    // A file that ends before its flag byte holds no entries, so it opens with an empty index.
    if (!ReadAt(m_hFile, FlagOffset(), &m_bUpdateFlag, 1))
        return 1;
    return ScanEntries() ? 1 : 0;
}

// Each header gives the distance to the next: an entry at 145 with 100 stored and 20 extra bytes
// ends at 145 + 276 + 100 + 20 = 541. The walk stops at the first entry that has no data or
// reaches past the end of the file. Deleted entries are indexed too, as Compact looks for them.
BOOL CPackStore::ScanEntries()
{
    m_index.clear();
    ULONGLONG nSize = FileSizeOf(m_hFile);
    ULONGLONG nOffset = EntriesStart();
    PackEntryHeader header;
    while (nOffset + sizeof(header) <= nSize && ReadAt(m_hFile, nOffset, &header, sizeof(header))) {
        // Sizes are read as signed, so a value of 0x80000000 or more turns negative: the stored
        // size then ends the walk, while the extra size counts as none.
        LONG nStored = (LONG)header.dwStoredSize;
        LONG nExtra = (LONG)header.dwExtraSize;
        if (nExtra < 0)
            nExtra = 0;
        ULONGLONG nEnd = nOffset + sizeof(header) + (ULONGLONG)(nStored > 0 ? nStored : 0) + (ULONGLONG)nExtra;
        if (nStored <= 0 || nEnd > nSize || nOffset > 0xFFFFFFFFu)
            break;
        IndexRecord record;
        CopyName(record.szName, header.szName);
        record.dwOffset = (DWORD)nOffset;
        record.bState = header.bState;
        m_index.push_back(record);
        nOffset = nEnd;
    }
    // nOffset is now the end of the last whole entry. New entries are appended at the end of the
    // file, so leftover bytes here would hide them from the next scan. A read-only store leaves
    // the tail alone.
    if (nOffset < nSize && !m_bReadOnly) {
        theLog.WriteLine("[CPackStore::Open] cutting a torn tail of %llu bytes from %s", nSize - nOffset, m_szPath);
        if (!TruncateAt(m_hFile, nOffset))
            return FALSE;
    }
    return TRUE;
}

int CPackStore::GetEntryCount() const
{
    if (!IsOpen())
        return -1;
    // The index keeps deleted records, so its size is not the answer.
    int n = 0;
    for (const auto& record : m_index)
        n += record.bState == kLive;
    return n;
}

// A linear search in file order, ignoring case. When two live entries share a name, the earlier
// one wins.
int CPackStore::FindLive(LPCSTR pszName) const
{
    if (pszName == nullptr)
        return -1;
    for (size_t i = 0; i < m_index.size(); ++i) {
        if (m_index[i].bState == kLive && GbkCompareNoCase(m_index[i].szName, pszName) == 0)
            return (int)i;
    }
    return -1;
}

int CPackStore::HasEntry(LPCSTR pszName) const
{
    return FindLive(pszName) >= 0 ? 1 : 0;
}

// The outputs are written only once the main data is ready, so a return of 0 leaves them
// untouched.
int CPackStore::ReadEntry(LPCSTR pszName, BYTE** ppData, int* pnSize, BYTE** ppExtra, int* pnExtraSize)
{
    if (pszName == nullptr || ppData == nullptr || pnSize == nullptr || !IsOpen())
        return 0;
    int nIndex = FindLive(pszName);
    if (nIndex < 0)
        return 0;
    ULONGLONG nOffset = m_index[nIndex].dwOffset;
    ULONGLONG nSize = FileSizeOf(m_hFile);
    PackEntryHeader header;
    if (!ReadAt(m_hFile, nOffset, &header, sizeof(header))) {
        theLog.WriteLine("[CPackStore::ReadEntry] cannot read the header of %s", pszName);
        return 0;
    }
    // The header is read afresh, so its sizes are checked again before they are used for
    // allocation and reading.
    LONG nStored = (LONG)header.dwStoredSize;
    LONG nExtra = (LONG)header.dwExtraSize > 0 ? (LONG)header.dwExtraSize : 0;
    if (nStored <= 0 || nOffset + sizeof(header) + (ULONGLONG)nStored + (ULONGLONG)nExtra > nSize) {
        theLog.WriteLine("[CPackStore::ReadEntry] the header of %s is damaged", pszName);
        return 0;
    }
    BYTE* pData = (BYTE*)malloc((size_t)nStored + 1);
    if (pData == nullptr || !ReadAt(m_hFile, nOffset + sizeof(header), pData, (DWORD)nStored)) {
        theLog.WriteLine("[CPackStore::ReadEntry] cannot read %s", pszName);
        free(pData);
        return 0;
    }
    int nDataSize = nStored;
    // nDataSize goes in as the stored size. The compressed block is freed whether or not unpacking
    // worked, leaving one block to hand to the caller.
    if (header.dwCompressed) {
        BYTE* pPlain = UncompressBlock(pData, &nDataSize);
        free(pData);
        if (pPlain == nullptr) {
            theLog.WriteLine("[CPackStore::ReadEntry] cannot uncompress %s", pszName);
            return 0;
        }
        pData = pPlain;
    }
    if (ppExtra != nullptr && pnExtraSize != nullptr) {
        *ppExtra = nullptr;
        *pnExtraSize = 0;
        // Extra data that cannot be allocated or read does not fail the call: the caller gets null
        // and 0 for it, the same as for an entry without any, and still receives the main data.
        if (nExtra > 0) {
            BYTE* pExtra = (BYTE*)malloc((size_t)nExtra);
            if (pExtra != nullptr && ReadAt(m_hFile, nOffset + sizeof(header) + (ULONGLONG)nStored, pExtra, (DWORD)nExtra)) {
                *ppExtra = pExtra;
                *pnExtraSize = nExtra;
            } else {
                free(pExtra);
            }
        }
    }
    *ppData = pData;
    *pnSize = nDataSize;
    return 1;
}

// WriteEntry and DeleteEntry set 1 before changing entries and 0 afterwards.
BOOL CPackStore::SetUpdateFlag(BYTE bFlag)
{
    if (!WriteAt(m_hFile, FlagOffset(), &bFlag, 1) && !WriteAt(m_hFile, 0, &m_header, sizeof(m_header)))
        return FALSE;
    m_bUpdateFlag = bFlag;
    return TRUE;
}

int CPackStore::WriteEntry(LPCSTR pszName, const void* pData, int nSize, BOOL bReplace, const void* pExtra,
                           int nExtraSize, BOOL bCompress)
{
    if (!IsOpen() || m_bReadOnly || pszName == nullptr || pszName[0] == '\0' || pData == nullptr || nSize <= 0)
        return 0;
    // At most 259 characters, which fit both the index record and the 263-byte field of the entry
    // header, and which CopyName reads back uncut.
    if (strlen(pszName) >= MAX_PATH) {
        theLog.WriteLine("[CPackStore::WriteEntry] the name is too long");
        return 0;
    }
    int nOld = FindLive(pszName);
    if (nOld >= 0 && !bReplace) {
        theLog.WriteLine("[CPackStore::WriteEntry] %s exists already", pszName);
        return 0;
    }
    if (pExtra == nullptr || nExtraSize <= 0)
        nExtraSize = 0;

    const BYTE* pStored = (const BYTE*)pData;
    int nStored = nSize;
    BYTE* pBlock = nullptr;
    if (bCompress) {
        int nBlock = nSize;
        // A null block, or one that is not smaller, falls back to the plain data: 1000 bytes that
        // pack to 1000 are stored as they are. dwCompressed below records which form was chosen.
        pBlock = CompressBlock(pData, &nBlock, -1, 0);
        if (pBlock != nullptr && nBlock < nSize) {
            pStored = pBlock;
            nStored = nBlock;
        }
    }
    PackEntryHeader header;
    memset(&header, 0, sizeof(header));
    header.bState = kLive;
    strcpy(header.szName, pszName);
    header.dwStoredSize = (DWORD)nStored;
    header.dwCompressed = pStored == pBlock ? 1 : 0;
    header.dwExtraSize = (DWORD)nExtraSize;

    // The flag byte comes first: a package that holds only its header gets it here.
    BOOL bOk = SetUpdateFlag(1);
    // The size is taken after the flag write, which can itself lengthen the file: a package of 144
    // header bytes has 145 by now, exactly EntriesStart, and its first entry goes there.
    ULONGLONG nEnd = FileSizeOf(m_hFile);
    // The index keeps offsets in 32 bits, so an entry must begin below 4 GB.
    bOk = bOk && nEnd >= EntriesStart() && nEnd <= 0xFFFFFFFFu;
    bOk = bOk && WriteAt(m_hFile, nEnd, &header, sizeof(header));
    DWORD dwWritten = 0;
    // Data and extra data follow the header directly, at the pointer WriteAt left behind, so no
    // other file access may come in between.
    bOk = bOk && WriteFile(m_hFile, pStored, (DWORD)nStored, &dwWritten, nullptr) && dwWritten == (DWORD)nStored;
    if (bOk && nExtraSize > 0)
        bOk = WriteFile(m_hFile, pExtra, (DWORD)nExtraSize, &dwWritten, nullptr) && dwWritten == (DWORD)nExtraSize;
    bOk = bOk && SetEndOfFile(m_hFile);
    free(pBlock);
    if (!bOk) {
        // Drop whatever part of the entry reached the file; the package stays as it was.
        theLog.WriteLine("[CPackStore::WriteEntry] cannot write %s (%lu)", pszName, GetLastError());
        TruncateAt(m_hFile, nEnd);
        SetUpdateFlag(0);
        return 0;
    }
    IndexRecord record;
    strcpy(record.szName, pszName);
    record.dwOffset = (DWORD)nEnd;
    record.bState = kLive;
    // Appending keeps the existing index positions valid, nOld among them. The replacement itself
    // moves to the end of the iteration order.
    m_index.push_back(record);
    // The old entry is dropped only now that the new one is whole.
    if (nOld >= 0)
        MarkDeleted(nOld);
    return SetUpdateFlag(0) ? 1 : 0;
}

// The state is the first byte of an entry, so a one-byte write at its offset is enough. The data
// stays in the file, and the index record stays in place, so positions do not shift. Memory
// changes only after the disk write succeeded.
BOOL CPackStore::MarkDeleted(int nIndex)
{
    BYTE bState = kDeleted;
    if (!WriteAt(m_hFile, m_index[nIndex].dwOffset, &bState, 1)) {
        theLog.WriteLine("[CPackStore::DeleteEntry] cannot mark %s deleted", m_index[nIndex].szName);
        return FALSE;
    }
    m_index[nIndex].bState = kDeleted;
    return TRUE;
}

int CPackStore::DeleteEntry(LPCSTR pszName, int nMode)
{
    // nMode is only checked for its range; 1, 2 and 3 do the same thing.
    if (nMode < 1 || nMode > 3 || !IsOpen() || m_bReadOnly)
        return 0;
    int nIndex = FindLive(pszName);
    if (nIndex < 0)
        return 0;
    if (!SetUpdateFlag(1))
        return 0;
    BOOL bOk = MarkDeleted(nIndex);
    SetUpdateFlag(0);
    return bOk ? 1 : 0;
}

int CPackStore::SetTitle(LPCSTR pszTitle)
{
    if (pszTitle == nullptr)
        return 0;
    // A read-only store reports success without taking the new title.
    if (m_bReadOnly)
        return 1;
    // The local copy lets a caller pass the pointer from GetTitle, and clearing it means the whole
    // 128-byte field is written with no remains of a longer title. Offset 4 below is the field's
    // place after the magic.
    char szTitle[128];
    memset(szTitle, 0, sizeof(szTitle));
    GbkCopy(szTitle, sizeof(szTitle), pszTitle);
    memcpy(m_header.szTitle, szTitle, sizeof(szTitle));
    return (IsOpen() && WriteAt(m_hFile, 4, szTitle, sizeof(szTitle))) ? 1 : 0;
}

// Positions are indexes into m_index, so a rescan by RewriteTo, Compact or Open makes older ones
// meaningless.
int CPackStore::GetFirstEntryPosition() const
{
    for (size_t i = 0; i < m_index.size(); ++i) {
        if (m_index[i].bState != kDeleted)
            return (int)i;
    }
    return -1;
}

// Returns the entry at nPosition and moves nPosition to the next one not deleted, or to -1. On
// failure it returns null with nPosition unchanged, so a loop has to stop on null as well as on
// -1.
PackEntryInfo* CPackStore::GetNextEntryInfo(int& nPosition)
{
    if (!IsOpen() || nPosition < 0 || nPosition >= (int)m_index.size())
        return nullptr;
    PackEntryHeader header;
    if (!ReadAt(m_hFile, m_index[nPosition].dwOffset, &header, sizeof(header)))
        return nullptr;
    PackEntryInfo* pInfo = new (std::nothrow) PackEntryInfo;
    if (pInfo == nullptr)
        return nullptr;
    CopyName(pInfo->szName, header.szName);
    pInfo->dwStoredSize = header.dwStoredSize;
    pInfo->dwCompressed = header.dwCompressed;
    pInfo->dwExtraSize = (LONG)header.dwExtraSize > 0 ? header.dwExtraSize : 0;
    int nNext = nPosition + 1;
    while (nNext < (int)m_index.size() && m_index[nNext].bState == kDeleted)
        ++nNext;
    nPosition = nNext < (int)m_index.size() ? nNext : -1;
    return pInfo;
}

// An existing file at the path is emptied first. On success the store has switched to the new file
// and is writable, even if it was opened read-only; that is how Upgrade gets past a version 1
// package. If the copy fails, the target is deleted and the store keeps its old file.
int CPackStore::RewriteTo(LPCSTR pszPath)
{
    if (!IsOpen() || pszPath == nullptr || pszPath[0] == '\0' || strlen(pszPath) >= MAX_PATH)
        return 0;
    // Writing onto its own file would destroy the source, so the same path counts as done.
    if (GbkCompareNoCase(pszPath, m_szPath) == 0)
        return 1;
    HANDLE hTarget = OpenFile(pszPath, TRUE, OPEN_ALWAYS);
    if (hTarget == INVALID_HANDLE_VALUE) {
        theLog.WriteLine("[CPackStore::RewriteTo] cannot create %s (%lu)", pszPath, GetLastError());
        return 0;
    }
    PackFileHeader header = m_header;
    header.dwVersion = kVersionCurrent;
    header.dTimeStamp = NowAsOleDate();
    // The flag stays 1 while entries are copied and turns 0 only after the last one, just before
    // the flush.
    BYTE bFlag = 1;
    BOOL bOk = TruncateAt(hTarget, 0) && WriteAt(hTarget, 0, &header, sizeof(header)) && WriteAt(hTarget, 144, &bFlag, 1);
    std::vector<BYTE> buffer;
    ULONGLONG nOut = 145;
    for (size_t i = 0; bOk && i < m_index.size(); ++i) {
        if (m_index[i].bState == kDeleted)
            continue;
        PackEntryHeader entry;
        if (!ReadAt(m_hFile, m_index[i].dwOffset, &entry, sizeof(entry))) {
            bOk = FALSE;
            break;
        }
        LONG nExtra = (LONG)entry.dwExtraSize > 0 ? (LONG)entry.dwExtraSize : 0;
        ULONGLONG nBody = (ULONGLONG)entry.dwStoredSize + (ULONGLONG)nExtra;
        // Data and extra are copied in one piece through the buffer, so together they may not
        // exceed 2 GB.
        if (nBody > 0x7FFFFFFF) {
            bOk = FALSE;
            break;
        }
        // Entries are copied in their stored form, so compressed ones are not unpacked.
        buffer.resize((size_t)nBody);
        bOk = ReadAt(m_hFile, m_index[i].dwOffset + sizeof(entry), buffer.data(), (DWORD)nBody) &&
              WriteAt(hTarget, nOut, &entry, sizeof(entry)) &&
              WriteAt(hTarget, nOut + sizeof(entry), buffer.data(), (DWORD)nBody);
        nOut += sizeof(entry) + nBody;
    }
    bFlag = 0;
    bOk = bOk && WriteAt(hTarget, 144, &bFlag, 1) && FlushFileBuffers(hTarget);
    if (!bOk) {
        theLog.WriteLine("[CPackStore::RewriteTo] cannot copy the package into %s", pszPath);
        CloseHandle(hTarget);
        DeleteFileA(pszPath);
        return 0;
    }
    CloseHandle(m_hFile);
    m_hFile = hTarget;
    strcpy(m_szPath, pszPath);
    m_header.dTimeStamp = header.dTimeStamp;
    m_header.dwVersion = kVersionCurrent;
    m_bReadOnly = FALSE;
    m_bUpdateFlag = 0;
    // The entries moved: index the new file so that reads keep working before a reopen.
    return ScanEntries() ? 1 : 0;
}

// Returns 1 without touching the file when no entry is marked deleted.
int CPackStore::Compact()
{
    if (!IsOpen() || m_bReadOnly)
        return 0;
    bool bAnyDeleted = false;
    for (const auto& record : m_index)
        bAnyDeleted = bAnyDeleted || record.bState == kDeleted;
    if (!bAnyDeleted)
        return 1;
    char szPath[MAX_PATH], szBak[MAX_PATH + 8];
    // Copied because RewriteTo changes m_szPath to the companion and Close then blanks it.
    strcpy(szPath, m_szPath);
    snprintf(szBak, sizeof(szBak), "%s.bak", szPath);
    if (!RewriteTo(szBak))
        return 0;
    // After RewriteTo the open handle belongs to the companion, and it has to be released before
    // the move.
    Close();
    // The companion replaces the package in one step; should that be cut short, Open restores it.
    if (!MoveFileExA(szBak, szPath, MOVEFILE_REPLACE_EXISTING)) {
        theLog.WriteLine("[CPackStore::Compact] cannot replace %s (%lu)", szPath, GetLastError());
        Open(szPath, TRUE);
        return 0;
    }
    return Open(szPath, TRUE);
}

int CPackStore::Upgrade()
{
    if (m_header.dwVersion >= kVersionCurrent)
        return 1;
    if (!IsOpen())
        return 0;
    char szPath[MAX_PATH], szBak[MAX_PATH + 8], szIdx[MAX_PATH + 8];
    strcpy(szPath, m_szPath);
    snprintf(szBak, sizeof(szBak), "%s.bak", szPath);
    snprintf(szIdx, sizeof(szIdx), "%s.idx", szPath);
    if (!RewriteTo(szBak))
        return 0;
    Close();
    // The ".idx" file beside the package goes before the replacement. If it cannot be deleted, the
    // version 1 package is still in place and is opened again.
    if (GetFileAttributesA(szIdx) != INVALID_FILE_ATTRIBUTES && !DeleteFileA(szIdx)) {
        theLog.WriteLine("[CPackStore::Upgrade] cannot delete %s", szIdx);
        Open(szPath, TRUE);
        return 0;
    }
    if (!MoveFileExA(szBak, szPath, MOVEFILE_REPLACE_EXISTING)) {
        theLog.WriteLine("[CPackStore::Upgrade] cannot replace %s (%lu)", szPath, GetLastError());
        Open(szPath, TRUE);
        return 0;
    }
    // The path now holds the current version, so this open can be writable where version 1 was
    // forced to read-only.
    return Open(szPath, TRUE);
}
