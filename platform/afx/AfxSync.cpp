/*
 * Creates, waits on and releases Win32 synchronisation objects. The event, mutex and semaphore
 * constructors store a handle in m_hObject, which the base Lock waits on and the base destructor
 * closes. CSingleLock forwards to one object and remembers whether it holds it. CMultiLock copies
 * several objects' handles, waits on them in one call and releases through each object's own
 * Unlock. Both keep plain pointers, so the objects must outlive them.
 */
#include "AfxSync.h"

IMPLEMENT_DYNAMIC(CSyncObject, CObject)
IMPLEMENT_DYNAMIC(CCriticalSection, CSyncObject)
IMPLEMENT_DYNAMIC(CEvent, CSyncObject)
IMPLEMENT_DYNAMIC(CMutex, CSyncObject)
IMPLEMENT_DYNAMIC(CSemaphore, CSyncObject)

CSyncObject::CSyncObject(LPCSTR) : m_hObject(nullptr) {}

CSyncObject::~CSyncObject()
{
    // Null for a critical section, which has no handle, and after a failed creation.
    if (m_hObject)
        ::CloseHandle(m_hObject);
}

BOOL CSyncObject::Lock(DWORD dwTimeout)
{
    if (!m_hObject) {
        AfxLog("[CSyncObject::Lock] no object");
        return FALSE;
    }
    DWORD dwRet = ::WaitForSingleObject(m_hObject, dwTimeout);
    // WAIT_ABANDONED means the owning thread ended without releasing the mutex; this wait still
    // took ownership, so it counts as locked. A timeout or failed wait gives FALSE.
    return dwRet == WAIT_OBJECT_0 || dwRet == WAIT_ABANDONED;
}

CCriticalSection::CCriticalSection() : CSyncObject(nullptr)
{
    ::InitializeCriticalSection(&m_sect);
}

CCriticalSection::~CCriticalSection()
{
    ::DeleteCriticalSection(&m_sect);
}

CEvent::CEvent(BOOL bInitiallyOwn, BOOL bManualReset, LPCSTR lpszName, LPSECURITY_ATTRIBUTES lpsaAttribute)
    : CSyncObject(lpszName)
{
    // bInitiallyOwn is passed as the initial state: TRUE creates the event signaled, so a first
    // wait passes at once.
    m_hObject = ::CreateEventA(lpsaAttribute, bManualReset, bInitiallyOwn, lpszName);
    if (!m_hObject)
        AfxLog("[CEvent] CreateEvent failed (%lu)", (unsigned long)GetLastError());
}

CMutex::CMutex(BOOL bInitiallyOwn, LPCSTR lpszName, LPSECURITY_ATTRIBUTES lpsaAttribute) : CSyncObject(lpszName)
{
    m_hObject = ::CreateMutexA(lpsaAttribute, bInitiallyOwn, lpszName);
    if (!m_hObject)
        AfxLog("[CMutex] CreateMutex failed (%lu)", (unsigned long)GetLastError());
}

CSemaphore::CSemaphore(LONG lInitialCount, LONG lMaxCount, LPCSTR pstrName, LPSECURITY_ATTRIBUTES lpsaAttributes)
    : CSyncObject(pstrName)
{
    m_hObject = ::CreateSemaphoreA(lpsaAttributes, lInitialCount, lMaxCount, pstrName);
    if (!m_hObject)
        AfxLog("[CSemaphore] CreateSemaphore failed (%lu)", (unsigned long)GetLastError());
}

CSingleLock::CSingleLock(CSyncObject* pObject, BOOL bInitialLock)
    : m_pObject(pObject), m_hObject(pObject ? pObject->m_hObject : nullptr), m_bAcquired(FALSE)
{
    if (bInitialLock)
        Lock();
}

