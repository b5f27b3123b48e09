// The history viewer's start: which command lines start a viewer, and a second viewer handing its
// file to the first by WM_COPYDATA.
#include <cstring>
#include <string>

#include "QuonApp.h"
#include "QuonGTest.h"
#include "TestWindow.h"

namespace {

std::wstring Widen(const char* psz)
{
    return std::wstring(psz, psz + strlen(psz));  // ASCII test lines
}

TEST(QuonAppLaunch, HistoryViewerByCommandLine)
{
    const char* const kLobby13 =
        "\"C:\\Quon\\Quon.exe\" 3 player01 nick enter 1234 room 127.0.0.1 8080 pass chat 77 column -5";
    const struct
    {
        const char* pszLine;
        BOOL bViewer;
    } cases[] = {
        {"\"C:\\Quon\\Quon.exe\"", TRUE},                                    // no launch record
        {"\"C:\\Quon\\Quon.exe\" \"D:\\games\\a.Quonh\"", TRUE},            // the shell's open
        {"\"C:\\Quon\\Quon.exe\" /shellOpen \"D:\\games\\a.Quonh\"", TRUE},  // the open verb
        {"\"C:\\Quon\\Quon.exe\" one two", TRUE},                            // two arguments
        {kLobby13, FALSE},                                                   // the lobby's table start
    };
    for (const auto& c : cases) {
        std::wstring line = Widen(c.pszLine);
        EXPECT_EQ(CQuonApp::IsHistoryCommandLine((LPCWSTR)line.c_str()), c.bViewer) << c.pszLine;
    }
}

// The running viewer's main window: takes the path a second viewer sends.
struct ViewerWindow
{
    static LRESULT CALLBACK Proc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
    {
        if (uMsg == WM_COPYDATA) {
            const COPYDATASTRUCT* pcds = (const COPYDATASTRUCT*)lParam;
            s_dwData = pcds->dwData;
            s_cbData = pcds->cbData;
            s_strPath.assign((const char*)pcds->lpData, strnlen((const char*)pcds->lpData, pcds->cbData));
            return TRUE;
        }
        return DefWindowProcA(hWnd, uMsg, wParam, lParam);
    }
    static ULONG_PTR s_dwData;
    static DWORD s_cbData;
    static std::string s_strPath;
};
ULONG_PTR ViewerWindow::s_dwData = 0;
DWORD ViewerWindow::s_cbData = 0;
std::string ViewerWindow::s_strPath;

TEST(QuonAppLaunch, SecondViewerHandsItsFileToTheFirstAndEnds)
{
    const char kProgram[] = "Z:\\tmp\\quon-launch-test\\Quon.exe";
    ASSERT_EQ(GlobalFindAtomA(kProgram), 0);

    // The first viewer takes the program's atom and goes on.
    ATOM atomFirst = 0;
    ASSERT_EQ(CQuonApp::HandOverHistoryPath(kProgram, "D:\\first.Quonh", &atomFirst), CQuonApp::VIEWER_FIRST);
    ASSERT_NE(atomFirst, 0);

    // A second one finds no window marked with the atom (as after a viewer that was killed): it
    // takes the atom over and goes on as the first.
    ATOM atomSecond = 0;
    EXPECT_EQ(CQuonApp::HandOverHistoryPath(kProgram, "D:\\second.Quonh", &atomSecond), CQuonApp::VIEWER_FIRST);
    EXPECT_EQ(atomSecond, atomFirst);
    EXPECT_EQ(ViewerWindow::s_cbData, 0u);
    GlobalDeleteAtom(atomSecond);

    HWND hViewer = quontest::CreateTestWindow("QuonViewerTestWnd", ViewerWindow::Proc, "viewer", WS_POPUP, 10, 10);
    ASSERT_NE(hViewer, nullptr);
    SetPropA(hViewer, kAppIdProperty, (HANDLE)(UINT_PTR)atomFirst);
    EXPECT_EQ(CQuonApp::FindViewerWindow(atomFirst), hViewer);

    // Now the second viewer hands its path over and ends; the atom stays the first one's.
    EXPECT_EQ(CQuonApp::HandOverHistoryPath(kProgram, "D:\\second.Quonh", &atomSecond), CQuonApp::VIEWER_HANDED_OVER);
    EXPECT_EQ(atomSecond, 0);
    EXPECT_EQ(ViewerWindow::s_dwData, COPYDATA_HISTORY_PATH);
    EXPECT_EQ(ViewerWindow::s_cbData, (DWORD)kHistoryPathSize);
    EXPECT_EQ(ViewerWindow::s_strPath, "D:\\second.Quonh");
    EXPECT_EQ(GlobalFindAtomA(kProgram), atomFirst);

    RemovePropA(hViewer, kAppIdProperty);
    DestroyWindow(hViewer);
    GlobalDeleteAtom(atomFirst);
}

// A viewer that ends while a second one hands it the path: its window takes the message and its
// thread goes before it answers (as when the viewer is killed in that moment).
struct EndingViewer
{
    static LRESULT CALLBACK Proc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
    {
        if (uMsg == WM_COPYDATA) {
            SetEvent(s_hArrived);
            WaitForSingleObject(s_hRelease, INFINITE);  // never set: the thread is ended here
            return TRUE;
        }
        return DefWindowProcA(hWnd, uMsg, wParam, lParam);
    }
    static DWORD WINAPI Thread(LPVOID)
    {
        s_hWnd = quontest::CreateTestWindow("QuonEndingViewerTestWnd", Proc, "viewer", WS_POPUP, 10, 10);
        if (s_hWnd != nullptr)
            SetPropA(s_hWnd, kAppIdProperty, (HANDLE)(UINT_PTR)s_atom);
        SetEvent(s_hReady);
        MSG msg;
        while (GetMessageA(&msg, nullptr, 0, 0) > 0)
            DispatchMessageA(&msg);
        return 0;
    }
    // Ends the window's thread once the path has reached it (or gives up after 30 s).
    static DWORD WINAPI Ender(LPVOID pThread)
    {
        if (WaitForSingleObject(s_hArrived, 30000) == WAIT_OBJECT_0)
            TerminateThread((HANDLE)pThread, 0);
        return 0;
    }
    static HWND s_hWnd;
    static ATOM s_atom;
    static HANDLE s_hReady, s_hArrived, s_hRelease;
};
HWND EndingViewer::s_hWnd = nullptr;
ATOM EndingViewer::s_atom = 0;
HANDLE EndingViewer::s_hReady = nullptr;
HANDLE EndingViewer::s_hArrived = nullptr;
HANDLE EndingViewer::s_hRelease = nullptr;

TEST(QuonAppLaunch, ViewerThatEndsWhileTakingTheFileLeavesItToTheSecond)
{
    static const char kProgram[] = "Z:\\tmp\\quon-launch-test\\ending\\Quon.exe";
    ASSERT_EQ(GlobalFindAtomA(kProgram), 0);
    ATOM atomFirst = 0;
    ASSERT_EQ(CQuonApp::HandOverHistoryPath(kProgram, "D:\\first.Quonh", &atomFirst), CQuonApp::VIEWER_FIRST);
    EndingViewer::s_atom = atomFirst;
    EndingViewer::s_hReady = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    EndingViewer::s_hArrived = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    EndingViewer::s_hRelease = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE hThread = CreateThread(nullptr, 0, EndingViewer::Thread, nullptr, 0, nullptr);
    ASSERT_NE(hThread, nullptr);
    ASSERT_EQ(WaitForSingleObject(EndingViewer::s_hReady, 30000), WAIT_OBJECT_0);
    ASSERT_NE(EndingViewer::s_hWnd, nullptr);
    HANDLE hEnder = CreateThread(nullptr, 0, EndingViewer::Ender, hThread, 0, nullptr);
    ASSERT_NE(hEnder, nullptr);

    // The path never reaches a viewer that stays: the second start neither waits for it without end
    // nor ends; it shows the file itself, as the first viewer now, with the program's atom.
    struct HandOver
    {
        const char* pszProgram;
        ATOM atom;
        int nResult;
        static DWORD WINAPI Run(LPVOID p)
        {
            HandOver* pHandOver = (HandOver*)p;
            pHandOver->nResult = CQuonApp::HandOverHistoryPath(pHandOver->pszProgram, "D:\\second.Quonh",
                                                               &pHandOver->atom);
            return 0;
        }
    };
    static HandOver handOver = {kProgram, 0, -1};  // static: a start that stalls outlives the test
    HANDLE hHandOver = CreateThread(nullptr, 0, HandOver::Run, &handOver, 0, nullptr);
    ASSERT_NE(hHandOver, nullptr);
    ASSERT_EQ(WaitForSingleObject(hHandOver, 3 * CQuonApp::kHandOverTimeoutMs), WAIT_OBJECT_0)
        << "the second start waits for a viewer that ended";
    CloseHandle(hHandOver);
    ATOM atomSecond = handOver.atom;
    EXPECT_EQ(handOver.nResult, CQuonApp::VIEWER_FIRST);
    EXPECT_EQ(atomSecond, atomFirst);
    EXPECT_EQ(WaitForSingleObject(EndingViewer::s_hArrived, 0), WAIT_OBJECT_0) << "the path did not reach the window";

    EXPECT_EQ(WaitForSingleObject(hEnder, 30000), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(hThread, 30000), WAIT_OBJECT_0);
    for (HANDLE h : {hEnder, hThread, EndingViewer::s_hReady, EndingViewer::s_hArrived, EndingViewer::s_hRelease})
        CloseHandle(h);
    if (atomSecond != 0)
        GlobalDeleteAtom(atomSecond);
    GlobalDeleteAtom(atomFirst);
    EXPECT_EQ(GlobalFindAtomA(kProgram), 0);
}

}  // namespace
