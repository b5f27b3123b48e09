// The theme source of the owner-draw library: initialisation in both modes, the accessors, the theme
// window and ChangeThemeMsg, the window properties, the class-value copies and DDX_ODControl.
#include <afxwin.h>

#include <string>
#include <vector>

#include "DibCanvas.h"
#include "ODCtrl.h"
#include "ODImage.h"
#include "ODSplitString.h"
#include "ODThemeReader.h"
#include "ODThemeValues.h"
#include "LibraryBinding.h"
#include "PackStore.h"
#include "QuonGTest.h"
#include "ThemeTestUtil.h"

namespace {

// Exercises the theme source from loading to broadcast, with an ini file plus resource library as
// one kind of theme and a single package file as the other. The theme tests write their files to a
// scratch folder, initialise the library, read values back through the accessors and shut it down
// again, because a loaded theme is not replaced by a second initialisation. Window enumeration
// finds the hidden state: the helpers here look for the theme window by its properties within this
// process. The last tests use small window classes to see which windows a broadcast reaches and
// which dialog items are replaced.
BOOL CALLBACK CountThemeWindows(HWND hWnd, LPARAM lParam)
{
    DWORD dwProcess = 0;
    GetWindowThreadProcessId(hWnd, &dwProcess);
    // Other programs may use the library too, so only windows of this process count, and only if
    // both properties carry the expected number.
    if (dwProcess == GetCurrentProcessId() && (INT_PTR)GetPropA(hWnd, ODPROP_THEMEWND) == 4096 &&
        (INT_PTR)GetPropA(hWnd, ODPROP_CTRL) == 4096)
        ++*(int*)lParam;
    return TRUE;
}

int ThemeWindowCount()
{
    int n = 0;
    EnumWindows(CountThemeWindows, (LPARAM)&n);
    return n;
}

BOOL CALLBACK FindThemeWindow(HWND hWnd, LPARAM lParam)
{
    DWORD dwProcess = 0;
    GetWindowThreadProcessId(hWnd, &dwProcess);
    if (dwProcess == GetCurrentProcessId() && GetPropA(hWnd, ODPROP_THEMEWND)) {
        *(HWND*)lParam = hWnd;
        // FALSE ends the enumeration at the first match. The caller then ignores the result of
        // EnumWindows and looks at the handle.
        return FALSE;
    }
    return TRUE;
}

HWND ThemeWindow()
{
    // Stays null when the enumeration finds no theme window.
    HWND h = nullptr;
    EnumWindows(FindThemeWindow, (LPARAM)&h);
    return h;
}

// Every test starts and ends with the library uninitialised.
class ODThemeTest : public ::testing::Test
{
protected:
    void SetUp() override { ODCtrlUninitialize(); }
    void TearDown() override { ODCtrlUninitialize(); }
    // Collects the texts of message boxes. The test framework builds a new fixture for each test,
    // so the list starts empty.
    CBoxRecorder m_app;
};

}  // namespace

