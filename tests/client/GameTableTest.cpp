// The table's game logic against the real Quon_Board.dll in client mode: hand-made server messages
// go in, and what the window would show, play and send comes out through a recording window.
#include "GameBoxes.h"
#include "TableFixture.h"
#include "TestWindow.h"
#include <algorithm>

TEST_F(GameTableTest, ImportShowsTheTableButtonsStartsTimersAndTheClock)
{
    Introduce(false);
    m_table.m_bLateEntry = true;
    Import([](BYTE* b) {
        SetBlockWord(b, kBlockSchedule, STAGE_TAKE_OUT);
        SetBlockWord(b, kBlockActiveSeat, 2);
        SetBlockWord(b, kBlockTimeTotal, 20);
        SetBlockWord(b, kBlockTimeLeft, 12);
        SetHand(b, {5, 18, 40});
    });
    EXPECT_TRUE(m_table.m_bNotRecording);   // a late entry records nothing of this game
    EXPECT_EQ(m_ui.m_nAvatarWidth, 104);    // the screen's choice
    for (int nId : {ID_BTN_TRUSTPLAY, ID_BTN_LAST_ROUND, ID_BTN_BOTTOM_CARD, ID_BTN_READHIS})
        EXPECT_TRUE(m_ui.IsButtonShown(nId)) << nId;
    EXPECT_TRUE(m_ui.IsButtonEnabled(ID_BTN_TRUSTPLAY));
    EXPECT_TRUE(m_ui.IsButtonEnabled(ID_BTN_LAST_ROUND));   // stage 8
    EXPECT_EQ(m_table.HandCount(), 3);                      // copied from the library and sorted
    EXPECT_GE(m_table.Hand()[0].nWeight, m_table.Hand()[1].nWeight);
    EXPECT_GE(m_table.Hand()[1].nWeight, m_table.Hand()[2].nWeight);
    EXPECT_EQ(m_ui.m_timers[TIMER_IDLE], 1000);
    EXPECT_EQ(m_ui.m_timers[TIMER_LATE_REPAINT], 5000);
    EXPECT_EQ(m_ui.m_nClock, 12);   // the time left
    EXPECT_TRUE(m_ui.m_bTableAnimation);
    EXPECT_TRUE(m_ui.m_bChat);
    EXPECT_FALSE(m_table.m_bFreeLeave);
}

TEST_F(GameTableTest, ImportFailsWhenAnAvatarPanelCannotBeMade)
{
    Introduce(false);
    m_ui.m_bAvatarsOk = false;
    Import([](BYTE* b) { SetBlockWord(b, kBlockSchedule, STAGE_RESET); });
    EXPECT_FALSE(m_ui.IsButtonShown(ID_BTN_TRUSTPLAY));
    EXPECT_TRUE(m_ui.m_timers.empty());
}

TEST_F(GameTableTest, ReadyOfTheOwnSeatSendsOnceAndClearsHandAndRecord)
{
    Introduce(false);
    Import([](BYTE* b) { SetBlockWord(b, kBlockSchedule, STAGE_RESET); });
    EXPECT_TRUE(m_ui.IsButtonShown(ID_BTN_START));   // not ready yet
    EXPECT_EQ(std::string((LPCSTR)m_table.PopupText()), "S6050");

    m_ui.m_sent.clear();
    EXPECT_EQ(m_binding.Event(BEV_READY, -1, 1, 0), 1);
    ASSERT_EQ(m_ui.m_sent.size(), 1u);
    EXPECT_EQ(MessageWord(m_ui.m_sent[0], 0), 0x2F004);
    EXPECT_FALSE(m_ui.IsButtonShown(ID_BTN_START));

    // Another seat's readiness is heard; the table draws nothing of it and is not repainted.
    m_ui.m_nRepaints = m_ui.m_nLightRepaints = 0;
    EXPECT_EQ(Feed(ServerMessage(0x8002F004, {kOwnSeat + 1, 1, 2, 0, 0, 0, 0, 3})), 1);
    EXPECT_TRUE(m_ui.HasSound(SND_READY, kOwnSeat + 1));
    EXPECT_EQ(m_ui.m_nRepaints + m_ui.m_nLightRepaints, 0);
    EXPECT_EQ(std::string((LPCSTR)m_table.PopupText()), "S6050");

    m_table.Record().nDeals = 3;
    EXPECT_EQ(Feed(ServerMessage(0x8002F004, {kOwnSeat, 1, 2, 0, 0, 0, 0, 3})), 1);
    EXPECT_TRUE(m_ui.HasSound(SND_READY, kOwnSeat));
    EXPECT_GE(m_ui.m_nRepaints, 1);
    EXPECT_EQ(std::string((LPCSTR)m_table.PopupText()), "S6051");
    EXPECT_EQ(m_table.HandCount(), 0);
    EXPECT_EQ(m_table.Record().nDeals, 0);
}

