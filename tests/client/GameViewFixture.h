// The table view under test: a real CGameView on the null driver, its board the real Quon_Board.dll,
// a host that stands for the application, a theme of plain button strips and the canvas's clock
// strip in a scratch folder, and a view that keeps what it would send to the server and answers
// its message boxes from a script.
#pragma once

#include "QVGameChannel.h"  // WinSock first

#include "GameView.h"

#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "BoardImportTest.h"
#include "ChannelMessages.h"
#include "MessageOutput.h"
#include "QuonGTest.h"
#include "ServerMessages.h"
#include "TestBitmaps.h"
#include "TestPaths.h"
#include "ThemePaths.h"

class CTestViewHost : public IGameViewHost
{
public:
    CBoardBinding& GetBoardBinding() override { return m_binding; }
    BOOL LoadBoardLibrary(CBoardCallbackHost* pHost) override
    {
        return m_binding.Load(quontest::ProgramFolder().c_str(), pHost);
    }
    int GetOwnSeat() override { return m_nOwnSeat; }
    BOOL IsOnlooker() override { return m_bOnlooker; }
    BOOL IsHistoryViewer() override { return m_bHistoryViewer; }
    int GetReplayStep() override { return 5; }
    BOOL IsLateEntry() override { return FALSE; }
    void SetFreeLeave(BOOL bFreeLeave) override { m_bFreeLeave = bFreeLeave; }
    LPCSTR GetAccountName() override { return "me"; }
    // As the application: "AutoSave" is known once the settings file was read.
    void LoadSettings(GameSettings& settings) override
    {
        settings = m_settings;
        m_bAutoSave = m_bAutoSaveInFile;
    }
    BOOL IsAutoSave() override { return m_bAutoSave; }
    CString GetSavePath() override { return m_bNoSavePath ? CString() : CString(m_strFolder.c_str()) + "\\saved"; }
    LPCSTR GetThemeFolder() override { return m_strFolder.c_str(); }
    LPCSTR GetAppFolder() override { return m_strFolder.c_str(); }
    int GetSeatCount() override { return 4; }
    CWnd* GetMainWindow() override { return m_pMain; }
    void SetupChat() override { m_nChats++; }
    void SendPlayerNamesToChat() override {}
    // As the dialog's OK: the choice is in effect, and in the settings file when that can be written.
    BOOL RunSettingsDialog(GameSettings& settings) override
    {
        if (!m_bSettingsOk)
            return FALSE;
        settings = m_settings;
        m_bAutoSave = m_bAutoSaveChosen;
        if (!m_bFileUnwritable)
            m_bAutoSaveInFile = m_bAutoSaveChosen;
        return TRUE;
    }
    void OnSkinData(const BYTE*, size_t) override {}
    void OnAdvertEvent(const BYTE*) override {}
    void SetChatAddress(LPCSTR) override {}
    BOOL GetPlayerNames(int nSeat, CString& strNickname, CString& strAccount) override
    {
        m_nameReaders.push_back(GetCurrentThreadId());
        auto it = m_names.find(nSeat);
        if (it == m_names.end())
            return FALSE;
        strNickname = it->second.first.c_str();
        strAccount = it->second.second.c_str();
        return TRUE;
    }

    // As the application's player table: the record takes the seat.
    void OnTableMember(const ChannelPlayerRecord& record) override
    {
        m_names[(int)record.dwSeat] = {record.szNickname, record.szAccountName};
        m_nMembers++;
    }

