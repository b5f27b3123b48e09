// Registry wrappers and the history-file association, in the test prefix's own registry.
#include "QuonGTest.h"

#include <windows.h>

#include <string>

#include "HistoryFileAssoc.h"
#include "RegistryHelpers.h"
#include "TestPaths.h"

namespace {

// Tests the registry wrappers with real keys, then the registration of the history file type that
// shows up under the machine's Classes key. The wrapper tests work mostly under kTestKey, which
// their fixture deletes before and after each one. The association tests have no fixture: each
// calls DeleteAssociation first, because registration treats existing values differently from
// missing ones, and again at the end. MachineDefault reads back what registration stored.
const char kTestKey[] = "Software\\QuonClientTest\\Registry";
const char kClassesType[] = "SOFTWARE\\Classes\\.Quonh";
const char kClassesProgId[] = "SOFTWARE\\Classes\\Quon_HisFile";
const char kClassesIcon[] = "SOFTWARE\\Classes\\Quon_HisFile\\DefaultIcon";
const char kClassesCommand[] = "SOFTWARE\\Classes\\Quon_HisFile\\shell\\open\\command";

// A null value name selects the key's default value. The marker text keeps a failed read apart
// from a value that is stored but empty.
std::string MachineDefault(const char* pszKey)
{
    char sz[512] = {};
    if (!GetMachineString(pszKey, nullptr, sz, sizeof(sz)))
        return "<missing>";
    return sz;
}

// The icon and command keys lie below the Quon_HisFile key and go with it. Results are ignored, so
// the call also works when nothing is registered.
void DeleteAssociation()
{
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, kClassesType);
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, kClassesType);
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, kClassesProgId);
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, kClassesProgId);
}

class RegistryHelpersTest : public ::testing::Test
{
protected:
    void SetUp() override { RegDeleteTreeA(HKEY_CURRENT_USER, kTestKey); }
    void TearDown() override { RegDeleteTreeA(HKEY_CURRENT_USER, kTestKey); }
};

TEST_F(RegistryHelpersTest, CreateTellsNewFromExistingAndValuesRoundTrip)
{
    HKEY hKey = nullptr;
    // RegCreate returns 1 for a key it made and 2 for one it found, so this line depends on SetUp
    // having removed the key.
    ASSERT_EQ(1, RegCreate(HKEY_CURRENT_USER, kTestKey, &hKey));
    EXPECT_TRUE(RegSetDword(hKey, "Count", 0x12345678));
    EXPECT_TRUE(RegSetString(hKey, "Name", "牌局 abc"));
    EXPECT_TRUE(RegClose(hKey));

    ASSERT_EQ(2, RegCreate(HKEY_CURRENT_USER, kTestKey, &hKey));
    RegClose(hKey);
    ASSERT_TRUE(RegOpen(HKEY_CURRENT_USER, kTestKey, &hKey));
    DWORD dw = 0;
    EXPECT_TRUE(RegQueryDword(hKey, "Count", &dw));
    EXPECT_EQ(0x12345678u, dw);

    char sz[64];
    // With no zero byte in the buffer beforehand, the string comparison proves that the query
    // wrote the terminator itself.
    memset(sz, 'x', sizeof(sz));
    DWORD dwSize = sizeof(sz);
    EXPECT_TRUE(RegQueryString(hKey, "Name", sz, &dwSize));
    EXPECT_STREQ("牌局 abc", sz);

    // A buffer that cannot hold the text and its terminator is refused, never left unterminated.
    char szSmall[8];
    memset(szSmall, 'x', sizeof(szSmall));
    dwSize = (DWORD)strlen("牌局 abc");
    EXPECT_FALSE(RegQueryString(hKey, "Name", szSmall, &dwSize));
    EXPECT_EQ('\0', szSmall[0]);

    // Wrong types are refused.
    dwSize = sizeof(sz);
    EXPECT_FALSE(RegQueryString(hKey, "Count", sz, &dwSize));
    EXPECT_FALSE(RegQueryDword(hKey, "Name", &dw));
    EXPECT_FALSE(RegQueryDword(hKey, "Missing", &dw));
    RegClose(hKey);

    EXPECT_FALSE(RegOpen(HKEY_CURRENT_USER, "Software\\QuonClientTest\\NoSuchKey", &hKey));
    // hKey still held the handle closed just above, so a failed open has to overwrite it with
    // null.
    EXPECT_EQ(nullptr, hKey);
    EXPECT_FALSE(RegClose(nullptr));
}

