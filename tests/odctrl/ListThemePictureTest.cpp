// The list's theme pictures: the background and the three header pictures come from the theme's
// image ids when the list is made and again on every theme change.
#include <afxwin.h>

#include <string>

#include "ODCtrl.h"
#include "ODListCtrl.h"
#include "QuonGTest.h"
#include "ThemeTestUtil.h"

namespace {

void LoadListTheme(const std::string& ini, const std::string& section)
{
    WriteText(ini, "[Resource]\r\nResFile=" + TestResLibrary() + "\r\n[ODListCtrl]\r\n" + section);
    ODCtrlUninitialize();
    ASSERT_EQ(ODCtrlInitialize(ini.c_str(), 1), 1);
}

}  // namespace

TEST(ODListThemePictures, LoadedAtCreationAndOnEveryThemeChange)
{
    CBoxRecorder app;
    std::string ini = quontest::ScratchFolder("ListThemePictures") + "\\theme_skn.ini";
    LoadListTheme(ini, "BkImageID=5\r\nTopLeftImageID=8\r\nTopImageID=5\r\nLeftImageID=0\r\nColorBackground=#1#2#3\r\n");
    CODListCtrl::LoadThemeSettings();
    CWnd parent;
    parent.CreateEx(0, AfxRegisterWndClass(0), "parent", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0);
    CODListCtrl list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 100), &parent, 4));
    // The test picture: 4 x 2, its top row red, green, blue, white.
    ASSERT_FALSE(list.GetBkImage().IsEmpty());
    EXPECT_EQ(list.GetBkImage().GetWidth(), 4);
    EXPECT_EQ(list.GetBkImage().GetPixel(0, 0), RGB(255, 0, 0));
    EXPECT_EQ(list.GetBkImage().GetPixel(2, 1), RGB(0, 0, 0));
    EXPECT_EQ(list.GetHeaderPicture(CODListCtrl::ODLHP_TOPLEFT).GetPixel(1, 0), RGB(0, 255, 0));
    EXPECT_FALSE(list.GetHeaderPicture(CODListCtrl::ODLHP_TOP).IsEmpty());
    EXPECT_TRUE(list.GetHeaderPicture(CODListCtrl::ODLHP_LEFT).IsEmpty());
    EXPECT_EQ(list.GetRoleColor(CODListCtrl::ODLC_BACKGROUND), RGB(1, 2, 3));

    // A new theme without pictures: the change empties them; colours follow.
    LoadListTheme(ini, "BkImageID=0\r\nTopLeftImageID=0\r\nTopImageID=0\r\nLeftImageID=5\r\nColorBackground=#4#5#6\r\n");
    list.SendMessage(ChangeThemeMsg, 0, 0);
    EXPECT_TRUE(list.GetBkImage().IsEmpty());
    EXPECT_TRUE(list.GetHeaderPicture(CODListCtrl::ODLHP_TOPLEFT).IsEmpty());
    EXPECT_TRUE(list.GetHeaderPicture(CODListCtrl::ODLHP_TOP).IsEmpty());
    EXPECT_FALSE(list.GetHeaderPicture(CODListCtrl::ODLHP_LEFT).IsEmpty());
    EXPECT_EQ(list.GetRoleColor(CODListCtrl::ODLC_BACKGROUND), RGB(4, 5, 6));
    parent.DestroyWindow();

    // Back to no pictures for the rest of the process.
    LoadListTheme(ini, "LeftImageID=0\r\nColorBackground=" + std::to_string(GetSysColor(COLOR_WINDOW)) + "\r\n");
    CODListCtrl::LoadThemeSettings();
    ODCtrlUninitialize();
}
