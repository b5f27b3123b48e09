// Reading the header block of an HTTP answer from a socket (HTTP CONNECT through a proxy and the
// tunnel server's answers), and the few things read from it.
#pragma once

#include "SocketIo.h"  // WinSock first

// The largest header block read; a longer one fails.
constexpr int HTTP_HEADER_BLOCK_MAX = 1024;

// Reads a header block: a wait for readability, 4 bytes, then one byte at a time, each after a wait
// of at most nSeconds, until the block ends with CR LF CR LF or LF LF. Nothing after the block is
// read. The block (NUL-terminated) may hold at most nSize - 1 bytes. Its length, or -1 on a time-out,
// an error, a closed connection or a full buffer (WSAGetLastError() says which; a full buffer and a
// closed connection give WSAECONNABORTED and WSAECONNRESET).
int ReadHeaderBlock(SOCKET hSocket, char* pszBuffer, int nSize, int nSeconds, const volatile LONG* pCancel);

// The number between the first and the second blank of the status line; -1 without them.
int GetStatusCode(LPCSTR pszBlock);

// The value of the first line that starts with pszName (any case) followed by ':' (blanks after the colon
// skipped, up to the next CR or LF, cut to nSize - 1 bytes). FALSE when no line has that name.
BOOL FindHeaderValue(LPCSTR pszBlock, LPCSTR pszName, char* pszValue, int nSize);
