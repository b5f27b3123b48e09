// Quon_Res.dll as built: it passes the program's start-up check against the built Quon.exe, holds
// every string the program loads (with the arguments its callers pass), every dialog template with
// its controls, and the icon, cursor, bitmaps and sound the framework takes from it.
#include <afxwin.h>

#include <string>
#include <vector>

#include "QuonGTest.h"
#include "ResLibrary.h"
#include "TestPaths.h"
#include "client/QuonDialogsRes.h"
#include "framework/AboutDlgRes.h"
#include "framework/MsgBoxRes.h"
#include "framework/WaitDlgRes.h"

namespace {

class CRecordingApp : public CWinApp
{
public:
    CRecordingApp() : CWinApp("QuonAssetsTest") {}
    int DoMessageBox(LPCSTR lpszPrompt, UINT, UINT) override
    {
        m_messages.push_back(lpszPrompt);
        return IDOK;
    }
    std::vector<std::string> m_messages;
};

std::string BinFile(const char* pszName)
{
    return quontest::ProgramFolder() + "\\" + pszName;
}

class ResLibraryDataTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_hLibrary = LoadLibraryA(BinFile("Quon_Res.dll").c_str());
        ASSERT_NE(nullptr, m_hLibrary) << "Quon_Res.dll missing from the program folder";
    }
    void TearDown() override
    {
        if (m_hLibrary != nullptr)
            FreeLibrary(m_hLibrary);
    }
    std::string String(UINT nId) const
    {
        char sz[2048] = {};
        int n = LoadStringA(m_hLibrary, nId, sz, sizeof(sz));
        return n > 0 ? std::string(sz, n) : std::string();
    }

    HMODULE m_hLibrary = nullptr;
};

// The printf conversions of a text, in order ("%d" -> 'd', "%s" -> 's'); "%%" is none.
std::string Conversions(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '%')
            continue;
        size_t j = i + 1;
        while (j < text.size() && strchr("-+ #0123456789.l", text[j]) != nullptr)
            ++j;
        if (j < text.size() && text[j] != '%')
            out += text[j];
        i = j;
    }
    return out;
}

TEST(ResLibraryVersionTest, PassesTheStartUpCheckAgainstTheBuiltProgram)
{
    // The system reads the version block of a program built as winelib code while it is loaded;
    // the program is then known by its Windows name, "<folder>\Quon.exe". It is loaded before the
    // recording application object is made, so that this one is the current application.
    HMODULE hProgram = LoadLibraryA(BinFile("Quon.exe.so").c_str());
    ASSERT_NE(nullptr, hProgram) << "Quon.exe missing from the program folder";
    CRecordingApp app;
    HINSTANCE hOriginal = AfxGetResourceHandle();
    // The library is found through the game's registry "Path" (the test binary lies elsewhere).
    HKEY hKey = nullptr;
    std::string folder = quontest::ProgramFolder() + "\\";
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Quillavent\\Game\\quon", 0, nullptr, 0,
                                             KEY_ALL_ACCESS, nullptr, &hKey, nullptr));
    RegSetValueExA(hKey, "Path", 0, REG_SZ, (const BYTE*)folder.c_str(), (DWORD)folder.size() + 1);
    RegCloseKey(hKey);

    char szProgram[MAX_PATH] = {};
    GetModuleFileNameA(hProgram, szProgram, sizeof(szProgram));
    EXPECT_EQ(BinFile("Quon.exe"), szProgram);
    EXPECT_TRUE(InitResLibraryFor("quon", szProgram, nullptr));
    EXPECT_TRUE(app.m_messages.empty()) << app.m_messages.front();
    EXPECT_STREQ("Quon", theVersionRecord.szProgramInternalName);
    EXPECT_STREQ("QuonResource", theVersionRecord.szLibraryInternalName);
    EXPECT_STREQ(theVersionRecord.szProgramVersion, theVersionRecord.szLibraryVersion);
    EXPECT_STREQ("1.00", theVersionRecord.szShortVersion);
    EXPECT_STREQ("Quon", theVersionRecord.szProductName);
    // What the About box shows first: the game, not the file that holds its resources.
    EXPECT_STREQ("Quon 三副牌四人升级", theVersionRecord.szFileDescription);
    // The string the program checks the switch with reads the same through the resource handle.
    CString strFace;
    EXPECT_TRUE(strFace.LoadString(29931));
    EXPECT_STREQ("宋体", (LPCSTR)strFace);

    // The program carries its icon and the hover tick that its buttons play from its own module.
    EXPECT_NE(nullptr, FindResourceA(hProgram, MAKEINTRESOURCEA(128), (LPCSTR)RT_GROUP_ICON)) << "Quon.exe icon 128";
    EXPECT_NE(nullptr, FindResourceA(hProgram, MAKEINTRESOURCEA(8028), "WAVE")) << "Quon.exe WAVE 8028";

    FreeResLibrary();
    FreeLibrary(hProgram);
    AfxSetResourceHandle(hOriginal);
    RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Quillavent\\Game\\quon");
}

