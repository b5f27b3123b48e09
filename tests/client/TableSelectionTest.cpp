// The player's selection, the right click and the game commands, against the real library.
#include "SeatSound.h"
#include "TableFixture.h"

namespace {

// Seat 0 led two cards; the own seat (1) is to follow with the hand given.
void FollowTwo(BYTE* b)
{
    SetBlockWord(b, kBlockSchedule, STAGE_TAKE_OUT);
    SetBlockWord(b, kBlockActiveSeat, kOwnSeat);
    SetBlockWord(b, kBlockLastPlaySeat, 0);
    SetBlockWord(b, kBlockTrickCounts, 2);
    SetBlockWord(b, kBlockTricks, 5);
    SetBlockWord(b, kBlockTricks + 4, 5 + 54);
    SetBlockWord(b, 400, 3);   // three decks
    SetBlockWord(b, kBlockHandCount, 3);
    SetBlockWord(b, kBlockHand, 6);
    SetBlockWord(b, kBlockHand + 4, 7);
    SetBlockWord(b, kBlockHand + 8, 20);
}

}  // namespace

TEST_F(GameTableTest, TakeOutOfTooFewCardsIsRefusedWithItsReason)
{
    Introduce(false);
    Import(FollowTwo);
    m_ui.m_sent.clear();
    m_table.OnGameCommand(ID_BTN_TAKEOUT);   // nothing marked
    ASSERT_EQ(m_ui.m_boxes.size(), 1u);
    EXPECT_EQ(m_ui.m_boxes[0].substr(0, 6), "S6074|");

    m_table.OnTableClick(0, -1);
    EXPECT_EQ(m_table.CountMarked(), 1);
    EXPECT_TRUE(m_ui.IsButtonEnabled(ID_BTN_TAKEOUT));
    m_table.OnGameCommand(ID_BTN_TAKEOUT);   // one card against a lead of two: reason 2
    ASSERT_EQ(m_ui.m_boxes.size(), 2u);
    EXPECT_EQ(m_ui.m_boxes[1].substr(0, 6), "S6078|");
    EXPECT_TRUE(m_ui.HasSound(SND_INVALID, kOwnSeat));
    EXPECT_EQ(m_table.CountMarked(), 0);
    // The cards dropped: nothing is marked, so there is nothing to play until a card is chosen again.
    EXPECT_FALSE(m_ui.IsButtonEnabled(ID_BTN_TAKEOUT));
    m_table.OnTableClick(0, -1);
    EXPECT_TRUE(m_ui.IsButtonEnabled(ID_BTN_TAKEOUT));
    EXPECT_TRUE(m_ui.m_sent.empty());
}

TEST_F(GameTableTest, EachRefusedPlayTellsItsOwnReason)
{
    // The hand is 6, 7, 20 (6 and 7 follow the led pair of 5s), or 6, 6, 7 with the strict rule.
    struct Case
    {
        bool bLead, bStrict;
        std::vector<int> marked;   // card codes
        const char* pszBox;
    } cases[] = {
        {true, false, {6, 20}, "S6079|"},    // a lead of two faces: the cards cannot go together
        {false, false, {6}, "S6078|"},       // one card on a lead of two
        {false, false, {6, 20}, "S6076|"},   // 20 played while the hand holds two followers
        {false, true, {6, 7}, "S6075|"},     // 6 and 7 while holding the pair of 6s (strict rule)
    };
    for (const Case& c : cases) {
        Introduce(false);
        Import([&c](BYTE* b) {
            FollowTwo(b);
            if (c.bLead)
                SetBlockWord(b, kBlockTrickCounts, 0);
            if (c.bStrict) {
                SetBlockWord(b, 12, 1);
                SetBlockWord(b, kBlockHand + 4, 6 + 54);
                SetBlockWord(b, kBlockHand + 8, 7);
            }
        });
        m_ui.m_boxes.clear();
        for (int nCode : c.marked)
            for (int i = 0; i < m_table.HandCount(); i++)
                if (m_table.Hand()[i].nCode == nCode && m_table.Hand()[i].nMark == 0) {
                    m_table.Hand()[i].nMark = 1;
                    break;
                }
        m_table.OnGameCommand(ID_BTN_TAKEOUT);
        ASSERT_EQ(m_ui.m_boxes.size(), 1u) << c.pszBox;
        EXPECT_EQ(m_ui.m_boxes[0].substr(0, 6), c.pszBox);
    }
}

