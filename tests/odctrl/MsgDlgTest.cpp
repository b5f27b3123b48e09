// The themed message box and wait dialog, built from dialog templates of a package theme: buttons
// by type and theme text, focus, count-down, layout, the wait dialog's progress and cancel.
#include <afxcmn.h>

#include <string>
#include <vector>

#include "ODCtrl.h"
#include "ODMsgDlg.h"
#include "ODWaitDlg.h"
#include "PackStore.h"
#include "QuonGTest.h"
#include "ThemeTestUtil.h"

namespace {

// Builds a dialog template: header, then items aligned to four bytes.
class CTemplateBuilder
{
public:
    // The item count starts at 0 and Item() raises it. The style has no DS_SETFONT, so no font
    // data may follow the three words. Header and words take 18 + 6 = 24 bytes.
    explicit CTemplateBuilder(DWORD dwStyle)
    {
        DLGTEMPLATE header = {dwStyle, 0, 0, 0, 0, 200, 100};
        Append(&header, sizeof(header));
        Word(0);  // menu
        Word(0);  // class
        Word(0);  // title
    }
    void Item(DWORD dwStyle, WORD nId, WORD nAtom, const wchar_t* pszClass, short cx, short cy)
    {
        // Windows expects each item on a four-byte boundary. An item with a class atom takes 18 +
        // 8 = 26 bytes, so the first one ends at 50 and the next starts at 52.
        Align();
        DLGITEMTEMPLATE item = {dwStyle | WS_CHILD | WS_VISIBLE, 0, 0, 0, cx, cy, nId};
        Append(&item, sizeof(item));
        // A class is either a zero-terminated UTF-16 name or 0xFFFF followed by a predefined atom.
        if (pszClass) {
            for (const wchar_t* p = pszClass; *p; ++p)
                Word((WORD)*p);
            Word(0);
        } else {
            Word(0xFFFF);
            Word(nAtom);
        }
        Word(0);  // title
        Word(0);  // creation data
        // The header is already in the buffer, so its count is raised in place. The pointer is
        // taken anew each time because appending may have moved the bytes.
        ++((DLGTEMPLATE*)m_bytes.data())->cdit;
    }
    const std::string& Bytes() const { return m_bytes; }

private:
    void Append(const void* p, size_t n) { m_bytes.append((const char*)p, n); }
    void Word(WORD w) { Append(&w, 2); }
    void Align()
    {
        while (m_bytes.size() % 4)
            m_bytes.push_back(0);
    }
    std::string m_bytes;
};

// Predefined window class atoms for dialog templates.
const WORD kStatic = 0x0082;
const WORD kButton = 0x0080;

// Builds a package with both templates and a theme, and starts the library from it. One must be
// alive while a test opens a dialog; the destructor puts the shared library state back.
struct CThemedDialogs
{
    CBoxRecorder app;
    CThemedDialogs(const std::string& extraIni = "")
    {
        InitCommonControls();
        std::string folder = quontest::ScratchFolder("MsgDlgTheme");
        std::string pack = folder + "\\theme.pak";
        // A pack left by an earlier test is removed, so that the store starts empty.
        DeleteFileA(pack.c_str());
        DeleteFileA((pack + ".bak").c_str());
        CTemplateBuilder msg(WS_POPUP | WS_CAPTION | WS_SYSMENU);
        msg.Item(SS_LEFT, 100, kStatic, nullptr, 20, 20);
        msg.Item(SS_LEFT, 101, kStatic, nullptr, 40, 10);
        // The ids number the button places, not the answers: the box fills them in this order and
        // maps them to its own result.
        for (WORD nId : {1, 2, 6, 7})
            msg.Item(BS_PUSHBUTTON | WS_TABSTOP, nId, kButton, nullptr, 40, 14);
        CTemplateBuilder wait(WS_POPUP | WS_CAPTION);
        wait.Item(SS_LEFT, 100, kStatic, nullptr, 20, 20);
        wait.Item(SS_LEFT, 101, kStatic, nullptr, 40, 10);
        // The progress bar has no predefined atom, so it goes in by class name; InitCommonControls
        // above registers that class.
        wait.Item(0, 102, 0, L"msctls_progress32", 80, 10);
        wait.Item(BS_PUSHBUTTON | WS_TABSTOP, 2, kButton, nullptr, 40, 14);
        // Lookup goes in two steps: DialogID=5 leads to Dialog5, which names the package entry
        // msg.bin. extraIni comes last, so it must open with its own section line.
        std::string ini = "[Resource]\r\nDialog5=msg.bin\r\nDialog6=wait.bin\r\n"
                          "[ODMsgDlg]\r\nDialogID=5\r\nImageID=100\r\nTextID=101\r\n"
                          "[ODWaitDlg]\r\nDialogID=6\r\nImageID=100\r\nTextID=101\r\nProgressID=102\r\nBtnID=2\r\n" +
                          extraIni;
        CPackStore store;
        EXPECT_TRUE(store.Open(pack.c_str(), TRUE));
        EXPECT_TRUE(store.WriteEntry("QVTheme.ini", ini.data(), (int)ini.size(), FALSE, nullptr, 0, FALSE));
        EXPECT_TRUE(store.WriteEntry("msg.bin", msg.Bytes().data(), (int)msg.Bytes().size(), FALSE, nullptr, 0, FALSE));
        EXPECT_TRUE(store.WriteEntry("wait.bin", wait.Bytes().data(), (int)wait.Bytes().size(), FALSE, nullptr, 0, FALSE));
        store.Close();
        // The library is shut down first so that it reads the new package; the store is closed by
        // then because the library opens the same file.
        ODCtrlUninitialize();
        EXPECT_EQ(ODCtrlInitialize(pack.c_str(), 0), 1);
    }
    ~CThemedDialogs()
    {
        // Back to the built-in values for the other tests of the process.
        std::string folder = quontest::ScratchFolder("MsgDlgTheme");
        std::string ini = folder + "\\reset.ini";
        WriteText(ini, "[Resource]\r\nResFile=" + TestResLibrary() +
                           "\r\n[ODMsgDlg]\r\nDialogID=0\r\n[ODWaitDlg]\r\nDialogID=0\r\n");
        ODCtrlUninitialize();
        // Loads a theme with both dialog ids at 0 and unloads it, so ids 5 and 6 do not outlive
        // the package. The test without a template depends on this.
        ODCtrlInitialize(ini.c_str(), 1);
        ODCtrlUninitialize();
    }
};

// What the running message box showed, read by a timer inside its modal loop.
struct CBoxView
{
    std::string title;
    std::vector<std::string> buttons;
    int nFocusId = 0;
    int nPressId = 0;  // pressed once seen; 0 leaves the box running
    BOOL bSeen = FALSE;
};
// A timer callback gets no pointer of its own, so the view reaches ReadBox through this variable.
// It is set only while RunBox is running.
CBoxView* s_pView = nullptr;

// Stops at the first visible window of the standard dialog class; a dialog that is still hidden is
// passed over.
BOOL CALLBACK FindBox(HWND hWnd, LPARAM lParam)
{
    char szClass[16] = "";
    GetClassNameA(hWnd, szClass, sizeof(szClass));
    if (lstrcmpA(szClass, "#32770") == 0 && IsWindowVisible(hWnd)) {
        *(HWND*)lParam = hWnd;
        return FALSE;
    }
    return TRUE;
}

// Fires every 50 ms inside the box's modal loop. Ticks before the box is visible do nothing, and
// bSeen stops later ticks from reading or pressing again.
void CALLBACK ReadBox(HWND, UINT, UINT_PTR nTimer, DWORD)
{
    HWND hBox = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindBox, (LPARAM)&hBox);
    if (!hBox || s_pView->bSeen)
        return;
    s_pView->bSeen = TRUE;
    char szText[128] = "";
    GetWindowTextA(hBox, szText, sizeof(szText));
    s_pView->title = szText;
    // Hidden buttons are left out, so the list holds just the texts a user would see, in the order
    // of their places.
    for (int nId : {1, 2, 6, 7}) {
        HWND hButton = GetDlgItem(hBox, nId);
        if (hButton && IsWindowVisible(hButton)) {
            GetWindowTextA(hButton, szText, sizeof(szText));
            s_pView->buttons.push_back(szText);
        }
    }
    s_pView->nFocusId = GetFocus() ? GetDlgCtrlID(GetFocus()) : 0;
    // Posted, so the callback returns before the box starts to close. A zero high word in wParam
    // means a button click.
    if (s_pView->nPressId)
        PostMessageA(hBox, WM_COMMAND, (WPARAM)s_pView->nPressId, 0);
}

