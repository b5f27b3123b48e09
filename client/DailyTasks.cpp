// Daily tasks. See DailyTasks.h.
#include "DailyTasks.h"

#include <algorithm>
#include <climits>
#include <cstring>

// The goals must be in ascending order, as counting ends at the first one not reached. With goals
// of 10 and 30 minutes and 700 seconds played, the index is 1 and 1100 seconds are left.
void TaskProgress(const TaskRow* pRows, int nPlayedSeconds, int& nIndex, int& nSecondsLeft)
{
    // The goals come from the server: their seconds are reckoned in 64 bits, the time left is capped.
    nIndex = 0;
    while (nIndex < kTaskRows && 60LL * pRows[nIndex].nGoalMinutes <= nPlayedSeconds)
        nIndex++;
    nSecondsLeft = nIndex < kTaskRows
                       ? static_cast<int>(std::min<long long>(60LL * pRows[nIndex].nGoalMinutes - nPlayedSeconds, INT_MAX))
                       : -1;
}

CString TaskSummary(const TaskRow* pRows, int nIndex)
{
    CString strText = "今日任务:\n\n";
    for (int i = 0; i < kTaskRows; i++) {
        // One byte longer than the field, so a prize text that fills it completely is still
        // terminated.
        char szPrize[sizeof(pRows[i].szPrize) + 1] = {};
        memcpy(szPrize, pRows[i].szPrize, sizeof(pRows[i].szPrize));
        const char* pszStatus = i < nIndex ? "已完成" : i == nIndex ? "进行中" : "未开始";
        strText.AppendFormat("任务%d：累计游戏时长%d分钟\n奖品：%s\n状态：%s\n\n", i + 1, pRows[i].nGoalMinutes, szPrize,
                             pszStatus);
    }
    return strText;
}

CString CurrentTaskLink(const TaskClock& clock, const TaskLinks& links)
{
    // Clamped because the index equals kTaskRows once all goals are reached.
    int nTask = clock.nIndex < 0 ? 0 : clock.nIndex < kTaskRows ? clock.nIndex : kTaskRows - 1;
    return clock.rows[nTask].nState == 1 ? links.strSecond : links.strFirst;
}

TaskTick TickTaskClock(TaskClock& clock, int nOwnSeat, std::vector<BYTE>& msg)
{
    msg.clear();
    // The tick that brings the count to 0 still returns Counted; Reached follows on the next one.
    if (clock.nSecondsLeft > 0) {
        clock.nSecondsLeft--;
        clock.nPlayedSeconds++;
        return TaskTick::Counted;
    }
    if (clock.nSecondsLeft < 0)
        return TaskTick::Stopped;
    // Built before TaskProgress moves the index on, so the report names the task just finished.
    if (clock.nPanelState == 1)
        msg = BuildTaskWords(MSG_TASK_REPORT, nOwnSeat, clock.nPlayedSeconds, clock.nIndex);
    TaskProgress(clock.rows, clock.nPlayedSeconds, clock.nIndex, clock.nSecondsLeft);
    return TaskTick::Reached;
}
