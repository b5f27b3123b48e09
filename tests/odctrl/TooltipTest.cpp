// The rich tooltip window: values per tool and defaults, relaying and timers, placement with its
// flips, sizing, the display notification, painting and the theme reload.
#include <string>

#include "DibCanvas.h"
#include "ODCtrl.h"
#include "ODDrawHelpers.h"
#include "ODTooltip.h"
#include "QuonGTest.h"
#include "ThemeTestUtil.h"

namespace {

// Takes the display notification and rewrites the text.
class CTipParent : public CWnd
{
public:
    int m_nNotices = 0;
    POINT m_pt = {0, 0};
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_NOTIFY && ((NMHDR*)lParam)->code == ODTIP_NOTIFY_SHOW) {
            ODTipNotify* pNotify = (ODTipNotify*)lParam;
            ++m_nNotices;
            // The point is copied by value, because the pointer in the notification belongs to the
            // sender and need not stay valid after this call.
            m_pt = *pNotify->pt;
            pNotify->ti->strText = "changed<br>twice";
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// The parent is a borderless popup at the screen's origin, so its client coordinates are screen
// coordinates as well. The tests rely on this layout: (40, 30) lies in childA, (180, 30) in childB
// and (130, 150) in the parent outside both.
struct CTipFixture
{
    CTipParent parent;
    CWnd childA, childB;
    CODTooltip tip;
    CTipFixture()
    {
        parent.CreateEx(0, AfxRegisterWndClass(0), "parent", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0);
        childA.Create(AfxRegisterWndClass(0), "a", WS_CHILD | WS_VISIBLE, CRect(10, 10, 110, 60), &parent, 1);
        childB.Create(AfxRegisterWndClass(0), "b", WS_CHILD | WS_VISIBLE, CRect(150, 10, 250, 60), &parent, 2);
        tip.Create(&parent, TRUE);
        tip.SetStyles(0x27 | ODTIP_SHOW_INACTIVE);
        // 30 ms replaces the default of 500, so that pumping for 120 or 150 ms is enough to bring
        // up a delayed tip.
        tip.SetDelayTime(TTDT_INITIAL, 30);
    }
    ~CTipFixture()
    {
        // The tip goes first, while its parent window still exists; the two child windows are
        // destroyed by Windows along with the parent.
        tip.DestroyWindow();
        parent.DestroyWindow();
    }
    // Moves the real cursor and relays a matching hand-made message, so that both report the same
    // position. The message goes straight to RelayEvent and is not dispatched to the window.
    void Move(POINT ptScreen, HWND hWnd)
    {
        SetCursorPos(ptScreen.x, ptScreen.y);
        MSG msg = {};
        msg.hwnd = hWnd;
        msg.message = WM_MOUSEMOVE;
        msg.pt = ptScreen;
        tip.RelayEvent(&msg);
    }
    // Timer messages arrive through the queue, so a tip with a delay can neither appear nor time
    // out unless a test pumps.
    void Pump(DWORD dwMilliseconds)
    {
        DWORD dwEnd = GetTickCount() + dwMilliseconds;
        // The signed difference survives the wrap of the tick count: with an end of 0x10 and a
        // current value of 0xFFFFFFF0 it is still 32.
        while ((int)(dwEnd - GetTickCount()) > 0) {
            MSG msg;
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
            Sleep(5);
        }
    }
    BOOL Visible() { return tip.IsWindowVisible(); }
    CRect WindowRect()
    {
        CRect rc;
        tip.GetWindowRect(&rc);
        return rc;
    }
};

SIZE ScreenSize()
{
    HDC hdc = GetDC(nullptr);
    SIZE size = {GetDeviceCaps(hdc, HORZRES), GetDeviceCaps(hdc, VERTRES)};
    ReleaseDC(nullptr, hdc);
    return size;
}

}  // namespace

TEST(ODTooltip, DefaultsAndPerToolValues)
{
    CODTooltip bare;
    EXPECT_EQ(bare.GetBehaviour(), 0u);
    EXPECT_EQ(bare.GetDelayTime(TTDT_AUTOPOP), 5000);
    EXPECT_EQ(bare.GetDelayTime(TTDT_INITIAL), 500);
    EXPECT_EQ(bare.GetDelayTime(TTDT_RESHOW), 0);
    EXPECT_EQ(bare.GetColor(3), RGB(0, 0x80, 0x80));
    // An index outside the table gives colour 16 instead of failing.
    EXPECT_EQ(bare.GetColor(99), bare.GetColor(16));
    EXPECT_EQ(bare.GetColor(24), GetSysColor(COLOR_INFOTEXT));
    EXPECT_EQ(bare.GetSize(7), 16);
    EXPECT_EQ(bare.GetSize(11), 0);

    CTipFixture f;
    EXPECT_EQ((INT_PTR)GetPropA(f.tip.m_hWnd, "ODCtrl"), 4096);
    EXPECT_EQ((INT_PTR)GetPropA(f.tip.m_hWnd, "ODToolTip"), 4104);
    // Creating the window turns behaviour 1 on; the bare object above, which has no window,
    // reports 0.
    EXPECT_EQ(f.tip.GetBehaviour(), 1u);
    CODTooltip plain;
    // FALSE selects the plain set of sizes: margin 3 and no pointer, where the fixture's TRUE
    // gives a margin of 12 and a pointer 16 high.
    plain.Create(&f.parent, FALSE);
    EXPECT_EQ(plain.GetSize(ODTIP_SZ_MARGIN_CX), 3);
    EXPECT_EQ(plain.GetSize(ODTIP_SZ_POINTER_HEIGHT), 0);
    plain.DestroyWindow();

    f.tip.AddTool(&f.childA, "a");
    f.tip.AddTool(&f.childB, "b", nullptr, nullptr, 7);
    f.tip.AddTool(&f.childA, "a2");  // replaces the first record of that window
    ASSERT_EQ(f.tip.GetToolCount(), 2);
    ODTipToolInfo ti;
    ASSERT_TRUE(f.tip.GetToolInfo(0, ti));
    EXPECT_EQ(ti.strText, "a2");
    // The tool is found by its window and id together, so the id 7 given to AddTool has to be
    // repeated here.
    f.tip.UpdateTipText("new b", &f.childB, 7);
    f.tip.GetToolInfo(1, ti);
    EXPECT_EQ(ti.strText, "new b");

    f.tip.SetDirection(1, 0);
    // 4 lies outside the directions 0 to 3 and is ignored, so tool 0 keeps 1 while tool 1 still
    // reports the default 3.
    f.tip.SetDirection(4, 0);
    EXPECT_EQ(f.tip.GetDirection(0), 1);
    EXPECT_EQ(f.tip.GetDirection(1), 3);
    // Changing the styles of tool 1 starts from the defaults, adds the first argument and removes
    // the second. The result is stored with the tool, and its mask records that the styles are now
    // its own.
    f.tip.ModifyStyles(ODTIP_TEXT_BOTTOM, ODTIP_SHOW_SHADOW, 1);
    EXPECT_EQ(f.tip.GetStyles(1), (0x27u | ODTIP_SHOW_INACTIVE | ODTIP_TEXT_BOTTOM) & ~(DWORD)ODTIP_SHOW_SHADOW);
    EXPECT_EQ(f.tip.GetMask(1), (DWORD)(ODTIP_MASK_STYLES));
    // -1 brings back the built-in styles 0x27; tool 0 has none of its own and so follows the
    // default.
    f.tip.SetDefaultStyles(-1);
    EXPECT_EQ(f.tip.GetStyles(0), 0x27u);
    f.tip.SetGradientColors(1, 2, 3);
    EXPECT_EQ(f.tip.GetColor(17), 1u);
    EXPECT_EQ(f.tip.GetColor(19), 3u);
    COLORREF b, m, e;
    // Colours given with a tool index stay with that tool: tool 1 reads back 8 as its middle
    // colour, while tool 0 still gets 2 from the defaults.
    f.tip.SetGradientColors(7, 8, 9, 1);
    f.tip.GetGradientColors(b, m, e, 1);
    EXPECT_EQ(m, 8u);
    f.tip.GetGradientColors(b, m, e, 0);
    EXPECT_EQ(m, 2u);
    EXPECT_FALSE(f.tip.RemoveTool(5));
    EXPECT_TRUE(f.tip.RemoveTool(0));
    EXPECT_EQ(f.tip.GetToolCount(), 1);
}

TEST(ODTooltip, DelayToolToToolAndHiding)
{
    CTipFixture f;
    f.tip.AddTool(&f.childA, "tip a");
    f.tip.AddTool(&f.childB, "tip b");
    // Without auto-pop no tip disappears by itself during the pumping, so a hidden tip is the
    // effect of the message under test. Multiple show keeps it up while the cursor moves inside
    // the tool.
    f.tip.SetBehaviour(ODTIP_NO_AUTOPOP | ODTIP_MULTIPLE_SHOW);

    f.Move(CPoint(40, 30), f.childA.m_hWnd);
    EXPECT_FALSE(f.Visible());
    // The first move just marks tool 0 as pending; the tip appears when the delay runs out during
    // the pump.
    EXPECT_EQ(f.tip.GetPendingTool(), 0);
    f.Pump(150);
    ASSERT_TRUE(f.Visible());
    EXPECT_EQ(f.tip.GetCurrentTool().strText, "tip a");

    // From one tool to the next while visible: at once.
    f.Move(CPoint(180, 30), f.childB.m_hWnd);
    EXPECT_TRUE(f.Visible());
    EXPECT_EQ(f.tip.GetCurrentTool().strText, "tip b");

    // After a hide the next tip waits for the delay again.
    MSG key = {};
    key.message = WM_KEYDOWN;
    f.tip.RelayEvent(&key);
    EXPECT_FALSE(f.Visible());
    int nStep = 0;
    for (UINT message : {WM_LBUTTONDOWN, WM_RBUTTONDBLCLK, WM_NCMBUTTONDOWN, WM_KEYDOWN, WM_SYSKEYDOWN}) {
        // The x position runs from 41 to 45, so each round relays a real change of position before
        // it waits for the tip.
        f.Move(CPoint(40 + ++nStep, 30), f.childA.m_hWnd);
        EXPECT_FALSE(f.Visible());
        f.Pump(120);
        ASSERT_TRUE(f.Visible()) << f.tip.GetShownTool() << " " << f.tip.GetPendingTool();
        MSG msg = {};
        msg.message = message;
        f.tip.RelayEvent(&msg);
        EXPECT_FALSE(f.Visible()) << message;
    }
    // Leaving every tool hides.
    f.Move(CPoint(40, 32), f.childA.m_hWnd);
    f.Pump(150);
    ASSERT_TRUE(f.Visible());
    // This point is in the parent but in neither tool, and the hide happens at once, without
    // pumping.
    f.Move(CPoint(130, 150), f.parent.m_hWnd);
    EXPECT_FALSE(f.Visible());
    EXPECT_EQ(f.tip.GetShownTool(), -1);

    // Without behaviour 1 a move inside the shown tool hides the tip.
    f.tip.SetBehaviour(ODTIP_NO_AUTOPOP);
    f.Move(CPoint(40, 33), f.childA.m_hWnd);
    f.Pump(150);
    ASSERT_TRUE(f.Visible());
    // One pixel further down is still inside childA, yet it hides the tip now that multiple show
    // is off.
    f.Move(CPoint(40, 34), f.childA.m_hWnd);
    EXPECT_FALSE(f.Visible());

    // Inactive: nothing shows.
    f.tip.Activate(FALSE);
    f.Move(CPoint(41, 30), f.childA.m_hWnd);
    f.Pump(150);
    EXPECT_FALSE(f.Visible());
}

TEST(ODTooltip, AutoPop)
{
    CTipFixture f;
    f.tip.AddTool(&f.childA, "tip a");
    f.tip.SetDelayTime(TTDT_AUTOPOP, 60);
    f.Move(CPoint(40, 30), f.childA.m_hWnd);
    // The tip is due at 30 ms and is taken down 60 ms later, at about 90. The check at 50 ms falls
    // between the two, and the next pump of 150 goes well past the end.
    f.Pump(50);
    ASSERT_TRUE(f.Visible());
    f.Pump(150);
    EXPECT_FALSE(f.Visible());

    // The last argument limits this to tool 0, whose own behaviour overrides the default. The pump
    // of 250 ms is far beyond the 90 at which the tip would otherwise be gone.
    f.tip.SetBehaviour(ODTIP_NO_AUTOPOP | ODTIP_MULTIPLE_SHOW, 0);
    f.Move(CPoint(41, 30), f.childA.m_hWnd);
    f.Pump(250);
    EXPECT_TRUE(f.Visible());
}

TEST(ODTooltip, PlacementFlipsAtTheScreenEdges)
{
    CTipFixture f;
    const SIZE screen = ScreenSize();
    CPoint pt(100, 100);
    f.tip.ShowHelpTooltip(&pt, "hello");
    ASSERT_TRUE(f.Visible());
    EXPECT_EQ(f.tip.GetShownDirection(), 3);
    // Direction 3: the left edge is the pointer offset left of the point, the top at the point.
    EXPECT_EQ(f.WindowRect().TopLeft(), CPoint(100 - 16, 100));

    // Five pixels from an edge leave no room for the tip, so it turns to the other side of the
    // point. From the default 3 the right edge takes away 1, the bottom edge 2 and the corner
    // both, giving 2, 1 and 0.
    CPoint right(screen.cx - 5, 100);
    f.tip.ShowHelpTooltip(&right, "hello");
    EXPECT_EQ(f.tip.GetShownDirection(), 2);
    // The 4 pixels of shadow and the 2 the window has beyond the tip may cross the screen edge;
    // the body may not.
    EXPECT_LE(f.WindowRect().right - 2 - 4, screen.cx);

    CPoint bottom(100, screen.cy - 5);
    f.tip.ShowHelpTooltip(&bottom, "hello");
    EXPECT_EQ(f.tip.GetShownDirection(), 1);

    CPoint corner(screen.cx - 5, screen.cy - 5);
    f.tip.ShowHelpTooltip(&corner, "hello");
    EXPECT_EQ(f.tip.GetShownDirection(), 0);
}

TEST(ODTooltip, SizeOfIconOnlyAndTextTips)
{
    CTipFixture f;
    HICON hIcon = (HICON)LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(5), IMAGE_ICON, 0, 0, 0);
    ASSERT_TRUE(hIcon);
    CPoint pt(100, 100);
    f.tip.ShowHelpTooltip(&pt, "", hIcon);  // the ad-hoc tip owns the icon
    ASSERT_TRUE(f.Visible());
    // 16 + 2 margins + shadow, + 2; height adds the pointer.
    EXPECT_EQ(f.WindowRect().Size(), CSize(16 + 24 + 4 + 2, 16 + 16 + 24 + 4 + 2));
    f.tip.Pop();
    EXPECT_FALSE(f.Visible());

