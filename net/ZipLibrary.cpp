/*
 * Loads a compression DLL on first use and forwards compress and uncompress calls to it. Both
 * calls go through Bind, which loads the module and finds its two functions under a lock, then
 * publishes them with an interlocked flag so that later calls skip the lock. The module stays
 * loaded until the object is destroyed, so no call may be running by then.
 */
#include "ZipLibrary.h"

#include "LogFile.h"

static_assert(sizeof(ULONG) == 4, "the library's lengths are 32-bit");

CZipLibrary::CZipLibrary(LPCSTR pszFileName)
    : m_hModule(nullptr), m_bFailed(FALSE), m_nBound(0), m_pfnCompress(nullptr), m_pfnUncompress(nullptr)
{
    // Only the name is stored here, cut to the buffer and closed with a zero; loading waits for
    // Bind.
    lstrcpynA(m_szFileName, pszFileName ? pszFileName : "", sizeof(m_szFileName));
    InitializeCriticalSection(&m_cs);
}

CZipLibrary::~CZipLibrary()
{
    if (m_hModule)
        FreeLibrary(m_hModule);
    DeleteCriticalSection(&m_cs);
}

CZipLibrary& CZipLibrary::Default()
{
    static CZipLibrary s_library("QVZip.dll");
    return s_library;
}

BOOL CZipLibrary::Bind()
{
    // Once bound the pointers never change again: no lock needed to use them.
    if (InterlockedCompareExchange(&m_nBound, 0, 0))
        return TRUE;
    EnterCriticalSection(&m_cs);
    BOOL bBound = FALSE;
    // Another thread may have finished binding while this one waited for the lock.
    if (m_hModule) {
        bBound = TRUE;
    } else if (!m_bFailed) {
        m_hModule = LoadLibraryA(m_szFileName);
        if (!m_hModule) {
            theLog.WriteLine("[CZipLibrary::Bind] cannot load %s (error %u)", m_szFileName, (unsigned)GetLastError());
        } else {
            m_pfnCompress = reinterpret_cast<PFN_ZIP>(GetProcAddress(m_hModule, "compress"));
            m_pfnUncompress = reinterpret_cast<PFN_ZIP>(GetProcAddress(m_hModule, "uncompress"));
            if (m_pfnCompress && m_pfnUncompress) {
                bBound = TRUE;
            } else {
                theLog.WriteLine("[CZipLibrary::Bind] %s lacks compress or uncompress", m_szFileName);
                // One function without the other is of no use, so the module is released and the
                // fields return to their unbound state.
                FreeLibrary(m_hModule);
                m_hModule = nullptr;
                m_pfnCompress = m_pfnUncompress = nullptr;
            }
        }
        // A failure is remembered: later calls return FALSE without loading or logging again.
        m_bFailed = !bBound;
        // Set last, so a thread that sees the flag without the lock also sees both pointers.
        if (bBound)
            InterlockedExchange(&m_nBound, 1);
    }
    LeaveCriticalSection(&m_cs);
    return bBound;
}

int CZipLibrary::Compress(BYTE* pDest, ULONG* pdwDestLength, const BYTE* pSource, ULONG dwSourceLength)
{
    if (!Bind())
        return ZIP_NOT_BOUND;
    return m_pfnCompress(pDest, pdwDestLength, pSource, dwSourceLength);
}

int CZipLibrary::Uncompress(BYTE* pDest, ULONG* pdwDestLength, const BYTE* pSource, ULONG dwSourceLength)
{
    if (!Bind())
        return ZIP_NOT_BOUND;
    return m_pfnUncompress(pDest, pdwDestLength, pSource, dwSourceLength);
}
