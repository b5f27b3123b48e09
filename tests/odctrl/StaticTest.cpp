// The themed static (the parent's pixels are kept in 16 bits, so full channels compare exactly): set-up, background modes (gradient, flat, the parent's captured pixels), the
// moving text stopping under the mouse, the border, sizing to the content and WM_SETTEXT.
#include "ODStatic.h"
#include "QuonGTest.h"

namespace {

// Creates a themed static on a popup parent and judges it by reading pixels back from the screen,
// by its moving-text object and by its window rectangle. The colour tests empty the text first, so
// that no letters cover the sampled points, then change a setting, repaint at once and read. The
// transparent mode depends on order: the parent must be painted before its pixels are captured,
// and later changes to the parent show only after an explicit recapture. The mouse tests send the
// messages directly and need no real pointer.
struct CStaticFixture
{
    CWnd parent;
    CODStatic label;
    CStaticFixture(DWORD dwStyle = 0)
    {
        parent.CreateEx(0, AfxRegisterWndClass(0), "parent", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 100), nullptr, 0);
        label.Create("hello", WS_CHILD | WS_VISIBLE | dwStyle, CRect(10, 10, 110, 40), &parent, 5);
    }
    ~CStaticFixture() { parent.DestroyWindow(); }
    COLORREF Pixel(CWnd& wnd, int x, int y)
    {
        HDC hdc = ::GetDC(wnd.m_hWnd);
        COLORREF color = ::GetPixel(hdc, x, y);
        ::ReleaseDC(wnd.m_hWnd, hdc);
        return color;
    }
    // Paints straight onto the parent's surface. The parent has no WS_CLIPCHILDREN style, so the
    // fill also covers the area where the label lies.
    void FillParent(COLORREF color)
    {
        HDC hdc = ::GetDC(parent.m_hWnd);
        HBRUSH hBrush = CreateSolidBrush(color);
        RECT rc = {0, 0, 200, 100};
        FillRect(hdc, &rc, hBrush);
        DeleteObject(hBrush);
        ::ReleaseDC(parent.m_hWnd, hdc);
    }
    void Repaint()
    {
        label.Invalidate(FALSE);
        // UpdateWindow delivers WM_PAINT before it returns, so the next line of a test can read
        // the new pixels.
        label.UpdateWindow();
    }
};

}  // namespace

TEST(ODStatic, SetUpMarksAndTakesTheText)
{
    CStaticFixture f;
    // Two window properties mark the control: one with the library's common number and one with
    // the number of its own class.
    EXPECT_EQ((INT_PTR)GetPropA(f.label.m_hWnd, "ODCtrl"), 4096);
    EXPECT_EQ((INT_PTR)GetPropA(f.label.m_hWnd, "ODStatic"), 4099);
    // The fixture does not pass SS_NOTIFY, so the control adds it itself.
    EXPECT_TRUE(f.label.GetStyle() & SS_NOTIFY);
    EXPECT_EQ(f.label.GetMovingText().GetText(), "hello");
    // New text has to reach both the moving-text object, which had "hello" from creation, and the
    // window itself.
    f.label.SetWindowText("changed");
    EXPECT_EQ(f.label.GetMovingText().GetText(), "changed");
    CString strWindow;
    f.label.GetWindowText(strWindow);
    EXPECT_EQ(strWindow, "changed");
    EXPECT_TRUE(f.label.IsKindOf(RUNTIME_CLASS(CODStatic)));
    // The setter returns the previous mode, here the initial 0.
    EXPECT_EQ(f.label.SetBkMode(ODSTATIC_BK_TRANSPARENT), 0);
    EXPECT_EQ(f.label.GetBkMode(), ODSTATIC_BK_TRANSPARENT);
}

