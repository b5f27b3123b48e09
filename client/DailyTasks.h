// The daily tasks' arithmetic and texts: four play-time goals and the played seconds.
#pragma once

#include <afxwin.h>

#include <cstdint>
#include <vector>

#include "TaskMessages.h"

// Goals reached (goal x 60 <= played seconds; 4 when all are), and the seconds to the next goal
// (-1 when all are reached).
void TaskProgress(const TaskRow* pRows, int nPlayedSeconds, int& nIndex, int& nSecondsLeft);
// The summary shown in the task balloon, with each task's status by the current index.
CString TaskSummary(const TaskRow* pRows, int nIndex);

// The task panel's links: the offer's two link texts and compose flag, the link base and the look-up
// address of a task state, the current link address, and the panel's title.
struct TaskLinks
{
    CString strFirst, strSecond;
    CString strBase;
    BOOL bCompose = FALSE;
    CString strLink;
    CString strLookUp;
    CString strTitle;
};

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

// The link of the current task: the first link text while its state word is 0, the second when 1
// (with all goals reached, the last task's).
CString CurrentTaskLink(const TaskClock& clock, const TaskLinks& links);

// One tick of the task timer. When a goal is reached and the panel state is 1, msg receives the
// report 0x2F017 for the server: {id, 12, own seat, played seconds, task index}.
TaskTick TickTaskClock(TaskClock& clock, int nOwnSeat, std::vector<BYTE>& msg);
