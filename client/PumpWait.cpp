// PumpWait. See PumpWait.h.
#include "PumpWait.h"

#include <windows.h>

void PumpWait(int nTotal, int nStep)
{
    if (nStep != 0 && nTotal < 1)
        return;
    if (nStep <= 0 || nStep > nTotal) {
        if (nTotal > 0)
            Sleep(static_cast<DWORD>(nTotal));
        return;
    }
    for (int nWaited = 0; nWaited < nTotal; nWaited += nStep) {
        Sleep(static_cast<DWORD>(nStep));
        MSG msg;
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                // Leave the quit for the thread's own loop.
                PostQuitMessage(static_cast<int>(msg.wParam));
                return;
            }
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
}
