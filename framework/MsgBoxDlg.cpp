#include "MsgBoxDlg.h"

#include <string.h>

#include <algorithm>
#include <vector>

#include "Countdown.h"
#include "LogFile.h"
#include "QVSysButtons.h"
#include "ThemeFile.h"
#include "ThemePaths.h"

namespace {

const UINT kCountdownTimer = 1;
const UINT kButtonIds[3] = {IDC_QV_MSGBOX_BUTTON1, IDC_QV_MSGBOX_BUTTON2, IDC_QV_MSGBOX_BUTTON3};

CString LoadText(UINT nId)
{
    CString str;
    str.LoadString(nId);
    return str;
}

// Starts the count-down (read from the clock on timer 1's ticks) or hides the count-down static.
void StartCountdown(CWnd* pDlg, CCountdown& countdown, int nSeconds)
{
    CWnd* pStatic = pDlg->GetDlgItem(IDC_QV_MSGBOX_COUNTDOWN);
    if (nSeconds <= 0)
    {
        countdown.Stop();
        if (pStatic != nullptr)
            pStatic->ShowWindow(SW_HIDE);
        return;
    }
    countdown.Start(nSeconds);
    CString str;
    str.Format("%d", countdown.SecondsLeft());
    pDlg->SetDlgItemText(IDC_QV_MSGBOX_COUNTDOWN, str);
    pDlg->SetTimer(kCountdownTimer, CCountdown::kTickMs, nullptr);
}

// A notice lies over its owner, as every owned window. The system does not always keep it there: a
// notice shown while the program starts, on a display without a window manager, was found under the
// table (its owner put above it without any call of the program's), where the player never saw it.
// Each tick of the count-down puts a notice that lies under its owner back on top.
void KeepNoticeOverOwner(CWnd* pDlg)
{
    HWND hOwner = ::GetWindow(pDlg->m_hWnd, GW_OWNER);
    if (hOwner == nullptr || !::IsWindowVisible(pDlg->m_hWnd))
        return;
    for (HWND hAbove = ::GetWindow(pDlg->m_hWnd, GW_HWNDPREV); hAbove != nullptr;
         hAbove = ::GetWindow(hAbove, GW_HWNDPREV)) {
        if (hAbove == hOwner) {
            ::SetWindowPos(pDlg->m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            return;
        }
    }
}

// One tick: shows the seconds left; true when the deadline has passed (the timer is then stopped,
// the capture released). A notice is kept over its owner.
bool CountdownTick(CWnd* pDlg, BOOL bNotice, CCountdown& countdown)
{
    if (bNotice)
        KeepNoticeOverOwner(pDlg);
    if (!countdown.HasEnded()) {
        CString str;
        str.Format("%d", countdown.SecondsLeft());
        CString strShown;
        pDlg->GetDlgItemText(IDC_QV_MSGBOX_COUNTDOWN, strShown);
        if (strShown != str)
            pDlg->SetDlgItemText(IDC_QV_MSGBOX_COUNTDOWN, str);
        return false;
    }
    countdown.Stop();
    pDlg->KillTimer(kCountdownTimer);
    if (::GetCapture() != nullptr && (::GetCapture() == pDlg->m_hWnd || ::IsChild(pDlg->m_hWnd, ::GetCapture())))
        ::ReleaseCapture();
    return true;
}

// A notice that a click ends: presses and releases the player aimed at it before it went are not
// passed to the window under it. A notice that counts out remembers nothing.
void RememberClickedBox(CWnd* pDlg, BOOL bModeless)
{
    RECT rc;
    if (bModeless && pDlg->GetSafeHwnd() != nullptr && ::GetWindowRect(pDlg->m_hWnd, &rc))
        AfxRememberClosedBox(rc, ::GetTickCount());
}

// Makes a notice's window from the box's template without a caption, a system menu or a sizing
// frame: a top-level window with any of them is one the X11 driver hands to a window manager, and
// hiding or destroying it then waits for the manager's word (up to 2 s on a display that has none).
// A notice is never activated and needs none of them.
BOOL CreateNoticeWindow(CDialog* pDlg, UINT nTemplateId, CWnd* pOwner)
{
    LPCSTR pszName = MAKEINTRESOURCEA(nTemplateId);
    HINSTANCE hInst = AfxFindResourceHandle(pszName, (LPCSTR)RT_DIALOG);
    HRSRC hResource = ::FindResourceA(hInst, pszName, (LPCSTR)RT_DIALOG);
    HGLOBAL hTemplate = hResource != nullptr ? ::LoadResource(hInst, hResource) : nullptr;
    DWORD nSize = hResource != nullptr ? ::SizeofResource(hInst, hResource) : 0;
    const BYTE* pTemplate = hTemplate != nullptr ? static_cast<const BYTE*>(::LockResource(hTemplate)) : nullptr;
    if (pTemplate == nullptr || nSize < sizeof(DLGTEMPLATE)) {
        theLog.WriteLine("[CreateNoticeWindow] dialog template %u not found", nTemplateId);
        return FALSE;
    }
    std::vector<BYTE> copy(pTemplate, pTemplate + nSize);
    // An extended template starts {version 1, 0xFFFF, help id, extended style, style}; a plain one
    // with its style.
    size_t nStyleAt = nSize >= 16 && copy[0] == 1 && copy[1] == 0 && copy[2] == 0xFF && copy[3] == 0xFF ? 12 : 0;
    DWORD dwStyle;
    memcpy(&dwStyle, copy.data() + nStyleAt, sizeof(dwStyle));
    dwStyle &= ~(WS_DLGFRAME | WS_SYSMENU | WS_THICKFRAME);
    dwStyle |= WS_BORDER;
    memcpy(copy.data() + nStyleAt, &dwStyle, sizeof(dwStyle));
    return pDlg->CreateIndirect(reinterpret_cast<LPCDLGTEMPLATEA>(copy.data()), pOwner);
}

// A notice still up takes a new text and counts down afresh (the box lays itself out again).
BOOL RenewNotice(CWnd* pDlg, BOOL bModeless, CWnd& stText, CString& strText, LPCSTR pszText, CCountdown& countdown,
                 int nSeconds)
{
    if (!bModeless || pDlg->GetSafeHwnd() == nullptr)
        return FALSE;
    strText = pszText != nullptr ? pszText : "";
    stText.SetWindowText(strText);
    StartCountdown(pDlg, countdown, nSeconds);
    pDlg->Invalidate();
    return TRUE;
}

// Shows a notice: over its owner, never activated, the keyboard focus left where it is.
BOOL ShowAsNotice(CWnd* pDlg)
{
    pDlg->ModifyStyleEx(0, WS_EX_NOACTIVATE);
    ::SetWindowPos(pDlg->m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    return TRUE;
}

}  // namespace

MsgBoxButtons GetMsgBoxButtons(UINT nStyle)
{
    switch (nStyle & 0xF)
    {
    case 1: return {2, {IDOK, IDCANCEL, 0}, {29700, 29706, 0}, {"IDOK", "IDCANCEL", nullptr}};
    case 2: return {3, {IDABORT, IDRETRY, IDIGNORE}, {29701, 29702, 29703}, {"IDABORT", "IDRETRY", "IDIGNORE"}};
    case 3: return {3, {IDYES, IDNO, IDCANCEL}, {29704, 29705, 29706}, {"IDYES", "IDNO", "IDCANCEL"}};
    case 4: return {2, {IDYES, IDNO, 0}, {29704, 29705, 0}, {"IDYES", "IDNO", nullptr}};
    case 5: return {2, {IDRETRY, IDCANCEL, 0}, {29702, 29706, 0}, {"IDRETRY", "IDCANCEL", nullptr}};
    default: return {1, {IDOK, 0, 0}, {29700, 0, 0}, {"IDOK", nullptr, nullptr}};
    }
}

int GetMsgBoxDefaultButton(UINT nStyle, int nButtons)
{
    switch (nStyle & 0xF00)
    {
    case 0: return 0;
    case 0x100: return nButtons >= 2 ? 1 : -1;
    case 0x200: return nButtons >= 3 ? 2 : -1;
    default: return -1;
    }
}

CSize MeasureMsgBoxText(CDC* pDC, LPCSTR pszText)
{
    CSize sizeBlock(0, 0);
    if (pDC == nullptr || pszText == nullptr)
        return sizeBlock;
    const char* p = pszText;
    while (true)
    {
        const char* pEnd = p;
        while (*pEnd != '\0' && *pEnd != '\r' && *pEnd != '\n' && !(pEnd[0] == '\\' && pEnd[1] == 'n'))
            pEnd++;
        CSize size;
        if (pEnd > p)
            ::GetTextExtentPoint32A(pDC->GetSafeHdc(), p, (int)(pEnd - p), &size);
        else
            ::GetTextExtentPoint32A(pDC->GetSafeHdc(), " ", 1, &size);
        sizeBlock.cx = std::max(sizeBlock.cx, size.cx);
        sizeBlock.cy += size.cy + 2;
        if (*pEnd == '\0')
            break;
        if (pEnd[0] == '\\')
            p = pEnd + 2;
        else if ((pEnd[0] == '\r' && pEnd[1] == '\n') || (pEnd[0] == '\n' && pEnd[1] == '\r'))
            p = pEnd + 2;
        else
            p = pEnd + 1;
        if (*p == '\0')
            break;
    }
    return sizeBlock;
}

// ---------------------------------------------------------------------------------------------------
// CMsgBoxDlg

BEGIN_MESSAGE_MAP(CMsgBoxDlg, CQVDialog)
    ON_WM_TIMER()
    ON_WM_MOUSEACTIVATE()
END_MESSAGE_MAP()

CMsgBoxDlg::CMsgBoxDlg(CWnd* pOwner, LPCSTR pszText, UINT nStyle, int nSeconds)
    : CQVDialog(IDD_QV_MSGBOX, pOwner),
      m_strText(pszText != nullptr ? pszText : ""),
      m_nStyle(nStyle & 0x7FFFFFFF),
      m_nSeconds(nSeconds),
      m_nButtons(1),
      m_nResults{IDOK, 0, 0},
      m_nTimeoutResult(IDOK),
      m_hIcon(nullptr),
      m_bOwnsIcon(FALSE),
      m_pstrResult(nullptr),
      m_bModeless(FALSE),
      m_nResult(0)
{
    SetSkinName("MsgBox");
}

CMsgBoxDlg::CMsgBoxDlg(CWnd* pOwner, UINT nTextId, UINT nStyle, int nSeconds)
    : CMsgBoxDlg(pOwner, LoadText(nTextId), nStyle, nSeconds)
{
}

CMsgBoxDlg::CMsgBoxDlg(CWnd* pOwner, LPCSTR pszText, UINT nStyle, int nSeconds, CString* pstrResult)
    : CMsgBoxDlg(pOwner, pszText, nStyle, nSeconds)
{
    m_pstrResult = pstrResult;
}

BOOL CMsgBoxDlg::CreateModeless()
{
    m_bModeless = TRUE;
    if (!CreateNoticeWindow(this, IDD_QV_MSGBOX, m_pParentWnd)) {
        m_bModeless = FALSE;
        return FALSE;
    }
    return ShowAsNotice(this);
}

BOOL CMsgBoxDlg::Renew(LPCSTR pszText)
{
    if (!RenewNotice(this, m_bModeless, m_stText, m_strText, pszText, m_countdown, m_nSeconds))
        return FALSE;
    Layout();
    return TRUE;
}

CMsgBoxDlg::~CMsgBoxDlg()
{
    if (m_bOwnsIcon && m_hIcon != nullptr)
        ::DestroyIcon(m_hIcon);
}

void CMsgBoxDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_QV_MSGBOX_TEXT, m_strText);
    DDX_Text(pDX, IDC_QV_MSGBOX_EXTRA1, m_strExtra1);
    DDX_Text(pDX, IDC_QV_MSGBOX_EXTRA2, m_strExtra2);
}

