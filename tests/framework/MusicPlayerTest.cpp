/*
 * Checks how CMusicPlayer hands commands to a separate player program through WM_COPYDATA. In the
 * first test a window titled "QVMusic" plays that program, and PlayerProc stores each message in
 * g_commands, where its code, owner handle and text are compared. The other tests run without such
 * a window: one expects nothing to be sent, the other has the real program started from the shared
 * folder and reads the log it writes. A "QVMusic" window left open by one test would upset the
 * next.
 */
#include <afxwin.h>

#include <string>
#include <vector>

#include "FrameworkTestFiles.h"
#include "MusicPlayer.h"
#include "QuonGTest.h"
#include "RegistryTestSupport.h"
#include "TestPaths.h"
#include "TestWindow.h"

namespace {

// One received command. Its data begins with the owner handle in 4 bytes; a command with text adds
// the characters and a closing zero.
struct Command
{
    WPARAM wParam;
    ULONG_PTR dwTag;
    std::vector<BYTE> data;
};
std::vector<Command> g_commands;

LRESULT CALLBACK PlayerProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COPYDATA) {
        const COPYDATASTRUCT* pcds = (const COPYDATASTRUCT*)lParam;
        const BYTE* p = (const BYTE*)pcds->lpData;
        // The sender's buffer is valid only while the message is handled, so the bytes are copied.
        g_commands.push_back({wParam, pcds->dwData, std::vector<BYTE>(p, p + pcds->cbData)});
        return TRUE;
    }
    return DefWindowProcA(hWnd, message, wParam, lParam);
}

// A running player: a top-level window titled "QVMusic".
HWND CreatePlayerWindow()
{
    return quontest::CreateTestWindow("QuonTestMusicPlayer", PlayerProc, "QVMusic", WS_POPUP, 10, 10);
}

// The handle travels as 32 bits, so callers compare it with an HWND cut to a DWORD. The data must
// hold at least 4 bytes.
DWORD Owner(const Command& c)
{
    DWORD dw = 0;
    memcpy(&dw, c.data.data(), 4);
    return dw;
}

TEST(MusicPlayerTest, ARunningPlayerGetsEachCommandWithItsCodeAndOwner)
{
    g_commands.clear();
    HWND hPlayer = CreatePlayerWindow();
    ASSERT_NE(nullptr, hPlayer);
    CWinThread thread;
    AfxSetCurrentThread(&thread);
    CWnd main;
    ASSERT_TRUE(main.CreateEx(0, AfxRegisterWndClass(0), "m", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    // Commands given a null owner fall back on this window, as records 1 and 4 show.
    thread.m_pMainWnd = &main;

    CMusicPlayer player;
    HWND hOther = (HWND)(ULONG_PTR)0x1234;
    ASSERT_TRUE(player.Play("a.mp3", TRUE, FALSE, hOther));
    EXPECT_EQ(hPlayer, player.m_hPlayer);
    ASSERT_TRUE(player.Play("b.mp3", FALSE, TRUE, nullptr));
    EXPECT_EQ(main.m_hWnd, player.m_hOwner);
    ASSERT_TRUE(player.SendCommand2("two", nullptr));
    // Longer than the text limit: record 3 must hold the first 255 characters and a zero, 260
    // bytes with the owner.
    ASSERT_TRUE(player.SendCommand6(std::string(300, 'x').c_str(), nullptr));
    ASSERT_TRUE(player.SendCommand8(nullptr));

    ASSERT_EQ(5u, g_commands.size());
    // The high word is the command code; the low word is 1 with text and 0 without. Play's two
    // flags choose its code: TRUE, FALSE gives 17 and FALSE, TRUE gives 0, while FALSE, FALSE
    // gives 16 in the log of the start test.
    const ULONG_PTR tags[] = {(17u << 16) | 1, (0u << 16) | 1, (2u << 16) | 1, (6u << 16) | 1, 8u << 16};
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(tags[i], g_commands[i].dwTag);
        EXPECT_EQ(0u, g_commands[i].wParam);
    }
    EXPECT_EQ(0x1234u, Owner(g_commands[0]));
    EXPECT_EQ(4u + 6u, g_commands[0].data.size());
    EXPECT_STREQ("a.mp3", (const char*)g_commands[0].data.data() + 4);
    EXPECT_EQ((DWORD)(ULONG_PTR)main.m_hWnd, Owner(g_commands[1]));
    EXPECT_EQ(4u + 256u, g_commands[3].data.size());  // 255 characters and the zero
    EXPECT_EQ(4u, g_commands[4].data.size());          // no text: the owner handle alone
    EXPECT_EQ((DWORD)(ULONG_PTR)main.m_hWnd, Owner(g_commands[4]));

    // Detached first, because MFC can post a quit message when a thread's main window is
    // destroyed.
    thread.m_pMainWnd = nullptr;
    main.DestroyWindow();
    AfxSetCurrentThread(nullptr);
    DestroyWindow(hPlayer);
}

TEST(MusicPlayerTest, WithoutPlayerOrProgramNothingIsSent)
{
    g_commands.clear();
    fwtest::SharedFolderScope scope(quontest::ScratchFolder("noplayer"));
    CMusicPlayer player;
    EXPECT_FALSE(player.SendCommand8(nullptr));
    EXPECT_FALSE(player.FindOrStart());
    fwtest::SharedFolderScope none("");
    EXPECT_FALSE(player.Play("a", FALSE, FALSE, nullptr));
    EXPECT_TRUE(g_commands.empty());
}

}  // namespace

namespace {

TEST(MusicPlayerTest, ThePlayerIsStartedFromTheSharedFolderWhenNotRunning)
{
    std::string shared = quontest::ScratchFolder("musicshare");
    std::string folder = shared + "\\QVSound";
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    // The player program as the platform installs it.
    ASSERT_TRUE(CopyFileA((quontest::ProgramFolder() + "\\QVMusic.exe.so").c_str(), (folder + "\\QVMusic.exe").c_str(), FALSE));
    fwtest::SharedFolderScope scope(shared);
    // A player already running would be used as it is, and the start would go untested.
    ASSERT_EQ(nullptr, FindWindowA(nullptr, "QVMusic"));

    CMusicPlayer player;
    EXPECT_EQ(player.m_dwStartWait, 200u);
    // A loaded machine may take longer than the program's 200 ms to start the player's process.
    player.m_dwStartWait = 20000;
    HWND hOwner = (HWND)(ULONG_PTR)0x42;
    ASSERT_TRUE(player.Play("song.mp3", FALSE, FALSE, hOwner));
    ASSERT_NE(nullptr, player.m_hPlayer);
    EXPECT_EQ(player.m_hPlayer, FindWindowA(nullptr, "QVMusic"));
    EXPECT_TRUE(player.SendCommand8(hOwner));  // the player quits

    // It wrote what it took, in its own folder (its current folder).
    std::string log;
    // The log is written by another process, so it is polled: 250 rounds of 20 ms, about 5
    // seconds, ending early once command 8 is there.
    for (int i = 0; i < 250 && log.find("8 00000042") == std::string::npos; ++i) {
        Sleep(20);
        log = fwtest::ReadFileText(folder + "\\QVMusic.log");
    }
    // Each line has the code, the owner as eight hex digits and the text; command 8 has no text,
    // hence the space before its line end.
    EXPECT_EQ("16 00000042 song.mp3\r\n8 00000042 \r\n", log);
}

}  // namespace
