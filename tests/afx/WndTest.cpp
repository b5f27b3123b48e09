// Windows of the framework on real (null-driver) windows: message maps, reflection, the handle
// map, subclassing, creation and destruction order, the message loop and exceptions in handlers.
#include <afxdlgs.h>
#include <afxwin.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "AfxWndTestRes.h"
#include "QuonGTest.h"

namespace {

// Filled by CaptureLog() while that function is the framework's log hook; the test clears it
// before use.
std::vector<std::string> g_log;

void CaptureLog(LPCSTR pszLine)
{
    g_log.push_back(pszLine);
}

// Dispatches what is queued, then sleeps briefly, until the time is up. The body runs at least
// once, even for 0 milliseconds, and the unsigned tick difference stays right when the tick count
// wraps.
void Pump(DWORD dwMilliseconds = 50)
{
    DWORD dwStart = GetTickCount();
    MSG msg;
    do {
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        Sleep(1);
    } while (GetTickCount() - dwStart < dwMilliseconds);
}

const UINT WM_TEST_PLAIN = WM_APP + 10;
// The number is assigned by the system at run time, so the message map refers to this variable and
// not to a constant.
const UINT g_nRegistered = RegisterWindowMessageA("QuonAfxTestRegistered");

// IDC_FIRST to IDC_LAST is an inclusive range of ten identifiers; the command identifiers lie
// outside it so that the range handler cannot take them.
enum { IDC_CHILD = 100, IDC_FIRST = 200, IDC_LAST = 209, ID_CMD_ONE = 300, ID_CMD_TWO = 301 };

// A control that handles its own clicks and notifications when asked to (reflection).
class CReflectingButton : public CWnd
{
public:
    // Returned by the click handler: TRUE ends the routing at the control, FALSE lets the parent's
    // handler run as well.
    BOOL m_bEatClicks = FALSE;
    int m_nReflectedClicks = 0;
    int m_nReflectedNotifies = 0;
    int m_nDrawn = 0;

protected:
    BOOL OnReflectedClick()
    {
        m_nReflectedClicks++;
        return m_bEatClicks;
    }
    // The result 77 differs from the parent's 5, so the return value of SendMessage shows who
    // answered.
    void OnReflectedNotify(NMHDR*, LRESULT* pResult)
    {
        m_nReflectedNotifies++;
        *pResult = 77;
    }
    // Counts the request and paints nothing; the test just needs to know that the reflected
    // message arrived.
    void DrawItem(LPDRAWITEMSTRUCT)
    {
        m_nDrawn++;
    }
    DECLARE_MESSAGE_MAP()
};

// The _EX entry lets its handler decide whether the parent also sees the click. The plain notify
// entry counts as handled, so the parent's map is not asked.
BEGIN_MESSAGE_MAP(CReflectingButton, CWnd)
    ON_CONTROL_REFLECT_EX(BN_CLICKED, OnReflectedClick)
    ON_NOTIFY_REFLECT(NM_CLICK, OnReflectedNotify)
    ON_WM_DRAWITEM_REFLECT()
END_MESSAGE_MAP()

class CTestWnd : public CWnd
{
public:
    std::vector<std::string> m_events;
    int m_nLastRangeId = 0;
    UINT_PTR m_nTimer = 0;
    // Client size from the last WM_SIZE, not the outer size of the window.
    CSize m_size;
    LRESULT m_nNotifyResult = 0;
    // Makes OnPlain() and OnRegistered() throw, for the exception test.
    BOOL m_bThrow = FALSE;

protected:
    int OnCreate(LPCREATESTRUCTA lpcs)
    {
        m_events.push_back("create");
        return CWnd::OnCreate(lpcs);
    }
    void OnDestroy()
    {
        m_events.push_back("destroy");
        CWnd::OnDestroy();
    }
    void OnSize(UINT nType, int cx, int cy)
    {
        m_size = CSize(cx, cy);
        CWnd::OnSize(nType, cx, cy);
    }
    void OnTimer(UINT_PTR nIDEvent)
    {
        m_nTimer = nIDEvent;
        // Stops the timer at its first tick, so the handler runs once even if the test keeps
        // pumping.
        KillTimer(nIDEvent);
    }
    void OnCommandOne() { m_events.push_back("one"); }
    void OnRange(UINT nID) { m_nLastRangeId = (int)nID; }
    void OnChildClicked() { m_events.push_back("child-clicked"); }
    void OnChildNotify(NMHDR* pNMHDR, LRESULT* pResult)
    {
        m_events.push_back("child-notify");
        *pResult = 5;
    }
    // Throws a standard C++ exception, whereas OnRegistered() throws a framework one, so both
    // kinds are tried at the window procedure.
    LRESULT OnPlain(WPARAM wParam, LPARAM lParam)
    {
        if (m_bThrow)
            throw std::runtime_error("handler failed");
        return (LRESULT)(wParam + lParam);
    }
    LRESULT OnRegistered(WPARAM wParam, LPARAM)
    {
        if (m_bThrow)
            AfxThrowResourceException();
        return (LRESULT)wParam * 2;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTestWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_SIZE()
    ON_WM_TIMER()
    ON_COMMAND(ID_CMD_ONE, OnCommandOne)
    ON_COMMAND_RANGE(IDC_FIRST, IDC_LAST, OnRange)
    ON_BN_CLICKED(IDC_CHILD, OnChildClicked)
    ON_NOTIFY(NM_CLICK, IDC_CHILD, OnChildNotify)
    ON_MESSAGE(WM_TEST_PLAIN, OnPlain)
    ON_REGISTERED_MESSAGE(g_nRegistered, OnRegistered)
END_MESSAGE_MAP()

BOOL CreateTopLevel(CWnd& wnd, int cx = 200, int cy = 120)
{
    // The window is created hidden, with no parent, and cx and cy are its outer size. The result
    // is FALSE when creation fails.
    return wnd.CreateEx(0, AfxRegisterWndClass(CS_DBLCLKS), "test", WS_OVERLAPPEDWINDOW, 0, 0, cx, cy, nullptr, nullptr);
}

// Builds the header of a WM_NOTIFY by hand. The caller passes the address of its own copy, which
// must live until SendMessage returns.
NMHDR MakeNotify(HWND hWndFrom, UINT_PTR nID, UINT nCode)
{
    NMHDR hdr = {};
    hdr.hwndFrom = hWndFrom;
    hdr.idFrom = nID;
    hdr.code = nCode;
    return hdr;
}

}  // namespace

TEST(CWndTest, MessageMapDispatch)
{
    CTestWnd wnd;
    ASSERT_TRUE(CreateTopLevel(wnd));
    // WM_CREATE must reach the object's handler while CreateEx() is still running, so the event is
    // there as soon as it returns.
    EXPECT_EQ(wnd.m_events, (std::vector<std::string>{"create"}));
    EXPECT_EQ(CWnd::FromHandlePermanent(wnd.m_hWnd), &wnd);

    wnd.MoveWindow(0, 0, 300, 200);
    CRect rcClient;
    wnd.GetClientRect(&rcClient);
    // MoveWindow() sends WM_SIZE before it returns, so no pumping is needed. The 300 by 200
    // includes the frame, hence the comparison with the client rectangle.
    EXPECT_EQ(wnd.m_size, rcClient.Size());

    wnd.SendMessage(WM_COMMAND, MAKEWPARAM(ID_CMD_ONE, 0), 0);
    wnd.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FIRST + 4, 0), 0);
    EXPECT_EQ(wnd.m_nLastRangeId, IDC_FIRST + 4);
    // 210 is one past the inclusive range, so no entry matches and the recorded 204 stays.
    EXPECT_EQ(wnd.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_LAST + 1, 0), 0), 0);  // nobody's
    EXPECT_EQ(wnd.m_nLastRangeId, IDC_FIRST + 4);

    EXPECT_EQ(wnd.SendMessage(WM_TEST_PLAIN, 40, 2), 42);
    // The handler doubles wParam: 21 * 2 = 42.
    EXPECT_EQ(wnd.SendMessage(g_nRegistered, 21, 0), 42);

    // Timer messages come through the queue, so the loop below pumps until the handler stores the
    // identifier 9, for five seconds at most.
    ASSERT_NE(wnd.SetTimer(9, 10), 0u);
    DWORD dwStart = GetTickCount();
    while (wnd.m_nTimer == 0 && GetTickCount() - dwStart < 5000)
        Pump(10);
    EXPECT_EQ(wnd.m_nTimer, 9u);

    wnd.DestroyWindow();
    EXPECT_EQ(wnd.m_hWnd, nullptr);
    // The range command, the size change and the timer add no entries, so exactly three events
    // remain.
    EXPECT_EQ(wnd.m_events, (std::vector<std::string>{"create", "one", "destroy"}));
}