BOOL CMsgBoxDlg::OnInitDialog()
{
    CQVDialog::OnInitDialog();
    m_stText.SubclassDlgItem(IDC_QV_MSGBOX_TEXT, this);
    m_stIcon.SubclassDlgItem(IDC_QV_MSGBOX_ICON, this);
    m_stCountdown.SubclassDlgItem(IDC_QV_MSGBOX_COUNTDOWN, this);

    // 1. The icon: a 64 x 64 picture named in the skin, else the system's.
    const char* pszIconKey = "IDI_EXCLAMATION";
    LPCSTR pszSystemIcon = IDI_EXCLAMATION;
    switch (m_nStyle & 0xF0)
    {
    case 0x10: pszIconKey = "ICONHAND"; pszSystemIcon = IDI_HAND; break;
    case 0x20: pszIconKey = "ICONQUESTION"; pszSystemIcon = IDI_QUESTION; break;
    case 0x30: pszIconKey = "ICONEXCLAMATION"; pszSystemIcon = IDI_EXCLAMATION; break;
    case 0x40: pszIconKey = "ICONASTERISK"; pszSystemIcon = IDI_ASTERISK; break;
    default: break;
    }
    char szIcon[MAX_PATH] = "";
    ThemeGetString(GetSkinSection(), pszIconKey, "", szIcon, sizeof(szIcon));
    if (szIcon[0] != '\0')
    {
        if (IsThemeLibraryMode())
            m_hIcon = (HICON)::LoadImageA(theThemeSettings.hThemeRes, MAKEINTRESOURCEA(atoi(szIcon)), IMAGE_ICON, 64, 64, 0);
        else
            m_hIcon = (HICON)::LoadImageA(nullptr, CString(theThemeSettings.szThemeFolder) + szIcon, IMAGE_ICON, 64, 64,
                                          LR_LOADFROMFILE);
        m_bOwnsIcon = m_hIcon != nullptr;
    }
    if (m_hIcon == nullptr)
        m_hIcon = ::LoadIconA(nullptr, pszSystemIcon);
    // The static only keeps the icon's place: the dialog's paint draws the icon there, and a visible
    // static would paint its background over it.
    m_stIcon.ShowWindow(m_hIcon != nullptr ? SW_HIDE : SW_SHOW);

    // 2. The buttons.
    MsgBoxButtons buttons = GetMsgBoxButtons(m_nStyle);
    m_nButtons = buttons.nCount;
    for (int i = 0; i < 3; i++)
    {
        m_nResults[i] = buttons.nResults[i];
        if (i >= m_nButtons)
        {
            if (CWnd* pButton = GetDlgItem(kButtonIds[i]))
                pButton->ShowWindow(SW_HIDE);
            continue;
        }
        // A missing picture leaves a plain button.
        m_buttons[i].LoadDialogSkin(this, kButtonIds[i], GetSkinSection(), buttons.pszKeys[i], 0, 0, TRUE);
        CString strCaption = LoadText(buttons.nCaptionIds[i]);
        if (!strCaption.IsEmpty())
            SetDlgItemText(kButtonIds[i], strCaption);
    }

    // 3. The default button and the time-out result.
    int nDefault = GetMsgBoxDefaultButton(m_nStyle, m_nButtons);
    m_nTimeoutResult = m_nResults[nDefault >= 0 ? nDefault : 0];
    CWnd* pFocus = GetDlgItem(kButtonIds[nDefault >= 0 ? nDefault : 0]);
    if (nDefault >= 0)
        SetDefID(kButtonIds[nDefault]);
    // A notice leaves the keyboard focus where the player put it.
    if (pFocus != nullptr && !m_bModeless)
        GotoDlgCtrl(pFocus);

    if (m_strExtra1.IsEmpty())
        GetDlgItem(IDC_QV_MSGBOX_EXTRA1)->ShowWindow(SW_HIDE);
    if (m_strExtra2.IsEmpty())
        GetDlgItem(IDC_QV_MSGBOX_EXTRA2)->ShowWindow(SW_HIDE);
    Layout();

    // 6. The close caption button is hidden; the box is centred on the main window.
    GetSysButtons().ShowButton(SW_HIDE, 0);
    CWnd* pMain = AfxGetMainWnd();
    CenterWindow(pMain != nullptr && pMain->GetSafeHwnd() != nullptr ? pMain : CWnd::GetDesktopWindow());

    // 7. The count-down.
    StartCountdown(this, m_countdown, m_nSeconds);
    return FALSE;  // the focus is set
}

