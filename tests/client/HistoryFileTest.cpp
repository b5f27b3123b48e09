// The game record, the history file written from it and read back step by step: every recorded
// message must reach the board again as it was received, in order, with the table's display values.
#include "QuonGTest.h"

#include <windows.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "HistoryCards.h"
#include "GuardedBytes.h"
#include "HistoryFile.h"
#include "HistoryFormat.h"
#include "LogFile.h"
#include "TableIds.h"
#include "TestPaths.h"

namespace {

using Message = std::vector<int32_t>;

Message Msg(DWORD dwCode, std::vector<int32_t> body)
{
    Message m = {static_cast<int32_t>(dwCode), static_cast<int32_t>(4 * body.size()), 1};
    m.insert(m.end(), body.begin(), body.end());
    return m;
}

const BYTE* Bytes(const Message& m)
{
    return reinterpret_cast<const BYTE*>(m.data());
}

class CFakeHost : public IReplayHost
{
public:
    CFakeHost()
    {
        memset(&display, 0, sizeof(display));
        display.ClearTricks();
        memset(block, 0, sizeof(block));
    }
    ReplayDisplay& Display() override { return display; }
    BYTE* ReplayBlock() override { return block; }
    void BeginReplay() override { nBegun++; }
    int FeedBoard(const BYTE* pMsg) override
    {
        int32_t words[2];
        memcpy(words, pMsg, sizeof(words));
        Message m(3 + words[1] / 4);
        memcpy(m.data(), pMsg, 12 + words[1]);
        fed.push_back(m);
        return 1;
    }
    void EnableReplayButton(int nCommand, BOOL bEnable) override { buttons.push_back(bEnable ? nCommand : -nCommand); }
    void OnReplayHandChanged(int nSeat) override { handChanged.push_back(nSeat); }
    void RedrawReplay() override { nRedraws++; }

    ReplayDisplay display;
    BYTE block[kStateBlockSize];
    int nBegun = 0, nRedraws = 0;
    std::vector<Message> fed;
    std::vector<int> buttons, handChanged;
};

// One short game as the own seat 1 receives it. Turn notices of positions 1 to 3 are recorded but
// replay does not feed them.
struct GameScript
{
    std::vector<Message> messages;  // in arrival order
    std::vector<Message> replayed;  // what replay feeds, in order (delays of plays set to 1)
};

// With bLevelShow seat 2 shows two cards of suit 1 at the level (7) instead of a big joker.
GameScript MakeGame(bool bDry, int32_t nBottomMultiplier = 2, bool bLevelShow = false)
{
    GameScript g;
    auto both = [&g](const Message& m) {
        g.messages.push_back(m);
        g.replayed.push_back(m);
    };
    both(Msg(MSG_DEAL, {1, 39, 0, 3, 500, 2, 0, 13, 40}));
    both(Msg(MSG_DEAL, {1, 39, 3, 2, 500, 2, 53, 106}));
    both(Msg(MSG_SHOW_COLOUR, {-1, 0, 0, 0, -1, 8, 0}));
    if (bLevelShow)
        both(Msg(MSG_SHOW_COLOUR, {2, 25, 2, 1, 1, 8, 0}));
    else
        both(Msg(MSG_SHOW_COLOUR, {2, 1, 1, 53, 2, 8, 2, 7, 20}));
    both(Msg(MSG_PICK, {2, 0, 8, -1, -1}));
    both(Msg(MSG_PICK, {2, 1, 8, 4, 33}));
    both(Msg(MSG_PAY_INFO, {2, 2, 53, 1, 2, 3, 0, 1, 0, 10}));
    both(Msg(MSG_PAY, {3, 1, -1, 10}));
    both(Msg(MSG_PAY, {3, 1, 1, 10, 21}));
    both(Msg(MSG_BOTTOM, bDry ? std::vector<int32_t>{2, static_cast<int32_t>(0x80000001), 2, 10, 5, 6}
                              : std::vector<int32_t>{2, 1, 2, 10, 5, 6}));
    if (!bDry)
    {
        both(Msg(MSG_BOTTOM, {2, 2, 2, 10, 8, 9}));
        both(Msg(MSG_SET_JOKER, {2, 3, 10, 0, 1, 2, 8, 9, 52, 8}));
    }
    // One trick: notice and play per seat, the fourth play closes it with points.
    int32_t cards[4] = {3, 16, 29, 42};  // four fives: 20 points
    for (int nPos = 0; nPos < 4; nPos++)
    {
        int32_t nSeat = (2 + nPos) % 4;
        Message notice = Msg(MSG_TAKE_OUT, {nSeat, nPos, -1, nPos == 0 ? 1 : 0, 15});
        g.messages.push_back(notice);
        if (nPos == 0)
            g.replayed.push_back(notice);
        Message play = Msg(MSG_TAKE_OUT, {nSeat, nPos, 1, nPos == 3 ? 20 : 0, 1500, cards[nPos]});
        g.messages.push_back(play);
        play[7] = 1;
        g.replayed.push_back(play);
    }
    both(Msg(MSG_ROUND_END, {2, 15, nBottomMultiplier, 3000, 8, 9}));
    std::vector<int32_t> over(39, 0);
    over[31] = 3;
    both(Msg(MSG_GAME_OVER, over));
    return g;
}

std::unique_ptr<HistoryRecord> Recorded(const GameScript& g, const BYTE* pBlock)
{
    auto rec = std::make_unique<HistoryRecord>();
    rec->Clear();
    for (const Message& m : g.messages)
        EXPECT_TRUE(rec->Record(Bytes(m), static_cast<int>(4 * m.size()), pBlock)) << std::hex << m[0];
    return rec;
}

void MakeBlock(BYTE* pBlock, bool bDry)
{
    memset(pBlock, 0, kStateBlockSize);
    SetBlockWord(pBlock, kBlockLevel, 7);
    SetBlockWord(pBlock, kBlockTrump, 2);
    SetBlockWord(pBlock, kBlockBanker, 2);
    SetBlockWord(pBlock, kBlockPayPlayer, 3);
    SetBlockWord(pBlock, kBlockDryBottom, bDry ? 1 : 0);
}

std::string FilePath(const char* pszName)
{
    static const std::string folder = quontest::ScratchFolder("history");  // emptied once per run
    return folder + "\\" + pszName;
}

DWORD FileSize(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data);
    return data.nFileSizeLow;
}

