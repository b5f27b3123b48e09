// A whole game played in Quon.exe with the mouse: the table host of the test with the player's
// seat and three seats played by the rules library, Quon.exe started with a launch record for seat 1,
// and a test player that looks at the window (its buttons, the hand's cards on the screen) and moves
// only by mouse messages. What the seat holds and may play it learns as the window does, from the
// messages the table sends the seat.
#include "TableFixture.h"  // WinSock first

#include "DelayBounds.h"
#include "HandReader.h"
#include "ProgramBoxes.h"
#include "QuonSettings.h"
#include "QuonProcess.h"
#include "SampleTable.h"
#include "TableIds.h"
#include "TableMirror.h"
#include "WindowProbe.h"

#include <dirent.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <map>
#include <string>
#include <vector>

#include "QuonGTest.h"

#include <commctrl.h>

using namespace e2e;

namespace {

constexpr DWORD kFirstUserID = 1001;  // the table host's first player; the next ones follow

std::string Account(int nSeat)
{
    return "player" + std::to_string(nSeat + 1);
}

struct QuonProcess
{
    PROCESS_INFORMATION pi = {};
    // The launch record of seat nSeat (0-based) as the lobby gives it: 13 arguments.
    BOOL Start(UINT nPort, int nSeat)
    {
        char szArgs[256];
        snprintf(szArgs, sizeof(szArgs), "%d %s 玩家%d quon 1 本地牌桌 127.0.0.1 %u local 127.0.0.1 0 - 0", nSeat + 1,
                 Account(nSeat).c_str(), nSeat + 1, nPort);
        pi.hProcess = quontest::StartQuon(szArgs, &pi.dwProcessId);
        m_guard.hProcess = pi.hProcess;
        return pi.hProcess != nullptr;
    }
    BOOL Running() const { return pi.hProcess != nullptr && WaitForSingleObject(pi.hProcess, 0) == WAIT_TIMEOUT; }
    quontest::ProcessGuard m_guard{nullptr};  // ends the window with the test
};

class CMousePlayer
{
public:
    CMousePlayer(CTableMirror& mirror, const QuonProcess& quon, int nSeat)
        : m_nSeatNumber(nSeat + 1), m_mirror(mirror), m_quon(quon), m_nSeat(nSeat)
    {
    }

    BOOL FindWindows(DWORD dwMs)
    {
        return WaitFor([&] {
            for (const TopWindow& top : FindOtherWindows(m_quon.pi.dwProcessId, nullptr))
                for (const ChildWindow& child : ListChildren(top.hWnd))
                    if (child.nId == ID_BTN_START || child.nId == ID_BTN_TAKEOUT) {
                        m_hMain = top.hWnd;
                        m_hView = GetParent(child.hWnd);
                        return true;
                    }
            return false;
        }, dwMs);
    }

    // One look at the window and at most one move. FALSE once the player is stuck.
    BOOL Step()
    {
        m_mirror.Drain();
        if (m_mirror.GamesOver() >= m_nUntilGames)
            return TRUE;
        AnswerBoxes();
        if (m_nFailures > 8)
            return FALSE;
        if (m_bIdle)
            return TRUE;
        const BoardStateBlock* s = m_mirror.State();
        if (s == nullptr)
            return TRUE;
        if (!m_bStarted && Usable(ID_BTN_START)) {
            Note("Start");
            ClickWindow(Button(ID_BTN_START));
            m_bStarted = TRUE;
            return TRUE;
        }
        if (s->nActiveSeat != m_nSeat)
            return TRUE;
        switch (s->nSchedule) {
        case kScheduleTakeOut:
            if (Shown(ID_BTN_TAKEOUT))
                Move(m_mirror.ChoosePlay(), ID_BTN_TAKEOUT, "play");
            break;
        case kSchedulePay:
            if (s->nPayPlayer == m_nSeat && Shown(ID_BTN_PAY))
                Move(m_mirror.ChoosePay(s->nPayCardCount), ID_BTN_PAY, "pay");
            break;
        case kSchedulePayBack:
            if (s->nPayBackPlayer == m_nSeat && Shown(ID_BTN_PAY_BACK))
                Move(m_mirror.ChoosePay(s->nPayCardCount), ID_BTN_PAY_BACK, "pay back");
            break;
        case kScheduleBottom:
            if (Shown(ID_BTN_SET_BOTTOM_CARD))
                Move(m_mirror.ChooseBottom(s->nBottomCount), ID_BTN_SET_BOTTOM_CARD, "bottom");
            break;
        case kScheduleSetJoker:
            if (Usable(ID_BTN_FINISH_SET_JOKER)) {
                Note("set joker: the server chooses");
                ClickWindow(Button(ID_BTN_FINISH_SET_JOKER));
                WaitForMove();
            }
            break;
        default:
            break;
        }
        return TRUE;
    }
    BOOL GameOver() const { return m_mirror.GamesOver() >= m_nUntilGames; }
    // The player presses Start again for the next game.
    void StartAgain() { m_bStarted = FALSE; }
    // Clicks a button once it is shown and enabled (within dwMs).
    BOOL Press(int nId, DWORD dwMs)
    {
        if (!WaitFor([&] { AnswerBoxes(); return Usable(nId); }, dwMs))
            return FALSE;
        ClickWindow(Button(nId));
        return TRUE;
    }
    BOOL IsUsable(int nId) { return Usable(nId); }
    // What the seat knows and what the window offers, for a failure's message.
    std::string Describe()
    {
        m_mirror.Drain();
        std::string str;
        if (const BoardStateBlock* s = m_mirror.State())
            str += "phase " + std::to_string(s->nSchedule) + ", active seat " + std::to_string(s->nActiveSeat) +
                   ", hand " + std::to_string(s->nHandCount) + ", games over " + std::to_string(m_mirror.GamesOver());
        str += "; buttons shown:";
        for (const auto& button : Buttons())
            if (button.second.bVisible)
                str += " " + std::to_string(button.first) + (button.second.bEnabled ? "" : "(off)");
        return str + "; the view: " + SaveView() + "\n" + CanvasAccount();
    }

