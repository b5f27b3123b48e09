/*
 * Tests, measures, deletes, creates, writes and rotates files and folders through the ANSI Win32
 * calls. DeleteTree calls itself for the contents of a folder, CreatePath makes its folders
 * through CreateOneFolder, and both file writers end in WriteTo. Path scans step by GbkCharLen
 * because the second byte of a GBK character can be 0x5C, the code of a backslash, and must not
 * count as a separator. The functions keep no state between calls.
 */
#include "FileUtil.h"

#include <stdio.h>
#include <string.h>

#include "GbkText.h"
#include "LogFile.h"

BOOL PathExists(LPCSTR pszPath)
{
    return pszPath != nullptr && GetFileAttributesA(pszPath) != INVALID_FILE_ATTRIBUTES;
}

BOOL FileExists(LPCSTR pszPath)
{
    if (pszPath == nullptr)
        return FALSE;
    DWORD dwAttributes = GetFileAttributesA(pszPath);
    return dwAttributes != INVALID_FILE_ATTRIBUTES && !(dwAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

BOOL DeleteTree(LPCSTR pszPath)
{
    if (pszPath == nullptr)
        return FALSE;
    DWORD dwAttributes = GetFileAttributesA(pszPath);
    if (dwAttributes == INVALID_FILE_ATTRIBUTES)
        return FALSE;
    if (!(dwAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        // DeleteFile refuses a read-only file, so that attribute is cleared first and the others
        // stay.
        if (dwAttributes & FILE_ATTRIBUTE_READONLY)
            SetFileAttributesA(pszPath, dwAttributes & ~FILE_ATTRIBUTE_READONLY);
        if (!DeleteFileA(pszPath)) {
            theLog.WriteLine("[DeleteTree] cannot delete %s (%lu)", pszPath, GetLastError());
            return FALSE;
        }
        return TRUE;
    }
    char szPattern[MAX_PATH];
    // snprintf returns the length the full text needs, so 260 or more means the text was cut; a
    // cut path could name something else.
    if (snprintf(szPattern, sizeof(szPattern), "%s\\*.*", pszPath) >= (int)sizeof(szPattern)) {
        theLog.WriteLine("[DeleteTree] path too long: %s", pszPath);
        return FALSE;
    }
    WIN32_FIND_DATAA fd;
    HANDLE hFind = FindFirstFileA(szPattern, &fd);
    if (hFind != INVALID_HANDLE_VALUE) {
        do {
            // Without this test the recursion would re-enter the folder itself or climb to its
            // parent; continue still runs FindNextFileA.
            if (strcmp(fd.cFileName, ".") == 0 || strcmp(fd.cFileName, "..") == 0)
                continue;
            char szChild[MAX_PATH];
            // A child whose path does not fit or that cannot be deleted ends the walk; what was
            // deleted before it stays deleted.
            if (snprintf(szChild, sizeof(szChild), "%s\\%s", pszPath, fd.cFileName) >= (int)sizeof(szChild) ||
                !DeleteTree(szChild)) {
                theLog.WriteLine("[DeleteTree] cannot delete %s\\%s", pszPath, fd.cFileName);
                FindClose(hFind);
                return FALSE;
            }
        } while (FindNextFileA(hFind, &fd));
        // Closed before RemoveDirectoryA, since an open search keeps the folder in use.
        FindClose(hFind);
    }
    if (!RemoveDirectoryA(pszPath)) {
        theLog.WriteLine("[DeleteTree] cannot remove the folder %s (%lu)", pszPath, GetLastError());
        return FALSE;
    }
    return TRUE;
}

// CreateDirectory also fails for a folder that exists, so the attributes decide: an existing
// folder is success, a file of that name is not. INVALID_FILE_ATTRIBUTES has all bits set, the
// directory bit too, and must be ruled out first.
static BOOL CreateOneFolder(LPCSTR pszPath)
{
    if (CreateDirectoryA(pszPath, nullptr))
        return TRUE;
    DWORD dwAttributes = GetFileAttributesA(pszPath);
    return dwAttributes != INVALID_FILE_ATTRIBUTES && (dwAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

BOOL CreatePath(LPCSTR pszPath)
{
    if (pszPath == nullptr || pszPath[0] == '\0')
        return FALSE;
    size_t nLength = strlen(pszPath);
    if (nLength >= MAX_PATH) {
        theLog.WriteLine("[CreatePath] path too long (%u bytes)", (unsigned)nLength);
        return FALSE;
    }
    char szPath[MAX_PATH];
    memcpy(szPath, pszPath, nLength + 1);
    // For C:\a\b the loop creates C:\a and the call after it C:\a\b. For \\srv\share\x the first
    // cut leaves \\srv, a bare server name that cannot be created and passes as bShare.
    for (char* p = szPath; *p; p += GbkCharLen(p)) {
        // Folders along the way; skip the drive ("C:") and the share part of "\\server\share".
        if (*p != '\\' || p == szPath || p[-1] == ':' || p[-1] == '\\')
            continue;
        *p = '\0';
        BOOL bShare = szPath[0] == '\\' && szPath[1] == '\\' && strchr(szPath + 2, '\\') == nullptr;
        BOOL bOk = bShare || CreateOneFolder(szPath);
        *p = '\\';
        if (!bOk) {
            theLog.WriteLine("[CreatePath] cannot create the folders of %s (%lu)", pszPath, GetLastError());
            return FALSE;
        }
    }
    // A trailing separator: the loop above created the last folder already.
    if (szPath[nLength - 1] == '\\' && GbkFindLastChar(szPath, '\\') == szPath + nLength - 1)
        return TRUE;
    if (!CreateOneFolder(szPath)) {
        theLog.WriteLine("[CreatePath] cannot create %s (%lu)", pszPath, GetLastError());
        return FALSE;
    }
    return TRUE;
}

BOOL TrimToDirectory(LPSTR pszPath)
{
    if (pszPath == nullptr)
        return FALSE;
    char* pCut = nullptr;
    // The last separator wins: C:\dir\a.txt becomes C:\dir, and C:\a.txt becomes C: without a
    // backslash.
    for (char* p = pszPath; *p; p += GbkCharLen(p)) {
        if (*p == '\\' || *p == ':')
            pCut = p;
    }
    if (pCut != nullptr)
        *pCut = '\0';
    return TRUE;
}

DWORD GetFileLength(LPCSTR pszPath)
{
    if (pszPath == nullptr)
        return 0;
    // Sharing writes lets the open succeed while another handle, such as WriteTo's, is writing the
    // file.
    HANDLE h = CreateFileA(pszPath, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return 0;
    DWORD dwSize = SetFilePointer(h, 0, nullptr, FILE_END);
    CloseHandle(h);
    return dwSize == INVALID_SET_FILE_POINTER ? 0 : dwSize;
}

static BOOL WriteTo(LPCSTR pszFunction, LPCSTR pszPath, DWORD dwCreation, BOOL bAppend, const void* pData,
                    DWORD dwLength)
{
    // Null data is accepted with length 0, which just creates, truncates or opens the file.
    if (pszPath == nullptr || (pData == nullptr && dwLength > 0))
        return FALSE;
    HANDLE h = CreateFileA(pszPath, GENERIC_WRITE, FILE_SHARE_READ, nullptr, dwCreation, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        theLog.WriteLine("[%s] cannot open %s (%lu)", pszFunction, pszPath, GetLastError());
        return FALSE;
    }
    // OPEN_ALWAYS keeps the old contents but starts at offset 0, so without this move an append
    // would overwrite the beginning.
    if (bAppend)
        SetFilePointer(h, 0, nullptr, FILE_END);
    DWORD dwWritten = 0;
    BOOL bOk = dwLength == 0 || (WriteFile(h, pData, dwLength, &dwWritten, nullptr) && dwWritten == dwLength);
    CloseHandle(h);
    if (!bOk)
        theLog.WriteLine("[%s] short write to %s (%lu of %lu bytes)", pszFunction, pszPath, dwWritten, dwLength);
    return bOk;
}

BOOL WriteWholeFile(LPCSTR pszPath, const void* pData, DWORD dwLength)
{
    return WriteTo("WriteWholeFile", pszPath, CREATE_ALWAYS, FALSE, pData, dwLength);
}

BOOL AppendToFile(LPCSTR pszPath, const void* pData, DWORD dwLength)
{
    return WriteTo("AppendToFile", pszPath, OPEN_ALWAYS, TRUE, pData, dwLength);
}

BOOL RotateLogFiles(LPCSTR pszFileName)
{
    // The suffix takes two more characters: 257 + 2 + the NUL = 260, which is MAX_PATH.
    if (pszFileName == nullptr || pszFileName[0] == '\0' || strlen(pszFileName) > 257) {
        theLog.WriteLine("[RotateLogFiles] the file name must have 1 to 257 characters");
        return FALSE;
    }
    char szOld[MAX_PATH + 8];
    char szNew[MAX_PATH + 8];
    snprintf(szNew, sizeof(szNew), "%s.%d", pszFileName, 9);
    DeleteFileA(szNew);
    // Runs from 8 down because MoveFile does not replace an existing target: each move empties the
    // slot the next one needs. Moves of copies that do not exist yet fail, and that is ignored.
    for (int i = 8; i >= 1; --i) {
        snprintf(szOld, sizeof(szOld), "%s.%d", pszFileName, i);
        snprintf(szNew, sizeof(szNew), "%s.%d", pszFileName, i + 1);
        MoveFileA(szOld, szNew);
    }
    snprintf(szNew, sizeof(szNew), "%s.1", pszFileName);
    return MoveFileA(pszFileName, szNew);
}

LPCSTR GetCommandInterpreter()
{
    OSVERSIONINFOA vi;
    // GetVersionExA needs the structure size set before the call.
    vi.dwOSVersionInfoSize = sizeof(vi);
    if (GetVersionExA(&vi) && vi.dwPlatformId == VER_PLATFORM_WIN32_NT)
        return "CMD";
    return "C:\\COMMAND.COM";
}