// Plays a whole file as the replay timer would; returns the tags stepped through.
std::vector<int32_t> PlayAll(CHistoryFile& file, CFakeHost& host, HistoryRecord& rec)
{
    std::vector<int32_t> tags;
    int32_t nTag = kTagHeader;
    for (int nGuard = 0; nGuard < 100; nGuard++)
    {
        BOOL bMore = FALSE;
        tags.push_back(nTag);
        EXPECT_TRUE(file.Play(&host, &rec, nTag, &bMore)) << nTag;
        if (nTag == kTagGameOver)
            break;
        nTag = rec.nNextSection;
    }
    return tags;
}

}  // namespace

TEST(HistoryRecordTest, RecordsEachKindIntoItsSlots)
{
    BYTE block[kStateBlockSize];
    MakeBlock(block, false);
    GameScript g = MakeGame(false);
    auto rec = Recorded(g, block);

    EXPECT_EQ(rec->nDeals, 2);
    EXPECT_EQ(rec->deals[0].cards[2], 40);
    EXPECT_EQ(rec->deals[0].cards[3], -1);
    EXPECT_EQ(rec->nShows, 2);
    EXPECT_EQ(rec->showCards[0], 7);
    EXPECT_EQ(rec->showCards[2], -1);
    EXPECT_EQ(rec->nPicks, 2);
    EXPECT_EQ(rec->payInfo[12], 10);
    EXPECT_EQ(rec->nPays, 2);
    EXPECT_EQ(rec->payCards[0][0], 21);
    EXPECT_EQ(rec->payCards[1][0], -1);
    EXPECT_EQ(rec->bottom[0].cards[1], 6);
    EXPECT_EQ(rec->bottom[1].cards[0], 8);
    EXPECT_EQ(rec->nJokers, 1);
    EXPECT_EQ(rec->jokers[0].cards[3], 8);  // m bottom cards, then the hand and bottom card of the exchange
    EXPECT_EQ(rec->nPlays, 8);
    // A turn notice has empty (zero) card slots and adds nothing to a seat's played cards.
    EXPECT_EQ(rec->plays[0].cards[0], 0);
    EXPECT_EQ(rec->plays[1].cards[0], 3);
    for (int nSeat = 0; nSeat < 4; nSeat++)
        EXPECT_EQ(rec->nPlayed[nSeat], 1) << nSeat;
    EXPECT_EQ(rec->played[3][0], 16);
    EXPECT_EQ(rec->roundEnd.cards[1], 9);
    EXPECT_EQ(rec->gameOver[3 + 31], 3);
    EXPECT_EQ(rec->nOverLevel, 7);
    EXPECT_EQ(rec->nOverPayPlayer, 3);
    EXPECT_EQ(rec->nOverTrump, 2);
}