    // The window's canvas writes its account of its last compositions into the game log when asked:
    // the lines from the last such account on.
    std::string CanvasAccount()
    {
        static const UINT nMessage = RegisterWindowMessageA(QUON_CANVAS_ACCOUNT_MESSAGE);
        DWORD_PTR dwResult = 0;
        if (!SendMessageTimeoutA(m_hView, nMessage, 0, 0, SMTO_ABORTIFHUNG, 5000, &dwResult) || dwResult != 1)
            return "the canvas gave no account";
        std::string strLog;
        HANDLE hFile = CreateFileA((quontest::ProgramFolder() + "\\Quon.log").c_str(), GENERIC_READ,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
        if (hFile != INVALID_HANDLE_VALUE) {
            char buffer[65536];
            DWORD dwRead = 0;
            while (ReadFile(hFile, buffer, sizeof(buffer), &dwRead, nullptr) && dwRead > 0)
                strLog.append(buffer, dwRead);
            CloseHandle(hFile);
        }
        size_t nAt = strLog.rfind("[CGameView::OnCanvasAccount]");
        if (nAt == std::string::npos)
            return "the canvas's account is not in the game log";
        size_t nStart = strLog.rfind('\n', nAt);
        return "the canvas's account:\n" + strLog.substr(nStart == std::string::npos ? 0 : nStart + 1, 8000);
    }

    // The share of white (card-face) pixels in the view above the hand: played cards on the table.
    int TableCardPixels()
    {
        RECT rc = {};
        GetClientRect(m_hView, &rc);
        POINT pt = {0, 0};
        ClientToScreen(m_hView, &pt);
        RECT rcScreen = {pt.x, pt.y + rc.bottom / 8, pt.x + rc.right, pt.y + rc.bottom * 3 / 5};
        Pixels pixels;
        if (!CaptureScreen(rcScreen, pixels))
            return 0;
        int nWhite = 0;
        for (DWORD w : pixels.words)
            nWhite += ((w >> 16) & 0xFF) >= 230 && ((w >> 8) & 0xFF) >= 230 && (w & 0xFF) >= 230 ? 1 : 0;
        return nWhite;
    }

    // Asks the window to close and confirms the question that may follow.
    BOOL Close(DWORD dwMs)
    {
        PostMessageA(m_hMain, WM_CLOSE, 0, 0);
        return WaitFor([&] {
            AnswerBoxes();
            return !m_quon.Running();
        }, dwMs);
    }

    HWND m_hMain = nullptr;
    HWND m_hView = nullptr;
    int m_nSeatNumber = 0;  // 1-based, for messages
    int m_nPlays = 0;
    int m_nMoves = 0;
    int m_nFailures = 0;
    int m_nUntilGames = 1;  // the player plays until the seat has seen this many games over
    BOOL m_bIdle = FALSE;   // the player only answers boxes (and lets the clock run out)
    std::string m_strLog;

private:
    void Note(const std::string& str)
    {
        m_strLog += str + "\n";
        printf("player %d: %s\n", m_nSeat + 1, str.c_str());
        fflush(stdout);
    }

    static void Pump(DWORD dwMs)
    {
        WaitFor([] { return false; }, dwMs);
    }

    std::map<int, ChildWindow> Buttons()
    {
        std::map<int, ChildWindow> buttons;
        for (const ChildWindow& child : ListChildren(m_hView))
            buttons[child.nId] = child;
        return buttons;
    }
    HWND Button(int nId) { return Buttons()[nId].hWnd; }
    BOOL Shown(int nId)
    {
        auto buttons = Buttons();
        return buttons.count(nId) != 0 && buttons[nId].bVisible;
    }
    BOOL Usable(int nId)
    {
        auto buttons = Buttons();
        return buttons.count(nId) != 0 && buttons[nId].bVisible && buttons[nId].bEnabled;
    }

    // Message boxes and questions of the program are answered with OK or Yes.
    void AnswerBoxes()
    {
        for (const TopWindow& other : FindOtherWindows(m_quon.pi.dwProcessId, m_hMain)) {
            std::string strText;
            HWND hAnswer = nullptr;
            for (const ChildWindow& child : ListChildren(other.hWnd)) {
                if (!child.strText.empty() && child.nId != IDOK && child.nId != IDYES && child.nId != IDNO)
                    strText += child.strText + " ";
                if ((child.nId == IDOK || child.nId == IDYES) && child.bVisible && child.bEnabled)
                    hAnswer = child.hWnd;
            }
            if (hAnswer != nullptr) {
                Note("answered \"" + other.strTitle + "\": " + strText);
                ClickWindow(hAnswer);
                Pump(300);
            }
        }
    }

public:
    // The view as the screen shows it, kept in the test's folder; the file's path.
    std::string SaveView()
    {
        RECT rc = {};
        GetClientRect(m_hView, &rc);
        POINT pt = {0, 0};
        ClientToScreen(m_hView, &pt);
        Pixels pixels;
        std::string path = quontest::ScratchFolder("seat" + std::to_string(m_nSeat + 1) + "-" + std::to_string(++m_nSaved)) + "\\view.bmp";
        if (!CaptureScreen({pt.x, pt.y, pt.x + rc.right, pt.y + rc.bottom}, pixels) || !SaveBitmap(pixels, path.c_str()))
            return "(not saved)";
        return path;
    }

private:
    static std::string PointsText(const HandGeometry& geometry, const std::vector<int>& hand, const std::vector<int>& cards)
    {
        std::string str;
        for (int nCard : cards) {
            auto it = std::find(hand.begin(), hand.end(), nCard);
            if (it == hand.end())
                continue;
            POINT pt = geometry.CardPoint((int)(it - hand.begin()));
            str += " (" + std::to_string(pt.x) + "," + std::to_string(pt.y) + ")";
        }
        return str + " of " + std::to_string(geometry.edges.size()) + " cards, step " + std::to_string(geometry.nStep);
    }

    // Whether a chosen card is no longer in the hand: the table played it (it plays a seat's last
    // card itself).
    static bool LeftHand(const std::vector<int>& hand, const std::vector<int>& cards)
    {
        for (int nCard : cards)
            if (std::find(hand.begin(), hand.end(), nCard) == hand.end())
                return true;
        return false;
    }

    // Clicks the cards in the hand, then the stage's button; waits until the table took the move.
    void Move(const std::vector<int>& cards, int nButton, const char* pszWhat)
    {
        std::vector<int> hand;
        HandGeometry geometry;
        DWORD dwStart = GetTickCount();
        std::string strEarly;
        bool bOvertaken = false;
        // The hand the seat holds now against the screen now: both are read afresh on each look.
        // The move is overtaken when a chosen card leaves the hand meanwhile: the table plays a
        // seat's last card itself, and on a busy machine that can come between the look at the
        // state and the look at the screen.
        if (cards.empty() || !WaitFor([&] {
                m_mirror.Drain();
                hand = m_mirror.HandInViewOrder();
                bOvertaken = LeftHand(hand, cards);
                if (bOvertaken || ReadHand(m_hView, (int)hand.size(), geometry, m_nHandRow))
                    return true;
                if (strEarly.empty() && GetTickCount() - dwStart > 1500)
                    strEarly = std::to_string(geometry.edges.size()) + " cards seen after 1.5 s (" + SaveView() + ")";
                return false;
            }, 5000)) {
            Note(std::string(pszWhat) + ": no hand of " + std::to_string(hand.size()) + " cards on the screen (" + SaveView() + ", " +
                 std::to_string(geometry.edges.size()) + " cards seen, step " + std::to_string(geometry.nStep) + ", row " +
                 std::to_string(geometry.nRow) + "; " + strEarly + ")");
            m_nFailures++;
            Pump(500);
            return;
        }
        if (bOvertaken) {
            Note(std::string(pszWhat) + ": the table moved the cards first");
            return;
        }
        // Later, smaller hands are looked for on the row where the whole hand was seen.
        if (m_nHandRow < 0 && hand.size() > 10)
            m_nHandRow = geometry.nRow;
        std::string strCards;
        for (int nCard : cards) {
            auto it = std::find(hand.begin(), hand.end(), nCard);
            if (it == hand.end())
                continue;
            ClickClient(m_hView, geometry.CardPoint((int)(it - hand.begin())));
            strCards += std::to_string(nCard) + " ";
            Pump(60);
        }
        // A pause of the table may hold the clicks up to its bound before they are taken.
        if (!WaitFor([&] { return Usable(nButton); }, kMaxPauseMs + 2000)) {
            // On a busy machine the table can also play the cards between the look at the screen
            // and the clicks.
            m_mirror.Drain();
            if (LeftHand(m_mirror.HandInViewOrder(), cards)) {
                Note(std::string(pszWhat) + ": the table moved the cards first");
                return;
            }
            Note(std::string(pszWhat) + ": the button stays disabled after clicking " + strCards + "at" +
                 PointsText(geometry, hand, cards) + "; the view is saved as " + SaveView());
            m_nFailures++;
            // Clicking the same cards again takes them back down.
            for (int nCard : cards) {
                auto it = std::find(hand.begin(), hand.end(), nCard);
                if (it != hand.end())
                    ClickClient(m_hView, geometry.CardPoint((int)(it - hand.begin())));
            }
            Pump(500);
            return;
        }
        ClickWindow(Button(nButton));
        if (WaitForMove()) {
            m_nMoves++;
            m_nPlays += nButton == ID_BTN_TAKEOUT ? 1 : 0;
            Note(std::string(pszWhat) + ": " + strCards);
        } else {
            Note(std::string(pszWhat) + ": the table did not take " + strCards);
            m_nFailures++;
        }
    }

    // Until the seat's turn has passed (another seat acts, the phase moved on, or the game is over).
    BOOL WaitForMove()
    {
        const BoardStateBlock* s = m_mirror.State();
        int nPhase = s->nSchedule, nHand = s->nHandCount, nGames = m_mirror.GamesOver();
        return WaitFor([&] {
            m_mirror.Drain();
            AnswerBoxes();
            const BoardStateBlock* now = m_mirror.State();
            return m_mirror.GamesOver() > nGames || now->nActiveSeat != m_nSeat || now->nSchedule != nPhase ||
                   now->nHandCount != nHand;
        }, 8000);
    }

    CTableMirror& m_mirror;
    const QuonProcess& m_quon;
    int m_nSeat;
    BOOL m_bStarted = FALSE;
    int m_nHandRow = -1;
    int m_nSaved = 0;
};

// The table of a test: the host with nPlayers seats for windows, the seats' mirrors, the windows and
// their players.
class WholeGameTest : public testing::Test
{
protected:
    void Open(int nPlayers, const std::string& strWaits = tabletest::kZeroWaits)
    {
        ASSERT_TRUE(m_library.Load(quontest::ProgramFolder().c_str()));
        // One tap for all mirrors: each keeps its own seat's messages.
        for (int i = 0; i < nPlayers; i++)
            m_mirrors.push_back(std::make_unique<CTableMirror>(m_library, i, kFirstUserID + i, Account(i).c_str()));
        m_host.m_host.SetSeatTap(TapAll, this);
        // A fixed deal, and the table's waits short enough for a test.
        ASSERT_TRUE(m_host.Start(quontest::ScratchFolder("table"), nPlayers,
                                 strWaits + CSampleTable::FixedDealSettings()));
        for (int i = 0; i < nPlayers; i++) {
            m_quons.push_back(std::make_unique<QuonProcess>());
            ASSERT_TRUE(m_quons[i]->Start(m_host.m_host.GetPort(), i));
            m_players.push_back(std::make_unique<CMousePlayer>(*m_mirrors[i], *m_quons[i], i));
            ASSERT_TRUE(m_players[i]->FindWindows(60000)) << "Quon.exe of seat " << i + 1 << " shows no table view";
            // Side by side on the test's wide screen: each player reads its own window's pixels.
            ShowWindow(m_players[i]->m_hMain, SW_RESTORE);
            SetWindowPos(m_players[i]->m_hMain, nullptr, i * 1300, 0, 1280, 800, SWP_NOZORDER | SWP_NOACTIVATE);
            // Seated in order: the next window joins once this one has the board.
            ASSERT_TRUE(WaitFor([&] { m_mirrors[i]->Drain(); return m_mirrors[i]->State() != nullptr; }, 30000));
        }
    }

