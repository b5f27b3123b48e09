// The non-client manager window (frame, theme reload, redraw switch, background image) and the
// background cache.
#include "DibCanvas.h"
#include "ODBkCache.h"
#include "ODCtrl.h"
#include "ODNcMgrWnd.h"
#include "QuonGTest.h"
#include "ThemeTestUtil.h"

namespace {

// Coordinates count from the window's outer corner, frame included, so (0, 0) is a border pixel.
// This reads the screen, so the window must be visible there.
COLORREF WindowPixel(HWND hWnd, int x, int y)
{
    HDC hdc = GetWindowDC(hWnd);
    COLORREF color = GetPixel(hdc, x, y);
    ReleaseDC(hWnd, hdc);
    return color;
}

// Counts the messages of interest.
class CCountingNcWnd : public CODNcMgrWnd
{
public:
    int m_nPaints = 0;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_PAINT)
            ++m_nPaints;
        return CODNcMgrWnd::WindowProc(message, wParam, lParam);
    }
};

class CRedrawCounter : public CWnd
{
public:
    int m_nOff = 0;
    int m_nOn = 0;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // A non-zero wParam switches drawing on, zero switches it off.
        if (message == WM_SETREDRAW)
            ++(wParam ? m_nOn : m_nOff);
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// The white class brush keeps the background apart from the frame colours that the tests look for.
BOOL CreateNcWnd(CODNcMgrWnd& wnd, DWORD dwStyle, CWnd* pParent, const CRect& rc)
{
    return wnd.CreateEx(0, AfxRegisterWndClass(0, nullptr, (HBRUSH)GetStockObject(WHITE_BRUSH)), "nc", dwStyle, rc,
                        pParent, 0);
}

// Stand-in for the scroll-bar container, known to the window by its class name. It lives in this
// file's unnamed namespace so that it never meets the library's own container at link time.
class CSBContainerWnd : public CWnd, public CODScrollBarHost
{
    // These macros store the class name that the window compares, so renaming the class would end
    // its recognition.
    DECLARE_DYNAMIC(CSBContainerWnd)
public:
    CRedrawCounter m_bars[2];
    CWnd* GetScrollBar(int nBar) override { return (nBar == 0 || nBar == 1) ? &m_bars[nBar] : nullptr; }
};
IMPLEMENT_DYNAMIC(CSBContainerWnd, CWnd)

}  // namespace

TEST(ODNcMgrWnd, FrameInTheBorderColour)
{
    CODNcMgrWnd wnd;
    // The window is 50 x 30, so (49, 29) below is its last pixel.
    ASSERT_TRUE(CreateNcWnd(wnd, WS_POPUP | WS_BORDER | WS_VISIBLE, nullptr, CRect(10, 10, 60, 40)));
    EXPECT_EQ((INT_PTR)wnd.GetProp("ODCtrl"), 4096);
    EXPECT_EQ((INT_PTR)wnd.GetProp("ODNcMgrWnd"), 4103);
    // A window without a colour of its own shows the shared s_crBorder.
    EXPECT_EQ(wnd.GetBorderColor(), CODNcMgrWnd::s_crBorder);
    // A wParam of 1 asks for the whole frame, and sending the message paints before the pixel is
    // read.
    wnd.SendMessage(WM_NCPAINT, 1, 0);
    EXPECT_EQ(WindowPixel(wnd.m_hWnd, 0, 0), CODNcMgrWnd::s_crBorder);
    EXPECT_EQ(WindowPixel(wnd.m_hWnd, 49, 29), CODNcMgrWnd::s_crBorder);

    // With TRUE the new colour is painted at once; the FALSE calls further down wait for the
    // WM_NCPAINT that follows them.
    wnd.SetBorderColor(RGB(0, 128, 0), TRUE);
    EXPECT_EQ(WindowPixel(wnd.m_hWnd, 0, 0), RGB(0, 128, 0));

    // With a window region the window keeps its outline and gets no frame.
    CODNcMgrWnd shaped;
    ASSERT_TRUE(CreateNcWnd(shaped, WS_POPUP | WS_BORDER | WS_VISIBLE, nullptr, CRect(10, 10, 60, 40)));
    // The region covers the full 50 x 30 window, so it clips nothing: the frame is missing because
    // a region exists. Windows owns the region after this call, so it is not deleted here.
    shaped.SetWindowRgn(CreateRectRgn(0, 0, 50, 30), FALSE);
    shaped.SetBorderColor(RGB(0, 128, 0), FALSE);
    shaped.SendMessage(WM_NCPAINT, 1, 0);
    EXPECT_NE(WindowPixel(shaped.m_hWnd, 0, 0), RGB(0, 128, 0));

    // No frame while redraw is off.
    CODNcMgrWnd quiet;
    ASSERT_TRUE(CreateNcWnd(quiet, WS_POPUP | WS_BORDER | WS_VISIBLE, nullptr, CRect(10, 10, 60, 40)));
    quiet.SetRedraw(FALSE);
    quiet.SetBorderColor(RGB(0, 128, 0), FALSE);
    quiet.SendMessage(WM_NCPAINT, 1, 0);
    EXPECT_NE(WindowPixel(quiet.m_hWnd, 0, 0), RGB(0, 128, 0));
    wnd.DestroyWindow();
    shaped.DestroyWindow();
    quiet.DestroyWindow();
}

