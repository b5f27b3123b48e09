/*
 * Provides path editing, file access, folder walking and the packing of a folder tree into one
 * byte stream and back, all on ANSI paths limited to MAX_PATH. Paths are searched character by
 * character as GBK text, because the second byte of a two-byte character can equal a backslash.
 * PackFolder writes nested lists of marked entries, each closed by an end mark, and UnpackFolder
 * reads the same layout after one leading byte that tells whether the list is compressed.
 * Functions that edit a path work in the caller's buffer, and blocks returned by ReadFileRange
 * belong to the caller.
 */
#include "FileSystem.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "CompressLibrary.h"
#include "GbkText.h"
#include "LogFile.h"
#include "StrInPlace.h"

// Yields the folder of the running executable without a trailing backslash. The buffer must hold
// MAX_PATH characters, and it is set to an empty string when the lookup fails.
BOOL GetProgramFolder(LPSTR pszBuffer)
{
    if (pszBuffer == nullptr)
        return FALSE;
    char szPath[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, szPath, sizeof(szPath));
    // A result that fills the buffer means the path was cut short, so it is refused rather than
    // used as a wrong folder.
    if (n == 0 || n >= sizeof(szPath)) {
        pszBuffer[0] = '\0';
        return FALSE;
    }
    char* pCut = GbkFindLastChar(szPath, '\\');
    if (pCut != nullptr)
        *pCut = '\0';
    strcpy(pszBuffer, szPath);
    return TRUE;
}

// Completes a relative path in place, based on the program's folder and not the current directory;
// the buffer must hold MAX_PATH characters. A path that starts with a backslash or has a colon as
// its second character stays as it is and counts as success. On failure the text is unchanged.
int MakeFullPath(LPSTR pszPath)
{
    if (pszPath == nullptr)
        return 0;
    if (pszPath[0] == '\\' || (pszPath[0] != '\0' && pszPath[1] == ':'))
        return 1;
    char szFolder[MAX_PATH];
    if (!GetProgramFolder(szFolder))
        return 0;
    // The result is built apart because pszPath is also an input, and the larger buffer lets the
    // length be checked before anything is overwritten.
    char szFull[MAX_PATH * 2];
    int n = snprintf(szFull, sizeof(szFull), "%s\\%s", szFolder, pszPath);
    if (n >= MAX_PATH) {
        theLog.WriteLine("[MakeFullPath] path too long: %s", pszPath);
        return 0;
    }
    strcpy(pszPath, szFull);
    return 1;
}

// Null selects the program's folder. If the drive change works and the folder change then fails,
// the process stays on the new drive.
int ChangeToFolder(LPCSTR pszPath)
{
    char szFolder[MAX_PATH];
    if (pszPath == nullptr) {
        if (!GetProgramFolder(szFolder))
            return 0;
        pszPath = szFolder;
    }
    if (pszPath[0] != '\0' && pszPath[1] == ':') {
        char szDrive[3] = { pszPath[0], ':', '\0' };
        if (!SetCurrentDirectoryA(szDrive))
            return 0;
    }
    return SetCurrentDirectoryA(pszPath) ? 1 : 0;
}

// The first '.' of the file name part, or the end of the text.
static char* ExtensionOf(LPSTR pszPath)
{
    // Dots in folder names do not count. Since the first dot of the name is taken,
    // "logs.old\a.tar.gz" yields ".tar.gz".
    char* pName = GbkFindLastChar(pszPath, '\\');
    pName = pName ? pName + 1 : pszPath;
    char* pDot = GbkFindChar(pName, '.');
    return pDot ? pDot : pName + strlen(pName);
}

// Puts the date in front of the extension: in March of a year ending in 07, "run.txt" becomes
// "run0703.txt", and with bDay two more digits follow. The buffer must hold MAX_PATH characters,
// the limit handed to InsertAt.
static int InsertDate(LPSTR pszFileName, BOOL bDay)
{
    if (pszFileName == nullptr)
        return 0;
    SYSTEMTIME st;
    GetLocalTime(&st);
    char szDate[16];
    if (bDay)
        snprintf(szDate, sizeof(szDate), "%02d%02d%02d", st.wYear % 100, st.wMonth, st.wDay);
    else
        snprintf(szDate, sizeof(szDate), "%02d%02d", st.wYear % 100, st.wMonth);
    return InsertAt(pszFileName, MAX_PATH, (int)(ExtensionOf(pszFileName) - pszFileName), szDate);
}