// Every string id the program loads, with the conversions its callers pass to it.
struct StringCase
{
    UINT nId;
    const char* pszArgs;
};

const StringCase kStrings[] = {
    {6, ""}, {33, "ss"}, {34, "ss"}, {43, ""}, {1000, ""}, {1002, ""},
    {6001, ""}, {6002, ""}, {6003, ""}, {6004, ""}, {6005, ""}, {6007, ""}, {6008, ""}, {6009, ""},
    {6010, ""}, {6011, ""}, {6012, ""}, {6013, ""}, {6014, ""}, {6015, ""}, {6016, ""}, {6017, ""},
    {6018, ""}, {6019, ""}, {6020, ""}, {6021, ""}, {6022, ""}, {6023, ""},
    {6050, ""}, {6051, ""}, {6052, ""}, {6053, ""}, {6054, ""}, {6055, "s"}, {6056, ""}, {6057, "d"},
    {6058, ""}, {6059, "s"}, {6060, ""}, {6061, ""}, {6062, ""}, {6063, "d"}, {6065, "sssd"}, {6066, "s"},
    {6067, "ss"}, {6068, "ss"}, {6069, "sd"}, {6070, "sd"}, {6071, "d"}, {6072, "d"}, {6073, "d"},
    {6074, ""}, {6075, ""}, {6076, ""}, {6077, ""}, {6078, ""}, {6079, ""}, {6080, ""}, {6081, ""},
    {6082, ""}, {6083, "d"}, {6084, ""}, {6085, ""}, {6086, "ddd"}, {6087, ""}, {6088, "dddd"}, {6089, "dd"},
    {6090, ""}, {6091, ""}, {6092, ""}, {6093, ""}, {6094, "sdds"}, {6095, "sd"}, {6096, "s"}, {6097, "sds"},
    {6099, ""}, {6101, ""},
    {6102, ""}, {6103, "d"}, {6104, ""}, {6105, ""}, {6106, ""}, {6107, ""}, {6108, ""},
    {29674, ""}, {29700, ""}, {29701, ""}, {29702, ""}, {29703, ""}, {29704, ""}, {29705, ""}, {29706, ""},
    {29900, ""}, {29901, ""}, {29902, ""}, {29903, ""}, {29904, ""}, {29905, ""}, {29906, ""}, {29907, ""},
    {29908, ""}, {29909, ""}, {29910, ""}, {29911, ""}, {29913, ""}, {29914, ""}, {29915, ""}, {29917, ""}, {29918, ""},
    {29919, "s"}, {29920, "s"}, {29921, "s"}, {29922, ""}, {29923, ""}, {29924, ""}, {29925, ""}, {29926, ""},
    {29927, ""}, {29929, "s"}, {29930, "s"}, {29931, ""}, {29933, "s"}, {29934, ""}, {29935, "s"}, {29936, ""},
    // The own trusteeship boxes are given the notice's two value bytes and show neither: they mean
    // nothing to the player (the local table sends 0).
    {29940, ""}, {29941, ""}, {29942, "d"}, {29943, ""}, {29944, ""}, {29945, ""}, {29946, ""}, {29947, ""},
};