TEST_F(RegistryHelpersTest, MachineAndUserStrings)
{
    const char kMachineKey[] = "SOFTWARE\\QuonClientTest\\Machine";
    ASSERT_TRUE(SetMachineString(kMachineKey, "Value", "机器"));
    char sz[32] = {};
    EXPECT_TRUE(GetMachineString(kMachineKey, "Value", sz, sizeof(sz)));
    EXPECT_STREQ("机器", sz);
    // The fixture cleans only the current user's key, so the test removes its machine key itself;
    // the read that follows must then fail.
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, "SOFTWARE\\QuonClientTest");
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, "SOFTWARE\\QuonClientTest");
    EXPECT_FALSE(GetMachineString(kMachineKey, "Value", sz, sizeof(sz)));

    ASSERT_TRUE(SetUserString(kTestKey, "Value", "user"));
    EXPECT_TRUE(GetUserString(kTestKey, "Value", sz, sizeof(sz)));
    EXPECT_STREQ("user", sz);
    // Here the key exists and only the value is missing, which must fail as well.
    EXPECT_FALSE(GetUserString(kTestKey, "Other", sz, sizeof(sz)));
}

TEST(HistoryFileAssocTest, RegistersTypeIconAndCommand)
{
    DeleteAssociation();
    ASSERT_TRUE(RegisterHistoryFileType("C:\\Games\\Quon\\Quon.exe"));
    EXPECT_EQ("Quon_HisFile", MachineDefault(kClassesType));
    EXPECT_EQ("C:\\Games\\Quon\\Quon.exe", MachineDefault(kClassesIcon));
    // The quotes keep a program or history path with blanks in one piece, and the shell puts the
    // opened file's path in place of %1.
    EXPECT_EQ("\"C:\\Games\\Quon\\Quon.exe\" \"%1\"", MachineDefault(kClassesCommand));
    DeleteAssociation();
}

TEST(HistoryFileAssocTest, SecondStartKeepsEditedTypeAndIconButRewritesCommand)
{
    DeleteAssociation();
    ASSERT_TRUE(RegisterHistoryFileType("C:\\Old\\Quon.exe"));
    // These edits stand for a user's own choices, made between two starts of the program.
    ASSERT_TRUE(SetMachineString(kClassesType, nullptr, "EditedType"));
    ASSERT_TRUE(SetMachineString(kClassesIcon, nullptr, "C:\\icons\\mine.ico"));

    // The second registration comes from another folder. Type and icon are kept because they
    // already have values, while the command must follow the program to its new place or opening a
    // file would start the old path.
    ASSERT_TRUE(RegisterHistoryFileType("D:\\New Place\\Quon.exe"));
    EXPECT_EQ("EditedType", MachineDefault(kClassesType));
    EXPECT_EQ("C:\\icons\\mine.ico", MachineDefault(kClassesIcon));
    EXPECT_EQ("\"D:\\New Place\\Quon.exe\" \"%1\"", MachineDefault(kClassesCommand));
    DeleteAssociation();
}

TEST(HistoryFileAssocTest, AWinelibLaunchersProgramFileIsWhatTheCommandStarts)
{
    // The launcher script beside its ELF program: the shell is given the program, which it can
    // start without a `wine` command.
    DeleteAssociation();
    std::string folder = quontest::ScratchFolder("assoc-launcher");
    // Empty files are enough, since the test looks only at the paths that registration stores.
    for (const char* pszName : {"\\Quon.exe", "\\Quon.exe.so"}) {
        HANDLE h = CreateFileA((folder + pszName).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        CloseHandle(h);
    }
    ASSERT_TRUE(RegisterHistoryFileType((folder + "\\Quon.exe").c_str()));
    EXPECT_EQ("\"" + folder + "\\Quon.exe.so\" \"%1\"", MachineDefault(kClassesCommand));
    // The icon keeps the path that was passed in; only the command switches to the .so file.
    EXPECT_EQ(folder + "\\Quon.exe", MachineDefault(kClassesIcon));
    DeleteAssociation();
}

TEST(HistoryFileAssocTest, OwnModulePathByDefault)
{
    DeleteAssociation();
    char szModule[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, szModule, sizeof(szModule));
    ASSERT_TRUE(RegisterHistoryFileType());
    EXPECT_EQ(szModule, MachineDefault(kClassesIcon));
    // The expected command is worked out from the disk: the .so file beside the module if there is
    // one, otherwise the module itself. The test thus holds for both kinds of build.
    std::string program = std::string(szModule) + ".so";
    if (GetFileAttributesA(program.c_str()) == INVALID_FILE_ATTRIBUTES)
        program = szModule;
    EXPECT_EQ("\"" + program + "\" \"%1\"", MachineDefault(kClassesCommand));
    DeleteAssociation();
}

}  // namespace
