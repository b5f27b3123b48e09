/*
 * Shows a waiting message in one of two modeless windows, the skinned CWaitDlg or the plain
 * CPlainWaitDlg. Show creates the window on its first successful call and reuses it later, laying
 * it out again around the measured text and the optional cancel button. Both are shown without
 * being activated. Cancelling records itself in m_bCancelled and leaves the window standing, so
 * ending the wait is up to the code that started it.
 */
#include "WaitDlg.h"

#include <algorithm>

#include "QVSysButtons.h"
#include "ThemeFile.h"
#include "ThemePaths.h"

namespace {

CSize TextExtent(CWnd* pWnd, const CString& str)
{
    // A fresh DC holds the system font; the window's own font is selected so that the measured
    // width matches the text as drawn. A window without a font is measured with the DC's.
    CClientDC dc(pWnd);
    CFont* pFont = pWnd->GetFont();
    CFont* pOld = pFont != nullptr ? dc.SelectObject(pFont) : nullptr;
    CSize size = dc.GetTextExtent(str);
    if (pOld != nullptr)
        dc.SelectObject(pOld);
    return size;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// CWaitDlg

BEGIN_MESSAGE_MAP(CWaitDlg, CQVDialog)
    ON_COMMAND(IDC_QV_WAIT_CANCEL, OnCancelCommand)
    ON_COMMAND(ID_QVDLG_CLOSE, OnCancelCommand)
END_MESSAGE_MAP()

CWaitDlg::CWaitDlg(CWnd* pOwner, CWnd* pParent, LPCSTR pszSkin)
    : CQVDialog(IDD_QV_WAIT, pParent),
      m_pOwner(pOwner),
      m_pParent(pParent),
      m_bCreated(FALSE),
      m_bShowCancel(FALSE),
      m_bTopmost(FALSE),
      m_bCancelled(FALSE),
      m_hIcon(nullptr)
{
    // Set before Create, because OnInitDialog reads the button and icon through GetSkinSection.
    SetSkinName(pszSkin != nullptr ? pszSkin : "Wait");
}

CWaitDlg::~CWaitDlg()
{
    if (m_hWnd != nullptr)
        DestroyWindow();
    if (m_hIcon != nullptr)
        ::DestroyIcon(m_hIcon);
}

void CWaitDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_QV_WAIT_TEXT, m_strText);
}

BOOL CWaitDlg::OnInitDialog()
{
    CQVDialog::OnInitDialog();
    m_stText.SubclassDlgItem(IDC_QV_WAIT_TEXT, this);
    m_stText.SetTextColor(GetCtrlTextColor());
    m_btnCancel.LoadDialogSkin(this, IDC_QV_WAIT_CANCEL, GetSkinSection(), "IDCANCEL", 0, 0, TRUE);
    char szIcon[MAX_PATH] = "";
    // The value is a resource number in library mode and a file name under the theme folder
    // otherwise. When loading fails m_hIcon stays null, and the dialog's static is not hidden.
    ThemeGetString(GetSkinSection(), "Icon", "", szIcon, sizeof(szIcon));
    if (szIcon[0] != '\0')
    {
        if (IsThemeLibraryMode())
            m_hIcon = (HICON)::LoadImageA(theThemeSettings.hThemeRes, MAKEINTRESOURCEA(atoi(szIcon)), IMAGE_ICON, 64, 64, 0);
        else
            m_hIcon = (HICON)::LoadImageA(nullptr, CString(theThemeSettings.szThemeFolder) + szIcon, IMAGE_ICON, 64, 64,
                                          LR_LOADFROMFILE);
    }
    // The dialog's paint draws the icon at the static's place; the static itself would cover it.
    if (m_hIcon != nullptr)
        if (CWnd* pIcon = GetDlgItem(IDC_QV_WAIT_ICON))
            pIcon->ShowWindow(SW_HIDE);
    // No control takes the focus: that would activate the window, which is never to be activated.
    return FALSE;
}

