// The settings dialog: it shows the settings in effect, OK stores what the controls hold (and keeps it
// in effect, with a word to the player, when it cannot be stored), and the watch permit cannot be
// changed by an onlooker or in the history viewer.
#include <cstring>
#include <string>
#include <vector>

#include "DialogTestTheme.h"
#include "MessageOutput.h"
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
        theApp.m_settings = stored;
        ASSERT_TRUE(theApp.SaveSettings(stored));
    }
    void TearDown() override
    {
        SetMessageBoxRunner(nullptr);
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

std::vector<std::string> g_boxes;

int RecordBox(SkinBoxRequest& request)
{
    g_boxes.push_back(request.pszText != nullptr ? request.pszText : "");
    return IDOK;
}

TEST_F(SettingsDlgFixture, AChoiceThatCannotBeStoredHoldsAndIsTold)
{
    // "Quon.ini" cannot be written: its name is taken by a folder, or the data folder is missing.
    std::string strTaken = quontest::ScratchFolder("settings_ini_taken");
    ASSERT_TRUE(CreateDirectoryA((strTaken + "\\Quon.ini").c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
    std::string strMissing = quontest::ScratchFolder("settings_missing") + "\\gone";
    for (const std::string& strFolder : {strTaken, strMissing}) {
        theApp.m_strDataFolder = strFolder.c_str();
        theApp.m_bAutoSave = TRUE;
        theApp.m_strSavePath = "D:\\games";
        g_boxes.clear();
        SetMessageBoxRunner(RecordBox);
        CDrivenSettingsDlg dlg;
        ASSERT_EQ(dlg.DoModal(), IDOK) << strFolder;
        // The choice is in effect, and the player is told that it was not stored.
        EXPECT_FALSE(theApp.m_bAutoSave) << strFolder;
        EXPECT_STREQ(theApp.m_strSavePath, "D:\\棋谱\\新") << strFolder;
        ASSERT_EQ(g_boxes.size(), 1u) << strFolder;
        EXPECT_NE(g_boxes[0].find("Quon.ini"), std::string::npos) << g_boxes[0];
        // Opened again, the dialog shows the choice, not what the file holds.
        theApp.m_bAutoSave = TRUE;
        CDrivenSettingsDlg again;
        ASSERT_EQ(again.DoModal(), IDOK) << strFolder;
        EXPECT_TRUE(again.m_bAutoSaveShown) << strFolder;
        EXPECT_STREQ(again.m_strPathShown, "D:\\棋谱\\新") << strFolder;
    }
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
