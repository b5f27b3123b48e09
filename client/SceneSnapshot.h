// What the table's scene draws, copied from the table view in one go: the state block, the seats'
// places and names, the own hand, the cards on the table, the pop-up and task texts, the panels'
// places and the strings the painters show. The user-interface thread takes it under the canvas's
// drawing lock at each change; the cartoon thread draws from it alone, never from the live view.
#pragma once

#include <afxwin.h>

#include <string>
#include <vector>

#include "GameCanvas.h"

class CSceneSnapshot : public IGameSceneHost
{
public:
    CSceneSnapshot();

    // Copies what the scene reads of the live host (on the host's own thread, under the drawing lock).
    void Capture(IGameSceneHost& live);

    const BYTE* SceneBlock() override { return m_bBlock ? m_block.data() : nullptr; }
    BOOL ShowsScene() override { return m_bScene; }
    BOOL IsBigTable() override { return m_bBig; }
    SIZE GetClientSize() override { return m_client; }
    int GetSeatCount() override { return m_nSeats; }
    BOOL IsOnlooker() override { return m_bOnlooker; }
    BOOL IsHistoryViewer() override { return m_bViewer; }
    LPCSTR GetThemeFolder() override { return m_strTheme.c_str(); }
    BOOL GetSeatPlace(int nSeat, ScenePlace* pPlace) override;
    void GetSeatNames(int nSeat, LPCSTR* ppszSecond, LPCSTR* ppszFirst) override;
    POINT GetSuitPicturePlace() override { return m_ptSuit; }
    POINT GetResultPlace() override { return m_ptResult; }
    LPCSTR GetResultLine(int nLine) override;
    void GetOwnHand(const CardRecord** ppCards, int* pnCount, POINT* pptStart, int* pnStep, int* pnRaise) override;
    void GetCapturedRows(POINT* pptStart, int* pnPerRow, int* pnRowStep) override;
    void GetReplayHand(int nSeat, const CardRecord** ppCards, int* pnCount) override;
    RECT GetTaskPanelRect() override { return m_rcTask; }
    int GetTaskMode() override { return m_nTaskMode; }
    LPCSTR GetTaskText() override { return m_bTaskText ? (LPCSTR)m_strTaskText : nullptr; }
    int GetTaskSeconds() override { return m_nTaskSeconds; }
    RECT GetSecondPanelRect() override { return m_rcSecond; }
    int GetOwnSeat() override { return m_nOwnSeat; }
    void GetTableCards(SceneCards* pCards) override;
    SIZE GetCardSize() override { return m_card; }
    RECT GetBottomArea(int nCount) override;
    const CardRecord* GetBottomRecords() override { return m_bottomRecords.Data(); }
    BOOL IsShowingBottom() override { return m_bShowingBottom; }
    const int32_t* GetShownLastRound(int* pnCount) override;
    CString GetPopupText() override { return m_strPopup; }
    RECT GetPopupRect() override { return m_rcPopup; }
    POINT GetInfoPlace() override { return m_ptInfo; }
    CString GetSceneString(int nId) override;
    BOOL GetEndedGame(PanelGame* pGame) override;

    // The capacities the painters cut the host's rows to.
    static const int kHandCards = 64;
    static const int kTrickCards = 24;
    static const int kBottomCards = 12;
    static const int kCapturedCards = 48;

private:
    // A row of cards as the host gave it, cut to a capacity; null stays null.
    struct CardRow
    {
        std::vector<int32_t> cards;
        bool bNull = true;
        void Copy(const int32_t* p, int nCount, int nCapacity);
        const int32_t* Data() const { return bNull ? nullptr : cards.data(); }
    };
    struct RecordRow
    {
        std::vector<CardRecord> records;
        bool bNull = true;
        void Copy(const CardRecord* p, int nCount, int nCapacity);
        const CardRecord* Data() const { return bNull ? nullptr : records.data(); }
    };

    std::vector<BYTE> m_block;
    bool m_bBlock = false;
    BOOL m_bScene = FALSE;
    BOOL m_bBig = FALSE;
    SIZE m_client = {0, 0};
    int m_nSeats = 0;
    BOOL m_bOnlooker = FALSE;
    BOOL m_bViewer = FALSE;
    std::string m_strTheme;
    BOOL m_abPlace[4] = {};
    ScenePlace m_places[4] = {};
    CString m_astrNames[4][2];
    POINT m_ptSuit = {0, 0};
    POINT m_ptResult = {0, 0};
    CString m_astrResult[5];
    bool m_abResult[5] = {};
    RecordRow m_hand;
    int m_nHand = 0;
    POINT m_ptHand = {0, 0};
    int m_nHandStep = 0;
    int m_nHandRaise = 0;
    POINT m_ptCaptured = {0, 0};
    int m_nPerRow = 0;
    int m_nRowStep = 0;
    RecordRow m_replayHands[4];
    RECT m_rcTask = {};
    int m_nTaskMode = 0;
    CString m_strTaskText;
    bool m_bTaskText = false;
    int m_nTaskSeconds = -1;
    RECT m_rcSecond = {};
    int m_nOwnSeat = 0;
    CardRow m_tricks[4];
    CardRow m_bottom;
    CardRow m_turned;
    CardRow m_captured;
    int m_nShowSeat = -1;
    SIZE m_card = {0, 0};
    RECT m_rcBottomAreas[kBottomCards + 1] = {};
    RecordRow m_bottomRecords;
    BOOL m_bShowingBottom = FALSE;
    CardRow m_lastRound;
    int m_nLastRound = 0;
    CString m_strPopup;
    RECT m_rcPopup = {};
    POINT m_ptInfo = {0, 0};
    std::vector<std::pair<int, CString>> m_strings;
    BOOL m_bEnded = FALSE;
    PanelGame m_ended = {};
};