BOOL CWaitDlg::Show(LPCSTR pszText, BOOL bShowCancel)
{
    ShowCaption(TRUE);
    if (!m_bCreated)
    {
        if (!Create(IDD_QV_WAIT, m_pParent))
            return FALSE;
        m_bCreated = TRUE;
    }
    m_bShowCancel = bShowCancel;
    m_strText = pszText != nullptr ? pszText : "";
    SetDlgItemText(IDC_QV_WAIT_TEXT, m_strText);
    GetSysButtons().ShowButton(SW_HIDE, 0);

    CSize sizeText = TextExtent(this, m_strText);
    CRect rcSkin;
    GetSkinClientRect(&rcSkin);
    CRect rcWindow;
    GetWindowRect(&rcWindow);
    // The part of the window beyond the skin's inner area: a width of 300 with rcSkin.right 294
    // leaves 6, added back to the new size below.
    const int nRightMargin = rcWindow.Width() - rcSkin.right;
    const int nBottomMargin = rcWindow.Height() - rcSkin.bottom;
    CRect rcIcon(rcSkin.left + 8, rcSkin.top + 8, rcSkin.left + 40, rcSkin.top + 40);
    // The text is centred on the 32 pixel icon: a height of 12 puts it 10 below the icon's top.
    CRect rcText(rcIcon.right + 8, rcIcon.top + (32 - sizeText.cy) / 2, rcIcon.right + 8 + sizeText.cx,
                 rcIcon.top + (32 - sizeText.cy) / 2 + sizeText.cy + 2);
    CRect rcCancel(0, 0, 75, 23);
    if (CWnd* pCancel = GetDlgItem(IDC_QV_WAIT_CANCEL))
        pCancel->GetWindowRect(&rcCancel);
    // With rcSkin.left 6, a text 100 wide and a right margin of 6 the text ends at 154, which
    // beats a button of 75 + 16, and the width is 168.
    int nWidth = std::max((int)rcText.right + 8, (int)rcCancel.Width() + 16) + nRightMargin;
    int yCancel = rcIcon.bottom + 6;
    // With rcSkin.top 24, a button 23 high and a bottom margin of 6 the height is 70 + 23 + 8 + 6
    // = 107 with the button and 64 + 8 + 6 = 78 without.
    int nHeight = (bShowCancel ? yCancel + rcCancel.Height() + 8 : rcIcon.bottom + 8) + nBottomMargin;
    SetWindowPos(nullptr, 0, 0, nWidth, nHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (CWnd* pIcon = GetDlgItem(IDC_QV_WAIT_ICON))
        pIcon->MoveWindow(&rcIcon);
    if (CWnd* pText = GetDlgItem(IDC_QV_WAIT_TEXT))
        pText->MoveWindow(&rcText);
    if (CWnd* pCancel = GetDlgItem(IDC_QV_WAIT_CANCEL))
    {
        pCancel->SetWindowPos(nullptr, nWidth - nRightMargin - rcCancel.Width() - 8, yCancel, 0, 0,
                              SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        pCancel->ShowWindow(bShowCancel ? SW_SHOW : SW_HIDE);
    }
    // The text paints over the skin: the skin behind the old text is painted anew.
    RedrawWindow(&rcText, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    ShowWindow(SW_SHOWNOACTIVATE);
    // Paints at once, so the message is on the screen even when the caller goes straight into long
    // work without handling messages.
    UpdateWindow();
    return TRUE;
}

BOOL CWaitDlg::ShowText(UINT nStringId, BOOL bShowCancel)
{
    CString str;
    str.LoadString(nStringId);
    return Show(str, bShowCancel);
}

void CWaitDlg::OnCancel()
{
    // The base class is not called, so the dialog is not ended: it stays, raised above the others
    // without being activated.
    m_bCancelled = TRUE;
    if (m_hWnd != nullptr)
        ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
}

void CWaitDlg::OnCancelCommand()
{
    OnCancel();
}

void CWaitDlg::OnAfterSkinPaint(CDC* pDC)
{
    // The static is hidden but still moved by Show, so it gives the place. The icon, loaded at 64,
    // is drawn at 32 by 32.
    CWnd* pIcon = GetDlgItem(IDC_QV_WAIT_ICON);
    if (m_hIcon == nullptr || pIcon == nullptr)
        return;
    CRect rc;
    pIcon->GetWindowRect(&rc);
    ScreenToClient(&rc);
    ::DrawIconEx(pDC->GetSafeHdc(), rc.left, rc.top, m_hIcon, 32, 32, 0, nullptr, DI_NORMAL);
}

// ---------------------------------------------------------------------------------------------------
// CPlainWaitDlg

BEGIN_MESSAGE_MAP(CPlainWaitDlg, CDialog)
    ON_COMMAND(IDC_QV_WAIT_CANCEL, OnCancelCommand)
END_MESSAGE_MAP()

CPlainWaitDlg::CPlainWaitDlg(LPCSTR pszText, CWnd* pParent, BOOL bShowCancel)
    : CDialog(IDD_QV_PLAIN_WAIT, pParent),
      m_pParent(pParent),
      m_bCreated(FALSE),
      m_bShowCancel(bShowCancel),
      m_bTopmost(FALSE),
      m_bCancelled(FALSE),
      m_nWindowHeight(0),
      m_nCancelTop(0)
{
    // Show runs inside the constructor here, so the virtual calls made during creation reach this
    // class, not one derived from it. With a null text nothing is created until Show is called.
    if (pszText != nullptr)
        Show(pszText, bShowCancel);
}

CPlainWaitDlg::~CPlainWaitDlg()
{
    if (m_hWnd != nullptr)
        DestroyWindow();
}

void CPlainWaitDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_QV_WAIT_TEXT, m_strText);
}

BOOL CPlainWaitDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_stText.SubclassDlgItem(IDC_QV_WAIT_TEXT, this);
    CRect rcWindow, rcCancel;
    GetWindowRect(&rcWindow);
    m_nWindowHeight = rcWindow.Height() + 5;
    if (CWnd* pCancel = GetDlgItem(IDC_QV_WAIT_CANCEL))
    {
        pCancel->GetWindowRect(&rcCancel);
        ScreenToClient(&rcCancel);
        m_nCancelTop = rcCancel.top;
    }
    // No control takes the focus: that would activate the window, which is never to be activated.
    return FALSE;
}