TEST(ODStatic, FlatColourAndBorder)
{
    CStaticFixture f;
    f.label.SetWindowText("");
    // An end colour of -1 takes the start colour, which makes the background flat.
    f.label.SetBkColors(RGB(0, 0, 200), 0xFFFFFFFF);
    COLORREF crStart, crEnd;
    f.label.GetBkColors(&crStart, &crEnd);
    EXPECT_EQ(crEnd, RGB(0, 0, 200));
    f.Repaint();
    EXPECT_EQ(f.Pixel(f.label, 5, 5), RGB(0, 0, 200));
    // Far from the first sample horizontally; equal colours at both points show that no gradient
    // runs between them.
    EXPECT_EQ(f.Pixel(f.label, 90, 25), RGB(0, 0, 200));
    EXPECT_EQ(f.Pixel(f.label, 0, 0), RGB(255, 255, 255));  // the theme's white one-pixel border
    // Start -1 keeps the start colour.
    f.label.SetBkColors(0xFFFFFFFF, RGB(0, 200, 0));
    f.label.GetBkColors(&crStart, &crEnd);
    EXPECT_EQ(crStart, RGB(0, 0, 200));
    EXPECT_EQ(crEnd, RGB(0, 200, 0));
}

TEST(ODStatic, TransparentKeepsTheCapturedParentUntilRecaptured)
{
    CStaticFixture f;
    f.label.SetWindowText("");
    // Red must be on the parent before transparency is switched on, because that is the picture
    // the label keeps.
    f.FillParent(RGB(255, 0, 0));
    f.label.SetBkMode(ODSTATIC_BK_TRANSPARENT);
    f.Repaint();
    EXPECT_EQ(f.Pixel(f.label, 50, 15), RGB(255, 0, 0));
    f.FillParent(RGB(0, 255, 0));
    f.Repaint();
    // Still red although the parent is now green: repainting draws the captured copy and does not
    // look at the parent again.
    EXPECT_EQ(f.Pixel(f.label, 50, 15), RGB(255, 0, 0));
    // The parent's surface under the control holds the control's own painting; fill it again first.
    f.FillParent(RGB(0, 255, 0));
    CClientDC dcParent(&f.parent);
    // The new capture reads from the device context passed in, so that context must already show
    // the green fill.
    f.label.RecaptureBackground(&dcParent);
    f.Repaint();
    EXPECT_EQ(f.Pixel(f.label, 50, 15), RGB(0, 255, 0));
}

TEST(ODStatic, RunningTextStopsWhenTheMouseEnters)
{
    CStaticFixture f;
    f.label.GetMovingText().Run(TRUE);
    ASSERT_TRUE(f.label.GetMovingText().IsRunning());
    f.label.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    EXPECT_TRUE(f.label.IsMouseInside());
    EXPECT_FALSE(f.label.GetMovingText().IsRunning());
    f.label.SendMessage(WM_MOUSELEAVE, 0, 0);
    // Leaving resumes the text, because it was running when the mouse came in.
    EXPECT_TRUE(f.label.GetMovingText().IsRunning());

    // With this option off, the same mouse move leaves the text running.
    f.label.SetTxtMovStopOnFocus(FALSE);
    f.label.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    EXPECT_TRUE(f.label.GetMovingText().IsRunning());
    // Stops the movement before the fixture destroys the windows.
    f.label.GetMovingText().Run(FALSE);
}

TEST(ODStatic, SizesToItsText)
{
    CStaticFixture f;
    f.label.SetTextMargins(CRect(2, 3, 4, 5));
    SIZE size = {0, 0};
    f.label.SizeToContent(&size, TRUE);
    CClientDC dc(&f.label);
    CSize extent = f.label.GetMovingText().GetExtent(&dc);
    // Left and right margins add 2 + 4 = 6, top and bottom 3 + 5 = 8; the further 2 is the
    // one-pixel border on both sides.
    EXPECT_EQ(size.cx, extent.cx + 6 + 2);
    EXPECT_EQ(size.cy, extent.cy + 8 + 2);
    CRect rc;
    f.label.GetWindowRect(&rc);
    f.parent.ScreenToClient(&rc);
    // Only the size may change; the top left corner stays where the fixture put it.
    EXPECT_EQ(rc.TopLeft(), CPoint(10, 10));
}
