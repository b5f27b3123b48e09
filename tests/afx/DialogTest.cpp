// Dialogs from templates driven by posted messages, data exchange, owner-drawn controls and the
// standard and common controls.
#include <afxcmn.h>
#include <afxdlgs.h>

#include <string>
#include <vector>

#include "QuonGTest.h"
#include "AfxWndTestRes.h"

namespace {

// Drives dialogs and controls through real windows. A dialog test sets member values, queues input
// with Post and calls DoModal; OnInitDialog moves the members into the controls, records what they
// show and posts the queue, which the modal loop then works through. The custom message defined
// here reaches OnStep, which edits the controls or ends the dialog, and the test then compares the
// result and the members. The control tests skip the dialog: they create a parent window, put
// controls in it and read back what was set.
const UINT WM_TEST_STEP = WM_APP + 20;

// An owner-draw button gets no default painting. The draw request goes to the parent and is passed
// back to DrawItem, where the count proves that it arrived.
class CCountingButton : public CButton
{
public:
    int m_nDrawn = 0;
    void DrawItem(LPDRAWITEMSTRUCT lpDIS) override
    {
        m_nDrawn++;
        // FromHandle may return a temporary wrapper for the DC, so the pointer must not be kept
        // after this call.
        CDC* pDC = CDC::FromHandle(lpDIS->hDC);
        pDC->FillSolidRect(&lpDIS->rcItem, RGB(0, 0, 255));
    }
};

// The dialog under test: its script of posted input runs once the modal loop is going.
class CTestDialog : public CDialog
{
public:
    CTestDialog() : CDialog(IDD_AFX_TEST) {}

    CString m_strName;
    int m_nNumber = 0;
    int m_nCheck = 0;
    // Index of the checked button within its group, counted from 0; -1 means that none is checked.
    int m_nRadio = -1;
    CCountingButton m_drawn;

    std::vector<std::string> m_shownTexts;  // what the controls held after OnInitDialog
    std::vector<MSG> m_script;              // posted after initialisation, in order
    // Stays -1 unless step 3 runs, which tells a step that never came from a button that was never
    // drawn.
    int m_nDrawnSeen = -1;

    // Runs in both directions: from members to controls during CDialog::OnInitDialog, and from
    // controls to members when OK is handled. The direction is held in pDX, so one list of calls
    // serves both.
    void DoDataExchange(CDataExchange* pDX) override
    {
        // Attaches m_drawn to the button that the template created; without this the draw request
        // would not reach CCountingButton.
        DDX_Control(pDX, IDC_DRAWN, m_drawn);
        DDX_Text(pDX, IDC_NAME, m_strName);
        // A DDV check has to follow the DDX call of the same control directly, because a failure
        // returns the focus to the control exchanged last.
        DDV_MaxChars(pDX, m_strName, 10);
        DDX_Text(pDX, IDC_NUMBER, m_nNumber);
        DDX_Check(pDX, IDC_CHECK, m_nCheck);
        // Takes the first button of the group; the value is an index, so 2 stands for IDC_RADIO_C
        // here.
        DDX_Radio(pDX, IDC_RADIO_A, m_nRadio);
    }

    BOOL OnInitDialog() override
    {
        // Has to come first: it does the exchange that fills the controls and attaches m_drawn,
        // and the texts recorded below depend on it.
        CDialog::OnInitDialog();
        CString str;
        GetDlgItemText(IDC_NAME, str);
        m_shownTexts.push_back((LPCSTR)str);
        GetDlgItemText(IDC_NUMBER, str);
        m_shownTexts.push_back((LPCSTR)str);
        m_shownTexts.push_back(IsDlgButtonChecked(IDC_CHECK) ? "checked" : "unchecked");
        m_shownTexts.push_back(IsDlgButtonChecked(IDC_RADIO_C) ? "C" : "not C");
        // Posting leaves the messages in the queue until the modal loop runs. The target is found
        // here because the controls do not exist yet when Post is called: an lParam of -1 picks
        // the dialog, otherwise the control ID is taken from msg.time. The -1 is a marker and is
        // sent as 0.
        for (const MSG& msg : m_script)
            ::PostMessageA(msg.hwnd ? msg.hwnd : (msg.lParam == -1 ? m_hWnd : ::GetDlgItem(m_hWnd, (int)msg.time)),
                           msg.message, msg.wParam, msg.lParam == -1 ? 0 : msg.lParam);
        // TRUE lets the system give the focus to the default control.
        return TRUE;
    }

