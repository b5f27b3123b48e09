// Receiving a game's stream through the game-server socket over loopback: the peer writes the
// whole stream at once, the socket reads, reassembles and dispatches every frame (checked: the
// stream's count of frames, no more, no fewer).
#include "QVClientSocket.h"  // WinSock first

#include "TestGamePeer.h"
#include "WireTestFrames.h"

#include <string>

#include "QuonBenchmark.h"

namespace {

// Counts frames and ignores their contents, so the handler adds almost nothing to the measured
// cost of receiving, reassembling and dispatching.
class CCountingSocket : public CQVClientSocket
{
public:
    CCountingSocket()
    {
        SetShowErrors(FALSE);
        SetWaitSeconds(30);
    }
    size_t m_nFrames = 0;

protected:
    BOOL OnServerMessage(CGameFrame&) override
    {
        ++m_nFrames;
        return TRUE;
    }
};

// Only the stretch from SetEvent to the last counted frame is timed; building the stream,
// connecting and tearing down happen before the loop or with the clock paused.
void BM_SocketReceivesGameStream(benchmark::State& state)
{
    nettest::StartWinsock();
    std::mt19937 rng(4711);
    std::vector<BYTE> stream;
    std::vector<CGameFrame> expected;
    wiretest::MakeGameStream(rng, 5000, stream, expected);

    size_t nFrames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Holds the peer's script back until the client is connected and the clock runs; otherwise
        // bytes could arrive untimed.
        HANDLE hGo = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        nettest::CTestGamePeer peer;
        peer.Serve([&](nettest::CPeerConnection& c) {
            WaitForSingleObject(hGo, 10000);
            c.SendBytes(stream.data(), stream.size());
            c.WaitForClose(30000);
        });
        CCountingSocket sock;
        quontest::RequireDone(sock.Connect("127.0.0.1", peer.GetPort()) != FALSE, "BM_SocketReceivesGameStream",
                              "connect failed");
        state.ResumeTiming();
        SetEvent(hGo);
        // Waits with >= so that a surplus frame also ends the wait; the equality check below then
        // rejects it.
        BOOL bAll = nettest::PumpUntil([&] { return sock.m_nFrames >= expected.size(); }, 60000);
        state.PauseTiming();
        nFrames += sock.m_nFrames;
        // Must precede Join: the peer's script sits in WaitForClose until this side closes. The
        // event goes last, because that thread waits on it.
        sock.Close();
        peer.Join();
        CloseHandle(hGo);
        quontest::RequireDone(bAll && sock.m_nFrames == expected.size(), "BM_SocketReceivesGameStream",
                              "frames lost: " + std::to_string(sock.m_nFrames) + " of " + std::to_string(expected.size()));
        state.ResumeTiming();
    }
    state.SetItemsProcessed((int64_t)nFrames);
    state.counters["frames"] = benchmark::Counter((double)nFrames, benchmark::Counter::kIsRate);
}
// Wall time is used because the sending runs on the peer's thread.
BENCHMARK(BM_SocketReceivesGameStream)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
