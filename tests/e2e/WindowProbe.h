// What an end-to-end test sees of a running Quon.exe from another process of the same prefix and
// display: its top-level windows and their titles, the child windows of a window with their ids and
// states, the pixels on the screen, and mouse messages and closing requests sent to them.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace e2e {

struct TopWindow
{
    HWND hWnd = nullptr;
    std::string strTitle;
    std::string strClass;
    DWORD dwProcessId = 0;
    RECT rc = {};
};

// Visible top-level windows whose title holds pszTitlePart (any, for an empty text).
std::vector<TopWindow> FindTopWindows(const char* pszTitlePart);

// Visible top-level windows of a process other than pMain, e.g. the message boxes and dialogs a
// program opened beside its main window.
std::vector<TopWindow> FindOtherWindows(DWORD dwProcessId, HWND hMain);

struct ChildWindow
{
    HWND hWnd = nullptr;
    int nId = 0;
    BOOL bVisible = FALSE;
    BOOL bEnabled = FALSE;
    RECT rcScreen = {};
    std::string strClass;
    std::string strText;
};

// Every descendant of hParent.
std::vector<ChildWindow> ListChildren(HWND hParent);

// The screen's pixels in rc (screen coordinates) as 0x00RRGGBB words, row by row from the top.
struct Pixels
{
    int nWidth = 0;
    int nHeight = 0;
    std::vector<DWORD> words;
    DWORD At(int x, int y) const { return words[(size_t)y * nWidth + x]; }
};
BOOL CaptureScreen(const RECT& rc, Pixels& pixels);
// Writes the pixels as a 32-bit .bmp file (a Windows path), to look at after a failed test.
BOOL SaveBitmap(const Pixels& pixels, const char* pszPath);

// Pixels of the table view's result panel: its paper, a warm light colour unlike the white card
// faces, in the middle of the view. A panel on the table shows some tens of thousands.
int CountResultPanelPixels(HWND hView);
// The share (percent) of the room's wall band, along the top of the table part, that is not the black
// the room is composed on: a view whose room was drawn shows nearly all of it.
int RoomWallPercent(HWND hView);

// A click of the left button at a point of hWnd's client area, as the mouse gives it.
void ClickClient(HWND hWnd, POINT pt);
// A click in the middle of a window.
void ClickWindow(HWND hWnd);

// A message sent to a window of another process, answered within 5 s (a window that does not
// answer is a fault, not a wait); FALSE when it was not answered. *pResult holds the answer.
BOOL SendWithin(HWND hWnd, UINT nMessage, WPARAM wParam, LPARAM lParam, LRESULT* pResult = nullptr);

// Pumps this thread's messages and sleeps until pred() holds or nMs has passed.
template <typename Pred>
BOOL WaitFor(Pred pred, DWORD nMs)
{
    DWORD dwStart = GetTickCount();
    for (;;) {
        if (pred())
            return TRUE;
        if (GetTickCount() - dwStart > nMs)
            return FALSE;
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        Sleep(50);
    }
}

}  // namespace e2e
