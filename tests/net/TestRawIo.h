// Raw byte work for the test peers that stand in for proxies and the tunnel server: blocking reads
// with a time limit, answers sent in pieces, and relaying a client to the game peer.
#pragma once

#include "QVClientSocket.h"  // WinSock first

#include <string>

namespace nettest {

// Appends exactly n bytes read within dwTimeout ms; FALSE when the time runs out or the peer closes.
BOOL ReadBytes(SOCKET hSocket, size_t n, std::string& out, DWORD dwTimeout = 5000);
// Reads one byte at a time until what was read ends with pszEnd (e.g. a blank line or a NUL).
BOOL ReadUntil(SOCKET hSocket, const std::string& end, std::string& out, DWORD dwTimeout = 5000);
// Sends the bytes in pieces of nPiece with a pause between them.
BOOL SendInPieces(SOCKET hSocket, const std::string& bytes, size_t nPiece = 1, DWORD dwPauseMs = 3);
BOOL SendText(SOCKET hSocket, const std::string& bytes);
// Connects to 127.0.0.1:nPort and copies bytes both ways until either side closes.
void RelayTo(SOCKET hClient, UINT nPort);
// The same for a client that sends on one connection (hUp) and receives on another (hDown).
void RelaySplit(SOCKET hUp, SOCKET hDown, UINT nPort);

// A SOCKS5 proxy's method negotiation, as strict as its standards: the greeting must be version 5
// with 1 to 255 methods; user/password (only when pszUser is set) is chosen when offered, else "no
// authentication" when bNoneAllowed and offered, else 0xFF ends it. The credentials must come as
// version 1 with a user name of 1 to 255 bytes and match pszUser / pszPassword. TRUE when the client
// may send its request; pMethods (optional) receives the methods offered.
BOOL ServeSocks5Methods(SOCKET hSocket, BOOL bNoneAllowed, LPCSTR pszUser, LPCSTR pszPassword,
                        std::string* pMethods = nullptr);

// What a strict HTTP proxy makes of a request head (request line through the blank line): 0 when it
// takes it, else the status it refuses it with (400). CONNECT needs a "host:port" target, every
// other method the absolute form "http://host[:port]/path"; an HTTP/1.1 request needs a Host line;
// every header line is "name: value" without a blank before the colon.
int JudgeProxyRequest(const std::string& head);

}  // namespace nettest
