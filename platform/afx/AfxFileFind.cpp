/*
 * Walks the files matching a pattern, reading one entry ahead. FindFile fetches the first match
 * into m_next, and each FindNextFile moves it to m_found and fetches the following one. The
 * getters describe m_found, so FindNextFile must be called once before they give anything. Until
 * then, and after Close, they return empty, zero or FALSE.
 */
#include "AfxFileFind.h"

IMPLEMENT_DYNAMIC(CFileFind, CObject)

CFileFind::CFileFind() : m_hFind(INVALID_HANDLE_VALUE), m_bHasFound(FALSE), m_bHasNext(FALSE)
{
    memset(&m_found, 0, sizeof(m_found));
    memset(&m_next, 0, sizeof(m_next));
}

CFileFind::~CFileFind()
{
    Close();
}

void CFileFind::Close()
{
    // Resetting the handle makes a repeated Close harmless, which the destructor and FindFile rely
    // on.
    if (m_hFind != INVALID_HANDLE_VALUE)
        FindClose(m_hFind);
    m_hFind = INVALID_HANDLE_VALUE;
    m_bHasFound = m_bHasNext = FALSE;
    m_strRoot.Empty();
}

BOOL CFileFind::FindFile(LPCSTR pstrName, DWORD)
{
    Close();
    if (!pstrName || !pstrName[0])
        pstrName = "*.*";
    m_hFind = FindFirstFileA(pstrName, &m_next);
    if (m_hFind == INVALID_HANDLE_VALUE)
        return FALSE;
    m_bHasNext = TRUE;

    char szFull[MAX_PATH];
    char* pszFilePart = nullptr;
    DWORD dwLen = GetFullPathNameA(pstrName, MAX_PATH, szFull, &pszFilePart);
    // On failure or a path that is too long szFull holds no usable path; GetFilePath then returns
    // the bare file name.
    if (dwLen == 0 || dwLen >= MAX_PATH) {
        m_strRoot.Empty();
    } else {
        m_strRoot = szFull;
        int nSlash = m_strRoot.ReverseFind('\\');
        if (nSlash >= 0)
            m_strRoot = m_strRoot.Left(nSlash);
        // "C:\*.*" is cut to "C:", which would mean the current directory of that drive, so the
        // backslash is put back. "C:\logs\*.txt" simply becomes "C:\logs".
        if (m_strRoot.GetLength() == 2 && m_strRoot[1] == ':')
            m_strRoot += '\\';
    }
    return TRUE;
}

BOOL CFileFind::FindNextFile()
{
    if (!m_bHasNext) {
        m_bHasFound = FALSE;
        return FALSE;
    }
    m_found = m_next;
    m_bHasFound = TRUE;
    // The result tells whether another match follows, not whether this one is valid. With a single
    // match the first call returns FALSE while m_found holds it, so a loop must use the entry
    // before testing the result.
    m_bHasNext = ::FindNextFileA(m_hFind, &m_next);
    return m_bHasNext;
}

ULONGLONG CFileFind::GetLength() const
{
    return m_bHasFound ? (((ULONGLONG)m_found.nFileSizeHigh << 32) | m_found.nFileSizeLow) : 0;
}

CString CFileFind::GetFileName() const
{
    return m_bHasFound ? CString(m_found.cFileName) : CString();
}

CString CFileFind::GetFilePath() const
{
    if (!m_bHasFound)
        return CString();
    CString strPath = m_strRoot;
    // A drive root already ends in a backslash; other folders need one added.
    if (!strPath.IsEmpty() && strPath[strPath.GetLength() - 1] != '\\')
        strPath += '\\';
    return strPath + m_found.cFileName;
}

CString CFileFind::GetFileTitle() const
{
    CString strName = GetFileName();
    int nDot = strName.ReverseFind('.');
    // A leading dot is not taken as an extension: ".cfg" stays whole.
    return nDot > 0 ? strName.Left(nDot) : strName;
}

CString CFileFind::GetFileURL() const
{
    return m_bHasFound ? "file://" + GetFilePath() : CString();
}

CString CFileFind::GetRoot() const
{
    return m_strRoot;
}

BOOL CFileFind::GetLastWriteTime(FILETIME* pTimeStamp) const
{
    if (!m_bHasFound || !pTimeStamp)
        return FALSE;
    *pTimeStamp = m_found.ftLastWriteTime;
    return TRUE;
}

BOOL CFileFind::GetLastAccessTime(FILETIME* pTimeStamp) const
{
    if (!m_bHasFound || !pTimeStamp)
        return FALSE;
    *pTimeStamp = m_found.ftLastAccessTime;
    return TRUE;
}

BOOL CFileFind::GetCreationTime(FILETIME* pTimeStamp) const
{
    if (!m_bHasFound || !pTimeStamp)
        return FALSE;
    *pTimeStamp = m_found.ftCreationTime;
    return TRUE;
}

BOOL CFileFind::MatchesMask(DWORD dwMask) const
{
    // One shared bit is enough, so a mask of 0 matches nothing.
    return m_bHasFound && (m_found.dwFileAttributes & dwMask) != 0;
}

BOOL CFileFind::IsDots() const
{
    // A recursive search must skip these two entries, or it would descend into the same folder or
    // its parent endlessly.
    return m_bHasFound && IsDirectory() &&
           (strcmp(m_found.cFileName, ".") == 0 || strcmp(m_found.cFileName, "..") == 0);
}