    CBoardBinding m_binding;
    std::map<int, std::pair<std::string, std::string>> m_names;  // seat: nickname, account of the player table
    std::vector<DWORD> m_nameReaders;  // the thread of each look into the player table
    int m_nMembers = 0;
    int m_nOwnSeat = 1;
    BOOL m_bOnlooker = FALSE;
    BOOL m_bHistoryViewer = FALSE;
    BOOL m_bFreeLeave = FALSE;
    BOOL m_bNoSavePath = FALSE;  // as without a documents folder
    BOOL m_bAutoSaveInFile = FALSE;  // "AutoSave" in the settings file
    BOOL m_bAutoSave = FALSE;
    BOOL m_bSettingsOk = FALSE;  // the settings dialog ends with OK
    BOOL m_bAutoSaveChosen = FALSE;  // "AutoSave" as ticked in the dialog
    BOOL m_bFileUnwritable = FALSE;  // the settings file cannot be written
    GameSettings m_settings = {0, 1, 0, 0, 0, 0, 1, 0};
    std::string m_strFolder;
    CWnd* m_pMain = nullptr;
    int m_nChats = 0;
};

// Keeps the messages for the server and answers boxes (IDYES unless scripted).
class CTestView : public CGameView
{
public:
    bool SendToServer(const void* pMsg, size_t cbMsg) override
    {
        const BYTE* p = static_cast<const BYTE*>(pMsg);
        m_sent.emplace_back(p, p + cbMsg);
        return m_bRealChannel ? CGameView::SendToServer(pMsg, cbMsg) : true;
    }
    bool IsConnected() override { return m_bRealChannel ? CGameView::IsConnected() : true; }
    // Sends through the game channel (end to end) instead of only keeping the messages.
    bool m_bRealChannel = false;
    int MessageBox(const CString& strText, UINT nType, int nSeconds) override
    {
        m_boxes.push_back(nType);
        m_boxTexts.push_back((LPCSTR)strText);
        if (m_whileBox)
            m_whileBox();
        if (m_answers.empty())
            return (nType & 0xF) == MB_YESNO ? IDYES : IDOK;
        int n = m_answers.front();
        m_answers.pop_front();
        return n;
    }
    // A notice is shown as the program shows it (it holds nothing), and counted.
    void Notice(const CString& strText, UINT nType) override
    {
        m_boxes.push_back(nType);
        m_notices.push_back((LPCSTR)strText);
        if (m_onNotice)
            m_onNotice();
        CGameView::Notice(strText, nType);
    }
    int ChooseSuit() override { return m_nSuit; }
    void StartTurnClock(int nSeconds) override { m_nClockStarts++; CGameView::StartTurnClock(nSeconds); }

    std::vector<std::vector<BYTE>> m_sent;
    std::vector<UINT> m_boxes;
    std::vector<std::string> m_boxTexts;
    std::deque<int> m_answers;
    std::vector<std::string> m_notices;
    std::function<void()> m_onNotice;  // runs as a notice is shown
    std::function<void()> m_whileBox;  // runs while a box is up, as the time a player takes
    int m_nSuit = -1;
    int m_nClockStarts = 0;
};

class GameViewTest : public BoardImportTest
{
protected:
    static constexpr int kOwn = 1;

