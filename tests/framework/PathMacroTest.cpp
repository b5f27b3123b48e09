/*
 * Tests ExpandPathMacro, which replaces one %name% macro in a text buffer in place. The fixture
 * sets up what the macros draw on: a shared folder, a LangRsc.ini inside it and a Path value under
 * the test game's registry key. All tests but the last go through Expand, which turns a call into
 * a string, "<false>" standing for no replacement. The registry key outlives the process, so it is
 * deleted both before and after each test.
 */
#include <afxwin.h>
#include <string.h>

#include <string>

#include "PathMacro.h"
#include "QuonGTest.h"
#include "RegistryTestSupport.h"
#include "RegistryValues.h"

using namespace fwtest;

// A name of its own, so that deleting its key touches no real game's settings.
static const char kTestGame[] = "QuonPathMacroTest";

namespace {

class PathMacro : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_share = quontest::ScratchFolder("share");
        // Held by pointer so that the scope can begin here, once m_share is known, and end in
        // TearDown.
        m_pShare = new SharedFolderScope(m_share);
        DeleteKey(GameKey(kTestGame));
        RegWriteGameString(kTestGame, "Path", "Z:\\games\\mine");
        WritePrivateProfileStringA("WorldPath", "LRCabc", "Z:\\world\\abc", (m_share + "\\LangRsc.ini").c_str());
    }
    void TearDown() override
    {
        delete m_pShare;
        DeleteKey(GameKey(kTestGame));
    }

    // Expands once in a buffer of nCapacity bytes; "<false>" when nothing was replaced (the text
    // must then be unchanged).
    std::string Expand(const std::string& text, int nCapacity = 1024)
    {
        std::string buffer(nCapacity, '\0');
        // The text may have at most nCapacity characters, which is not checked here. "%system%"
        // with 8 is the limit: its zero lands on the string's own terminator.
        memcpy(buffer.data(), text.c_str(), text.size() + 1);
        if (!ExpandPathMacro(buffer.data(), nCapacity, kTestGame)) {
            EXPECT_EQ(text, buffer.c_str());
            return "<false>";
        }
        return buffer.c_str();
    }

    std::string m_share;
    SharedFolderScope* m_pShare = nullptr;
};

std::string SystemFolder()
{
    char sz[MAX_PATH] = {};
    GetSystemDirectoryA(sz, MAX_PATH);
    return sz;
}

std::string WindowsFolder()
{
    char sz[MAX_PATH] = {};
    GetWindowsDirectoryA(sz, MAX_PATH);
    return sz;
}

}  // namespace

