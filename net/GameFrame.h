// CGameFrame: one message of the game channel, header and body in one contiguous block.
//
// Every word is little-endian, unsigned 32-bit:
//   id      bit 31: an answer form (reply or server-originated), bit 30: the body is compressed
//   length  bytes of body after the header
//   status  only when bit 31 of id is set: the answer's result or reason word
//   body    length bytes
// The header is 8 bytes when bit 31 of id is clear, 12 when it is set.
#pragma once

#include <windows.h>

#include <stddef.h>
#include <vector>

constexpr DWORD FRAME_REPLY_BIT = 0x80000000;
constexpr DWORD FRAME_COMPRESSED_BIT = 0x40000000;
// The server's notice of disconnection; never expanded although bit 30 is set in it.
constexpr DWORD FRAME_ID_DISCONNECT = 0xFFFFFFFF;

// The largest frame (header and body) the client sends.
constexpr size_t FRAME_MAX_SEND = 65536;
// The largest body accepted from the peer; anything longer is a broken stream.
constexpr size_t FRAME_MAX_BODY = 65536;
// The largest body a compressed frame may unpack to.
constexpr size_t FRAME_MAX_UNPACKED = 1024 * 1024;

constexpr size_t FRAME_SHORT_HEADER = 8;
constexpr size_t FRAME_LONG_HEADER = 12;

// The fixed part of every frame; status exists only in the 12-byte form.
struct FrameHeader
{
    DWORD dwId;
    DWORD dwLength;
    DWORD dwStatus;
};
static_assert(sizeof(FrameHeader) == 12);
static_assert(offsetof(FrameHeader, dwId) == 0);
static_assert(offsetof(FrameHeader, dwLength) == 4);
static_assert(offsetof(FrameHeader, dwStatus) == 8);

// 8 | ((id >> 29) & 4): 12 for an answer form, 8 otherwise.
constexpr size_t FrameHeaderLength(DWORD dwId)
{
    return FRAME_SHORT_HEADER | ((dwId >> 29) & 4);
}

// The id of the answer to a request.
constexpr DWORD FrameReplyId(DWORD dwRequestId)
{
    return dwRequestId | FRAME_REPLY_BIT;
}

inline DWORD ReadLE32(const BYTE* p)
{
    return (DWORD)p[0] | ((DWORD)p[1] << 8) | ((DWORD)p[2] << 16) | ((DWORD)p[3] << 24);
}

inline WORD ReadLE16(const BYTE* p)
{
    return (WORD)(p[0] | (p[1] << 8));
}

inline void WriteLE32(BYTE* p, DWORD dw)
{
    p[0] = (BYTE)dw;
    p[1] = (BYTE)(dw >> 8);
    p[2] = (BYTE)(dw >> 16);
    p[3] = (BYTE)(dw >> 24);
}

class CGameFrame
{
public:
    CGameFrame() = default;
    // A frame with the given id; the status word is written only when id has bit 31 set.
    CGameFrame(DWORD dwId, DWORD dwStatus, const void* pBody, size_t nBody);
    CGameFrame(DWORD dwId, DWORD dwStatus, const std::vector<BYTE>& body);

    // Takes the bytes of one whole frame; FALSE (and the frame left empty) unless the bytes hold a
    // complete header and exactly the body its length names.
    BOOL Assign(const void* pBytes, size_t nBytes);

    BOOL IsEmpty() const { return m_data.empty(); }
    DWORD GetId() const { return ReadLE32(&m_data[0]); }
    DWORD GetLength() const { return ReadLE32(&m_data[4]); }
    // The status word of an answer form; 0 for an 8-byte header.
    DWORD GetStatus() const;
    size_t GetHeaderLength() const { return FrameHeaderLength(GetId()); }
    BOOL IsCompressed() const { return (GetId() & FRAME_COMPRESSED_BIT) != 0; }

    const BYTE* GetBody() const { return m_data.data() + GetHeaderLength(); }
    BYTE* GetBody() { return m_data.data() + GetHeaderLength(); }
    const BYTE* GetData() const { return m_data.data(); }
    BYTE* GetData() { return m_data.data(); }
    // Header and body.
    size_t GetSize() const { return m_data.size(); }

    // The client refuses to send a frame over FRAME_MAX_SEND bytes.
    BOOL IsSendable() const { return !IsEmpty() && GetSize() <= FRAME_MAX_SEND; }

    // Replaces the contents; used by the reassembler and the compression, which build in place.
    std::vector<BYTE>& Bytes() { return m_data; }
    const std::vector<BYTE>& Bytes() const { return m_data; }

    bool operator==(const CGameFrame& other) const { return m_data == other.m_data; }

private:
    std::vector<BYTE> m_data;
};
