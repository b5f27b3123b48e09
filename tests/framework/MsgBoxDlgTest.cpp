// The program's message boxes, skinned and plain, run modally and driven by posted messages: buttons
// and results by style, the default button, the count-down and the text measurement.
#include "MsgBoxDlg.h"

#include "Countdown.h"
#include "MessageOutput.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "DialogTestTheme.h"
#include "QuonGTest.h"
#include "SkinTestSupport.h"
#include "TestPaths.h"
#include "TestWindow.h"
#include "ThemePaths.h"

namespace {

// The count-downs' clock in these tests: each count-down tick (WM_TIMER 1) a box receives moves it on
// a second.
DWORD g_dwClock = 0;
DWORD TestClock() { return g_dwClock; }

// Posts the script once the box is initialised and records what the box set up.
template <class TBase>
class CScripted : public TBase
{
public:
    CScripted(LPCSTR pszText, UINT nStyle, int nSeconds) : TBase(nullptr, pszText, nStyle, nSeconds) {}
    std::vector<std::pair<UINT, WPARAM>> m_script;
    int m_nFocusId = 0;
    int m_nDefId = 0;
    std::string m_strCaption1;
    bool m_bIconStaticVisible = false;
    int m_nRowOffCentre = 0;  // first button's centre less the client area's, for a one-button box
    int m_nButtonBelowText = 0;  // first button's top less the text's bottom

    BOOL OnInitDialog() override
    {
        TBase::OnInitDialog();
        m_bIconStaticVisible = (::GetWindowLongA(::GetDlgItem(this->m_hWnd, IDC_QV_MSGBOX_ICON), GWL_STYLE) & WS_VISIBLE) != 0;
        m_nFocusId = ::GetDlgCtrlID(::GetFocus());
        DWORD dwDef = this->GetDefID();
        m_nDefId = HIWORD(dwDef) == DC_HASDEFID ? LOWORD(dwDef) : 0;
        char sz[64] = "";
        ::GetDlgItemTextA(this->m_hWnd, IDC_QV_MSGBOX_BUTTON1, sz, sizeof(sz));
        m_strCaption1 = sz;
        CRect rcClient, rcButton, rcText;
        this->GetClientRect(&rcClient);
        ::GetWindowRect(::GetDlgItem(this->m_hWnd, IDC_QV_MSGBOX_BUTTON1), &rcButton);
        ::GetWindowRect(::GetDlgItem(this->m_hWnd, IDC_QV_MSGBOX_TEXT), &rcText);
        this->ScreenToClient(&rcButton);
        this->ScreenToClient(&rcText);
        m_nRowOffCentre = rcButton.CenterPoint().x - rcClient.CenterPoint().x;
        m_nButtonBelowText = rcButton.top - rcText.bottom;
        for (const auto& step : m_script)
            ::PostMessageA(this->m_hWnd, step.first, step.second, 0);
        return FALSE;
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_TIMER && wParam == 1 && lParam == 0)
            g_dwClock += 1000;
        return TBase::WindowProc(message, wParam, lParam);
    }
};

// Count-downs read TestClock for the test's time.
class CTestClock
{
public:
    CTestClock() { SetCountdownClock(TestClock); }
    ~CTestClock() { SetCountdownClock(nullptr); }
};

class MsgBoxDlgTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        quontest::UseTestSkin("msgbox", {{"QVDLG_MsgBox", "IDOK", "btn.bmp"}});
    }
};