void CMsgBoxDlg::Layout()
{
    CClientDC dc(this);
    CFont* pFont = GetFont();
    CFont* pOldFont = pFont != nullptr ? dc.SelectObject(pFont) : nullptr;
    CSize sizeText = MeasureMsgBoxText(&dc, m_strText);
    if (pOldFont != nullptr)
        dc.SelectObject(pOldFont);

    CRect rcSkin;
    GetSkinClientRect(&rcSkin);
    CRect rcWindow, rcClient;
    GetWindowRect(&rcWindow);
    GetClientRect(&rcClient);
    // Margins: what the window has outside the skin client area.
    const int nLeft = rcSkin.left, nTop = rcSkin.top;
    const int nRightMargin = rcWindow.Width() - rcSkin.right;
    const int nBottomMargin = rcWindow.Height() - rcSkin.bottom;
    const int nIcon = 32;
    CRect rcIcon(nLeft + 8, nTop + 8, nLeft + 8 + nIcon, nTop + 8 + nIcon);
    int xText = rcIcon.right + 8;
    int yText = rcIcon.top + std::max(0, (nIcon - (int)sizeText.cy) / 2);
    CRect rcButton(0, 0, 75, 23);
    if (CWnd* pButton = GetDlgItem(kButtonIds[0]))
        pButton->GetWindowRect(&rcButton);
    const int nButtonWidth = rcButton.Width(), nButtonHeight = rcButton.Height();
    int nWidth = std::max((nButtonWidth + 10) * m_nButtons + 54, xText + (int)sizeText.cx + 16 + nRightMargin);
    int yButtons = std::max(rcIcon.bottom, yText + (int)sizeText.cy) + 10;
    int nHeight = yButtons + nButtonHeight + 8 + nBottomMargin;
    SetWindowPos(nullptr, 0, 0, nWidth, nHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

    m_stIcon.MoveWindow(&rcIcon);
    m_stText.MoveWindow(xText, yText, sizeText.cx + 4, sizeText.cy);
    int nRow = m_nButtons * nButtonWidth + (m_nButtons - 1) * 10;
    int x = (nWidth - nRow) / 2;
    for (int i = 0; i < m_nButtons; i++)
    {
        if (CWnd* pButton = GetDlgItem(kButtonIds[i]))
            pButton->SetWindowPos(nullptr, x, yButtons, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        x += nButtonWidth + 10;
    }
    // The count-down in the space right of the last button.
    int xFree = x - 10;
    int nFree = std::max(0, nWidth - nRightMargin - xFree);
    m_stCountdown.MoveWindow(xFree + std::max(0, (nFree - 24) / 2), yButtons + (nButtonHeight - 14) / 2, 24, 14);
}

void CMsgBoxDlg::OnAfterSkinPaint(CDC* pDC)
{
    if (m_hIcon == nullptr || m_stIcon.GetSafeHwnd() == nullptr)
        return;
    CRect rc;
    m_stIcon.GetWindowRect(&rc);
    ScreenToClient(&rc);
    ::DrawIconEx(pDC->GetSafeHdc(), rc.left, rc.top, m_hIcon, 32, 32, 0, nullptr, DI_NORMAL);
}

void CMsgBoxDlg::EndWith(int nResult)
{
    KillTimer(kCountdownTimer);
    m_nResult = nResult;
    if (m_pstrResult != nullptr) {
        UpdateData(TRUE);
        *m_pstrResult = GetFields();
    }
    if (m_bModeless)
        DestroyWindow();
    else
        EndDialog(nResult);
}

BOOL CMsgBoxDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    UINT nId = LOWORD(wParam);
    for (int i = 0; i < m_nButtons; i++)
    {
        if (nId == kButtonIds[i] && HIWORD(wParam) == BN_CLICKED)
        {
            RememberClickedBox(this, m_bModeless);
            EndWith(m_nResults[i]);
            return TRUE;
        }
    }
    return CQVDialog::OnCommand(wParam, lParam);
}

int CMsgBoxDlg::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message)
{
    return m_bModeless ? MA_NOACTIVATE : CQVDialog::OnMouseActivate(pDesktopWnd, nHitTest, message);
}

void CMsgBoxDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kCountdownTimer)
    {
        CQVDialog::OnTimer(nIDEvent);
        return;
    }
    if (m_countdown.IsRunning() && CountdownTick(this, m_bModeless, m_countdown))
        EndWith(m_nTimeoutResult);
}

// ---------------------------------------------------------------------------------------------------
// CPlainMsgBoxDlg

BEGIN_MESSAGE_MAP(CPlainMsgBoxDlg, CDialog)
    ON_COMMAND(IDC_QV_MSGBOX_BUTTON1, OnButton1)
    ON_COMMAND(IDC_QV_MSGBOX_BUTTON2, OnButton2Command)
    ON_COMMAND(IDC_QV_MSGBOX_BUTTON3, OnButton3)
    ON_WM_TIMER()
    ON_WM_MOUSEACTIVATE()
END_MESSAGE_MAP()

CPlainMsgBoxDlg::CPlainMsgBoxDlg(CWnd* pOwner, LPCSTR pszText, UINT nStyle, int nSeconds)
    : CDialog(IDD_QV_PLAIN_MSGBOX, pOwner),
      m_strText(pszText != nullptr ? pszText : ""),
      m_nStyle(nStyle & 0x7FFFFFFF),
      m_nSeconds(nSeconds),
      m_nButtons(1),
      m_nResults{IDOK, 0, 0},
      m_nTimeoutResult(IDOK),
      m_bModeless(FALSE),
      m_nResult(0)
{
}

