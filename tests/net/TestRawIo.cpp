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
            if (n <= 0 || ahTo[i] == INVALID_SOCKET || !SendText(ahTo[i], std::string(buffer, (size_t)n))) {
                closesocket(hServer);
                return;
            }
        }
    }
    closesocket(hServer);
}

}  // namespace nettest
