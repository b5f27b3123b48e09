// The program folder as the build lays it out: every file, section, key and picture that the game
// reads by a fixed name is there and loads through the code that uses it. Each failure names what is
// missing.
#include <afxwin.h>

#include <string>
#include <vector>

#include "DrawElement.h"
#include "GameCanvas.h"
#include "QVBitmap.h"
#include "QVBitmapButton2.h"
#include "QVGameWnd.h"
#include "QuonGTest.h"
#include "TestPaths.h"
#include "ThemePaths.h"

namespace {

std::string Bin(const std::string& name)
{
    return quontest::ProgramFolder() + "\\" + name;
}

std::string Share(const std::string& name)
{
    std::string folder = quontest::ProgramFolder();
    return folder.substr(0, folder.rfind('\\')) + "\\share\\" + name;
}

bool Exists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string IniValue(const std::string& file, const char* pszSection, const char* pszKey)
{
    char sz[1024] = {};
    GetPrivateProfileStringA(pszSection, pszKey, "", sz, sizeof(sz), file.c_str());
    return sz;
}

// The pixels of a bitmap as 0x00RRGGBB words, rows top to bottom.
std::vector<DWORD> Pixels(HBITMAP hBitmap, SIZE* pSize)
{
    BITMAP bm = {};
    GetObjectA(hBitmap, sizeof(bm), &bm);
    pSize->cx = bm.bmWidth;
    pSize->cy = bm.bmHeight;
    std::vector<DWORD> pixels((size_t)bm.bmWidth * bm.bmHeight);
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = bm.bmWidth;
    bi.bmiHeader.biHeight = -bm.bmHeight;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    HDC hdc = GetDC(nullptr);
    GetDIBits(hdc, hBitmap, 0, bm.bmHeight, pixels.data(), &bi, DIB_RGB_COLORS);
    ReleaseDC(nullptr, hdc);
    for (DWORD& p : pixels)
        p &= 0xFFFFFF;
    return pixels;
}

// A picture file loaded as the program loads it; its size, or {0, 0} when it does not load.
SIZE LoadedSize(const std::string& path, std::vector<DWORD>* pPixels = nullptr)
{
    CQVBitmap bmp;
    SIZE size = {0, 0};
    if (!bmp.LoadFromFile(path.c_str()))
        return size;
    bmp.GetSize(&size);
    if (pPixels != nullptr)
        *pPixels = Pixels((HBITMAP)bmp.GetSafeHandle(), &size);
    return size;
}

// ---- The game window: Quon_bk.bgd and its picture folder, through the frame window itself.

class CProgramFolderGameWnd : public CQVGameWnd
{
public:
    CString* GetGameInfoPath(CString* pOut) override
    {
        *pOut = Bin("Quon_bk.bgd").c_str();
        return pOut;
    }
    CString* GetAppPath(CString* pOut) override
    {
        *pOut = (quontest::ProgramFolder() + "\\").c_str();
        return pOut;
    }
    void WriteLog(LPCSTR pszText) override { s_log.push_back(pszText); }
    static std::vector<std::string> s_log;
};

std::vector<std::string> CProgramFolderGameWnd::s_log;

TEST(DataSetTest, GameWindowIniBuildsTheFrameWithItsAreas)
{
    CWinApp app("QuonDataSetTest");
    app.SetRegistryKey("QuonTestVendor");
    CProgramFolderGameWnd::s_log.clear();
    auto* pWnd = new CProgramFolderGameWnd;
    ASSERT_TRUE(pWnd->Create(nullptr, "Quon - 测试", WS_OVERLAPPEDWINDOW, CRect(0, 0, 1024, 738)))
        << (CProgramFolderGameWnd::s_log.empty() ? "" : CProgramFolderGameWnd::s_log.back());
    for (const char* pszArea : {"area_game", "area_chat", "area_adv"}) {
        CDrawElement* pElement = pWnd->FindElement(pszArea);
        ASSERT_NE(nullptr, pElement) << "no area " << pszArea;
    }
    EXPECT_EQ(5, pWnd->GetTitleButtonCount()) << "close, maximise, minimise, settings, web page";
    CRect rcClient;
    pWnd->GetClientRect(&rcClient);
    pWnd->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(rcClient.Width(), rcClient.Height()));
    // The table takes most of the width, the right-hand column the rest.
    CRect rcGame = pWnd->FindElement("area_game")->GetRect(), rcChat = pWnd->FindElement("area_chat")->GetRect(),
          rcAdv = pWnd->FindElement("area_adv")->GetRect();
    EXPECT_GT(rcGame.Width(), rcClient.Width() * 3 / 5);
    EXPECT_GE(rcChat.left, rcGame.right);
    EXPECT_EQ(rcAdv.left, rcChat.left);
    EXPECT_LT(rcAdv.bottom, rcChat.top + 1);
    EXPECT_GE(rcGame.top, 34) << "below the caption";
    // The caption is the lacquer bar: red clearly over green and blue.
    CFIBitmap& back = pWnd->GetBackImage();
    COLORREF cr = back.GetPixelColor(back.GetWidth() / 2, 16);
    EXPECT_GT(GetRValue(cr), GetGValue(cr) + 60) << std::hex << cr;
    pWnd->DestroyWindow();
}

