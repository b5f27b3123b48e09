// QuonProbe: looks at a running Quon.exe from beside it (same prefix and display) for the
// end-to-end tests of the run script.
//
//   QuonProbe.exe window TITLE SECONDS [X]
//                                       waits for a window whose title holds TITLE and prints it;
//                                       with X moves it to that column, else touches nothing
//   QuonProbe.exe table TITLE SECONDS [X]
//                                       waits for a window whose title holds TITLE showing the
//                                       table: a coloured table and cards in the hand after Start;
//                                       prints what it saw. With X the window is first moved to
//                                       that column (windows side by side on a wide screen).
//   QuonProbe.exe replay TITLE SECONDS  in a history viewer's window: confirms the loaded file,
//                                       presses Play and waits until the replay has reached the
//                                       game's end with the result panel on the table
//   QuonProbe.exe close TITLE SECONDS   asks every such window to close (confirming the exit
//                                       question when one comes) and waits until all are gone
//   QuonProbe.exe play TITLE SECONDS    waits for a history viewer whose Play button is ready while a
//                                       box of the program saying that the file is loaded is up
//                                       and prints the button's middle on the screen, "at X Y", for
//                                       the X server's mouse to click; touches nothing
//   QuonProbe.exe playing TITLE SECONDS waits until the viewer's replay runs (its Play button gone)
//   QuonProbe.exe libraries TITLE SECONDS
//                                       waits for such a window and prints the libraries its
//                                       process has loaded, "probe: library NAME" each
//   QuonProbe.exe answer TEXT SECONDS   waits for a box (a top-level window) one of whose texts
//                                       holds TEXT and presses its OK or Yes (first) button
//
// SECONDS bounds the whole command, every wait of it together. Exit code 0 when what was asked for
// happened, 1 when not (with a line saying what), 2 on bad use.
#include "HandReader.h"
#include "WindowProbe.h"

#include <stdio.h>
#include <stdlib.h>
#include <tlhelp32.h>

#include <algorithm>
#include <map>

using namespace e2e;

