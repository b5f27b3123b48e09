// The table host end to end: clients with their own channel and client-mode board play whole games
// against it over 127.0.0.1, each checking the referee on every message.
#include "TableFixture.h"

#include "ChannelMessages.h"
#include "ChatMessages.h"
#include "ProxySettings.h"
#include "TestGamePeer.h"
#include "TestPaths.h"
#include "TestRawIo.h"
#include "board/CardRules.h"

#include <algorithm>

#include "QuonGTest.h"

using tabletest::CHostThread;
using tabletest::CTable;
using tabletest::kZeroWaits;

namespace {

// What every client of a finished game must agree on: the same game-over body and, for those that
// saw the whole game, the same plays; the host counted the games too.
void ExpectAgreedGame(const CTable& table, const CHostThread& host, int nGames)
{
    EXPECT_EQ(table.Faults(), "");
    // The host counts a game once it has been acknowledged, just after the clients saw it end.
    EXPECT_TRUE(nettest::PumpUntil([&] { return host.m_host.GetGamesOver() >= nGames; }, 5000));
    const CClientCore* pWitness = nullptr;
    for (auto& client : table.m_clients) {
        EXPECT_EQ(client->GetLastGameOver().size(), sizeof(GameOverBody));
        EXPECT_EQ(client->GetLastGameOver(), table.m_clients.front()->GetLastGameOver());
        ASSERT_NE(client->GetState(), nullptr);
        EXPECT_EQ(client->GetState()->nHandCount, 0) << "every card was played";
        if (client->SawWholeGame()) {
            if (pWitness != nullptr) {
                EXPECT_EQ(client->GetPlays(), pWitness->GetPlays());
            }
            pWitness = client.get();
        }
    }
    EXPECT_NE(pWitness, nullptr);
}

// Pumps until every client's board shows the seat's trustee flag as wanted.
bool EveryClientSeesTrustee(const CTable& table, int nSeat, bool bOn)
{
    return nettest::PumpUntil(
        [&] {
            for (auto& client : table.m_clients)
                if (((client->GetState()->aSeat[nSeat].dwFlags & kPlayerTrustee) != 0) != bOn)
                    return false;
            return true;
        },
        10000);
}

class TableHostTest : public testing::Test
{
protected:
    std::string Folder() { return quontest::ScratchFolder(testing::UnitTest::GetInstance()->current_test_info()->name()); }
};

TEST_F(TableHostTest, FourClientsPlayWholeGames)
{
    CHostThread host;
    ASSERT_TRUE(host.Start(Folder(), 4, kZeroWaits));
    CTable table;
    ASSERT_TRUE(table.m_library.IsLoaded());
    const char* apszNames[] = {"东家", "南家", "西家", "北家"};
    for (int i = 0; i < 4; i++) {
        CClientCore* pClient = table.Join(apszNames[i], i, host.m_host.GetPort());
        ASSERT_NE(pClient, nullptr) << table.Faults();
        pClient->m_nGamesToPlay = 2;
        EXPECT_EQ(pClient->GetSeat(), i);
    }
    ASSERT_TRUE(table.PlayUntilGamesOver(2)) << table.Faults();
    ExpectAgreedGame(table, host, 2);
    EXPECT_EQ(host.m_host.GetGamesStarted(), 2);
    // The bots showed colours: the first game opened a series, so its first show was a big joker,
    // and every client saw the same shows.
    int nAccepted = 0;
    for (auto& client : table.m_clients) {
        nAccepted += client->GetShowsAccepted();
        EXPECT_LE(client->GetShowsAccepted(), client->GetShowsSent());
        EXPECT_EQ(client->GetShows().size(), table.m_clients.front()->GetShows().size());
    }
    EXPECT_GT(nAccepted, 0);
    ASSERT_FALSE(table.m_clients.front()->GetShows().empty());
    EXPECT_EQ(table.m_clients.front()->GetShows().front().nSuitShown, kBigJoker);
}

TEST_F(TableHostTest, OneClientAndThreeSeatsPlayedByTheLibrary)
{
    // A fixed deal from the host's ini reaches the client's seat; the table leaves its seats to the
    // library (trusteeship) instead of playing them.
    CHostThread host;
    host.m_bTableBots = FALSE;
    ASSERT_TRUE(host.Start(Folder(), 1, std::string(kZeroWaits) + "TestCard=1\nSeatCard2=53,107,12,\n"));
    CTable table;
    // The seat asked for is taken; the other three are given to the table once the client is in.
    CClientCore* pClient = table.Join("alone", 2, host.m_host.GetPort());
    ASSERT_NE(pClient, nullptr) << table.Faults();
    EXPECT_EQ(pClient->GetSeat(), 2);
    ASSERT_TRUE(table.PlayUntilGamesOver(1)) << table.Faults();
    ExpectAgreedGame(table, host, 1);
    for (int nCard : {53, 107, 12})
        EXPECT_NE(std::count(pClient->GetDealt().begin(), pClient->GetDealt().end(), nCard), 0) << nCard;
    for (int i = 0; i < kSeatCount; i++)
        EXPECT_EQ((pClient->GetState()->aSeat[i].dwFlags & kPlayerTrustee) != 0, i != 2) << i;
    // The series starts with the big joker: the client showed its big jokers with the joker button, word 1
    // the hand count it held, and the server took it.
    EXPECT_EQ(pClient->GetShowsSent(), 1);
    EXPECT_EQ(pClient->GetShowsAccepted(), 1);
    ASSERT_EQ(pClient->GetShows().size(), 1u);
    const MsgShowInfo& show = pClient->GetShows()[0];
    EXPECT_EQ(show.nSeat, 2);
    EXPECT_EQ(show.nSuitShown, kBigJoker);
    const std::vector<int>& dealt = pClient->GetDealt();
    // The big jokers it held when it showed: the two of the fixed deal, and any more dealt by then.
    EXPECT_GE(show.nMatching, 2);
    EXPECT_LE(show.nMatching, CountFace(dealt.data(), (int)dealt.size(), kBigJoker, kBigJoker));
    EXPECT_GE(show.nCount, 3);
    EXPECT_LE(show.nCount, 39);
}

TEST_F(TableHostTest, TheEnterReplyGivesEachAccountItsNickname)
{
    std::string strFolder = Folder();
    WritePrivateProfileStringA("Nicknames", "amy", "小艾", (strFolder + "\\TableHost.ini").c_str());
    CHostThread host;
    ASSERT_TRUE(host.Start(strFolder, 2, kZeroWaits));
    CTable table;
    CClientCore* pAmy = table.Join("amy", 0, host.m_host.GetPort());
    CClientCore* pBob = table.Join("bob", 1, host.m_host.GetPort());
    ASSERT_TRUE(pAmy != nullptr && pBob != nullptr) << table.Faults();
    EXPECT_EQ(pAmy->GetNickname(), "小艾");
    EXPECT_EQ(pBob->GetNickname(), "bob");   // not listed: the account name
}

TEST_F(TableHostTest, EveryPlayerLearnsEverySeatsNicknameWhateverTheOrderTheyEntered)
{
    // Two persons and the table's two seats: whichever enters first, both end up knowing all four
    // players by the same names, the first one from the member messages of those seated after it.
    struct Order
    {
        int anSeat[2];
    } orders[] = {{{0, 1}}, {{1, 0}}, {{3, 0}}};
    for (const Order& order : orders) {
        SCOPED_TRACE(order.anSeat[0]);
        std::string strFolder = quontest::ScratchFolder("member_order_" + std::to_string(order.anSeat[0]));
        std::string strIni = strFolder + "\\TableHost.ini";
        WritePrivateProfileStringA("Nicknames", "amy", "小艾", strIni.c_str());
        WritePrivateProfileStringA("Nicknames", "bob", "小博", strIni.c_str());
        for (int i = 0; i < 4; i++)
            WritePrivateProfileStringA("Nicknames", ("Table" + std::to_string(i)).c_str(),
                                       ("电脑" + std::to_string(i)).c_str(), strIni.c_str());
        CHostThread host;
        ASSERT_TRUE(host.Start(strFolder, 2, kZeroWaits));
        CTable table;
        CClientCore* pFirst = table.Join("amy", order.anSeat[0], host.m_host.GetPort());
        CClientCore* pSecond = table.Join("bob", order.anSeat[1], host.m_host.GetPort());
        ASSERT_TRUE(pFirst != nullptr && pSecond != nullptr) << table.Faults();
        ASSERT_TRUE(nettest::PumpUntil([&] { return pFirst->GetMembers().size() == 4; }, 10000))
            << pFirst->GetMembers().size();
        EXPECT_EQ(pFirst->GetMembers(), pSecond->GetMembers());
        for (const auto& [nSeat, names] : pSecond->GetMembers()) {
            if (nSeat == order.anSeat[0])
                EXPECT_EQ(names, std::make_pair(std::string("amy"), std::string("小艾")));
            else if (nSeat == order.anSeat[1])
                EXPECT_EQ(names, std::make_pair(std::string("bob"), std::string("小博")));
            else
                EXPECT_EQ(names.second, "电脑" + std::to_string(nSeat)) << names.first;
        }
        EXPECT_EQ(table.Faults(), "");
    }
}

TEST_F(TableHostTest, TheShippedOptionsStartAMatchAtTheLevelOfASeriesAndShowsRunEveryGame)
{
    // The options of the ini beside TableHost.exe, as a real table runs them.
    std::string strShipped = quontest::SourceFolder() + "\\tools\\tablehost\\TableHost.ini";
    CTableSettings shipped;
    ASSERT_TRUE(shipped.Read(strShipped.c_str()));
    ASSERT_FALSE(shipped.m_strOptions.empty());
    CHostThread host;
    ASSERT_TRUE(host.Start(Folder(), 1, kZeroWaits, shipped.m_strOptions));
    CTable table;
    CClientCore* pClient = table.Join("alone", 0, host.m_host.GetPort());
    ASSERT_NE(pClient, nullptr) << table.Faults();
    pClient->m_nGamesToPlay = 3;
    ASSERT_TRUE(table.PlayUntilGamesOver(3)) << table.Faults();
    ExpectAgreedGame(table, host, 3);
    // The first game is played at level 1, as every game after a series end.
    ASSERT_EQ(pClient->GetGameLevels().size(), 3u);
    EXPECT_EQ(pClient->GetGameLevels()[0], 1);
    // Every show the client made was taken.
    EXPECT_EQ(pClient->GetShowsAccepted(), pClient->GetShowsSent());
}

TEST_F(TableHostTest, ATrusteeRequestLetsTheLibraryPlayTheSeatAndIsAnnounced)
{
    CHostThread host;
    ASSERT_TRUE(host.Start(Folder(), 4, kZeroWaits));
    CTable table;
    for (int i = 0; i < 4; i++)
        ASSERT_NE(table.Join("t" + std::to_string(i), i, host.m_host.GetPort()), nullptr) << table.Faults();
    CClientCore* pResting = table.m_clients[3].get();
    ASSERT_TRUE(nettest::PumpUntil(
        [&] { return pResting->GetState() != nullptr && pResting->GetState()->nSchedule >= kScheduleShow; },
        30000)) << table.Faults();
    // From here on the seat makes no move: only the library can finish the game.
    pResting->m_bIdle = TRUE;
    ASSERT_TRUE(pResting->RequestTrustee(TRUE));
    ASSERT_TRUE(EveryClientSeesTrustee(table, 3, true)) << "every client heard of the trusteeship";
    ASSERT_TRUE(table.PlayUntilGamesOver(1)) << table.Faults();
    ExpectAgreedGame(table, host, 1);

    // Given back: the notice clears the flag everywhere.
    ASSERT_TRUE(pResting->RequestTrustee(FALSE));
    EXPECT_TRUE(EveryClientSeesTrustee(table, 3, false));
}

TEST_F(TableHostTest, APersonAloneWithTheTableLeavesTheSeatToTrusteeshipAndTakesItBack)
{
    // The table as it is set up by default: its three seats are present players, so with the
    // person in trusteeship the server plays for him against them and the game goes on.
    CHostThread host;
    ASSERT_TRUE(host.Start(Folder(), 1, kZeroWaits));
    CTable table;
    CClientCore* pPerson = table.Join("alone", 1, host.m_host.GetPort());
    ASSERT_NE(pPerson, nullptr) << table.Faults();
    ASSERT_TRUE(nettest::PumpUntil(
        [&] { return pPerson->GetState() != nullptr && pPerson->GetState()->nSchedule >= kScheduleShow; }, 30000))
        << table.Faults();
    for (int i = 0; i < kSeatCount; i++)
        EXPECT_EQ(pPerson->GetState()->aSeat[i].dwFlags & kPlayerTrustee, 0u) << "no seat in trusteeship: " << i;
    pPerson->m_bIdle = TRUE;
    ASSERT_TRUE(pPerson->RequestTrustee(TRUE));
    ASSERT_TRUE(EveryClientSeesTrustee(table, 1, true));
    // The server goes on for him: the next game starts too, as the table's seats get ready and the
    // trustee seat is said ready for him.
    ASSERT_TRUE(table.PlayUntilGamesOver(2)) << table.Faults();
    EXPECT_EQ(table.Faults(), "");
    EXPECT_TRUE(nettest::PumpUntil([&] { return host.m_host.GetGamesOver() >= 2; }, 5000));
    EXPECT_EQ(pPerson->GetLastGameOver().size(), sizeof(GameOverBody));

    // Given back: the seat is his again, he makes his own moves and the games go on with him.
    ASSERT_TRUE(pPerson->RequestTrustee(FALSE));
    ASSERT_TRUE(EveryClientSeesTrustee(table, 1, false));
    pPerson->m_bIdle = FALSE;
    size_t nMovesBefore = pPerson->GetRoundTrips().size();
    int nGames = pPerson->GetGamesOver();
    pPerson->PlayMore(nGames + 2 - pPerson->m_nGamesToPlay);
    ASSERT_TRUE(table.PlayUntilGamesOver(nGames + 2)) << table.Faults();
    EXPECT_EQ(table.Faults(), "");
    EXPECT_GT(pPerson->GetRoundTrips().size(), nMovesBefore + 10) << "he played the game himself";
    EXPECT_EQ(pPerson->GetState()->aSeat[1].dwFlags & kPlayerTrustee, 0u);
}

// The moves a seat's player is told of (ready, show, pick, pay, bottom, joker, play), with the time
// the table sent each, from the host's tap.
struct MoveLog
{
    CRITICAL_SECTION lock;
    std::vector<std::pair<DWORD, int>> moves;  // tick, seat that moved
    MoveLog() { InitializeCriticalSection(&lock); }
    ~MoveLog() { DeleteCriticalSection(&lock); }
    static void Tap(void* pContext, int nSeat, const BYTE* p, size_t n)
    {
        auto* pLog = static_cast<MoveLog*>(pContext);
        if (nSeat != 1 || n < 28 || ReadLE32(p) != MSG_S_TAKE_OUT)
            return;
        int32_t nMover = (int32_t)ReadLE32(p + 12), nCount = (int32_t)ReadLE32(p + 20), nPause = (int32_t)ReadLE32(p + 28);
        if (nCount == -1 || nPause == -1)
            return;  // a prompt, or a play taken back
        EnterCriticalSection(&pLog->lock);
        pLog->moves.push_back({GetTickCount(), nMover});
        LeaveCriticalSection(&pLog->lock);
    }
};

TEST_F(TableHostTest, TheLibrarysMovesForAnAbsentPersonGoOutAtTheTablesPace)
{
    // The table's seats take 100 ms a move; the person is in trusteeship for the whole game.
    CHostThread host;
    host.m_dwBotDelay = 100;
    MoveLog log;
    host.m_host.SetSeatTap(MoveLog::Tap, &log);
    ASSERT_TRUE(host.Start(Folder(), 1, kZeroWaits));
    CTable table;
    CClientCore* pPerson = table.Join("absent", 1, host.m_host.GetPort());
    ASSERT_NE(pPerson, nullptr) << table.Faults();
    pPerson->m_bIdle = TRUE;
    ASSERT_TRUE(pPerson->RequestTrustee(TRUE));
    ASSERT_TRUE(table.PlayUntilGamesOver(1)) << table.Faults();
    EXPECT_EQ(table.Faults(), "");

    // Every play the library made for him went out no sooner than a move's time after the play
    // before it, as the table's own seats play.
    EnterCriticalSection(&log.lock);
    std::vector<std::pair<DWORD, int>> moves = log.moves;
    LeaveCriticalSection(&log.lock);
    int nPaced = 0, nHurried = 0;
    for (size_t i = 1; i < moves.size(); i++) {
        if (moves[i].second != 1)
            continue;
        // A hurried play goes out with the one before it; one the busy machine kept back shortens
        // the gap after it, by less than half a move's time.
        (moves[i].first - moves[i - 1].first >= 50 ? nPaced : nHurried)++;
    }
    EXPECT_GT(nPaced, 10);
    EXPECT_EQ(nHurried, 0) << "plays made for him at once, of " << nPaced + nHurried;
}

TEST_F(TableHostTest, TheTableWaitsForAnAbsentPersonsDealToBeLaidOutForAMovesTimeAtMost)
{
    // A move may take 10 s: that long the table waits for a window that lays out its deal. Each
    // wait below is bounded by half of what the fault would take.
    CHostThread host;
    // The whole deal in one message, acknowledged once.
    ASSERT_TRUE(host.Start(Folder(), 1, std::string(kZeroWaits) + "TakeOutTime=10\nCardPerGroup=0\n"));
    CTable table;
    CClientCore* pPerson = table.Join("absent", 1, host.m_host.GetPort());
    ASSERT_NE(pPerson, nullptr) << table.Faults();
    pPerson->m_bIdle = TRUE;
    pPerson->m_bHoldDealAck = TRUE;
    pPerson->m_nGamesToPlay = 2;
    ASSERT_TRUE(pPerson->RequestTrustee(TRUE));
    auto phase = [&] { return pPerson->GetState() != nullptr ? pPerson->GetState()->nSchedule : -1; };
    ASSERT_TRUE(nettest::PumpUntil([&] { return phase() == kScheduleDeal; }, 10000)) << table.Faults();

    // Laid out after a second: the table goes on at once, not when the move's time has run out.
    EXPECT_FALSE(nettest::PumpUntil([&] { return phase() != kScheduleDeal; }, 1000)) << "the table did not wait";
    pPerson->AckDeal();
    EXPECT_TRUE(nettest::PumpUntil([&] { return phase() != kScheduleDeal; }, 4000)) << "the table went on late";

    // Never acknowledged: the table goes on after the move's time, neither at once nor never.
    ASSERT_TRUE(table.PlayUntilGamesOver(1)) << table.Faults();
    ASSERT_TRUE(nettest::PumpUntil([&] { return phase() == kScheduleDeal; }, 10000)) << table.Faults();
    DWORD dwStart = GetTickCount();
    ASSERT_TRUE(nettest::PumpUntil([&] { return phase() != kScheduleDeal && phase() != kScheduleReset; }, 30000));
    EXPECT_GE(GetTickCount() - dwStart, 5000u);
    EXPECT_EQ(table.Faults(), "");
}

TEST_F(TableHostTest, AClientThatDropsMidGameRejoinsAndTheGameFinishes)
{
    CHostThread host;
    ASSERT_TRUE(host.Start(Folder(), 4, kZeroWaits));
    CTable table;
    for (int i = 0; i < 4; i++)
        ASSERT_NE(table.Join("player" + std::to_string(i), i, host.m_host.GetPort()), nullptr) << table.Faults();
    CClientCore* pLeaver = table.m_clients[1].get();
    // Out in the middle of the play: the table plays the seat meanwhile.
    ASSERT_TRUE(nettest::PumpUntil(
        [&] { return pLeaver->GetState() != nullptr && pLeaver->GetState()->nSchedule == kScheduleTakeOut &&
                     pLeaver->GetPlays().size() >= 20; },
        30000)) << table.Faults();
    pLeaver->Drop();
    int nPlaysWhenLeft = (int)table.m_clients[0]->GetPlays().size();
    ASSERT_TRUE(nettest::PumpUntil([&] { return (int)table.m_clients[0]->GetPlays().size() >= nPlaysWhenLeft + 8; },
                                   30000))
        << "the library plays for the absent seat";

    // Back under the same name: the same seat, the board as it stands, and the game to its end.
    ASSERT_TRUE(pLeaver->Join(host.m_host.GetPort())) << table.Faults();
    CClientCore* pBack = pLeaver;
    EXPECT_EQ(pBack->GetSeat(), 1);
    ASSERT_TRUE(nettest::PumpUntil([&] { return pBack->GetState() != nullptr; }, 10000)) << "the board export";
    int nPhase = pBack->GetState()->nSchedule;
    EXPECT_TRUE(nPhase == kScheduleTakeOut || nPhase >= kScheduleRoundEnd) << nPhase;
    for (int i = 0; i < pBack->GetState()->nHandCount; i++)
        EXPECT_GE(pBack->GetState()->anHand[i], 0) << "its own cards are shown to it";
    ASSERT_TRUE(table.PlayUntilGamesOver(1)) << table.Faults();
    ExpectAgreedGame(table, host, 1);
    EXPECT_FALSE(pBack->SawWholeGame());
}

TEST_F(TableHostTest, JoinsBeyondTheTableAndTwiceTheSameNameAreRefused)
{
    CHostThread host;
    ASSERT_TRUE(host.Start(Folder(), 4, kZeroWaits));
    CTable table;
    for (int i = 0; i < 4; i++)
        ASSERT_NE(table.Join("p" + std::to_string(i), 3, host.m_host.GetPort()), nullptr) << table.Faults();
    // Every joiner asked for seat 3: the first got it, the others the first free seats.
    EXPECT_EQ(table.m_clients[0]->GetSeat(), 3);
    EXPECT_EQ(table.m_clients[1]->GetSeat(), 0);
    EXPECT_EQ(table.m_clients[3]->GetSeat(), 2);

    struct Case
    {
        const char* pszName;
        BYTE byStatus;
    } aCases[] = {{"p9", ENTER_REFUSED_FULL}, {"p2", 0}};
    for (const Case& c : aCases) {
        CQVGameChannel channel;
        channel.SetShowErrors(FALSE);
        ASSERT_TRUE(channel.Connect("127.0.0.1", host.m_host.GetPort(), TRUE));
        CGameFrame reply;
        ASSERT_TRUE(channel.SendMsg(BuildEnterRoom(c.pszName, "", "", 0, 0), TRUE, 0, &reply)) << c.pszName;
        EXPECT_EQ(reply.GetStatus() & 0xFF, c.byStatus) << c.pszName;
        channel.Close();
    }
    // The table is still whole and plays on.
    ASSERT_TRUE(table.PlayUntilGamesOver(1)) << table.Faults();
    ExpectAgreedGame(table, host, 1);
}

TEST_F(TableHostTest, AClientThroughASocks5ProxyPlaysAWholeGame)
{
    CHostThread host;
    ASSERT_TRUE(host.Start(Folder(), 1, kZeroWaits));
    const char kShareKey[] = "Software\\QuonTest\\TableHost\\Share";
    const char kInternetKey[] = "Software\\QuonTest\\TableHost\\Internet Settings";
    RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\QuonTest\\TableHost");
    SetProxySettingsKeys(kShareKey, kInternetKey);

    UINT nGamePort = host.m_host.GetPort();
    bool bHandshake = false;
    nettest::CTestGamePeer proxy(4, "127.0.0.2");
    proxy.Serve([&](nettest::CPeerConnection& c) {
        SOCKET h = c.GetHandle();
        std::string request;
        // A proxy that also takes user/password: with no user name stored, only "none" is offered.
        if (!nettest::ServeSocks5Methods(h, TRUE, "user", "secret"))
            return;
        std::string target = std::string{5, 1, 0, 1, 127, 0, 0, 1} + (char)(nGamePort >> 8) + (char)(nGamePort & 0xFF);
        if (!nettest::ReadBytes(h, target.size(), request) || request != target)
            return;
        bHandshake = true;
        nettest::SendText(h, std::string{5, 0, 0, 1, 127, 0, 0, 1, 0, 0});
        nettest::RelayTo(h, nGamePort);
    });
    std::string key = std::string(kShareKey) + "\\Proxy";
    DWORD dwOne = 1, dwPort = proxy.GetPort(), dwVersion = 5;
    RegSetKeyValueA(HKEY_CURRENT_USER, key.c_str(), "ProxyEnable", REG_DWORD, &dwOne, sizeof(DWORD));
    RegSetKeyValueA(HKEY_CURRENT_USER, key.c_str(), "SocksServer", REG_SZ, "127.0.0.2", 10);
    RegSetKeyValueA(HKEY_CURRENT_USER, key.c_str(), "SocksPort", REG_DWORD, &dwPort, sizeof(DWORD));
    RegSetKeyValueA(HKEY_CURRENT_USER, key.c_str(), "SocksVersion", REG_DWORD, &dwVersion, sizeof(DWORD));
    RegSetKeyValueA(HKEY_CURRENT_USER, key.c_str(), "UserName", REG_SZ, "", 1);
    RegSetKeyValueA(HKEY_CURRENT_USER, key.c_str(), "Password", REG_SZ, "", 1);

    CTable table;
    CClientCore* pClient = table.Join("proxied", 0, nGamePort);
    ASSERT_NE(pClient, nullptr) << table.Faults();
    EXPECT_TRUE(bHandshake);
    EXPECT_TRUE(pClient->Channel().GetProxySettings().IsSocks());
    ASSERT_TRUE(table.PlayUntilGamesOver(1)) << table.Faults();
    ExpectAgreedGame(table, host, 1);
    pClient->Drop();
    EXPECT_TRUE(proxy.Join());
    RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\QuonTest\\TableHost");
}

}  // namespace