TEST_F(ResLibraryDataTest, HoldsEveryStringWithTheArgumentsItsCallersPass)
{
    for (const StringCase& c : kStrings) {
        std::string text = String(c.nId);
        EXPECT_FALSE(text.empty()) << "string " << c.nId << " missing";
        EXPECT_EQ(c.pszArgs, Conversions(text)) << "string " << c.nId << ": " << text;
    }
    // The table buttons' tooltips carry their captions.
    EXPECT_EQ("托管", String(6009));
    EXPECT_EQ("读取存盘", String(6008));
    EXPECT_EQ("936", String(29936));
}

// The result line picks 6091 and 6093 when the game-over body's win word is set, that is when the
// opposing side reached the winning points: those two tell of the banker's side losing, 6090 and 6092
// of it winning.
TEST_F(ResLibraryDataTest, ResultTextsFollowTheWinWordOfTheGameOver)
{
    const std::string strWon = "庄家方获胜", strLost = "庄家方失利";
    for (UINT nId : {6090u, 6092u})
        EXPECT_EQ(0u, String(nId).find(strWon)) << "string " << nId << ": " << String(nId);
    for (UINT nId : {6091u, 6093u})
        EXPECT_EQ(0u, String(nId).find(strLost)) << "string " << nId << ": " << String(nId);
}

INT_PTR CALLBACK QuietDialogProc(HWND, UINT, WPARAM, LPARAM)
{
    return FALSE;
}

struct DialogCase
{
    UINT nTemplate;
    std::vector<int> controls;
};

TEST_F(ResLibraryDataTest, DialogTemplatesHoldTheirControls)
{
    const DialogCase cases[] = {
        {IDD_QUON_SETTINGS, {IDC_SET_HAVESOUND, IDC_SET_CLOCKWISE_ON, IDC_SET_CLOCKWISE_OFF, IDC_SET_PERMITWATCH,
                             IDC_SET_SMALLCARD, IDC_SET_QUONTIP, IDC_SET_AUTOSAVE, IDC_SET_SAVEPATH, IDC_SET_TABLETIP,
                             IDC_SET_MOVESCORECARD, IDC_SET_AUTORESULT, IDC_BROWSE, IDOK, IDCANCEL}},
        {IDD_QUON_EXIT, {IDC_EXIT_SECONDS, IDOK, IDCANCEL}},
        {IDD_QUON_SUIT, {IDC_SUIT_SECONDS, IDC_SUIT_NAME, IDOK, IDCANCEL}},
        {IDD_QV_MSGBOX, {IDC_QV_MSGBOX_ICON, IDC_QV_MSGBOX_TEXT, IDC_QV_MSGBOX_EXTRA1, IDC_QV_MSGBOX_EXTRA2,
                         IDC_QV_MSGBOX_BUTTON1, IDC_QV_MSGBOX_BUTTON2, IDC_QV_MSGBOX_BUTTON3, IDC_QV_MSGBOX_COUNTDOWN}},
        {IDD_QV_PLAIN_MSGBOX, {IDC_QV_MSGBOX_ICON, IDC_QV_MSGBOX_TEXT, IDC_QV_MSGBOX_BUTTON1, IDC_QV_MSGBOX_BUTTON2,
                               IDC_QV_MSGBOX_BUTTON3, IDC_QV_MSGBOX_COUNTDOWN}},
        {IDD_QV_WAIT, {IDC_QV_WAIT_ICON, IDC_QV_WAIT_TEXT, IDC_QV_WAIT_CANCEL}},
        {IDD_QV_PLAIN_WAIT, {IDC_QV_WAIT_TEXT, IDC_QV_WAIT_CANCEL}},
        {IDD_QV_ABOUT, {IDC_QV_ABOUT_ICON, IDC_QV_ABOUT_UPPER, IDC_QV_ABOUT_LOWER, IDOK}},
        {29663, {}},
    };
    for (const DialogCase& c : cases) {
        HWND hDlg = CreateDialogParamA(m_hLibrary, MAKEINTRESOURCEA(c.nTemplate), nullptr, QuietDialogProc, 0);
        ASSERT_NE(nullptr, hDlg) << "dialog " << c.nTemplate;
        for (int nId : c.controls)
            EXPECT_NE(nullptr, GetDlgItem(hDlg, nId)) << "dialog " << c.nTemplate << " lacks control " << nId;
        DestroyWindow(hDlg);
    }
    // The settings' check boxes carry Chinese captions (GBK through the A functions).
    HWND hDlg = CreateDialogParamA(m_hLibrary, MAKEINTRESOURCEA(IDD_QUON_SETTINGS), nullptr, QuietDialogProc, 0);
    char sz[64] = {};
    GetDlgItemTextA(hDlg, IDC_SET_HAVESOUND, sz, sizeof(sz));
    EXPECT_STREQ("打开游戏声音", sz);
    DestroyWindow(hDlg);
}

