/*
 * Exercises the registry readers and writers and the game folder lookup against real keys under
 * HKEY_CURRENT_USER. A test starts with the test game's key deleted, so a value is found there
 * only if the test itself wrote it. Values go in through RegWriteGameString or through the raw
 * helpers, which can store any type and unterminated bytes, and come back through the readers,
 * with both the result and the buffer contents checked. One folder test also replaces the shared
 * key's "Path" through a scope object that puts it back.
 */
#include <windows.h>
#include <string.h>

#include <string>

#include "GameFolder.h"
#include "QuonGTest.h"
#include "RegistryTestSupport.h"
#include "RegistryValues.h"

using namespace fwtest;

// SetUp and TearDown delete the whole key of this name, so it must not be the name of a game in
// use on the machine.
static const char kTestGame[] = "QuonRegistryTest";

namespace {

class RegistryValues : public ::testing::Test
{
protected:
    // Deleting before the test as well as after it clears what an aborted run left behind; the "no
    // key" checks below rely on that.
    void SetUp() override { DeleteKey(GameKey(kTestGame)); }
    void TearDown() override { DeleteKey(GameKey(kTestGame)); }
};

}  // namespace

TEST_F(RegistryValues, GameStringRoundTrip)
{
    ASSERT_TRUE(RegWriteGameString(kTestGame, "Path", "Z:\\games\\中文"));
    char sz[64];
    // The fill gives the check of the last byte its meaning: that byte is zero afterwards only if
    // the read cleared the buffer beyond the text.
    memset(sz, 'x', sizeof(sz));
    DWORD dwType = REG_NONE;
    ASSERT_TRUE(RegReadGameValue(kTestGame, "Path", sz, sizeof(sz), &dwType));
    EXPECT_STREQ("Z:\\games\\中文", sz);
    EXPECT_EQ((DWORD)REG_SZ, dwType);
    EXPECT_EQ(0, sz[sizeof(sz) - 1]);   // the buffer was zero-filled

    // Overwriting; an empty and a null text are written as the empty string.
    ASSERT_TRUE(RegWriteGameString(kTestGame, "Path", "second"));
    ASSERT_TRUE(RegReadGameValue(kTestGame, "Path", sz, sizeof(sz), nullptr));
    EXPECT_STREQ("second", sz);
    ASSERT_TRUE(RegWriteGameString(kTestGame, "Empty", nullptr));
    ASSERT_TRUE(RegReadGameValue(kTestGame, "Empty", sz, sizeof(sz), nullptr));
    EXPECT_STREQ("", sz);

    // The maker key reaches the same value through its sub-key.
    char szMaker[64] = {};
    ASSERT_TRUE(RegReadMakerValue((std::string("Game\\") + kTestGame).c_str(), "Path", szMaker, sizeof(szMaker)));
    EXPECT_STREQ("second", szMaker);
}

TEST_F(RegistryValues, NumbersAreReadWithTheirType)
{
    DWORD dwValue = 0x12345678;
    ASSERT_TRUE(SetRaw(GameKey(kTestGame), "Count", REG_DWORD, &dwValue, sizeof(dwValue)));
    DWORD dwRead = 0;
    DWORD dwType = REG_NONE;
    // The four bytes fill the buffer exactly and are accepted, because a number needs no
    // terminator, unlike the eight-byte text in the next test.
    ASSERT_TRUE(RegReadGameValue(kTestGame, "Count", &dwRead, sizeof(dwRead), &dwType));
    EXPECT_EQ(0x12345678u, dwRead);
    EXPECT_EQ((DWORD)REG_DWORD, dwType);
}

TEST_F(RegistryValues, MissingTooLongOrUnterminatedValuesAreNotRead)
{
    char sz[8];
    memset(sz, 'x', sizeof(sz));
    EXPECT_FALSE(RegReadGameValue(kTestGame, "Path", sz, sizeof(sz), nullptr));   // no key
    // Comparing eight bytes rather than a C string shows that a failed read clears the whole
    // buffer, not just its first byte.
    EXPECT_EQ(std::string(8, '\0'), std::string(sz, 8));

    ASSERT_TRUE(RegWriteGameString(kTestGame, "Long", "more than eight"));
    memset(sz, 'x', sizeof(sz));
    // The text takes 16 bytes with its terminator against a buffer of 8. The read fails outright
    // instead of handing back a shortened text.
    EXPECT_FALSE(RegReadGameValue(kTestGame, "Long", sz, sizeof(sz), nullptr));
    EXPECT_EQ(std::string(8, '\0'), std::string(sz, 8));
    EXPECT_FALSE(RegReadGameValue(kTestGame, "Missing", sz, sizeof(sz), nullptr));

    // A text stored without its terminator that fills the buffer exactly.
    ASSERT_TRUE(SetRaw(GameKey(kTestGame), "Raw", REG_SZ, "12345678", 8));
    // The eight bytes would fit, but leave no room for a zero, and a caller using the buffer as a
    // C string would run past its end. So the read is refused.
    EXPECT_FALSE(RegReadGameValue(kTestGame, "Raw", sz, sizeof(sz), nullptr));
    EXPECT_EQ(std::string(8, '\0'), std::string(sz, 8));

    EXPECT_FALSE(RegReadGameValue(nullptr, "Path", sz, sizeof(sz), nullptr));
    EXPECT_FALSE(RegReadGameValue("", "Path", sz, sizeof(sz), nullptr));
    EXPECT_FALSE(RegWriteGameString(nullptr, "Path", "x"));
    EXPECT_FALSE(RegReadMakerValue("No\\Such\\Key", "Path", sz, sizeof(sz)));
}

