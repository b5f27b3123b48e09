// Daily-task arithmetic, the summary text, the saved game's name and the turn clock's override.
#include <string>

#include "DailyTasks.h"
#include "HistoryFile.h"
#include "QuonGTest.h"
#include "TurnClock.h"

// Checks client logic that needs no window. TaskProgress turns played seconds into the index of
// the next goal and the seconds left to it; TickTaskClock then counts on from those values, kept
// in a TaskClock, and fills a message when a goal is reached. The file name and turn clock tests
// stand apart, the latter rewriting one ini file step by step.
TEST(DailyTasks, GoalsReachedAtTheirExactSecond)
{
    TaskRow rows[kTaskRows] = {{10, 0, "a"}, {20, 0, "b"}, {40, 0, "c"}, {60, 0, "d"}};
    struct Case
    {
        // Goals are in minutes, times in seconds: 2400 s is exactly 40 minutes, so three goals are
        // met and 3600 - 2400 = 1200 s remain. With all four met the index is 4 and the time left
        // -1.
        int nPlayed, nIndex, nLeft;
    } cases[] = {{0, 0, 600}, {599, 0, 1}, {600, 1, 600}, {2400, 3, 1200}, {3600, 4, -1}, {9999, 4, -1}};
    for (const Case& c : cases) {
        // No case expects -9, so an output left unwritten fails.
        int nIndex = -9, nLeft = -9;
        TaskProgress(rows, c.nPlayed, nIndex, nLeft);
        EXPECT_EQ(nIndex, c.nIndex) << c.nPlayed;
        EXPECT_EQ(nLeft, c.nLeft) << c.nPlayed;
    }
    CString strSummary = TaskSummary(rows, 1);
    EXPECT_EQ(strSummary.Find("今日任务:\n\n任务1：累计游戏时长10分钟\n奖品：a\n状态：已完成\n\n"), 0);
    EXPECT_GT(strSummary.Find("任务2：累计游戏时长20分钟\n奖品：b\n状态：进行中"), 0);
    EXPECT_GT(strSummary.Find("任务4：累计游戏时长60分钟\n奖品：d\n状态：未开始\n\n"), 0);
}

TEST(DailyTasks, SavedGameNamesTheOwnSideFirst)
{
    const char* const names[4] = {"n0", "n1", "n2", "n3"};
    SYSTEMTIME time = {};
    time.wYear = 2026;
    time.wMonth = 3;
    time.wDay = 4;
    time.wHour = 5;
    time.wMinute = 6;
    time.wSecond = 7;
    time.wMilliseconds = 8;
    char sz[MAX_PATH] = {};
    ASSERT_TRUE(BuildHistoryFileName("D:\\s", time, names, 2, sz));
    EXPECT_STREQ(sz, "D:\\s\\2026年03月04日05时06分07秒008 n2-n0 VS n1-n3.Quonh");
    // Own seat 1 pairs with seat 3 and comes first; seat 2 above pairs with seat 0.
    ASSERT_TRUE(BuildHistoryFileName("D:\\s", time, names, 1, sz));
    EXPECT_STREQ(sz, "D:\\s\\2026年03月04日05时06分07秒008 n1-n3 VS n0-n2.Quonh");
}

TEST(TurnClock, TempIniReplacesTheServersTime)
{
    std::string folder = quontest::ScratchFolder("clock");
    EXPECT_EQ(TurnClockSeconds(folder.c_str(), 25), 25);   // no Temp.ini
    // The profile call creates a missing file but not its folder, so this comes first.
    CreateDirectoryA((folder + "\\Temp").c_str(), nullptr);
    std::string ini = folder + "\\Temp\\Temp.ini";
    WritePrivateProfileStringA("Setting", "Other", "1", ini.c_str());
    EXPECT_EQ(TurnClockSeconds(folder.c_str(), 25), 0);    // present without WaitTime
    WritePrivateProfileStringA("Setting", "WaitTime", "7", ini.c_str());
    EXPECT_EQ(TurnClockSeconds(folder.c_str(), 25), 7);
    // A time no player can use is cut to a minute.
    const struct
    {
        const char* pszTime;
        int nSeconds;
    } kCut[] = {{"2147483647", 60}, {"61", 60}, {"-5", 0}};
    for (const auto& c : kCut) {
        WritePrivateProfileStringA("Setting", "WaitTime", c.pszTime, ini.c_str());
        EXPECT_EQ(TurnClockSeconds(folder.c_str(), 25), c.nSeconds) << c.pszTime;
    }
}

TEST(DailyTasks, TimerCountsToTheGoalThenReportsIt)
{
    TaskClock clock;
    clock.rows[0].nGoalMinutes = 1;
    clock.rows[1].nGoalMinutes = 2;
    clock.rows[2].nGoalMinutes = 2;
    clock.rows[3].nGoalMinutes = 2;
    // Two seconds short of the first goal: two ticks count down to 0, and only the third reports
    // the goal.
    clock.nPlayedSeconds = 58;
    clock.nPanelState = 1;
    TaskProgress(clock.rows, clock.nPlayedSeconds, clock.nIndex, clock.nSecondsLeft);
    std::vector<BYTE> msg;
    EXPECT_EQ(TickTaskClock(clock, 2, msg), TaskTick::Counted);
    EXPECT_EQ(TickTaskClock(clock, 2, msg), TaskTick::Counted);
    EXPECT_TRUE(msg.empty());
    EXPECT_EQ(clock.nSecondsLeft, 0);
    EXPECT_EQ(TickTaskClock(clock, 2, msg), TaskTick::Reached);
    // Five 32-bit words: the 12 in the second is the byte size of the three that follow.
    ASSERT_EQ(msg.size(), 20u);
    uint32_t adw[5];
    memcpy(adw, msg.data(), sizeof(adw));
    EXPECT_EQ(adw[0], 0x2F017u);
    EXPECT_EQ(adw[1], 12u);
    EXPECT_EQ(adw[2], 2u);
    EXPECT_EQ(adw[3], 60u);
    EXPECT_EQ(adw[4], 0u);   // the index before the goal counts
    EXPECT_EQ(clock.nIndex, 1);
    EXPECT_EQ(clock.nSecondsLeft, 60);

    // At 120 s the three two-minute goals are met together, so none is left and the next tick
    // stops.
    clock.nPlayedSeconds = 120;
    clock.nSecondsLeft = 0;
    clock.nPanelState = 0;   // a closed panel reports nothing
    EXPECT_EQ(TickTaskClock(clock, 2, msg), TaskTick::Reached);
    // It held 20 bytes from the earlier report, so the call must also clear old content.
    EXPECT_TRUE(msg.empty());
    EXPECT_EQ(clock.nSecondsLeft, -1);
    EXPECT_EQ(TickTaskClock(clock, 2, msg), TaskTick::Stopped);
}
