// The table host's ini: its [Table] keys with their limits, and the referee's [Settings] handed on
// as QVQuonService.ini.
#include "TableSettings.h"

#include "TestPaths.h"

#include <string>

#include "QuonGTest.h"

namespace {

// Runs CTableSettings against ini files written on the spot in a scratch folder. The first test
// feeds Read one [Table] key at a time and then looks at the members the last file left behind;
// the second reads a full ini and checks the file that WriteServiceFile puts beside it. Read has
// to succeed before WriteServiceFile, because the settings object learns its ini and folder there.
TEST(TableSettingsTest, ReadsTheTableKeysAndRefusesWhatCannotServe)
{
    std::string strFolder = quontest::ScratchFolder("table_settings");
    std::string strIni = strFolder + "\\TableHost.ini";
    CTableSettings settings;
    EXPECT_FALSE(settings.Read(strIni.c_str())) << "no file";
    EXPECT_FALSE(settings.Read(nullptr));

    struct Case
    {
        const char* pszKey;
        const char* pszValue;
        BOOL bRead;
    } aCases[] = {
        {"Port", "70000", FALSE}, {"Port", "-1", FALSE}, {"Clients", "5", FALSE},
        {"Clients", "-1", FALSE}, {"BotDelay", "-1", FALSE}, {"BotDelay", "60001", FALSE},
        {"BotDelay", "60000", TRUE}, {"Clients", "0", TRUE}, {"Port", "23456", TRUE},
    };
    for (const Case& c : aCases) {
        // Each case starts without a file, so its key stands alone. Otherwise a refused value such
        // as Clients=-1 would still be there and fail the BotDelay=60000 case.
        DeleteFileA(strIni.c_str());
        WritePrivateProfileStringA("Table", c.pszKey, c.pszValue, strIni.c_str());
        WritePrivateProfileStringA(nullptr, nullptr, nullptr, strIni.c_str());
        EXPECT_EQ(settings.Read(strIni.c_str()), c.bRead) << c.pszKey << "=" << c.pszValue;
    }
    // The last file held Port alone. Clients=0 and BotDelay=60000 were accepted just before into
    // the same object, so these checks also demand that a missing key goes back to its default.
    EXPECT_EQ(settings.m_nPort, 23456u);
    EXPECT_EQ(settings.m_nClients, 4) << "the default";
    EXPECT_TRUE(settings.m_bTableBots) << "the default: the table's seats are played as present players";
    EXPECT_EQ(settings.m_dwBotDelay, 0u) << "the default";
    EXPECT_EQ(settings.m_strFolder, strFolder);
}

TEST(TableSettingsTest, TheRefereeSettingsBecomeTheServiceFileBesideTheIni)
{
    std::string strFolder = quontest::ScratchFolder("table_service");
    std::string strIni = strFolder + "\\TableHost.ini";
    std::string strService = strFolder + "\\QVQuonService.ini";
    WritePrivateProfileStringA("Table", "Options", "1 5", strIni.c_str());
    WritePrivateProfileStringA("Settings", "TakeOutTime", "7", strIni.c_str());
    WritePrivateProfileStringA("Settings", "SeatCard0", "53,12,", strIni.c_str());
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, strIni.c_str());
    // An old service file is replaced whole.
    WritePrivateProfileStringA("Settings", "PayTime", "99", strService.c_str());
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, strService.c_str());

    CTableSettings settings;
    ASSERT_TRUE(settings.Read(strIni.c_str()));
    EXPECT_EQ(settings.m_strOptions, "1 5");
    ASSERT_TRUE(settings.WriteServiceFile());
    EXPECT_EQ(GetPrivateProfileIntA("Settings", "TakeOutTime", 0, strService.c_str()), 7u);
    char szCards[64] = {};
    GetPrivateProfileStringA("Settings", "SeatCard0", "", szCards, sizeof(szCards), strService.c_str());
    EXPECT_STREQ(szCards, "53,12,");
    // The fallback of -1 comes back only when the key is absent; 99 would mean the old file was
    // merged.
    EXPECT_EQ(GetPrivateProfileIntA("Settings", "PayTime", -1, strService.c_str()), (UINT)-1);
    EXPECT_EQ(GetPrivateProfileIntA("Table", "Options", -1, strService.c_str()), (UINT)-1) << "only [Settings]";
}

}  // namespace