    // Adds a posted message to the script: to the control nIDC (0: the dialog).
    void Post(int nIDC, UINT message, WPARAM wParam = 0)
    {
        MSG msg = {};
        msg.message = message;
        msg.wParam = wParam;
        // The time field is borrowed to carry the control ID until OnInitDialog can turn it into a
        // window.
        msg.time = (DWORD)nIDC;
        msg.lParam = nIDC == 0 ? -1 : 0;
        m_script.push_back(msg);
    }

protected:
    // Ends the dialog without a data exchange, so the members keep their values and DoModal
    // returns 77.
    void OnApply() { EndDialog(77); }
    // Runs inside the modal loop, with wParam choosing the step: 1 enters valid values, 2 enters a
    // bad number, 3 checks drawing and closes.
    LRESULT OnStep(WPARAM wParam, LPARAM)
    {
        if (wParam == 1) {
            SetDlgItemText(IDC_NAME, "新名字");
            // The blanks are deliberate input: the exchange must skip them and store 7.
            SetDlgItemText(IDC_NUMBER, " 7 ");
            CheckDlgButton(IDC_CHECK, BST_UNCHECKED);
            // Checks A and clears the rest of the range up to C, so the saved index goes from 2 to
            // 0.
            CheckRadioButton(IDC_RADIO_A, IDC_RADIO_C, IDC_RADIO_A);
        } else if (wParam == 2) {
            SetDlgItemText(IDC_NUMBER, "abc");
        } else if (wParam == 3) {
            m_drawn.Invalidate();
            // Forces the paint at once; otherwise the count would be read before the invalidated
            // button had been drawn.
            m_drawn.UpdateWindow();
            m_nDrawnSeen = m_drawn.m_nDrawn;
            EndDialog(IDOK);
        }
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTestDialog, CDialog)
    ON_BN_CLICKED(IDC_APPLY, OnApply)
    ON_MESSAGE(WM_TEST_STEP, OnStep)
END_MESSAGE_MAP()

// Message boxes of AfxMessageBox are recorded, not shown.
class CMessageRecorder : public CWinApp
{
public:
    // Constructing a CWinApp makes it the current application, which is how AfxMessageBox finds
    // the override below.
    CMessageRecorder() : CWinApp("QuonDialogTest") {}
    std::vector<std::string> m_messages;
    // Answers as if OK had been pressed, so the caller carries on without waiting for a user.
    int DoMessageBox(LPCSTR lpszPrompt, UINT, UINT) override
    {
        m_messages.push_back(lpszPrompt);
        return IDOK;
    }
};

// These values differ from those entered by step 1, so a saved dialog and a cancelled one can be
// told apart.
void FillInitialValues(CTestDialog& dlg)
{
    dlg.m_strName = "玩家";
    dlg.m_nNumber = 42;
    dlg.m_nCheck = 1;
    dlg.m_nRadio = 2;
}

}  // namespace

TEST(CDialogTest, EnterSavesTheControlsAndReturnsOk)
{
    CTestDialog dlg;
    FillInitialValues(dlg);
    dlg.Post(0, WM_TEST_STEP, 1);
    // The key goes to the edit control, as if typed there, and the dialog's key handling turns it
    // into OK. It must be queued after step 1 so that the new values are in the controls when they
    // are saved.
    dlg.Post(IDC_NAME, WM_KEYDOWN, VK_RETURN);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_shownTexts, (std::vector<std::string>{"玩家", "42", "checked", "C"}));
    EXPECT_STREQ(dlg.m_strName, "新名字");
    EXPECT_EQ(dlg.m_nNumber, 7);
    EXPECT_EQ(dlg.m_nCheck, 0);
    EXPECT_EQ(dlg.m_nRadio, 0);
    EXPECT_EQ(dlg.m_hWnd, nullptr);
    EXPECT_EQ(dlg.m_drawn.m_hWnd, nullptr);  // destroyed with the dialog
}