// ---- The theme: Quon.thm, the dialogs' skins and the table's button strips.

class ThemeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_saved = theThemeSettings;
        SetThemePaths(quontest::ProgramFolder().c_str(), "Quon", FALSE, nullptr);
        m_strThm = theThemeSettings.szThemeFile;
    }
    void TearDown() override { theThemeSettings = m_saved; }

    std::string ThemeFile(const std::string& name) { return std::string(theThemeSettings.szThemeFolder) + name; }

    ThemeSettings m_saved;
    std::string m_strThm;
};

TEST_F(ThemeTest, TheThemeFileLiesBesideTheProgramWithItsFolder)
{
    EXPECT_EQ(Bin("Quon.thm"), m_strThm);
    EXPECT_EQ(Bin("Theme\\"), theThemeSettings.szThemeFolder);
    EXPECT_EQ("0", IniValue(m_strThm, "Settings", "UseThemeResDll"));
}

TEST_F(ThemeTest, DialogSkinsNameLoadablePictures)
{
    // Backgrounds (nine parts, corners a third of the picture) and their inactive forms.
    SIZE bk = LoadedSize(ThemeFile(IniValue(m_strThm, "QVDLG", "backgrdbmp")));
    EXPECT_GE(bk.cx, 48) << "dialogBK.jpg";
    EXPECT_EQ(bk.cx, bk.cy);
    EXPECT_EQ("dialogBK.jpg", IniValue(m_strThm, "QVDLG", "backgrdbmp"));
    EXPECT_EQ("dialogBKNA.jpg", IniValue(m_strThm, "QVDLG", "backgrdbmpNA"));
    EXPECT_GT(LoadedSize(ThemeFile("dialogBKNA.jpg")).cx, 0) << "dialogBKNA.jpg";
    EXPECT_GT(LoadedSize(ThemeFile("dlgbutton.bmp")).cx, 0) << "dlgbutton.bmp";
    // The caption's close button: four frames.
    SIZE close = LoadedSize(ThemeFile(IniValue(m_strThm, "QVDLG", "titleclose")));
    EXPECT_GT(close.cx, 0) << "titleclose";
    EXPECT_EQ(0, close.cx % 4);

    // Every skin section the program names, with the button keys its dialogs read: each picture
    // is a strip of four frames whose states differ.
    struct SkinKeys
    {
        const char* pszSection;
        std::vector<const char*> keys;
    };
    const SkinKeys sections[] = {
        {"QVDLG_MsgBox", {"IDOK", "IDCANCEL", "IDYES", "IDNO", "IDABORT", "IDRETRY", "IDIGNORE"}},
        {"QVDLG_Wait", {"IDCANCEL"}},
        {"QVDLG_About", {"IDOK"}},
        {"QVDLG_setup", {"IDOK", "IDCANCEL", "IDC_BROWSE"}},
        {"QVDLG_exit", {"IDCTRUSTEXIT", "IDCANCEL"}},
        {"QVDLG_MainColor", {"IDOK", "IDCANCEL"}},
    };
    for (const SkinKeys& s : sections) {
        char szKeys[4096] = {};
        EXPECT_GE(GetPrivateProfileSectionA(s.pszSection, szKeys, sizeof(szKeys), m_strThm.c_str()), 0u);
        for (const char* pszKey : s.keys) {
            std::string name = IniValue(m_strThm, s.pszSection, pszKey);
            if (name.empty())
                name = IniValue(m_strThm, "QVDLG", pszKey);
            ASSERT_FALSE(name.empty()) << s.pszSection << "/" << pszKey;
            std::vector<DWORD> pixels;
            SIZE size = LoadedSize(ThemeFile(name), &pixels);
            ASSERT_GT(size.cx, 0) << s.pszSection << "/" << pszKey << " -> " << name;
            ASSERT_EQ(0, size.cx % 4) << name;
            int w = size.cx / 4;
            // The centre pixel row of each frame differs from the others' (normal, hover, pressed, disabled).
            std::vector<std::vector<DWORD>> rows(4);
            for (int f = 0; f < 4; f++)
                for (int x = 0; x < w; x++)
                    rows[f].push_back(pixels[(size_t)(size.cy / 2) * size.cx + f * w + x]);
            for (int a = 0; a < 4; a++)
                for (int b = a + 1; b < 4; b++)
                    EXPECT_NE(rows[a], rows[b]) << name << ": frames " << a << " and " << b << " look alike";
        }
    }
    // The message boxes' icons: 64 x 64 icon files.
    for (const char* pszKey : {"IDI_EXCLAMATION", "ICONHAND", "ICONQUESTION", "ICONEXCLAMATION", "ICONASTERISK"}) {
        std::string name = IniValue(m_strThm, "QVDLG", pszKey);
        HICON hIcon = (HICON)LoadImageA(nullptr, ThemeFile(name).c_str(), IMAGE_ICON, 64, 64, LR_LOADFROMFILE);
        EXPECT_NE(nullptr, hIcon) << pszKey << " -> " << name;
        if (hIcon != nullptr)
            DestroyIcon(hIcon);
    }
}

