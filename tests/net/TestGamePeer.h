// A small game server for tests: listens on 127.0.0.1, accepts one client and runs a script on a
// thread of its own with blocking sockets, reading and writing whole frames.
#pragma once

#include "QVClientSocket.h"  // WinSock first

#include <functional>

#include "FrameReassembler.h"
#include "GameFrame.h"

namespace nettest {

class CPeerConnection
{
public:
    explicit CPeerConnection(SOCKET hSocket) : m_hSocket(hSocket) {}

    BOOL SendBytes(const void* p, size_t n);
    BOOL SendFrame(const CGameFrame& frame) { return SendBytes(frame.GetData(), frame.GetSize()); }
    // Waits up to dwTimeout ms for the next whole frame.
    BOOL ReadFrame(CGameFrame& frame, DWORD dwTimeout = 5000);
    // Waits up to dwTimeout ms for the client to close (TRUE when it did).
    BOOL WaitForClose(DWORD dwTimeout = 5000);
    // An orderly close.
    void Close();
    // An abortive close: the client sees a reset.
    void Reset();
    SOCKET GetHandle() const { return m_hSocket; }

private:
    SOCKET m_hSocket;
    CFrameReassembler m_reassembler;
};

// A listener whose script, on a thread of its own, accepts as many connections as it wants.
class CTestEndpoint
{
public:
    // Listens on pszAddress (any of 127/8 gives a distinct server) at nPort (0: any free port).
    explicit CTestEndpoint(LPCSTR pszAddress = "127.0.0.1", UINT nPort = 0, int nBacklog = 8);
    ~CTestEndpoint();

    UINT GetPort() const { return m_nPort; }
    SOCKET GetListener() const { return m_hListener; }
    // The next client within dwTimeout ms (TCP_NODELAY set), or INVALID_SOCKET.
    SOCKET Accept(DWORD dwTimeout = 5000);
    void Serve(std::function<void(CTestEndpoint&)> script);
    // Waits for the script to end, pumping the thread's messages (TRUE when it did).
    BOOL Join(DWORD dwTimeout = 15000);

private:
    static DWORD WINAPI ServeThread(LPVOID pParam);

    SOCKET m_hListener;
    UINT m_nPort;
    HANDLE m_hThread;
    std::function<void(CTestEndpoint&)> m_script;
};

// A game server that serves one client.
class CTestGamePeer
{
public:
    explicit CTestGamePeer(int nBacklog = 4, LPCSTR pszAddress = "127.0.0.1", UINT nPort = 0)
        : m_endpoint(pszAddress, nPort, nBacklog)
    {
    }

    UINT GetPort() const { return m_endpoint.GetPort(); }
    SOCKET GetListener() const { return m_endpoint.GetListener(); }
    // Accepts one client on a thread and runs the script with it; the connection closes after.
    void Serve(std::function<void(CPeerConnection&)> script);
    // Waits for the script to end (TRUE when it did within the time).
    BOOL Join(DWORD dwTimeout = 10000) { return m_endpoint.Join(dwTimeout); }

private:
    CTestEndpoint m_endpoint;
};

// Runs the thread's message pump until the condition holds or the time is up; the condition's value.
BOOL PumpUntil(const std::function<bool()>& condition, DWORD dwTimeout = 5000);

// Starts WinSock once for the test process.
void StartWinsock();

}  // namespace nettest