int InsertYearMonth(LPSTR pszFileName)
{
    return InsertDate(pszFileName, FALSE);
}

int InsertYearMonthDay(LPSTR pszFileName)
{
    return InsertDate(pszFileName, TRUE);
}

// Tests by really opening the file for reading. Sharing both read and write lets a file pass that
// another program is writing, if that program shares it too. A folder gives 0, since opening one
// needs a special flag.
int CanOpenFile(LPCSTR pszPath)
{
    if (pszPath == nullptr)
        return 0;
    HANDLE h = CreateFileA(pszPath, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return 0;
    CloseHandle(h);
    return 1;
}

// Reads a part of a file into a malloc block that the caller releases with free. The data begins
// at nRoomFront, leaving space for a header, and a zero byte follows it. A count of 0, or one that
// is too large, means up to the end: 100 bytes read from offset 40 give 60. An offset at or past
// the end returns null, and so does an empty file.
BYTE* ReadFileRange(LPCSTR pszPath, DWORD* pdwRead, int nRoomFront, int nRoomBehind, DWORD dwOffset, DWORD dwCount)
{
    if (pszPath == nullptr || nRoomFront < 0 || nRoomBehind < 0)
        return nullptr;
    HANDLE h = CreateFileA(pszPath, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        theLog.WriteLine("[ReadFileRange] cannot open %s (%lu)", pszPath, GetLastError());
        return nullptr;
    }
    DWORD dwSize = GetFileSize(h, nullptr);
    if (dwSize == INVALID_FILE_SIZE || dwOffset >= dwSize) {
        CloseHandle(h);
        return nullptr;
    }
    DWORD dwLeft = dwSize - dwOffset;
    if (dwCount == 0 || dwCount > dwLeft)
        dwCount = dwLeft;
    // At least one byte is kept behind the data for the closing zero. The sum is made in 64 bits
    // so it cannot wrap, and it allows for the whole file even when only a part is read.
    unsigned long long nBlock = (unsigned long long)(nRoomBehind > 0 ? nRoomBehind : 1) + dwSize + nRoomFront;
    BYTE* pBlock = nBlock <= 0x7FFFFFFF ? (BYTE*)malloc((size_t)nBlock) : nullptr;
    if (pBlock == nullptr) {
        theLog.WriteLine("[ReadFileRange] out of memory for %s", pszPath);
        CloseHandle(h);
        return nullptr;
    }
    DWORD dwRead = 0;
    // The cast to LONG stays positive because the size check above already refused files of 2 GB
    // or more, and the offset lies below the file size.
    BOOL bOk = SetFilePointer(h, (LONG)dwOffset, nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER &&
               ReadFile(h, pBlock + nRoomFront, dwCount, &dwRead, nullptr) && dwRead == dwCount;
    CloseHandle(h);
    if (!bOk) {
        theLog.WriteLine("[ReadFileRange] short read of %s", pszPath);
        free(pBlock);
        return nullptr;
    }
    pBlock[nRoomFront + dwRead] = 0;
    if (pdwRead != nullptr)
        *pdwRead = dwRead;
    return pBlock;
}

// Renames a file to a name made from its own. With bAppend, "a.txt" and ".bak" give "a.txt.bak",
// otherwise "a.bak"; the suffix has to bring its own dot.
BOOL MoveReplacing(LPCSTR pszPath, LPCSTR pszSuffix, BOOL bAppend)
{
    if (pszPath == nullptr || pszSuffix == nullptr)
        return FALSE;
    char szTarget[MAX_PATH];
    if (strlen(pszPath) >= sizeof(szTarget))
        return FALSE;
    strcpy(szTarget, pszPath);
    char* pAt = bAppend ? szTarget + strlen(szTarget) : ExtensionOf(szTarget);
    if ((size_t)(pAt - szTarget) + strlen(pszSuffix) >= sizeof(szTarget)) {
        theLog.WriteLine("[MoveReplacing] target path too long: %s", pszPath);
        return FALSE;
    }
    strcpy(pAt, pszSuffix);
    // MoveFileA refuses an existing target, so that goes first. The result is ignored because
    // usually there may be nothing to delete.
    DeleteFileA(szTarget);
    return MoveFileA(pszPath, szTarget);
}

// Existing content is kept and the position is at the start, so a caller that writes shorter data
// must cut the rest with SetEndOfFile. The caller closes the handle; failure is
// INVALID_HANDLE_VALUE, not null.
HANDLE OpenOrCreateFile(LPCSTR pszPath)
{
    if (pszPath == nullptr)
        return INVALID_HANDLE_VALUE;
    const DWORD dwAccess = GENERIC_READ | GENERIC_WRITE;
    HANDLE h = CreateFileA(pszPath, dwAccess, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE)
        return h;
    DWORD dwError = GetLastError();
    // Only a missing folder is worth a second try: the folder part is created and the open
    // repeated once. Other errors, such as denied access, go straight to the log.
    if (dwError == ERROR_PATH_NOT_FOUND) {
        char szFolder[MAX_PATH];
        lstrcpynA(szFolder, pszPath, sizeof(szFolder));
        if (CutLastPathPart(szFolder) && CreatePath(szFolder))
            h = CreateFileA(pszPath, dwAccess, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    if (h == INVALID_HANDLE_VALUE)
        theLog.WriteLine("[OpenOrCreateFile] cannot open or create %s (%lu)", pszPath, GetLastError());
    return h;
}

// Removes the last backslash and what follows, so "C:\a\b" becomes "C:\a". Text without a
// backslash is left alone and gives 0.
int CutLastPathPart(LPSTR pszPath)
{
    if (pszPath == nullptr || pszPath[0] == '\0')
        return 0;
    char* pCut = GbkFindLastChar(pszPath, '\\');
    if (pCut == nullptr)
        return 0;
    *pCut = '\0';
    return 1;
}

// The result points into the caller's string and lives as long as it does; a path ending in a
// backslash gives an empty name.
LPCSTR GetFileNamePart(LPCSTR pszPath)
{
    if (pszPath == nullptr)
        return nullptr;
    const char* pCut = GbkFindLastChar(pszPath, '\\');
    return pCut ? pCut + 1 : pszPath;
}

int IsFolder(LPCSTR pszPath)
{
    if (pszPath == nullptr)
        return 0;
    DWORD dw = GetFileAttributesA(pszPath);
    return (dw != INVALID_FILE_ATTRIBUTES && (dw & FILE_ATTRIBUTE_DIRECTORY)) ? 1 : 0;
}

static BOOL EndsWithBackslash(LPCSTR pszPath)
{
    size_t n = strlen(pszPath);
    // Looking at the last byte alone would mistake the second half of a GBK character for a
    // backslash.
    return n > 0 && GbkFindLastChar(pszPath, '\\') == pszPath + n - 1;
}

// Null, empty text and an existing backslash count as success with nothing to do. 0 means no room:
// a length of 258 still fits with the backslash and the NUL, 259 does not.
int AddTrailingBackslash(LPSTR pszPath)
{
    if (pszPath == nullptr || pszPath[0] == '\0' || EndsWithBackslash(pszPath))
        return 1;
    size_t n = strlen(pszPath);
    if (n + 2 > MAX_PATH)
        return 0;
    pszPath[n] = '\\';
    pszPath[n + 1] = '\0';
    return 1;
}

void StripTrailingBackslash(LPSTR pszPath)
{
    if (pszPath != nullptr && EndsWithBackslash(pszPath))
        pszPath[strlen(pszPath) - 1] = '\0';
}

// -1: stopped by the callback; 0: failed; 1: done.
static int Walk(LPCSTR pszFolder, WalkFolderCallback pfnCallback, LPCSTR pszPattern, void* pContext, BOOL bRecurse)
{
    char szPattern[MAX_PATH];
    WIN32_FIND_DATAA fd;
    // Subfolders are finished before the files of this folder. They are listed with "*" in a
    // search of their own, so the caller's pattern filters files without hiding folders.
    if (bRecurse) {
        if (snprintf(szPattern, sizeof(szPattern), "%s\\*", pszFolder) >= (int)sizeof(szPattern))
            return 0;
        HANDLE hFind = FindFirstFileA(szPattern, &fd);
        if (hFind != INVALID_HANDLE_VALUE) {
            do {
                // Skipping names that start with a dot avoids endless descent through "." and
                // "..", and also leaves out folders such as ".cache".
                if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || fd.cFileName[0] == '.')
                    continue;
                char szChild[MAX_PATH];
                // Stays 0 when the child path is too long, which ends the whole walk as failed
                // instead of silently missing a branch.
                int nResult = 0;
                if (snprintf(szChild, sizeof(szChild), "%s\\%s", pszFolder, fd.cFileName) < (int)sizeof(szChild))
                    nResult = Walk(szChild, pfnCallback, pszPattern, pContext, TRUE);
                // Both a stop and a failure pass up through all levels, and each level closes its
                // own search handle on the way.
                if (nResult <= 0) {
                    FindClose(hFind);
                    return nResult;
                }
            } while (FindNextFileA(hFind, &fd));
            FindClose(hFind);
        }
    }
    if (snprintf(szPattern, sizeof(szPattern), "%s\\%s", pszFolder, pszPattern ? pszPattern : "*") >=
        (int)sizeof(szPattern))
        return 0;
    HANDLE hFind = FindFirstFileA(szPattern, &fd);
    // No matching file is a normal outcome, not a failure.
    if (hFind == INVALID_HANDLE_VALUE)
        return 1;
    int nResult = 1;
    do {
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            continue;
        // The callback receives the folder without a trailing backslash and must join it with the
        // file name itself; returning 0 stops the walk.
        if (pfnCallback != nullptr && pfnCallback(pszFolder, &fd, pContext) == 0) {
            nResult = -1;
            break;
        }
    } while (FindNextFileA(hFind, &fd));
    FindClose(hFind);
    return nResult;
}

// A stop by the callback also returns 1, so a caller that needs to tell it from a complete walk
// has to record it through pContext.
int WalkFolder(LPCSTR pszFolder, WalkFolderCallback pfnCallback, LPCSTR pszPattern, void* pContext, BOOL bRecurse)
{
    if (pszFolder == nullptr || strlen(pszFolder) >= MAX_PATH)
        return 0;
    char szFolder[MAX_PATH];
    strcpy(szFolder, pszFolder);
    StripTrailingBackslash(szFolder);
    if (!IsFolder(szFolder))
        return 0;
    return Walk(szFolder, pfnCallback, pszPattern, pContext, bRecurse) != 0 ? 1 : 0;
}

int GetFileChecksum(LPCSTR pszPath, DWORD* pdwChecksum)
{
    DWORD dwRead = 0;
    DWORD dwSize = GetFileLength(pszPath);
    // Length 0 is settled here because ReadFileRange returns null for an empty file. Opening it
    // tells an empty file, whose checksum is set to 0, from one that cannot be read.
    if (dwSize == 0) {
        if (!CanOpenFile(pszPath))
            return 0;
        if (pdwChecksum != nullptr)
            *pdwChecksum = 0;
        return 1;
    }
    BYTE* pData = ReadFileRange(pszPath, &dwRead, 0, 0, 0, 0);
    if (pData == nullptr)
        return 0;
    if (pdwChecksum != nullptr)
        *pdwChecksum = HashBlock(pData, (int)dwRead);
    free(pData);
    return 1;
}

// Writes one folder level: a file is its mark, name with NUL, four length bytes and data; a folder
// is its mark, name and nested list. Counting makes the same walk but only adds sizes to *pnUsed,
// which the caller must set beforehand. A 10-byte "a.txt" counts 1 + 6 + 4 + 10 = 21, an empty
// folder "b" 1 + 2 + 1 = 4, and the outer end mark makes 26.
static int PackList(LPCSTR pszFolder, BYTE** ppBuffer, int* pnUsed, int* pnCapacity, BOOL bCountOnly)
{
    const int kGrow = 1024;
    char szPattern[MAX_PATH];
    if (snprintf(szPattern, sizeof(szPattern), "%s\\*", pszFolder) >= (int)sizeof(szPattern))
        return 0;
    WIN32_FIND_DATAA fd;
    HANDLE hFind = FindFirstFileA(szPattern, &fd);
    if (hFind != INVALID_HANDLE_VALUE) {
        int nResult = 1;
        do {
            if (strcmp(fd.cFileName, ".") == 0 || strcmp(fd.cFileName, "..") == 0)
                continue;
            char szChild[MAX_PATH];
            if (snprintf(szChild, sizeof(szChild), "%s\\%s", pszFolder, fd.cFileName) >= (int)sizeof(szChild)) {
                nResult = 0;
                break;
            }
            int nName = (int)strlen(fd.cFileName) + 1;
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                if (bCountOnly)
                    *pnUsed += 1 + nName;
                else if (!AppendPieces2(ppBuffer, pnUsed, pnCapacity, &kPackFolder, 1, fd.cFileName, -1, kGrow))
                    nResult = 0;
                // The nested call adds the end mark of the subfolder, so nothing more is written
                // for it here.
                if (nResult)
                    nResult = PackList(szChild, ppBuffer, pnUsed, pnCapacity, bCountOnly);
            } else if (bCountOnly) {
                *pnUsed += 1 + nName + 4 + (int)fd.nFileSizeLow;
            } else {
                DWORD dwRead = 0;
                BYTE* pData = nullptr;
                // An empty file is not read, since a null result would look like a failure; it is
                // stored with length 0 and no data.
                if (fd.nFileSizeLow > 0 && (pData = ReadFileRange(szChild, &dwRead, 0, 0, 0, 0)) == nullptr) {
                    nResult = 0;
                } else {
                    BYTE length[4];
                    // The length is the number of bytes really read, lowest byte first whatever
                    // the machine: 300 becomes 44, 1, 0, 0. UnpackList puts it together in the
                    // same order.
                    for (int i = 0; i < 4; ++i)
                        length[i] = (BYTE)(dwRead >> (8 * i));
                    nResult = AppendPieces4(ppBuffer, pnUsed, pnCapacity, &kPackFile, 1, fd.cFileName, -1, length, 4,
                                            pData, (int)dwRead, kGrow);
                    free(pData);
                }
            }
        } while (nResult && FindNextFileA(hFind, &fd));
        FindClose(hFind);
        // What was appended before the failure is not taken back; the buffer remains the caller's
        // to release.
        if (!nResult) {
            theLog.WriteLine("[PackFolder] cannot pack %s", pszFolder);
            return 0;
        }
    }
    if (bCountOnly) {
        *pnUsed += 1;
        return 1;
    }
    return AppendPieces1(ppBuffer, pnUsed, pnCapacity, &kPackEnd, 1, kGrow);
}

// Packs the contents of the folder without its own name, so they can be unpacked under another
// one. The leading byte that UnpackFolder expects is not written here and must be put before the
// list by the caller.
int PackFolder(LPCSTR pszFolder, BYTE** ppBuffer, int* pnUsed, int* pnCapacity, BOOL bCountOnly)
{
    if (pszFolder == nullptr || pnUsed == nullptr || (!bCountOnly && (ppBuffer == nullptr || pnCapacity == nullptr)))
        return 0;
    char szFolder[MAX_PATH];
    if (strlen(pszFolder) >= sizeof(szFolder))
        return 0;
    strcpy(szFolder, pszFolder);
    StripTrailingBackslash(szFolder);
    if (!IsFolder(szFolder)) {
        theLog.WriteLine("[PackFolder] %s is not a folder", pszFolder);
        return 0;
    }
    return PackList(szFolder, ppBuffer, pnUsed, pnCapacity, bCountOnly);
}

namespace {

// A name from a packed stream must stay inside its folder.
bool IsSafeName(const char* pszName)
{
    // Any name containing ".." is refused, even a harmless "a..b", which keeps the test simple.
    if (pszName[0] == '\0' || strcmp(pszName, ".") == 0 || strstr(pszName, "..") != nullptr)
        return false;
    // Stepping by whole characters keeps a two-byte character whose second byte equals a separator
    // from being refused.
    for (const char* p = pszName; *p; p += GbkCharLen(p)) {
        if (GbkCharLen(p) == 1 && (*p == '\\' || *p == '/' || *p == ':'))
            return false;
    }
    return true;
}

// The NUL-terminated name at p within [p, pEnd); null when it runs past the end.
const char* ReadName(const BYTE*& p, const BYTE* pEnd)
{
    // The search is bounded by the end of the block, so a missing NUL cannot lead beyond it. On
    // success p moves past the NUL, and the name stays inside the block without being copied.
    const BYTE* pNul = (const BYTE*)memchr(p, 0, (size_t)(pEnd - p));
    if (pNul == nullptr)
        return nullptr;
    const char* pszName = (const char*)p;
    p = pNul + 1;
    return pszName;
}

// The read position is a reference shared by all levels: after a nested list, the parent goes on
// right behind that list's end mark. A list that runs out without one fails. Files written before
// a failure remain on disk.
int UnpackList(LPCSTR pszFolder, const BYTE*& p, const BYTE* pEnd)
{
    while (p < pEnd) {
        BYTE marker = *p++;
        if (marker == kPackEnd)
            return 1;
        if (marker != kPackFile && marker != kPackFolder) {
            theLog.WriteLine("[UnpackFolder] unknown marker %u in %s", marker, pszFolder);
            return 0;
        }
        const char* pszName = ReadName(p, pEnd);
        if (pszName == nullptr || !IsSafeName(pszName)) {
            theLog.WriteLine("[UnpackFolder] refused a name in %s", pszFolder);
            return 0;
        }
        char szPath[MAX_PATH];
        if (snprintf(szPath, sizeof(szPath), "%s\\%s", pszFolder, pszName) >= (int)sizeof(szPath)) {
            theLog.WriteLine("[UnpackFolder] path too long in %s", pszFolder);
            return 0;
        }
        if (marker == kPackFolder) {
            if (!CreatePath(szPath) || !UnpackList(szPath, p, pEnd))
                return 0;
            continue;
        }
        if (pEnd - p < 4) {
            theLog.WriteLine("[UnpackFolder] truncated length of %s", szPath);
            return 0;
        }
        DWORD dwLength = (DWORD)p[0] | (DWORD)p[1] << 8 | (DWORD)p[2] << 16 | (DWORD)p[3] << 24;
        p += 4;
        // Comparing with the bytes left, rather than adding the length to p, avoids an overflow
        // with a huge length.
        if (dwLength > (DWORD)(pEnd - p)) {
            theLog.WriteLine("[UnpackFolder] %s runs past the end of the block", szPath);
            return 0;
        }
        HANDLE h = OpenOrCreateFile(szPath);
        if (h == INVALID_HANDLE_VALUE)
            return 0;
        DWORD dwWritten = 0;
        // An existing file keeps its old content when opened, so the end is set after writing;
        // otherwise 20 new bytes over an old 50 would leave 30 stale ones. An empty file skips the
        // write but is still cut to nothing.
        BOOL bOk = (dwLength == 0 || (WriteFile(h, p, dwLength, &dwWritten, nullptr) && dwWritten == dwLength)) &&
                   SetEndOfFile(h);
        CloseHandle(h);
        if (!bOk) {
            theLog.WriteLine("[UnpackFolder] cannot write %s", szPath);
            return 0;
        }
        p += dwLength;
    }
    theLog.WriteLine("[UnpackFolder] the list of %s has no end", pszFolder);
    return 0;
}

} // namespace

// The first byte selects the form: kPackPlainBlock means the list follows as it is, any other
// value that it must be uncompressed first. Bytes behind the outermost end mark are ignored.
int UnpackFolder(LPCSTR pszTarget, const BYTE* pBlock, int nLength)
{
    if (pszTarget == nullptr || pBlock == nullptr || nLength < 1)
        return 0;
    char szTarget[MAX_PATH];
    if (strlen(pszTarget) >= sizeof(szTarget))
        return 0;
    strcpy(szTarget, pszTarget);
    StripTrailingBackslash(szTarget);
    const BYTE* pStream = pBlock + 1;
    int nStream = nLength - 1;
    BYTE* pUncompressed = nullptr;
    if (pBlock[0] != kPackPlainBlock) {
        // nStream goes in as the compressed length and is used afterwards as the length of the
        // uncompressed list.
        pUncompressed = UncompressBlock(pBlock + 1, &nStream);
        if (pUncompressed == nullptr)
            return 0;
        pStream = pUncompressed;
    }
    if (!CreatePath(szTarget)) {
        // For a plain block the pointer is still null, which free accepts, so both forms share the
        // same clean-up.
        free(pUncompressed);
        return 0;
    }
    const BYTE* p = pStream;
    int nResult = UnpackList(szTarget, p, pStream + nStream);
    free(pUncompressed);
    return nResult;
}
