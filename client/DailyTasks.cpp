// Daily tasks and the saved game's name. See DailyTasks.h.
#include "DailyTasks.h"

#include <cstring>

void TaskProgress(const TaskRow* pRows, int nPlayedSeconds, int& nIndex, int& nSecondsLeft)
{
    nIndex = 0;
    while (nIndex < kTaskRows && pRows[nIndex].nGoalMinutes * 60 <= nPlayedSeconds)
        nIndex++;
    nSecondsLeft = nIndex < kTaskRows ? pRows[nIndex].nGoalMinutes * 60 - nPlayedSeconds : -1;
}

CString TaskSummary(const TaskRow* pRows, int nIndex)
{
    CString strText = "今日任务:\n\n";
    for (int i = 0; i < kTaskRows; i++) {
        char szPrize[sizeof(pRows[i].szPrize) + 1] = {};
        memcpy(szPrize, pRows[i].szPrize, sizeof(pRows[i].szPrize));
        const char* pszStatus = i < nIndex ? "已完成" : i == nIndex ? "进行中" : "未开始";
        strText.AppendFormat("任务%d：累计游戏时长%d分钟\n奖品：%s\n状态：%s\n\n", i + 1, pRows[i].nGoalMinutes, szPrize,
                             pszStatus);
    }
    return strText;
}

CString HistoryFileName(LPCSTR pszFolder, const SYSTEMTIME& time, const char (*aszNames)[20], int nOwnSeat)
{
    static const int kOrder[4][4] = {{0, 2, 1, 3}, {1, 3, 0, 2}, {2, 0, 1, 3}, {3, 1, 0, 2}};
    const int* pOrder = kOrder[nOwnSeat & 3];
    char aszName[4][21] = {};
    for (int i = 0; i < 4; i++)
        memcpy(aszName[i], aszNames[pOrder[i]], 20);
    CString strName;
    strName.Format("%s\\%04d年%02d月%02d日%02d时%02d分%02d秒%03d %s-%s VS %s-%s.Quonh", pszFolder, time.wYear, time.wMonth,
                   time.wDay, time.wHour, time.wMinute, time.wSecond, time.wMilliseconds, aszName[0], aszName[1],
                   aszName[2], aszName[3]);
    return strName;
}

TaskTick TickTaskClock(TaskClock& clock, int nOwnSeat, std::vector<BYTE>& msg)
{
    msg.clear();
    if (clock.nSecondsLeft > 0) {
        clock.nSecondsLeft--;
        clock.nPlayedSeconds++;
        return TaskTick::Counted;
    }
    if (clock.nSecondsLeft < 0)
        return TaskTick::Stopped;
    if (clock.nPanelState == 1) {
        const uint32_t adwMsg[5] = {0x2F017, 12, static_cast<uint32_t>(nOwnSeat),
                                    static_cast<uint32_t>(clock.nPlayedSeconds), static_cast<uint32_t>(clock.nIndex)};
        msg.resize(sizeof(adwMsg));
        memcpy(msg.data(), adwMsg, sizeof(adwMsg));
    }
    TaskProgress(clock.rows, clock.nPlayedSeconds, clock.nIndex, clock.nSecondsLeft);
    return TaskTick::Reached;
}
