// One top-level window of the table's size, filled with one colour when painted, and a message loop:
// what any window program of this toolchain needs to show itself. With the argument "timer" it also
// keeps what a table at rest needs at the least: a 500 ms timer that repaints a small area (a
// lantern's frame), the yardstick of the idle load.
#include <windows.h>

#include <string.h>

namespace {

constexpr UINT_PTR kTimerId = 1;
constexpr UINT kTimerMs = 500;
const RECT kSwingArea = {100, 10, 140, 70};
int s_nFrame = 0;

LRESULT CALLBACK AnchorProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    switch (uMsg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hDC = BeginPaint(hWnd, &ps);
        HBRUSH hBrush = CreateSolidBrush(RGB(0, 96, 48));
        FillRect(hDC, &ps.rcPaint, hBrush);
        DeleteObject(hBrush);
        RECT rcFrame = kSwingArea;
        rcFrame.top += 10 * (s_nFrame % 4);
        rcFrame.bottom = rcFrame.top + 20;
        FillRect(hDC, &rcFrame, (HBRUSH)GetStockObject(WHITE_BRUSH));
        EndPaint(hWnd, &ps);
        return 0;
    }
    case WM_TIMER:
        s_nFrame++;
        InvalidateRect(hWnd, &kSwingArea, FALSE);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcA(hWnd, uMsg, wParam, lParam);
    }
}

}  // namespace

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR pszCommandLine, int nShow)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = AnchorProc;
    wc.hInstance = hInstance;
    wc.hCursor = LoadCursorA(nullptr, (LPCSTR)IDC_ARROW);
    wc.lpszClassName = "StartAnchor";
    if (!RegisterClassA(&wc))
        return 1;
    HWND hWnd = CreateWindowExA(0, "StartAnchor", "StartAnchor", WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX, 100, 20, 1063,
                                761, nullptr, nullptr, hInstance, nullptr);
    if (hWnd == nullptr)
        return 1;
    if (pszCommandLine != nullptr && strstr(pszCommandLine, "timer") != nullptr)
        SetTimer(hWnd, kTimerId, kTimerMs, nullptr);
    ShowWindow(hWnd, nShow);
    UpdateWindow(hWnd);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 0;
}
