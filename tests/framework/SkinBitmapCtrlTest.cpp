// The bitmap-skinned control: frames and text colours by state, the flat look without a strip, and
// the fitting of a frame to the control's size.
#include "SkinBitmapCtrl.h"

#include <string>

#include "QuonGTest.h"
#include "SkinTestRes.h"
#include "SkinTestSupport.h"
#include "TestPaths.h"

namespace {

// Runs the control inside a real dialog. The strip's frames are plain greys from 120 to 123, so
// one pixel tells which frame was painted.
class SkinBitmapCtrlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string path = quontest::SourceFolder() + "\\tests\\framework\\fixtures\\skin\\btn.bmp";
        // A DIB section keeps the file's own colours instead of converting them to the display's,
        // which the exact comparisons depend on.
        m_hStrip = (HBITMAP)::LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION);
        ASSERT_NE(m_hStrip, nullptr);
        ASSERT_TRUE(m_dlg.Create(IDD_SKIN_DIALOG));
        m_dlg.ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        m_dlg.DestroyWindow();
        ::DeleteObject(m_hStrip);
    }
    void Make(CSkinBitmapCtrl& ctrl, int cx, int cy)
    {
        ASSERT_TRUE(ctrl.Create("BUTTON", "OK", WS_CHILD | WS_VISIBLE, CRect(10, 10, 10 + cx, 10 + cy), &m_dlg, 3100));
        // The style passed above names no button type, so the control must have made itself
        // owner-drawn.
        EXPECT_EQ(ctrl.GetStyle() & BS_TYPEMASK, (DWORD)BS_OWNERDRAW);
    }
    COLORREF Painted(CSkinBitmapCtrl& ctrl, int x, int y)
    {
        // The near-black fill occurs in no frame, so a pixel still holding it was not painted.
        CTestCanvas canvas(100, 40, RGB(1, 1, 1));
        ctrl.PaintTo(canvas.DC());
        return canvas.Pixel(x, y);
    }

    // Owned by the fixture and deleted in TearDown; several controls may use it at once, as in the
    // last test.
    HBITMAP m_hStrip = nullptr;
    CDialog m_dlg{IDD_SKIN_DIALOG};
};

TEST_F(SkinBitmapCtrlTest, FrameAndTextColourFollowTheState)
{
    CSkinBitmapCtrl ctrl;
    Make(ctrl, 20, 30);
    ASSERT_TRUE(ctrl.SetStrip(m_hStrip));
    CRect rc;
    ctrl.GetClientRect(&rc);
    EXPECT_EQ(rc.Size(), CSize(20, 12));  // takes the strip's height
    for (int i = 0; i < 4; i++)
        ctrl.SetTextColor(i, RGB(10 * (i + 1), 0, 0));
    // State 0 shows grey 120 and red 10 and hovering shows 121 and 20; pressed and disabled
    // continue the series up to 123 and 40.
    EXPECT_EQ(Painted(ctrl, 1, 1), RGB(120, 120, 120));
    EXPECT_EQ(ctrl.GetCurrentTextColor(), RGB(10, 0, 0));
    ctrl.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
    EXPECT_TRUE(ctrl.IsHover());
    // The capture keeps mouse moves coming after the pointer leaves the control, which is how the
    // hover can end.
    EXPECT_EQ(::GetCapture(), ctrl.m_hWnd);
    EXPECT_EQ(Painted(ctrl, 1, 1), RGB(121, 121, 121));
    EXPECT_EQ(ctrl.GetCurrentTextColor(), RGB(20, 0, 0));
    ctrl.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    EXPECT_EQ(Painted(ctrl, 1, 1), RGB(122, 122, 122));
    ::SetFocus(m_dlg.m_hWnd);
    // Moving the focus to the dialog does not end the press, so the text keeps the pressed colour.
    EXPECT_EQ(ctrl.GetCurrentTextColor(), RGB(30, 0, 0));
    // The client is 20 by 12, so (50, 50) lies outside. The release there ends the press, and
    // after the move that follows hover and capture are gone too.
    ctrl.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(50, 50));
    EXPECT_FALSE(ctrl.IsPressed());
    ctrl.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(50, 50));
    EXPECT_FALSE(ctrl.IsHover());
    EXPECT_NE(::GetCapture(), ctrl.m_hWnd);
    // Disabled: frame 3 and the disabled colour even under the mouse.
    ctrl.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
    ctrl.EnableWindow(FALSE);
    EXPECT_EQ(Painted(ctrl, 1, 1), RGB(123, 123, 123));
    EXPECT_EQ(ctrl.GetCurrentTextColor(), RGB(40, 0, 0));
    ctrl.DestroyWindow();
}

TEST_F(SkinBitmapCtrlTest, WithoutStripAFlatRectangleWithCentredText)
{
    CSkinBitmapCtrl ctrl;
    Make(ctrl, 60, 20);
    ctrl.SetBackColor(RGB(0, 200, 0));
    ctrl.SetTextColor(CSkinBitmapCtrl::COLOR_NORMAL, RGB(255, 0, 0));
    CTestCanvas canvas(100, 40, RGB(1, 1, 1));
    ctrl.PaintTo(canvas.DC());
    EXPECT_EQ(canvas.Pixel(1, 1), RGB(0, 200, 0));
    // The last pixel of the 60 by 20 client, so the fill reaches the far corner.
    EXPECT_EQ(canvas.Pixel(59, 19), RGB(0, 200, 0));
    // The bounds start reversed so that the first red pixel sets both. If none is found, nRight
    // stays -1 and the assertion after the loop fails.
    int nLeft = 60, nRight = -1;
    for (int y = 0; y < 20; y++)
        for (int x = 0; x < 60; x++)
            if (canvas.Pixel(x, y) == RGB(255, 0, 0))
            {
                nLeft = std::min(nLeft, x);
                nRight = std::max(nRight, x);
            }
    ASSERT_GE(nRight, 0);
    // The tolerance allows for the uneven space that a font leaves around its letters.
    EXPECT_NEAR((nLeft + nRight) / 2.0, 30, 3);  // centred
    ctrl.DestroyWindow();
}

TEST_F(SkinBitmapCtrlTest, FrameIsClippedOrEnlargedToTheClient)
{
    CSkinBitmapCtrl narrow, wide;
    Make(narrow, 10, 12);
    narrow.SetStrip(m_hStrip);
    EXPECT_EQ(Painted(narrow, 5, 5), RGB(120, 120, 120));
    // The client is 10 wide, yet the canvas holds the frame at x = 15: PaintTo does not shrink the
    // frame, and in the window the client's edge cuts it off.
    EXPECT_EQ(Painted(narrow, 15, 5), RGB(120, 120, 120));  // copied at its own size
    Make(wide, 40, 12);
    wide.SetStrip(m_hStrip);
    // SetStrip has set the height to the strip's 12, so the control is enlarged only afterwards.
    wide.SetWindowPos(nullptr, 0, 0, 40, 30, SWP_NOMOVE | SWP_NOZORDER);
    // Row 25 lies below the frame's 12 rows and is reached only by stretching, while x = 45 is
    // past the 40-wide client and stays unpainted.
    EXPECT_EQ(Painted(wide, 35, 25), RGB(120, 120, 120));  // enlarged over the client
    EXPECT_EQ(Painted(wide, 45, 5), RGB(1, 1, 1));
    narrow.DestroyWindow();
    wide.DestroyWindow();
}

}  // namespace
