/*
 * Tests how a game's resource library is found, checked against the program's version and made the
 * source of MFC resources. The fixture's registry entries lead the loader to small test libraries,
 * and an application object records message texts so that no dialog stops the run. The tests then
 * compare results, messages and the current resource handle. The loaded library and that handle
 * outlive a single call, so TearDown frees the one and restores the other before the next test.
 */
#include <afxwin.h>

#include <string>
#include <vector>

#include "FrameworkTestFiles.h"
#include "QuonGTest.h"
#include "RegistryTestSupport.h"
#include "ResLibrary.h"
#include "TestPaths.h"

namespace {

using fwtest::ModuleFolder;
using fwtest::ReadFileText;
using fwtest::WriteText;

// Records what AfxMessageBox would show.
class CRecordingApp : public CWinApp
{
public:
    CRecordingApp() : CWinApp("FwResTest") {}
    // AfxMessageBox passes its text to the current application's DoMessageBox, and constructing a
    // CWinApp makes it the current one, so this override catches the messages. The prompt is
    // copied because its pointer need not outlive the call.
    int DoMessageBox(LPCSTR lpszPrompt, UINT nType, UINT) override
    {
        m_messages.push_back(lpszPrompt);
        m_types.push_back(nType);
        return IDOK;
    }
    std::vector<std::string> m_messages;
    std::vector<UINT> m_types;
};

std::string ProgramFile()
{
    char sz[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, sz, sizeof(sz));
    return sz;
}

// The test games' resource libraries lie in the build's program folder, which their registry
// "Path" names.
class ResLibraryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_hOriginal = AfxGetResourceHandle();
        // FwMissing gets no entry, so the registry offers no folder for it. The stored path ends
        // in a backslash, yet the tests expect a single one before the file name, so the loader
        // must not double it.
        for (const char* game : {"FwGood", "FwOld", "FwCase", "FwNew"})
            fwtest::SetText(fwtest::GameKey(game), "Path", quontest::ProgramFolder() + "\\");
    }
    void TearDown() override
    {
        FreeResLibrary();
        // The current handle may still be that of the library just freed, so the original goes
        // back before anything else loads a resource.
        AfxSetResourceHandle(m_hOriginal);
        for (const char* game : {"FwGood", "FwOld", "FwCase", "FwNew", "FwMissing"})
            fwtest::DeleteKey(fwtest::GameKey(game));
    }

    CRecordingApp m_app;
    HINSTANCE m_hOriginal = nullptr;
};

TEST_F(ResLibraryTest, ProgramFolderWinsOverTheRegistryPath)
{
    char szPath[MAX_PATH] = {};
    // No copy lies beside the test program yet, so the registry's folder supplies the library, and
    // szPath reports the file used. The caller frees the returned module.
    HMODULE hFromRegistry = LoadResLibrary("FwGood", szPath);
    ASSERT_NE(nullptr, hFromRegistry);
    EXPECT_EQ(quontest::ProgramFolder() + "\\FwGood_Res.dll", szPath);
    FreeLibrary(hFromRegistry);

    std::string copy = ModuleFolder() + "\\FwGood_Res.dll";
    ASSERT_TRUE(CopyFileA((quontest::ProgramFolder() + "\\FwGood_Res.dll").c_str(), copy.c_str(), FALSE));
    HMODULE hLocal = LoadResLibrary("FwGood", szPath);
    EXPECT_NE(nullptr, hLocal);
    EXPECT_EQ(copy, szPath);
    // Windows does not delete a DLL file that is still loaded, so the module is freed first. A
    // copy left behind would win the first load of a later run.
    FreeLibrary(hLocal);
    DeleteFileA(copy.c_str());

    EXPECT_EQ(nullptr, LoadResLibrary("FwMissing", szPath));
    // Even after a failure the buffer names a file: the one tried in the test program's own
    // folder.
    EXPECT_EQ(ModuleFolder() + "\\FwMissing_Res.dll", szPath);
}

TEST_F(ResLibraryTest, MatchingLibraryFillsTheVersionRecord)
{
    ASSERT_TRUE(InitResLibraryFor("FwGood", ProgramFile().c_str(), nullptr));
    EXPECT_TRUE(m_app.m_messages.empty());
    EXPECT_EQ(GetResLibrary(), AfxGetResourceHandle());
    CString strCheck;
    // The string comes from the library, because the call above made it the current resource
    // handle.
    EXPECT_TRUE(strCheck.LoadString(100));
    EXPECT_STREQ("check-A", strCheck);

    const VersionRecord& r = theVersionRecord;
    // The size of the ANSI structure: five DWORDs make 20 bytes, and the 128-byte service pack
    // text brings it to 148.
    EXPECT_EQ(148u, r.osVersion.dwOSVersionInfoSize);
    EXPECT_NE(0u, r.osVersion.dwMajorVersion);
    EXPECT_EQ(MAKELONG(0x0804, 936), r.dwProgramTranslation);
    EXPECT_EQ(MAKELONG(0x0804, 936), r.dwLibraryTranslation);
    EXPECT_EQ(MAKELONG(2, 1), r.dwLibraryVersion[0]);
    EXPECT_EQ(MAKELONG(3, 3), r.dwLibraryVersion[1]);
    EXPECT_STREQ("1.02.3.3", r.szProgramVersion);
    EXPECT_STREQ("1.02.3.3", r.szLibraryVersion);
    EXPECT_STREQ("FwTest", r.szProgramInternalName);
    EXPECT_STREQ("FwTestResource", r.szLibraryInternalName);
    EXPECT_STREQ("1.02 Beta3", r.szShortVersion);
    EXPECT_STREQ("测试资源", r.szFileDescription);
    EXPECT_STREQ("Quon test", r.szProductName);
    EXPECT_STREQ("nightly", r.szSpecialBuild);
    EXPECT_STREQ("Quillavent", r.szCompanyName);
    EXPECT_EQ(59u, strlen(r.szCopyright));
    EXPECT_STREQ("none", r.szComments);
}

