#include "MessageOutput.h"

#include <afxwin.h>
#include <shellapi.h>
#include <stdlib.h>
#include <string.h>

#include "LogFile.h"
#include "MessageHooks.h"
#include "MsgBoxDlg.h"
#include "ThemePaths.h"

namespace {

int RunSystemBox(SkinBoxRequest& request);


CWnd* BoxOwner()
{
    CWnd* pMain = AfxGetMainWnd();
    return pMain != nullptr && pMain->GetSafeHwnd() != nullptr ? pMain : nullptr;
}

// The program's own boxes: the skinned one while the theme asks for it, else the plain one. When a
// box cannot be made (its template is missing) the system's box stands in, after a log line.
int RunDialogBox(SkinBoxRequest& request)
{
    CString strText;
    if (request.pszText != nullptr)
        strText = request.pszText;
    else if (!strText.LoadString(request.nStringId))
        strText.Format("%u", request.nStringId);
    int nSeconds = (int)request.nHelpId;
    INT_PTR nResult;
    if (request.bThemed) {
        CMsgBoxDlg dlg(BoxOwner(), strText, request.nType, nSeconds, &request.strField1);
        nResult = dlg.DoModal();
    } else {
        CPlainMsgBoxDlg dlg(BoxOwner(), strText, request.nType, nSeconds);
        nResult = dlg.DoModal();
    }
    if (nResult <= 0) {
        theLog.WriteLine("[SkinMessageBox] the box could not be shown; the system's box stands in");
        SkinBoxRequest plain = request;
        plain.pszText = strText;
        return RunSystemBox(plain);
    }
    return (int)nResult;
}

int RunSystemBox(SkinBoxRequest& request)
{
    CString strText;
    if (request.pszText != nullptr)
        strText = request.pszText;
    else if (!strText.LoadString(request.nStringId))
        strText.Format("%u", request.nStringId);

    HWND hOwner = nullptr;
    if (CWnd* pMain = AfxGetMainWnd()) {
        hOwner = ::GetLastActivePopup(pMain->GetSafeHwnd());
        if (hOwner != nullptr && !::IsWindowEnabled(hOwner))
            hOwner = nullptr;
    }
    LPCSTR pszCaption = AfxGetAppName();
    return ::MessageBoxA(hOwner, strText, pszCaption != nullptr ? pszCaption : "", request.nType);
}

PFN_MESSAGE_BOX_RUNNER g_pfnRunner = RunDialogBox;

// The notice box shown last; it may have ended by itself (its window is gone, the object stays until
// the next notice takes its place).
CWnd* g_pNotice = nullptr;

void FreeNotice()
{
    if (g_pNotice == nullptr)
        return;
    if (g_pNotice->GetSafeHwnd() != nullptr)
        g_pNotice->DestroyWindow();
    delete g_pNotice;
    g_pNotice = nullptr;
}

// Shows the notice box without a modal loop; false when it cannot be made.
bool CreateNoticeBox(LPCSTR pszText, UINT nType)
{
    FreeNotice();
    if (theThemeSettings.bThemedBox) {
        CMsgBoxDlg* pBox = new CMsgBoxDlg(BoxOwner(), pszText, nType, kNoticeSeconds);
        g_pNotice = pBox;
        if (pBox->CreateModeless())
            return true;
    } else {
        CPlainMsgBoxDlg* pBox = new CPlainMsgBoxDlg(BoxOwner(), pszText, nType, kNoticeSeconds);
        g_pNotice = pBox;
        if (pBox->CreateModeless())
            return true;
    }
    FreeNotice();
    return false;
}

int RunBox(LPCSTR pszText, UINT nStringId, UINT nType, UINT nHelpId, char** ppszFields)
{
    SkinBoxRequest request;
    request.pszText = pszText;
    request.nStringId = nStringId;
    request.nType = nType & 0x7FFFFFFF;
    // An information box counts down the notice time, whatever its caller named.
    request.nHelpId = (request.nType & MB_TYPEMASK) == MB_OK ? kNoticeSeconds : nHelpId;
    request.bExtraOption = (nType & 0x80000000) != 0;
    request.bThemed = theThemeSettings.bThemedBox;
    int nResult = g_pfnRunner(request);

    if (ppszFields != nullptr) {
        *ppszFields = nullptr;
        if (!request.strField1.IsEmpty() || !request.strField2.IsEmpty()) {
            size_t nLength = request.strField1.GetLength() + request.strField2.GetLength();
            char* psz = (char*)malloc(nLength + 1);
            if (psz != nullptr) {
                strcpy(psz, request.strField1);
                strcat(psz, request.strField2);
                *ppszFields = psz;
            }
        }
    }
    return nResult;
}

}  // namespace

