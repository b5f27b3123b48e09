/*
 * Creates dialogs from templates, runs modal ones in a message loop of its own, and moves data
 * between controls and variables. DoModal finds the template, disables the owner, creates the
 * window and loops until EndDialog sets the exit flag; only then is the window destroyed.
 * UpdateData passes a CDataExchange to DoDataExchange, whose DDX and DDV calls either fill the
 * controls or read and check them. A failed check throws a user exception that UpdateData turns
 * into FALSE, which keeps OnOK from closing the dialog. Message boxes go through the application
 * object when there is one.
 */
#include "AfxDialog.h"

#include "AfxApp.h"
#include "AfxBoxClicks.h"
#include "AfxException.h"
#include "AfxWndMacros.h"

#include <stdio.h>
#include <stdlib.h>
#include <limits.h>

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, OnOKCommand)
    ON_COMMAND(IDCANCEL, OnCancelCommand)
END_MESSAGE_MAP()

CDialog::CDialog() = default;

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_lpszTemplateName(MAKEINTRESOURCEA(nIDTemplate)), m_nIDHelp(nIDTemplate), m_pParentWnd(pParentWnd)
{
}

CDialog::CDialog(LPCSTR lpszTemplateName, CWnd* pParentWnd)
    : m_lpszTemplateName(lpszTemplateName), m_pParentWnd(pParentWnd)
{
}

CDialog::~CDialog() = default;

// Acts on WM_INITDIALOG alone; FALSE for the rest leaves those messages to the system's default
// dialog handling. The object is found through the permanent handle map, so it must be tied to the
// window before this message arrives. TRUE lets the system set the first focus.
INT_PTR CALLBACK CDialog::AfxDlgProc(HWND hWnd, UINT message, WPARAM, LPARAM)
{
    if (message != WM_INITDIALOG)
        return FALSE;
    CWnd* pWnd = FromHandlePermanent(hWnd);
    CDialog* pDlg = DYNAMIC_DOWNCAST(CDialog, pWnd);
    if (!pDlg)
        return TRUE;
    // Called from inside the system's dialog procedure: nothing may escape.
    try {
        return pDlg->OnInitDialog();
    } catch (CException* e) {
        AfxLog("[exception]WM_INITDIALOG: %s", e->GetRuntimeClass()->m_lpszClassName);
        e->Delete();
    } catch (...) {
        AfxLog("[exception]WM_INITDIALOG");
    }
    return TRUE;
}

BOOL CDialog::CreateDlgIndirect(LPCDLGTEMPLATEA lpDialogTemplate, CWnd* pParentWnd, HINSTANCE hInst)
{
    if (m_hWnd) {
        AfxLog("[CDialog::CreateDlgIndirect] the dialog already has a window");
        return FALSE;
    }
    // A new dialog takes what is clicked from now on, wherever the last one stood.
    AfxForgetClosedBox();
    if (!lpDialogTemplate) {
        AfxLog("[CDialog::CreateDlgIndirect] no template");
        return FALSE;
    }
    // The hook is in place only around the creation call, so that the new window is tied to this
    // object before WM_INITDIALOG is sent from inside that call.
    HookWindowCreate();
    HWND hWnd = ::CreateDialogIndirectParamA(hInst ? hInst : AfxGetResourceHandle(), lpDialogTemplate,
                                             pParentWnd->GetSafeHwnd(), AfxDlgProc, 0);
    // Read before unhooking, since further calls may overwrite the error code.
    DWORD dwError = GetLastError();
    BOOL bTied = UnhookWindowCreate();
    if (!hWnd) {
        AfxLog("[CDialog::CreateDlgIndirect] CreateDialogIndirectParam failed (%lu)", (unsigned long)dwError);
        // An object that was never tied to a window gets no final window message, so the clean-up
        // in PostNcDestroy has to be called here.
        if (!bTied)
            PostNcDestroy();
        return FALSE;
    }
    return TRUE;
}

