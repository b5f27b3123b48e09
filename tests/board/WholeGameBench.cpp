// Speed of whole in-process games: a table of one server board and four client boards, deal to
// game over, four bots that let the server choose, without the invariant checks. Each game timed
// is checked to have ended (its game-over sent).
#include <string>

#include "GameTable.h"
#include "QuonBenchmark.h"
#include "TestPaths.h"

namespace {

void BM_WholeGame(benchmark::State& state)
{
    const BotKind aBots[kSeatCount] = {BotKind::ServerChooses, BotKind::ServerChooses, BotKind::ServerChooses,
                                       BotKind::ServerChooses};
    std::string strFolder = quontest::ScratchFolder("bench");
    DWORD dwSeed = 1;
    for (auto _ : state) {
        CGameTable table(strFolder, dwSeed++, aBots, false);
        quontest::RequireDone(table.PlayGames(1) && table.m_faults.empty() && table.m_gameOvers.size() == 1,
                              "BM_WholeGame", "the game did not finish");
    }
}
BENCHMARK(BM_WholeGame)->Unit(benchmark::kMillisecond);

// Game after game at one table (the next deal, the settings read again at every reset).
void BM_NextGame(benchmark::State& state)
{
    const BotKind aBots[kSeatCount] = {BotKind::ServerChooses, BotKind::ServerChooses, BotKind::ServerChooses,
                                       BotKind::ServerChooses};
    CGameTable table(quontest::ScratchFolder("bench"), 1, aBots, false);
    size_t nGames = 0;
    for (auto _ : state) {
        // A game over: the match over ends the games at the table (the next call would play none).
        quontest::RequireDone(table.PlayGames(1) && table.m_faults.empty() && table.m_gameOvers.size() == ++nGames,
                              "BM_NextGame", "the game did not finish");
    }
}
BENCHMARK(BM_NextGame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