TEST_F(GameTableTest, UnderTrusteeshipOnlyTheFreeCommandsWork)
{
    Introduce(false);
    Import([](BYTE* b) {
        FollowTwo(b);
        DWORD dwFlags = kBoardPlayerTrustee;
        memcpy(b + kBlockPlayers + 88 * kOwnSeat + 84, &dwFlags, 4);
    });
    m_ui.m_sent.clear();
    m_table.Hand()[0].nMark = 1;
    m_table.OnGameCommand(ID_BTN_TAKEOUT);
    ASSERT_EQ(m_ui.m_boxes.size(), 1u);
    EXPECT_EQ(m_ui.m_boxes[0], "S6081|notice");
    EXPECT_TRUE(m_ui.m_sent.empty());
    m_table.OnTableClick(1, -1);   // a click on the hand says the same
    EXPECT_EQ(m_ui.m_boxes.size(), 2u);

    m_table.OnGameCommand(ID_BTN_TRUSTPLAY);   // trusteeship off
    ASSERT_EQ(m_ui.m_sent.size(), 1u);
    EXPECT_EQ(MessageWord(m_ui.m_sent[0], 0), 539);
    EXPECT_EQ(MessageWord(m_ui.m_sent[0], 2), 0);
}

TEST_F(GameTableTest, PayNeedsExactlyThePayCount)
{
    Introduce(false);
    Import([](BYTE* b) {
        SetBlockWord(b, kBlockSchedule, STAGE_PAY);
        SetBlockWord(b, kBlockActiveSeat, kOwnSeat);
        SetBlockWord(b, kBlockPayPlayer, kOwnSeat);
        SetBlockWord(b, kBlockPayBackPlayer, 2);
        SetBlockWord(b, kBlockPayCount, 2);
        SetBlockWord(b, kBlockHandCount, 4);
        SetBlockWord(b, kBlockHand, 12);
        SetBlockWord(b, kBlockHand + 4, 25);
        SetBlockWord(b, kBlockHand + 8, 0);
        SetBlockWord(b, kBlockHand + 12, 1);
    });
    m_ui.m_sent.clear();
    m_table.Hand()[0].nMark = 1;
    m_table.OnGameCommand(ID_BTN_PAY);
    ASSERT_EQ(m_ui.m_boxes.size(), 1u);
    EXPECT_EQ(m_ui.m_boxes[0].substr(0, 6), "S6071|");
    EXPECT_TRUE(m_ui.m_sent.empty());
    m_table.Hand()[1].nMark = 1;
    m_table.OnGameCommand(ID_BTN_PAY);
    ASSERT_EQ(m_ui.m_sent.size(), 1u);
    EXPECT_EQ(MessageWord(m_ui.m_sent[0], 0), 0x2F00E);
    EXPECT_EQ(MessageWord(m_ui.m_sent[0], 3), 2);
}

TEST_F(GameTableTest, ClickOnAnotherSeatsTurnTogglesOnlyInSomeStages)
{
    Introduce(false);
    for (int nStage = STAGE_RESET; nStage <= STAGE_GAME_OVER; nStage++) {
        Import([nStage](BYTE* b) {
            SetBlockWord(b, kBlockSchedule, nStage);
            SetBlockWord(b, kBlockActiveSeat, 3);
            SetBlockWord(b, kBlockLevel, 12);
            SetBlockWord(b, kBlockHandCount, 2);
            SetBlockWord(b, kBlockHand, 2);
            SetBlockWord(b, kBlockHand + 4, 3);
        });
        m_table.CopyHand();   // an import in stages 0 and 1 leaves the hand to the deal
        m_table.OnTableClick(0, -1);
        bool bToggles = nStage == 0 || nStage == 3 || nStage >= 8;
        EXPECT_EQ(m_table.CountMarked(), bToggles ? 1 : 0) << nStage;
    }
}

