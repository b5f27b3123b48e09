// Fuzz targets of what the windows read: theme packages (with their cursors), the skinned dialog's
// theme file, the list row codec, the game window's ini, scene files and effect files.
#include "QuonGTest.h"

#include <afxwin.h>

#include <cstring>
#include <string>
#include <vector>

#include "../gamewnd/TestHost.h"
#include "../odctrl/ThemeTestUtil.h"
#include "Effect.h"
#include "EffectPack.h"
#include "FuzzRunner.h"
#include "FuzzSeeds.h"
#include "ODCtrl.h"
#include "ODRowString.h"
#include "PackStore.h"
#include "QVBitmap.h"
#include "BmpReader.h"
#include "QVDialog.h"
#include "QVGameWnd.h"
#include "SceneElement.h"
#include "TestPaths.h"
#include "ThemePaths.h"
#include "client/QuonDialogsRes.h"

namespace {

// The process's application: message boxes of the owner-draw library are recorded, not shown.
CBoxRecorder& App()
{
    static CBoxRecorder app;
    return app;
}

// Initialises the library from the package, reads what a theme offers, and ends it again.
bool ReadThemePackage(const std::string& path)
{
    App().m_boxes.clear();
    bool bOk = ODCtrlInitialize(path.c_str(), 0) == 1;
    if (bOk) {
        ODCtrlGetThemeColor("ODTest", "Color", 0);
        POINT pt;
        ODCtrlGetThemePoint("ODTest", "Point", &pt);
        if (HCURSOR h = ODCtrlLoadThemeCursor(7))
            DestroyCursor(h);
        if (HBITMAP h = ODCtrlLoadThemeImage(5, "QVImage"))
            DeleteObject(h);
        if (HBITMAP h = ODCtrlLoadThemeImage(7, "QVImage"))
            DeleteObject(h);
        if (HBITMAP h = ODCtrlLoadPackageImage("img.bmp"))
            DeleteObject(h);
        free(ODCtrlLoadDialogTemplate(9));
    }
    ODCtrlUninitialize();
    return bOk;
}

// A game window whose ini and program folder are the target's folder; log lines are dropped.
class CFuzzGameWnd : public CQVGameWnd
{
public:
    std::string m_strFolder;
    CString* GetGameInfoPath(CString* pOut) override
    {
        *pOut = (m_strFolder + "\\fuzz_bk.bgd").c_str();
        return pOut;
    }
    CString* GetAppPath(CString* pOut) override
    {
        *pOut = (m_strFolder + "\\").c_str();
        return pOut;
    }
    void WriteLog(LPCSTR) override {}
};

// The files a scene, an effect or a game window finds in the picture folder.
void WritePictureFolder(const std::string& folder)
{
    std::string pics = folder + "\\picture";
    CreateDirectoryA(pics.c_str(), nullptr);
    FuzzBytes pic = fuzzseeds::SmallBmp();
    FuzzWriteFile(pics + "\\pic.bmp", pic.data(), pic.size());
    FuzzBytes fx = fuzzseeds::EffectFiles()[0];
    FuzzWriteFile(pics + "\\fx.ini", fx.data(), fx.size());
}

// A package path of its own for each input, in turn of two: a failed initialisation keeps its
// package open until the next one loads.
std::string NextPackagePath(const char* pszName)
{
    static int n = 0;
    return FuzzFolder() + "\\" + pszName + (n++ % 2 ? "1.pak" : "0.pak");
}

}  // namespace

TEST(Fuzz, ThemePackage)
{
    App();
    std::vector<FuzzBytes> seeds = fuzzseeds::ThemePackages();
    ASSERT_EQ(seeds.size(), 1u);
    FuzzResult r = RunFuzzTarget("theme_package", seeds, 1000, [](const BYTE* p, size_t n) {
        std::string path = NextPackagePath("theme");
        return FuzzWriteFile(path, p, n) && ReadThemePackage(path);
    });
    EXPECT_EQ(r.nSeedsAccepted, 1);
}

TEST(Fuzz, Cursor)
{
    App();
    std::vector<FuzzBytes> seeds = fuzzseeds::IconFiles(2);
    FuzzBytes theme = fuzzseeds::ThemePackages().at(0);
    FuzzResult r = RunFuzzTarget("cursor", seeds, 1000, [&theme](const BYTE* p, size_t n) {
        // The picture loader takes cursors too.
        if (HBITMAP h = BitmapFromMemory(p, (DWORD)n))
            DeleteObject(h);
        // The theme's cursor entry holds the bytes.
        std::string path = NextPackagePath("cursor");
        if (!FuzzWriteFile(path, theme.data(), theme.size()))
            return false;
        {
            CPackStore store;
            if (!store.Open(path.c_str(), TRUE) ||
                !store.WriteEntry("arrow.cur", p, (int)n, TRUE, nullptr, 0, FALSE))
                return false;
        }
        App().m_boxes.clear();
        bool bOk = false;
        if (ODCtrlInitialize(path.c_str(), 0) == 1) {
            if (HCURSOR h = ODCtrlLoadThemeCursor(7)) {
                DestroyCursor(h);
                bOk = true;
            }
        }
        ODCtrlUninitialize();
        return bOk;
    });
    EXPECT_EQ(r.nSeedsAccepted, (int)seeds.size());
}