TEST(ODNcMgrWnd, ThemeChangeKeepsTheWindowsOwnColour)
{
    CBoxRecorder app;
    std::string folder = quontest::ScratchFolder("NcTheme");
    std::string ini = folder + "\\theme.ini";
    std::string res = "[Resource]\r\nResFile=" + TestResLibrary() + "\r\n";
    // The theme writes colours as red, green and blue, each after a #, so this is RGB(1, 2, 3).
    WriteText(ini, res + "[ODNcMgrWnd]\r\nColorBorder=#1#2#3\r\n");
    ODCtrlUninitialize();
    ASSERT_EQ(ODCtrlInitialize(ini.c_str(), 1), 1);
    EXPECT_EQ(CODNcMgrWnd::s_crBorder, RGB(1, 2, 3));

    CODNcMgrWnd own, themed;
    ASSERT_TRUE(CreateNcWnd(own, WS_POPUP | WS_BORDER, nullptr, CRect(0, 0, 20, 20)));
    ASSERT_TRUE(CreateNcWnd(themed, WS_POPUP | WS_BORDER, nullptr, CRect(0, 0, 20, 20)));
    EXPECT_EQ(themed.GetBorderColor(), RGB(1, 2, 3));
    // From here on this window has its own colour and no longer follows the theme.
    own.SetBorderColor(RGB(9, 9, 9), FALSE);

    WriteText(ini, res + "[ODNcMgrWnd]\r\nColorBorder=#4#5#6\r\n");
    ODBroadcastBlock block = {ChangeThemeMsg, 0, 0, TRUE};
    // EnumWindows visits top-level windows, hidden ones included, so it reaches both test popups
    // though neither is ever shown.
    EnumWindows(ODCtrlEnumThemeWndProc, (LPARAM)&block);
    EnumWindows(ODCtrlEnumControlsProc, (LPARAM)&block);
    EXPECT_EQ(themed.GetBorderColor(), RGB(4, 5, 6));
    EXPECT_EQ(own.GetBorderColor(), RGB(9, 9, 9));
    own.DestroyWindow();
    themed.DestroyWindow();
    ODCtrlUninitialize();
    // The border colour is static and outlives the theme, so the default is put back for the other
    // tests.
    CODNcMgrWnd::s_crBorder = 0x00FF0000;
}

TEST(ODNcMgrWnd, RedrawReachesTheContainersScrollBars)
{
    CSBContainerWnd container;
    ASSERT_TRUE(container.CreateEx(0, AfxRegisterWndClass(0), "sb", WS_POPUP | WS_VISIBLE, CRect(0, 0, 80, 80),
                                   nullptr, 0));
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(container.m_bars[i].CreateEx(0, AfxRegisterWndClass(0), "bar", WS_CHILD, CRect(0, 0, 5, 5),
                                                 &container, 10 + i));
    EXPECT_TRUE(CODNcMgrWnd::IsSBContainerWnd(&container));
    CCountingNcWnd wnd;
    // The window must be a child of the container: its parent is where it looks for the scroll
    // bars.
    ASSERT_TRUE(CreateNcWnd(wnd, WS_CHILD | WS_VISIBLE, &container, CRect(0, 0, 40, 40)));
    EXPECT_FALSE(CODNcMgrWnd::IsSBContainerWnd(&wnd));

    wnd.SetRedraw(FALSE);
    EXPECT_FALSE(wnd.GetRedraw());
    EXPECT_EQ(container.m_bars[0].m_nOff, 1);
    EXPECT_EQ(container.m_bars[1].m_nOff, 1);
    // Showing the window may already have painted it, so the count restarts here.
    wnd.m_nPaints = 0;
    wnd.SetRedraw(TRUE);
    EXPECT_EQ(container.m_bars[0].m_nOn, 1);
    EXPECT_EQ(container.m_bars[1].m_nOn, 1);
    // No message loop runs in this test, so the paint must have happened inside SetRedraw(TRUE).
    EXPECT_GE(wnd.m_nPaints, 1);
    container.DestroyWindow();
}