TEST(CWndTest, NotificationsAreReflectedToTheControlFirst)
{
    CTestWnd parent;
    ASSERT_TRUE(CreateTopLevel(parent));
    CReflectingButton child;
    // The parent is a CTestWnd that maps the same control identifier, so either object could
    // handle the messages sent below.
    ASSERT_TRUE(child.Create("BUTTON", "child", WS_VISIBLE | BS_OWNERDRAW, CRect(0, 0, 50, 20), &parent, IDC_CHILD));
    EXPECT_EQ(CWnd::FromHandlePermanent(child.m_hWnd), &child);
    EXPECT_EQ(child.GetDlgCtrlID(), IDC_CHILD);

    // The control sees the click first; it lets the parent see it too.
    parent.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CHILD, BN_CLICKED), (LPARAM)child.m_hWnd);
    // m_bEatClicks is still FALSE, so the control counts the click and the parent logs it too.
    EXPECT_EQ(child.m_nReflectedClicks, 1);
    EXPECT_EQ(parent.m_events.back(), "child-clicked");
    // Now it keeps it.
    child.m_bEatClicks = TRUE;
    // The number of events is kept because the last entry is already "child-clicked" and could not
    // show a second one.
    size_t nEvents = parent.m_events.size();
    parent.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CHILD, BN_CLICKED), (LPARAM)child.m_hWnd);
    EXPECT_EQ(child.m_nReflectedClicks, 2);
    EXPECT_EQ(parent.m_events.size(), nEvents);

    // A notification the control reflects does not reach the parent's map.
    NMHDR hdr = MakeNotify(child.m_hWnd, IDC_CHILD, NM_CLICK);
    // The answer 77 is the control's own, carried back through the parent's window procedure.
    EXPECT_EQ(parent.SendMessage(WM_NOTIFY, IDC_CHILD, (LPARAM)&hdr), 77);
    EXPECT_EQ(child.m_nReflectedNotifies, 1);
    // One from a window without an object goes to the parent's ON_NOTIFY.
    HWND hPlain = CreateWindowA("STATIC", "", WS_CHILD, 0, 0, 10, 10, parent.m_hWnd, (HMENU)IDC_CHILD, nullptr, nullptr);
    // Same identifier and code as before; the one difference is that hPlain has no permanent
    // object to reflect to, so the parent's entry answers with 5.
    NMHDR hdrPlain = MakeNotify(hPlain, IDC_CHILD, NM_CLICK);
    EXPECT_EQ(parent.SendMessage(WM_NOTIFY, IDC_CHILD, (LPARAM)&hdrPlain), 5);
    EXPECT_EQ(parent.m_events.back(), "child-notify");

    // The owner-drawn button is painted by itself (WM_DRAWITEM reflected).
    parent.ShowWindow(SW_SHOW);
    child.Invalidate();
    // Paints at once instead of waiting for a message loop. The button then sends WM_DRAWITEM to
    // its parent, which hands it back to the control.
    child.UpdateWindow();
    EXPECT_GE(child.m_nDrawn, 1);
    DestroyWindow(hPlain);
    parent.DestroyWindow();
    EXPECT_EQ(child.m_hWnd, nullptr);  // destroyed with its parent, object detached
}