TEST_F(GameTableTest, AnOnlookersBoardNeverReachesTheServer)
{
    Introduce(true);
    Import([](BYTE* b) { SetBlockWord(b, kBlockSchedule, STAGE_RESET); });
    EXPECT_FALSE(m_ui.IsButtonEnabled(ID_BTN_TRUSTPLAY));
    EXPECT_FALSE(m_ui.IsButtonShown(ID_BTN_START));
    m_binding.Event(BEV_READY, -1, 1, 0);
    m_binding.Event(BEV_TRUSTEE, -1, 1, 0);
    EXPECT_TRUE(m_ui.m_sent.empty());
}

TEST_F(GameTableTest, LastTrickAndBottomWaitForTheTricks)
{
    for (int nStage : {STAGE_RESET, STAGE_TAKE_OUT}) {
        // The view's buttons start enabled.
        m_ui.EnableButton(ID_BTN_BOTTOM_CARD, true);
        m_ui.EnableButton(ID_BTN_LAST_ROUND, true);
        Introduce(false);
        Import([nStage](BYTE* b) { SetBlockWord(b, kBlockSchedule, nStage); });
        EXPECT_EQ(m_ui.IsButtonEnabled(ID_BTN_BOTTOM_CARD), nStage == STAGE_TAKE_OUT) << nStage;
        EXPECT_EQ(m_ui.IsButtonEnabled(ID_BTN_LAST_ROUND), nStage == STAGE_TAKE_OUT) << nStage;
    }
}

TEST_F(GameTableTest, TakeOutPromptWithOneCardPlaysItWithoutAsking)
{
    Introduce(false);
    Import([](BYTE* b) {
        SetBlockWord(b, kBlockSchedule, STAGE_TAKE_OUT);
        SetHand(b, {7});
    });
    m_ui.m_sent.clear();
    EXPECT_EQ(Feed(ServerMessage(0x8002F011, {kOwnSeat, 0, -1, 1, 20})), 1);
    ASSERT_EQ(m_ui.m_sent.size(), 1u);
    EXPECT_EQ(MessageWord(m_ui.m_sent[0], 0), 0x2F011);
    EXPECT_TRUE(m_ui.m_boxes.empty());
    EXPECT_FALSE(m_ui.IsButtonShown(ID_BTN_TAKEOUT));   // hidden once the request went out
}

TEST_F(GameTableTest, FreeLeadAsksToPlayTheWholeHand)
{
    Introduce(false);
    Import([](BYTE* b) {
        SetBlockWord(b, kBlockSchedule, STAGE_TAKE_OUT);
        SetHand(b, {12, 25});
    });
    m_ui.m_sent.clear();
    m_ui.m_nAnswer = IDNO;
    EXPECT_EQ(Feed(ServerMessage(0x8002F011, {kOwnSeat, 0, -1, 1, 20})), 1);
    ASSERT_EQ(m_ui.m_boxes.size(), 1u);
    EXPECT_EQ(m_ui.m_boxes[0], "S6104|" + std::to_string(MB_YESNO) + "|10");
    EXPECT_TRUE(m_ui.m_sent.empty());
    EXPECT_TRUE(m_ui.IsButtonShown(ID_BTN_TAKEOUT));
    EXPECT_FALSE(m_ui.IsButtonEnabled(ID_BTN_TAKEOUT));   // nothing marked

    m_ui.m_nAnswer = IDYES;
    EXPECT_EQ(Feed(ServerMessage(0x8002F011, {kOwnSeat, 0, -1, 1, 20})), 1);
    ASSERT_EQ(m_ui.m_sent.size(), 1u);
    EXPECT_EQ(MessageWord(m_ui.m_sent[0], 0), 0x2F011);
    EXPECT_EQ(MessageWord(m_ui.m_sent[0], 4), 2);   // both cards
}

TEST_F(GameTableTest, ClosingPlayKeepsTheLastRoundAndTrickEndAnimates)
{
    Introduce(false);
    Import([](BYTE* b) {
        SetBlockWord(b, kBlockSchedule, STAGE_TAKE_OUT);
        SetHand(b, {3, 4});
        SetBlockWord(b, kBlockLastPlaySeat, 2);
        for (int nSeat : {2, 3, 0}) {
            SetBlockWord(b, kBlockTrickCounts + 4 * nSeat, 1);
            SetBlockWord(b, kBlockTricks + 96 * nSeat, 20 + nSeat);
        }
    });
    // Seat 1 closes the trick with position 3, no points, no pause.
    EXPECT_EQ(Feed(ServerMessage(0x8002F011, {kOwnSeat, 3, 1, 0, 0, 3})), 1);
    EXPECT_TRUE(m_ui.HasSound(SND_PLAY, kOwnSeat));
    EXPECT_EQ(m_table.LastRoundCount(), 1);
    EXPECT_EQ(m_table.LastRound()[0], 20);        // seat 0's card
    EXPECT_EQ(m_table.LastRound()[24], 3);        // the own card
    EXPECT_EQ(m_table.HandCount(), 1);

    CGameTable& table = m_table;
    BoardNotice end;
    end.dwCode = BCN_TAKE_OUT;
    end.nValue = -1;
    EXPECT_EQ(table.OnBoardCallback(end), 1);
    EXPECT_EQ(m_ui.m_nCollections, 1);
}