BOOL CPlainWaitDlg::Show(LPCSTR pszText, BOOL bShowCancel)
{
    if (!m_bCreated)
    {
        if (!Create(IDD_QV_PLAIN_WAIT, nullptr))
            return FALSE;
        m_bCreated = TRUE;
    }
    m_bShowCancel = bShowCancel;
    // Each Show begins a new wait, so an earlier cancel is forgotten.
    m_bCancelled = FALSE;
    ShowWindow(SW_HIDE);
    m_strText = pszText != nullptr ? pszText : "";
    SetDlgItemText(IDC_QV_WAIT_TEXT, m_strText);
    CWnd* pText = GetDlgItem(IDC_QV_WAIT_TEXT);
    CRect rcText;
    pText->GetWindowRect(&rcText);
    ScreenToClient(&rcText);
    CSize sizeText = TextExtent(this, m_strText);
    rcText.right = rcText.left + sizeText.cx;
    rcText.bottom = rcText.top + sizeText.cy + 2;
    pText->MoveWindow(&rcText);

    // A caption bar only when the window can be cancelled or stays on top.
    if (m_bShowCancel || m_bTopmost)
        ModifyStyle(0, WS_CAPTION, SWP_FRAMECHANGED);
    else
        ModifyStyle(WS_CAPTION, 0, SWP_FRAMECHANGED);
    // Taken after the style change, since a caption makes the frame higher. The differences turn
    // the client size worked out below into a window size.
    CRect rcWindow, rcClient;
    GetWindowRect(&rcWindow);
    GetClientRect(&rcClient);
    const int nFrameX = rcWindow.Width() - rcClient.Width();
    const int nFrameY = rcWindow.Height() - rcClient.Height();
    int nClientWidth = rcText.right + 32;
    int nClientHeight = rcText.bottom + 8;
    CWnd* pCancel = GetDlgItem(IDC_QV_WAIT_CANCEL);
    if (pCancel != nullptr)
    {
        CRect rcCancel;
        pCancel->GetWindowRect(&rcCancel);
        if (m_bShowCancel)
        {
            // With rcText.right 110 the width is 142, more than 75 + 16, and a button of 75 starts
            // at 33; with rcText.bottom 30 it lies at 38, and its height of 23 makes the client 69
            // high.
            nClientWidth = std::max(nClientWidth, (int)rcCancel.Width() + 16);
            int yCancel = rcText.bottom + 8;
            pCancel->SetWindowPos(nullptr, (nClientWidth - rcCancel.Width()) / 2, yCancel, 0, 0,
                                  SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            nClientHeight = yCancel + rcCancel.Height() + 8;
        }
        pCancel->ShowWindow(m_bShowCancel ? SW_SHOW : SW_HIDE);
    }
    ::SetWindowPos(m_hWnd, m_bTopmost ? HWND_TOPMOST : nullptr, 0, 0, nClientWidth + nFrameX, nClientHeight + nFrameY,
                   SWP_NOMOVE | SWP_NOACTIVATE | (m_bTopmost ? 0 : SWP_NOZORDER));
    // Without an owner the window would sit in the screen's corner.
    CenterWindow();
    ShowWindow(SW_SHOWNOACTIVATE);
    return TRUE;
}

BOOL CPlainWaitDlg::ShowText(UINT nStringId, BOOL bShowCancel)
{
    CString str;
    str.LoadString(nStringId);
    return Show(str, bShowCancel);
}

void CPlainWaitDlg::OnCancel()
{
    // Only the flag changes; CDialog's own handling would end the dialog.
    m_bCancelled = TRUE;
}
