/*
 * Opens a loopback TCP listener, then closes or hands out the server ends of the connections
 * waiting in its backlog.
 */
#include "FuzzLoopback.h"

#include "QuonGTest.h"

CLoopbackListener::CLoopbackListener()
{
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    m_hListener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int nLength = sizeof(address);
    // The port is still 0 here, so bind picks a free one and getsockname must follow to read it
    // back.
    if (bind(m_hListener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || listen(m_hListener, 16) != 0 ||
        getsockname(m_hListener, reinterpret_cast<sockaddr*>(&address), &nLength) != 0)
        ADD_FAILURE() << "no listener (" << WSAGetLastError() << ")";
    m_nPort = ntohs(address.sin_port);
}

void CLoopbackListener::Drop()
{
    for (;;) {
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(m_hListener, &readable);
        // A zero timeout makes select a poll: the loop ends once the backlog is empty, where
        // accept on this blocking listener would wait.
        timeval tv = {0, 0};
        if (select(0, &readable, nullptr, nullptr, &tv) <= 0)
            return;
        SOCKET h = accept(m_hListener, nullptr, nullptr);
        if (h == INVALID_SOCKET)
            return;
        closesocket(h);
    }
}

SOCKET CLoopbackListener::Accept()
{
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(m_hListener, &readable);
    timeval tv = {30, 0};  // called once the connect has completed: the connection waits in the backlog
    if (select(0, &readable, nullptr, nullptr, &tv) <= 0)
        return INVALID_SOCKET;
    SOCKET h = accept(m_hListener, nullptr, nullptr);
    // The listener is blocking and so is a socket accepted from it, hence the explicit switch.
    u_long nNonBlocking = 1;
    if (h != INVALID_SOCKET)
        ioctlsocket(h, FIONBIO, &nNonBlocking);
    return h;
}
