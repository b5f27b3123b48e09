// The game boxes on real windows: a question outlives a notice, a notice takes neither activation
// nor the keys, a click on the table as a notice goes is taken at once, a box after which the
// program ends waits for its OK, the count-downs read the clock, and a player's command during a
// game message runs after it.
#include <afxwin.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Countdown.h"
#include "DialogTestTheme.h"
#include "GameBoxes.h"
#include "MsgBoxDlg.h"
#include "QuonGTest.h"
#include "TestPaths.h"
#include "TestWindow.h"
#include "ThemePaths.h"

namespace {

DWORD g_dwNow = 0;
DWORD FakeClock() { return g_dwNow; }

// The visible program box of this thread other than hNot, or null.
struct FindArgs
{
    HWND hNot;
    HWND hFound;
};
BOOL CALLBACK FindBoxProc(HWND hWnd, LPARAM lParam)
{
    FindArgs* pArgs = reinterpret_cast<FindArgs*>(lParam);
    if (hWnd != pArgs->hNot && ::IsWindowVisible(hWnd) && ::GetDlgItem(hWnd, IDC_QV_MSGBOX_TEXT) != nullptr) {
        pArgs->hFound = hWnd;
        return FALSE;
    }
    return TRUE;
}
HWND FindBox(HWND hNot)
{
    FindArgs args = {hNot, nullptr};
    ::EnumThreadWindows(::GetCurrentThreadId(), FindBoxProc, reinterpret_cast<LPARAM>(&args));
    return args.hFound;
}

void ClickButton(HWND hBox, int nId)
{
    ::PostMessageA(hBox, WM_COMMAND, MAKEWPARAM(nId, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(hBox, nId)));
}

// A step machine run by a thread timer inside a box's modal loop; it gives up (and ends the loop
// with a quit) after kMaxSteps.
struct Driver
{
    static constexpr int kMaxSteps = 1000;  // 10 ms apart: far beyond any step's need
    std::function<bool(int nStep)> step;     // true: done
    int nStep = 0;
    int nCalls = 0;
    bool bGaveUp = false;
};
Driver* g_pDriver = nullptr;
void CALLBACK DriveTimer(HWND, UINT, UINT_PTR nTimer, DWORD)
{
    if (g_pDriver == nullptr)
        return;
    if (++g_pDriver->nCalls > Driver::kMaxSteps) {
        g_pDriver->bGaveUp = true;
        ::KillTimer(nullptr, nTimer);
        ::PostQuitMessage(0);
        return;
    }
    if (g_pDriver->step(g_pDriver->nStep))
        g_pDriver->nStep++;
}

// Runs show (a modal call) while the driver takes its steps from a thread timer; show's result.
template <class Show>
auto DriveWhile(Driver& driver, Show show)
{
    g_pDriver = &driver;
    UINT_PTR nTimer = ::SetTimer(nullptr, 0, 10, DriveTimer);
    auto result = show();
    ::KillTimer(nullptr, nTimer);
    g_pDriver = nullptr;
    return result;
}

// A window that records what it was sent.
std::vector<UINT> g_tableSeen;
LRESULT CALLBACK TableProc(HWND hWnd, UINT nMessage, WPARAM wParam, LPARAM lParam)
{
    if (nMessage == WM_LBUTTONDOWN || nMessage == WM_PAINT)
        g_tableSeen.push_back(nMessage);
    return ::DefWindowProcA(hWnd, nMessage, wParam, lParam);
}
bool TableSaw(UINT nMessage)
{
    return std::find(g_tableSeen.begin(), g_tableSeen.end(), nMessage) != g_tableSeen.end();
}

class GameBoxesTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        quontest::UseTestSkin("gameboxes", {{"QVDLG_MsgBox", "IDOK", "btn.bmp"}});
    }
    void SetUp() override
    {
        AfxSetCurrentThread(&m_thread);
        m_pFrame = new CFrameWnd;
        ASSERT_TRUE(m_pFrame->Create(nullptr, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 640, 480)));
        m_thread.m_pMainWnd = m_pFrame;
        m_hTable = quontest::CreateTestWindow("GameBoxesTable", TableProc, "", WS_CHILD | WS_VISIBLE, 640, 440,
                                              m_pFrame->m_hWnd);
        ASSERT_NE(m_hTable, nullptr);
        ::SetForegroundWindow(m_pFrame->m_hWnd);
        ::SetActiveWindow(m_pFrame->m_hWnd);
        g_tableSeen.clear();
        g_dwNow = 100000;
    }
    void TearDown() override
    {
        CloseNoticeBox();
        SetCountdownClock(nullptr);
        g_pDriver = nullptr;
        m_pFrame->DestroyWindow();  // the frame deletes itself
        m_thread.m_pMainWnd = nullptr;
        AfxSetCurrentThread(nullptr);
        theThemeSettings.bThemedBox = FALSE;
        MSG msg;
        for (int n = 0; n < 1000 && ::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); n++)
            ::DispatchMessageA(&msg);
    }
    // Runs the thread's own loop (its pre-translation included) until nothing waits (a bounded
    // number of messages: what the test's windows get is a handful).
    void PumpThread()
    {
        MSG msg;
        for (int n = 0; n < 1000 && ::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE) && msg.message != WM_QUIT; n++)
            m_thread.PumpMessage();
    }

    CWinThread m_thread;
    CFrameWnd* m_pFrame = nullptr;
    HWND m_hTable = nullptr;
};