CPlainMsgBoxDlg::CPlainMsgBoxDlg(CWnd* pOwner, UINT nTextId, UINT nStyle, int nSeconds)
    : CPlainMsgBoxDlg(pOwner, LoadText(nTextId), nStyle, nSeconds)
{
}

BOOL CPlainMsgBoxDlg::CreateModeless()
{
    m_bModeless = TRUE;
    if (!CreateNoticeWindow(this, IDD_QV_PLAIN_MSGBOX, m_pParentWnd)) {
        m_bModeless = FALSE;
        return FALSE;
    }
    return ShowAsNotice(this);
}

BOOL CPlainMsgBoxDlg::Renew(LPCSTR pszText)
{
    if (!RenewNotice(this, m_bModeless, m_stText, m_strText, pszText, m_countdown, m_nSeconds))
        return FALSE;
    Layout();
    return TRUE;
}

void CPlainMsgBoxDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_QV_MSGBOX_TEXT, m_strText);
}

BOOL CPlainMsgBoxDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_stText.SubclassDlgItem(IDC_QV_MSGBOX_TEXT, this);
    LPCSTR pszIcon = IDI_EXCLAMATION;
    switch (m_nStyle & 0xF0)
    {
    case 0x10: pszIcon = IDI_HAND; break;
    case 0x20: pszIcon = IDI_QUESTION; break;
    case 0x40: pszIcon = IDI_ASTERISK; break;
    default: break;
    }
    SendDlgItemMessage(IDC_QV_MSGBOX_ICON, STM_SETICON, (WPARAM)::LoadIconA(nullptr, pszIcon), 0);

    MsgBoxButtons buttons = GetMsgBoxButtons(m_nStyle);
    m_nButtons = buttons.nCount;
    for (int i = 0; i < 3; i++)
    {
        m_nResults[i] = buttons.nResults[i];
        CWnd* pButton = GetDlgItem(kButtonIds[i]);
        if (pButton == nullptr)
            continue;
        if (i >= m_nButtons)
        {
            pButton->ShowWindow(SW_HIDE);
            continue;
        }
        CString strCaption = LoadText(buttons.nCaptionIds[i]);
        if (!strCaption.IsEmpty())
            pButton->SetWindowText(strCaption);
    }
    int nDefault = GetMsgBoxDefaultButton(m_nStyle, m_nButtons);
    m_nTimeoutResult = m_nResults[nDefault >= 0 ? nDefault : 0];
    if (nDefault >= 0)
        SetDefID(kButtonIds[nDefault]);
    // A notice leaves the keyboard focus where the player put it.
    CWnd* pFocus = GetDlgItem(kButtonIds[nDefault >= 0 ? nDefault : 0]);
    if (pFocus != nullptr && !m_bModeless)
        GotoDlgCtrl(pFocus);
    GetDlgItem(IDC_QV_MSGBOX_EXTRA1)->ShowWindow(SW_HIDE);
    GetDlgItem(IDC_QV_MSGBOX_EXTRA2)->ShowWindow(SW_HIDE);
    Layout();
    CenterWindow();
    StartCountdown(this, m_countdown, m_nSeconds);
    return FALSE;
}

