// The picture button with separate pictures or a theme strip, and the tooltip that stays active under
// modal dialogs.
#include "QVBitmapButton2.h"
#include "QVToolTipCtrl.h"

#include <map>
#include <string>

#include "PictureDecodes.h"
#include "QuonGTest.h"
#include "SkinTestRes.h"
#include "SkinTestSupport.h"
#include "TestBitmaps.h"
#include "TestPaths.h"
#include "ThemePaths.h"

namespace {

class QVBitmapButton2Test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string folder = quontest::SourceFolder() + "\\tests\\framework\\fixtures\\skin\\";
        std::string theme = quontest::ScratchFolder("bitmapbutton") + "\\test.thm";
        strcpy(theThemeSettings.szThemeFile, theme.c_str());
        strcpy(theThemeSettings.szThemeFolder, folder.c_str());
        theThemeSettings.nThemeResMode = 0;
        ::WritePrivateProfileStringA("QVDLG", "strip", "btn.bmp", theme.c_str());
        ::WritePrivateProfileStringA("QVDLG", "shaped", "btn_shaped.bmp", theme.c_str());
        ASSERT_TRUE(m_dlg.Create(IDD_SKIN_DIALOG));
        m_dlg.SetWindowPos(nullptr, 0, 0, 300, 200, SWP_NOZORDER);
        m_dlg.ShowWindow(SW_SHOW);
        ::SetCursorPos(1000, 900);
    }
    void TearDown() override { m_dlg.DestroyWindow(); }

    // The button drawn into the canvas at rcItem with these item states, as its owner asks it.
    static void DrawInto(CQVBitmapButton2& button, UINT nItemState, CTestCanvas& canvas, const CRect& rcItem)
    {
        DRAWITEMSTRUCT dis = {};
        dis.CtlType = ODT_BUTTON;
        dis.itemState = nItemState;
        dis.hwndItem = button.m_hWnd;
        dis.hDC = canvas.DC()->GetSafeHdc();
        dis.rcItem = rcItem;
        button.DrawItem(&dis);
    }

    // The colour at (2, 2) of the button drawn with these item states.
    static COLORREF Drawn(CQVBitmapButton2& button, UINT nItemState)
    {
        CTestCanvas canvas(100, 20);
        DrawInto(button, nItemState, canvas, CRect(0, 0, 20, 12));
        return canvas.Pixel(2, 2);
    }

    CDialog m_dlg{IDD_SKIN_DIALOG};
};

TEST_F(QVBitmapButton2Test, AutoLoadTakesPicturesNamedAfterTheText)
{
    CQVBitmapButton2 button;
    ASSERT_TRUE(button.AutoLoad(IDC_SKIN_AUTO, &m_dlg));
    EXPECT_EQ(button.GetMode(), CQVBitmapButton2::MODE_SEPARATE);
    EXPECT_NE(button.GetPicture(0), nullptr);
    EXPECT_NE(button.GetPicture(1), nullptr);  // no "ABD": the up picture again, as a focus picture exists
    EXPECT_NE(button.GetPicture(2), nullptr);
    EXPECT_NE(button.GetPicture(3), nullptr);
    CRect rc;
    button.GetWindowRect(&rc);
    EXPECT_EQ(rc.Size(), CSize(80, 12));
    EXPECT_EQ(Drawn(button, 0), RGB(120, 120, 120));
    EXPECT_EQ(Drawn(button, ODS_FOCUS), RGB(130, 130, 130));  // the hover look is the focus picture
    EXPECT_EQ(Drawn(button, ODS_DISABLED), RGB(255, 0, 255));
    button.UnsubclassWindow();

    CQVBitmapButton2 masked;
    ASSERT_TRUE(masked.AutoLoad(IDC_SKIN_AUTO, &m_dlg, TRUE));
    EXPECT_EQ(masked.GetMode(), CQVBitmapButton2::MODE_SEPARATE_MASKED);
    EXPECT_EQ(masked.GetFrameSize().cx, 40);
    masked.UnsubclassWindow();

    // Only an up picture: every state draws it.
    CQVBitmapButton2 plain;
    EXPECT_TRUE(plain.LoadBitmaps("ABU", nullptr, nullptr, nullptr));
    EXPECT_FALSE(plain.LoadBitmaps("ABU", "ABD", nullptr, nullptr));  // missing down picture
    EXPECT_NE(plain.GetPicture(0), nullptr);
    EXPECT_FALSE(plain.LoadBitmaps(nullptr, nullptr, nullptr, nullptr));
}

