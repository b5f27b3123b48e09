/*
 * Wraps one Win32 file handle together with the path it was opened by. Open translates the
 * framework's flag bits into CreateFileA arguments and, on success, makes the object the owner of
 * the handle. The operations then work on that handle and its file pointer, and failures of their
 * Win32 calls go through ThrowLastError, which adds the path to the exception. Close and Abort
 * both return the object to the unopened state, after which Open may be called again.
 */
#include "AfxFile.h"

IMPLEMENT_DYNAMIC(CFile, CObject)

const HANDLE CFile::hFileNull = INVALID_HANDLE_VALUE;

CFile::CFile() : m_hFile(INVALID_HANDLE_VALUE), m_bCloseOnDelete(FALSE) {}

// Wraps a handle without taking it over: the destructor leaves it open. An explicit Close or Abort
// still closes it.
CFile::CFile(HANDLE hFile) : m_hFile(hFile), m_bCloseOnDelete(FALSE) {}

CFile::CFile(LPCSTR lpszFileName, UINT nOpenFlags) : CFile()
{
    // Allocated before the attempt so that Open can fill it in. On failure it goes to the catcher,
    // who deletes it; on success it is deleted here.
    CFileException* pError = new CFileException;
    if (!Open(lpszFileName, nOpenFlags, pError))
        throw pError;
    pError->Delete();
}

CFile::~CFile()
{
    // Abort rather than Close, because Close can throw and a destructor must not.
    if (m_hFile != INVALID_HANDLE_VALUE && m_bCloseOnDelete)
        Abort();
}

BOOL CFile::Open(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError)
{
    // The file already open stays open and untouched; the caller must Close it first.
    if (m_hFile != INVALID_HANDLE_VALUE) {
        AfxLog("[CFile::Open] a file is already open (%s)", (LPCSTR)m_strFileName);
        if (pError) {
            pError->m_cause = CFileException::generic;
            pError->m_lOsError = ERROR_INVALID_HANDLE;
            pError->m_strFileName = lpszFileName;
        }
        return FALSE;
    }
    if (!lpszFileName || !lpszFileName[0]) {
        if (pError) {
            pError->m_cause = CFileException::badPath;
            pError->m_lOsError = ERROR_INVALID_NAME;
            pError->m_strFileName.Empty();
        }
        return FALSE;
    }
    nOpenFlags &= ~(UINT)typeBinary;
    m_strFileName = lpszFileName;

    DWORD dwAccess = 0;
    // The low two bits choose the access and bits 0x70 the sharing. For example, modeReadWrite |
    // shareDenyWrite is 0x22: 2 asks for read and write, 0x20 lets others only read. The undefined
    // access value 3 opens for reading.
    switch (nOpenFlags & 3) {
    case modeRead: dwAccess = GENERIC_READ; break;
    case modeWrite: dwAccess = GENERIC_WRITE; break;
    case modeReadWrite: dwAccess = GENERIC_READ | GENERIC_WRITE; break;
    default: dwAccess = GENERIC_READ; break;
    }
    DWORD dwShare = 0;
    switch (nOpenFlags & 0x70) {
    case shareCompat:
    case shareExclusive: dwShare = 0; break;
    case shareDenyWrite: dwShare = FILE_SHARE_READ; break;
    case shareDenyRead: dwShare = FILE_SHARE_WRITE; break;
    case shareDenyNone: dwShare = FILE_SHARE_READ | FILE_SHARE_WRITE; break;
    default: break;
    }
    // The handle can be inherited by child processes unless modeNoInherit is given.
    SECURITY_ATTRIBUTES sa = {sizeof(sa), nullptr, (nOpenFlags & modeNoInherit) == 0};
    DWORD dwCreate;
    // modeCreate alone empties an existing file; adding modeNoTruncate keeps its contents. Without
    // modeCreate the file must exist, and modeNoTruncate has no effect.
    if (nOpenFlags & modeCreate)
        dwCreate = (nOpenFlags & modeNoTruncate) ? OPEN_ALWAYS : CREATE_ALWAYS;
    else
        dwCreate = OPEN_EXISTING;

    // A read-only file is never opened for writing, as on Windows (the host may allow it when the
    // program runs with full rights).
    HANDLE hFile = INVALID_HANDLE_VALUE;
    // Looked up only when writing is wanted. A file that does not exist yet has no attributes and
    // goes on to CreateFileA. The refusal sets the last error itself so that the failure branch
    // below handles both cases alike.
    DWORD dwAttributes = (dwAccess & GENERIC_WRITE) ? GetFileAttributesA(lpszFileName) : INVALID_FILE_ATTRIBUTES;
    if (dwAttributes != INVALID_FILE_ATTRIBUTES && (dwAttributes & FILE_ATTRIBUTE_READONLY) &&
        !(dwAttributes & FILE_ATTRIBUTE_DIRECTORY))
        SetLastError(ERROR_ACCESS_DENIED);
    else
        hFile = CreateFileA(lpszFileName, dwAccess, dwShare, &sa, dwCreate, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile == INVALID_HANDLE_VALUE) {
        // Read at once, since later calls may overwrite the thread's last error.
        DWORD dwError = GetLastError();
        if (pError) {
            pError->m_lOsError = (LONG)dwError;
            pError->m_cause = CFileException::OsErrorToException((LONG)dwError);
            pError->m_strFileName = lpszFileName;
        }
        m_strFileName.Empty();
        return FALSE;
    }
    m_hFile = hFile;
    m_bCloseOnDelete = TRUE;
    return TRUE;
}

