// CFrameReassembler: turns the bytes of the stream, in whatever pieces they arrive (one byte at a
// time or many frames in one read), into whole frames, compressed ones unpacked.
//
// A header whose length exceeds FRAME_MAX_BODY, or a compressed body that cannot be unpacked,
// breaks the stream: the frame is never allocated, and the reassembler answers FRAME_BROKEN until
// Reset, since nothing after it can be framed again.
#pragma once

#include "GameFrame.h"
#include "ZipLibrary.h"

class CFrameReassembler
{
public:
    enum Result { FRAME_BROKEN = -1, FRAME_INCOMPLETE = 0, FRAME_READY = 1 };

    explicit CFrameReassembler(CZipLibrary& zip = CZipLibrary::Default());

    // Adds received bytes (ignored once broken).
    void Append(const void* pBytes, size_t nBytes);

    // Takes the next whole frame, unpacked, out of the buffer; pRawHeader (optional) receives its
    // header as it came, before unpacking.
    Result Pop(CGameFrame& frame, FrameHeader* pRawHeader = nullptr);
    // The same without unpacking: the frame as it came, for a reader that unpacks it (Unpack) only
    // when it is handled. A compressed frame's id is then ExpandedFrameId's.
    Result PopPacked(CGameFrame& frame, FrameHeader* pRawHeader = nullptr);
    // Unpacks a frame that PopPacked took (ExpandFrame with this reassembler's library); FALSE, with
    // the stream broken, when it cannot be unpacked.
    BOOL Unpack(CGameFrame& frame);

    // Bytes still missing from the frame at the front: up to the 8 header bytes that carry its
    // length, then up to its end. A reader that takes no more than this never reads past a frame.
    // 0 when a whole frame is waiting or the stream is broken.
    size_t GetWantedBytes() const;

    size_t GetBufferedBytes() const { return m_buffer.size() - m_nStart; }

    // What a network reader may buffer: the longest frame and a read of 64 KiB fit many times over.
    // A reader appends no more than GetRoom() and stops reading while it is 0, until frames are
    // taken out.
    static constexpr size_t kMaxBuffered = 1 << 20;
    size_t GetRoom() const { return GetBufferedBytes() < kMaxBuffered ? kMaxBuffered - GetBufferedBytes() : 0; }
    BOOL IsBroken() const { return m_bBroken; }

    // Drops everything buffered and the broken state (a new connection).
    void Reset();

private:
    // FALSE (and broken) when the header at the front names an over-long body.
    BOOL CheckHeader();

    CZipLibrary& m_zip;
    std::vector<BYTE> m_buffer;
    size_t m_nStart;  // first byte not yet taken
    BOOL m_bBroken;
};
