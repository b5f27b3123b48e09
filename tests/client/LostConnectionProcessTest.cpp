// Quon.exe at a table whose server breaks the connection after the player has entered: the player is
// told in the connection box, and the process ends with an error code once the box is answered.
#include "QVClientSocket.h"  // WinSock first

#include <string>
#include <vector>

#include "ChannelMessages.h"
#include "HostileStreams.h"
#include "QuonApp.h"
#include "QuonGTest.h"
#include "QuonProcess.h"
#include "TestGamePeer.h"

namespace {

using nettest::CPeerConnection;
using nettest::CTestGamePeer;

// Carries the process id into CollectWindow and the matches back out, since EnumWindows hands its
// callback a single LPARAM.
struct ProcessWindows
{
    DWORD dwProcessId;
    std::vector<HWND> windows;
};

BOOL CALLBACK CollectWindow(HWND hWnd, LPARAM lParam)
{
    auto* pFind = reinterpret_cast<ProcessWindows*>(lParam);
    DWORD dwProcessId = 0;
    GetWindowThreadProcessId(hWnd, &dwProcessId);
    if (dwProcessId == pFind->dwProcessId && IsWindowVisible(hWnd))
        pFind->windows.push_back(hWnd);
    // TRUE keeps the enumeration going, so every top-level window is looked at.
    return TRUE;
}

std::vector<HWND> VisibleWindows(DWORD dwProcessId)
{
    ProcessWindows find = {dwProcessId, {}};
    EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&find));
    return find.windows;
}

struct TextSearch
{
    const char* pszText;
    BOOL bFound;
};

// Stops the enumeration at the first match by returning FALSE. bFound must start as FALSE, because
// it is only ever set here.
BOOL CALLBACK FindChildText(HWND hWnd, LPARAM lParam)
{
    auto* pSearch = reinterpret_cast<TextSearch*>(lParam);
    char szText[512] = {};
    // For a window of another process this reads the stored caption without sending it a message,
    // so a stalled process cannot block the search.
    GetWindowTextA(hWnd, szText, sizeof(szText));
    if (strstr(szText, pSearch->pszText) != nullptr)
        pSearch->bFound = TRUE;
    return !pSearch->bFound;
}

// A visible window of the process that shows the text in one of its children.
HWND FindBox(DWORD dwProcessId, const char* pszText)
{
    // Only child texts are compared, so a box is not found by its own title.
    for (HWND hWnd : VisibleWindows(dwProcessId)) {
        TextSearch search = {pszText, FALSE};
        EnumChildWindows(hWnd, FindChildText, reinterpret_cast<LPARAM>(&search));
        if (search.bFound)
            return hWnd;
    }
    return nullptr;
}

BOOL CALLBACK AddChildText(HWND hWnd, LPARAM lParam)
{
    char szText[256] = {};
    GetWindowTextA(hWnd, szText, sizeof(szText));
    // Children without text are left out; the others are appended as " [text]" behind their
    // window's title.
    if (szText[0] != '\0')
        *reinterpret_cast<std::string*>(lParam) += std::string(" [") + szText + "]";
    return TRUE;
}

// The process's visible windows and their texts, for a failure's message.
std::string DescribeWindows(DWORD dwProcessId)
{
    std::string str;
    for (HWND hWnd : VisibleWindows(dwProcessId)) {
        char szText[256] = {};
        GetWindowTextA(hWnd, szText, sizeof(szText));
        str += std::string("\n  window \"") + szText + "\"";
        EnumChildWindows(hWnd, AddChildText, reinterpret_cast<LPARAM>(&str));
    }
    return str;
}

// Takes the first visible button and ends the enumeration there. The caller's handle stays null
// when there is none.
BOOL CALLBACK FindButton(HWND hWnd, LPARAM lParam)
{
    char szClass[64] = {};
    GetClassNameA(hWnd, szClass, sizeof(szClass));
    if (lstrcmpiA(szClass, "Button") != 0 || !IsWindowVisible(hWnd))
        return TRUE;
    *reinterpret_cast<HWND*>(lParam) = hWnd;
    return FALSE;
}

// Answers the box as the player does: its button, or a close when it has none.
void AnswerBox(HWND hBox)
{
    // The answer is posted, not sent, so the test goes on at once to its timed wait for the
    // process to exit.
    HWND hButton = nullptr;
    EnumChildWindows(hBox, FindButton, reinterpret_cast<LPARAM>(&hButton));
    if (hButton != nullptr)
        PostMessageA(hButton, BM_CLICK, 0, 0);
    else
        PostMessageA(hBox, WM_CLOSE, 0, 0);
}