TEST(HistoryRecordTest, DryBottomIsTheFirstBottom)
{
    auto rec = std::make_unique<HistoryRecord>();
    rec->Clear();
    Message dry = Msg(MSG_BOTTOM, {2, static_cast<int32_t>(0x80000001), 1, 10, 44});
    ASSERT_TRUE(rec->Record(Bytes(dry), 4 * static_cast<int>(dry.size()), nullptr));
    EXPECT_EQ(rec->bottom[0].cards[0], 44);
    EXPECT_EQ(rec->bottom[1].head[0], 0);
}

TEST(HistoryRecordTest, RefusesMessagesThatDoNotFit)
{
    auto rec = std::make_unique<HistoryRecord>();
    rec->Clear();
    struct Case
    {
        const char* pszWhat;
        Message m;
        int nHeld;  // bytes the caller holds; 0: the whole message
    } cases[] = {
        {"count beyond the body", Msg(MSG_DEAL, {1, 39, 0, 5, 500, 2, 1, 2}), 0},
        {"length word beyond what is held", Msg(MSG_PICK, {2, 1, 8, 4, 33}), 0},
        {"more deal cards than the slot", Msg(MSG_DEAL, std::vector<int32_t>(6 + 40, 1)), 0},
        {"pay of more than 20 cards", Msg(MSG_PAY, std::vector<int32_t>(4 + 21, 21)), 0},
        {"play of another seat", Msg(MSG_TAKE_OUT, {4, 0, 1, 0, 0, 3}), 0},
        {"short game over", Msg(MSG_GAME_OVER, std::vector<int32_t>(38, 0)), 0},
        {"truncated", Msg(MSG_PICK, {2, 1, 8, 4, 33}), 20},
        {"not a game message", Msg(0x2F013, {1}), 0},
        {"deal from a start near 2^31", Msg(MSG_DEAL, {1, 39, 0x7FFFFFFE, 3, 500, 2, 0, 13, 40}), 0},
        {"deal past the hand", Msg(MSG_DEAL, {1, 39, 62, 3, 500, 2, 0, 13, 40}), 0},
        {"deal from a negative start", Msg(MSG_DEAL, {1, 39, -1, 3, 500, 2, 0, 13, 40}), 0},
    };
    cases[1].m[1] = 100;
    cases[2].m[6] = 40;
    cases[3].m[5] = 21;
    for (const Case& c : cases)
        EXPECT_FALSE(rec->Record(Bytes(c.m), c.nHeld ? c.nHeld : 4 * static_cast<int>(c.m.size()), nullptr))
            << c.pszWhat;
    EXPECT_EQ(rec->nDeals, 0);
    EXPECT_EQ(rec->nPays, 0);
    EXPECT_EQ(rec->nPlays, 0);
    EXPECT_EQ(rec->nPicks, 0);

    // A message as short as its header: no count or kind word past its end is read (the message
    // ends where an inaccessible page begins).
    for (DWORD dwCode : {MSG_DEAL, MSG_SHOW_COLOUR, MSG_PICK, MSG_PAY_INFO, MSG_PAY, MSG_BOTTOM, MSG_SET_JOKER,
             MSG_TAKE_OUT, MSG_ROUND_END, MSG_GAME_OVER})
    {
        for (int nWords = 0; nWords < 4; nWords++)  // every kind has at least 4 fixed words
        {
            Message m = Msg(dwCode, std::vector<int32_t>(nWords, 1));
            quontest::CGuardedBytes bytes(m.data(), 4 * m.size());
            EXPECT_FALSE(rec->Record(bytes.Data(), static_cast<int>(bytes.Size()), nullptr)) << std::hex << dwCode;
        }
    }

    // A full list keeps what it has.
    Message pick = Msg(MSG_PICK, {2, 1, 8, 4, 33});
    for (int i = 0; i < kMaxPicks; i++)
        ASSERT_TRUE(rec->Record(Bytes(pick), 32, nullptr));
    EXPECT_FALSE(rec->Record(Bytes(pick), 32, nullptr));
    EXPECT_EQ(rec->nPicks, kMaxPicks);
}