TEST_F(GameBoxesTest, AQuestionAskedUnderANoticeOutlivesItAndReturnsItsAnswer)
{
    for (BOOL bThemed : {FALSE, TRUE}) {
        SCOPED_TRACE(bThemed);
        theThemeSettings.bThemedBox = bThemed;
        ASSERT_EQ(ShowNotice("您已进入托管状态", MB_ICONINFORMATION), IDOK);
        HWND hNotice = GetNoticeBox();
        ASSERT_NE(hNotice, nullptr);
        HWND hBox = nullptr, hOwner = nullptr;
        bool bAfterNotice = false;
        Driver driver;
        driver.step = [&](int nStep) {
            if (nStep == 0) {
                hBox = FindBox(hNotice);
                if (hBox == nullptr)
                    return false;
                hOwner = ::GetWindow(hBox, GW_OWNER);
                CloseNoticeBox();  // the notice goes while the question is up
                return true;
            }
            bAfterNotice = ::IsWindow(hBox) && ::IsWindowVisible(hBox);
            if (!bAfterNotice) {
                ::PostQuitMessage(0);  // the loop would run on without its window
                return true;
            }
            ClickButton(hBox, IDC_QV_MSGBOX_BUTTON1);
            return true;
        };
        int nAnswer = DriveWhile(driver, [&] { return AppMessageBox("与服务器的连接已断开。", MB_YESNO, 0); });
        MSG msg;
        ::PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
        EXPECT_FALSE(driver.bGaveUp);
        EXPECT_EQ(hOwner, m_pFrame->m_hWnd);
        EXPECT_TRUE(bAfterNotice);
        EXPECT_EQ(nAnswer, IDYES);
        EXPECT_EQ(GetNoticeBox(), nullptr);
    }
}

TEST_F(GameBoxesTest, ANoticeTakesNeitherActivationNorTheKeyboardFocus)
{
    HWND hEdit = ::CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 0, 450, 300, 20,
                                   m_pFrame->m_hWnd, nullptr, nullptr, nullptr);
    ASSERT_NE(hEdit, nullptr);
    ::SetFocus(hEdit);
    ASSERT_EQ(::GetFocus(), hEdit);
    for (BOOL bThemed : {FALSE, TRUE}) {
        SCOPED_TRACE(bThemed);
        theThemeSettings.bThemedBox = bThemed;
        ::SetWindowTextA(hEdit, "");
        ShowNotice("出牌张数与首家不同", MB_OK);
        HWND hNotice = GetNoticeBox();
        ASSERT_NE(hNotice, nullptr);
        PumpThread();
        EXPECT_EQ(::GetWindow(hNotice, GW_OWNER), m_pFrame->m_hWnd);
        EXPECT_NE(::GetWindowLongA(hNotice, GWL_EXSTYLE) & WS_EX_NOACTIVATE, 0);
        EXPECT_EQ(::GetActiveWindow(), m_pFrame->m_hWnd);
        EXPECT_EQ(::GetFocus(), hEdit);
        // The player types on: letters, Enter and Space go to the chat line, the notice stays.
        for (UINT nKey : {(UINT)'A', (UINT)VK_RETURN, (UINT)VK_SPACE, (UINT)'B'}) {
            INPUT in[2] = {};
            in[0].type = in[1].type = INPUT_KEYBOARD;
            in[0].ki.wVk = in[1].ki.wVk = (WORD)nKey;
            in[1].ki.dwFlags = KEYEVENTF_KEYUP;
            ::SendInput(2, in, sizeof(INPUT));
            PumpThread();
        }
        char szTyped[32] = "";
        ::GetWindowTextA(hEdit, szTyped, sizeof(szTyped));
        EXPECT_STREQ(szTyped, "a b");
        EXPECT_EQ(GetNoticeBox(), hNotice);
        EXPECT_EQ(::GetFocus(), hEdit);
        CloseNoticeBox();
    }
}

