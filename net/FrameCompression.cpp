/*
 * Converts a frame between its plain and compressed forms. Both functions build the result in a
 * separate buffer, with the old header copied in and its id and length rewritten, and swap it into
 * the frame as the last step. Every earlier return therefore leaves the frame untouched.
 */
#include "FrameCompression.h"

#include "LogFile.h"

#include <string.h>

BOOL ExpandFrame(CGameFrame& frame, CZipLibrary& zip)
{
    DWORD dwId = frame.GetId();
    // The disconnection id 0xFFFFFFFF has bit 30 set without being compressed, so it needs its own
    // test.
    if (!(dwId & FRAME_COMPRESSED_BIT) || dwId == FRAME_ID_DISCONNECT)
        return TRUE;

    size_t nHeader = frame.GetHeaderLength();
    DWORD dwPacked = frame.GetLength();
    if (dwPacked < 4) {
        theLog.WriteLine("[ExpandFrame] frame 0x%08X: compressed body of %u bytes has no length", dwId, dwPacked);
        return FALSE;
    }
    DWORD dwUnpacked = ReadLE32(frame.GetBody());
    // The declared size comes from the sender, so it is bounded before it decides the allocation
    // below.
    if (dwUnpacked > FRAME_MAX_UNPACKED) {
        theLog.WriteLine("[ExpandFrame] frame 0x%08X: declares %u bytes unpacked, over the limit", dwId, dwUnpacked);
        return FALSE;
    }
    if (!zip.Bind()) {
        theLog.WriteLine("[ExpandFrame] frame 0x%08X: no compression library", dwId);
        return FALSE;
    }

    std::vector<BYTE> out(nHeader + dwUnpacked + 1);  // one spare byte: never a zero-sized target
    // Goes in as the room available and comes back as the bytes produced; the header and the final
    // resize use the latter.
    ULONG dwSize = dwUnpacked;
    int nResult = zip.Uncompress(out.data() + nHeader, &dwSize, frame.GetBody() + 4, dwPacked - 4);
    if (nResult != 0) {
        theLog.WriteLine("[ExpandFrame] frame 0x%08X: uncompress failed (%d)", dwId, nResult);
        return FALSE;
    }
    memcpy(out.data(), frame.GetData(), nHeader);
    WriteLE32(out.data(), dwId & ~FRAME_COMPRESSED_BIT);
    WriteLE32(out.data() + 4, dwSize);
    out.resize(nHeader + dwSize);
    frame.Bytes().swap(out);
    return TRUE;
}

BOOL CompressFrame(CGameFrame& frame, CZipLibrary& zip)
{
    DWORD dwId = frame.GetId();
    DWORD dwLength = frame.GetLength();
    if ((dwId & FRAME_COMPRESSED_BIT) || dwLength < FRAME_COMPRESS_MIN)
        return FALSE;

    size_t nHeader = frame.GetHeaderLength();
    std::vector<BYTE> out(nHeader + 4 + dwLength);
    ULONG dwSize = dwLength;  // a body that would not fit into its own length stays plain
    if (zip.Compress(out.data() + nHeader + 4, &dwSize, frame.GetBody(), dwLength) != 0)
        return FALSE;
    memcpy(out.data(), frame.GetData(), nHeader);
    WriteLE32(out.data(), dwId | FRAME_COMPRESSED_BIT);
    // A 1000-byte body that packs to 300 gets length 304, and the word in front of the packed
    // bytes holds 1000.
    WriteLE32(out.data() + 4, dwSize + 4);
    WriteLE32(out.data() + nHeader, dwLength);
    out.resize(nHeader + 4 + dwSize);
    frame.Bytes().swap(out);
    return TRUE;
}
