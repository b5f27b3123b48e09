/*
 * Checks the message-box functions without putting a real box on screen. The fixture installs
 * RecordingRunner as the box runner; it copies each request into g_boxes and gives back a preset
 * answer and two preset text fields, and the tests then compare records and return values. The
 * runner is a plain function, so globals carry this data between it and the tests, and the fixture
 * resets them. Tests that need a main window call CreateMainFrame first, and TearDown takes the
 * window down again.
 */
#include <afxwin.h>

#include <stdlib.h>

#include <string>
#include <vector>

#include "MessageOutput.h"
#include "QuonGTest.h"
#include "ThemePaths.h"

namespace {

// What one request held when the runner saw it. The text is copied, with a null text stored as "",
// so the forms that take a string id compare equal to "". nCancelsSeenByChild is -1 when there is
// no main frame.
struct SeenBox
{
    std::string strText;
    UINT nStringId;
    UINT nType;
    UINT nHelpId;
    BOOL bExtraOption;
    BOOL bThemed;
    int nCancelsSeenByChild;
};
std::vector<SeenBox> g_boxes;
CString g_strField1, g_strField2;
int g_nAnswer = IDOK;

// A child that counts the WM_CANCELMODE it receives.
class CCountingChild : public CWnd
{
public:
    int m_nCancels = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_CANCELMODE)
            ++m_nCancels;
        return CWnd::WindowProc(message, wParam, lParam);
    }
};
CCountingChild* g_pChild = nullptr;

int RecordingRunner(SkinBoxRequest& request)
{
    // The box's own loop would deliver what was posted before it appeared.
    MSG msg;
    // A posted WM_CANCELMODE reaches the child only through this dispatch, so the count recorded
    // below has to be read after the loop.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
    g_boxes.push_back({request.pszText ? request.pszText : "", request.nStringId, request.nType, request.nHelpId,
                       request.bExtraOption, request.bThemed, g_pChild ? g_pChild->m_nCancels : -1});
    request.strField1 = g_strField1;
    request.strField2 = g_strField2;
    return g_nAnswer;
}

class MessageOutputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_boxes.clear();
        g_strField1.Empty();
        g_strField2.Empty();
        g_nAnswer = IDOK;
        SetMessageBoxRunner(RecordingRunner);
        // Makes m_thread the current thread object, so that the window CreateMainFrame stores in
        // its m_pMainWnd is the one MFC reports as the main window.
        AfxSetCurrentThread(&m_thread);
    }
    void TearDown() override
    {
        SetMessageBoxRunner(nullptr);
        if (m_pFrame != nullptr)
            m_pFrame->DestroyWindow();  // the frame deletes itself
        // The frame object is gone by now, so the pointer must not stay behind in the thread.
        m_thread.m_pMainWnd = nullptr;
        AfxSetCurrentThread(nullptr);
        g_pChild = nullptr;
        theThemeSettings.bThemedBox = FALSE;
    }

    // A main frame with a counting child and a status line (a static with the status-bar id).
    void CreateMainFrame()
    {
        // Has to come from the heap, because DestroyWindow in TearDown also frees the object.
        m_pFrame = new CFrameWnd;
        ASSERT_TRUE(m_pFrame->Create(nullptr, "main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 200, 100)));
        ASSERT_TRUE(m_child.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), m_pFrame, 5));
        ASSERT_TRUE(m_status.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 80, 200, 100), m_pFrame, AFX_IDW_STATUS_BAR));
        m_thread.m_pMainWnd = m_pFrame;
        // From here on the runner records a real count instead of -1.
        g_pChild = &m_child;
    }

    CWinThread m_thread;
    CFrameWnd* m_pFrame = nullptr;
    CCountingChild m_child;
    CStatic m_status;
};

