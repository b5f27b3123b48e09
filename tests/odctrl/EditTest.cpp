// The self-drawn edit control: double-byte characters, password and number controls, selection by
// keys and mouse, the clipboard, change notices, replacing a dialog item and painting.
#include <vector>

#include "DibCanvas.h"
#include "ODEdit.h"
#include "QuonGTest.h"

namespace {

// Stands in as the parent or dialog of the control and records the parameters of WM_COMMAND in
// order of arrival, then lets CWnd handle the message as usual.
class CEditParent : public CWnd
{
public:
    std::vector<std::pair<WPARAM, LPARAM>> m_commands;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_COMMAND)
            m_commands.push_back({wParam, lParam});
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// Empties the thread's message queue. The change notices are counted after this call, so posted
// ones have arrived by then.
void Pump()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

// Holds a modifier key down for the key strokes of its scope.
struct CHeldKey
{
    BYTE nKey;
    // A sent WM_KEYDOWN does not change the keyboard state, so the modifier goes in through the
    // system's input, where the control can see it as held.
    explicit CHeldKey(BYTE key) : nKey(key) { keybd_event(nKey, 0, 0, 0); }
    // The destructor lets go of the key even if a failed ASSERT leaves the scope early; otherwise
    // it would stay down for later tests.
    ~CHeldKey() { keybd_event(nKey, 0, KEYEVENTF_KEYUP, 0); }
};

// A visible parent with one edit control of 200 x 24 at (10, 10), command id 42. The extra style
// bits choose a password or number control.
struct CEditFixture
{
    CEditParent parent;
    CODEdit edit;
    explicit CEditFixture(DWORD dwStyle = 0)
    {
        parent.CreateEx(0, AfxRegisterWndClass(0), "parent", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 100), nullptr, 0);
        edit.Create(nullptr, "", dwStyle, CRect(10, 10, 210, 34), &parent, 42);
    }
    // Destroying the parent destroys the edit's window with it, while both C++ objects still
    // exist.
    ~CEditFixture() { parent.DestroyWindow(); }
    void Type(const char* text)
    {
        // The cast to BYTE matters where char is signed: 0xD6 would otherwise reach the control
        // sign-extended. A double-byte character goes in as two WM_CHAR messages.
        for (const char* p = text; *p; ++p)
            edit.SendMessage(WM_CHAR, (BYTE)*p, 0);
    }
    // Sent straight to the window, past TranslateMessage, so no WM_CHAR follows the key.
    void Key(UINT nKey) { edit.SendMessage(WM_KEYDOWN, nKey, 0); }
    std::string ClipboardText()
    {
        std::string out;
        if (!OpenClipboard(nullptr))
            return out;
        HANDLE h = GetClipboardData(CF_TEXT);
        if (h) {
            // The text is copied while the block is locked. The handle belongs to the clipboard
            // and is not freed here.
            out = (const char*)GlobalLock(h);
            GlobalUnlock(h);
        }
        CloseClipboard();
        return out;
    }
    void SetClipboard(const char* text)
    {
        ASSERT_TRUE(OpenClipboard(nullptr));
        EmptyClipboard();
        HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, strlen(text) + 1);
        strcpy((char*)GlobalLock(h), text);
        GlobalUnlock(h);
        // After this call the system owns the memory, so there is no GlobalFree.
        SetClipboardData(CF_TEXT, h);
        CloseClipboard();
    }
};

}  // namespace

TEST(ODEdit, DoubleByteCharactersStayWhole)
{
    CEditFixture f;
    EXPECT_EQ((INT_PTR)GetPropA(f.edit.m_hWnd, "ODEdit"), 4097);
    EXPECT_FALSE(f.edit.GetStyle() & WS_BORDER);
    f.Type("a\xD6\xD0");  // "a" and one GBK character
    EXPECT_EQ(f.edit.GetText(), "a\xD6\xD0");
    // The caret counts bytes: one for "a" and two for the double-byte character. The arrow keys,
    // Backspace and Delete below treat those two bytes as one unit.
    EXPECT_EQ(f.edit.GetCaret(), 3);
    f.Key(VK_LEFT);
    EXPECT_EQ(f.edit.GetCaret(), 1);
    f.Key(VK_RIGHT);
    EXPECT_EQ(f.edit.GetCaret(), 3);
    f.Key(VK_BACK);
    EXPECT_EQ(f.edit.GetText(), "a");
    f.Type("\xD6\xD0");
    f.Key(VK_HOME);
    f.Key(VK_RIGHT);
    f.Key(VK_DELETE);
    EXPECT_EQ(f.edit.GetText(), "a");

    // A carriage return and line feed inside a set text are dropped; the caret goes to the end.
    f.edit.SetWindowText("x\r\ny");
    EXPECT_EQ(f.edit.GetText(), "xy");
    EXPECT_EQ(f.edit.GetCaret(), 2);
    char szBuffer[8];
    // WM_GETTEXT returns the characters copied, without the closing zero.
    EXPECT_EQ(f.edit.SendMessage(WM_GETTEXT, sizeof(szBuffer), (LPARAM)szBuffer), 2);
    EXPECT_STREQ(szBuffer, "xy");
    EXPECT_EQ(f.edit.SendMessage(WM_GETTEXTLENGTH), 2);
}

