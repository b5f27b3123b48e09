// The compressed form of a frame: bit 30 set in id, and a body of
//   u32 uncompressed length, then the bytes the library's `compress` made of the body;
// the length field counts both (compressed size + 4).
#pragma once

#include "GameFrame.h"
#include "ZipLibrary.h"

// Bodies shorter than this are never compressed.
constexpr size_t FRAME_COMPRESS_MIN = 100;

// Unpacks a compressed frame in place: bit 30 cleared, length = the size `uncompress` reports.
// A frame without bit 30, or the disconnection notice, is left as it is (TRUE). FALSE, with a log
// line and the frame unchanged, for a body without its length word, a declared size over
// FRAME_MAX_UNPACKED, a missing library or a failed `uncompress`: the stream is then broken.
BOOL ExpandFrame(CGameFrame& frame, CZipLibrary& zip = CZipLibrary::Default());

// The id a frame with this id has once unpacked (bit 30 cleared, the disconnection notice as it is).
inline DWORD ExpandedFrameId(DWORD dwId)
{
    return dwId == FRAME_ID_DISCONNECT ? dwId : dwId & ~FRAME_COMPRESSED_BIT;
}

// Compresses the body in place when it has at least FRAME_COMPRESS_MIN bytes and fits, compressed,
// into its own length. TRUE when the frame was compressed; FALSE when it stays plain.
BOOL CompressFrame(CGameFrame& frame, CZipLibrary& zip = CZipLibrary::Default());