BOOL CDialog::Create(LPCSTR lpszTemplateName, CWnd* pParentWnd)
{
    m_lpszTemplateName = lpszTemplateName;
    // A numeric template id doubles as the help id, unless one has been set already.
    if (IS_INTRESOURCE(lpszTemplateName) && m_nIDHelp == 0)
        m_nIDHelp = LOWORD((UINT_PTR)lpszTemplateName);
    HINSTANCE hInst = AfxFindResourceHandle(lpszTemplateName, (LPCSTR)RT_DIALOG);
    HRSRC hResource = ::FindResourceA(hInst, lpszTemplateName, (LPCSTR)RT_DIALOG);
    HGLOBAL hTemplate = hResource ? ::LoadResource(hInst, hResource) : nullptr;
    if (!hTemplate) {
        AfxLog("[CDialog::Create] dialog template not found");
        return FALSE;
    }
    m_pParentWnd = pParentWnd;
    return CreateDlgIndirect((LPCDLGTEMPLATEA)::LockResource(hTemplate), pParentWnd, hInst);
}

BOOL CDialog::CreateIndirect(LPCDLGTEMPLATEA lpDialogTemplate, CWnd* pParentWnd, void*)
{
    m_pParentWnd = pParentWnd;
    return CreateDlgIndirect(lpDialogTemplate, pParentWnd, AfxGetResourceHandle());
}

// The block has to stay locked only while the window is being created. If it cannot be locked, the
// null template is logged and refused by CreateDlgIndirect.
BOOL CDialog::CreateIndirect(HGLOBAL hDialogTemplate, CWnd* pParentWnd)
{
    LPCDLGTEMPLATEA lpTemplate = (LPCDLGTEMPLATEA)::GlobalLock(hDialogTemplate);
    BOOL bResult = CreateIndirect(lpTemplate, pParentWnd);
    ::GlobalUnlock(hDialogTemplate);
    return bResult;
}

// Only stores the pointer; the template is read in DoModal, so its memory must stay valid until
// then. A template name set by a constructor takes precedence over it.
BOOL CDialog::InitModalIndirect(LPCDLGTEMPLATEA lpDialogTemplate, CWnd* pParentWnd, void*)
{
    m_lpDialogTemplate = lpDialogTemplate;
    m_pParentWnd = pParentWnd;
    return lpDialogTemplate != nullptr;
}

BOOL CDialog::InitModalIndirect(HGLOBAL hDialogTemplate, CWnd* pParentWnd)
{
    m_hDialogTemplate = hDialogTemplate;
    m_pParentWnd = pParentWnd;
    return hDialogTemplate != nullptr;
}

namespace {

// A window that never takes activation (a notice) owns no other window.
bool IsNoActivateWindow(HWND hWnd)
{
    return (::GetWindowLongA(hWnd, GWL_EXSTYLE) & WS_EX_NOACTIVATE) != 0;
}

}  // namespace

// Climbs from a notice to the window that owns it, then prefers that window's last active popup.
// For a notice N owned by main window M the result is M, or dialog D if D is M's last active
// popup; if that popup is N itself, M is kept.
HWND AfxGetBoxOwner(HWND hWnd)
{
    if (hWnd == nullptr)
        return nullptr;
    while (IsNoActivateWindow(hWnd) && ::GetWindow(hWnd, GW_OWNER) != nullptr)
        hWnd = ::GetWindow(hWnd, GW_OWNER);
    HWND hPopup = ::GetLastActivePopup(hWnd);
    return hPopup != nullptr && !IsNoActivateWindow(hPopup) ? hPopup : hWnd;
}

HWND CDialog::PreModal()
{
    // The owner: the given parent's top-level window, else the main window, or its last active
    // popup (never a notice).
    HWND hWndParent = m_pParentWnd->GetSafeHwnd();
    if (!hWndParent) {
        CWnd* pMain = AfxGetMainWnd();
        hWndParent = pMain ? pMain->GetSafeHwnd() : nullptr;
    }
    if (hWndParent) {
        // Disabling a child would leave the rest of its window usable, so the top-level window is
        // taken.
        while ((::GetWindowLongA(hWndParent, GWL_STYLE) & WS_CHILD) && ::GetParent(hWndParent))
            hWndParent = ::GetParent(hWndParent);
        hWndParent = AfxGetBoxOwner(hWndParent);
    }
    return hWndParent;
}

void CDialog::PostModal() {}

