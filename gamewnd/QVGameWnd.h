// CQVGameWnd: the skinned, caption-less top-level frame of a game. It owns the frame's back image and
// canvas, the element tree built from the game-window ini, the title buttons, a tooltip and the
// neverclose resource pack; it drives the idle and scene timers, answers the lobby's show/hide
// message, keeps its placement in the profile and is the drawing host of every element.
#pragma once

#include <afxcmn.h>
#include <afxwin.h>

#include <memory>

#include "ElementHost.h"
#include "FIBitmap.h"
#include "AvatarPanel.h"
#include "BackLook.h"
#include "QVAdCtrl.h"
#include "ChatLines.h"
#include "QVChatEx.h"
#include "ResPack.h"
#include "ToolWnd.h"

class CIniFile;
class CDrawElement;
class CGridElement;
class CSceneElement;
class CTitleButton;

class CQVGameWnd : public CFrameWnd, public CElementHost
{
    DECLARE_DYNCREATE(CQVGameWnd)

public:
    enum
    {
        TIMER_IDLE = 1001,
        TIMER_SCENE = 1002,
        TOOL_ID = 256,
        GAME_WINDOW_MARK = 0xFECE,
        CHAT_MSG_SELF = WM_CHAT_SELF_LINE,
        CHAT_MSG_OTHER = WM_CHAT_OTHER_LINE,
        CHAT_ID = 1,
        ADVERT_ID = 3,
        ABOUT_ICON_ID = 128,     // the program's main icon, shown by the About box
        CHAT_KIND_OWN = 0,       // the chat pane's kinds of the player's own lines and others' lines
        CHAT_KIND_OTHER = 1,
    };

    CQVGameWnd();
    ~CQVGameWnd() override;

    // Own operations (the game's frame replaces some of them).
    virtual BOOL CloseGameWnd(int nCode);
    virtual void OnReserved1(int) {}
    virtual void OnReserved2(int) {}
    virtual void OnToolCommand(int nValue);
    virtual int QueryReserved1(int) { return 0; }
    virtual int QueryReserved2(int) { return 0; }
    virtual int QueryReserved3(int) { return 0; }
    virtual void OnIdleTick() {}
    // TRUE while a window of the game keeps its own one-second clock that sends the idle notice: the
    // frame's idle timer then stops at its next tick, so that one timer wakes the program a second.
    virtual BOOL HasOwnIdleClock() { return FALSE; }
    // A chat line of the player (self) or of another player at a seat: into the chat pane, and as a
    // balloon over the seat.
    virtual int OnSelfChatText(int nSeat, LPCSTR pszText);
    virtual int OnOtherChatText(int nSeat, LPCSTR pszText);
    virtual BOOL IsChatChannel(int, int nCode) { return nCode == 3; }
    virtual DWORD SetCaptionInfo(int a, int b, int c, int d, int e);
    virtual void OnReserved5(int, int, int, int, int) {}
    virtual int SendChatMessage(int nFirst, DWORD dwFlags, int a, int b, int c);
    virtual BOOL CanSpeak(int, BOOL bForce);
    virtual int OnChatCommand(int nKind, LPCSTR pszText);
    virtual CString* GetGameInfoPath(CString* pOut);
    virtual int InitFrameMetrics();
    virtual BOOL OnLoadGameInfo(CIniFile* pIni) { return TRUE; }
    virtual void OnBackImageBegin(CFIBitmap* pImage) {}
    virtual void OnBackImageEnd(CFIBitmap* pImage) {}
    virtual CSceneElement* CreateSceneElement();
    virtual BOOL OnCreateGameWnd(CSceneElement* pScene, CIniFile* pIni, LPCSTR pszName);
    virtual CDrawElement* CreatePictureElement(LPCSTR pszName);
    virtual BOOL OnCreateNameWnd(CDrawElement* pElement, CIniFile* pIni, LPCSTR pszSection, LPCSTR pszName);
    virtual CGridElement* CreateGridElement();
    virtual BOOL OnCreateSpliteGrid(CGridElement* pGrid, LPCSTR pszName) { return TRUE; }
    virtual void MaximizeRestore();
    // Minimised where a window manager takes the window; on a display without one it stays as it is.
    virtual void Minimize();
    // A click on the window while it is minimised restores it (true then).
    bool RestoreIfIconic();
    virtual void PostClose() { PostMessage(WM_CLOSE); }
    virtual void OnTitleButton1() {}
    virtual void OnTitleButton2() {}
    virtual void OnTitleButton3() {}
    virtual void OnTitleButton4() {}
    virtual void ShowAbout();

    BOOL PreTranslateMessage(MSG* pMsg) override;
    void RestoreWindowPlacement();
    // Where the frame goes: the saved place kept on this screen's work area, or the default size.
    CRect PlacementRect() const;
    // The maximise button shows the restore picture and tip while the window fills the work area.
    void ShowMaximizeState();
    BOOL LoadGameInfo();
    void AppendAboutMenu(UINT nId);
    // Rebuilds the back image and the canvas for the current size; FALSE when the back image fails.
    BOOL RebuildImages(int cx, int cy);

