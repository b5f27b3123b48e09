/*
 * Hosts the chat control and a web browser strip side by side, and draws the background and the
 * thin frames around them. OnCreate makes the chat control and registers it with the application;
 * the first paint starts a timer whose tick creates the browser and loads the chat page. From then
 * on OnSize lays both out through the static rectangle functions, which share one test of whether
 * the strip fits. OnDestroy saves the member-list width and withdraws the registration. Typed
 * lines are passed on to the main frame.
 */
#include "ChatView.h"

#include <algorithm>
#include <climits>

#include "ChatLines.h"
#include "LogFile.h"
#include "MainFrame.h"
#include "QuonApp.h"

namespace {

// The system's web browser control.
const CLSID CLSID_WebBrowser = {0x8856F961, 0x340A, 0x11D0, {0xA9, 0x6B, 0x00, 0xC0, 0x4F, 0xD7, 0x05, 0xA2}};
const DISPID DISPID_NAVIGATE = 104;
const char kSettingsSection[] = "Settings";
const char kMemberWidthKey[] = "ChatMemberWidth";
const UINT_PTR kBrowserTimer = 1;

}  // namespace

IMPLEMENT_DYNCREATE(CChatView, CWnd)

BEGIN_MESSAGE_MAP(CChatView, CWnd)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_ERASEBKGND()
    ON_WM_DESTROY()
    ON_WM_PAINT()
    ON_WM_TIMER()
    ON_MESSAGE(WM_CHAT_SELF_LINE, OnChatSelf)
END_MESSAGE_MAP()

CChatView::CChatView() : m_bFrame(FALSE), m_nMemberWidth(DEFAULT_MEMBER_WIDTH), m_bBrowserAsked(FALSE) {}

CChatView::~CChatView() = default;

int CChatView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    // The profile value may be missing or out of range; the check below also keeps the cast to
    // short in OnSize from changing it.
    m_nMemberWidth = (int)theApp.GetProfileInt(kSettingsSection, kMemberWidthKey, DEFAULT_MEMBER_WIDTH);
    if (m_nMemberWidth <= 0 || m_nMemberWidth > SHRT_MAX)  // the control takes a 16-bit width
        m_nMemberWidth = DEFAULT_MEMBER_WIDTH;
    // Created empty, as OnSize gives it its place. Returning -1 on failure makes the creation of
    // the view itself fail.
    if (!m_chat.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, IDC_CHAT_CONTROL)) {
        theLog.WriteLine("[CChatView::OnCreate] create chat control failed");
        return -1;
    }
    m_chat.Reset();
    m_chat.ShowToolbar(FALSE);
    m_chat.RequestMembers();
    SetAppChatControl(&m_chat);
    return 0;
}

// The browser strip is created after the view's first paint (a timer comes after every pending
// paint): starting the system's browser would hold the window's first appearance back.
void CChatView::OnPaint()
{
    // Constructed even though nothing is drawn with it: CPaintDC validates the update region,
    // without which Windows would go on sending WM_PAINT.
    CPaintDC dc(this);
    if (!m_bBrowserAsked) {
        m_bBrowserAsked = TRUE;
        SetTimer(kBrowserTimer, 1, nullptr);
    }
}

void CChatView::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kBrowserTimer) {
        CWnd::OnTimer(nIDEvent);
        return;
    }
    // A window timer repeats until it is killed, and one tick is enough here.
    KillTimer(kBrowserTimer);
    CreateBrowser();
}

BOOL CChatView::CreateBrowser()
{
    if (m_browser.GetSafeHwnd() != nullptr)
        return TRUE;
    // Created without WS_VISIBLE; PlaceBrowser shows it only if the view is wide enough. If the
    // view has no size yet, the next OnSize places it.
    if (!m_browser.CreateControl(CLSID_WebBrowser, nullptr, WS_CHILD, CRect(0, 0, 0, 0), this, IDC_CHAT_BROWSER)) {
        theLog.WriteLine("[CChatView::CreateBrowser] create web browser failed");
        return FALSE;
    }
    CRect rc;
    GetClientRect(&rc);
    PlaceBrowser(rc.Width(), rc.Height());
    Navigate(theApp.m_strChatPage);
    return TRUE;
}

void CChatView::PlaceBrowser(int cx, int cy)
{
    if (m_browser.GetSafeHwnd() == nullptr || cx == 0 || cy == 0)
        return;
    CRect rcOld;
    m_browser.GetWindowRect(&rcOld);
    ScreenToClient(&rcOld);
    // The style bit is read rather than IsWindowVisible, which would also be false while a parent
    // window is hidden.
    BOOL bWasShown = (m_browser.GetStyle() & WS_VISIBLE) != 0;
    CRect rcNew = BrowserRect(cx, cy, m_bFrame);
    BOOL bShown = HasBrowserStrip(cx, m_bFrame);
    m_browser.MoveWindow(rcNew);
    m_browser.ShowWindow(bShown ? SW_SHOW : SW_HIDE);
    // The strip's frame is drawn by this view's background: repainted when it moved, came or went
    // (a strip that stays hidden leaves the view, the chat control and its lists as they were).
    if ((bWasShown || bShown) && (bWasShown != bShown || rcOld != rcNew))
        Invalidate();
}