namespace {

class CScrollChild : public CScrollBar
{
public:
    // Scroll codes in order of arrival; a message reflected twice would show up as a second entry.
    std::vector<UINT> m_codes;

protected:
    void HScroll(UINT nSBCode, UINT) { m_codes.push_back(nSBCode); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CScrollChild, CScrollBar)
    ON_WM_HSCROLL_REFLECT()
END_MESSAGE_MAP()

class CScrollParent : public CWnd
{
public:
    int m_nSeen = 0;

protected:
    // This handler replaces the default handling of WM_HSCROLL, so it passes the current message
    // on to the scroll bar itself.
    void OnHScroll(UINT, UINT, CScrollBar* pScrollBar)
    {
        m_nSeen++;
        ((CWnd*)pScrollBar)->SendChildNotifyLastMsg();
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CScrollParent, CWnd)
    ON_WM_HSCROLL()
END_MESSAGE_MAP()

}  // namespace

TEST(CWndTest, ScrollMessagesReachTheScrollBarWithOrWithoutTheParentsHandler)
{
    // A plain CWnd has no scroll handler, so the framework's default handling must do the
    // reflecting.
    CWnd plainParent;
    ASSERT_TRUE(CreateTopLevel(plainParent));
    CScrollChild bar;
    ASSERT_TRUE(bar.Create(WS_CHILD | SBS_HORZ, CRect(0, 0, 100, 15), &plainParent, 3));
    // The bar's handle in lParam marks the message as coming from a control and not from the
    // window's own scroll bar.
    plainParent.SendMessage(WM_HSCROLL, MAKEWPARAM(SB_LINERIGHT, 0), (LPARAM)bar.m_hWnd);
    EXPECT_EQ(bar.m_codes, (std::vector<UINT>{SB_LINERIGHT}));
    bar.DestroyWindow();
    plainParent.DestroyWindow();

    CScrollParent parent;
    ASSERT_TRUE(CreateTopLevel(parent));
    CScrollChild bar2;
    ASSERT_TRUE(bar2.Create(WS_CHILD | SBS_HORZ, CRect(0, 0, 100, 15), &parent, 3));
    parent.SendMessage(WM_HSCROLL, MAKEWPARAM(SB_PAGELEFT, 0), (LPARAM)bar2.m_hWnd);
    EXPECT_EQ(parent.m_nSeen, 1);
    // One code, not two: the parent's handler and the framework must not both deliver the message.
    EXPECT_EQ(bar2.m_codes, (std::vector<UINT>{SB_PAGELEFT}));
    parent.DestroyWindow();
}

namespace {

// A window with one tool: the square (0, 0, 50, 50), text by call-back.
class CTipWnd : public CWnd
{
public:
    int m_nAsked = 0;
    INT_PTR OnToolHitTest(CPoint point, TOOLINFOA* pTI) const override
    {
        CRect rcTool(0, 0, 50, 50);
        // PtInRect() leaves out the right and bottom edges, so x or y of 50 is already off the
        // tool and the base class decides.
        if (!rcTool.PtInRect(point))
            return CWnd::OnToolHitTest(point, pTI);
        pTI->cbSize = 44;  // what older code writes; the framework gives the control the full size
        pTI->hwnd = m_hWnd;
        pTI->uId = 5;
        pTI->rect = rcTool;
        // Makes the control ask for the text with TTN_NEEDTEXT, which arrives in OnNeedText().
        pTI->lpszText = LPSTR_TEXTCALLBACKA;
        return 5;
    }

protected:
    // Returning FALSE for another tool lets the search for a handler continue; TRUE ends it with
    // the text filled in.
    BOOL OnNeedText(UINT nID, NMHDR* pNMHDR, LRESULT* pResult)
    {
        // idFrom carries the uId set in OnToolHitTest().
        if (pNMHDR->idFrom != 5)
            return FALSE;
        m_nAsked++;
        auto* pInfo = reinterpret_cast<NMTTDISPINFOA*>(pNMHDR);
        // Copies at most one byte less than the array holds and always ends the text with a zero.
        lstrcpynA(pInfo->szText, "提示五", sizeof(pInfo->szText));
        *pResult = 0;
        return TRUE;
    }
    DECLARE_MESSAGE_MAP()
};

// The range takes in every 16-bit identifier, and the handler itself picks out tool 5.
BEGIN_MESSAGE_MAP(CTipWnd, CWnd)
    ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTA, 0, 0xFFFF, OnNeedText)
END_MESSAGE_MAP()

MSG MouseMoveAt(CWnd& wnd, int x, int y)
{
    // Builds the message without posting it. lParam holds client coordinates, while pt must be in
    // screen coordinates as in a message taken from the queue, hence the conversion.
    MSG msg = {};
    msg.hwnd = wnd.m_hWnd;
    msg.message = WM_MOUSEMOVE;
    msg.lParam = MAKELPARAM(x, y);
    msg.pt.x = x;
    msg.pt.y = y;
    ::ClientToScreen(wnd.m_hWnd, &msg.pt);
    return msg;
}

}  // namespace

TEST(CWndTest, ToolTipsFollowTheToolHitTest)
{
    CTipWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0), "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 150, nullptr, nullptr));
    // The return value is the former state: FALSE now, and TRUE when tool tips are switched off at
    // the end.
    EXPECT_FALSE(wnd.EnableToolTips(TRUE));