INT_PTR CDialog::DoModal()
{
    LPCDLGTEMPLATEA lpTemplate = m_lpDialogTemplate;
    HGLOBAL hTemplate = m_hDialogTemplate;
    BOOL bUnlock = FALSE;
    HINSTANCE hInst = AfxGetResourceHandle();
    // A template name wins over a memory handle, and a handle over a plain pointer. Only the
    // handle needs unlocking later.
    if (m_lpszTemplateName) {
        hInst = AfxFindResourceHandle(m_lpszTemplateName, (LPCSTR)RT_DIALOG);
        HRSRC hResource = ::FindResourceA(hInst, m_lpszTemplateName, (LPCSTR)RT_DIALOG);
        hTemplate = hResource ? ::LoadResource(hInst, hResource) : nullptr;
        lpTemplate = hTemplate ? (LPCDLGTEMPLATEA)::LockResource(hTemplate) : nullptr;
    } else if (hTemplate) {
        lpTemplate = (LPCDLGTEMPLATEA)::GlobalLock(hTemplate);
        bUnlock = TRUE;
    }
    if (!lpTemplate) {
        AfxLog("[CDialog::DoModal] no dialog template");
        return -1;
    }

    HWND hWndParent = PreModal();
    BOOL bEnableParent = FALSE;
    // An owner that is already disabled, for instance by another modal dialog, is left so and is
    // not enabled at the end.
    if (hWndParent && hWndParent != ::GetDesktopWindow() && ::IsWindowEnabled(hWndParent)) {
        ::EnableWindow(hWndParent, FALSE);
        bEnableParent = TRUE;
    }

    // Set before the window exists, because OnInitDialog runs during creation and may already call
    // EndDialog. Resetting these later would lose its result. The -1 remains if creation fails.
    m_nModalResult = -1;
    m_bInModalLoop = TRUE;
    m_bExitModal = FALSE;
    if (CreateDlgIndirect(lpTemplate, CWnd::FromHandle(hWndParent), hInst)) {
        // A dialog ended in OnInitDialog is never shown, and the loop below then returns at once.
        if (!m_bExitModal && !::IsWindowVisible(m_hWnd))
            ::ShowWindow(m_hWnd, SW_SHOWNORMAL);
        RunModalLoop();
    }
    m_bInModalLoop = FALSE;
    if (bUnlock)
        ::GlobalUnlock(hTemplate);

    // Ending the dialog has hidden it already: its rectangle is still where it stood.
    RECT rcBox = {};
    if (m_hWnd && ::GetWindowRect(m_hWnd, &rcBox))
        AfxRememberClosedBox(rcBox, ::GetTickCount());
    if (m_hWnd)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
    // The owner must be enabled before the dialog is destroyed; otherwise the system finds it
    // unable to take activation and may bring another program's window to the front.
    if (bEnableParent)
        ::EnableWindow(hWndParent, TRUE);
    if (hWndParent && ::GetActiveWindow() == m_hWnd)
        ::SetActiveWindow(hWndParent);
    DestroyWindow();
    PostModal();
    return m_nModalResult;
}

// Fetches messages for all windows of the thread, so the others keep painting while the dialog is
// open. Each message is first tested as a stray click for a closed box, then offered to
// PreTranslateMessage, and dispatched only if neither took it.
int CDialog::RunModalLoop()
{
    MSG msg;
    while (!m_bExitModal) {
        if (!::GetMessageA(&msg, nullptr, 0, 0)) {
            // WM_QUIT ends the program's loop too: pass it on.
            ::PostQuitMessage((int)msg.wParam);
            break;
        }
        CWinThread* pThread = AfxGetThread();
        BOOL bTaken = FALSE;
        if (AfxIsClickForClosedBox(&msg)) {
            bTaken = TRUE;
        } else if (pThread) {
            bTaken = pThread->PreTranslateGuarded(&msg);
        } else {
            try {
                bTaken = CWnd::WalkPreTranslateTree(nullptr, &msg);
            } catch (...) {
                AfxLog("[exception]PreTranslateMessage in a modal loop");
            }
        }
        if (!bTaken) {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
    }
    return m_nModalResult;
}

// Only records the result and raises the flag; DoModal destroys the window after the loop. The
// loop tests the flag between messages, so without a posted message it could stay blocked in
// GetMessage.
void CDialog::EndModalLoop(int nResult)
{
    m_nModalResult = nResult;
    m_bExitModal = TRUE;
    if (m_hWnd)
        ::PostMessageA(m_hWnd, WM_NULL, 0, 0);  // wakes the loop
}

// For a dialog outside a modal loop only the second step runs, which hides the window but does not
// destroy it.
void CDialog::EndDialog(int nResult)
{
    if (m_bInModalLoop)
        EndModalLoop(nResult);
    if (m_hWnd)
        ::EndDialog(m_hWnd, nResult);
}

// An override should call this first: the fill pass is what ties the DDX_Control members to their
// windows.
BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

// Reads nothing from the controls, so the variables keep their values.
void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

void CDialog::DoDataExchange(CDataExchange*) {}

// TRUE reads the controls into the variables, FALSE fills the controls. Only a user exception
// becomes FALSE; others, such as the one for a missing control, pass to the caller. Variables read
// before a failure keep their new values.
BOOL CDialog::UpdateData(BOOL bSaveAndValidate)
{
    CDataExchange dx(this, bSaveAndValidate);
    try {
        DoDataExchange(&dx);
    } catch (CUserException* e) {
        e->Delete();
        return FALSE;
    }
    return TRUE;
}

// IsDialogMessage dispatches what it handles, so its TRUE must stop the loop from dispatching the
// message again. Keys for windows outside this dialog are left alone.
BOOL CDialog::PreTranslateMessage(MSG* pMsg)
{
    // Keyboard navigation (Tab, arrows, Enter, Escape, mnemonics) within the dialog.
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST && m_hWnd &&
        (pMsg->hwnd == m_hWnd || ::IsChild(m_hWnd, pMsg->hwnd)))
        return ::IsDialogMessageA(m_hWnd, pMsg);
    return FALSE;
}

