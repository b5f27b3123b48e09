/*
 * Runs a modeless wait window whose template, control ids, image and progress mode come from theme
 * values kept in file-level variables. Create has to succeed before Show does anything; the
 * creation it starts reaches OnInitDialog, which fills the controls from the stored strings. Show
 * stores its arguments, lays the window out around them and starts the timer whose ticks move the
 * bar. Hide stops that timer but keeps the window for the next Show, and the cancel button ends in
 * Hide as well.
 */
#include "ODWaitDlg.h"

#include <cstdlib>

#include "LogFile.h"
#include "ODCtrl.h"

namespace {

const UINT_PTR kTimerProgress = 1000;
const char kTemplateError[] = "对话框资源错误";

int s_nImageId = 0;
int s_nTextId = 0;
int s_nDialogId = 0;
int s_nButtonId = 2;
int s_nProgressId = 0;
CString s_strImage;
int s_nMode = 0;

}  // namespace

BEGIN_MESSAGE_MAP(CODWaitDlg, CODDialog)
    ON_WM_TIMER()
END_MESSAGE_MAP()

void CODWaitDlg::LoadThemeSettings()
{
    s_nImageId = ODCtrlGetThemeInt("ODWaitDlg", "ImageID", s_nImageId);
    s_nTextId = ODCtrlGetThemeInt("ODWaitDlg", "TextID", s_nTextId);
    s_nDialogId = ODCtrlGetThemeInt("ODWaitDlg", "DialogID", s_nDialogId);
    s_nButtonId = ODCtrlGetThemeInt("ODWaitDlg", "BtnID", s_nButtonId);
    s_nProgressId = ODCtrlGetThemeInt("ODWaitDlg", "ProgressID", s_nProgressId);
    char szSpec[128] = "";
    ODCtrlGetThemeString("ODWaitDlg", "Image", s_strImage, szSpec, sizeof(szSpec));
    s_strImage = szSpec;
    s_nMode = ODCtrlGetThemeInt("ODWaitDlg", "Mode", s_nMode);
}

// Copies the theme values, so a later LoadThemeSettings reaches an existing dialog only through
// ApplyTheme, which renews mode and image but leaves the control ids as they were taken here.
CODWaitDlg::CODWaitDlg()
    : m_strButton("取消"), m_bCaption(TRUE), m_bCentre(TRUE), m_nInterval(0), m_bCancelled(FALSE),
      m_pParentWnd(nullptr), m_nImageId(s_nImageId), m_nTextId(s_nTextId), m_nDialogId(s_nDialogId),
      m_nButtonId(s_nButtonId), m_nProgressId(s_nProgressId), m_strImage(s_strImage), m_nMode(s_nMode),
      m_bImageSet(FALSE), m_bModeSet(FALSE)
{
}

