/*
 * Does blocking TCP work on the calling thread, splitting the connect and the timed reads into
 * select calls of 20 ms so that a cancel flag set elsewhere is noticed. ConnectSocket takes an
 * address such as ResolveIPv4 fills and returns a blocking socket for the send and receive
 * functions. ReceiveWithTimeout gets its time limit and cancel from WaitReadable; SendAll and
 * ReceiveAll have neither. WinSock must have been started before the socket calls are used.
 */
#include "SocketIo.h"

#include <ws2tcpip.h>  // getaddrinfo

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace {

// One slice of a wait: short enough that a cancel is seen at once.
const int kSliceMs = 20;

BOOL IsCancelled(const volatile LONG* pCancel)
{
    // Exchanging 0 for 0 changes nothing; it is an atomic read of a flag that another thread may
    // set. A null pointer means the wait cannot be cancelled.
    return pCancel && InterlockedCompareExchange(const_cast<volatile LONG*>(pCancel), 0, 0) != 0;
}

}  // namespace

BOOL ParseDottedIPv4(LPCSTR pszText, DWORD* pdwAddress)
{
    if (!pszText)
        return FALSE;
    BYTE abParts[4];
    const char* p = pszText;
    for (int i = 0; i < 4; ++i) {
        int nValue = 0, nDigits = 0;
        // A fourth digit is read only to be refused below; the limit keeps nValue at 9999 or less,
        // so a long run of digits cannot overflow it.
        while (*p >= '0' && *p <= '9' && nDigits < 4) {
            nValue = nValue * 10 + (*p++ - '0');
            ++nDigits;
        }
        if (nDigits == 0 || nDigits > 3 || nValue > 255)
            return FALSE;
        abParts[i] = (BYTE)nValue;
        if (i < 3 && *p++ != '.')
            return FALSE;
    }
    if (*p != '\0')
        return FALSE;
    if (pdwAddress)
        memcpy(pdwAddress, abParts, 4);  // a.b.c.d in memory order is network byte order
    return TRUE;
}

BOOL ParseAddressPort(LPCSTR pszText, DWORD* pdwAddress, u_short* pwPort)
{
    const char* pszColon = pszText ? strchr(pszText, ':') : nullptr;
    if (!pszColon || pszColon - pszText >= 16)
        return FALSE;
    char szAddress[16];
    memcpy(szAddress, pszText, pszColon - pszText);
    szAddress[pszColon - pszText] = '\0';
    if (!ParseDottedIPv4(szAddress, pdwAddress))
        return FALSE;
    *pwPort = htons((u_short)atoi(pszColon + 1));
    return TRUE;
}

BOOL ResolveIPv4(LPCSTR pszHost, UINT nPort, sockaddr_in& address)
{
    address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons((u_short)nPort);
    if (!pszHost || !pszHost[0])
        return FALSE;
    DWORD dwAddress = 0;
    // A dotted address is taken as it is, without a name lookup.
    if (ParseDottedIPv4(pszHost, &dwAddress)) {
        address.sin_addr.s_addr = dwAddress;
        return TRUE;
    }
    addrinfo hints = {};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    addrinfo* pResult = nullptr;
    if (getaddrinfo(pszHost, nullptr, &hints, &pResult) != 0 || !pResult)
        return FALSE;
    // The hints ask for AF_INET only, so the cast to sockaddr_in holds; the first result is the
    // one used.
    address.sin_addr = reinterpret_cast<sockaddr_in*>(pResult->ai_addr)->sin_addr;
    freeaddrinfo(pResult);
    return TRUE;
}