TEST(ODEdit, PasswordAndNumberControls)
{
    CEditFixture pwd(ES_PASSWORD);
    pwd.Type("secret");
    EXPECT_EQ(pwd.edit.GetText(), "secret");
    // Messages get nothing out of a password control and cannot set its text, while GetText, a
    // call on the object, still returns it.
    EXPECT_EQ(pwd.edit.SendMessage(WM_GETTEXTLENGTH), 0);
    EXPECT_EQ(pwd.edit.SendMessage(WM_SETTEXT, 0, (LPARAM)"other"), 0);
    EXPECT_EQ(pwd.edit.GetText(), "secret");
    // The known text makes a copy that went through visible: it would replace "before".
    pwd.SetClipboard("before");
    pwd.edit.SelectAll();
    pwd.edit.Copy();
    pwd.edit.Cut();
    EXPECT_EQ(pwd.ClipboardText(), "before");
    EXPECT_EQ(pwd.edit.GetText(), "secret");

    CEditFixture number(ES_NUMBER);
    number.Type("1a-2b-");
    // A number control drops letters but takes a minus sign at any place, not just in front.
    EXPECT_EQ(number.edit.GetText(), "1-2-");
}

TEST(ODEdit, SelectionByKeysAndSetSel)
{
    CEditFixture f;
    f.edit.SetWindowText("abcdef");
    // Both ends are inclusive: 2 to 4 are three characters, and the caret stands behind the last
    // one, at 5.
    f.edit.SetSel(2, 4);
    CString strSel;
    EXPECT_EQ(f.edit.GetSelText(strSel), 3);
    EXPECT_EQ(strSel, "cde");
    EXPECT_EQ(f.edit.GetCaret(), 5);
    // A start of -1 clears the selection.
    f.edit.SetSel(-1, 0);
    EXPECT_EQ(f.edit.GetSelLength(), 0);

    f.Key(VK_HOME);
    f.Key(VK_RIGHT);
    f.Key(VK_RIGHT);
    {
        // The caret is at 2 and stays the fixed end while Shift is held. End selects "cdef"; Home
        // then swings the selection over to "ab", in front of it.
        CHeldKey shift(VK_SHIFT);
        f.Key(VK_END);
        f.edit.GetSelText(strSel);
        EXPECT_EQ(strSel, "cdef");
        f.Key(VK_HOME);
    }
    int nStart, nEnd;
    f.edit.GetSel(nStart, nEnd);
    // A selection made towards the left has a negative length, but GetSel still returns its ends
    // in rising order: 0 and 1 for "ab".
    EXPECT_LT(f.edit.GetSelLength(), 0);
    EXPECT_EQ(nStart, 0);
    EXPECT_EQ(nEnd, 1);
    EXPECT_LE(nStart, nEnd);
    // Typing replaces the selection.
    f.Type("Z");
    EXPECT_EQ(f.edit.GetText(), "Zcdef");
}

TEST(ODEdit, ClipboardAndReadOnly)
{
    CEditFixture f;
    f.edit.SetWindowText("hello");
    f.edit.SetSel(0, 1);
    {
        CHeldKey ctrl(VK_CONTROL);
        f.Key('C');
    }
    EXPECT_EQ(f.ClipboardText(), "he");
    f.SetClipboard("XY");
    f.edit.SetSel(-1, 0);
    // With the selection cleared and the caret at the end, the paste adds to the text instead of
    // replacing "he".
    f.Key(VK_END);
    {
        CHeldKey ctrl(VK_CONTROL);
        f.Key('V');
    }
    EXPECT_EQ(f.edit.GetText(), "helloXY");

    f.edit.SetReadOnly(TRUE);
    f.SetClipboard("none");
    f.edit.SetSel(0, 1);
    {
        CHeldKey ctrl(VK_CONTROL);
        // In a read-only control Ctrl+Insert copies nothing, but Ctrl+C still does. Pasting and
        // typing leave the text alone.
        f.Key(VK_INSERT);
        EXPECT_EQ(f.ClipboardText(), "none");
        f.Key('C');
        EXPECT_EQ(f.ClipboardText(), "he");
        f.Key('V');
    }
    f.Type("q");
    EXPECT_EQ(f.edit.GetText(), "helloXY");
}

TEST(ODEdit, ChangesAreNotifiedToTheParent)
{
    CEditFixture f;
    f.Type("ab");
    f.Key(VK_BACK);
    f.Key(VK_LEFT);  // no change
    Pump();
    // One notice each for "a", "b" and the Backspace. The ASSERT also guards the index below.
    ASSERT_EQ(f.parent.m_commands.size(), 3u);
    // The layout of a standard edit notice: the control id in the low word, EN_CHANGE in the high
    // word, and the window handle in lParam.
    EXPECT_EQ(f.parent.m_commands[0].first, (WPARAM)(42 | (EN_CHANGE << 16)));
    EXPECT_EQ(f.parent.m_commands[0].second, (LPARAM)f.edit.m_hWnd);
    f.edit.SetNotify(FALSE);
    f.Type("c");
    Pump();
    EXPECT_EQ(f.parent.m_commands.size(), 3u);
}

