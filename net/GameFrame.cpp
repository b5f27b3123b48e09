/*
 * Builds or accepts one message as a single block of bytes. Nothing but that block is stored, so
 * the header size is worked out again from bit 31 of the id.
 */
#include "GameFrame.h"

#include <string.h>

CGameFrame::CGameFrame(DWORD dwId, DWORD dwStatus, const void* pBody, size_t nBody)
{
    size_t nHeader = FrameHeaderLength(dwId);
    m_data.resize(nHeader + nBody);
    WriteLE32(&m_data[0], dwId);
    WriteLE32(&m_data[4], (DWORD)nBody);
    if (nHeader == FRAME_LONG_HEADER)
        WriteLE32(&m_data[8], dwStatus);
    if (nBody)
        memcpy(&m_data[nHeader], pBody, nBody);
}

CGameFrame::CGameFrame(DWORD dwId, DWORD dwStatus, const std::vector<BYTE>& body)
    : CGameFrame(dwId, dwStatus, body.data(), body.size())
{
}

BOOL CGameFrame::Assign(const void* pBytes, size_t nBytes)
{
    m_data.clear();
    const BYTE* p = static_cast<const BYTE*>(pBytes);
    if (!p || nBytes < FRAME_SHORT_HEADER)
        return FALSE;
    size_t nHeader = FrameHeaderLength(ReadLE32(p));
    // The first test keeps the unsigned subtraction from wrapping. An answer form with length 5
    // must be 17 bytes; 16 or 18 fail.
    if (nBytes < nHeader || nBytes - nHeader != ReadLE32(p + 4))
        return FALSE;
    m_data.assign(p, p + nBytes);
    return TRUE;
}

// Needs a filled frame, as the header length comes from the id in m_data.
DWORD CGameFrame::GetStatus() const
{
    return GetHeaderLength() == FRAME_LONG_HEADER ? ReadLE32(&m_data[8]) : 0;
}
