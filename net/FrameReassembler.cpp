/*
 * Cuts a byte stream into frames. Append adds bytes behind m_nStart's unread part, and PopPacked
 * copies one whole frame out and advances m_nStart; Pop also unpacks it. An over-long header or a
 * failed unpacking sets m_bBroken, after which Append ignores input and both pops answer
 * FRAME_BROKEN until Reset.
 */
#include "FrameReassembler.h"

#include "FrameCompression.h"
#include "LogFile.h"

// A reader that stops at the bound must still be able to complete the longest frame.
static_assert(CFrameReassembler::kMaxBuffered >= FRAME_LONG_HEADER + FRAME_MAX_BODY);

CFrameReassembler::CFrameReassembler(CZipLibrary& zip)
    : m_zip(zip), m_nStart(0), m_bBroken(FALSE)
{
}

void CFrameReassembler::Reset()
{
    m_buffer.clear();
    m_nStart = 0;
    m_bBroken = FALSE;
}

void CFrameReassembler::Append(const void* pBytes, size_t nBytes)
{
    if (m_bBroken || !pBytes || nBytes == 0)
        return;
    // Taken bytes are dropped in one move once they are the larger part of the buffer.
    if (m_nStart > 0 && m_nStart >= m_buffer.size() / 2) {
        // With 500 bytes held and 300 taken, the 200 left move to the front; with only 100 taken
        // nothing moves. This spares a move for every small frame.
        m_buffer.erase(m_buffer.begin(), m_buffer.begin() + m_nStart);
        m_nStart = 0;
    }
    const BYTE* p = static_cast<const BYTE*>(pBytes);
    m_buffer.insert(m_buffer.end(), p, p + nBytes);
    CheckHeader();
}

BOOL CFrameReassembler::CheckHeader()
{
    if (m_bBroken)
        return FALSE;
    // The length word ends at byte 8, so with fewer bytes there is nothing to judge yet and the
    // stream still counts as sound.
    if (GetBufferedBytes() < FRAME_SHORT_HEADER)
        return TRUE;
    const BYTE* p = m_buffer.data() + m_nStart;
    DWORD dwLength = ReadLE32(p + 4);
    if (dwLength > FRAME_MAX_BODY) {
        theLog.WriteLine("[CFrameReassembler] frame 0x%08X announces %u body bytes: stream broken", ReadLE32(p), dwLength);
        m_bBroken = TRUE;
        return FALSE;
    }
    return TRUE;
}

size_t CFrameReassembler::GetWantedBytes() const
{
    if (m_bBroken)
        return 0;
    size_t nHave = GetBufferedBytes();
    if (nHave < FRAME_SHORT_HEADER)
        return FRAME_SHORT_HEADER - nHave;
    const BYTE* p = m_buffer.data() + m_nStart;
    // Asked in two stages: with 3 bytes held the answer is 5, to complete the length word; once 8
    // are held, it is the rest of the header and body.
    size_t nTotal = FrameHeaderLength(ReadLE32(p)) + ReadLE32(p + 4);
    return nHave < nTotal ? nTotal - nHave : 0;
}

CFrameReassembler::Result CFrameReassembler::Pop(CGameFrame& frame, FrameHeader* pRawHeader)
{
    Result result = PopPacked(frame, pRawHeader);
    if (result == FRAME_READY && !Unpack(frame))
        return FRAME_BROKEN;
    return result;
}

BOOL CFrameReassembler::Unpack(CGameFrame& frame)
{
    if (ExpandFrame(frame, m_zip))
        return TRUE;
    m_bBroken = TRUE;
    // Emptied so that the caller cannot take the still packed bytes for a usable frame.
    frame.Bytes().clear();
    return FALSE;
}

CFrameReassembler::Result CFrameReassembler::PopPacked(CGameFrame& frame, FrameHeader* pRawHeader)
{
    if (!CheckHeader())
        return FRAME_BROKEN;
    size_t nHave = GetBufferedBytes();
    if (nHave < FRAME_SHORT_HEADER)
        return FRAME_INCOMPLETE;
    const BYTE* p = m_buffer.data() + m_nStart;
    size_t nTotal = FrameHeaderLength(ReadLE32(p)) + ReadLE32(p + 4);
    if (nHave < nTotal)
        return FRAME_INCOMPLETE;

    // The frame gets its own copy, because p points into m_buffer, which may be cleared below and
    // is moved or grown by later appends.
    frame.Bytes().assign(p, p + nTotal);
    if (pRawHeader) {
        pRawHeader->dwId = ReadLE32(p);
        pRawHeader->dwLength = ReadLE32(p + 4);
        pRawHeader->dwStatus = FrameHeaderLength(pRawHeader->dwId) == FRAME_LONG_HEADER ? ReadLE32(p + 8) : 0;
    }
    m_nStart += nTotal;
    if (m_nStart == m_buffer.size()) {
        m_buffer.clear();
        m_nStart = 0;
    }
    // A bad header here does not spoil the frame just taken, which is still returned as ready; the
    // next pop reports the break.
    CheckHeader();  // the next frame's length is judged as soon as it is known
    return FRAME_READY;
}