namespace {

// The chat lines each of two clients heard (the hook has no context: one function per client).
std::vector<ChatLine> g_heardByFirst, g_heardBySecond;
void HeardByFirst(int nSeat, LPCSTR pszName, LPCSTR pszText)
{
    g_heardByFirst.push_back({nSeat, pszName, pszText});
}
void HeardBySecond(int nSeat, LPCSTR pszName, LPCSTR pszText)
{
    g_heardBySecond.push_back({nSeat, pszName, pszText});
}

}  // namespace

TEST_F(TableHostTest, AChatLineGoesToTheOtherPlayersWithTheSendersSeatAndName)
{
    CHostThread host;
    ASSERT_TRUE(host.Start(Folder(), 2, kZeroWaits));
    CTable table;
    CClientCore* pFirst = table.Join("anna", 1, host.m_host.GetPort());
    CClientCore* pSecond = table.Join("bert", 3, host.m_host.GetPort());
    ASSERT_NE(pFirst, nullptr) << table.Faults();
    ASSERT_NE(pSecond, nullptr) << table.Faults();
    g_heardByFirst.clear();
    g_heardBySecond.clear();
    pFirst->Channel().SetChatLineHook(HeardByFirst);
    pSecond->Channel().SetChatLineHook(HeardBySecond);

    // The seat and name a client puts in are not trusted: the table fills in its own.
    ChatLine line{0, "mallory", "你好 bert"};
    std::vector<BYTE> bytes;
    ASSERT_TRUE(BuildChatLine(line, bytes));
    ASSERT_TRUE(pFirst->Channel().SendMsg(bytes.data()));
    ASSERT_TRUE(nettest::PumpUntil([&] { return !g_heardBySecond.empty(); }, 5000));
    EXPECT_EQ(g_heardBySecond[0].nSeat, 1);
    EXPECT_EQ(g_heardBySecond[0].strName, "anna");
    EXPECT_EQ(g_heardBySecond[0].strText, "你好 bert");

    // A malformed line is dropped; the next one still goes through, and the sender never hears its own.
    std::vector<BYTE> bad = bytes;
    bad[32] = 0xFF;
    ASSERT_TRUE(pSecond->Channel().SendMsg(bad.data()));
    ChatLine reply{0, "", "hi anna"};
    ASSERT_TRUE(BuildChatLine(reply, bytes));
    ASSERT_TRUE(pSecond->Channel().SendMsg(bytes.data()));
    ASSERT_TRUE(nettest::PumpUntil([&] { return !g_heardByFirst.empty(); }, 5000));
    ASSERT_EQ(g_heardByFirst.size(), 1u);
    EXPECT_EQ(g_heardByFirst[0].nSeat, 3);
    EXPECT_EQ(g_heardByFirst[0].strName, "bert");
    EXPECT_EQ(g_heardByFirst[0].strText, "hi anna");
    EXPECT_EQ(g_heardBySecond.size(), 1u);
    pFirst->Channel().SetChatLineHook(nullptr);
    pSecond->Channel().SetChatLineHook(nullptr);
}