    // Every player looks and moves in turn until all have seen the game over.
    BOOL PlayGame(DWORD dwMs, const std::function<void()>& afterStep = nullptr)
    {
        return WaitFor([&] {
            BOOL bAllOver = TRUE;
            for (auto& player : m_players) {
                if (!player->Step())
                    return true;
                if (afterStep)
                    afterStep();
                bAllOver = bAllOver && player->GameOver();
            }
            return bAllOver != FALSE;
        }, dwMs);
    }

    // The game ends with the result panel on the table. The table's stream says the game is over
    // before the window has shown it all (its pauses, its paints on a busy machine): the wait is the
    // one for a window that never shows the panel, and a failure says what the window showed.
    // The room is checked with it: its wall band along the top is drawn.
    static void ExpectResultPanel(CMousePlayer& player, const char* pszSeat = "")
    {
        HWND hView = player.m_hView;
        EXPECT_TRUE(WaitFor([&] { return CountResultPanelPixels(hView) >= 20000; }, 60000))
            << "no result panel on the table of seat " << player.m_nSeatNumber << pszSeat << ": " << player.Describe()
            << "\n" << player.m_strLog;
        int nWall = 0;
        EXPECT_TRUE(WaitFor([&] { return (nWall = RoomWallPercent(hView)) >= 90; }, 10000))
            << "the room is missing on the table of seat " << player.m_nSeatNumber << pszSeat << " (" << nWall
            << "% of its wall band drawn): " << player.Describe();
    }