    void SetUp() override
    {
        ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
        m_host.m_strFolder = quontest::ScratchFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        WriteTheme(m_host.m_strFolder);
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), "table", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1000, 720),
                                      nullptr, 0));
        m_host.m_pMain = &m_parent;
        ASSERT_TRUE(m_view.Create(&m_parent, CRect(0, 0, 1000, 720), 100, &m_host));
    }

    void TearDown() override
    {
        // No modal loop ever started inside the handling of a game message.
        EXPECT_EQ(GetModalLoopsInGameMessage(), 0);
        CloseNoticeBox();
        if (m_view.GetSafeHwnd() != nullptr)
            m_view.DestroyWindow();
        if (m_parent.GetSafeHwnd() != nullptr)
            m_parent.DestroyWindow();
        m_host.m_binding.Unload();
    }

    // Button strips (five frames, the last pixel the shape key), the theme file naming them, and
    // the canvas's clock strip.
    static void WriteTheme(const std::string& folder)
    {
        std::string respic = folder + "\\respic";
        CreateDirectoryA(respic.c_str(), nullptr);
        CreateDirectoryA((folder + "\\theme").c_str(), nullptr);
        CreateDirectoryA((folder + "\\theme\\respic").c_str(), nullptr);
        std::string thm = folder + "\\Quon.thm";
        static const char* const kNames[] = {"TRUSTPLAY", "LAST_ROUND", "BOTTOM_CARD", "READHIS", "START", "SAVEGAME",
                                             "FINISH_SET_JOKER", "PAY", "PAY_BACK", "SET_BOTTOM_CARD", "TAKEOUT",
                                             "SPADE", "HEART", "CLUB", "DIAMOND", "JOKER", "OPEN", "PLAY", "PAUSE",
                                             "LAST", "NEXT"};
        for (const char* pszName : kNames) {
            std::string file = std::string("respic\\") + pszName + ".bmp";
            quontest::WriteBmpFile(folder + "\\" + file, 5 * 48, 24, [](int x, int y) {
                return x == 5 * 48 - 1 && y == 23 ? RGB(255, 0, 255) : RGB(200, 160, 60);
            });
            WritePrivateProfileStringA("respic", (std::string("IDB_BTN_") + pszName).c_str(), file.c_str(), thm.c_str());
        }
        quontest::WriteBmpFile(folder + "\\theme\\respic\\Clock.BMP", 4 * 30, 30,
                               [](int, int) { return RGB(0, 255, 0); });
        strcpy(theThemeSettings.szThemeFile, thm.c_str());
        strcpy(theThemeSettings.szThemeFolder, (folder + "\\").c_str());
    }

    void ShapeImport(BYTE* b) override { SetBlockWord(b, 400, 3); }  // three decks
    // Through the view's server path.
    void FeedImport(const std::vector<BYTE>& msg) override
    {
        Feed(msg);
        ASSERT_NE(GetBoardState(), nullptr);
    }

    void Feed(const std::vector<BYTE>& msg)
    {
        DWORD dwId;
        memcpy(&dwId, msg.data(), 4);
        m_view.OnServerFrame(dwId, msg.data(), msg.size());
    }

    // A left click where the view draws hand card n (or bottom card n).
    void ClickHandCard(int n)
    {
        POINT pt;
        ASSERT_TRUE(m_view.GetHandCardPoint(n, &pt)) << n;
        Click(m_view.GetSafeHwnd(), pt);
    }
    void ClickBottomCard(int n)
    {
        POINT pt;
        ASSERT_TRUE(m_view.GetBottomCardPoint(n, &pt)) << n;
        Click(m_view.GetSafeHwnd(), pt);
    }
    // A click on a button's window, as the mouse gives it.
    void ClickButton(int nId) { ClickButtonOf(m_view, nId); }
    static void ClickButtonOf(CGameView& view, int nId)
    {
        CQVBitmapButton2* p = view.GetButton(nId);
        ASSERT_NE(p, nullptr) << nId;
        ASSERT_TRUE(p->IsWindowVisible()) << nId;
        ASSERT_TRUE(p->IsWindowEnabled()) << nId;
        CRect rc;
        p->GetClientRect(&rc);
        Click(p->GetSafeHwnd(), rc.CenterPoint());
    }
    static void Click(HWND hWnd, POINT pt)
    {
        ::SendMessageA(hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
        ::SendMessageA(hWnd, WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
    }

    bool Shown(int nId) { return m_view.IsButtonShown(nId); }
    bool Enabled(int nId) { return m_view.IsButtonEnabled(nId); }

    // The messages the view sent with the given id.
    std::vector<std::vector<BYTE>> Sent(DWORD dwId) const
    {
        std::vector<std::vector<BYTE>> out;
        for (const auto& m : m_view.m_sent) {
            if (static_cast<DWORD>(MessageWord(m, 0)) == dwId)
                out.push_back(m);
        }
        return out;
    }

    CTestViewHost m_host;
    CWnd m_parent;
    CTestView m_view;
};