ChannelPlayerRecord Player(DWORD dwSeat, const char* pszAccount)
{
    // Zeroed first, so fields not set here are 0; lstrcpynA cuts a name that is too long and still
    // terminates it.
    ChannelPlayerRecord record = {};
    record.dwSeat = dwSeat;
    lstrcpynA(record.szAccountName, pszAccount, sizeof(record.szAccountName));
    lstrcpynA(record.szNickname, pszAccount, sizeof(record.szNickname));
    return record;
}

// Seat 0 holds player1, the same account the test passes on the command line.
CGameFrame EnterReply()
{
    const ChannelPlayerRecord players[4] = {Player(0, "player1"), Player(1, "p1"), Player(2, "p2"), Player(3, "p3")};
    return BuildEnterRoomReply(1, 0, players, 4, nullptr, 0, nullptr, 0, FALSE);
}

TEST(LostConnectionProcess, EveryBrokenStreamShowsTheBoxAndEndsWithAnErrorCode)
{
    nettest::StartWinsock();
    // The enter reply with a count far beyond its body.
    std::vector<BYTE> badEnter = EnterReply().Bytes();
    // Low byte first, 0x00 then 0x80 read as 0x8000, which is 32768 unsigned.
    badEnter[12] = 0x00;  // the count word, little-endian
    badEnter[13] = 0x80;

    const char kUnreadable[] = "无法读取服务器发来的数据";
    const char kLost[] = "与服务器的连接已断开";
    struct Case
    {
        const char* pszWhat;
        std::vector<BYTE> bytes;  // after the enter reply, once the table window shows
        const char* pszBox;
        DWORD dwExit;
        bool bBadEnter;
    };
    std::vector<Case> cases;
    // A stream that is cut short must be reported as a lost connection, any other as unreadable
    // data; both end with the same exit code.
    for (const nettest::HostileStream& stream : nettest::HostileStreams())
        cases.push_back({stream.pszWhat, stream.bytes, stream.bCutShort ? kLost : kUnreadable,
                         (DWORD)CQuonApp::kExitConnectionLost, false});
    cases.push_back({"enter reply with a count beyond its body", badEnter, kUnreadable, 1, true});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        // Manual reset: once set it stays set, so the peer gets past its wait even if it reaches
        // it after SetEvent.
        HANDLE hGo = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        CTestGamePeer peer;
        // The handler uses hGo and c by reference while the test body goes on, so the peer is
        // joined before the handle is closed.
        peer.Serve([&](CPeerConnection& conn) {
            CGameFrame request;
            if (!conn.ReadFrame(request, 30000))
                return;
            // The bad reply takes the place of the good one, so this case has no table window to
            // wait for and never uses hGo.
            if (c.bBadEnter) {
                conn.SendBytes(c.bytes.data(), c.bytes.size());
            } else {
                conn.SendFrame(EnterReply());
                WaitForSingleObject(hGo, 30000);
                conn.SendBytes(c.bytes.data(), c.bytes.size());
            }
            conn.Close();
        });
        std::string strArgs = "1 player1 player1 quon 1 room 127.0.0.1 " + std::to_string(peer.GetPort()) +
                              " local 127.0.0.1 0 - 0";
        DWORD dwProcessId = 0;
        HANDLE hProcess = quontest::StartQuon(strArgs, &dwProcessId);
        ASSERT_NE(hProcess, nullptr);
        quontest::ProcessGuard guard{hProcess};
        if (!c.bBadEnter) {
            // Up to 600 polls of 50 ms, about 30 seconds, for the first visible window.
            for (int i = 0; i < 600 && VisibleWindows(dwProcessId).empty(); i++)
                Sleep(50);
            ASSERT_FALSE(VisibleWindows(dwProcessId).empty()) << "the table window never showed";
            SetEvent(hGo);
        }
        HWND hBox = nullptr;
        // Ends when the box is found, when the process has exited, or after about 30 seconds;
        // WAIT_TIMEOUT from a zero wait means it still runs.
        for (int i = 0; i < 600 && hBox == nullptr && WaitForSingleObject(hProcess, 0) == WAIT_TIMEOUT; i++) {
            Sleep(50);
            hBox = FindBox(dwProcessId, c.pszBox);
        }
        ASSERT_NE(hBox, nullptr) << "no box; the process " << (WaitForSingleObject(hProcess, 0) == WAIT_OBJECT_0 ? "ended" : "runs");
        AnswerBox(hBox);
        // The window list is built only if the exit code differs, and then shows what the process
        // still has open.
        EXPECT_EQ(quontest::WaitExit(hProcess, 30000), c.dwExit) << DescribeWindows(dwProcessId);
        EXPECT_TRUE(peer.Join(30000));
        CloseHandle(hGo);
    }
}

}  // namespace
