/*
 * Runs the game application object through its start-up, player table, log, channel entry and main
 * window. Players come from records made here, from a stand-alone table or from a local test peer
 * that answers the entry request. Message boxes are recorded instead of shown, so failure paths
 * run without a user, and the log text serves as evidence of which step failed. The table keeps
 * pointers to the account texts, so the records or the channel's reply must live as long as the
 * table is used.
 */
#include <afxsock.h>

#include <string.h>

#include <string>
#include <vector>

#include "ChannelMessages.h"
#include "GameApp.h"
#include "LaunchRecord.h"
#include "MessageOutput.h"
#include "QVGameChannel.h"
#include "TestGamePeer.h"
#include "FrameworkTestFiles.h"
#include "QuonGTest.h"
#include "RegistryTestSupport.h"
#include "TestPaths.h"

namespace {

using fwtest::ModuleFolder;
using fwtest::ReadFileText;
using fwtest::WriteText;

bool FileExists(const std::string& path)
{
    // A folder counts as existing too, since just the presence of attributes is tested.
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The application with its message boxes recorded instead of shown.
class CTestApp : public CQVGameApp
{
public:
    int DoMessageBox(LPCSTR lpszPrompt, UINT, UINT) override
    {
        // Returning IDOK at once lets start-up go on past the box, as if the user had confirmed
        // it.
        m_messages.push_back(lpszPrompt);
        return IDOK;
    }
    // The players already in the table when the theme is set up (-1: never set up).
    void SetUpTheme() override { m_nPlayersAtTheme = GetPlayerCount(); }
    std::vector<std::string> m_messages;
    int m_nPlayersAtTheme = -1;
};

// The account is copied without a length check, so it must fit its field; the nickname is cut to
// its field by snprintf.
ChannelPlayerRecord Record(int nSeat, const char* pszAccount, DWORD dwValue = 0)
{
    ChannelPlayerRecord record = {};
    record.dwSeat = (DWORD)nSeat;
    strcpy(record.szAccountName, pszAccount);
    snprintf(record.szNickname, sizeof(record.szNickname), "nick-%s", pszAccount);
    record.dwValue = dwValue;
    return record;
}

class PlayerTableTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = quontest::ScratchFolder("table");
        // Game name and folder must be set before StartLog, because the log's path is made of
        // them: folder, "FwTable" and ".log". The folder needs its closing backslash.
        m_app.m_strGameName = "FwTable";
        m_app.m_strAppPath = (m_folder + "\\").c_str();
        m_app.StartLog();
    }
    // Lists the seats in table order, index 0 first, which shows the order BuildPlayerTable chose.
    std::vector<int> Seats()
    {
        std::vector<int> seats;
        for (int i = 0; i < m_app.GetPlayerCount(); ++i)
            seats.push_back(m_app.GetPlayer(i)->m_nSeat);
        return seats;
    }
    std::string Log() { return ReadFileText(m_folder + "\\FwTable.log"); }

    CTestApp m_app;
    std::string m_folder;
};