void CFile::ThrowLastError() const
{
    // Must run straight after the failed call, before anything else changes the last error. A last
    // error of 0 is replaced so that the exception still carries an error code.
    LONG lError = GetLastError() ? (LONG)GetLastError() : ERROR_INVALID_HANDLE;
    AfxThrowFileException(CFileException::OsErrorToException(lError), lError, m_strFileName);
}

void CFile::Close()
{
    BOOL bError = FALSE;
    if (m_hFile != INVALID_HANDLE_VALUE)
        bError = !CloseHandle(m_hFile);
    // Reset before any throw, so the object counts as closed even if CloseHandle failed. The name
    // is emptied only afterwards because the exception needs it.
    m_hFile = INVALID_HANDLE_VALUE;
    m_bCloseOnDelete = FALSE;
    if (bError)
        ThrowLastError();
    m_strFileName.Empty();
}

void CFile::Abort()
{
    if (m_hFile != INVALID_HANDLE_VALUE)
        CloseHandle(m_hFile);
    m_hFile = INVALID_HANDLE_VALUE;
    m_bCloseOnDelete = FALSE;
    m_strFileName.Empty();
}

UINT CFile::Read(void* lpBuf, UINT nCount)
{
    if (nCount == 0)
        return 0;
    DWORD dwRead = 0;
    // Fewer bytes than asked for is not an error: at the end of a file the result is short, and
    // finally 0.
    if (!lpBuf || !ReadFile(m_hFile, lpBuf, nCount, &dwRead, nullptr))
        ThrowLastError();
    return dwRead;
}

void CFile::Write(const void* lpBuf, UINT nCount)
{
    if (nCount == 0)
        return;
    DWORD dwWritten = 0;
    if (!lpBuf || !WriteFile(m_hFile, lpBuf, nCount, &dwWritten, nullptr))
        ThrowLastError();
    // WriteFile can succeed with a short count; that is reported as a full disk.
    if (dwWritten != nCount)
        AfxThrowFileException(CFileException::diskFull, ERROR_DISK_FULL, m_strFileName);
}

ULONGLONG CFile::Seek(LONGLONG lOff, UINT nFrom)
{
    LARGE_INTEGER liMove, liNew;
    liMove.QuadPart = lOff;
    // An unknown nFrom counts from the beginning.
    DWORD dwMethod = nFrom == current ? FILE_CURRENT : (nFrom == end ? FILE_END : FILE_BEGIN);
    if (!SetFilePointerEx(m_hFile, liMove, &liNew, dwMethod))
        ThrowLastError();
    return (ULONGLONG)liNew.QuadPart;
}

ULONGLONG CFile::GetPosition() const
{
    LARGE_INTEGER liZero, liPos;
    liZero.QuadPart = 0;
    // Moving by zero from the current position changes nothing but returns the position.
    if (!SetFilePointerEx(m_hFile, liZero, &liPos, FILE_CURRENT))
        ThrowLastError();
    return (ULONGLONG)liPos.QuadPart;
}

ULONGLONG CFile::GetLength() const
{
    LARGE_INTEGER liSize;
    if (!GetFileSizeEx(m_hFile, &liSize))
        ThrowLastError();
    return (ULONGLONG)liSize.QuadPart;
}

void CFile::SetLength(ULONGLONG dwNewLen)
{
    // SetEndOfFile cuts or extends at the file pointer, so the seek must come first. The pointer
    // is left at the new end, not where it was before.
    Seek((LONGLONG)dwNewLen, begin);
    if (!SetEndOfFile(m_hFile))
        ThrowLastError();
}