// --- Data exchange -------------------------------------------------------------------------------

CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd), m_hWndLastControl(nullptr), m_bEditLastControl(FALSE)
{
}

// Every DDX routine here that touches a control starts with this call. It notes the control as the
// last one, so that a later Fail knows where to put the focus. A missing control throws.
HWND CDataExchange::PrepareCtrl(int nIDC)
{
    HWND hWndCtrl = ::GetDlgItem(m_pDlgWnd->GetSafeHwnd(), nIDC);
    if (!hWndCtrl) {
        AfxLog("[CDataExchange::PrepareCtrl] no control %d", nIDC);
        AfxThrowNotSupportedException();
    }
    m_hWndLastControl = hWndCtrl;
    m_bEditLastControl = FALSE;
    return hWndCtrl;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC)
{
    HWND hWndCtrl = PrepareCtrl(nIDC);
    // Must follow PrepareCtrl, which clears the flag.
    m_bEditLastControl = TRUE;
    return hWndCtrl;
}

// Does not return: it throws to UpdateData, so the lines after a Fail call run only for valid
// input. In an edit control the text is selected for retyping.
void CDataExchange::Fail()
{
    if (!m_bSaveAndValidate)
        AfxLog("[CDataExchange::Fail] validation failed while filling the controls");
    if (m_hWndLastControl) {
        ::SetFocus(m_hWndLastControl);
        if (m_bEditLastControl)
            ::SendMessageA(m_hWndLastControl, EM_SETSEL, 0, -1);
    }
    AfxThrowUserException();
}

