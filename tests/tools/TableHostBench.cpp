// Speed of a whole game over loopback through the table host with every wait at zero, and the
// round trip of a request and its answer beside a plain socket ping-pong in the same run.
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

void BM_WholeGameOverLoopback(benchmark::State& state)
{
    CHostThread host;
    CTable table;
    std::string strFolder = quontest::ScratchFolder("bench");
    int nClients = (int)state.range(0);
    if (!host.Start(strFolder, nClients, tabletest::kZeroWaits)) {
        state.SkipWithError("table host did not start");
        return;
    }
    for (int i = 0; i < nClients; i++) {
        CClientCore* pClient = table.Join("bench" + std::to_string(i), i, host.m_host.GetPort());
        if (pClient == nullptr) {
            state.SkipWithError("client did not join");
            return;
        }
        pClient->m_nGamesToPlay = 0;
    }
    // Every client has its board before the clock starts.
    PumpFast([&] {
        for (auto& client : table.m_clients)
            if (client->GetState() == nullptr)
                return false;
        return true;
    }, 10000);
    int nGames = 0;
    for (auto _ : state) {
        nGames++;
        for (auto& client : table.m_clients)
            client->PlayMore(1);
        if (!PumpFast([&] {
                for (auto& client : table.m_clients)
                    if (client->GetGamesOver() < nGames)
                        return false;
                return true;
            }, 60000)) {
            state.SkipWithError(("game did not finish: " + table.Faults()).c_str());
            return;
        }
    }
    std::vector<double> trips;
    for (auto& client : table.m_clients)
        trips.insert(trips.end(), client->GetRoundTrips().begin(), client->GetRoundTrips().end());
    std::sort(trips.begin(), trips.end());
    state.counters["rtt_median_us"] = Median(trips) * 1000.0;
    state.counters["rtt_p90_us"] = trips.empty() ? 0 : trips[trips.size() * 9 / 10] * 1000.0;
    state.counters["requests"] = (double)trips.size();
    if (!table.Faults().empty())
        state.SkipWithError(table.Faults().c_str());
}
// Four clients, and one client with three seats the library plays.
BENCHMARK(BM_WholeGameOverLoopback)->Arg(4)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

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

void BM_PlainSocketPingPong(benchmark::State& state)
{
    nettest::StartWinsock();
    nettest::CTestEndpoint endpoint;
    SOCKET hClient = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons((u_short)endpoint.GetPort());
    BOOL bNoDelay = TRUE;
    setsockopt(hClient, IPPROTO_TCP, TCP_NODELAY, (const char*)&bNoDelay, sizeof(bNoDelay));
    if (connect(hClient, (sockaddr*)&address, sizeof(address)) != 0) {
        state.SkipWithError("connect failed");
        return;
    }
    SOCKET hServer = endpoint.Accept();
    HANDLE hThread = CreateThread(nullptr, 0, EchoThread, (LPVOID)(UINT_PTR)hServer, 0, nullptr);
    char abFrame[20] = {1, 2, 3};
    std::vector<double> trips;
    for (auto _ : state) {
        double dStart = Now();
        send(hClient, abFrame, sizeof(abFrame), 0);
        recv(hClient, abFrame, sizeof(abFrame), MSG_WAITALL);
        trips.push_back(Now() - dStart);
    }
    state.counters["rtt_median_us"] = Median(trips) * 1000.0;
    closesocket(hClient);
    WaitForSingleObject(hThread, 5000);
    CloseHandle(hThread);
}
BENCHMARK(BM_PlainSocketPingPong)->Unit(benchmark::kMicrosecond)->Iterations(2000)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
