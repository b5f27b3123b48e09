// Whole games at an in-process table: after every action the table checks that cards are conserved,
// that every client holds what the server says it holds, that tricks go to the seat the rules name
// and their points add up to the game over, that the schedule only moves forward, and that the
// clients' blocks agree with the server's where their view allows.
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GameTable.h"
#include "QuonGTest.h"
#include "TestPaths.h"

namespace {

const BotKind kOwn[kSeatCount] = {BotKind::OwnChoice, BotKind::OwnChoice, BotKind::OwnChoice, BotKind::OwnChoice};
const BotKind kServer[kSeatCount] = {BotKind::ServerChooses, BotKind::ServerChooses, BotKind::ServerChooses,
                                     BotKind::ServerChooses};
const BotKind kMixed[kSeatCount] = {BotKind::OwnChoice, BotKind::ServerChooses, BotKind::OwnChoice,
                                    BotKind::ServerChooses};

// A fresh folder whose QVQuonService.ini holds the given keys.
std::string Folder(const std::string& strName, const std::vector<std::pair<const char*, const char*>>& keys)
{
    std::string strFolder = quontest::ScratchFolder(strName);
    std::string strFile = strFolder + "\\QVQuonService.ini";
    DeleteFileA(strFile.c_str());
    for (const auto& key : keys)
        WritePrivateProfileStringA("Settings", key.first, key.second, strFile.c_str());
    return strFolder;
}

std::string Faults(const CGameTable& table)
{
    std::string strOut;
    for (const std::string& strFault : table.m_faults)
        strOut += strFault + "\n";
    return strOut;
}

// The phases of one game in the order the server went through them.
std::vector<int> PhasesOfFirstGame(const CGameTable& table)
{
    std::vector<int> phases;
    for (size_t i = 1; i < table.m_phases.size(); i++) {
        phases.push_back(table.m_phases[i]);
        if (table.m_phases[i] == kScheduleReset)
            break;
    }
    return phases;
}

bool Contains(const int* pCards, int nCount, int nCard)
{
    return std::find(pCards, pCards + nCount, nCard) != pCards + nCount;
}

}  // namespace

TEST(WholeGame, PlainGamesWithBothKindsOfBotsKeepEveryInvariant)
{
    for (DWORD dwSeed : {1u, 77u, 2024u}) {
        for (const BotKind* pBots : {kOwn, kServer, kMixed}) {
            CGameTable table(Folder("plain", {}), dwSeed, pBots);
            ASSERT_TRUE(table.PlayGames(1)) << Faults(table);
            EXPECT_TRUE(table.m_faults.empty()) << "seed " << dwSeed << "\n" << Faults(table);
            EXPECT_EQ(table.m_nInvalidBotPlays, 0);
            ASSERT_EQ(table.m_gameOvers.size(), 1u);
            EXPECT_EQ(table.m_nFinalBlocks, 1);
            EXPECT_EQ(table.m_nGameOverAcks, 1);
            EXPECT_EQ(table.m_nFactorQueries, kSeatCount);
            // Deal, then the show and the pick as the deal allows, then the rest in order.
            std::vector<int> phases = PhasesOfFirstGame(table);
            ASSERT_GE(phases.size(), 6u);
            EXPECT_EQ(phases.front(), kScheduleDeal);
            ASSERT_GE(phases.size(), 4u);
            std::vector<int> tail(phases.end() - 4, phases.end());
            EXPECT_EQ(tail, (std::vector<int>{kScheduleTakeOut, kScheduleRoundEnd, kScheduleGameOver, kScheduleReset}));
            EXPECT_EQ(table.m_server.GetState().nGamesPlayed, 1);
        }
    }
}

TEST(WholeGame, APayGamePaysAndPaysBack)
{
    CGameTable table(Folder("pay", {{"PayPlayer", "1"}, {"PayBackPlayer", "0"}, {"PayCardCount", "3"}}), 5, kMixed);
    ASSERT_TRUE(table.PlayGames(1)) << Faults(table);
    EXPECT_TRUE(table.m_faults.empty()) << Faults(table);
    ASSERT_EQ(table.m_payInfos.size(), 1u);
    EXPECT_EQ(table.m_payInfos[0].nKind, 0);
    EXPECT_EQ(table.m_payInfos[0].nPayCardCount, 3);
    ASSERT_EQ(table.m_pays.size(), 2u);
    EXPECT_EQ(table.m_pays[0].nSeat, 1);
    EXPECT_EQ(table.m_pays[0].nKind, 1);
    EXPECT_EQ(table.m_pays[0].nCount, 3);
    EXPECT_EQ(table.m_pays[1].nSeat, 0);
    EXPECT_EQ(table.m_pays[1].nKind, 2);
    std::vector<int> phases = PhasesOfFirstGame(table);
    EXPECT_NE(std::find(phases.begin(), phases.end(), kSchedulePayBack), phases.end());
}

