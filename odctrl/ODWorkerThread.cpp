/*
 * Runs one thread at a time beside a manual-reset stop event, which Start clears, SleepOrStop
 * waits on and Stop sets before joining the thread and freeing its handle for another Start.
 */
#include "ODWorkerThread.h"

CODWorkerThread::CODWorkerThread() : m_hThread(nullptr)
{
    m_hStopEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
}

CODWorkerThread::~CODWorkerThread()
{
    Stop();
    if (m_hStopEvent)
        CloseHandle(m_hStopEvent);
}

BOOL CODWorkerThread::Start(LPTHREAD_START_ROUTINE pfnProc, void* pParam)
{
    if (m_hThread || !m_hStopEvent)
        return FALSE;
    ResetEvent(m_hStopEvent);
    m_hThread = CreateThread(nullptr, 0, pfnProc, pParam, 0, nullptr);
    return m_hThread != nullptr;
}

BOOL CODWorkerThread::Stop()
{
    if (!m_hThread)
        return FALSE;
    SetEvent(m_hStopEvent);
    while (MsgWaitForMultipleObjects(1, &m_hThread, FALSE, INFINITE, QS_SENDMESSAGE) != WAIT_OBJECT_0) {
        MSG msg;
        // Peeking lets Windows deliver pending sent messages; without it a worker blocked in
        // SendMessage to this thread would never finish.
        PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
    CloseHandle(m_hThread);
    m_hThread = nullptr;
    return TRUE;
}

BOOL CODWorkerThread::SleepOrStop(DWORD dwMs) const
{
    return WaitForSingleObject(m_hStopEvent, dwMs) != WAIT_TIMEOUT;
}