    MSG msg = MouseMoveAt(wnd, 10, 10);
    // The mouse move is only observed: the hit test at (10, 10) adds the tool, and FALSE lets the
    // message go on to be dispatched.
    EXPECT_FALSE(wnd.PreTranslateMessage(&msg));
    HWND hWndTip = CWnd::GetThreadToolTip();
    ASSERT_NE(hWndTip, nullptr);
    EXPECT_EQ(SendMessageA(hWndTip, TTM_GETTOOLCOUNT, 0, 0), 1);
    // The control finds a tool by window and identifier together, so both must equal what
    // OnToolHitTest() stored.
    TTTOOLINFOA ti = {};
    ti.cbSize = sizeof(ti);
    ti.hwnd = wnd.m_hWnd;
    ti.uId = 5;
    char szText[80] = {};
    // Receives the text; its size goes along in wParam of the message below.
    ti.lpszText = szText;
    SendMessageA(hWndTip, TTM_GETTEXTA, sizeof(szText), (LPARAM)&ti);
    EXPECT_STREQ(szText, "提示五");
    EXPECT_GE(wnd.m_nAsked, 1);

    // Off the tool: the tool goes.
    msg = MouseMoveAt(wnd, 120, 100);
    // (120, 100) lies outside the 50 by 50 square, so the hit test finds nothing and the tool is
    // removed from the control.
    wnd.PreTranslateMessage(&msg);
    EXPECT_EQ(SendMessageA(hWndTip, TTM_GETTOOLCOUNT, 0, 0), 0);
    EXPECT_TRUE(wnd.EnableToolTips(FALSE));
    wnd.DestroyWindow();
}

