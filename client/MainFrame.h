// CMainFrame: the game's main window on the skinned game frame. It chooses the game-window ini, holds
// the table view in the area "area_game" and the chat view in "area_chat" (the advert area
// "area_adv" is a rounded frame panel), maps the frame's skin buttons to its commands, limits the
// window's size, guards the close of a running game, and takes a history file from a second viewer.
#pragma once

#include "QVGameWnd.h"

class CChatView;
class CGameView;

// The close step: closes the frame once the chat control has nothing pending.
const UINT WM_FRAME_CLOSE_STEP = WM_APP + 300;
// Command id of the About entry of the system menu.
const UINT ID_FRAME_ABOUT = 8049;
// Child ids of the two views.
const UINT ID_FRAME_GAME_VIEW = 0xE900;
const UINT ID_FRAME_CHAT_VIEW = 0xE901;

class CMainFrame : public CQVGameWnd
{
    DECLARE_DYNCREATE(CMainFrame)

public:
    CMainFrame();
    ~CMainFrame() override;

    CGameView* GetGameView() const { return m_pView; }
    CChatView* GetChatView() const { return m_pChatView; }
    CDrawElement* GetGameElement() const { return m_pGameElement; }
    CDrawElement* GetChatElement() const { return m_pChatElement; }

    // Adds the table view to the game area and the chat view to the chat area (when both of a pair
    // exist), placed at the area's rectangle, and shows them.
    void AttachViewsToAreas();

    // The frame's commands (the skin buttons' command table).
    void OnCommandClose();
    void OnCommandMaximize();
    void OnCommandMinimize();
    // The game's web page: opened by the shell, and its address written into the chat pane as well
    // (a shell may start a browser helper that shows nothing, as wine's does without a browser); a
    // shell that cannot open it makes a box that names the address.
    void OnCommandWebPage();
    void OnCommandSettings();
    void OnCommandNone() {}

    // The element host's command: every row of the command table with the id runs.
    void OnElementCommand(int nId) override;
    // Another player's chat line: the chat pane and balloon, and the table view (notice senders'
    // lines run on its ticker).
    int OnOtherChatText(int nSeat, LPCSTR pszText) override;

    // Opens an address with the shell; FALSE when it could not.
    virtual BOOL OpenAddress(LPCSTR pszAddress);

    // Overrides of the game frame.
    CString* GetGameInfoPath(CString* pOut) override;
    CDrawElement* CreatePictureElement(LPCSTR pszName) override;
    BOOL OnCreateNameWnd(CDrawElement* pElement, CIniFile* pIni, LPCSTR pszSection, LPCSTR pszName) override;
    BOOL OnCreateSpliteGrid(CGridElement* pGrid, LPCSTR pszName) override;
    // The table view's idle clock stands in for the frame's once the table runs.
    BOOL HasOwnIdleClock() override;

    // The smallest window for a screen, given the taskbar's height (0: none).
    static CSize ComputeMinTrackSize(int cxScreen, int cyScreen, int nTaskbarHeight);
    // The window rectangle exactly covers the work area of the screen (screen less the taskbar);
    // only on screens at least 801 pixels wide.
    static BOOL CoversWorkArea(const RECT& rcWindow, int cxScreen, int cyScreen, const RECT& rcTaskbar);
    // The taskbar's window rectangle (empty when there is none).
    static CRect GetTaskbarRect();

    // The size the last WM_SIZE gave.
    CSize GetLastSize() const { return CSize(m_nLastWidth, m_nLastHeight); }

protected:
    BOOL PreCreateWindow(CREATESTRUCTA& cs) override;
    void RecalcLayout(BOOL bNotify = TRUE) override;
    afx_msg int OnCreate(LPCREATESTRUCTA lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    afx_msg void OnActivateApp(BOOL bActive, DWORD dwThreadID);
    afx_msg void OnNcLButtonDown(UINT nHitTest, CPoint point);
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* lpMMI);
    // Closing a connected game asks first (the close question or the exit dialog), after the game
    // message being handled.
    afx_msg void OnClose();
    afx_msg LRESULT OnCloseStep(WPARAM wParam, LPARAM lParam);
    afx_msg void OnDestroy();
    afx_msg BOOL OnCopyData(CWnd* pWnd, COPYDATASTRUCT* pCopyDataStruct);
    DECLARE_MESSAGE_MAP()

    // Focus to the chat control when it has a window, else to the table view.
    void FocusView();
    void DestroyViews();

    CDrawElement* m_pGameElement;
    CDrawElement* m_pChatElement;
    CGameView* m_pView;
    CChatView* m_pChatView;
    int m_nLastWidth;
    int m_nLastHeight;
    DWORD m_dwMsgCode;
    BOOL m_bFlag;
    BOOL m_bCloseAsked = FALSE;  // a close question waits for the game message's end
    CString m_strCreateTitle;
};
