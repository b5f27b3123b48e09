// The owner-drawn scroll bar: range and page, thumb geometry, notifications from mouse, wheel and
// keys, painting and the skin's part table.
#include <vector>

#include "ODCtrl.h"
#include "ODScrollBarCtrl.h"
#include "QuonGTest.h"

namespace {

// Records the scroll notifications and commands it receives.
class CScrollParent : public CWnd
{
public:
    // Pairs of message and wParam, oldest first. The bar's handle in lParam is not kept.
    std::vector<std::pair<UINT, WPARAM>> m_messages;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // WM_COMMAND is recorded too, because the bar reports a lost focus that way.
        if (message == WM_VSCROLL || message == WM_HSCROLL || message == WM_COMMAND)
            m_messages.push_back({message, wParam});
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// A bar of a chosen direction and size inside a recording parent. The parent never moves the bar
// in reply to a notification, so the tests can tell what the bar changes by itself from what it
// only asks for.
struct CBarFixture
{
    CScrollParent parent;
    CODScrollBarCtrl bar;
    CBarFixture(DWORD dwBarStyle, const CRect& rc)
    {
        parent.CreateEx(0, AfxRegisterWndClass(0), "parent", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 300), nullptr, 0);
        // The id 77 returns in the low word of the focus command. The window has to be visible for
        // its pixels to be read back.
        bar.Create(dwBarStyle | WS_VISIBLE, rc, &parent, 77);
    }
    // The bar's window goes with its parent, before the member objects are destroyed.
    ~CBarFixture() { parent.DestroyWindow(); }
    // Measures the thumb from outside, by counting the pixels along the bar's axis for which
    // HitTest answers 10, the thumb's code. It therefore checks the hit areas, not what is
    // painted.
    int ThumbLength()
    {
        int n = 0;
        CRect rc;
        bar.GetClientRect(&rc);
        for (int i = 0; i < (bar.IsVertical() ? rc.Height() : rc.Width()); ++i)
            n += bar.HitTest(bar.IsVertical() ? CPoint(5, i) : CPoint(i, 5)) == 10;
        return n;
    }
};

// Builds the wParam of a scroll message: the code in the low word, the position in the high one.
// SB_PAGEUP (2) at 20 gives 0x00140002. The mask keeps just 16 bits of the position.
WPARAM ScrollWord(int nCode, int nPos)
{
    return ((WPARAM)(nPos & 0xFFFF) << 16) | (WPARAM)nCode;
}

// Reads what is really on the window, so the bar must be visible and already painted; the callers
// run UpdateWindow first. The device context is released before returning.
COLORREF ClientPixel(HWND hWnd, int x, int y)
{
    HDC hdc = GetDC(hWnd);
    COLORREF color = GetPixel(hdc, x, y);
    ReleaseDC(hWnd, hdc);
    return color;
}

}  // namespace