TEST(ODEdit, MouseDragSelectsAndFocusLossEndsIt)
{
    CEditFixture f;
    f.edit.SetWindowText("abcdefgh");
    // x = 3 falls at the very start of the text, so the drag begins with the caret at 0.
    f.edit.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 10));
    EXPECT_TRUE(f.edit.IsDragging());
    EXPECT_EQ(GetCapture(), f.edit.m_hWnd);
    EXPECT_EQ(f.edit.GetCaret(), 0);
    // x = 190 lies behind the eight letters, so the selection runs to the end of the text.
    f.edit.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(190, 10));
    EXPECT_EQ(f.edit.GetSelLength(), 8);
    // Losing the focus in mid-drag must also give back the mouse capture, or later mouse messages
    // would still go to the control.
    f.parent.SetFocus();
    EXPECT_FALSE(f.edit.IsDragging());
    EXPECT_NE(GetCapture(), f.edit.m_hWnd);
}

TEST(ODEdit, ReplacesADialogItem)
{
    CEditParent dialog;
    dialog.CreateEx(0, AfxRegisterWndClass(0), "dialog", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 100), nullptr, 0);
    // The standard edit to be replaced. The new control has to take over its id 7 and its place:
    // (5, 6) with 100 x 20 gives (5, 6, 105, 26).
    HWND hOld = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 5, 6, 100, 20, dialog.m_hWnd, (HMENU)7, nullptr, nullptr);
    CODEdit edit;
    ASSERT_TRUE(edit.ReplaceDlgItem(hOld));
    EXPECT_FALSE(IsWindow(hOld));
    EXPECT_EQ(::GetDlgItem(dialog.m_hWnd, 7), edit.m_hWnd);
    CRect rc;
    edit.GetWindowRect(&rc);
    dialog.ScreenToClient(&rc);
    EXPECT_EQ(rc, CRect(5, 6, 105, 26));
    // The first call destroyed the old window, so its handle no longer names one and the second
    // call is refused.
    EXPECT_FALSE(edit.ReplaceDlgItem(hOld));
    dialog.DestroyWindow();
}

TEST(ODEdit, PaintsTheSelection)
{
    CEditFixture f;
    f.edit.SetColor(ODEDIT_BKGND, RGB(255, 255, 255));
    f.edit.SetColor(ODEDIT_SEL_BKGND, RGB(0, 0, 128));
    f.edit.SetWindowText("MMMMMMMM");
    f.edit.SetSel(0, -1);
    CDibCanvas canvas(200, 24);
    f.edit.DrawControl(&canvas.dc);
    int nSelected = 0;
    for (int x = 0; x < 200; ++x)
        nSelected += canvas.At(x, 12) == RGB(0, 0, 128);
    // The letters cover part of the selection's background, so only a lower limit is checked.
    // Column 195 lies behind the text and keeps the normal background.
    EXPECT_GT(nSelected, 10);
    EXPECT_EQ(canvas.At(195, 12), RGB(255, 255, 255));
}

TEST(ODEdit, PasswordShowsOneCharacterPerByteAndMenuCommands)
{
    CEditFixture pwd(ES_PASSWORD);
    pwd.Type("a\xD6\xD0");  // three bytes
    // The reference picture: three typed asterisks, which the three password bytes must match
    // pixel by pixel. Home puts the caret of both controls at 0 so that they are drawn alike.
    CEditFixture plain;
    plain.edit.SetWindowText("***");
    plain.edit.SendMessage(WM_KEYDOWN, VK_HOME, 0);
    pwd.edit.SendMessage(WM_KEYDOWN, VK_HOME, 0);
    CDibCanvas a(200, 24), b(200, 24);
    pwd.edit.DrawControl(&a.dc);
    plain.edit.DrawControl(&b.dc);
    int nDifferent = 0, nInk = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 200; ++x) {
            nDifferent += a.At(x, y) != b.At(x, y);
            // Pixel (100, 12) lies to the right of the three characters and serves as the
            // background. Counting what differs from it shows that the two pictures are not just
            // equally blank.
            nInk += a.At(x, y) != a.At(100, 12);
        }
    EXPECT_EQ(nDifferent, 0);
    EXPECT_GT(nInk, 0);

    // The context menu's commands.
    plain.edit.SendMessage(WM_COMMAND, ODEDIT_CMD_SELALL, 0);
    EXPECT_EQ(plain.edit.GetSelLength(), 3);
    plain.edit.SendMessage(WM_COMMAND, ODEDIT_CMD_CLEAR, 0);
    EXPECT_EQ(plain.edit.GetText(), "");
    EXPECT_EQ(GetFocus(), plain.edit.m_hWnd);
}
