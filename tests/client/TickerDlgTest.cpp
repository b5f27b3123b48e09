// The notice ticker on a real child window: its timers are driven with WM_TIMER, its picture is read
// back from a DIB section.
#include "QuonGTest.h"

#include <afxwin.h>

#include <string>
#include <vector>

#include "../odctrl/DibCanvas.h"
#include "TickerDlg.h"

namespace {

const int kX = 5, kY = 6, kWidth = 120, kHeight = 20;

class TickerDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), "ticker parent", WS_POPUP, 0, 0, 400, 100, nullptr, 0));
        ASSERT_TRUE(m_ticker.Create(&m_parent, kX, kY, kWidth, kHeight));
    }
    void TearDown() override
    {
        m_ticker.DestroyWindow();
        m_parent.DestroyWindow();
    }

    void Tick(int nTimer) { m_ticker.SendMessage(WM_TIMER, nTimer, 0); }
    // Some timer of the ticker's window runs (killing one that runs tells).
    bool RunsTimer()
    {
        bool bRuns = false;
        for (UINT_PTR n = CTickerDlg::TIMER_IDLE; n <= CTickerDlg::TIMER_SCROLL; n++)
            if (::KillTimer(m_ticker.GetSafeHwnd(), n))
                bRuns = true;
        return bRuns;
    }
    CRect Place()
    {
        CRect rc;
        m_ticker.GetWindowRect(&rc);
        m_parent.ScreenToClient(&rc);
        return rc;
    }
    // Columns of the picture that hold the text colour.
    std::vector<int> TextColumns()
    {
        CDibCanvas dib(kWidth, kHeight, RGB(0, 0, 0));
        m_ticker.PaintTo(&dib.dc);
        std::vector<int> columns;
        for (int x = 0; x < kWidth; x++) {
            for (int y = 0; y < kHeight; y++) {
                if (dib.At(x, y) == RGB(0xFF, 0x15, 0x15)) {
                    columns.push_back(x);
                    break;
                }
            }
        }
        return columns;
    }

    CWnd m_parent;
    CTickerDlg m_ticker;
};

TEST_F(TickerDlgTest, StartsClosedAndAnEmptyQueueKeepsItIdle)
{
    EXPECT_EQ(0, Place().Height());
    EXPECT_EQ(CTickerDlg::TIMER_IDLE, m_ticker.GetActiveTimer());
    // Shut, it wakes nobody: no timer of its window runs.
    EXPECT_FALSE(RunsTimer());
    Tick(CTickerDlg::TIMER_IDLE);
    EXPECT_EQ(0, Place().Height());
    EXPECT_EQ(CTickerDlg::TIMER_IDLE, m_ticker.GetActiveTimer());
    // The picture is the background colour.
    CDibCanvas dib(kWidth, kHeight, RGB(0, 0, 0));
    m_ticker.PaintTo(&dib.dc);
    EXPECT_EQ(RGB(255, 255, 255), dib.At(0, 0));
    EXPECT_EQ(RGB(255, 255, 255), dib.At(kWidth - 1, kHeight - 1));
}