TEST(ODScrollBar, RangePageAndPosition)
{
    CBarFixture f(SBS_VERT, CRect(0, 0, 18, 200));
    EXPECT_EQ((INT_PTR)f.bar.GetProp("ODCtrl"), 4096);
    EXPECT_EQ((INT_PTR)f.bar.GetProp("ScrollBarEx"), 4110);
    char szClass[32] = "";
    GetClassNameA(f.bar.m_hWnd, szClass, sizeof(szClass));
    EXPECT_STREQ(szClass, "ODScrollBarCtrl");

    f.bar.SetScrollRange(0, 100, TRUE);
    f.bar.SetPage(10);
    // The last reachable position leaves a full page in view: 100 - 10 + 1 = 91.
    EXPECT_EQ(f.bar.GetScrollLimit(), 91);
    // Returns the old position and clamps the new one: 200 becomes 91, and -5 becomes 0.
    EXPECT_EQ(f.bar.SetScrollPos(200), 0);
    EXPECT_EQ(f.bar.GetScrollPos(), 91);
    EXPECT_EQ(f.bar.SetScrollPos(-5), 91);
    EXPECT_EQ(f.bar.GetScrollPos(), 0);

    SCROLLINFO si = {sizeof(si), SIF_RANGE | SIF_PAGE | SIF_POS, 10, 60, 20, 55, 0};
    f.bar.SetScrollInfo(&si);
    SCROLLINFO out = {sizeof(out)};
    f.bar.GetScrollInfo(&out, SIF_ALL);
    EXPECT_EQ(out.nMin, 10);
    EXPECT_EQ(out.nMax, 60);
    EXPECT_EQ(out.nPage, 20u);
    EXPECT_EQ(out.nPos, 41);  // clamped to 60 - 20 + 1
    int nMin = 0, nMax = 0;
    f.bar.GetScrollRange(&nMin, &nMax);
    EXPECT_EQ(nMax, 60);

    // An empty range hides and disables the bar.
    f.bar.SetScrollRange(5, 5, TRUE);
    // A range of one value also resets the page to 0.
    EXPECT_EQ(f.bar.GetPage(), 0);
    EXPECT_FALSE(f.bar.IsWindowVisible());
    EXPECT_FALSE(f.bar.IsWindowEnabled());
    // A real range brings the bar back by itself, with no call to show or enable it.
    f.bar.SetScrollRange(0, 50, TRUE);
    EXPECT_TRUE(f.bar.IsWindowVisible());
    EXPECT_TRUE(f.bar.IsWindowEnabled());
}

TEST(ODScrollBar, ThumbLength)
{
    CBarFixture f(SBS_VERT, CRect(0, 0, 18, 200));
    // Track: 200 - 2 x 18 = 164 pixels.
    f.bar.SetScrollRange(0, 99, FALSE);
    f.bar.SetPage(50);
    // The range 0 to 99 has 100 positions and a page of 50 is half of them, so the thumb is half
    // of 164.
    EXPECT_EQ(f.ThumbLength(), 82);
    // A fixed size overrides the proportional one, whatever the page: a page of 5 would otherwise
    // give about 8 pixels.
    f.bar.SetFixedThumbSize(20);
    EXPECT_EQ(f.ThumbLength(), 20);
    f.bar.SetPage(5);
    EXPECT_EQ(f.ThumbLength(), 20);
    // -1 returns to the proportional length.
    f.bar.SetFixedThumbSize(-1);
    f.bar.SetScrollRange(0, 999, FALSE);
    f.bar.SetPage(1);
    // One position in 1000 would be less than a pixel of 164; the thumb stops shrinking at 8.
    EXPECT_EQ(f.ThumbLength(), 8);

    // The theme's fixed size reaches new bars.
    CODScrollBarCtrl::s_nFixedSliderSize = 30;
    CBarFixture themed(SBS_VERT, CRect(0, 0, 18, 200));
    themed.bar.SetScrollRange(0, 99, FALSE);
    themed.bar.SetPage(50);
    EXPECT_EQ(themed.ThumbLength(), 30);
    // The setting is static and outlives this test; left at 30, it would give later bars a fixed
    // thumb.
    CODScrollBarCtrl::s_nFixedSliderSize = -1;

    // The thumb moves with the position: at the top position it ends at the second arrow.
    f.bar.SetScrollRange(0, 99, FALSE);
    f.bar.SetPage(50);
    f.bar.SetScrollPos(50);
    // The top position is 99 - 50 + 1 = 50. The free room is 164 - 82 = 82, so the thumb runs from
    // 18 + 82 = 100 to 182, where the second arrow begins.
    EXPECT_EQ(f.bar.GetPartRect(ODSB_THUMB), CRect(0, 100, 18, 182));
    // On a vertical bar the arrows answer 30 and 31, the track before the thumb 32 and the thumb
    // 10.
    EXPECT_EQ(f.bar.HitTest(CPoint(5, 5)), 30);
    EXPECT_EQ(f.bar.HitTest(CPoint(5, 195)), 31);
    EXPECT_EQ(f.bar.HitTest(CPoint(5, 50)), 32);
    EXPECT_EQ(f.bar.HitTest(CPoint(5, 150)), 10);
}

