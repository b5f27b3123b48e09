// The table's game logic under test: a window that records what it is asked, and a fixture with
// the real Quon_Board.dll in client mode whose board is imported from a hand-shaped state block.
#pragma once

#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "GameTable.h"
#include "QuonGTest.h"
#include "BoardImportTest.h"
#include "ServerMessages.h"

// Records what the table asks of its window.
class CFakeUi : public CTableUi
{
public:
    void ShowButton(int nId, bool bShow) override
    {
        // The sets hold ids, so showing a button twice counts once and hiding one that was never
        // shown does no harm. Shown and enabled are kept apart: a button can be enabled while
        // hidden.
        if (bShow)
            m_shown.insert(nId);
        else
            m_shown.erase(nId);
    }
    void EnableButton(int nId, bool bEnable) override
    {
        if (bEnable)
            m_enabled.insert(nId);
        else
            m_enabled.erase(nId);
    }
    bool IsButtonShown(int nId) override { return m_shown.count(nId) != 0; }
    bool IsButtonEnabled(int nId) override { return m_enabled.count(nId) != 0; }
    void SetButtonTip(int nId, int nStringId) override { m_tips[nId] = nStringId; }
    void MoveStartButton(int nX) override { m_nStartX = nX; }
    int ClientWidth() override { return 1000; }
    CString String(int nId) override
    {
        // A text set by the test wins. Otherwise the id itself comes back, as "S6061" for 6061, so
        // a test can tell which string the table asked for.
        auto it = m_strings.find(nId);
        if (it != m_strings.end())
            return CString(it->second.c_str());
        CString str;
        str.Format("S%d", nId);
        return str;
    }
    // A plate leads with the name a test gives it, else with the board record's name.
    CString PlateName(int nSeat) override
    {
        auto it = m_plates.find(nSeat);
        if (it != m_plates.end())
            return CString(it->second.c_str());
        const BoardPlayerInfo* pInfo = BoardStatePlayer(nSeat);
        if (pInfo == nullptr)
            return CString();
        // The length is bounded by the field, so a name that fills szName without a closing zero
        // is not read past its end.
        return CString(pInfo->szName, (int)strnlen(pInfo->szName, sizeof(pInfo->szName)));
    }
    void OnSeatFlags(int nSeat, DWORD dwFlags) override { m_seatFlags.push_back({nSeat, dwFlags}); }
    int MessageBox(const CString& strText, UINT nType, int nSeconds) override
    {
        // One entry holds text, type and seconds: "S6062|260|10" is a Yes/No box (4) with the
        // second button as default (256) and ten seconds. The prepared answer returns at once,
        // without waiting.
        m_boxes.push_back(std::string((LPCSTR)strText) + "|" + std::to_string(nType) + "|" + std::to_string(nSeconds));
        return m_nAnswer;
    }
    void Notice(const CString& strText, UINT nType) override
    {
        // Notices share the list with the boxes, which keeps their common order. The type is added
        // only when it differs from MB_OK, so a plain notice reads "S6081|notice".
        m_boxes.push_back(std::string((LPCSTR)strText) + "|notice" + (nType != MB_OK ? "|" + std::to_string(nType) : ""));
    }
    int ChooseSuit() override { return m_nSuit; }
    void Repaint() override
    {
        m_nRepaints++;
        // The hook runs inside the repaint, so a test can read the table's state as it is at that
        // moment. The check is needed because calling an empty std::function throws.
        if (m_onRepaint)
            m_onRepaint();
    }
    std::function<void()> m_onRepaint;
    void LightRepaint() override { m_nLightRepaints++; }
    void Wait(int nMs) override { m_waits.push_back(nMs); }
    bool IsOvertaken() override { return m_bOvertaken; }
    void UpdateNow() override {}
    void PlaySeatSound(int nSound, int nSeat) override { m_sounds.push_back({nSound, nSeat}); }
    void StartTurnClock(int nSeconds) override { m_nClock = nSeconds; }
    // -1 is also the starting value, so a stopped clock and one that never ran look the same.
    void StopTurnClock() override { m_nClock = -1; }
    void AnimateTrickCollection() override { m_nCollections++; }
    void AnimateDeal() override { m_nDealFlights++; }
    void StartTableAnimation() override { m_bTableAnimation = true; }
    void StartTimer(int nId, int nMs) override { m_timers[nId] = nMs; }
    void StopTimer(int nId) override { m_timers.erase(nId); }
    void PostCommand(int nId) override { m_posted.push_back(nId); }
    bool SendToServer(const void* pMsg, size_t cbMsg) override
    {
        const BYTE* p = static_cast<const BYTE*>(pMsg);
        // The bytes are copied, so the record outlives the caller's buffer. A message is recorded
        // even when the connection is down; only the result tells the table.
        m_sent.emplace_back(p, p + cbMsg);
        return m_bConnected;
    }
    // With m_nChecksLeft at 2, two checks still succeed and the third drops the connection. The
    // counter then rests at -1, which means no countdown, and the connection stays down until a
    // test sets it again.
    bool IsConnected() override
    {
        // A connection that drops after a number of checks.
        if (m_nChecksLeft >= 0 && m_nChecksLeft-- == 0)
            m_bConnected = false;
        return m_bConnected;
    }
    bool IsForeground() override { return m_bForeground; }
    void FlashMainWindow() override { m_nFlashes++; }
    bool PlaceAvatars(int nWidth, int nHeight) override
    {
        m_nAvatarWidth = nWidth;
        return m_bAvatarsOk;
    }
    bool StartDealThread() override
    {
        // Failed starts are counted too.
        m_nDealThreads++;
        return !m_bDealThreadFails;
    }
    void SetupChat() override { m_bChat = true; }
    void SendPlayerNamesToChat() override { m_nChatNames++; }
    void SaveGame() override { m_nSaves++; }
    bool IsTaskPanelRunning() override { return false; }
    // The function runs at once on the calling thread, so its effects are in place on return and
    // no message loop is needed.
    void CallOnUiThread(const std::function<void()>& fn) override { fn(); }
    void OnTaskMessage(DWORD dwId, const BYTE* pMsg, size_t cbMsg) override { m_tasks.push_back(dwId); }
    void OnSkinData(const BYTE* pData, size_t cbData) override { m_nSkinBytes = cbData; }
    void OnAdvertEvent(const BYTE* pMsg) override {}
    void SetChatAddress(const CString& strAddress) override { m_strChatAddress = (LPCSTR)strAddress; }
    void OnReplayDealLaid() override { m_nReplayDealLaid++; }
    bool IsReceiveSuspended() override { return m_bSuspended; }
    void ResumeReceive() override { m_bSuspended = false; }
    void SendIdleNotice() override { m_nIdleNotices++; }
    int IdleSeconds() override { return 3; }
    int RunningAnimations() override { return m_nAnimations; }