TEST(WholeGame, ThreeBigJokersTurnThePayAround)
{
    // The PayPlayer holds them: the PayBackPlayer pays first and gets paid back.
    {
        CGameTable table(Folder("bigjokers", {{"PayPlayer", "1"}, {"PayBackPlayer", "0"}, {"PayCardCount", "2"},
                                              {"TestCard", "1"}, {"SeatCard1", "53,107,161,"}}),
                         9, kServer);
        ASSERT_TRUE(table.PlayGames(1)) << Faults(table);
        EXPECT_TRUE(table.m_faults.empty()) << Faults(table);
        ASSERT_EQ(table.m_payInfos.size(), 1u);
        EXPECT_EQ(table.m_payInfos[0].nKind, 1);
        ASSERT_EQ(table.m_pays.size(), 2u);
        EXPECT_EQ(table.m_pays[0].nSeat, 0);
        EXPECT_EQ(table.m_pays[1].nSeat, 1);
    }
    // Its partner holds them: nobody pays.
    {
        CGameTable table(Folder("bigjokers2", {{"PayPlayer", "1"}, {"PayBackPlayer", "0"}, {"PayCardCount", "2"},
                                               {"TestCard", "1"}, {"SeatCard3", "53,107,161,"}}),
                         9, kOwn);
        ASSERT_TRUE(table.PlayGames(1)) << Faults(table);
        EXPECT_TRUE(table.m_faults.empty()) << Faults(table);
        ASSERT_EQ(table.m_payInfos.size(), 1u);
        EXPECT_EQ(table.m_payInfos[0].nKind, 2);
        EXPECT_EQ(table.m_payInfos[0].nWait, 30);
        EXPECT_TRUE(table.m_pays.empty());
    }
}

TEST(WholeGame, ADryBottomIsNeitherTakenNorSetAndDoesNotCount)
{
    for (const BotKind* pBots : {kOwn, kServer}) {
        CGameTable table(Folder("dry", {{"TestCard", "1"}, {"BottomCard", "52,53,106,0,13,26,"}}), 3, pBots);
        ASSERT_TRUE(table.PlayGames(1)) << Faults(table);
        EXPECT_TRUE(table.m_faults.empty()) << Faults(table);
        ASSERT_EQ(table.m_bottoms.size(), 2u);
        EXPECT_NE(table.m_bottoms[0].dwKind & kBottomKindDry, 0u);
        EXPECT_EQ(table.m_bottoms[0].nWait, 30);
        EXPECT_EQ(table.m_bottoms[1].dwKind, 2u | kBottomKindDry);
        EXPECT_TRUE(table.m_setJokers.empty());
        std::vector<int> phases = PhasesOfFirstGame(table);
        EXPECT_EQ(std::find(phases.begin(), phases.end(), kScheduleSetJoker), phases.end());
        ASSERT_EQ(table.m_roundEnds.size(), 1u);
        EXPECT_EQ(table.m_roundEnds[0].nMultiplier, 0);
        ASSERT_EQ(table.m_gameOvers.size(), 1u);
        EXPECT_EQ(table.m_gameOvers[0].nDry, 1);
        EXPECT_EQ(table.m_gameOvers[0].nBigJokers, 0);
    }
}

TEST(WholeGame, ASetJokerExchangePutsTheJokersIntoTheBottom)
{
    int nExchanges = 0;
    for (DWORD dwSeed : {11u, 12u, 13u}) {
        CGameTable table(Folder("setjoker", {}), dwSeed, kMixed);
        ASSERT_TRUE(table.PlayGames(1)) << Faults(table);
        EXPECT_TRUE(table.m_faults.empty()) << Faults(table);
        for (const MsgSetJokerInfo& info : table.m_setJokers) {
            nExchanges++;
            ASSERT_EQ(table.m_roundEnds.size(), 1u);
            for (int i = 0; i < info.nCount; i++) {
                EXPECT_TRUE(IsJoker(info.anHandCards[i]));
                EXPECT_FALSE(IsJoker(info.anBottomCards[i]));
                EXPECT_TRUE(Contains(table.m_roundEnds[0].anCards, table.m_roundEnds[0].nCount, info.anHandCards[i]));
            }
        }
        if (!table.m_setJokers.empty()) {
            const GameOverBody& body = table.m_gameOvers.at(0);
            int nBottomJokers = 0;
            for (int i = 0; i < table.m_roundEnds[0].nCount; i++)
                nBottomJokers += IsJoker(table.m_roundEnds[0].anCards[i]);
            EXPECT_EQ(body.nBigJokers + body.nSmallJokers, nBottomJokers);
        }
    }
    EXPECT_GT(nExchanges, 0);
}

