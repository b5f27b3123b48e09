// The scroll-bar container: layout of the bars and the hosted child, the corner box, and the routing
// of scroll messages, the wheel, commands and notifications.
#include <vector>

#include "DibCanvas.h"
#include "ODCtrl.h"
#include "SBContainerWnd.h"
#include "QuonGTest.h"

namespace {

// Records what reaches it.
class CRecorder : public CWnd
{
public:
    // One received message with its raw parameters. For WM_NOTIFY, lParam is the sender's pointer,
    // so it may be compared but not followed once the sender's structure is gone.
    struct Msg
    {
        UINT nMessage;
        WPARAM wParam;
        LPARAM lParam;
    };
    // Kept in order of arrival, so back() is the latest. Nothing clears it, so counts add up over
    // a test.
    std::vector<Msg> m_messages;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Only the routed kinds are kept; creation, sizing and painting traffic would otherwise
        // disturb checks of the last entry. The message still goes on to the base class
        // afterwards.
        if (message == WM_VSCROLL || message == WM_HSCROLL || message == WM_COMMAND || message == WM_NOTIFY ||
            message == WM_MOUSEWHEEL)
            m_messages.push_back({message, wParam, lParam});
        return CWnd::WindowProc(message, wParam, lParam);
    }
    // Counts by adding the comparison result, 0 or 1, for each recorded message.
    int Count(UINT nMessage) const
    {
        int n = 0;
        for (const Msg& m : m_messages)
            n += m.nMessage == nMessage;
        return n;
    }
};

// Places the container between two recorders, its parent and its hosted child, so that a test can
// tell which way a message was passed on, or that it was not.
struct CContainerFixture
{
    CRecorder parent;
    CSBContainerWnd container;
    CRecorder child;
    explicit CContainerFixture(DWORD dwExStyle = 0)
    {
        // The order is fixed by the handles: the container needs the parent's window, and the
        // child needs the container's.
        parent.CreateEx(0, AfxRegisterWndClass(0), "parent", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr,
                        0);
        EXPECT_TRUE(container.Create(CRect(0, 0, 200, 150), &parent, 5, WS_CHILD | WS_VISIBLE));
        // Applied before the child is hosted, through ModifyStyleEx because Create is given no
        // extended style here.
        if (dwExStyle)
            container.ModifyStyleEx(0, dwExStyle);
        // The 10 by 10 size is only a start; hosting the child makes the container resize it. The
        // id 9 comes back in the command and notification test.
        child.CreateEx(0, AfxRegisterWndClass(0), "child", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &container,
                       9);
        container.SetHostedWnd(&child);
    }
    // Takes the container, bars and child windows down with the parent while their C++ objects
    // still exist.
    ~CContainerFixture() { parent.DestroyWindow(); }
    // Gives a window's rectangle in the container's client coordinates, so expectations do not
    // depend on where the popup stands on the screen.
    CRect RectOf(CWnd* pWnd)
    {
        CRect rc;
        pWnd->GetWindowRect(&rc);
        container.ScreenToClient(&rc);
        return rc;
    }
};

}  // namespace

TEST(ODSBContainer, ClassBarsAndProperties)
{
    CContainerFixture f;
    char szClass[32] = "";
    GetClassNameA(f.container.m_hWnd, szClass, sizeof(szClass));
    EXPECT_STREQ(szClass, "MFCSBContainerWnd");
    EXPECT_EQ((INT_PTR)f.container.GetProp("ODCtrl"), 4096);
    EXPECT_EQ((INT_PTR)f.container.GetProp("SBContainer"), 4109);
    EXPECT_TRUE(f.container.GetStyle() & WS_CLIPCHILDREN);
    // Bar numbers follow SB_HORZ (0) and SB_VERT (1); any other number must give null instead of
    // reaching past the two bars.
    ASSERT_NE(f.container.GetScrollBar(0), nullptr);
    ASSERT_NE(f.container.GetScrollBar(1), nullptr);
    EXPECT_EQ(f.container.GetScrollBar(2), nullptr);
    EXPECT_EQ(f.container.GetScrollBar(-1), nullptr);
    EXPECT_EQ(f.container.GetScrollBar(0)->GetDlgCtrlID(), 0xEA00);
    EXPECT_EQ(f.container.GetScrollBar(1)->GetDlgCtrlID(), 0xEA01);
    EXPECT_TRUE(CODNcMgrWnd::IsSBContainerWnd(&f.container));
    // The run-time class creates it.
    CObject* pObject = RUNTIME_CLASS(CSBContainerWnd)->CreateObject();
    // The cast gives null both for a failed creation and for a wrong class. The object never gets
    // a window, so a plain delete is enough.
    EXPECT_NE(dynamic_cast<CSBContainerWnd*>(pObject), nullptr);
    delete pObject;
}