    void ExpectWholeGame()
    {
        // The view is kept for a look after the test.
        for (auto& player : m_players) {
            ExpectResultPanel(*player);
            printf("player: the view after the game is saved as %s\n", player->SaveView().c_str());
        }
        EXPECT_TRUE(WaitFor([&] { return m_host.m_host.GetGamesOver() >= 1; }, 10000));
        for (size_t i = 0; i < m_players.size(); i++) {
            CMousePlayer& player = *m_players[i];
            EXPECT_EQ(m_mirrors[i]->GamesOver(), 1) << player.m_strLog;
            ASSERT_NE(m_mirrors[i]->State(), nullptr);
            EXPECT_EQ(m_mirrors[i]->State()->nHandCount, 0) << "every card of seat " << i + 1 << " was played";
            EXPECT_GT(player.m_nPlays, 0);
            EXPECT_EQ(player.m_nFailures, 0) << player.m_strLog;
            printf("player %zu: %d moves, %d of them plays\n", i + 1, player.m_nMoves, player.m_nPlays);
        }
    }

    void TearDown() override
    {
        for (auto& player : m_players)
            EXPECT_TRUE(player->Close(20000)) << "a window did not close";
        m_host.Stop();
    }

    static void TapAll(void* pContext, int nSeat, const BYTE* pBytes, size_t nBytes)
    {
        auto* pThis = static_cast<WholeGameTest*>(pContext);
        for (auto& mirror : pThis->m_mirrors)
            CTableMirror::Tap(mirror.get(), nSeat, pBytes, nBytes);
        // The table's notices of seat 1's trusteeship (status 1, kind word 0 off, else on, the
        // account name after the two words) as they leave the host.
        if (nSeat == 0 && nBytes > 16 && ReadLE32(pBytes) == MSG_TRUSTEE_CHANGE && ReadLE32(pBytes + 8) == 1 &&
            strncmp((const char*)pBytes + 16, Account(0).c_str(), nBytes - 16) == 0) {
            bool bOn = pBytes[12] != 0 || pBytes[13] != 0;
            InterlockedExchange(&pThis->m_nTrustee, bOn ? 1 : 0);
            if (!bOn)
                InterlockedExchange(&pThis->m_nReleaseSent, (LONG)GetTickCount());
        }
    }
    volatile LONG m_nReleaseSent = 0;
    volatile LONG m_nTrustee = 0;