TEST_F(PlayerTableTest, OwnPlayerFirstThenThoseListedBeforeIt)
{
    const ChannelPlayerRecord records[] = {Record(0, "zero", 10), Record(1, "one", 11), Record(2, "two", 12), Record(3, "Three", 13)};
    ASSERT_TRUE(m_app.BuildPlayerTable(records, 4, 2));
    // The own seat 2 leads, the seats before it follow backwards (1, 0), and the later seat 3
    // comes last in its record order.
    EXPECT_EQ((std::vector<int>{2, 1, 0, 3}), Seats());
    EXPECT_FALSE(m_app.m_bOnlooker);
    CGamePlayer* pOwn = m_app.GetPlayer(0);
    EXPECT_STREQ("two", pOwn->m_pszAccount);
    EXPECT_STREQ("nick-two", pOwn->m_pszNickname);
    EXPECT_EQ(12u, pOwn->m_dwValue);
    // The position is the seat plus one, not the table index: seat 2 gives 3 although this player
    // is at index 0.
    EXPECT_EQ(3, pOwn->m_nPosition);
    EXPECT_EQ(records[2].szAccountName, pOwn->m_pszAccount);  // points into the records

    EXPECT_EQ(nullptr, m_app.GetPlayer(-1));
    EXPECT_EQ(nullptr, m_app.GetPlayer(4));
    // Accounts are matched without regard to case: the record says "Three".
    EXPECT_EQ(3, m_app.FindPlayerIndex("THREE"));
    EXPECT_EQ(-1, m_app.FindPlayerIndex("four"));
    EXPECT_EQ(m_app.GetPlayer(3), m_app.FindPlayer("three"));
    EXPECT_EQ(pOwn, m_app.GetPlayerBySeatOffset(0));
    // The offset counts from the own seat around four chairs: 2 + 1 is seat 3, and (2 + 2) % 4 is
    // seat 0. The offset -2 gives seat 0 as well.
    EXPECT_EQ(3, m_app.GetPlayerBySeatOffset(1)->m_nSeat);
    EXPECT_EQ(0, m_app.GetPlayerBySeatOffset(2)->m_nSeat);
    EXPECT_EQ(0, m_app.GetPlayerBySeatOffset(-2)->m_nSeat);
    EXPECT_EQ(nullptr, m_app.GetPlayerBySeatOffset(-3));  // (2 - 3) % 4 is -1: no seat
}

TEST_F(PlayerTableTest, OnlookerAndSinglePlayerAndSkippedRecords)
{
    const ChannelPlayerRecord records[] = {Record(0, "zero"), Record(1, ""), Record(2, "two")};
    ASSERT_TRUE(m_app.BuildPlayerTable(records, 3, 4));  // seat 4 of 4 chairs: watching seat 0
    EXPECT_TRUE(m_app.m_bOnlooker);
    // The record with the empty account is skipped, so the table holds two players from three
    // records.
    EXPECT_EQ((std::vector<int>{0, 2}), Seats());
    // Skipping a record does not renumber the others: index 1 holds seat 2, whose position is
    // still 3.
    EXPECT_EQ(3, m_app.GetPlayer(1)->m_nPosition);

    CTestApp single;
    single.m_strAppPath = m_app.m_strAppPath;
    // With a single record the own seat need not be 0; the table is built for seat 1 alone.
    const ChannelPlayerRecord one[] = {Record(1, "solo")};
    ASSERT_TRUE(single.BuildPlayerTable(one, 1, 1));
    EXPECT_EQ(1, single.GetPlayerCount());
    EXPECT_STREQ("solo", single.GetPlayer(0)->m_pszAccount);
}

TEST_F(PlayerTableTest, EachFailureWritesItsLineAndLeavesTheTableEmpty)
{
    const ChannelPlayerRecord three[] = {Record(0, "a"), Record(1, "b"), Record(2, "c")};
    // A value of 4 demands four players, and three records fail it. Setting it back to 0 lifts the
    // demand, so the next call gets as far as looking for the own seat.
    m_app.m_nNoEmptyChair = 4;
    EXPECT_FALSE(m_app.BuildPlayerTable(three, 3, 0));
    m_app.m_nNoEmptyChair = 0;
    // Seat 3 is in none of the records, which hold seats 0 to 2.
    EXPECT_FALSE(m_app.BuildPlayerTable(three, 3, 3));
    // The own seat is there but its account is empty, so the record is skipped and nobody is left
    // to play.
    const ChannelPlayerRecord empty[] = {Record(0, "")};
    EXPECT_FALSE(m_app.BuildPlayerTable(empty, 1, 0));
    EXPECT_EQ(0, m_app.GetPlayerCount());
    std::string log = Log();
    EXPECT_NE(std::string::npos, log.find("[ReadPlayerList] m_nNoEmptyChair != playercount fail!\n"));
    EXPECT_NE(std::string::npos, log.find("[ReadPlayerList] no find self seat fail!\n"));
    EXPECT_NE(std::string::npos, log.find("[ReadPlayerList] playercount = 0 fail!\n"));
}