TEST_F(GameTableTest, PayPromptPreselectsThePayCount)
{
    Introduce(false);
    for (int nCount : {0, 2}) {
        Import([nCount](BYTE* b) {
            SetBlockWord(b, kBlockSchedule, STAGE_PAY);
            SetBlockWord(b, kBlockPayPlayer, kOwnSeat);
            SetBlockWord(b, kBlockPayBackPlayer, 2);
            SetBlockWord(b, kBlockPayCount, nCount);
            SetBlockWord(b, kBlockTrump, 0);
            SetHand(b, {1, 2, 14, 30, 44, 53});
        });
        m_ui.m_enabled.erase(ID_BTN_PAY);
        EXPECT_EQ(Feed(ServerMessage(0x8002F00E, {kOwnSeat, 1, -1, 20})), 1);
        EXPECT_EQ(m_table.CountMarked(), nCount);
        EXPECT_TRUE(m_ui.IsButtonEnabled(ID_BTN_PAY));
    }
    EXPECT_EQ(std::string((LPCSTR)m_table.PopupText()), "S6069");
}

TEST_F(GameTableTest, StagePromptsNameThePlayers)
{
    Introduce(false);
    m_ui.m_strings[6067] = "%s pays %s";
    m_ui.m_strings[6070] = "pay back to %s: %d";
    m_ui.m_strings[6055] = "banker %s";
    struct Case
    {
        int nStage;
        int nPayPlayer, nPayBack, nBanker, nNoJoker;
        const char* pszPopup;
        int nButton;  // shown for the own seat, 0 none
    } cases[] = {
        {STAGE_PAY, 0, 2, 0, 0, "p0 pays p2", 0},
        {STAGE_PAY_BACK, 0, kOwnSeat, 0, 0, "pay back to p0: 3", ID_BTN_PAY_BACK},
        {STAGE_BOTTOM, 0, 2, 3, 0, "banker p3", 0},
        {STAGE_BOTTOM, 0, 2, kOwnSeat, 0, "S6056", 0},
        {STAGE_BOTTOM, 0, 2, 3, 1, "", 0},
    };
    for (const Case& c : cases) {
        m_ui.m_shown.clear();
        Import([&c](BYTE* b) {
            SetBlockWord(b, kBlockSchedule, c.nStage);
            SetBlockWord(b, kBlockPayPlayer, c.nPayPlayer);
            SetBlockWord(b, kBlockPayBackPlayer, c.nPayBack);
            SetBlockWord(b, kBlockPayCount, 3);
            SetBlockWord(b, kBlockBanker, c.nBanker);
            SetBlockWord(b, kBlockDryBottom, c.nNoJoker);
        });
        EXPECT_EQ(std::string((LPCSTR)m_table.PopupText()), c.pszPopup) << c.nStage;
        if (c.nButton != 0) {
            EXPECT_TRUE(m_ui.IsButtonShown(c.nButton)) << c.nStage;
        }
    }
}

TEST_F(GameTableTest, TurnTimeoutActsForTheOwnSeatByStage)
{
    Introduce(false);
    struct Case
    {
        int nStage;
        DWORD dwSent;     // request sent, 0 none
        int nDisabled;    // button disabled, 0 none
    } cases[] = {
        {STAGE_PICK, 0x2F00C, 0},
        {STAGE_PAY, 0x2F00E, ID_BTN_PAY},
        {STAGE_BOTTOM, 0x2F00F, ID_BTN_SET_BOTTOM_CARD},
        {STAGE_TAKE_OUT, 539, ID_BTN_TAKEOUT},
        {STAGE_ROUND_END, 0, 0},
    };
    for (const Case& c : cases) {
        Import([&c](BYTE* b) {
            SetBlockWord(b, kBlockSchedule, c.nStage);
            SetBlockWord(b, kBlockActiveSeat, kOwnSeat);
            SetBlockWord(b, kBlockBanker, kOwnSeat);
            SetBlockWord(b, kBlockPayPlayer, kOwnSeat);
            SetBlockWord(b, kBlockPayCount, 1);
            SetBlockWord(b, kBlockBottomCount, 1);
            SetHand(b, {1, 2, 3});
        });
        m_ui.m_sent.clear();
        if (c.nDisabled != 0)
            m_ui.EnableButton(c.nDisabled, true);
        m_table.OnTurnTimeout();
        if (c.dwSent == 0) {
            EXPECT_TRUE(m_ui.m_sent.empty()) << c.nStage;
        } else {
            ASSERT_EQ(m_ui.m_sent.size(), 1u) << c.nStage;
            EXPECT_EQ(static_cast<DWORD>(MessageWord(m_ui.m_sent[0], 0)), c.dwSent) << c.nStage;
        }
        if (c.nDisabled != 0) {
            EXPECT_FALSE(m_ui.IsButtonEnabled(c.nDisabled)) << c.nStage;
        }
    }

    // Game over: the view presses START for the player; another seat's clock does nothing.
    Import([](BYTE* b) {
        SetBlockWord(b, kBlockSchedule, STAGE_GAME_OVER);
        SetBlockWord(b, kBlockActiveSeat, kOwnSeat);
    });
    m_table.OnTurnTimeout();
    EXPECT_EQ(m_ui.m_posted, std::vector<int>{ID_BTN_START});
    Import([](BYTE* b) {
        SetBlockWord(b, kBlockSchedule, STAGE_PICK);
        SetBlockWord(b, kBlockActiveSeat, 3);
    });
    m_ui.m_sent.clear();
    m_table.OnTurnTimeout();
    EXPECT_TRUE(m_ui.m_sent.empty());
}

