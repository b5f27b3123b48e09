// The daily tasks' arithmetic and texts: four play-time goals, the played seconds, the history
// file's name.
#pragma once

#include <afxwin.h>

#include <cstdint>
#include <vector>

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

// The play-time count of the task timer (6).
struct TaskClock
{
    TaskRow rows[kTaskRows] = {};
    int nPlayedSeconds = 0;
    int nIndex = 0;
    int nSecondsLeft = -1;
    int nPanelState = 0;
};

enum class TaskTick
{
    Counted,   // a second counted: redraw
    Reached,   // a goal reached: stop the timer, restart it unless no seconds are left
    Stopped,   // nothing left to count: stop the timer
};

// One tick of the task timer. When a goal is reached and the panel state is 1, msg receives the
// report 0x2F017 for the server: {id, 12, own seat, played seconds, task index}.
TaskTick TickTaskClock(TaskClock& clock, int nOwnSeat, std::vector<BYTE>& msg);