// A theme file as a skinned dialog reads it: the defaults of every dialog and a dialog's own section,
// its pictures those of the skin fixtures.
FuzzBytes DialogTheme()
{
    const char kTheme[] =
        "[QVDLG]\r\nbackgrdbmp=dlg_back.bmp\r\nbackgrdbmpNA=dlg_backna.bmp\r\ntitleclose=dlg_close.bmp\r\n"
        "titlemax=dlg_max.bmp\r\ntitlerestore=0, dlg_restore.bmp\r\nctrlcolor=10,20,30\r\nBorderWidth=4\r\n"
        "CaptionHeight=20\r\nSysBtnRight=6\r\nSysBtnTop=3\r\n"
        "[QVDLG_Fuzz]\r\ntitle=Skinned\r\ntitlecolor=255,0,0\r\nusetitlemax=1\r\nResize=1\r\nAnomalyFrame=1\r\n"
        "titlealign=2\r\ntitlefont=Fuzz\r\nctrltextcolor=0x00ff00\r\n";
    return FuzzBytes(kTheme, kTheme + sizeof(kTheme) - 1);
}

class CFuzzDialog : public CQVDialog
{
public:
    CFuzzDialog() : CQVDialog(IDD_QUON_SUIT) { SetSkinName("Fuzz"); }
};

TEST(Fuzz, SkinDialog)
{
    // Each input is the theme file: a dialog is made from it, sized, painted, maximized and closed.
    // A theme that keeps the dialog from being made or refused within the target's few seconds is a
    // hang (the input is kept and the run ends).
    std::string strFolder = quontest::SourceFolder() + "\\tests\\framework\\fixtures\\skin\\";
    strcpy(theThemeSettings.szThemeFolder, strFolder.c_str());
    theThemeSettings.nThemeResMode = 0;
    // The theme as it is, and without the close button's picture (the dialog is then refused).
    FuzzBytes theme = DialogTheme();
    std::string strText(theme.begin(), theme.end());
    strText.erase(strText.find("titleclose="), strlen("titleclose=dlg_close.bmp\r\n"));
    std::vector<FuzzBytes> seeds = {theme, FuzzBytes(strText.begin(), strText.end())};
    FuzzResult r = RunFuzzTarget("skin_dialog", seeds, 300, [](const BYTE* p, size_t n) {
        std::string path = FuzzFolder() + "\\fuzz.thm";
        if (!FuzzWriteFile(path, p, n))
            return false;
        // The profile functions keep no cached copy of a file that is written again.
        WritePrivateProfileStringA(nullptr, nullptr, nullptr, path.c_str());
        strcpy(theThemeSettings.szThemeFile, path.c_str());
        CFuzzDialog dlg;
        if (!dlg.Create(IDD_QUON_SUIT))
            return false;
        dlg.SetWindowPos(nullptr, 0, 0, 240, 160, SWP_NOZORDER | SWP_NOACTIVATE);
        dlg.ShowWindow(SW_SHOWNA);
        dlg.UpdateWindow();
        dlg.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(230, 10));
        dlg.SendMessage(WM_COMMAND, ID_QVDLG_MAXIMIZE);
        dlg.SendMessage(WM_COMMAND, ID_QVDLG_MAXIMIZE);
        dlg.UpdateWindow();
        dlg.DestroyWindow();
        return true;
    }, 5);
    EXPECT_EQ(r.nSeedsAccepted, 1);
}

TEST(Fuzz, RowCodec)
{
    std::vector<FuzzBytes> seeds = fuzzseeds::RowStrings();
    FuzzResult r = RunFuzzTarget("row_codec", seeds, 3000, [](const BYTE* p, size_t n) {
        CODRowString row(CString(reinterpret_cast<const char*>(p), (int)strnlen(reinterpret_cast<const char*>(p), n)));
        int nCells = 0, nSet = 0;
        for (int i = 0; i < 64; ++i) {
            int f[4];
            char szText[16];
            int nMax = (int)sizeof(szText) - (i % 8);
            memset(szText, 'x', sizeof(szText));
            BOOL bCell = row.GetCell(i, &f[0], &f[1], &f[2], &f[3], szText, &nMax);
            if (bCell && nMax > 0)
                EXPECT_NE(memchr(szText, 0, sizeof(szText)), nullptr) << "text of cell " << i << " not terminated";
            nCells += bCell ? 1 : 0;
        }
        // A cell written is read back as written.
        for (int i = 0; i < 4; ++i) {
            CODRowString copy = row;
            if (copy.SetCell(i, 1, 2, 3, 4, "\xD5\xC5|")) {
                ADD_FAILURE() << "a text holding the separator was taken";
            }
            if (copy.SetCell(i, 5, 6, 7, 8, "\xD5\xC5z")) {
                nSet++;
                int f[4];
                char szText[64];
                int nMax = (int)sizeof(szText);
                EXPECT_TRUE(copy.GetCell(i, &f[0], &f[1], &f[2], &f[3], szText, &nMax));
                EXPECT_STREQ(szText, "\xD5\xC5z") << "cell " << i;
                EXPECT_EQ(f[0], 5);
            }
            copy.InsertCell(i, 1, 1, 1, 1, nullptr);
            copy.DeleteCell(i + 1);
        }
        return nCells > 0 || nSet > 0;
    });
    EXPECT_EQ(r.nSeedsAccepted, (int)seeds.size());
}

