/*
 * Runs the skin package manager on a scratch shared folder and checks which package folder it
 * picks for each use. The tests lay out the list GameClientSkin.ini and installed packages under
 * skin\FwSkin\<id>, then call Init before ScanPackages or HandleNetSkinData, since a scan without
 * Init returns 0. A registry value named Path gives the folder expected where no listed package
 * qualifies. For server data, a small window plays the lobby and stores the notices it gets in a
 * global list.
 */
#include <windows.h>

#include <string>
#include <vector>

#include "FrameworkTestFiles.h"
#include "QuonGTest.h"
#include "RegistryTestSupport.h"
#include "RoomRecord.h"
#include "SkinPackageMgr.h"
#include "TestPaths.h"
#include "TestWindow.h"
#include "TextUtil.h"
#include "ThemePaths.h"

namespace {

using fwtest::ModuleFolder;
using fwtest::ReadFileText;
using fwtest::WriteText;

// An installed package: its folder with version.ini.
void Install(const std::string& skin, const char* pszId, const char* pszVersion)
{
    std::string folder = skin + "\\FwSkin\\" + pszId;
    // CreateDirectoryA makes one level at a time, so the parent comes first. Its failure on an
    // existing folder is ignored, which lets several packages share the parent.
    CreateDirectoryA((skin + "\\FwSkin").c_str(), nullptr);
    CreateDirectoryA(folder.c_str(), nullptr);
    WriteText(folder + "\\version.ini", std::string("[Version]\nVersion=") + pszVersion + "\n");
}

// A daily window that holds the current hour, and one that does not.
std::string DailyPeriod(bool bNow)
{
    SYSTEMTIME st;
    GetLocalTime(&st);
    // At 14:30 the false case gives 16:00-16:59, a window that starts more than an hour ahead, so
    // a test running across the full hour still lies outside it.
    int nHour = bNow ? st.wHour : (st.wHour + 2) % 24;
    // From 21 on, the window is fixed at 1:00-1:59 of the next day. At 22 the sum above would have
    // given hour 0.
    if (!bNow && st.wHour >= 21)
        nHour = 1;
    char sz[64];
    snprintf(sz, sizeof(sz), "2020/1/1-2099/12/31&%d:00-%d:59", nHour, nHour);
    return sz;
}

struct Notice
{
    std::string strText;
    int32_t nValue;
};
std::vector<Notice> g_notices;

// Returning TRUE tells the sender that the notice was taken. Text and number are copied into
// g_notices because WM_COPYDATA memory is valid only during the message.
LRESULT CALLBACK LobbyProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COPYDATA) {
        const RoomNotice* p = (const RoomNotice*)((const COPYDATASTRUCT*)lParam)->lpData;
        g_notices.push_back({p->szText, p->nValue});
        return TRUE;
    }
    return DefWindowProcA(hWnd, message, wParam, lParam);
}

// Owns the scratch folder, the scope object and the registry key. The scope is a pointer because
// its argument is known only in SetUp.
class SkinPackageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_shared = quontest::ScratchFolder("skinshare");
        m_pScope = new fwtest::SharedFolderScope(m_shared);
        m_skin = m_shared + "\\skin";
        CreateDirectoryA(m_skin.c_str(), nullptr);
        fwtest::SetText(fwtest::GameKey("FwSkin"), "Path", "C:\\Games\\FwSkin");
    }
    void TearDown() override
    {
        fwtest::DeleteKey(fwtest::GameKey("FwSkin"));
        delete m_pScope;
    }
    // The path the manager should report for a package; it must match the layout that Install
    // writes.
    std::string Folder(const char* pszId) { return m_skin + "\\FwSkin\\" + pszId; }

    std::string m_shared, m_skin;
    fwtest::SharedFolderScope* m_pScope = nullptr;
};

TEST_F(SkinPackageTest, InitTakesTheNamesOnce)
{
    CSkinPackageMgr mgr;
    EXPECT_EQ(0, mgr.ScanPackages());  // not initialised
    // Refused calls with an empty or null name leave the manager uninitialised, so the valid call
    // after them still succeeds. Once it has, another pair is refused and the first names stay.
    EXPECT_EQ(0, mgr.Init("", "red"));
    EXPECT_EQ(0, mgr.Init("FwSkin", nullptr));
    EXPECT_EQ(1, mgr.Init("FwSkin", "red"));
    EXPECT_EQ(0, mgr.Init("Other", "blue"));
    EXPECT_STREQ("FwSkin", mgr.m_szGameName);
    EXPECT_STREQ("red", mgr.m_szSkinIdentifier);
    EXPECT_EQ(m_skin, mgr.m_szSkinFolder);
    EXPECT_EQ(m_skin + "\\GameClientSkin.ini", mgr.m_szSkinListFile);
}

