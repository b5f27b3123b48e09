// A profile section read with its key opened once gives each value as the application's own
// GetProfileInt gives it, from the registry and from an ini profile.
#include <afxwin.h>

#include <string>

#include "ProfileSection.h"
#include "QuonGTest.h"
#include "TestPaths.h"

namespace {

// Values of several registry types are written under a scratch key, and each is read through
// CProfileSection and through the application's own GetProfileInt, which must agree.
// SetRegistryKey and the application's name together lead to this same path, so the constant must
// change with them. A second application, with no registry key set, takes the same reads to an ini
// file.
const char kAppKey[] = "Software\\QuonTestVendor\\QuonProfileSectionTest";

// A failed ASSERT here leaves this helper but not the test that called it.
void SetValue(HKEY hKey, LPCSTR pszName, DWORD dwType, const void* pData, DWORD dwSize)
{
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExA(hKey, pszName, 0, dwType, (const BYTE*)pData, dwSize));
}

TEST(ProfileSection, ReadsEachValueAsTheApplicationDoes)
{
    // Clears what an interrupted run may have left, so that "missing" and "None" really are
    // absent.
    RegDeleteTreeA(HKEY_CURRENT_USER, kAppKey);
    CWinApp app{"QuonProfileSectionTest"};
    app.SetRegistryKey("QuonTestVendor");
    HKEY hKey = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, (std::string(kAppKey) + "\\Values").c_str(), 0,
                                             nullptr, 0, KEY_ALL_ACCESS, nullptr, &hKey, nullptr));
    DWORD dwSeven = 7, dwAll = 0xFFFFFFFF;
    ULONGLONG ullWide = 9;
    SetValue(hKey, "dword", REG_DWORD, &dwSeven, sizeof(dwSeven));
    SetValue(hKey, "all", REG_DWORD, &dwAll, sizeof(dwAll));
    // Two bytes: the digit and its terminating zero.
    SetValue(hKey, "text", REG_SZ, "7", 2);
    SetValue(hKey, "bytes", REG_BINARY, &dwSeven, sizeof(dwSeven));
    SetValue(hKey, "wide", REG_QWORD, &ullWide, sizeof(ullWide));
    RegCloseKey(hKey);

    struct Case
    {
        const char* pszSection;
        const char* pszEntry;
        UINT nExpected;
    };
    // A REG_DWORD gives its number, even with all bits set. Text, binary, 64-bit and absent values
    // give the default, 42, although "text" and "bytes" both hold a seven.
    const Case cases[] = {
        {"Values", "dword", 7},     {"Values", "all", 0xFFFFFFFF}, {"Values", "text", 42}, {"Values", "bytes", 42},
        {"Values", "wide", 42},     {"Values", "missing", 42},     {"None", "dword", 42},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pszSection) + "\\" + c.pszEntry);
        CProfileSection section(&app, c.pszSection);
        EXPECT_EQ(c.nExpected, section.GetInt(c.pszEntry, 42));
        EXPECT_EQ(app.GetProfileInt(c.pszSection, c.pszEntry, 42), section.GetInt(c.pszEntry, 42));
    }
    // Many values of one section through one object.
    CProfileSection section(&app, "Values");
    EXPECT_EQ(7u, section.GetInt("dword", 0));
    EXPECT_EQ(0xFFFFFFFFu, section.GetInt("all", 0));
    EXPECT_EQ(5u, section.GetInt("text", 5));
    RegDeleteTreeA(HKEY_CURRENT_USER, kAppKey);

    // Without a registry key the profile is the application's ini file.
    std::string ini = quontest::ScratchFolder("profile_section") + "\\app.ini";
    ASSERT_TRUE(WritePrivateProfileStringA("Values", "dword", "11", ini.c_str()));
    CWinApp iniApp{"QuonProfileSectionIni"};
    iniApp.m_pszProfileName = ini.c_str();
    CProfileSection fromIni(&iniApp, "Values");
    EXPECT_EQ(11u, fromIni.GetInt("dword", 3));
    EXPECT_EQ(3u, fromIni.GetInt("missing", 3));
    // The CWinApp destructor frees this pointer, but the memory belongs to the string ini, so it
    // is detached first.
    iniApp.m_pszProfileName = nullptr;
}

}  // namespace