TEST(WholeGame, ASeatInTrusteeshipIsPlayedByTheServer)
{
    for (const BotKind* pBots : {kOwn, kServer}) {
        CGameTable table(Folder("trustee", {}), 31, pBots);
        table.SetTrustee(2);
        // The server got the absent seat ready at once.
        EXPECT_NE(table.m_server.GetState().aSeat[2].dwFlags & kPlayerReady, 0u);
        ASSERT_TRUE(table.PlayGames(2)) << Faults(table);
        EXPECT_TRUE(table.m_faults.empty()) << Faults(table);
        EXPECT_EQ(table.m_gameOvers.size(), 2u);
    }
}

TEST(WholeGame, AMatchOfTwoGamesStopsAndTellsTheTable)
{
    CGameTable table(Folder("match", {}), 41, kServer);
    ASSERT_EQ(table.m_server.OnEvent(QVBE_OPTION, 0, 2, 0), 1);
    ASSERT_TRUE(table.PlayGames(5)) << Faults(table);
    EXPECT_TRUE(table.m_faults.empty()) << Faults(table);
    ASSERT_EQ(table.m_gameOvers.size(), 2u);
    EXPECT_EQ(table.m_gameOvers[0].nMatchOver, 0);
    EXPECT_EQ(table.m_gameOvers[0].nNextWait, 30);
    EXPECT_EQ(table.m_gameOvers[1].nMatchOver, 1);
    EXPECT_EQ(table.m_gameOvers[1].nNextWait, -1);
    ASSERT_GE(table.m_continueWords.size(), 2u);
    EXPECT_EQ(table.m_continueWords.back(), 0);
}

TEST(WholeGame, ASeriesEndsAboveTheTopLevelAndStartsAgain)
{
    // Every level starts at the top: the first rise ends the series.
    CGameTable table(Folder("series", {}), 51, kMixed);
    ASSERT_EQ(table.m_server.OnEvent(QVBE_OPTION, 5, 10, 0), 1);
    table.Rejoin();
    int nEnded = -1;
    for (int nGame = 0; nGame < 8 && nEnded < 0; nGame++) {
        ASSERT_TRUE(table.PlayGames(1)) << Faults(table);
        if (table.m_gameOvers.back().nSeriesEnded)
            nEnded = nGame;
    }
    EXPECT_TRUE(table.m_faults.empty()) << Faults(table);
    ASSERT_GE(nEnded, 0);
    const GameOverBody& body = table.m_gameOvers.back();
    EXPECT_EQ(body.nSeriesDone, 1);
    EXPECT_EQ(body.nSeriesGames, 0);
    EXPECT_EQ(body.nNewBanker, -1);
    EXPECT_EQ(body.nNewLevel, 1);
    EXPECT_EQ(body.nNextPayPlayer, -1);
    for (int nSeat = 0; nSeat < kSeatCount; nSeat++)
        EXPECT_EQ(body.anLevel[nSeat], 1);
    EXPECT_EQ(table.m_server.GetState().nSeriesStart, 1);
    // The next series starts with the big-joker show and plays on.
    ASSERT_TRUE(table.PlayGames(1)) << Faults(table);
    EXPECT_TRUE(table.m_faults.empty()) << Faults(table);
}

TEST(WholeGame, AFreeLeadPlaysOutSeveralCardsAtOnce)
{
    // In this deal a leader ends up with the only trumps and plays four at once.
    CGameTable table(Folder("freelead", {}), 2, kMixed);
    ASSERT_TRUE(table.PlayGames(1)) << Faults(table);
    EXPECT_TRUE(table.m_faults.empty()) << Faults(table);
    EXPECT_GE(table.m_nFreeLeadPrompts, 1);
    EXPECT_GT(table.m_nLongestLead, 3);
}