TEST(CWndTest, SubclassAndUnsubclassAnExistingWindow)
{
    HWND hEdit = CreateWindowA("EDIT", "text", WS_OVERLAPPED, 0, 0, 100, 30, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(hEdit, nullptr);
    // Kept to check that unsubclassing puts back exactly this procedure.
    WNDPROC pfnOriginal = (WNDPROC)GetWindowLongPtrA(hEdit, GWLP_WNDPROC);

    CTestWnd wnd;
    ASSERT_TRUE(wnd.SubclassWindow(hEdit));
    EXPECT_EQ(wnd.m_hWnd, hEdit);
    // OnPlain() adds 1 and 2, which shows that the map now sees the messages; after unsubclassing,
    // the same message returns 0.
    EXPECT_EQ(wnd.SendMessage(WM_TEST_PLAIN, 1, 2), 3);
    // Unhandled messages reach the edit control's own procedure.
    wnd.SetWindowText("新文本");
    CString strText;
    wnd.GetWindowText(strText);
    EXPECT_STREQ(strText, "新文本");
    // A refused second call must leave the first attachment intact, which the unsubclassing below
    // relies on.
    EXPECT_FALSE(wnd.SubclassWindow(hEdit));  // already subclassed

    // Gives the handle back without destroying the window, so the test destroys hEdit itself.
    EXPECT_EQ(wnd.UnsubclassWindow(), hEdit);
    EXPECT_EQ((WNDPROC)GetWindowLongPtrA(hEdit, GWLP_WNDPROC), pfnOriginal);
    EXPECT_EQ(CWnd::FromHandlePermanent(hEdit), nullptr);
    EXPECT_EQ(SendMessageA(hEdit, WM_TEST_PLAIN, 1, 2), 0);
    DestroyWindow(hEdit);
}

namespace {

// Records how its window's creation reached the object; in WM_CREATE it makes the children it
// is given (windows created from inside another's creation).
template <class TBase>
class CCreationRecorder : public TBase
{
public:
    using TBase::TBase;
    // The first message the object received; 0 means none so far.
    UINT m_nFirst = 0;
    BOOL m_bNcCreate = FALSE;
    BOOL m_bCreate = FALSE;
    // The objects are not owned here and must stay alive while the window is being created.
    std::vector<std::pair<CWnd*, LPCSTR>> m_children;  // object and class (null: the framework's)

protected:
    // Overridden at the window procedure so that messages are recorded before any message map or
    // default handling sees them.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (!m_nFirst)
            m_nFirst = message;
        // Or-ing keeps the flag set once WM_NCCREATE has been seen, whatever follows.
        m_bNcCreate |= message == WM_NCCREATE;
        // The children are made before the base class handles WM_CREATE, so a second creation
        // starts and ends while the outer CreateEx() is still under way.
        if (message == WM_CREATE) {
            m_bCreate = TRUE;
            for (auto& [pChild, pszClass] : m_children)
                pChild->CreateEx(0, pszClass, "", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, 0, 0, 20, 20, this->m_hWnd,
                                 nullptr);
        }
        return TBase::WindowProc(message, wParam, lParam);
    }
};

typedef CCreationRecorder<CWnd> CRecordedWnd;

// The object got its window's whole creation, through its own procedure.
void ExpectCreatedThroughObject(const CRecordedWnd& wnd, const char* pszCase)
{
    // Adds the case name to each failure reported inside this helper.
    SCOPED_TRACE(pszCase);
    // A failed ASSERT leaves this helper but not the calling test.
    ASSERT_NE(wnd.m_hWnd, nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(wnd.m_hWnd), &wnd);
    // Windows with a sizing frame get WM_GETMINMAXINFO before WM_NCCREATE, so either may come
    // first. Any other value means the object was connected too late.
    EXPECT_TRUE(wnd.m_nFirst == WM_NCCREATE || wnd.m_nFirst == WM_GETMINMAXINFO) << wnd.m_nFirst;
    EXPECT_TRUE(wnd.m_bNcCreate);
    EXPECT_TRUE(wnd.m_bCreate);
    // Holds for system classes such as BUTTON too, whose windows start out with the class's own
    // procedure.
    EXPECT_EQ((WNDPROC)GetWindowLongPtrA(wnd.m_hWnd, GWLP_WNDPROC), &CWnd::AfxWndProc);
}

}  // namespace

