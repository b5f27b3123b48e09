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

}  // namespace