TEST_F(GameBoxesTest, AClickOnTheTableAsANoticeGoesIsTakenAtOnce)
{
    SetCountdownClock(FakeClock);
    for (bool bClicked : {true, false}) {
        SCOPED_TRACE(bClicked);
        ShowNotice("您已进入托管状态", MB_OK);
        HWND hNotice = GetNoticeBox();
        ASSERT_NE(hNotice, nullptr);
        RECT rc;
        ::GetWindowRect(hNotice, &rc);
        POINT pt = {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
        if (bClicked) {
            ::SendMessageA(hNotice, WM_COMMAND, MAKEWPARAM(IDC_QV_MSGBOX_BUTTON1, BN_CLICKED),
                           reinterpret_cast<LPARAM>(::GetDlgItem(hNotice, IDC_QV_MSGBOX_BUTTON1)));
        } else {
            g_dwNow += kNoticeSeconds * 1000;
            ::SendMessageA(hNotice, WM_TIMER, 1, 0);
        }
        ASSERT_EQ(GetNoticeBox(), nullptr);
        // The card under the notice's place, clicked right after the notice went.
        ::ScreenToClient(m_hTable, &pt);
        g_tableSeen.clear();
        ::PostMessageA(m_hTable, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
        PumpThread();
        EXPECT_TRUE(TableSaw(WM_LBUTTONDOWN));
    }

    // What is dropped: a press at the box's place made before the box went.
    RECT rcBox = {100, 100, 300, 200};
    AfxRememberClosedBox(rcBox, 5000);
    POINT ptBox = {150, 150};
    ::ScreenToClient(m_hTable, &ptBox);
    MSG early = {m_hTable, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(ptBox.x, ptBox.y), 4990, {150, 150}};
    EXPECT_TRUE(AfxIsClickForClosedBox(&early));
    MSG later = early;
    later.time = 5010;
    EXPECT_FALSE(AfxIsClickForClosedBox(&later));
    AfxForgetClosedBox();
}

TEST_F(GameBoxesTest, ABoxAfterWhichTheProgramEndsWaitsForItsOk)
{
    SetCountdownClock(FakeClock);
    for (bool bEnds : {true, false}) {
        SCOPED_TRACE(bEnds);
        int nSecondsShown = -1;
        bool bUpAfterTime = false;
        HWND hBox = nullptr;
        Driver driver;
        driver.step = [&](int nStep) {
            if (nStep == 0) {
                hBox = FindBox(nullptr);
                if (hBox == nullptr)
                    return false;
                CPlainMsgBoxDlg* pBox = dynamic_cast<CPlainMsgBoxDlg*>(CWnd::FromHandlePermanent(hBox));
                nSecondsShown = pBox != nullptr ? pBox->GetSecondsLeft() : -1;
                // Well past the notice time; the box's next tick finds the deadline gone.
                g_dwNow += (kNoticeSeconds + 1) * 1000;
                ::SendMessageA(hBox, WM_TIMER, 1, 0);
                bUpAfterTime = ::IsWindow(hBox) && ::IsWindowVisible(hBox);
                return true;
            }
            if (nStep == 1 && bUpAfterTime)
                ClickButton(hBox, IDC_QV_MSGBOX_BUTTON1);
            return true;
        };
        int nAnswer = DriveWhile(driver, [&] { return SkinMessageBox("与服务器的连接已断开。", MB_ICONEXCLAMATION | (bEnds ? MB_QV_ENDS_PROGRAM : 0), 0); });
        EXPECT_FALSE(driver.bGaveUp);
        EXPECT_EQ(nAnswer, IDOK);
        // No count-down for the box that ends the program; every other information box counts ten.
        EXPECT_EQ(nSecondsShown, bEnds ? 0 : (int)kNoticeSeconds);
        EXPECT_EQ(bUpAfterTime, bEnds);
    }
}

TEST(Countdown, TheNumberShownFollowsTheClockNotTheTicks)
{
    SetCountdownClock(FakeClock);
    g_dwNow = 0xFFFFF000u;  // the tick count wraps during the count-down
    CCountdown countdown;
    EXPECT_EQ(countdown.SecondsLeft(), 0);
    EXPECT_FALSE(countdown.HasEnded());
    countdown.Start(10);
    const struct { DWORD dwElapsed; int nShown; bool bEnded; } rows[] = {
        {0, 10, false}, {1, 10, false}, {999, 10, false}, {1000, 9, false}, {1001, 9, false},
        {3500, 7, false},  // a timer 2.5 s late: the number jumps, it does not lag
        {8999, 2, false}, {9000, 1, false}, {9999, 1, false}, {10000, 0, true}, {13000, 0, true},
    };
    DWORD dwStart = g_dwNow;
    for (const auto& row : rows) {
        g_dwNow = dwStart + row.dwElapsed;
        EXPECT_EQ(countdown.SecondsLeft(), row.nShown) << row.dwElapsed;
        EXPECT_EQ(countdown.HasEnded(), row.bEnded) << row.dwElapsed;
    }
    countdown.Stop();
    EXPECT_FALSE(countdown.HasEnded());
    SetCountdownClock(nullptr);
}

TEST_F(GameBoxesTest, ANoticeShowsTheSecondsLeftByTheClockAndEndsAtItsDeadline)
{
    SetCountdownClock(FakeClock);
    for (BOOL bThemed : {FALSE, TRUE}) {
        SCOPED_TRACE(bThemed);
        theThemeSettings.bThemedBox = bThemed;
        DWORD dwStart = g_dwNow;
        ShowNotice("出牌张数与首家不同", MB_OK);
        HWND hBox = GetNoticeBox();
        ASSERT_NE(hBox, nullptr);
        const struct { DWORD dwElapsed; const char* pszShown; } rows[] = {
            {0, "10"}, {400, "10"}, {1000, "9"}, {3700, "7"}, {9000, "1"}, {9999, "1"}, {10000, nullptr},
        };
        for (const auto& row : rows) {
            g_dwNow = dwStart + row.dwElapsed;
            ::SendMessageA(hBox, WM_TIMER, 1, 0);  // one tick, however late
            if (row.pszShown == nullptr) {
                EXPECT_EQ(GetNoticeBox(), nullptr);
                break;
            }
            char sz[16] = "";
            ::GetDlgItemTextA(hBox, IDC_QV_MSGBOX_COUNTDOWN, sz, sizeof(sz));
            EXPECT_STREQ(sz, row.pszShown) << row.dwElapsed;
        }
        CloseNoticeBox();
    }
}

TEST_F(GameBoxesTest, ANoticeThatReplacesOneStillUpRenewsItsWindowWhichNoWindowManagerHolds)
{
    // A burst of notices, the last in the first one's last second: one window shows the newest text
    // and counts down afresh. It has no caption, system menu or sizing frame, so the X11 driver hands
    // it to no window manager (hiding or destroying such a window waits for one up to 2 s).
    SetCountdownClock(FakeClock);
    for (BOOL bThemed : {FALSE, TRUE}) {
        SCOPED_TRACE(bThemed);
        theThemeSettings.bThemedBox = bThemed;
        ShowNotice("出牌张数与首家不同", MB_OK);
        HWND hBox = GetNoticeBox();
        ASSERT_NE(hBox, nullptr);
        LONG nStyle = ::GetWindowLongA(hBox, GWL_STYLE);
        EXPECT_NE(nStyle & WS_CAPTION, WS_CAPTION);
        EXPECT_EQ(nStyle & (WS_SYSMENU | WS_THICKFRAME), 0);
        for (int n = 0; n < 50; n++) {
            g_dwNow += 9500;
            ::SendMessageA(hBox, WM_TIMER, 1, 0);
            ASSERT_EQ(GetNoticeBox(), hBox) << n;
            std::string strText = "您已进入托管状态 " + std::to_string(n);
            ShowNotice(strText.c_str(), MB_OK);
            EXPECT_EQ(GetNoticeBox(), hBox) << n;
            char sz[64] = "";
            ::GetDlgItemTextA(hBox, IDC_QV_MSGBOX_TEXT, sz, sizeof(sz));
            EXPECT_EQ(strText, sz);
            ::SendMessageA(hBox, WM_TIMER, 1, 0);
            ::GetDlgItemTextA(hBox, IDC_QV_MSGBOX_COUNTDOWN, sz, sizeof(sz));
            EXPECT_STREQ(sz, "10");
        }
        CloseNoticeBox();
    }
    SetCountdownClock(nullptr);
}

TEST_F(GameBoxesTest, APlayersCommandDuringAGameMessageRunsAfterItFromTheLoop)
{
    bool bRan = false;
    bool bRanInHandling = true;
    int nModalBefore = GetModalLoopsInGameMessage();
    {
        CGameMessageScope handling;
        EXPECT_TRUE(IsGameMessageHandled());
        // Asked for during the trick's pause: the About box, say (a modal loop).
        RunAfterGameMessage([&] {
            bRan = true;
            bRanInHandling = IsGameMessageHandled();
            Driver driver;
            driver.step = [&](int) {
                HWND hBox = FindBox(nullptr);
                if (hBox != nullptr)
                    ClickButton(hBox, IDC_QV_MSGBOX_BUTTON1);
                return hBox != nullptr;
            };
            DriveWhile(driver, [&] { return AppMessageBox("关于", MB_OK, 0); });
        });
        EXPECT_FALSE(bRan);
        EXPECT_EQ(GetCommandsAfterGameMessage(), 1u);
        // The pause goes on drawing the table; the command waits.
        ::InvalidateRect(m_hTable, nullptr, FALSE);
        PumpWait(50, nullptr, m_hTable, 10000);
        EXPECT_TRUE(TableSaw(WM_PAINT));
        EXPECT_FALSE(bRan);
        {
            CGameMessageScope nested;  // a message handled inside the pause
        }
        PumpWait(20, nullptr, m_hTable, 10000);
        EXPECT_FALSE(bRan);
    }
    // Not from the scope's end (that may be inside the socket's notification): from the loop.
    EXPECT_FALSE(bRan);
    DWORD dwStart = ::GetTickCount();
    while (!bRan && ::GetTickCount() - dwStart < 10000) {
        PumpThread();
        ::Sleep(1);
    }
    EXPECT_TRUE(bRan);
    EXPECT_FALSE(bRanInHandling);
    EXPECT_EQ(GetCommandsAfterGameMessage(), 0u);
    EXPECT_EQ(GetModalLoopsInGameMessage(), nModalBefore);

    // With no game message handled the command runs at once.
    bool bAtOnce = false;
    RunAfterGameMessage([&] { bAtOnce = true; });
    EXPECT_TRUE(bAtOnce);

    // The one door: a box or a dialog asked for inside a game message's handling opens no modal
    // loop there. The information box answers OK and is shown after the handling, the dialog's
    // result comes by its callback, and a caller that needs the answer at once is refused.
    bool bLoopInHandling = false;
    int nShown = 0;
    Driver driver;
    driver.step = [&](int) {
        HWND hBox = FindBox(nullptr);
        if (hBox == nullptr)
            return false;
        bLoopInHandling = bLoopInHandling || IsGameMessageHandled();
        nShown++;
        ClickButton(hBox, IDC_QV_MSGBOX_BUTTON1);
        return true;
    };
    int nBox = 0, nDialog = 0, nNow = 0, nDialogAnswer = 0;
    DriveWhile(driver, [&] {
        CGameMessageScope handling;
        nBox = SkinMessageBox("您已进入托管状态", MB_OK, 0);
        CWnd* pFrame = m_pFrame;
        nDialog = RunModal(
            [pFrame] {
                CPlainMsgBoxDlg box(pFrame, "关于", MB_OK, 0);
                return (int)box.DoModal();
            },
            [&](int nResult) { nDialogAnswer = nResult; });
        nNow = RunModalNow([] { return IDOK; });
        return 0;
    });
    EXPECT_FALSE(bLoopInHandling);
    EXPECT_EQ(nBox, IDOK);
    EXPECT_EQ(nDialog, kModalDeferred);
    EXPECT_EQ(nNow, kModalDeferred);
    EXPECT_EQ(GetModalLoopsInGameMessage(), nModalBefore + 3);
    // Both are shown from the thread's loop once the handling has ended, in their order.
    DriveWhile(driver, [&] {
        DWORD dwWait = ::GetTickCount();
        while (nDialogAnswer == 0 && !driver.bGaveUp && ::GetTickCount() - dwWait < 20000) {
            PumpThread();
            ::Sleep(1);
        }
        return 0;
    });
    EXPECT_FALSE(bLoopInHandling);
    EXPECT_EQ(nShown, 2);
    EXPECT_EQ(nDialogAnswer, IDOK);
    EXPECT_EQ(GetCommandsAfterGameMessage(), 0u);
}

}  // namespace