TEST_F(PlayerTableTest, LogFileLinesAndItsAbsence)
{
    const std::string path = m_folder + "\\FwTable.log";
    std::string first = Log();
    ASSERT_GE(first.size(), 2u);
    EXPECT_EQ('\n', first[0]);
    EXPECT_NE(std::string::npos, first.find(",启动程序\n"));
    m_app.WriteLog("one");
    m_app.StopLog();
    std::string log = Log();
    // The start line must stay untouched with the new line right after it; "one\n" is four bytes,
    // hence the + 4.
    EXPECT_EQ(first + "one\n", log.substr(0, first.size() + 4));
    EXPECT_NE(std::string::npos, log.find(",结束程序\n"));

    m_app.StartLog();  // a new start replaces the file
    EXPECT_EQ(std::string::npos, Log().find("one\n"));
    DeleteFileA(path.c_str());
    // WriteLog does not create the file again once it is gone; StartLog does that.
    m_app.WriteLog("lost");
    EXPECT_FALSE(FileExists(path));

    CTestApp fresh;  // before StartLog nothing is written anywhere
    fresh.m_strAppPath = m_app.m_strAppPath;
    fresh.m_strGameName = "FwFresh";
    fresh.WriteLog("x");
    EXPECT_FALSE(FileExists(m_folder + "\\FwFresh.log"));
}

TEST_F(PlayerTableTest, StandAloneTableWithoutLaunchRecord)
{
    ASSERT_TRUE(m_app.ReadPlayerList());  // the test's command line holds no launch record
    EXPECT_FALSE(m_app.m_bInChannel);
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3}), Seats());
    EXPECT_STREQ("aaa", m_app.m_pszOwnAccount);
    EXPECT_STREQ("bbb", m_app.m_pszOwnNickname);
    EXPECT_EQ(2u, m_app.GetPlayer(2)->m_dwValue);
}

TEST(GameAppStartTest, StartUpWithoutResourceLibraryAndShutDown)
{
    std::string module;
    {
        // The backslash is kept, because m_strAppPath is expected to end with one.
        char sz[MAX_PATH] = {};
        GetModuleFileNameA(nullptr, sz, sizeof(sz));
        *(strrchr(sz, '\\') + 1) = '\0';
        module = sz;
    }
    // Without a registry "Path" the program's own folder becomes the application path, so an entry
    // left from an earlier run must go first.
    fwtest::DeleteKey(fwtest::GameKey("FwApp"));
    CTestApp app;
    app.m_strGameName = "FwApp";
    ASSERT_TRUE(app.InitInstance());
    // The theme comes before the player list: the wait window of a channel entry has its look.
    EXPECT_EQ(0, app.m_nPlayersAtTheme);
    EXPECT_EQ(module, (LPCSTR)app.m_strAppPath);
    EXPECT_STREQ("FwApp", app.m_pszProfileName);
    EXPECT_EQ(4, app.GetPlayerCount());
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), app.m_nScreenCX);
    // A missing resource library costs one message and one log line, but InitInstance still
    // succeeds and the player table is built.
    ASSERT_EQ(1u, app.m_messages.size());
    EXPECT_EQ("FwApp_Res.dll not found !", app.m_messages[0]);
    std::string log = ReadFileText(module + "FwApp.log");
    EXPECT_NE(std::string::npos, log.find("Resource dll not find!\n"));
    app.ExitInstance();
    EXPECT_EQ(0, app.GetPlayerCount());
    EXPECT_NE(std::string::npos, ReadFileText(module + "FwApp.log").find(",结束程序\n"));
    DeleteFileA((module + "FwApp.log").c_str());

    // A registry "Path" without its backslash gets one; the log goes there.
    std::string folder = quontest::ScratchFolder("apppath");
    fwtest::SetText(fwtest::GameKey("FwApp"), "Path", folder);
    CTestApp second;
    second.m_strGameName = "FwApp";
    ASSERT_TRUE(second.InitInstance());
    EXPECT_EQ(folder + "\\", (LPCSTR)second.m_strAppPath);
    EXPECT_TRUE(FileExists(folder + "\\FwApp.log"));
    second.ExitInstance();
    fwtest::DeleteKey(fwtest::GameKey("FwApp"));
}

}  // namespace