// A saved game of seat 1 and a replay of it.
class HistoryReplayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MakeBlock(block, false);
        replay = std::make_unique<HistoryRecord>();
        replay->Clear();
    }

    std::string SaveGame(const char* pszName, int32_t nBottomMultiplier = 2, bool bLevelShow = false)
    {
        auto rec = Recorded(MakeGame(false, nBottomMultiplier, bLevelShow), block);
        std::string path = FilePath(pszName);
        EXPECT_TRUE(file.Open(path.c_str(), TRUE) && file.Save(*rec, block, 1));
        file.Close();
        return path;
    }

    BOOL Step()
    {
        BOOL bOk = file.Play(&host, replay.get(), nTag, &bMore);
        nTag = replay->nNextSection;
        return bOk;
    }

    void StepUntil(int32_t nUntil)
    {
        while (nTag != nUntil)
            ASSERT_TRUE(Step()) << nTag;
    }

    BYTE block[kStateBlockSize];
    CHistoryFile file;
    CFakeHost host;
    std::unique_ptr<HistoryRecord> replay;
    int32_t nTag = kTagHeader;
    BOOL bMore = FALSE;
};

TEST(HistoryFileTest, SavedGameReplaysEveryMessageInOrder)
{
    for (bool bDry : {false, true})
    {
        SCOPED_TRACE(bDry ? "dry bottom" : "bottom laid");
        BYTE block[kStateBlockSize];
        MakeBlock(block, bDry);
        GameScript g = MakeGame(bDry);
        auto rec = Recorded(g, block);
        std::string path = FilePath(bDry ? "dry.Quonh" : "game.Quonh");

        CHistoryFile file;
        ASSERT_TRUE(file.Open(path.c_str(), TRUE));
        ASSERT_TRUE(file.Save(*rec, block, 1));
        file.Close();
        DWORD cbExpected = sizeof(HistoryHeaderSection) + sizeof(HistoryDealsSection) + 2 * sizeof(DealEntry) +
                           sizeof(HistoryShowsSection) + sizeof(HistoryPicksSection) + sizeof(HistoryPayInfoSection) +
                           sizeof(HistoryPaysSection) + sizeof(HistoryBottomSection) + sizeof(HistoryPlaysSection) +
                           8 * kPlayCardsBytes + sizeof(HistoryRoundEndSection) + sizeof(HistoryGameOverSection);
        if (!bDry)
            cbExpected += sizeof(HistoryBottomSection) + sizeof(HistoryJokersSection) + kJokerCardsBytes;
        EXPECT_EQ(FileSize(path), cbExpected);

        CFakeHost host;
        auto replay = std::make_unique<HistoryRecord>();
        replay->Clear();
        ASSERT_TRUE(file.Open(path.c_str(), FALSE));
        std::vector<int32_t> tags = PlayAll(file, host, *replay);

        ASSERT_EQ(host.fed.size(), g.replayed.size());
        for (size_t i = 0; i < g.replayed.size(); i++)
            EXPECT_EQ(host.fed[i], g.replayed[i]) << "message " << i;
        std::vector<int32_t> expectedTags = {16, 32, 48, 48, 64, 64, 80, 96, 96, 112};
        if (!bDry)
            expectedTags.insert(expectedTags.end(), {128, 144});
        expectedTags.insert(expectedTags.end(), {256, 256, 256, 256, 256, 256, 256, 256, 272, 288});
        EXPECT_EQ(tags, expectedTags);

        // The header: own seat, the other seats' played cards, the block with the game-over values.
        EXPECT_EQ(host.nBegun, 1);
        EXPECT_EQ(host.display.nOwnSeat, 1);
        EXPECT_EQ(host.display.nSeatHand[1], 0);
        EXPECT_EQ(host.display.nSeatHand[3], 1);
        EXPECT_EQ(host.display.seatHand[3][0].nCode, 16);
        EXPECT_EQ(host.display.seatHand[3][0].nRank, 3);
        EXPECT_EQ(BlockWord(host.block, kBlockPayPlayer), 3);
        EXPECT_EQ(BlockWord(host.block, kBlockLevel), 7);
        // The display as the game ended: dealt hand, captured fives, bottom points x multiplier.
        EXPECT_EQ(host.display.nOwnCodes, 5);
        EXPECT_EQ(host.display.ownCodes[4], 106);
        EXPECT_EQ(host.display.nPoints1, 20);
        EXPECT_EQ(host.display.nPoints2, 20 + 15 * 2);
        EXPECT_EQ(host.display.nPointCards, 5);  // four fives and the ten in the bottom
        EXPECT_EQ(host.display.nStage, 10);
        EXPECT_EQ(host.display.nActiveSeat, -1);
        EXPECT_EQ(host.display.nShowSeat, 2);
        EXPECT_EQ(host.display.payValues[0], 2);
        // Past the end a step does nothing.
        BOOL bMore = TRUE;
        EXPECT_TRUE(file.Play(&host, replay.get(), replay->nNextSection, &bMore));
        EXPECT_EQ(host.fed.size(), g.replayed.size());
    }
}

