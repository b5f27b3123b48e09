/*
 * Moves raw bytes over blocking sockets under one overall deadline per read, and builds on that a
 * loopback relay, a SOCKS5 method negotiation and a check of proxy request heads. Both readers
 * take the tick count once and hand it to ReceiveSome, so a slow trickle of bytes cannot stretch
 * the limit. They append to the output string only after the whole read succeeds. The sockets
 * passed in stay open; RelaySplit closes only the server socket it opens itself.
 */
#include "TestRawIo.h"

#include <vector>

namespace nettest {

namespace {

// One recv of at most n bytes within the time left: its count, 0 when closed, -1 on a time-out or error.
int ReceiveSome(SOCKET hSocket, char* p, size_t n, DWORD dwStart, DWORD dwTimeout)
{
    for (;;) {
        if (GetTickCount() - dwStart > dwTimeout)
            return -1;
        // The short slice brings recv back about every 50 ms so the deadline is looked at again.
        // The option stays on the socket, so a later plain recv there times out just as soon.
        DWORD dwSlice = 50;
        setsockopt(hSocket, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&dwSlice), sizeof(dwSlice));
        int nRead = recv(hSocket, p, (int)n, 0);
        if (nRead >= 0)
            return nRead;
        if (WSAGetLastError() != WSAETIMEDOUT)
            return -1;
    }
}

}  // namespace

BOOL ReadBytes(SOCKET hSocket, size_t n, std::string& out, DWORD dwTimeout)
{
    DWORD dwStart = GetTickCount();
    std::vector<char> buffer(n ? n : 1);
    size_t nHave = 0;
    // recv may return less than asked: for n = 5, a first read of 2 leaves the next one to ask for
    // 3 at offset 2.
    while (nHave < n) {
        int nRead = ReceiveSome(hSocket, buffer.data() + nHave, n - nHave, dwStart, dwTimeout);
        if (nRead <= 0)
            return FALSE;
        nHave += (size_t)nRead;
    }
    out.append(buffer.data(), n);
    return TRUE;
}

BOOL ReadUntil(SOCKET hSocket, const std::string& end, std::string& out, DWORD dwTimeout)
{
    DWORD dwStart = GetTickCount();
    std::string read;
    // The length test comes first, because the subtraction would wrap while fewer bytes than end
    // have arrived. Single-byte reads leave whatever follows the end mark in the socket for the
    // next reader.
    while (read.size() < end.size() || read.compare(read.size() - end.size(), end.size(), end) != 0) {
        char ch;
        if (ReceiveSome(hSocket, &ch, 1, dwStart, dwTimeout) != 1)
            return FALSE;
        read += ch;
    }
    out += read;
    return TRUE;
}

BOOL SendText(SOCKET hSocket, const std::string& bytes)
{
    size_t nSent = 0;
    while (nSent < bytes.size()) {
        int n = send(hSocket, bytes.data() + nSent, (int)(bytes.size() - nSent), 0);
        if (n <= 0)
            return FALSE;
        nSent += (size_t)n;
    }
    return TRUE;
}

BOOL SendInPieces(SOCKET hSocket, const std::string& bytes, size_t nPiece, DWORD dwPauseMs)
{
    // nPiece must be above 0 for the position to advance. substr clips the last piece, so 5 bytes
    // in pieces of 2 go as 2, 2 and 1.
    for (size_t nPos = 0; nPos < bytes.size(); nPos += nPiece) {
        if (!SendText(hSocket, bytes.substr(nPos, nPiece)))
            return FALSE;
        Sleep(dwPauseMs);
    }
    return TRUE;
}

void RelayTo(SOCKET hClient, UINT nPort)
{
    RelaySplit(hClient, hClient, nPort);
}

void RelaySplit(SOCKET hUp, SOCKET hDown, UINT nPort)
{
    SOCKET hServer = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons((u_short)nPort);
    if (connect(hServer, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        closesocket(hServer);
        return;
    }
    BOOL bNoDelay = TRUE;
    setsockopt(hServer, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&bNoDelay), sizeof(bNoDelay));
    DWORD dwStart = GetTickCount();
    char buffer[4096];
    // Client to server from hUp, server to client onto hDown; a close on any side ends the relay.
    SOCKET ahFrom[3] = {hUp, hServer, hDown};
    SOCKET ahTo[3] = {hServer, hDown, INVALID_SOCKET};
    // With one client socket the third entry would be hUp again, and its ordinary data, having no
    // destination, would end the relay.
    int nSources = hUp == hDown ? 2 : 3;
    while (GetTickCount() - dwStart < 20000) {
        fd_set readable;
        FD_ZERO(&readable);
        for (int i = 0; i < nSources; ++i)
            FD_SET(ahFrom[i], &readable);
        timeval tv = {0, 100000};
        if (select(0, &readable, nullptr, nullptr, &tv) <= 0)
            continue;
        for (int i = 0; i < nSources; ++i) {
            if (!FD_ISSET(ahFrom[i], &readable))
                continue;
            int n = recv(ahFrom[i], buffer, sizeof(buffer), 0);
            // The count is tested first, since -1 cast to size_t would ask for a huge string.
            if (n <= 0 || ahTo[i] == INVALID_SOCKET || !SendText(ahTo[i], std::string(buffer, (size_t)n))) {
                closesocket(hServer);
                return;
            }
        }
    }
    closesocket(hServer);
}