TEST_F(QVBitmapButton2Test, StripFramesFollowTheItemState)
{
    CQVBitmapButton2 button;
    ASSERT_TRUE(button.SetSkin(IDC_SKIN_BUTTON, "QVDLG_None", "strip", &m_dlg, 0, 0, TRUE, FALSE));
    EXPECT_EQ(button.GetMode(), CQVBitmapButton2::MODE_STRIP);
    EXPECT_EQ(button.GetFrameSize().cx, 20);
    const struct { UINT nState; COLORREF cr; } cases[] = {
        {0, RGB(120, 120, 120)}, {ODS_FOCUS, RGB(121, 121, 121)}, {ODS_SELECTED | ODS_FOCUS, RGB(122, 122, 122)},
        {ODS_DISABLED, RGB(123, 123, 123)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Drawn(button, c.nState), c.cr) << c.nState;
    EXPECT_FALSE(button.SetSkin(IDC_SKIN_BUTTON, nullptr, "nokey", &m_dlg, 0, 0, FALSE, FALSE));
    ASSERT_TRUE(button.ReloadSkin(FALSE, "QVSTRIP"));
    EXPECT_EQ(button.GetFrameSize().cx, 20);
    button.UnsubclassWindow();
}

TEST_F(QVBitmapButton2Test, ShapedStripCutsTheWindowAndWidensItByOnePixel)
{
    CQVBitmapButton2 button;
    ASSERT_TRUE(button.SetSkin(IDC_SKIN_BUTTON, nullptr, "shaped", &m_dlg, 0, 0, TRUE, TRUE));
    EXPECT_EQ(button.GetMode(), CQVBitmapButton2::MODE_SHAPED_STRIP);
    HRGN hRgn = ::CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(::GetWindowRgn(button.m_hWnd, hRgn), ERROR);
    EXPECT_TRUE(::PtInRegion(hRgn, 0, 5));
    EXPECT_TRUE(::PtInRegion(hRgn, 15, 5));   // the copy moved 1 pixel right
    EXPECT_FALSE(::PtInRegion(hRgn, 16, 5));
    ::DeleteObject(hRgn);
    EXPECT_EQ(Drawn(button, 0), RGB(140, 0, 0));
    button.UnsubclassWindow();
}

// A table's button strip as the theme has it: faces with dark corners, the shape frame black inside
// the outline and magenta (its last pixel, the key) around it. Every state shows its face inside the
// outline, and its edge in the column the window reaches to the right of the outline (nothing else
// paints there), and leaves what lies under the button untouched around it: never a trace of the key.
TEST_F(QVBitmapButton2Test, ShapedStripShowsItsFaceInsideTheOutlineAndNothingAroundIt)
{
    std::string folder = quontest::ScratchFolder("shapedbutton") + "\\";
    strcpy(theThemeSettings.szThemeFolder, folder.c_str());
    const COLORREF crFace = RGB(200, 160, 60), crCorner = RGB(74, 38, 22), crUnder = RGB(250, 240, 210);
    auto inside = [](int x, int y) { return !((x < 3 || x >= 17) && (y < 3 || y >= 9)); };
    ASSERT_TRUE(quontest::WriteBmpFile(folder + "rounded.bmp", 5 * 20, 12, [&](int x, int y) {
        if (x >= 4 * 20)
            return inside(x - 4 * 20, y) ? RGB(0, 0, 0) : RGB(255, 0, 255);
        return inside(x % 20, y) ? crFace : crCorner;
    }));
    ::WritePrivateProfileStringA("QVDLG", "rounded", "rounded.bmp", theThemeSettings.szThemeFile);
    CQVBitmapButton2 button;
    ASSERT_TRUE(button.SetSkin(IDC_SKIN_BUTTON, nullptr, "rounded", &m_dlg, 0, 0, TRUE, TRUE));
    // The region takes the column right of the outline but stays inside the window: beyond it neither
    // the button nor its parent would paint.
    HRGN hRgn = ::CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(::GetWindowRgn(button.m_hWnd, hRgn), ERROR);
    RECT rcBox = {};
    ::GetRgnBox(hRgn, &rcBox);
    EXPECT_EQ(rcBox.right, 20);
    EXPECT_TRUE(::PtInRegion(hRgn, 17, 1));
    EXPECT_FALSE(::PtInRegion(hRgn, 18, 1));
    ::DeleteObject(hRgn);
    auto outline = [&](int u, int v) { return u >= 0 && u < 20 && v >= 0 && v < 12 && inside(u, v); };
    for (UINT nState : {0u, (UINT)ODS_FOCUS, (UINT)(ODS_SELECTED | ODS_FOCUS), (UINT)ODS_DISABLED}) {
        CTestCanvas canvas(24, 16, crUnder);
        DrawInto(button, nState, canvas, CRect(2, 2, 22, 14));
        int nWrong = 0;
        for (int y = 0; y < 16; y++) {
            for (int x = 0; x < 24; x++) {
                bool bFace = x >= 2 && x < 22 && (outline(x - 2, y - 2) || outline(x - 3, y - 2));
                if (canvas.Pixel(x, y) != (bFace ? crFace : crUnder) && nWrong++ < 3)
                    ADD_FAILURE() << "state " << nState << " (" << x << ", " << y << ") " << std::hex
                                  << canvas.Pixel(x, y);
            }
        }
        EXPECT_EQ(nWrong, 0) << "state " << nState;
    }
    button.UnsubclassWindow();
}

// A hidden button's strip is read once, when the skin is set (its size is known from then on), and
// decoded from those bytes when the button first shows: showing it opens no file again.
TEST_F(QVBitmapButton2Test, AHiddenButtonsStripIsReadOnceAndDecodedWhenShown)
{
    std::string folder = quontest::ScratchFolder("pendingstrip") + "\\";
    strcpy(theThemeSettings.szThemeFolder, folder.c_str());
    const std::string path = folder + "pending.bmp";
    ASSERT_TRUE(quontest::WriteBmpFile(path, 4 * 20, 12, [](int x, int) {
        return RGB(30 + x / 20, 60, 90);
    }));
    ::WritePrivateProfileStringA("QVDLG", "pending", "pending.bmp", theThemeSettings.szThemeFile);
    CQVBitmapButton2 button;
    ASSERT_TRUE(button.Create("", WS_CHILD | BS_OWNERDRAW, CRect(0, 0, 0, 0), &m_dlg, 5001));
    ResetPictureDecodes();
    ASSERT_TRUE(button.SetSkin(5001, nullptr, "pending", &m_dlg, 0, 0, FALSE, FALSE));
    EXPECT_EQ(button.GetFrameSize().cx, 20);
    EXPECT_EQ(button.GetFrameSize().cy, 12);
    EXPECT_TRUE(GetPictureDecodes().empty());
    ASSERT_TRUE(::DeleteFileA(path.c_str()));

    button.ShowWindow(SW_SHOW);
    std::map<std::string, int> decodes = GetPictureDecodes();
    ASSERT_EQ(decodes.size(), 1u);
    EXPECT_EQ(decodes.begin()->second, 1);
    EXPECT_NE(button.GetPicture(0), nullptr);
    EXPECT_EQ(Drawn(button, 0), RGB(30, 60, 90));
    EXPECT_EQ(Drawn(button, ODS_DISABLED), RGB(33, 60, 90));
    button.DestroyWindow();
}

TEST_F(QVBitmapButton2Test, HoverTakesFocusAndCaptureAndLeavingGivesThemUp)
{
    CQVBitmapButton2 button;
    ASSERT_TRUE(button.SetSkin(IDC_SKIN_BUTTON, nullptr, "strip", &m_dlg, 0, 0, TRUE, FALSE));
    CRect rc;
    button.GetWindowRect(&rc);
    ::SetCursorPos(rc.left + 3, rc.top + 3);
    button.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(3, 3));
    EXPECT_FALSE(button.IsOutside());
    EXPECT_EQ(::GetFocus(), button.m_hWnd);
    EXPECT_EQ(::GetCapture(), button.m_hWnd);
    ::SetCursorPos(1000, 900);
    button.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(500, 500));
    EXPECT_TRUE(button.IsOutside());
    EXPECT_NE(::GetCapture(), button.m_hWnd);
    EXPECT_NE(::GetFocus(), button.m_hWnd);
    button.UnsubclassWindow();
}

TEST_F(QVBitmapButton2Test, ToolTipRefusesTheDisableModalNotification)
{
    CQVToolTipCtrl tip;
    ASSERT_TRUE(tip.Create(&m_dlg));
    EXPECT_EQ(tip.SendMessage(WM_DISABLEMODAL, 0, 0), 0);
    tip.DestroyWindow();
}

}  // namespace