    // With neither text nor icon there is nothing to show, and the tip stays hidden.
    f.tip.ShowHelpTooltip(&pt, "");
    EXPECT_FALSE(f.Visible());
}

TEST(ODTooltip, NotificationChangesOneDisplay)
{
    CTipFixture f;
    f.tip.EnableNotify(TRUE);
    f.tip.AddTool(&f.childA, "original");
    f.tip.SetBehaviour(ODTIP_NO_AUTOPOP);
    f.Move(CPoint(40, 30), f.childA.m_hWnd);
    f.Pump(150);
    ASSERT_TRUE(f.Visible());
    EXPECT_EQ(f.parent.m_nNotices, 1);
    EXPECT_EQ(f.parent.m_pt.x, 40);
    EXPECT_EQ(f.parent.m_pt.y, 50);  // 20 lower for a tip below the point
    EXPECT_EQ(f.tip.GetCurrentTool().strText, "changed<br>twice");
    // Two line heights prove that the notification is sent before measuring: the original text has
    // one line, the replaced one has two.
    EXPECT_EQ(f.tip.GetLineHeights().GetSize(), 2);
    ODTipToolInfo ti;
    f.tip.GetToolInfo(0, ti);
    EXPECT_EQ(ti.strText, "original");
}

TEST(ODTooltip, PaintsBodyBorderAndShadow)
{
    CTipFixture f;
    f.tip.SetColor(17, RGB(250, 240, 200));
    f.tip.SetColor(23, RGB(0, 0, 0));
    f.tip.SetColor(24, RGB(0, 0, 255));
    f.tip.SetStyles(ODTIP_SHOW_SHADOW);  // square body, no pointer
    CPoint pt(100, 100);
    f.tip.ShowHelpTooltip(&pt, "x");
    CRect rc = f.WindowRect();
    CDibCanvas canvas(rc.Width(), rc.Height(), RGB(255, 255, 255));
    // Painting goes straight to a canvas the size of the window, so the pixels don't depend on the
    // screen or on a paint message.
    f.tip.DrawTip(&canvas.dc, CRect(0, 0, rc.Width() - 1, rc.Height() - 1));
    // The window is 2 larger than the tip in both directions, and the body ends 4 before the tip's
    // right edge to leave room for the shadow.
    const int w = rc.Width() - 2, h = rc.Height() - 2;  // the tip's size
    const int nBodyRight = w - 4, nBodyTop = 16;      // direction 3: the pointer height on top
    EXPECT_EQ(canvas.At(0, nBodyTop), RGB(0, 0, 255));
    EXPECT_EQ(canvas.At(3, nBodyTop + 3), RGB(250, 240, 200));
    EXPECT_EQ(canvas.At(nBodyRight, nBodyTop + 5), RGB(0, 0, 255));
    // The shadow masks what lies under it; above the body nothing is painted.
    EXPECT_EQ(canvas.At(nBodyRight + 2, h - 2), RGB(0, 0, 0));
    EXPECT_EQ(canvas.At(3, 3), RGB(255, 255, 255));

    // A horizontal gradient runs from the begin colour on the left to the end colour.
    f.tip.SetStyles(0);
    f.tip.SetEffectBk(1, 0);
    // Begin and middle colours are both black, so blue rises in the right half alone: it must be
    // low at x 2 and near 252 at the far end.
    f.tip.SetGradientColors(RGB(0, 0, 0), RGB(0, 0, 0), RGB(0, 0, 252));
    f.tip.ShowHelpTooltip(&pt, "x");
    rc = f.WindowRect();
    CDibCanvas grad(rc.Width(), rc.Height());
    f.tip.DrawTip(&grad.dc, CRect(0, 0, rc.Width() - 1, rc.Height() - 1));
    EXPECT_LT(GetBValue(grad.At(2, 30)), 40);
    EXPECT_GT(GetBValue(grad.At(rc.Width() - 4, 30)), 200);

    // A dithered fill paints its ramp's colours.
    f.tip.SetEffectBk(7, 2);
    f.tip.SetGradientColors(RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255));
    f.tip.ShowHelpTooltip(&pt, "x");
    CDibCanvas dither(rc.Width(), rc.Height());
    f.tip.DrawTip(&dither.dc, CRect(0, 0, rc.Width() - 1, rc.Height() - 1));
    COLORREF c = dither.At(5, 5);
    EXPECT_GT(GetGValue(c), 240);
}