TEST_F(MsgBoxDlgTest, ButtonsAndDefaultsByStyle)
{
    const struct { UINT nStyle; int nCount; int nFirst, nLast; } styles[] = {
        {MB_OK, 1, IDOK, IDOK}, {MB_OKCANCEL, 2, IDOK, IDCANCEL}, {MB_ABORTRETRYIGNORE, 3, IDABORT, IDIGNORE},
        {MB_YESNOCANCEL, 3, IDYES, IDCANCEL}, {MB_YESNO, 2, IDYES, IDNO}, {MB_RETRYCANCEL, 2, IDRETRY, IDCANCEL},
    };
    for (const auto& s : styles)
    {
        MsgBoxButtons b = GetMsgBoxButtons(s.nStyle);
        EXPECT_EQ(b.nCount, s.nCount) << s.nStyle;
        EXPECT_EQ(b.nResults[0], s.nFirst) << s.nStyle;
        EXPECT_EQ(b.nResults[b.nCount - 1], s.nLast) << s.nStyle;
    }
    EXPECT_EQ(GetMsgBoxDefaultButton(MB_DEFBUTTON1, 2), 0);
    EXPECT_EQ(GetMsgBoxDefaultButton(MB_DEFBUTTON2, 2), 1);
    EXPECT_EQ(GetMsgBoxDefaultButton(MB_DEFBUTTON2, 1), -1);
    EXPECT_EQ(GetMsgBoxDefaultButton(MB_DEFBUTTON3, 2), -1);
    EXPECT_EQ(GetMsgBoxDefaultButton(MB_DEFBUTTON3, 3), 2);
    EXPECT_EQ(GetMsgBoxDefaultButton(MB_DEFBUTTON4, 3), -1);
}

TEST_F(MsgBoxDlgTest, TextLinesEndAtLineBreaksAndBackslashN)
{
    CTestCanvas canvas(10, 10);
    CSize one = MeasureMsgBoxText(canvas.DC(), "abc");
    EXPECT_EQ(MeasureMsgBoxText(canvas.DC(), "abc\\nabc").cy, 2 * one.cy);
    EXPECT_EQ(MeasureMsgBoxText(canvas.DC(), "abc\\nabc").cx, one.cx);
    EXPECT_EQ(MeasureMsgBoxText(canvas.DC(), "abc\r\nabc").cy, 2 * one.cy);
    EXPECT_EQ(MeasureMsgBoxText(canvas.DC(), "abc\n\rabc").cy, 2 * one.cy);
    EXPECT_EQ(MeasureMsgBoxText(canvas.DC(), "abc\n\nabc").cy, 3 * one.cy);  // an empty line is a blank
    EXPECT_GT(MeasureMsgBoxText(canvas.DC(), "abcabc\\nabc").cx, one.cx);
}

TEST_F(MsgBoxDlgTest, SkinnedBoxCountsDownToTheDefaultResult)
{
    CTestClock clock;
    CScripted<CMsgBoxDlg> box("删除这个文件吗？", MB_OKCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2, 3);
    for (int i = 0; i < 3; i++)
        box.m_script.push_back({WM_TIMER, 1});
    EXPECT_EQ(box.DoModal(), IDCANCEL);
    EXPECT_EQ(box.m_nFocusId, IDC_QV_MSGBOX_BUTTON2);
    EXPECT_EQ(box.m_nDefId, IDC_QV_MSGBOX_BUTTON2);
    EXPECT_EQ(box.m_strCaption1, "确定");
    EXPECT_EQ(box.GetSecondsLeft(), 0);
    // The icon is drawn by the box's paint; its static stays hidden so as not to paint over it.
    EXPECT_FALSE(box.m_bIconStaticVisible);
}

TEST_F(MsgBoxDlgTest, SkinnedBoxButtonsEndWithTheirResults)
{
    CTestClock clock;
    CScripted<CMsgBoxDlg> box("text", MB_YESNOCANCEL, 0);
    box.m_script.push_back({WM_COMMAND, MAKEWPARAM(IDC_QV_MSGBOX_BUTTON2, BN_CLICKED)});
    EXPECT_EQ(box.DoModal(), IDNO);
    EXPECT_EQ(box.GetButtonCount(), 3);

    // MB_DEFBUTTON3 on two buttons: button 1 focused, none default, time-out gives button 1's result.
    CScripted<CMsgBoxDlg> two("text", MB_YESNO | MB_DEFBUTTON3, 1);
    two.m_script.push_back({WM_TIMER, 1});
    EXPECT_EQ(two.DoModal(), IDYES);
    EXPECT_EQ(two.m_nFocusId, IDC_QV_MSGBOX_BUTTON1);
    EXPECT_NE(two.m_nDefId, IDC_QV_MSGBOX_BUTTON1);
    EXPECT_EQ(two.GetTimeoutResult(), IDYES);
}

