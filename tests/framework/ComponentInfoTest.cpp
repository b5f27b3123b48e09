/*
 * Checks how version texts are parsed and compared, and how a file's version block is found, read
 * and remembered. The parsing and comparing tests need no file: they fill m_wVersion through
 * ParseVersion. The loading tests use the running program and small resource libraries from its
 * folder, reached by a full path or by a registry "Path" entry that the test sets and deletes
 * again.
 */
#include <windows.h>

#include <string>

#include "ComponentInfo.h"
#include "QuonGTest.h"
#include "RegistryTestSupport.h"
#include "TestPaths.h"

namespace {

TEST(ComponentInfoTest, VersionTextsParseWithDotsOrCommas)
{
    struct Case { const char* text; WORD v[4]; };
    // Missing parts become 0 and a fifth part is dropped. In "1,2.3" the expected 1, 3 fits a
    // split at the dot alone, with "1,2" read as 1.
    const Case cases[] = {
        {"2.5.1.29", {2, 5, 1, 29}}, {"2,5,1,29", {2, 5, 1, 29}}, {"3", {3, 0, 0, 0}},
        {"1.2.3.4.5", {1, 2, 3, 4}}, {"", {0, 0, 0, 0}},          {"1,2.3", {1, 3, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        WORD v[4];
        CComponentInfo::ParseVersion(c.text, v);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(c.v[i], v[i]);
    }
}

TEST(ComponentInfoTest, MinimumVersionsAreComparedFromTheMajorNumberOn)
{
    CComponentInfo info;
    CComponentInfo::ParseVersion("2.5.1.29", info.m_wVersion);
    EXPECT_TRUE(info.IsAtLeast("2.5.1.29"));
    EXPECT_TRUE(info.IsAtLeast("2,5,1,29"));
    EXPECT_FALSE(info.IsAtLeast("2.5.1.30"));
    // The minor number decides here: 5 is above 4, so the larger 9 and 99 after it no longer
    // count.
    EXPECT_TRUE(info.IsAtLeast("2.4.9.99"));
    EXPECT_TRUE(info.IsEqual("2.5.1.29"));
    EXPECT_FALSE(info.IsEqual("2.5.1"));
    CComponentInfo::ParseVersion("3.0.0.0", info.m_wVersion);
    EXPECT_TRUE(info.IsAtLeast("2.8.4.1"));
}

TEST(ComponentInfoTest, TheProgramItselfAndAFileInAGamesFolder)
{
    CComponentInfo info;
    ASSERT_TRUE(info.Load(nullptr));
    EXPECT_STREQ("1.2.3.3", info.m_szVersion);
    // With 0xFFFF for both language and code page the value is found without naming its table;
    // 0x0409 with 1252 names a table that does not hold it.
    EXPECT_STREQ("FwTest", info.GetStringValue("InternalName", 0xFFFF, 0xFFFF));
    EXPECT_STREQ("FwTest", info.GetStringValue("InternalName", 0x0804, 936));
    EXPECT_EQ(nullptr, info.GetStringValue("InternalName", 0x0409, 1252));
    EXPECT_EQ(nullptr, info.GetStringValue("NoSuchValue", 0xFFFF, 0xFFFF));

    fwtest::SetText(fwtest::GameKey("FwComponent"), "Path", quontest::ProgramFolder());
    ASSERT_TRUE(info.LoadFromFolder("FwOld_Res.dll", "FwComponent"));
    EXPECT_STREQ("1.0.0.5", info.m_szVersion);
    EXPECT_EQ(quontest::ProgramFolder() + "\\FwOld_Res.dll", info.m_szPath);
    // A failed load must also clear what the earlier load left in the same object, so no old
    // version can be taken for the new file's.
    EXPECT_FALSE(info.Load((quontest::ProgramFolder() + "\\NoSuch.dll").c_str()));
    EXPECT_EQ(nullptr, info.m_pVersionBlock);
    EXPECT_STREQ("", info.m_szVersion);
    EXPECT_FALSE(info.LoadFromFolder("FwOld_Res.dll", "FwNoSuchGame"));
    fwtest::DeleteKey(fwtest::GameKey("FwComponent"));
}

TEST(ComponentInfoTest, AFilesVersionIsReadOncePerProcessAndAgainWhenTheFileChanges)
{
    std::string folder = quontest::ScratchFolder("component_version_once");
    std::string file = folder + "\\Component.dll";
    ASSERT_TRUE(CopyFileA((quontest::ProgramFolder() + "\\FwOld_Res.dll").c_str(), file.c_str(), FALSE));
    CComponentInfo first;
    ASSERT_TRUE(first.Load(file.c_str()));
    // Asked again while another handle holds the file unshared: the block read the first time.
    HANDLE hHeld = CreateFileA(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, hHeld);
    CComponentInfo second;
    EXPECT_TRUE(second.Load(file.c_str()));
    CloseHandle(hHeld);
    EXPECT_STREQ("1.0.0.5", second.m_szVersion);
    EXPECT_STREQ("FwTestResource", second.GetStringValue("InternalName", 0xFFFF, 0xFFFF));

    // Another file at the path (another size or write time) is read again.
    ASSERT_TRUE(DeleteFileA(file.c_str()));
    ASSERT_TRUE(CopyFileA((quontest::ProgramFolder() + "\\FwNew_Res.dll").c_str(), file.c_str(), FALSE));
    HANDLE hFile = CreateFileA(file.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, hFile);
    FILETIME ftLater = {};
    // CopyFileA keeps the source's write time, so the copy gets the current time to make it differ
    // from the first file even if the sizes match.
    GetSystemTimeAsFileTime(&ftLater);
    EXPECT_TRUE(SetFileTime(hFile, nullptr, nullptr, &ftLater));
    CloseHandle(hFile);
    CComponentInfo changed;
    ASSERT_TRUE(changed.Load(file.c_str()));
    EXPECT_STREQ("1.0.1.0", changed.m_szVersion);
}

}  // namespace
