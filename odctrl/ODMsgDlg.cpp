/*
 * Shows a modal message box whose dialog template, control ids, icon pictures and button texts
 * come from theme settings. LoadThemeSettings fills the module's statics, and each box copies them
 * in its constructor, so a later reload does not change a box already built. The constructor then
 * chooses the buttons and loads the template, DoModal refuses to run without one, and OnInitDialog
 * arranges the window around its content. A box ends through a button's stored result, a cancel or
 * the count-down.
 */
#include "ODMsgDlg.h"

#include <cstdlib>
#include <cstring>

#include "LogFile.h"
#include "ODCtrl.h"
#include "ODSplitString.h"

namespace {

const UINT_PTR kTimerCountDown = 1001;
const char kTemplateError[] = "对话框资源错误";

int s_nImageId = 0;
int s_nTextId = 0;
int s_nDialogId = 0;
// Control ids by button position. What a button returns comes from m_nResults, so an id need not
// match the result of its button.
int s_nButtonIds[4] = {1, 2, 6, 7};
// MB_ICONWARNING, MB_ICONINFORMATION, MB_ICONQUESTION, MB_ICONSTOP.
const char* const kIconKeys[4] = {"MB_ICONWARNING", "MB_ICONINFORMATION", "MB_ICONQUESTION", "MB_ICONSTOP"};
CString s_strIcons[4];
// Indexed by the MB_ type 0-5.
const char* const kTypeKeys[6] = {"MB_OK", "MB_OKCANCEL", "MB_ABORTRETRYIGNORE", "MB_YESNOCANCEL", "MB_YESNO",
                                  "MB_RETRYCANCEL"};
CString s_strTypeTexts[6];

CString ReadString(LPCSTR pszKey, const CString& strDefault)
{
    char szValue[128] = "";
    ODCtrlGetThemeString("ODMsgDlg", pszKey, strDefault, szValue, sizeof(szValue));
    return szValue;
}

}  // namespace

BEGIN_MESSAGE_MAP(CODMsgDlg, CODDialog)
    ON_WM_TIMER()
END_MESSAGE_MAP()

int ODMessageBox(LPCSTR pszText, LPCSTR pszCaption, UINT nType, int nSeconds, BOOL bMoving, CWnd* pParent)
{
    CODMsgDlg dialog(pszText, pszCaption, nType, nSeconds, bMoving, pParent);
    return (int)dialog.DoModal();
}

void CODMsgDlg::LoadThemeSettings()
{
    // Each read passes the present value as its default, here and in the loops below, so a theme
    // without the key has the earlier value to fall back on.
    s_nImageId = ODCtrlGetThemeInt("ODMsgDlg", "ImageID", s_nImageId);
    s_nTextId = ODCtrlGetThemeInt("ODMsgDlg", "TextID", s_nTextId);
    s_nDialogId = ODCtrlGetThemeInt("ODMsgDlg", "DialogID", s_nDialogId);
    const char* const kButtonKeys[4] = {"Btn1ID", "Btn2ID", "Btn3ID", "Btn4ID"};
    for (int i = 0; i < 4; ++i)
        s_nButtonIds[i] = ODCtrlGetThemeInt("ODMsgDlg", kButtonKeys[i], s_nButtonIds[i]);
    for (int i = 0; i < 4; ++i)
        s_strIcons[i] = ReadString(kIconKeys[i], s_strIcons[i]);
    for (int i = 0; i < 6; ++i)
        s_strTypeTexts[i] = ReadString(kTypeKeys[i], s_strTypeTexts[i]);
}

CODMsgDlg::CODMsgDlg(LPCSTR pszText, LPCSTR pszCaption, UINT nType, int nSeconds, BOOL bMoving, CWnd* pParent)
    : m_nButtonCount(1), m_nResults{IDOK, 0, 0, 0}, m_strCaption(pszCaption ? pszCaption : ""),
      m_strText(pszText ? pszText : ""), m_nType(nType), m_nSeconds(nSeconds),
      m_bMoving(bMoving), m_pParentWnd(pParent), m_pTemplate(nullptr), m_nImageId(s_nImageId), m_nTextId(s_nTextId),
      m_nDialogId(s_nDialogId)
{
    for (int i = 0; i < 4; ++i) {
        m_nButtonIds[i] = s_nButtonIds[i];
        m_strIcons[i] = s_strIcons[i];
    }
    for (int i = 0; i < 6; ++i)
        m_strTypeTexts[i] = s_strTypeTexts[i];
    // Needs m_nType and the copied m_strTypeTexts, so it must come after the loops.
    ChooseButtons();
    if (m_nDialogId != 0) {
        m_pTemplate = ODCtrlLoadDialogTemplate(m_nDialogId);
        // InitModalIndirect keeps the pointer and makes no copy, so the template memory has to
        // live until DoModal has returned; the destructor frees it.
        if (m_pTemplate)
            InitModalIndirect((LPCDLGTEMPLATEA)m_pTemplate, pParent);
        else
            theLog.WriteLine("[CODMsgDlg] dialog template %d not found", m_nDialogId);
    }
}

