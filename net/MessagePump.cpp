#include "MessagePump.h"

#include "afxwin.h"

BOOL PumpOneMessage()
{
    MSG msg;
    if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        Sleep(1);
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
