#include <windows.h>
#include <string.h>

#include <string>

#include <afx.h>

#include "CodePageConverter.h"
#include "QuonGTest.h"

namespace {

// The program finds sarnix.dll in its own folder; the tests run from another one.
class ProgramFolderOnSearchPath : public ::testing::Environment
{
public:
    void SetUp() override { SetDllDirectoryA(quontest::ProgramFolder().c_str()); }
};
const auto* g_pProgramFolder = ::testing::AddGlobalTestEnvironment(new ProgramFolderOnSearchPath);

// sarnix.dll as the program reaches it: by name from the search path.
class SarnixLibrary : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_hLibrary = LoadLibraryA("sarnix.dll");
        ASSERT_NE(nullptr, m_hLibrary);
        m_pfnStr = (PFN_TRANSTRCODEPAGE)GetProcAddress(m_hLibrary, "TranStrCodePage");
        m_pfnDat = (PFN_TRANDATCODEPAGE)GetProcAddress(m_hLibrary, "TranDatCodePage");
        m_pfnInPlace = (PFN_TRANCODEPAGE)GetProcAddress(m_hLibrary, "TranCodePage");
        ASSERT_NE(nullptr, m_pfnStr);
        ASSERT_NE(nullptr, m_pfnDat);
        ASSERT_NE(nullptr, m_pfnInPlace);
    }
    void TearDown() override
    {
        if (m_hLibrary != nullptr)
            FreeLibrary(m_hLibrary);
    }

    std::string Str(const std::string& src, UINT nFrom, UINT nTo, WORD wDefault = 0x5F5F)
    {
        std::string dst(src.size() + 1, '\x7F');
        int n = m_pfnStr(src.c_str(), dst.data(), nFrom, nTo, wDefault);
        if (n < 0)
            return "<failed>";
        EXPECT_EQ((int)strlen(dst.c_str()), n);
        return dst.c_str();
    }

    std::string Dat(const std::string& src, UINT nFrom, UINT nTo, int nDstSize = 64, WORD wDefault = 0x5F5F)
    {
        std::string dst(nDstSize, '\0');
        int n = m_pfnDat((const BYTE*)src.data(), (int)src.size(), dst.data(), nDstSize, nFrom, nTo, wDefault);
        return n < 0 ? "<failed>" : dst.substr(0, n);
    }

    HMODULE m_hLibrary = nullptr;
    PFN_TRANSTRCODEPAGE m_pfnStr = nullptr;
    PFN_TRANDATCODEPAGE m_pfnDat = nullptr;
    PFN_TRANCODEPAGE m_pfnInPlace = nullptr;
};

}  // namespace

TEST_F(SarnixLibrary, ConvertsGbkToOtherCodePagesAndBack)
{
    struct Case { std::string gbk; UINT nOther; std::string other; };
    const Case cases[] = {
        {"中文", 950, "\xA4\xA4\xA4\xE5"},
        {"張三", 950, "\xB1\x69\xA4\x54"},
        {"ab三", 65001, "ab\xE4\xB8\x89"},
        {"plain text", 1252, "plain text"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.other, Dat(c.gbk, 936, c.nOther)) << c.nOther;
        EXPECT_EQ(c.gbk, Dat(c.other, c.nOther, 936)) << c.nOther;
    }
    // Between two double-byte pages the length stays, so the string form converts whole.
    EXPECT_EQ("\xA4\xA4\xA4\xE5", Str("中文", 936, 950));
    EXPECT_EQ("張三", Str("\xB1\x69\xA4\x54", 950, 936));
}

TEST_F(SarnixLibrary, CharactersWithoutAFormBecomeTheDefaultCharacter)
{
    // 张 (simplified) has no Big5 form; 三 has one.
    EXPECT_EQ("__\xA4\x54", Str("张三", 936, 950));
    EXPECT_EQ("?\xA4\x54", Dat("张三", 936, 950, 64, 0x003F));
    EXPECT_EQ("a__b", Dat("a中b", 936, 1252));
    // Bytes that are no character of the source page: a lead byte with a bad trail byte, a lead
    // byte at the very end, a broken UTF-8 sequence.
    EXPECT_EQ("x__y", Dat("x\x81\x20y", 936, 936));
    EXPECT_EQ("a__", Dat("a\x81", 936, 936));
    EXPECT_EQ("__z", Dat("\xE4\xB8z", 65001, 936));
}

