// The daily tasks in the table view: the panel's states through the server's messages, the count and
// its report, the link buttons and the links they open, the balloon's colours and delayed show, the
// ticker line of a notice sender's chat line, the ticket, and the whole path against the table host.
#include "GameViewFixture.h"

#include "ChannelMessages.h"
#include "TaskMessages.h"
#include "TaskTicket.h"
#include "TestGamePeer.h"
#include "ViewPlayHost.h"

namespace {

// Keeps the addresses the view would open and answers "%Ticket%" itself.
class CLinkView : public CTestView
{
public:
    // Records the finished address instead of opening it, so a test can compare it exactly.
    // Returning TRUE tells the view that the opening succeeded.
    BOOL OpenWebAddress(const CString& strAddress) override
    {
        m_opened.emplace_back((LPCSTR)strAddress);
        return TRUE;
    }
    // A fixed ticket makes the filled-in link predictable, and the count lets a test tell a link
    // that needed a ticket from one that did not.
    CString FetchLinkTicket() override
    {
        m_nTickets++;
        return "T1";
    }
    std::vector<std::string> m_opened;
    int m_nTickets = 0;
};

// The offer the tests share: goals of 1 to 4 minutes, prizes "prize1" to "prize4" and two links. A
// test that feeds it relies on the second row's state word differing from the first's, as that
// word decides which of the two links is current.
TaskOffer MakeOffer()
{
    TaskOffer offer;
    const int anGoals[kTaskRows] = {1, 2, 3, 4};
    for (int i = 0; i < kTaskRows; i++) {
        offer.rows[i].nGoalMinutes = anGoals[i];
        snprintf(offer.rows[i].szPrize, sizeof(offer.rows[i].szPrize), "prize%d", i + 1);
    }
    // Index 1 is task 2. With this word at 1 its link is strSecondLink, while task 1 at 0 uses
    // strFirstLink.
    offer.rows[1].nState = 1;
    offer.bButtons = TRUE;
    offer.strTitle = "今日任务";
    offer.bCompose = TRUE;
    offer.strFirstLink = "draw?u=%UserName%&t=%Ticket%";
    offer.strSecondLink = "receive?u=%UserName%";
    return offer;
}

// A button that was not created counts as not visible, so callers may pass on a null result of
// GetTaskButton unchecked.
bool Visible(CImageButton* p)
{
    return p != nullptr && p->IsWindowVisible();
}

// Pixels of exactly that colour in a balloon painted into a 32-bit DIB of its window's size.
int CountColour(CTaskBalloon& balloon, COLORREF cr)
{
    CRect rc;
    balloon.GetWindowRect(&rc);
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(bmi.bmiHeader);
    bmi.bmiHeader.biWidth = rc.Width();
    // A negative height makes the DIB top-down, so the first pixel in memory is the top left one.
    bmi.bmiHeader.biHeight = -rc.Height();
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    void* pBits = nullptr;
    HDC hScreen = ::GetDC(nullptr);
    HDC hMem = CreateCompatibleDC(hScreen);
    HBITMAP hDib = CreateDIBSection(hScreen, &bmi, DIB_RGB_COLORS, &pBits, nullptr, 0);
    ::ReleaseDC(nullptr, hScreen);
    HGDIOBJ hOld = SelectObject(hMem, hDib);
    balloon.PaintBalloon(CDC::FromHandle(hMem));
    // GDI may batch its drawing. The flush finishes it before the pixels are read straight from
    // memory, or the count could miss part of the painting.
    GdiFlush();
    int nCount = 0;
    const DWORD* p = static_cast<const DWORD*>(pBits);
    // A COLORREF holds red in its low byte, a 32-bit DIB pixel holds blue there, so the two are
    // swapped. For example 0x00F0FF has red FF, green F0 and blue 00, and is looked for as
    // 0xFFF000.
    DWORD dwWant = (GetRValue(cr) << 16) | (GetGValue(cr) << 8) | GetBValue(cr);
    // The mask drops the pixel's unused high byte. If the DIB could not be made, p is null and the
    // count stays 0.
    for (int i = 0; p != nullptr && i < rc.Width() * rc.Height(); i++)
        nCount += (p[i] & 0xFFFFFF) == dwWant ? 1 : 0;
    // The old bitmap goes back first, because a bitmap must not be deleted while it is selected
    // into a DC.
    SelectObject(hMem, hOld);
    DeleteObject(hDib);
    DeleteDC(hMem);
    return nCount;
}

}  // namespace

