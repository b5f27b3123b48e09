// The compression library "QVCompress.dll" (bound lazily, once), the compressed block form, and
// helpers that build and read byte streams made of pieces.
//
// Compressed block: u32 little-endian uncompressed length, then the library's output.
#pragma once

#include <windows.h>

// Blocks that declare more than this are refused.
const int kMaxUncompressedBlock = 64 * 1024 * 1024;

BOOL BindCompressLibrary();
// Bind, then call the export; 0 without calling when the binding fails. Level -1 is the default.
int ZipCompress(void* pDst, int nCapacity, const void* pSrc, int nLength, int nLevel);
int ZipUncompress(void* pDst, int nCapacity, const void* pSrc, int nLength);

// A new heap block (free()) of nRoom free bytes and then the compressed block; *pnLength becomes the
// block's length (compressed + 4, room not counted). Null for no data, data under 101 bytes, level -2
// or a failed compression.
BYTE* CompressBlock(const void* pData, int* pnLength, int nLevel, int nRoom);
// A new heap buffer (free()) with the block's data; *pnLength becomes the uncompressed length. Null for a
// block under 4 bytes, one that declares more than 64 MiB, or one that does not uncompress to exactly
// the declared length.
BYTE* UncompressBlock(const void* pBlock, int* pnLength);

// Piece lists: pairs (int length, const void* pointer) ended by a length of 0; a negative length means
// the NUL-terminated text at the pointer with its NUL.
// A new heap block (free()) of all pieces one after another; *pnTotal gets its length.
BYTE* JoinPieces(int* pnTotal, ...);
// Copies the pieces into pDst; the total length, or 0 (nothing written) when it exceeds nCapacity.
int JoinPiecesInto(void* pDst, int nCapacity, ...);

// Appends pieces (pointer, length; length -1 = text with NUL) to a heap buffer described by *ppBuffer,
// *pnUsed and *pnCapacity. When they do not fit the buffer becomes used + total + nGrowStep bytes. 0 when
// that fails (nothing changes); nothing to append is 1.
int AppendPieces1(BYTE** ppBuffer, int* pnUsed, int* pnCapacity, const void* p1, int n1, int nGrowStep);
int AppendPieces2(BYTE** ppBuffer, int* pnUsed, int* pnCapacity, const void* p1, int n1, const void* p2, int n2,
                  int nGrowStep);
int AppendPieces3(BYTE** ppBuffer, int* pnUsed, int* pnCapacity, const void* p1, int n1, const void* p2, int n2,
                  const void* p3, int n3, int nGrowStep);
int AppendPieces4(BYTE** ppBuffer, int* pnUsed, int* pnCapacity, const void* p1, int n1, const void* p2, int n2,
                  const void* p3, int n3, const void* p4, int n4, int nGrowStep);

// Readers over such a stream; each returns the position after the item.
// Copies at most nSize - 2 characters of the text and a NUL (size 1: an empty text); null for nSize < 1.
const BYTE* ReadTextItem(const BYTE* pPos, char* pszBuffer, int nSize);
// The decimal value (atoi) of the text item.
const BYTE* ReadIntItem(const BYTE* pPos, int* pnValue);
// Four raw bytes.
const BYTE* ReadWordItem(const BYTE* pPos, DWORD* pdwValue);
