// Holds a critical section for the lifetime of a scope.
#pragma once

#include <windows.h>

class CODLock
{
public:
    explicit CODLock(CRITICAL_SECTION* pcs) : m_pcs(pcs) { EnterCriticalSection(m_pcs); }
    ~CODLock() { LeaveCriticalSection(m_pcs); }
    CODLock(const CODLock&) = delete;
    CODLock& operator=(const CODLock&) = delete;

private:
    CRITICAL_SECTION* m_pcs;
};
