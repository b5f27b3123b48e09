/*
 * Checks how the theme settings are worked out: the folder and file names built from the program's
 * folder, a package path or the shared game folder, the colours and number pairs read from an ini
 * file, the resource library picked by mode, and whether the main window shows. The path and
 * library tests run a setup function and then look at the global theThemeSettings. They share that
 * global, so each fills in what it depends on instead of relying on an earlier test.
 */
#include <afxwin.h>

#include <string>

#include "FrameworkTestFiles.h"
#include "QuonGTest.h"
#include "TestPaths.h"
#include "ThemePaths.h"

namespace {

using fwtest::ModuleFolder;
using fwtest::ReadFileText;
using fwtest::WriteText;

TEST(ThemePathsTest, ThemeComesFromThePackageOrTheProgramFolder)
{
    // Cleared first, so the values checked below must come from InitThemePaths and not from an
    // earlier test.
    theThemeSettings = {};
    ASSERT_TRUE(InitThemePaths("Quon", FALSE, (LPCSTR)nullptr));
    const std::string module = ModuleFolder();
    EXPECT_EQ(module, theThemeSettings.szModuleFolder);
    EXPECT_EQ(module + "\\Quon.ini", theThemeSettings.szGameIni);
    EXPECT_STREQ("Quon", theThemeSettings.szGameName);
    EXPECT_EQ(module + "\\Theme\\", theThemeSettings.szThemeFolder);
    EXPECT_EQ(module + "\\Quon.thm", theThemeSettings.szThemeFile);
    EXPECT_TRUE(theThemeSettings.bThemedBox);

    // An empty package path counts as none: the theme file is again the one beside the program, as
    // with null.
    ASSERT_TRUE(InitThemePaths("Quon", FALSE, ""));
    EXPECT_EQ(module + "\\Quon.thm", theThemeSettings.szThemeFile);
    ASSERT_TRUE(InitThemePaths("Quon", FALSE, "C:\\share\\skin\\Quon\\Red"));
    EXPECT_STREQ("C:\\share\\skin\\Quon\\Red\\Theme\\", theThemeSettings.szThemeFolder);
    EXPECT_STREQ("C:\\share\\skin\\Quon\\Red\\Quon.thm", theThemeSettings.szThemeFile);
}

TEST(ThemePathsTest, SharedFolderIsFoundAboveTheGamesFolder)
{
    // With TRUE the package path plays no part. The folder is cut where "game\<name>" begins,
    // whatever the case, so "GAME\Quon" matches "quon": "C:\QV\" is left and "Game\Share\Theme\"
    // is put after it.
    SetThemePaths("C:\\QV\\GAME\\Quon", "quon", TRUE, "C:\\ignored");
    EXPECT_STREQ("C:\\QV\\Game\\Share\\Theme\\share\\", theThemeSettings.szThemeFolder);
    EXPECT_STREQ("C:\\QV\\Game\\Share\\Theme\\quon.thm", theThemeSettings.szThemeFile);
    // Without "game\<name>" in the folder the whole folder is dropped.
    SetThemePaths("C:\\Elsewhere", "quon", TRUE, nullptr);
    EXPECT_STREQ("Game\\Share\\Theme\\share\\", theThemeSettings.szThemeFolder);
}

TEST(ThemePathsTest, ColoursAndPairsFromTheIniFile)
{
    std::string ini = quontest::ScratchFolder("colours") + "\\t.thm";
    // A single large number is read as red, green, blue from the top byte down: 16711680 is
    // 0xff0000 and gives RGB(255, 0, 0), though a COLORREF keeps red in its low byte. A lone 7
    // gives red 7, and the part absent from "0,128" is 0.
    WriteText(ini, "[QVDLG]\nrgb=255,0,0\nhex=0xff0000\ndec=16711680\none=7\ntwo=0,128\nblue=0x0000FF\n"
                   "pt=12,34\nid=300\n");
    struct Case { const char* key; COLORREF expected; };
    const Case cases[] = {
        {"rgb", RGB(255, 0, 0)}, {"hex", RGB(255, 0, 0)}, {"dec", RGB(255, 0, 0)}, {"one", 7},
        {"two", RGB(0, 128, 0)}, {"blue", RGB(0, 0, 255)}, {"missing", RGB(1, 2, 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(c.expected, ReadIniColor("QVDLG", c.key, RGB(1, 2, 3), ini.c_str()));
    }

    POINT pt = {5, 6};
    // A missing key leaves the point as the caller set it, so the caller's values are the
    // defaults.
    ReadIniPair("QVDLG", "missing", pt, ini.c_str());
    EXPECT_EQ(5, pt.x);
    EXPECT_EQ(6, pt.y);
    ReadIniPair("QVDLG", "pt", pt, ini.c_str());
    EXPECT_EQ(12, pt.x);
    EXPECT_EQ(34, pt.y);
    // The key exists but has one number: the second becomes 0 and does not keep the 34 read
    // before.
    ReadIniPair("QVDLG", "id", pt, ini.c_str());
    EXPECT_EQ(300, pt.x);
    EXPECT_EQ(0, pt.y);
}

TEST(ThemePathsTest, ThemeResourceLibraryByMode)
{
    // The theme library is looked for in the program's folder.
    const std::string library = ModuleFolder() + "\\FwSkin_thm.dll";
    // FALSE lets the copy replace a library left behind by an earlier run.
    ASSERT_TRUE(CopyFileA((quontest::ProgramFolder() + "\\FwGood_Res.dll").c_str(), library.c_str(), FALSE));
    const std::string folder = quontest::ScratchFolder("themeres");
    SetThemePaths(ModuleFolder().c_str(), "Fw", FALSE, folder.c_str());
    // Without the key in the theme file the mode already held decides, so it has to be known
    // before the first call.
    theThemeSettings.nThemeResMode = 0;
    theThemeSettings.hThemeRes = nullptr;

    // No "UseThemeResDll": the current mode 0 keeps everything.
    EXPECT_TRUE(UseThemeResDll("FwSkin"));
    EXPECT_EQ(nullptr, theThemeSettings.hThemeRes);

    // Mode 1 loads "<name>_thm.dll". String 100 of the copied library shows that the handle is
    // really that library's.
    WriteText(theThemeSettings.szThemeFile, "[Settings]\nUseThemeResDll=1\n");
    ASSERT_TRUE(UseThemeResDll("FwSkin"));
    char sz[32] = {};
    EXPECT_GT(LoadStringA(theThemeSettings.hThemeRes, 100, sz, sizeof(sz)), 0);
    EXPECT_STREQ("check-A", sz);
    // The library must be unloaded before the end of the test, as Windows does not delete a DLL
    // that is still loaded.
    FreeThemeResDll();
    EXPECT_EQ(nullptr, theThemeSettings.hThemeRes);
    EXPECT_FALSE(UseThemeResDll("FwNoSuchSkin"));

    // Mode 2 takes the program's own resources: the handle is MFC's current one and no library is
    // needed.
    WriteText(theThemeSettings.szThemeFile, "[Settings]\nUseThemeResDll=2\n");
    EXPECT_TRUE(UseThemeResDll("FwSkin"));
    EXPECT_EQ(AfxGetResourceHandle(), theThemeSettings.hThemeRes);
    DeleteFileA(library.c_str());
}

TEST(ThemePathsTest, MainWindowVisibility)
{
    CWinThread thread;
    AfxSetCurrentThread(&thread);
    EXPECT_EQ(0, IsMainWndVisible());
    CWnd main;
    // Created without WS_VISIBLE, so the window exists but is hidden, and the answer stays 0 until
    // ShowWindow.
    ASSERT_TRUE(main.CreateEx(0, AfxRegisterWndClass(0), "m", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    thread.m_pMainWnd = &main;
    EXPECT_EQ(0, IsMainWndVisible());
    main.ShowWindow(SW_SHOW);
    EXPECT_EQ(1, IsMainWndVisible());
    // The window and the thread object are locals: MFC must not keep pointers to them once the
    // test returns.
    main.DestroyWindow();
    thread.m_pMainWnd = nullptr;
    AfxSetCurrentThread(nullptr);
}

}  // namespace