TEST(CDialogTest, EscapeCancelsWithoutSaving)
{
    CTestDialog dlg;
    FillInitialValues(dlg);
    dlg.Post(0, WM_TEST_STEP, 1);
    // Cancel does no exchange, so the edits of step 1 are lost with the window.
    dlg.Post(IDC_NAME, WM_KEYDOWN, VK_ESCAPE);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_STREQ(dlg.m_strName, "玩家");
    EXPECT_EQ(dlg.m_nNumber, 42);
}

TEST(CDialogTest, ButtonClickEndsWithItsResult)
{
    CTestDialog dlg;
    // BM_CLICK makes the button notify the dialog, and the message map leads that to OnApply.
    dlg.Post(IDC_APPLY, BM_CLICK);
    EXPECT_EQ(dlg.DoModal(), 77);
}

TEST(CDialogTest, InvalidInputKeepsTheDialogOpen)
{
    // Must exist before DoModal, so that the failed number exchange reports to it and not to a
    // real message box.
    CMessageRecorder app;
    CTestDialog dlg;
    FillInitialValues(dlg);
    dlg.Post(0, WM_TEST_STEP, 2);
    dlg.Post(IDC_NAME, WM_KEYDOWN, VK_RETURN);  // refused: not a number
    dlg.Post(IDC_NAME, WM_KEYDOWN, VK_ESCAPE);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // Exactly one message: Enter validates and complains once, and Escape closes without
    // validating.
    ASSERT_EQ(app.m_messages.size(), 1u);
    EXPECT_NE(app.m_messages[0].find("integer"), std::string::npos);
    EXPECT_EQ(dlg.m_nNumber, 42);
}

TEST(CDialogTest, OwnerDrawButtonPaintsItself)
{
    CTestDialog dlg;
    dlg.Post(0, WM_TEST_STEP, 3);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // The window may have been painted before step 3 as well, so the count has a lower bound but
    // no exact value.
    EXPECT_GE(dlg.m_nDrawnSeen, 1);
}

TEST(CDialogTest, ModelessFromResourceAndFromAnIndirectTemplate)
{
    CDialog modeless;
    // Create returns at once and runs no modal loop, so the window lives until DestroyWindow.
    ASSERT_TRUE(modeless.Create(IDD_AFX_TEST));
    EXPECT_TRUE(::IsWindow(modeless.m_hWnd));
    CString strCaption;
    modeless.GetWindowText(strCaption);
    EXPECT_STREQ(strCaption, "测试对话框");
    EXPECT_NE(modeless.GetDlgItem(IDC_NAME), nullptr);
    modeless.DestroyWindow();
    EXPECT_EQ(modeless.m_hWnd, nullptr);

    HRSRC hRes = FindResourceA(nullptr, MAKEINTRESOURCEA(IDD_AFX_TEST), (LPCSTR)RT_DIALOG);
    ASSERT_NE(hRes, nullptr);
    // The template is memory of the loaded module, so nothing is freed here.
    auto* pTemplate = (LPCDLGTEMPLATEA)LockResource(LoadResource(nullptr, hRes));
    CDialog indirect;
    ASSERT_TRUE(indirect.CreateIndirect(pTemplate));
    EXPECT_TRUE(::IsWindow(indirect.m_hWnd));
    indirect.DestroyWindow();

    CTestDialog modal;
    ASSERT_TRUE(modal.InitModalIndirect(pTemplate));
    // The constructor had already named a resource; clearing the name leaves the indirect template
    // as the source for DoModal.
    modal.m_lpszTemplateName = nullptr;
    modal.Post(IDC_APPLY, BM_CLICK);
    EXPECT_EQ(modal.DoModal(), 77);

    CDialog missing(9999);
    // No such template exists, so DoModal reports -1 without ever showing a window.
    EXPECT_EQ(missing.DoModal(), -1);
}