class GameViewTasksTest : public GameViewTest
{
protected:
    // The strips are written under the host's folder after the base set-up and before the test
    // body feeds an offer. Each is 160 by 20 pixels: in a frame of 40 columns the left two and the
    // top two rows are magenta, so x = 41 is border and x = 42 is body.
    void SetUp() override
    {
        GameViewTest::SetUp();
        // The link buttons' strips: four frames side by side, magenta around a body.
        std::string task = m_host.m_strFolder + "\\theme\\TaskInfo";
        CreateDirectoryA(task.c_str(), nullptr);
        for (const char* pszName : {"PrizeDraw", "PrizeReceive", "LookUp"}) {
            quontest::WriteBmpFile(task + "\\" + pszName + ".bmp", 4 * 40, 20, [](int x, int y) {
                return x % 40 < 2 || y < 2 ? RGB(255, 0, 255) : RGB(200, 40, 30);
            });
        }
    }

    // Hands a built message to the view as if it had arrived, without a connection. The message id
    // is read from the first four bytes, so msg must hold at least those.
    void FeedBytes(const std::vector<BYTE>& msg)
    {
        DWORD dwId;
        memcpy(&dwId, msg.data(), 4);
        m_view.OnServerFrame(dwId, msg.data(), msg.size());
    }
};

// One view goes through all the stages in turn, and each stage starts from the state the one
// before it left, so the order of the messages matters.
TEST_F(GameViewTasksTest, ThePanelFollowsOfferProgressStateAndEnd)
{
    Import([](BYTE*) {});
    FeedBytes(BuildTaskOffer(MakeOffer()));
    EXPECT_EQ(m_view.GetTaskMode(), 1);
    EXPECT_STREQ(m_view.GetTaskText(), "今日任务");
    EXPECT_STREQ(m_view.GetTaskLinks().strLink, "draw?u=%UserName%&t=%Ticket%");  // task 1's state word 0
    EXPECT_TRUE(Visible(m_view.GetTaskButton(ID_CMD_TASK_DRAW)));
    EXPECT_TRUE(Visible(m_view.GetTaskButton(ID_CMD_TASK_RECEIVE)));
    EXPECT_EQ(m_view.GetTaskButton(ID_CMD_LOOKUP), nullptr);
    EXPECT_NE(m_view.GetTaskBalloon().GetSafeHwnd(), nullptr);

    // Two seconds short of the first goal, counting: the third tick reports the goal to the server.
    FeedBytes(BuildTaskWords(MSG_TASK_PROGRESS, kOwn, 58, 1));
    // The first goal is 1 minute: 60 seconds less the 58 already played leaves 2.
    EXPECT_EQ(m_view.GetTaskSeconds(), 2);
    EXPECT_TRUE(m_view.IsTaskPanelRunning());
    m_view.OnTaskTick();
    m_view.OnTaskTick();
    // Two ticks use up the two seconds, but reaching zero does not report yet; the tick after it
    // does.
    EXPECT_TRUE(Sent(MSG_TASK_REPORT).empty());
    m_view.OnTaskTick();
    std::vector<std::vector<BYTE>> reports = Sent(MSG_TASK_REPORT);
    ASSERT_EQ(reports.size(), 1u);
    // Five 32-bit words. The second holds the number of bytes after the first two words: 20 - 8 =
    // 12.
    ASSERT_EQ(reports[0].size(), 20u);
    EXPECT_EQ(MessageWord(reports[0], 1), 12);
    EXPECT_EQ(MessageWord(reports[0], 2), kOwn);
    EXPECT_EQ(MessageWord(reports[0], 3), 60);
    EXPECT_EQ(MessageWord(reports[0], 4), 0);
    EXPECT_EQ(m_view.GetTaskClock().nIndex, 1);
    // The count goes on to the second goal: 2 minutes are 120 seconds, of which 60 are played.
    EXPECT_EQ(m_view.GetTaskSeconds(), 60);
    EXPECT_STREQ(m_view.GetTaskLinks().strLink, "receive?u=%UserName%");  // task 2's state word 1

    // A stop request hides both link buttons; a prize state for the receive button shows it again,
    // with the look-up button for a look-up address.
    TaskState state;
    state.bStop = TRUE;
    FeedBytes(BuildTaskState(state));
    EXPECT_FALSE(Visible(m_view.GetTaskButton(ID_CMD_TASK_DRAW)));
    EXPECT_FALSE(Visible(m_view.GetTaskButton(ID_CMD_TASK_RECEIVE)));
    // Starts from a fresh state, so that the stop flag of the message before is not sent again.
    state = TaskState();
    state.bPrize = TRUE;
    state.bDraw = FALSE;
    state.strLookUp = "http://look/";
    FeedBytes(BuildTaskState(state));
    EXPECT_FALSE(Visible(m_view.GetTaskButton(ID_CMD_TASK_DRAW)));
    EXPECT_TRUE(Visible(m_view.GetTaskButton(ID_CMD_TASK_RECEIVE)));
    EXPECT_TRUE(Visible(m_view.GetTaskButton(ID_CMD_LOOKUP)));
    EXPECT_EQ(m_view.GetTaskWord(1), 0);

    // The server's summary shows in the balloon, each task with its state.
    FeedBytes(BuildTaskWords(MSG_TASK_REPORT, kOwn, 60, 1));
    CTaskBalloon& balloon = m_view.GetTaskBalloon();
    EXPECT_TRUE(balloon.IsShown());
    // The expected text is built from the view's own rows, which ties the balloon to the clock;
    // the two checks after it pin down the wording itself. Find gives -1 for a text that is
    // absent, so 0 or more means it is there.
    EXPECT_STREQ(balloon.GetText(), TaskSummary(m_view.GetTaskClock().rows, 1));
    EXPECT_GE(balloon.GetText().Find("任务1：累计游戏时长1分钟\n奖品：prize1\n状态：已完成"), 0);
    EXPECT_GE(balloon.GetText().Find("任务2：累计游戏时长2分钟\n奖品：prize2\n状态：进行中"), 0);

    // The end of the tasks stops the count.
    FeedBytes(BuildTaskWords(MSG_TASK_END, kOwn, 1, 0));
    EXPECT_FALSE(Visible(m_view.GetTaskButton(ID_CMD_TASK_RECEIVE)));

    // A cut offer changes nothing.
    std::vector<BYTE> cut = BuildTaskOffer(MakeOffer());
    cut.resize(100);
    // The length word is made to fit the shortened message, 100 - 8 = 92, so the frame agrees with
    // its own length and only the offer inside it is incomplete.
    SetBlockWord(cut.data(), 4, 92);
    FeedBytes(cut);
    EXPECT_STREQ(m_view.GetTaskText(), "今日任务");
}