TEST(ODScrollBar, NotifiesTheParent)
{
    CBarFixture f(SBS_VERT, CRect(0, 0, 18, 200));
    f.bar.SetScrollRange(0, 99, FALSE);
    f.bar.SetPage(50);
    f.bar.SetScrollPos(20);
    // A reference, so later messages show up here and clear() empties the parent's own list.
    auto& got = f.parent.m_messages;

    // Wheel forward: a page up with the position in the high word.
    f.bar.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].first, (UINT)WM_VSCROLL);
    EXPECT_EQ(got[0].second, ScrollWord(SB_PAGEUP, 20));
    f.bar.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, -120), 0);
    // The position is still 20: the wheel only notifies, and this parent does not act on it.
    EXPECT_EQ(got.back().second, ScrollWord(SB_PAGEDOWN, 20));

    // A press on an arrow sends at once; the release sends nothing.
    got.clear();
    f.bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(9, 5));
    f.bar.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(9, 5));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].second, ScrollWord(SB_LINEUP, 20));
    got.clear();
    f.bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(9, 190));
    f.bar.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(9, 190));
    // At position 20 the thumb starts near 18 + 20 * 82 / 50 = 50, so y 25 is on the track before
    // it and means a page up. The press at 190 hits the second arrow.
    f.bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(9, 25));
    f.bar.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(9, 25));
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].second, ScrollWord(SB_LINEDOWN, 20));
    EXPECT_EQ(got[1].second, ScrollWord(SB_PAGEUP, 20));

    // A disabled arrow takes no press.
    got.clear();
    f.bar.EnableArrows(ESB_DISABLE_LTUP);
    f.bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(9, 5));
    f.bar.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(9, 5));
    EXPECT_TRUE(got.empty());
    // The steps below need a fully enabled bar again.
    f.bar.EnableArrows(ESB_ENABLE_BOTH);

    // Dragging the thumb (track 164, thumb 82: 82 pixels of room for positions 0..50).
    f.bar.SetScrollPos(0);
    got.clear();
    // The thumb covers 18 to 100 at position 0, so this press takes hold of it 12 pixels below its
    // top; the drag is measured from here.
    f.bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(9, 30));
    // 41 of the 82 pixels of room give 41 * 50 / 82 = 25. The next move, to 199, goes past the end
    // and is held at 50.
    f.bar.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(9, 71));
    f.bar.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(9, 199));
    f.bar.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(9, 199));
    // Two moves, two messages: neither the press nor the release sends one.
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].second, ScrollWord(SB_THUMBTRACK, 25));
    EXPECT_EQ(got[1].second, ScrollWord(SB_THUMBTRACK, 50));
    EXPECT_EQ(f.bar.GetScrollPos(), 0);  // the parent moves the bar

    // Keys.
    got.clear();
    f.bar.SetScrollPos(20);
    // Unlike a drag, End and Home move the bar itself before the parent is told.
    f.bar.SendMessage(WM_KEYDOWN, VK_END, 0);
    EXPECT_EQ(f.bar.GetScrollPos(), 50);
    f.bar.SendMessage(WM_KEYDOWN, VK_HOME, 0);
    EXPECT_EQ(f.bar.GetScrollPos(), 0);
    f.bar.SendMessage(WM_KEYDOWN, VK_DOWN, 0);
    // Only End and Home were reported; the Down key and the SetScrollPos call above sent nothing.
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].second, ScrollWord(SB_BOTTOM, 50));
    EXPECT_EQ(got[1].second, ScrollWord(SB_TOP, 0));
    // Tells a dialog to leave the arrow keys to the bar instead of using them to change the focus.
    EXPECT_EQ(f.bar.SendMessage(WM_GETDLGCODE), (LRESULT)DLGC_WANTARROWS);

    // Losing the focus is told by a command.
    got.clear();
    // The bar must hold the focus first, or there would be none to lose.
    f.bar.SetFocus();
    f.parent.SetFocus();
    // Stops the test here if nothing came, since back() on an empty vector is undefined.
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back().first, (UINT)WM_COMMAND);
    // The control id is in the low word and the notification code 10 in the high one.
    EXPECT_EQ(got.back().second, (WPARAM)(77 | (10 << 16)));
}

