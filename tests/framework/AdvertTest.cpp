// The advert control shell: advert records from server messages (local pages of the advert's folder,
// fallbacks, name replacement), the calls each kind of advert makes, the hand-out to the control of
// the message's place, and the advert control's stand-in created by class id through the shell.
#include "QuonGTest.h"

#include <string.h>

#include <memory>
#include <string>
#include <vector>

#include "../base/DibTestUtil.h"
#include "FrameworkTestFiles.h"
#include "QVAdCtrl.h"
#include "RegistryTestSupport.h"
#include "TestPaths.h"

namespace {

// An advert message: header (id 517, body length), then the body of the advert.
std::vector<BYTE> AdvertMessage(DWORD dwPlace, DWORD dwNumber, DWORD dwAB, DWORD dwModeSeconds, DWORD dwXY,
                                const std::vector<std::string>& texts, int nCutBody = 0)
{
    // The fixed part is 36 bytes: eight DWORDs (32 bytes) and then four length bytes at offsets 32
    // to 35, one for each text. The texts themselves follow without terminators.
    std::vector<BYTE> msg(36);
    DWORD words[] = {517, 0, dwPlace, dwNumber, dwAB, dwModeSeconds, 0, dwXY};
    memcpy(msg.data(), words, sizeof(words));
    for (int i = 0; i < 4; ++i) {
        // A text left out of the list counts as empty and gets length 0. The length is stored in
        // one byte, so a text here must stay below 256 characters.
        std::string text = i < (int)texts.size() ? texts[i] : std::string();
        msg[32 + i] = (BYTE)text.size();
        msg.insert(msg.end(), text.begin(), text.end());
    }
    // The body length leaves out the 8 header bytes. nCutBody lowers just the stated length and
    // the bytes stay in the buffer, which gives a message that claims less than its texts need. It
    // can be filled in only now, after the texts have been added.
    DWORD dwBody = (DWORD)msg.size() - 8 - (DWORD)nCutBody;
    memcpy(msg.data() + 4, &dwBody, 4);
    return msg;
}

// Gives the record tests a shared folder of their own in which advert number 7 has one real page,
// page.htm. Any other page name used with that number is therefore a missing file.
struct AdvertRecordTest : ::testing::Test
{
    // Must stay declared before scope, whose initializer reads it; members are built in the order
    // of their declaration.
    std::string share = quontest::ScratchFolder("advert_share");
    fwtest::SharedFolderScope scope{share};
    void SetUp() override
    {
        // CreateDirectoryA makes one level at a time, so Advert has to exist before its subfolder
        // 7. The subfolder's name is the advert number the tests put in their messages.
        ASSERT_TRUE(CreateDirectoryA((share + "\\Advert").c_str(), nullptr));
        ASSERT_TRUE(CreateDirectoryA((share + "\\Advert\\7").c_str(), nullptr));
        ASSERT_TRUE(fwtest::WriteText(share + "\\Advert\\7\\page.htm", "<html></html>"));
    }
};

TEST(AdvertPageTest, LocalPagesByPlace)
{
    // The last two rows show that 1005 and 0 share the page gg.htm, which the record tests below
    // also expect for places 1 and 5.
    const struct { int nPlace; const char* pszPage; } cases[] = {
        {1003, "default_hzh.htm"}, {1009, "default_hzh.htm"}, {1004, "warning60.htm"},
        {1006, "exitad.htm"}, {1007, "exdlgad.htm"}, {1005, "gg.htm"}, {0, "gg.htm"},
    };
    for (const auto& c : cases) {
        CString str;
        GetLocalAdvertPage(c.nPlace, str, "C:\\share");
        EXPECT_EQ(std::string(str), std::string("file://C:\\share\\") + c.pszPage) << c.nPlace;
    }
}

TEST_F(AdvertRecordTest, PagesOfTheAdvertFolderKeepTheirQueryAndMissingOnesFallBack)
{
    // Each packed DWORD carries two values, the high word first: 0x00030004 is read as A = 3 and B
    // = 4, 0x00010002 as mode 1 and 2 seconds, 0x00050006 as x = 5 and y = 6.
    auto msg = AdvertMessage(5, 7, 0x00030004, 0x00010002, 0x00050006,
                             {"page.htm?id=1", "gone.htm", "HTTP://Example.com/a", "run"});
    AdvertRecord* p = BuildAdvertRecord(msg.data(), nullptr, nullptr, nullptr);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->dwPlaceId, 5u);
    EXPECT_EQ(p->dwNumber, 7u);
    EXPECT_EQ(p->wValueA, 3);
    EXPECT_EQ(p->wValueB, 4);
    EXPECT_EQ(p->wTextMode, 1);
    EXPECT_EQ(p->wSeconds, 2);
    EXPECT_EQ(p->wX, 5);
    EXPECT_EQ(p->wY, 6);
    // The file on disk is page.htm without a query, so the query has to be set aside for the
    // search and put back in the result.
    EXPECT_EQ(std::string(p->szPage1), "file://" + share + "\\Advert\\7\\page.htm?id=1");
    // A missing file becomes the place's local page without fallback, the fallback with one.
    EXPECT_EQ(std::string(p->szPage2), "file://" + share + "\\gg.htm");
    // The web-address test is made in small letters: a capital prefix is kept as it is.
    EXPECT_EQ(std::string(p->szPage3), "HTTP://Example.com/a");
    EXPECT_STREQ(p->szText4, "run");
    // The caller owns the record. The same message is then read again with the fallback as the one
    // difference, so the change in szPage2 comes from that argument alone.
    delete p;
    p = BuildAdvertRecord(msg.data(), nullptr, nullptr, "fb");
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(p->szPage2, "fb");
    delete p;
}

