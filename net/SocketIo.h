// Blocking socket work for the connect worker: resolving, connecting, and sending and receiving whole
// byte runs for the proxy handshakes and the HTTP tunnel before the socket is handed to the
// user-interface thread.
//
// Every wait here is sliced and looks at a cancel flag between slices, so that a connect the
// user-interface thread has given up ends within a few milliseconds without killing the thread.
// Failures leave their reason in WSAGetLastError(): WinSock's codes, WSAETIMEDOUT for a wait that ran
// out, QVSOCK_CANCELLED (10200) for a cancelled one.
#pragma once

#include "QVClientSocket.h"  // WinSock first, and the client's error codes

// Wait seconds meaning "until cancelled".
constexpr int SOCKIO_NO_TIME_LIMIT = -1;

// A strict dotted IPv4 address "a.b.c.d" (four decimal parts of at most 255); the address in network
// byte order. FALSE for anything else, a host name included.
BOOL ParseDottedIPv4(LPCSTR pszText, DWORD* pdwAddress);

// "a.b.c.d:port": the address and the port, both in network byte order. FALSE without a ':' or with
// an address that is not a dotted IPv4 address.
BOOL ParseAddressPort(LPCSTR pszText, DWORD* pdwAddress, u_short* pwPort);

// The IPv4 address of a dotted address or a host name (getaddrinfo) with the port, in network byte
// order. FALSE when the name cannot be resolved.
BOOL ResolveIPv4(LPCSTR pszHost, UINT nPort, sockaddr_in& address);

// A new TCP socket bound to any address and port 0 and connected to the address; blocking once
// connected. INVALID_SOCKET on failure, with the reason in *pnError.
SOCKET ConnectSocket(const sockaddr_in& address, const volatile LONG* pCancel, int* pnError);

// Sends until everything is sent (TRUE) or send fails (FALSE).
BOOL SendAll(SOCKET hSocket, const void* pData, int nLength, int nFlags);

// Receives until nLength bytes are in or the peer closes: the count received, or -1 on an error.
int ReceiveAll(SOCKET hSocket, void* pBuffer, int nLength, int nFlags);

// Waits until the socket is readable: select's result (1 readable, 0 the time ran out), SOCKET_ERROR on
// an error or a cancel. nSeconds may be SOCKIO_NO_TIME_LIMIT.
int WaitReadable(SOCKET hSocket, int nSeconds, const volatile LONG* pCancel);

// Receives exactly nCount bytes, each read after a wait of at most nSeconds: nCount, or SOCKET_ERROR
// when the wait runs out, is cancelled, recv fails or the peer closes first (WSAECONNRESET).
int ReceiveWithTimeout(SOCKET hSocket, void* pBuffer, int nCount, int nFlags, int nSeconds,
                       const volatile LONG* pCancel);
