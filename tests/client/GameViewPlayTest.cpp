// A whole game through the table view's window: the table host on a thread (one client seat, the
// table's own players in the other three), the game channel joined to it, and a test player that only
// looks at what the view shows (its buttons, where the hand and the bottom cards lie, whose turn it
// is, the table's cards) and acts with mouse messages. Message boxes are answered by the view's box
// hook, as a player clicks their first button.
#include "GameViewFixture.h"

#include <algorithm>

#include "BoardlessReplayHost.h"
#include "ChannelMessages.h"
#include "HistoryFile.h"
#include "MessageOutput.h"
#include "TestGamePeer.h"
#include "ShownTable.h"
#include "ViewPlayHost.h"

namespace {

// The stages the test's player plays by hand get more time than the whole test may take: on a
// busy machine no clock runs out behind the player's back. Only the show is left to its clock (the
// player never shows), and the one turn the player lets run out is run out by the test itself.
const char kHostSettings[] =
    "DealCardIntervalTime=0\n"
    "ShowResultTime=0\n"
    "RoundTakeOutTime=0\n"
    "ShowBottomCardTime=0\n"
    "WaitNotifyTime=0\n"
    "ShowWaitTime=4\n"
    "PickWaitTime=900\n"
    "PayTime=900\n"
    "PayBackTime=900\n"
    "BottomCardTime=900\n"
    "SetJokerTime=900\n"
    "QuerySetJokerTime=900\n"
    "TakeOutTime=900\n"
    // The player holds two small jokers, to set them by the mouse.
    "TestCard=1\n"
    "SeatCard1=52,106\n";

// The value word (2) of a trustee request: the seat left to the table (1) or taken back (0).
constexpr int kTrusteeOn = 1;
constexpr int kTrusteeOff = 0;

}  // namespace

class GameViewPlayTest : public GameViewTest
{
protected:
    // The peer admits the player and imports a table at the take-out stage, the own hand two cards.
    static void AdmitAtTakeOut(nettest::CPeerConnection& c);

    void TearDown() override
    {
        theGameChannel.Close();
        GameViewTest::TearDown();
        viewplay::StopTableHost();
    }

    BOOL Join(UINT nPort)
    {
        theGameChannel.SetShowErrors(FALSE);
        theGameChannel.SetShowWaitTexts(FALSE);
        theGameChannel.SetTipWindowEnabled(FALSE);
        theGameChannel.SetAccountName("me");
        if (!theGameChannel.Connect("127.0.0.1", nPort, TRUE))
            return FALSE;
        CGameFrame enter = BuildEnterRoom("me", "", "", 0, kOwn);
        CGameFrame reply;
        EnterRoomReply parsed = {};
        return theGameChannel.SendMsg(enter, TRUE, 0, &reply) && ParseEnterRoomReply(reply, parsed) &&
               (parsed.dwStatus & 0xFF) == ENTER_ADMITTED;
    }

    int Stage() { return BoardStateWord(kBlockSchedule, -1); }

    // One short game in a view: a deal (recorded), then the game over.
    static void PlayShortGame(CTestView& view)
    {
        auto feed = [&view](const std::vector<BYTE>& msg) {
            DWORD dwId;
            memcpy(&dwId, msg.data(), 4);
            view.OnServerFrame(dwId, msg.data(), msg.size());
        };
        feed(BoardImportMessage([](BYTE* b) {
            SetBlockWord(b, 400, 3);
            SetBlockWord(b, kBlockSchedule, STAGE_RESET);
        }));
        feed(ServerMessage(0x8002F004, {kOwn, 1, -1, 0, 0, 0, 0, 1}));
        feed(ServerMessage(0x8002F00A, {kOwn, 4, 0, 4, 0, 0, 1, 14, 27, 40}));
        EXPECT_TRUE(nettest::PumpUntil([&] { return view.GetTable().HandCount() == 4; }, 3000))
            << view.GetTable().HandCount() << " cards";
        feed(GameOverMessage());
        EXPECT_FALSE(view.GetTable().GameOverRecord().empty());
    }
    static std::vector<BYTE> GameOverMessage()
    {
        std::vector<int32_t> body(39, 0);
        body[37] = -1;
        return ServerMessage(0x8002F005, body);
    }
    void PlayShortGame() { PlayShortGame(m_view); }
    bool OwnTurn() { return BoardStateWord(kBlockActiveSeat, -1) == kOwn; }
    bool Ready(int nId) { return Shown(nId) && Enabled(nId); }

