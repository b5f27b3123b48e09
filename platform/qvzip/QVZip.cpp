// QVZip.dll: the compression library of the game channel. Its two exports keep zlib's own
// signatures with the Windows widths (32-bit lengths), so the bytes it makes and accepts are
// exactly zlib's: what the game server compresses, this unpacks, and the other way round.
#include <windows.h>
#include <zlib.h>

static_assert(sizeof(ULONG) == 4, "the exports take 32-bit lengths");

// dest: output; pdwDestLength: in the capacity, out the bytes written; 0 = Z_OK, else a zlib error.
extern "C" int __cdecl QVZip_compress(BYTE* pDest, ULONG* pdwDestLength, const BYTE* pSource, ULONG dwSourceLength)
{
    if (!pDest || !pdwDestLength || (!pSource && dwSourceLength))
        return Z_STREAM_ERROR;
    uLongf nDest = *pdwDestLength;
    int nResult = compress(pDest, &nDest, pSource, dwSourceLength);
    if (nResult == Z_OK)
        *pdwDestLength = (ULONG)nDest;
    return nResult;
}

extern "C" int __cdecl QVZip_uncompress(BYTE* pDest, ULONG* pdwDestLength, const BYTE* pSource, ULONG dwSourceLength)
{
    if (!pDest || !pdwDestLength || (!pSource && dwSourceLength))
        return Z_STREAM_ERROR;
    uLongf nDest = *pdwDestLength;
    int nResult = uncompress(pDest, &nDest, pSource, dwSourceLength);
    if (nResult == Z_OK)
        *pdwDestLength = (ULONG)nDest;
    return nResult;
}
