// CByteBuffer: a heap byte queue. Data is appended at the end and read or dropped from the front.
#pragma once

#include <windows.h>

class CByteBuffer
{
public:
    CByteBuffer();
    virtual ~CByteBuffer();

    CByteBuffer(const CByteBuffer&) = delete;
    CByteBuffer& operator=(const CByteBuffer&) = delete;

    // Grow step (bytes added beyond the need on each reallocation, default 256) and keep limit
    // (a cleared block of at least this capacity is freed; 0 = never). Returns 1.
    int SetGrowth(int nGrowStep, int nKeepLimit);
    // Room for n more bytes: when used + n exceeds the capacity the block becomes used + grow step + n.
    // 0 when that fails (nothing changes).
    int Reserve(int n);
    int Append(const void* pData, int n);
    // With data as Append; with null a single zero byte is appended (after reserving n).
    int AppendOrTerminate(const void* pData, int n);
    // 0 (nothing changes) when n exceeds the used length; else copies the first n bytes and drops them.
    int Read(void* pOut, int n);
    // Removes n bytes from the front; more than is held empties the buffer.
    void Drop(int n);
    // Used length 0; the block is freed when bFree is set or a keep limit is set and reached.
    void Clear(BOOL bFree);
    // Hands the block to the caller (freed with free) and leaves the buffer empty.
    BYTE* Detach();

    BYTE* GetData() const { return m_pData; }
    int GetLength() const { return m_nUsed; }
    int GetCapacity() const { return m_nCapacity; }

private:
    BYTE* m_pData;
    int m_nUsed;
    int m_nCapacity;
    int m_nGrowStep;
    int m_nKeepLimit;
};
