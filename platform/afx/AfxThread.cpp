#include "AfxThread.h"

#include "AfxBoxClicks.h"
#include "AfxHandleMap.h"
#include "AfxWnd.h"

#include <exception>

IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)

namespace {

thread_local CWinThread* t_pCurrentThread = nullptr;

}  // namespace

CWinThread* AFXAPI AfxGetThread()
{
    return t_pCurrentThread;
}

void AFXAPI AfxSetCurrentThread(CWinThread* pThread)
{
    t_pCurrentThread = pThread;
}

CWinThread::CWinThread() = default;

CWinThread::CWinThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam)
    : m_pThreadParams(pParam), m_pfnThreadProc(pfnThreadProc)
{
}

CWinThread::~CWinThread()
{
    if (m_hThread)
        CloseHandle(m_hThread);
    if (t_pCurrentThread == this)
        t_pCurrentThread = nullptr;
}

BOOL CWinThread::CreateThread(DWORD dwCreateFlags, UINT nStackSize, LPSECURITY_ATTRIBUTES lpSecurityAttrs)
{
    if (m_hThread) {
        AfxLog("[CWinThread::CreateThread] thread already created");
        return FALSE;
    }
    // Started suspended so that m_hThread and m_nThreadID are set before the thread runs.
    DWORD dwThreadId = 0;
    HANDLE hThread = ::CreateThread(lpSecurityAttrs, nStackSize, ThreadEntry, this,
                                    dwCreateFlags | CREATE_SUSPENDED, &dwThreadId);
    if (!hThread) {
        AfxLog("[CWinThread::CreateThread] CreateThread failed (%lu)", (unsigned long)GetLastError());
        return FALSE;
    }
    m_hThread = hThread;
    m_nThreadID = dwThreadId;
    if (!(dwCreateFlags & CREATE_SUSPENDED))
        ::ResumeThread(hThread);
    return TRUE;
}

DWORD WINAPI CWinThread::ThreadEntry(LPVOID pParam)
{
    CWinThread* pThread = static_cast<CWinThread*>(pParam);
    t_pCurrentThread = pThread;
    UINT nResult = 0;
    try {
        if (pThread->m_pfnThreadProc) {
            nResult = pThread->m_pfnThreadProc(pThread->m_pThreadParams);
        } else if (pThread->InitInstance()) {
            nResult = (UINT)pThread->Run();
        } else {
            nResult = (UINT)pThread->ExitInstance();
        }
    } catch (CException* e) {
        AfxLog("[exception]thread %lu: %s", (unsigned long)GetCurrentThreadId(), e->GetRuntimeClass()->m_lpszClassName);
        e->Delete();
        nResult = (UINT)-1;
    } catch (const std::exception& e) {
        AfxLog("[exception]thread %lu: %s", (unsigned long)GetCurrentThreadId(), e.what());
        nResult = (UINT)-1;
    } catch (...) {
        AfxLog("[exception]thread %lu", (unsigned long)GetCurrentThreadId());
        nResult = (UINT)-1;
    }
    t_pCurrentThread = nullptr;
    pThread->Delete();
    return nResult;
}

CWnd* CWinThread::GetMainWnd()
{
    return m_pActiveWnd ? m_pActiveWnd : m_pMainWnd;
}

BOOL CWinThread::InitInstance()
{
    return FALSE;
}

int CWinThread::Run()
{
    // Every look at the queue is a round trip to the window server, so the loop only blocks in
    // GetMessage. The idle rounds run right after an idle-ending message, the first two back to back;
    // from the third on the queue is looked at before each, so that an OnIdle that always asks for
    // more still lets the messages in.
    BOOL bIdle = TRUE;
    LONG lIdleCount = 0;
    for (;;) {
        while (bIdle) {
            BOOL bMore = FALSE;
            try {
                bMore = OnIdle(lIdleCount++);
            } catch (CException* e) {
                AfxLog("[exception]OnIdle: %s", e->GetRuntimeClass()->m_lpszClassName);
                e->Delete();
            } catch (...) {
                AfxLog("[exception]OnIdle");
            }
            if (!bMore || (lIdleCount > 1 && ::PeekMessageA(&m_msgCur, nullptr, 0, 0, PM_NOREMOVE)))
                bIdle = FALSE;
        }
        if (!PumpMessage())
            return ExitInstance();
        if (IsIdleMessage(&m_msgCur)) {
            bIdle = TRUE;
            lIdleCount = 0;
        }
    }
}

BOOL CWinThread::PumpMessage()
{
    if (!::GetMessageA(&m_msgCur, nullptr, 0, 0))
        return FALSE;
    if (!PreTranslateGuarded(&m_msgCur)) {
        ::TranslateMessage(&m_msgCur);
        ::DispatchMessageA(&m_msgCur);
    }
    return TRUE;
}

BOOL CWinThread::PreTranslateGuarded(MSG* pMsg)
{
    // A click meant for a modal box that has just closed goes nowhere.
    if (AfxIsClickForClosedBox(pMsg))
        return TRUE;
    // An exception in a PreTranslateMessage override must not end the message loop.
    try {
        return PreTranslateMessage(pMsg);
    } catch (CException* e) {
        AfxLog("[exception]PreTranslateMessage: %s", e->GetRuntimeClass()->m_lpszClassName);
        e->Delete();
    } catch (...) {
        AfxLog("[exception]PreTranslateMessage");
    }
    return FALSE;
}

