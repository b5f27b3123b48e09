// A whole game played in Quon.exe with the mouse: the table host of the test with the player's
// seat and three seats played by the rules library, Quon.exe started with a launch record for seat 1,
// and a test player that looks at the window (its buttons, the hand's cards on the screen) and moves
// only by mouse messages. What the seat holds and may play it learns as the window does, from the
// messages the table sends the seat.
#include "TableFixture.h"  // WinSock first

#include "HandReader.h"
#include "SampleTable.h"
#include "TableIds.h"
#include "TableMirror.h"
#include "WindowProbe.h"

#include <stdio.h>

#include <algorithm>
#include <map>
#include <string>

#include "QuonGTest.h"

using namespace e2e;

namespace {

const char kAccount[] = "player1";
constexpr DWORD kFirstUserID = 1001;  // the table host's first player

struct QuonProcess
{
    PROCESS_INFORMATION pi = {};
    BOOL Start(UINT nPort)
    {
        std::string strFolder = quontest::ProgramFolder();
        char szCommand[1024];
        snprintf(szCommand, sizeof(szCommand),
                 "\"%s\\Quon.exe.so\" 1 %s 玩家1 quon 1 本地牌桌 127.0.0.1 %u local 127.0.0.1 0 - 0",
                 strFolder.c_str(), kAccount, nPort);
        STARTUPINFOA si = {};
        si.cb = sizeof(si);
        return CreateProcessA(nullptr, szCommand, nullptr, nullptr, FALSE, 0, nullptr, strFolder.c_str(), &si, &pi);
    }
    BOOL Running() const { return pi.hProcess != nullptr && WaitForSingleObject(pi.hProcess, 0) == WAIT_TIMEOUT; }
    ~QuonProcess()
    {
        if (Running())
            TerminateProcess(pi.hProcess, 1);
        if (pi.hProcess != nullptr) {
            CloseHandle(pi.hProcess);
            CloseHandle(pi.hThread);
        }
    }
};

class CMousePlayer
{
public:
    CMousePlayer(CTableMirror& mirror, const QuonProcess& quon) : m_mirror(mirror), m_quon(quon) {}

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

    // Plays until the seat has seen the game over; FALSE when it gets stuck.
    BOOL PlayGame(DWORD dwMs)
    {
        DWORD dwStart = GetTickCount();
        while (GetTickCount() - dwStart < dwMs) {
            Pump(100);
            m_mirror.Drain();
            if (m_mirror.GamesOver() > 0)
                return TRUE;
            AnswerBoxes();
            if (m_nFailures > 8)
                return FALSE;
            const BoardStateBlock* s = m_mirror.State();
            if (s == nullptr)
                continue;
            if (!m_bStarted && Usable(ID_BTN_START)) {
                Note("Start");
                ClickWindow(Button(ID_BTN_START));
                m_bStarted = TRUE;
                continue;
            }
            if (s->nActiveSeat != 0)
                continue;
            switch (s->nSchedule) {
            case kScheduleTakeOut:
                if (Shown(ID_BTN_TAKEOUT))
                    Move(m_mirror.ChoosePlay(), ID_BTN_TAKEOUT, "play");
                break;
            case kSchedulePay:
                if (s->nPayPlayer == 0 && Shown(ID_BTN_PAY))
                    Move(m_mirror.ChoosePay(s->nPayCardCount), ID_BTN_PAY, "pay");
                break;
            case kSchedulePayBack:
                if (s->nPayBackPlayer == 0 && Shown(ID_BTN_PAY_BACK))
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
        }
        return FALSE;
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
    int m_nPlays = 0;
    int m_nMoves = 0;
    int m_nFailures = 0;
    std::string m_strLog;

private:
    void Note(const std::string& str)
    {
        m_strLog += str + "\n";
        printf("player: %s\n", str.c_str());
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

    // Clicks the cards in the hand, then the stage's button; waits until the table took the move.
    void Move(const std::vector<int>& cards, int nButton, const char* pszWhat)
    {
        std::vector<int> hand = m_mirror.HandInViewOrder();
        HandGeometry geometry;
        if (cards.empty() || !WaitFor([&] { return ReadHand(m_hView, (int)hand.size(), geometry); }, 5000)) {
            Note(std::string(pszWhat) + ": no hand of " + std::to_string(hand.size()) + " cards on the screen");
            m_nFailures++;
            Pump(500);
            return;
        }
        std::string strCards;
        for (int nCard : cards) {
            auto it = std::find(hand.begin(), hand.end(), nCard);
            if (it == hand.end())
                continue;
            ClickClient(m_hView, geometry.CardPoint((int)(it - hand.begin())));
            strCards += std::to_string(nCard) + " ";
            Pump(60);
        }
        if (!WaitFor([&] { return Usable(nButton); }, 3000)) {
            Note(std::string(pszWhat) + ": the button stays disabled after clicking " + strCards);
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
        int nPhase = s->nSchedule, nHand = s->nHandCount;
        return WaitFor([&] {
            m_mirror.Drain();
            AnswerBoxes();
            const BoardStateBlock* now = m_mirror.State();
            return m_mirror.GamesOver() > 0 || now->nActiveSeat != 0 || now->nSchedule != nPhase ||
                   now->nHandCount != nHand;
        }, 8000);
    }

    CTableMirror& m_mirror;
    const QuonProcess& m_quon;
    BOOL m_bStarted = FALSE;
};

}  // namespace

TEST(WholeGameTest, APlayerPlaysAWholeGameInTheWindowWithTheMouse)
{
    CBoardLibrary library;
    ASSERT_TRUE(library.Load(quontest::ProgramFolder().c_str()));
    CTableMirror mirror(library, 0, kFirstUserID, kAccount);
    tabletest::CHostThread host;
    host.m_host.SetSeatTap(CTableMirror::Tap, &mirror);
    // A fixed deal, and the table's waits short enough for a test.
    ASSERT_TRUE(host.Start(quontest::ScratchFolder("table"), 1,
                           std::string(tabletest::kZeroWaits) + CSampleTable::FixedDealSettings()));

    QuonProcess quon;
    ASSERT_TRUE(quon.Start(host.m_host.GetPort()));
    CMousePlayer player(mirror, quon);
    ASSERT_TRUE(player.FindWindows(60000)) << "Quon.exe shows no table view";

    EXPECT_TRUE(player.PlayGame(300000)) << player.m_strLog;
    EXPECT_EQ(mirror.GamesOver(), 1);
    EXPECT_TRUE(WaitFor([&] { return host.m_host.GetGamesOver() >= 1; }, 10000));
    ASSERT_NE(mirror.State(), nullptr);
    EXPECT_EQ(mirror.State()->nHandCount, 0) << "every card of the hand was played";
    EXPECT_GT(player.m_nPlays, 0);
    EXPECT_EQ(player.m_nFailures, 0) << player.m_strLog;
    printf("player: %d moves, %d of them plays\n", player.m_nMoves, player.m_nPlays);

    EXPECT_TRUE(player.Close(20000)) << "the window did not close";
    host.Stop();
}
