// Speed of a whole game over loopback through the table host with every wait at zero, and the
// round trip of a request and its answer, each also as a ratio to a plain socket ping-pong measured
// beside it in the same run, and the round trip against a ping-pong making the host's and the
// client's own socket calls. Each game timed is checked to have ended at every client, each round
// trip to have come back.
#include "TableFixture.h"

#include "TestGamePeer.h"
#include "TestPaths.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "QuonBenchmark.h"

using tabletest::CHostThread;
using tabletest::CTable;

namespace {

// Pumps the thread's messages without sleeping past the next one, until the condition holds.
bool PumpFast(const std::function<bool()>& condition, DWORD dwTimeout)
{
    DWORD dwStart = GetTickCount();
    while (!condition()) {
        if (GetTickCount() - dwStart > dwTimeout)
            return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    return true;
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double Now()
{
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    return (double)now.QuadPart * 1000.0 / (double)frequency.QuadPart;
}

// A loopback TCP connection to the endpoint (TCP_NODELAY on both ends): the connecting end, and the
// accepted one in hAccepted (INVALID_SOCKET when it failed).
SOCKET ConnectLoopback(nettest::CTestEndpoint& endpoint, SOCKET& hAccepted)
{
    nettest::StartWinsock();
    hAccepted = INVALID_SOCKET;
    SOCKET hClient = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons((u_short)endpoint.GetPort());
    BOOL bNoDelay = TRUE;
    setsockopt(hClient, IPPROTO_TCP, TCP_NODELAY, (const char*)&bNoDelay, sizeof(bNoDelay));
    if (connect(hClient, (sockaddr*)&address, sizeof(address)) == 0)
        hAccepted = endpoint.Accept();
    return hClient;
}

// A 20-byte frame sent and echoed back over a loopback TCP connection by a plain blocking peer.
DWORD WINAPI EchoThread(LPVOID pParam)
{
    SOCKET h = (SOCKET)(UINT_PTR)pParam;
    char abBuffer[64];
    for (;;) {
        int n = recv(h, abBuffer, 20, MSG_WAITALL);
        if (n != 20 || send(h, abBuffer, 20, 0) != 20)
            break;
    }
    closesocket(h);
    return 0;
}

// The yardstick: plain socket ping-pong between this thread and an echo thread.
class CPlainPingPong
{
public:
    CPlainPingPong()
    {
        SOCKET hServer = INVALID_SOCKET;
        m_hClient = ConnectLoopback(m_endpoint, hServer);
        if (hServer != INVALID_SOCKET)
            m_hThread = CreateThread(nullptr, 0, EchoThread, (LPVOID)(UINT_PTR)hServer, 0, nullptr);
    }
    ~CPlainPingPong()
    {
        closesocket(m_hClient);
        if (m_hThread) {
            WaitForSingleObject(m_hThread, 5000);
            CloseHandle(m_hThread);
        }
    }
    bool IsReady() const { return m_hThread != nullptr; }
    // One round trip in milliseconds (negative when it failed).
    double Trip()
    {
        double dStart = Now();
        if (send(m_hClient, m_abFrame, sizeof(m_abFrame), 0) != sizeof(m_abFrame) ||
            recv(m_hClient, m_abFrame, sizeof(m_abFrame), MSG_WAITALL) != sizeof(m_abFrame))
            return -1;
        return Now() - dStart;
    }

private:
    nettest::CTestEndpoint m_endpoint;
    SOCKET m_hClient = INVALID_SOCKET;
    HANDLE m_hThread = nullptr;
    char m_abFrame[20] = {1, 2, 3};
};

// The second yardstick: the calls the table host and its client make for a round trip, and nothing
// else. The serving thread waits on the event its socket's WSAEventSelect sets and reads and answers
// without blocking, as the host's loop does; this thread learns of the answer from the window message
// of WSAAsyncSelect and reads it in the window procedure, pumped as the clients are.
class CSameCallsPingPong
{
public:
    CSameCallsPingPong()
    {
        m_hClient = ConnectLoopback(m_endpoint, m_hServer);
        WNDCLASSA wc = {};
        wc.lpfnWndProc = NotifyProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = kClassName;
        RegisterClassA(&wc);  // fails harmlessly when an earlier yardstick registered it
        m_hWnd = CreateWindowExA(0, kClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
        m_hStop = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        if (m_hServer == INVALID_SOCKET || m_hWnd == nullptr || m_hStop == nullptr)
            return;
        SetWindowLongPtrA(m_hWnd, GWLP_USERDATA, (LONG_PTR)this);
        if (WSAAsyncSelect(m_hClient, m_hWnd, kNotify, FD_READ | FD_WRITE | FD_CLOSE) != 0)
            return;
        m_hThread = CreateThread(nullptr, 0, ServeThread, this, 0, nullptr);
    }
    ~CSameCallsPingPong()
    {
        if (m_hStop)
            SetEvent(m_hStop);
        if (m_hThread) {
            WaitForSingleObject(m_hThread, 5000);
            CloseHandle(m_hThread);
        } else if (m_hServer != INVALID_SOCKET) {
            closesocket(m_hServer);
        }
        if (m_hWnd)
            DestroyWindow(m_hWnd);
        closesocket(m_hClient);
        if (m_hStop)
            CloseHandle(m_hStop);
    }
    bool IsReady() const { return m_hThread != nullptr; }
    // One round trip in milliseconds (negative when it failed).
    double Trip()
    {
        m_nReceived = 0;
        double dStart = Now();
        if (send(m_hClient, m_abFrame, sizeof(m_abFrame), 0) != sizeof(m_abFrame) ||
            !PumpFast([this] { return m_bBroken || m_nReceived == (int)sizeof(m_abFrame); }, 5000) || m_bBroken)
            return -1;
        return Now() - dStart;
    }

private:
    static constexpr const char* kClassName = "QuonBenchSameCalls";
    static constexpr UINT kNotify = WM_APP + 1;

    static LRESULT CALLBACK NotifyProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
    {
        auto* pThis = (CSameCallsPingPong*)GetWindowLongPtrA(hWnd, GWLP_USERDATA);
        if (uMsg != kNotify || pThis == nullptr || WSAGETSELECTEVENT(lParam) == FD_WRITE)
            return DefWindowProcA(hWnd, uMsg, wParam, lParam);
        // A notice left over from a completed answer reads nothing (the next trip starts afresh).
        int nRoom = (int)sizeof(pThis->m_abFrame) - pThis->m_nReceived;
        if (nRoom <= 0)
            return 0;
        int n = recv(pThis->m_hClient, pThis->m_abFrame + pThis->m_nReceived, nRoom, 0);
        if (n > 0)
            pThis->m_nReceived += n;
        else if (n == 0 || WSAGetLastError() != WSAEWOULDBLOCK)
            pThis->m_bBroken = true;
        return 0;
    }

    static DWORD WINAPI ServeThread(LPVOID pParam)
    {
        auto* pThis = static_cast<CSameCallsPingPong*>(pParam);
        SOCKET h = pThis->m_hServer;
        HANDLE hEvent = CreateEventA(nullptr, FALSE, FALSE, nullptr);
        HANDLE ahWatched[2] = {pThis->m_hStop, hEvent};
        char abBuffer[64];
        int nHave = 0;
        if (hEvent != nullptr && WSAEventSelect(h, hEvent, FD_READ | FD_WRITE | FD_CLOSE) == 0) {
            while (WaitForMultipleObjects(2, ahWatched, FALSE, INFINITE) == WAIT_OBJECT_0 + 1) {
                int n = recv(h, abBuffer + nHave, 20 - nHave, 0);
                if (n < 0 && WSAGetLastError() == WSAEWOULDBLOCK)
                    continue;
                if (n <= 0)
                    break;
                nHave += n;
                if (nHave == 20) {
                    if (send(h, abBuffer, 20, 0) != 20)
                        break;
                    nHave = 0;
                }
            }
        }
        closesocket(h);
        if (hEvent != nullptr)
            CloseHandle(hEvent);
        return 0;
    }

    nettest::CTestEndpoint m_endpoint;
    SOCKET m_hClient = INVALID_SOCKET;
    SOCKET m_hServer = INVALID_SOCKET;
    HANDLE m_hStop = nullptr;
    HANDLE m_hThread = nullptr;
    HWND m_hWnd = nullptr;
    int m_nReceived = 0;
    bool m_bBroken = false;
    char m_abFrame[20] = {1, 2, 3};
};

// Round trips of a request and its answer in one game.
constexpr int kTripsPerGame = 171;

void BM_WholeGameOverLoopback(benchmark::State& state)
{
    const char* kName = "BM_WholeGameOverLoopback";
    CHostThread host;
    CTable table;
    std::string strFolder = quontest::ScratchFolder("bench");
    int nClients = (int)state.range(0);
    quontest::RequireDone(host.Start(strFolder, nClients, tabletest::kZeroWaits), kName, "the table host did not start");
    for (int i = 0; i < nClients; i++) {
        CClientCore* pClient = table.Join("bench" + std::to_string(i), i, host.m_host.GetPort());
        quontest::RequireDone(pClient != nullptr, kName, "a client did not join");
        pClient->m_nGamesToPlay = 0;
    }
    // Every client has its board before the clock starts.
    quontest::RequireDone(PumpFast([&] {
        for (auto& client : table.m_clients)
            if (client->GetState() == nullptr)
                return false;
        return true;
    }, 10000), kName, "a client got no board");
    // The yardstick runs beside the games: before each game, as many plain round trips as a game
    // has requests, so that both see the same load of the machine.
    CPlainPingPong pingPong;
    quontest::RequireDone(pingPong.IsReady(), kName, "the plain ping-pong did not connect");
    CSameCallsPingPong sameCalls;
    quontest::RequireDone(sameCalls.IsReady(), kName, "the same-calls ping-pong did not connect");
    std::vector<double> plainTrips, sameCallsTrips;
    double dGamesMs = 0, dPlainMs = 0;
    int nGames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < kTripsPerGame; i++) {
            double dTrip = pingPong.Trip();
            quontest::RequireDone(dTrip >= 0, kName, "a plain round trip failed");
            plainTrips.push_back(dTrip);
            dPlainMs += dTrip;
            sameCallsTrips.push_back(sameCalls.Trip());
            quontest::RequireDone(sameCallsTrips.back() >= 0, kName, "a same-calls round trip failed");
        }
        state.ResumeTiming();
        nGames++;
        double dStart = Now();
        for (auto& client : table.m_clients)
            client->PlayMore(1);
        const bool bOver = PumpFast([&] {
            for (auto& client : table.m_clients)
                if (client->GetGamesOver() < nGames)
                    return false;
            return true;
        }, 60000);
        quontest::RequireDone(bOver, kName, "the game did not finish: " + table.Faults());
        dGamesMs += Now() - dStart;
    }
    std::vector<double> trips;
    for (auto& client : table.m_clients)
        trips.insert(trips.end(), client->GetRoundTrips().begin(), client->GetRoundTrips().end());
    std::sort(trips.begin(), trips.end());
    state.counters["rtt_median_us"] = Median(trips) * 1000.0;
    state.counters["rtt_p90_us"] = trips.empty() ? 0 : trips[trips.size() * 9 / 10] * 1000.0;
    state.counters["requests"] = (double)trips.size();
    // The ratios: a game against 171 plain round trips, the median round trip against the plain one.
    state.counters["plain_rtt_median_us"] = Median(plainTrips) * 1000.0;
    state.counters["plain_171_ms"] = nGames ? dPlainMs / nGames : 0;
    state.counters["game_vs_171"] = dPlainMs > 0 ? dGamesMs / dPlainMs : 0;
    state.counters["rtt_vs_plain"] = Median(plainTrips) > 0 ? Median(trips) / Median(plainTrips) : 0;
    // The floor of the calls the host and client make: the same calls alone, against plain and game.
    state.counters["same_calls_rtt_median_us"] = Median(sameCallsTrips) * 1000.0;
    state.counters["same_calls_vs_plain"] = Median(plainTrips) > 0 ? Median(sameCallsTrips) / Median(plainTrips) : 0;
    state.counters["rtt_vs_same_calls"] = Median(sameCallsTrips) > 0 ? Median(trips) / Median(sameCallsTrips) : 0;
    quontest::RequireDone(table.Faults().empty(), kName, table.Faults());
}
// Four clients, and one client with three seats the library plays.
BENCHMARK(BM_WholeGameOverLoopback)->Arg(4)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

void BM_PlainSocketPingPong(benchmark::State& state)
{
    CPlainPingPong pingPong;
    quontest::RequireDone(pingPong.IsReady(), "BM_PlainSocketPingPong", "connect failed");
    std::vector<double> trips;
    for (auto _ : state) {
        trips.push_back(pingPong.Trip());
        quontest::RequireDone(trips.back() >= 0, "BM_PlainSocketPingPong", "a round trip failed");
    }
    state.counters["rtt_median_us"] = Median(trips) * 1000.0;
}
BENCHMARK(BM_PlainSocketPingPong)->Unit(benchmark::kMicrosecond)->Iterations(2000)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