TEST_F(GameTableTest, ActiveSeatRunsTheClockOnlyWithEnoughTime)
{
    Introduce(false);
    struct Case
    {
        int nTotal, nLeft, nSeat;
        int nClock;
    } cases[] = {{20, 20, 2, 20}, {20, 3, 2, -1}, {3, 3, 2, -1}, {20, 20, -1, -1}};
    for (const Case& c : cases) {
        Import([&c](BYTE* b) {
            SetBlockWord(b, kBlockTimeTotal, c.nTotal);
            SetBlockWord(b, kBlockTimeLeft, c.nLeft);
        });
        BoardNotice notice;
        notice.dwCode = BCN_ACTIVE_SEAT;
        notice.nValue = c.nSeat;
        m_ui.m_nClock = 99;
        EXPECT_EQ(m_table.OnBoardCallback(notice), 1);
        EXPECT_EQ(m_ui.m_nClock, c.nClock);
    }
    // The own turn flashes a window in the background.
    m_ui.m_bForeground = false;
    BoardNotice own;
    own.dwCode = BCN_ACTIVE_SEAT;
    own.nValue = kOwnSeat;
    m_table.OnBoardCallback(own);
    EXPECT_EQ(m_ui.m_nFlashes, 1);
}

TEST_F(GameTableTest, GameOverPlaysTheSideSoundAndOffersTheSave)
{
    Introduce(false);
    Import([](BYTE* b) { SetBlockWord(b, kBlockSchedule, STAGE_ROUND_END); });
    std::vector<int32_t> body(39, 0);
    body[36] = 3;   // the next banker: seat 3, the own side
    body[37] = -1;  // the match is over: no wait
    EXPECT_EQ(Feed(ServerMessage(0x8002F005, body)), 1);
    EXPECT_TRUE(m_ui.HasSound(SND_WON, kOwnSeat));
    EXPECT_EQ(m_ui.m_nStartX, (1000 - 222) / 2 + 40);
    EXPECT_EQ(m_table.GameOverRecord().size(), static_cast<size_t>(kGameOverRecordSize));
    EXPECT_TRUE(m_ui.IsButtonShown(ID_BTN_START));
    EXPECT_TRUE(m_ui.IsButtonShown(ID_BTN_SAVEGAME));
    EXPECT_TRUE(m_ui.IsButtonEnabled(ID_BTN_SAVEGAME));
    EXPECT_EQ(m_ui.m_nSaves, 0);

    // The next game (the own seat made ready) ends with AutoSave on: saved at once.
    m_table.m_bAutoSave = true;
    EXPECT_EQ(Feed(ServerMessage(0x8002F004, {kOwnSeat, 1, 2, 0, 0, 0, 0, 2})), 1);
    body[36] = 2;
    EXPECT_EQ(Feed(ServerMessage(0x8002F005, body)), 1);
    EXPECT_TRUE(m_ui.HasSound(SND_LOST, kOwnSeat));
    EXPECT_EQ(m_ui.m_nSaves, 1);
}

TEST_F(GameTableTest, TheEndedGameIsSavedOnceAndStaysUnsavedUntilThen)
{
    Introduce(false);
    Import([](BYTE* b) { SetBlockWord(b, kBlockSchedule, STAGE_ROUND_END); });
    std::vector<int32_t> body(39, 0);
    body[37] = -1;
    const std::vector<BYTE> gameOver = ServerMessage(0x8002F005, body);
    const std::vector<BYTE> ready = ServerMessage(0x8002F004, {kOwnSeat, 1, 2, 0, 0, 0, 0, 2});

    // Unsaved, and 保存游戏 disabled for some other reason: the next ready and deal keep the button.
    EXPECT_EQ(Feed(gameOver), 1);
    EXPECT_TRUE(m_table.IsEndedGameUnsaved());
    m_ui.EnableButton(ID_BTN_SAVEGAME, false);
    EXPECT_EQ(Feed(ready), 1);
    m_table.OnSchedule(STAGE_DEAL);
    EXPECT_TRUE(m_ui.IsButtonShown(ID_BTN_SAVEGAME));
    EXPECT_TRUE(m_table.IsEndedGameUnsaved());
    // Saved: the next ready takes the button away.
    m_table.SetEndedGameSaved();
    m_table.OnSchedule(STAGE_DEAL);
    EXPECT_FALSE(m_ui.IsButtonShown(ID_BTN_SAVEGAME));

    // AutoSave: the game over that comes again before the next ready saves nothing more; the
    // next game's end is saved.
    m_table.m_bAutoSave = true;
    EXPECT_EQ(Feed(gameOver), 1);
    EXPECT_EQ(m_ui.m_nSaves, 1);
    EXPECT_EQ(Feed(gameOver), 1);
    EXPECT_EQ(m_ui.m_nSaves, 1);
    EXPECT_EQ(Feed(ready), 1);
    EXPECT_EQ(Feed(gameOver), 1);
    EXPECT_EQ(m_ui.m_nSaves, 2);
}

