// Guards the platform the whole program stands on: Wine's USER/GDI with the null driver, DLL
// loading by Windows name, the GBK code page and wrc-compiled resources.
#include <windows.h>

#include <string>

#include "QuonGTest.h"
#include "PlatformTestRes.h"

namespace {

// Each test drives the Windows API directly and compares the result with exact values, so it needs
// no program window or message loop. The window test hands a counter struct to CreateWindowA; the
// window procedure stores its address in the window's user data and counts messages there, and the
// test reads the counts back. The other tests cover pixels in memory, a control's text, a DLL
// export, code page conversion and a string resource.
struct WindowTrace
{
    int nCreate = 0;
    int nPaint = 0;
    int nTimer = 0;
};

LRESULT CALLBACK TraceWndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    auto* pTrace = reinterpret_cast<WindowTrace*>(GetWindowLongPtrA(hWnd, GWLP_USERDATA));
    switch (uMsg) {
    case WM_NCCREATE: {
        auto* pcs = reinterpret_cast<CREATESTRUCTA*>(lParam);
        // Must happen before WM_CREATE, which arrives next and already counts through this
        // pointer.
        SetWindowLongPtrA(hWnd, GWLP_USERDATA, (LONG_PTR)pcs->lpCreateParams);
        // Falls through to DefWindowProcA, whose TRUE lets creation continue; returning 0 here
        // would make CreateWindowA fail.
        break;
    }
    case WM_CREATE:
        pTrace->nCreate++;
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // BeginPaint validates the update region; without it Windows would keep generating
        // WM_PAINT.
        BeginPaint(hWnd, &ps);
        EndPaint(hWnd, &ps);
        pTrace->nPaint++;
        return 0;
    }
    case WM_TIMER:
        pTrace->nTimer++;
        // Timers repeat, so it is stopped at the first tick and the count stays at exactly 1.
        KillTimer(hWnd, wParam);
        return 0;
    }
    return DefWindowProcA(hWnd, uMsg, wParam, lParam);
}

}  // namespace

TEST(Platform, WindowReceivesCreatePaintAndTimer)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = TraceWndProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "QuonPlatformTrace";
    ASSERT_TRUE(RegisterClassA(&wc));

    WindowTrace trace;
    HWND hWnd = CreateWindowA("QuonPlatformTrace", "trace", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100,
                              nullptr, nullptr, wc.hInstance, &trace);
    ASSERT_NE(hWnd, nullptr);
    EXPECT_EQ(trace.nCreate, 1);

    InvalidateRect(hWnd, nullptr, TRUE);
    // Sends WM_PAINT straight to the window procedure, but only if the update region is not empty,
    // hence the invalidation first.
    UpdateWindow(hWnd);
    EXPECT_GE(trace.nPaint, 1);

    ASSERT_NE(SetTimer(hWnd, 7, 10, nullptr), 0u);
    DWORD dwStart = GetTickCount();
    MSG msg;
    // Unsigned subtraction keeps the five-second limit correct even when the tick count wraps to
    // zero.
    while (trace.nTimer == 0 && GetTickCount() - dwStart < 5000) {
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        else
            Sleep(1);
    }
    EXPECT_EQ(trace.nTimer, 1);
    DestroyWindow(hWnd);
    UnregisterClassA("QuonPlatformTrace", wc.hInstance);
}

TEST(Platform, FillRectIntoDibSectionGivesExactPixels)
{
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = 8;
    bmi.bmiHeader.biHeight = -8;  // top-down
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    void* pBits = nullptr;
    HDC hdc = CreateCompatibleDC(nullptr);
    HBITMAP hbm = CreateDIBSection(hdc, &bmi, DIB_RGB_COLORS, &pBits, nullptr, 0);
    ASSERT_NE(hbm, nullptr);
    HGDIOBJ hOld = SelectObject(hdc, hbm);

    // Covers x 2 to 4 and y 3 to 5. With 8 pixels per row, pixel (x, y) is at index y * 8 + x, so
    // (4, 5) is 44.
    RECT rc = {2, 3, 5, 6};
    HBRUSH hbr = CreateSolidBrush(RGB(0x12, 0x34, 0x56));
    FillRect(hdc, &rc, hbr);
    // GDI may batch drawing calls; flush before reading the bits directly.
    GdiFlush();

    const DWORD* px = static_cast<const DWORD*>(pBits);
    EXPECT_EQ(px[3 * 8 + 2], 0x00123456u);   // inside: 0x00RRGGBB in a 32-bit DIB
    EXPECT_EQ(px[5 * 8 + 4], 0x00123456u);   // last pixel inside
    EXPECT_EQ(px[6 * 8 + 5], 0u);            // right and bottom edges are exclusive
    EXPECT_EQ(px[0], 0u);

    // A bitmap cannot be deleted while it is selected into a DC.
    SelectObject(hdc, hOld);
    DeleteObject(hbr);
    DeleteObject(hbm);
    DeleteDC(hdc);
}

TEST(Platform, ButtonControlKeepsChineseText)
{
    HWND hButton = CreateWindowA("BUTTON", "开始", WS_POPUP | BS_PUSHBUTTON, 0, 0, 80, 24, nullptr, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(hButton, nullptr);
    char sz[32] = {};
    GetWindowTextA(hButton, sz, sizeof(sz));
    EXPECT_STREQ(sz, "开始");
    DestroyWindow(hButton);
}

TEST(Platform, RulesLibraryLoadsByWindowsNameFromProgramFolder)
{
    std::string path = quontest::ProgramFolder() + "\\Quon_Board.dll";
    HMODULE hLib = LoadLibraryA(path.c_str());
    ASSERT_NE(hLib, nullptr) << path;
    using VersionFn = int(WINAPI*)(char*);
    auto pfnVersion = reinterpret_cast<VersionFn>(GetProcAddress(hLib, "QVBoardVersion"));
    ASSERT_NE(pfnVersion, nullptr);
    char sz[16] = {};
    EXPECT_EQ(pfnVersion(sz), 1);
    EXPECT_STREQ(sz, "1.0.0.1");
    FreeLibrary(hLib);
}

TEST(Platform, AnsiCodePageIsGbk)
{
    EXPECT_EQ(GetACP(), 936u);
    const char* psz = "宋体";
    ASSERT_EQ(strlen(psz), 4u);
    const unsigned char expected[] = {0xCB, 0xCE, 0xCC, 0xE5};
    EXPECT_EQ(memcmp(psz, expected, 4), 0);

    WCHAR wsz[8] = {};
    // Two characters plus the terminator, which a length of -1 includes.
    ASSERT_EQ(MultiByteToWideChar(CP_ACP, 0, psz, -1, wsz, 8), 3);
    EXPECT_EQ(wsz[0], 0x5B8B);
    EXPECT_EQ(wsz[1], 0x4F53);
}

TEST(Platform, StringTableFromWrcLoads)
{
    char sz[64] = {};
    ASSERT_GT(LoadStringA(GetModuleHandleA(nullptr), IDS_PLATFORM_PROBE, sz, sizeof(sz)), 0);
    EXPECT_STREQ(sz, "牌局开始");
}