TEST_F(GameTableTest, RightClickPressesTheStageButton)
{
    Introduce(false);
    Import([](BYTE* b) {
        SetBlockWord(b, kBlockSchedule, STAGE_TAKE_OUT);
        SetBlockWord(b, kBlockActiveSeat, kOwnSeat);
        SetBlockWord(b, kBlockHandCount, 2);
        SetBlockWord(b, kBlockHand, 2);
        SetBlockWord(b, kBlockHand + 4, 3);
    });
    m_ui.m_sent.clear();
    m_table.OnRightClick();   // TAKEOUT hidden: nothing
    EXPECT_TRUE(m_ui.m_boxes.empty());
    m_ui.ShowButton(ID_BTN_TAKEOUT, true);
    m_ui.EnableButton(ID_BTN_TAKEOUT, true);
    m_table.OnRightClick();   // pressed with nothing marked
    ASSERT_EQ(m_ui.m_boxes.size(), 1u);
    EXPECT_EQ(m_ui.m_boxes[0].substr(0, 6), "S6074|");
}

TEST(TableGeometry, HitTestFromTheLastCardAndRaisedMarks)
{
    CardRecord cards[3] = {};
    cards[1].nMark = 1;
    RECT area = {100, 0, 300, 200};
    SIZE card = {71, 96};
    struct Case
    {
        POINT pt;
        int nIndex;
    } cases[] = {
        {{105, 150}, 0},   // the first card's strip
        {{119, 150}, 1},   // the second card starts one step on
        {{125, 95}, 1},    // the marked card is tested raised by 15
        {{125, 195}, -1},  // below the raised card nothing
        {{206, 150}, 2},   // the last card shows its whole width
        {{207, 150}, -1},
        {{105, 103}, -1},  // above the unmarked first card
    };
    for (const Case& c : cases)
        EXPECT_EQ(CGameTable::HitTestCards(c.pt, cards, 3, 18, card, area, 15), c.nIndex)
            << c.pt.x << "," << c.pt.y;
}

TEST(TableGeometry, SeatOrderFollowsTheClockwiseSetting)
{
    CBoardBinding binding;
    CFakeUi ui;
    CGameTable table(binding, ui);
    table.SetOwnSeat(1);
    EXPECT_TRUE(table.IsNextSeat(2));
    EXPECT_EQ(table.ScreenPosition(0), 1);
    EXPECT_EQ(table.ScreenPosition(2), 3);
    table.m_settings.nClockwise = 1;
    EXPECT_TRUE(table.IsNextSeat(0));
    EXPECT_EQ(table.ScreenPosition(0), 3);
    EXPECT_EQ(table.ScreenPosition(1), 0);
}

TEST(TableGeometry, ReplayHandLosesThePlayedCards)
{
    CBoardBinding binding;
    CFakeUi ui;
    CGameTable table(binding, ui);
    ReplayDisplay display = {};
    display.nSeatHand[2] = 4;
    for (int i = 0; i < 4; i++)
        display.seatHand[2][i].nCode = 10 + i;
    table.m_pReplayDisplay = &display;
    int32_t played[2] = {11, 99};   // one held, one not
    table.RemoveFromReplayHand(2, played, 2);
    EXPECT_EQ(display.nSeatHand[2], 3);
    // The row closes up in its order (a step back sorts the returned cards in again).
    EXPECT_EQ(display.seatHand[2][1].nCode, 12);
    EXPECT_EQ(display.seatHand[2][2].nCode, 13);
    EXPECT_EQ(display.seatHand[2][3].nCode, -1);
}

