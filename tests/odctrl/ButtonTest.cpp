// The owner-drawn button: kinds taken from the style, theme images and colours, check boxes and radio
// groups, the font, the dialog code, hover, and the drop-down menu.
#include <vector>

#include "DibCanvas.h"
#include "ODButton.h"
#include "ODCtrl.h"
#include "ODCtrlTestRes.h"
#include "QuonGTest.h"
#include "ThemeTestUtil.h"

namespace {

// A dialog-class window as the buttons' parent; it reflects their notifications.
class CDialogHost : public CWnd
{
public:
    std::vector<WPARAM> m_commands;
    // A modeless dialog from a template in memory, in 15-point Arial.
    BOOL Create()
    {
        // The zeroed words serve as the empty fields and the terminators. The 18-byte header takes
        // 9 words, the three fields, the point size and "Arial" with its NUL another 10, so 19 of
        // the 64 are used.
        WORD awTemplate[64] = {};
        DLGTEMPLATE* pTemplate = (DLGTEMPLATE*)awTemplate;
        pTemplate->style = DS_SETFONT | WS_POPUP | WS_VISIBLE;
        pTemplate->cx = 200;
        pTemplate->cy = 130;
        WORD* p = (WORD*)(pTemplate + 1);
        p += 3;  // no menu, the standard class, no title
        *p++ = 15;
        for (const char* pszFace = "Arial"; *pszFace; ++pszFace)
            *p++ = (WORD)*pszFace;
        HWND hWnd = ::CreateDialogIndirectParamA(nullptr, pTemplate, nullptr, HostProc, 0);
        return hWnd && SubclassWindow(hWnd);
    }
    static INT_PTR CALLBACK HostProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }
    // Makes a plain BUTTON and returns its handle for the test to subclass, so the control has to
    // take its kind from an existing window's style. For a child window the menu argument carries
    // the control id.
    HWND AddButton(LPCSTR pszText, DWORD dwStyle, int nId, int y)
    {
        return ::CreateWindowExA(0, "BUTTON", pszText, WS_CHILD | WS_VISIBLE | dwStyle, 10, y, 120, 21, m_hWnd,
                                 (HMENU)(INT_PTR)nId, nullptr, nullptr);
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // lParam is 0 for commands from menus and accelerators, while a control's own notification
        // carries its window handle and is left out.
        if (message == WM_COMMAND && lParam == 0)
            m_commands.push_back(wParam);
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// Dispatches messages for about dwMs, at least one round even for 0. The signed difference
// survives a wrap of the tick count: with dwEnd at 20 and the tick at 0xFFFFFFF0 it is 36, still
// time left.
void Pump(DWORD dwMs)
{
    DWORD dwEnd = GetTickCount() + dwMs;
    do {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        Sleep(5);
    } while ((int)(dwEnd - GetTickCount()) > 0);
}

// UpdateWindow paints at once, without a message loop, so the pixel read next is fresh. The point
// is in client coordinates and must be on a visible part of the window, since GetPixel fails
// outside the clipping region.
COLORREF ButtonPixel(CODButton& button, int x, int y)
{
    button.Invalidate();
    button.UpdateWindow();
    HDC hdc = ::GetDC(button.m_hWnd);
    COLORREF color = GetPixel(hdc, x, y);
    ::ReleaseDC(button.m_hWnd, hdc);
    return color;
}

// The theme of the tests' resource library, with the check box pictures 5 (checked) and 6 (unchecked).
class ODButtonTest : public ::testing::Test
{
protected:
    // Saves the static theme before loading one from a scratch ini file, whose colours are written
    // as red, green and blue: #0#0#200 must come out as RGB(0, 0, 200).
    void SetUp() override
    {
        m_saved = CODButton::s_theme;
        std::string folder = quontest::ScratchFolder("ButtonTheme");
        std::string ini = folder + "\\theme.ini";
        WriteText(ini, "[Resource]\r\nResFile=" + TestResLibrary() +
                           "\r\n[ODButton]\r\nImageBtnChecked=5\r\nImageBtnUnchecked=6\r\nTransBtnUnchecked=-1\r\n"
                           "ColorBkOut=#0#0#200\r\nColorBkIn=#200#0#0\r\nColorCheckFgOut=#0#128#0\r\n");
        ODCtrlUninitialize();
        ASSERT_EQ(ODCtrlInitialize(ini.c_str(), 1), 1);
    }
    void TearDown() override
    {
        ODCtrlUninitialize();
        // Put back after uninitialising, so that nothing done there to the shared theme outlasts
        // the test.
        CODButton::s_theme = m_saved;
    }
    CBoxRecorder m_app;
    ODButtonTheme m_saved;
};

}  // namespace

TEST_F(ODButtonTest, KindsFromTheStyle)
{
    CDialogHost host;
    ASSERT_TRUE(host.Create());
    struct Case
    {
        DWORD style;
        BOOL check, radio, def;
    } cases[] = {{BS_PUSHBUTTON, FALSE, FALSE, FALSE},  {BS_DEFPUSHBUTTON, FALSE, FALSE, TRUE},
                 {BS_AUTOCHECKBOX, TRUE, FALSE, FALSE}, {BS_CHECKBOX, TRUE, FALSE, FALSE},
                 {BS_AUTO3STATE, TRUE, FALSE, FALSE},   {BS_AUTORADIOBUTTON, FALSE, TRUE, FALSE},
                 {BS_GROUPBOX, FALSE, FALSE, FALSE}};
    int nId = 100;
    for (const Case& c : cases) {
        CODButton button;
        ASSERT_TRUE(button.SubclassWindow(host.AddButton("b", c.style, nId, 10)));
        EXPECT_EQ(button.IsCheckBox(), c.check) << c.style;
        EXPECT_EQ(button.IsRadio(), c.radio) << c.style;
        EXPECT_EQ(button.IsDefault(), c.def) << c.style;
        // Every kind must end as BS_OWNERDRAW in the type bits, so it can no longer be read from
        // the window style and the object has to answer for it, also through WM_GETDLGCODE below.
        EXPECT_EQ(button.GetStyle() & 0x1F, (DWORD)BS_OWNERDRAW) << c.style;
        EXPECT_EQ((INT_PTR)button.GetProp("ODButton"), 4101);
        UINT nCode = (UINT)button.SendMessage(WM_GETDLGCODE);
        EXPECT_EQ((nCode & DLGC_DEFPUSHBUTTON) != 0, c.def) << c.style;
        EXPECT_EQ((nCode & DLGC_UNDEFPUSHBUTTON) != 0, !c.def) << c.style;
        EXPECT_EQ((nCode & DLGC_RADIOBUTTON) != 0, c.radio) << c.style;
        button.DestroyWindow();
        ++nId;
    }
    host.DestroyWindow();
}

TEST_F(ODButtonTest, CheckBoxShowsItsTwoPictures)
{
    CDialogHost host;
    ASSERT_TRUE(host.Create());
    CODButton check;
    ASSERT_TRUE(check.SubclassWindow(host.AddButton("check", BS_AUTOCHECKBOX, 200, 10)));
    EXPECT_EQ(check.GetColor(ODBTN_COLOR_FG_OUT), RGB(0, 128, 0));
    // Picture 6 (unchecked, red at the left) until clicked; picture 5 (green at x 1) after.
    EXPECT_EQ(ButtonPixel(check, 1, 9), RGB(255, 0, 0));
    EXPECT_EQ(check.GetCheck(), 0);
    check.SendMessage(BM_CLICK);
    EXPECT_EQ(check.GetCheck(), 1);
    EXPECT_EQ(check.SendMessage(BM_GETCHECK), 1);
    EXPECT_EQ(ButtonPixel(check, 1, 9), RGB(0, 255, 0));
    check.SendMessage(BM_CLICK);
    EXPECT_EQ(check.GetCheck(), 0);
    host.DestroyWindow();
}

TEST_F(ODButtonTest, OneRadioOfTheGroupIsChecked)
{
    CDialogHost host;
    ASSERT_TRUE(host.Create());
    CODButton radios[3];
    // Only the first button has WS_GROUP, so the group runs over all three and ends at the next
    // control with that style, which is the one called after.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(radios[i].SubclassWindow(
            host.AddButton("radio", BS_AUTORADIOBUTTON | (i == 0 ? WS_GROUP | WS_TABSTOP : 0), 300 + i, 10 + 25 * i)));
    CODButton after;
    ASSERT_TRUE(after.SubclassWindow(host.AddButton("after", BS_AUTORADIOBUTTON | WS_GROUP, 310, 100)));
    radios[0].SetCheck(1);
    after.SetCheck(1);
    // The click must clear radios[0] but leave the button called after, which was checked too and
    // lies in the next group. The later click on radios[1] checks that a button further down in
    // the group is cleared as well.
    radios[2].SendMessage(BM_CLICK);
    EXPECT_EQ(radios[0].GetCheck(), 0);
    EXPECT_EQ(radios[1].GetCheck(), 0);
    EXPECT_EQ(radios[2].GetCheck(), 1);
    EXPECT_EQ(after.GetCheck(), 1);
    radios[1].SendMessage(BM_CLICK);
    EXPECT_EQ(radios[1].GetCheck(), 1);
    EXPECT_EQ(radios[2].GetCheck(), 0);
    host.DestroyWindow();
}