namespace {

std::vector<std::string> g_lostByFirst;
int RecordLost(void*, INT_PTR nFrame)
{
    const CGameFrame& frame = *reinterpret_cast<const CGameFrame*>(nFrame);
    std::string strName;
    if (frame.GetId() == MSG_PLAYER_LOST && ParsePlayerNotice(frame, strName))
        g_lostByFirst.push_back(strName);
    return 1;
}

}  // namespace

TEST_F(TableHostTest, AClientThatNeverReadsHoldsNobodyAndIsGivenUpAtItsBound)
{
    // A client enters and never reads: what the table sends it fills its socket, then waits in the
    // table's buffer for it. The table goes on serving the other player (a full socket once held the
    // table's one thread for 30 s), and gives the client up when its waiting bytes pass the bound.
    CHostThread host;
    ASSERT_TRUE(host.Start(Folder(), 2, kZeroWaits));
    CTable table;
    CClientCore* pAnna = table.Join("anna", 0, host.m_host.GetPort());
    ASSERT_NE(pAnna, nullptr) << table.Faults();
    g_lostByFirst.clear();
    PFN_CHANNEL_HOOK pfnNotice = pAnna->Channel().m_pfnNoticeHook;
    pAnna->Channel().m_pfnNoticeHook = RecordLost;

    // The mute client takes little into its socket: what the table sends it soon waits at the table.
    SOCKET hMute = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    ASSERT_NE(hMute, INVALID_SOCKET);
    int nSmall = 4096;
    setsockopt(hMute, SOL_SOCKET, SO_RCVBUF, (const char*)&nSmall, sizeof(nSmall));
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons((u_short)host.m_host.GetPort());
    ASSERT_EQ(connect(hMute, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    CGameFrame enter = BuildEnterRoom("mute", "", "", 0, 1);
    ASSERT_EQ(send(hMute, (const char*)enter.GetData(), (int)enter.GetSize(), 0), (int)enter.GetSize());

    // Anna talks to the table, which passes each line on to the mute client: three times the bound,
    // in batches of lines straight onto her socket. While she talks she reads what comes to her.
    ChatLine line{0, "", std::string(kChatTextMax, 'x')};
    std::vector<BYTE> bytes, batch;
    ASSERT_TRUE(BuildChatLine(line, bytes));
    for (int i = 0; i < 64; i++)
        batch.insert(batch.end(), bytes.begin(), bytes.end());
    SOCKET hAnna = pAnna->Channel().GetHandle();
    size_t nSent = 0, nAt = 0;
    DWORD dwStart = GetTickCount();
    while (nSent < 3 * CTableHost::kMaxWaitingBytes && g_lostByFirst.empty() && GetTickCount() - dwStart < 20000) {
        int n = send(hAnna, (const char*)batch.data() + nAt, (int)(batch.size() - nAt), 0);
        if (n > 0) {
            nSent += (size_t)n;
            nAt = (nAt + (size_t)n) % batch.size();
        } else if (nAt % bytes.size() != 0) {
            // Inside a line: the rest goes first, before her client may send anything of its own.
            ASSERT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);
            fd_set writable;
            FD_ZERO(&writable);
            FD_SET(hAnna, &writable);
            timeval wait = {0, 100000};
            select(0, nullptr, &writable, nullptr, &wait);
        } else {
            ASSERT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);
            nettest::PumpUntil([] { return false; }, 1);
        }
    }
    // The table heard her all along (a full socket held its one thread for 30 s): the mute client
    // is given up at its bound and announced lost, within a fraction of that hold.
    EXPECT_TRUE(nettest::PumpUntil([] { return !g_lostByFirst.empty(); }, 10000)) << nSent << " bytes sent";
    EXPECT_EQ(g_lostByFirst, std::vector<std::string>{"mute"});
    EXPECT_FALSE(pAnna->IsClosed());
    closesocket(hMute);
    pAnna->Channel().m_pfnNoticeHook = pfnNotice;
}