TEST_F(TickerDlgTest, OpensScrollsFollowsQueuedTextAndCloses)
{
    m_ticker.AddText("WWWW");
    EXPECT_EQ(1, m_ticker.GetQueueCount());
    Tick(CTickerDlg::TIMER_IDLE);
    EXPECT_EQ(CTickerDlg::TIMER_OPEN, m_ticker.GetActiveTimer());
    EXPECT_STREQ("WWWW", m_ticker.GetCurrentText());
    EXPECT_EQ(0, m_ticker.GetQueueCount());

    // Opening: heights 1, 4, 7, 12, 17, then the full 20.
    std::vector<int> heights;
    while (m_ticker.GetActiveTimer() == CTickerDlg::TIMER_OPEN && heights.size() < 50) {
        Tick(CTickerDlg::TIMER_OPEN);
        heights.push_back(Place().Height());
    }
    EXPECT_EQ((std::vector<int>{1, 4, 7, 12, 17, 20}), heights);
    EXPECT_EQ(CRect(kX, kY, kX + kWidth, kY + kHeight), Place());
    EXPECT_EQ(CTickerDlg::TIMER_SCROLL, m_ticker.GetActiveTimer());

    // One pixel per tick from the right edge.
    for (int i = 0; i < 30; i++)
        Tick(CTickerDlg::TIMER_SCROLL);
    std::vector<int> columns = TextColumns();
    ASSERT_FALSE(columns.empty());
    EXPECT_GE(columns.front(), kWidth - 30);
    EXPECT_LE(columns.front(), kWidth - 30 + 3);
    for (int i = 0; i < 10; i++)
        Tick(CTickerDlg::TIMER_SCROLL);
    std::vector<int> later = TextColumns();
    ASSERT_FALSE(later.empty());
    EXPECT_EQ(columns.front() - 10, later.front());

    // A text added while scrolling waits and follows without closing the strip.
    m_ticker.AddText("second");
    int nTicks = 0;
    while (std::string(m_ticker.GetCurrentText()) == "WWWW" && nTicks < 1000) {
        Tick(CTickerDlg::TIMER_SCROLL);
        nTicks++;
    }
    EXPECT_STREQ("second", m_ticker.GetCurrentText());
    EXPECT_EQ(CTickerDlg::TIMER_SCROLL, m_ticker.GetActiveTimer());
    EXPECT_EQ(kHeight, Place().Height());
    // The first text went fully off the left: its width plus the strip's width after the 40 ticks.
    EXPECT_GT(40 + nTicks, kWidth);

    while (m_ticker.GetActiveTimer() == CTickerDlg::TIMER_SCROLL && nTicks < 2000) {
        Tick(CTickerDlg::TIMER_SCROLL);
        nTicks++;
    }
    EXPECT_EQ(CTickerDlg::TIMER_CLOSE, m_ticker.GetActiveTimer());
    EXPECT_STREQ("", m_ticker.GetCurrentText());

    heights.clear();
    while (m_ticker.GetActiveTimer() == CTickerDlg::TIMER_CLOSE && heights.size() < 50) {
        Tick(CTickerDlg::TIMER_CLOSE);
        heights.push_back(Place().Height());
    }
    EXPECT_EQ((std::vector<int>{17, 12, 7, 4, 1, 0}), heights);
    EXPECT_EQ(CTickerDlg::TIMER_IDLE, m_ticker.GetActiveTimer());
    EXPECT_FALSE(RunsTimer());
}

TEST_F(TickerDlgTest, LongTextIsCutWholeCharactersAndLengthIsHonoured)
{
    std::string text = "ab";
    while (text.size() < 1100)
        text += "公告";  // a double-byte character straddles byte 1023
    m_ticker.AddText(text.c_str(), (int)text.size());
    m_ticker.AddText("abcdef", 3);
    Tick(CTickerDlg::TIMER_IDLE);
    std::string taken = m_ticker.GetCurrentText();
    EXPECT_EQ(1022u, taken.size());
    EXPECT_TRUE(text.compare(0, 1022, taken) == 0);

    // The long text scrolls off (its width and the strip's), then the second follows, cut to 3 bytes.
    for (int i = 0; i < 100000 && std::string(m_ticker.GetCurrentText()) != "abc"; i++)
        Tick(CTickerDlg::TIMER_SCROLL);
    EXPECT_STREQ("abc", m_ticker.GetCurrentText());
}

// The window's own messages run the cycle when they are pumped: the queued text wakes the shut
// strip, its timers open it.
TEST_F(TickerDlgTest, LiveTimersOpenTheStrip)
{
    m_ticker.AddText("live");
    DWORD dwStart = GetTickCount();
    while (m_ticker.GetActiveTimer() != CTickerDlg::TIMER_SCROLL && GetTickCount() - dwStart < 3000) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        Sleep(5);
    }
    EXPECT_EQ(CTickerDlg::TIMER_SCROLL, m_ticker.GetActiveTimer());
    EXPECT_EQ(kHeight, Place().Height());
}

TEST_F(TickerDlgTest, DestroyFreesTheQueue)
{
    m_ticker.AddText("one");
    m_ticker.AddText("two");
    m_ticker.DestroyWindow();
    EXPECT_EQ(0, m_ticker.GetQueueCount());
    EXPECT_EQ(0, m_ticker.GetActiveTimer());
}

}  // namespace
