// A copy of some bytes that ends exactly where an inaccessible page begins: a reader that goes one
// byte past the end faults at once instead of reading whatever follows in memory.
#pragma once

#include <windows.h>

#include <cstring>

namespace quontest {

class CGuardedBytes
{
public:
    CGuardedBytes(const void* pData, size_t cb) { Assign(pData, cb); }
    CGuardedBytes() = default;
    ~CGuardedBytes() { Free(); }
    CGuardedBytes(const CGuardedBytes&) = delete;
    CGuardedBytes& operator=(const CGuardedBytes&) = delete;

    void Assign(const void* pData, size_t cb)
    {
        Free();
        SYSTEM_INFO si;
        GetSystemInfo(&si);
        size_t cbPage = si.dwPageSize;
        size_t cbData = (cb + cbPage - 1) / cbPage * cbPage;
        m_cbAlloc = cbData + cbPage;
        m_pBase = static_cast<BYTE*>(VirtualAlloc(nullptr, m_cbAlloc, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
        DWORD dwOld = 0;
        VirtualProtect(m_pBase + cbData, cbPage, PAGE_NOACCESS, &dwOld);
        m_pData = m_pBase + cbData - cb;
        m_cb = cb;
        if (cb)
            memcpy(m_pData, pData, cb);
    }

    BYTE* Data() const { return m_pData; }
    size_t Size() const { return m_cb; }

private:
    void Free()
    {
        if (m_pBase)
            VirtualFree(m_pBase, 0, MEM_RELEASE);
        m_pBase = m_pData = nullptr;
        m_cb = 0;
    }

    BYTE* m_pBase = nullptr;
    BYTE* m_pData = nullptr;
    size_t m_cbAlloc = 0, m_cb = 0;
};

}  // namespace quontest