    // One look at the table and at most one move; true when a move was made.
    bool Step()
    {
        if (GetBoardState() == nullptr)
            return false;
        const BoardPlayerInfo* pOwn = BoardStatePlayer(kOwn);
        if (pOwn != nullptr && (pOwn->dwFlags & kBoardPlayerTrustee) != 0 && Ready(ID_BTN_TRUSTPLAY)) {
            // The time ran out and the seat went into trusteeship: the server plays it meanwhile;
            // the player takes it back and plays on.
            ClickButton(ID_BTN_TRUSTPLAY);
            m_bTookBack = true;
            m_nTakenBack++;
            return true;
        }
        if (Ready(ID_BTN_START)) {
            ClickButton(ID_BTN_START);
            return true;
        }
        if (!OwnTurn())
            return false;
        CGameTable& table = m_view.GetTable();
        switch (Stage()) {
        case STAGE_PICK: {
            int nBottom = BoardStateWord(kBlockBottomCount);
            for (int i = 0; i < nBottom; i++) {
                if (BoardStateWord(kBlockBottom + 4 * i, 0) == -1) {
                    ClickBottomCard(i);
                    return true;
                }
            }
            return false;
        }
        case STAGE_PAY:
        case STAGE_PAY_BACK:
        case STAGE_BOTTOM: {
            int nButton = Stage() == STAGE_PAY ? ID_BTN_PAY : Stage() == STAGE_PAY_BACK ? ID_BTN_PAY_BACK
                                                                                          : ID_BTN_SET_BOTTOM_CARD;
            if (!Shown(nButton))
                return false;
            if (Enabled(nButton)) {
                ClickButton(nButton);
                return true;
            }
            // Mark the lowest card not marked yet (the hand is sorted highest first).
            for (int i = table.HandCount() - 1 - m_nSkipped; i >= 0; i--) {
                if (!table.Hand()[i].nMark) {
                    int nMarked = table.CountMarked();
                    ClickHandCard(i);
                    if (table.CountMarked() == nMarked)
                        m_nSkipped++;  // a card the stage refuses
                    return true;
                }
            }
            return false;
        }
        case STAGE_SET_JOKER: {
            if (!Ready(ID_BTN_FINISH_SET_JOKER))
                return false;
            // Asked whether to set (kind 1): a click on a joker asks to; asked to decide (kind 2):
            // mark one joker (its bottom card goes with it) and finish.
            int nJoker = -1;
            for (int i = 0; i < table.HandCount() && nJoker < 0; i++) {
                if (table.Hand()[i].nSuit >= 52)
                    nJoker = i;
            }
            const int nKind = BoardStateWord(kBlockJokerKind);
            if (nKind == 1 && nJoker >= 0 && !m_bAskedJoker) {
                m_bAskedJoker = true;
                ClickHandCard(nJoker);
                return true;
            }
            if (nKind == 2 && nJoker >= 0 && table.CountMarked() == 0) {
                ClickHandCard(nJoker);
                m_bMarkedJoker = table.CountMarked() == 1;
                return true;
            }
            ClickButton(ID_BTN_FINISH_SET_JOKER);
            return true;
        }
        case STAGE_TAKE_OUT:
            return Shown(ID_BTN_TAKEOUT) && TryTakeOut();
        default:
            m_nSkipped = 0;
            return false;
        }
    }

    // Tries the next window of k neighbouring hand cards (k the leader's count, 1 for a free lead).
    bool TryTakeOut()
    {
        CGameTable& table = m_view.GetTable();
        int nLead = 0;
        for (int nSeat = 0; nSeat < 4; nSeat++)
            nLead = std::max(nLead, BoardStateWord(kBlockTrickCounts + 4 * nSeat));
        int nCount = std::max(1, nLead);
        int nHand = table.HandCount();
        std::string turn = std::to_string(nHand) + "/" + std::to_string(nLead);
        if (turn != m_strTurn) {
            m_strTurn = turn;
            m_nAttempt = 0;
            m_nTurns++;
        }
        if ((m_nTurns == kIdleTurn && !m_bTookBack) || nCount > nHand || m_nAttempt > nHand - nCount)
            return LetTheClockRunOut();  // the idle turn, or nothing left to try
        int nFirst = nHand - nCount - m_nAttempt++;
        for (int i = 0; i < nHand; i++) {
            if (table.Hand()[i].nMark)
                ClickHandCard(i);
        }
        for (int i = nFirst; i < nFirst + nCount; i++)
            ClickHandCard(i);
        if (!Enabled(ID_BTN_TAKEOUT))
            return false;
        ClickButton(ID_BTN_TAKEOUT);
        if (Shown(ID_BTN_TAKEOUT))
            m_nRefused++;
        else
            m_nPlays++;
        return true;
    }