TEST(ODScrollBar, HorizontalBar)
{
    CBarFixture f(SBS_HORZ, CRect(0, 0, 200, 18));
    f.bar.SetScrollRange(0, 99, FALSE);
    f.bar.SetPage(50);
    f.bar.SetScrollPos(10);
    // A horizontal bar has its own codes: 0 and 1 for the arrows. At position 10 the thumb ends
    // near x 116, so 150 is on the track after it, code 3.
    EXPECT_EQ(f.bar.HitTest(CPoint(5, 5)), 0);
    EXPECT_EQ(f.bar.HitTest(CPoint(195, 5)), 1);
    EXPECT_EQ(f.bar.HitTest(CPoint(150, 5)), 3);
    f.bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(195, 9));
    f.bar.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(195, 9));
    ASSERT_EQ(f.parent.m_messages.size(), 1u);
    // The direction shows in the message, not in the code: SB_LINEDOWN has the same value as
    // SB_LINERIGHT.
    EXPECT_EQ(f.parent.m_messages[0].first, (UINT)WM_HSCROLL);
    EXPECT_EQ(f.parent.m_messages[0].second, ScrollWord(SB_LINEDOWN, 10));
}

TEST(ODScrollBar, AutoRepeatWhileHeld)
{
    CBarFixture f(SBS_VERT, CRect(0, 0, 18, 200));
    f.bar.SetScrollRange(0, 99, FALSE);
    f.bar.SetPage(50);
    CPoint screen(9, 195);
    f.bar.ClientToScreen(&screen);
    // A sent message carries coordinates but does not move the pointer, so it is put on the arrow
    // for code that asks where it is. This moves the user's real pointer.
    SetCursorPos(screen.x, screen.y);
    f.bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(9, 195));
    DWORD dwEnd = GetTickCount() + 700;
    // The signed difference stays right when the tick count wraps: with an end of 0x10 and a
    // current 0xFFFFFFF0 it is still 32.
    while ((int)(dwEnd - GetTickCount()) > 0) {
        MSG msg;
        // SendMessage has already returned, and timer messages reach the bar only while the queue
        // is being emptied.
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        Sleep(5);
    }
    f.bar.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(9, 195));
    size_t nRepeats = f.parent.m_messages.size();
    // The first press accounts for one, so at least two repeats must come within the 700
    // milliseconds. The bound is low because timing varies with load.
    EXPECT_GE(nRepeats, 3u);
    for (const auto& m : f.parent.m_messages)
        EXPECT_EQ(m.second, ScrollWord(SB_LINEDOWN, 0));
    // Nothing more after the release.
    Sleep(120);
    MSG msg;
    // Delivers whatever was waiting; without this, a repeat still in the queue would go unnoticed.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
    EXPECT_EQ(f.parent.m_messages.size(), nRepeats);
}

