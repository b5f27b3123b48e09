/*
 * Plays the server side of a connection for network tests, on real sockets. An endpoint binds and
 * listens in its constructor, so clients can connect before a script runs; Serve then runs the
 * script on a thread of its own. The game peer wraps that for a single client and hands the script
 * a connection that reads whole frames and sends raw bytes. Meanwhile the test's thread waits
 * through PumpUntil, which keeps messages moving, and Join collects the script's thread.
 */
#include "TestGamePeer.h"

#include "MessagePump.h"

namespace nettest {

// The flag is set only on success, so a failed startup is tried again by the next call.
void StartWinsock()
{
    static BOOL s_bStarted = FALSE;
    if (!s_bStarted) {
        WSADATA data;
        s_bStarted = WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }
}

// send may take only part of the data, hence the loop. On FALSE, some bytes may already have gone
// out.
BOOL CPeerConnection::SendBytes(const void* p, size_t n)
{
    const char* pc = static_cast<const char*>(p);
    while (n > 0) {
        int nSent = send(m_hSocket, pc, (int)n, 0);
        if (nSent <= 0)
            return FALSE;
        pc += nSent;
        n -= (size_t)nSent;
    }
    return TRUE;
}

// Pops before receiving, because one recv can bring several frames and the surplus stays buffered
// for the next call. Receiving in 100 ms slices lets the overall limit be checked on a silent
// connection.
BOOL CPeerConnection::ReadFrame(CGameFrame& frame, DWORD dwTimeout)
{
    DWORD dwStart = GetTickCount();
    for (;;) {
        CFrameReassembler::Result result = m_reassembler.Pop(frame);
        if (result == CFrameReassembler::FRAME_READY)
            return TRUE;
        if (result == CFrameReassembler::FRAME_BROKEN || GetTickCount() - dwStart > dwTimeout)
            return FALSE;
        DWORD dwSlice = 100;
        setsockopt(m_hSocket, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&dwSlice), sizeof(dwSlice));
        char buffer[4096];
        int n = recv(m_hSocket, buffer, sizeof(buffer), 0);
        if (n == 0)
            return FALSE;
        if (n > 0)
            m_reassembler.Append(buffer, (size_t)n);
        else if (WSAGetLastError() != WSAETIMEDOUT)
            return FALSE;
    }
}

// Discards whatever arrives while waiting; those bytes never reach the reassembler, so read any
// wanted frames first.
BOOL CPeerConnection::WaitForClose(DWORD dwTimeout)
{
    DWORD dwStart = GetTickCount();
    while (GetTickCount() - dwStart <= dwTimeout) {
        DWORD dwSlice = 100;
        setsockopt(m_hSocket, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&dwSlice), sizeof(dwSlice));
        char buffer[4096];
        int n = recv(m_hSocket, buffer, sizeof(buffer), 0);
        if (n == 0)
            return TRUE;
        if (n < 0 && WSAGetLastError() != WSAETIMEDOUT)
            return TRUE;  // reset counts as closed
    }
    return FALSE;
}

void CPeerConnection::Close()
{
    closesocket(m_hSocket);
    m_hSocket = INVALID_SOCKET;
}

void CPeerConnection::Reset()
{
    // Linger on with zero seconds makes closesocket abort the connection: the client sees a reset
    // instead of an orderly end.
    linger abortive = {1, 0};
    setsockopt(m_hSocket, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&abortive), sizeof(abortive));
    closesocket(m_hSocket);
    m_hSocket = INVALID_SOCKET;
}

CTestEndpoint::CTestEndpoint(LPCSTR pszAddress, UINT nPort, int nBacklog)
    : m_hListener(INVALID_SOCKET), m_nPort(0), m_hThread(nullptr)
{
    StartWinsock();
    m_hListener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = inet_addr(pszAddress);
    address.sin_port = htons((u_short)nPort);
    bind(m_hListener, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    listen(m_hListener, nBacklog);
    // With port 0 the system picks a free one, so the real number has to be read back.
    int nLen = sizeof(address);
    getsockname(m_hListener, reinterpret_cast<sockaddr*>(&address), &nLen);
    m_nPort = ntohs(address.sin_port);
}

CTestEndpoint::~CTestEndpoint()
{
    closesocket(m_hListener);
    if (m_hThread) {
        WaitForSingleObject(m_hThread, 10000);
        CloseHandle(m_hThread);
    }
}

SOCKET CTestEndpoint::Accept(DWORD dwTimeout)
{
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(m_hListener, &readable);
    // Splits milliseconds into seconds and microseconds: 1500 becomes 1 and 500000.
    timeval tv = {(LONG)(dwTimeout / 1000), (LONG)(dwTimeout % 1000) * 1000};
    if (select(0, &readable, nullptr, nullptr, &tv) <= 0)
        return INVALID_SOCKET;
    SOCKET hClient = accept(m_hListener, nullptr, nullptr);
    if (hClient != INVALID_SOCKET) {
        BOOL bNoDelay = TRUE;
        setsockopt(hClient, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&bNoDelay), sizeof(bNoDelay));
    }
    return hClient;
}

void CTestEndpoint::Serve(std::function<void(CTestEndpoint&)> script)
{
    // Stored before the thread starts, since the thread calls it at once.
    m_script = std::move(script);
    m_hThread = CreateThread(nullptr, 0, ServeThread, this, 0, nullptr);
}

// Pumps while waiting, so a client on this thread can still handle its messages. TRUE means only
// that the thread ended; after a timeout the handle is kept and Join can be called again.
BOOL CTestEndpoint::Join(DWORD dwTimeout)
{
    if (!m_hThread)
        return TRUE;
    BOOL bEnded = PumpUntil([&] { return WaitForSingleObject(m_hThread, 0) == WAIT_OBJECT_0; }, dwTimeout);
    if (bEnded) {
        CloseHandle(m_hThread);
        m_hThread = nullptr;
    }
    return bEnded;
}

DWORD WINAPI CTestEndpoint::ServeThread(LPVOID pParam)
{
    auto* pThis = static_cast<CTestEndpoint*>(pParam);
    pThis->m_script(*pThis);
    return 0;
}

void CTestGamePeer::Serve(std::function<void(CPeerConnection&)> script)
{
    // The script is captured by value because the thread uses it after Serve has returned. If no
    // client comes within 20 seconds it is never run, yet Join still succeeds.
    m_endpoint.Serve([script](CTestEndpoint& endpoint) {
        SOCKET hClient = endpoint.Accept(20000);
        if (hClient == INVALID_SOCKET)
            return;
        CPeerConnection connection(hClient);
        script(connection);
        // Close and Reset leave INVALID_SOCKET behind, so a script that ended the connection
        // itself does not cause a second close.
        if (connection.GetHandle() != INVALID_SOCKET)
            closesocket(connection.GetHandle());
    });
}

// The condition is tested before the clock, so one that already holds succeeds even with a zero
// timeout.
BOOL PumpUntil(const std::function<bool()>& condition, DWORD dwTimeout)
{
    DWORD dwStart = GetTickCount();
    while (!condition()) {
        if (GetTickCount() - dwStart > dwTimeout)
            return FALSE;
        PumpOneMessage();
    }
    return TRUE;
}

}  // namespace nettest