    // The element host.
    int RedrawElement(CDrawElement* pElement, const RECT* pRect) override;
    HWND SetCapture(CDrawElement* pElement) override;
    void SetToolTip(LPCSTR pszText, const RECT* pRect) override;
    void Invalidate(const RECT* pRect) override;
    CDrawElement* GetCapture() override;
    void RedrawDirty() override;
    void RedrawRect(const RECT* pRect) override;
    CString* GetAppPath(CString* pOut) override;
    void WriteLog(LPCSTR pszText) override;
    void OnElementEvent(int, int) override {}
    void OnElementCommand(int) override {}
    void OnElementNotify(int, int) override {}
    CGamePlayer* GetPlayer(int nIndex) override;
    HBITMAP GetPlayerFigure(LPCSTR pszName) override;
    CDC* GetDC() override { return CWnd::GetDC(); }
    int ReleaseDC(CDC* pDC) override { return CWnd::ReleaseDC(pDC); }
    int GetFigureWidth() override { return 150; }
    int GetFigureHeight() override { return 190; }
    HBITMAP MakeTextImage(LPCSTR pszText, const LOGFONTA* pFont, BOOL bHorizontal, COLORREF crText,
                          COLORREF crBack) override;
    void RedrawItem(const RECT* pRect) override { RedrawRect(pRect); }
    CWnd* GetHostWnd() override { return this; }
    void WakeScene() override;

    // What the layout built (for the game's frame and tests).
    CDrawElement* GetRootElement() const { return m_pRootElement; }
    CSceneElement* GetScene() const { return m_pCurScene; }
    CFIBitmap& GetBackImage() { return m_imgBack; }
    CFIBitmap& GetCanvas() { return m_imgCanvas; }
    // Bytes the kept activation looks hold.
    size_t GetKeptLookBytes() const { return m_backLooks[0].GetKeptBytes() + m_backLooks[1].GetKeptBytes(); }
    CResPack& GetNeverClosePack() { return m_packNeverClose; }
    CDrawElement* FindElement(LPCSTR pszName) const;
    int GetTitleButtonCount() const { return (int)m_titleButtons.GetSize(); }
    CTitleButton* GetTitleButton(int i) const { return (CTitleButton*)m_titleButtons[i]; }
    CSize GetMinSize() const { return m_szMin; }
    CSize GetDefaultSize() const { return m_szDefault; }
    CSize GetLargeSize() const { return m_szLarge; }
    const CRect& GetTitleRect() const { return m_rcTitle; }
    const CRect& GetLayoutRect() const { return m_rcLayout; }
    int GetRoundRadius() const { return m_nRoundRadius; }
    COLORREF GetTransColor() const { return m_crTransColor; }
    COLORREF GetTitleTextColor() const { return m_crTitleText; }
    const LOGFONTA& GetTitleFont() const { return m_lfTitle; }
    CQVChatEx& GetChatWnd() { return m_wndChat; }
    CQVAdCtrl& GetAdvertWnd() { return m_wndAdvert; }
    // The chat pane's options read from the game-window ini.
    BOOL IsChatBalloonOn() const { return m_bChatBalloon; }
    int GetBalloonTime() const { return m_nBalloonMs; }
    // The window may be sized from the grip along x / y (profile "MainFrame" "resizeX" / "resizeY").
    BOOL CanResizeX() const { return m_bResizeX != 0; }
    BOOL CanResizeY() const { return m_bResizeY != 0; }
    CToolWnd& GetToolWnd() { return m_wndTool; }
    void SetActiveLook(BOOL bActive) { m_bActive = bActive; }