CODMsgDlg::~CODMsgDlg()
{
    free(m_pTemplate);
}

// Takes texts, results and count from the built-in set of the MB_ type, then lets the theme's
// comma-separated texts replace the texts and the count. The results stay those of the built-in
// set, so theme texts must keep its order: for MB_YESNO, "A,B" makes A return IDYES and B return
// IDNO.
void CODMsgDlg::ChooseButtons()
{
    struct ButtonSet
    {
        int nCount;
        const char* apszTexts[3];
        int anResults[3];
    };
    static const ButtonSet kSets[6] = {
        {1, {"确定"}, {IDOK}},
        {2, {"确定", "取消"}, {IDOK, IDCANCEL}},
        {3, {"放弃", "重试", "忽略"}, {IDABORT, IDRETRY, IDIGNORE}},
        {3, {"是", "否", "取消"}, {IDYES, IDNO, IDCANCEL}},
        {2, {"是", "否"}, {IDYES, IDNO}},
        {2, {"重试", "取消"}, {IDRETRY, IDCANCEL}},
    };
    // The low four bits hold the button type, and 6 or more falls back to the MB_OK set. MB_YESNO
    // with MB_ICONQUESTION is 0x24 and gives 4.
    UINT nKind = m_nType & 0x0F;
    if (nKind > 5)
        nKind = 0;
    const ButtonSet& set = kSets[nKind];
    m_nButtonCount = set.nCount;
    for (int i = 0; i < 4; ++i) {
        m_strButtons[i] = i < set.nCount ? set.apszTexts[i] : "";
        m_nResults[i] = i < set.nCount ? set.anResults[i] : 0;
    }
    const CString& strTheme = m_strTypeTexts[nKind];
    if (strTheme.IsEmpty())
        return;
    char aszFields[4][16] = {};
    int nFields = ODSplitString(',', strTheme, 4, 16, aszFields[0], aszFields[1], aszFields[2], aszFields[3]);
    if (nFields < 1)
        return;
    // Keeps the loop within the four buffers and four buttons, whatever count the split reports.
    if (nFields > 4)
        nFields = 4;
    m_nButtonCount = nFields;
    for (int i = 0; i < nFields; ++i) {
        CString strField = aszFields[i];
        strField.Trim();
        m_strButtons[i] = strField;
    }
}

INT_PTR CODMsgDlg::DoModal()
{
    // The -1 is also the result of a count-down that ran out, so a caller cannot tell the two
    // apart by the result alone.
    if (m_nDialogId == 0 || !m_pTemplate) {
        AfxMessageBox(kTemplateError);
        return -1;
    }
    return CODDialog::DoModal();
}

CString CODMsgDlg::SetButtonText(int nIndex, LPCSTR pszText)
{
    if (nIndex < 0 || nIndex >= 4)
        return CString();
    CString strOld = m_strButtons[nIndex];
    m_strButtons[nIndex] = pszText ? pszText : "";
    // Before the dialog exists the text is just stored; OnInitDialog puts it on the button.
    if (m_buttons[nIndex].GetSafeHwnd())
        m_buttons[nIndex].SetWindowText(m_strButtons[nIndex]);
    return strOld;
}

CString CODMsgDlg::GetButtonText(int nIndex) const
{
    return nIndex >= 0 && nIndex < 4 ? m_strButtons[nIndex] : CString();
}

// Attaches the members to the template's controls. DDX_Control fails on a missing control, so the
// template must hold all four buttons even for a box that shows one.
void CODMsgDlg::DoDataExchange(CDataExchange* pDX)
{
    CODDialog::DoDataExchange(pDX);
    DDX_Control(pDX, m_nImageId, m_image);
    DDX_Control(pDX, m_nTextId, m_text);
    for (int i = 0; i < 4; ++i)
        DDX_Control(pDX, m_nButtonIds[i], m_buttons[i]);
}

void CODMsgDlg::UpdateTitle()
{
    CString strTitle;
    if (m_nSeconds > 0)
        strTitle.Format("%d %s", m_countdown.SecondsLeft(), (LPCSTR)m_strCaption);
    else
        strTitle = m_strCaption;
    CString strShown;
    GetWindowText(strShown);
    if (strShown != strTitle)
        SetWindowText(strTitle);
}

