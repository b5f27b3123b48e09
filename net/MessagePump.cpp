/*
 * Handles at most one queued message a call; when the queue is empty it only waits, and the
 * message that arrives is taken by the next call.
 */
#include "MessagePump.h"

#include "afxwin.h"

BOOL PumpOneMessage(DWORD dwMaxWaitMs)
{
    MSG msg;
    if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        MsgWaitForMultipleObjectsEx(0, nullptr, dwMaxWaitMs, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        return TRUE;
    }
    if (msg.message == WM_QUIT) {
        PostQuitMessage((int)msg.wParam);
        return FALSE;
    }
    CWinThread* pThread = AfxGetThread();
    if (pThread && pThread->PreTranslateMessage(&msg))
        return TRUE;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
    return TRUE;
}
