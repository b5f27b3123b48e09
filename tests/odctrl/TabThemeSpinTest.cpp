// The tab control's scroll buttons take their pictures from the theme's resource library, not from the
// program module.
#include <afxcmn.h>

#include <string>

#include "DibCanvas.h"
#include "ODCtrl.h"
#include "ODTabCtrl.h"
#include "QuonGTest.h"
#include "ThemeTestUtil.h"

// Shows that the scroll buttons of an overflowing tab control are drawn with pictures from the
// theme's resource library. An ini theme names the same picture for both directions and both
// states, the tab is made too narrow for its titles, and the first spin button is drawn into a
// canvas where red pixels are counted.
TEST(ODTabThemeSpin, ScrollButtonPicturesComeFromTheTheme)
{
    CBoxRecorder app;
    InitCommonControls();
    std::string ini = quontest::ScratchFolder("TabThemeSpin") + "\\theme_skn.ini";
    // Picture 8 of the test library (type QVImage): 4 x 2, its top row red, green, blue, white.
    WriteText(ini, "[Resource]\r\nResFile=" + TestResLibrary() +
                       "\r\n[ODTabCtrl]\r\nFlipLeftOutImage=8\r\nFlipLeftInImage=8\r\nFlipRightOutImage=8\r\n"
                       "FlipRightInImage=8\r\n");
    // Initialising again while a theme is loaded would keep the old one, so the library is shut
    // down first.
    ODCtrlUninitialize();
    ASSERT_EQ(ODCtrlInitialize(ini.c_str(), 1), 1);
    CWnd parent;
    parent.CreateEx(0, AfxRegisterWndClass(0), "parent", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0);
    CODTabCtrl tab;
    ASSERT_TRUE(tab.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 120, 60), &parent, 9));
    for (int i = 0; i < 8; ++i)
        tab.InsertItem(i, "a long tab title");
    tab.SendMessage(ChangeThemeMsg, 0, 0);
    // One pixel wider than at creation, so that a real size change takes place.
    tab.SetWindowPos(nullptr, 0, 0, 121, 60, SWP_NOMOVE | SWP_NOZORDER);  // the tabs overflow: a spin appears
    ASSERT_NE(tab.GetSpin().GetSafeHwnd(), nullptr);
    CODButton* pButton = tab.GetSpin().GetButton(0);
    ASSERT_NE(pButton, nullptr);
    CRect rc;
    pButton->GetClientRect(&rc);
    // The canvas starts in a colour that is not red, so a red pixel must come from the button's
    // drawing.
    CDibCanvas canvas(rc.Width(), rc.Height(), RGB(1, 2, 3));
    DRAWITEMSTRUCT dis = {ODT_BUTTON, 100, 0, ODA_DRAWENTIRE, 0, pButton->m_hWnd, canvas.dc.m_hDC, rc, 0};
    pButton->DrawItem(&dis);
    // Red is counted anywhere on the button, which leaves open where the picture is placed and
    // whether it is stretched.
    int nRed = 0;
    for (int y = 0; y < rc.Height(); ++y)
        for (int x = 0; x < rc.Width(); ++x)
            nRed += canvas.At(x, y) == RGB(255, 0, 0);
    EXPECT_GT(nRed, 0);
    parent.DestroyWindow();
    // Sets the four picture keys to 0 and loads the theme anew, so that later code does not meet
    // this test's pictures.
    WriteText(ini, "[Resource]\r\nResFile=" + TestResLibrary() + "\r\n[ODTabCtrl]\r\nFlipLeftOutImage=0\r\nFlipLeftInImage=0\r\nFlipRightOutImage=0\r\nFlipRightInImage=0\r\n");
    ODCtrlUninitialize();
    ASSERT_EQ(ODCtrlInitialize(ini.c_str(), 1), 1);
    CODTabCtrl reset;
    reset.SendMessage(ChangeThemeMsg, 0, 0);
    // Leaves the library uninitialised for whatever test follows.
    ODCtrlUninitialize();
}