TEST_F(GameTableTest, TheNextGamesEndIsItsOwnAfterADealOrAnImportWithoutTheReadyNotice)
{
    // The own seat's ready notice may never come (the table readies a seat in trusteeship, a
    // window enters late): the next deal or a new board still starts a game whose end is saved.
    Introduce(false);
    Import([](BYTE* b) { SetBlockWord(b, kBlockSchedule, STAGE_ROUND_END); });
    std::vector<int32_t> body(39, 0);
    body[37] = -1;
    const std::vector<BYTE> gameOver = ServerMessage(0x8002F005, body);
    m_table.m_bAutoSave = true;
    EXPECT_EQ(Feed(gameOver), 1);
    EXPECT_EQ(m_ui.m_nSaves, 1);
    EXPECT_EQ(Feed(gameOver), 1);  // repeated: nothing more
    EXPECT_EQ(m_ui.m_nSaves, 1);
    // The next game is dealt.
    EXPECT_EQ(Feed(ServerMessage(0x8002F00A, {kOwnSeat, 6, 0, 6, 0, 2, 1, 14, 27, 40, 52, 53})), 1);
    EXPECT_EQ(m_table.DoDealCard(), 0);
    EXPECT_EQ(Feed(gameOver), 1);
    EXPECT_EQ(m_ui.m_nSaves, 2);
    EXPECT_EQ(Feed(gameOver), 1);
    EXPECT_EQ(m_ui.m_nSaves, 2);
    // A new board.
    Import([](BYTE* b) { SetBlockWord(b, kBlockSchedule, STAGE_ROUND_END); });
    EXPECT_EQ(Feed(gameOver), 1);
    EXPECT_EQ(m_ui.m_nSaves, 3);
}

TEST_F(GameTableTest, NoticesWithoutTheLibrary)
{
    // Suit choice writes the chosen suit into the library's word; a cancelled choice leaves it.
    BoardNotice suit;
    suit.dwCode = BCN_SUIT_CHOICE;
    int32_t nWord = -1;
    suit.pData = &nWord;
    m_ui.m_nSuit = -1;
    EXPECT_EQ(m_table.OnBoardCallback(suit), 1);
    EXPECT_EQ(nWord, -1);
    m_ui.m_nSuit = 2;
    EXPECT_EQ(m_table.OnBoardCallback(suit), 1);
    EXPECT_EQ(nWord, 2);

    BoardNotice cont;
    cont.dwCode = BCB_CONTINUE;
    cont.nValue = 0;
    m_table.OnBoardCallback(cont);
    EXPECT_TRUE(m_table.m_bFreeLeave);
    cont.nValue = 1;
    m_table.OnBoardCallback(cont);
    EXPECT_FALSE(m_table.m_bFreeLeave);

    BoardNotice trustee;
    trustee.dwCode = BCN_TRUSTEE;
    trustee.nValue = kOwnSeat;
    trustee.byFlag = 1;
    m_table.SetOwnSeat(kOwnSeat);
    m_table.OnBoardCallback(trustee);
    EXPECT_TRUE(m_ui.IsButtonEnabled(ID_BTN_TRUSTPLAY));
    EXPECT_EQ(m_ui.m_tips[ID_BTN_TRUSTPLAY], 6010);

    BoardNotice other;
    other.dwCode = 12345;
    EXPECT_EQ(m_table.OnBoardCallback(other), 0);
}

TEST_F(GameTableTest, DealLaysEveryArrivedCardAndAcknowledges)
{
    Introduce(false);
    Import([](BYTE* b) { SetBlockWord(b, kBlockSchedule, STAGE_RESET); });
    // The own batch: 6 cards per seat, first index 0, 6 cards, no interval, acknowledge 2 early.
    EXPECT_EQ(Feed(ServerMessage(0x8002F00A, {kOwnSeat, 6, 0, 6, 0, 2, 1, 14, 27, 40, 52, 53})), 1);
    EXPECT_EQ(m_ui.m_nDealThreads, 1);
    EXPECT_TRUE(m_ui.IsButtonShown(ID_BTN_SPADE));
    m_ui.m_sent.clear();
    m_ui.m_sounds.clear();

    EXPECT_EQ(m_table.DoDealCard(), 0);
    EXPECT_EQ(m_table.HandCount(), 6);
    for (int i = 1; i < 6; i++)
        EXPECT_GE(m_table.Hand()[i - 1].nWeight, m_table.Hand()[i].nWeight);
    EXPECT_EQ(m_ui.m_sounds.size(), 6u);
    EXPECT_EQ(m_ui.m_nDealFlights, 6);  // a card goes out to the seats with each one
    ASSERT_EQ(m_ui.m_sent.size(), 2u);
    EXPECT_EQ(MessageWord(m_ui.m_sent[0], 0), 0x2F00A);
    EXPECT_EQ(MessageWord(m_ui.m_sent[0], 3), 6);    // early acknowledgement with the dealt count
    EXPECT_EQ(MessageWord(m_ui.m_sent[1], 3), -1);   // the whole deal
}