// Real mouse clicks through the input queue (pressed and released) at the centre of a window.
// Clicks on the window's centre, or where the cursor is (hWnd null).
// dwTime: the clicks' time stamp (0: the moment they are sent).
void ClickOn(HWND hWnd, int nClicks, DWORD dwTime = 0)
{
    CRect rc;
    if (hWnd != nullptr) {
        ::GetWindowRect(hWnd, &rc);
        ::SetCursorPos(rc.CenterPoint().x, rc.CenterPoint().y);
    }
    for (int i = 0; i < nClicks; i++) {
        INPUT inputs[2] = {};
        inputs[0].type = inputs[1].type = INPUT_MOUSE;
        inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
        inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
        inputs[0].mi.time = inputs[1].mi.time = dwTime;
        ::SendInput(2, inputs, sizeof(INPUT));
    }
}

// Once shown, the box gets one real mouse click on one of its buttons.
class CClickedBox : public CMsgBoxDlg
{
public:
    static const UINT kClickMsg = WM_APP + 7;
    CClickedBox(UINT nStyle, int nSeconds, int nButtonId) : CMsgBoxDlg(nullptr, "继续吗？", nStyle, nSeconds), m_nButtonId(nButtonId)
    {
    }
    BOOL OnInitDialog() override
    {
        CMsgBoxDlg::OnInitDialog();
        PostMessage(kClickMsg);
        return FALSE;
    }

protected:
    LRESULT WindowProc(UINT nMessage, WPARAM wParam, LPARAM lParam) override
    {
        if (nMessage != kClickMsg)
            return CMsgBoxDlg::WindowProc(nMessage, wParam, lParam);
        ClickOn(::GetDlgItem(m_hWnd, m_nButtonId), 1);
        return 0;
    }

private:
    int m_nButtonId;
};

TEST_F(MsgBoxDlgTest, OneClickOnAButtonEndsTheBoxWithItsAnswer)
{
    // With the count-down running; the answers differ from the count-down's.
    struct Case
    {
        UINT nStyle;
        int nButtonId, nResult;
    } cases[] = {{MB_YESNOCANCEL | MB_DEFBUTTON2, IDC_QV_MSGBOX_BUTTON1, IDYES},
                 {MB_YESNO, IDC_QV_MSGBOX_BUTTON2, IDNO},
                 {MB_OKCANCEL, IDC_QV_MSGBOX_BUTTON2, IDCANCEL}};
    for (const Case& c : cases) {
        CClickedBox box(c.nStyle, 5, c.nButtonId);
        EXPECT_EQ(box.DoModal(), c.nResult) << c.nStyle;
        EXPECT_GT(box.GetSecondsLeft(), 0) << c.nStyle;
    }
}

// A window under the box that counts the presses it gets.
int g_nPressesUnder = 0;

LRESULT CALLBACK UnderProc(HWND hWnd, UINT nMessage, WPARAM wParam, LPARAM lParam)
{
    if (nMessage == WM_LBUTTONDOWN || nMessage == WM_LBUTTONDBLCLK)
        g_nPressesUnder++;
    return ::DefWindowProcA(hWnd, nMessage, wParam, lParam);
}

// While a box runs: the impatient player's two clicks on its first button.
CRect g_rcBox;
void CALLBACK DoubleClickTheBox(HWND, UINT, UINT_PTR nTimer, DWORD)
{
    ::KillTimer(nullptr, nTimer);
    ::GetWindowRect(::GetActiveWindow(), &g_rcBox);
    HWND hButton = ::GetDlgItem(::GetActiveWindow(), IDC_QV_MSGBOX_BUTTON1);
    // Both clicks stamped before the box can go: a click stamped in the tick it went counts as
    // made after it, and the box may well go within the tick the clicks were sent in.
    if (hButton != nullptr)
        ClickOn(hButton, 2, ::GetTickCount() - 1);
}

