// The referee's set-up: service settings and their ini, the options of event 4099, the generator,
// the shuffle and the test deal.
#include <set>
#include <string>
#include <vector>

#include "QuonGTest.h"
#include "RefereeBoard.h"
#include "TestPaths.h"
#include "board/ProfileSection.h"
#include "board/Shuffle.h"

namespace {

// Checks how a referee board is made ready for play, from its ini file and options to the shuffled
// deck. The settings tests write QVQuonService.ini into a scratch folder and then build a board on
// that folder; the file must be written first, because the board reads it when it is built and
// again on a full reset. The Windows profile functions serve as the reference for the section
// reader. The shuffle tests mostly call the generator and ShuffleDeck directly, and the last one
// follows a test deal from the ini through a board to the hands.
void WriteIni(const std::string& strFolder, const char* pszKey, const char* pszValue)
{
    std::string strFile = strFolder + "\\QVQuonService.ini";
    // A fatal GoogleTest assertion leaves only the function it stands in, so after a failed write
    // the calling test still runs on and fails in its own checks as well.
    ASSERT_TRUE(WritePrivateProfileStringA("Settings", pszKey, pszValue, strFile.c_str()));
}

TEST(RefereeSettings, DefaultsWithoutAnIni)
{
    CRefereeBoard board(quontest::ScratchFolder("defaults"), 1);
    const CServiceSettings& s = board.GetServiceSettings();
    EXPECT_EQ(s.m_nCardPerGroup, 8);
    EXPECT_EQ(s.m_nPickWaitTime, 5);
    EXPECT_EQ(s.m_nShowResultTime, 2000);
    EXPECT_EQ(s.m_nPayTime, 30);
    EXPECT_EQ(s.m_nPayBackTime, 30);
    EXPECT_EQ(s.m_nBottomCardTime, 60);
    EXPECT_EQ(s.m_nQuerySetJokerTime, 10);
    EXPECT_EQ(s.m_nSetJokerTime, 30);
    EXPECT_EQ(s.m_nTakeOutTime, 30);
    EXPECT_EQ(s.m_nRoundTakeOutTime, 1500);
    EXPECT_EQ(s.m_nShowBottomCardTime, 3000);
    EXPECT_FALSE(s.m_bTestCard);
    const BoardStateBlock& b = board.GetState();
    EXPECT_EQ(b.nDealInterval, 500);
    EXPECT_EQ(b.nQueryLeft, 2);
    EXPECT_EQ(b.nShowWaitTime, 8);
    EXPECT_EQ(b.nWaitNotifyTime, 5);
    // -1 stands for no seat, since 0 is a real one.
    EXPECT_EQ(b.nPayPlayer, -1);
    EXPECT_EQ(b.nPayBackPlayer, -1);
    EXPECT_EQ(b.nPayCardCount, 0);
    EXPECT_EQ(b.nLevel, 0);
    EXPECT_EQ(b.nSchedule, kScheduleReset);
}

TEST(RefereeSettings, TheIniOverridesAndMissingKeysKeepTheirValues)
{
    std::string strFolder = quontest::ScratchFolder("overrides");
    WriteIni(strFolder, "CardPerGroup", "10");
    WriteIni(strFolder, "TakeOutTime", "25");
    WriteIni(strFolder, "ShowBottomCardTime", "4000");
    WriteIni(strFolder, "DealCardIntervalTime", "250");
    WriteIni(strFolder, "ShowWaitTime", "12");
    WriteIni(strFolder, "PayPlayer", "2");
    WriteIni(strFolder, "PayCardCount", "3");
    WriteIni(strFolder, "Level", "7");
    CRefereeBoard board(strFolder, 1);
    const CServiceSettings& s = board.GetServiceSettings();
    EXPECT_EQ(s.m_nCardPerGroup, 10);
    EXPECT_EQ(s.m_nTakeOutTime, 25);
    EXPECT_EQ(s.m_nShowBottomCardTime, 4000);
    // PayTime and PayBackPlayer are not in the file, so they show the values of a board without an
    // ini, 30 and -1.
    EXPECT_EQ(s.m_nPayTime, 30);
    const BoardStateBlock& b = board.GetState();
    EXPECT_EQ(b.nDealInterval, 250);
    EXPECT_EQ(b.nShowWaitTime, 12);
    EXPECT_EQ(b.nPayPlayer, 2);
    EXPECT_EQ(b.nPayBackPlayer, -1);
    EXPECT_EQ(b.nPayCardCount, 3);
    EXPECT_EQ(b.nLevel, 7);

    // A negative setting is a seat of -1, read back as such on the next reset.
    WriteIni(strFolder, "PayPlayer", "-1");
    // A full reset reads the ini again, so a changed file takes effect on a living board: the
    // payer goes from seat 2 to none.
    board.OnEvent(QVBE_FULL_RESET, 0, 0, 0);
    EXPECT_EQ(board.GetState().nPayPlayer, -1);
}

// A service file as a person may write it: blanks, quotes, signs, bases, overlong numbers, a key
// twice and in other cases, comments, lines without a value, the same key in other sections, and
// enough lines that the section outgrows a first small buffer.
std::string WriteServiceFile(const std::string& strFolder)
{
    std::string strText =
        "[Other]\r\nTakeOutTime=99\r\n"
        "[Settings]\r\n"
        "; PayTime=1\r\n"
        "CardPerGroup = 10 \r\n"
        "PickWaitTime=\" 7 \"\r\n"
        "ShowResultTime=-2500\r\n"
        "PayTime=+12\r\n"
        "PayBackTime=0x20\r\n"
        "BottomCardTime=45abc\r\n"
        "QuerySetJokerTime=\r\n"
        "SetJokerTime=abc\r\n"
        "takeouttime=25\r\n"
        "TakeOutTime=26\r\n"
        "RoundTakeOutTime='1200'\r\n"
        "ShowBottomCardTime=0000000000000000000000000000012\r\n"
        "DealCardIntervalTime=4294967295\r\n"
        "QueryLeft=99999999999\r\n"
        "ShowWaitTime=0o17\r\n"
        "WaitNotifyTime=0b101\r\n"
        "PayPlayer=- 1\r\n"
        "PayBackPlayer\r\n"
        "Level=   -3   \r\n"
        "TestCard=1\r\n"
        "SeatCard1=\"1, 2,3,\"\r\n"
        "SeatCard2='\r\n";
    // The 400 lines add over 12,000 characters. BottomCard comes after them, so it is found only
    // if the section was read to its end.
    for (int i = 0; i < 400; i++)
        strText += "Filler" + std::to_string(i) + "=" + std::string(20, 'x') + "\r\n";
    strText += "BottomCard=4,5,\r\n[Tail]\r\nPayCardCount=4\r\n";
    std::string strFile = strFolder + "\\QVQuonService.ini";
    // The file is opened without sharing, so it has to be closed before the profile functions can
    // read it.
    HANDLE hFile = CreateFileA(strFile.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD dwWritten = 0;
    // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function returning
    // a string does not allow.
    EXPECT_NE(hFile, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(WriteFile(hFile, strText.data(), (DWORD)strText.size(), &dwWritten, nullptr));
    CloseHandle(hFile);
    return strFile;
}

// The order is part of the contract: the test of the board's settings pairs entry i with entry i
// of its own list of values. The size check there would not notice two swapped names.
constexpr const char* kSettingKeys[] = {
    "CardPerGroup", "PickWaitTime", "ShowResultTime", "PayTime", "PayBackTime", "BottomCardTime",
    "QuerySetJokerTime", "SetJokerTime", "TakeOutTime", "RoundTakeOutTime", "ShowBottomCardTime",
    "DealCardIntervalTime", "QueryLeft", "ShowWaitTime", "WaitNotifyTime", "PayPlayer", "PayBackPlayer",
    "PayCardCount", "Level"};

TEST(RefereeSettings, OneReadOfTheSectionFindsWhatEachKeyReadFinds)
{
    std::string strFile = WriteServiceFile(quontest::ScratchFolder("section"));
    CProfileSection section;
    ASSERT_TRUE(section.Read(strFile.c_str(), "Settings"));
    std::vector<std::string> keys(std::begin(kSettingKeys), std::end(kSettingKeys));
    // Adds a key that does not exist, a known key in another case, quoted lists, and two keys from
    // the far end of the section.
    keys.insert(keys.end(), {"Missing", "TAKEOUTTIME", "SeatCard1", "SeatCard2", "BottomCard", "Filler399"});
    for (const std::string& strKey : keys) {
        const char* pszKey = strKey.c_str();
        // 1234 is no value in the file, so a fall back to the default cannot be mistaken for a
        // number that was read. The cast turns the function's unsigned result back into a signed
        // one, for settings such as -2500.
        EXPECT_EQ(section.GetInt(pszKey, 1234), (int)GetPrivateProfileIntA("Settings", pszKey, 1234, strFile.c_str()))
            << pszKey;
        // The size of 4 forces a cut: of the text 4,5, only three characters and the end mark fit.
        // The length returned has to match in that case too.
        for (DWORD cch : {64u, 4u}) {
            char szOne[64] = {}, szSection[64] = {};
            DWORD dwOne = GetPrivateProfileStringA("Settings", pszKey, "", szOne, cch, strFile.c_str());
            EXPECT_EQ(section.GetText(pszKey, szSection, cch), dwOne) << pszKey;
            EXPECT_STREQ(szSection, szOne) << pszKey;
        }
    }
    EXPECT_FALSE(section.Read(strFile.c_str(), "Absent"));
    // The file says Level=-3. Getting the default 5 shows that a failed Read also drops the
    // section read before it.
    EXPECT_EQ(section.GetInt("Level", 5), 5);
    EXPECT_FALSE(section.Read((strFile + ".none").c_str(), "Settings"));
}

TEST(RefereeSettings, EachSettingIsWhatItsOwnReadWouldGiveWithTheDefaultBefore)
{
    // A board without these settings supplies the defaults. Each is then handed to the profile
    // function as its fallback, so the expected value follows the board's own default and no
    // number is repeated here.
    CRefereeBoard defaults(quontest::ScratchFolder("nosection"), 1);
    std::string strFolder = quontest::ScratchFolder("section");
    std::string strFile = WriteServiceFile(strFolder);
    CRefereeBoard board(strFolder, 1);
    // Must list the values in the order of kSettingKeys, since the loop below compares them by
    // index.
    auto values = [](const CRefereeBoard& b) {
        const CServiceSettings& s = b.GetServiceSettings();
        const BoardStateBlock& k = b.GetState();
        return std::vector<int>{s.m_nCardPerGroup, s.m_nPickWaitTime, s.m_nShowResultTime, s.m_nPayTime,
                                s.m_nPayBackTime, s.m_nBottomCardTime, s.m_nQuerySetJokerTime, s.m_nSetJokerTime,
                                s.m_nTakeOutTime, s.m_nRoundTakeOutTime, s.m_nShowBottomCardTime, k.nDealInterval,
                                k.nQueryLeft, k.nShowWaitTime, k.nWaitNotifyTime, k.nPayPlayer, k.nPayBackPlayer,
                                k.nPayCardCount, k.nLevel};
    };
    std::vector<int> before = values(defaults), after = values(board);
    ASSERT_EQ(before.size(), std::size(kSettingKeys));
    for (size_t i = 0; i < before.size(); i++)
        EXPECT_EQ(after[i], (int)GetPrivateProfileIntA("Settings", kSettingKeys[i], before[i], strFile.c_str()))
            << kSettingKeys[i];
    // SeatCard2 holds a lone quote: no list, so no test deal.
    EXPECT_FALSE(board.GetServiceSettings().m_bTestCard);
}

TEST(RefereeSettings, CardListsParse)
{
    struct Case
    {
        const char* pszText;
        BOOL bOk;
        std::vector<int> cards;
    } aCases[] = {
        {"", TRUE, {}},
        {"12,", TRUE, {12}},
        {"12,53,7,", TRUE, {12, 53, 7}},
        {" 1 , 2 ,3", TRUE, {1, 2, 3}},
        {"1,,2,", FALSE, {}},
        {"1;2,", FALSE, {}},
        {"x,", FALSE, {}},
    };
    for (const Case& c : aCases) {
        int anCards[4];
        // Starts at -1 so that the parser has to set the count even for an empty list; the range
        // compared below is built from it.
        int nCount = -1;
        EXPECT_EQ(ParseCardList(c.pszText, anCards, 4, nCount), c.bOk) << c.pszText;
        if (c.bOk) {
            EXPECT_EQ(std::vector<int>(anCards, anCards + nCount), c.cards) << c.pszText;
        }
    }
    int anTwo[2];
    int nCount = 0;
    // Three numbers with room for two: the list is refused, not cut short.
    EXPECT_FALSE(ParseCardList("1,2,3,", anTwo, 2, nCount));
}

TEST(RefereeOptions, TheListOfEvent4099SetsEachOption)
{
    CRefereeBoard board(quontest::ScratchFolder("options"), 1);
    // Blanks and commas both separate values, giving options 0 to 10. Option 0 = 12 sets match
    // kind 1 with target 12. Option 5 is a level written two higher than it is stored, so 5
    // becomes level 3 for the board and every seat.
    char szList[] = "12 0,1 1 4 5 6,0 3 2 0";
    EXPECT_EQ(board.OnEvent(QVBE_OPTION, 1000, 0, reinterpret_cast<INT_PTR>(szList)), 1);
    const BoardStateBlock& b = board.GetState();
    EXPECT_EQ(b.nMatchKind, 1);
    EXPECT_EQ(b.nMatchTarget, 12);
    EXPECT_EQ(b.nOption2, 1);
    EXPECT_EQ(b.nStrictFollow, 1);
    EXPECT_EQ(b.nOption4, 4);
    EXPECT_EQ(b.nLevel, 3);
    for (int nSeat = 0; nSeat < kSeatCount; nSeat++)
        EXPECT_EQ(b.anSeatLevel[nSeat], 3);

    // One option at a time; out of range values fall back, larger indexes are ignored.
    EXPECT_EQ(board.OnEvent(QVBE_OPTION, 1, 10, 0), 1);
    // Option 1 uses the same shift as the level: 10 gives target 8, and the match kind changes to
    // 2. A following 0 for option 0 leaves that choice alone.
    EXPECT_EQ(b.nMatchKind, 2);
    EXPECT_EQ(b.nMatchTarget, 8);
    EXPECT_EQ(board.OnEvent(QVBE_OPTION, 0, 0, 0), 1);
    EXPECT_EQ(b.nMatchKind, 2);
    EXPECT_EQ(board.OnEvent(QVBE_OPTION, 5, 11, 0), 1);
    EXPECT_EQ(b.nLevel, 1);
    EXPECT_EQ(b.anSeatLevel[2], 1);
    // An index past the last option still answers 1; only a negative index gives -1.
    EXPECT_EQ(board.OnEvent(QVBE_OPTION, 11, 5, 0), 1);
    EXPECT_EQ(board.OnEvent(QVBE_OPTION, -1, 5, 0), -1);
}

TEST(RefereeShuffle, TheGeneratorFollowsItsRecurrence)
{
    CShuffleRandom random(0);
    EXPECT_EQ(random.Next(), 0);
    EXPECT_EQ(random.m_dwState, 1u);
    // From state 0 the steps give 22695477 * 0 + 1 = 1 and then 22695477 * 1 + 1 = 22695478. The
    // result is taken from the bits above the low 16: 1 gives 0, and 22695478 / 65536 is 346, or
    // 0x015A.
    EXPECT_EQ(random.Next(), 0x015A);
    EXPECT_EQ(random.m_dwState, 22695478u);
    CShuffleRandom again(0);
    EXPECT_EQ(again.Rand(1), 0);
    // Rand(1) can only give 0 but still uses up a step. Without that step this call would see the
    // first value, 0, instead of 346 % 100 = 46.
    EXPECT_EQ(again.Rand(100), 0x015A % 100);
}

std::vector<int> Deal(DWORD dwSeed, const TestDeal* pTest = nullptr)
{
    int anDeck[kMaxDeckCards];
    CShuffleRandom random(dwSeed);
    // Three decks for four seats with 39 cards each and a bottom of 6: 4 * 39 + 6 = 162 = 3 * 54.
    // In the deck seat n starts at 39 * n and the bottom at 156.
    EXPECT_TRUE(ShuffleDeck(anDeck, {3, 4, 39, 6}, pTest, random));
    return std::vector<int>(anDeck, anDeck + 162);
}

TEST(RefereeShuffle, ASeedGivesTheSameDealAndEveryDealIsWhole)
{
    EXPECT_EQ(Deal(12345), Deal(12345));
    EXPECT_NE(Deal(12345), Deal(12346));
    for (DWORD dwSeed = 0; dwSeed < 300; dwSeed++) {
        // The product wraps around at 32 bits, which spreads the 300 seeds over the whole range
        // instead of testing only small ones.
        std::vector<int> deck = Deal(dwSeed * 2654435761u);
        std::set<int> codes(deck.begin(), deck.end());
        // 162 different codes with lowest 0 and highest 161 mean that each card is there exactly
        // once.
        ASSERT_EQ(codes.size(), 162u);
        EXPECT_EQ(*codes.begin(), 0);
        EXPECT_EQ(*codes.rbegin(), 161);
        int nJokers = 0;
        // Codes 52 and 53 within a deck are the jokers: 106 % 54 = 52 counts, 105 % 54 = 51 does
        // not. A bottom may hold three of them at most.
        for (int i = 156; i < 162; i++)
            nJokers += deck[i] % 54 >= 52;
        EXPECT_LE(nJokers, 3);
    }
    // A shape that does not fill the decks is refused.
    int anDeck[kMaxDeckCards];
    CShuffleRandom random(1);
    // 4 * 40 + 6 = 166 is more than the 162 cards of three decks; in the next line five decks have
    // 270 cards for 162 places.
    EXPECT_FALSE(ShuffleDeck(anDeck, {3, 4, 40, 6}, nullptr, random));
    EXPECT_FALSE(ShuffleDeck(anDeck, {5, 4, 39, 6}, nullptr, random));
}

TEST(RefereeShuffle, TestDealsAreCheckedBeforeUse)
{
    const DealShape shape = {3, 4, 39, 6};
    TestDeal deal = {};
    deal.anSeat[1][0] = 53;
    deal.anSeat[1][1] = 107;
    deal.anSeatCount[1] = 2;
    // The small joker of each deck, which brings the bottom exactly to its limit of three jokers.
    // The big joker 161 is left free and must not land in the remaining three places.
    deal.anBottom[0] = 52;
    deal.anBottom[1] = 106;
    deal.anBottom[2] = 160;
    deal.nBottomCount = 3;
    EXPECT_EQ(CheckTestDeal(deal, shape).nFault, kTestDealValid);
    std::vector<int> deck = Deal(7, &deal);
    EXPECT_EQ(deck[39], 53);
    EXPECT_EQ(deck[40], 107);
    EXPECT_EQ(deck[156], 52);
    EXPECT_EQ(deck[158], 160);
    // The rest is dealt as usual: the bottom still holds no more than three jokers.
    int nJokers = 0;
    for (int i = 156; i < 162; i++)
        nJokers += deck[i] % 54 >= 52;
    EXPECT_EQ(nJokers, 3);

    struct Case
    {
        TestDealFault nFault;
        void (*pfnBreak)(TestDeal&);
    } aCases[] = {
        {kTestDealBadCode, [](TestDeal& d) { d.anSeat[1][1] = 162; }},
        {kTestDealBadCode, [](TestDeal& d) { d.anSeat[1][1] = -1; }},
        {kTestDealDuplicate, [](TestDeal& d) { d.anBottom[2] = 53; }},
        {kTestDealBottomJokers, [](TestDeal& d) { d.anBottom[3] = 161; d.nBottomCount = 4; }},
        {kTestDealTooMany, [](TestDeal& d) { d.nBottomCount = 7; }},
        {kTestDealTooMany, [](TestDeal& d) { d.anSeatCount[0] = 40; }},
    };
    for (const Case& c : aCases) {
        TestDeal broken = deal;
        c.pfnBreak(broken);
        EXPECT_EQ(CheckTestDeal(broken, shape).nFault, c.nFault);
    }
}

TEST(RefereeShuffle, TheIniTestDealReachesTheListedSeatsOrIsRefused)
{
    std::string strFolder = quontest::ScratchFolder("testdeal");
    WriteIni(strFolder, "TestCard", "1");
    WriteIni(strFolder, "SeatCard2", "53,107,161,");
    WriteIni(strFolder, "BottomCard", "0,54,");
    {
        // The inner block ends this board before the ini is rewritten; the next one reads the new
        // lists when it is built.
        CRefereeBoard board(strFolder, 99);
        ASSERT_TRUE(board.GetServiceSettings().m_bTestCard);
        board.SetSchedule(kScheduleDeal);
        // Seat 2 starts at 2 * 39 = 78, so its three listed cards lie at 78 to 80.
        EXPECT_EQ(board.m_anDeck[78], 53);
        EXPECT_EQ(board.m_anDeck[80], 161);
        EXPECT_EQ(board.GetState().anBottom[0], 0);
        EXPECT_EQ(board.GetState().anBottom[1], 54);
        EXPECT_EQ(board.SeatHand(2)[1], 107);
    }
    // Four jokers for the bottom: refused with a log line, the deal goes on without them.
    WriteIni(strFolder, "SeatCard2", "1,2,");
    WriteIni(strFolder, "BottomCard", "52,53,106,107,");
    {
        CRefereeBoard board(strFolder, 99);
        board.SetSchedule(kScheduleDeal);
        EXPECT_TRUE(board.Logged("Shuffle,TestCard refused,fault=4,card=4"));
        EXPECT_EQ(board.GetState().nSchedule, kScheduleDeal);
        // The deck is still complete after the refusal: the fixed cards were dropped as a whole
        // and nothing was lost or doubled.
        std::set<int> codes(board.m_anDeck, board.m_anDeck + 162);
        EXPECT_EQ(codes.size(), 162u);
    }
    // A list that does not parse leaves no test deal.
    WriteIni(strFolder, "SeatCard0", "1;2");
    CRefereeBoard board(strFolder, 99);
    // One bad list is enough to switch the test deal off, although TestCard is still 1 and the
    // lists for seat 2 and the bottom can be parsed.
    EXPECT_FALSE(board.GetServiceSettings().m_bTestCard);
    board.OnEvent(QVBE_FULL_RESET, 0, 0, 0);
    EXPECT_TRUE(board.Logged("CQuonBoard::ReadServiceSettings,TestCard,SeatCard0 is not a list of card codes"));
}

}  // namespace
