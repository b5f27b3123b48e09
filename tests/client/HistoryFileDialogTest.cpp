// The history files' open-file dialog opens centred over the top-level window of its owner (the
// table view is a child of the frame), in the save folder, and a cancel gives no path.
#include "HistoryFileDialog.h"
#include "QuonGTest.h"
#include "TestPaths.h"

namespace {

RECT g_rcDialog;
int g_nSeen;

BOOL CALLBACK FindDialog(HWND hWnd, LPARAM)
{
    char szClass[16] = "";
    GetClassNameA(hWnd, szClass, sizeof(szClass));
    if (strcmp(szClass, "#32770") != 0 || !IsWindowVisible(hWnd))
        return TRUE;
    GetWindowRect(hWnd, &g_rcDialog);
    g_nSeen++;
    PostMessageA(hWnd, WM_COMMAND, IDCANCEL, 0);
    return FALSE;
}

void CALLBACK LookForDialog(HWND, UINT, UINT_PTR nId, DWORD)
{
    EnumThreadWindows(GetCurrentThreadId(), FindDialog, 0);
    if (g_nSeen > 0)
        KillTimer(nullptr, nId);
}

}  // namespace

TEST(HistoryFileDialog, OpensCentredOverTheOwnersFrame)
{
    HWND hFrame = CreateWindowExA(0, "STATIC", "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 60, 40, 700, 520, nullptr,
                                  nullptr, nullptr, nullptr);
    ASSERT_NE(hFrame, nullptr);
    HWND hView = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 300, 200, hFrame, nullptr, nullptr,
                                 nullptr);
    ASSERT_NE(hView, nullptr);
    g_nSeen = 0;
    UINT_PTR nTimer = SetTimer(nullptr, 0, 50, LookForDialog);
    CString strPath = ChooseHistoryFile(hView, quontest::ScratchFolder("history-dialog").c_str());
    KillTimer(nullptr, nTimer);
    EXPECT_TRUE(strPath.IsEmpty());
    ASSERT_EQ(g_nSeen, 1);
    RECT rcFrame;
    GetWindowRect(hFrame, &rcFrame);
    EXPECT_NEAR((g_rcDialog.left + g_rcDialog.right) / 2, (rcFrame.left + rcFrame.right) / 2, 1);
    EXPECT_NEAR((g_rcDialog.top + g_rcDialog.bottom) / 2, (rcFrame.top + rcFrame.bottom) / 2, 1);
    DestroyWindow(hFrame);
}
