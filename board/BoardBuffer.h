// CBoardBuffer: the growable byte buffer of board export and import. Appends grow it to the size
// needed plus a step of 4096 bytes; reads go forward from a read offset and fail, reading nothing,
// when fewer bytes remain than asked.
#pragma once

#include "BoardTypes.h"

#include <vector>

class CBoardBuffer
{
public:
    explicit CBoardBuffer(size_t nCapacity = 0);

    // Appends bytes; FALSE when memory runs out (the buffer is unchanged).
    BOOL Append(const void* pData, size_t cb);
    BOOL AppendDword(DWORD dw) { return Append(&dw, sizeof(dw)); }

    // Replaces the content with a copy of the bytes and rewinds.
    BOOL Assign(const void* pData, size_t cb);

    BOOL Read(void* pOut, size_t cb);
    BOOL ReadDword(DWORD& dw) { return Read(&dw, sizeof(dw)); }

    // Overwrites bytes already appended (a header filled in at the end).
    BOOL Patch(size_t nOffset, const void* pData, size_t cb);

    void Rewind() { m_nReadOffset = 0; }
    const BYTE* Data() const { return m_data.data(); }
    BYTE* Data() { return m_data.data(); }
    size_t Length() const { return m_data.size(); }
    size_t Capacity() const { return m_data.capacity(); }
    size_t Remaining() const { return m_data.size() - m_nReadOffset; }

private:
    std::vector<BYTE> m_data;
    size_t m_nReadOffset = 0;
};