TEST_F(RegistryValues, UserTextIsReadUpToItsBuffer)
{
    ASSERT_TRUE(SetText(GameKey(kTestGame), "Name", "value"));
    // "value" and its terminator fill these six bytes exactly. The five-byte buffer below is one
    // short, so its read fails and replaces "old" with an empty text.
    char sz[6] = {};
    EXPECT_TRUE(RegReadUserText(GameKey(kTestGame).c_str(), "Name", sz, sizeof(sz)));
    EXPECT_STREQ("value", sz);
    char szShort[5] = "old";
    EXPECT_FALSE(RegReadUserText(GameKey(kTestGame).c_str(), "Name", szShort, sizeof(szShort)));
    EXPECT_STREQ("", szShort);
    EXPECT_FALSE(RegReadUserText(GameKey(kTestGame).c_str(), "Missing", sz, sizeof(sz)));
    DWORD dwValue = 1;
    ASSERT_TRUE(SetRaw(GameKey(kTestGame), "Number", REG_DWORD, &dwValue, sizeof(dwValue)));
    // A DWORD would fit into the six bytes, but it is not text, so the type alone makes the read
    // fail.
    EXPECT_FALSE(RegReadUserText(GameKey(kTestGame).c_str(), "Number", sz, sizeof(sz)));
}

TEST_F(RegistryValues, UserStringOrItsDefault)
{
    ASSERT_TRUE(SetText(GameKey(kTestGame), "Name", "张三"));
    EXPECT_STREQ("张三", RegReadUserString(GameKey(kTestGame).c_str(), "Name", "dflt"));
    EXPECT_STREQ("dflt", RegReadUserString(GameKey(kTestGame).c_str(), "Missing", "dflt"));
    // A null default is allowed and comes back as the empty string.
    EXPECT_STREQ("", RegReadUserString("Software\\No\\Such\\Key", "Name", nullptr));
    // Longer than the 1023 bytes read: the default.
    ASSERT_TRUE(SetText(GameKey(kTestGame), "Huge", std::string(1024, 'h')));
    EXPECT_STREQ("dflt", RegReadUserString(GameKey(kTestGame).c_str(), "Huge", "dflt"));
    ASSERT_TRUE(SetText(GameKey(kTestGame), "Big", std::string(1023, 'b')));
    // The longest text still returned: 1023 characters come back whole, one more gives the
    // default.
    EXPECT_EQ(1023, RegReadUserString(GameKey(kTestGame).c_str(), "Big", "dflt").GetLength());
}

TEST_F(RegistryValues, GameFolderFromTheRegistryTheLobbyNameOrTheProgram)
{
    // The destructor restores the shared "Path" even when a failed ASSERT leaves the test early.
    SharedFolderScope share("Z:\\platform\\share");
    ASSERT_TRUE(RegWriteGameString(kTestGame, "Path", "Z:\\platform\\game"));

    char sz[MAX_PATH];
    ASSERT_TRUE(GetGameFolder(kTestGame, nullptr, sz));
    EXPECT_STREQ("Z:\\platform\\game", sz);
    ASSERT_TRUE(GetGameFolder(kTestGame, "skins\\a.ini", sz));
    EXPECT_STREQ("Z:\\platform\\game\\skins\\a.ini", sz);
    // The lobby's name is matched in any letter case and leads to the shared key's folder, not to
    // a game key.
    for (const char* pszLobby : {"qvworld", "QVWORLD", "QvWorld"}) {
        ASSERT_TRUE(GetGameFolder(pszLobby, nullptr, sz)) << pszLobby;
        EXPECT_STREQ("Z:\\platform\\share", sz) << pszLobby;
    }

    char szModule[MAX_PATH] = {};
    // Cutting the program's full path at its last backslash leaves the folder without a trailing
    // separator, the form expected for an empty or null game name.
    GetModuleFileNameA(nullptr, szModule, MAX_PATH);
    *strrchr(szModule, '\\') = '\0';
    ASSERT_TRUE(GetGameFolder("", nullptr, sz));
    EXPECT_STREQ(szModule, sz);
    ASSERT_TRUE(GetGameFolder(nullptr, "x.dll", sz));
    EXPECT_EQ(std::string(szModule) + "\\x.dll", sz);
}

TEST_F(RegistryValues, GameFolderFailsWhenUnknownOrTooLong)
{
    char sz[MAX_PATH] = "old";
    EXPECT_FALSE(GetGameFolder(kTestGame, nullptr, sz));   // no key
    EXPECT_STREQ("", sz);
    ASSERT_TRUE(RegWriteGameString(kTestGame, "Path", ""));
    EXPECT_FALSE(GetGameFolder(kTestGame, nullptr, sz));   // an empty folder is no folder

    ASSERT_TRUE(RegWriteGameString(kTestGame, "Path", "Z:\\game"));
    // "Z:\game\abc" is 11 characters and fills the 12 bytes with its terminator. "abcd" would need
    // 13, so the call fails and leaves an empty text rather than a cut path.
    char szSmall[12];
    EXPECT_TRUE(GetGameFolder(kTestGame, "abc", szSmall, sizeof(szSmall)));
    EXPECT_STREQ("Z:\\game\\abc", szSmall);
    EXPECT_FALSE(GetGameFolder(kTestGame, "abcd", szSmall, sizeof(szSmall)));
    EXPECT_STREQ("", szSmall);
    // The 300 characters alone exceed the 260 of MAX_PATH, whatever the folder.
    EXPECT_FALSE(GetGameFolder(kTestGame, std::string(300, 'a').c_str(), sz));
}