// Blocks until the box closes, so the caller must set nPressId or a count-down; otherwise the box
// waits for a user.
int RunBox(CBoxView& view, const char* text, UINT nType, int nSeconds = 0)
{
    s_pView = &view;
    // Without a window, SetTimer picks the id itself, and KillTimer needs that returned id.
    UINT_PTR nTimer = SetTimer(nullptr, 0, 50, ReadBox);
    int nResult = ODMessageBox(text, "Caption", nType, nSeconds, FALSE, nullptr);
    KillTimer(nullptr, nTimer);
    s_pView = nullptr;
    return nResult;
}

}  // namespace

TEST(ODMsgDlg, ButtonsByTypeFocusAndResult)
{
    CThemedDialogs theme;
    CBoxView view;
    view.nPressId = 2;  // the second button's control id
    // Pressing id 2 gives IDNO because No stands second in a Yes/No box, while the control id 2 by
    // itself would be IDCANCEL.
    EXPECT_EQ(RunBox(view, "question?", MB_YESNO | MB_DEFBUTTON2), IDNO);
    ASSERT_TRUE(view.bSeen);
    EXPECT_EQ(view.buttons, (std::vector<std::string>{"是", "否"}));
    EXPECT_EQ(view.nFocusId, 2);  // the second button
    EXPECT_EQ(view.title, "Caption");

    CBoxView ok;
    ok.nPressId = 1;
    EXPECT_EQ(RunBox(ok, "note", MB_OK), IDOK);
    EXPECT_EQ(ok.buttons, (std::vector<std::string>{"确定"}));
}