TEST_F(HistoryReplayTest, ReplayDisplaysTheShowAndTheTrick)
{
    ASSERT_TRUE(file.Open(SaveGame("display.Quonh").c_str(), FALSE));
    // Up to the big-joker show: the shower's trick holds the joker and the two cards it turned up.
    for (int i = 0; i < 4; i++)
        ASSERT_TRUE(Step());
    EXPECT_EQ(host.display.nTrick[2], 3);
    EXPECT_EQ(host.display.trick[2][0], 53);
    EXPECT_EQ(host.display.trick[2][2], 20);
    EXPECT_EQ(host.display.nShowCards, 2);
    // Through the plays: after the first three plays the trick shows them, the leader is seat 2.
    StepUntil(kTagPlays);
    EXPECT_EQ(host.buttons, (std::vector<int>{}));
    for (int i = 0; i < 6; i++)
        ASSERT_TRUE(Step());
    EXPECT_EQ(host.buttons, (std::vector<int>{ID_BTN_LAST, ID_BTN_NEXT}));
    EXPECT_EQ(host.display.nTrickLeader, 2);
    EXPECT_EQ(host.display.nTrick[2], 1);
    EXPECT_EQ(host.display.trick[3][0], 16);
    EXPECT_EQ(host.display.nTrick[1], 0);
    EXPECT_EQ(file.GetPlayStep(), 6);
}

TEST_F(HistoryReplayTest, ALevelShowShowsCardsOfTheLevelPlayed)
{
    // Two cards of suit 1 at level 7: code 1 x 13 + 7, twice.
    ASSERT_TRUE(file.Open(SaveGame("level.Quonh", 2, true).c_str(), FALSE));
    for (int i = 0; i < 4; i++)
        ASSERT_TRUE(Step());
    EXPECT_EQ(host.display.nShowSeat, 2);
    ASSERT_EQ(host.display.nTrick[2], 2);
    EXPECT_EQ(host.display.trick[2][0], 20);
    EXPECT_EQ(host.display.trick[2][1], 20);
}

TEST_F(HistoryReplayTest, StepBackTakesPlaysBack)
{
    ASSERT_TRUE(file.Open(SaveGame("back.Quonh").c_str(), FALSE));
    StepUntil(kTagPlays);
    // Records: notice and play of seats 2, 3, 0 and 1 in turn (the own seat is 1); six are shown.
    for (int i = 0; i < 6; i++)
        ASSERT_TRUE(Step());
    ASSERT_EQ(host.display.nTrick[0], 1);
    size_t nFed = host.fed.size();
    host.handChanged.clear();  // the header sorts the other seats' rows

    // Back from index 6: records 6 (seat 1's notice), 5 (seat 0's play) and 4 (its notice) are fed with
    // the delay -1, which takes them back; the played card returns to seat 0's hand.
    file.StepBack(&host, replay.get());
    ASSERT_EQ(host.fed.size(), nFed + 3);
    EXPECT_EQ(host.fed[nFed][3], 1);
    EXPECT_EQ(host.fed[nFed][7], -1);
    EXPECT_EQ(host.fed[nFed + 1][3], 0);
    EXPECT_EQ(host.fed[nFed + 1][7], -1);
    EXPECT_EQ(host.fed[nFed + 1][8], 29);
    EXPECT_EQ(host.fed[nFed + 2][5], -1);
    EXPECT_EQ(host.display.nTrick[0], 0);
    EXPECT_EQ(host.display.nTrick[3], 1);
    EXPECT_EQ(host.display.nSeatHand[0], 2);
    EXPECT_EQ(host.display.seatHand[0][1].nCode, 29);
    EXPECT_EQ(host.handChanged, (std::vector<int>{0}));
    EXPECT_EQ(file.GetPlayStep(), 3);
    EXPECT_FALSE(file.IsForward());

    // Forward again: past the last shown record, seat 0's notice and then its play again.
    file.MarkForward();
    EXPECT_EQ(file.GetPlayStep(), 4);
    ASSERT_TRUE(Step());
    ASSERT_TRUE(Step());
    EXPECT_EQ(host.display.trick[0][0], 29);
    EXPECT_EQ(host.fed.back()[7], 1);
}