    // What the table shows and what the view sent: any change is the game moving on.
    std::string TableNow()
    {
        const BYTE* pBlock = GetBoardState();
        std::string str = pBlock != nullptr ? std::string(reinterpret_cast<const char*>(pBlock), kStateBlockSize)
                                            : std::string();
        return str + std::to_string(m_view.m_sent.size());
    }
    // Pumps until the condition holds (true) or the table stands still, nothing received and nothing
    // sent, for two minutes (false): a game takes as long as the machine needs, a stuck one fails.
    bool PumpWhileTheTableMoves(const std::function<bool()>& condition)
    {
        std::string strTable = TableNow();
        DWORD dwMoved = GetTickCount();
        bool bDone = false;
        nettest::PumpUntil(
            [&] {
                bDone = condition();
                std::string strNow = TableNow();
                if (strNow != strTable) {
                    strTable = strNow;
                    dwMoved = GetTickCount();
                }
                return bDone || GetTickCount() - dwMoved > 120000;
            },
            INFINITE);
        return bDone;
    }

    // The player does nothing more this turn: the view's clock is set to its last second and runs
    // out there, whatever the time the table gave the turn. The table then plays the seat, and the
    // player takes it back.
    bool LetTheClockRunOut()
    {
        if (m_strTurn == m_strRunOutTurn)
            return false;
        m_strRunOutTurn = m_strTurn;
        m_nRunOut++;
        m_view.StartTurnClock(1);
        return true;
    }

    int m_nSkipped = 0;
    std::string m_strTurn;
    std::string m_strRunOutTurn;  // the turn whose clock the player let run out last
    int m_nRunOut = 0;            // turns the player let run out
    int m_nTakenBack = 0;         // times the player took the seat back
    int m_nAttempt = 0;
    int m_nPlays = 0;
    int m_nRefused = 0;
    int m_nTurns = 0;
    bool m_bTookBack = false;
    bool m_bAskedJoker = false;
    bool m_bMarkedJoker = false;
    // The own turn on which the player lets the time run out (the table plays it).
    static const int kIdleTurn = 3;
};