    CBoardLibrary m_library;
    std::vector<std::unique_ptr<CTableMirror>> m_mirrors;
    tabletest::CHostThread m_host;
    std::vector<std::unique_ptr<QuonProcess>> m_quons;
    std::vector<std::unique_ptr<CMousePlayer>> m_players;
};

}  // namespace

TEST_F(WholeGameTest, APlayerPlaysAWholeGameInTheWindowWithTheMouse)
{
    Open(1);
    EXPECT_TRUE(PlayGame(300000)) << m_players[0]->m_strLog << m_players[0]->Describe();
    ExpectWholeGame();
}

TEST_F(WholeGameTest, ASeatLeftToTheTableByItsClockForAWholeGameComesBackInStep)
{
    // The table at a person's pace, quickened for the test: its seats take 250 ms a move, a card is
    // dealt every 100 ms, a closed trick lies 600 ms. The decisions the player leaves to the clock
    // take 4 s (the least the clock shows), those he makes 10 s: on a loaded machine he reads the
    // screen slowly, and a clock run out would hand his seat to the table again.
    m_host.m_dwBotDelay = 250;
    Open(1, "DealCardIntervalTime=100\nRoundTakeOutTime=600\nShowBottomCardTime=600\nShowResultTime=0\n"
            "WaitNotifyTime=0\nTakeOutTime=10\nShowWaitTime=4\nPickWaitTime=4\nPayTime=10\nPayBackTime=10\n"
            "BottomCardTime=10\nQuerySetJokerTime=4\nSetJokerTime=10\n");
    CMousePlayer& player = *m_players[0];
    CTableMirror& mirror = *m_mirrors[0];
    auto trustee = [&] { return m_nTrustee != 0; };
    // The player presses Start and then lets his clock run out: the seat goes to the table.
    player.m_bIdle = TRUE;
    ASSERT_TRUE(player.Press(ID_BTN_START, 30000));
    ASSERT_TRUE(WaitFor([&] { player.Step(); return trustee(); }, 120000)) << player.m_strLog;
    // The rest of this game and the whole next one are played for him.
    int nFirstGame = mirror.GamesOver() + 1;
    player.m_nUntilGames = nFirstGame + 1;
    ASSERT_TRUE(WaitFor([&] { player.Step(); return player.GameOver() != FALSE; }, 240000)) << player.m_strLog;
    EXPECT_TRUE(trustee()) << "the seat stayed with the table through the game";

    // He takes the seat back: the window shows it within 3 s of the table's answer.
    InterlockedExchange(&m_nReleaseSent, 0);
    ASSERT_TRUE(player.Press(ID_BTN_TRUSTPLAY, 20000));
    ASSERT_TRUE(WaitFor([&] { return m_nReleaseSent != 0; }, 20000)) << "the table never gave the seat back";
    ASSERT_TRUE(WaitFor([&] { return player.IsUsable(ID_BTN_TRUSTPLAY); }, 60000));
    DWORD dwLag = GetTickCount() - (DWORD)m_nReleaseSent;
    printf("the window showed the seat given back %lu ms after the table's answer\n", (unsigned long)dwLag);
    EXPECT_LT(dwLag, 3000u);
    EXPECT_FALSE(trustee());

    // The next deal is laid out and he plays the game himself: before every move the screen shows
    // the hand the table dealt him (the player's moves look for it).
    player.m_bIdle = FALSE;
    player.StartAgain();
    player.m_nUntilGames = nFirstGame + 2;
    EXPECT_TRUE(PlayGame(240000)) << player.m_strLog << player.Describe();
    EXPECT_TRUE(player.GameOver()) << player.m_strLog;
    EXPECT_GT(player.m_nPlays, 0);
    EXPECT_EQ(player.m_nFailures, 0) << player.m_strLog;
    // (A seat with the table at the game's end is made ready for the next game at once.)
    ExpectResultPanel(player, trustee() ? " (with the table again)" : " (the player's)");
    printf("player: the view after the game is saved as %s\n", player.SaveView().c_str());
}

TEST_F(WholeGameTest, TwoWindowsAtOneTableSeeEachOthersPlays)
{
    Open(2);
    // Whenever seat 2 is to play while seat 1's cards lie on the table, seat 2's window shows them:
    // more card faces above its hand than on the empty table before the game.
    int nEmpty = m_players[1]->TableCardPixels();
    int nChecked = 0, nSeen = 0;
    EXPECT_TRUE(PlayGame(300000, [&] {
        m_mirrors[1]->Drain();
        const BoardStateBlock* s = m_mirrors[1]->State();
        if (s == nullptr || s->nSchedule != kScheduleTakeOut || s->nActiveSeat != 1 || s->anTrickCount[0] <= 0)
            return;
        nChecked++;
        if (WaitFor([&] { return m_players[1]->TableCardPixels() > nEmpty + 1500; }, 3000))
            nSeen++;
    })) << m_players[0]->m_strLog << m_players[1]->m_strLog;
    ExpectWholeGame();
    printf("seat 2's window showed seat 1's cards on the table %d of %d times\n", nSeen, nChecked);
    EXPECT_GT(nChecked, 5);
    EXPECT_EQ(nSeen, nChecked) << "seat 2's window showed seat 1's play " << nSeen << " of " << nChecked << " times";
}

namespace {

// The chat control's children in a main window: its member list and its input line.
struct ChatPane
{
    HWND hControl = nullptr;
    HWND hMembers = nullptr;
    HWND hInput = nullptr;
};

ChatPane FindChatPane(HWND hMain)
{
    ChatPane pane;
    for (const ChildWindow& child : ListChildren(hMain)) {
        if (child.strClass == "QVChatExControl")
            pane.hControl = child.hWnd;
    }
    if (pane.hControl == nullptr)
        return pane;
    for (const ChildWindow& child : ListChildren(pane.hControl)) {
        if (lstrcmpiA(child.strClass.c_str(), "SysListView32") == 0)
            pane.hMembers = child.hWnd;
        else if (lstrcmpiA(child.strClass.c_str(), "Edit") == 0)
            pane.hInput = child.hWnd;
    }
    return pane;
}

// Pixels of the chat pane's lines (above the member list) in a colour: another player's lines are
// dark blue, the player's own black.
int CountLinePixels(const ChatPane& pane, bool bOther)
{
    RECT rcControl, rcMembers;
    GetWindowRect(pane.hControl, &rcControl);
    GetWindowRect(pane.hMembers, &rcMembers);
    RECT rc = {rcControl.left, rcControl.top, rcControl.right, rcMembers.top};
    Pixels pixels;
    if (rc.bottom <= rc.top || !CaptureScreen(rc, pixels))
        return 0;
    int nCount = 0;
    for (DWORD dw : pixels.words) {
        int r = (dw >> 16) & 0xFF, g = (dw >> 8) & 0xFF, b = dw & 0xFF;
        if (bOther ? (b >= 100 && r < 70 && g < 70) : (r < 60 && g < 60 && b < 60))
            nCount++;
    }
    return nCount;
}

}  // namespace

TEST_F(WholeGameTest, TwoWindowsAtOneTableTalkInTheChat)
{
    Open(2);
    ChatPane panes[2] = {FindChatPane(m_players[0]->m_hMain), FindChatPane(m_players[1]->m_hMain)};
    for (const ChatPane& pane : panes) {
        ASSERT_NE(pane.hMembers, nullptr);
        ASSERT_NE(pane.hInput, nullptr);
    }
    // Every player at the table is a member in both windows (two windows, two seats of the table).
    for (const ChatPane& pane : panes) {
        LRESULT nMembers = -1;
        EXPECT_TRUE(WaitFor([&] { return SendWithin(pane.hMembers, LVM_GETITEMCOUNT, 0, 0, &nMembers) && nMembers == 4; },
                            20000))
            << "members: " << nMembers;
    }
    EXPECT_EQ(CountLinePixels(panes[1], true), 0);
    EXPECT_EQ(CountLinePixels(panes[0], false), 0);

    // Seat 1 types a line: it shows in seat 2's pane as another's line and once in its own.
    ASSERT_TRUE(SendWithin(panes[0].hInput, WM_SETTEXT, 0, (LPARAM)"hello from seat one"));
    ASSERT_TRUE(SendWithin(panes[0].hInput, WM_KEYDOWN, VK_RETURN, 0));
    EXPECT_TRUE(WaitFor([&] { return CountLinePixels(panes[1], true) > 50; }, 10000))
        << "seat 2 shows no line of seat 1";
    EXPECT_TRUE(WaitFor([&] { return CountLinePixels(panes[0], false) > 50; }, 5000))
        << "seat 1 shows not its own line";
    EXPECT_EQ(CountLinePixels(panes[0], true), 0) << "the own line is not written as another's";
    char szInput[64] = "x";
    EXPECT_TRUE(SendWithin(panes[0].hInput, WM_GETTEXT, sizeof(szInput), (LPARAM)szInput));
    EXPECT_STREQ(szInput, "") << "the input line is emptied when sent";

    // Seat 2 types a Chinese line as the keyboard gives it (Unicode characters through the window's
    // own message loop): the input line holds it whole, and it reaches seat 1.
    int nBefore = CountLinePixels(panes[0], true);
    const WCHAR kTyped[] = {0x4F60, 0x597D, ' ', 'p', 'l', 'a', 'y', 'e', 'r', '2'};   // "你好 player2"
    for (WCHAR ch : kTyped)
        PostMessageW(panes[1].hInput, WM_CHAR, ch, 1);
    EXPECT_TRUE(WaitFor([&] {
        return SendWithin(panes[1].hInput, WM_GETTEXT, sizeof(szInput), (LPARAM)szInput) &&
               strcmp(szInput, "你好 player2") == 0;
    }, 5000)) << "the input line holds " << szInput;
    ASSERT_TRUE(SendWithin(panes[1].hInput, WM_KEYDOWN, VK_RETURN, 0));
    EXPECT_TRUE(WaitFor([&] { return CountLinePixels(panes[0], true) > nBefore + 50; }, 10000))
        << "seat 1 shows no line of seat 2";
}

namespace {

// The saved games (.Quonh) in the player's save folder, by name.
std::vector<std::string> SavedGames(const std::string& strFolder)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE hFind = FindFirstFileA((strFolder + "\\*.Quonh").c_str(), &found);
    if (hFind == INVALID_HANDLE_VALUE)
        return names;
    do
        names.push_back(found.cFileName);
    while (FindNextFileA(hFind, &found));
    FindClose(hFind);
    return names;
}

// The answers to the table's greeting box (560) that reached the table: request id and button.
struct GreetingAnswers
{
    volatile LONG nCount = 0;
    volatile LONG nRequestId = 0;
    volatile LONG nButton = 0;
    static void Tap(void* pContext, int, const CGameFrame& frame)
    {
        auto* pThis = static_cast<GreetingAnswers*>(pContext);
        MessageBoxAnswer answer;
        if (frame.GetId() != MSG_MESSAGE_BOX_ANSWER || !ParseMessageBoxAnswer(frame, answer))
            return;
        InterlockedExchange(&pThis->nRequestId, (LONG)answer.dwRequestId);
        InterlockedExchange(&pThis->nButton, (LONG)answer.dwButton);
        InterlockedIncrement(&pThis->nCount);
    }
};

}  // namespace

