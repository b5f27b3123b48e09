// A plain window for tests that need one to receive messages (a lobby, a player, a probe).
#pragma once

#include <windows.h>

namespace quontest {

// Registers pszClass with pfnProc (again is harmless: the class stays) and makes a window of it at
// 0,0; hParent HWND_MESSAGE makes a message-only window.
inline HWND CreateTestWindow(LPCSTR pszClass, WNDPROC pfnProc, LPCSTR pszTitle, DWORD dwStyle, int cx, int cy,
                             HWND hParent = nullptr)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = pfnProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = pszClass;
    RegisterClassA(&wc);
    return CreateWindowExA(0, pszClass, pszTitle, dwStyle, 0, 0, cx, cy, hParent, nullptr, wc.hInstance, nullptr);
}

}  // namespace quontest