TEST_F(GameViewPlayTest, AWholeGameByTheMouse)
{
    nettest::StartWinsock();
    UINT nPort = viewplay::StartTableHost(quontest::ScratchFolder("viewplay_host"), 1, kHostSettings);
    ASSERT_NE(nPort, 0u);
    m_view.m_bRealChannel = true;
    ASSERT_TRUE(Join(nPort));

    // The game is played to its end, however long a busy machine takes.
    int nMoves = 0;
    bool bOver = PumpWhileTheTableMoves([&] {
        if (!m_view.GetTable().GameOverRecord().empty() && Stage() == STAGE_GAME_OVER)
            return true;
        if (Step())
            nMoves++;
        return false;
    });
    ASSERT_TRUE(bOver) << "stage " << Stage() << " after " << nMoves << " moves, " << m_nPlays << " plays";
    EXPECT_GT(m_nPlays, 10);
    EXPECT_TRUE(m_bTookBack);  // the idle turn's time ran out and the seat was taken back
    // Each turn the player let run out put the seat into trusteeship once, and each was taken back
    // once: the table's clocks ran out on nothing else.
    std::vector<int> trustee;
    for (const std::vector<BYTE>& msg : Sent(539))
        trustee.push_back(MessageWord(msg, 2));
    std::vector<int> expected;
    for (int i = 0; i < m_nRunOut; i++)
        expected.insert(expected.end(), {kTrusteeOn, kTrusteeOff});
    EXPECT_EQ(trustee, expected);
    EXPECT_EQ(m_nTakenBack, m_nRunOut);
    printf("whole game: %d moves, %d plays, %d refused take-outs, %d turns run out\n", nMoves, m_nPlays, m_nRefused,
           m_nRunOut);
    CGameTable& table = m_view.GetTable();
    std::string strResult = (LPCSTR)table.SeatText(1);
    EXPECT_TRUE(strResult == "本局胜利" || strResult == "本局失败") << strResult;
    EXPECT_FALSE(std::string((LPCSTR)table.SeatText(2)).empty());
    // The plays went out through the channel; the first ready and the one for the next game too.
    EXPECT_GE(Sent(0x2F011).size(), static_cast<size_t>(m_nPlays));
    EXPECT_GE(Sent(0x2F004).size(), 1u);
    // The player asked to set a joker (kind 2), was shown the bottom and set one (kind 3).
    EXPECT_TRUE(m_bAskedJoker);
    EXPECT_TRUE(m_bMarkedJoker);
    std::vector<std::vector<BYTE>> jokers = Sent(0x2F010);
    ASSERT_GE(jokers.size(), 2u);
    EXPECT_EQ(MessageWord(jokers[0], 3), 2);
    EXPECT_EQ(MessageWord(jokers[1], 3), 3);
    EXPECT_EQ(MessageWord(jokers[1], 4), 1);
    EXPECT_GE(MessageWord(jokers[1], 5) % 54, 52);  // a joker (a big one first when dealt one)

    // The game saved, then replayed in a history viewer to its end.
    ShownTable live = Capture(m_view);
    // Without a save folder nothing is written, not even to the root of the drive.
    m_host.m_bNoSavePath = TRUE;
    m_view.SaveGame();
    m_host.m_bNoSavePath = FALSE;
    WIN32_FIND_DATAA rootFind = {};
    HANDLE hRoot = FindFirstFileA("\\*.Quonh", &rootFind);
    EXPECT_EQ(hRoot, INVALID_HANDLE_VALUE);
    if (hRoot != INVALID_HANDLE_VALUE)
        FindClose(hRoot);
    m_view.SaveGame();
    // A success says so with the information icon, not the warning one.
    ASSERT_FALSE(m_view.m_boxes.empty());
    EXPECT_EQ(m_view.m_boxes.back(), (UINT)(MB_OK | MB_ICONINFORMATION));
    std::string strSaved = m_host.m_strFolder + "\\saved\\";
    WIN32_FIND_DATAA find = {};
    HANDLE hFind = FindFirstFileA((strSaved + "*.Quonh").c_str(), &find);
    ASSERT_NE(hFind, INVALID_HANDLE_VALUE);
    FindClose(hFind);
    strSaved += find.cFileName;
    theGameChannel.Close();
    m_view.DestroyWindow();
    m_host.m_binding.Unload();

    CTestViewHost viewer;
    viewer.m_bHistoryViewer = TRUE;
    viewer.m_nOwnSeat = 0;
    viewer.m_strFolder = m_host.m_strFolder;
    viewer.m_pMain = &m_parent;
    CTestView replay;
    ASSERT_TRUE(replay.Create(&m_parent, CRect(0, 0, 1000, 720), 101, &viewer));
    ASSERT_TRUE(replay.LoadHistoryFile(strSaved.c_str()));
    EXPECT_TRUE(replay.IsButtonShown(ID_BTN_PLAY) && replay.IsButtonEnabled(ID_BTN_PLAY));
    ClickButtonOf(replay, ID_BTN_PLAY);
    EXPECT_TRUE(replay.IsButtonShown(ID_BTN_PAUSE));
    bool bReplayed = nettest::PumpUntil([&] { return replay.GetTable().m_bReplayEnded; }, 120000);
    EXPECT_TRUE(bReplayed) << "replay stopped at section " << replay.GetTable().Record().nNextSection;
    EXPECT_EQ(replay.GetTable().GetOwnSeat(), kOwn);
    EXPECT_EQ(std::string((LPCSTR)replay.GetTable().SeatText(1)), strResult);
    // The replay ends with the table the game ended with: every seat's played cards, the captured
    // point cards, the bottom, the result texts (the replay's own counters are not on a live table).
    ShownTable shown = Capture(replay);
    shown.nPoints1 = shown.nPoints2 = 0;
    for (std::vector<int32_t>& row : shown.rows)
        row.clear();
    EXPECT_TRUE(shown == live) << "replay:\n" << Describe(shown) << "\nlive:\n" << Describe(live);
    EXPECT_TRUE(replay.m_sent.empty());  // a replay never reaches a server
    // One step back from the end shows the round end again, one step on the game over.
    ClickButtonOf(replay, ID_BTN_LAST);
    EXPECT_EQ(replay.GetTable().Record().nNextSection, kTagGameOver);
    EXPECT_TRUE(replay.IsReplayPaused());
    ClickButtonOf(replay, ID_BTN_NEXT);
    EXPECT_TRUE(replay.GetTable().m_bReplayEnded);
    // Play again starts over from the file's beginning.
    ClickButtonOf(replay, ID_BTN_PLAY);
    EXPECT_FALSE(replay.GetTable().m_bReplayEnded);
    EXPECT_TRUE(nettest::PumpUntil([&] { return replay.GetTable().m_bReplayEnded; }, 120000));
    replay.DestroyWindow();
    viewer.m_binding.Unload();
}

namespace {

// The hand as a sorted list of card codes.
std::vector<int32_t> Codes(const CardRecord* pCards, int nCount)
{
    std::vector<int32_t> codes;
    for (int i = 0; i < nCount; i++)
        codes.push_back(pCards[i].nCode);
    std::sort(codes.begin(), codes.end());
    return codes;
}

}  // namespace

