/*
 * Fills and lays out a skinned About box from version data, then paints its icon. OnInitDialog
 * does nearly all the work: it skins the controls, loads the icon, resizes the window, shifts the
 * template's controls into the skin's client area and sets the texts. The icon control stays
 * hidden and only marks the place where OnAfterSkinPaint draws.
 */
#include "AboutDlg.h"

#include "ResLibrary.h"

BEGIN_MESSAGE_MAP(CAboutDlg, CQVDialog)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CAboutDlg::CAboutDlg(UINT nIconId, CWnd* pParent)
    : CQVDialog(IDD_QV_ABOUT, pParent), m_nIconId(nIconId), m_hIcon(nullptr)
{
    SetSkinName("About");
}

BOOL CAboutDlg::OnInitDialog()
{
    CQVDialog::OnInitDialog();
    m_btnOK.LoadDialogSkin(this, IDOK, GetSkinSection(), "IDOK", 0, 0, TRUE);
    m_stUpper.SubclassDlgItem(IDC_QV_ABOUT_UPPER, this);
    m_stLower.SubclassDlgItem(IDC_QV_ABOUT_LOWER, this);

    CWnd* pIcon = GetDlgItem(IDC_QV_ABOUT_ICON);
    // SetIconId therefore counts only when called before the dialog is created; with id 0 or a
    // failed load no icon is drawn.
    if (m_nIconId != 0)
    {
        HINSTANCE hModule = AfxFindResourceHandle(MAKEINTRESOURCEA(m_nIconId), (LPCSTR)RT_GROUP_ICON);
        m_hIcon = ::LoadIconA(hModule, MAKEINTRESOURCEA(m_nIconId));
    }
    if (m_hIcon != nullptr && pIcon != nullptr)
    {
        pIcon->SendMessage(STM_SETICON, (WPARAM)m_hIcon);
        pIcon->ShowWindow(SW_HIDE);  // drawn by the dialog's paint
    }

    CRect rcWindow;
    GetWindowRect(&rcWindow);
    // Leaves 332 by 85 pixels within the frame: with a border of 4 and a caption of 24 the window
    // becomes 340 by 113.
    SetWindowPos(nullptr, 0, 0, 2 * GetBorderWidth() + 332, GetCaptionHeight() + GetBorderWidth() + 85,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CRect rcSkin;
    GetSkinClientRect(&rcSkin);
    for (int nId : {IDC_QV_ABOUT_ICON, IDC_QV_ABOUT_UPPER, IDC_QV_ABOUT_LOWER, IDOK})
    {
        CWnd* pCtrl = GetDlgItem(nId);
        if (pCtrl == nullptr)
            continue;
        // Positions are still relative to the bare client corner, so each control moves by the
        // skin's offset: one at (10, 8) goes to (14, 32) when the skin area begins at (4, 24).
        CRect rc;
        pCtrl->GetWindowRect(&rc);
        ScreenToClient(&rc);
        pCtrl->SetWindowPos(nullptr, rc.left + rcSkin.left, rc.top + rcSkin.top, 0, 0,
                            SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    m_stUpper.SetTextColor(GetCtrlTextColor());
    m_stLower.SetTextColor(GetCtrlTextColor());

    const VersionRecord& v = theVersionRecord;
    m_strUpper.Format("%.59s\n%.59s %.59s Build%.59s", v.szFileDescription, v.szProductName, v.szProgramVersion,
                      v.szSpecialBuild);
    m_strLower.Format("%.59s\n%.59s", v.szCompanyName, v.szCopyright);
    if (m_pParentWnd != nullptr && m_pParentWnd->GetSafeHwnd() != nullptr)
        CenterWindow(m_pParentWnd);
    m_stUpper.SetWindowText(m_strUpper);
    m_stLower.SetWindowText(m_strLower);
    CString strPattern;
    if (strPattern.LoadString(IDS_QV_ABOUT_TITLE))
    {
        CString strTitle;
        // The loaded string is itself the format, so it must hold one %s and no other conversion.
        strTitle.Format(strPattern, v.szProductName);
        SetWindowText(strTitle);
    }
    return TRUE;
}

void CAboutDlg::OnAfterSkinPaint(CDC* pDC)
{
    CWnd* pIcon = GetDlgItem(IDC_QV_ABOUT_ICON);
    if (m_hIcon == nullptr || pIcon == nullptr)
        return;
    CRect rc;
    pIcon->GetWindowRect(&rc);
    ScreenToClient(&rc);
    ::DrawIconEx(pDC->GetSafeHdc(), rc.left, rc.top, m_hIcon, 32, 32, 0, nullptr, DI_NORMAL);
}

void CAboutDlg::OnDestroy()
{
    if (m_hIcon != nullptr)
    {
        ::DestroyIcon(m_hIcon);
        m_hIcon = nullptr;
    }
    CQVDialog::OnDestroy();
}
