// CSuitDlg. See SuitDlg.h.
#include "SuitDlg.h"

#include "GameCanvas.h"
#include "LogFile.h"
#include "WindowHelpers.h"

namespace {

struct SuitButton
{
    int nId;
    LPCSTR pszSkin;
    LPCSTR pszTip;
    int x, y;
    int nSuit;
};

// Left to right on screen, 27 pixels apart; the last number is the suit that GetSuit returns, from
// 3 for spades down to 0 for diamonds.
const SuitButton kSuitButtons[4] = {
    {IDC_SUIT_SPADE, "IDB_BTN_SPADE", "黑桃", 39, 63, 3},
    {IDC_SUIT_HEART, "IDB_BTN_HEART", "红桃", 66, 63, 2},
    {IDC_SUIT_CLUB, "IDB_BTN_CLUB", "草花", 93, 63, 1},
    {IDC_SUIT_DIAMOND, "IDB_BTN_DIAMOND", "方块", 120, 63, 0},
};

const UINT_PTR kCountTimer = 1;

}  // namespace

BEGIN_MESSAGE_MAP(CSuitDlg, CQVDialog)
    ON_WM_TIMER()
    ON_WM_DESTROY()
    ON_WM_PAINT()
END_MESSAGE_MAP()

CSuitDlg::CSuitDlg(CWnd* pParent) : CQVDialog(IDD, pParent)
{
    SetSkinName("MainColor");
}

// The -1 for an id that is no suit button serves OnCommand as a test and GetSuit as its answer
// when m_nSelected matches none of the four.
int CSuitDlg::SuitOfButton(int nId)
{
    for (const SuitButton& b : kSuitButtons) {
        if (b.nId == nId)
            return b.nSuit;
    }
    return -1;
}

int CSuitDlg::GetSuit() const
{
    return SuitOfButton(m_nSelected);
}

BOOL CSuitDlg::OnInitDialog()
{
    CQVDialog::OnInitDialog();
    m_btnOK.LoadDialogSkin(this, IDOK, GetSkinSection(), "IDOK", 0, 0, TRUE);
    m_btnCancel.LoadDialogSkin(this, IDCANCEL, GetSkinSection(), "IDCANCEL", 0, 0, TRUE);
    if (m_tooltip.Create(this))
        m_tooltip.Activate(TRUE);
    for (int i = 0; i < 4; i++) {
        const SuitButton& b = kSuitButtons[i];
        CQVBitmapButton2& button = m_aButtons[i];
        // The table's shaped five-frame strips; without its picture a suit button is a plain button
        // with its name.
        BOOL bCreated = button.Create(b.pszTip, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(b.x, b.y, b.x + 24, b.y + 24),
                                      this, b.nId);
        // An owner-drawn button without its skin would have no picture to draw, so it is destroyed
        // and made again as a standard push button under the same id; its clicks then arrive
        // alike.
        if (bCreated && !button.SetSkin(b.nId, "respic", b.pszSkin, this, 0, 0, FALSE, TRUE)) {
            button.DestroyWindow();
            bCreated = button.Create(b.pszTip, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(b.x, b.y, b.x + 26, b.y + 24),
                                     this, b.nId);
        } else if (bCreated) {
            // The 24 by 24 given at creation is provisional; the picture's frame decides the size.
            SIZE size = button.GetFrameSize();
            button.SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        if (!bCreated) {
            theLog.WriteLine("[CSuitDlg::OnInitDialog] suit button %d was not created", b.nId);
            continue;
        }
        if (m_tooltip.GetSafeHwnd() != nullptr)
            m_tooltip.AddTool(&button, b.pszTip);
    }
    char szFolder[MAX_PATH] = "";
    GetModuleDir(szFolder);
    char szPath[MAX_PATH] = "";
    // The picture is optional: DrawSuitPicture checks for a loaded one.
    if (ThemePicturePath(szFolder, 8026, szPath) && GetFileAttributesA(szPath) != INVALID_FILE_ATTRIBUTES)
        m_picture.LoadFromFile(szPath);
    // Started before ShowCount so that the first text already comes from the running countdown.
    m_countdown.Start(kCountDown);
    ShowCount();
    SetTimer(kCountTimer, CCountdown::kTickMs, nullptr);
    SendMessage(WM_QVDLG_NOTIFY, 2);
    CWnd* pCancel = GetDlgItem(IDCANCEL);
    if (pCancel != nullptr)
        SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(pCancel->GetSafeHwnd()), TRUE);
    return FALSE;
}

void CSuitDlg::ShowCount()
{
    CString str;
    str.Format("%d", m_countdown.SecondsLeft());
    CString strShown;
    GetDlgItemText(IDC_SUIT_SECONDS, strShown);
    // Writing only a changed text spares a repaint when a tick falls in the same second.
    if (strShown != str)
        SetDlgItemText(IDC_SUIT_SECONDS, str);
}

void CSuitDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kCountTimer) {
        CQVDialog::OnTimer(nIDEvent);
        return;
    }
    if (m_countdown.HasEnded()) {
        m_countdown.Stop();
        // The timer goes first so that no further tick ends the dialog twice; running out of time
        // counts as Cancel.
        KillTimer(kCountTimer);
        EndDialog(IDCANCEL);
        return;
    }
    ShowCount();
}

BOOL CSuitDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    int nId = LOWORD(wParam);
    if (SuitOfButton(nId) >= 0) {
        m_nSelected = nId;
        for (const SuitButton& b : kSuitButtons) {
            if (b.nId == nId)
                SetDlgItemText(IDC_SUIT_NAME, b.pszTip);
        }
        // Handled here and not passed on: a click only records the choice and shows its name, and
        // the dialog stays open.
        return TRUE;
    }
    return CQVDialog::OnCommand(wParam, lParam);
}

BOOL CSuitDlg::PreTranslateMessage(MSG* pMsg)
{
    // The tooltip must see the mouse messages before the base class, which may consume them.
    if (m_tooltip.GetSafeHwnd() != nullptr)
        m_tooltip.RelayEvent(pMsg);
    return CQVDialog::PreTranslateMessage(pMsg);
}

void CSuitDlg::DrawSuitPicture(CDC* pDC)
{
    if (m_picture.GetSafeHandle() != nullptr)
        m_picture.Draw(pDC, 26, 58);
}

void CSuitDlg::OnAfterSkinPaint(CDC* pDC)
{
    DrawSuitPicture(pDC);
}

void CSuitDlg::OnPaint()
{
    if (IsSkinned()) {
        CQVDialog::OnPaint();
        return;
    }
    // Created only on this path: its constructor calls BeginPaint, which would clear the update
    // region before the base class could paint.
    CPaintDC dc(this);
    DrawSuitPicture(&dc);
}

void CSuitDlg::OnDestroy()
{
    // Covers closing by OK or Cancel, when the timer is still running.
    KillTimer(kCountTimer);
    CQVDialog::OnDestroy();
}