TEST(ODScrollBar, PaintsTrackAndThumb)
{
    CBarFixture f(SBS_VERT, CRect(0, 0, 18, 200));
    f.bar.SetScrollRange(0, 99, FALSE);
    f.bar.SetPage(50);
    f.bar.SetTrackColor(RGB(0, 0, 200));
    f.bar.SetThumbColor(RGB(0, 200, 0));
    f.bar.SetGripStyle(3);
    // Paints at once, so the pixels can be read without running a message loop.
    f.bar.UpdateWindow();
    // The thumb (18..100) in its colour; the track a checkerboard of the track colour and grey.
    EXPECT_EQ(ClientPixel(f.bar.m_hWnd, 9, 30), RGB(0, 200, 0));
    COLORREF a = ClientPixel(f.bar.m_hWnd, 8, 150), b = ClientPixel(f.bar.m_hWnd, 9, 150);
    // Two neighbouring pixels must have different colours, but either may come first, so the test
    // does not depend on where the pattern starts.
    EXPECT_TRUE((a == RGB(0, 0, 200) && b == RGB(0x7F, 0x7F, 0x7F)) || (b == RGB(0, 0, 200) && a == RGB(0x7F, 0x7F, 0x7F)));
    // Disabled: a plain track.
    f.bar.EnableBar(FALSE);
    f.bar.UpdateWindow();
    EXPECT_EQ(ClientPixel(f.bar.m_hWnd, 8, 150), RGB(0, 0, 200));
    EXPECT_EQ(ClientPixel(f.bar.m_hWnd, 9, 150), RGB(0, 0, 200));
}

TEST(ODScrollBar, SkinPartTable)
{
    // No window is needed: the table is worked out from the part sizes alone.
    CODScrollBarCtrl bar;
    bar.SetPartSizes(16, 17, 12, 13);
    // The arrows follow four thumb cells of width 12, so the first starts at 4 * 12 = 48 and the
    // second at 48 + 16 = 64.
    EXPECT_EQ(bar.GetPartSource(ODSB_FIRSTARROW, 0), CRect(CPoint(48, 0), CSize(16, 17)));
    EXPECT_EQ(bar.GetPartSource(ODSB_SECONDARROW, 0), CRect(CPoint(64, 0), CSize(16, 17)));
    EXPECT_EQ(bar.GetPartSource(ODSB_TRACK, 0), CRect(CPoint(96, 0), CSize(1, 17)));
    EXPECT_EQ(bar.GetPartSource(ODSB_THUMBMIDDLE, 0), CRect(CPoint(80, 0), CSize(8, 17)));
    // Thumb cells lie side by side, one for each state: state 2 starts at 2 * 12 = 24.
    EXPECT_EQ(bar.GetPartSource(ODSB_THUMB, 2), CRect(CPoint(24, 0), CSize(12, 13)));
    // A left edge of -1 marks a state that has no picture in the skin.
    EXPECT_EQ(bar.GetPartSource(ODSB_FIRSTARROW, 1).left, -1);
}

TEST(ODScrollBar, PaintsPartsFromTheSkin)
{
    CBarFixture f(SBS_VERT, CRect(0, 0, 18, 200));
    f.bar.SetScrollRange(0, 99, FALSE);
    f.bar.SetPage(50);
    // Sizes 4, 4, 2, 2: thumb cells at 0..7, arrows at 8 and 12, the thumb slice at 16, the track at 20.
    f.bar.SetPartSizes(4, 4, 2, 2);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap skin;
    // The negative height makes the rows run from the top down. The width of 21 ends with the
    // one-column track at x 20.
    BITMAPINFO bmi = {{sizeof(BITMAPINFOHEADER), 21, -4, 1, 32}};
    void* pBits = nullptr;
    // Attach gives the handle to the CBitmap, which deletes it when it goes out of scope.
    skin.Attach(CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &pBits, nullptr, 0));
    CBitmap* pOld = dc.SelectObject(&skin);
    // Fills the full width first, so the thumb slice at 16 to 19 stays green after the other parts
    // are painted over.
    dc.FillSolidRect(0, 0, 21, 4, RGB(0, 255, 0));  // thumb states
    dc.FillSolidRect(8, 0, 4, 4, RGB(255, 0, 0));   // first arrow
    dc.FillSolidRect(12, 0, 4, 4, RGB(0, 0, 255));  // second arrow
    dc.FillSolidRect(20, 0, 1, 4, RGB(255, 255, 0)); // track
    // A bitmap can be selected into only one device context at a time, so it has to leave this one
    // before the bar can draw from it.
    dc.SelectObject(pOld);
    f.bar.SetSkinBitmap(FALSE, (HBITMAP)skin.GetSafeHandle());
    f.bar.UpdateWindow();
    // The four samples hit the first arrow, the second arrow, the track and the thumb, which
    // covers 18 to 100 at position 0.
    EXPECT_EQ(ClientPixel(f.bar.m_hWnd, 9, 9), RGB(255, 0, 0));
    EXPECT_EQ(ClientPixel(f.bar.m_hWnd, 9, 190), RGB(0, 0, 255));
    EXPECT_EQ(ClientPixel(f.bar.m_hWnd, 9, 150), RGB(255, 255, 0));
    EXPECT_EQ(ClientPixel(f.bar.m_hWnd, 9, 50), RGB(0, 255, 0));
}

