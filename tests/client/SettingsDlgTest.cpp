// The settings dialog: it shows the stored settings, OK stores what the controls hold, and the watch
// permit cannot be changed by an onlooker or in the history viewer.
#include <cstring>
#include <string>

#include "DialogTestTheme.h"
#include "QuonApp.h"
#include "QuonDialogsRes.h"
#include "QuonGTest.h"
#include "SettingsDlg.h"

namespace {

// Reads the controls as the dialog opened, then changes some and presses OK.
class CDrivenSettingsDlg : public CSettingsDlg
{
public:
    GameSettings m_shown = {};
    BOOL m_bAutoSaveShown = FALSE;
    CString m_strPathShown;
    BOOL m_bWatchEnabled = TRUE;

protected:
    BOOL OnInitDialog() override
    {
        BOOL b = CSettingsDlg::OnInitDialog();
        m_shown.nHaveSound = IsDlgButtonChecked(IDC_SET_HAVESOUND);
        m_shown.nPermitWatch = IsDlgButtonChecked(IDC_SET_PERMITWATCH);
        m_shown.nClockwise = IsDlgButtonChecked(IDC_SET_CLOCKWISE_ON);
        m_shown.nQuonTip = IsDlgButtonChecked(IDC_SET_QUONTIP);
        m_shown.nAutoShowResult = IsDlgButtonChecked(IDC_SET_AUTORESULT);
        m_shown.nUseSmallCard = IsDlgButtonChecked(IDC_SET_SMALLCARD);
        m_shown.nTableTip = IsDlgButtonChecked(IDC_SET_TABLETIP);
        m_shown.nShowMoveScoreCard = IsDlgButtonChecked(IDC_SET_MOVESCORECARD);
        m_bAutoSaveShown = IsDlgButtonChecked(IDC_SET_AUTOSAVE);
        GetDlgItemText(IDC_SET_SAVEPATH, m_strPathShown);
        m_bWatchEnabled = GetDlgItem(IDC_SET_PERMITWATCH)->IsWindowEnabled();

        CheckDlgButton(IDC_SET_HAVESOUND, BST_UNCHECKED);
        CheckDlgButton(IDC_SET_CLOCKWISE_ON, BST_UNCHECKED);
        CheckDlgButton(IDC_SET_CLOCKWISE_OFF, BST_CHECKED);
        CheckDlgButton(IDC_SET_AUTOSAVE, BST_UNCHECKED);
        SetDlgItemText(IDC_SET_SAVEPATH, "D:\\棋谱\\新");
        PostMessage(WM_COMMAND, IDOK);
        return b;
    }
};

struct SettingsDlgFixture : ::testing::Test
{
    void SetUp() override
    {
        quontest::UseDialogTestTheme("settingsdlg");
        theApp.SetRegistryKey("QuonSettingsDlgTestVendor");
        theApp.m_strDataFolder = quontest::ScratchFolder("settingsdata").c_str();
        const GameSettings stored = {1, 1, 1, 0, 1, 0, 1, 1};
        theApp.m_bAutoSave = TRUE;
        theApp.m_strSavePath = "D:\\games";
        theApp.SaveSettings(stored);
    }
    void TearDown() override
    {
        theApp.m_bHistoryLaunch = FALSE;
        theApp.m_bOnlooker = FALSE;
        ::RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\QuonSettingsDlgTestVendor");
    }
};

TEST_F(SettingsDlgFixture, ShowsTheStoredSettingsAndOkStoresTheControls)
{
    CDrivenSettingsDlg dlg;
    ASSERT_EQ(dlg.DoModal(), IDOK);
    const GameSettings stored = {1, 1, 1, 0, 1, 0, 1, 1};
    EXPECT_EQ(memcmp(&dlg.m_shown, &stored, sizeof(stored)), 0);
    EXPECT_TRUE(dlg.m_bAutoSaveShown);
    EXPECT_STREQ(dlg.m_strPathShown, "D:\\games");
    EXPECT_TRUE(dlg.m_bWatchEnabled);

    const GameSettings changed = {0, 1, 0, 0, 1, 0, 1, 1};
    EXPECT_EQ(memcmp(&theApp.m_settings, &changed, sizeof(changed)), 0);
    GameSettings loaded = {};
    theApp.m_strSavePath.Empty();
    theApp.LoadSettings(loaded);
    EXPECT_EQ(memcmp(&loaded, &changed, sizeof(changed)), 0);
    EXPECT_FALSE(theApp.m_bAutoSave);
    EXPECT_STREQ(theApp.m_strSavePath, "D:\\棋谱\\新");
}

TEST_F(SettingsDlgFixture, TheWatchPermitIsFixedForOnlookersAndTheViewer)
{
    for (int nCase = 0; nCase < 2; nCase++) {
        theApp.m_bOnlooker = nCase == 0;
        theApp.m_bHistoryLaunch = nCase == 1;
        CDrivenSettingsDlg dlg;
        ASSERT_EQ(dlg.DoModal(), IDOK);
        EXPECT_FALSE(dlg.m_bWatchEnabled) << nCase;
    }
}

}  // namespace