TEST_F(GameViewPlayTest, AGameLeftToTheTableEndsWithTheNextDealsHandTheBoards)
{
    // The player presses Start and 托管 at once: the table plays his whole game; at its end his
    // clock readies him and the next game is dealt. Whenever the view shows a hand outside the deal,
    // it is the board's hand.
    nettest::StartWinsock();
    UINT nPort = viewplay::StartTableHost(quontest::ScratchFolder("trustee_host"), 1, kHostSettings);
    ASSERT_NE(nPort, 0u);
    m_view.m_bRealChannel = true;
    ASSERT_TRUE(Join(nPort));
    CGameTable& table = m_view.GetTable();
    auto boardHand = [&] {
        int nCount = 0;
        CardRecord aHand[kHandCapacity];
        if (m_host.m_binding.Event(BEV_COPY_HAND, 0, reinterpret_cast<INT_PTR>(&nCount),
                                   reinterpret_cast<INT_PTR>(aHand)) != 1)
            return std::vector<int32_t>{-1};
        return Codes(aHand, std::clamp(nCount, 0, kHandCapacity));
    };
    auto trustee = [&] {
        const BoardPlayerInfo* pOwn = BoardStatePlayer(kOwn);
        return pOwn != nullptr && (pOwn->dwFlags & kBoardPlayerTrustee) != 0;
    };
    ASSERT_TRUE(PumpWhileTheTableMoves([&] { return Ready(ID_BTN_START); }));
    ClickButton(ID_BTN_START);
    ASSERT_TRUE(PumpWhileTheTableMoves([&] { return Stage() >= STAGE_DEAL && Ready(ID_BTN_TRUSTPLAY); }));
    ClickButton(ID_BTN_TRUSTPLAY);
    ASSERT_TRUE(PumpWhileTheTableMoves(trustee));

    // A deal overtaken by the game is laid at once by its thread: the view may lag the board for
    // the moment that takes, never for half the longest pause for the eye (10 s).
    int nLooks = 0;
    DWORD dwDiffers = 0;
    std::string strDiffer;
    auto look = [&] {
        int nStage = Stage();
        if (nStage <= STAGE_SHOW || nStage >= STAGE_GAME_OVER || !strDiffer.empty())
            return;
        nLooks++;
        if (Codes(table.Hand(), table.HandCount()) == boardHand()) {
            dwDiffers = 0;
        } else if (dwDiffers == 0) {
            dwDiffers = GetTickCount();
        } else if (GetTickCount() - dwDiffers > 5000) {
            strDiffer = "stage " + std::to_string(nStage) + ": the view shows " + std::to_string(table.HandCount()) +
                        " cards, the board holds " + std::to_string(boardHand().size());
        }
    };
    ASSERT_TRUE(PumpWhileTheTableMoves([&] { look(); return Stage() == STAGE_GAME_OVER; })) << Stage();
    EXPECT_TRUE(trustee());
    EXPECT_EQ(strDiffer, "");
    EXPECT_GT(nLooks, 10);

    // The clock at the game's end runs out: the window readies the seat, and the next deal is laid.
    table.OnTurnTimeout();
    ASSERT_TRUE(PumpWhileTheTableMoves([&] { return Stage() > STAGE_SHOW && Stage() != STAGE_GAME_OVER; }))
        << Stage();
    // The view may lag the board by the moment the deal's thread takes, as above.
    EXPECT_TRUE(nettest::PumpUntil([&] { return Codes(table.Hand(), table.HandCount()) == boardHand(); }, 5000))
        << "the view shows " << table.HandCount() << " cards, the board holds " << boardHand().size();
    EXPECT_GE(table.HandCount(), 39);
}

void GameViewPlayTest::AdmitAtTakeOut(nettest::CPeerConnection& c)
{
    CGameFrame enter;
    ASSERT_TRUE(c.ReadFrame(enter));
    c.SendFrame(BuildEnterRoomReply(ENTER_ADMITTED, 0, nullptr, 0, nullptr, 0, nullptr, 0, FALSE));
    std::vector<BYTE> import = BoardImportMessage([](BYTE* b) {
        SetBlockWord(b, 400, 3);
        SetBlockWord(b, kBlockSchedule, STAGE_TAKE_OUT);
        SetHand(b, {12, 25});
    });
    c.SendBytes(import.data(), import.size());
}