namespace {

CString ControlText(HWND hWnd)
{
    CString str;
    // GetBuffer is asked for the text without its terminator, while GetWindowText counts the
    // terminator, hence the + 1.
    int nLen = ::GetWindowTextLengthA(hWnd);
    ::GetWindowTextA(hWnd, str.GetBuffer(nLen), nLen + 1);
    str.ReleaseBuffer();
    return str;
}

// Reads a whole number from the control; a message and Fail when the text is not one.
LONGLONG ReadNumber(CDataExchange* pDX, HWND hWnd, BOOL bSigned, LONGLONG llMin, LONGLONG llMax)
{
    CString str = ControlText(hWnd);
    str.Trim();
    const char* p = str;
    char* pEnd = nullptr;
    LONGLONG ll = bSigned ? strtoll(p, &pEnd, 10) : (LONGLONG)strtoull(p, &pEnd, 10);
    // strtoull accepts a minus sign and wraps the value, so the sign is tested apart. Text left
    // over, as in "12a", is refused through pEnd. Overflow ends in the range test: strtoull gives
    // its maximum, which becomes -1 as a LONGLONG and is below the minimum of 0.
    if (str.IsEmpty() || *pEnd || (!bSigned && str[0] == '-') || ll < llMin || ll > llMax) {
        AfxMessageBox(bSigned ? "Please enter an integer." : "Please enter a positive integer.", MB_ICONEXCLAMATION);
        pDX->Fail();
    }
    return ll;
}

template <class T>
void ExchangeNumber(CDataExchange* pDX, int nIDC, T& value, BOOL bSigned, LONGLONG llMin, LONGLONG llMax, LPCSTR pszFormat)
{
    HWND hWnd = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        // The cast loses nothing, because the callers below pass limits that fit T.
        value = (T)ReadNumber(pDX, hWnd, bSigned, llMin, llMax);
    } else {
        char sz[32];
        // Each type is widened to 64 bits to match the %lld or %llu of the caller; at most 20
        // characters and a terminator fit easily in sz.
        snprintf(sz, sizeof(sz), pszFormat, bSigned ? (long long)value : (long long)(unsigned long long)value);
        ::SetWindowTextA(hWnd, sz);
    }
}

}  // namespace

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, CString& value)
{
    HWND hWnd = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = ControlText(hWnd);
    else
        ::SetWindowTextA(hWnd, value);
}

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, int& value) { ExchangeNumber(pDX, nIDC, value, TRUE, INT_MIN, INT_MAX, "%lld"); }
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, UINT& value) { ExchangeNumber(pDX, nIDC, value, FALSE, 0, UINT_MAX, "%llu"); }
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, BYTE& value) { ExchangeNumber(pDX, nIDC, value, FALSE, 0, 255, "%llu"); }
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, short& value) { ExchangeNumber(pDX, nIDC, value, TRUE, SHRT_MIN, SHRT_MAX, "%lld"); }

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, double& value)
{
    HWND hWnd = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        CString str = ControlText(hWnd);
        str.Trim();
        char* pEnd = nullptr;
        double d = strtod(str, &pEnd);
        if (str.IsEmpty() || *pEnd) {
            AfxMessageBox("Please enter a number.", MB_ICONEXCLAMATION);
            pDX->Fail();
        }
        value = d;
    } else {
        char sz[64];
        // Fifteen significant digits hide the binary rounding, so 0.1 appears as 0.1.
        snprintf(sz, sizeof(sz), "%.15g", value);
        ::SetWindowTextA(hWnd, sz);
    }
}

void AFXAPI DDX_Check(CDataExchange* pDX, int nIDC, int& value)
{
    HWND hWnd = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        value = (int)::SendMessageA(hWnd, BM_GETCHECK, 0, 0);
    } else {
        // The button states are 0 unchecked, 1 checked and 2 indeterminate. An invalid value is
        // also corrected in the caller's variable.
        if (value < 0 || value > 2) {
            AfxLog("[DDX_Check] value %d out of range, unchecked", value);
            value = 0;
        }
        ::SendMessageA(hWnd, BM_SETCHECK, (WPARAM)value, 0);
    }
}

// The value is the position among the radio buttons of the group, from 0, or -1 when none is
// checked. Other controls in between are not counted: with a label between the first two of three
// buttons, the third is still 2. The style test comes after the step, so the WS_GROUP of nIDC
// itself does not end the loop.
void AFXAPI DDX_Radio(CDataExchange* pDX, int nIDC, int& value)
{
    HWND hWnd = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = -1;
    // The group runs from nIDC to the next control with WS_GROUP.
    int nButton = 0;
    do {
        if (::SendMessageA(hWnd, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) {
            if (pDX->m_bSaveAndValidate) {
                if (::SendMessageA(hWnd, BM_GETCHECK, 0, 0) == BST_CHECKED)
                    value = nButton;
            } else {
                ::SendMessageA(hWnd, BM_SETCHECK, nButton == value ? BST_CHECKED : BST_UNCHECKED, 0);
            }
            nButton++;
        }
        hWnd = ::GetWindow(hWnd, GW_HWNDNEXT);
    } while (hWnd && !(::GetWindowLongA(hWnd, GWL_STYLE) & WS_GROUP));
}

void AFXAPI DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index)
{
    HWND hWnd = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        index = (int)::SendMessageA(hWnd, CB_GETCURSEL, 0, 0);
    else
        ::SendMessageA(hWnd, CB_SETCURSEL, (WPARAM)index, 0);
}

