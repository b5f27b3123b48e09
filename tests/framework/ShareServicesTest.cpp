/*
 * Tests services that work from the shared folder, namely language texts, player portraits and
 * file type registration, together with text fitting, which needs no folder. SharedFolderScope
 * points the registry's shared "Path" at a scratch, program or made-up folder and restores it when
 * the test ends. Drawing is checked by reading single pixels of a memory bitmap, and registration
 * by reading back default values under HKEY_CLASSES_ROOT.
 */
#include <windows.h>

#include <string>

#include "FileTypes.h"
#include "FitText.h"
#include "LangStrings.h"
#include "PlayerIcon.h"
#include "FrameworkTestFiles.h"
#include "QuonGTest.h"
#include "RegistryTestSupport.h"
#include "TestPaths.h"

namespace {

using fwtest::ModuleFolder;
using fwtest::ReadFileText;
using fwtest::WriteText;

// Returns a key's default value. The marker text tells an absent key from one whose default is
// empty.
std::string ReadDefault(const std::string& key)
{
    char sz[512] = {};
    LONG n = sizeof(sz);
    if (RegQueryValueA(HKEY_CLASSES_ROOT, key.c_str(), sz, &n) != ERROR_SUCCESS)
        return "<missing>";
    return sz;
}

TEST(LangStringsTest, ValuesOfTheSharedLanguageFile)
{
    std::string folder = quontest::ScratchFolder("lang");
    fwtest::SharedFolderScope scope(folder);
    EXPECT_STREQ("", GetLangURL("home"));  // no file yet
    // The same name gave an empty text just before, so a missing file must not be remembered as a
    // lasting result. Numbered strings are looked up by their decimal number as the key.
    WriteText(folder + "\\LangRsc.ini", "[URL]\nhome=http://example.test/\n[String]\n12=你好\n");
    EXPECT_STREQ("http://example.test/", GetLangURL("home"));
    EXPECT_STREQ("", GetLangURL("none"));
    EXPECT_STREQ("你好", GetLangString(12));
    EXPECT_STREQ("", GetLangString(13));
}

TEST(PlayerIconTest, PortraitsFromTheSharedIconLibrary)
{
    fwtest::SharedFolderScope scope(quontest::ProgramFolder());
    HDC hdc = CreateCompatibleDC(nullptr);
    BITMAPINFO bmi = {};
    // The negative height makes the rows run from the top down. With 32 bits a pixel the colours
    // are kept exactly, as the comparisons below need.
    bmi.bmiHeader = {sizeof(BITMAPINFOHEADER), 40, -40, 1, 32, BI_RGB};
    void* pBits = nullptr;
    HBITMAP hBitmap = CreateDIBSection(hdc, &bmi, DIB_RGB_COLORS, &pBits, nullptr, 0);
    HGDIOBJ hOld = SelectObject(hdc, hBitmap);
    RECT rc = {0, 0, 40, 40};
    HBRUSH hWhite = (HBRUSH)GetStockObject(WHITE_BRUSH);
    FillRect(hdc, &rc, hWhite);

    EXPECT_FALSE(DrawPlayerIcon(hdc, 4, 4, -1));
    EXPECT_FALSE(DrawPlayerIcon(hdc, 4, 4, 64));  // the library has no such portrait
    // Still white: a refused portrait number leaves the canvas untouched.
    EXPECT_EQ(RGB(255, 255, 255), GetPixel(hdc, 20, 20));
    EXPECT_TRUE(DrawPlayerIcon(hdc, 4, 4, 0));
    // Drawn at (4, 4), the portrait covers 4 to 35 both ways, so (20, 30) is its own point (16,
    // 26), the one read below for portrait 1 drawn at the origin.
    EXPECT_EQ(RGB(230, 80, 70), GetPixel(hdc, 20, 30));      // the face of portrait 0
    EXPECT_EQ(RGB(255, 255, 255), GetPixel(hdc, 5, 5));      // its corner stays clear
    EXPECT_EQ(RGB(255, 255, 255), GetPixel(hdc, 37, 37));    // nothing beyond 32 by 32

    HICON hIcon = GetPlayerIcon(1);
    ASSERT_NE(nullptr, hIcon);
    FillRect(hdc, &rc, hWhite);
    DrawIconEx(hdc, 0, 0, hIcon, 32, 32, 0, nullptr, DI_NORMAL);
    EXPECT_EQ(RGB(70, 150, 230), GetPixel(hdc, 16, 26));
    // The icon belongs to the caller, who has to destroy it.
    DestroyIcon(hIcon);
    EXPECT_EQ(nullptr, GetPlayerIcon(-3));

    // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
    // back first.
    SelectObject(hdc, hOld);
    DeleteObject(hBitmap);
    DeleteDC(hdc);
}

TEST(PlayerIconTest, WithoutTheLibraryNothingIsDrawn)
{
    fwtest::SharedFolderScope scope(quontest::ScratchFolder("noicons"));
    HDC hdc = CreateCompatibleDC(nullptr);
    // Portrait 1 exists in the library used above, so the missing library is what makes this fail.
    EXPECT_FALSE(DrawPlayerIcon(hdc, 0, 0, 1));
    EXPECT_EQ(nullptr, GetPlayerIcon(1));
    DeleteDC(hdc);
}

TEST(FileTypesTest, DocumentTypeThroughTheLauncherOrTheGamesProgram)
{
    // Both folders are just text here: the test compares the composed commands and starts nothing.
    fwtest::SharedFolderScope scope("C:\\QV\\Share");
    fwtest::SetText(fwtest::GameKey("FwDoc"), "Path", "C:\\QV\\FwDoc");

    ASSERT_TRUE(RegisterFileTypeViaRun("FwDoc", "测试文档", 3, ".fwdoc"));
    EXPECT_EQ("测试文档", ReadDefault("Quillavent.FwDoc"));
    EXPECT_EQ("C:\\QV\\FwDoc\\FwDoc_Res.Dll,3", ReadDefault("Quillavent.FwDoc\\DefaultIcon"));
    // The launcher comes from the shared folder and gets the game's name before the file. The
    // quotes keep a path with spaces together as one argument.
    EXPECT_EQ("C:\\QV\\Share\\run.exe FwDoc \"%1\"", ReadDefault("Quillavent.FwDoc\\Shell\\Open\\Command"));
    EXPECT_EQ("C:\\QV\\Share\\run.exe FwDoc /pt \"%1\" \"%2\" \"%3\" \"%4\"",
              ReadDefault("Quillavent.FwDoc\\Shell\\Print\\Command"));
    EXPECT_EQ("Quillavent.FwDoc", ReadDefault(".fwdoc"));

    // Registering the same type again replaces the launcher's commands with ones that start the
    // program in the game's own folder.
    ASSERT_TRUE(RegisterFileType("FwDoc", "FwDoc.exe", "doc", 0, ".fwdoc"));
    EXPECT_EQ("C:\\QV\\FwDoc\\FwDoc.exe \"%1\"", ReadDefault("Quillavent.FwDoc\\Shell\\Open\\Command"));
    EXPECT_EQ("C:\\QV\\FwDoc\\FwDoc.exe /pt \"%1\" \"%2\" \"%3\" \"%4\"",
              ReadDefault("Quillavent.FwDoc\\Shell\\Print\\Command"));

    // RegDeleteKey refuses a key that still has sub-keys, so the tree below it is deleted first.
    RegDeleteTreeA(HKEY_CLASSES_ROOT, "Quillavent.FwDoc");
    RegDeleteKeyA(HKEY_CLASSES_ROOT, "Quillavent.FwDoc");
    RegDeleteKeyA(HKEY_CLASSES_ROOT, ".fwdoc");
    fwtest::DeleteKey(fwtest::GameKey("FwDoc"));
}

TEST(FitTextTest, CutFromTheEndWithDotsAndNeverHalfACharacter)
{
    HDC hdc = CreateCompatibleDC(nullptr);
    // Measuring with the same device context keeps the expected widths right whatever font it
    // holds.
    auto width = [&](const char* psz) {
        SIZE size = {};
        GetTextExtentPoint32A(hdc, psz, (int)strlen(psz), &size);
        return (int)size.cx;
    };
    // The last argument is a margin taken off the room: the full width plus 4 with a margin of 4
    // is just enough for the whole text.
    EXPECT_STREQ("abcdef", FitText(hdc, "abcdef", width("abcdef") + 4, 4));
    EXPECT_STREQ("abc...", FitText(hdc, "abcdef", width("abc...") + 4, 4));
    // One pixel short, so the single letter goes. The dots are returned without regard to whether
    // they fit.
    EXPECT_STREQ("...", FitText(hdc, "W", width("W") + 3, 4));
    // Room for one Chinese character and a half: only the whole one stays.
    int nRoom = width("中...") + (width("中文...") - width("中...")) / 2;
    EXPECT_STREQ("中...", FitText(hdc, "中文字", nRoom, 0));
    DeleteDC(hdc);
}

}  // namespace