TEST(ODThemeParse, ColoursAndIntegers)
{
    // "#r#g#b" puts red in the low byte, so "#255#0#0" is 0x0000FF, while a plain number is taken
    // as the finished value: 16711680 is 0xFF0000. Absent channels are 0, empty text gives the
    // default, and a channel is not limited to 255: "#300#0#0" gives 300.
    struct Case
    {
        const char* text;
        COLORREF expected;
    } cases[] = {
        {"#255#0#0", 0x0000FF},   {"16711680", 0xFF0000},   {"", 0x123456},          {"#1#2", RGB(1, 2, 0)},
        {"-1", 0xFFFFFFFF},       {"4294967295", 0xFFFFFFFF}, {"#300#0#0", 300},      {"#0#0#255", 0xFF0000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ODParseThemeColor(c.text, 0x123456), c.expected) << c.text;
    EXPECT_EQ(ODParseThemeColor(nullptr, 7), 7u);
}

TEST(ODThemeParse, SplitString)
{
    char a[8], b[8], c[8];
    // The arguments are the separator, the text, the number of buffers, the size of each buffer
    // and then the buffers. The result is the number of fields.
    EXPECT_EQ(ODSplitString(',', "0,5", 3, sizeof(a), a, b, c), 2);
    EXPECT_STREQ(a, "0");
    EXPECT_STREQ(b, "5");

    // More fields than buffers: the count of fields, only the first ones copied.
    strcpy(c, "keep");
    // Two adjacent separators enclose an empty field, which counts and is copied as "". Buffer c
    // is not passed, so its content must survive.
    EXPECT_EQ(ODSplitString(',', "1,,three,4", 2, sizeof(a), a, b), 4);
    EXPECT_STREQ(a, "1");
    EXPECT_STREQ(b, "");
    EXPECT_STREQ(c, "keep");

    // A field longer than its buffer is cut, never overflows.
    EXPECT_EQ(ODSplitString(';', "abcdefghijk;x", 2, 4, a, b), 2);
    EXPECT_STREQ(a, "abc");
    EXPECT_STREQ(b, "x");

    // With no buffers the result is 0, although the text has two fields.
    EXPECT_EQ(ODSplitString(',', "a,b", 0, sizeof(a), a), 0);
}

TEST(ODThemeValues, ApplyThemeKeepsWhatTheControlSet)
{
    COLORREF classValues[3] = {1, 2, 3};
    CODThemeValues<COLORREF, 3> values(classValues);
    // Set returns the old value; the last argument is what it returns for an index outside the
    // array, as 3 is in the next call.
    EXPECT_EQ(values.Set(1, 20, (COLORREF)-1), 2u);
    EXPECT_EQ(values.Set(3, 20, (COLORREF)-1), (COLORREF)-1);
    classValues[0] = 10;
    classValues[1] = 11;
    classValues[2] = 12;
    // A new theme replaces only the values that were not set on this object: index 0 becomes 10
    // and index 2 becomes 12, while index 1 keeps its 20.
    values.ApplyTheme(classValues);
    EXPECT_EQ(values[0], 10u);
    EXPECT_EQ(values[1], 20u);
    EXPECT_EQ(values[2], 12u);
    EXPECT_TRUE(values.IsSet(1));
    EXPECT_FALSE(values.IsSet(0));
    EXPECT_EQ(values.Get(-1, 99), 99u);
}

TEST_F(ODThemeTest, IniThemeWithResourceLibrary)
{
    std::string folder = quontest::ScratchFolder("IniTheme");
    std::string ini = folder + "\\theme_skn.ini";
    WriteText(ini, "[Resource]\r\nResFile=" + TestResLibrary() +
                       "\r\n[ODTest]\r\nRed=#255#0#0\r\nNumber=16711680\r\nEmpty=\r\nPoint=(3,-4)\r\n"
                       "Half=(7)\r\nName=abc\r\n");

    // 0 means there was nothing to shut down, as the fixture has already done it.
    EXPECT_EQ(ODCtrlUninitialize(), 0);
    // The second argument selects the kind of theme: 1 for an ini file, 0 for a package.
    ASSERT_EQ(ODCtrlInitialize(ini.c_str(), 1), 1);
    EXPECT_TRUE(m_app.m_boxes.empty());
    EXPECT_EQ(ThemeWindowCount(), 1);

    EXPECT_EQ(ODCtrlGetThemeColor("ODTest", "Red", 5), 0x0000FFu);
    // A key with no value and a key that does not exist both give the caller's default.
    EXPECT_EQ(ODCtrlGetThemeColor("ODTest", "Empty", 5), 5u);
    EXPECT_EQ(ODCtrlGetThemeColor("ODTest", "Missing", 5), 5u);
    EXPECT_EQ(ODCtrlGetThemeInt("ODTest", "Number", 5), 0xFF0000);
    // The integer accessor reads the colour notation as well: "#255#0#0" gives 255.
    EXPECT_EQ(ODCtrlGetThemeInt("ODTest", "Red", 5), 0xFF);
    char sz[8] = "";
    // The result is the length without the terminator.
    EXPECT_EQ(ODCtrlGetThemeString("ODTest", "Name", "d", sz, sizeof(sz)), 3);
    EXPECT_STREQ(sz, "abc");

    // Preset to 9 so that an untouched point can be told from one that was written.
    POINT pt = {9, 9};
    EXPECT_EQ(ODCtrlGetThemePoint("ODTest", "Missing", &pt), 0);
    EXPECT_EQ(pt.x, 9);
    EXPECT_EQ(ODCtrlGetThemePoint("ODTest", "Point", &pt), 1);
    EXPECT_EQ(pt.x, 3);
    EXPECT_EQ(pt.y, -4);
    // A single number counts as success and leaves y at 0.
    EXPECT_EQ(ODCtrlGetThemePoint("ODTest", "Half", &pt), 1);
    EXPECT_EQ(pt.x, 7);
    EXPECT_EQ(pt.y, 0);

    // Pictures and cursors of the resource library.
    ASSERT_NE(ODCtrlGetThemeResourceHandle(), nullptr);
    HBITMAP hBitmap = ODCtrlLoadThemeImage(5, "QVImage");
    ASSERT_NE(hBitmap, nullptr);
    BITMAP bm = {};
    GetObjectA(hBitmap, sizeof(bm), &bm);
    EXPECT_EQ(bm.bmWidth, 4);
    EXPECT_EQ(bm.bmHeight, 2);
    // The caller owns the loaded bitmap and has to delete it.
    DeleteObject(hBitmap);
    EXPECT_EQ(ODCtrlLoadThemeImage(99, "QVImage"), nullptr);
    // A custom resource of the type asked for.
    HBITMAP hCustom = ODCtrlLoadThemeImage(8, "QVImage");
    ASSERT_NE(hCustom, nullptr);
    GetObjectA(hCustom, sizeof(bm), &bm);
    EXPECT_EQ(bm.bmWidth, 4);
    DeleteObject(hCustom);
    // Package pictures need a package theme, so with an ini theme there is nothing to load.
    EXPECT_EQ(ODCtrlLoadPackageImage("img.bmp"), nullptr);
    // Dialog templates of the resource library, copied.
    void* pDialog = ODCtrlLoadDialogTemplate(9);
    ASSERT_NE(pDialog, nullptr);
    EXPECT_EQ(((DLGTEMPLATE*)pDialog)->style & WS_POPUP, (DWORD)WS_POPUP);
    // The template is a copy from the C heap, and the caller frees it.
    free(pDialog);
    EXPECT_EQ(ODCtrlLoadDialogTemplate(99), nullptr);
    HCURSOR hCursor = ODCtrlLoadThemeCursor(7);
    EXPECT_NE(hCursor, nullptr);

    // Image specs: "0,5" is theme image 5, one opaque cell of the whole picture.
    CODImage image;
    ODCtrlLoadThemeImageSpec("0,5", &image);
    ASSERT_EQ(image.GetKind(), ODIMAGE_BITMAP);
    EXPECT_EQ(image.GetFrameSize(), CSize(4, 2));
    EXPECT_EQ(image.GetFrameCount(), 1);
    EXPECT_EQ(image.GetStateCount(), 1);
    EXPECT_EQ(image.GetInterval(), 0);
    // The longer form cuts the 4-pixel-wide picture into two frames of 2 pixels and gives an
    // interval of 40.
    ODCtrlLoadThemeImageSpec("0,5,-1,2,1,2,40", &image);
    EXPECT_EQ(image.GetFrameSize(), CSize(2, 2));
    EXPECT_EQ(image.GetFrameCount(), 2);
    EXPECT_EQ(image.GetInterval(), 40);
    // An unknown kind, a lone field, empty text and an id that the library does not have. The
    // image must keep the picture of the last good load, hence the 2 x 2 size after each.
    for (const char* pszImage : {"7,5", "5", "", "0,99"}) {
        ODCtrlLoadThemeImageSpec(pszImage, &image);
        EXPECT_EQ(image.GetFrameSize(), CSize(2, 2)) << pszImage;
    }
    // Kind 1: an animated picture file, decoded by the picture library of the program folder.
    SetLibraryFolder(quontest::ProgramFolder().c_str());
    CODImage animated;
    // The blanks around the path are deliberate; they must be dropped before the file is opened.
    ODCtrlLoadThemeImageSpec(("1, " + FixtureFile("ODTestAnim.gif") + " ").c_str(), &animated);
    EXPECT_EQ(animated.GetKind(), ODIMAGE_ANIMATED);
    EXPECT_EQ(animated.GetFrameCount(), 2);
    EXPECT_EQ(animated.GetFrameSize(), CSize(1, 1));
    CDibCanvas canvas(3, 3);
    CRect rc(0, 0, 3, 3);
    EXPECT_TRUE(animated.Draw(&canvas.dc, &rc, 0));
    EXPECT_EQ(canvas.At(0, 0), RGB(255, 0, 0));
    // The frame is 1 x 1 and drawn once at the corner, so the rest of the canvas keeps its white.
    EXPECT_EQ(canvas.At(1, 1), RGB(255, 255, 255));
    // Once the animation runs, the next draw shows the second frame, which is blue. Tiling repeats
    // it over the whole 3 x 3 area.
    animated.Run();
    animated.SetDrawMode(ODDRAW_TILE);
    EXPECT_TRUE(animated.Draw(&canvas.dc, &rc, 0));
    EXPECT_EQ(canvas.At(0, 0), RGB(0, 0, 255));
    EXPECT_EQ(canvas.At(2, 2), RGB(0, 0, 255));

    // A second initialisation neither reloads nor makes a second window.
    WriteText(ini, "[ODTest]\r\nRed=#0#0#255\r\n");
    // The call succeeds although the file has changed, and Red still reads 0xFF from the first
    // load instead of the new blue.
    EXPECT_EQ(ODCtrlInitialize(ini.c_str(), 1), 1);
    EXPECT_EQ(ThemeWindowCount(), 1);
    EXPECT_EQ(ODCtrlGetThemeColor("ODTest", "Red", 5), 0x0000FFu);

    // 1 reports that a loaded theme was released. After it the accessors give defaults, and a
    // repeated call returns 0.
    EXPECT_EQ(ODCtrlUninitialize(), 1);
    EXPECT_EQ(ThemeWindowCount(), 0);
    EXPECT_EQ(ODCtrlGetThemeColor("ODTest", "Red", 5), 5u);
    EXPECT_EQ(ODCtrlUninitialize(), 0);
}

TEST_F(ODThemeTest, ResourceLibraryBesideTheThemeFile)
{
    std::string folder = quontest::ScratchFolder("BareResFile");
    ASSERT_TRUE(CopyFileA(TestResLibrary().c_str(), (folder + "\\ODCtrlRes.dll").c_str(), FALSE));
    std::string ini = folder + "\\theme_skn.ini";
    // The ini has no [Resource] section, so the library is looked for under its default name in
    // the folder of the ini.
    WriteText(ini, "[ODTest]\r\nRed=#1#2#3\r\n");
    ASSERT_EQ(ODCtrlInitialize(ini.c_str(), 1), 1);
    char szModule[MAX_PATH] = "";
    // Asks the loaded module for its own path, which proves which copy was taken. Windows paths
    // ignore case, hence the comparison used below.
    GetModuleFileNameA(ODCtrlGetThemeResourceHandle(), szModule, sizeof(szModule));
    EXPECT_EQ(lstrcmpiA(szModule, (folder + "\\ODCtrlRes.dll").c_str()), 0) << szModule;
    EXPECT_EQ(ODCtrlGetThemeColor("ODTest", "Red", 0), RGB(1, 2, 3));
}

TEST_F(ODThemeTest, MissingIniGoesOnMissingLibraryFails)
{
    std::string folder = quontest::ScratchFolder("MissingFiles");
    // No ini: the box, then the default library name beside the (missing) theme file.
    ASSERT_TRUE(CopyFileA(TestResLibrary().c_str(), (folder + "\\ODCtrlRes.dll").c_str(), FALSE));
    // Without the ini, initialisation shows a box but still returns 1, because the library is
    // found.
    EXPECT_EQ(ODCtrlInitialize((folder + "\\none.ini").c_str(), 1), 1);
    ASSERT_EQ(m_app.m_boxes.size(), 1u);
    EXPECT_EQ(m_app.m_boxes[0], "无法找到配置文件，初始化自绘控件类库失败！");
    ODCtrlUninitialize();

    // A library that does not exist: a box and 0; the theme window stays.
    m_app.m_boxes.clear();
    std::string ini = folder + "\\theme.ini";
    WriteText(ini, "[Resource]\r\nResFile=NoSuchRes.dll\r\n");
    // Here the ini exists but the library it names cannot be loaded, and that makes the call fail.
    EXPECT_EQ(ODCtrlInitialize(ini.c_str(), 1), 0);
    ASSERT_EQ(m_app.m_boxes.size(), 1u);
    EXPECT_EQ(m_app.m_boxes[0], "无法找到资源文件，初始化自绘控件类库失败！");
    EXPECT_EQ(ThemeWindowCount(), 1);
    // The failed start left its window but no loaded theme, so there is nothing to report as
    // released.
    EXPECT_EQ(ODCtrlUninitialize(), 0);
    // A later good initialisation still works and keeps the one window.
    WriteText(ini, "[Resource]\r\nResFile=" + TestResLibrary() + "\r\n");
    EXPECT_EQ(ODCtrlInitialize(ini.c_str(), 1), 1);
    EXPECT_EQ(ThemeWindowCount(), 1);
}

TEST_F(ODThemeTest, PackageTheme)
{
    std::string folder = quontest::ScratchFolder("PackageTheme");
    std::string pack = folder + "\\theme.pak";
    std::string cursor = ReadFileBytes(FixtureFile("ODTestCursor.cur"));
    ASSERT_FALSE(cursor.empty());
    std::string picture = ReadFileBytes(FixtureFile("ODTestImage.bmp"));
    ASSERT_FALSE(picture.empty());
    // The array's size includes the terminating zero, and the comparison further down covers that
    // byte too.
    const char dialog[] = "template bytes";
    {
        // The inner block closes the store before the library opens the same file.
        CPackStore store;
        ASSERT_TRUE(store.Open(pack.c_str(), TRUE));
        // [ODTest] appears twice, and Picture stands only under its second heading, yet it must be
        // found by key below. Some ids point at unusable data on purpose: Cursor8, Cursor11,
        // Dialog10, QVImage6 and QVImage7.
        std::string ini = "[ODTest]\r\nColor=#10#20#30\r\n[Resource]\r\nCursor7=arrow.cur\r\nCursor8=bad.cur\r\nCursor11=zero.cur\r\n"
                          "Dialog9=dlg.bin\r\nDialog10=missing.bin\r\nQVImage5=img.bmp\r\nQVImage6=\r\n"
                          "QVImage7=dlg.bin\r\n[ODTest]\r\nPicture=img.bmp\r\n";
        ASSERT_TRUE(store.WriteEntry("QVTheme.ini", ini.data(), (int)ini.size(), FALSE, nullptr, 0, FALSE));
        ASSERT_TRUE(store.WriteEntry("arrow.cur", cursor.data(), (int)cursor.size(), FALSE, nullptr, 0, FALSE));
        ASSERT_TRUE(store.WriteEntry("bad.cur", "no cursor", 9, FALSE, nullptr, 0, FALSE));
        // A cursor whose image says it has no rows: the system loader would fault on it.
        std::string zero = cursor;
        DWORD dwImage = 0;
        // A cursor file has a 6-byte header, then 16-byte entries whose image offset is at byte
        // 12, so the first offset is read at 18. The height field lies 8 bytes into the image
        // header and is set to 0.
        memcpy(&dwImage, &zero[6 + 12], 4);
        memset(&zero[dwImage + 8], 0, 4);
        ASSERT_TRUE(store.WriteEntry("zero.cur", zero.data(), (int)zero.size(), FALSE, nullptr, 0, FALSE));
        ASSERT_TRUE(store.WriteEntry("dlg.bin", dialog, sizeof(dialog), FALSE, nullptr, 0, FALSE));
        ASSERT_TRUE(store.WriteEntry("img.bmp", picture.data(), (int)picture.size(), FALSE, nullptr, 0, TRUE));
    }
    ASSERT_EQ(ODCtrlInitialize(pack.c_str(), 0), 1);
    EXPECT_TRUE(m_app.m_boxes.empty());
    EXPECT_EQ(ODCtrlGetThemeColor("ODTest", "Color", 0), RGB(10, 20, 30));
    // A package theme carries its pictures itself and loads no resource library.
    EXPECT_EQ(ODCtrlGetThemeResourceHandle(), nullptr);

    EXPECT_NE(ODCtrlLoadThemeCursor(7), nullptr);
    EXPECT_EQ(ODCtrlLoadThemeCursor(8), nullptr);
    // No Cursor6 key exists, whereas 8 names an entry that is no cursor and 11 the one with zero
    // rows. All three must give null.
    EXPECT_EQ(ODCtrlLoadThemeCursor(6), nullptr);
    EXPECT_EQ(ODCtrlLoadThemeCursor(11), nullptr);

    void* pTemplate = ODCtrlLoadDialogTemplate(9);
    ASSERT_NE(pTemplate, nullptr);
    // The template comes back byte for byte as it was stored.
    EXPECT_EQ(memcmp(pTemplate, dialog, sizeof(dialog)), 0);
    free(pTemplate);
    // Key 10 names an entry that is not in the package, and id 11 has no key at all. Both give
    // null.
    EXPECT_EQ(ODCtrlLoadDialogTemplate(10), nullptr);
    EXPECT_EQ(ODCtrlLoadDialogTemplate(11), nullptr);

    // Pictures named by [Resource] "QVImage<id>" or by a key, decoded from the package.
    for (HBITMAP hBitmap : {ODCtrlLoadThemeImage(5, "QVImage"), ODCtrlLoadPackageImage("img.bmp"),
                            theThemeReader.LoadImageByKey("ODTest", "Picture", "QVImage")}) {
        // The list loads the same picture in three ways before the loop begins: by id, by entry
        // name, and by section and key.
        ASSERT_NE(hBitmap, nullptr);
        BITMAP bm = {};
        GetObjectA(hBitmap, sizeof(bm), &bm);
        EXPECT_EQ(bm.bmWidth, 4);
        EXPECT_EQ(bm.bmHeight, 2);
        DeleteObject(hBitmap);
    }
    // 6 has an empty entry name, and 7 names the dialog bytes, which do not decode as a picture.
    EXPECT_EQ(ODCtrlLoadThemeImage(6, "QVImage"), nullptr);
    EXPECT_EQ(ODCtrlLoadThemeImage(7, "QVImage"), nullptr);
    EXPECT_EQ(ODCtrlLoadPackageImage("none.bmp"), nullptr);
}

TEST_F(ODThemeTest, PackageFailures)
{
    std::string folder = quontest::ScratchFolder("PackageFailures");
    std::string missing = folder + "\\missing.pak";
    EXPECT_EQ(ODCtrlInitialize(missing.c_str(), 0), 0);
    ASSERT_EQ(m_app.m_boxes.size(), 1u);
    // The text of this box includes the full path of the package.
    EXPECT_EQ(m_app.m_boxes[0], "无法找到资源包" + missing + "，初始化自绘控件类库失败");

    std::string pack = folder + "\\noini.pak";
    {
        CPackStore store;
        ASSERT_TRUE(store.Open(pack.c_str(), TRUE));
        // The package is valid, but it has no entry named QVTheme.ini.
        ASSERT_TRUE(store.WriteEntry("other.ini", "x", 1, FALSE, nullptr, 0, FALSE));
    }
    m_app.m_boxes.clear();
    // A failed initialisation may be retried with another path.
    EXPECT_EQ(ODCtrlInitialize(pack.c_str(), 0), 0);
    ASSERT_FALSE(m_app.m_boxes.empty());
    // Only the last box is compared, so others may come before it.
    EXPECT_EQ(m_app.m_boxes.back(), "无法在资源包中找到配置文件，初始化自绘控件类库失败！");
}

TEST_F(ODThemeTest, ChangeThemeMsgReloadsTheTheme)
{
    std::string folder = quontest::ScratchFolder("ChangeTheme");
    std::string ini = folder + "\\theme.ini";
    std::string resLine = "[Resource]\r\nResFile=" + TestResLibrary() + "\r\n";
    WriteText(ini, resLine + "[ODTest]\r\nRed=#1#0#0\r\n");
    ASSERT_EQ(ODCtrlInitialize(ini.c_str(), 1), 1);
    // Reloading is done by this window, so its handle is the target of the direct message below.
    HWND hThemeWnd = ThemeWindow();
    ASSERT_NE(hThemeWnd, nullptr);
    EXPECT_NE(ChangeThemeMsg, 0u);
    // The shared broadcast block is already filled with the registered message and is used for the
    // posted round below.
    EXPECT_EQ(g_odBroadcast.nMessage, ChangeThemeMsg);

    WriteText(ini, resLine + "[ODTest]\r\nRed=#2#0#0\r\n");
    // SendMessage returns after the window has handled the message, so the new colour can be read
    // on the next line.
    EXPECT_EQ(SendMessageA(hThemeWnd, ChangeThemeMsg, 0, 0), 0);
    EXPECT_EQ(ODCtrlGetThemeColor("ODTest", "Red", 0), 2u);

    // Through the enumeration callbacks, sent.
    WriteText(ini, resLine + "[ODTest]\r\nRed=#3#0#0\r\n");
    // The block holds the message, its two parameters and a flag; TRUE sends the message, so the
    // theme is reloaded before the enumeration ends.
    ODBroadcastBlock block = {ChangeThemeMsg, 0, 0, TRUE};
    EnumWindows(ODCtrlEnumThemeWndProc, (LPARAM)&block);
    EXPECT_EQ(ODCtrlGetThemeColor("ODTest", "Red", 0), 3u);

    // Posted: handled when the thread's messages are dispatched.
    WriteText(ini, resLine + "[ODTest]\r\nRed=#4#0#0\r\n");
    EnumWindows(ODCtrlEnumThemeWndTreeProc, (LPARAM)&g_odBroadcast);
    // Still the old value: the message is waiting in this thread's queue, and the loop below has
    // to dispatch it first.
    EXPECT_EQ(ODCtrlGetThemeColor("ODTest", "Red", 0), 3u);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
    EXPECT_EQ(ODCtrlGetThemeColor("ODTest", "Red", 0), 4u);
}

namespace {

// Counts the test message it receives.
class CCountingWnd : public CWnd
{
public:
    int m_nReceived = 0;
    // 0 counts nothing. The test in WindowProc needs the extra check because WM_NULL is also 0.
    UINT m_nMessage = 0;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == m_nMessage && message) {
            ++m_nReceived;
            // The counted message ends here and does not reach the base class.
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

}  // namespace

TEST(ODThemeBroadcast, ReachesOnlyOwnerDrawWindows)
{
    // A registered message number is unique by its name, so the system does not send it for
    // purposes of its own.
    UINT nMessage = RegisterWindowMessageA("QuonODTestBroadcast");
    CCountingWnd parent, marked, plain;
    for (CCountingWnd* p : {&parent, &marked, &plain})
        p->m_nMessage = nMessage;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "parent", WS_POPUP, CRect(0, 0, 50, 50), nullptr, 0));
    ASSERT_TRUE(marked.CreateEx(0, AfxRegisterWndClass(0), "marked", WS_CHILD, CRect(0, 0, 5, 5), &parent, 1));
    ASSERT_TRUE(plain.CreateEx(0, AfxRegisterWndClass(0), "plain", WS_CHILD, CRect(0, 0, 5, 5), &parent, 2));
    // The properties are what marks a window as owner-drawn for the broadcast. The third window
    // gets none and must be passed over.
    ODSetWindowProperties(parent.m_hWnd, "ODDialog", ODCLASS_DIALOG);
    ODSetWindowProperties(marked.m_hWnd, "ODButton", ODCLASS_BUTTON);
    EXPECT_EQ((INT_PTR)GetPropA(marked.m_hWnd, "ODButton"), 4101);

    ODBroadcastBlock block = {nMessage, 0, 0, TRUE};
    // Called directly with the parent: the message reaches the parent itself and its marked child,
    // once each.
    ODCtrlEnumControlTreeProc(parent.m_hWnd, (LPARAM)&block);
    EXPECT_EQ(parent.m_nReceived, 1);
    EXPECT_EQ(marked.m_nReceived, 1);
    EXPECT_EQ(plain.m_nReceived, 0);

    // An unmarked window is skipped, but the result is TRUE so that an enumeration goes on to the
    // next one.
    EXPECT_TRUE(ODCtrlEnumControlsProc(plain.m_hWnd, (LPARAM)&block));
    EXPECT_EQ(plain.m_nReceived, 0);
    parent.DestroyWindow();
}

