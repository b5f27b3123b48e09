/*
 * Runs the window and GDI helpers against the real desktop and reads the outcome back through
 * plain Win32 calls such as GetWindowRect, GetObjectA and EqualRgn. The message box test needs a
 * second thread, because the box blocks the one that opens it. Bitmaps come from small pixel
 * functions, so the expected colour at a given point can be worked out by hand.
 */
#include <windows.h>

#include <string>

#include "DibTestUtil.h"
#include "QuonGTest.h"
#include "WindowHelpers.h"
#include "afxwin.h"

using dibtest::Canvas;
using dibtest::MakeBitmap24;
using dibtest::PixelOf;

namespace {

// The STATIC class is registered by the system, and a bare WS_POPUP window has no frame to enforce
// a minimum width, so 40 by 30 is kept. The window starts hidden, and the caller destroys it.
HWND MakePopup(int x, int y, int w, int h)
{
    return CreateWindowExA(0, "STATIC", "slide", WS_POPUP, x, y, w, h, nullptr, nullptr, nullptr, nullptr);
}

RECT WindowRect(HWND hWnd)
{
    RECT rc;
    GetWindowRect(hWnd, &rc);
    return rc;
}

TEST(WindowHelpers, SlidesEndAtTheTargetOrOffTheScreen)
{
    HWND hWnd = MakePopup(100, 100, 40, 30);
    ASSERT_NE(hWnd, nullptr);
    RECT target = {50, 60, 90, 90};
    SlideWindowIn(hWnd, SLIDE_LEFT, &target, 30);
    RECT rc = WindowRect(hWnd);
    EXPECT_EQ(rc.left, 50);
    EXPECT_EQ(rc.top, 60);
    EXPECT_EQ(rc.right, 90);
    SlideWindowOut(hWnd, SLIDE_LEFT, &target, 30);
    // Just past the left edge of the screen: 0 minus the target's width of 90 - 50 = 40.
    EXPECT_EQ(WindowRect(hWnd).left, -40);
    EXPECT_EQ(WindowRect(hWnd).top, 60);
    SlideWindowIn(hWnd, SLIDE_DOWN, &target, 0);
    SlideWindowOut(hWnd, SLIDE_DOWN, &target, 20);
    EXPECT_EQ(WindowRect(hWnd).top, GetSystemMetrics(SM_CYSCREEN));
    EXPECT_EQ(WindowRect(hWnd).left, 50);
    DestroyWindow(hWnd);
}

TEST(WindowHelpers, DesktopQueries)
{
    char szDir[MAX_PATH];
    ASSERT_TRUE(GetModuleDir(szDir));
    std::string dir = szDir;
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(dir.back(), '\\');
    char szModule[MAX_PATH];
    GetModuleFileNameA(nullptr, szModule, MAX_PATH);
    EXPECT_EQ(std::string(szModule).substr(0, dir.size()), dir);

    int w = 0, h = 0;
    GetScreenSize(&w, &h);
    HDC hdc = GetDC(nullptr);
    EXPECT_EQ(w, GetDeviceCaps(hdc, HORZRES));
    EXPECT_EQ(h, GetDeviceCaps(hdc, VERTRES));
    ReleaseDC(nullptr, hdc);
    GetScreenSize(nullptr, nullptr);

    EXPECT_NE(GetSystemImageList(TRUE), nullptr);
    EXPECT_FALSE(SetDisplayMode(3, 2, 7));

    // Without a registered mail client nothing is started.
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Clients\\Mail");
    EXPECT_FALSE(OpenMailClient());
}

// Presses OK on the message box titled "icon box" once it shows.
DWORD WINAPI PressOk(LPVOID)
{
    // Polls 500 times at 10 ms, about five seconds, and returns 0 if the box did not show by then.
    for (int i = 0; i < 500; i++) {
        HWND hBox = FindWindowA("#32770", "icon box");
        if (hBox != nullptr) {
            // Posting queues the command to the box's own thread and returns without waiting for
            // it.
            PostMessageA(hBox, WM_COMMAND, IDOK, 0);
            return 1;
        }
        Sleep(10);
    }
    return 0;
}

TEST(WindowHelpers, MessageBoxWithTheModulesIcon)
{
    // The helper thread starts first, since MessageBoxWithIcon does not return until the box is
    // closed.
    HANDLE hThread = CreateThread(nullptr, 0, PressOk, nullptr, 0, nullptr);
    ASSERT_NE(hThread, nullptr);
    EXPECT_EQ(MessageBoxWithIcon(nullptr, "text", "icon box", MB_OK, 7, GetModuleHandleA(nullptr)), IDOK);
    WaitForSingleObject(hThread, 10000);
    DWORD dwFound = 0;
    // A thread that is still running would report STILL_ACTIVE (259), so the check for 1 fails in
    // that case too.
    GetExitCodeThread(hThread, &dwFound);
    EXPECT_EQ(dwFound, 1u);
    CloseHandle(hThread);
}

TEST(WindowHelpers, GdiConveniences)
{
    void* pBits = nullptr;
    HBITMAP hDib = CreateDib32(nullptr, 5, 4, &pBits);
    ASSERT_NE(hDib, nullptr);
    EXPECT_NE(pBits, nullptr);
    BITMAP bm;
    GetObjectA(hDib, sizeof(bm), &bm);
    EXPECT_EQ(bm.bmBitsPixel, 32);
    EXPECT_EQ(bm.bmHeight, 4);

    CBitmap holder;
    HBITMAP hOther = MakeBitmap24(2, 2, [](int, int) { return RGB(1, 2, 3); });
    ASSERT_TRUE(AttachGdiHandle(&holder, hDib));
    EXPECT_EQ((HBITMAP)holder.m_hObject, hDib);
    // Attaching a second handle deletes the first, so the holder owns what it is given and hDib is
    // dead from here on.
    ASSERT_TRUE(AttachGdiHandle(&holder, hOther));
    EXPECT_EQ((HBITMAP)holder.m_hObject, hOther);
    EXPECT_EQ(GetObjectA(hDib, sizeof(bm), &bm), 0);     // the first one was deleted

    HFONT hFont = CreateDefaultFont();
    ASSERT_NE(hFont, nullptr);
    LOGFONTA lf;
    GetObjectA(hFont, sizeof(lf), &lf);
    EXPECT_EQ(lf.lfHeight, 14);
    EXPECT_EQ(lf.lfWidth, 7);
    EXPECT_EQ(lf.lfWeight, 500);
    EXPECT_EQ(lf.lfCharSet, 1);
    DeleteObject(hFont);

    Canvas canvas(8, 8);
    HBITMAP hTwo = MakeBitmap24(2, 1, [](int x, int) { return x ? RGB(0, 200, 0) : RGB(200, 0, 0); });
    RECT rc = {2, 2, 6, 4};
    // Two source pixels spread over four columns: x 2 and 3 turn red, 4 and 5 green. The right
    // edge 6 is exclusive and stays black.
    ASSERT_TRUE(StretchBitmapTo(canvas.hdc, &rc, hTwo));
    EXPECT_EQ(canvas.At(3, 3), RGB(200, 0, 0));
    EXPECT_EQ(canvas.At(4, 2), RGB(0, 200, 0));
    EXPECT_EQ(canvas.At(6, 2), RGB(0, 0, 0));

    ASSERT_TRUE(SetClipboardBitmap(nullptr, hTwo));
    HBITMAP hClip = (HBITMAP)GetClipboardHandle(nullptr);
    ASSERT_NE(hClip, nullptr);
    EXPECT_EQ(PixelOf(hClip, 1, 0), RGB(0, 200, 0));
    EXPECT_FALSE(SetClipboardBitmap(nullptr, nullptr));
}

TEST(WindowHelpers, RegionByColourRange)
{
    // Black to (10, 10, 10) is the key; the rest forms the region.
    HBITMAP hBitmap = MakeBitmap24(4, 2, [](int x, int) { return x == 0 ? RGB(0, 0, 0) : x == 1 ? RGB(9, 9, 9) : RGB(50, 0, 0); });
    // Values between the two ends belong to the key, so (9, 9, 9) drops out along with black and
    // columns 2 and 3 remain.
    HRGN hRegion = CreateRegionFromBitmap(hBitmap, RGB(0, 0, 0), RGB(10, 10, 10));
    ASSERT_NE(hRegion, nullptr);
    HRGN hExpected = CreateRectRgn(2, 0, 4, 2);
    EXPECT_TRUE(EqualRgn(hRegion, hExpected));
    DeleteObject(hRegion);
    // With a tolerance of 0 the key is exact black, and column 1 joins the region.
    hRegion = CreateRegionFromBitmap(hBitmap, RGB(0, 0, 0), 0);
    ASSERT_NE(hRegion, nullptr);
    EXPECT_TRUE(PtInRegion(hRegion, 1, 1));
    EXPECT_FALSE(PtInRegion(hRegion, 0, 1));
    DeleteObject(hRegion);
    DeleteObject(hExpected);
    DeleteObject(hBitmap);
}

TEST(WindowHelpers, PointerListGrowsInStepsAndKeepsOrder)
{
    CPointerList list;
    int values[25];
    for (int i = 0; i < 25; i++)
        ASSERT_TRUE(list.InsertAt(0, &values[i]));
    EXPECT_EQ(list.GetCount(), 25);
    EXPECT_EQ(list.GetAt(0), &values[24]);
    EXPECT_EQ(list.GetAt(24), &values[0]);
    list.RemoveAt(0);
    EXPECT_EQ(list.GetAt(0), &values[23]);
    // After the removal 24 entries are left, so index 24 lies past the end and gives null;
    // inserting at 30 is refused for a like reason.
    EXPECT_EQ(list.GetAt(24), nullptr);
    EXPECT_FALSE(list.InsertAt(30, &values[0]));
    EXPECT_EQ(&GetStaticPointerList(), &GetStaticPointerList());
}

} // namespace