BOOL CSingleLock::Lock(DWORD dwTimeOut)
{
    if (!m_pObject) {
        AfxLog("[CSingleLock::Lock] no object");
        return FALSE;
    }
    // Repeated calls take the object once, so a single Unlock is enough.
    if (m_bAcquired)
        return TRUE;
    m_bAcquired = m_pObject->Lock(dwTimeOut);
    return m_bAcquired;
}

BOOL CSingleLock::Unlock()
{
    // A failed release leaves m_bAcquired set and returns FALSE; with nothing held the result is
    // TRUE.
    if (m_bAcquired && m_pObject)
        m_bAcquired = !m_pObject->Unlock();
    return !m_bAcquired;
}

BOOL CSingleLock::Unlock(LONG lCount, LPLONG lPrevCount)
{
    if (m_bAcquired && m_pObject)
        m_bAcquired = !m_pObject->Unlock(lCount, lPrevCount);
    return !m_bAcquired;
}

CMultiLock::CMultiLock(CSyncObject* ppObjects[], DWORD dwCount, BOOL bInitialLock)
    : m_ppObjectArray(nullptr), m_pHandleArray(nullptr), m_pbLocked(nullptr), m_dwCount(0)
{
    // A refused list leaves the count at 0, so Lock returns WAIT_FAILED and Unlock has nothing to
    // visit.
    if (!ppObjects || dwCount == 0 || dwCount > MAXIMUM_WAIT_OBJECTS) {
        AfxLog("[CMultiLock] bad object list (%lu objects)", (unsigned long)dwCount);
        return;
    }
    m_dwCount = dwCount;
    m_ppObjectArray = new CSyncObject*[dwCount];
    m_pHandleArray = new HANDLE[dwCount];
    m_pbLocked = new BOOL[dwCount];
    for (DWORD i = 0; i < dwCount; i++) {
        m_ppObjectArray[i] = ppObjects[i];
        m_pHandleArray[i] = ppObjects[i] ? ppObjects[i]->m_hObject : nullptr;
        m_pbLocked[i] = FALSE;
    }
    if (bInitialLock)
        Lock();
}

CMultiLock::~CMultiLock()
{
    // Must come before the deletes, because Unlock reads the arrays.
    Unlock();
    delete[] m_ppObjectArray;
    delete[] m_pHandleArray;
    delete[] m_pbLocked;
}

DWORD CMultiLock::Lock(DWORD dwTimeOut, BOOL bWaitForAll, DWORD dwWakeMask)
{
    if (m_dwCount == 0)
        return WAIT_FAILED;
    DWORD dwResult = dwWakeMask
                         ? ::MsgWaitForMultipleObjects(m_dwCount, m_pHandleArray, bWaitForAll, dwTimeOut, dwWakeMask)
                         : ::WaitForMultipleObjects(m_dwCount, m_pHandleArray, bWaitForAll, dwTimeOut);
    // With three objects and bWaitForAll FALSE, WAIT_OBJECT_0 + 1 marks only element 1. With a
    // wake mask, WAIT_OBJECT_0 + 3 reports queued input; it fits neither range, so nothing is
    // marked.
    if (dwResult < WAIT_OBJECT_0 + m_dwCount) {
        if (bWaitForAll) {
            for (DWORD i = 0; i < m_dwCount; i++)
                m_pbLocked[i] = TRUE;
        } else {
            m_pbLocked[dwResult - WAIT_OBJECT_0] = TRUE;
        }
    } else if (dwResult >= WAIT_ABANDONED_0 && dwResult < WAIT_ABANDONED_0 + m_dwCount) {
        m_pbLocked[dwResult - WAIT_ABANDONED_0] = TRUE;
    }
    return dwResult;
}

BOOL CMultiLock::Unlock()
{
    for (DWORD i = 0; i < m_dwCount; i++) {
        if (m_pbLocked[i] && m_ppObjectArray[i])
            m_pbLocked[i] = !m_ppObjectArray[i]->Unlock();
    }
    return TRUE;
}
