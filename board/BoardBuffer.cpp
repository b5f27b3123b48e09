// CBoardBuffer. See BoardBuffer.h.
#include "BoardBuffer.h"

#include <string.h>

#include <new>

namespace {
const size_t kGrowStep = 4096;
}

CBoardBuffer::CBoardBuffer(size_t nCapacity)
{
    m_data.reserve(nCapacity);
}

BOOL CBoardBuffer::Append(const void* pData, size_t cb)
{
    if (cb == 0)
        return TRUE;
    try {
        size_t nNeeded = m_data.size() + cb;
        // Reserving a step beyond the need lets a run of small appends share one allocation. With
        // 10 bytes held at capacity 10, adding 4 reserves 4110, so the next 4096 bytes fit without
        // moving the data.
        if (nNeeded > m_data.capacity())
            m_data.reserve(nNeeded + kGrowStep);
        const BYTE* p = static_cast<const BYTE*>(pData);
        m_data.insert(m_data.end(), p, p + cb);
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
    return TRUE;
}

BOOL CBoardBuffer::Assign(const void* pData, size_t cb)
{
    m_data.clear();
    m_nReadOffset = 0;
    return Append(pData, cb);
}

BOOL CBoardBuffer::Read(void* pOut, size_t cb)
{
    if (Remaining() < cb)
        return FALSE;
    if (cb > 0)
        memcpy(pOut, m_data.data() + m_nReadOffset, cb);
    m_nReadOffset += cb;
    return TRUE;
}

BOOL CBoardBuffer::Patch(size_t nOffset, const void* pData, size_t cb)
{
    // The subtraction runs only once the offset is known to lie inside the data, so neither it nor
    // a huge count can wrap round and pass the test.
    if (nOffset > m_data.size() || m_data.size() - nOffset < cb)
        return FALSE;
    memcpy(m_data.data() + nOffset, pData, cb);
    return TRUE;
}
