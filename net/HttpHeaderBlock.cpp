/*
 * Reads an HTTP header block from a socket into a caller's buffer and picks the status number and
 * single header values out of that text. ReadHeaderBlock must succeed first, since the two parsers
 * rely on the terminating NUL it writes. The parsers work on the text in place and change nothing
 * in it.
 */
#include "HttpHeaderBlock.h"

#include <stdlib.h>
#include <string.h>

namespace {

BOOL EndsBlock(const char* p, int n)
{
    return (n >= 4 && memcmp(p + n - 4, "\r\n\r\n", 4) == 0) || (n >= 2 && p[n - 2] == '\n' && p[n - 1] == '\n');
}

// Header names compare without regard to case, as HTTP has them.
BOOL StartsWithName(const char* pszLine, const char* pszName, size_t nName)
{
    for (size_t i = 0; i < nName; ++i) {
        char a = pszLine[i], b = pszName[i];
        if (a >= 'A' && a <= 'Z')
            a = (char)(a - 'A' + 'a');
        if (b >= 'A' && b <= 'Z')
            b = (char)(b - 'A' + 'a');
        // The NUL at the end of the block differs from a name's character, so a short last line
        // ends the comparison before it reads further.
        if (a != b || a == '\0')
            return FALSE;
    }
    return TRUE;
}

}  // namespace

int ReadHeaderBlock(SOCKET hSocket, char* pszBuffer, int nSize, int nSeconds, const volatile LONG* pCancel)
{
    // Room for the first 4 bytes and the NUL.
    if (nSize < 5) {
        WSASetLastError(WSAEINVAL);
        return -1;
    }
    pszBuffer[0] = '\0';
    if (ReceiveWithTimeout(hSocket, pszBuffer, 4, 0, nSeconds, pCancel) != 4)
        return -1;
    int n = 4;
    // Reading single bytes leaves whatever follows the empty line in the socket, for the code that
    // takes over the stream.
    while (!EndsBlock(pszBuffer, n)) {
        // With nSize 1025, a block of 1024 bytes that ends properly still passes, because the
        // ending is tested before the room.
        if (n >= nSize - 1) {
            pszBuffer[n] = '\0';
            WSASetLastError(WSAECONNABORTED);
            return -1;
        }
        if (ReceiveWithTimeout(hSocket, pszBuffer + n, 1, 0, nSeconds, pCancel) != 1) {
            pszBuffer[n] = '\0';
            return -1;
        }
        ++n;
    }
    pszBuffer[n] = '\0';
    return n;
}

int GetStatusCode(LPCSTR pszBlock)
{
    const char* pszFirst = pszBlock ? strchr(pszBlock, ' ') : nullptr;
    if (!pszFirst)
        return -1;
    const char* pszSecond = strchr(pszFirst + 1, ' ');
    const char* pszLineEnd = strpbrk(pszFirst + 1, "\r\n");
    // The second blank must lie on the status line: "HTTP/1.0 200 OK" gives 200, while "HTTP/1.0
    // 200" followed by CR LF gives -1 even if a later line has a blank.
    if (!pszSecond || (pszLineEnd && pszLineEnd < pszSecond))
        return -1;
    return atoi(pszFirst + 1);
}

BOOL FindHeaderValue(LPCSTR pszBlock, LPCSTR pszName, char* pszValue, int nSize)
{
    if (nSize > 0)
        pszValue[0] = '\0';
    size_t nName = strlen(pszName);
    const char* pszLine = pszBlock;
    while (pszLine && *pszLine) {
        if (StartsWithName(pszLine, pszName, nName) && pszLine[nName] == ':') {
            const char* p = pszLine + nName + 1;
            while (*p == ' ' || *p == '\t')
                ++p;
            size_t nValue = strcspn(p, "\r\n");
            // With nSize 0 nothing is written, and the result only tells whether the header is
            // there.
            if (nSize > 0) {
                size_t nCopy = nValue < (size_t)nSize - 1 ? nValue : (size_t)nSize - 1;
                memcpy(pszValue, p, nCopy);
                pszValue[nCopy] = '\0';
            }
            return TRUE;
        }
        pszLine = strchr(pszLine, '\n');
        if (pszLine)
            ++pszLine;
    }
    return FALSE;
}