TEST_F(GameViewPlayTest, AQuestionComesAfterItsMessageAndTheTablePlaysOnUnderIt)
{
    // The server asks for a free lead (the view asks whether to play the whole hand, once the
    // message has been handled) and then readies the seat for the next game while the question is
    // still up.
    nettest::StartWinsock();
    nettest::CTestGamePeer peer;
    peer.Serve([](nettest::CPeerConnection& c) {
        AdmitAtTakeOut(c);
        for (const std::vector<BYTE>& msg : {ServerMessage(0x8002F011, {kOwn, 0, -1, 1, 20}),
                                              ServerMessage(0x8002F004, {kOwn, 1, -1, 0, 0, 0, 0, 2})}) {
            Sleep(100);
            c.SendBytes(msg.data(), msg.size());
        }
        c.WaitForClose(20000);
    });
    int nStageWhileUp = -1;
    DWORD dwClosed = 0;
    m_view.m_whileBox = [&] {
        nettest::PumpUntil([] { return false; }, 1000);
        nStageWhileUp = Stage();
        dwClosed = GetTickCount();
    };
    m_view.m_answers = {IDNO};
    m_view.m_bRealChannel = true;
    ASSERT_TRUE(Join(peer.GetPort()));
    ASSERT_TRUE(nettest::PumpUntil([&] { return dwClosed != 0; }, 10000));
    // No modal loop inside the message's handling: the next message was handled under the question.
    EXPECT_EQ(nStageWhileUp, STAGE_RESET);
    ASSERT_TRUE(nettest::PumpUntil([&] { return Stage() == STAGE_RESET; }, 5000));
    theGameChannel.Close();
    EXPECT_TRUE(peer.Join());
}

TEST_F(GameViewPlayTest, WhatArrivesWhileANoticeIsUpIsHandledAndDrawnAtOnce)
{
    // The own seat's time ran out: the server puts it in trusteeship (a notice) and the table plays
    // on, here readying the seat for the next game, while the notice is still up.
    nettest::StartWinsock();
    nettest::CTestGamePeer peer;
    peer.Serve([](nettest::CPeerConnection& c) {
        AdmitAtTakeOut(c);
        Sleep(100);
        c.SendFrame(BuildTrusteeChange(1, 2, 0, "me"));
        Sleep(300);
        std::vector<BYTE> ready = ServerMessage(0x8002F004, {kOwn, 1, -1, 0, 0, 0, 0, 2});
        c.SendBytes(ready.data(), ready.size());
        c.WaitForClose(20000);
    });
    // As in the program: the table's window is the main window, the channel shows its boxes and
    // notices as the program does.
    CWinThread thread;
    AfxSetCurrentThread(&thread);
    thread.m_pMainWnd = &m_parent;
    theGameChannel.SetMessageHooks(SkinMessageBox, SkinMessageBoxRes);
    theGameChannel.SetNoticeHook(ShowNotice);
    m_view.m_bRealChannel = true;
    ASSERT_TRUE(Join(peer.GetPort()));

    // The notice comes up; the table's next message is handled within a fraction of the notice's
    // ten seconds, with the notice still on screen, and the window drawn.
    bool bUp = nettest::PumpUntil([] { return GetNoticeBox() != nullptr; }, 5000);
    EXPECT_TRUE(bUp);
    if (bUp) {
        EXPECT_TRUE(nettest::PumpUntil([&] { return Stage() == STAGE_RESET; }, 2000)) << Stage();
        EXPECT_NE(GetNoticeBox(), nullptr);
        EXPECT_TRUE(nettest::PumpUntil([&] { return !::GetUpdateRect(m_view.m_hWnd, nullptr, FALSE); }, 1000));
    }
    CloseNoticeBox();
    theGameChannel.SetNoticeHook(nullptr);
    theGameChannel.SetMessageHooks(nullptr, nullptr);
    thread.m_pMainWnd = nullptr;
    AfxSetCurrentThread(nullptr);
    theGameChannel.Close();
    EXPECT_TRUE(peer.Join());
}

TEST_F(GameViewPlayTest, ANewGameEndsTheDealOfTheGameBefore)
{
    // A game ends while its deal still waits for cards (the seat was under trusteeship): the next
    // game's deal is laid and acknowledged as any other.
    Import([](BYTE* b) { SetBlockWord(b, kBlockSchedule, STAGE_RESET); });
    Feed(ServerMessage(0x8002F00A, {kOwn, 39, 0, 6, 0, 0, 1, 14, 27, 40, 52, 53}));
    ASSERT_TRUE(nettest::PumpUntil([&] { return m_view.GetTable().HandCount() == 6; }, 3000));
    Feed(ServerMessage(0x8002F004, {kOwn, 1, -1, 0, 0, 0, 0, 2}));
    m_view.m_sent.clear();
    Feed(ServerMessage(0x8002F00A, {kOwn, 4, 0, 4, 0, 0, 2, 3, 4, 5}));
    auto acknowledged = [&] {
        std::vector<std::vector<BYTE>> acks = Sent(0x2F00A);
        return !acks.empty() && MessageWord(acks.back(), 3) == -1;
    };
    EXPECT_TRUE(nettest::PumpUntil(acknowledged, 3000));
    ASSERT_EQ(m_view.GetTable().HandCount(), 4);
    std::vector<int32_t> hand;
    for (int i = 0; i < 4; i++)
        hand.push_back(m_view.GetTable().Hand()[i].nCode);
    std::sort(hand.begin(), hand.end());
    EXPECT_EQ(hand, (std::vector<int32_t>{2, 3, 4, 5}));
}