TEST(ODScrollBar, SkinFromAResourceOrAFile)
{
    CBarFixture f(SBS_VERT, CRect(0, 0, 18, 200));
    f.bar.SetScrollRange(0, 99, FALSE);
    f.bar.SetPage(50);
    // 16 red columns, then 16 blue: the arrows (from x 8 and 12) red, the track (x 20) blue.
    f.bar.SetPartSizes(4, 4, 2, 2);
    f.bar.LoadSkinImage(400, nullptr, 0, 0);
    f.bar.UpdateWindow();
    EXPECT_EQ(ClientPixel(f.bar.m_hWnd, 9, 9), RGB(255, 0, 0));
    EXPECT_EQ(ClientPixel(f.bar.m_hWnd, 9, 150), RGB(0, 0, 255));
    // Drops the resource's skin first, so the blue found below can only come from the file.
    f.bar.SetSkinBitmap(FALSE, nullptr);
    // Read from the source tree, so that folder must be present where the test runs.
    f.bar.LoadSkinFile((quontest::SourceFolder() + "\\tests\\odctrl\\ODTestToolbar.bmp").c_str());
    f.bar.UpdateWindow();
    EXPECT_EQ(ClientPixel(f.bar.m_hWnd, 9, 150), RGB(0, 0, 255));
}

TEST(ODScrollBar, SkinLeavesOutItsMagentaPixels)
{
    CBarFixture f(SBS_VERT, CRect(0, 0, 18, 200));
    f.bar.SetScrollRange(0, 99, FALSE);
    f.bar.SetPage(50);
    f.bar.SetPartSizes(4, 4, 2, 2);  // as above: the first arrow at 8, the thumb middle slice at 12
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap skin;
    BITMAPINFO bmi = {{sizeof(BITMAPINFOHEADER), 21, -4, 1, 32}};
    void* pBits = nullptr;
    skin.Attach(CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &pBits, nullptr, 0));
    CBitmap* pOld = dc.SelectObject(&skin);
    dc.FillSolidRect(0, 0, 21, 4, RGB(0, 255, 0));
    dc.FillSolidRect(8, 0, 2, 4, RGB(255, 0, 255));  // the first arrow's left half: see-through
    dc.FillSolidRect(10, 0, 2, 4, RGB(255, 0, 0));
    dc.FillSolidRect(12, 0, 4, 4, RGB(0, 0, 255));
    dc.FillSolidRect(20, 0, 1, 4, RGB(255, 255, 0));
    dc.SelectObject(pOld);
    f.bar.SetSkinBitmap(FALSE, (HBITMAP)skin.GetSafeHandle());
    f.bar.Invalidate();
    f.bar.UpdateWindow();
    // Four columns are stretched over 18 pixels, 4.5 for each. The two magenta ones cover about x
    // 0 to 8, so at x 3 the button face shows through, while x 14 falls in a red one.
    EXPECT_EQ(ClientPixel(f.bar.m_hWnd, 3, 9), GetSysColor(COLOR_BTNFACE));  // stretched, key left out
    EXPECT_EQ(ClientPixel(f.bar.m_hWnd, 14, 9), RGB(255, 0, 0));
    EXPECT_EQ(ClientPixel(f.bar.m_hWnd, 9, 150), RGB(255, 255, 0));
}
