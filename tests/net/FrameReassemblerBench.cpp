// Reassembling and reading a game's stream as it arrives from the socket, in TCP-sized reads; every
// frame of the stream is checked to have come out.
#include "ChannelMessages.h"
#include "FrameReassembler.h"
#include "WireTestFrames.h"

#include <algorithm>
#include <string>

#include "QuonBenchmark.h"

namespace {

// What the channel does with each frame: find its table entry and read the channel's own messages.
size_t ReadFrame(CGameFrame& frame)
{
    DWORD dwId = frame.GetId();
    const ChannelMessageInfo* pInfo = FindChannelMessage(dwId);
    if (!pInfo)
        return frame.GetLength() / 4;  // a game message: the board reads its words
    switch (dwId) {
    case MSG_PLAYER_LOST:
    case MSG_PLAYER_BACK: {
        std::string name;
        return ParsePlayerNotice(frame, name) ? name.size() : 0;
    }
    case MSG_TRUSTEE_CHANGE: {
        TrusteeChange change;
        return ParseTrusteeChange(frame, change) ? change.wKind : 0;
    }
    case MSG_DISCONNECT: {
        std::string text;
        return ParseTextMessage(frame, text) ? text.size() : 0;
    }
    default:
        return CheckChannelFrame(frame, dwId) ? 1 : 0;
    }
}

void BM_ReassembleAndParseGameStream(benchmark::State& state)
{
    std::mt19937 rng(4711);
    std::vector<BYTE> stream;
    std::vector<CGameFrame> expected;
    wiretest::MakeGameStream(rng, 5000, stream, expected);
    const size_t nRead = (size_t)state.range(0);

    size_t nFrames = 0;
    for (auto _ : state) {
        CFrameReassembler reassembler;
        CGameFrame frame;
        size_t nSum = 0;
        for (size_t nPos = 0; nPos < stream.size(); nPos += nRead) {
            reassembler.Append(&stream[nPos], std::min(nRead, stream.size() - nPos));
            while (reassembler.Pop(frame) == CFrameReassembler::FRAME_READY) {
                nSum += ReadFrame(frame);
                ++nFrames;
            }
        }
        benchmark::DoNotOptimize(nSum);
    }
    quontest::RequireDone(nFrames == expected.size() * state.iterations(), "BM_ReassembleAndParseGameStream",
                          "frames lost: " + std::to_string(nFrames) + " of " +
                              std::to_string(expected.size() * state.iterations()));
    state.SetItemsProcessed((int64_t)nFrames);
    state.SetBytesProcessed((int64_t)(stream.size() * state.iterations()));
    state.counters["frames"] = benchmark::Counter((double)nFrames, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReassembleAndParseGameStream)->Arg(1460)->Arg(64)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