namespace {

// One recorded hook call. nSlot tells the two hooks apart (45 without lengths, 46 with them), and
// a length of -1 means that the hook was given none.
struct HookCall
{
    int nSlot;
    int nValue;
    std::vector<BYTE> blockA, blockB;
    int nLengthA, nLengthB;
};

class CHookApp : public CTestApp
{
public:
    void OnEnterChannelData(int nValue, const BYTE* pA, const BYTE* pB) override
    {
        // This hook gets no lengths, so fixed counts are read: 3 bytes of the first block and 2 of
        // the second. A test must send blocks at least that long, or none. A null block is
        // recorded as an empty vector.
        m_calls.push_back({45, nValue, pA ? std::vector<BYTE>(pA, pA + 3) : std::vector<BYTE>(),
                           pB ? std::vector<BYTE>(pB, pB + 2) : std::vector<BYTE>(), -1, -1});
    }
    void OnEnterChannelDataEx(int nValue, const BYTE* pA, const BYTE* pB, int nA, int nB) override
    {
        // Here the lengths come with the call, so exactly the bytes announced are copied.
        m_calls.push_back({46, nValue, pA ? std::vector<BYTE>(pA, pA + nA) : std::vector<BYTE>(),
                           pB ? std::vector<BYTE>(pB, pB + nB) : std::vector<BYTE>(), nA, nB});
    }
    std::vector<HookCall> m_calls;
};

std::vector<std::string> g_boxes;
int RecordBox(SkinBoxRequest& request)
{
    // A box may carry its text or just a string number; the number is recorded as "#" and its
    // digits.
    g_boxes.push_back(request.pszText ? request.pszText : "#" + std::to_string(request.nStringId));
    return IDOK;
}

// A launch record for the local machine. The rest of it stays zero, and the port is cut to 16
// bits, which holds any TCP port.
LaunchRecord Launch(UINT nPort, int nSeat)
{
    LaunchRecord launch = {};
    launch.nSeat = nSeat;
    strcpy(launch.szAccount, "me");
    strcpy(launch.szNickname, "Me");
    strcpy(launch.szServerHost, "127.0.0.1");
    launch.wServerPort = (WORD)nPort;
    strcpy(launch.szRoomText, "room");
    strcpy(launch.szEnterText, "enter");
    launch.nLaunchValue = 42;
    return launch;
}

TEST(GameAppChannelTest, EnteringTheChannelBuildsTheTableAndCallsBothHooks)
{
    nettest::StartWinsock();
    const ChannelPlayerRecord players[] = {Record(0, "alice"), Record(1, "bob"), Record(2, "me"), Record(3, "dan")};
    const BYTE blockA[] = {1, 2, 3};
    nettest::CTestGamePeer peer;
    // The peer answers one entry request and then waits for the other side to close. That is why
    // the channel is closed below before Join.
    peer.Serve([&](nettest::CPeerConnection& c) {
        CGameFrame request;
        ASSERT_TRUE(c.ReadFrame(request));
        // The first block has three bytes, the number that the hook without lengths reads; the
        // second is null with length 0.
        c.SendFrame(BuildEnterRoomReply(0x501, 7, players, 4, blockA, sizeof(blockA), nullptr, 0, FALSE));
        c.WaitForClose();
    });

    CHookApp app;
    app.m_strAppPath = (quontest::ScratchFolder("channel") + "\\").c_str();
    app.StartLog();
    LaunchRecord launch = Launch(peer.GetPort(), 2);
    ASSERT_TRUE(app.EnterChannel(launch));
    EXPECT_TRUE(app.m_bInChannel);
    // Compares addresses, not texts: the own account points into the launch record, which must
    // therefore outlive its use in the application.
    EXPECT_EQ(launch.szAccount, app.m_pszOwnAccount);
    EXPECT_EQ((std::vector<int>{2, 1, 0, 3}), [&] {
        std::vector<int> seats;
        for (int i = 0; i < app.GetPlayerCount(); ++i)
            seats.push_back(app.GetPlayer(i)->m_nSeat);
        return seats;
    }());
    // The table points into the reply the channel keeps.
    EXPECT_EQ(theGameChannel.GetEnterResult().reply.pRecords[2].szAccountName, app.GetPlayer(0)->m_pszAccount);
    ASSERT_EQ(2u, app.m_calls.size());
    // The order matters as well: the hook without lengths is called before the one with them, and
    // both get the launch value 42.
    EXPECT_EQ(45, app.m_calls[0].nSlot);
    EXPECT_EQ(42, app.m_calls[0].nValue);
    EXPECT_EQ((std::vector<BYTE>{1, 2, 3}), app.m_calls[0].blockA);
    EXPECT_TRUE(app.m_calls[0].blockB.empty());  // no second block: null
    EXPECT_EQ(46, app.m_calls[1].nSlot);
    EXPECT_EQ(3, app.m_calls[1].nLengthA);
    EXPECT_EQ(0, app.m_calls[1].nLengthB);
    // Closed after the checks, since the player table points into the reply that the channel
    // holds.
    theGameChannel.Close();
    EXPECT_TRUE(peer.Join());
}

TEST(GameAppChannelTest, AFailedEntryIsShownThroughTheFrameworksBoxesAndLogged)
{
    nettest::StartWinsock();
    UINT nPort;
    {
        // Takes a port number from a peer that is destroyed at once, so nothing should be
        // listening there when the application connects.
        nettest::CTestGamePeer closed;
        nPort = closed.GetPort();
    }
    g_boxes.clear();
    // The runner is global: it is set just for the failing entry and taken away right after, so
    // later tests do not record into g_boxes.
    SetMessageBoxRunner(RecordBox);
    CHookApp app;
    std::string folder = quontest::ScratchFolder("channelfail");
    app.m_strAppPath = (folder + "\\").c_str();
    app.m_strGameName = "FwFail";
    app.StartLog();
    EXPECT_FALSE(app.EnterChannel(Launch(nPort, 0)));
    SetMessageBoxRunner(nullptr);
    EXPECT_EQ(1u, g_boxes.size());
    // After a failed entry neither hook may run, as there is no reply to hand over.
    EXPECT_TRUE(app.m_calls.empty());
    EXPECT_NE(std::string::npos, ReadFileText(folder + "\\FwFail.log").find("[ReadPlayerList] enter game channel fail!\n"));
}

}  // namespace