TEST_F(ThemeTest, EveryTableButtonTakesItsShapedStrip)
{
    CWinApp app("QuonDataSetButtons");
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "parent", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr));
    const char* const keys[] = {
        "IDB_BTN_TRUSTPLAY", "IDB_BTN_LAST_ROUND", "IDB_BTN_BOTTOM_CARD", "IDB_BTN_READHIS", "IDB_BTN_START",
        "IDB_BTN_SAVEGAME", "IDB_BTN_FINISH_SET_JOKER", "IDB_BTN_PAY", "IDB_BTN_PAY_BACK", "IDB_BTN_SET_BOTTOM_CARD",
        "IDB_BTN_TAKEOUT", "IDB_BTN_SPADE", "IDB_BTN_HEART", "IDB_BTN_CLUB", "IDB_BTN_DIAMOND", "IDB_BTN_JOKER",
        "IDB_BTN_OPEN", "IDB_BTN_PLAY", "IDB_BTN_PAUSE", "IDB_BTN_LAST", "IDB_BTN_NEXT"};
    UINT nId = 7000;
    for (const char* pszKey : keys) {
        CQVBitmapButton2 button;
        ASSERT_TRUE(button.Create("", WS_CHILD | BS_OWNERDRAW, CRect(0, 0, 0, 0), &parent, ++nId)) << pszKey;
        // As the table view skins them: section "respic", the hover sound 8028, shaped.
        ASSERT_TRUE(button.SetSkin(nId, "respic", pszKey, &parent, 8028, 0, FALSE, TRUE)) << "respic/" << pszKey;
        SIZE frame = button.GetFrameSize();
        EXPECT_GE(frame.cx, 20) << pszKey;
        EXPECT_GE(frame.cy, 20) << pszKey;
        CRect rc;
        button.GetWindowRect(&rc);
        EXPECT_EQ(frame.cx, rc.Width()) << pszKey;
        // The window region follows the face, cut when the button first shows: its corner pixel lies
        // outside, its centre inside.
        button.ShowWindow(SW_SHOW);
        HRGN hRgn = CreateRectRgn(0, 0, 0, 0);
        ASSERT_NE(ERROR, GetWindowRgn(button.GetSafeHwnd(), hRgn)) << pszKey << ": no window region";
        EXPECT_FALSE(PtInRegion(hRgn, 0, 0)) << pszKey << ": corner inside the region";
        EXPECT_TRUE(PtInRegion(hRgn, frame.cx / 2, frame.cy / 2)) << pszKey << ": centre outside the region";
        DeleteObject(hRgn);
        // The four states differ; the fifth frame's corner pixel is the key of the shape.
        std::vector<DWORD> pixels;
        SIZE size = LoadedSize(ThemeFile(IniValue(m_strThm, "respic", pszKey)), &pixels);
        ASSERT_EQ(frame.cx * 5, size.cx) << pszKey;
        int yMid = size.cy / 2;
        std::vector<std::vector<DWORD>> rows(4);
        for (int f = 0; f < 4; f++)
            for (int x = 0; x < frame.cx; x++)
                rows[f].push_back(pixels[(size_t)yMid * size.cx + f * frame.cx + x]);
        for (int a = 0; a < 4; a++)
            for (int b = a + 1; b < 4; b++)
                EXPECT_NE(rows[a], rows[b]) << pszKey << ": frames " << a << " and " << b << " look alike";
        DWORD key = pixels.back();
        EXPECT_EQ(key, pixels[(size_t)size.cy * size.cx - frame.cx]) << pszKey << ": shape frame's corner";
        EXPECT_NE(key, pixels[(size_t)yMid * size.cx + 4 * frame.cx + frame.cx / 2]) << pszKey << ": shape is empty";
        button.DestroyWindow();
    }
    parent.DestroyWindow();
}