void SetMessageBoxRunner(PFN_MESSAGE_BOX_RUNNER pfnRunner)
{
    g_pfnRunner = pfnRunner != nullptr ? pfnRunner : RunDialogBox;
}

int SkinMessageBox(LPCSTR pszText, UINT nType, UINT nHelpId)
{
    return RunBox(pszText != nullptr ? pszText : "", 0, nType & 0x7FFFFFFF, nHelpId, nullptr);
}

int SkinMessageBoxRes(UINT nStringId, UINT nType, UINT nHelpId)
{
    return RunBox(nullptr, nStringId, nType & 0x7FFFFFFF, nHelpId, nullptr);
}

int SkinMessageBoxEx(LPCSTR pszText, UINT nType, UINT nHelpId, char** ppszFields)
{
    CancelModes();
    return RunBox(pszText != nullptr ? pszText : "", 0, nType, nHelpId, ppszFields);
}

int AppMessageBox(LPCSTR pszText, UINT nType, UINT nHelpId)
{
    CancelModes();
    return SkinMessageBox(pszText, nType, nHelpId);
}

int AppMessageBoxRes(UINT nStringId, UINT nType, UINT nHelpId)
{
    CancelModes();
    return SkinMessageBoxRes(nStringId, nType, nHelpId);
}

int MsgBox(LPCSTR pszText, UINT nType)
{
    return SkinMessageBox(pszText, nType, 0);
}

int MsgBoxRes(UINT nStringId, UINT nType)
{
    return SkinMessageBoxRes(nStringId, nType, 0);
}

void CancelModes()
{
    CancelModeOfMainWindow();
}

void SetStatusText(LPCSTR pszText)
{
    CFrameWnd* pFrame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    if (pFrame != nullptr && pFrame->GetSafeHwnd() != nullptr)
        pFrame->SetMessageText(pszText);
}

void SetStatusTextRes(UINT nStringId)
{
    CString strText;
    strText.LoadString(nStringId);
    SetStatusText(strText);
}

int ShowNotice(LPCSTR pszText, UINT nType)
{
    nType = (nType & ~MB_TYPEMASK) & 0x7FFFFFFF;
    if (pszText == nullptr)
        pszText = "";
    if (g_pfnRunner != RunDialogBox) {
        RunBox(pszText, 0, nType, kNoticeSeconds, nullptr);
        return IDOK;
    }
    CancelModes();
    if (!CreateNoticeBox(pszText, nType)) {
        theLog.WriteLine("[ShowNotice] the notice box could not be made; a modal box stands in");
        RunBox(pszText, 0, nType, kNoticeSeconds, nullptr);
    }
    return IDOK;
}

HWND GetNoticeBox()
{
    HWND hWnd = g_pNotice != nullptr ? g_pNotice->GetSafeHwnd() : nullptr;
    return hWnd != nullptr && ::IsWindowVisible(hWnd) ? hWnd : nullptr;
}

void CloseNoticeBox()
{
    FreeNotice();
}

HINSTANCE ShellOpen(LPCSTR pszTarget)
{
    return ::ShellExecuteA(nullptr, "open", pszTarget, nullptr, nullptr, SW_SHOW);
}

int IsLowColorDisplay()
{
    HWND hDesktop = ::GetDesktopWindow();
    if (hDesktop == nullptr)
        return 1;
    HDC hdc = ::GetDC(hDesktop);
    if (hdc == nullptr)
        return 1;
    int nBits = ::GetDeviceCaps(hdc, BITSPIXEL) * ::GetDeviceCaps(hdc, PLANES);
    ::ReleaseDC(hDesktop, hdc);
    return nBits <= 8 ? 1 : 0;
}

int GetFullScreenWidth()
{
    return ::GetSystemMetrics(SM_CXFULLSCREEN);
}

int GetFullScreenHeight()
{
    return ::GetSystemMetrics(SM_CYFULLSCREEN);
}
