/*
 * Checks that room notices and refreshes reach the window whose handle is stored in a named shared
 * memory block. The fixture supplies that block and a message-only window, whose procedure appends
 * what arrives to one global list. Notices arrive during the call as WM_COPYDATA, while refreshes
 * are posted, so a test must call Pump before it looks for them.
 */
#include <windows.h>
#include <string.h>

#include <string>
#include <vector>

#include "QuonGTest.h"
#include "RoomRecord.h"
#include "TestWindow.h"

namespace {

// One message as the window got it. For a notice dwTag is the dwData of the copy; for a refresh it
// holds lParam and data stays empty.
struct Received
{
    UINT message;
    WPARAM wParam;
    ULONG_PTR dwTag;
    std::vector<BYTE> data;
};
// Global because a window procedure has no access to the fixture object; SetUp empties it for the
// next test.
std::vector<Received> g_received;

LRESULT CALLBACK LobbyProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COPYDATA) {
        const COPYDATASTRUCT* pcds = (const COPYDATASTRUCT*)lParam;
        const BYTE* p = (const BYTE*)pcds->lpData;
        // The bytes are copied at once, since the memory behind WM_COPYDATA is valid only while
        // the message is being handled.
        g_received.push_back({message, wParam, pcds->dwData, std::vector<BYTE>(p, p + pcds->cbData)});
        return TRUE;
    }
    if (message == kRoomRefreshMessage) {
        g_received.push_back({message, wParam, (ULONG_PTR)lParam, {}});
        return 0;
    }
    return DefWindowProcA(hWnd, message, wParam, lParam);
}

// Plays the lobby: the named block with a window handle in it.
class RoomRecordTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_received.clear();
        m_hLobby = quontest::CreateTestWindow("QuonTestLobby", LobbyProc, "", 0, 10, 10, HWND_MESSAGE);
        ASSERT_NE(nullptr, m_hLobby);
    }
    void TearDown() override
    {
        // A named block lives until its last handle and view are closed. Both sides let go here,
        // or the test without a lobby could still find the block.
        CloseRoomRecord();
        RemoveBlock();
        if (m_hLobby)
            DestroyWindow(m_hLobby);
    }

    void CreateBlock(HWND hWindow)
    {
        m_hBlock = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kRoomRecordSize, kRoomRecordName);
        ASSERT_NE(nullptr, m_hBlock);
        BYTE* p = (BYTE*)MapViewOfFile(m_hBlock, FILE_MAP_WRITE, 0, 0, kRoomRecordSize);
        ASSERT_NE(nullptr, p);
        // Window handles carry 32 significant bits even in a 64-bit process, so the record's four
        // bytes lose nothing.
        DWORD dw = (DWORD)(ULONG_PTR)hWindow;
        memcpy(p + kRoomLobbyWindowOffset, &dw, 4);
        // The block outlives this view because m_hBlock still holds it.
        UnmapViewOfFile(p);
    }
    void RemoveBlock()
    {
        if (m_hBlock)
            CloseHandle(m_hBlock);
        m_hBlock = nullptr;
    }
    void Pump()
    {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
    }

    HWND m_hLobby = nullptr;
    HANDLE m_hBlock = nullptr;
};

TEST_F(RoomRecordTest, WithoutLobbyNothingIsSentAndNothingStaysOpen)
{
    EXPECT_FALSE(OpenRoomRecord());
    EXPECT_FALSE(SendRoomNotice("x", 1, 0));
    EXPECT_FALSE(IsRoomRecordOpen());
    PostRoomRefresh();
    // Pumping before the check lets a refresh posted by mistake show up in the list.
    Pump();
    EXPECT_TRUE(g_received.empty());
}

TEST_F(RoomRecordTest, NoticeCarriesTheCutTextTheValueAndAZero)
{
    CreateBlock(m_hLobby);
    // 40 characters: cut to 31 and a terminating zero.
    const char* pszLong = "0123456789012345678901234567890123456789";
    ASSERT_TRUE(SendRoomNotice(pszLong, 0x01020304, 7));
    EXPECT_FALSE(IsRoomRecordOpen());  // opened for the call only
    ASSERT_EQ(1u, g_received.size());
    EXPECT_EQ(7u, g_received[0].wParam);
    EXPECT_EQ(kRoomNoticeTag, g_received[0].dwTag);
    ASSERT_EQ(sizeof(RoomNotice), g_received[0].data.size());
    RoomNotice notice;
    memcpy(&notice, g_received[0].data.data(), sizeof(notice));
    EXPECT_EQ(std::string(pszLong, 31), notice.szText);
    EXPECT_EQ(0x01020304, notice.nValue);
    EXPECT_EQ(0, notice.nZero);

    // A 30-byte text followed by a Chinese character loses the whole character, not half of it.
    ASSERT_TRUE(SendRoomNotice("012345678901234567890123456789中", 0, 0));
    // In a two-byte code page the text is 32 bytes long, one more than the 31 that fit before the
    // terminator, so it ends after the 30 digits.
    memcpy(&notice, g_received[1].data.data(), sizeof(notice));
    EXPECT_STREQ("012345678901234567890123456789", notice.szText);
}

TEST_F(RoomRecordTest, AnOpenBlockStaysOpenAndRefreshReachesTheLobby)
{
    CreateBlock(m_hLobby);
    ASSERT_TRUE(OpenRoomRecord());
    EXPECT_EQ(m_hLobby, GetRoomLobbyWindow());
    EXPECT_TRUE(SendRoomNotice("a", 2, 0));
    // A notice closes the block only if it opened it itself; here OpenRoomRecord came first, so it
    // stays open.
    EXPECT_TRUE(IsRoomRecordOpen());
    PostRoomRefresh();
    Pump();
    ASSERT_EQ(2u, g_received.size());
    EXPECT_EQ(kRoomRefreshMessage, g_received[1].message);
    EXPECT_EQ(kRoomRefreshWParam, g_received[1].wParam);
    EXPECT_EQ(0u, g_received[1].dwTag);
    CloseRoomRecord();
    EXPECT_FALSE(IsRoomRecordOpen());
}

TEST_F(RoomRecordTest, AStaleLobbyWindowSendsNothing)
{
    // Creating and destroying a window yields a handle that was once real but names no window any
    // more. The class was registered in SetUp.
    HWND hGone = CreateWindowA("QuonTestLobby", "", 0, 0, 0, 10, 10, HWND_MESSAGE, nullptr, GetModuleHandleA(nullptr), nullptr);
    DestroyWindow(hGone);
    CreateBlock(hGone);
    EXPECT_FALSE(SendRoomNotice("x", 1, 0));
    EXPECT_FALSE(IsRoomRecordOpen());
    // The block itself still opens with a dead handle in it; it is the refresh that then goes
    // nowhere.
    ASSERT_TRUE(OpenRoomRecord());
    PostRoomRefresh();
    Pump();
    EXPECT_TRUE(g_received.empty());
}

}  // namespace