TEST_F(ODButtonTest, FontAndColours)
{
    // In a dialog: the dialog's font.
    CDialogHost host;
    ASSERT_TRUE(host.Create());
    LOGFONTA dialogFont = {};
    ASSERT_TRUE(GetObjectA((HFONT)host.SendMessage(WM_GETFONT), sizeof(dialogFont), &dialogFont));
    CODButton inDialog;
    ASSERT_TRUE(inDialog.SubclassWindow(host.AddButton("ok", BS_PUSHBUTTON, 400, 10)));
    EXPECT_EQ(inDialog.GetLogFont().lfHeight, dialogFont.lfHeight);
    // At 96 dpi 15 points give a height of -20, so this tells the dialog's font from the fallback
    // expected outside dialogs.
    EXPECT_NE(inDialog.GetLogFont().lfHeight, -14);
    EXPECT_STREQ(inDialog.GetLogFont().lfFaceName, "Arial");

    // Elsewhere: 14-pixel "宋体".
    CWnd plain;
    ASSERT_TRUE(plain.CreateEx(0, AfxRegisterWndClass(0), "plain", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 100),
                               nullptr, 0));
    CODButton outside;
    ASSERT_TRUE(outside.SubclassWindow(::CreateWindowExA(0, "BUTTON", "x", WS_CHILD | WS_VISIBLE, 0, 0, 80, 20,
                                                         plain.m_hWnd, (HMENU)1, nullptr, nullptr)));
    EXPECT_EQ(outside.GetLogFont().lfHeight, -14);
    EXPECT_STREQ(outside.GetLogFont().lfFaceName, "宋体");
    EXPECT_EQ(outside.GetLogFont().lfCharSet, 134);

    // Theme colours: the out background, the in background while hovering.
    EXPECT_EQ(ButtonPixel(inDialog, 60, 10), RGB(0, 0, 200));
    // SetColor returns the colour it replaces, here the one from the ini file. The index 6 below
    // is expected to be refused with 0xFFFFFFFF, a value RGB cannot produce.
    EXPECT_EQ(inDialog.SetColor(ODBTN_COLOR_BK_OUT, RGB(0, 90, 0)), RGB(0, 0, 200));
    EXPECT_EQ(ButtonPixel(inDialog, 60, 10), RGB(0, 90, 0));
    EXPECT_EQ(inDialog.SetColor(6, 0), 0xFFFFFFFFu);
    // A shaped button is filled inside its shape only.
    inDialog.SetWindowRgn(CreateRectRgn(0, 0, 60, 21), FALSE);
    // An off-screen canvas is not clipped by the window region, so a fill that stops at x 60 is
    // the button's own doing. x 30 lies inside the shape, x 90 outside it.
    CDibCanvas canvas(120, 21);
    DRAWITEMSTRUCT dis = {ODT_BUTTON, 400, 0, ODA_DRAWENTIRE, 0, inDialog.m_hWnd, canvas.dc.m_hDC, {0, 0, 120, 21}, 0};
    inDialog.DrawItem(&dis);
    EXPECT_EQ(canvas.At(30, 10), RGB(0, 90, 0));
    EXPECT_EQ(canvas.At(90, 10), GetSysColor(COLOR_BTNFACE));
    inDialog.SetWindowRgn(nullptr, FALSE);
    // A theme change keeps the colour the button set, refreshes the others.
    CODButton::s_theme.crBkIn = RGB(1, 2, 3);
    CODButton::s_theme.crBkOut = RGB(4, 5, 6);
    // ApplyTheme has to tell the two colours apart: the out background was set through SetColor
    // and stays, the in background was not and takes the new theme's value.
    inDialog.ApplyTheme();
    EXPECT_EQ(inDialog.GetColor(ODBTN_COLOR_BK_OUT), RGB(0, 90, 0));
    EXPECT_EQ(inDialog.GetColor(ODBTN_COLOR_BK_IN), RGB(1, 2, 3));
    plain.DestroyWindow();
    host.DestroyWindow();
}