TEST(SeatSound, ChoosesAmongTheListedFilesAndKnowsMp3)
{
    std::string folder = quontest::ScratchFolder("sound");
    CreateDirectoryA((folder + "\\sound").c_str(), nullptr);
    for (const char* name : {"a.wav", "b.MP3"}) {
        HANDLE h = CreateFileA((folder + "\\sound\\" + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        CloseHandle(h);
    }
    std::string ini = folder + "\\sound.ini";
    WritePrivateProfileStringA("Sound", "9", "a.wav , b.MP3", ini.c_str());
    WritePrivateProfileStringA("Sound", "4", "missing.wav", ini.c_str());
    CRandom random;
    std::set<std::string> chosen;
    for (int i = 0; i < 40; i++)
        chosen.insert((LPCSTR)FindSeatSoundFile(folder.c_str(), 9, 0, random));
    EXPECT_EQ(chosen, (std::set<std::string>{folder + "\\sound\\a.wav", folder + "\\sound\\b.MP3"}));
    EXPECT_TRUE(FindSeatSoundFile(folder.c_str(), 4, 0, random).IsEmpty());    // no such file
    EXPECT_TRUE(FindSeatSoundFile(folder.c_str(), 5, 0, random).IsEmpty());    // no such key
    EXPECT_FALSE(FindSeatSoundFile(folder.c_str(), 9 | 0x80000000, 0, random).IsEmpty());  // top bit dropped
    EXPECT_TRUE(IsMp3Name("x.MP3"));
    EXPECT_TRUE(IsMp3Name("x.mp3"));
    EXPECT_FALSE(IsMp3Name("x.wav"));
}

TEST_F(GameTableTest, ColourButtonsFollowTheHandAndTheLastShow)
{
    Introduce(false);
    Import([](BYTE* b) {
        SetBlockWord(b, kBlockSchedule, STAGE_SHOW);
        SetBlockWord(b, 400, 3);   // three decks
        SetBlockWord(b, kBlockLevel, 12);
        SetBlockWord(b, kBlockLastShowCount, 1);
        SetBlockWord(b, kBlockLastShowCard, 38);
        SetBlockWord(b, kBlockHandCount, 4);
        SetBlockWord(b, kBlockHand, 51);        // two aces of spades, one of hearts
        SetBlockWord(b, kBlockHand + 4, 51 + 54);
        SetBlockWord(b, kBlockHand + 8, 38);
        SetBlockWord(b, kBlockHand + 12, 53);   // one big joker
    });
    EXPECT_TRUE(m_ui.IsButtonShown(ID_BTN_SPADE));
    EXPECT_TRUE(m_ui.IsButtonEnabled(ID_BTN_SPADE));
    EXPECT_FALSE(m_ui.IsButtonEnabled(ID_BTN_HEART));   // one is not more than the shown one
    EXPECT_FALSE(m_ui.IsButtonEnabled(ID_BTN_JOKER));   // three jokers of a kind are needed
    EXPECT_TRUE(m_ui.HasSound(SND_COLOUR_BUTTON, kOwnSeat));

    // Nothing newly enabled: no sound.
    m_ui.m_sounds.clear();
    m_table.UpdateColourButtons();
    EXPECT_FALSE(m_ui.HasSound(SND_COLOUR_BUTTON, kOwnSeat));
}

TEST(SeatSound, PlaysOnlyWhenTheTableMayBeHeard)
{
    struct Case
    {
        int nSound;
        bool bBlock, bHave, bFore, bConn, bReplay, bPlays;
    } cases[] = {
        {9, true, true, true, true, false, true},
        {9, false, true, true, true, false, false},    // no block yet
        {9, true, false, true, true, false, false},    // sound off
        {9, true, true, false, true, false, false},    // in the background
        {2, true, true, false, true, false, true},     // dealing plays in the background
        {17, true, true, false, true, false, true},    // so do the ambient sounds
        {9, true, true, true, false, false, false},    // connection lost
        {9, true, true, true, false, true, true},      // ... but replay plays
    };
    for (const Case& c : cases)
        EXPECT_EQ(MayPlaySeatSound(c.nSound, c.bBlock, c.bHave, c.bFore, c.bConn, c.bReplay), c.bPlays) << c.nSound;
}

TEST_F(GameTableTest, FinishingTheJokersWithNoneMarkedAsksWithNoAsTheDefaultAndTheCountDownsAnswer)
{
    Introduce(false);
    Import([](BYTE* b) {
        SetBlockWord(b, kBlockSchedule, STAGE_SET_JOKER);
        SetBlockWord(b, kBlockActiveSeat, kOwnSeat);
        SetBlockWord(b, kBlockJokerKind, 2);
        SetBlockWord(b, kBlockHandCount, 2);
        SetBlockWord(b, kBlockHand, 52);
        SetBlockWord(b, kBlockHand + 4, 53);
    });
    // No (the button the count-down gives too) sends nothing; Yes lets the rules choose.
    for (int nAnswer : {IDNO, IDYES}) {
        m_ui.m_sent.clear();
        m_ui.m_boxes.clear();
        m_ui.m_nAnswer = nAnswer;
        m_table.OnGameCommand(ID_BTN_FINISH_SET_JOKER);
        ASSERT_EQ(m_ui.m_boxes.size(), 1u);
        EXPECT_EQ(m_ui.m_boxes[0], "S6062|" + std::to_string(MB_YESNO | MB_DEFBUTTON2) + "|10");
        EXPECT_EQ(m_ui.m_sent.size(), nAnswer == IDYES ? 1u : 0u);
    }
}
