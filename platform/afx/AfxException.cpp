/*
 * Turns failures into exception objects and those objects into readable text. The AfxThrow
 * functions allocate an exception on the heap and throw its pointer, so whoever catches it owns it
 * until Delete. Win32 error codes pass through OsErrorToException, which folds them into the few
 * causes of CFileException, while the original code travels along for the message. ReportError
 * gets its text from the virtual GetErrorMessage, so a derived class changes the message box by
 * overriding that one method.
 */
#include "AfxException.h"

#include <stdio.h>

IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CMemoryException, CException)
IMPLEMENT_DYNAMIC(CNotSupportedException, CException)
IMPLEMENT_DYNAMIC(CResourceException, CException)
IMPLEMENT_DYNAMIC(CUserException, CException)
IMPLEMENT_DYNAMIC(CFileException, CException)

namespace {

// Common end of the GetErrorMessage overrides. The help context is cleared even when no text can
// be delivered; a null or zero-sized buffer gives FALSE. lstrcpynA counts the terminator, so a
// buffer of 8 receives the 7 characters "Out of " and the null.
BOOL CopyMessage(LPCSTR pszText, LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext)
{
    if (pnHelpContext)
        *pnHelpContext = 0;
    if (!lpszError || nMaxError == 0)
        return FALSE;
    lstrcpynA(lpszError, pszText, (int)nMaxError);
    return TRUE;
}

}  // namespace

void CException::Delete()
{
    // The flag must be FALSE for an exception that was not made with new, such as one on the
    // stack. Once the object is deleted, the caller's pointer is dead.
    if (m_bAutoDelete)
        delete this;
}

BOOL CException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext)
{
    if (pnHelpContext)
        *pnHelpContext = 0;
    // Leaves a terminated, empty string for a caller that ignores the FALSE. CUserException
    // inherits this version.
    if (lpszError && nMaxError)
        lpszError[0] = 0;
    return FALSE;
}

int CException::ReportError(UINT nType, UINT nMessageID)
{
    char szMessage[512];
    // The text is chosen in three steps: the exception's own, then string resource nMessageID,
    // then the fixed sentence. An ID of 0 skips the resource.
    if (!GetErrorMessage(szMessage, sizeof(szMessage))) {
        CString strMessage;
        if (nMessageID == 0 || !strMessage.LoadString(nMessageID))
            strMessage = "An unknown error occurred.";
        lstrcpynA(szMessage, strMessage, sizeof(szMessage));
    }
    return MessageBoxA(nullptr, szMessage, nullptr, nType);
}

BOOL CMemoryException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext)
{
    return CopyMessage("Out of memory.", lpszError, nMaxError, pnHelpContext);
}

BOOL CNotSupportedException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext)
{
    return CopyMessage("Unsupported operation was attempted.", lpszError, nMaxError, pnHelpContext);
}

BOOL CResourceException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext)
{
    return CopyMessage("A required resource was unavailable.", lpszError, nMaxError, pnHelpContext);
}

BOOL CFileException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext)
{
    // Indexed by m_cause, so the order must match the enum in CFileException: cause 3 is badPath
    // and gives "the path is invalid". A new enum value needs its text at the same position.
    static const char* const s_aCauses[] = {
        "no error", "an unspecified error", "the file was not found", "the path is invalid",
        "too many open files", "access was denied", "the file handle is invalid",
        "the current directory cannot be removed", "the directory is full", "the seek failed",
        "a hardware I/O error", "a sharing violation", "a locking violation", "the disk is full",
        "the end of the file was reached"};
    // A cause outside the table, negative or too large, is described as generic instead of reading
    // past the array.
    const char* pszCause = (m_cause >= 0 && m_cause < (int)(sizeof(s_aCauses) / sizeof(s_aCauses[0])))
                               ? s_aCauses[m_cause] : s_aCauses[generic];
    char szText[MAX_PATH + 128];
    snprintf(szText, sizeof(szText), "%s: %s (error %d).",
             m_strFileName.IsEmpty() ? "(unknown file)" : (LPCSTR)m_strFileName, pszCause, (int)m_lOsError);
    return CopyMessage(szText, lpszError, nMaxError, pnHelpContext);
}

int CFileException::OsErrorToException(LONG lOsError)
{
    // Many codes share one cause: ERROR_FILE_EXISTS and ERROR_WRITE_PROTECT both become
    // accessDenied. Code that must tell them apart has to look at m_lOsError.
    switch (lOsError) {
    case NO_ERROR: return none;
    case ERROR_FILE_NOT_FOUND: return fileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_BAD_NETPATH:
    case ERROR_FILENAME_EXCED_RANGE: return badPath;
    case ERROR_TOO_MANY_OPEN_FILES: return tooManyOpenFiles;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
    case ERROR_CANNOT_MAKE: return accessDenied;
    case ERROR_INVALID_HANDLE: return invalidFile;
    case ERROR_CURRENT_DIRECTORY: return removeCurrentDir;
    case ERROR_DIR_NOT_EMPTY: return directoryFull;
    case ERROR_NEGATIVE_SEEK:
    case ERROR_SEEK_ON_DEVICE: return badSeek;
    case ERROR_CRC:
    case ERROR_SEEK:
    case ERROR_SECTOR_NOT_FOUND:
    case ERROR_WRITE_FAULT:
    case ERROR_READ_FAULT:
    case ERROR_GEN_FAILURE: return hardIO;
    case ERROR_SHARING_VIOLATION: return sharingViolation;
    case ERROR_LOCK_VIOLATION:
    case ERROR_LOCK_FAILED: return lockViolation;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return diskFull;
    case ERROR_HANDLE_EOF: return endOfFile;
    default: return generic;
    }
}

void CFileException::ThrowOsError(LONG lOsError, LPCSTR lpszFileName)
{
    // Code 0 means success, and the function then returns normally.
    if (lOsError != 0)
        AfxThrowFileException(OsErrorToException(lOsError), lOsError, lpszFileName);
}

void AFXAPI AfxThrowMemoryException()
{
    throw new CMemoryException;
}

void AFXAPI AfxThrowNotSupportedException()
{
    throw new CNotSupportedException;
}

void AFXAPI AfxThrowResourceException()
{
    throw new CResourceException;
}

void AFXAPI AfxThrowUserException()
{
    throw new CUserException;
}

void AFXAPI AfxThrowFileException(int cause, LONG lOsError, LPCSTR lpszFileName)
{
    throw new CFileException(cause, lOsError, lpszFileName);
}