    static UINT s_uLobbyFindGameMsg;
    static BOOL s_bClosingGame;
    static int s_nIdleSeconds;
    // The idle setting of the room, read once per interval (0: to be read).
    int m_nIdleLimit = 0;

protected:
    BOOL PreCreateWindow(CREATESTRUCTA& cs) override;
    afx_msg int OnCreate(LPCREATESTRUCTA lpCreateStruct);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnDestroy();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnPaint();
    afx_msg void OnClose();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnCaptureChanged(CWnd* pWnd);
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg void OnNcLButtonDblClk(UINT nHitTest, CPoint point);
    afx_msg void OnNcLButtonDown(UINT nHitTest, CPoint point);
    afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    afx_msg void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp);
    afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
    afx_msg void OnNcRButtonDown(UINT nHitTest, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnMouseLeave();
    afx_msg void OnNcPaint();
    afx_msg LRESULT OnSizing(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetText(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnChatSelf(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnChatOther(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnLobbyFindGame(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnRestorePlacement(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    // Layout (the game-window ini). The tree being read: the sections from the root down to the one
    // being read (a splitter naming one of them is a cycle; more than kMaxAreaDepth is refused) and how
    // many more elements the file's sections can make.
    struct AreaLoad
    {
        CString chain[32];
        int nDepth;
        int nLeft;
    };
    static const int kMaxAreaDepth = 32;
    CDrawElement* LoadAreaInfo(CIniFile* pIni, LPCSTR pszSection, AreaLoad* pLoad);
    CDrawElement* LoadAreaElement(CIniFile* pIni, LPCSTR pszSection, AreaLoad* pLoad);
    CGridElement* CreateSplite(CIniFile* pIni, LPCSTR pszSection, LPCSTR pszName, AreaLoad* pLoad);
    CDrawElement* CreateArea(CIniFile* pIni, LPCSTR pszSection, LPCSTR pszName);
    void ReadTitleSettings(CIniFile* pIni);
    // Back image.
    BOOL MakeBackImage(CFIBitmap* pImage);
    // The back image of the other activation look: kept from the last change when built for this
    // size, skin and title, else made.
    BOOL SwitchBackLook(BOOL bActive);
    void DropBackLooks();
    // Notes that pPicture was drawn into the back image at (x, y).
    void AddBackPart(const CFIBitmap* pPicture, int x, int y);
    BOOL LoadBorderImage(CIniFile* pIni, CResPack* pPack, CFIBitmap* pImage);
    BOOL LoadTitleImage(CIniFile* pIni, CResPack* pPack, CFIBitmap* pImage);

    void ComposeCanvas(const RECT* pRect);
    void PaintCanvas(const RECT* pRect);
    void ClearLayout();
    CDrawElement* ElementAt(CPoint pt) const;
    BOOL InGrip(CPoint ptClient) const;
    // The tool object's set-up; a COM error is logged and leaves the pane without object.
    void CreateToolObjectSafely();
    // Makes the tooltip with its one tool once; FALSE while it has none (a failure is logged once).
    BOOL MakeToolTip();
    // Creates the advert pane when it has no window (visible, id 3) and hands it the "advlogo" page.
    BOOL CreateAdvertPane(CIniFile* pIni);
    // Applies the "chat" section's options to the chat pane and sets it up once per program run.
    void SetupChatPane(CIniFile* pIni);
    int ShowChatLine(int nKind, int nSeat, LPCSTR pszText);

    CSceneElement* m_pCurScene;
    // Timer 1002 runs while the scene has something to move (WakeScene starts it again).
    BOOL m_bSceneTicks = FALSE;
    HCURSOR m_hArrow;
    // Set once the sizes and sizing settings are read for this window (before its creation when it
    // is placed there).
    BOOL m_bMetricsRead = FALSE;
    COLORREF m_crTransColor;
    CDrawElement* m_pCaptureElement;
    CDrawElement* m_pHoverElement;
    CFIBitmap m_imgBack;
    // Where the border and caption were drawn into the back image over its black.
    std::vector<CRect> m_aBackParts;
    // Each look (0 inactive, 1 active) as last shown at this size, skin and title.
    CBackLook m_backLooks[2];
    CFIBitmap m_imgCanvas;
    BOOL m_bCaptured;
    CDrawElement* m_pCapturedBy;
    CString m_strText;
    COLORREF m_crTitleText;
    LOGFONTA m_lfTitle;
    CRect m_rcTitle;
    CRect m_rcAbout;
    int m_nGripSize;
    int m_nRoundRadius;
    CSize m_szMin;
    CSize m_szDefault;
    CSize m_szLarge;
    int m_bResizeX;
    int m_bResizeY;
    int m_bResizeL;
    int m_bResizeX2;
    int m_nDrag[4];
    int m_bActive;
    CPtrArray m_titleButtons;
    CQVChatEx m_wndChat;
    BOOL m_bChatBalloon;
    int m_nBalloonMs;
    int m_nCaption[5];
    DWORD m_dwCaptionTick;
    // The players' figures: hidden avatar panels that draw the pictures (owned).
    struct FigureRecord
    {
        CString strName;
        CAvatarPanel* pPanel;
    };
    FigureRecord* FindOrLoadFigure(LPCSTR pszName);
    void PreloadFigures();
    CPtrArray m_figures;
    CToolWnd m_wndTool;
    CQVAdCtrl m_wndAdvert;
    CToolTipCtrl m_tooltip;
    BOOL m_bToolTipFailed = FALSE;
    CDrawElement* m_pRootElement;
    CResPack m_packNeverClose;
    // The game-window ini as the last LoadGameInfo read it, and its path: the back image is made from
    // it at each size, title or activation change without reading the file again.
    std::unique_ptr<CIniFile> m_pGameInfo;
    CString m_strGameInfoPath;

    UINT m_nAboutId;
    CRect m_rcNormal;           // the rectangle to restore from the large size
    CRect m_rcLayout;           // client rectangle less caption and borders
    CRect m_rcMargins;          // caption and border thicknesses of the back image
};