TEST(Fuzz, GameWndIni)
{
    App();
    std::vector<FuzzBytes> seeds = fuzzseeds::GameWndInis();
    // The window is made once from the seed; every input is then loaded as a reload (F4) does.
    std::string folder = fuzzseeds::WorkerFolder("fuzz_gamewnd_files");
    WritePictureFolder(folder);
    ASSERT_TRUE(FuzzWriteFile(folder + "\\fuzz_bk.bgd", seeds[0].data(), seeds[0].size()));
    CFuzzGameWnd* pWnd = new CFuzzGameWnd;
    pWnd->m_strFolder = folder;
    ASSERT_TRUE(pWnd->Create(nullptr, "Quon", WS_OVERLAPPEDWINDOW, CRect(0, 0, 640, 480)));
    FuzzResult r = RunFuzzTarget("gamewnd_ini", seeds, 2000, [pWnd, folder](const BYTE* p, size_t n) {
        if (!FuzzWriteFile(folder + "\\fuzz_bk.bgd", p, n))
            return false;
        CRect rc;
        pWnd->GetClientRect(&rc);
        bool bOk = pWnd->LoadGameInfo() && pWnd->RebuildImages(rc.Width(), rc.Height());
        pWnd->SendMessage(WM_TIMER, CQVGameWnd::TIMER_SCENE);
        pWnd->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(100, 100));
        return bOk;
    });
    pWnd->DestroyWindow();
    EXPECT_EQ(r.nSeedsAccepted, 1);
}

TEST(Fuzz, SceneFile)
{
    std::vector<FuzzBytes> seeds = fuzzseeds::SceneFiles();
    std::string folder = fuzzseeds::WorkerFolder("fuzz_scene_files");
    WritePictureFolder(folder);
    static gwtest::CTestHost host;
    host.m_strAppPath = folder + "\\";
    FuzzResult r = RunFuzzTarget("scene_file", seeds, 5000, [folder](const BYTE* p, size_t n) {
        host.m_log.clear();
        host.m_redraws.clear();
        if (!FuzzWriteFile(folder + "\\fuzz.scn", p, n))
            return false;
        CSceneElement scene;
        scene.Create("game", "game", nullptr);
        if (scene.LoadScene(nullptr, "fuzz") != 1)
            return false;
        scene.SetRect(CRect(0, 0, 400, 300));
        scene.Start();
        scene.Tick();
        scene.DrawClipped(&host.m_canvas, nullptr);
        scene.RedrawItems(&host.m_canvas, nullptr);
        scene.OnButtonDown(105, 105);
        scene.OnButtonUp(105, 105);
        return true;
    });
    EXPECT_EQ(r.nSeedsAccepted, (int)seeds.size());
}

TEST(Fuzz, EffectFile)
{
    std::vector<FuzzBytes> seeds = fuzzseeds::EffectFiles();
    std::string folder = fuzzseeds::WorkerFolder("fuzz_effect_files");
    WritePictureFolder(folder);
    static CEffectPack pack;
    ASSERT_EQ(pack.Open((folder + "\\picture").c_str()), CResPack::OPEN_OK);
    FuzzResult r = RunFuzzTarget("effect_file", seeds, 5000, [folder](const BYTE* p, size_t n) {
        if (!FuzzWriteFile(folder + "\\picture\\fuzz.ini", p, n))
            return false;
        CEffect* pEffect = pack.GetEffect("fuzz.ini");
        if (pEffect == nullptr)
            return false;
        for (int i = 0; i < pEffect->GetDefCount(); ++i) {
            const EffectDef* pDef = pEffect->GetDef(i);
            for (int k = 0; k < pDef->nFrameCount; ++k) {
                RECT rc;
                CEffect::GetFrameSource(pDef, &pDef->pFrames[k], &rc);
            }
        }
        pack.ReleaseEffect("fuzz.ini");
        return true;
    });
    EXPECT_EQ(r.nSeedsAccepted, 1);
}