TEST(CWndTest, EveryCreatedWindowGoesThroughItsObjectWithoutAStandingHook)
{
    LPCSTR pszFramework = AfxRegisterWndClass(CS_DBLCLKS);
    struct Case
    {
        const char* pszName;
        LPCSTR pszClass;  // null: the framework's default class
        DWORD dwStyle;
        // Selects whether the shared parent's handle or null is passed to CreateEx().
        BOOL bChild;
    } cases[] = {
        {"framework class, top level", pszFramework, WS_OVERLAPPEDWINDOW, FALSE},
        {"framework default class, child", nullptr, WS_CHILD, TRUE},
        {"button", "BUTTON", WS_CHILD | BS_AUTOCHECKBOX, TRUE},
        {"edit", "EDIT", WS_CHILD, TRUE},
        {"list box, top level", "LISTBOX", WS_POPUP, FALSE},
    };
    CRecordedWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, pszFramework, "parent", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr));
    ExpectCreatedThroughObject(parent, "parent");
    // The hook may exist only while a window is being created; this is checked again after the
    // nested creations, the button and the dialog.
    EXPECT_FALSE(AfxIsCreateHookInstalled());
    for (const Case& c : cases) {
        CRecordedWnd wnd;
        // Each makes a window of the other kind inside its own creation.
        CRecordedWnd inner;
        // The case with the default class gets a BUTTON inside, the others a window of the default
        // class, so the two creations use different class names.
        wnd.m_children.push_back({&inner, c.pszClass ? nullptr : "BUTTON"});
        ASSERT_TRUE(wnd.CreateEx(0, c.pszClass, "", c.dwStyle, 0, 0, 100, 30, c.bChild ? parent.m_hWnd : nullptr,
                                 nullptr))
            << c.pszName;
        ExpectCreatedThroughObject(wnd, c.pszName);
        ExpectCreatedThroughObject(inner, c.pszName);
        EXPECT_FALSE(AfxIsCreateHookInstalled()) << c.pszName;
        // Destroys inner's window as well, since it is a child of this one.
        wnd.DestroyWindow();
    }
    // The system class keeps its own behaviour behind the object.
    CRecordedWnd check;
    ASSERT_TRUE(check.CreateEx(0, "BUTTON", "", WS_CHILD | BS_AUTOCHECKBOX, 0, 0, 20, 20, parent.m_hWnd, nullptr));
    // The recorder has no handling for this message, so the check state is kept only if the
    // message reaches the button's original procedure.
    check.SendMessage(BM_SETCHECK, BST_CHECKED);
    EXPECT_EQ(check.SendMessage(BM_GETCHECK), BST_CHECKED);
    EXPECT_FALSE(AfxIsCreateHookInstalled());

    // A dialog from a template.
    CCreationRecorder<CDialog> dlg(IDD_AFX_TEST);
    // Created modeless, so no message loop is needed. The checks are written out because the
    // helper takes a CRecordedWnd.
    ASSERT_TRUE(dlg.Create(IDD_AFX_TEST, &parent));
    EXPECT_EQ(CWnd::FromHandlePermanent(dlg.m_hWnd), &dlg);
    EXPECT_TRUE(dlg.m_bNcCreate);
    EXPECT_FALSE(AfxIsCreateHookInstalled());
    dlg.DestroyWindow();
    parent.DestroyWindow();
}

