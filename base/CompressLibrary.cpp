/*
 * Wraps the two exports of a compression DLL and builds on them a block form that carries its own
 * uncompressed length. Beside that it packs lists of memory pieces into one byte stream and reads
 * such streams back item by item. Both wrappers go through one shared binding, so a failed bind
 * shows up as a result of 0, which the block functions treat like any other failure. PieceLength
 * gives the joining and the appending code one rule for the bytes a piece takes up.
 */
#include "CompressLibrary.h"

#include <stdarg.h>
#include <stdlib.h>
#include <string.h>

#include "ByteBuffer.h"
#include "GbkText.h"
#include "LibraryBinding.h"
#include "LogFile.h"

namespace {

typedef int(__cdecl* CompressProc)(void*, int, const void*, int, int);
typedef int(__cdecl* UncompressProc)(void*, int, const void*, int);

// The order matters: ZipCompress fetches export 0 and ZipUncompress export 1.
const char* const kExports[] = { "QV_ZIPCompress", "QV_ZIPUncompress" };
CLibraryBinding s_binding("QVCompress.dll", kExports, 2, 2);

struct Piece
{
    const void* p;
    int n;
};

int PieceLength(const Piece& piece)
{
    // A null pointer counts as an empty piece whatever its length says, so optional pieces can be
    // passed without a test. For text the NUL is included: "abc" with length -1 takes 4 bytes.
    if (piece.p == nullptr)
        return 0;
    return piece.n < 0 ? (int)strlen((const char*)piece.p) + 1 : piece.n;
}

// Sizes all pieces first and grows the buffer at most once, so a failure leaves the buffer, its
// used count and its capacity as they were. The pieces must not point into *ppBuffer, because
// realloc may move it. A null *ppBuffer with used and capacity 0 is a valid start.
int AppendPieces(BYTE** ppBuffer, int* pnUsed, int* pnCapacity, const Piece* pPieces, int nPieces, int nGrowStep)
{
    if (ppBuffer == nullptr || pnUsed == nullptr || pnCapacity == nullptr || *pnUsed < 0)
        return 0;
    // Summed in 64 bits, so that several large pieces cannot wrap the total before it is compared
    // with the int limit below.
    long long nTotal = 0;
    for (int i = 0; i < nPieces; ++i)
        nTotal += PieceLength(pPieces[i]);
    if (nTotal == 0)
        return 1;
    if (*pnUsed + nTotal > *pnCapacity) {
        // With 90 bytes used, 20 to add, a capacity of 100 and a grow step of 50, the buffer
        // becomes 160 bytes. A negative step counts as 0.
        long long nNew = *pnUsed + nTotal + (nGrowStep > 0 ? nGrowStep : 0);
        if (nNew > 0x7FFFFFFF)
            return 0;
        // The result goes into its own variable, because on failure realloc leaves the old block
        // alive and *ppBuffer must keep pointing to it.
        BYTE* p = (BYTE*)realloc(*ppBuffer, (size_t)nNew);
        if (p == nullptr) {
            theLog.WriteLine("[AppendPieces] cannot grow to %lld bytes", nNew);
            return 0;
        }
        *ppBuffer = p;
        *pnCapacity = (int)nNew;
    }
    for (int i = 0; i < nPieces; ++i) {
        int n = PieceLength(pPieces[i]);
        if (n > 0)
            memcpy(*ppBuffer + *pnUsed, pPieces[i].p, (size_t)n);
        *pnUsed += n;
    }
    return 1;
}

} // namespace

BOOL BindCompressLibrary()
{
    return s_binding.Bind();
}

int ZipCompress(void* pDst, int nCapacity, const void* pSrc, int nLength, int nLevel)
{
    if (!s_binding.Bind())
        return 0;
    return ((CompressProc)s_binding.GetExport(0))(pDst, nCapacity, pSrc, nLength, nLevel);
}

int ZipUncompress(void* pDst, int nCapacity, const void* pSrc, int nLength)
{
    if (!s_binding.Bind())
        return 0;
    return ((UncompressProc)s_binding.GetExport(1))(pDst, nCapacity, pSrc, nLength);
}