TEST_F(HistoryReplayTest, TheBottomsPointCardsAreCapturedOnlyWhenTheBottomCounts)
{
    // The bottom holds a ten (card 8); the trick's four fives are captured. A bottom that does not
    // count (the banker's side took the last trick) comes with the multiplier 0.
    for (int32_t nMultiplier : {2, 0})
    {
        SCOPED_TRACE(nMultiplier);
        file.Close();
        host = CFakeHost();
        replay->Clear();
        nTag = kTagHeader;
        ASSERT_TRUE(file.Open(SaveGame(nMultiplier ? "counts.Quonh" : "nocount.Quonh", nMultiplier).c_str(), FALSE));
        StepUntil(kTagGameOver);
        const int nCaptured = nMultiplier > 0 ? 5 : 4;
        EXPECT_EQ(host.display.nPointCards, nCaptured);
        EXPECT_EQ(host.display.nPoints2, 20 + 15 * nMultiplier);
        // A step back from the round end leaves the trick's fives; a step on shows the round end again.
        file.StepBack(&host, replay.get());
        EXPECT_EQ(host.display.nPointCards, 4);
        EXPECT_EQ(host.display.pointCards[3], 16);  // seat 3's five, the last seat counted
        EXPECT_EQ(host.display.nPoints2, 20);
        file.MarkForward();
        nTag = replay->nNextSection;
        StepUntil(kTagGameOver);
        EXPECT_EQ(host.display.nPointCards, nCaptured);
    }
}

TEST_F(HistoryReplayTest, LastAfterATricksFourthPlayKeepsItsCards)
{
    // A game whose second trick has begun: the winner's turn notice follows the fourth play.
    GameScript g = MakeGame(false);
    g.messages.insert(g.messages.end() - 2, Msg(MSG_TAKE_OUT, {2, 0, -1, 1, 15}));
    auto rec = Recorded(g, block);
    std::string path = FilePath("second.Quonh");
    ASSERT_TRUE(file.Open(path.c_str(), TRUE) && file.Save(*rec, block, 1));
    file.Close();

    for (bool bPause : {false, true})
    {
        SCOPED_TRACE(bPause ? "pause, then Last" : "Last");
        CFakeHost h;
        replay->Clear();
        ASSERT_TRUE(file.Open(path.c_str(), FALSE));
        BOOL bStepMore = FALSE;
        for (int32_t nAt = kTagHeader; nAt != kTagPlays; nAt = replay->nNextSection)
            ASSERT_TRUE(file.Play(&h, replay.get(), nAt, &bStepMore)) << nAt;
        for (int i = 0; i < 8; i++)  // the first trick's eight records
            ASSERT_TRUE(file.Play(&h, replay.get(), kTagPlays, &bStepMore)) << i;
        ASSERT_EQ(file.GetPlayStep(), 8);
        ASSERT_EQ(h.display.nTrick[1], 1);
        if (bPause)
            file.AlignStep(*replay);
        // The second trick's notice was never played: taking it back leaves the finished trick,
        // then the fourth play (seat 1) returns to the hand.
        file.StepBack(&h, replay.get());
        EXPECT_EQ(h.display.nTrick[0], 1);
        EXPECT_EQ(h.display.nTrick[1], 0);
        EXPECT_EQ(h.display.nTrick[2], 1);
        EXPECT_EQ(h.display.nTrick[3], 1);
        EXPECT_EQ(h.display.trick[0][0], 29);
        EXPECT_EQ(h.display.nTrickLeader, 2);
    }
}

