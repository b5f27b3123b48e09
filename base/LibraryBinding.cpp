/*
 * Loads a helper library on the first Bind and hands out its exports by index afterwards. Bind
 * takes the folder from GetLibraryFolder, so SetLibraryFolder has an effect only on bindings not
 * yet tried. Success is published through m_hModule and failure through m_bFailed, and either one
 * settles the outcome for later calls. GetExport never loads anything: call Bind first.
 */
#include "LibraryBinding.h"

#include <stdio.h>
#include <string.h>

#include "FileSystem.h"
#include "LogFile.h"

static char s_szLibraryFolder[MAX_PATH];

void SetLibraryFolder(LPCSTR pszFolder)
{
    if (pszFolder == nullptr || strlen(pszFolder) >= sizeof(s_szLibraryFolder))
        s_szLibraryFolder[0] = '\0';
    else
        strcpy(s_szLibraryFolder, pszFolder);
}

BOOL GetLibraryFolder(LPSTR pszBuffer, int nSize)
{
    // GetProgramFolder is given no size, so the caller's buffer must hold a full MAX_PATH.
    if (pszBuffer == nullptr || nSize < MAX_PATH)
        return FALSE;
    if (s_szLibraryFolder[0] != '\0') {
        lstrcpynA(pszBuffer, s_szLibraryFolder, nSize);
        return TRUE;
    }
    return GetProgramFolder(pszBuffer);
}

CLibraryBinding::CLibraryBinding(LPCSTR pszFileName, const char* const* ppszExports, int nExports, int nRequired)
    : m_pszFileName(pszFileName), m_ppszExports(ppszExports), m_nExports(nExports), m_nRequired(nRequired),
      m_hModule(nullptr), m_bFailed(FALSE), m_pProcs(new FARPROC[nExports]())
{
    InitializeCriticalSection(&m_cs);
}

CLibraryBinding::~CLibraryBinding()
{
    // The library stays loaded until the process ends: other static objects may still call into it.
    DeleteCriticalSection(&m_cs);
    delete[] m_pProcs;
}

BOOL CLibraryBinding::Bind()
{
    // Tested without the lock: the handle is stored last, so once it is non-null the pointer table
    // is complete.
    if (m_hModule != nullptr)
        return TRUE;
    EnterCriticalSection(&m_cs);
    BOOL bResult = FALSE;
    // Another thread may have finished binding while this one waited for the lock.
    if (m_hModule != nullptr) {
        bResult = TRUE;
    } else if (!m_bFailed) {
        char szFolder[MAX_PATH];
        char szPath[MAX_PATH * 2];
        if (GetLibraryFolder(szFolder, sizeof(szFolder)))
            snprintf(szPath, sizeof(szPath), "%s\\%s", szFolder, m_pszFileName);
        else
            lstrcpynA(szPath, m_pszFileName, sizeof(szPath));
        HMODULE hModule = LoadLibraryA(szPath);
        if (hModule == nullptr) {
            theLog.WriteLine("[CLibraryBinding::Bind] cannot load %s (%lu)", szPath, GetLastError());
        } else {
            bResult = TRUE;
            for (int i = 0; i < m_nExports; ++i) {
                m_pProcs[i] = GetProcAddress(hModule, m_ppszExports[i]);
                // The loop goes on after a missing required export, so the log names each one.
                if (m_pProcs[i] == nullptr && i < m_nRequired) {
                    theLog.WriteLine("[CLibraryBinding::Bind] %s lacks the export %s", szPath, m_ppszExports[i]);
                    bResult = FALSE;
                }
            }
            if (bResult) {
                MemoryBarrier();   // the pointers are filled before the handle says so
                m_hModule = hModule;
            } else {
                FreeLibrary(hModule);
                // Pointers already found lead into the freed library and must not stay in the
                // table.
                for (int i = 0; i < m_nExports; ++i)
                    m_pProcs[i] = nullptr;
            }
        }
        m_bFailed = !bResult;
    }
    LeaveCriticalSection(&m_cs);
    return bResult;
}

FARPROC CLibraryBinding::GetExport(int nIndex) const
{
    if (m_hModule == nullptr || nIndex < 0 || nIndex >= m_nExports)
        return nullptr;
    return m_pProcs[nIndex];
}