namespace fake {

// Stand-ins named as the controls that DDX_ODControl knows.
class CODEdit : public CWnd, public CODDlgItemReplacer
{
    DECLARE_DYNAMIC(CODEdit)
public:
    // Lets a test make the replacement fail.
    BOOL m_bResult = TRUE;
    HWND m_hItem = nullptr;
    BOOL ReplaceDlgItem(HWND hWndItem) override
    {
        m_hItem = hWndItem;
        return m_bResult;
    }
};
// The macro stores the bare name "CODEdit" without the namespace, so at run time this class
// carries the name of the real control.
IMPLEMENT_DYNAMIC(CODEdit, CWnd)

class CODStatic : public CWnd, public CODDlgItemReplacer
{
    DECLARE_DYNAMIC(CODStatic)
public:
    HWND m_hItem = nullptr;
    BOOL ReplaceDlgItem(HWND hWndItem) override
    {
        m_hItem = hWndItem;
        return TRUE;
    }
};
IMPLEMENT_DYNAMIC(CODStatic, CWnd)

}  // namespace fake

TEST(ODThemeDDX, ReplacesKnownControlsOnly)
{
    CWnd dialog;
    ASSERT_TRUE(dialog.CreateEx(0, AfxRegisterWndClass(0), "dlg", WS_POPUP, CRect(0, 0, 80, 80), nullptr, 0));
    // The window class EDIT matters here: it decides which of the named controls may take over the
    // item.
    HWND hItem = CreateWindowExA(0, "EDIT", "", WS_CHILD, 0, 0, 40, 20, dialog.m_hWnd, (HMENU)101, nullptr, nullptr);
    ASSERT_NE(hItem, nullptr);
    CDataExchange dx(&dialog, FALSE);

    fake::CODEdit edit;
    DDX_ODControl(&dx, 101, &edit);
    // The control receives the handle of the existing item with id 101.
    EXPECT_EQ(edit.m_hItem, hItem);

    fake::CODStatic other;
    // A static does not match an EDIT item, so its replacement method is not called and the handle
    // stays null.
    DDX_ODControl(&dx, 101, &other);
    EXPECT_EQ(other.m_hItem, nullptr);
    // A null control is accepted and changes nothing.
    DDX_ODControl(&dx, 101, nullptr);

    fake::CODEdit failing;
    failing.m_bResult = FALSE;
    bool bThrown = false;
    try {
        // A refused replacement comes out as a CNotSupportedException.
        DDX_ODControl(&dx, 101, &failing);
    } catch (CNotSupportedException* e) {
        bThrown = true;
        // MFC exceptions are caught by pointer, and the catcher has to delete them.
        e->Delete();
    }
    EXPECT_TRUE(bThrown);
    dialog.DestroyWindow();
}