BOOL CODMsgDlg::OnInitDialog()
{
    if (!CODDialog::OnInitDialog())
        return FALSE;
    int nSum = 0, nButtonHeight = 0;
    for (int i = 0; i < 4; ++i) {
        if (i < m_nButtonCount) {
            m_buttons[i].SetWindowText(m_strButtons[i]);
            CRect rc;
            m_buttons[i].GetWindowRect(&rc);
            // Each button counts with a 10-pixel gap: two buttons of 75 pixels give nSum 170.
            nSum += rc.Width() + 10;
            nButtonHeight = std::max<int>(nButtonHeight, rc.Height());
        } else {
            m_buttons[i].ShowWindow(SW_HIDE);
            m_buttons[i].EnableWindow(FALSE);
        }
    }
    int nFocus = 0;
    // MB_DEFBUTTON2 to MB_DEFBUTTON4 are 0x100 to 0x300. A default beyond the shown buttons falls
    // back to the first, so the focus does not land on a hidden one.
    if ((m_nType & 0x300) == 0x300)
        nFocus = 3;
    else if ((m_nType & 0x300) == 0x200)
        nFocus = 2;
    else if ((m_nType & 0x300) == 0x100)
        nFocus = 1;
    if (nFocus >= m_nButtonCount)
        nFocus = 0;
    m_buttons[nFocus].SetFocus();

    int nIcon = 0;
    switch (m_nType & 0xF0) {
    case MB_ICONINFORMATION:
        nIcon = 1;
        break;
    case MB_ICONQUESTION:
        nIcon = 2;
        break;
    case MB_ICONSTOP:
        nIcon = 3;
        break;
    // MB_ICONWARNING lands here, as does a type without icon bits.
    default:
        nIcon = 0;
        break;
    }
    if (m_nType & MB_SETFOREGROUND)
        SetForegroundWindow();
    if (m_strCaption.IsEmpty())
        m_strCaption = AfxGetAppName() ? AfxGetAppName() : "";
    // The count-down starts before UpdateTitle, which shows the seconds left.
    if (m_nSeconds > 0) {
        m_countdown.Start(m_nSeconds);
        SetTimer(kTimerCountDown, CCountdown::kTickMs, nullptr);
    }
    UpdateTitle();

    m_image.SetWindowText("");
    m_image.SetBorderWidth(0);
    m_image.SetBkImage(m_strIcons[nIcon]);
    m_image.SetBkMode(ODSTATIC_BK_IMAGE);
    m_text.SetBorderWidth(0);
    m_text.SetBkMode(ODSTATIC_BK_TRANSPARENT);
    m_text.SetMarkup(m_strText);
    SIZE szImage = {0, 0}, szText = {0, 0};
    m_image.SizeToContent(&szImage, FALSE);
    m_text.SizeToContent(&szText, TRUE);
    if (m_image.GetBkImage().IsEmpty())
        szImage.cx = szImage.cy = 0;

    // The client width follows the wider of the button row and the image plus text. With nSum 170,
    // an image 32 wide and a text 200 wide it is max(170, 252) + 10 = 262, which the minimum title
    // width may still raise.
    int W = std::max<int>(nSum, szImage.cx + szText.cx + 20) + 10;
    CClientDC dc(this);
    W = std::max<int>(W, GetMinTitleWidth(&dc));
    const int nContent = std::max<int>(szImage.cy, szText.cy);
    const int H = nContent + nButtonHeight + 30;
    m_image.SetWindowPos(nullptr, 10, 10, szImage.cx, szImage.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    int yText = szImage.cy > szText.cy ? 10 + (szImage.cy - szText.cy) / 2 : 10;
    m_text.SetWindowPos(nullptr, szImage.cx + 20, yText, szText.cx, szText.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    // The buttons are placed from right to left. With nSum 170 and W 262 this starts at 216, so
    // two 75-pixel buttons cover x 131 to 206 and 46 to 121.
    int xRight = (nSum + W) / 2;
    const int yButtons = 10 + nContent + 10;
    for (int i = m_nButtonCount - 1; i >= 0; --i) {
        CRect rc;
        m_buttons[i].GetWindowRect(&rc);
        xRight -= 10;
        m_buttons[i].SetWindowPos(nullptr, xRight - rc.Width(), yButtons, rc.Width(), rc.Height(),
                                  SWP_NOZORDER | SWP_NOACTIVATE);
        xRight -= rc.Width();
    }
    CRect rcWindow, rcClient;
    GetWindowRect(&rcWindow);
    GetClientRect(&rcClient);
    // W and H are client sizes; the difference between the window and client rectangles adds the
    // caption and borders.
    SetWindowPos(nullptr, 0, 0, W + rcWindow.Width() - rcClient.Width(), H + rcWindow.Height() - rcClient.Height(),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

    m_image.GetBkImage().SetInterval(300);
    m_image.GetBkImage().Animate();
    if (m_bMoving)
        m_text.GetMovingText().Run(TRUE);
    CenterWindow(AfxGetMainWnd());
    return FALSE;  // the focus was given to a button
}

BOOL CODMsgDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int nId = LOWORD(wParam);
    for (int i = 0; i < m_nButtonCount; ++i) {
        if (nId == m_nButtonIds[i]) {
            EndDialog(m_nResults[i]);
            return TRUE;
        }
    }
    return CODDialog::OnCommand(wParam, lParam);
}

void CODMsgDlg::OnCancel()
{
    // Ends with IDCANCEL even when no shown button returns it, as in an MB_OK box.
    EndDialog(IDCANCEL);
}

void CODMsgDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kTimerCountDown) {
        CODDialog::OnTimer(nIDEvent);
        return;
    }
    if (m_countdown.HasEnded()) {
        m_countdown.Stop();
        KillTimer(kTimerCountDown);
        EndDialog(-1);
        return;
    }
    UpdateTitle();
}
