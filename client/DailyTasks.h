// The daily tasks' arithmetic and texts: four play-time goals, the played seconds, the history
// file's name.
#pragma once

#include <afxwin.h>

#include <cstdint>

const int kTaskRows = 4;

// One task row (ten 32-bit words): the goal in minutes, the state word (0 or 1), then a prize name.
struct TaskRow
{
    int32_t nGoalMinutes;
    int32_t nState;
    char szPrize[32];
};
static_assert(sizeof(TaskRow) == 40);

// Goals reached (goal x 60 <= played seconds; 4 when all are), and the seconds to the next goal
// (-1 when all are reached).
void TaskProgress(const TaskRow* pRows, int nPlayedSeconds, int& nIndex, int& nSecondsLeft);
// The summary shown in the task balloon, with each task's status by the current index.
CString TaskSummary(const TaskRow* pRows, int nIndex);
// The name of a saved game: the save folder, the local time and the four names, the own seat and
// its partner first, then the other two.
CString HistoryFileName(LPCSTR pszFolder, const SYSTEMTIME& time, const char (*aszNames)[20], int nOwnSeat);