namespace {

UINT s_nMenuAction = 0;  // 0 close the menu, 1 choose its first command
UINT_PTR s_nMenuTimer = 0;

// Runs from inside the menu's own message loop, which is how the test can act while the click that
// opened the menu has not returned. It stops its timer first, so it acts once per menu. The keys
// are posted so that the menu loop takes them from the queue in order: Down selects the first
// item, Return chooses it.
void CALLBACK MenuTimer(HWND, UINT, UINT_PTR, DWORD)
{
    KillTimer(nullptr, s_nMenuTimer);
    if (s_nMenuAction == 0) {
        EndMenu();
        return;
    }
    HWND hFocus = GetFocus();
    PostMessageA(hFocus, WM_KEYDOWN, VK_DOWN, 0);
    PostMessageA(hFocus, WM_KEYDOWN, VK_RETURN, 0);
}

class CCallbackWnd : public CWnd
{
public:
    std::vector<WPARAM> m_calls;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_APP + 7)
            m_calls.push_back(wParam);
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

}  // namespace

TEST_F(ODButtonTest, DropDownMenu)
{
    CDialogHost host;
    ASSERT_TRUE(host.Create());
    CODButton button;
    ASSERT_TRUE(button.SubclassWindow(host.AddButton("menu", BS_PUSHBUTTON, 500, 10)));
    // A menu or toolbar id that cannot be loaded must make SetMenu return 1 and leave no menu
    // behind; the call with both resources present returns 0.
    EXPECT_EQ(button.SetMenu(999, &host, TRUE), 1);
    EXPECT_EQ(button.GetMenu(), nullptr);
    EXPECT_EQ(button.SetMenu(IDR_TEST_MENU, &host, TRUE, 999), 1);
    EXPECT_EQ(button.GetMenu(), nullptr);
    ASSERT_EQ(button.SetMenu(IDR_TEST_MENU, &host, TRUE, IDR_TEST_TOOLBAR), 0);
    ASSERT_NE(button.GetMenu(), nullptr);
    EXPECT_EQ(KelpMenu::s_nDrawModeClassic, 1);
    CCallbackWnd callback;
    ASSERT_TRUE(callback.CreateEx(0, AfxRegisterWndClass(0), "cb", WS_POPUP, CRect(0, 0, 1, 1), nullptr, 0));
    button.SetMenuCallback(&callback, WM_APP + 7, 0);

    // Nothing chosen: no command.
    s_nMenuAction = 0;
    // The timer is started before the click, as the click does not return until the menu is
    // closed.
    s_nMenuTimer = SetTimer(nullptr, 0, 100, MenuTimer);
    button.SendMessage(BM_CLICK);
    // The pump gives a posted command time to arrive, without which the check for none would prove
    // nothing.
    Pump(100);
    EXPECT_TRUE(host.m_commands.empty());
    ASSERT_EQ(callback.m_calls.size(), 1u);
    EXPECT_EQ((HMENU)callback.m_calls[0], ::GetSubMenu(button.GetMenu()->m_hMenu, 0));

    // The first command chosen: posted to the owner.
    s_nMenuAction = 1;
    s_nMenuTimer = SetTimer(nullptr, 0, 100, MenuTimer);
    button.SendMessage(BM_CLICK);
    Pump(100);
    ASSERT_EQ(host.m_commands.size(), 1u);
    EXPECT_EQ(host.m_commands[0], (WPARAM)ID_TEST_OPEN);

    // The shortcut of a menu item.
    HMENU hSub = ::GetSubMenu(button.GetMenu()->m_hMenu, 0);
    // The answer to WM_MENUCHAR holds the item's zero-based position in the low word and the
    // action in the high one: position 3 with MNC_EXECUTE (2) is 0x20003.
    EXPECT_EQ(button.SendMessage(WM_MENUCHAR, MAKEWPARAM('x', MF_POPUP), (LPARAM)hSub),
              (LRESULT)(3 | (MNC_EXECUTE << 16)));
    callback.DestroyWindow();
    host.DestroyWindow();
    KelpMenu::s_nDrawModeClassic = 0;
    KelpMenu::s_nDrawModeThemed = 1;
}