TEST_F(SkinPackageTest, LinesParseIntoRecordsOrNameTheMissingField)
{
    CSkinPackageMgr mgr;
    SkinRecord record;
    ASSERT_EQ(1, mgr.ParseIniLine("1,red,Red,2020/1/1-2099/12/31,RedPack,1.0.0.1,15", record));
    EXPECT_EQ(1, record.nFlag);
    EXPECT_STREQ("Red", record.szSkinId);
    EXPECT_STREQ("RedPack", record.szPackageName);
    EXPECT_STREQ("1.0.0.1", record.szPackageVersion);
    // The use field is a bit mask: 15 is 1 + 2 + 4 + 8, and without 4 it leaves 11.
    EXPECT_EQ(11, record.nUseBits);  // bit 4 dropped
    EXPECT_EQ(1, record.period.GetCount());
    // Each line stops one or more fields short; the last lacks just the use bits, so that field is
    // required too.
    for (const char* pszLine : {"1", "1,red", "1,red,Red", "1,red,Red,2020/1/1-2099/12/31",
                                "1,red,Red,2020/1/1-2099/12/31,Pack", "1,red,Red,2020/1/1-2099/12/31,Pack,1.0"}) {
        SkinRecord bad;
        EXPECT_EQ(0, mgr.ParseIniLine(pszLine, bad)) << pszLine;
    }
    SkinRecord over;
    ASSERT_EQ(1, mgr.ParseIniLine("1,red,Old,2020/1/1-2020/12/31,OldPack,1.0,2", over));
    EXPECT_EQ(0, over.period.GetCount());  // a period already over is not added
    SkinRecord daily;
    ASSERT_EQ(1, mgr.ParseIniLine(("1,red,D," + DailyPeriod(true) + ",D,1,2").c_str(), daily));
    ASSERT_EQ(1, daily.period.GetCount());
    EXPECT_EQ(2, daily.period.GetEntry(0)->nKind);
}

TEST_F(SkinPackageTest, ALongUsagePeriodIsReadWholeOrRefused)
{
    CSkinPackageMgr mgr;
    SkinRecord record;
    // 39 characters: a date span and a daily window with seconds.
    ASSERT_EQ(1, mgr.ParseIniLine("1,red,Red,2024.01.01-2099.12.31&08:00:00-22:00:00,RedPack,1.0,2", record));
    EXPECT_STREQ("RedPack", record.szPackageName);
    ASSERT_EQ(1, record.period.GetCount());
    EXPECT_EQ(2, record.period.GetEntry(0)->nKind);
    // The third member is the day of the week, so this is 1 June 2030, 21:59, one minute before
    // the daily window closes.
    SYSTEMTIME st = {2030, 6, 0, 1, 21, 59, 0, 0};
    int nValue = -1;
    EXPECT_TRUE(record.period.Find(&st, &nValue));
    st.wHour = 23;
    st.wMinute = 0;
    EXPECT_FALSE(record.period.Find(&st, &nValue));     // outside the daily window
    // A period beyond what the range parser reads is refused, not cut.
    std::string strLong = "1,red,Red,2024.01.01-2099.12.31&08:00:00-22:00:00" + std::string(100, ' ') + ",P,1.0,2";
    // The 100 blanks stretch the period field from 39 to 139 characters.
    SkinRecord longRecord;
    EXPECT_EQ(0, mgr.ParseIniLine(strLong.c_str(), longRecord));
}

TEST_F(SkinPackageTest, ScanPicksTheLastUsableLineForEachUse)
{
    // Apart from Stale, the installed versions equal the listed ones, so a skipped line is skipped
    // for its own single reason and not for its version.
    Install(m_skin, "Red", "1.0.0.1");
    Install(m_skin, "Blue", "1.0.0.2");
    Install(m_skin, "Four", "1.0");
    Install(m_skin, "Old", "1.0");
    Install(m_skin, "Green", "1.0");
    Install(m_skin, "Off", "1.0");
    Install(m_skin, "Night", "1.0");
    Install(m_skin, "Day", "1.0");
    Install(m_skin, "Stale", "0.9");
    // Lines a, b and k are usable. The others fail in turn: c is over, d has only bit 4, e names
    // another identifier, f has flag 0, g is outside its hours, h is installed as 0.9, i is not
    // installed and j does not parse.
    WriteText(m_skin + "\\GameClientSkin.ini",
              "[FwSkin]\n"
              "a=1,red,Red,2020/1/1-2099/12/31,RedPack,1.0.0.1,3\n"
              "b=1,RED,Blue,2020/1/1-2099/12/31,BluePack,1.0.0.2,2\n"
              "c=1,red,Old,2020/1/1-2020/12/31,OldPack,1.0,8\n"
              "d=1,red,Four,2020/1/1-2099/12/31,FourPack,1.0,4\n"
              "e=1,green,Green,2020/1/1-2099/12/31,GreenPack,1.0,8\n"
              "f=0,red,Off,2020/1/1-2099/12/31,OffPack,1.0,8\n"
              "g=1,red,Night," + DailyPeriod(false) + ",NightPack,1.0,8\n"
              "h=1,red,Stale,2020/1/1-2099/12/31,StalePack,1.0,8\n"
              "i=1,red,Missing,2020/1/1-2099/12/31,MissPack,1.0,8\n"
              "j=broken\n"
              "k=1,red,Day," + DailyPeriod(true) + ",DayPack,1.0,1\n");
    CSkinPackageMgr mgr;
    ASSERT_EQ(1, mgr.Init("FwSkin", "red"));
    ASSERT_EQ(1, mgr.ScanPackages());
    // Red first takes uses 1 and 2 through its bits 3; Blue then replaces it for 2 and Day for 1.
    // Blue's RED matches red, so case is ignored.
    EXPECT_EQ(Folder("Day"), mgr.m_szFolderUse1);
    EXPECT_EQ(Folder("Day"), mgr.m_szFolderUse12);
    EXPECT_EQ(Folder("Blue"), mgr.m_szFolderUse2);
    EXPECT_STREQ("C:\\Games\\FwSkin", mgr.m_szFolderUse8);  // no usable line with bit 8

    theThemeSettings = {};
    ASSERT_TRUE(InitThemePaths("FwSkin", FALSE, &mgr));
    // The theme file comes from the folder picked for use 2, not from Day's.
    EXPECT_EQ(Folder("Blue") + "\\FwSkin.thm", theThemeSettings.szThemeFile);
}