TEST_F(GameViewTasksTest, TheBalloonColoursTheStatesAndAHideCancelsADelayedShow)
{
    struct Case
    {
        const char* pszLine;
        COLORREF cr;
    } cases[] = {
        {"状态：已完成", 0x2727FF}, {"状态：进行中", 0x00F0FF}, {"状态：未开始", 0x66FF00},
        {"状态：进行中 ", 0x123456}, {"任务1：累计游戏时长1分钟", 0x123456},
    };
    // 0x123456 is the fallback colour passed in. The line with a trailing space gets it too, so a
    // state line must match as a whole and not just by its beginning.
    for (const Case& c : cases)
        EXPECT_EQ(CTaskBalloon::StateLineColor(c.pszLine, 0x123456), c.cr) << c.pszLine;

    Import([](BYTE*) {});
    FeedBytes(BuildTaskOffer(MakeOffer()));
    CTaskBalloon& balloon = m_view.GetTaskBalloon();
    ASSERT_NE(balloon.GetSafeHwnd(), nullptr);
    balloon.Show("状态：进行中", 600, 300, 600, 300, CBalloonWnd::ALIGN_RIGHT_BOTTOM);
    ASSERT_TRUE(balloon.IsShown());
    EXPECT_GT(CountColour(balloon, 0x00F0FF), 0);
    // The balloon holds a single state line, so neither of the other two state colours may appear
    // anywhere in it.
    EXPECT_EQ(CountColour(balloon, 0x2727FF), 0);
    EXPECT_EQ(CountColour(balloon, 0x66FF00), 0);

    balloon.HideBalloon();
    balloon.ShowDelayed("状态：未开始", 600, 300, 600, 300, CBalloonWnd::ALIGN_RIGHT_BOTTOM);
    EXPECT_TRUE(balloon.IsShowPending());
    EXPECT_FALSE(balloon.IsShown());
    balloon.HideBalloon();
    // The condition is never true, so the wait lasts its full time and gives a show that was not
    // cancelled the chance to appear.
    nettest::PumpUntil([] { return false; }, 500);
    EXPECT_FALSE(balloon.IsShown());
    // The cancelled show must not block a later one: the same call, left alone, does bring the
    // balloon up.
    balloon.ShowDelayed("状态：未开始", 600, 300, 600, 300, CBalloonWnd::ALIGN_RIGHT_BOTTOM);
    EXPECT_TRUE(nettest::PumpUntil([&] { return balloon.IsShown() != FALSE; }, 2000));
    EXPECT_STREQ(balloon.GetText(), "状态：未开始");
}

