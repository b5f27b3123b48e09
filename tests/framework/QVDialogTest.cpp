// The skinned dialog base on real dialogs: skin reading from a theme file, the caption buttons,
// hit tests, painting, the picture-shaped region, maximizing and the hide/show data words.
#include "QVDialog.h"

#include <string>
#include <vector>

#include "QuonGTest.h"
#include "SkinTestRes.h"
#include "SkinTestSupport.h"
#include "TestPaths.h"
#include "ThemePaths.h"

namespace {

// Real dialogs are created from one template with different skin names, and what they read from a
// theme file is checked through their messages, painted pixels and window regions. The suite
// writes the theme once, with defaults in "QVDLG" and each skin's own values in "QVDLG_" plus its
// name. The dialogs are placed at the screen's origin with the fixed size below, so the expected
// pixels and hit points are plain numbers. Modal cases queue messages beforehand, which are posted
// during initialization. The theme settings are global, so a test that changes them has to put
// them back.
const int kW = 200;
const int kH = 120;

// A dialog with a known place and size, which can act on itself while DoModal blocks the test:
// Post stores messages before the dialog exists, and OnInitDialog puts them in the window's queue.
class CTestQVDialog : public CQVDialog
{
public:
    explicit CTestQVDialog(LPCSTR pszSkin = nullptr) : CQVDialog(IDD_SKIN_DIALOG)
    {
        // Without a name SetSkinName is not called at all, which is the unskinned case.
        if (pszSkin != nullptr)
            SetSkinName(pszSkin);
    }
    std::vector<MSG> m_script;  // posted once the modal loop runs