// ---- The scene: pictures by id under theme\respic\ and the room under theme\.

TEST(DataSetTest, ScenePicturesByIdLoadWithTheirFramesAndKeyColour)
{
    const std::string app = quontest::ProgramFolder();
    const int ids[] = {317, 318, 319, 320, 8000, 8001, 8002, 8003, 8004, 8005, 8006, 8007, 8008, 8009, 8010, 8011,
                       8012, 8013, 8014, 8015, 8016, 8017, 8018, 8019, 8020, 8021, 8022, 8026, 8027, 8029, 8036,
                       8037, 8042, 8043, 8045, 8046, 8047, 8048};
    for (int nId : ids) {
        char szPath[MAX_PATH] = {};
        ASSERT_TRUE(ThemePicturePath(app.c_str(), nId, szPath)) << nId;
        EXPECT_GT(LoadedSize(szPath).cx, 0) << "picture " << nId << ": " << szPath;
    }
    // The turn clock: four frames side by side, pure green around the face.
    char szClock[MAX_PATH] = {};
    ThemePicturePath(app.c_str(), 8048, szClock);
    std::vector<DWORD> pixels;
    SIZE clock = LoadedSize(szClock, &pixels);
    EXPECT_EQ(0, clock.cx % 4);
    EXPECT_EQ(0x00FF00u, pixels.front()) << "Clock.BMP's key colour";
    // The lanterns: four frames each, keyed green.
    for (int nId : {8042, 8043, 8045, 8046}) {
        char szPath[MAX_PATH] = {};
        ThemePicturePath(app.c_str(), nId, szPath);
        SIZE size = LoadedSize(szPath, &pixels);
        EXPECT_EQ(0, size.cx % 4) << nId;
        EXPECT_EQ(0x00FF00u, pixels.front()) << nId;
    }
    // The banker mask covers the banker marker.
    char szBanker[MAX_PATH] = {}, szMask[MAX_PATH] = {};
    ThemePicturePath(app.c_str(), 8000, szBanker);
    ThemePicturePath(app.c_str(), 8029, szMask);
    SIZE banker = LoadedSize(szBanker), mask = LoadedSize(szMask);
    EXPECT_EQ(banker.cx, mask.cx);
    EXPECT_EQ(banker.cy, mask.cy);
}