BOOL CWinThread::IsIdleMessage(MSG* pMsg)
{
    // A mouse move to where the cursor already was, and the caret's blink, do not end idleness.
    if (pMsg->message == WM_MOUSEMOVE || pMsg->message == WM_NCMOUSEMOVE) {
        if (m_ptCursorLast.x == pMsg->pt.x && m_ptCursorLast.y == pMsg->pt.y && pMsg->message == m_nMsgLast)
            return FALSE;
        m_ptCursorLast = pMsg->pt;
        m_nMsgLast = pMsg->message;
        return TRUE;
    }
    return pMsg->message != WM_PAINT && pMsg->message != 0x0118 /* WM_SYSTIMER */;
}

int CWinThread::ExitInstance()
{
    return (int)m_msgCur.wParam;
}

LRESULT CWinThread::ProcessWndProcException(LPCSTR pszWhere, const MSG* pMsg)
{
    AfxLog("[exception]%s (message 0x%04X)", pszWhere ? pszWhere : "", pMsg ? pMsg->message : 0);
    return 0;
}

void CWinThread::Delete()
{
    if (m_bAutoDelete)
        delete this;
}

BOOL CWinThread::DispatchThreadMessage(MSG* pMsg)
{
    const AFX_MSGMAP_ENTRY* pEntry = nullptr;
    if (pMsg->message >= 0xC000) {
        // Registered messages: the entry holds the address of the variable with the message.
        for (const AFX_MSGMAP* pMap = GetMessageMap(); pMap && !pEntry;
             pMap = pMap->pfnGetBaseMap ? pMap->pfnGetBaseMap() : nullptr) {
            for (const AFX_MSGMAP_ENTRY* p = pMap->lpEntries; p->nSig != AfxSig_end; p++) {
                if (p->nMessage == 0xC000 && *(UINT*)p->nSig == pMsg->message) {
                    pEntry = p;
                    break;
                }
            }
        }
    } else {
        pEntry = FindMessageEntry(GetMessageMap(), pMsg->message, 0, 0);
        if (pEntry && pEntry->nSig != AfxSig_vwl)
            pEntry = nullptr;
    }
    if (!pEntry)
        return FALSE;
    try {
        (this->*reinterpret_cast<void (CCmdTarget::*)(WPARAM, LPARAM)>(pEntry->pfn))(pMsg->wParam, pMsg->lParam);
    } catch (...) {
        ProcessWndProcException("thread message", pMsg);
    }
    return TRUE;
}

namespace {

// Starts a new thread object: suspended until its priority is set, then running unless the
// caller asked for it suspended. A thread that cannot start takes its object with it.
CWinThread* StartThread(CWinThread* pThread, int nPriority, UINT nStackSize, DWORD dwCreateFlags,
                        LPSECURITY_ATTRIBUTES lpSecurityAttrs)
{
    if (!pThread->CreateThread(dwCreateFlags | CREATE_SUSPENDED, nStackSize, lpSecurityAttrs)) {
        pThread->m_bAutoDelete = TRUE;
        pThread->Delete();
        return nullptr;
    }
    pThread->SetThreadPriority(nPriority);
    if (!(dwCreateFlags & CREATE_SUSPENDED))
        pThread->ResumeThread();
    return pThread;
}

}  // namespace

CWinThread* AFXAPI AfxBeginThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam, int nPriority, UINT nStackSize,
                                  DWORD dwCreateFlags, LPSECURITY_ATTRIBUTES lpSecurityAttrs)
{
    if (!pfnThreadProc) {
        AfxLog("[AfxBeginThread] no thread function");
        return nullptr;
    }
    return StartThread(new CWinThread(pfnThreadProc, pParam), nPriority, nStackSize, dwCreateFlags, lpSecurityAttrs);
}

CWinThread* AFXAPI AfxBeginThread(CRuntimeClass* pThreadClass, int nPriority, UINT nStackSize, DWORD dwCreateFlags,
                                  LPSECURITY_ATTRIBUTES lpSecurityAttrs)
{
    if (!pThreadClass || !pThreadClass->IsDerivedFrom(RUNTIME_CLASS(CWinThread))) {
        AfxLog("[AfxBeginThread] not a thread class");
        return nullptr;
    }
    CWinThread* pThread = static_cast<CWinThread*>(pThreadClass->CreateObject());
    if (!pThread)
        return nullptr;
    return StartThread(pThread, nPriority, nStackSize, dwCreateFlags, lpSecurityAttrs);
}

BOOL CWinThread::PreTranslateMessage(MSG* pMsg)
{
    if (!pMsg->hwnd)
        return DispatchThreadMessage(pMsg);
    // The message's window and its parents up to the main window each get a look.
    CWnd* pMainWnd = GetMainWnd();
    HWND hWndMain = pMainWnd ? pMainWnd->GetSafeHwnd() : nullptr;
    if (CWnd::WalkPreTranslateTree(hWndMain, pMsg))
        return TRUE;
    // A message of another top-level window (a modeless dialog) last goes to the main window.
    if (hWndMain) {
        HWND hTop = pMsg->hwnd;
        while ((::GetWindowLongA(hTop, GWL_STYLE) & WS_CHILD) && ::GetParent(hTop))
            hTop = ::GetParent(hTop);
        if (hTop != hWndMain)
            return pMainWnd->PreTranslateMessage(pMsg);
    }
    return FALSE;
}

BOOL CWinThread::OnIdle(LONG lCount)
{
    if (lCount <= 0)
        return TRUE;
    // The temporary wrappers handed out by FromHandle live until the thread is idle.
    AfxDeleteTempMaps();
    return FALSE;
}
