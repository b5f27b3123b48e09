// QuonProbe: looks at a running Quon.exe from beside it (same prefix and display) for the
// end-to-end tests of the run script.
//
//   QuonProbe.exe table TITLE SECONDS   waits for a window whose title holds TITLE showing the
//                                       table: a coloured table and cards in the hand; prints what
//                                       it saw
//   QuonProbe.exe close TITLE SECONDS   asks every such window to close (confirming the exit
//                                       question when one comes) and waits until all are gone
//
// Exit code 0 when what was asked for happened, 1 when not (with a line saying what), 2 on bad use.
#include "WindowProbe.h"

#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <map>

using namespace e2e;

namespace {

// The table's Start button.
constexpr int kStartButton = 7012;

BOOL IsCardWhite(DWORD w)
{
    return ((w >> 16) & 0xFF) >= 235 && ((w >> 8) & 0xFF) >= 235 && (w & 0xFF) >= 235;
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

int CountWhite(const Pixels& pixels, int nTop, int nBottom)
{
    int nCount = 0;
    for (int y = nTop; y < nBottom; y++)
        for (int x = 0; x < pixels.nWidth; x++)
            nCount += IsCardWhite(pixels.At(x, y)) ? 1 : 0;
    return nCount;
}

int CommandTable(const char* pszTitle, DWORD dwMs)
{
    TopWindow window;
    if (!WaitFor([&] {
            auto found = FindTopWindows(pszTitle);
            if (found.empty())
                return false;
            window = found.front();
            return true;
        }, dwMs)) {
        printf("probe: no window with \"%s\" in its title\n", pszTitle);
        return 1;
    }
    printf("probe: window \"%s\" (%s) at %ld,%ld %ldx%ld\n", window.strTitle.c_str(), window.strClass.c_str(),
           (long)window.rc.left, (long)window.rc.top, (long)(window.rc.right - window.rc.left),
           (long)(window.rc.bottom - window.rc.top));
    // Cards in the hand: white card faces in the lower part of the window, on a coloured table.
    // The game begins when the player presses Start.
    int nWhite = 0, nChroma = 0;
    DWORD dwTable = 0;
    BOOL bStarted = FALSE;
    BOOL bSeen = WaitFor([&] {
        if (!bStarted)
            for (const ChildWindow& child : ListChildren(window.hWnd))
                if (child.nId == kStartButton && child.bVisible && child.bEnabled) {
                    printf("probe: Start pressed\n");
                    ClickWindow(child.hWnd);
                    bStarted = TRUE;
                }
        Pixels pixels;
        RECT rc = {};
        if (!IsWindow(window.hWnd) || !GetWindowRect(window.hWnd, &rc) || !CaptureScreen(rc, pixels))
            return false;
        dwTable = CommonestColour(pixels, pixels.nHeight / 5, pixels.nHeight * 3 / 5, &nChroma);
        nWhite = CountWhite(pixels, pixels.nHeight * 3 / 5, pixels.nHeight);
        return nChroma >= 30 && nWhite >= 4000;
    }, dwMs);
    printf("probe: table colour #%06lX (chroma %d), %d card-white pixels in the lower part\n",
           (unsigned long)dwTable, nChroma, nWhite);
    if (!bSeen) {
        printf("probe: the window does not show a coloured table with cards in the hand\n");
        return 1;
    }
    return 0;
}

int CommandClose(const char* pszTitle, DWORD dwMs)
{
    auto windows = FindTopWindows(pszTitle);
    if (windows.empty()) {
        printf("probe: no window with \"%s\" in its title to close\n", pszTitle);
        return 1;
    }
    for (const TopWindow& window : windows)
        PostMessageA(window.hWnd, WM_CLOSE, 0, 0);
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
    }, dwMs);
    if (!bGone) {
        printf("probe: a window did not close\n");
        return 1;
    }
    printf("probe: %zu window(s) closed\n", windows.size());
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        fprintf(stderr, "usage: QuonProbe.exe table|close TITLE SECONDS\n");
        return 2;
    }
    DWORD dwMs = (DWORD)atoi(argv[3]) * 1000;
    std::string strCommand = argv[1];
    int nResult = 2;
    if (strCommand == "table")
        nResult = CommandTable(argv[2], dwMs);
    else if (strCommand == "close")
        nResult = CommandClose(argv[2], dwMs);
    else
        fprintf(stderr, "probe: unknown command %s\n", argv[1]);
    fflush(stdout);
    return nResult;
}