void CChatView::Navigate(LPCSTR pszAddress)
{
    if (m_browser.GetSafeHwnd() == nullptr || pszAddress == nullptr || pszAddress[0] == '\0')
        return;
    try {
        // One string and four variants, matching the address and the four optional arguments of
        // Navigate, which are passed as empty variants.
        static const BYTE kParams[] = VTS_BSTR VTS_PVARIANT VTS_PVARIANT VTS_PVARIANT VTS_PVARIANT;
        COleVariant empty;
        m_browser.InvokeHelper(DISPID_NAVIGATE, DISPATCH_METHOD, VT_EMPTY, nullptr, kParams, pszAddress, &empty, &empty,
                               &empty, &empty);
    } catch (CException* e) {
        // A failed navigation is only logged, so the view works on without the page. MFC
        // exceptions caught by pointer are released with Delete.
        theLog.WriteLine("[CChatView::Navigate] navigate failed");
        e->Delete();
    }
}

BOOL CChatView::HasBrowserStrip(int cx, BOOL bFrame)
{
    int b = bFrame ? FRAME_MARGIN : 0;
    // Without the frame the strip appears from a width of 446 (446 - 246 = 200), with it from 454.
    return cx - 2 * b - CHAT_RIGHT_GAP >= MIN_CHAT_WIDTH;
}

CRect CChatView::ChatRect(int cx, int cy, BOOL bFrame)
{
    int b = bFrame ? FRAME_MARGIN : 0;
    // One pixel more than the margin leaves room for the black frame that OnEraseBkgnd draws just
    // outside each child.
    int e = b + 1;
    // Unframed at 800 wide, the chat is 800 - 246 = 554 wide; at 400 there is no strip and it gets
    // 398.
    int nWidth = HasBrowserStrip(cx, bFrame) ? cx - 2 * b - CHAT_RIGHT_GAP : cx - 2 * e;
    return CRect(CPoint(e, e), CSize(std::max(nWidth, 0), std::max(cy - 2 * e, 0)));
}

CRect CChatView::BrowserRect(int cx, int cy, BOOL bFrame)
{
    if (!HasBrowserStrip(cx, bFrame))
        return CRect(0, 0, 0, 0);
    int b = bFrame ? FRAME_MARGIN : 0;
    int e = b + 1;
    // The view's right edge clips the strip.
    int x = cx - 2 * b - BROWSER_STRIP;
    return CRect(CPoint(x, e), CSize(cx - x - e, std::max(cy - 2 * e, 0)));
}

void CChatView::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    // Sizes also arrive before the chat control exists, and as zero when the window is minimised;
    // neither may disturb the layout.
    if (m_chat.GetSafeHwnd() == nullptr || cx == 0 || cy == 0)
        return;
    m_chat.MoveWindow(ChatRect(cx, cy, m_bFrame));
    m_chat.SetMemberListWidth((short)m_nMemberWidth);
    PlaceBrowser(cx, cy);
}

BOOL CChatView::OnEraseBkgnd(CDC* pDC)
{
    CRect rcClient;
    GetClientRect(&rcClient);
    CRgn rgnFill;
    rgnFill.CreateRectRgnIndirect(&rcClient);
    CRect rcChat;
    if (m_chat.GetSafeHwnd() != nullptr) {
        m_chat.GetWindowRect(&rcChat);
        ScreenToClient(&rcChat);
        CRgn rgnChat;
        rgnChat.CreateRectRgnIndirect(&rcChat);
        // The chat control's area is left out of the fill, so that it does not flicker when the
        // background is erased.
        rgnFill.CombineRgn(&rgnFill, &rgnChat, RGN_DIFF);
    }
    CBrush brBack(BACK_COLOUR);
    pDC->FillRgn(&rgnFill, &brBack);
    CBrush brFrame(RGB(0, 0, 0));
    if (m_chat.GetSafeHwnd() != nullptr) {
        CRect rc(rcChat);
        rc.InflateRect(1, 1);
        pDC->FrameRect(&rc, &brFrame);
    }
    if (m_browser.GetSafeHwnd() != nullptr && m_browser.IsWindowVisible()) {
        CRect rc;
        m_browser.GetWindowRect(&rc);
        ScreenToClient(&rc);
        rc.InflateRect(1, 1);
        pDC->FrameRect(&rc, &brFrame);
    }
    return TRUE;
}

void CChatView::OnDestroy()
{
    KillTimer(kBrowserTimer);
    // WM_DESTROY reaches a parent before its children are destroyed, so the control can still be
    // asked for its width. A width of 0 or less keeps the earlier value.
    if (m_chat.GetSafeHwnd() != nullptr) {
        short nWidth = m_chat.GetMemberListWidth();
        if (nWidth > 0)
            m_nMemberWidth = nWidth;
        theApp.WriteProfileInt(kSettingsSection, kMemberWidthKey, m_nMemberWidth);
        // The control is a member of this view, so the shared pointer must not outlive it. It is
        // cleared only if it still points here.
        if (GetAppChatControl() == &m_chat)
            SetAppChatControl(nullptr);
    }
    CWnd::OnDestroy();
}

BOOL CChatView::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if ((short)LOWORD(wParam) == CQVChatEx::COMMAND_REFRESH_MEMBERS) {
        theApp.SendPlayerNamesToChat();
        return TRUE;
    }
    return CWnd::OnCommand(wParam, lParam);
}

LRESULT CChatView::OnChatSelf(WPARAM, LPARAM lParam)
{
    // lParam holds a pointer to the text, which has to stay valid until the handler returns.
    return SendTypedLine(reinterpret_cast<LPCSTR>(lParam));
}

LRESULT CChatView::SendTypedLine(LPCSTR pszText)
{
    CMainFrame* pFrame = theApp.GetMainFrame();
    if (pFrame == nullptr || pFrame->GetSafeHwnd() == nullptr || pszText == nullptr) {
        theLog.WriteLine("[CChatView::SendTypedLine] no main frame for a typed line");
        return 0;
    }
    return pFrame->OnChatCommand(0, pszText);
}
