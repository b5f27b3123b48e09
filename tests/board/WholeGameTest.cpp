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

// ---- Shows and onlookers, every board driven as the game client drives it ------------------------

TEST(WholeGame, ColoursShownFromTheClientsCommandsDecideTheGame)
{
    // The first game of a match opens a series: the big joker decides; later games are shown with
    // level cards, a show beating the one before. Word 1 of every show is the shower's hand count.
    int nSeriesStarts = 0;
    int nBeaten = 0;
    int nEarly = 0;
    for (DWORD dwSeed : {1u, 77u, 5u}) {
        SCOPED_TRACE(dwSeed);
        CGameTable table(Folder("shows", {}), dwSeed, kOwn);
        ASSERT_TRUE(table.PlayGames(3)) << Faults(table);
        EXPECT_TRUE(table.m_faults.empty()) << Faults(table);
        EXPECT_EQ(table.m_gameOvers.size(), 3u);
        ASSERT_FALSE(table.m_shows.empty());
        const MsgShowInfo& first = table.m_shows.front();
        EXPECT_EQ(first.nSuitShown, kBigJoker);
        EXPECT_EQ(first.nWait, 0);
        EXPECT_GE(first.nTurnedCount, 1);
        nSeriesStarts++;
        for (size_t i = 1; i < table.m_shows.size(); i++) {
            const MsgShowInfo& show = table.m_shows[i];
            const MsgShowInfo& before = table.m_shows[i - 1];
            EXPECT_GE(show.nMatching, 1);
            EXPECT_LE(show.nMatching, show.nCount);
            EXPECT_LE(show.nCount, kHandSlots);
            EXPECT_EQ(show.nSuitChosen, show.nSuitShown);   // level cards name their own suit
            nEarly += show.nCount < 39 ? 1 : 0;
            nBeaten += before.nSuitShown < kSuits && show.nMatching > before.nMatching ? 1 : 0;
        }
    }
    EXPECT_EQ(nSeriesStarts, 3);
    EXPECT_GT(nBeaten, 0);
    EXPECT_GT(nEarly, 0);   // shown while the cards were still coming in
}

TEST(WholeGame, ThreeJokersWithTheChosenSuitBeatLevelCardsAndBigBeatSmall)
{
    // Seat 1 holds the three big jokers, seat 2 the three small ones. The first game is a series
    // start (the big joker decides); in the second the three-joker shows name the chooser's suit
    // (each seat's chooser answers seat + 1).
    CGameTable table(Folder("jokershow", {{"TestCard", "1"}, {"SeatCard1", "53,107,161,"}, {"SeatCard2", "52,106,160,"}}),
                     3, kOwn);
    ASSERT_TRUE(table.PlayGames(2)) << Faults(table);
    EXPECT_TRUE(table.m_faults.empty()) << Faults(table);
    ASSERT_GE(table.m_shows.size(), 2u);
    EXPECT_EQ(table.m_shows[0].nSeat, 1);
    EXPECT_EQ(table.m_shows[0].nSuitShown, kBigJoker);
    bool bThreeBig = false;
    for (size_t i = 1; i < table.m_shows.size(); i++) {
        const MsgShowInfo& show = table.m_shows[i];
        if (show.nSuitShown == kSmallJoker || show.nSuitShown == kBigJoker) {
            EXPECT_EQ(show.nMatching, 3);
            EXPECT_EQ(show.nSuitChosen, (show.nSeat + 1) % kSuits);
            bThreeBig = bThreeBig || show.nSuitShown == kBigJoker;
        }
    }
    // Nothing beats three big jokers: seat 1 shows them and keeps the trump it chose.
    EXPECT_TRUE(bThreeBig);
    EXPECT_EQ(table.m_shows.back().nSeat, 1);
    EXPECT_EQ(table.m_shows.back().nSuitShown, kBigJoker);
}