BOOL ServeSocks5Methods(SOCKET hSocket, BOOL bNoneAllowed, LPCSTR pszUser, LPCSTR pszPassword, std::string* pMethods)
{
    std::string greeting, methods;
    // The BYTE cast keeps counts above 127 from turning negative where char is signed.
    if (!ReadBytes(hSocket, 2, greeting) || greeting[0] != 5 || greeting[1] == 0 ||
        !ReadBytes(hSocket, (BYTE)greeting[1], methods))
        return FALSE;
    if (pMethods)
        *pMethods = methods;
    char chMethod = (char)0xFF;
    if (pszUser && methods.find('\x02') != std::string::npos)
        chMethod = 2;
    else if (bNoneAllowed && methods.find('\0') != std::string::npos)
        chMethod = 0;
    SendText(hSocket, std::string{5, chMethod});
    if (chMethod != 2)
        return chMethod == 0;

    // Version 1, then user and password, each after its length byte (ReadBytes appends).
    std::string head, user, passwordLength, password;
    // An empty user name is refused here, but a password length of 0 passes, as ReadBytes succeeds
    // at once for n = 0.
    if (!ReadBytes(hSocket, 2, head) || head[0] != 1 || head[1] == 0 || !ReadBytes(hSocket, (BYTE)head[1], user) ||
        !ReadBytes(hSocket, 1, passwordLength) || !ReadBytes(hSocket, (BYTE)passwordLength[0], password)) {
        SendText(hSocket, std::string{1, 1});
        return FALSE;
    }
    BOOL bAccepted = user == pszUser && password == (pszPassword ? pszPassword : "");
    SendText(hSocket, std::string{1, (char)(bAccepted ? 0 : 1)});
    return bAccepted;
}

int JudgeProxyRequest(const std::string& head)
{
    const int kBadRequest = 400;
    size_t nLineEnd = head.find("\r\n");
    if (nLineEnd == std::string::npos)
        return kBadRequest;
    std::string line = head.substr(0, nLineEnd);
    // The first and last blank bound the target: in "CONNECT a:1 HTTP/1.1" they are at 7 and 11,
    // leaving 3 characters between.
    size_t nFirst = line.find(' '), nSecond = line.rfind(' ');
    if (nFirst == std::string::npos || nSecond == nFirst)
        return kBadRequest;
    std::string method = line.substr(0, nFirst), target = line.substr(nFirst + 1, nSecond - nFirst - 1);
    std::string version = line.substr(nSecond + 1);
    if (version != "HTTP/1.0" && version != "HTTP/1.1")
        return kBadRequest;
    if (method == "CONNECT") {
        size_t nColon = target.rfind(':');
        if (target.find('/') != std::string::npos || nColon == std::string::npos || nColon == 0 ||
            nColon + 1 == target.size())
            return kBadRequest;
    } else if (target.compare(0, 7, "http://") != 0 || target.find('/', 7) == std::string::npos ||
               target.find('/', 7) == 7) {
        return kBadRequest;
    }
    BOOL bHost = FALSE;
    for (size_t nPos = nLineEnd + 2; nPos < head.size();) {
        size_t nEnd = head.find("\r\n", nPos);
        if (nEnd == std::string::npos)
            return kBadRequest;
        if (nEnd == nPos)
            break;  // the blank line
        std::string field = head.substr(nPos, nEnd - nPos);
        size_t nColon = field.find(':');
        // "Host : a" has its blank at 4, before the colon at 5, and fails; without a blank the
        // search gives npos, which is not below the colon's position.
        if (nColon == std::string::npos || nColon == 0 || field.find_first_of(" \t") < nColon)
            return kBadRequest;
        if (lstrcmpiA(field.substr(0, 5).c_str(), "Host:") == 0) {
            if (bHost)
                return kBadRequest;  // more than one
            bHost = TRUE;
        }
        nPos = nEnd + 2;
    }
    return version == "HTTP/1.1" && !bHost ? kBadRequest : 0;
}

}  // namespace nettest
