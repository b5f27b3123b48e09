// Seeds of the game targets: one whole game played by the rules library, recorded by the client's
// recorder (kept apart from the client's board records, which do not mix with the library's headers).
#include "FuzzSeeds.h"

#include <cstring>
#include <memory>
#include <string>

#include "SampleTable.h"
#include "TestPaths.h"

namespace fuzzseeds {

namespace {

struct PlayedGame
{
    std::vector<FuzzBytes> messages;
    FuzzBytes history;
};

// Each recorded entry is a whole message: its head, then its cards.
template <typename T>
void AddMessage(std::vector<FuzzBytes>& out, const T& entry)
{
    const int32_t* pWords = reinterpret_cast<const int32_t*>(&entry);
    int32_t nBody = pWords[1];
    if (nBody < 0 || 12 + (size_t)nBody > sizeof(entry))
        return;
    out.push_back(FuzzBytesOf(reinterpret_cast<const BYTE*>(&entry), 12 + (size_t)nBody));
}

const PlayedGame& Game()
{
    static PlayedGame game;
    static bool bPlayed = false;
    if (bPlayed)
        return game;
    bPlayed = true;
    char szOld[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, szOld);
    std::string folder = WorkerFolder("fuzz_game");
    auto table = std::make_unique<CSampleTable>();
    std::string path = folder + "\\sample.Quonh";
    if (table->Open(quontest::ProgramFolder().c_str(), folder.c_str()) && table->PlayGame() &&
        table->Save(path.c_str()))
        game.history = ReadFileBytes(path);
    SetCurrentDirectoryA(szOld);
    const HistoryRecord& r = table->GetRecord();
    for (int i = 0; i < r.nDeals && i < kMaxDeals; ++i)
        AddMessage(game.messages, r.deals[i]);
    for (int i = 0; i < r.nPicks && i < kMaxPicks; ++i)
        AddMessage(game.messages, r.pickHeads[i]);
    AddMessage(game.messages, r.payInfo);
    for (const BottomEntry& e : r.bottom)
        if (e.head[0] != 0)
            AddMessage(game.messages, e);
    for (int i = 0; i < r.nJokers && i < kMaxJokers; ++i)
        AddMessage(game.messages, r.jokers[i]);
    for (int i = 0; i < r.nPlays && i < kMaxPlays; ++i)
        AddMessage(game.messages, r.plays[i]);
    AddMessage(game.messages, r.roundEnd);
    AddMessage(game.messages, r.gameOver);
    return game;
}

}  // namespace

std::vector<FuzzBytes> GameMessages()
{
    return Game().messages;
}

FuzzBytes GameStream(size_t nFrom, size_t nCount)
{
    FuzzBytes stream;
    const std::vector<FuzzBytes>& all = Game().messages;
    for (size_t i = nFrom; i < all.size() && i < nFrom + nCount; ++i)
        stream.insert(stream.end(), all[i].begin(), all[i].end());
    return stream;
}

std::vector<FuzzBytes> GameStreams()
{
    // The opening (deal to the first tricks), the middle and the end (last tricks, round end, game
    // over): short runs keep each input quick.
    size_t n = Game().messages.size();
    return {GameStream(0, 40), GameStream(n / 2 - 20, 40), GameStream(n > 40 ? n - 40 : 0, 40)};
}

std::vector<FuzzBytes> HistoryFiles()
{
    if (Game().history.empty())
        return {};
    return {Game().history};
}

}  // namespace fuzzseeds