TEST_F(GameViewTasksTest, ANoticeSendersChatLineRunsOnTheTicker)
{
    std::vector<BYTE> senders = BuildNoticeSenders("系统,ann", "");
    FeedBytes(senders);
    int nBefore = m_view.GetTicker().GetQueueCount();
    ::SendMessageA(m_view.GetSafeHwnd(), WM_VIEW_CHAT_TEXT, 0, reinterpret_cast<LPARAM>("<bob>:hello"));
    // SendMessage returns only after the window has handled the line, so the queue can be read at
    // once. bob is not among the senders, so it has not grown.
    EXPECT_EQ(m_view.GetTicker().GetQueueCount(), nBefore);
    ::SendMessageA(m_view.GetSafeHwnd(), WM_VIEW_CHAT_TEXT, 0, reinterpret_cast<LPARAM>("<系统>:今晚八点比赛"));
    EXPECT_EQ(m_view.GetTicker().GetQueueCount(), nBefore + 1);
}

TEST_F(GameViewTasksTest, LinksOpenWithTheNameAndTheTicketFilledIn)
{
    // The fixture's own view is taken down and the host's binding unloaded before a second view is
    // created on the same host.
    m_view.DestroyWindow();
    m_host.m_binding.Unload();
    CLinkView view;
    ASSERT_TRUE(view.Create(&m_parent, CRect(0, 0, 1000, 720), 100, &m_host));
    std::vector<BYTE> offer = BuildTaskOffer(MakeOffer());
    view.OnTaskMessage(MSG_TASK_OFFER, offer.data(), offer.size());
    TaskState state;
    state.strLinkBase = "http://h/";
    state.strLookUp = "look?x=1";
    std::vector<BYTE> msg = BuildTaskState(state);
    view.OnTaskMessage(MSG_TASK_STATE, msg.data(), msg.size());

    view.OnTaskLink(ID_CMD_TASK_DRAW);
    view.OnTaskLink(ID_CMD_LOOKUP);   // no placeholders: no ticket asked
    ASSERT_EQ(view.m_opened.size(), 2u);
    EXPECT_EQ(view.m_opened[0], "http://h/draw?u=me&t=T1");
    EXPECT_EQ(view.m_opened[1], "http://h/look?x=1");
    EXPECT_EQ(view.m_nTickets, 1);
    view.DestroyWindow();
}

TEST(TaskTicket, TheRegistrationServersAreAskedInTurnWithTheLastPort)
{
    std::string root = quontest::ScratchFolder("task_ticket");
    std::string program = root + "\\games\\Quon";
    // CreateDirectory makes only the last folder of a path, so the parent has to be made first.
    CreateDirectoryA((root + "\\games").c_str(), nullptr);
    CreateDirectoryA(program.c_str(), nullptr);
    // The shared folder lies beside the program's parent folder: root\games\Quon gives root\Share.
    // C:\Quon has no such level above it, and the result is empty.
    EXPECT_STREQ(SharedFolderOf(program.c_str()), (root + "\\Share").c_str());
    EXPECT_STREQ(SharedFolderOf("C:\\Quon"), "");

    std::vector<std::string> asked;
    UINT nPortAsked = 0;
    TicketAsk ask = [&](UINT nPort, LPCSTR pszShared, LPCSTR pszAccount, LPCSTR pszAddress) {
        asked.emplace_back(pszAddress);
        nPortAsked = nPort;
        EXPECT_STREQ(pszAccount, "me");
        EXPECT_EQ(std::string(pszShared), root + "\\Share");
        return CString(std::string(pszAddress) == "2.2.2.2" ? "TK" : "");
    };
    int32_t anRoom[kRoomDataWords] = {};
    EXPECT_STREQ(FetchTicket(program.c_str(), "me", anRoom, ask), "");   // no LangRsc.ini: nobody asked
    EXPECT_TRUE(asked.empty());

    CreateDirectoryA((root + "\\Share").c_str(), nullptr);
    std::string ini = root + "\\Share\\LangRsc.ini";
    WritePrivateProfileStringA("P80Port", "1", "80", ini.c_str());
    WritePrivateProfileStringA("P80Port", "2", "8080", ini.c_str());
    WritePrivateProfileStringA("RegisterIP", "a", "1.1.1.1, 2.2.2.2", ini.c_str());
    WritePrivateProfileStringA("RegisterIP", "b", "3.3.3.3", ini.c_str());
    // With all three names null, this call flushes Windows' cached copy of the ini file, so what
    // was written is on disk before it is read.
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, ini.c_str());
    EXPECT_EQ(TicketPort(ini.c_str()), 8080u);
    EXPECT_STREQ(FetchTicket(program.c_str(), "me", anRoom, ask), "TK");
    EXPECT_EQ(asked, (std::vector<std::string>{"1.1.1.1", "2.2.2.2"}));
    EXPECT_EQ(nPortAsked, 8080u);

    // The room data comes from the shared room record while it exists.
    EXPECT_FALSE(ReadRoomData(anRoom));
    // A named mapping backed by the paging file; it lasts only while a handle or a view of it is
    // open.
    HANDLE hMap = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 42536, "QV_ROOM_REC");
    ASSERT_NE(hMap, nullptr);
    BYTE* pView = static_cast<BYTE*>(MapViewOfFile(hMap, FILE_MAP_WRITE, 0, 0, 42536));
    ASSERT_NE(pView, nullptr);
    for (int i = 0; i < kRoomDataWords; i++) {
        int32_t n = 100 + i;
        // The room data starts at word 5930, byte 23720. Word i is given 100 + i, so index 31 must
        // read back as 131.
        memcpy(pView + (5930 + i) * 4, &n, 4);
    }
    ASSERT_TRUE(ReadRoomData(anRoom));
    EXPECT_EQ(anRoom[0], 100);
    EXPECT_EQ(anRoom[31], 131);
    UnmapViewOfFile(pView);
    CloseHandle(hMap);
}