namespace {

TEST(GameAppWindowTest, MainFrameIsCreatedWithTheGameWindowsStyle)
{
    CTestApp app;
    std::string folder = quontest::ScratchFolder("window");
    app.m_strAppPath = (folder + "\\").c_str();
    app.m_strGameName = "FwWnd";
    app.StartLog();

    EXPECT_FALSE(app.ShowGameWindow());  // no main window object
    EXPECT_NE(std::string::npos, ReadFileText(folder + "\\FwWnd.log").find("[ShowGameWindow] create mainfram fail!\n"));

    // Created with new because a CFrameWnd deletes itself when its window is destroyed; an object
    // on the stack would be deleted wrongly.
    CFrameWnd* pFrame = new CFrameWnd;
    app.m_pMainWnd = pFrame;
    ASSERT_TRUE(app.ShowGameWindow());
    ASSERT_NE(nullptr, pFrame->GetSafeHwnd());
    const DWORD dwStyle = WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX;
    static_assert(dwStyle == 0x860E0000);
    // Masked with the expected bits, so further styles that Windows or MFC adds, such as
    // WS_VISIBLE, do not fail the check.
    EXPECT_EQ(dwStyle, (DWORD)GetWindowLongA(pFrame->m_hWnd, GWL_STYLE) & dwStyle);
    // Showing the window also turns the channel's receiving on, even though no channel was entered
    // in this test.
    EXPECT_TRUE(theGameChannel.IsReceiveOn());
    // Cleared first, so that the application does not keep a pointer to the frame that the next
    // line deletes.
    app.m_pMainWnd = nullptr;
    pFrame->DestroyWindow();  // deletes itself
}

}  // namespace
