// What an end-to-end test sees of a running program. See WindowProbe.h.
#include "WindowProbe.h"

#include <string.h>

namespace e2e {

namespace {

// The buffer starts zeroed, so a window with no caption, or a failed call, gives an empty string.
// Text beyond 511 characters is cut off, as the last byte holds the terminator.
std::string WindowText(HWND hWnd)
{
    char sz[512] = {};
    GetWindowTextA(hWnd, sz, sizeof(sz));
    return sz;
}

std::string ClassName(HWND hWnd)
{
    char sz[256] = {};
    GetClassNameA(hWnd, sz, sizeof(sz));
    return sz;
}

TopWindow Describe(HWND hWnd)
{
    TopWindow top;
    top.hWnd = hWnd;
    top.strTitle = WindowText(hWnd);
    top.strClass = ClassName(hWnd);
    GetWindowThreadProcessId(hWnd, &top.dwProcessId);
    GetWindowRect(hWnd, &top.rc);
    return top;
}

// Carries the filters into the enumeration callback and the matches back out. A filter left at its
// default (null or 0) is switched off, so each caller sets just the ones it needs.
struct Search
{
    const char* pszTitlePart = nullptr;
    DWORD dwProcessId = 0;
    HWND hExcept = nullptr;
    std::vector<TopWindow> found;
};

// Returns TRUE even for a rejected window, because FALSE would end the enumeration and lose the
// windows still to come.
BOOL CALLBACK OnTopWindow(HWND hWnd, LPARAM lParam)
{
    Search& search = *reinterpret_cast<Search*>(lParam);
    if (!IsWindowVisible(hWnd) || hWnd == search.hExcept)
        return TRUE;
    TopWindow top = Describe(hWnd);
    if (search.pszTitlePart != nullptr && strstr(top.strTitle.c_str(), search.pszTitlePart) == nullptr)
        return TRUE;
    if (search.dwProcessId != 0 && top.dwProcessId != search.dwProcessId)
        return TRUE;
    search.found.push_back(top);
    return TRUE;
}

// Hidden and disabled children are kept as well, with their state recorded, so callers must check
// bVisible and bEnabled themselves.
BOOL CALLBACK OnChild(HWND hWnd, LPARAM lParam)
{
    auto& children = *reinterpret_cast<std::vector<ChildWindow>*>(lParam);
    ChildWindow child;
    child.hWnd = hWnd;
    child.nId = GetDlgCtrlID(hWnd);
    child.bVisible = IsWindowVisible(hWnd);
    child.bEnabled = IsWindowEnabled(hWnd);
    GetWindowRect(hWnd, &child.rcScreen);
    child.strClass = ClassName(hWnd);
    child.strText = WindowText(hWnd);
    children.push_back(child);
    return TRUE;
}

}  // namespace

std::vector<TopWindow> FindTopWindows(const char* pszTitlePart)
{
    Search search;
    search.pszTitlePart = pszTitlePart != nullptr ? pszTitlePart : "";
    EnumWindows(OnTopWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// A dwProcessId of 0 turns the process filter off and matches visible windows of every process. A
// null hMain excludes nothing.
std::vector<TopWindow> FindOtherWindows(DWORD dwProcessId, HWND hMain)
{
    Search search;
    search.dwProcessId = dwProcessId;
    search.hExcept = hMain;
    EnumWindows(OnTopWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// EnumChildWindows also descends into children of children, so the result is a flat list of all
// descendants.
std::vector<ChildWindow> ListChildren(HWND hParent)
{
    std::vector<ChildWindow> children;
    EnumChildWindows(hParent, OnChild, reinterpret_cast<LPARAM>(&children));
    return children;
}

// Takes a rectangle in screen coordinates and copies what is on the screen there, including any
// window that covers the target. On failure pixels is left unchanged.
BOOL CaptureScreen(const RECT& rc, Pixels& pixels)
{
    int nWidth = rc.right - rc.left, nHeight = rc.bottom - rc.top;
    if (nWidth <= 0 || nHeight <= 0)
        return FALSE;
    HDC hScreen = GetDC(nullptr);
    HDC hMem = CreateCompatibleDC(hScreen);
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(bmi.bmiHeader);
    bmi.bmiHeader.biWidth = nWidth;
    // A negative height makes the rows run top-down, so pixel (x, y) is words[y * nWidth + x].
    bmi.bmiHeader.biHeight = -nHeight;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    void* pBits = nullptr;
    HBITMAP hBitmap = CreateDIBSection(hMem, &bmi, DIB_RGB_COLORS, &pBits, nullptr, 0);
    BOOL bDone = FALSE;
    if (hBitmap != nullptr) {
        HGDIOBJ hOld = SelectObject(hMem, hBitmap);
        bDone = BitBlt(hMem, 0, 0, nWidth, nHeight, hScreen, rc.left, rc.top, SRCCOPY);
        // GDI may batch drawing calls, so the copy has to be finished before pBits is read
        // directly.
        GdiFlush();
        if (bDone) {
            pixels.nWidth = nWidth;
            pixels.nHeight = nHeight;
            const DWORD* p = static_cast<const DWORD*>(pBits);
            pixels.words.assign(p, p + (size_t)nWidth * nHeight);
            // The top byte of a 32-bit BI_RGB pixel carries no colour. Clearing it lets words be
            // compared as plain 0x00RRGGBB.
            for (DWORD& w : pixels.words)
                w &= 0x00FFFFFF;
        }
        // A bitmap can't be deleted while selected into a DC. Deleting it also frees pBits, which
        // is why the pixels were copied out first.
        SelectObject(hMem, hOld);
        DeleteObject(hBitmap);
    }
    DeleteDC(hMem);
    ReleaseDC(nullptr, hScreen);
    return bDone;
}

BOOL SaveBitmap(const Pixels& pixels, const char* pszPath)
{
    BITMAPFILEHEADER file = {};
    BITMAPINFOHEADER info = {};
    DWORD cbPixels = (DWORD)(pixels.words.size() * sizeof(DWORD));
    file.bfType = 0x4D42;
    // The pixels follow the two headers directly: 14 + 40 = 54 bytes. A 2 x 2 image adds 16 bytes,
    // so bfSize is 70. Rows of 32-bit pixels need no padding.
    file.bfOffBits = sizeof(file) + sizeof(info);
    file.bfSize = file.bfOffBits + cbPixels;
    info.biSize = sizeof(info);
    info.biWidth = pixels.nWidth;
    info.biHeight = -pixels.nHeight;
    info.biPlanes = 1;
    info.biBitCount = 32;
    info.biCompression = BI_RGB;
    HANDLE hFile = CreateFileA(pszPath, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
        return FALSE;
    DWORD dw1 = 0, dw2 = 0, dw3 = 0;
    BOOL bDone = WriteFile(hFile, &file, sizeof(file), &dw1, nullptr) && WriteFile(hFile, &info, sizeof(info), &dw2, nullptr) &&
                 WriteFile(hFile, pixels.words.data(), cbPixels, &dw3, nullptr) && dw3 == cbPixels;
    CloseHandle(hFile);
    return bDone;
}

// Looks at the middle two thirds of the width, from one fifth to three fifths of the height: for a
// 600 x 500 client area, x 100 to 500 and y 100 to 300. A failed capture also gives 0.
int CountResultPanelPixels(HWND hView)
{
    RECT rc = {};
    GetClientRect(hView, &rc);
    POINT pt = {0, 0};
    ClientToScreen(hView, &pt);
    Pixels pixels;
    if (!CaptureScreen({pt.x + rc.right / 6, pt.y + rc.bottom / 5, pt.x + rc.right * 5 / 6, pt.y + rc.bottom * 3 / 5}, pixels))
        return 0;
    int nCount = 0;
    for (DWORD w : pixels.words) {
        int r = (w >> 16) & 0xFF, g = (w >> 8) & 0xFF, b = w & 0xFF;
        // Counts light, warm colours: (230, 210, 180) passes, while pure white fails because red
        // must exceed blue by at least 20.
        nCount += r >= 225 && g >= 200 && b >= 160 && r - b >= 20 ? 1 : 0;
    }
    return nCount;
}

// Samples a strip ten pixels high near the top edge. At a client width of 800 it spans x 160 to
// 560, or 4000 pixels, so 1000 lit ones give 25. Widths of 400 or less leave no strip and give 0,
// as does a failed capture.
int RoomWallPercent(HWND hView)
{
    RECT rc = {};
    GetClientRect(hView, &rc);
    POINT pt = {0, 0};
    ClientToScreen(hView, &pt);
    // Right of the logo, short of the right-hand panel (222 wide), above the lanterns' reach.
    const int xLeft = 160, xRight = rc.right - 240;
    Pixels pixels;
    if (xRight <= xLeft || !CaptureScreen({pt.x + xLeft, pt.y + 2, pt.x + xRight, pt.y + 12}, pixels) || pixels.words.empty())
        return 0;
    size_t nLit = 0;
    // The three channels are summed: (16, 16, 16) makes 48 and counts as dark, (17, 16, 16) as
    // lit.
    for (DWORD w : pixels.words)
        nLit += ((w >> 16) & 0xFF) + ((w >> 8) & 0xFF) + (w & 0xFF) > 48 ? 1 : 0;
    return (int)(nLit * 100 / pixels.words.size());
}

// Takes client coordinates. The messages are posted, so this returns before the window has handled
// them, and a caller must wait for the effect. The real cursor doesn't move.
void ClickClient(HWND hWnd, POINT pt)
{
    LPARAM lParam = MAKELPARAM(pt.x, pt.y);
    PostMessageA(hWnd, WM_MOUSEMOVE, 0, lParam);
    PostMessageA(hWnd, WM_LBUTTONDOWN, MK_LBUTTON, lParam);
    PostMessageA(hWnd, WM_LBUTTONUP, 0, lParam);
}

// Waits up to five seconds, or less if the window's thread is hung. The return value tells only
// whether the message was processed; its own result, which may be 0, goes to pResult. On FALSE,
// *pResult is left as it was.
BOOL SendWithin(HWND hWnd, UINT nMessage, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    DWORD_PTR dwResult = 0;
    if (SendMessageTimeoutA(hWnd, nMessage, wParam, lParam, SMTO_ABORTIFHUNG, 5000, &dwResult) == 0)
        return FALSE;
    if (pResult != nullptr)
        *pResult = (LRESULT)dwResult;
    return TRUE;
}

// Clicks the centre of the client area, such as (40, 12) for an 80 x 24 button.
void ClickWindow(HWND hWnd)
{
    RECT rc = {};
    GetClientRect(hWnd, &rc);
    ClickClient(hWnd, {(rc.right - rc.left) / 2, (rc.bottom - rc.top) / 2});
}

}  // namespace e2e