// The program's own loop for nRounds rounds: what is queued goes through the thread's message
// filter, then to its window.
void PumpAsTheProgram(CWinThread& thread, int nRounds)
{
    MSG msg;
    for (int i = 0; i < nRounds; i++) {
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (!thread.PreTranslateGuarded(&msg)) {
                ::TranslateMessage(&msg);
                ::DispatchMessageA(&msg);
            }
        }
        ::Sleep(5);
    }
}

TEST_F(MsgBoxDlgTest, ASecondClickOnAClosingBoxNeverReachesTheWindowUnderIt)
{
    // Without a window manager the box stays on screen a moment after its answer; a click made
    // meanwhile was meant for the box, not for the table under it.
    HWND hUnder = quontest::CreateTestWindow("QuonTestUnderTheBox", UnderProc, "", WS_POPUP | WS_VISIBLE,
                                             ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
    ASSERT_NE(hUnder, nullptr);
    for (BOOL bThemed : {TRUE, FALSE}) {
        SCOPED_TRACE(bThemed);
        theThemeSettings.bThemedBox = bThemed;
        g_nPressesUnder = 0;
        ::SetTimer(nullptr, 0, 50, DoubleClickTheBox);
        EXPECT_EQ(SkinMessageBox("保存成功", MB_OKCANCEL, 10), IDOK);
        CWinThread thread;
        PumpAsTheProgram(thread, 20);
        EXPECT_EQ(g_nPressesUnder, 0);
        // The player's next click, beside where the box stood, is taken; the first click after it
        // on the box's place too (it is no longer meant for the box).
        ASSERT_FALSE(g_rcBox.IsRectEmpty());
        ::SetCursorPos(g_rcBox.left - 5, g_rcBox.top - 5);
        ClickOn(nullptr, 1);
        PumpAsTheProgram(thread, 20);
        EXPECT_EQ(g_nPressesUnder, 1);
        ::SetCursorPos(g_rcBox.CenterPoint().x, g_rcBox.CenterPoint().y);
        ClickOn(nullptr, 1);
        PumpAsTheProgram(thread, 20);
        EXPECT_EQ(g_nPressesUnder, 2);
    }
    theThemeSettings.bThemedBox = FALSE;
    ::DestroyWindow(hUnder);
}

TEST_F(MsgBoxDlgTest, PlainBoxIgnoresEscapeAndEndsByButtonOrCountDown)
{
    CTestClock clock;
    CScripted<CPlainMsgBoxDlg> box("text\\nsecond line", MB_RETRYCANCEL, 0);
    box.m_script.push_back({WM_COMMAND, IDCANCEL});  // Escape: nothing
    box.m_script.push_back({WM_COMMAND, MAKEWPARAM(IDC_QV_MSGBOX_BUTTON1, BN_CLICKED)});
    EXPECT_EQ(box.DoModal(), IDRETRY);
    EXPECT_EQ(box.m_strCaption1, "重试");

    CScripted<CPlainMsgBoxDlg> timed("text", MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, 2);
    timed.m_script.push_back({WM_TIMER, 1});
    timed.m_script.push_back({WM_TIMER, 1});
    EXPECT_EQ(timed.DoModal(), IDIGNORE);
    EXPECT_EQ(timed.m_nDefId, IDC_QV_MSGBOX_BUTTON3);

    // The box fits its text: one button centred close under it.
    CScripted<CPlainMsgBoxDlg> one("服务器拒绝了连接，请稍后再试。", MB_OK, 0);
    one.m_script.push_back({WM_COMMAND, MAKEWPARAM(IDC_QV_MSGBOX_BUTTON1, BN_CLICKED)});
    EXPECT_EQ(one.DoModal(), IDOK);
    EXPECT_LE(std::abs(one.m_nRowOffCentre), 1);
    EXPECT_GE(one.m_nButtonBelowText, 0);
    EXPECT_LE(one.m_nButtonBelowText, 30);
}

// What the box on screen was, seen from a thread timer that fires inside its modal loop.
struct SeenBox
{
    int nSkinned = -1;
    std::string strText;
};
SeenBox g_seen;

BOOL CALLBACK FindBox(HWND hWnd, LPARAM)
{
    if (::GetDlgItem(hWnd, IDC_QV_MSGBOX_TEXT) == nullptr || !::IsWindowVisible(hWnd))
        return TRUE;
    CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
    g_seen.nSkinned = dynamic_cast<CMsgBoxDlg*>(pWnd) != nullptr ? 1 : dynamic_cast<CPlainMsgBoxDlg*>(pWnd) != nullptr ? 0 : 2;
    char sz[256] = "";
    ::GetDlgItemTextA(hWnd, IDC_QV_MSGBOX_TEXT, sz, sizeof(sz));
    g_seen.strText = sz;
    return FALSE;
}

void CALLBACK LookAtBox(HWND, UINT, UINT_PTR nId, DWORD)
{
    if (g_seen.nSkinned < 0)
        ::EnumThreadWindows(::GetCurrentThreadId(), FindBox, 0);
}

TEST_F(MsgBoxDlgTest, AppBoxesFollowTheThemeFlagAndCountDownToTheDefault)
{
    for (BOOL bThemed : {TRUE, FALSE}) {
        theThemeSettings.bThemedBox = bThemed;
        g_seen = SeenBox();
        UINT_PTR nTimer = ::SetTimer(nullptr, 0, 50, LookAtBox);
        DWORD dwStart = ::GetTickCount();
        // One second to count down; the default (button 2) ends the box.
        EXPECT_EQ(AppMessageBox("继续游戏吗？", MB_YESNO | MB_DEFBUTTON2, 1), IDNO);
        ::KillTimer(nullptr, nTimer);
        EXPECT_GE(::GetTickCount() - dwStart, 900u);
        EXPECT_EQ(g_seen.nSkinned, bThemed ? 1 : 0);
        EXPECT_EQ(g_seen.strText, "继续游戏吗？");
    }
    theThemeSettings.bThemedBox = FALSE;
}

TEST_F(MsgBoxDlgTest, ModelessBoxEndsByItsButtonAndHandsItsFieldsBack)
{
    CString strFields = "old";
    CMsgBoxDlg box(nullptr, "text", MB_OKCANCEL, 0, &strFields);
    ASSERT_TRUE(box.CreateModeless());
    EXPECT_TRUE(box.IsModeless());
    ASSERT_TRUE(::IsWindowVisible(box.m_hWnd));
    box.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_QV_MSGBOX_BUTTON2, BN_CLICKED), 0);
    EXPECT_EQ(box.GetSafeHwnd(), nullptr);
    EXPECT_EQ(box.GetResult(), IDCANCEL);
    EXPECT_EQ(strFields, "");

    CTestClock clock;
    CPlainMsgBoxDlg plain(nullptr, "text", MB_OK, 1);
    ASSERT_TRUE(plain.CreateModeless());
    g_dwClock += 1000;
    plain.SendMessage(WM_TIMER, 1, 0);
    EXPECT_EQ(plain.GetResult(), IDOK);
    EXPECT_FALSE(plain.GetSafeHwnd() != nullptr && plain.IsWindowVisible());
}