TEST_F(ODButtonTest, PicturesFromResourcesAndShapedButtons)
{
    CDialogHost host;
    ASSERT_TRUE(host.Create());
    CODButton button;
    ASSERT_TRUE(button.SubclassWindow(host.AddButton("", BS_PUSHBUTTON, 600, 10)));
    EXPECT_EQ(button.SetBitmapsFromResource(400, (COLORREF)-1, (UINT)-2, 0, nullptr, 0), 0);
    EXPECT_EQ(ButtonPixel(button, 4, 4), RGB(255, 0, 0));
    EXPECT_EQ(button.SetBitmapsFromResource(999, (COLORREF)-1, (UINT)-2, 0, "ODRES_BITMAP"), 1);

    // The tooltip is made once, for this button.
    EXPECT_EQ(button.GetTooltip(), nullptr);
    button.SetTooltipText("tip");
    ASSERT_NE(button.GetTooltip(), nullptr);
    button.SetTooltipText("other tip");
    EXPECT_EQ(button.GetTooltip()->GetToolCount(), 1);
    EXPECT_TRUE(button.GetTooltip()->IsActive());

    // A theme whose push buttons take their picture's size and the shape of its opaque pixels: the
    // 4 x 2 picture with a black bottom row as the key leaves the top row.
    std::string ini = quontest::ScratchFolder("ShapedButton") + "\\theme.ini";
    WriteText(ini, "[Resource]\r\nResFile=" + TestResLibrary() +
                       "\r\n[ODButton]\r\nImageBtnOut=5\r\nTransBtnOut=0\r\nDefaultMakeIrregular=1\r\n");
    // A second initialisation within the test swaps the fixture's theme for this one; TearDown
    // ends it as usual.
    ODCtrlUninitialize();
    ASSERT_EQ(ODCtrlInitialize(ini.c_str(), 1), 1);
    CODButton shaped;
    ASSERT_TRUE(shaped.SubclassWindow(host.AddButton("", BS_PUSHBUTTON, 601, 40)));
    CRect rc;
    shaped.GetWindowRect(&rc);
    EXPECT_EQ(rc.Size(), CSize(4, 2));
    // GetWindowRgn copies into a region that must already exist, so an empty one is made first and
    // deleted below. The right and bottom edges are exclusive: the box (0, 0, 4, 1) is one row of
    // four pixels.
    HRGN hRgn = CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(GetWindowRgn(shaped.m_hWnd, hRgn), ERROR);
    CRect box;
    GetRgnBox(hRgn, &box);
    EXPECT_EQ(box, CRect(0, 0, 4, 1));
    DeleteObject(hRgn);
    host.DestroyWindow();
}