// When filling, an item that begins with the value is selected; if there is none, the value is set
// as the control's text.
void AFXAPI DDX_CBString(CDataExchange* pDX, int nIDC, CString& value)
{
    HWND hWnd = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        value = ControlText(hWnd);
    } else if (::SendMessageA(hWnd, CB_SELECTSTRING, (WPARAM)-1, (LPARAM)(LPCSTR)value) == CB_ERR) {
        ::SetWindowTextA(hWnd, value);
    }
}

void AFXAPI DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index)
{
    HWND hWnd = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        index = (int)::SendMessageA(hWnd, LB_GETCURSEL, 0, 0);
    else
        ::SendMessageA(hWnd, LB_SETCURSEL, (WPARAM)index, 0);
}

void AFXAPI DDX_LBString(CDataExchange* pDX, int nIDC, CString& value)
{
    HWND hWnd = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        int nIndex = (int)::SendMessageA(hWnd, LB_GETCURSEL, 0, 0);
        // Emptied first, so a list without a selection gives an empty string.
        value.Empty();
        if (nIndex != LB_ERR) {
            int nLen = (int)::SendMessageA(hWnd, LB_GETTEXTLEN, (WPARAM)nIndex, 0);
            ::SendMessageA(hWnd, LB_GETTEXT, (WPARAM)nIndex, (LPARAM)value.GetBuffer(nLen));
            value.ReleaseBuffer();
        }
    } else {
        ::SendMessageA(hWnd, LB_SELECTSTRING, (WPARAM)-1, (LPARAM)(LPCSTR)value);
    }
}

// Subclasses on the first pass only; later passes return at once because the object already has
// its window. The direction of the exchange does not matter.
void AFXAPI DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl)
{
    if (rControl.m_hWnd)
        return;
    HWND hWnd = pDX->PrepareCtrl(nIDC);
    if (!rControl.SubclassWindow(hWnd)) {
        AfxLog("[DDX_Control] cannot subclass control %d", nIDC);
        AfxThrowNotSupportedException();
    }
}

// Call it straight after the DDX_Text of the same control: both the typing limit set while filling
// and the focus on failure go to the last prepared control.
void AFXAPI DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars)
{
    if (pDX->m_bSaveAndValidate) {
        if (value.GetLength() > nChars) {
            char sz[96];
            snprintf(sz, sizeof(sz), "Enter no more than %d characters.", nChars);
            AfxMessageBox(sz, MB_ICONEXCLAMATION);
            pDX->Fail();
        }
    } else if (pDX->m_hWndLastControl && pDX->m_bEditLastControl) {
        ::SendMessageA(pDX->m_hWndLastControl, EM_LIMITTEXT, (WPARAM)nChars, 0);
    }
}

void AFXAPI DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal)
{
    // The variable already holds the refused value here, since DDX_Text stored it before this
    // check.
    if (pDX->m_bSaveAndValidate && (value < minVal || value > maxVal)) {
        char sz[96];
        snprintf(sz, sizeof(sz), "Enter an integer between %d and %d.", minVal, maxVal);
        AfxMessageBox(sz, MB_ICONEXCLAMATION);
        pDX->Fail();
    }
}

void AFXAPI DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal)
{
    if (pDX->m_bSaveAndValidate && (value < minVal || value > maxVal)) {
        char sz[96];
        snprintf(sz, sizeof(sz), "Enter an integer between %u and %u.", minVal, maxVal);
        AfxMessageBox(sz, MB_ICONEXCLAMATION);
        pDX->Fail();
    }
}

// --- Message boxes -------------------------------------------------------------------------------

int AFXAPI AfxMessageBox(LPCSTR lpszText, UINT nType, UINT nIDHelp)
{
    if (CWinApp* pApp = AfxGetApp())
        return pApp->DoMessageBox(lpszText, nType, nIDHelp);
    HWND hWndOwner = ::GetActiveWindow();
    return ::MessageBoxA(hWndOwner, lpszText, nullptr, nType);
}

int AFXAPI AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp)
{
    CString strPrompt;
    if (!strPrompt.LoadString(nIDPrompt))
        AfxLog("[AfxMessageBox] no string %u", nIDPrompt);
    // A missing string still shows a box, with whatever text strPrompt holds. The default help id
    // of -1 is replaced by the prompt's own id.
    return AfxMessageBox(strPrompt, nType, nIDHelp == (UINT)-1 ? nIDPrompt : nIDHelp);
}