TEST(ControlsTest, StandardAndCommonControls)
{
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr));

    CListBox list;
    // Without LBS_SORT the strings keep the order of adding, which the fixed indexes below rely
    // on.
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LBS_NOTIFY, CRect(0, 0, 100, 100), &parent, 1));
    list.AddString("一");
    list.AddString("二");
    list.SetItemData(1, 99);
    CString str;
    list.GetText(1, str);
    EXPECT_STREQ(str, "二");
    EXPECT_EQ(list.GetItemData(1), 99u);
    EXPECT_EQ(list.FindStringExact(-1, "一"), 0);

    CComboBox combo;
    // The height of 200 includes the drop-down part of the list.
    ASSERT_TRUE(combo.Create(WS_CHILD | CBS_DROPDOWNLIST, CRect(0, 0, 100, 200), &parent, 2));
    combo.AddString("甲");
    combo.AddString("乙");
    combo.SetCurSel(1);
    combo.GetLBText(combo.GetCurSel(), str);
    EXPECT_STREQ(str, "乙");

    CListCtrl listView;
    ASSERT_TRUE(listView.Create(WS_CHILD | LVS_REPORT, CRect(0, 0, 200, 100), &parent, 3));
    EXPECT_EQ(listView.InsertColumn(0, "名字", LVCFMT_LEFT, 80), 0);
    EXPECT_EQ(listView.InsertColumn(1, "分数", LVCFMT_LEFT, 60), 1);
    EXPECT_EQ(listView.InsertItem(0, "玩家一"), 0);
    EXPECT_TRUE(listView.SetItemText(0, 1, "100"));
    listView.SetItemData(0, 1234);
    EXPECT_STREQ(listView.GetItemText(0, 0), "玩家一");
    EXPECT_STREQ(listView.GetItemText(0, 1), "100");
    EXPECT_EQ(listView.GetItemData(0), 1234u);
    // In report style the list view has a header control of its own, with one item for each of the
    // two columns.
    CHeaderCtrl* pHeader = listView.GetHeaderCtrl();
    ASSERT_NE(pHeader, nullptr);
    EXPECT_EQ(pHeader->GetItemCount(), 2);

    CTabCtrl tabs;
    ASSERT_TRUE(tabs.Create(WS_CHILD, CRect(0, 0, 200, 30), &parent, 4));
    tabs.InsertItem(0, "第一");
    tabs.InsertItem(1, "第二");
    tabs.SetCurSel(1);
    EXPECT_EQ(tabs.GetItemCount(), 2);
    EXPECT_EQ(tabs.GetCurSel(), 1);

    CProgressCtrl progress;
    ASSERT_TRUE(progress.Create(WS_CHILD, CRect(0, 0, 100, 10), &parent, 5));
    // The range has to be set first: 150 lies above the default maximum of 100 and would be cut
    // back.
    progress.SetRange32(0, 200);
    progress.SetPos(150);
    int nLow = -1, nHigh = -1;
    progress.GetRange(nLow, nHigh);
    EXPECT_EQ(nHigh, 200);
    EXPECT_EQ(progress.GetPos(), 150);

    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | ES_AUTOHSCROLL, CRect(0, 0, 100, 20), &parent, 6));
    CSpinButtonCtrl spin;
    ASSERT_TRUE(spin.Create(WS_CHILD | UDS_SETBUDDYINT, CRect(0, 0, 10, 20), &parent, 7));
    // With UDS_SETBUDDYINT the spin control writes its position into the buddy's text, so the
    // buddy must be set before SetPos for the edit to show 3.
    spin.SetBuddy(&edit);
    spin.SetRange32(-5, 5);
    spin.SetPos(3);
    EXPECT_EQ(spin.GetPos(), 3);
    edit.GetWindowText(str);
    EXPECT_STREQ(str, "3");

    CHeaderCtrl header;
    ASSERT_TRUE(header.Create(WS_CHILD | HDS_HORZ, CRect(0, 0, 100, 20), &parent, 8));
    HDITEMA item = {};
    // The mask says which fields are filled in; the others are ignored.
    item.mask = HDI_TEXT | HDI_WIDTH;
    item.pszText = (LPSTR) "列";
    item.cxy = 50;
    EXPECT_EQ(header.InsertItem(0, &item), 0);
    EXPECT_EQ(header.GetItemCount(), 1);

    CScrollBar bar;
    ASSERT_TRUE(bar.Create(WS_CHILD | SBS_HORZ, CRect(0, 0, 100, 15), &parent, 9));
    SCROLLINFO si = {};
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMax = 99;
    si.nPage = 10;
    // The highest position is nMax - nPage + 1 = 99 - 10 + 1 = 90, so 95 is cut back to 90.
    si.nPos = 95;
    bar.SetScrollInfo(&si);
    EXPECT_EQ(bar.GetScrollLimit(), 90);
    EXPECT_EQ(bar.GetScrollPos(), 90);
    parent.DestroyWindow();
}