TEST_F(AdvertRecordTest, EmptyFirstPageAndNameReplacement)
{
    auto msg = AdvertMessage(1, 7, 0, 0, 0, {"", "", "", "hi %1 and %2"});
    AdvertRecord* p = BuildAdvertRecord(msg.data(), "ann", "bob", nullptr);
    ASSERT_NE(p, nullptr);
    // An empty first page at place 1 is filled with the local page, while an empty second page
    // stays empty.
    EXPECT_EQ(std::string(p->szPage1), "file://" + share + "\\gg.htm");
    EXPECT_STREQ(p->szPage2, "");
    EXPECT_STREQ(p->szText4, "hi ann and bob");
    delete p;
    // Only one of the two names: nothing is replaced; a place above 2 keeps an empty page.
    msg = AdvertMessage(1004, 7, 0, 0, 0, {"", "", "", "hi %1 and %2"});
    p = BuildAdvertRecord(msg.data(), "ann", nullptr, nullptr);
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(p->szPage1, "");
    EXPECT_STREQ(p->szText4, "hi %1 and %2");
    delete p;
}

TEST_F(AdvertRecordTest, AMessageShorterThanItsTextsIsRefused)
{
    // The full body would be 28 fixed bytes + 8 for "page.htm" + 4 for "text" = 40. With a cut of
    // 1 the message states 39, so the last text would end one byte past the stated body.
    auto msg = AdvertMessage(1, 7, 0, 0, 0, {"page.htm", "", "", "text"}, 1);
    EXPECT_EQ(BuildAdvertRecord(msg.data(), nullptr, nullptr, nullptr), nullptr);
    // Here the stated body of 4 bytes does not even cover the 28 fixed ones. The buffer still has
    // all 36 bytes, so the refusal must come from the stated length.
    std::vector<BYTE> header(36, 0);
    DWORD dwBody = 4;
    memcpy(header.data() + 4, &dwBody, 4);
    EXPECT_EQ(BuildAdvertRecord(header.data(), nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(BuildAdvertRecord(nullptr, nullptr, nullptr, nullptr), nullptr);
}

// A shell that records the control calls instead of making them.
class CRecordingAdCtrl : public CQVAdCtrl
{
public:
    // Stands in for the place that a real control takes from its window name, so no window is
    // needed.
    int m_nPlace = 0;
    // One line for each call, in call order. The leading number tells the methods apart, from 9
    // for ShowAdvertPages to 13 for NavigateAdvert, and the arguments follow in the order of the
    // parameters.
    std::vector<std::string> m_calls;
    int GetPlaceId() override { return m_nPlace; }
    BOOL ShowAdvertPages(int n, LPCSTR p1, LPCSTR p2, LPCSTR t, int b, int a) override
    {
        m_calls.push_back(Format("9 %d %s %s %s %d %d", n, Text(p1), Text(p2), Text(t), b, a));
        return TRUE;
    }
    BOOL ShowRunningText(int n, LPCSTR t, int ms) override
    {
        m_calls.push_back(Format("10 %d %s %d", n, Text(t), ms));
        return TRUE;
    }
    BOOL ShowModeText(int n, LPCSTR t, HWND h, int x, int y, int ms, BOOL f) override
    {
        // The window handle is noted as 1 or 0, since its value differs from run to run and could
        // not be compared with a fixed text.
        m_calls.push_back(Format("11 %d %s %d %d %d %d %d", n, Text(t), h != nullptr, x, y, ms, f));
        return TRUE;
    }
    BOOL ShowTextAt(int n, LPCSTR t, int x, int y, int ms, BOOL f) override
    {
        m_calls.push_back(Format("12 %d %s %d %d %d %d", n, Text(t), x, y, ms, f));
        return TRUE;
    }
    BOOL NavigateAdvert(LPCSTR p) override
    {
        m_calls.push_back(Format("13 %s", Text(p)));
        return TRUE;
    }

private:
    // A null pointer becomes "-", which keeps it apart from an empty text and keeps null away from
    // %s.
    static const char* Text(LPCSTR p) { return p != nullptr ? p : "-"; }
    static std::string Format(const char* pszFormat, ...)
    {
        // A line longer than 511 characters is cut, with the terminator still in place.
        char sz[512];
        va_list args;
        va_start(args, pszFormat);
        vsnprintf(sz, sizeof(sz), pszFormat, args);
        va_end(args);
        return sz;
    }
};

TEST_F(AdvertRecordTest, EachKindOfAdvertMakesItsCall)
{
    const DWORD dwRunning = 0x100000;
    // Place 1 passes on its pages, with the empty second one as null. The dwRunning place takes
    // its text from the third page, and the mode in the high word picks the call. Row three:
    // 0x00040002 is mode 4 for 2 seconds, hence 2000 ms, at x = 1, y = 2, with a final flag of 1.
    // Mode 3 gives call 10 without a position and call 12 with one. Mode 9 makes no call.
    const struct { DWORD dwPlace; DWORD dwModeSeconds; DWORD dwXY; const char* pszCall; } cases[] = {
        {1, 0x00000005, 0, "9 7 http://a - run 4 3"},
        {dwRunning, 0x00030005, 0, "10 7 http://tick 5000"},
        {dwRunning, 0x00040002, 0x00010002, "12 7 http://tick 1 2 2000 1"},
        {dwRunning, 0x00030002, 0x00010002, "12 7 http://tick 1 2 2000 0"},
        {dwRunning, 0x00020001, 0, "11 7 http://tick 0 0 0 1000 1"},
        {dwRunning, 0x00090001, 0, nullptr},
    };
    for (const auto& c : cases) {
        CRecordingAdCtrl control;
        control.m_nPlace = (int)c.dwPlace;
        control.SetControlUsable(TRUE);
        auto msg = AdvertMessage(c.dwPlace, 7, 0x00030004, c.dwModeSeconds, c.dwXY, {"http://a", "", "http://tick", "run"});
        // The 2 is the number of controls that follow. The null one comes first, so it must be
        // passed over for the second to be reached.
        DispatchAdvertEvent(msg.data(), nullptr, nullptr, 2, (CQVAdCtrl*)nullptr, (CQVAdCtrl*)&control);
        if (c.pszCall == nullptr) {
            EXPECT_TRUE(control.m_calls.empty());
            continue;
        }
        ASSERT_EQ(control.m_calls.size(), 1u) << c.pszCall;
        EXPECT_EQ(control.m_calls[0], c.pszCall);
    }
    // Only the control of the message's place is given it; an unusable one ignores it once it showed a page.
    CRecordingAdCtrl other, unusable;
    // The message below is for place 1. This control fails to match it, while the other one
    // matches and stays silent because of its state.
    other.m_nPlace = 2;
    unusable.m_nPlace = 1;
    unusable.SetControlUsable(FALSE);
    EXPECT_FALSE(unusable.ShowPage("logo.bmp", FALSE));
    auto msg = AdvertMessage(1, 7, 0, 0, 0, {"http://a"});
    DispatchAdvertEvent(msg.data(), nullptr, nullptr, 2, (CQVAdCtrl*)&other, (CQVAdCtrl*)&unusable);
    EXPECT_TRUE(other.m_calls.empty());
    // The list has been empty since the control was made, so the ShowPage call above recorded
    // nothing either.
    EXPECT_TRUE(unusable.m_calls.empty());
}

TEST(AdvertShowPageTest, UsableControlNavigatesOthersShowTheLocalFallback)
{
    std::string folder = quontest::ScratchFolder("advert_fallback");
    ASSERT_TRUE(fwtest::WriteText(folder + "\\logo.htm", "<html></html>"));
    CRecordingAdCtrl usable, old;
    usable.SetControlUsable(TRUE);
    old.SetControlUsable(FALSE);
    // An empty page is refused and does not make the control ready. It also records no call, as
    // the count of two further down covers this call too.
    EXPECT_FALSE(usable.ShowPage("", TRUE));
    EXPECT_TRUE(usable.IsAdvertUsable());
    EXPECT_FALSE(usable.IsAdvertReady());
    EXPECT_TRUE(usable.ShowPage("http://x/logo.png", TRUE));
    EXPECT_TRUE(usable.IsAdvertReady());
    ASSERT_EQ(usable.m_calls.size(), 2u);
    EXPECT_EQ(usable.m_calls[0], "13 http://x/logo.png");
    EXPECT_EQ(usable.m_calls[1], "9 0 - - - 0 0");
    // logo.bmp is never written. The fallback is the .htm file of the same base name in the same
    // folder, and the result is FALSE even though that page is shown.
    EXPECT_FALSE(old.ShowPage((folder + "\\logo.bmp").c_str(), TRUE));
    ASSERT_EQ(old.m_calls.size(), 1u);
    EXPECT_EQ(old.m_calls[0], "9 0 " + folder + "\\logo.htm - - 0 0");
    EXPECT_FALSE(old.IsAdvertUsable());
}

// The installed control's version is read when first asked for, not when the shell is made: a table
// whose layout shows no advert reads no file for it.
TEST(AdvertShowPageTest, TheControlsVersionIsReadWhenFirstAskedFor)
{
    std::string empty = quontest::ScratchFolder("advert_version_none");
    std::string installed = quontest::ScratchFolder("advert_version_installed");
    ASSERT_TRUE(CopyFileA((quontest::ProgramFolder() + "\\QVAdCtrl.ocx").c_str(), (installed + "\\QVAdCtrl.ocx").c_str(),
                          FALSE));
    std::unique_ptr<CQVAdCtrl> pShell;
    {
        // The shell is made while the shared folder has no control in it. Had the version been
        // read here, the first question below would be answered with FALSE.
        fwtest::SharedFolderScope scope{empty};
        pShell.reset(new CQVAdCtrl);
    }
    fwtest::SharedFolderScope scope{installed};
    EXPECT_TRUE(pShell->IsControlUsable());
    // Read once: it stays what it was found to be.
    ASSERT_TRUE(DeleteFileA((installed + "\\QVAdCtrl.ocx").c_str()));
    EXPECT_TRUE(pShell->IsControlUsable());
    // A new shell asks after the file is gone and finds nothing, so the remembered answer belongs
    // to one shell and is not shared between them.
    CQVAdCtrl none;
    EXPECT_FALSE(none.IsControlUsable());
}

// ---- the stand-in -------------------------------------------------------------------------------------

// A 24-bit bottom-up .bmp of one colour.
bool WriteSolidBmp(const std::string& path, int w, int h, BYTE r, BYTE g, BYTE b)
{
    // Rows of a .bmp are padded to a multiple of 4 bytes: 40 pixels take 120 bytes as they are, 41
    // would take 123 and be rounded up to 124.
    int nStride = (w * 3 + 3) & ~3;
    // 54 is the 14-byte file header plus the 40-byte info header. The zero fill also sets the
    // fields not assigned below, among them biCompression, where 0 means uncompressed, and the row
    // padding.
    std::string data(54 + nStride * h, '\0');
    BITMAPFILEHEADER* pFile = (BITMAPFILEHEADER*)&data[0];
    pFile->bfType = 0x4D42;
    pFile->bfSize = (DWORD)data.size();
    pFile->bfOffBits = 54;
    BITMAPINFOHEADER* pInfo = (BITMAPINFOHEADER*)&data[14];
    pInfo->biSize = 40;
    pInfo->biWidth = w;
    pInfo->biHeight = h;
    pInfo->biPlanes = 1;
    pInfo->biBitCount = 24;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            char* p = &data[54 + y * nStride + x * 3];
            // 24-bit pixels are stored blue first, then green, then red.
            p[0] = (char)b, p[1] = (char)g, p[2] = (char)r;
        }
    return fwtest::WriteText(path, data);
}

// Runs a real advert control as the child of a window that is never shown; its drawing is checked
// by counting pixels of known colours.
struct AdvertStandInTest : ::testing::Test
{
    // Declared before advert so that it is destroyed after it: the child control goes first, then
    // its owner.
    CWnd parent;
    CQVAdCtrl advert;
    std::string folder = quontest::ScratchFolder("advert_standin");
    fwtest::SharedFolderScope scope{folder};
    void SetUp() override
    {
        ASSERT_TRUE(AfxOleInit());
        ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "owner", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr));
        ASSERT_TRUE(advert.Create(nullptr, "1005", WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 100), &parent, 3));
        // Set by hand because the scratch folder holds no QVAdCtrl.ocx from which the shell could
        // find this out itself.
        advert.SetControlUsable(TRUE);
    }
    int Count(COLORREF cr, int top, int bottom)
    {
        // The control draws into a memory canvas through WM_PRINTCLIENT, so nothing has to be
        // visible on the screen. The canvas starts in a colour that no test looks for, which keeps
        // undrawn pixels out of the count.
        dibtest::Canvas canvas(200, 100, RGB(1, 2, 3));
        ::SendMessageA(advert.GetSafeHwnd(), WM_PRINTCLIENT, (WPARAM)canvas.hdc, PRF_CLIENT);
        int n = 0;
        // Rows run from top up to but not including bottom, over the full width of 200, and a
        // pixel counts only when its colour matches exactly.
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < 200; ++x)
                n += canvas.At(x, y) == cr;
        return n;
    }
};