void CPlainMsgBoxDlg::Layout()
{
    CWnd* pIcon = GetDlgItem(IDC_QV_MSGBOX_ICON);
    CWnd* pButton1 = GetDlgItem(kButtonIds[0]);
    if (pIcon == nullptr || pButton1 == nullptr || m_stText.GetSafeHwnd() == nullptr)
        return;
    CClientDC dc(this);
    CFont* pFont = GetFont();
    CFont* pOldFont = pFont != nullptr ? dc.SelectObject(pFont) : nullptr;
    CSize sizeText = MeasureMsgBoxText(&dc, m_strText);
    if (pOldFont != nullptr)
        dc.SelectObject(pOldFont);

    CRect rcIcon, rcText, rcButton, rcWindow, rcClient;
    pIcon->GetWindowRect(&rcIcon);
    ScreenToClient(&rcIcon);
    m_stText.GetWindowRect(&rcText);
    ScreenToClient(&rcText);
    pButton1->GetWindowRect(&rcButton);
    GetWindowRect(&rcWindow);
    GetClientRect(&rcClient);
    const int nButtonWidth = rcButton.Width(), nButtonHeight = rcButton.Height();
    // The text keeps its left edge and is centred against the icon when it is shorter.
    int yText = rcIcon.top + std::max(0, (rcIcon.Height() - (int)sizeText.cy) / 2);
    m_stText.MoveWindow(rcText.left, yText, sizeText.cx + 4, sizeText.cy);
    int nRow = m_nButtons * nButtonWidth + (m_nButtons - 1) * 10;
    int nWidth = std::max((nButtonWidth + 10) * m_nButtons + 54, rcText.left + (int)sizeText.cx + 16);
    int yButtons = std::max((int)rcIcon.bottom, yText + (int)sizeText.cy) + 12;
    int nHeight = yButtons + nButtonHeight + 10;
    SetWindowPos(nullptr, 0, 0, nWidth + rcWindow.Width() - rcClient.Width(),
                 nHeight + rcWindow.Height() - rcClient.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    int x = (nWidth - nRow) / 2;
    for (int i = 0; i < m_nButtons; i++)
    {
        if (CWnd* pButton = GetDlgItem(kButtonIds[i]))
            pButton->SetWindowPos(nullptr, x, yButtons, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        x += nButtonWidth + 10;
    }
    // The count-down in the space right of the last button.
    if (CWnd* pCountdown = GetDlgItem(IDC_QV_MSGBOX_COUNTDOWN))
    {
        int xFree = x - 10;
        int nFree = std::max(0, nWidth - xFree);
        pCountdown->MoveWindow(xFree + std::max(0, (nFree - 24) / 2), yButtons + (nButtonHeight - 14) / 2, 24, 14);
    }
}

void CPlainMsgBoxDlg::OnCancel()
{
}

void CPlainMsgBoxDlg::EndWith(int nResult)
{
    KillTimer(kCountdownTimer);
    m_nResult = nResult;
    if (m_bModeless)
        OnOK();
    else
        EndDialog(nResult);
}

void CPlainMsgBoxDlg::OnButton1()
{
    RememberClickedBox(this, m_bModeless);
    EndWith(m_nResults[0]);
}

void CPlainMsgBoxDlg::OnButton2()
{
    if (m_nButtons >= 2) {
        RememberClickedBox(this, m_bModeless);
        EndWith(m_nResults[1]);
    }
}

void CPlainMsgBoxDlg::OnButton3()
{
    if (m_nButtons >= 3) {
        RememberClickedBox(this, m_bModeless);
        EndWith(m_nResults[2]);
    }
}

int CPlainMsgBoxDlg::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message)
{
    return m_bModeless ? MA_NOACTIVATE : CDialog::OnMouseActivate(pDesktopWnd, nHitTest, message);
}

void CPlainMsgBoxDlg::OnTimer(UINT_PTR nIDEvent)
{
    CDialog::OnTimer(nIDEvent);
    if (nIDEvent == kCountdownTimer && m_countdown.IsRunning() && CountdownTick(this, m_bModeless, m_countdown))
        EndWith(m_nTimeoutResult);
}
