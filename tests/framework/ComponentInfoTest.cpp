#include <windows.h>

#include "ComponentInfo.h"
#include "QuonGTest.h"
#include "RegistryTestSupport.h"
#include "TestPaths.h"

namespace {

TEST(ComponentInfoTest, VersionTextsParseWithDotsOrCommas)
{
    struct Case { const char* text; WORD v[4]; };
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
    EXPECT_STREQ("FwTest", info.GetStringValue("InternalName", 0xFFFF, 0xFFFF));
    EXPECT_STREQ("FwTest", info.GetStringValue("InternalName", 0x0804, 936));
    EXPECT_EQ(nullptr, info.GetStringValue("InternalName", 0x0409, 1252));
    EXPECT_EQ(nullptr, info.GetStringValue("NoSuchValue", 0xFFFF, 0xFFFF));

    fwtest::SetText(fwtest::GameKey("FwComponent"), "Path", quontest::ProgramFolder());
    ASSERT_TRUE(info.LoadFromFolder("FwOld_Res.dll", "FwComponent"));
    EXPECT_STREQ("1.0.0.5", info.m_szVersion);
    EXPECT_EQ(quontest::ProgramFolder() + "\\FwOld_Res.dll", info.m_szPath);
    EXPECT_FALSE(info.Load((quontest::ProgramFolder() + "\\NoSuch.dll").c_str()));
    EXPECT_EQ(nullptr, info.m_pVersionBlock);
    EXPECT_STREQ("", info.m_szVersion);
    EXPECT_FALSE(info.LoadFromFolder("FwOld_Res.dll", "FwNoSuchGame"));
    fwtest::DeleteKey(fwtest::GameKey("FwComponent"));
}

}  // namespace