// Destroys the window while the control members still exist; they are gone by the time the base
// destructor runs.
CODWaitDlg::~CODWaitDlg()
{
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL CODWaitDlg::Create(CWnd* pParent, BOOL bCaption, LPCSTR pszTitle)
{
    if (pszTitle)
        m_strCaption = pszTitle;
    m_bCaption = bCaption;
    m_pParentWnd = pParent;
    if (m_nDialogId == 0) {
        AfxMessageBox(kTemplateError);
        return FALSE;
    }
    void* pTemplate = ODCtrlLoadDialogTemplate(m_nDialogId);
    if (!pTemplate) {
        theLog.WriteLine("[CODWaitDlg::Create] dialog template %d not found", m_nDialogId);
        return FALSE;
    }
    // OnInitDialog runs inside this call, so the caption flag and title must be stored before it.
    BOOL bOk = CreateIndirect((LPCDLGTEMPLATEA)pTemplate, pParent);
    free(pTemplate);
    return bOk;
}

void CODWaitDlg::DoDataExchange(CDataExchange* pDX)
{
    CODDialog::DoDataExchange(pDX);
    // Attaches the members to the template's controls, so these ids must belong to the template
    // that m_nDialogId names.
    DDX_Control(pDX, m_nImageId, m_image);
    DDX_Control(pDX, m_nTextId, m_text);
    DDX_Control(pDX, m_nProgressId, m_progress);
    DDX_Control(pDX, m_nButtonId, m_button);
}

BOOL CODWaitDlg::OnInitDialog()
{
    if (m_bCaption)
        ModifyStyle(0, WS_CAPTION);
    else
        ModifyStyle(WS_CAPTION, WS_BORDER);
    if (!CODDialog::OnInitDialog())
        return FALSE;
    m_button.SetWindowText(m_strButton);
    ODCtrlLoadThemeImageSpec(m_strImage, &m_image.GetBkImage());
    m_image.SetBkImage(m_strImage);
    m_image.SetBkMode(ODSTATIC_BK_IMAGE);
    m_progress.SetPrgMode(1);
    m_progress.SetRange32(0, 100);
    m_progress.SetPos(0);
    m_progress.SetText("Waiting...");
    m_progress.ModifyProgressStyle(0, 0x300);
    m_progress.SetStep(m_nMode == 1 ? -1 : 1);
    if (!m_strCaption.IsEmpty())
        SetWindowText(m_strCaption);
    return TRUE;
}

void CODWaitDlg::ApplyTheme()
{
    CODDialog::ApplyTheme();
    // A mode chosen through SetMode outlives a theme change.
    if (!m_bModeSet)
        m_nMode = s_nMode;
    if (!m_bImageSet) {
        m_strImage = s_strImage;
        if (m_image.GetSafeHwnd()) {
            m_image.GetBkImage().StopAnimation();
            m_image.SetBkImage(m_strImage);
            m_image.GetBkImage().SetInterval(300);
            m_image.GetBkImage().Animate();
        }
    }
}

int CODWaitDlg::SetMode(int nMode)
{
    int nOld = m_nMode;
    m_nMode = nMode;
    m_bModeSet = TRUE;
    if (nOld != nMode && GetSafeHwnd())
        Invalidate();
    return nOld;
}

// Measures image and text, widens the window for button, bar and title, then stacks the rows with
// 10-pixel gaps. A 32x32 image with a 100x16 text, no button and no bar gives W = 32 + 100 + 30 =
// 162 (more if the title needs it), the text at x 52 and y 10 + 16 / 2 = 18, and a client height
// of 52.
void CODWaitDlg::Layout()
{
    m_image.SetBorderWidth(0);
    m_text.SetBorderWidth(0);
    m_text.SetBkMode(ODSTATIC_BK_TRANSPARENT);
    m_text.SetMarkup(m_strText);
    SIZE szImage = {0, 0}, szText = {0, 0};
    m_image.SizeToContent(&szImage, FALSE);
    m_text.SizeToContent(&szText, TRUE);
    if (m_image.GetBkImage().IsEmpty())
        szImage.cx = szImage.cy = 0;
    CRect rcButton, rcProgress;
    m_button.GetWindowRect(&rcButton);
    m_progress.GetClientRect(&rcProgress);
    const BOOL bProgress = m_nInterval != 0;
    const BOOL bButton = !m_strButton.IsEmpty();

    int W = szImage.cx + szText.cx + 20 + 10;
    if (bButton)
        W = std::max<int>(W, rcButton.Width() + 20);
    if (bProgress)
        W = std::max<int>(W, rcProgress.Width() + 20);
    CClientDC dc(this);
    W = std::max<int>(W, GetMinTitleWidth(&dc));
    const int nContent = std::max<int>(szImage.cy, szText.cy);
    m_image.SetWindowPos(nullptr, 10, 10, szImage.cx, szImage.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    int yText = szImage.cy > szText.cy ? 10 + (szImage.cy - szText.cy) / 2 : 10;
    m_text.SetWindowPos(nullptr, szImage.cx + 20, yText, szText.cx, szText.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    int y = 10 + nContent + 10;
    if (bProgress) {
        m_progress.SetWindowPos(nullptr, 10, y, W - 20, rcProgress.Height(), SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        y += rcProgress.Height() + 10;
    } else {
        m_progress.ShowWindow(SW_HIDE);
    }
    if (bButton) {
        m_button.SetWindowText(m_strButton);
        m_button.SetWindowPos(nullptr, (W - rcButton.Width()) / 2, y, rcButton.Width(), rcButton.Height(),
                              SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        y += rcButton.Height() + 10;
    } else {
        m_button.ShowWindow(SW_HIDE);
    }
    // SetWindowPos takes the outer size, so the frame's share, window size minus client size, is
    // added.
    CRect rcWindow, rcClient;
    GetWindowRect(&rcWindow);
    GetClientRect(&rcClient);
    SetWindowPos(nullptr, 0, 0, W + rcWindow.Width() - rcClient.Width(), y + rcWindow.Height() - rcClient.Height(),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// A null argument keeps the text, label or title of the call before, while an empty label hides
// the button and an interval of 0 hides the progress bar.
void CODWaitDlg::Show(LPCSTR pszText, LPCSTR pszButtonText, UINT nInterval, LPCSTR pszTitle)
{
    if (!GetSafeHwnd())
        return;
    if (pszText)
        m_strText = pszText;
    if (pszButtonText)
        m_strButton = pszButtonText;
    if (pszTitle) {
        m_strCaption = pszTitle;
        SetWindowText(m_strCaption);
    }
    m_bCancelled = FALSE;
    // Layout reads the interval to decide on the bar, and CenterWindow below needs the size that
    // Layout sets.
    m_nInterval = nInterval;
    Layout();
    if (nInterval != 0)
        SetTimer(kTimerProgress, nInterval, nullptr);
    CenterWindow(GetDesktopWindow());
    ShowWindow(SW_SHOW);
    UpdateWindow();
    if (m_button.IsWindowVisible())
        m_button.SetFocus();
}

void CODWaitDlg::Hide()
{
    if (!GetSafeHwnd())
        return;
    ShowWindow(SW_HIDE);
    KillTimer(kTimerProgress);
}

void CODWaitDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kTimerProgress) {
        CODDialog::OnTimer(nIDEvent);
        return;
    }
    // The end is tested before the step is made. With the range 0 to 100, mode 0 at 100 is put
    // back to 0 and stepped to 1; mode 1 at 0, with the step of -1 from OnInitDialog, jumps to 100
    // and then 99. Other modes reverse the step at either end.
    int nLower, nUpper;
    m_progress.GetRange(nLower, nUpper);
    const int nPos = m_progress.GetPos();
    if (m_nMode == 0) {
        if (nPos >= nUpper)
            m_progress.SetPos(nLower);
    } else if (m_nMode == 1) {
        if (nPos <= nLower)
            m_progress.SetPos(nUpper);
    } else {
        if (nPos >= nUpper)
            m_progress.SetStep(-1);
        else if (nPos <= nLower)
            m_progress.SetStep(1);
    }
    m_progress.StepIt();
}

BOOL CODWaitDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == m_nButtonId) {
        m_bCancelled = TRUE;
        // The parent may be gone by now, hence the window test; posting lets the dialog hide
        // without waiting for the parent's handler.
        if (m_pParentWnd && ::IsWindow(m_pParentWnd->GetSafeHwnd()))
            m_pParentWnd->PostMessage(WM_ODWAIT_CANCEL, 0, 0);
        Hide();
        return TRUE;
    }
    return CODDialog::OnCommand(wParam, lParam);
}