TEST_F(AdvertStandInTest, ThePlaceIsTheWindowNameAndPagesShowTheirPicture)
{
    EXPECT_EQ(advert.GetPlaceId(), 1005);
    ASSERT_TRUE(WriteSolidBmp(folder + "\\logo.bmp", 40, 20, 0, 200, 0));
    // The page names its picture without a folder, in capital letters and after an unquoted
    // attribute, so the picture must be looked up beside the page.
    ASSERT_TRUE(fwtest::WriteText(folder + "\\page.htm", "<html><body><IMG border=0 SRC=\"logo.bmp\"></body></html>"));
    // Taken before any page is shown, so that the green counted later can come only from the
    // picture.
    EXPECT_EQ(Count(RGB(0, 200, 0), 0, 100), 0);
    EXPECT_TRUE(advert.ShowPage(("file://" + folder + "\\page.htm").c_str(), FALSE));
    // Scaled to the 200 x 100 window keeping its proportions: 200 x 100 of green.
    EXPECT_GT(Count(RGB(0, 200, 0), 0, 100), 200 * 90);

    // An advert for this place shows its text on the band under the picture; one for another place nothing.
    auto other = AdvertMessage(1004, 7, 0, 0, 0, {"http://a", "", "", "band text"});
    DispatchAdvertEvent(other.data(), nullptr, nullptr, 1, &advert);
    EXPECT_EQ(Count(RGB(255, 230, 120), 80, 100), 0);
    // Page 1 is a file of the advert's folder under the shared folder.
    ASSERT_TRUE(CreateDirectoryA((folder + "\\Advert").c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryA((folder + "\\Advert\\7").c_str(), nullptr));
    ASSERT_TRUE(WriteSolidBmp(folder + "\\Advert\\7\\ad.bmp", 40, 20, 0, 200, 0));
    // With number 7 the name ad.bmp leads to the file just written under Advert\7, and place 1005
    // matches the window name.
    auto mine = AdvertMessage(1005, 7, 0, 0, 0, {"ad.bmp", "", "", "band text"});
    DispatchAdvertEvent(mine.data(), nullptr, nullptr, 1, &advert);
    EXPECT_GT(Count(RGB(255, 230, 120), 82, 100), 10);
    // The band now takes the rows from 82 on. A picture twice as wide as high fits above it at no
    // more than 164 x 82 = 13448 pixels, so the bound of 7000 leaves room for scaling at the
    // edges.
    EXPECT_GT(Count(RGB(0, 200, 0), 0, 82), 100 * 70);
}

TEST_F(AdvertStandInTest, RunningTextRunsForItsDurationAndAWebPageShowsItsAddress)
{
    // The wide text gives many pixels to count. The duration is 150 ms, so the check that it shows
    // has to follow at once.
    EXPECT_TRUE(advert.ShowRunningText(1, "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW", 150));
    EXPECT_GT(Count(RGB(40, 60, 110), 82, 100), 200);
    DWORD dwStart = GetTickCount();
    MSG msg;
    // Ends as soon as the text is gone, or after 2 seconds if it stays; the count after the loop
    // tells the two apart.
    while (GetTickCount() - dwStart < 2000 && Count(RGB(40, 60, 110), 82, 100) > 0) {
        // Timer and posted messages reach the control only if this thread takes them from its
        // queue. Sleeping alone would not deliver them.
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        Sleep(10);
    }
    EXPECT_EQ(Count(RGB(40, 60, 110), 82, 100), 0);
    advert.NavigateAdvert("http://example.com/ad");
    EXPECT_GT(Count(RGB(90, 90, 90), 0, 100), 20);
}

}  // namespace