// The table host offers the tasks as a game server does: the view counts the last two seconds to the
// first goal, reports it, and shows the host's answer (the draw button and the summary).
class GameViewTasksPlayTest : public GameViewTasksTest
{
protected:
    // The channel is closed before the view goes, and the host is stopped last, when nothing of
    // the test is connected to it.
    void TearDown() override
    {
        theGameChannel.Close();
        GameViewTest::TearDown();
        viewplay::StopTableHost();
    }
};

TEST_F(GameViewTasksPlayTest, TheTableHostsTasksRunEndToEnd)
{
    nettest::StartWinsock();
    std::string folder = quontest::ScratchFolder("tasks_host");
    std::string ini = folder + "\\TableHost.ini";
    WritePrivateProfileStringA("Tasks", "Offer", "1", ini.c_str());
    WritePrivateProfileStringA("Tasks", "Goals", "1,2,3,4", ini.c_str());
    // Two seconds short of the first goal of 60, so the view reaches it by its own ticking within
    // the wait below.
    WritePrivateProfileStringA("Tasks", "PlayedSeconds", "58", ini.c_str());
    WritePrivateProfileStringA("Tasks", "Senders", "系统", ini.c_str());
    // The ini file must be complete by now, as the host is started on the folder that holds it.
    UINT nPort = viewplay::StartTableHost(folder, 1, "");
    ASSERT_NE(nPort, 0u);
    m_view.m_bRealChannel = true;
    theGameChannel.SetShowErrors(FALSE);
    theGameChannel.SetShowWaitTexts(FALSE);
    theGameChannel.SetTipWindowEnabled(FALSE);
    theGameChannel.SetAccountName("me");
    ASSERT_TRUE(theGameChannel.Connect("127.0.0.1", nPort, TRUE));
    CGameFrame enter = BuildEnterRoom("me", "", "", 0, kOwn);
    CGameFrame reply;
    ASSERT_TRUE(theGameChannel.SendMsg(enter, TRUE, 0, &reply));

    CTaskBalloon& balloon = m_view.GetTaskBalloon();
    // The balloon's window is tested first because it may not exist until the offer has arrived.
    // Both the summary and the draw button must be there, as the host's answer brings both.
    bool bAnswered = nettest::PumpUntil(
        [&] { return balloon.GetSafeHwnd() != nullptr && balloon.IsShown() && Visible(m_view.GetTaskButton(ID_CMD_TASK_DRAW)); },
        10000);
    ASSERT_TRUE(bAnswered) << "mode " << m_view.GetTaskMode() << ", seconds " << m_view.GetTaskSeconds();
    EXPECT_STREQ(m_view.GetTaskText(), "今日任务");
    EXPECT_EQ(Sent(MSG_TASK_REPORT).size(), 1u);
    EXPECT_EQ(m_view.GetTaskClock().nIndex, 1);
    EXPECT_GE(balloon.GetText().Find("状态：已完成"), 0);
    ASSERT_EQ(CGameTable::NoticeSenders().size(), 1u);
    EXPECT_STREQ(CGameTable::NoticeSenders()[0], "系统");
}
