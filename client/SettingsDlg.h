// The game settings dialog: the eight game settings, automatic saving of finished games and the folder
// they go to. It shows what is in effect; OK puts the choice into effect and stores it in the profile
// and "Quon.ini", and tells the player when they cannot keep it.
#pragma once

#include "GameSettings.h"
#include "QVBitmapButton2.h"
#include "QVDialog.h"

class CSettingsDlg : public CQVDialog
{
public:
    explicit CSettingsDlg(CWnd* pParent = nullptr);

    const GameSettings& GetSettings() const { return m_settings; }
    const CString& GetSavePath() const { return m_strSavePath; }
    BOOL GetAutoSave() const { return m_bAutoSave; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnBrowse();
    DECLARE_MESSAGE_MAP()

    void SetCheck(int nId, BOOL bOn);
    BOOL GetCheck(int nId);

    CQVBitmapButton2 m_btnOK;
    CQVBitmapButton2 m_btnCancel;
    CQVBitmapButton2 m_btnBrowse;
    GameSettings m_settings;
    CString m_strSavePath;
    BOOL m_bAutoSave;
};