TEST_F(WholeGameTest, BoxesBeforeTheEnterReplyLeaveTheTableWholeAndTheGameIsRecorded)
{
    // The table greets the player with a box whose answer it awaits (560) and a question (564)
    // between his enter request and its reply: the window reads both in one piece of the stream
    // with the reply and the table's first messages.
    const DWORD kGreeting = 77;
    const char kQuestion[] = "开始前请阅读规则";
    GreetingAnswers answers;
    m_host.m_host.SetEntryGreeting({BuildMessageBox({kGreeting, MB_OK, 0, 0, "欢迎来到本地牌桌"}),
                                    BuildShowMessage({0, MB_YESNO, 0, kQuestion})});
    m_host.m_host.SetClientTap(GreetingAnswers::Tap, &answers);
    QuonUserSettings user;
    LoadUserSettings(GetDataFolder(), user);
    const std::string strSaved = (LPCSTR)user.strSavePath;
    ASSERT_FALSE(strSaved.empty());
    const std::vector<std::string> before = SavedGames(strSaved);
    Open(1);
    CMousePlayer& player = *m_players[0];
    DWORD dwProcessId = m_quons[0]->pi.dwProcessId;

    // Both boxes come up over the table and are answered by the mouse; the box's answer reaches the
    // table.
    std::vector<HWND> seen;
    std::string strSeen;
    bool bAsked = false;
    EXPECT_TRUE(WaitFor([&] {
        for (HWND hBox : Boxes(dwProcessId, player.m_hMain)) {
            if (std::find(seen.begin(), seen.end(), hBox) != seen.end())
                continue;
            seen.push_back(hBox);
            std::string strText = BoxTexts({hBox});
            strSeen += strText;
            bAsked = bAsked || strText.find(kQuestion) != std::string::npos;
            AnswerBox(hBox);
        }
        return bAsked && answers.nCount > 0;
    }, 60000)) << "boxes seen: " << strSeen << "; answers to the box: " << answers.nCount;
    EXPECT_EQ(answers.nCount, 1);
    EXPECT_EQ((DWORD)answers.nRequestId, kGreeting);
    EXPECT_EQ(answers.nButton, IDOK);

    // The table has its members: the chat pane lists the four players.
    ChatPane pane = FindChatPane(player.m_hMain);
    ASSERT_NE(pane.hMembers, nullptr);
    LRESULT nMembers = -1;
    EXPECT_TRUE(WaitFor([&] { return SendWithin(pane.hMembers, LVM_GETITEMCOUNT, 0, 0, &nMembers) && nMembers == 4; },
                        20000))
        << "members: " << nMembers;

    // The game is played by mouse from the cards the window shows, and recorded: saved, it is a
    // history file in the player's save folder.
    EXPECT_TRUE(PlayGame(300000)) << player.m_strLog << player.Describe();
    ExpectWholeGame();
    ASSERT_TRUE(player.Press(ID_BTN_SAVEGAME, 30000)) << player.Describe();
    std::vector<std::string> added;
    EXPECT_TRUE(WaitFor([&] {
        added.clear();
        for (const std::string& strName : SavedGames(strSaved))
            if (std::find(before.begin(), before.end(), strName) == before.end())
                added.push_back(strName);
        return !added.empty();
    }, 20000)) << "no saved game in " << strSaved << "; boxes: " << BoxTexts(Boxes(dwProcessId, player.m_hMain));
    for (const std::string& strName : added) {
        std::string strPath = strSaved + "\\" + strName;
        WIN32_FILE_ATTRIBUTE_DATA data = {};
        EXPECT_TRUE(GetFileAttributesExA(strPath.c_str(), GetFileExInfoStandard, &data) && data.nFileSizeLow > 0)
            << strPath;
        DeleteFileA(strPath.c_str());
    }
}