TEST(ODButton, IconAndTransparentBackground)
{
    CWnd parent;
    parent.CreateEx(0, AfxRegisterWndClass(0), "parent", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 100), nullptr, 0);
    // An ASSERT in the lambda leaves only the lambda, not the test. Without a border and with a
    // known background, the pixels checked for the icon button are either icon or that colour.
    auto makeButton = [&](CODButton& button, DWORD dwExStyle, int y) {
        ASSERT_TRUE(button.SubclassWindow(::CreateWindowExA(dwExStyle, "BUTTON", "", WS_CHILD | WS_VISIBLE, 10, y, 80,
                                                            30, parent.m_hWnd, (HMENU)(INT_PTR)(y + 1), nullptr,
                                                            nullptr)));
        button.SetDrawBorder(FALSE, FALSE);
        button.SetColor(ODBTN_COLOR_BK_OUT, RGB(0, 90, 0), FALSE);
    };
    // Calls DrawItem directly with a hand-filled structure, so a state such as ODS_DISABLED can be
    // drawn while the window itself stays enabled.
    auto draw = [](CODButton& button, CDibCanvas& canvas, UINT nState) {
        DRAWITEMSTRUCT dis = {ODT_BUTTON, 1, 0, ODA_DRAWENTIRE, nState, button.m_hWnd, canvas.dc.m_hDC, {0, 0, 80, 30}, 0};
        button.DrawItem(&dis);
    };
    // An icon set with BM_SETIMAGE: at the left margin, centred vertically; greyed when disabled.
    CODButton withIcon;
    makeButton(withIcon, 0, 0);
    BITMAPINFO bmi = {};
    bmi.bmiHeader = {sizeof(BITMAPINFOHEADER), 16, 16, 1, 32};
    void* pBits = nullptr;
    HBITMAP hColor = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &pBits, nullptr, 0);
    // A 32-bit DIB pixel is 0x00RRGGBB, the reverse of a COLORREF, so 0x0000FF here is RGB(0, 0,
    // 255).
    for (int i = 0; i < 256; ++i)
        static_cast<DWORD*>(pBits)[i] = 0x0000FF;  // blue
    HBITMAP hMask = CreateBitmap(16, 16, 1, 1, nullptr);
    HDC hdc = CreateCompatibleDC(nullptr);
    HGDIOBJ hOld = SelectObject(hdc, hMask);
    PatBlt(hdc, 0, 0, 16, 16, BLACKNESS);  // opaque everywhere
    SelectObject(hdc, hOld);
    DeleteDC(hdc);
    ICONINFO info = {TRUE, 0, 0, hMask, hColor};
    HICON hIcon = CreateIconIndirect(&info);
    withIcon.SetIcon(hIcon);
    EXPECT_EQ((HICON)withIcon.SendMessage(BM_GETIMAGE, IMAGE_ICON), hIcon);
    CDibCanvas normal(80, 30);
    draw(withIcon, normal, 0);
    // The 16-pixel icon starts at the margin of 3 and, centred in 30, covers rows 7 to 22. So (11,
    // 15) hits it, (23, 15) is past its last column 18, and row 4 is above it.
    EXPECT_EQ(normal.At(3 + 8, 15), RGB(0, 0, 255));
    EXPECT_EQ(normal.At(3 + 20, 15), RGB(0, 90, 0));  // right of the icon: the background
    EXPECT_EQ(normal.At(3 + 8, 4), RGB(0, 90, 0));    // above it
    CDibCanvas disabled(80, 30);
    draw(withIcon, disabled, ODS_DISABLED);
    EXPECT_NE(disabled.At(3 + 8, 15), RGB(0, 0, 255));

    // A transparent button shows its parent's background, not its own colour.
    CODButton clear;
    makeButton(clear, WS_EX_TRANSPARENT, 50);
    HDC hdcParent = ::GetDC(parent.m_hWnd);
    HBRUSH hRed = CreateSolidBrush(RGB(255, 0, 0));
    RECT rcAll = {0, 0, 200, 100};
    // The parent has no WS_CLIPCHILDREN, so the fill also covers the area of the child buttons,
    // and its class has no background brush that could paint over the red.
    FillRect(hdcParent, &rcAll, hRed);
    DeleteObject(hRed);
    ::ReleaseDC(parent.m_hWnd, hdcParent);
    CDibCanvas seeThrough(80, 30);
    draw(clear, seeThrough, 0);
    EXPECT_EQ(seeThrough.At(40, 15), RGB(255, 0, 0));
    // The window goes first, so the button is not left holding a destroyed icon.
    parent.DestroyWindow();
    DestroyIcon(hIcon);
    DeleteObject(hColor);
    DeleteObject(hMask);
}