namespace {

// Receives the owner-draw requests that the list sends to its parent. The fixed style asks for the
// height while the list is being created, so MeasureItem already has to be reached during Create.
class CDrawnList : public CListBox
{
public:
    int m_nMeasured = 0;
    int m_nDrawn = 0;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMIS) override
    {
        m_nMeasured++;
        lpMIS->itemHeight = 21;
    }
    void DrawItem(LPDRAWITEMSTRUCT) override { m_nDrawn++; }
};

}  // namespace

TEST(ControlsTest, OwnerDrawnListAndTooltip)
{
    CWnd parent;
    // The parent is visible here, unlike in the test above, because a child of a hidden window is
    // not painted.
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
    CDrawnList list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, CRect(0, 0, 100, 100), &parent, 1));
    list.AddString("x");
    list.AddString("y");
    // Paints now instead of waiting for a message loop, so both items have been drawn when the
    // count is read.
    list.UpdateWindow();
    EXPECT_GE(list.m_nMeasured, 1);
    EXPECT_EQ(list.GetItemHeight(0), 21);
    EXPECT_GE(list.m_nDrawn, 2);

    CToolTipCtrl tips;
    ASSERT_TRUE(tips.Create(&parent));
    ASSERT_TRUE(tips.AddTool(&list, "列表提示"));
    EXPECT_EQ(tips.GetToolCount(), 1);
    CString strTip;
    tips.GetText(strTip, &list);
    EXPECT_STREQ(strTip, "列表提示");
    tips.UpdateTipText("新提示", &list);
    tips.GetText(strTip, &list);
    EXPECT_STREQ(strTip, "新提示");

    // A tracking tool pops up at once: the tooltip window shows with the tool's text.
    TTTOOLINFOA ti = {};
    ti.cbSize = sizeof(ti);
    // A tracking tool is shown by message and not by the mouse, and TTF_ABSOLUTE puts it exactly
    // at the given point.
    ti.uFlags = TTF_TRACK | TTF_ABSOLUTE;
    ti.hwnd = parent.m_hWnd;
    // Window and ID together name the tool, so GetText below has to pass the same parent and 7.
    ti.uId = 7;
    ti.lpszText = (LPSTR) "跟踪提示";
    ASSERT_TRUE(tips.SendMessage(TTM_ADDTOOLA, 0, (LPARAM)&ti));
    tips.SendMessage(TTM_TRACKPOSITION, 0, MAKELPARAM(10, 10));
    tips.SendMessage(TTM_TRACKACTIVATE, TRUE, (LPARAM)&ti);
    EXPECT_TRUE(tips.IsWindowVisible());
    tips.GetText(strTip, &parent, 7);
    EXPECT_STREQ(strTip, "跟踪提示");
    tips.DestroyWindow();
    parent.DestroyWindow();
}
