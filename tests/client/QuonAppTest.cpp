// The application object: its settings in the profile and the per-user ini.
#include <cstring>
#include <string>

#include "QuonApp.h"
#include "QuonGTest.h"
#include "TestPaths.h"

namespace {

// Runs theApp, a global shared by the tests, through cycles of saving and loading against a
// scratch data folder and a registry key of its own. SetUp points theApp at both and deletes what
// earlier runs stored there, so the first load can find nothing but defaults. After that, each
// step changes theApp's members, saves, overwrites the members and loads again.
struct QuonAppFixture : ::testing::Test
{
    void SetUp() override
    {
        theApp.SetRegistryKey("QuonAppTestVendor");
        theApp.m_strDataFolder = quontest::ScratchFolder("quonapp").c_str();
        ::DeleteFileA(theApp.m_strDataFolder + "\\Quon.ini");
        ::RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\QuonAppTestVendor");
    }
    void TearDown() override { ::RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\QuonAppTestVendor"); }
};

TEST_F(QuonAppFixture, SettingsDefaultThenRoundTripAndAnEmptySavePathFallsBack)
{
    GameSettings loaded;
    // The 0x55 fill makes a field that LoadSettings leaves untouched differ from the defaults in
    // the memcmp.
    memset(&loaded, 0x55, sizeof(loaded));
    ASSERT_TRUE(theApp.LoadSettings(loaded));
    const GameSettings defaults = {0, 1, 0, 0, 0, 0, 1, 0};
    EXPECT_EQ(memcmp(&loaded, &defaults, sizeof(loaded)), 0);
    EXPECT_FALSE(theApp.m_bAutoSave);
    EXPECT_EQ(theApp.m_nSpeedPlay, 1000);
    const CString strDefaultPath = theApp.m_strDataFolder + "\\Quon复盘";
    EXPECT_STREQ(theApp.m_strSavePath, strDefaultPath);

    const GameSettings changed = {1, 0, 1, 1, 1, 1, 0, 1};
    theApp.m_bAutoSave = TRUE;
    theApp.m_strSavePath = "D:\\棋谱";
    ASSERT_TRUE(theApp.SaveSettings(changed));
    // The members are moved away from the saved values first, so the checks after the load pass
    // only on what was stored.
    theApp.m_bAutoSave = FALSE;
    theApp.m_strSavePath.Empty();
    ASSERT_TRUE(theApp.LoadSettings(loaded));
    EXPECT_EQ(memcmp(&loaded, &changed, sizeof(loaded)), 0);
    EXPECT_TRUE(theApp.m_bAutoSave);
    EXPECT_STREQ(theApp.m_strSavePath, "D:\\棋谱");

    // An empty "SavePath" is stored as it is and read back as the default folder.
    theApp.m_strSavePath.Empty();
    ASSERT_TRUE(theApp.SaveSettings(changed));
    ASSERT_TRUE(theApp.LoadSettings(loaded));
    EXPECT_STREQ(theApp.m_strSavePath, strDefaultPath);
}

}  // namespace