TEST_F(ResLibraryDataTest, HoldsTheIconCursorBitmapsAndHoverSound)
{
    HICON hIcon = (HICON)LoadImageA(m_hLibrary, MAKEINTRESOURCEA(128), IMAGE_ICON, 32, 32, 0);
    EXPECT_NE(nullptr, hIcon) << "icon 128";
    if (hIcon != nullptr)
        DestroyIcon(hIcon);

    // The hand cursor: the bytes of a .cur file under the type "HANDCURSOR".
    HRSRC hCursor = FindResourceA(m_hLibrary, MAKEINTRESOURCEA(29710), "HANDCURSOR");
    ASSERT_NE(nullptr, hCursor) << "HANDCURSOR 29710";
    const BYTE* pCur = (const BYTE*)LockResource(LoadResource(m_hLibrary, hCursor));
    DWORD nCur = SizeofResource(m_hLibrary, hCursor);
    ASSERT_GE(nCur, 22u);
    EXPECT_EQ(2, pCur[2]) << "not a cursor file";
    DWORD dwBytes = *(const DWORD*)(pCur + 14), dwOffset = *(const DWORD*)(pCur + 18);
    ASSERT_LE(dwOffset + dwBytes, nCur);
    std::vector<BYTE> block(4 + dwBytes);
    memcpy(block.data(), pCur + 10, 4);  // hot spot
    memcpy(block.data() + 4, pCur + dwOffset, dwBytes);
    HCURSOR hHand = (HCURSOR)CreateIconFromResourceEx(block.data(), (DWORD)block.size(), FALSE, 0x00030000, 0, 0, 0);
    EXPECT_NE(nullptr, hHand);
    if (hHand != nullptr)
        DestroyCursor(hHand);

    // Status marks 14 x 14 and the tip window's ten frame pictures.
    for (UINT nId : {29708u, 29709u, 29712u, 29713u, 29664u, 29665u, 29666u, 29667u, 29668u, 29669u, 29670u, 29671u,
                     29672u, 29673u}) {
        HBITMAP hBitmap = (HBITMAP)LoadImageA(m_hLibrary, MAKEINTRESOURCEA(nId), IMAGE_BITMAP, 0, 0, 0);
        ASSERT_NE(nullptr, hBitmap) << "bitmap " << nId;
        BITMAP bm = {};
        GetObjectA(hBitmap, sizeof(bm), &bm);
        if (nId >= 29708 && nId <= 29713) {
            EXPECT_EQ(14, bm.bmWidth) << nId;
            EXPECT_EQ(14, bm.bmHeight) << nId;
        }
        if (nId == 29673)
            EXPECT_EQ(0, bm.bmWidth % 4) << "the close strip holds four frames";
        DeleteObject(hBitmap);
    }

    // The hover tick: a PCM wave resource.
    HRSRC hWave = FindResourceA(m_hLibrary, MAKEINTRESOURCEA(8028), "WAVE");
    ASSERT_NE(nullptr, hWave) << "WAVE 8028";
    const BYTE* pWave = (const BYTE*)LockResource(LoadResource(m_hLibrary, hWave));
    ASSERT_GE(SizeofResource(m_hLibrary, hWave), 44u);
    EXPECT_EQ(0, memcmp(pWave, "RIFF", 4));
    EXPECT_EQ(0, memcmp(pWave + 8, "WAVEfmt ", 8));
    EXPECT_EQ(1, *(const WORD*)(pWave + 20)) << "not PCM";
}

}  // namespace
