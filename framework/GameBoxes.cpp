// The game boxes: questions, notices and what runs after a game message. See GameBoxes.h; the
// pause is in GamePause.cpp.
#include "GameBoxes.h"

#include <afxwin.h>
#include <stdlib.h>
#include <string.h>

#include <deque>
#include <memory>

#include "LogFile.h"
#include "MessageOutput.h"
#include "MsgBoxDlg.h"
#include "ThemePaths.h"

namespace {

// ---- after the game message

const char kRunLaterClass[] = "QuonRunAfterGameMessage";
const UINT WM_RUN_LATER = WM_APP + 0x3B0;

int g_nHandling = 0;
bool g_bRunning = false;
std::deque<std::function<void()>> g_commands;
HWND g_hRunLater = nullptr;
int g_nModalInHandling = 0;

void RunKeptCommands()
{
    // A command's own modal loop may see the next post: the outer run goes on after it.
    if (g_bRunning)
        return;
    g_bRunning = true;
    while (g_nHandling == 0 && !g_commands.empty()) {
        std::function<void()> command = std::move(g_commands.front());
        g_commands.pop_front();
        try {
            command();
        } catch (...) {
            theLog.WriteLine("[RunAfterGameMessage] exception in a command");
        }
    }
    g_bRunning = false;
}

LRESULT CALLBACK RunLaterProc(HWND hWnd, UINT nMessage, WPARAM wParam, LPARAM lParam)
{
    if (nMessage == WM_RUN_LATER) {
        RunKeptCommands();
        return 0;
    }
    return ::DefWindowProcA(hWnd, nMessage, wParam, lParam);
}

// The message-only window whose posted message runs the kept commands from the thread's loop.
HWND RunLaterWindow()
{
    if (g_hRunLater != nullptr && ::IsWindow(g_hRunLater))
        return g_hRunLater;
    WNDCLASSA wc = {};
    wc.lpfnWndProc = RunLaterProc;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.lpszClassName = kRunLaterClass;
    ::RegisterClassA(&wc);  // fails harmlessly when registered already
    g_hRunLater = ::CreateWindowExA(0, kRunLaterClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    if (g_hRunLater == nullptr)
        theLog.WriteLine("[RunAfterGameMessage] no window to run commands from (%lu)", (unsigned long)::GetLastError());
    return g_hRunLater;
}

void PostRunKept()
{
    HWND hWnd = RunLaterWindow();
    if (hWnd == nullptr || !::PostMessageA(hWnd, WM_RUN_LATER, 0, 0))
        theLog.WriteLine("[RunAfterGameMessage] the kept commands cannot be posted");
}


// ---- ask and tell


int RunSystemBox(SkinBoxRequest& request);

// The request's text: its own, else the string it names (the number when the string is missing).
CString BoxText(const SkinBoxRequest& request)
{
    CString strText;
    if (request.pszText != nullptr)
        strText = request.pszText;
    else if (!strText.LoadString(request.nStringId))
        strText.Format("%u", request.nStringId);
    return strText;
}

CWnd* BoxOwner()
{
    CWnd* pMain = AfxGetMainWnd();
    return pMain != nullptr && pMain->GetSafeHwnd() != nullptr ? pMain : nullptr;
}

// The program's own boxes: the skinned one while the theme asks for it, else the plain one. When a
// box cannot be made (its template is missing) the system's box stands in, after a log line.
int RunDialogBox(SkinBoxRequest& request)
{
    CString strText = BoxText(request);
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
    CString strText = BoxText(request);
    HWND hOwner = nullptr;
    if (CWnd* pMain = AfxGetMainWnd()) {
        hOwner = AfxGetBoxOwner(pMain->GetSafeHwnd());
        if (hOwner != nullptr && !::IsWindowEnabled(hOwner))
            hOwner = nullptr;
    }
    LPCSTR pszCaption = AfxGetAppName();
    return ::MessageBoxA(hOwner, strText, pszCaption != nullptr ? pszCaption : "", request.nType);
}

PFN_MESSAGE_BOX_RUNNER g_pfnRunner = RunDialogBox;

// The notice box shown last; it may have ended by itself (its window is gone, the object stays until
// the next notice takes its place). g_nNoticeType: the style word it was made with.
CWnd* g_pNotice = nullptr;
UINT g_nNoticeType = 0;

void FreeNotice()
{
    if (g_pNotice == nullptr)
        return;
    if (g_pNotice->GetSafeHwnd() != nullptr)
        g_pNotice->DestroyWindow();
    delete g_pNotice;
    g_pNotice = nullptr;
}

// A notice of the same look still on screen takes the new text and counts down afresh: a burst of
// notices renews one window instead of destroying and making one per notice.
bool RenewNoticeBox(LPCSTR pszText, UINT nType)
{
    if (GetNoticeBox() == nullptr || nType != g_nNoticeType)
        return false;
    if (theThemeSettings.bThemedBox) {
        auto* pSkinned = dynamic_cast<CMsgBoxDlg*>(g_pNotice);
        return pSkinned != nullptr && pSkinned->Renew(pszText);
    }
    auto* pPlain = dynamic_cast<CPlainMsgBoxDlg*>(g_pNotice);
    return pPlain != nullptr && pPlain->Renew(pszText);
}

// Shows the notice box without a modal loop; false when it cannot be made.
bool CreateNoticeBox(LPCSTR pszText, UINT nType)
{
    if (RenewNoticeBox(pszText, nType))
        return true;
    FreeNotice();
    g_nNoticeType = nType;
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
    auto spRequest = std::make_shared<SkinBoxRequest>();
    SkinBoxRequest& request = *spRequest;
    request.pszText = nullptr;
    request.nStringId = nStringId;
    request.nType = nType & ~(0x80000000 | MB_QV_ENDS_PROGRAM);
    // An information box counts down the notice time, whatever its caller named; one after which
    // the program ends waits for its OK.
    if ((nType & MB_QV_ENDS_PROGRAM) != 0)
        request.nHelpId = 0;
    else
        request.nHelpId = (request.nType & MB_TYPEMASK) == MB_OK ? kNoticeSeconds : nHelpId;
    request.bExtraOption = (nType & 0x80000000) != 0;
    request.bThemed = theThemeSettings.bThemedBox;
    // The text is the box's own copy: a box kept for after a game message outlives its caller's.
    bool bText = pszText != nullptr;
    CString strText = bText ? pszText : "";
    int nResult = RunModal([spRequest, strText, bText] {
        spRequest->pszText = bText ? (LPCSTR)strText : nullptr;
        return g_pfnRunner(*spRequest);
    });
    if (nResult == kModalDeferred && (request.nType & MB_TYPEMASK) == MB_OK)
        nResult = IDOK;  // an information box's only answer

    if (ppszFields != nullptr) {
        *ppszFields = nullptr;
        if (nResult != kModalDeferred && (!request.strField1.IsEmpty() || !request.strField2.IsEmpty())) {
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

CGameMessageScope::CGameMessageScope()
{
    g_nHandling++;
}

CGameMessageScope::~CGameMessageScope()
{
    if (--g_nHandling == 0 && !g_commands.empty())
        PostRunKept();
}

void RunInGameMessage(void (*pfnRun)(void* pArgument), void* pArgument)
{
    CGameMessageScope scope;
    pfnRun(pArgument);
}

bool IsGameMessageHandled()
{
    return g_nHandling > 0;
}

void RunAfterGameMessage(std::function<void()> command)
{
    if (!command)
        return;
    g_commands.push_back(std::move(command));
    if (g_nHandling > 0)
        return;
    // No game message is being handled: what was kept runs now, in its order, this command last
    // (inside a command that runs, the outer run takes it).
    RunKeptCommands();
}

size_t GetCommandsAfterGameMessage()
{
    return g_commands.size();
}

int RunModal(std::function<int()> run, std::function<void(int)> onResult)
{
    if (!run)
        return kModalDeferred;
    if (g_nHandling == 0) {
        int nResult = run();
        if (onResult)
            onResult(nResult);
        return nResult;
    }
    g_nModalInHandling++;
    theLog.WriteLine("[RunModal] a modal loop asked for while a game message is handled runs after it");
    RunAfterGameMessage([run = std::move(run), onResult = std::move(onResult)] {
        int nResult = run();
        if (onResult)
            onResult(nResult);
    });
    return kModalDeferred;
}

int RunModalNow(const std::function<int()>& run)
{
    if (!run)
        return kModalDeferred;
    if (g_nHandling > 0) {
        g_nModalInHandling++;
        theLog.WriteLine("[RunModalNow] a modal loop asked for while a game message is handled is refused");
        return kModalDeferred;
    }
    return run();
}

int GetModalLoopsInGameMessage()
{
    return g_nModalInHandling;
}

void AskAfterGameMessage(const CString& strText, UINT nType, UINT nSeconds, std::function<void(int)> onAnswer)
{
    RunAfterGameMessage([strText, nType, nSeconds, onAnswer = std::move(onAnswer)] {
        int nAnswer = AppMessageBox(strText, nType, nSeconds);
        if (onAnswer)
            onAnswer(nAnswer);
    });
}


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

int ShowNotice(LPCSTR pszText, UINT nType)
{
    nType = (nType & ~MB_TYPEMASK) & 0x7FFFFFFF;
    if (pszText == nullptr)
        pszText = "";
    if (g_pfnRunner != RunDialogBox) {
        RunBox(pszText, 0, nType, kNoticeSeconds, nullptr);
        return IDOK;
    }
    // Nothing of the player's is cancelled: a notice takes no input from anyone.
    if (!CreateNoticeBox(pszText, nType)) {
        theLog.WriteLine("[ShowNotice] the notice box could not be made; a modal box stands in");
        CString strText = pszText;
        RunAfterGameMessage([strText, nType] { RunBox(strText, 0, nType, kNoticeSeconds, nullptr); });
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