TEST(ODSBContainer, LayoutOfBarsAndChild)
{
    CContainerFixture f;
    // Both bars visible: the vertical one stops above the horizontal one, the child takes the rest.
    EXPECT_EQ(f.RectOf(f.container.GetScrollBar(1)), CRect(187, 0, 200, 137));
    // With bars 13 thick, 200 - 13 = 187 and 150 - 13 = 137. Neither bar covers the 13 by 13 box
    // that remains at the lower right.
    EXPECT_EQ(f.RectOf(f.container.GetScrollBar(0)), CRect(0, 137, 187, 150));
    EXPECT_EQ(f.RectOf(&f.child), CRect(0, 0, 187, 137));

    // Only the vertical bar: it spans the full height.
    f.container.ShowScrollBar(0, FALSE);
    EXPECT_FALSE(f.container.IsBarVisible(0));
    EXPECT_EQ(f.RectOf(f.container.GetScrollBar(1)), CRect(187, 0, 200, 150));
    EXPECT_EQ(f.RectOf(&f.child), CRect(0, 0, 187, 150));

    // Neither bar: the child fills the container, and follows a new size.
    f.container.ShowScrollBar(3, FALSE);
    EXPECT_EQ(f.RectOf(&f.child), CRect(0, 0, 200, 150));
    // Only the container is moved; the child must follow without a further layout call.
    f.container.MoveWindow(0, 0, 250, 180);
    EXPECT_EQ(f.RectOf(&f.child), CRect(0, 0, 250, 180));

    // Larger bars after SetBarSizes.
    f.container.ShowScrollBar(3, TRUE);
    // The first size is the vertical bar's width, the second the horizontal bar's height: 250 - 20
    // = 230 and 180 - 16 = 164.
    f.container.SetBarSizes(20, 16);
    EXPECT_EQ(f.RectOf(f.container.GetScrollBar(1)), CRect(230, 0, 250, 164));
    EXPECT_EQ(f.RectOf(&f.child), CRect(0, 0, 230, 164));
}

TEST(ODSBContainer, LeftScrollBarStyle)
{
    CContainerFixture f(WS_EX_LEFTSCROLLBAR);
    EXPECT_FALSE(f.container.IsScrollBarRight());
    // Asked for explicitly, so the rectangles below do not depend on a style change causing a
    // layout by itself.
    f.container.RecalcLayout();
    // The mirror image of the usual layout: the vertical bar takes x 0 to 13, and both the
    // horizontal bar and the child start at 13.
    EXPECT_EQ(f.RectOf(f.container.GetScrollBar(1)), CRect(0, 0, 13, 137));
    EXPECT_EQ(f.RectOf(f.container.GetScrollBar(0)), CRect(13, 137, 200, 150));
    EXPECT_EQ(f.RectOf(&f.child), CRect(13, 0, 200, 137));
}

TEST(ODSBContainer, BarOperations)
{
    CContainerFixture f;
    f.container.SetScrollRange(1, 0, 100, FALSE);
    // Only SIF_PAGE is set, so the zeros for range and position are ignored and the range 0 to 100
    // stays. The limit becomes 100 - 10 + 1 = 91.
    SCROLLINFO si = {sizeof(si), SIF_PAGE, 0, 0, 10, 0, 0};
    f.container.SetScrollInfo(1, &si, FALSE);
    EXPECT_EQ(f.container.GetScrollLimit(1), 91);
    f.container.SetScrollPos(1, 40, FALSE);
    EXPECT_EQ(f.container.GetScrollPos(1), 40);
    // Moving the vertical bar must leave the horizontal one where it was.
    EXPECT_EQ(f.container.GetScrollPos(0), 0);
    // Starting from -1 shows that both values are really written.
    int nMin = -1, nMax = -1;
    f.container.GetScrollRange(1, &nMin, &nMax);
    EXPECT_EQ(nMin, 0);
    EXPECT_EQ(nMax, 100);
    // A bad bar number does nothing.
    EXPECT_EQ(f.container.SetScrollPos(2, 5, FALSE), 0);
    EXPECT_EQ(f.container.GetScrollPos(2), 0);
    EXPECT_FALSE(f.container.SetScrollInfo(7, &si, FALSE));
    EXPECT_FALSE(f.container.IsBarVisible(5));

    f.container.SetScrollSize(17, 15);
    // The vertical thickness comes first, as in SetBarSizes. The unchecked cast relies on the
    // container creating its bars as CODScrollBarCtrl.
    EXPECT_EQ(static_cast<CODScrollBarCtrl*>(f.container.GetScrollBar(1))->GetThickness(), 17);
    EXPECT_EQ(static_cast<CODScrollBarCtrl*>(f.container.GetScrollBar(0))->GetThickness(), 15);
}