TEST_F(GameTableTest, LargeAvatarPanelsGiveWayToTheHandFromTheDealOn)
{
    // Chosen for a large screen, they stand until the deal; the deal lays the table out with the small
    // ones (the window may be far smaller than the screen), and so does a late entry into a game
    // under way.
    Introduce(false);
    m_table.m_bSmallAvatars = false;
    m_table.UseAvatarSize(false);
    Import([](BYTE* b) { SetBlockWord(b, kBlockSchedule, STAGE_RESET); });
    EXPECT_EQ(m_table.m_nAvatarWidth, 154);
    EXPECT_EQ(Feed(ServerMessage(0x8002F00A, {kOwnSeat, 6, 0, 6, 0, 2, 1, 14, 27, 40, 52, 53})), 1);
    EXPECT_EQ(m_table.DoDealCard(), 0);
    EXPECT_EQ(m_ui.m_nAvatarWidth, 104);
    EXPECT_EQ(m_table.m_nAvatarHeight, 124);
    m_table.UseAvatarSize(false);
    m_table.m_bLateEntry = true;
    Import([](BYTE* b) { SetBlockWord(b, kBlockSchedule, STAGE_TAKE_OUT); });
    EXPECT_EQ(m_ui.m_nAvatarWidth, 104);
}

TEST_F(GameTableTest, ADealWhoseThreadCannotStartIsLaidAndAcknowledgedBatchByBatch)
{
    // The seat is never left silent: each batch is laid at once and answered, so the table deals on.
    Introduce(false);
    Import([](BYTE* b) { SetBlockWord(b, kBlockSchedule, STAGE_RESET); });
    m_ui.m_bDealThreadFails = true;
    const std::vector<std::vector<int32_t>> batches = {{kOwnSeat, 8, 0, 4, 500, 2, 1, 14, 27, 40},
                                                       {kOwnSeat, 8, 4, 4, 500, 2, 2, 15, 28, 41}};
    for (size_t n = 0; n < batches.size(); n++) {
        std::vector<BYTE> msg = ServerMessage(0x8002F00A, batches[n]);
        EXPECT_EQ(m_table.PassToBoard(msg.data()), 1);
        EXPECT_EQ(m_table.HandCount(), 4 * static_cast<int>(n + 1));
        ASSERT_EQ(m_ui.m_sent.size(), n + 1);
        EXPECT_EQ(MessageWord(m_ui.m_sent[n], 0), 0x2F00A);
        EXPECT_EQ(MessageWord(m_ui.m_sent[n], 3), -1);
    }
    EXPECT_EQ(m_ui.m_nDealThreads, 1);
}

TEST_F(GameTableTest, DealEndsWhenTheConnectionDrops)
{
    Introduce(false);
    Import([](BYTE* b) { SetBlockWord(b, kBlockSchedule, STAGE_RESET); });
    EXPECT_EQ(Feed(ServerMessage(0x8002F00A, {kOwnSeat, 6, 0, 4, 0, 0, 1, 14, 27, 40})), 1);
    m_ui.m_sent.clear();
    m_ui.m_nChecksLeft = 5;   // two socket checks per card: the third card finds it closed
    EXPECT_EQ(m_table.DoDealCard(), 0);
    EXPECT_EQ(m_table.HandCount(), 2);
    ASSERT_EQ(m_ui.m_sent.size(), 1u);
    EXPECT_EQ(MessageWord(m_ui.m_sent[0], 3), -1);
}

TEST_F(GameTableTest, ServerPausesAndWaitsAreCutToWhatAPersonCanUse)
{
    // Each server value, as it comes, and what the table waits: at most 10 s for a pause between
    // dealt cards, a minute for the pay information and the round-end display; none for a negative.
    Introduce(false);
    Import([](BYTE* b) { SetBlockWord(b, kBlockSchedule, STAGE_RESET); });
    const struct
    {
        int32_t nServer;
        int nPause, nWait;
    } kCases[] = {{0x7FFFFFFF, 10000, 60000}, {1500, 1500, 1500}, {-7, 0, 0}, {0, 0, 0}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.nServer);
        ASSERT_EQ(Feed(ServerMessage(0x8002F00A, {kOwnSeat, 6, 0, 1, c.nServer, 0, 14})), 1);
        EXPECT_EQ(m_table.DealInterval(), c.nPause);

        m_ui.m_waits.clear();
        ASSERT_EQ(Feed(ServerMessage(0x8002F00D, {0, -1, 0, 0, 0, 0, 2, 0, 0, c.nServer})), 1);
        ASSERT_EQ(Feed(ServerMessage(0x8002F012, {0, 0, 1, c.nServer})), 1);
        std::vector<int> expected;
        if (c.nWait > 0)
            expected = {c.nWait, c.nWait};
        EXPECT_EQ(m_ui.m_waits, expected);
    }
}