void CFile::Flush()
{
    if (m_hFile != INVALID_HANDLE_VALUE && !FlushFileBuffers(m_hFile))
        ThrowLastError();
}

void CFile::LockRange(ULONGLONG dwPos, ULONGLONG dwCount)
{
    // LockFile takes each 64-bit value as two halves: position 0x100000010 becomes low 0x10 and
    // high 1.
    if (!LockFile(m_hFile, (DWORD)dwPos, (DWORD)(dwPos >> 32), (DWORD)dwCount, (DWORD)(dwCount >> 32)))
        ThrowLastError();
}

void CFile::UnlockRange(ULONGLONG dwPos, ULONGLONG dwCount)
{
    if (!UnlockFile(m_hFile, (DWORD)dwPos, (DWORD)(dwPos >> 32), (DWORD)dwCount, (DWORD)(dwCount >> 32)))
        ThrowLastError();
}

CString CFile::GetFileName() const
{
    int nSlash = -1;
    for (int i = 0; i < m_strFileName.GetLength(); i++) {
        char ch = m_strFileName[i];
        // In a double-byte code page the second byte of a character can equal a backslash, so only
        // a match on a character boundary counts. "C:\data\a.txt" ends with nSlash 7 and gives
        // "a.txt"; without a separator, -1 + 1 keeps the whole name.
        if (ch == '\\' || ch == '/' || ch == ':')
            nSlash = m_strFileName.IsCharBoundary(i) ? i : nSlash;
    }
    return m_strFileName.Mid(nSlash + 1);
}

CString CFile::GetFileTitle() const
{
    CString strName = GetFileName();
    // Only the last extension goes: "a.tar.gz" gives "a.tar".
    int nDot = strName.ReverseFind('.');
    return nDot >= 0 ? strName.Left(nDot) : strName;
}

BOOL CFile::GetStatus(CFileStatus& rStatus) const
{
    // Cleared first, so a failure leaves zero times and size, with just the name filled in.
    memset(&rStatus, 0, sizeof(rStatus));
    lstrcpynA(rStatus.m_szFullName, m_strFileName, MAX_PATH);
    BY_HANDLE_FILE_INFORMATION info;
    if (m_hFile == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(m_hFile, &info))
        return FALSE;
    rStatus.m_ctime = info.ftCreationTime;
    rStatus.m_atime = info.ftLastAccessTime;
    rStatus.m_mtime = info.ftLastWriteTime;
    rStatus.m_size = ((ULONGLONG)info.nFileSizeHigh << 32) | info.nFileSizeLow;
    // Keeps only the low eight attribute bits; flags from 0x100 up are dropped.
    rStatus.m_attribute = (BYTE)info.dwFileAttributes;
    return TRUE;
}

BOOL PASCAL CFile::GetStatus(LPCSTR lpszFileName, CFileStatus& rStatus)
{
    memset(&rStatus, 0, sizeof(rStatus));
    if (!lpszFileName)
        return FALSE;
    char* pszFilePart = nullptr;
    // Resolves a relative name against the current directory without needing the file to exist, so
    // the full name can be set even when FALSE is returned below.
    if (!GetFullPathNameA(lpszFileName, MAX_PATH, rStatus.m_szFullName, &pszFilePart)) {
        rStatus.m_szFullName[0] = 0;
        return FALSE;
    }
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(lpszFileName, GetFileExInfoStandard, &data))
        return FALSE;
    rStatus.m_ctime = data.ftCreationTime;
    rStatus.m_atime = data.ftLastAccessTime;
    rStatus.m_mtime = data.ftLastWriteTime;
    rStatus.m_size = ((ULONGLONG)data.nFileSizeHigh << 32) | data.nFileSizeLow;
    rStatus.m_attribute = (BYTE)data.dwFileAttributes;
    return TRUE;
}

void PASCAL CFile::Rename(LPCSTR lpszOldName, LPCSTR lpszNewName)
{
    // A failure is reported under the old name, whichever of the two paths caused it.
    if (!MoveFileA(lpszOldName, lpszNewName))
        CFileException::ThrowOsError((LONG)GetLastError(), lpszOldName);
}

void PASCAL CFile::Remove(LPCSTR lpszFileName)
{
    if (!DeleteFileA(lpszFileName))
        CFileException::ThrowOsError((LONG)GetLastError(), lpszFileName);
}
