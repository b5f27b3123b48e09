// The exit dialog's count-down, read from the clock: it shows the seconds left rounded up (10 down
// to 1, never 0) whenever a tick comes, and cancels once the time has passed, however few ticks came.
#include "Countdown.h"
#include "ExitDlg.h"
#include "QuonDialogsRes.h"
#include "DialogTestTheme.h"
#include "QuonGTest.h"

#include <string>
#include <vector>

namespace {

DWORD g_dwNow = 0;
DWORD TestClock() { return g_dwNow; }

// Ticks that arrive at the given times after the dialog came up, then an optional command.
class CTickedExitDlg : public CExitDlg
{
public:
    CTickedExitDlg(int nSeconds, std::vector<DWORD> ticks, UINT nThen)
        : CExitDlg(nSeconds), m_ticks(std::move(ticks)), m_nThen(nThen) {}
    int m_nStart = -1;
    std::vector<std::string> m_shown;
    CString m_strShownAtOk;

protected:
    BOOL OnInitDialog() override
    {
        m_dwStart = g_dwNow;
        BOOL b = CExitDlg::OnInitDialog();
        m_nStart = GetSecondsLeft();
        PostMessage(WM_APP);
        return b;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message != WM_APP)
            return CExitDlg::WindowProc(message, wParam, lParam);
        for (DWORD dwElapsed : m_ticks) {
            g_dwNow = m_dwStart + dwElapsed;
            SendMessage(WM_TIMER, TIMER_COUNTDOWN);
            CString str;
            GetDlgItemText(IDC_EXIT_SECONDS, str);
            m_shown.push_back(m_bInModalLoop && !m_bExitModal ? (LPCSTR)str : "ended");
        }
        if (m_nThen != 0)
            PostMessage(WM_COMMAND, m_nThen);
        return 0;
    }
    void OnOK() override
    {
        GetDlgItemText(IDC_EXIT_SECONDS, m_strShownAtOk);
        CExitDlg::OnOK();
    }

private:
    std::vector<DWORD> m_ticks;
    UINT m_nThen;
    DWORD m_dwStart = 0;
};

TEST(ExitDlg, CountsTenSecondsByTheClockAndCancelsWhenTheyHavePassed)
{
    quontest::UseDialogTestTheme("exitdlg");
    SetCountdownClock(TestClock);
    {
        // Ticks on time: 10 ... 1, never 0; OK in the last second still ends it.
        CTickedExitDlg dlg(0, {1000, 2000, 8000, 9000, 9999}, IDOK);
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.m_nStart, 10);
        EXPECT_EQ(dlg.m_shown, (std::vector<std::string>{"9", "8", "2", "1", "1"}));
        EXPECT_STREQ(dlg.m_strShownAtOk, "1");
    }
    {
        // Late and few ticks: the number jumps to what is left; the first tick past the deadline ends it.
        CTickedExitDlg dlg(-3, {2500, 9100, 10000}, 0);
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_EQ(dlg.m_shown, (std::vector<std::string>{"8", "1", "ended"}));
        EXPECT_EQ(dlg.GetSecondsLeft(), 0);
    }
    {
        CTickedExitDlg dlg(3, {999, 1000}, IDOK);
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.m_nStart, 3);
        EXPECT_EQ(dlg.m_shown, (std::vector<std::string>{"3", "2"}));
    }
    SetCountdownClock(nullptr);
}

}  // namespace