TEST_F(GameTableTest, IdleTickResumesReceivingAndSendsTheIdleNotice)
{
    m_ui.m_bSuspended = true;
    m_ui.m_nAnimations = 1;
    for (int i = 0; i < 3; i++)
        m_table.OnIdleTick();
    EXPECT_EQ(m_ui.m_nIdleNotices, 1);
    EXPECT_FALSE(m_ui.m_bSuspended);

    // A minute of ticks plays each drawn second once (the second 60 never comes).
    m_table.m_nSecond = 0;
    m_ui.m_sounds.clear();
    m_table.OnIdleTick();
    size_t nExpected = 0;
    for (int n = 0; n < 3; n++) {
        for (int j = 0; j < 8; j++) {
            int nSecond = m_table.AmbientList(n)[j];
            EXPECT_TRUE(nSecond >= 0 && nSecond <= 60);
            nExpected += (nSecond >= 1 && nSecond <= 59) ? 1 : 0;
        }
    }
    for (int i = 1; i < 60; i++)
        m_table.OnIdleTick();
    EXPECT_EQ(m_ui.m_sounds.size(), nExpected);
    EXPECT_EQ(m_table.m_nSecond, 0);
}

namespace {

// What a window got while a pause ran, and which window got it.
std::vector<UINT> g_pauseSeen;
std::vector<HWND> g_pauseSeenBy;

LRESULT CALLBACK PauseProbeProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg == WM_LBUTTONDOWN || uMsg == WM_KEYDOWN || uMsg == WM_COMMAND || uMsg == WM_TIMER || uMsg == WM_APP + 5 ||
        uMsg == WM_CHAR || uMsg == WM_NCLBUTTONDOWN) {
        g_pauseSeen.push_back(uMsg);
        g_pauseSeenBy.push_back(hWnd);
    }
    return DefWindowProcA(hWnd, uMsg, wParam, lParam);
}

bool Saw(HWND hWnd, UINT uMsg)
{
    for (size_t i = 0; i < g_pauseSeen.size(); i++) {
        if (g_pauseSeen[i] == uMsg && g_pauseSeenBy[i] == hWnd)
            return true;
    }
    return false;
}

HWND MakePauseProbe()
{
    return quontest::CreateTestWindow("PauseProbe", PauseProbeProc, "", WS_OVERLAPPEDWINDOW, 100, 100);
}

void DropQueue()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
}

}  // namespace

TEST(PumpWait, KeepsTimersAndOtherMessagesGoingButHoldsInputUntilItEnds)
{
    HWND hWnd = MakePauseProbe();
    ASSERT_NE(hWnd, nullptr);
    g_pauseSeen.clear();
    SetTimer(hWnd, 1, 10, nullptr);
    PostMessageA(hWnd, WM_LBUTTONDOWN, 0, 0);
    PostMessageA(hWnd, WM_KEYDOWN, 'A', 0);
    PostMessageA(hWnd, WM_COMMAND, 7011, 0);
    PostMessageA(hWnd, WM_APP + 5, 0, 0);
    EXPECT_EQ(PumpWait(100, nullptr), PauseEnd::Elapsed);
    KillTimer(hWnd, 1);
    EXPECT_NE(std::find(g_pauseSeen.begin(), g_pauseSeen.end(), (UINT)WM_TIMER), g_pauseSeen.end());
    EXPECT_NE(std::find(g_pauseSeen.begin(), g_pauseSeen.end(), (UINT)(WM_APP + 5)), g_pauseSeen.end());
    for (UINT nHeld : {(UINT)WM_LBUTTONDOWN, (UINT)WM_KEYDOWN, (UINT)WM_COMMAND}) {
        EXPECT_EQ(std::find(g_pauseSeen.begin(), g_pauseSeen.end(), nHeld), g_pauseSeen.end()) << nHeld;
        MSG msg;
        EXPECT_TRUE(PeekMessageA(&msg, hWnd, nHeld, nHeld, PM_NOREMOVE)) << "still queued: " << nHeld;
    }
    DropQueue();
    DestroyWindow(hWnd);
}