TEST_F(ResLibraryTest, EachMismatchShowsItsMessageWithTheStopIcon)
{
    struct Case { const char* game; const char* minimum; const char* message; };
    const Case cases[] = {
        {"FwMissing", nullptr, "FwMissing_Res.dll not found !"},
        {"FwCase", nullptr, "Incorrect version of FwCase_Res.dll !"},   // "...resource" in other case
        {"FwNew", nullptr, "Incorrect version of FwNew_Res.dll !"},     // 1.0.1.0 against 1.2.3.3
        {"FwOld", "1.0.0.6", "Too old version of FwOld_Res.dll !"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.game);
        m_app.m_messages.clear();
        m_app.m_types.clear();
        EXPECT_FALSE(InitResLibraryFor(c.game, ProgramFile().c_str(), c.minimum));
        ASSERT_EQ(1u, m_app.m_messages.size());
        EXPECT_EQ(c.message, m_app.m_messages[0]);
        EXPECT_EQ((UINT)MB_ICONHAND, m_app.m_types[0]);
        if (strcmp(c.game, "FwMissing") != 0) {
            EXPECT_EQ(GetResLibrary(), AfxGetResourceHandle());  // a failed check keeps the library
        }
    }
}

TEST_F(ResLibraryTest, MinimumVersionIsComparedAsOneNumber)
{
    EXPECT_TRUE(InitResLibraryFor("FwNew", ProgramFile().c_str(), "1.0.0.6"));
    // A version equal to the minimum is enough.
    EXPECT_TRUE(InitResLibraryFor("FwOld", ProgramFile().c_str(), "1.0.0.5"));
    EXPECT_TRUE(m_app.m_messages.empty());
    EXPECT_EQ(0x0001000000000006ull, ParseVersionQuad("1.0.0.6"));
    // Sixteen bits go to a part, the first on top: 0x0001000000010000 exceeds 0x0001000000000006.
    // Comparing the last parts by themselves would put 0 below 6 and get the order wrong.
    EXPECT_GT(ParseVersionQuad("1.0.1.0"), ParseVersionQuad("1.0.0.6"));
}

TEST_F(ResLibraryTest, CheckStringComparedBeforeAndAfterTheSwitch)
{
    EXPECT_TRUE(SetResLibrary("FwGood", 100));
    // The check string is read from the current resources before the switch, so the test program's
    // own must be back in place; otherwise FwOld would be compared with FwGood.
    AfxSetResourceHandle(m_hOriginal);
    EXPECT_FALSE(SetResLibrary("FwOld", 100));
    AfxSetResourceHandle(m_hOriginal);
    EXPECT_FALSE(SetResLibrary("FwGood", 101));
    EXPECT_FALSE(SetResLibrary("FwMissing", 100));
    // Four calls, three messages: the successful first one shows nothing.
    ASSERT_EQ(3u, m_app.m_messages.size());
    EXPECT_EQ("Incorrect version of FwOld_Res.dll !", m_app.m_messages[0]);
    EXPECT_EQ("FwGood_Res.dll is not a valid resource file !", m_app.m_messages[1]);
    EXPECT_EQ("FwMissing_Res.dll not found !", m_app.m_messages[2]);
}

TEST_F(ResLibraryTest, GameFileVersionFallsBackToTheLibrary)
{
    DWORD dwMS = 0, dwLS = 0;
    char szText[40] = {};
    ASSERT_TRUE(GetGameFileVersion("FwOld", &dwMS, &dwLS, szText));
    EXPECT_EQ(MAKELONG(0, 1), dwMS);
    EXPECT_EQ(MAKELONG(5, 0), dwLS);
    EXPECT_STREQ("1.00.0.5", szText);
    EXPECT_FALSE(GetGameFileVersion("FwMissing", &dwMS, &dwLS, szText));
}

TEST(ShortVersionTest, BetaSuffixUnlessTheBuildWordIs255)
{
    char sz[40];
    // (7, 2) gives "2.07". The low word of the second value is the build: 255 drops the suffix and
    // 3 gives "Beta3", while its high word 1 does not appear in the text.
    FormatShortVersion(sz, sizeof(sz), MAKELONG(7, 2), MAKELONG(255, 1));
    EXPECT_STREQ("2.07", sz);
    FormatShortVersion(sz, sizeof(sz), MAKELONG(7, 2), MAKELONG(3, 1));
    EXPECT_STREQ("2.07 Beta3", sz);
}

}  // namespace