TEST(DataSetTest, RoomPicturesHoldTheirAlphaHalves)
{
    const std::string theme = quontest::ProgramFolder() + "\\theme\\";
    // Pictures drawn through their alpha mask: picture left, mask right.
    for (const char* pszName : {"RightCenter.bmp", "RightTop.bmp", "RightBottom.bmp", "Wall.bmp", "Door.bmp",
                                "Chilli.bmp", "Corn.bmp", "Bonsai.bmp", "Window.bmp", "Shadow.bmp", "Ground.bmp",
                                "GroundShadow.bmp", "SmallTable.bmp", "BigTable.bmp", "CardLeft.bmp",
                                "CardCenter.bmp", "CardRight.bmp", "logo_0.bmp"}) {
        std::vector<DWORD> pixels;
        SIZE size = LoadedSize(theme + pszName, &pixels);
        ASSERT_GT(size.cx, 0) << pszName;
        EXPECT_EQ(0, size.cx % 2) << pszName;
        // The mask half is grey: red, green and blue equal.
        DWORD m = pixels[(size_t)(size.cy / 2) * size.cx + size.cx * 3 / 4];
        EXPECT_TRUE((m & 0xFF) == ((m >> 8) & 0xFF) && (m & 0xFF) == ((m >> 16) & 0xFF)) << pszName;
    }
    EXPECT_GT(LoadedSize(theme + "Quon-BK01.jpg").cx, 1024) << "Quon-BK01.jpg";
    // The card sheets: 13 columns by 5 rows.
    for (const char* pszName : {"respic\\Card1.bmp", "respic\\Card2.bmp"}) {
        SIZE size = LoadedSize(theme + pszName);
        EXPECT_EQ(0, size.cx % 13) << pszName;
        EXPECT_EQ(0, size.cy % 5) << pszName;
        EXPECT_GT(size.cx, 0) << pszName;
    }
    // The daily-task panel: twenty digit cells, the colon with its mask, the task picture.
    SIZE digits = LoadedSize(theme + "TaskInfo\\TaskTime.bmp");
    EXPECT_GT(digits.cx, 0) << "TaskInfo\\TaskTime.bmp";
    EXPECT_EQ(0, digits.cx % 20);
    SIZE colon = LoadedSize(theme + "TaskInfo\\Colon.bmp");
    EXPECT_GT(colon.cx, 0) << "TaskInfo\\Colon.bmp";
    EXPECT_EQ(0, colon.cx % 2);
    EXPECT_GT(LoadedSize(theme + "TaskInfo\\TaskIn.bmp").cx, 0) << "TaskInfo\\TaskIn.bmp";
}

// ---- Sounds, the chat pane's files and the shared folder.

// The format tag of a RIFF wave file, or -1.
int WaveFormat(const std::string& path)
{
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return -1;
    BYTE header[22] = {};
    DWORD n = 0;
    ReadFile(h, header, sizeof(header), &n, nullptr);
    CloseHandle(h);
    if (n < sizeof(header) || memcmp(header, "RIFF", 4) != 0 || memcmp(header + 8, "WAVEfmt ", 8) != 0)
        return -1;
    return header[20] | (header[21] << 8);
}

TEST(DataSetTest, EverySoundNumberNamesPcmWaves)
{
    const std::string ini = Bin("sound.ini");
    for (int n : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 13, 14, 15, 16, 17, 18}) {
        std::string value = IniValue(ini, "Sound", std::to_string(n).c_str());
        ASSERT_FALSE(value.empty()) << "sound.ini [Sound] " << n;
        size_t start = 0;
        int nFiles = 0;
        while (start <= value.size()) {
            size_t end = value.find(',', start);
            std::string name = value.substr(start, end == std::string::npos ? std::string::npos : end - start);
            name.erase(0, name.find_first_not_of(' '));
            name.erase(name.find_last_not_of(' ') + 1);
            EXPECT_EQ(1, WaveFormat(Bin("sound\\" + name))) << "sound " << n << ": " << name;
            ++nFiles;
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
        EXPECT_LE(nFiles, 6) << "sound " << n;
    }
}

TEST(DataSetTest, ChatFilesAndTheSharedFolder)
{
    for (const char* pszName : {"QVChatSkin.bak", "QVChatSkin.ini", "Quon.emt"})
        EXPECT_TRUE(Exists(Bin(pszName))) << pszName;
    EXPECT_EQ("https://quon.quillavent.example/", IniValue(Share("LangRsc.ini"), "URL", "Quon"));
    EXPECT_FALSE(IniValue(Share("version.ini"), "Version", "Version").empty()) << "version.ini";
    // The skin list names the game's section and installs no package: the theme stays beside the program.
    char szKeys[256] = {};
    EXPECT_TRUE(Exists(Share("skin\\GameClientSkin.ini"))) << "skin\\GameClientSkin.ini";
    EXPECT_EQ(0u, GetPrivateProfileSectionA("Quon", szKeys, sizeof(szKeys), Share("skin\\GameClientSkin.ini").c_str()));
    // The settings of a table run from the server's clock: no Temp\Temp.ini overrides it.
    EXPECT_FALSE(Exists(Bin("Temp\\Temp.ini")));
}

}  // namespace
