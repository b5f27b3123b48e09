// Helpers of the game-window tests: a message pump and a plain owner window that records clicks.
#pragma once

#include <afxwin.h>

#include <vector>

namespace gwtest {

inline void Pump(DWORD dwMilliseconds = 30)
{
    DWORD dwStart = GetTickCount();
    MSG msg;
    do {
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        Sleep(1);
    } while (GetTickCount() - dwStart < dwMilliseconds);
}

// A top-level window that keeps the mouse messages it receives.
class COwnerWnd : public CWnd
{
public:
    struct Click
    {
        UINT nMessage;
        WPARAM wParam;
        LPARAM lParam;
    };
    std::vector<Click> m_clicks;

    BOOL CreateOwner(int nWidth = 400, int nHeight = 300)
    {
        return CreateEx(0, AfxRegisterWndClass(0), "owner", WS_OVERLAPPEDWINDOW, 100, 100, nWidth, nHeight, nullptr,
                        nullptr);
    }

protected:
    LRESULT WindowProc(UINT nMessage, WPARAM wParam, LPARAM lParam) override
    {
        if (nMessage == WM_LBUTTONUP || nMessage == WM_RBUTTONUP)
            m_clicks.push_back({nMessage, wParam, lParam});
        return CWnd::WindowProc(nMessage, wParam, lParam);
    }
};

}  // namespace gwtest
