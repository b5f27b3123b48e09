/*
 * Drives the exit dialog from one countdown object: OnInitDialog starts it together with a window
 * timer, and each tick then either refreshes the number shown or ends the dialog with IDCANCEL.
 */
#include "ExitDlg.h"

#include "QuonDialogsRes.h"

namespace {

const char kSkinSection[] = "QVDLG_exit";

}  // namespace

BEGIN_MESSAGE_MAP(CExitDlg, CQVDialog)
    ON_WM_TIMER()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CExitDlg::CExitDlg(int nSeconds, CWnd* pParent)
    : CQVDialog(IDD_QUON_EXIT, pParent), m_nSeconds(nSeconds > 0 ? nSeconds : DEFAULT_SECONDS)
{
    SetSkinName("exit");
}

BOOL CExitDlg::OnInitDialog()
{
    CQVDialog::OnInitDialog();
    m_btnOK.SetSkin(IDOK, kSkinSection, "IDCTRUSTEXIT", this, 0, 0, TRUE, FALSE);
    m_btnCancel.SetSkin(IDCANCEL, kSkinSection, "IDCANCEL", this, 0, 0, TRUE, FALSE);
    SendMessage(WM_QVDLG_NOTIFY, 2);
    // WM_NEXTDLGCTL moves the default-button state along with the focus, which a bare SetFocus
    // would not.
    if (CWnd* pCancel = GetDlgItem(IDCANCEL))
        SendMessage(WM_NEXTDLGCTL, (WPARAM)pCancel->GetSafeHwnd(), TRUE);
    if (m_pParentWnd != nullptr && m_pParentWnd->GetSafeHwnd() != nullptr)
        CenterWindow(m_pParentWnd);
    m_countdown.Start(m_nSeconds);
    ShowSeconds();
    SetTimer(TIMER_COUNTDOWN, CCountdown::kTickMs, nullptr);
    // FALSE keeps the focus just set; TRUE would let Windows apply its own initial focus.
    return FALSE;
}

void CExitDlg::ShowSeconds()
{
    CString strSeconds;
    strSeconds.Format("%d", m_countdown.SecondsLeft());
    CString strShown;
    GetDlgItemText(IDC_EXIT_SECONDS, strShown);
    // Ticks that leave the number unchanged set no text, so the control is not repainted for them.
    if (strShown != strSeconds)
        SetDlgItemText(IDC_EXIT_SECONDS, strSeconds);
}

void CExitDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != TIMER_COUNTDOWN) {
        CQVDialog::OnTimer(nIDEvent);
        return;
    }
    if (m_countdown.HasEnded()) {
        m_countdown.Stop();
        KillTimer(TIMER_COUNTDOWN);
        EndDialog(IDCANCEL);
        return;
    }
    ShowSeconds();
}

void CExitDlg::OnDestroy()
{
    KillTimer(TIMER_COUNTDOWN);
    CQVDialog::OnDestroy();
}
