// The handshakes that open a way through a proxy on a connected, blocking socket, run by the connect
// worker before the socket is handed to the user-interface thread (so no socket notification can
// take a byte of a proxy's answer).
//
// SOCKS4 / 4a:  04 01 port(2, network order) address(4) user-name NUL [host-name NUL]
//               the address is 0.0.0.1 and the host name follows when the host is not dotted (4a);
//               answer: 8 bytes, byte 1 = 0x5A granted.
// SOCKS5:       05 01 00 without a user name, 05 02 00 02 with one -> 05 method (00 none; 02
//               user/password, only when offered; anything else refused)
//               method 02: 01 len user len password -> 01 status (0 = accepted)
//               05 01 00 then 01 address(4) or 03 len name; port(2)
//               answer: 05 rep 00 atyp and the bound address as its type says (01: 4 bytes,
//               03: length byte and name, 04: 16 bytes), then port(2); rep 0 = granted.
// HTTP CONNECT: "CONNECT a.b.c.d:port HTTP/1.1", "Host: a.b.c.d:port", fixed header lines and the
//               authorization line; the answer is read to its blank line; status 200 = granted.
//
// Each returns TRUE when the proxy granted the connection; FALSE with one log line, the reason in
// WSAGetLastError() (QVSOCK_CANCELLED when cancelled, QVSOCK_PROXY_FAILED for a refusal or an answer
// that breaks the protocol, else WinSock's error). The socket is left for the caller to close.
#pragma once

#include "SocketIo.h"  // WinSock first

#include <string>

// pszHost: a dotted address or a name; nPort in host order. nSeconds bounds each wait for the
// proxy's answer (SOCKIO_NO_TIME_LIMIT: until cancelled).
BOOL Socks4Handshake(SOCKET hSocket, LPCSTR pszHost, UINT nPort, int nSeconds, const volatile LONG* pCancel);
BOOL Socks5Handshake(SOCKET hSocket, LPCSTR pszHost, UINT nPort, LPCSTR pszUser, LPCSTR pszPassword, int nSeconds,
                     const volatile LONG* pCancel);

// dwAddress in network order, nPort in host order; pszAuthorization: a whole header line without its
// line end, or empty.
BOOL HttpConnectHandshake(SOCKET hSocket, DWORD dwAddress, UINT nPort, LPCSTR pszAuthorization, int nSeconds,
                          const volatile LONG* pCancel);

// The request bytes, for the tests.
std::string BuildSocks4Request(LPCSTR pszHost, UINT nPort, LPCSTR pszUserName);
std::string BuildHttpConnectRequest(DWORD dwAddress, UINT nPort, LPCSTR pszAuthorization);