namespace {

// The table's Start button, the replay's Play and Next buttons.
constexpr int kStartButton = 7012;
constexpr int kPlayButton = 7019;
constexpr int kNextButton = 7022;
// What the viewer says when its file is loaded.
const char kLoadedText[] = "文件加载成功";
// The first button of the program's message box.
constexpr int kBoxFirstButton = 29714;

// The end of the command's time (GetTickCount), and what is left of it.
DWORD g_dwDeadline = 0;
DWORD Left()
{
    int nLeft = (int)(g_dwDeadline - GetTickCount());
    return nLeft > 0 ? (DWORD)nLeft : 0;
}

// Message boxes of the program beside its main window are confirmed with OK; TRUE when one was.
BOOL ConfirmBoxes(const TopWindow& window)
{
    BOOL bAny = FALSE;
    for (const TopWindow& other : FindOtherWindows(window.dwProcessId, window.hWnd))
        for (const ChildWindow& child : ListChildren(other.hWnd))
            if ((child.nId == IDOK || child.nId == IDYES) && child.bVisible && child.bEnabled) {
                printf("probe: confirmed \"%s\"\n", other.strTitle.c_str());
                ClickWindow(child.hWnd);
                bAny = TRUE;
            }
    return bAny;
}

// The state of a child window of hParent by its id: visible and enabled.
BOOL ChildState(HWND hParent, int nId, BOOL* pbVisible, BOOL* pbEnabled)
{
    for (const ChildWindow& child : ListChildren(hParent))
        if (child.nId == nId) {
            *pbVisible = child.bVisible;
            *pbEnabled = child.bEnabled;
            return TRUE;
        }
    return FALSE;
}


// The commonest colour and how colourful it is (the largest difference between two channels).
DWORD CommonestColour(const Pixels& pixels, int nTop, int nBottom, int* pnChroma)
{
    std::map<DWORD, int> counts;
    for (int y = nTop; y < nBottom; y += 2)
        for (int x = 0; x < pixels.nWidth; x += 2)
            counts[pixels.At(x, y)]++;
    DWORD dwBest = 0;
    int nBest = -1;
    for (const auto& [dwColour, nCount] : counts)
        if (nCount > nBest) {
            nBest = nCount;
            dwBest = dwColour;
        }
    int r = (dwBest >> 16) & 0xFF, g = (dwBest >> 8) & 0xFF, b = dwBest & 0xFF;
    *pnChroma = std::max({r, g, b}) - std::min({r, g, b});
    return dwBest;
}

// Waits for a top-level window whose title holds the text; prints it, and moves it to the column
// nX when that is not negative. FALSE (said) when none came.
BOOL WaitForWindow(const char* pszTitle, int nX, TopWindow& window)
{
    if (!WaitFor([&] {
            auto found = FindTopWindows(pszTitle);
            if (found.empty())
                return false;
            window = found.front();
            return true;
        }, Left())) {
        printf("probe: no window with \"%s\" in its title\n", pszTitle);
        return FALSE;
    }
    printf("probe: window \"%s\" (%s) at %ld,%ld %ldx%ld\n", window.strTitle.c_str(), window.strClass.c_str(),
           (long)window.rc.left, (long)window.rc.top, (long)(window.rc.right - window.rc.left),
           (long)(window.rc.bottom - window.rc.top));
    if (nX >= 0) {
        ShowWindow(window.hWnd, SW_RESTORE);
        SetWindowPos(window.hWnd, nullptr, nX, 0, 1280, 800, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return TRUE;
}

int CommandWindow(const char* pszTitle, int nX)
{
    TopWindow window;
    return WaitForWindow(pszTitle, nX, window) ? 0 : 1;
}

int CommandTable(const char* pszTitle, int nX)
{
    TopWindow window;
    if (!WaitForWindow(pszTitle, nX, window))
        return 1;
    // The table view holds the game's buttons.
    HWND hView = nullptr;
    WaitFor([&] {
        for (const ChildWindow& child : ListChildren(window.hWnd))
            if (child.nId == kStartButton)
                hView = GetParent(child.hWnd);
        return hView != nullptr;
    }, Left());
    if (hView == nullptr) {
        printf("probe: the window holds no table view\n");
        return 1;
    }
    // The game begins when the player presses Start; then the hand is dealt: a row of cards at the
    // bottom of the view, on the table's colours.
    BOOL bStarted = FALSE;
    HandGeometry hand;
    BOOL bSeen = WaitFor([&] {
        if (!bStarted)
            for (const ChildWindow& child : ListChildren(hView))
                if (child.nId == kStartButton && child.bVisible && child.bEnabled) {
                    printf("probe: Start pressed\n");
                    ClickWindow(child.hWnd);
                    bStarted = TRUE;
                }
        // The whole hand: at least twenty cards side by side.
        return FindHandRow(hView, 20, hand);
    }, Left());
    RECT rc = {};
    GetClientRect(hView, &rc);
    POINT pt = {0, 0};
    ClientToScreen(hView, &pt);
    Pixels pixels;
    int nChroma = 0;
    DWORD dwTable = 0;
    if (CaptureScreen({pt.x, pt.y, pt.x + rc.right, pt.y + rc.bottom}, pixels))
        dwTable = CommonestColour(pixels, 0, pixels.nHeight, &nChroma);
    printf("probe: table colour #%06lX (chroma %d); hand of %zu cards %s (row %d, step %d)\n", (unsigned long)dwTable,
           nChroma, hand.edges.size(), bSeen ? "seen" : "not seen", hand.nRow, hand.nStep);
    if (!bSeen || nChroma < 30) {
        printf("probe: the view does not show a coloured table with a hand of cards\n");
        return 1;
    }
    return 0;
}

int CommandReplay(const char* pszTitle)
{
    TopWindow window;
    HWND hView = nullptr;
    if (!WaitFor([&] {
            for (const TopWindow& top : FindTopWindows(pszTitle))
                for (const ChildWindow& child : ListChildren(top.hWnd))
                    if (child.nId == kPlayButton) {
                        window = top;
                        hView = GetParent(child.hWnd);
                        return true;
                    }
            return false;
        }, Left())) {
        printf("probe: no history viewer with \"%s\" in its title\n", pszTitle);
        return 1;
    }
    printf("probe: history viewer \"%s\"\n", window.strTitle.c_str());
    // Play starts the replay (the button hides); at the game's end it comes back and Next is off.
    BOOL bPressed = FALSE, bRunning = FALSE, bVisible = FALSE, bEnabled = FALSE;
    BOOL bEnded = WaitFor([&] {
        if (ConfirmBoxes(window))
            return false;
        if (!ChildState(hView, kPlayButton, &bVisible, &bEnabled))
            return false;
        if (!bPressed && bVisible && bEnabled) {
            printf("probe: Play pressed\n");
            ClickWindow(GetDlgItem(hView, kPlayButton));
            bPressed = TRUE;
            return false;
        }
        if (bPressed && !bVisible)
            bRunning = TRUE;
        BOOL bNextVisible = FALSE, bNextEnabled = TRUE;
        ChildState(hView, kNextButton, &bNextVisible, &bNextEnabled);
        return bRunning && bVisible && bEnabled && !bNextEnabled;
    }, Left());
    int nPanel = CountResultPanelPixels(hView);
    printf("probe: replay %s; %d pixels of the result panel\n", bEnded ? "ended" : "did not end", nPanel);
    if (!bEnded || nPanel < 20000) {
        printf("probe: the replay did not reach the result panel\n");
        return 1;
    }
    return 0;
}

// True when hWnd lies above hOther among the top-level windows.
BOOL LiesAbove(HWND hWnd, HWND hOther)
{
    for (HWND h = GetTopWindow(nullptr); h != nullptr; h = GetWindow(h, GW_HWNDNEXT)) {
        if (h == hWnd)
            return TRUE;
        if (h == hOther)
            return FALSE;
    }
    return FALSE;
}

// The history viewer's main window and its table view (the parent of the Play button).
BOOL FindViewer(const char* pszTitle, TopWindow& window, HWND& hView)
{
    for (const TopWindow& top : FindTopWindows(pszTitle))
        for (const ChildWindow& child : ListChildren(top.hWnd))
            if (child.nId == kPlayButton) {
                window = top;
                hView = GetParent(child.hWnd);
                return TRUE;
            }
    return FALSE;
}

int CommandPlay(const char* pszTitle)
{
    TopWindow window;
    HWND hView = nullptr;
    RECT rcPlay = {};
    std::string strBox;
    BOOL bReady = WaitFor([&] {
        if (!FindViewer(pszTitle, window, hView))
            return false;
        BOOL bVisible = FALSE, bEnabled = FALSE;
        if (!ChildState(hView, kPlayButton, &bVisible, &bEnabled) || !bVisible || !bEnabled)
            return false;
        // The box is up where the player sees it: over the viewer's window.
        BOOL bNotice = FALSE;
        for (const TopWindow& box : FindOtherWindows(window.dwProcessId, window.hWnd))
            for (const ChildWindow& child : ListChildren(box.hWnd))
                if (child.strText.find(kLoadedText) != std::string::npos && LiesAbove(box.hWnd, window.hWnd)) {
                    strBox = box.strTitle;
                    bNotice = TRUE;
                }
        return bNotice && GetWindowRect(GetDlgItem(hView, kPlayButton), &rcPlay) != FALSE;
    }, Left());
    if (!bReady) {
        printf("probe: no history viewer \"%s\" with Play ready and a box up over it\n", pszTitle);
        return 1;
    }
    printf("probe: box \"%s\" up; Play at %ld %ld\n", strBox.c_str(), (long)(rcPlay.left + rcPlay.right) / 2,
           (long)(rcPlay.top + rcPlay.bottom) / 2);
    return 0;
}

int CommandPlaying(const char* pszTitle)
{
    TopWindow window;
    HWND hView = nullptr;
    BOOL bRunning = WaitFor([&] {
        BOOL bVisible = TRUE, bEnabled = TRUE;
        return FindViewer(pszTitle, window, hView) && ChildState(hView, kPlayButton, &bVisible, &bEnabled) &&
               !bVisible;
    }, Left());
    if (!bRunning) {
        printf("probe: the replay of \"%s\" did not start\n", pszTitle);
        return 1;
    }
    printf("probe: the replay runs\n");
    return 0;
}

int CommandClose(const char* pszTitle)
{
    auto windows = FindTopWindows(pszTitle);
    if (windows.empty()) {
        printf("probe: no window with \"%s\" in its title to close\n", pszTitle);
        return 1;
    }
    for (const TopWindow& window : windows)
        PostMessageA(window.hWnd, WM_CLOSE, 0, 0);
    printf("probe: asked %zu window(s) to close\n", windows.size());
    fflush(stdout);
    // A question before leaving a game is answered with its OK button.
    BOOL bGone = WaitFor([&] {
        BOOL bAny = FALSE;
        for (const TopWindow& window : windows) {
            if (!IsWindow(window.hWnd))
                continue;
            bAny = TRUE;
            for (const TopWindow& other : FindOtherWindows(window.dwProcessId, window.hWnd))
                for (const ChildWindow& child : ListChildren(other.hWnd))
                    if ((child.nId == IDOK || child.nId == IDYES) && child.bVisible && child.bEnabled)
                        ClickWindow(child.hWnd);
        }
        return !bAny;
    }, Left());
    if (!bGone) {
        printf("probe: a window did not close\n");
        return 1;
    }
    printf("probe: %zu window(s) closed\n", windows.size());
    return 0;
}

int CommandLibraries(const char* pszTitle)
{
    TopWindow window;
    if (!WaitForWindow(pszTitle, -1, window))
        return 1;
    HANDLE hSnapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, window.dwProcessId);
    if (hSnapshot == INVALID_HANDLE_VALUE) {
        printf("probe: the libraries of process %lu cannot be listed (%lu)\n", (unsigned long)window.dwProcessId,
               (unsigned long)GetLastError());
        return 1;
    }
    MODULEENTRY32 entry = {};
    entry.dwSize = sizeof(entry);
    int nCount = 0;
    for (BOOL bMore = Module32First(hSnapshot, &entry); bMore; bMore = Module32Next(hSnapshot, &entry), ++nCount)
        printf("probe: library %s\n", entry.szModule);
    CloseHandle(hSnapshot);
    return nCount > 0 ? 0 : 1;
}

int CommandAnswer(const char* pszText)
{
    std::string strTitle;
    BOOL bAnswered = WaitFor([&] {
        for (const TopWindow& window : FindTopWindows("")) {
            std::vector<ChildWindow> children = ListChildren(window.hWnd);
            BOOL bHolds = FALSE;
            for (const ChildWindow& child : children)
                bHolds = bHolds || child.strText.find(pszText) != std::string::npos;
            if (!bHolds)
                continue;
            // The system box's OK or Yes, or the first button of the program's own box.
            for (const ChildWindow& child : children)
                if ((child.nId == IDOK || child.nId == IDYES || child.nId == kBoxFirstButton) && child.bVisible &&
                    child.bEnabled) {
                    strTitle = window.strTitle;
                    ClickWindow(child.hWnd);
                    return true;
                }
        }
        return false;
    }, Left());
    if (!bAnswered) {
        printf("probe: no box saying \"%s\"\n", pszText);
        return 1;
    }
    printf("probe: answered the box \"%s\"\n", strTitle.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4 && argc != 5) {
        fprintf(stderr, "usage: QuonProbe.exe window|table|replay|close|play|playing|libraries TITLE SECONDS [X], QuonProbe.exe answer TEXT SECONDS\n");
        return 2;
    }
    g_dwDeadline = GetTickCount() + (DWORD)atoi(argv[3]) * 1000;
    std::string strCommand = argv[1];
    int nResult = 2;
    if (strCommand == "window")
        nResult = CommandWindow(argv[2], argc == 5 ? atoi(argv[4]) : -1);
    else if (strCommand == "table")
        nResult = CommandTable(argv[2], argc == 5 ? atoi(argv[4]) : -1);
    else if (strCommand == "replay")
        nResult = CommandReplay(argv[2]);
    else if (strCommand == "close")
        nResult = CommandClose(argv[2]);
    else if (strCommand == "play")
        nResult = CommandPlay(argv[2]);
    else if (strCommand == "playing")
        nResult = CommandPlaying(argv[2]);
    else if (strCommand == "libraries")
        nResult = CommandLibraries(argv[2]);
    else if (strCommand == "answer")
        nResult = CommandAnswer(argv[2]);
    else
        fprintf(stderr, "probe: unknown command %s\n", argv[1]);
    // The last line says the check passed: a probe ended from outside (its prefix's server went
    // away) does not pass for one that succeeded.
    if (nResult == 0)
        printf("probe: passed\n");
    fflush(stdout);
    return nResult;
}
