// Worker and user-interface threads, locks and events: several threads, nothing lost.
#include <afxwin.h>
#include <afxmt.h>

#include "QuonGTest.h"

namespace {

// The critical section guards nValue, and the workers share one instance through their parameter.
struct SharedCounter
{
    CCriticalSection cs;
    int nValue = 0;
};

UINT AFX_CDECL CountUp(LPVOID pParam)
{
    SharedCounter* pCounter = static_cast<SharedCounter*>(pParam);
    for (int i = 0; i < 20000; i++) {
        // The lock lasts for one loop pass, so eight workers interleave between increments instead
        // of running one after the other.
        CSingleLock lock(&pCounter->cs, TRUE);
        pCounter->nValue++;
    }
    // An arbitrary nonzero code that the test reads back as the thread's exit code.
    return 3;
}

// The exception leaves the thread function, and the framework's thread entry has to turn it into
// exit code -1.
UINT AFX_CDECL Throws(LPVOID)
{
    AfxThrowFileException(CFileException::hardIO);
}

struct EventPair
{
    // Starts unsignalled and is manual-reset, so it stays signalled after the worker's wait and
    // can be locked again at the end of the test. evDone uses the defaults, so a successful wait
    // resets it.
    CEvent evGo{FALSE, TRUE};
    CEvent evDone;
    CMutex mutex;
    int nStep = 0;
};

UINT AFX_CDECL WaitThenSignal(LPVOID pParam)
{
    EventPair* pPair = static_cast<EventPair*>(pParam);
    // The event is waited for before the mutex, so the test can hold the worker back at each of
    // the two in turn.
    CSingleLock wait(&pPair->evGo, TRUE);
    CSingleLock lock(&pPair->mutex, TRUE);
    pPair->nStep = 2;
    // Signalled while the mutex is still held; the mutex is released when lock goes out of scope
    // on return.
    pPair->evDone.SetEvent();
    return 0;
}

HANDLE StartKept(AFX_THREADPROC pfn, LPVOID pParam, CWinThread** ppThread)
{
    // Started suspended so that m_bAutoDelete is cleared before the thread can run. Otherwise a
    // short worker could finish and delete its object, and the caller would wait on a dead handle.
    CWinThread* pThread = AfxBeginThread(pfn, pParam, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    if (!pThread)
        return nullptr;
    pThread->m_bAutoDelete = FALSE;
    pThread->ResumeThread();
    *ppThread = pThread;
    // The handle still belongs to the CWinThread object, so the caller waits on it first and
    // deletes the object afterwards.
    return pThread->m_hThread;
}

}  // namespace

TEST(ThreadTest, WorkersUnderACriticalSectionLoseNothing)
{
    SharedCounter counter;
    CWinThread* apThreads[8];
    HANDLE ahThreads[8];
    for (int i = 0; i < 8; i++) {
        ahThreads[i] = StartKept(CountUp, &counter, &apThreads[i]);
        ASSERT_NE(ahThreads[i], nullptr);
    }
    ASSERT_EQ(WaitForMultipleObjects(8, ahThreads, TRUE, 30000), WAIT_OBJECT_0);
    // A single unguarded increment lost between threads would leave less than 160000.
    EXPECT_EQ(counter.nValue, 8 * 20000);
    for (CWinThread* pThread : apThreads) {
        DWORD dwCode = 0;
        // The exit code is read before the object that holds the handle is deleted.
        GetExitCodeThread(pThread->m_hThread, &dwCode);
        EXPECT_EQ(dwCode, 3u);
        delete pThread;
    }
}

TEST(ThreadTest, AnExceptionInAWorkerIsCaught)
{
    CWinThread* pThread = nullptr;
    HANDLE hThread = StartKept(Throws, nullptr, &pThread);
    ASSERT_NE(hThread, nullptr);
    ASSERT_EQ(WaitForSingleObject(hThread, 10000), WAIT_OBJECT_0);
    DWORD dwCode = 0;
    GetExitCodeThread(hThread, &dwCode);
    EXPECT_EQ(dwCode, (DWORD)-1);
    delete pThread;
    // Without a thread procedure no thread is started and null comes back.
    EXPECT_EQ(AfxBeginThread((AFX_THREADPROC) nullptr, nullptr), nullptr);
}

TEST(ThreadTest, EventsAndMutexHandOver)
{
    EventPair pair;
    // Taken before the worker starts, so the worker cannot pass its second wait until Unlock()
    // below.
    CSingleLock lock(&pair.mutex, TRUE);
    ASSERT_TRUE(lock.IsLocked());
    CWinThread* pThread = nullptr;
    HANDLE hThread = StartKept(WaitThenSignal, &pair, &pThread);
    ASSERT_NE(hThread, nullptr);
    // A timeout is the right result here: evGo is not set, so the worker is still at its first
    // wait.
    EXPECT_EQ(WaitForSingleObject(pair.evDone, 100), (DWORD)WAIT_TIMEOUT);
    pair.evGo.SetEvent();
    EXPECT_EQ(WaitForSingleObject(pair.evDone, 100), (DWORD)WAIT_TIMEOUT);  // the mutex is still ours
    lock.Unlock();
    EXPECT_EQ(WaitForSingleObject(pair.evDone, 10000), WAIT_OBJECT_0);
    EXPECT_EQ(pair.nStep, 2);
    // The worker uses pair, which is on this stack, and still holds the mutex when evDone fires,
    // so its end is awaited before going on.
    WaitForSingleObject(hThread, 10000);
    delete pThread;

    CSyncObject* aObjects[] = {&pair.evGo, &pair.mutex};
    CMultiLock multi(aObjects, 2);
    // Lock() waits for both objects: evGo is still signalled and the mutex is free again. Index 1
    // below is the mutex.
    EXPECT_EQ(multi.Lock(1000), WAIT_OBJECT_0);
    EXPECT_TRUE(multi.IsLocked(1));
}

namespace {

const UINT WM_TEST_ADD = WM_APP + 1;
// Written on the user-interface thread and read by the test after that thread has ended, so it
// needs no lock.
LONG g_nUiSum = 0;

class CTestUiThread : public CWinThread
{
    DECLARE_DYNCREATE(CTestUiThread)
public:
    BOOL InitInstance() override { return TRUE; }
    // The base returns the code given to PostQuitMessage(), so 40 + 2 gives the 42 the test
    // expects and shows that both parts ran.
    int ExitInstance() override { return 40 + CWinThread::ExitInstance(); }
    BOOL OnIdle(LONG lCount) override
    {
        m_nIdle++;
        return CWinThread::OnIdle(lCount);
    }
    // Adds wParam; a nonzero lParam also ends the loop, after the sum has been updated.
    void OnAdd(WPARAM wParam, LPARAM lParam)
    {
        g_nUiSum += (LONG)wParam;
        if (lParam)
            PostQuitMessage(2);
    }
    int m_nIdle = 0;
    DECLARE_MESSAGE_MAP()
};

IMPLEMENT_DYNCREATE(CTestUiThread, CWinThread)
BEGIN_MESSAGE_MAP(CTestUiThread, CWinThread)
    ON_THREAD_MESSAGE(WM_TEST_ADD, OnAdd)
END_MESSAGE_MAP()

}  // namespace

TEST(ThreadTest, UserInterfaceThreadRunsItsMessageLoop)
{
    CWinThread* pThread = AfxBeginThread(RUNTIME_CLASS(CTestUiThread), THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_NE(pThread, nullptr);
    // Cleared while the thread is suspended, because the exit code and m_nIdle are read from the
    // object after the thread ends.
    pThread->m_bAutoDelete = FALSE;
    pThread->ResumeThread();
    // The thread's queue exists once it has called a USER function; retry until the post lands.
    DWORD dwStart = GetTickCount();
    // Only a failed post is repeated, so the 5 is added once, and with the 7 below the sum is 12.
    while (!pThread->PostThreadMessage(WM_TEST_ADD, 5, 0) && GetTickCount() - dwStart < 5000)
        Sleep(5);
    pThread->PostThreadMessage(WM_TEST_ADD, 7, 1);
    ASSERT_EQ(WaitForSingleObject(pThread->m_hThread, 10000), WAIT_OBJECT_0);
    DWORD dwCode = 0;
    GetExitCodeThread(pThread->m_hThread, &dwCode);
    EXPECT_EQ(dwCode, 42u);
    EXPECT_EQ(g_nUiSum, 12);
    EXPECT_GE(static_cast<CTestUiThread*>(pThread)->m_nIdle, 1);
    delete pThread;
}