TEST_F(SkinPackageTest, NoListOrNoSectionSetsNothing)
{
    CSkinPackageMgr mgr;
    ASSERT_EQ(1, mgr.Init("FwSkin", "red"));
    EXPECT_EQ(0, mgr.ScanPackages());
    EXPECT_STREQ("C:\\Games\\FwSkin", mgr.m_szFolderUse2);
    // A list that exists but has no section named after the game counts as no list.
    WriteText(m_skin + "\\GameClientSkin.ini", "[Other]\na=1,red,Red,2020/1/1-2099/12/31,RedPack,1.0.0.1,2\n");
    EXPECT_EQ(0, mgr.ScanPackages());
}

TEST_F(SkinPackageTest, ServerListAsksTheLobbyForMissingAndOutdatedPackages)
{
    HWND hLobby = quontest::CreateTestWindow("QuonTestSkinLobby", LobbyProc, "", 0, 1, 1, HWND_MESSAGE);
    HANDLE hBlock = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kRoomRecordSize, kRoomRecordName);
    BYTE* p = (BYTE*)MapViewOfFile(hBlock, FILE_MAP_WRITE, 0, 0, kRoomRecordSize);
    // Window handles have 32 significant bits, so four bytes hold one in a 64-bit process too.
    DWORD dw = (DWORD)(ULONG_PTR)hLobby;
    memcpy(p + kRoomLobbyWindowOffset, &dw, 4);
    // Only the view goes; the open handle keeps the named block alive for the manager to find.
    UnmapViewOfFile(p);
    g_notices.clear();

    Install(m_skin, "Red", "1.0.0.1");
    Install(m_skin, "Blue", "1.0.0.1");
    WriteText(m_skin + "\\GameClientSkin.ini", "[FwSkin]\nold=1,red,Gone,2020/1/1-2099/12/31,GonePack,1.0,2\n");
    CSkinPackageMgr mgr;
    ASSERT_EQ(1, mgr.Init("FwSkin", "red"));
    const char section[] =
        "a=1,red,Red,2020/1/1-2099/12/31,RedPack,1.0.0.1,2\0"
        "b=1,red,Blue,2020/1/1-2099/12/31,BluePack,1.0.0.3,2\0"
        "c=1,red,Missing,2020/1/1-2099/12/31,MissPack,2.0.0.1,8\0"
        "d=1,red,Old,2020/1/1-2020/12/31,OldPack,1.0,8\0"
        "e=0,red,Off,2020/1/1-2099/12/31,OffPack,1.0,8\0"
        "f=1,blue,Other,2020/1/1-2099/12/31,OtherPack,1.0,8\0"
        "g=1,red,Later,\0";
    mgr.HandleNetSkinData(section);

    // The list is read without pumping messages, so the notices must have been delivered before
    // HandleNetSkinData returned.
    ASSERT_EQ(2u, g_notices.size());
    EXPECT_EQ("BluePack", g_notices[0].strText);
    // The number carries the listed version, not the installed one.
    EXPECT_EQ((int32_t)ParseDottedQuad("1.0.0.3"), g_notices[0].nValue);
    EXPECT_EQ("MissPack", g_notices[1].strText);
    EXPECT_EQ((int32_t)ParseDottedQuad("2.0.0.1"), g_notices[1].nValue);
    // The server's section replaced the old one.
    char sz[256] = {};
    GetPrivateProfileStringA("FwSkin", "old", "", sz, sizeof(sz), (m_skin + "\\GameClientSkin.ini").c_str());
    EXPECT_STREQ("", sz);

    CloseHandle(hBlock);
    DestroyWindow(hLobby);
}

}  // namespace
