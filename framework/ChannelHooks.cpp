#include <afxsock.h>

#include "ChannelHooks.h"

#include <new>
#include <vector>

#include "CodePageConverter.h"
#include "LogFile.h"
#include "MessageOutput.h"
#include "ChatLines.h"
#include "QVChatEx.h"
#include "QVClientSocket.h"
#include "ThemePaths.h"
#include "TipWnd.h"
#include "WaitDlg.h"

namespace {

// A connection made sooner than this shows no wait window at all.
const UINT kWaitShowDelayMs = 300;

// The wait window of either look behind one handle; until the delay has passed only the text to show
// is kept, and a thread timer (fired by the pump of the wait) shows it.
struct ChannelWait
{
    CWaitDlg* pSkinned;
    CPlainWaitDlg* pPlain;
    UINT nStringId;
    UINT_PTR nTimer;
};

// The waits whose timer runs, so that a timer message that comes after its wait was closed finds
// nothing.
std::vector<ChannelWait*> g_pendingWaits;

void ShowWaitWindow(ChannelWait* pWait)
{
    CString strText;
    if (pWait->nStringId != 0)
        strText.LoadString(pWait->nStringId);
    if (pWait->pSkinned == nullptr && pWait->pPlain == nullptr) {
        CWnd* pMain = AfxGetMainWnd();
        if (theThemeSettings.bThemedBox)
            pWait->pSkinned = new (std::nothrow) CWaitDlg(pMain, pMain);
        else
            pWait->pPlain = new (std::nothrow) CPlainWaitDlg(nullptr, nullptr, FALSE);
    }
    if (pWait->pSkinned != nullptr && !pWait->pSkinned->Show(strText, FALSE)) {
        // Without the theme's pictures the plain window waits in its place.
        theLog.WriteLine("[ShowChannelWait] the skinned wait window cannot be shown; the plain one is");
        delete pWait->pSkinned;
        pWait->pSkinned = nullptr;
        pWait->pPlain = new (std::nothrow) CPlainWaitDlg(nullptr, nullptr, FALSE);
    }
    if (pWait->pPlain != nullptr && !pWait->pPlain->Show(strText, FALSE))
        theLog.WriteLine("[ShowChannelWait] the wait window cannot be shown");
}

void StopWaitTimer(ChannelWait* pWait)
{
    if (pWait->nTimer == 0)
        return;
    ::KillTimer(nullptr, pWait->nTimer);
    pWait->nTimer = 0;
    std::erase(g_pendingWaits, pWait);
}

void CALLBACK OnWaitTimer(HWND, UINT, UINT_PTR nTimer, DWORD)
{
    for (ChannelWait* pWait : g_pendingWaits) {
        if (pWait->nTimer == nTimer) {
            StopWaitTimer(pWait);
            ShowWaitWindow(pWait);
            return;
        }
    }
    ::KillTimer(nullptr, nTimer);
}

}  // namespace

void* ShowChannelWait(void* hWait, UINT nStringId)
{
    ChannelWait* pWait = (ChannelWait*)hWait;
    if (pWait == nullptr) {
        pWait = new (std::nothrow) ChannelWait{nullptr, nullptr, nStringId, 0};
        if (pWait == nullptr)
            return nullptr;
        pWait->nTimer = ::SetTimer(nullptr, 0, kWaitShowDelayMs, OnWaitTimer);
        if (pWait->nTimer != 0) {
            g_pendingWaits.push_back(pWait);
            return pWait;
        }
        theLog.WriteLine("[ShowChannelWait] no timer (%lu); the wait window shows at once", (unsigned long)::GetLastError());
    }
    pWait->nStringId = nStringId;
    if (pWait->nTimer == 0)
        ShowWaitWindow(pWait);
    return pWait;
}

void CloseChannelWait(void* hWait)
{
    ChannelWait* pWait = (ChannelWait*)hWait;
    if (pWait == nullptr)
        return;
    StopWaitTimer(pWait);
    delete pWait->pSkinned;
    delete pWait->pPlain;
    delete pWait;
}

void* ShowChannelTip(void* hTip, LPCSTR pszPage, LPCSTR pszTitle, int cx, int cy)
{
    CTipWnd* pTip = (CTipWnd*)hTip;
    if (pTip == nullptr) {
        pTip = new (std::nothrow) CTipWnd(AfxGetMainWnd());
        if (pTip == nullptr)
            return nullptr;
    }
    // Failures show nothing; the window is kept for the next notice.
    if (pTip->Show(cx, cy)) {
        pTip->SetTitle(pszTitle != nullptr ? pszTitle : "");
        pTip->Navigate(pszPage != nullptr ? pszPage : "");
    }
    return pTip;
}

void DestroyChannelTip(void* hTip)
{
    delete (CTipWnd*)hTip;
}

void WriteChannelScore(LPCSTR pszName, DWORD, int nScore)
{
    CQVChatEx* pChat = GetAppChatControl();
    if (pChat != nullptr && pChat->GetSafeHwnd() != nullptr && pszName != nullptr && *pszName != '\0')
        pChat->SetMember(pszName, nScore, ChatSenderName(pszName));
}

BOOL ConvertChannelText(LPSTR pszText, int nSize, UINT nSrcCodePage)
{
    if (pszText == nullptr || nSize <= 0)
        return FALSE;
    if (nSrcCodePage == GetProcessCodePage())
        return TRUE;
    return TranStr(pszText, nSize, pszText, GetProcessCodePage(), nSrcCodePage, kNameDefaultChar);
}

void InstallChannelHooks(CQVClientSocket& channel)
{
    channel.SetMessageHooks(SkinMessageBox, SkinMessageBoxRes);
    channel.SetNoticeHook(ShowNotice);
    channel.SetWaitHooks(ShowChannelWait, CloseChannelWait);
    channel.SetTipWindowHooks(ShowChannelTip, DestroyChannelTip);
    channel.SetChatScoreHook(WriteChannelScore);
    channel.SetChatLineHook(ReceiveChatLine);
    channel.SetTextConverter(ConvertChannelText);
}