// The layout is nRoom bytes left unset for the caller, 4 length bytes, then the compressed data.
// *pnLength is read as the input size and overwritten only on success, so after a null result the
// caller can still use it to send the data uncompressed.
BYTE* CompressBlock(const void* pData, int* pnLength, int nLevel, int nRoom)
{
    // Small data is never compressed.
    if (pData == nullptr || pnLength == nullptr || *pnLength < 101 || nLevel == -2 || nRoom < 0)
        return nullptr;
    // Leaves space for output that grows instead of shrinking: 1000 bytes of input get 1000 + 10 +
    // 12 = 1022.
    long long nCapacity = (long long)*pnLength + *pnLength / 100 + 12;
    if (nCapacity + nRoom + 4 > 0x7FFFFFFF)
        return nullptr;
    BYTE* pBlock = (BYTE*)malloc((size_t)(nRoom + nCapacity + 4));
    if (pBlock == nullptr) {
        theLog.WriteLine("[CompressBlock] out of memory for %d bytes", *pnLength);
        return nullptr;
    }
    int nResult = ZipCompress(pBlock + nRoom + 4, (int)nCapacity, pData, *pnLength, nLevel);
    if (nResult <= 0) {
        free(pBlock);
        return nullptr;
    }
    DWORD dwLength = (DWORD)*pnLength;
    // Written byte by byte, lowest first, to match the way UncompressBlock reads it: 300 becomes
    // 2C 01 00 00.
    for (int i = 0; i < 4; ++i)
        pBlock[nRoom + i] = (BYTE)(dwLength >> (8 * i));
    *pnLength = nResult + 4;
    return pBlock;
}

BYTE* UncompressBlock(const void* pBlock, int* pnLength)
{
    if (pBlock == nullptr || pnLength == nullptr)
        return nullptr;
    if (*pnLength < 4) {
        theLog.WriteLine("[UncompressBlock] block of %d bytes is too short", *pnLength);
        return nullptr;
    }
    const BYTE* p = (const BYTE*)pBlock;
    DWORD dwDeclared = (DWORD)p[0] | (DWORD)p[1] << 8 | (DWORD)p[2] << 16 | (DWORD)p[3] << 24;
    // The length comes from the block itself, so it is checked before anything is allocated from
    // it; the limit also keeps the later casts to int in range.
    if (dwDeclared > (DWORD)kMaxUncompressedBlock) {
        theLog.WriteLine("[UncompressBlock] block declares %lu bytes", (unsigned long)dwDeclared);
        return nullptr;
    }
    BYTE* pOut = (BYTE*)malloc(dwDeclared > 0 ? dwDeclared : 1);
    if (pOut == nullptr) {
        theLog.WriteLine("[UncompressBlock] out of memory for %lu bytes", (unsigned long)dwDeclared);
        return nullptr;
    }
    int nResult = dwDeclared > 0 ? ZipUncompress(pOut, (int)dwDeclared, p + 4, *pnLength - 4) : 0;
    // A declared length of 0 is refused too, without calling the library. Any result other than
    // the declared length, shorter or an error, drops the whole buffer.
    if (dwDeclared == 0 || nResult != (int)dwDeclared) {
        theLog.WriteLine("[UncompressBlock] block does not uncompress to its %lu bytes", (unsigned long)dwDeclared);
        free(pOut);
        return nullptr;
    }
    *pnLength = nResult;
    return pOut;
}

// Each pair is read as length first, then pointer, and a length of 0 stops the reading with no
// pointer after it. A piece whose length works out as 0 at run time therefore ends the list early;
// an empty piece in the middle needs a null pointer with a nonzero length. On failure *pnTotal is
// not touched.
BYTE* JoinPieces(int* pnTotal, ...)
{
    CByteBuffer buffer;
    va_list args;
    va_start(args, pnTotal);
    BOOL bOk = TRUE;
    for (;;) {
        int n = va_arg(args, int);
        if (n == 0)
            break;
        const void* p = va_arg(args, const void*);
        Piece piece = { p, n };
        if (!buffer.Append(p, PieceLength(piece))) {
            bOk = FALSE;
            break;
        }
    }
    va_end(args);
    if (!bOk)
        return nullptr;
    if (pnTotal != nullptr)
        *pnTotal = buffer.GetLength();
    // Gives an empty join a buffer to detach, since null is the result for failure.
    if (buffer.GetLength() == 0)
        buffer.Reserve(1);
    return buffer.Detach();
}