// True when hWnd lies above hOther among the top-level windows.
bool LiesAbove(HWND hWnd, HWND hOther)
{
    for (HWND h = ::GetTopWindow(nullptr); h != nullptr; h = ::GetWindow(h, GW_HWNDNEXT)) {
        if (h == hWnd)
            return true;
        if (h == hOther)
            return false;
    }
    return false;
}

// A notice put under its owner (as the system was seen to do at the program's start) is back over it at the next tick of its count-down, skinned or plain.
TEST_F(MsgBoxDlgTest, ANoticeUnderItsOwnerIsBackOverItAtTheNextTick)
{
    CTestClock clock;
    HWND hOwner = quontest::CreateTestWindow("MsgBoxTestOwner", DefWindowProcA, "owner", WS_POPUP | WS_VISIBLE, 300, 200);
    ASSERT_NE(hOwner, nullptr);
    CWnd* pOwner = CWnd::FromHandle(hOwner);
    CMsgBoxDlg skinned(pOwner, "文件加载成功", MB_OK, 10);
    CPlainMsgBoxDlg plain(pOwner, "文件加载成功", MB_OK, 10);
    for (CWnd* pBox : {static_cast<CWnd*>(&skinned), static_cast<CWnd*>(&plain)}) {
        BOOL bMade = pBox == &skinned ? skinned.CreateModeless() : plain.CreateModeless();
        ASSERT_TRUE(bMade);
        HWND hBox = pBox->m_hWnd;
        ASSERT_TRUE(LiesAbove(hBox, hOwner));
        // The system keeps an owned window over its owner when either moves: the notice is put under
        // it while owned by nothing.
        ::SetWindowLongPtrA(hBox, GWLP_HWNDPARENT, 0);
        ::SetWindowPos(hBox, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        ::SetWindowLongPtrA(hBox, GWLP_HWNDPARENT, (LONG_PTR)hOwner);
        ASSERT_EQ(::GetWindow(hBox, GW_OWNER), hOwner);
        ASSERT_TRUE(LiesAbove(hOwner, hBox));
        ::SendMessageA(hBox, WM_TIMER, 1, 0);
        EXPECT_TRUE(LiesAbove(hBox, hOwner));
        EXPECT_EQ(::GetForegroundWindow() == hBox, false);
        pBox->DestroyWindow();
    }
    ::DestroyWindow(hOwner);
}

TEST_F(MsgBoxDlgTest, ANoticeStaysUpWhileTheCallerGoesOnAndCountsTenSeconds)
{
    CTestClock clock;
    for (BOOL bThemed : {TRUE, FALSE}) {
        SCOPED_TRACE(bThemed);
        theThemeSettings.bThemedBox = bThemed;
        // No modal loop: the call is back at once with the box on screen.
        EXPECT_EQ(ShowNotice("您已进入托管状态", MB_ICONINFORMATION), IDOK);
        HWND hFirst = GetNoticeBox();
        ASSERT_NE(hFirst, nullptr);
        // A new notice takes the place of the one up.
        EXPECT_EQ(ShowNotice("出牌张数与首家不同", MB_OK), IDOK);
        HWND hBox = GetNoticeBox();
        ASSERT_NE(hBox, nullptr);
        EXPECT_FALSE(::IsWindow(hFirst) && ::IsWindowVisible(hFirst));
        // Ten seconds counted, 10 down to 1 (never 0 on screen); the tenth tick ends it.
        char sz[16] = "";
        ::GetDlgItemTextA(hBox, IDC_QV_MSGBOX_COUNTDOWN, sz, sizeof(sz));
        EXPECT_STREQ(sz, "10");
        for (int i = 0; i < 9; i++) {
            g_dwClock += 1000;
            ::SendMessageA(hBox, WM_TIMER, 1, 0);
        }
        ::GetDlgItemTextA(hBox, IDC_QV_MSGBOX_COUNTDOWN, sz, sizeof(sz));
        EXPECT_STREQ(sz, "1");
        EXPECT_EQ(GetNoticeBox(), hBox);
        g_dwClock += 1000;
        ::SendMessageA(hBox, WM_TIMER, 1, 0);
        EXPECT_EQ(GetNoticeBox(), nullptr);
        CloseNoticeBox();
    }
    theThemeSettings.bThemedBox = FALSE;
}

}  // namespace
