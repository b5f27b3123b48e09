/*
 * Shows the settings in effect in a dialog and writes them back on OK. OnInitDialog copies
 * theApp's values into members and sets the controls from them; OnOK reads the controls back,
 * hands the values to theApp and has it store them. Browse leaves theApp alone and changes just
 * the text of the path box, which counts only once OK is pressed. Most check boxes run through one
 * table that serves both directions.
 */
#include "SettingsDlg.h"

#include <shlobj.h>

#include "MessageOutput.h"
#include "QuonApp.h"
#include "QuonDialogsRes.h"

namespace {

const char kBrowseTitle[] = "请选择文件夹：";
const char kNotStored[] = "设置无法保存，请检查文档文件夹中的 Quon.ini 是否可以写入！本次运行中设置仍然有效。";

// The check boxes and the setting each one shows.
struct CheckControl
{
    int nId;
    // A pointer to member, so that a further plain check box needs one table row and no code of
    // its own.
    int32_t GameSettings::*pValue;
};
const CheckControl kChecks[] = {
    {IDC_SET_HAVESOUND, &GameSettings::nHaveSound},
    {IDC_SET_PERMITWATCH, &GameSettings::nPermitWatch},
    {IDC_SET_QUONTIP, &GameSettings::nQuonTip},
    {IDC_SET_AUTORESULT, &GameSettings::nAutoShowResult},
    {IDC_SET_SMALLCARD, &GameSettings::nUseSmallCard},
    {IDC_SET_TABLETIP, &GameSettings::nTableTip},
    {IDC_SET_MOVESCORECARD, &GameSettings::nShowMoveScoreCard},
};

}  // namespace

BEGIN_MESSAGE_MAP(CSettingsDlg, CQVDialog)
    ON_BN_CLICKED(IDC_BROWSE, OnBrowse)
END_MESSAGE_MAP()

CSettingsDlg::CSettingsDlg(CWnd* pParent)
    : CQVDialog(IDD_QUON_SETTINGS, pParent), m_settings{0, 1, 0, 0, 0, 0, 1, 0}, m_bAutoSave(FALSE)
{
    SetSkinName("setup");
}

void CSettingsDlg::SetCheck(int nId, BOOL bOn)
{
    CheckDlgButton(nId, bOn ? BST_CHECKED : BST_UNCHECKED);
}

BOOL CSettingsDlg::GetCheck(int nId)
{
    return IsDlgButtonChecked(nId) == BST_CHECKED;
}

BOOL CSettingsDlg::OnInitDialog()
{
    CQVDialog::OnInitDialog();
    m_btnOK.SetSkin(IDOK, GetSkinSection(), "IDOK", this, 0, 0, TRUE, FALSE);
    m_btnCancel.SetSkin(IDCANCEL, GetSkinSection(), "IDCANCEL", this, 0, 0, TRUE, FALSE);
    m_btnBrowse.SetSkin(IDC_BROWSE, GetSkinSection(), "IDC_BROWSE", this, 0, 0, TRUE, FALSE);
    SendMessage(WM_QVDLG_NOTIFY, 2);

    // What is in effect now: a choice of this run that the files could not keep still shows.
    m_settings = theApp.m_settings;
    m_bAutoSave = theApp.m_bAutoSave;
    m_strSavePath = theApp.m_strSavePath;
    for (const CheckControl& c : kChecks)
        SetCheck(c.nId, m_settings.*c.pValue != 0);
    // One setting on two controls: exactly one is checked here, and OnOK reads only the ON one
    // back.
    SetCheck(IDC_SET_CLOCKWISE_ON, m_settings.nClockwise != 0);
    SetCheck(IDC_SET_CLOCKWISE_OFF, m_settings.nClockwise == 0);
    SetCheck(IDC_SET_AUTOSAVE, m_bAutoSave);
    SetDlgItemText(IDC_SET_SAVEPATH, m_strSavePath);
    // An onlooker does not decide who may watch, nor does the history viewer.
    if (CWnd* pWatch = GetDlgItem(IDC_SET_PERMITWATCH))
        pWatch->EnableWindow(!theApp.m_bOnlooker && !theApp.m_bHistoryLaunch);

    if (m_pParentWnd != nullptr && m_pParentWnd->GetSafeHwnd() != nullptr)
        CenterWindow(m_pParentWnd);
    if (CWnd* pCancel = GetDlgItem(IDCANCEL))
        SendMessage(WM_NEXTDLGCTL, (WPARAM)pCancel->GetSafeHwnd(), TRUE);
    // FALSE tells the dialog manager that the focus has been set, here to Cancel; TRUE would let
    // it move the focus to its own choice.
    return FALSE;
}

void CSettingsDlg::OnBrowse()
{
    char szFolder[MAX_PATH] = {};
    BROWSEINFOA bi = {};
    bi.hwndOwner = m_hWnd;
    bi.pszDisplayName = szFolder;
    bi.lpszTitle = kBrowseTitle;
    bi.ulFlags = BIF_RETURNONLYFSDIRS;
    LPITEMIDLIST pidl = ::SHBrowseForFolderA(&bi);
    if (pidl == nullptr)
        return;
    // The call fails for a folder with no file system path, and the path box then keeps its text.
    if (::SHGetPathFromIDListA(pidl, szFolder)) {
        CString strFolder;
        strFolder.Format("%s", szFolder);
        SetDlgItemText(IDC_SET_SAVEPATH, strFolder);
    }
    ::CoTaskMemFree(pidl);
}

void CSettingsDlg::OnOK()
{
    // A disabled box still reports its state, so an onlooker's OK keeps the permit-watch setting
    // as it was.
    for (const CheckControl& c : kChecks)
        m_settings.*c.pValue = GetCheck(c.nId) ? 1 : 0;
    m_settings.nClockwise = GetCheck(IDC_SET_CLOCKWISE_ON) ? 1 : 0;
    m_bAutoSave = GetCheck(IDC_SET_AUTOSAVE);
    GetDlgItemText(IDC_SET_SAVEPATH, m_strSavePath);

    // theApp gets the values before they are stored, so they hold for this run even when storing
    // fails.
    theApp.m_bAutoSave = m_bAutoSave;
    theApp.m_strSavePath = m_strSavePath;
    theApp.m_settings = m_settings;
    if (!theApp.SaveSettings(m_settings))
        AppMessageBox(kNotStored, MB_OK | MB_ICONWARNING, 10);
    EndDialog(IDOK);
}