TEST(WholeGame, AShowThatDoesNotBeatTheLastIsRefusedAndTheGameGoesOn)
{
    CGameTable table(Folder("refusedshow", {}), 77, kOwn);
    ASSERT_TRUE(table.PlayGames(1)) << Faults(table);
    ASSERT_TRUE(table.PlayUntilPhase(kScheduleShow)) << Faults(table);
    const BoardStateBlock& s = table.m_server.GetState();
    ASSERT_GE(s.nShowSeat, 0);
    // Another seat clicks one level card of a suit it holds: fewer than the show on the table.
    const int nSeat = (s.nShowSeat + 1) % kSeatCount;
    const BoardStateBlock& cs = table.m_aClient[nSeat].GetState();
    int nSuit = -1;
    for (int i = 0; i < cs.nHandCount && nSuit < 0; i++) {
        if (CardRankOf(cs.anHand[i]) == cs.nLevel)
            nSuit = CardSuitOf(cs.anHand[i]);
    }
    ASSERT_GE(nSuit, 0);
    ASSERT_LE(CountFace(cs.anHand, cs.nHandCount, nSuit, cs.nLevel), s.nShowCount);
    const BoardStateBlock before = s;
    table.m_faults.clear();
    EXPECT_EQ(table.Act(nSeat, ShowColourCall(nSuit, cs.nHandCount)), 1);
    table.Drain();
    ASSERT_EQ(table.m_faults.size(), 1u);
    EXPECT_NE(table.m_faults[0].find("server refused 0x2F00B"), std::string::npos) << table.m_faults[0];
    EXPECT_NE(table.m_faults[0].find("but last showcolor="), std::string::npos) << table.m_faults[0];
    EXPECT_EQ(memcmp(&before, &s, sizeof(before)), 0);
    table.m_faults.clear();
    ASSERT_TRUE(table.PlayGames(1)) << Faults(table);
    EXPECT_TRUE(table.m_faults.empty()) << Faults(table);
}

TEST(WholeGame, OnlookersSeeTheSeatsCardsExactlyWhenThePlayerPermits)
{
    // Seats 0 and 2 permit watching with their ready, 1 and 3 do not; seat 3 has two onlookers.
    // Mid-game seat 1 permits watching (10022) and seat 0 withdraws it. After every message every
    // onlooker's board took it, holds the seat's cards exactly when permitted (else as many hidden
    // cards), and keeps the server's permit word for its seat.
    for (DWORD dwSeed : {1u, 2024u}) {
        SCOPED_TRACE(dwSeed);
        CGameTable table(Folder("onlookers", {}), dwSeed, kMixed);
        table.m_anPermit[0] = 1;
        table.m_anPermit[2] = 1;
        for (int nSeat : {0, 1, 2, 3, 3})
            table.AddOnlooker(nSeat);
        ASSERT_TRUE(table.PlayUntilPhase(kScheduleShow)) << Faults(table);
        EXPECT_EQ(table.m_server.GetState().anWatchPermit[0], 1);
        EXPECT_EQ(table.m_server.GetState().anWatchPermit[1], 0);
        const BoardStateBlock& watch1 = table.m_onlookers[1]->board.GetState();
        EXPECT_EQ(watch1.nHandCount, 39);
        EXPECT_EQ(watch1.anHand[0], kCardNone);

        ASSERT_TRUE(table.PlayUntilPhase(kScheduleTakeOut)) << Faults(table);
        table.ChangePermit(1, true);
        table.ChangePermit(0, false);
        EXPECT_EQ(table.m_server.GetState().anWatchPermit[1], 1);
        EXPECT_EQ(table.m_server.GetState().anWatchPermit[0], 0);
        EXPECT_NE(watch1.anHand[0], kCardNone);
        EXPECT_EQ(table.m_onlookers[0]->board.GetState().anHand[0], kCardNone);

        // The rest of this game and one more, each seat saying ready with its permit.
        ASSERT_TRUE(table.PlayGames(2)) << Faults(table);
        EXPECT_TRUE(table.m_faults.empty()) << Faults(table);
        EXPECT_GT(table.m_nOnlookerMessages, 0);
        for (const auto& pOnlooker : table.m_onlookers)
            EXPECT_EQ(pOnlooker->board.GetState().anWatchPermit[pOnlooker->nSeat],
                      table.m_server.GetState().anWatchPermit[pOnlooker->nSeat]);
    }
}
