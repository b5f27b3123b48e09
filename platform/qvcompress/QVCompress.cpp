// The two exports of QVCompress.dll, over zlib's one-shot calls. Both return the output length, or 0
// on any failure (bad arguments, output that does not fit, corrupt input).
#include <windows.h>

#include <zlib.h>

extern "C" int __cdecl QV_ZIPCompress(void* pDst, int nCapacity, const void* pSrc, int nLength, int nLevel)
{
    if (pDst == nullptr || pSrc == nullptr || nCapacity <= 0 || nLength < 0)
        return 0;
    if (nLevel < -1 || nLevel > 9)
        nLevel = Z_DEFAULT_COMPRESSION;
    uLongf nOut = (uLongf)nCapacity;
    if (compress2((Bytef*)pDst, &nOut, (const Bytef*)pSrc, (uLong)nLength, nLevel) != Z_OK)
        return 0;
    return (int)nOut;
}

extern "C" int __cdecl QV_ZIPUncompress(void* pDst, int nCapacity, const void* pSrc, int nLength)
{
    if (pDst == nullptr || pSrc == nullptr || nCapacity <= 0 || nLength <= 0)
        return 0;
    uLongf nOut = (uLongf)nCapacity;
    if (uncompress((Bytef*)pDst, &nOut, (const Bytef*)pSrc, (uLong)nLength) != Z_OK)
        return 0;
    return (int)nOut;
}
