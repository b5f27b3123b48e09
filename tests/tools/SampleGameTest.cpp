// The sample game of the replay: one fixed deal played through the rules library, recorded by the
// client's recorder and written as a history file that replays to its end.
#include "SampleReplay.h"
#include "SampleTable.h"
#include "TestPaths.h"

#include "board/GameMessages.h"

#include <algorithm>
#include <sstream>

#include "QuonGTest.h"

namespace {

std::vector<int> Codes(const std::string& strList)
{
    std::vector<int> codes;
    std::stringstream stream(strList);
    std::string strCode;
    while (std::getline(stream, strCode, ','))
        if (!strCode.empty())
            codes.push_back(std::stoi(strCode));
    return codes;
}

std::vector<BYTE> ReadWhole(const std::string& path)
{
    std::vector<BYTE> bytes;
    HANDLE hFile = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
        return bytes;
    bytes.resize(GetFileSize(hFile, nullptr));
    DWORD dwRead = 0;
    if (!ReadFile(hFile, bytes.data(), (DWORD)bytes.size(), &dwRead, nullptr) || dwRead != bytes.size())
        bytes.clear();
    CloseHandle(hFile);
    return bytes;
}

// Plays the sample game in a scratch folder and writes it there; the file's path.
std::string MakeSample(const std::string& strName, CSampleTable& table)
{
    std::string folder = quontest::ScratchFolder(strName);
    std::string path = folder + "\\sample.Quonh";
    EXPECT_TRUE(table.Open(quontest::ProgramFolder().c_str(), folder.c_str()));
    EXPECT_TRUE(table.PlayGame());
    EXPECT_TRUE(table.Save(path.c_str()));
    return path;
}

}  // namespace

TEST(SampleGameTest, TheFixedDealHandsOutThreeDecksOnce)
{
    std::string strLines = CSampleTable::FixedDealSettings();
    std::vector<int> all;
    std::stringstream stream(strLines);
    std::string strLine;
    int nLists = 0;
    while (std::getline(stream, strLine)) {
        size_t nEqual = strLine.find('=');
        std::string strKey = strLine.substr(0, nEqual);
        if (strKey == "TestCard") {
            EXPECT_EQ(strLine, "TestCard=1");
            continue;
        }
        std::vector<int> codes = Codes(strLine.substr(nEqual + 1));
        nLists++;
        if (strKey == "BottomCard") {
            EXPECT_EQ(codes.size(), 6u);
            for (int nCode : codes)
                EXPECT_LT(nCode % kCardsPerDeck, 52) << "no joker in the bottom";
        } else {
            EXPECT_EQ(codes.size(), 39u) << strKey;
        }
        all.insert(all.end(), codes.begin(), codes.end());
    }
    EXPECT_EQ(nLists, 5);
    std::sort(all.begin(), all.end());
    ASSERT_EQ(all.size(), 162u);
    for (int i = 0; i < 162; i++)
        ASSERT_EQ(all[i], i);
}

TEST(SampleGameTest, AWholeGameIsRecordedTheSameEachTimeAndReplaysToItsEnd)
{
    CSampleTable first, second;
    std::string firstPath = MakeSample("first", first);
    std::string secondPath = MakeSample("second", second);
    ASSERT_EQ(first.GetGamesOver(), 1);

    // The whole game from seat 0: its deal, every trick, the round end and the game over.
    const HistoryRecord& rec = first.GetRecord();
    EXPECT_GT(rec.nDeals, 0);
    EXPECT_GE(rec.nPlays, 2 * 39);
    EXPECT_EQ((DWORD)rec.gameOver[0], (DWORD)MSG_S_GAME_OVER);
    EXPECT_EQ((DWORD)rec.roundEnd.head[0], (DWORD)MSG_S_ROUND_END);

    // The same file on every run: the replay sample does not change from machine to machine.
    std::vector<BYTE> bytes = ReadWhole(firstPath);
    ASSERT_FALSE(bytes.empty());
    EXPECT_TRUE(bytes == ReadWhole(secondPath));

    SampleReplay replay = ReplayToEnd(firstPath.c_str());
    EXPECT_TRUE(replay.bEveryStepRead);
    EXPECT_EQ(replay.nOwnSeat, 0);
    EXPECT_TRUE(replay.bFromHeaderToGameOver) << replay.nSteps << " steps";
    ASSERT_FALSE(replay.fedIds.empty());
    EXPECT_EQ(replay.fedIds.front(), (DWORD)MSG_S_DEAL);
    EXPECT_EQ(replay.fedIds.back(), (DWORD)MSG_S_GAME_OVER);
    EXPECT_GE(std::count(replay.fedIds.begin(), replay.fedIds.end(), (DWORD)MSG_S_TAKE_OUT), rec.nPlays / 2);
}