namespace {

// What the kernel says of a process's memory, in KiB: resident in all, resident in glibc's heap, in
// anonymous mappings (the Win32 heaps, DIB sections, thread stacks) and in mapped files.
struct ResidentMemory
{
    long nRss = 0;
    long nHeap = 0;
    long nAnonymous = 0;
    long nFiles = 0;
};

// The Unix process of the prefix's Quon.exe (this program runs in the same prefix); 0 for none.
int QuonUnixPid()
{
    const char* pszPrefix = getenv("WINEPREFIX");
    std::string strPrefix = std::string("WINEPREFIX=") + (pszPrefix != nullptr ? pszPrefix : "");
    DIR* pDir = opendir("/proc");
    if (pDir == nullptr)
        return 0;
    int nFound = 0;
    while (dirent* pEntry = readdir(pDir)) {
        int nPid = atoi(pEntry->d_name);
        if (nPid <= 0)
            continue;
        auto readAll = [nPid](const char* pszFile) {
            std::string strPath = "/proc/" + std::to_string(nPid) + "/" + pszFile, strText;
            if (FILE* pFile = fopen(strPath.c_str(), "rb")) {
                char buffer[4096];
                size_t n;
                while ((n = fread(buffer, 1, sizeof(buffer), pFile)) > 0)
                    strText.append(buffer, n);
                fclose(pFile);
            }
            std::replace(strText.begin(), strText.end(), '\0', '\n');
            return "\n" + strText + "\n";
        };
        if (readAll("cmdline").find("Quon.exe") != std::string::npos &&
            readAll("environ").find("\n" + strPrefix + "\n") != std::string::npos) {
            nFound = nPid;
            break;
        }
    }
    closedir(pDir);
    return nFound;
}

// Sums the resident sizes of /proc/PID/smaps by the kind of mapping.
BOOL ReadResidentMemory(int nPid, ResidentMemory& memory)
{
    std::string strPath = "/proc/" + std::to_string(nPid) + "/smaps";
    FILE* pFile = fopen(strPath.c_str(), "r");
    if (pFile == nullptr)
        return FALSE;
    memory = {};
    char szLine[1024];
    std::string strName;
    while (fgets(szLine, sizeof(szLine), pFile) != nullptr) {
        unsigned long lStart = 0, lEnd = 0;
        char szPerms[8] = "";
        unsigned long lOffset = 0, lInode = 0;
        char szDev[16] = "";
        char szName[512] = "";
        if (sscanf(szLine, "%lx-%lx %7s %lx %15s %lu %511[^\n]", &lStart, &lEnd, szPerms, &lOffset, szDev, &lInode,
                   szName) >= 6) {
            strName = lInode != 0 ? std::string("file") : std::string(szName);
            continue;
        }
        long nKiB = 0;
        if (sscanf(szLine, "Rss: %ld kB", &nKiB) != 1)
            continue;
        memory.nRss += nKiB;
        if (strName == "[heap]")
            memory.nHeap += nKiB;
        else if (strName == "file")
            memory.nFiles += nKiB;
        else
            memory.nAnonymous += nKiB;
    }
    fclose(pFile);
    return TRUE;
}

// Copies /proc/PID/smaps into a file for a comparison of runs (which mappings differ).
void KeepMemoryMap(int nPid, const std::string& strTarget)
{
    FILE* pIn = fopen(("/proc/" + std::to_string(nPid) + "/smaps").c_str(), "rb");
    FILE* pOut = fopen(strTarget.c_str(), "wb");
    if (pIn != nullptr && pOut != nullptr) {
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof(buffer), pIn)) > 0)
            fwrite(buffer, 1, n, pOut);
    }
    if (pIn != nullptr)
        fclose(pIn);
    if (pOut != nullptr)
        fclose(pOut);
}

}  // namespace

