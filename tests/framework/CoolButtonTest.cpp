// The skinned push button on a real dialog: skins from the theme, files and shapes; the state drawn
// under the cursor; clicks; the transparent frame.
#include "CoolButton.h"

#include <string>

#include "QuonGTest.h"
#include "SkinTestRes.h"
#include "SkinTestSupport.h"
#include "TestPaths.h"
#include "ThemePaths.h"

namespace {

// Each test attaches a CCoolButton to the same dialog control, and SetUp builds a new dialog and
// theme file for it. The fixture bitmaps have a different colour in each frame the tests look at,
// so one pixel tells which picture and which frame was drawn.
class CoolButtonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_strFolder = quontest::SourceFolder() + "\\tests\\framework\\fixtures\\skin\\";
        std::string theme = quontest::ScratchFolder("coolbutton") + "\\test.thm";
        strcpy(theThemeSettings.szThemeFile, theme.c_str());
        strcpy(theThemeSettings.szThemeFolder, m_strFolder.c_str());
        // The theme settings are globals that the button's loader reads, so they are set before a
        // test loads a skin.
        theThemeSettings.nThemeResMode = 0;
        ::WritePrivateProfileStringA("QVDLG", "okbutton", "btn.bmp", theme.c_str());
        ::WritePrivateProfileStringA("QVDLG_Own", "okbutton", "1, btn_shaped.bmp", theme.c_str());
        ASSERT_TRUE(m_dlg.Create(IDD_SKIN_DIALOG));
        m_dlg.SetWindowPos(nullptr, 0, 0, 300, 200, SWP_NOZORDER);
        m_dlg.ShowWindow(SW_SHOW);
        ::SetCursorPos(1000, 900);
    }
    void TearDown() override { m_dlg.DestroyWindow(); }

    // Draws the button as its parent would into a canvas; the frame's colour at (2, 2).
    COLORREF DrawnColour(CCoolButton& button)
    {
        // DrawItem is called directly, so the result depends neither on paint messages nor on what
        // covers the window. itemState stays 0: hover and disabled frames come from the real
        // cursor and the window's own style.
        CRect rc;
        button.GetClientRect(&rc);
        CTestCanvas canvas(rc.Width(), rc.Height());
        DRAWITEMSTRUCT dis = {};
        dis.CtlType = ODT_BUTTON;
        dis.hwndItem = button.m_hWnd;
        dis.hDC = canvas.DC()->GetSafeHdc();
        dis.rcItem = rc;
        button.DrawItem(&dis);
        return canvas.Pixel(2, 2);
    }
    void CursorOver(CCoolButton& button)
    {
        // GetWindowRect gives screen coordinates, which SetCursorPos needs; two pixels in from the
        // corner lies within the 20 x 12 frame.
        CRect rc;
        button.GetWindowRect(&rc);
        ::SetCursorPos(rc.left + 2, rc.top + 2);
    }
    // Takes the dialog's WM_COMMAND messages out of the queue while counting, so a second call
    // sees just what was posted since the first. A command delivered by SendMessage would not show
    // up here.
    int CommandsPosted(UINT nId)
    {
        int n = 0;
        MSG msg;
        while (::PeekMessageA(&msg, m_dlg.m_hWnd, WM_COMMAND, WM_COMMAND, PM_REMOVE))
            n += LOWORD(msg.wParam) == nId;
        return n;
    }

    std::string m_strFolder;
    CDialog m_dlg{IDD_SKIN_DIALOG};
};

TEST_F(CoolButtonTest, ThemeSkinResizesTheControlToOneFrame)
{
    CCoolButton button;
    // The theme has no "QVDLG_Missing" section, so the value comes from "QVDLG", which names
    // btn.bmp.
    ASSERT_TRUE(button.LoadDialogSkin(&m_dlg, IDC_SKIN_BUTTON, "QVDLG_Missing", "okbutton", 0, 0, TRUE));
    CRect rc;
    button.GetWindowRect(&rc);
    EXPECT_EQ(rc.Width(), 20);
    EXPECT_EQ(rc.Height(), 12);
    EXPECT_FALSE(button.IsShaped());
    EXPECT_EQ(DrawnColour(button), RGB(120, 120, 120));
    // Detaches the control before the object goes out of scope. The CWnd destructor would
    // otherwise destroy the control's window, and the next button needs the same control.
    button.UnsubclassWindow();

    // Without a value anywhere: "dlgbutton.bmp".
    CCoolButton other;
    ASSERT_TRUE(other.LoadDialogSkin(&m_dlg, IDC_SKIN_BUTTON, nullptr, "nokey", 0, 0, TRUE));
    EXPECT_EQ(DrawnColour(other), RGB(130, 130, 130));
    other.UnsubclassWindow();

    CCoolButton missing;
    EXPECT_FALSE(missing.LoadDialogSkin(&m_dlg, 4321, nullptr, "okbutton", 0, 0, TRUE));  // no such control
}