namespace {

int SavedGames(const std::string& strFolder)
{
    int nFiles = 0;
    WIN32_FIND_DATAA find = {};
    HANDLE hFind = FindFirstFileA((strFolder + "\\saved\\*.Quonh").c_str(), &find);
    if (hFind == INVALID_HANDLE_VALUE)
        return 0;
    do
        nFiles++;
    while (FindNextFileA(hFind, &find));
    FindClose(hFind);
    return nFiles;
}

}  // namespace

TEST_F(GameViewPlayTest, AutoSaveHoldsFromTheSettingsFileAndFromTheDialog)
{
    // Switched on in the dialog mid-session: the next game is saved without a word.
    PlayShortGame();
    EXPECT_EQ(SavedGames(m_host.m_strFolder), 0);
    EXPECT_TRUE(Shown(ID_BTN_SAVEGAME) && Enabled(ID_BTN_SAVEGAME));
    m_host.m_bAutoSaveChosen = TRUE;
    m_host.m_bSettingsOk = TRUE;
    m_view.OnViewCommand(ID_CMD_SETTINGS);
    size_t nBoxes = m_view.m_boxes.size();
    PlayShortGame();
    EXPECT_EQ(SavedGames(m_host.m_strFolder), 1);
    EXPECT_EQ(m_view.m_boxes.size(), nBoxes);
    // Switched off again: nothing more is saved.
    m_host.m_bAutoSaveChosen = FALSE;
    m_view.OnViewCommand(ID_CMD_SETTINGS);
    PlayShortGame();
    EXPECT_EQ(SavedGames(m_host.m_strFolder), 1);

    // On in the settings file from the start: the first game is saved.
    m_view.DestroyWindow();
    m_host.m_binding.Unload();
    m_host.m_strFolder = quontest::ScratchFolder("autosave_from_file");
    WriteTheme(m_host.m_strFolder);
    m_host.m_bAutoSaveInFile = TRUE;
    m_host.m_bAutoSave = FALSE;
    CTestView view;
    ASSERT_TRUE(view.Create(&m_parent, CRect(0, 0, 1000, 720), 101, &m_host));
    PlayShortGame(view);
    EXPECT_EQ(SavedGames(m_host.m_strFolder), 1);
    view.DestroyWindow();
}

TEST_F(GameViewPlayTest, TheEndedGameIsSavedAfterTheNextDealHasBegun)
{
    // The game ends (dealt 1, 14, 27, 40), the player is made ready by the clock and the next deal
    // arrives; 保存游戏 is still there and saves the game that ended.
    PlayShortGame();
    Feed(ServerMessage(0x8002F004, {kOwn, 1, -1, 0, 0, 0, 0, 2}));
    Feed(ServerMessage(0x8002F00A, {kOwn, 4, 0, 4, 0, 0, 2, 3, 4, 5}));
    ASSERT_TRUE(nettest::PumpUntil([&] { return m_view.GetTable().HandCount() == 4; }, 3000));
    ASSERT_EQ(Stage(), STAGE_DEAL);
    ASSERT_TRUE(Shown(ID_BTN_SAVEGAME) && Enabled(ID_BTN_SAVEGAME));
    ClickButton(ID_BTN_SAVEGAME);
    ASSERT_EQ(SavedGames(m_host.m_strFolder), 1);
    EXPECT_FALSE(Shown(ID_BTN_SAVEGAME)) << "saved: nothing is left for the button in the new game";

    WIN32_FIND_DATAA find = {};
    HANDLE hFind = FindFirstFileA((m_host.m_strFolder + "\\saved\\*.Quonh").c_str(), &find);
    ASSERT_NE(hFind, INVALID_HANDLE_VALUE);
    FindClose(hFind);
    CHistoryFile file;
    ASSERT_TRUE(file.Open((m_host.m_strFolder + "\\saved\\" + find.cFileName).c_str(), FALSE));
    struct CKeepingHost : CBoardlessReplayHost {
        int FeedBoard(const BYTE*) override { return 1; }
    } host;
    auto record = std::make_unique<HistoryRecord>();
    record->Clear();
    BOOL bMore = FALSE;
    ASSERT_TRUE(file.Play(&host, record.get(), kTagHeader, &bMore));
    ASSERT_TRUE(file.Play(&host, record.get(), kTagDeals, &bMore));
    std::vector<int32_t> dealt(host.m_display.ownCodes, host.m_display.ownCodes + host.m_display.nOwnCodes);
    EXPECT_EQ(dealt, (std::vector<int32_t>{1, 14, 27, 40}));
}