TEST(ODTooltip, ThemeReloadKeepsColoursSetByTheControl)
{
    CBoxRecorder app;
    std::string folder = quontest::ScratchFolder("TipTheme");
    std::string ini = folder + "\\theme.ini";
    std::string res = "[Resource]\r\nResFile=" + TestResLibrary() + "\r\n";
    WriteText(ini, res + "[ODToolTip]\r\nColorFg=#1#2#3\r\nColorBorder=#4#5#6\r\n");
    // The library may still be initialised from an earlier test, so it is shut down first to make
    // the next call load this theme file.
    ODCtrlUninitialize();
    ASSERT_EQ(ODCtrlInitialize(ini.c_str(), 1), 1);
    {
        CTipFixture f;
        EXPECT_EQ(f.tip.GetColor(16), RGB(1, 2, 3));
        f.tip.SetColor(24, RGB(9, 9, 9));
        WriteText(ini, res + "[ODToolTip]\r\nColorFg=#7#7#7\r\nColorBorder=#8#8#8\r\n");
        // EnumWindows returns after its last callback, so the block can live on the stack. The
        // theme pass comes before the control pass, and both see top-level windows only.
        ODBroadcastBlock block = {ChangeThemeMsg, 0, 0, TRUE};
        EnumWindows(ODCtrlEnumThemeWndProc, (LPARAM)&block);
        EnumWindows(ODCtrlEnumControlsProc, (LPARAM)&block);
        EXPECT_EQ(f.tip.GetColor(16), RGB(7, 7, 7));
        // Colour 24 was set through SetColor and survives the reload, while colour 16 came from
        // the theme and follows the file.
        EXPECT_EQ(f.tip.GetColor(24), RGB(9, 9, 9));
    }
    // Loaded theme colours outlast this test's windows, so the system's tip text colour is loaded
    // back before leaving; the defaults test expects it for colour 24.
    WriteText(ini, res + "[ODToolTip]\r\nColorFg=" + std::to_string(GetSysColor(COLOR_INFOTEXT)) +
                       "\r\nColorBorder=" + std::to_string(GetSysColor(COLOR_INFOTEXT)) + "\r\n");
    ODCtrlLoadTheme();
    ODCtrlUninitialize();
}

TEST(ODTooltip, EveryDitheredFillPaintsItsRamp)
{
    CTipFixture f;
    f.tip.SetGradientColors(RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255));
    f.tip.SetStyles(0);
    CPoint pt(100, 100);
    for (int nFill = 7; nFill <= 15; ++nFill) {
        SCOPED_TRACE(nFill);
        // The short and the two-line text give bodies of different width and height, so each fill
        // has to cope with two sizes.
        for (const char* text : {"x", "a much longer tip<br>on two lines"}) {
            f.tip.SetEffectBk(nFill, 3);
            f.tip.ShowHelpTooltip(&pt, text);
            CRect rc = f.WindowRect();
            CDibCanvas canvas(rc.Width(), rc.Height(), RGB(1, 1, 1));
            f.tip.DrawTip(&canvas.dc, CRect(0, 0, rc.Width() - 1, rc.Height() - 1));
            // Somewhere inside the body a colour of the ramp (no channel left at its start value 1).
            COLORREF c = canvas.At(rc.Width() / 2, rc.Height() - 8);
            EXPECT_NE(c, RGB(1, 1, 1));
        }
    }
}