SOCKET ConnectSocket(const sockaddr_in& address, const volatile LONG* pCancel, int* pnError)
{
    int nError = 0;
    SOCKET hSocket = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (hSocket == INVALID_SOCKET) {
        *pnError = WSAGetLastError();
        return INVALID_SOCKET;
    }
    sockaddr_in any = {};
    any.sin_family = AF_INET;
    bind(hSocket, reinterpret_cast<sockaddr*>(&any), sizeof(any));

    // Non-blocking while connecting, so that a given-up attempt stops within a slice.
    u_long nNonBlocking = 1;
    ioctlsocket(hSocket, FIONBIO, &nNonBlocking);
    // WSAEWOULDBLOCK is the normal answer of a non-blocking connect: the attempt goes on and the
    // loop below watches it.
    if (connect(hSocket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == SOCKET_ERROR &&
        WSAGetLastError() != WSAEWOULDBLOCK)
        nError = WSAGetLastError();
    // The loop has no time limit of its own; it ends when the connection is made, fails or is
    // cancelled.
    while (nError == 0) {
        if (IsCancelled(pCancel)) {
            nError = QVSOCK_CANCELLED;
            break;
        }
        fd_set writable, failed;
        FD_ZERO(&writable);
        FD_ZERO(&failed);
        FD_SET(hSocket, &writable);
        // WinSock reports a failed connect in the except set, not in the write set, so without
        // this the loop would not notice a refusal.
        FD_SET(hSocket, &failed);
        timeval tv = {0, kSliceMs * 1000};
        int nReady = select(0, nullptr, &writable, &failed, &tv);
        if (nReady == SOCKET_ERROR) {
            nError = WSAGetLastError();
        } else if (nReady > 0) {
            int nSoError = 0;
            int nLen = sizeof(nSoError);
            getsockopt(hSocket, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&nSoError), &nLen);
            if (nSoError != 0)
                nError = nSoError;
            else if (FD_ISSET(hSocket, &writable))
                break;  // connected
            else
                nError = WSAECONNREFUSED;
        }
    }
    // The reason was saved in nError first, because closesocket may change WSAGetLastError.
    if (nError != 0) {
        closesocket(hSocket);
        *pnError = nError;
        return INVALID_SOCKET;
    }
    // SendAll and ReceiveAll treat every SOCKET_ERROR as a failure, WSAEWOULDBLOCK included, so
    // they need a blocking socket.
    u_long nBlocking = 0;
    ioctlsocket(hSocket, FIONBIO, &nBlocking);
    *pnError = 0;
    return hSocket;
}

BOOL SendAll(SOCKET hSocket, const void* pData, int nLength, int nFlags)
{
    const char* p = static_cast<const char*>(pData);
    while (nLength > 0) {
        // send may take fewer bytes than offered; the rest goes out in the next round.
        int n = send(hSocket, p, nLength, nFlags);
        if (n == SOCKET_ERROR)
            return FALSE;
        p += n;
        nLength -= n;
    }
    return TRUE;
}

int ReceiveAll(SOCKET hSocket, void* pBuffer, int nLength, int nFlags)
{
    char* p = static_cast<char*>(pBuffer);
    int nTotal = 0;
    while (nTotal < nLength) {
        int n = recv(hSocket, p + nTotal, nLength - nTotal, nFlags);
        if (n == SOCKET_ERROR)
            return -1;
        if (n == 0)
            break;
        nTotal += n;
    }
    return nTotal;
}

int WaitReadable(SOCKET hSocket, int nSeconds, const volatile LONG* pCancel)
{
    DWORD dwStart = GetTickCount();
    for (;;) {
        if (IsCancelled(pCancel)) {
            WSASetLastError(QVSOCK_CANCELLED);
            return SOCKET_ERROR;
        }
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(hSocket, &readable);
        timeval tv = {0, kSliceMs * 1000};
        int nReady = select(0, &readable, nullptr, nullptr, &tv);
        // Leaves with 1 when readable and with SOCKET_ERROR when select failed, its code still
        // set.
        if (nReady != 0)
            return nReady;
        // The unsigned difference stays right when GetTickCount wraps around. The test follows a
        // full slice, so a limit of 0 seconds still waits about 20 ms.
        if (nSeconds != SOCKIO_NO_TIME_LIMIT && GetTickCount() - dwStart >= (DWORD)nSeconds * 1000) {
            WSASetLastError(WSAETIMEDOUT);
            return 0;
        }
    }
}

int ReceiveWithTimeout(SOCKET hSocket, void* pBuffer, int nCount, int nFlags, int nSeconds,
                       const volatile LONG* pCancel)
{
    char* p = static_cast<char*>(pBuffer);
    int nTotal = 0;
    while (nTotal < nCount) {
        // The limit starts anew for each piece: with 5 seconds and three pieces the call may take
        // almost 15.
        int nReady = WaitReadable(hSocket, nSeconds, pCancel);
        if (nReady <= 0)
            return SOCKET_ERROR;  // the reason is set
        int n = recv(hSocket, p + nTotal, nCount - nTotal, nFlags);
        if (n == SOCKET_ERROR)
            return SOCKET_ERROR;
        // An orderly close sets no error code, so one is set here for the caller to read.
        if (n == 0) {
            WSASetLastError(WSAECONNRESET);
            return SOCKET_ERROR;
        }
        nTotal += n;
    }
    return nTotal;
}