TEST_F(HistoryReplayTest, PauseLandsOnAPlayButKeepsTheFirstNotice)
{
    ASSERT_TRUE(file.Open(SaveGame("align.Quonh").c_str(), FALSE));
    StepUntil(kTagPlays);
    file.AlignStep(*replay);
    EXPECT_EQ(file.GetPlayStep(), 0);  // the first turn notice opens the first trick: never skipped
    ASSERT_TRUE(Step());
    ASSERT_TRUE(Step());
    file.AlignStep(*replay);
    EXPECT_EQ(file.GetPlayStep(), 3);
    file.AlignStep(*replay);
    EXPECT_EQ(file.GetPlayStep(), 3);
}

TEST_F(HistoryReplayTest, RefusesBadFiles)
{
    std::string good = SaveGame("good.Quonh");
    auto patched = [&](const char* pszName, DWORD dwOffset, int32_t nValue, DWORD cbKeep) {
        std::string path = FilePath(pszName);
        CopyFileA(good.c_str(), path.c_str(), FALSE);
        HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        DWORD cb = 0;
        if (cbKeep)
        {
            SetFilePointer(h, cbKeep, nullptr, FILE_BEGIN);
            SetEndOfFile(h);
        }
        else
        {
            SetFilePointer(h, dwOffset, nullptr, FILE_BEGIN);
            WriteFile(h, &nValue, 4, &cb, nullptr);
        }
        CloseHandle(h);
        return path;
    };
    const DWORD cbHeader = sizeof(HistoryHeaderSection);
    struct Case
    {
        std::string path;
        int nFailingStep;  // the step (0 the header) that must fail
    } cases[] = {
        {patched("version.Quonh", 0, 1875, 0), 0},
        {patched("seat.Quonh", 8, 4, 0), 0},
        {patched("short.Quonh", 0, 0, 100), 0},
        {patched("dealtag.Quonh", cbHeader, 33, 0), 1},
        {patched("dealcount.Quonh", cbHeader + 4, 11, 0), 1},
        {patched("dealcards.Quonh", cbHeader + 8 + 24, 60, 0), 1},  // start index 60 + 3 cards
        {patched("dealstart.Quonh", cbHeader + 8 + 20, 0x7FFFFFFE, 0), 1},  // start + count wraps past 2^31
        {patched("cut.Quonh", 0, 0, FileSize(good) - 10), 21},  // the game-over section is short
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        ASSERT_TRUE(file.Open(c.path.c_str(), FALSE));
        replay->Clear();
        nTag = kTagHeader;
        for (int nStep = 0; nStep < c.nFailingStep; nStep++)
            ASSERT_TRUE(Step()) << nStep;
        EXPECT_FALSE(Step());
    }

    EXPECT_FALSE(file.Open("", FALSE));
    EXPECT_FALSE(file.Open(FilePath("missing.Quonh").c_str(), FALSE));
}