TEST_F(GameViewPlayTest, ASaveThatCannotWriteItsFileSaysSo)
{
    // The save folder's name is taken by a file: nothing can be created there.
    PlayShortGame();
    std::string strBlocker = m_host.m_strFolder + "\\saved";
    HANDLE h = CreateFileA(strBlocker.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);
    for (BOOL bAutoSave : {FALSE, TRUE}) {
        m_view.GetTable().m_bAutoSave = bAutoSave != FALSE;
        size_t nBoxes = m_view.m_boxes.size();
        m_view.SaveGame();
        EXPECT_EQ(m_view.m_boxes.size(), nBoxes + 1) << bAutoSave;
        EXPECT_TRUE(Shown(ID_BTN_SAVEGAME) && Enabled(ID_BTN_SAVEGAME)) << bAutoSave;
    }
    // Once the folder can be made, the same game is saved.
    ASSERT_TRUE(DeleteFileA(strBlocker.c_str()));
    m_view.SaveGame();
    EXPECT_EQ(SavedGames(m_host.m_strFolder), 1);
    EXPECT_FALSE(Enabled(ID_BTN_SAVEGAME));
}

TEST_F(GameViewPlayTest, TheSettingsChoiceHoldsWhenTheFileCannotBeWritten)
{
    // AutoSave ticked and OK, but the settings file keeps its old value: the next game is saved.
    PlayShortGame();
    m_host.m_bSettingsOk = TRUE;
    m_host.m_bAutoSaveChosen = TRUE;
    m_host.m_bFileUnwritable = TRUE;
    m_view.OnViewCommand(ID_CMD_SETTINGS);
    EXPECT_TRUE(m_view.GetTable().m_bAutoSave);
    PlayShortGame();
    EXPECT_EQ(SavedGames(m_host.m_strFolder), 1);
}

TEST_F(GameViewPlayTest, ASaveWithoutADocumentsFolderSaysSo)
{
    // No documents folder, no save folder: asked for or automatic, the save says it failed, as a
    // failed write does, and the game stays to be saved.
    PlayShortGame();
    m_host.m_bNoSavePath = TRUE;
    for (bool bAutoSave : {false, true}) {
        m_view.GetTable().m_bAutoSave = bAutoSave;
        size_t nBoxes = m_view.m_notices.size();
        m_view.SaveGame();
        ASSERT_EQ(m_view.m_notices.size(), nBoxes + 1) << bAutoSave;
        EXPECT_EQ(m_view.m_notices.back().rfind("本局游戏保存失败", 0), 0u) << m_view.m_notices.back();
        EXPECT_TRUE(Shown(ID_BTN_SAVEGAME) && Enabled(ID_BTN_SAVEGAME)) << bAutoSave;
        EXPECT_TRUE(m_view.GetTable().IsEndedGameUnsaved()) << bAutoSave;
    }
    m_host.m_bNoSavePath = FALSE;
    m_view.SaveGame();
    EXPECT_EQ(SavedGames(m_host.m_strFolder), 1);
}

TEST_F(GameViewPlayTest, AGameOverIsSavedOnce)
{
    // AutoSave: the game over comes a second time, and the save is asked for again and commanded
    // (a click that was queued) while the next deal is laid: one file for the one game.
    m_view.GetTable().m_bAutoSave = true;
    PlayShortGame();
    ASSERT_EQ(SavedGames(m_host.m_strFolder), 1);
    Feed(GameOverMessage());
    m_view.SaveGame();
    Feed(ServerMessage(0x8002F004, {kOwn, 1, -1, 0, 0, 0, 0, 2}));
    Feed(ServerMessage(0x8002F00A, {kOwn, 4, 0, 4, 0, 0, 2, 3, 4, 5}));
    m_view.SaveGame();
    m_view.OnViewCommand(ID_BTN_SAVEGAME);
    EXPECT_EQ(SavedGames(m_host.m_strFolder), 1);
    EXPECT_FALSE(Shown(ID_BTN_SAVEGAME));
}
