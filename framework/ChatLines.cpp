/*
 * Carries table chat between the game channel and the program's windows, with names looked up in
 * the application's player table. SendChatLine joins a typed text with the own seat and account
 * name and sends it. ReceiveChatLine turns the arriving account name into a nickname, formats the
 * line and hands it to the main window, or writes it to the chat directly when there is no such
 * window.
 */
#include "QVGameChannel.h"  // WinSock first

#include "ChatLines.h"

#include "ChatMessages.h"
#include "GameApp.h"
#include "GamePlayer.h"
#include "LogFile.h"
#include "QVChatEx.h"

CString FormatChatLine(LPCSTR pszName, LPCSTR pszText)
{
    CString strLine;
    strLine.Format("<%s>:%s", pszName != nullptr ? pszName : "", pszText != nullptr ? pszText : "");
    return strLine;
}

CString ChatSenderName(LPCSTR pszAccount)
{
    CString strName = pszAccount != nullptr ? pszAccount : "";
    CQVGameApp* pApp = dynamic_cast<CQVGameApp*>(AfxGetApp());
    if (pApp == nullptr || strName.IsEmpty())
        return strName;
    // The own nickname is tried first. A missing or empty nickname falls through to the next
    // source, so the result is at worst the account name itself.
    if (pApp->m_pszOwnAccount != nullptr && strName == pApp->m_pszOwnAccount && pApp->m_pszOwnNickname != nullptr &&
        *pApp->m_pszOwnNickname != '\0')
        return pApp->m_pszOwnNickname;
    int nPlayer = FindChatPlayer(pszAccount);
    CGamePlayer* pPlayer = nPlayer >= 0 ? pApp->GetPlayer(nPlayer) : nullptr;
    if (pPlayer != nullptr && pPlayer->m_pszNickname != nullptr && *pPlayer->m_pszNickname != '\0')
        return pPlayer->m_pszNickname;
    return strName;
}

int FindChatPlayer(LPCSTR pszName)
{
    CQVGameApp* pApp = dynamic_cast<CQVGameApp*>(AfxGetApp());
    if (pApp == nullptr || pszName == nullptr || *pszName == '\0')
        return -1;
    for (int i = 0; i < pApp->GetPlayerCount(); i++) {
        CGamePlayer* pPlayer = pApp->GetPlayer(i);
        // Case counts in this comparison: "Anna" does not find "anna".
        if (pPlayer != nullptr && pPlayer->m_pszAccount != nullptr && lstrcmpA(pPlayer->m_pszAccount, pszName) == 0)
            return i;
    }
    return -1;
}

BOOL SendChatLine(LPCSTR pszText)
{
    if (pszText == nullptr || *pszText == '\0')
        return FALSE;
    if (!theGameChannel.IsConnected()) {
        theLog.WriteLine("[SendChatLine] the game channel is not connected");
        return FALSE;
    }
    // Without a CQVGameApp the seat and name keep what ChatLine starts with, and the line is still
    // sent.
    ChatLine line;
    CQVGameApp* pApp = dynamic_cast<CQVGameApp*>(AfxGetApp());
    if (pApp != nullptr && pApp->m_bOnlooker) {
        // An onlooker sends nothing to the game server.
        theLog.WriteLine("[SendChatLine] an onlooker's line stays in the own window");
        return FALSE;
    }
    if (pApp != nullptr) {
        CGamePlayer* pSelf = pApp->GetPlayer(0);
        if (pSelf != nullptr)
            line.nSeat = pSelf->m_nSeat;
        if (pApp->m_pszOwnAccount != nullptr)
            line.strName = pApp->m_pszOwnAccount;
    }
    line.strText = pszText;
    std::vector<BYTE> bytes;
    if (!BuildChatLine(line, bytes)) {
        theLog.WriteLine("[SendChatLine] a line of %u bytes cannot be sent", (unsigned)line.strText.size());
        return FALSE;
    }
    return theGameChannel.SendMsg(bytes.data());
}

void ReceiveChatLine(int, LPCSTR pszName, LPCSTR pszText)
{
    if (pszText == nullptr || *pszText == '\0')
        return;
    CString strLine = FormatChatLine(ChatSenderName(pszName), pszText);
    CWnd* pMain = AfxGetMainWnd();
    // SendMessage returns only after the window has handled the line, so the pointer into the
    // local strLine stays valid; a posted message would outlive it.
    if (pMain != nullptr && pMain->GetSafeHwnd() != nullptr)
        pMain->SendMessage(WM_CHAT_OTHER_LINE, (WPARAM)FindChatPlayer(pszName), (LPARAM)(LPCSTR)strLine);
    else
        WriteAppChatText(1, strLine);
}