TEST(PumpWait, ATableWaitHoldsOnlyTheTablesInputAndThatNoLongerThanItsBound)
{
    // A 60-s wait of the table: typing in the chat pane and a press on the frame's title bar are
    // handled while it runs; the table's own click and key wait, in their order, for its end.
    DropQueue();
    HWND hTable = MakePauseProbe();
    HWND hTableChild = CreateWindowA("PauseProbe", "", WS_CHILD, 0, 0, 10, 10, hTable, nullptr, nullptr, nullptr);
    HWND hChat = MakePauseProbe();
    ASSERT_TRUE(hTable != nullptr && hTableChild != nullptr && hChat != nullptr);
    g_pauseSeen.clear();
    g_pauseSeenBy.clear();
    PostMessageA(hTableChild, WM_LBUTTONDOWN, 0, MAKELPARAM(3, 4));
    PostMessageA(hChat, WM_KEYDOWN, 'A', 0);
    PostMessageA(hChat, WM_CHAR, 'a', 0);
    PostMessageA(hTable, WM_KEYDOWN, 'B', 0);
    PostMessageA(hChat, WM_NCLBUTTONDOWN, HTNOWHERE, 0);
    DWORD dwStart = GetTickCount();
    // Ends as soon as the chat's typing was handled (a fraction of the wait it must not wait for).
    PauseEnd end = PumpWait(60000, [&] { return Saw(hChat, WM_CHAR) || GetTickCount() - dwStart > 2000; }, hTable,
                            10000);
    EXPECT_EQ(end, PauseEnd::Overtaken);
    EXPECT_TRUE(Saw(hChat, WM_KEYDOWN) && Saw(hChat, WM_CHAR) && Saw(hChat, WM_NCLBUTTONDOWN));
    EXPECT_FALSE(Saw(hTableChild, WM_LBUTTONDOWN));
    EXPECT_FALSE(Saw(hTable, WM_KEYDOWN));
    // The table's input is back in the queue, in its order, for the thread's loop.
    MSG msg;
    int nClick = -1, nKey = -1;
    for (int i = 0; PeekMessageA(&msg, nullptr, WM_KEYFIRST, WM_MOUSELAST, PM_REMOVE); i++) {
        if (msg.hwnd == hTableChild && msg.message == WM_LBUTTONDOWN && msg.lParam == MAKELPARAM(3, 4))
            nClick = i;
        if (msg.hwnd == hTable && msg.message == WM_KEYDOWN && msg.wParam == 'B')
            nKey = i;
    }
    EXPECT_GE(nClick, 0);
    EXPECT_GT(nKey, nClick);

    // Held no longer than the hold's bound, and never handled inside the wait: past the bound the
    // wait ends, and the table's click and a command it posted wait in the queue for the loop.
    g_pauseSeen.clear();
    g_pauseSeenBy.clear();
    PostMessageA(hTable, WM_LBUTTONDOWN, 0, 0);
    PostMessageA(hTable, WM_COMMAND, MAKEWPARAM(1001, 0), 0);
    dwStart = GetTickCount();
    end = PumpWait(60000, [&] { return GetTickCount() - dwStart > 5000; }, hTable, 50);
    EXPECT_EQ(end, PauseEnd::Elapsed);
    EXPECT_FALSE(Saw(hTable, WM_LBUTTONDOWN));
    EXPECT_FALSE(Saw(hTable, WM_COMMAND));
    EXPECT_TRUE(PeekMessageA(&msg, hTable, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_NOREMOVE));
    EXPECT_TRUE(PeekMessageA(&msg, hTable, WM_COMMAND, WM_COMMAND, PM_NOREMOVE));
    DropQueue();
    DestroyWindow(hChat);
    DestroyWindow(hTable);
}

TEST(PumpWait, EndsEarlyWhenOvertakenOrClosingAndNotAtAllBelowOneMillisecond)
{
    // Pauses of 10 s that must end early: each is bounded by half the pause it would have been.
    DropQueue();
    DWORD dwStart = GetTickCount();
    int nAsked = 0;
    EXPECT_EQ(PumpWait(10000, [&] { return ++nAsked == 3; }), PauseEnd::Overtaken);
    EXPECT_LT(GetTickCount() - dwStart, 5000u);

    HWND hWnd = MakePauseProbe();
    PostMessageA(hWnd, WM_CLOSE, 0, 0);
    dwStart = GetTickCount();
    EXPECT_EQ(PumpWait(10000, nullptr), PauseEnd::Closing);
    EXPECT_LT(GetTickCount() - dwStart, 5000u);
    MSG msg;
    EXPECT_TRUE(PeekMessageA(&msg, hWnd, WM_CLOSE, WM_CLOSE, PM_NOREMOVE)) << "the close is left for the loop";
    DropQueue();
    DestroyWindow(hWnd);

    dwStart = GetTickCount();
    EXPECT_EQ(PumpWait(0, nullptr), PauseEnd::Elapsed);
    EXPECT_EQ(PumpWait(-5, nullptr), PauseEnd::Elapsed);
    EXPECT_FALSE(SleepUnless(10000, [] { return true; }));
    EXPECT_TRUE(SleepUnless(20, nullptr));
    EXPECT_LT(GetTickCount() - dwStart, 5000u);
}

TEST_F(GameTableTest, TheShowPromptAsksOnlyForAShowThePlayerCanMake)
{
    Introduce(false);
    m_ui.m_strings[6053] = "show a colour";
    struct Case
    {
        const char* pszName;
        int nSeriesStart, nLastSeat;
        std::vector<int32_t> hand;
        const char* pszPopup;
    } cases[] = {
        {"a level card to show", 0, -1, {12, 30}, "show a colour"},
        {"nothing to show", 0, -1, {0, 30}, ""},
        {"a series start with the big joker", 1, -1, {53, 30}, "show a colour"},
        {"a series start decided by another seat", 1, 2, {53, 30}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        m_ui.m_enabled.clear();
        Import([&c](BYTE* b) {
            SetBlockWord(b, kBlockSchedule, STAGE_SHOW);
            SetBlockWord(b, kBlockLevel, 12);
            SetBlockWord(b, kBlockSeriesStart, c.nSeriesStart);
            SetBlockWord(b, kBlockLastShowSeat, c.nLastSeat);
            SetBlockWord(b, kBlockLastShowCard, -1);
            SetBlockWord(b, kBlockHandCount, static_cast<int32_t>(c.hand.size()));
            for (size_t i = 0; i < c.hand.size(); i++)
                SetBlockWord(b, kBlockHand + 4 * static_cast<int>(i), c.hand[i]);
        });
        EXPECT_EQ(std::string((LPCSTR)m_table.PopupText()), c.pszPopup);
    }
}