TEST(ODNcMgrWnd, BackgroundImage)
{
    CODNcMgrWnd wnd;
    CDibCanvas source(4, 4, RGB(255, 0, 0));
    // A bitmap can be selected into only one device context at a time, so it is taken out of its
    // canvas first. hOld is cleared because it has already been put back.
    source.dc.SelectObject(source.hOld);
    source.hOld = nullptr;
    EXPECT_TRUE(wnd.SetBkImage(FALSE, (HBITMAP)source.bitmap.GetSafeHandle(), 3, FALSE));
    // The caller's bitmap is still there after the call.
    EXPECT_NE(source.bitmap.GetSafeHandle(), nullptr);
    CDibCanvas canvas(20, 20);
    CRect rc(0, 0, 10, 10);
    wnd.DrawBkImage(&canvas.dc, &rc);
    // The source is only 4 x 4, so red at (9, 9) shows that the image spread over the rectangle;
    // (10, 10) is just outside it.
    EXPECT_EQ(canvas.At(9, 9), RGB(255, 0, 0));
    EXPECT_EQ(canvas.At(10, 10), RGB(255, 255, 255));
    // From a .bmp file (top row red, green, blue, white).
    EXPECT_TRUE(wnd.SetBkImageFromFile(FixtureFile("ODTestImage.bmp").c_str(), 1, FALSE));
    CDibCanvas fromFile(20, 20);
    wnd.DrawBkImage(&fromFile.dc, &rc);
    // Mode 1 draws once at natural size: stretched over 10 pixels, x = 1 would still be red, and
    // tiled, x = 4 would be red again.
    EXPECT_EQ(fromFile.At(1, 0), RGB(0, 255, 0));
    EXPECT_EQ(fromFile.At(4, 0), RGB(255, 255, 255));
    EXPECT_FALSE(wnd.SetBkImageFromFile((FixtureFile("none.bmp")).c_str(), 1, FALSE));
    EXPECT_FALSE(wnd.SetBkImageFromCustomResource(12345, 1, nullptr, 0, 0, FALSE));
    EXPECT_FALSE(wnd.SetBkImage(FALSE, nullptr, 1, FALSE));
    CDibCanvas empty(20, 20);
    // After the failed calls no image is left: the one from the file would paint (0, 0) red.
    wnd.DrawBkImage(&empty.dc, &rc);
    EXPECT_EQ(empty.At(0, 0), RGB(255, 255, 255));
}

TEST(ODBkCache, CapturesOnceUntilCleared)
{
    CDibCanvas source(20, 20, RGB(255, 0, 0));
    CDibCanvas target(20, 20);
    CODBkCache cache;
    CRect rc(2, 2, 8, 8);
    CPoint from(10, 10);
    // An empty cache with no source to capture from draws nothing and returns 0.
    EXPECT_EQ(cache.Draw(&target.dc, nullptr, &rc, &from), 0);
    EXPECT_EQ(cache.Draw(&target.dc, &source.dc, &rc, &from), 1);
    EXPECT_TRUE(cache.IsValid());
    EXPECT_EQ(target.At(2, 2), RGB(255, 0, 0));
    // The right and bottom edges of the rectangle are exclusive.
    EXPECT_EQ(target.At(8, 8), RGB(255, 255, 255));

    // The source turns blue but the target stays red, which shows that the second Draw uses the
    // stored copy. A changed background therefore needs Clear() before it shows.
    source.dc.FillSolidRect(0, 0, 20, 20, RGB(0, 0, 255));
    cache.Draw(&target.dc, &source.dc, &rc, &from);
    EXPECT_EQ(target.At(2, 2), RGB(255, 0, 0));

    cache.Clear();
    EXPECT_FALSE(cache.IsValid());
    cache.Draw(&target.dc, &source.dc, &rc, &from);
    EXPECT_EQ(target.At(2, 2), RGB(0, 0, 255));
}
