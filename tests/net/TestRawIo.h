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

}  // namespace nettest