    BOOL OnInitDialog() override
    {
        CQVDialog::OnInitDialog();
        // The size is set before the script is posted, because the scripted mouse points count on
        // the caption buttons of a 200 pixel wide dialog.
        SetWindowPos(nullptr, 0, 0, kW, kH, SWP_NOZORDER);
        for (const MSG& msg : m_script)
            ::PostMessageA(m_hWnd, msg.message, msg.wParam, msg.lParam);
        return TRUE;
    }
    void Post(UINT message, WPARAM wParam, LPARAM lParam)
    {
        MSG msg = {};
        msg.message = message;
        msg.wParam = wParam;
        msg.lParam = lParam;
        m_script.push_back(msg);
    }
    // WM_NCHITTEST takes screen coordinates. They equal the dialog's own here because a skinned
    // dialog has no system frame and its window stands at (0, 0).
    LRESULT HitTest(int x, int y) { return SendMessage(WM_NCHITTEST, 0, MAKELPARAM(x, y)); }
};

class QVDialogTest : public ::testing::Test
{
protected:
    // Runs once for the suite, so the tests share the file and each opens its dialogs on the
    // sections written here.
    static void SetUpTestSuite()
    {
        s_strTheme = quontest::ScratchFolder("qvdialog") + "\\test.thm";
        std::string folder = quontest::SourceFolder() + "\\tests\\framework\\fixtures\\skin\\";
        strcpy(theThemeSettings.szThemeFile, s_strTheme.c_str());
        strcpy(theThemeSettings.szThemeFolder, folder.c_str());
        theThemeSettings.nThemeResMode = 0;
        Write("QVDLG", "backgrdbmp", "dlg_back.bmp");
        Write("QVDLG", "backgrdbmpNA", "dlg_backna.bmp");
        Write("QVDLG", "titleclose", "dlg_close.bmp");
        Write("QVDLG", "titlemax", "dlg_max.bmp");
        Write("QVDLG", "titlerestore", "0, dlg_restore.bmp");
        Write("QVDLG", "ctrlcolor", "10,20,30");
        // These keys sit beside the defaults above: "Test" still takes its background and close
        // button from "QVDLG".
        Write("QVDLG_Test", "titlecolor", "255,0,0");
        Write("QVDLG_Test", "usetitlemax", "1");
        Write("QVDLG_Test", "Resize", "1");
        Write("QVDLG_Test", "title", "Skinned");
        // A colour may be written as a hexadecimal number, as here, or as three decimal parts, as
        // in "ctrlcolor".
        Write("QVDLG_Plain", "ctrltextcolor", "0x00ff00");
        // This skin and the next replace a good default with a picture that cannot be loaded, to
        // make creation fail.
        Write("QVDLG_NoClose", "titleclose", "missing.bmp");
        Write("QVDLG_NoBack", "backgrdbmp", "missing.bmp");
    }
    static void Write(LPCSTR pszSection, LPCSTR pszKey, LPCSTR pszValue)
    {
        ::WritePrivateProfileStringA(pszSection, pszKey, pszValue, s_strTheme.c_str());
    }
    // A failed ASSERT here ends Open only, and the calling test goes on.
    void Open(CTestQVDialog& dlg)
    {
        ASSERT_TRUE(dlg.Create(IDD_SKIN_DIALOG));
        dlg.SetWindowPos(nullptr, 0, 0, kW, kH, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    static std::string s_strTheme;
};
std::string QVDialogTest::s_strTheme;

TEST_F(QVDialogTest, WithoutSkinNameItIsAPlainDialog)
{
    CTestQVDialog dlg;
    Open(dlg);
    CRect rcClient, rcWindow, rcSkin;
    dlg.GetClientRect(&rcClient);
    dlg.GetWindowRect(&rcWindow);
    EXPECT_LT(rcClient.Height(), rcWindow.Height());  // the system's caption is there
    dlg.GetSkinClientRect(&rcSkin);
    EXPECT_EQ(rcSkin, rcClient);
    // 10011 in the window's user data marks a skinned dialog, as the next test checks, so a plain
    // one must not carry it.
    EXPECT_NE(::GetWindowLongPtrA(dlg.m_hWnd, GWLP_USERDATA), 10011);
    EXPECT_EQ(dlg.GetSysButtons().GetCount(), 0);
    // The hide request is answered with 0, not handled, when there is no skin.
    COPYDATASTRUCT cds = {QVDLG_COPYDATA_HIDE, 0, nullptr};
    EXPECT_EQ(dlg.SendMessage(WM_COPYDATA, 0, (LPARAM)&cds), 0);
    dlg.DestroyWindow();
}

TEST_F(QVDialogTest, SkinIsReadFromOwnSectionOverDefaults)
{
    CTestQVDialog dlg("Test");
    Open(dlg);
    CRect rcClient;
    dlg.GetClientRect(&rcClient);
    EXPECT_EQ(rcClient, CRect(0, 0, kW, kH));  // no system frame
    EXPECT_EQ(::GetWindowLongPtrA(dlg.m_hWnd, GWLP_USERDATA), 10011);
    CString strTitle;
    dlg.GetWindowText(strTitle);
    EXPECT_STREQ(strTitle, "Skinned");
    EXPECT_EQ(dlg.GetTitleColor(), RGB(255, 0, 0));
    // Neither "QVDLG" nor "QVDLG_Test" names a control text colour, so this is the built-in white.
    EXPECT_EQ(dlg.GetCtrlTextColor(), RGB(255, 255, 255));
    EXPECT_TRUE(dlg.IsResizable());
    EXPECT_EQ(dlg.GetCornerSize().cx, 10);
    CRect rcSkin;
    dlg.GetSkinClientRect(&rcSkin);
    // The skin takes 20 pixels at the top for the caption and 4 on each other side, which leaves
    // (4, 20) to (196, 116).
    EXPECT_EQ(rcSkin, CRect(4, 20, kW - 4, kH - 4));

    // Maximize, then close, laid out from the right: x = W - (16 + 1 + 16) - 6, y = 3.
    CQVSysButtons& buttons = dlg.GetSysButtons();
    ASSERT_EQ(buttons.GetCount(), 2);
    EXPECT_EQ(buttons.GetCommandId(0), (UINT)ID_QVDLG_MAXIMIZE);
    EXPECT_EQ(buttons.GetButtonRect(0), CRect(161, 3, 177, 17));
    EXPECT_EQ(buttons.GetButtonRect(1), CRect(178, 3, 194, 17));

    // Control colours: the theme's brush for controls and the dialog, none for edits.
    CClientDC dc(&dlg);
    HBRUSH hbr = (HBRUSH)dlg.SendMessage(WM_CTLCOLORSTATIC, (WPARAM)dc.GetSafeHdc(),
                                         (LPARAM)dlg.GetDlgItem(IDC_SKIN_TEXT)->GetSafeHwnd());
    LOGBRUSH lb = {};
    ASSERT_EQ(::GetObjectA(hbr, sizeof(lb), &lb), (int)sizeof(lb));
    EXPECT_EQ(lb.lbColor, RGB(10, 20, 30));
    EXPECT_EQ(::GetTextColor(dc.GetSafeHdc()), RGB(255, 255, 255));
    // The message is sent with the static control's handle, so it is the message that selects the
    // null brush here.
    EXPECT_EQ((HBRUSH)dlg.SendMessage(WM_CTLCOLOREDIT, (WPARAM)dc.GetSafeHdc(),
                                      (LPARAM)dlg.GetDlgItem(IDC_SKIN_TEXT)->GetSafeHwnd()),
              (HBRUSH)::GetStockObject(NULL_BRUSH));
    // The same brush handle as for the static control, not just the same colour.
    EXPECT_EQ((HBRUSH)dlg.SendMessage(WM_CTLCOLORDLG, (WPARAM)dc.GetSafeHdc(), (LPARAM)dlg.m_hWnd), hbr);
    dlg.DestroyWindow();

    CTestQVDialog plain("Plain");
    Open(plain);
    EXPECT_EQ(plain.GetCtrlTextColor(), RGB(0, 255, 0));
    EXPECT_EQ(plain.GetSysButtons().GetCount(), 1);  // no maximize button
    EXPECT_FALSE(plain.IsResizable());
    plain.DestroyWindow();
}

TEST_F(QVDialogTest, TitleAlignmentMapsOnlyKnownValues)
{
    // Only "1" and "3" have flags of their own, 4 and 6. The values between and beyond them, such
    // as "2" and "4", give 1, as "0" does.
    const struct { const char* value; UINT nFlags; } cases[] = {{"0", 1}, {"1", 4}, {"2", 1}, {"3", 6}, {"4", 1}};
    for (const auto& c : cases)
    {
        Write("QVDLG_Align", "titlealign", c.value);
        // A new dialog for each value, since the section has just been rewritten and has to be
        // read again.
        CTestQVDialog dlg("Align");
        Open(dlg);
        EXPECT_EQ(dlg.GetTitleAlign(), c.nFlags) << c.value;
        dlg.DestroyWindow();
    }
}

TEST_F(QVDialogTest, MissingBackgroundOrCloseButtonFailsCreation)
{
    // The defaults hold a good close button and background, so the -1 also shows that a bad name
    // in the skin's own section does not fall back to them.
    for (const char* skin : {"NoClose", "NoBack"})
    {
        CTestQVDialog dlg(skin);
        EXPECT_EQ(dlg.DoModal(), -1) << skin;
    }
}

// Runs the dialog's creation on a thread of its own: a creation that never ends leaves the wait with
// WAIT_TIMEOUT instead of holding the test.
struct CreationRun
{
    LPCSTR pszSkin;
    BOOL bModal;
    // Takes the result of DoModal or, widened, that of Create.
    INT_PTR nResult;
};

// The dialog is built, run and destroyed here because a window belongs to the thread that creates
// it, and DestroyWindow fails from another one.
DWORD WINAPI CreateOnItsOwnThread(LPVOID pParam)
{
    auto* pRun = static_cast<CreationRun*>(pParam);
    CTestQVDialog dlg(pRun->pszSkin);
    if (pRun->bModal)
    {
        // Should the dialog open after all, this closes it, and the result is then IDCANCEL
        // instead of -1 and not a hang.
        dlg.Post(WM_COMMAND, IDCANCEL, 0);
        pRun->nResult = dlg.DoModal();
    }
    else
    {
        pRun->nResult = dlg.Create(IDD_SKIN_DIALOG);
        // After a failed creation there is no window left to destroy.
        if (dlg.GetSafeHwnd() != nullptr)
            dlg.DestroyWindow();
    }
    return 0;
}

TEST_F(QVDialogTest, AThemeWithoutACloseButtonRefusesTheDialogAtOnce)
{
    // A theme whose "QVDLG" lacks "titleclose" (or names it badly) and whose dialog section does not
    // name one either: creation fails, modal or not, and returns.
    std::string strTheme = quontest::ScratchFolder("qvdialog_noclose") + "\\noclose.thm";
    // A null pointer leaves the key out; the others are an empty value, a lone comma, a file that
    // does not load and two file names in one value.
    const char* const values[] = {nullptr, "", ",", "missing.bmp", "dlg_back.bmp,dlg_close.bmp"};
    char szSaved[MAX_PATH];
    // The suite's theme path is kept for the end of the test, since the tests that follow open
    // their dialogs from it.
    strcpy(szSaved, theThemeSettings.szThemeFile);
    strcpy(theThemeSettings.szThemeFile, strTheme.c_str());
    for (int nMode : {0, 2})
    for (const char* pszValue : values)
    {
        // Mode 2: the pictures are the program's own resources, named by id and kind.
        SCOPED_TRACE(pszValue != nullptr ? pszValue : "no key");
        SCOPED_TRACE(nMode);
        theThemeSettings.nThemeResMode = nMode;
        // Mode 2 needs the module that holds the pictures; mode 0 reads files and gets none.
        theThemeSettings.hThemeRes = nMode != 0 ? AfxGetResourceHandle() : nullptr;
        ::DeleteFileA(strTheme.c_str());
        ::WritePrivateProfileStringA(nullptr, nullptr, nullptr, strTheme.c_str());
        ::WritePrivateProfileStringA("QVDLG", "backgrdbmp", nMode != 0 ? "29664,0" : "dlg_back.bmp", strTheme.c_str());
        ::WritePrivateProfileStringA("QVDLG", "backgrdbmpNA", nMode != 0 ? "29665,0" : "dlg_backna.bmp", strTheme.c_str());
        ::WritePrivateProfileStringA("QVDLG", "titlemax", nMode != 0 ? "29666,0" : "dlg_max.bmp", strTheme.c_str());
        ::WritePrivateProfileStringA("QVDLG_Lone", "usetitlemax", "1", strTheme.c_str());
        // The file was deleted and the profile cache flushed above, so a null value really means
        // no key, not the one of the previous pass.
        if (pszValue != nullptr)
            ::WritePrivateProfileStringA("QVDLG", "titleclose", pszValue, strTheme.c_str());
        for (BOOL bModal : {FALSE, TRUE})
        {
            // 12345 is the result of neither call, so a thread that never stores one is noticed.
            CreationRun run = {"Lone", bModal, 12345};
            HANDLE hThread = ::CreateThread(nullptr, 0, CreateOnItsOwnThread, &run, 0, nullptr);
            ASSERT_NE(hThread, nullptr);
            DWORD dwWait = ::WaitForSingleObject(hThread, 20000);
            ::CloseHandle(hThread);
            // The result is looked at only after the thread has ended, as until then it may still
            // be written.
            ASSERT_EQ(dwWait, WAIT_OBJECT_0) << (bModal ? "DoModal" : "Create") << " did not return";
            EXPECT_EQ(run.nResult, bModal ? -1 : FALSE) << (bModal ? "DoModal" : "Create");
        }
    }
    strcpy(theThemeSettings.szThemeFile, szSaved);
    theThemeSettings.nThemeResMode = 0;
    theThemeSettings.hThemeRes = nullptr;
}

TEST_F(QVDialogTest, HitTestsBordersButtonsAndCaption)
{
    CTestQVDialog dlg("Test");
    Open(dlg);
    // The corner grip reaches past the 10 pixel corner piece: (15, 1) is still top left. (170, 10)
    // lies in the maximize button, which spans x 161 to 176, and (185, 10) in the close button,
    // 178 to 193.
    const struct { int x, y; LRESULT lHit; } cases[] = {
        {1, 1, HTTOPLEFT}, {1, 118, HTBOTTOMLEFT}, {198, 1, HTTOPRIGHT}, {198, 118, HTBOTTOMRIGHT},
        {15, 1, HTTOPLEFT}, {1, 60, HTLEFT}, {198, 60, HTRIGHT}, {100, 1, HTTOP}, {100, 118, HTBOTTOM},
        {8, 8, HTSYSMENU}, {170, 10, HTMAXBUTTON}, {185, 10, HTCLOSE}, {100, 10, HTCAPTION},
        {100, 60, HTCLIENT},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dlg.HitTest(c.x, c.y), c.lHit) << c.x << "," << c.y;
    // Maximized: no resize borders.
    dlg.ShowWindow(SW_MAXIMIZE);
    ASSERT_TRUE(dlg.IsZoomed());
    EXPECT_EQ(dlg.HitTest(1, 60), HTCLIENT);
    dlg.DestroyWindow();

    // "Resize" 0: no borders, no icon.
    CTestQVDialog plain("Plain");
    Open(plain);
    EXPECT_EQ(plain.HitTest(1, 60), HTCLIENT);
    EXPECT_EQ(plain.HitTest(8, 8), HTCAPTION);
    EXPECT_EQ(plain.HitTest(185, 10), HTCLOSE);
    plain.DestroyWindow();
}

TEST_F(QVDialogTest, PaintsBackgroundButtonsAndTitle)
{
    CTestQVDialog dlg("Test");
    Open(dlg);
    CTestCanvas canvas(kW, kH);
    // Another window active: the inactive picture.
    CTestQVDialog other;
    Open(other);
    other.ShowWindow(SW_SHOW);
    other.SetActiveWindow();
    ASSERT_EQ(::GetActiveWindow(), other.m_hWnd);
    ASSERT_NE(::GetActiveWindow(), dlg.m_hWnd);
    dlg.PaintSkin(canvas.DC());
    EXPECT_EQ(canvas.Pixel(5, 5), RGB(100, 0, 0));
    other.DestroyWindow();
    dlg.ShowWindow(SW_SHOW);
    dlg.SetActiveWindow();
    ASSERT_EQ(::GetActiveWindow(), dlg.m_hWnd);
    dlg.PaintSkin(canvas.DC());
    EXPECT_EQ(canvas.Pixel(5, 5), RGB(200, 0, 0));        // corner
    EXPECT_EQ(canvas.Pixel(195, 115), RGB(200, 0, 0));
    EXPECT_EQ(canvas.Pixel(100, 60), RGB(0, 0, 200));     // centre
    EXPECT_EQ(canvas.Pixel(5, 60), RGB(0, 200, 0));       // edge
    EXPECT_EQ(canvas.Pixel(170, 10), RGB(90, 90, 90));    // maximize, normal
    EXPECT_EQ(canvas.Pixel(185, 10), RGB(50, 50, 50));    // close, normal
    int nRed = 0;
    // Where the font puts its strokes is not fixed, so any pixel in the title's exact colour will
    // do. The corners are RGB(200, 0, 0) and are not counted.
    for (int y = 0; y < 20; y++)
        for (int x = 60; x < 140; x++)
            nRed += canvas.Pixel(x, y) == RGB(255, 0, 0);
    EXPECT_GT(nRed, 0);  // the title

    // Hover, then pressed; moving away returns it to normal.
    dlg.SendMessage(WM_NCMOUSEMOVE, HTCLOSE, MAKELPARAM(185, 10));
    EXPECT_EQ(dlg.GetSysButtons().GetState(1), 1);
    dlg.PaintSkin(canvas.DC());
    EXPECT_EQ(canvas.Pixel(185, 10), RGB(60, 60, 60));
    dlg.SendMessage(WM_NCLBUTTONDOWN, HTCLOSE, MAKELPARAM(185, 10));
    EXPECT_EQ(dlg.GetSysButtons().GetState(1), 2);
    dlg.PaintSkin(canvas.DC());
    EXPECT_EQ(canvas.Pixel(185, 10), RGB(70, 70, 70));
    // The hit code still says HTCLOSE but the point is over the maximize button, and it is that
    // button which changes: the point decides.
    dlg.SendMessage(WM_NCMOUSEMOVE, HTCLOSE, MAKELPARAM(170, 10));
    EXPECT_EQ(dlg.GetSysButtons().GetState(1), 0);
    EXPECT_EQ(dlg.GetSysButtons().GetState(0), 2);  // still pressed while the button is held
    // An index with no button gives -1.
    EXPECT_EQ(dlg.GetSysButtons().GetState(7), -1);
    dlg.DestroyWindow();
}

TEST_F(QVDialogTest, RegionFollowsThePictureAndIsCached)
{
    CTestQVDialog one("Test"), two("Plain");
    Open(one);
    Open(two);
    ASSERT_NE(one.GetAnomalyRegion(), nullptr);
    EXPECT_EQ(one.GetAnomalyRegion(), two.GetAnomalyRegion());  // same background, one region
    // GetWindowRgn copies into a region that must already exist, and the test has to delete that
    // copy itself.
    HRGN hRgn = ::CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(::GetWindowRgn(one.m_hWnd, hRgn), ERROR);
    EXPECT_FALSE(::PtInRegion(hRgn, 0, 0));       // the black top-left pixels are cut out
    EXPECT_TRUE(::PtInRegion(hRgn, 5, 5));
    EXPECT_TRUE(::PtInRegion(hRgn, 100, 60));
    EXPECT_TRUE(::PtInRegion(hRgn, kW - 2, kH - 2));
    // Between a corner piece (10 wide) and the bands, which end at W - 16 and H - 16, the edge is cut.
    EXPECT_FALSE(::PtInRegion(hRgn, kW - 13, 2));
    EXPECT_TRUE(::PtInRegion(hRgn, kW - 13, 10));
    // The same on the left edge: y = 107 lies between 104 and 110.
    EXPECT_FALSE(::PtInRegion(hRgn, 2, kH - 13));
    EXPECT_TRUE(::PtInRegion(hRgn, 10, kH - 13));
    ::DeleteObject(hRgn);
    one.DestroyWindow();
    two.DestroyWindow();
}

TEST_F(QVDialogTest, CaptionButtonsAreLimitedToFifteen)
{
    CTestQVDialog dlg("Test");
    Open(dlg);
    CQVSysButtons& buttons = dlg.GetSysButtons();
    int nAdded = 0;
    for (int i = 0; i < 20; i++)
        nAdded += buttons.AddButton(5000 + i, dlg.GetSkinSection(), "titleclose", HTCLOSE);
    // "Test" already has its maximize and close buttons, so 13 of the 20 fit below the limit of 15
    // and the rest are refused.
    EXPECT_EQ(nAdded, 13);
    EXPECT_EQ(buttons.GetCount(), 15);
    EXPECT_FALSE(buttons.SetUseAlt(TRUE, 1));  // no alternate image for the close button
    // With 15 buttons the last index is 14, so 15 is the first one refused.
    EXPECT_FALSE(buttons.ShowButton(SW_HIDE, 15));
    dlg.DestroyWindow();
}

TEST_F(QVDialogTest, MaximizeButtonTogglesAndShowsRestoreImage)
{
    CTestQVDialog dlg("Test");
    Open(dlg);
    dlg.ShowWindow(SW_SHOW);
    // The command is sent directly, without a click, so this covers the toggle apart from the
    // mouse handling.
    dlg.SendMessage(WM_COMMAND, ID_QVDLG_MAXIMIZE);
    EXPECT_TRUE(dlg.IsZoomed());
    // The alternate image is the restore picture, shown while the dialog is maximized.
    EXPECT_TRUE(dlg.GetSysButtons().GetUseAlt(0));
    CRect rcWindow;
    dlg.GetWindowRect(&rcWindow);
    // Button 1, close, is the rightmost, so its right edge shows whether the row kept its 6 pixel
    // margin.
    CRect rcButton = dlg.GetSysButtons().GetButtonRect(1);
    EXPECT_EQ(rcButton.right, rcWindow.Width() - 6);  // laid out again for the new width
    dlg.SendMessage(WM_COMMAND, ID_QVDLG_MAXIMIZE);
    EXPECT_FALSE(dlg.IsZoomed());
    EXPECT_FALSE(dlg.GetSysButtons().GetUseAlt(0));
    dlg.DestroyWindow();
}

TEST_F(QVDialogTest, CopyDataHidesAndShows)
{
    CTestQVDialog dlg("Test");
    Open(dlg);
    // The request is carried by dwData alone, with no data attached.
    COPYDATASTRUCT hide = {QVDLG_COPYDATA_HIDE, 0, nullptr};
    COPYDATASTRUCT show = {QVDLG_COPYDATA_SHOW, 0, nullptr};
    // An unknown request returns 0 and must leave the dialog hidden, as the next check shows.
    COPYDATASTRUCT other = {0x12345601, 0, nullptr};
    dlg.ShowWindow(SW_SHOW);
    EXPECT_EQ(dlg.SendMessage(WM_COPYDATA, 0, (LPARAM)&hide), 1);
    EXPECT_FALSE(dlg.IsWindowVisible());
    EXPECT_EQ(dlg.SendMessage(WM_COPYDATA, 0, (LPARAM)&other), 0);
    EXPECT_FALSE(dlg.IsWindowVisible());
    EXPECT_EQ(dlg.SendMessage(WM_COPYDATA, 0, (LPARAM)&show), 1);
    EXPECT_TRUE(dlg.IsWindowVisible());
    // Hidden while invisible: it stays hidden (not modal).
    dlg.ShowWindow(SW_HIDE);
    // Hiding notes whether the dialog was visible, and showing restores that, so this pair changes
    // nothing.
    dlg.SendMessage(WM_COPYDATA, 0, (LPARAM)&hide);
    dlg.SendMessage(WM_COPYDATA, 0, (LPARAM)&show);
    EXPECT_FALSE(dlg.IsWindowVisible());
    dlg.DestroyWindow();
}

TEST_F(QVDialogTest, CloseButtonClickEndsTheModalDialog)
{
    CTestQVDialog dlg("Test");
    // Both messages wait in the script until OnInitDialog has sized the dialog, when (185, 10)
    // lies within the close button. The press and the release together make the click.
    dlg.Post(WM_NCLBUTTONDOWN, HTCLOSE, MAKELPARAM(185, 10));
    dlg.Post(WM_NCLBUTTONUP, HTCLOSE, MAKELPARAM(185, 10));
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

TEST_F(QVDialogTest, GroupFrameIsDrawnAroundTheControlWithAGapForItsTitle)
{
    CTestQVDialog dlg("Test");
    Open(dlg);
    CRect rc;
    dlg.GetDlgItem(IDC_SKIN_GROUP)->GetWindowRect(&rc);
    // The canvas is painted in client coordinates, so the control's screen rectangle is converted
    // to match.
    dlg.ScreenToClient(&rc);
    CTestCanvas canvas(kW, kH);
    dlg.DrawGroupFrame(canvas.DC(), IDC_SKIN_GROUP, RGB(1, 1, 1), RGB(255, 0, 0), RGB(0, 0, 255));
    // The frame's top line runs 5 pixels below the control's top edge, so that the title can sit
    // across it.
    EXPECT_EQ(canvas.Pixel(rc.left, rc.top + 5), RGB(255, 0, 0));
    EXPECT_EQ(canvas.Pixel(rc.left + 5, rc.top + 5), RGB(255, 0, 0));
    EXPECT_EQ(canvas.Pixel(rc.left + 1, rc.top + 20), RGB(0, 0, 255));   // light line 1 pixel right
    EXPECT_EQ(canvas.Pixel(rc.right - 1, rc.top + 20), RGB(255, 0, 0));
    // The line is still there 5 pixels from the left and is gone at 12, where the title stands.
    EXPECT_NE(canvas.Pixel(rc.left + 12, rc.top + 5), RGB(255, 0, 0));    // the title's gap
    dlg.DestroyWindow();
}

}  // namespace