TEST(ODSBContainer, CornerIsPaintedAsGrip)
{
    CContainerFixture f;
    CDibCanvas canvas(40, 40, RGB(1, 2, 3));
    CRect rc(10, 10, 23, 23);
    f.container.DrawCorner(&canvas.dc, &rc);
    // The system grip paints the face colour in the box; outside stays untouched.
    int nChanged = 0;
    for (int y = 10; y < 23; ++y)
        for (int x = 10; x < 23; ++x)
            nChanged += canvas.At(x, y) != RGB(1, 2, 3);
    // The box has 13 x 13 = 169 pixels; the loose bound leaves room for differences in how the
    // system draws the grip.
    EXPECT_GT(nChanged, 100);
    EXPECT_EQ(canvas.At(5, 5), RGB(1, 2, 3));
    EXPECT_EQ(canvas.At(30, 30), RGB(1, 2, 3));
}

TEST(ODSBContainer, ScrollAndWheelReachTheChild)
{
    CContainerFixture f;
    HWND hBar = f.container.GetScrollBar(1)->GetSafeHwnd();
    f.container.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 33), (LPARAM)hBar);
    ASSERT_EQ(f.child.Count(WM_VSCROLL), 1);
    // The child gets the same code and position but a zero lParam, which is what a window receives
    // from its own standard scroll bar. The bar's handle is not passed on.
    EXPECT_EQ(f.child.m_messages.back().wParam, MAKEWPARAM(SB_THUMBTRACK, 33));
    EXPECT_EQ(f.child.m_messages.back().lParam, 0);
    f.container.SendMessage(WM_HSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), (LPARAM)f.container.GetScrollBar(0)->GetSafeHwnd());
    EXPECT_EQ(f.child.Count(WM_HSCROLL), 1);

    // The wheel delta is the signed high word; the cast keeps the bit pattern of -120.
    f.container.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)-120), MAKELPARAM(5, 5));
    EXPECT_EQ(f.child.Count(WM_MOUSEWHEEL), 1);
    // With Ctrl or Shift held, the wheel is not handed to the child, so its count stays at 1.
    f.container.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, (WORD)-120), MAKELPARAM(5, 5));
    f.container.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(MK_SHIFT, 120), MAKELPARAM(5, 5));
    EXPECT_EQ(f.child.Count(WM_MOUSEWHEEL), 1);
}

TEST(ODSBContainer, CommandsAndNotificationsGoToTheParent)
{
    CContainerFixture f;
    // The lParam names the hosted child as the sender.
    f.container.SendMessage(WM_COMMAND, MAKEWPARAM(9, 0x300), (LPARAM)f.child.m_hWnd);
    ASSERT_EQ(f.parent.Count(WM_COMMAND), 1);
    EXPECT_EQ(f.parent.m_messages.back().wParam, MAKEWPARAM(9, 0x300));

    NMHDR hdr = {f.child.m_hWnd, 9, (UINT)-2050};
    f.container.SendMessage(WM_NOTIFY, 9, (LPARAM)&hdr);
    ASSERT_EQ(f.parent.Count(WM_NOTIFY), 1);
    // The pointer itself is passed on, not a copy of the header. That works for a local structure
    // because SendMessage returns only after the parent has handled it.
    EXPECT_EQ(f.parent.m_messages.back().lParam, (LPARAM)&hdr);
    // A notification from another window stays with the container.
    NMHDR other = {f.container.GetScrollBar(0)->GetSafeHwnd(), 0xEA00, (UINT)-2050};
    f.container.SendMessage(WM_NOTIFY, 0xEA00, (LPARAM)&other);
    EXPECT_EQ(f.parent.Count(WM_NOTIFY), 1);
}
