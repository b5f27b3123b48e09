// The exit dialog's count-down: 0 counts from 10, each tick shows what is left, the tick after 0
// cancels.
#include "ExitDlg.h"
#include "QuonDialogsRes.h"
#include "DialogTestTheme.h"
#include "QuonGTest.h"

namespace {

class CTickedExitDlg : public CExitDlg
{
public:
    CTickedExitDlg(int nSeconds, int nTicks, UINT nThen) : CExitDlg(nSeconds), m_nTicks(nTicks), m_nThen(nThen) {}
    int m_nStart = -1;
    CString m_strShown;

protected:
    BOOL OnInitDialog() override
    {
        BOOL b = CExitDlg::OnInitDialog();
        m_nStart = GetSecondsLeft();
        for (int i = 0; i < m_nTicks; i++)
            PostMessage(WM_TIMER, TIMER_COUNTDOWN);
        if (m_nThen != 0)
            PostMessage(WM_COMMAND, m_nThen);
        return b;
    }
    void OnOK() override
    {
        GetDlgItemText(IDC_EXIT_SECONDS, m_strShown);
        CExitDlg::OnOK();
    }

private:
    int m_nTicks;
    UINT m_nThen;
};

TEST(ExitDlg, CountsDownFromTenAndCancelsAfterZero)
{
    quontest::UseDialogTestTheme("exitdlg");
    {
        CTickedExitDlg dlg(0, 10, IDOK);  // ten ticks leave 0 shown; OK still ends it
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.m_nStart, 10);
        EXPECT_STREQ(dlg.m_strShown, "0");
    }
    {
        CTickedExitDlg dlg(-3, 11, 0);  // the eleventh tick ends it
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_EQ(dlg.GetSecondsLeft(), 0);
    }
    {
        CTickedExitDlg dlg(3, 2, IDOK);
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.m_nStart, 3);
        EXPECT_STREQ(dlg.m_strShown, "1");
    }
}

}  // namespace
