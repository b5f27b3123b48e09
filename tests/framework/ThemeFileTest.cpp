// The theme file's values come from one parsed copy: read once however many values are asked for,
// again when the file changes or another theme file is named.
#include <afxwin.h>

#include <string>

#include "FrameworkTestFiles.h"
#include "QuonGTest.h"
#include "TestPaths.h"
#include "ThemeFile.h"
#include "ThemePaths.h"

namespace {

using fwtest::WriteText;

std::string Value(LPCSTR pszSection, LPCSTR pszKey, LPCSTR pszDefault = "")
{
    char sz[64] = "";
    ThemeGetString(pszSection, pszKey, pszDefault, sz, sizeof(sz));
    return sz;
}

TEST(ThemeFileTest, ReadOnceForAllItsValuesAndAgainWhenItChanges)
{
    const std::string folder = quontest::ScratchFolder("themefile");
    const std::string thm = folder + "\\Quon.thm";
    WriteText(thm, "; the theme\n[respic]\nIDB_BTN_START=respic\\Start.bmp\nIDB_BTN_PAY = respic\\Pay.bmp\n"
                   "[QVDLG]\nResize=1\ntitlecolor=255,0,0\npair=3,4\n");
    strcpy(theThemeSettings.szThemeFile, thm.c_str());
    const int nBefore = GetThemeFileReads();

    // As the table's buttons and a skinned dialog ask at start.
    for (int i = 0; i < 20; i++) {
        EXPECT_EQ(Value("respic", "IDB_BTN_START"), "respic\\Start.bmp");
        EXPECT_EQ(Value("RESPIC", "idb_btn_pay"), "respic\\Pay.bmp");
        EXPECT_EQ(Value("respic", "IDB_BTN_NONE", "none"), "none");
        EXPECT_EQ(Value("nosection", "IDB_BTN_START"), "");
        EXPECT_EQ(ThemeGetInt("QVDLG", "Resize", 0), 1);
        EXPECT_EQ(ThemeGetInt("QVDLG", "missing", -7), -7);
        EXPECT_EQ(ReadIniColor("QVDLG", "titlecolor", 0, thm.c_str()), RGB(255, 0, 0));
        POINT pt = {};
        ReadIniPair("QVDLG", "pair", pt, thm.c_str());
        EXPECT_EQ(pt.x, 3);
        EXPECT_EQ(pt.y, 4);
    }
    EXPECT_EQ(GetThemeFileReads() - nBefore, 1);

    // A value cut to the buffer.
    char szShort[6] = "";
    EXPECT_EQ(ThemeGetString("respic", "IDB_BTN_START", "", szShort, sizeof(szShort)), 5u);
    EXPECT_STREQ(szShort, "respi");

    // The theme edited (another size): read again.
    WriteText(thm, "[respic]\nIDB_BTN_START=respic\\Start2.bmp\n");
    EXPECT_EQ(Value("respic", "IDB_BTN_START"), "respic\\Start2.bmp");
    EXPECT_EQ(Value("respic", "IDB_BTN_PAY"), "");
    EXPECT_EQ(GetThemeFileReads() - nBefore, 2);

    // Another theme file named (a skin chosen): its own values.
    const std::string other = folder + "\\Other.thm";
    WriteText(other, "[respic]\nIDB_BTN_START=other.bmp\n");
    strcpy(theThemeSettings.szThemeFile, other.c_str());
    EXPECT_EQ(Value("respic", "IDB_BTN_START"), "other.bmp");
    EXPECT_EQ(GetThemeFileReads() - nBefore, 3);

    // A theme that is not there gives the defaults, and is read once it is.
    const std::string absent = folder + "\\Absent.thm";
    strcpy(theThemeSettings.szThemeFile, absent.c_str());
    EXPECT_EQ(Value("respic", "IDB_BTN_START", "dflt"), "dflt");
    EXPECT_EQ(ThemeGetInt("QVDLG", "Resize", 5), 5);
    WriteText(absent, "[respic]\nIDB_BTN_START=here.bmp\n");
    EXPECT_EQ(Value("respic", "IDB_BTN_START"), "here.bmp");
    theThemeSettings.szThemeFile[0] = '\0';
}

}  // namespace