TEST_F(SarnixLibrary, OutputIsCutAtWholeCharacters)
{
    // GBK to UTF-8 grows by half: the string form keeps the source's length.
    EXPECT_EQ("\xE4\xB8\xAD", Str("中文", 936, 65001));
    EXPECT_EQ("caf", Str("caf\xE9", 1252, 936));   // é is two bytes in GBK
    EXPECT_EQ("caf\xA8\xA6", Dat("caf\xE9", 1252, 936));
    EXPECT_EQ("\xE4\xB8\xAD", Dat("中文", 936, 65001, 5));
    EXPECT_EQ("", Dat("中", 936, 936, 1));
    // Zero bytes in counted data are carried like any character.
    EXPECT_EQ(std::string("a\0b", 3), Dat(std::string("a\0b", 3), 936, 1252));
}

TEST_F(SarnixLibrary, InPlaceConversionAndBadArguments)
{
    char sz[16] = "中文";
    EXPECT_EQ(4, m_pfnInPlace(sz, 936, 950, 0x5F5F));
    EXPECT_STREQ("\xA4\xA4\xA4\xE5", sz);

    char dst[8] = "keep";
    EXPECT_EQ(-1, m_pfnStr("abc", dst, 936, 12345, 0x5F5F));
    EXPECT_EQ(-1, m_pfnStr(nullptr, dst, 936, 950, 0x5F5F));
    EXPECT_EQ(-1, m_pfnStr("abc", nullptr, 936, 950, 0x5F5F));
    EXPECT_EQ(-1, m_pfnDat((const BYTE*)"abc", -1, dst, 8, 936, 950, 0x5F5F));
    EXPECT_EQ(-1, m_pfnInPlace(nullptr, 936, 950, 0x5F5F));
    EXPECT_STREQ("keep", dst);
}

TEST(CodePageConverter, UnboundTranStrCopiesTheTextUnchanged)
{
    UnbindCodePageConverter();
    EXPECT_EQ(nullptr, GetCodePageConverter().pfnTranStrCodePage);
    char sz[20] = {};
    EXPECT_FALSE(TranStr(sz, sizeof(sz), "张三", 950, 936, kNameDefaultChar));
    EXPECT_STREQ("张三", sz);
    // Cut to the buffer without splitting a character.
    char szShort[4] = {};
    EXPECT_FALSE(TranStr(szShort, sizeof(szShort), "张三", 950, 936, kNameDefaultChar));
    EXPECT_STREQ("张", szShort);
}

TEST(CodePageConverter, BindReadsTheCodePageFromTheResourcesAndLoadsTheLibrary)
{
    // A module without the string binds nothing.
    EXPECT_FALSE(BindCodePageConverter(GetModuleHandleA("kernel32.dll")));
    EXPECT_EQ(nullptr, GetCodePageConverter().hLibrary);
    EXPECT_EQ(936u, GetProcessCodePage());

    // The current resource library names the code page.
    HINSTANCE hOld = AfxGetResourceHandle();
    AfxSetResourceHandle(GetModuleHandleA(nullptr));
    ASSERT_TRUE(BindCodePageConverter());
    AfxSetResourceHandle(hOld);
    EXPECT_EQ(950u, GetProcessCodePage());
    const CodePageConverter& converter = GetCodePageConverter();
    EXPECT_NE(nullptr, converter.hLibrary);
    EXPECT_NE(nullptr, converter.pfnTranCodePage);
    EXPECT_NE(nullptr, converter.pfnTranDatCodePage);
    EXPECT_NE(nullptr, converter.pfnTranStrCodePage);

    // A nickname of a player who uses Big5, converted in place in its 20-byte field.
    char szNickname[20] = "\xB1\x69\xA4\x54";
    EXPECT_TRUE(TranStr(szNickname, sizeof(szNickname), szNickname, 936, 950, kNameDefaultChar));
    EXPECT_STREQ("張三", szNickname);
    char szOut[8] = {};
    EXPECT_TRUE(TranStr(szOut, sizeof(szOut), "张三", 950, 936, kNameDefaultChar));
    EXPECT_STREQ("__\xA4\x54", szOut);

    UnbindCodePageConverter();
    EXPECT_EQ(nullptr, GetCodePageConverter().hLibrary);
    EXPECT_EQ(nullptr, GetCodePageConverter().pfnTranCodePage);
    EXPECT_FALSE(TranStr(szOut, sizeof(szOut), "张三", 950, 936, kNameDefaultChar));
    EXPECT_STREQ("张三", szOut);
}
