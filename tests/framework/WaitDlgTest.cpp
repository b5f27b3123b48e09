// The wait windows: created on the first Show, text and Cancel button laid out, the cancelled flag,
// skinned and plain.
#include "WaitDlg.h"

#include <string>

#include "DialogTestTheme.h"
#include "QuonGTest.h"
#include "TestPaths.h"
#include "ThemePaths.h"

namespace {

// The text of a child control, at most 255 bytes of it; the buffer starts empty, so a missing
// control gives an empty string.
std::string ItemText(CWnd& wnd, int nId)
{
    char sz[256] = "";
    ::GetDlgItemTextA(wnd.m_hWnd, nId, sz, sizeof(sz));
    return sz;
}

// IsWindowVisible looks at the parents too, so a control counts as visible only while its window
// is shown.
BOOL ItemVisible(CWnd& wnd, int nId)
{
    return ::IsWindowVisible(::GetDlgItem(wnd.m_hWnd, nId));
}

TEST(WaitDlgTest, PlainWindowShowsTextAndCancelAndKeepsItUntilDestroyed)
{
    // The constructor shows the window at once when it is given a text; no call of Show is needed.
    CPlainWaitDlg dlg("正在连接服务器", nullptr, TRUE);
    ASSERT_NE(dlg.m_hWnd, nullptr);
    EXPECT_TRUE(dlg.IsWindowVisible());
    EXPECT_EQ(ItemText(dlg, IDC_QV_WAIT_TEXT), "正在连接服务器");
    EXPECT_TRUE(ItemVisible(dlg, IDC_QV_WAIT_CANCEL));
    EXPECT_TRUE(dlg.GetStyle() & WS_CAPTION);
    CRect rcText, rcClient;
    dlg.GetDlgItem(IDC_QV_WAIT_TEXT)->GetWindowRect(&rcText);
    dlg.ScreenToClient(&rcText);
    dlg.GetClientRect(&rcClient);
    // True when the client area is at least 32 wider than the text's right edge: with the edge at
    // 200, a width of 232 or more passes. The caption may make it wider, so equality is asked only
    // of the window without one.
    EXPECT_EQ(rcClient.Width(), std::max((int)rcText.right + 32, rcClient.Width()));

    // SendMessage returns after the handler has run, so the flag can be checked straight away.
    dlg.SendMessage(WM_COMMAND, IDC_QV_WAIT_CANCEL);
    EXPECT_TRUE(dlg.IsCancelled());
    EXPECT_TRUE(::IsWindow(dlg.m_hWnd));  // the owner destroys it

    HWND hWnd = dlg.m_hWnd;
    // A new Show clears the cancelled flag and lays the same window out again, now without button
    // and caption.
    ASSERT_TRUE(dlg.Show("请稍候", FALSE));
    EXPECT_EQ(dlg.m_hWnd, hWnd);  // the same window
    EXPECT_FALSE(dlg.IsCancelled());
    EXPECT_FALSE(ItemVisible(dlg, IDC_QV_WAIT_CANCEL));
    EXPECT_FALSE(dlg.GetStyle() & WS_CAPTION);
    dlg.GetDlgItem(IDC_QV_WAIT_TEXT)->GetWindowRect(&rcText);
    dlg.ScreenToClient(&rcText);
    dlg.GetClientRect(&rcClient);
    EXPECT_EQ(rcClient.Width(), rcText.right + 32);
}

TEST(WaitDlgTest, SkinnedWindowIsCreatedOnFirstShowAndCancelledByItsButtons)
{
    // The skin gives the Cancel button its picture, so it has to be in place before the window is
    // created.
    quontest::UseTestSkin("wait", {{"QVDLG_Wait", "IDCANCEL", "btn.bmp"}});

    // A null text makes the object only; the window comes with the first Show.
    CWaitDlg dlg(nullptr, nullptr);
    EXPECT_FALSE(dlg.IsCreated());
    EXPECT_EQ(dlg.m_hWnd, nullptr);
    ASSERT_TRUE(dlg.Show("请稍候", TRUE));
    EXPECT_TRUE(dlg.IsCreated());
    EXPECT_STREQ(dlg.GetSkinSection(), "QVDLG_Wait");
    EXPECT_TRUE(dlg.IsWindowVisible());
    EXPECT_EQ(ItemText(dlg, IDC_QV_WAIT_TEXT), "请稍候");
    EXPECT_TRUE(ItemVisible(dlg, IDC_QV_WAIT_CANCEL));
    CRect rcCancel;
    dlg.GetDlgItem(IDC_QV_WAIT_CANCEL)->GetWindowRect(&rcCancel);
    EXPECT_EQ(rcCancel.Size(), CSize(20, 12));  // the skin's picture
    // The skin's close command sets the same flag as the Cancel button does.
    dlg.SendMessage(WM_COMMAND, ID_QVDLG_CLOSE);
    EXPECT_TRUE(dlg.IsCancelled());
    EXPECT_TRUE(dlg.GetExStyle() & WS_EX_TOPMOST);
    ASSERT_TRUE(dlg.Show("again", FALSE));
    EXPECT_FALSE(ItemVisible(dlg, IDC_QV_WAIT_CANCEL));

    CWaitDlg noSkin(nullptr, nullptr, "Missing");  // no close button picture in its section: QVDLG's
    EXPECT_TRUE(noSkin.Show("x", FALSE));
}

}  // namespace