// Lines of the process log that hold the text (the log is closed first, so that all is on disk).
static int LogLinesWith(const char* pszText)
{
    theLog.Close();
    HANDLE h = CreateFileA(theLog.GetPath(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
        nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return 0;
    std::string text(GetFileSize(h, nullptr), '\0');
    DWORD cb = 0;
    ReadFile(h, text.data(), static_cast<DWORD>(text.size()), &cb, nullptr);
    CloseHandle(h);
    int n = 0;
    for (size_t nAt = text.find(pszText); nAt != std::string::npos; nAt = text.find(pszText, nAt + 1))
        n++;
    return n;
}

TEST_F(HistoryReplayTest, ASetJokerEntryWhoseCardCountWrapsIsRefused)
{
    // Exchange counts whose card total (m + 2n) passes 2^31 once doubled: the entry is refused with
    // one log line, before the table or the board sees any of it.
    std::string good = SaveGame("jokergood.Quonh");
    const DWORD cbJokers = sizeof(HistoryHeaderSection) + sizeof(HistoryDealsSection) + 2 * sizeof(DealEntry) +
        sizeof(HistoryShowsSection) + sizeof(HistoryPicksSection) + sizeof(HistoryPayInfoSection) +
        sizeof(HistoryPaysSection) + 2 * sizeof(HistoryBottomSection);
    const int kJokerStep = 11;  // header, 2 deals, 2 shows, 2 picks, pay info, 2 pays, 2 bottoms
    struct Case
    {
        int32_t nKind;
        int32_t nExchange;
    } cases[] = {{3, 0x61DF0002}, {3, 0x40000001}, {2, 0x61DF0002}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.nExchange);
        SCOPED_TRACE(c.nKind);
        std::string path = FilePath("joker.Quonh");
        ASSERT_TRUE(CopyFileA(good.c_str(), path.c_str(), FALSE));
        HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        DWORD cb = 0;
        SetFilePointer(h, cbJokers + offsetof(HistoryJokersSection, heads) + 4 * 4, nullptr, FILE_BEGIN);
        WriteFile(h, &c.nKind, 4, &cb, nullptr);
        SetFilePointer(h, cbJokers + offsetof(HistoryJokersSection, heads) + 7 * 4, nullptr, FILE_BEGIN);
        WriteFile(h, &c.nExchange, 4, &cb, nullptr);
        CloseHandle(h);

        CFakeHost fresh;
        host = fresh;
        ASSERT_TRUE(file.Open(path.c_str(), FALSE));
        replay->Clear();
        nTag = kTagHeader;
        for (int nStep = 0; nStep < kJokerStep; nStep++)
            ASSERT_TRUE(Step()) << nStep;
        ASSERT_EQ(nTag, kTagJokers);
        const ReplayDisplay before = host.display;
        const size_t nFed = host.fed.size();
        char szLine[64];
        snprintf(szLine, sizeof(szLine), "set joker with %d and 2 cards", c.nExchange);
        const int nLines = LogLinesWith(szLine);
        EXPECT_FALSE(Step());
        EXPECT_EQ(LogLinesWith(szLine), nLines + 1);
        EXPECT_EQ(host.fed.size(), nFed);
        EXPECT_EQ(memcmp(&before, &host.display, sizeof(before)), 0);
        file.Close();
    }
}

TEST(HistoryFileTest, FileNameNamesPartnersFirst)
{
    SYSTEMTIME st = {2026, 3, 0, 7, 9, 5, 4, 12};
    const char* names[4] = {"甲", "乙", "丙", "丁"};
    char sz[MAX_PATH];
    ASSERT_TRUE(BuildHistoryFileName("C:\\h", st, names, 1, sz));
    EXPECT_STREQ(sz, "C:\\h\\2026年03月07日09时05分04秒012 乙-丁 VS 甲-丙.Quonh");
    ASSERT_TRUE(BuildHistoryFileName("C:\\h", st, names, 2, sz));
    EXPECT_STREQ(sz, "C:\\h\\2026年03月07日09时05分04秒012 丙-甲 VS 乙-丁.Quonh");
    std::string folder(220, 'x');
    EXPECT_FALSE(BuildHistoryFileName(folder.c_str(), st, names, 0, sz));
}

TEST(HistoryCardsTest, CodesAndPoints)
{
    EXPECT_EQ(MakeCardCode(2, 7), 33);
    EXPECT_EQ(MakeCardCode(53, 7), 53);
    EXPECT_EQ(MakeCardCode(1, 52), 52);
    CardRecord r;
    DecodeCard(54 + 16, &r);  // the second deck's five of suit 1
    EXPECT_EQ(r.nCode, 70);
    EXPECT_EQ(r.nSuit, 1);
    EXPECT_EQ(r.nRank, 3);
    DecodeCard(107, &r);
    EXPECT_EQ(r.nSuit, 53);
    EXPECT_EQ(r.nRank, 53);

    int32_t cards[] = {3, 8, 11, 12, 52, -1, 54 + 21};  // five, ten, king, ace, joker, none, ten
    int32_t list[4] = {-1, -1, -1, -1};
    int32_t nCounter = 0;
    EXPECT_EQ(AddPointCards(cards, 7, list, &nCounter, 4), 35);
    EXPECT_EQ(nCounter, 4);
    EXPECT_EQ(list[3], 75);
    EXPECT_EQ(AddPointCards(cards, 1, list, &nCounter, 4), 5);  // full: counted, not stored
    EXPECT_EQ(nCounter, 4);
    EXPECT_EQ(RemovePointCards(cards, 3, list, &nCounter), -25);
    EXPECT_EQ(nCounter, 1);
    EXPECT_EQ(list[1], -1);
    EXPECT_EQ(list[0], 3);
    EXPECT_EQ(RemovePointCards(cards, 7, list, &nCounter), -35);
    EXPECT_EQ(nCounter, 0);
}