TEST(CWndTest, TemporaryAndPermanentHandleMapObjects)
{
    HWND hPlain = CreateWindowA("STATIC", "plain", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    CWnd* pTemp = CWnd::FromHandle(hPlain);
    ASSERT_NE(pTemp, nullptr);
    EXPECT_EQ(pTemp->m_hWnd, hPlain);
    // A second lookup returns the same temporary object, which the permanent map does not report.
    EXPECT_EQ(CWnd::FromHandle(hPlain), pTemp);
    EXPECT_EQ(CWnd::FromHandlePermanent(hPlain), nullptr);
    EXPECT_EQ(CWnd::FromHandle(nullptr), nullptr);
    CWnd* pNull = nullptr;
    EXPECT_EQ(pNull->GetSafeHwnd(), nullptr);

    // Deletes the wrapper, so pTemp must not be used from here on.
    AfxDeleteTempMaps();
    // The window outlives its temporary wrapper.
    EXPECT_TRUE(IsWindow(hPlain));

    CWnd owner;
    // Enters the object in the permanent map, so FromHandle() now returns it instead of making a
    // temporary one.
    ASSERT_TRUE(owner.Attach(hPlain));
    EXPECT_EQ(CWnd::FromHandle(hPlain), &owner);
    // After Detach() the object no longer has the window, which the test then destroys by its
    // handle.
    EXPECT_EQ(owner.Detach(), hPlain);
    DestroyWindow(hPlain);

    // GDI and DC wrappers follow the same rules.
    CDC* pScreen = CDC::FromHandle(GetDC(nullptr));
    EXPECT_EQ(CDC::FromHandle(pScreen->m_hDC), pScreen);
    // The wrapper does not own the screen DC, so it is released by hand, and before the temporary
    // objects are deleted because the handle is read from one of them.
    ReleaseDC(nullptr, pScreen->m_hDC);
    CBrush brush(RGB(1, 2, 3));
    // A brush that made its own GDI object is in the permanent map, so the lookup finds the object
    // itself.
    EXPECT_EQ(CGdiObject::FromHandle(brush.m_hObject), &brush);
    AfxDeleteTempMaps();
}

namespace {

// Kept outside the objects, because they are already deleted when the order is checked.
std::vector<std::string> g_order;

class CSelfDeleting : public CWnd
{
public:
    ~CSelfDeleting() override { g_order.push_back("deleted"); }

protected:
    void OnDestroy()
    {
        g_order.push_back("destroy");
        CWnd::OnDestroy();
    }
    void OnNcDestroy()
    {
        g_order.push_back("ncdestroy");
        // The base call leads to PostNcDestroy(), which deletes this object, so nothing may touch
        // a member after it.
        CWnd::OnNcDestroy();
    }
    void PostNcDestroy() override
    {
        g_order.push_back("postncdestroy");
        // Requires an object made with new, and callers must not use their pointer once the window
        // is gone or its creation has failed.
        delete this;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CSelfDeleting, CWnd)
    ON_WM_DESTROY()
    ON_WM_NCDESTROY()
END_MESSAGE_MAP()

// Refuses its creation in WM_CREATE.
class CRefusesCreate : public CSelfDeleting
{
protected:
    // A result of -1 makes the system give up the creation, so CreateEx() returns FALSE.
    int OnCreate(LPCREATESTRUCTA) { return -1; }
    DECLARE_MESSAGE_MAP()
};

// The map continues in the base class, so the logging destroy handlers still apply to this class.
BEGIN_MESSAGE_MAP(CRefusesCreate, CSelfDeleting)
    ON_WM_CREATE()
END_MESSAGE_MAP()

}  // namespace

TEST(CWndTest, DestructionOrderAndPostNcDestroyDeletes)
{
    g_order.clear();
    CSelfDeleting* pWnd = new CSelfDeleting;
    ASSERT_TRUE(CreateTopLevel(*pWnd));
    // Saved beforehand, because pWnd points to a deleted object after the next call.
    HWND hWnd = pWnd->m_hWnd;
    ::DestroyWindow(hWnd);
    EXPECT_EQ(g_order, (std::vector<std::string>{"destroy", "ncdestroy", "postncdestroy", "deleted"}));
    EXPECT_EQ(CWnd::FromHandlePermanent(hWnd), nullptr);

    // A window that cannot be made at all (no such class) is cleaned up the same way.
    g_order.clear();
    CSelfDeleting* pNoClass = new CSelfDeleting;
    EXPECT_FALSE(pNoClass->CreateEx(0, "QuonNoSuchClass", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    // No window ever existed, so no destroy messages are logged, yet PostNcDestroy() must still
    // run or the object would leak.
    EXPECT_EQ(g_order, (std::vector<std::string>{"postncdestroy", "deleted"}));

    g_order.clear();
    CRefusesCreate* pRefuses = new CRefusesCreate;
    EXPECT_FALSE(CreateTopLevel(*pRefuses));
    // The window did exist for a moment, so "ncdestroy" is logged, but "destroy" is not expected
    // after a refused WM_CREATE.
    EXPECT_EQ(g_order, (std::vector<std::string>{"ncdestroy", "postncdestroy", "deleted"}));

    // A window refused in PreCreateWindow is cleaned up the same way.
    struct CRefusing : public CWnd
    {
        // This object is on the stack and does not override PostNcDestroy(), so it survives the
        // failure and its null handle can be checked.
        BOOL PreCreateWindow(CREATESTRUCTA&) override { return FALSE; }
    } refusing;
    EXPECT_FALSE(CreateTopLevel(refusing));
    EXPECT_EQ(refusing.m_hWnd, nullptr);
}

TEST(CWndTest, ExceptionInAHandlerIsCaughtAndLogged)
{
    // Stays in place for the whole process until it is reset, which the last line of this test
    // does.
    AfxSetLogHook(CaptureLog);
    g_log.clear();
    CTestWnd wnd;
    ASSERT_TRUE(CreateTopLevel(wnd));
    wnd.m_bThrow = TRUE;
    EXPECT_EQ(wnd.SendMessage(WM_TEST_PLAIN, 1, 1), 0);  // DefWindowProc's answer
    EXPECT_EQ(wnd.SendMessage(g_nRegistered, 1, 0), 0);
    // An ASSERT, because the lines below index both entries.
    ASSERT_EQ(g_log.size(), 2u);
    // rfind() with position 0 can match only at the start, so this is a "begins with" test.
    EXPECT_EQ(g_log[0].rfind("[exception]", 0), 0u) << g_log[0];
    EXPECT_NE(g_log[0].find("handler failed"), std::string::npos);
    EXPECT_NE(g_log[1].find("message 0x"), std::string::npos) << g_log[1];
    // The window still works.
    wnd.m_bThrow = FALSE;
    // The handler answers 1 + 1 again, so the earlier exceptions left the window and its map in
    // working order.
    EXPECT_EQ(wnd.SendMessage(WM_TEST_PLAIN, 1, 1), 2);
    wnd.DestroyWindow();
    AfxSetLogHook(nullptr);
}

namespace {

class CKeyEater : public CWnd
{
public:
    int m_nEaten = 0;
    int m_nKeysSeen = 0;
    // TRUE means the message is used up and is not dispatched; other messages go on to OnKeyDown()
    // or elsewhere.
    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        if (pMsg->message == WM_KEYDOWN && pMsg->wParam == 'E') {
            m_nEaten++;
            return TRUE;
        }
        return FALSE;
    }

protected:
    // Counts the keys that were dispatched, that is, not taken by PreTranslateMessage().
    void OnKeyDown(UINT, UINT, UINT) { m_nKeysSeen++; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CKeyEater, CWnd)
    ON_WM_KEYDOWN()
END_MESSAGE_MAP()

void CALLBACK QuitTimerProc(HWND, UINT, UINT_PTR, DWORD)
{
    // The code 7 becomes the return value of Run(), which shows that this timer ended the loop.
    PostQuitMessage(7);
}

class CCountingThread : public CWinThread
{
public:
    int m_nIdle = 0;
    BOOL OnIdle(LONG lCount) override
    {
        m_nIdle++;
        return CWinThread::OnIdle(lCount);
    }
};

}  // namespace

TEST(CWinThreadTest, RunGivesPreTranslateMessageItsTurnAndIdles)
{
    CKeyEater parent;
    ASSERT_TRUE(CreateTopLevel(parent));
    CWnd child;
    ASSERT_TRUE(child.Create(nullptr, "", WS_VISIBLE, CRect(0, 0, 10, 10), &parent, 1));

    CCountingThread loop;
    // The object is on the stack, so it must not delete itself when Run() ends. No new thread is
    // started; the loop runs on the test's own thread.
    loop.m_bAutoDelete = FALSE;
    // PreTranslateMessage() is offered to the target window and then to its parents up to the main
    // window.
    loop.m_pMainWnd = &parent;
    // A key for the child: its parent's PreTranslateMessage takes 'E' before dispatch.
    child.PostMessage(WM_KEYDOWN, 'E', 0);
    parent.PostMessage(WM_KEYDOWN, 'E', 0);
    parent.PostMessage(WM_KEYDOWN, 'X', 0);
    // The loop runs dry (idle time) before a thread timer ends it.
    UINT_PTR nTimer = SetTimer(nullptr, 0, 30, QuitTimerProc);
    EXPECT_EQ(loop.Run(), 7);
    KillTimer(nullptr, nTimer);
    // Both 'E' keys are taken here, the child's as well as the parent's own, and 'X' is the one
    // key that gets through.
    EXPECT_EQ(parent.m_nEaten, 2);
    EXPECT_EQ(parent.m_nKeysSeen, 1);
    EXPECT_GE(loop.m_nIdle, 2);
    // Cleared so that the loop object no longer points to a window that is about to be destroyed.
    loop.m_pMainWnd = nullptr;
    parent.DestroyWindow();
}

TEST(CWinThreadTest, DestroyingTheMainWindowEndsTheLoop)
{
    CCountingThread loop;
    loop.m_bAutoDelete = FALSE;
    // Makes this object the current thread for the framework, so that destroying the window can be
    // matched with its m_pMainWnd.
    AfxSetCurrentThread(&loop);
    CWnd* pMain = new CWnd;
    ASSERT_TRUE(CreateTopLevel(*pMain));
    loop.m_pMainWnd = pMain;
    EXPECT_EQ(AfxGetThread(), &loop);
    pMain->PostMessage(WM_CLOSE);  // DefWindowProc destroys it; WM_NCDESTROY posts WM_QUIT
    EXPECT_EQ(loop.Run(), 0);
    // The framework clears the pointer when the main window goes, so the loop keeps no stale one.
    EXPECT_EQ(loop.m_pMainWnd, nullptr);
    // Plain CWnd objects do not delete themselves in PostNcDestroy(), so the test does it after
    // the window is gone.
    delete pMain;
    // Needed because loop lives on this stack and the framework would otherwise keep its address
    // after the test.
    AfxSetCurrentThread(nullptr);
}