    bool HasSound(int nSound, int nSeat) const
    {
        for (auto& s : m_sounds) {
            if (s.first == nSound && s.second == nSeat)
                return true;
        }
        return false;
    }

    std::set<int> m_shown, m_enabled;
    std::map<int, int> m_tips, m_timers;
    std::map<int, std::string> m_strings, m_plates;
    std::vector<std::pair<int, DWORD>> m_seatFlags;
    std::vector<std::string> m_boxes;
    std::vector<int> m_waits, m_posted;
    bool m_bOvertaken = false;
    std::vector<std::pair<int, int>> m_sounds;
    std::vector<std::vector<BYTE>> m_sent;
    int m_nAnswer = IDNO, m_nSuit = -1, m_nStartX = 0, m_nRepaints = 0, m_nLightRepaints = 0, m_nClock = -1;
    int m_nCollections = 0, m_nDealFlights = 0, m_nFlashes = 0, m_nAvatarWidth = 0, m_nDealThreads = 0, m_nChatNames = 0, m_nSaves = 0;
    int m_nChecksLeft = -1, m_nReplayDealLaid = 0, m_nIdleNotices = 0, m_nAnimations = 0;
    bool m_bSuspended = false;
    bool m_bDealThreadFails = false;
    std::vector<DWORD> m_tasks;
    size_t m_nSkinBytes = 0;
    std::string m_strChatAddress;
    bool m_bConnected = true, m_bForeground = true, m_bAvatarsOk = true, m_bTableAnimation = false, m_bChat = false;
};

inline const int kOwnSeat = 1;

class GameTableTest : public BoardImportTest
{
protected:
    GameTableTest() : m_table(m_binding, m_ui) {}

    void SetUp() override
    {
        // Load is given the table's address, so the table must already be constructed. A failed
        // assertion here keeps the test body from running.
        ASSERT_TRUE(m_binding.Load(quontest::ProgramFolder().c_str(), &m_table));
        m_table.SetOwnSeat(kOwnSeat);
    }

    // The onlooker flag goes both to the table and into the board's player record, so that the two
    // agree. A failed assertion leaves only this helper; the test itself goes on.
    void Introduce(bool bOnlooker)
    {
        m_table.m_bOnlooker = bOnlooker;
        BoardPlayerInfo own = MakeOwnPlayerInfo(kOwnSeat, bOnlooker, "me");
        ASSERT_EQ(m_binding.Event(BEV_OWN_PLAYER, 0, 0, reinterpret_cast<INT_PTR>(&own)), 1);
    }

    // Imported state blocks take the same way into the board as Feed's messages. The assertion
    // sits here because ASSERT macros need a function returning void, while Feed hands its result
    // back.
    void FeedImport(const std::vector<BYTE>& msg) override { ASSERT_EQ(Feed(msg), 1); }

    INT_PTR Feed(const std::vector<BYTE>& msg)
    {
        // Only the pointer is passed, not the size, so the message must be complete and carry its
        // own length.
        return m_binding.Event(BEV_MESSAGE, -1, -1, reinterpret_cast<INT_PTR>(msg.data()));
    }

    // Members are constructed in this order and destroyed in reverse. The binding and the window
    // must stay above the table, which is built from both.
    CBoardBinding m_binding;
    CFakeUi m_ui;
    CGameTable m_table;
};