TEST_F(MessageOutputTest, EveryFormReachesTheBoxWithItsStyleAndCountDown)
{
    theThemeSettings.bThemedBox = TRUE;
    // No plain OK box would give IDYES, so getting it back from each asking form shows that the
    // runner's answer is passed through. ShowNotice must still return IDOK.
    g_nAnswer = IDYES;
    EXPECT_EQ(IDYES, SkinMessageBox("a", MB_YESNO | MB_ICONQUESTION, 3));
    EXPECT_EQ(IDYES, SkinMessageBoxRes(29900, MB_OK, 0));
    EXPECT_EQ(IDYES, AppMessageBox("b", MB_OKCANCEL, 5));
    EXPECT_EQ(IDYES, AppMessageBoxRes(29901, MB_OK, 7));
    EXPECT_EQ(IDYES, MsgBox("c", MB_RETRYCANCEL));
    EXPECT_EQ(IDYES, MsgBoxRes(29902, MB_OK));
    // The top bit is not part of the box style: row "d" below expects it gone from nType, leaving
    // MB_YESNOCANCEL, and bExtraOption TRUE.
    EXPECT_EQ(IDYES, SkinMessageBoxEx("d", 0x80000000 | MB_YESNOCANCEL, 9, nullptr));
    // A notice never asks: its text with the OK button alone.
    EXPECT_EQ(IDOK, ShowNotice("e", MB_YESNO | MB_ICONINFORMATION));

    // Must stop the test on a mismatch, since the loop below runs to the size of g_boxes and a
    // ninth record would index past the table.
    ASSERT_EQ(8u, g_boxes.size());
    // A text form leaves the id 0 and an id form leaves the text empty. In row "e" MB_YESNO has
    // become MB_OK, which is 0, so just the icon bits remain.
    struct Expected { const char* text; UINT id; UINT type; UINT help; BOOL extra; };
    // An information box (OK alone) counts the notice time, whatever its caller named.
    const Expected expected[] = {
        {"a", 0, MB_YESNO | MB_ICONQUESTION, 3, FALSE}, {"", 29900, MB_OK, kNoticeSeconds, FALSE},
        {"b", 0, MB_OKCANCEL, 5, FALSE},                {"", 29901, MB_OK, kNoticeSeconds, FALSE},
        {"c", 0, MB_RETRYCANCEL, 0, FALSE},             {"", 29902, MB_OK, kNoticeSeconds, FALSE},
        {"d", 0, MB_YESNOCANCEL, 9, TRUE},              {"e", 0, MB_ICONINFORMATION, kNoticeSeconds, FALSE},
    };
    for (size_t i = 0; i < g_boxes.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(expected[i].text, g_boxes[i].strText);
        EXPECT_EQ(expected[i].id, g_boxes[i].nStringId);
        EXPECT_EQ(expected[i].type, g_boxes[i].nType);
        EXPECT_EQ(expected[i].help, g_boxes[i].nHelpId);
        EXPECT_EQ(expected[i].extra, g_boxes[i].bExtraOption);
        EXPECT_TRUE(g_boxes[i].bThemed);
    }
}

// The child's counter is not reset between boxes, so the records run 0, 1, 2, 3: the plain
// SkinMessageBox cancels nothing and each later form adds one. The count is taken inside the
// runner, which proves that the cancel arrives before the box and not after it.
TEST_F(MessageOutputTest, AppBoxesCancelTheModesOfTheMainWindowsChildrenFirst)
{
    CreateMainFrame();
    SkinMessageBox("plain", MB_OK, 0);
    AppMessageBox("app", MB_OK, 0);
    AppMessageBoxRes(1, MB_OK, 0);
    SkinMessageBoxEx("ex", MB_OK, 0, nullptr);
    ASSERT_EQ(4u, g_boxes.size());
    EXPECT_EQ(0, g_boxes[0].nCancelsSeenByChild);
    EXPECT_EQ(1, g_boxes[1].nCancelsSeenByChild);
    EXPECT_EQ(2, g_boxes[2].nCancelsSeenByChild);
    EXPECT_EQ(3, g_boxes[3].nCancelsSeenByChild);
}

TEST_F(MessageOutputTest, WithoutMainWindowTheBoxStillAppears)
{
    EXPECT_EQ(IDOK, AppMessageBox("x", MB_OK, 0));
    EXPECT_EQ(1u, g_boxes.size());
}

TEST_F(MessageOutputTest, ExtendedBoxHandsBackItsTwoTextFieldsJoinedOrNull)
{
    // A junk pointer that is never followed: finding null afterwards proves that the function
    // wrote the result itself when both fields were empty.
    char* psz = (char*)1;
    SkinMessageBoxEx("x", MB_OK, 0, &psz);
    EXPECT_EQ(nullptr, psz);

    g_strField1 = "ab";
    g_strField2 = "中文";
    SkinMessageBoxEx("x", MB_OK, 0, &psz);
    ASSERT_NE(nullptr, psz);
    EXPECT_STREQ("ab中文", psz);
    // The joined text belongs to the caller, who releases it with free.
    free(psz);

    g_strField1.Empty();
    SkinMessageBoxEx("x", MB_OK, 0, &psz);
    ASSERT_NE(nullptr, psz);
    EXPECT_STREQ("中文", psz);
    free(psz);
}

TEST_F(MessageOutputTest, StatusTextGoesToTheMainFramesStatusLine)
{
    SetStatusText("nobody");  // no main window: nothing happens
    CreateMainFrame();
    SetStatusText("就绪");
    CString strText;
    m_status.GetWindowText(strText);
    EXPECT_STREQ("就绪", strText);
}

TEST(ScreenFactsTest, NormalDisplayIsNotLowColour)
{
    // Needs a test display of ordinary colour depth. The sizes are compared with the live metrics,
    // so the screen's resolution does not matter.
    EXPECT_EQ(0, IsLowColorDisplay());
    EXPECT_EQ(GetSystemMetrics(SM_CXFULLSCREEN), GetFullScreenWidth());
    EXPECT_EQ(GetSystemMetrics(SM_CYFULLSCREEN), GetFullScreenHeight());
}

}  // namespace
