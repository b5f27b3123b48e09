// A worker thread that animates a windowless drawing object and can be stopped at any moment: the
// owner asks it to stop and waits, answering meanwhile the messages the worker sends to its thread
// (repaints), so that neither waits for the other.
#pragma once

#include <windows.h>

class CODWorkerThread
{
public:
    CODWorkerThread();
    ~CODWorkerThread();

    CODWorkerThread(const CODWorkerThread&) = delete;
    CODWorkerThread& operator=(const CODWorkerThread&) = delete;

    // FALSE when a worker exists already or the thread is not created.
    BOOL Start(LPTHREAD_START_ROUTINE pfnProc, void* pParam);
    // Asks the worker to stop and waits for it; FALSE when there is none.
    BOOL Stop();
    BOOL Exists() const { return m_hThread != nullptr; }
    // For the worker: sleeps dwMs; TRUE when it was asked to stop meanwhile.
    BOOL SleepOrStop(DWORD dwMs) const;

private:
    HANDLE m_hThread;
    HANDLE m_hStopEvent;
};
