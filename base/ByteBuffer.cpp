/*
 * Keeps the unread bytes at the start of one heap block: Append writes behind them, Read copies
 * from offset 0, and Drop slides the rest down. Growing may move the block and emptying may free
 * it, so a pointer from GetData must be fetched again after such calls.
 */
#include "ByteBuffer.h"

#include <stdlib.h>
#include <string.h>

#include "LogFile.h"

CByteBuffer::CByteBuffer()
    : m_pData(nullptr), m_nUsed(0), m_nCapacity(0), m_nGrowStep(256), m_nKeepLimit(0)
{
}

CByteBuffer::~CByteBuffer()
{
    free(m_pData);
}

int CByteBuffer::SetGrowth(int nGrowStep, int nKeepLimit)
{
    m_nGrowStep = nGrowStep > 0 ? nGrowStep : 0;
    m_nKeepLimit = nKeepLimit > 0 ? nKeepLimit : 0;
    return 1;
}

int CByteBuffer::Reserve(int n)
{
    if (n < 0)
        return 0;
    if ((long long)m_nUsed + n <= m_nCapacity)
        return 1;
    // With 100 bytes used, a step of 256 and n = 50, a block of 120 grows to 406.
    long long nNew = (long long)m_nUsed + m_nGrowStep + n;
    if (nNew > 0x7FFFFFFF) {
        theLog.WriteLine("[CByteBuffer::Reserve] %d more bytes would pass 2 GiB", n);
        return 0;
    }
    // A failed realloc leaves the old block valid, so m_pData is replaced only after the null
    // test.
    BYTE* p = (BYTE*)realloc(m_pData, (size_t)nNew);
    if (p == nullptr) {
        theLog.WriteLine("[CByteBuffer::Reserve] cannot grow to %lld bytes", nNew);
        return 0;
    }
    m_pData = p;
    m_nCapacity = (int)nNew;
    return 1;
}

int CByteBuffer::Append(const void* pData, int n)
{
    if (n < 0 || (n > 0 && pData == nullptr) || !Reserve(n))
        return 0;
    if (n > 0)
        memcpy(m_pData + m_nUsed, pData, (size_t)n);
    m_nUsed += n;
    return 1;
}

int CByteBuffer::AppendOrTerminate(const void* pData, int n)
{
    if (pData != nullptr)
        return Append(pData, n);
    // At least one byte is reserved, so the zero fits even when n is 0 or negative.
    if (!Reserve(n > 1 ? n : 1))
        return 0;
    m_pData[m_nUsed++] = 0;
    return 1;
}

int CByteBuffer::Read(void* pOut, int n)
{
    if (n < 0 || n > m_nUsed || (n > 0 && pOut == nullptr))
        return 0;
    if (n > 0)
        memcpy(pOut, m_pData, (size_t)n);
    Drop(n);
    return 1;
}

void CByteBuffer::Drop(int n)
{
    if (n <= 0)
        return;
    if (n >= m_nUsed) {
        Clear(FALSE);
        return;
    }
    memmove(m_pData, m_pData + n, (size_t)(m_nUsed - n));
    m_nUsed -= n;
}

void CByteBuffer::Clear(BOOL bFree)
{
    m_nUsed = 0;
    // Drop and Read also end here when they empty the queue, so draining it can free a large
    // block.
    if (bFree || (m_nKeepLimit > 0 && m_nCapacity >= m_nKeepLimit)) {
        free(m_pData);
        m_pData = nullptr;
        m_nCapacity = 0;
    }
}

BYTE* CByteBuffer::Detach()
{
    BYTE* p = m_pData;
    m_pData = nullptr;
    m_nUsed = 0;
    m_nCapacity = 0;
    return p;
}