TEST_F(CoolButtonTest, ShapedStripCutsTheWindowWithItsFifthFrame)
{
    CCoolButton button;
    // Here the dialog's own section wins over "QVDLG". Its value "1, btn_shaped.bmp" has a leading
    // 1, and the button then reports itself shaped.
    ASSERT_TRUE(button.LoadDialogSkin(&m_dlg, IDC_SKIN_BUTTON, "QVDLG_Own", "okbutton", 0, 0, TRUE));
    EXPECT_TRUE(button.IsShaped());
    EXPECT_EQ(button.GetFrameWidth(), 20);
    // GetWindowRgn copies into a region that must already exist, and returns ERROR when the window
    // has none.
    HRGN hRgn = ::CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(::GetWindowRgn(button.m_hWnd, hRgn), ERROR);
    EXPECT_TRUE(::PtInRegion(hRgn, 2, 2));
    EXPECT_TRUE(::PtInRegion(hRgn, 14, 6));
    EXPECT_FALSE(::PtInRegion(hRgn, 16, 6));  // white in the mask frame
    ::DeleteObject(hRgn);
    EXPECT_EQ(DrawnColour(button), RGB(140, 0, 0));  // frame 0, never the mask
    button.UnsubclassWindow();
}

TEST_F(CoolButtonTest, StateFollowsCursorAndDisabledStyle)
{
    CCoolButton button;
    ASSERT_TRUE(button.SetSkinFile(&m_dlg, IDC_SKIN_BUTTON, (m_strFolder + "btn.bmp").c_str(), TRUE));
    EXPECT_EQ(DrawnColour(button), RGB(120, 120, 120));
    EXPECT_EQ(button.GetDrawnState(), 0);
    CursorOver(button);
    ASSERT_TRUE(button.IsCursorOver());
    // The colour rises with the frame: 120 is frame 0, 121 frame 1 under the cursor, 123 frame 3
    // when disabled.
    EXPECT_EQ(DrawnColour(button), RGB(121, 121, 121));
    EXPECT_EQ(button.GetDrawnState(), 1);
    button.EnableWindow(FALSE);
    EXPECT_EQ(DrawnColour(button), RGB(123, 123, 123));  // disabled even under the cursor
    EXPECT_EQ(button.GetDrawnState(), 3);
    button.EnableWindow(TRUE);
    // The second picture replaces the strip.
    button.LoadSecondPicture((m_strFolder + "dlgbutton.bmp").c_str());
    // The cursor is still over the enabled button, so frame 1 of the second strip is drawn: 131,
    // where its frame 0 is 130.
    button.UseSecondPicture(TRUE);
    EXPECT_EQ(DrawnColour(button), RGB(131, 131, 131));
    button.UnsubclassWindow();
}

TEST_F(CoolButtonTest, ClickPostsCommandOnlyOverTheButton)
{
    CCoolButton button;
    ASSERT_TRUE(button.SetSkinFile(&m_dlg, IDC_SKIN_BUTTON, (m_strFolder + "btn.bmp").c_str(), TRUE));
    // Empties the queue first, so that earlier commands are not counted as clicks.
    CommandsPosted(IDC_SKIN_BUTTON);
    // The message's own position (2, 2) is inside the button, yet nothing may be posted: the real
    // cursor position decides.
    button.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(2, 2));  // the cursor is elsewhere
    EXPECT_EQ(CommandsPosted(IDC_SKIN_BUTTON), 0);
    CursorOver(button);
    button.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    EXPECT_EQ(CommandsPosted(IDC_SKIN_BUTTON), 1);
    button.UnsubclassWindow();
}

TEST_F(CoolButtonTest, TransparentSkinLeavesTheKeyColourOut)
{
    CCoolButton button;
    // The control is attached before the transparent skin is set, whereas the other tests leave
    // that to the skin call.
    ASSERT_TRUE(button.SubclassDlgItem(IDC_SKIN_BUTTON, &m_dlg));
    ASSERT_TRUE(button.SetSkinTransparent(&m_dlg, IDC_SKIN_BUTTON, (m_strFolder + "btn_key.bmp").c_str(), TRUE));
    EXPECT_TRUE(button.IsTransparent());
    EXPECT_EQ(button.GetKeyColor(), RGB(255, 0, 255));
    HBITMAP hStrip = (HBITMAP)::LoadImageA(nullptr, (m_strFolder + "btn_key.bmp").c_str(), IMAGE_BITMAP, 0, 0,
                                           LR_LOADFROMFILE | LR_CREATEDIBSECTION);
    ASSERT_NE(hStrip, nullptr);
    CTestCanvas canvas(20, 12, RGB(9, 8, 7));
    // Source x 20 is the start of frame 1, as a frame is 20 wide. At (1, 5) the strip holds the
    // key colour, so the canvas colour 9, 8, 7 must survive.
    DrawKeyedFrame(canvas.DC()->GetSafeHdc(), 0, 0, 20, 12, hStrip, 20, 0, RGB(255, 0, 255));
    EXPECT_EQ(canvas.Pixel(1, 5), RGB(9, 8, 7));
    EXPECT_EQ(canvas.Pixel(10, 5), RGB(0, 151, 0));
    ::DeleteObject(hStrip);
    button.UnsubclassWindow();
}

}  // namespace