// A measure, not a check: the player plays game after game with the mouse at a quick table and
// the window's resident memory is read at rest, a few seconds after each result (before Start),
// after the games listed in QUON_REST_GAMES (default 1 2 5 10 20 40), and the view is kept (the deal
// is fixed: the views of two builds compare); with QUON_REST_MAPS (a folder) the process's memory map
// at each measure too. Run by scripts/restmemory.sh.
TEST_F(WholeGameTest, DISABLED_ResidentMemoryAtRestGameAfterGame)
{
    std::vector<int> marks;
    const char* pszMarks = getenv("QUON_REST_GAMES");
    for (const char* p = pszMarks != nullptr ? pszMarks : "1 2 5 10 20 40"; *p != '\0';) {
        char* pEnd = nullptr;
        long n = strtol(p, &pEnd, 10);
        if (pEnd == p)
            break;
        if (n > 0)
            marks.push_back((int)n);
        p = pEnd;
    }
    ASSERT_FALSE(marks.empty());
    Open(1);
    CMousePlayer& player = *m_players[0];
    int nPid = QuonUnixPid();
    ASSERT_NE(nPid, 0) << "no Quon.exe of this prefix among the processes";
    auto report = [&](int nGames) {
        Sleep(4000);
        ResidentMemory memory;
        ASSERT_TRUE(ReadResidentMemory(nPid, memory));
        if (const char* pszMaps = getenv("QUON_REST_MAPS"); pszMaps != nullptr && *pszMaps != '\0')
            KeepMemoryMap(nPid, std::string(pszMaps) + "/smaps-" + std::to_string(nGames) + ".txt");
        printf("rest after %2d games: resident %6.1f MiB (heap %5.1f, anonymous %5.1f, files %5.1f), the view %s\n",
               nGames, memory.nRss / 1024.0, memory.nHeap / 1024.0, memory.nAnonymous / 1024.0, memory.nFiles / 1024.0,
               player.SaveView().c_str());
        fflush(stdout);
    };
    ASSERT_TRUE(WaitFor([&] { return player.IsUsable(ID_BTN_START); }, 60000));
    report(0);
    for (int nGame = 1; nGame <= marks.back(); nGame++) {
        player.m_nUntilGames = nGame;
        player.StartAgain();
        ASSERT_TRUE(PlayGame(300000)) << player.m_strLog << player.Describe();
        ASSERT_TRUE(WaitFor([&] { return CountResultPanelPixels(player.m_hView) >= 20000; }, 60000));
        if (std::find(marks.begin(), marks.end(), nGame) != marks.end())
            report(nGame);
        player.m_strLog.clear();
    }
}