TEST(ODMsgDlg, ThemeTextsReplaceTheButtons)
{
    // The spaces around the commas show that each text is trimmed. The section appears a second
    // time here, and its keys must still be found.
    CThemedDialogs theme("[ODMsgDlg]\r\nMB_YESNOCANCEL= Sure , Never,Later \r\nMB_ABORTRETRYIGNORE=Stop,Again\r\n");
    CBoxView three;
    three.nPressId = 6;  // the third button, id 6
    EXPECT_EQ(RunBox(three, "t", MB_YESNOCANCEL), IDCANCEL);
    EXPECT_EQ(three.buttons, (std::vector<std::string>{"Sure", "Never", "Later"}));

    CBoxView two;
    two.nPressId = 2;
    // Two texts for a three-button type leave two buttons, and the second still answers with the
    // type's second result, IDRETRY.
    EXPECT_EQ(RunBox(two, "t", MB_ABORTRETRYIGNORE), IDRETRY);
    EXPECT_EQ(two.buttons, (std::vector<std::string>{"Stop", "Again"}));
}

TEST(ODMsgDlg, CountDownClosesWithMinusOne)
{
    CThemedDialogs theme;
    CBoxView view;
    // nPressId stays 0, so only the count-down can end the box. The timer reads the title within
    // the first second, while it still starts with the seconds left.
    EXPECT_EQ(RunBox(view, "soon", MB_OK, 1), -1);
    EXPECT_EQ(view.title, "1 Caption");
}

TEST(ODMsgDlg, WithoutATemplateTheBoxSaysSo)
{
    CBoxRecorder app;
    ODCtrlUninitialize();
    CODMsgDlg dialog("x", "y", MB_OK, 0, FALSE, nullptr);
    EXPECT_EQ(dialog.DoModal(), -1);
    ASSERT_EQ(app.m_boxes.size(), 1u);
    EXPECT_EQ(app.m_boxes[0], "对话框资源错误");
}

TEST(ODWaitDlg, ShowsProgressAndCancels)
{
    CThemedDialogs theme;
    CWnd parent;
    parent.CreateEx(0, AfxRegisterWndClass(0), "parent", WS_POPUP | WS_VISIBLE, CRect(0, 0, 100, 100), nullptr, 0);
    {
        // The inner block destroys the wait dialog before its parent window goes.
        CODWaitDlg wait;
        ASSERT_TRUE(wait.Create(&parent, TRUE, "Please wait"));
        wait.Show("working", "", 0);
        EXPECT_TRUE(wait.IsWindowVisible());
        EXPECT_FALSE(wait.GetProgress().IsWindowVisible());
        EXPECT_FALSE(wait.GetButton().IsWindowVisible());

        // A last argument of 10 instead of 0 brings up the progress bar, and it moves while the
        // loop below dispatches messages.
        wait.Show("working", "Stop", 10);
        EXPECT_TRUE(wait.GetProgress().IsWindowVisible());
        EXPECT_TRUE(wait.GetButton().IsWindowVisible());
        CString strButton;
        wait.GetButton().GetWindowText(strButton);
        EXPECT_EQ(strButton, "Stop");
        DWORD dwEnd = GetTickCount() + 150;
        while ((int)(dwEnd - GetTickCount()) > 0) {
            MSG msg;
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageA(&msg);
            Sleep(5);
        }
        EXPECT_GT(wait.GetProgress().GetPos(), 0);

        wait.SendMessage(WM_COMMAND, 2, 0);
        EXPECT_TRUE(wait.IsCancelled());
        EXPECT_FALSE(wait.IsWindowVisible());
        MSG msg;
        int nCancels = 0;
        // The parent is told by a posted message, so it is still in the queue. The filter picks
        // out this window and message, and exactly one may be there.
        while (PeekMessageA(&msg, parent.m_hWnd, WM_ODWAIT_CANCEL, WM_ODWAIT_CANCEL, PM_REMOVE))
            ++nCancels;
        EXPECT_EQ(nCancels, 1);
        EXPECT_EQ(wait.SetMode(2), 0);
    }
    parent.DestroyWindow();
}