// Walks the list twice, first to measure and then to copy, so pDst is not touched unless
// everything fits. An empty list also returns 0.
int JoinPiecesInto(void* pDst, int nCapacity, ...)
{
    va_list args;
    va_start(args, nCapacity);
    va_list again;
    // The copy has to be taken before the first va_arg, as the measuring pass uses up args.
    va_copy(again, args);
    long long nTotal = 0;
    for (;;) {
        int n = va_arg(args, int);
        if (n == 0)
            break;
        Piece piece = { va_arg(args, const void*), n };
        nTotal += PieceLength(piece);
    }
    va_end(args);
    if (pDst == nullptr || nTotal > nCapacity) {
        va_end(again);
        if (pDst != nullptr)
            theLog.WriteLine("[JoinPiecesInto] %lld bytes do not fit in %d", nTotal, nCapacity);
        return 0;
    }
    BYTE* pOut = (BYTE*)pDst;
    for (;;) {
        int n = va_arg(again, int);
        if (n == 0)
            break;
        Piece piece = { va_arg(again, const void*), n };
        int nLength = PieceLength(piece);
        if (nLength > 0)
            memcpy(pOut, piece.p, (size_t)nLength);
        pOut += nLength;
    }
    va_end(again);
    return (int)nTotal;
}

int AppendPieces1(BYTE** ppBuffer, int* pnUsed, int* pnCapacity, const void* p1, int n1, int nGrowStep)
{
    Piece pieces[] = { { p1, n1 } };
    return AppendPieces(ppBuffer, pnUsed, pnCapacity, pieces, 1, nGrowStep);
}

int AppendPieces2(BYTE** ppBuffer, int* pnUsed, int* pnCapacity, const void* p1, int n1, const void* p2, int n2,
                  int nGrowStep)
{
    Piece pieces[] = { { p1, n1 }, { p2, n2 } };
    return AppendPieces(ppBuffer, pnUsed, pnCapacity, pieces, 2, nGrowStep);
}

int AppendPieces3(BYTE** ppBuffer, int* pnUsed, int* pnCapacity, const void* p1, int n1, const void* p2, int n2,
                  const void* p3, int n3, int nGrowStep)
{
    Piece pieces[] = { { p1, n1 }, { p2, n2 }, { p3, n3 } };
    return AppendPieces(ppBuffer, pnUsed, pnCapacity, pieces, 3, nGrowStep);
}

int AppendPieces4(BYTE** ppBuffer, int* pnUsed, int* pnCapacity, const void* p1, int n1, const void* p2, int n2,
                  const void* p3, int n3, const void* p4, int n4, int nGrowStep)
{
    Piece pieces[] = { { p1, n1 }, { p2, n2 }, { p3, n3 }, { p4, n4 } };
    return AppendPieces(ppBuffer, pnUsed, pnCapacity, pieces, 4, nGrowStep);
}

// A null position comes back as null, as in the other readers, so calls can be chained and checked
// once at the end.
const BYTE* ReadTextItem(const BYTE* pPos, char* pszBuffer, int nSize)
{
    if (pPos == nullptr || pszBuffer == nullptr || nSize < 1)
        return nullptr;
    size_t nLength = strlen((const char*)pPos);
    GbkCopy(pszBuffer, nSize >= 2 ? (size_t)nSize - 1 : 1, (const char*)pPos, nLength);
    // Advances by the full length of the text in the stream, not by what was copied, so a cut text
    // does not upset the items after it.
    return pPos + nLength + 1;
}

const BYTE* ReadIntItem(const BYTE* pPos, int* pnValue)
{
    if (pPos == nullptr)
        return nullptr;
    // A null pnValue skips the item.
    if (pnValue != nullptr)
        *pnValue = atoi((const char*)pPos);
    return pPos + strlen((const char*)pPos) + 1;
}

const BYTE* ReadWordItem(const BYTE* pPos, DWORD* pdwValue)
{
    if (pPos == nullptr)
        return nullptr;
    // memcpy, because the position after a text item need not be aligned for a DWORD.
    if (pdwValue != nullptr)
        memcpy(pdwValue, pPos, 4);
    return pPos + 4;
}
