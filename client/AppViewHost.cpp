// The table view's host in the program: what the view asks of the application, answered by theApp.
#include <afxsock.h>

#include <cstring>

#include "ChannelMessages.h"
#include "ChatView.h"
#include "GameBoxes.h"
#include "GamePlayer.h"
#include "GameView.h"
#include "LaunchRecord.h"
#include "LogFile.h"
#include "MainFrame.h"
#include "QVAdCtrl.h"
#include "QuonApp.h"
#include "SettingsDlg.h"
#include "ThemePaths.h"

namespace {

// Answers the table view's questions and requests by passing them on to theApp, the launch record,
// the theme settings and the main frame. The view knows only the IGameViewHost interface, which it
// gets through GetAppViewHost. Apart from a buffer for the account name the object keeps no state,
// so changes made through it, such as the free-leave flag, the settings or the chat page, land in
// the application. Methods that need the main frame check that it exists first.
class CAppViewHost : public IGameViewHost
{
public:
    CBoardBinding& GetBoardBinding() override { return theApp.GetBoardBinding(); }
    BOOL LoadBoardLibrary(CBoardCallbackHost* pHost) override { return theApp.LoadBoardLibrary(pHost); }
    LPCSTR GetAppFolder() override { return theApp.m_strAppPath; }
    int GetOwnSeat() override { return theApp.m_nOwnSeat; }
    BOOL IsOnlooker() override { return theApp.m_bOnlooker; }
    BOOL IsHistoryViewer() override { return theApp.m_bHistoryLaunch; }
    BOOL IsLateEntry() override { return theApp.m_bLateEntry; }
    void SetFreeLeave(BOOL bFreeLeave) override { theApp.m_bFreeLeave = bFreeLeave; }

    LPCSTR GetAccountName() override
    {
        // The buffer is one byte longer than the record's field, so the text is ended even when
        // the field is full. The returned pointer stays valid, but the next call rewrites the
        // text.
        memset(m_szAccount, 0, sizeof(m_szAccount));
        memcpy(m_szAccount, theLaunchRecord.szAccount, sizeof(theLaunchRecord.szAccount));
        return m_szAccount;
    }

    BOOL GetPlayerNames(int nSeat, CString& strNickname, CString& strAccount) override
    {
        // Players are matched by their seat number, not by their index in the list. Entries
        // without an account are passed over, and the first match decides the answer.
        for (int i = 0; i < theApp.GetPlayerCount(); i++) {
            CGamePlayer* pPlayer = theApp.GetPlayer(i);
            if (pPlayer == nullptr || pPlayer->m_nSeat != nSeat || pPlayer->m_pszAccount == nullptr)
                continue;
            strAccount = pPlayer->m_pszAccount;
            strNickname = pPlayer->m_pszNickname != nullptr ? pPlayer->m_pszNickname : "";
            // An empty account counts as no player, although both strings have been assigned by
            // then.
            return !strAccount.IsEmpty();
        }
        return FALSE;
    }

    void OnTableMember(const ChannelPlayerRecord& record) override
    {
        theApp.SetSeatPlayer((int)record.dwSeat, record.szAccountName, record.szNickname, record.dwValue);
    }

    void LoadSettings(GameSettings& settings) override
    {
        theApp.LoadSettings(settings);
        // The application keeps its own copy, so it and the caller start from the same values.
        theApp.m_settings = settings;
    }
    BOOL IsAutoSave() override { return theApp.m_bAutoSave; }
    CString GetSavePath() override { return theApp.m_strSavePath; }
    LPCSTR GetThemeFolder() override { return theThemeSettings.szThemeFolder; }
    int GetSeatCount() override { return theApp.m_nChairCount; }
    CWnd* GetMainWindow() override { return theApp.m_pMainWnd; }
    void SetupChat() override { theApp.SetupChat(); }
    void SendPlayerNamesToChat() override { theApp.SendPlayerNamesToChat(); }

    BOOL RunSettingsDialog(GameSettings& settings) override
    {
        // The choice is the caller's before it returns: never inside a game message's handling.
        return RunModalNow([&settings] {
                   CSettingsDlg dlg(theApp.m_pMainWnd);
                   if (dlg.DoModal() != IDOK)
                       return IDCANCEL;
                   // Copied while the dialog object still exists, and only on OK; after a cancel
                   // the caller's settings are unchanged. theApp.m_settings is not updated here.
                   settings = dlg.GetSettings();
                   return IDOK;
               }) == IDOK;
    }

    void OnSkinData(const BYTE* pData, size_t cbData) override
    {
        // A list of NUL-ended texts ended by an empty one; the copy is ended twice whatever came.
        if (pData == nullptr || cbData == 0 || cbData > 65536) {
            theLog.WriteLine("[CAppViewHost::OnSkinData] skin data of %u bytes refused", (unsigned)cbData);
            return;
        }
        // Built with an explicit length, because the NULs between the texts would otherwise cut
        // the copy at the first one.
        std::string text(reinterpret_cast<const char*>(pData), cbData);
        // One NUL ends a last text that came without its own, the other forms the empty text that
        // ends the list.
        text.append(2, '\0');
        // The handler gets a pointer into a local string, which is gone once this method returns.
        theApp.m_skinPackages.HandleNetSkinData(text.data());
    }

    void OnAdvertEvent(const BYTE* pMsg) override
    {
        CMainFrame* pFrame = theApp.GetMainFrame();
        if (pFrame == nullptr || pMsg == nullptr)
            return;
        // Zero-filled and one byte longer than the record's fields, so both names are ended even
        // if the fields are full.
        char szAccount[sizeof(theLaunchRecord.szAccount) + 1] = {};
        char szNickname[sizeof(theLaunchRecord.szNickname) + 1] = {};
        memcpy(szAccount, theLaunchRecord.szAccount, sizeof(theLaunchRecord.szAccount));
        memcpy(szNickname, theLaunchRecord.szNickname, sizeof(theLaunchRecord.szNickname));
        DispatchAdvertEvent(pMsg, szAccount, szNickname, 1, &pFrame->GetAdvertWnd());
    }

    void SetChatAddress(LPCSTR pszAddress) override
    {
        // Stored before the view is looked for, so the address is kept even when there is no chat
        // view yet to navigate. Null is stored as an empty text.
        theApp.m_strChatPage = pszAddress != nullptr ? pszAddress : "";
        CMainFrame* pFrame = theApp.GetMainFrame();
        if (pFrame != nullptr && pFrame->GetChatView() != nullptr)
            pFrame->GetChatView()->Navigate(theApp.m_strChatPage);
    }

private:
    char m_szAccount[sizeof(LaunchRecord::szAccount) + 1] = {};
};

}  // namespace

IGameViewHost* GetAppViewHost()
{
    // Created on the first call and kept until the program ends. Callers share this one object and
    // must not delete it.
    static CAppViewHost host;
    return &host;
}