TEST_F(PathMacro, EveryMacroInAnyCase)
{
    struct Case { std::string text; std::string expanded; };
    // An empty value still counts as a replacement: "a%LRCnone%b" gives "ab", not "<false>".
    const Case cases[] = {
        {"%system%\\a.dll", SystemFolder() + "\\a.dll"},
        {"%SYSTEM%", SystemFolder()},
        {"%Windows%\\win.ini", WindowsFolder() + "\\win.ini"},
        {"%windows%", WindowsFolder()},
        {"%Room%\\skin.ini", m_share + "\\skin.ini"},
        {"x%ROOM%y", "x" + m_share + "y"},
        {"%game%\\scene", "Z:\\games\\mine\\scene"},
        {"%GAME%", "Z:\\games\\mine"},
        {"%advert%\\1.gif", m_share + "\\Advert\\1.gif"},
        {"%Advert%", m_share + "\\Advert"},
        {"%LRCabc%\\x", "Z:\\world\\abc\\x"},
        {"%lrcABC%", "Z:\\world\\abc"},        // ini keys match in any case
        {"a%LRCnone%b", "ab"},                   // a key that is not there gives an empty value
        {"no macro here", "<false>"},
        {"%unknown%", "<false>"},
        {"", "<false>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expanded, Expand(c.text)) << c.text;
}

// The order is that of the function's search, not of the places in the text: in "%game%;%system%"
// the later %system% is replaced and %game% stays for another call.
TEST_F(PathMacro, OnlyTheFirstMacroInOrderIsReplacedPerCall)
{
    EXPECT_EQ("%game%;" + SystemFolder(), Expand("%game%;%system%"));
    EXPECT_EQ("%game%;" + m_share, Expand("%game%;%Room%"));      // %Room% is looked for before %game%
    EXPECT_EQ("%LRCabc%" + WindowsFolder(), Expand("%LRCabc%%windows%"));
    EXPECT_EQ(m_share + ";%room%", Expand("%Room%;%room%"));    // a repeated macro: its first place only
}

TEST_F(PathMacro, LrcNamesMustBeClosedAndShort)
{
    // From the leading percent sign, 63 characters is the longest name.
    std::string key = "LRC" + std::string(59, 'n');
    // "LRC" and 59 letters make 62 characters, 63 with the percent sign. The extra n below makes
    // 64, and the macro is no longer recognised.
    WritePrivateProfileStringA("WorldPath", key.c_str(), "long-ok", (m_share + "\\LangRsc.ini").c_str());
    EXPECT_EQ("long-ok", Expand("%" + key + "%"));
    EXPECT_EQ("<false>", Expand("%" + key + "n%"));
    EXPECT_EQ("<false>", Expand("%LRCabc"));
}

TEST_F(PathMacro, ExpansionThatWouldOverflowChangesNothing)
{
    std::string text = "%Room%\\" + std::string(40, 'f');
    // The exact size of the result: share path, backslash, 40 letters and the zero. One byte less
    // must fail.
    int nNeeded = (int)(m_share.size() + 1 + 40 + 1);
    EXPECT_EQ(m_share + "\\" + std::string(40, 'f'), Expand(text, nNeeded));
    EXPECT_EQ("<false>", Expand(text, nNeeded - 1));
    EXPECT_EQ("<false>", Expand("%system%", 8));
    // The macro itself fits in 9 bytes with its zero, but its value has 12 characters and needs
    // 13.
    EXPECT_EQ("<false>", Expand("%LRCabc%", 9));
}

TEST_F(PathMacro, UnknownFoldersExpandNothing)
{
    {
        SharedFolderScope noShare("");
        EXPECT_EQ("<false>", Expand("%Room%"));
        EXPECT_EQ("<false>", Expand("%advert%"));
        // Fails because the ini file lies in the shared folder; a missing key in an ini that can
        // be found gives an empty value instead.
        EXPECT_EQ("<false>", Expand("%LRCabc%"));
    }
    DeleteKey(GameKey(kTestGame));
    EXPECT_EQ("<false>", Expand("%game%"));
    char sz[32] = "%game%";
    EXPECT_FALSE(ExpandPathMacro(sz, sizeof(sz), nullptr));
    EXPECT_FALSE(ExpandPathMacro(nullptr, 10, kTestGame));
}

TEST_F(PathMacro, GameMacroReadsTheApplicationsProfile)
{
    char sz[MAX_PATH] = "%game%\\a";
    // With no game named, the name comes from the application object, and there is none yet. The
    // failed call leaves sz as it was, so the next one can use it again.
    EXPECT_FALSE(ExpandPathMacro(sz, sizeof(sz)));   // no application object
    {
        CWinApp app("QuonPathMacroTestApp");
        app.m_pszProfileName = kTestGame;
        ASSERT_TRUE(ExpandPathMacro(sz, sizeof(sz)));
        EXPECT_STREQ("Z:\\games\\mine\\a", sz);
        // CWinApp's destructor frees this pointer, and kTestGame is a static array, so it must be
        // null before app goes out of scope.
        app.m_pszProfileName = nullptr;
    }
    // %Room% needs no game name, so it expands although the application object is gone.
    strcpy(sz, "%Room%");
    ASSERT_TRUE(ExpandPathMacro(sz, sizeof(sz)));
    EXPECT_EQ(m_share, sz);
}
