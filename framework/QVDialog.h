// CQVDialog: the skinned dialog base. Without a skin name it is a plain dialog; with one it removes
// the system's frame and draws the whole window from the theme's background (nine parts, active and
// inactive), with a centred title, caption buttons, resize borders, an optional picture-shaped region
// and colours for its controls. The look is read once, at creation, from the theme file: section
// "QVDLG" for defaults, "QVDLG_" + the skin name for the dialog's own values.
#pragma once

#include <afxwin.h>

#include "QVBitmap.h"
#include "QVSysButtons.h"

// The message a game sends (with 2) once the dialog is initialised.
#define WM_QVDLG_NOTIFY (WM_USER + 1)
// Commands of the caption buttons.
#define ID_QVDLG_CLOSE 29735
#define ID_QVDLG_MAXIMIZE 29754
// WM_COPYDATA data words that hide and show a skinned dialog.
#define QVDLG_COPYDATA_HIDE 0xEBEBEB00u
#define QVDLG_COPYDATA_SHOW 0xEBEBEB01u

class CQVDialog : public CDialog
{
public:
    CQVDialog(UINT nIDTemplate, CWnd* pParent = nullptr);
    ~CQVDialog() override;

    // Must come before the window is created.
    void SetSkinName(LPCSTR pszName);
    LPCSTR GetSkinSection() const { return m_szSkin; }
    BOOL IsSkinned() const { return m_szSkin[0] != '\0'; }
    void GetSkinClientRect(LPRECT lpRect) const;
    void ShowCaption(BOOL bShow) { m_bShowCaption = bShow; }
    void DrawGroupFrame(CDC* pDC, int nCtrlId, COLORREF crText, COLORREF crDark, COLORREF crLight);
    INT_PTR DoModal() override;

    // A new region for the current window size.
    virtual HRGN CreateWindowRegion();
    virtual void OnBeforeSkinPaint(CDC* pDC);
    virtual void OnAfterSkinPaint(CDC* pDC);
    // The skin painting into any DC (the window's WM_PAINT uses it).
    void PaintSkin(CDC* pDC);

    CQVSysButtons& GetSysButtons() { return m_sysButtons; }
    int GetBorderWidth() const { return m_nBorderWidth; }
    int GetCaptionHeight() const { return m_nCaptionHeight; }
    COLORREF GetTitleColor() const { return m_crTitle; }
    COLORREF GetCtrlTextColor() const { return m_crCtrlText; }
    UINT GetTitleAlign() const { return m_nTitleAlign; }
    BOOL IsResizable() const { return m_bResize; }
    BOOL IsUsingTitleMax() const { return m_bUseTitleMax; }
    BOOL HasAnomalyFrame() const { return m_bAnomalyFrame; }
    HRGN GetAnomalyRegion() const { return m_hAnomalyRgn; }
    SIZE GetCornerSize() const { return m_sizeCorner; }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnWindowPosChanged(WINDOWPOS* lpwndpos);
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp);
    afx_msg void OnNcPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnNcMouseMove(UINT nHitTest, CPoint point);
    afx_msg void OnNcLButtonDown(UINT nHitTest, CPoint point);
    afx_msg void OnNcLButtonUp(UINT nHitTest, CPoint point);
    afx_msg void OnNcLButtonDblClk(UINT nHitTest, CPoint point);
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* lpMMI);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg BOOL OnCopyData(CWnd* pWnd, COPYDATASTRUCT* pCopyDataStruct);
    afx_msg void OnDestroy();
    afx_msg void OnCloseButton();
    afx_msg void OnMaximizeButton();
    DECLARE_MESSAGE_MAP()

    // Reads the skin; 0 to go on (also when theme-library reading ended early), -1 to fail creation.
    int ReadSkin(int nWindowWidth);
    void ToggleMaximize(BOOL bFromCommand);
    void LayoutButtons(int nWindowWidth);

    int m_nReserved1;
    int m_nReserved2;
    int m_nReserved3;
    enum
    {
        HT_TOPLEFT_A = 0, HT_TOPLEFT_B, HT_BOTTOMLEFT_A, HT_BOTTOMLEFT_B, HT_TOPRIGHT_A, HT_TOPRIGHT_B,
        HT_BOTTOMRIGHT_A, HT_BOTTOMRIGHT_B, HT_LEFT, HT_RIGHT, HT_TOP, HT_BOTTOM, HT_CAPTION, HT_ICON,
        HT_RECTS
    };
    CRect m_rcHit[HT_RECTS];
    BOOL m_bWasVisible;
    CQVBitmap m_bmpBack;
    CQVBitmap m_bmpBackNA;
    SIZE m_sizeCorner;
    HBRUSH m_hCtrlBrush;
    BOOL m_bShowCaption;
    CFont m_fontTitle;
    UINT m_nTitleAlign;
    COLORREF m_crTitle;
    BOOL m_bAnomalyFrame;
    BOOL m_bResize;
    COLORREF m_crCtrlText;
    char m_szSkin[256];
    CQVSysButtons m_sysButtons;
    int m_nBorderWidth;
    int m_nCaptionHeight;
    BOOL m_bInModal;
    int m_nMaxButton;
    BOOL m_bUseTitleMax;
    HRGN m_hAnomalyRgn;
    // A region built for a background whose name does not fit the cache: the dialog's own.
    BOOL m_bOwnsAnomalyRgn;
};

// The process-wide cache of background regions, keyed by the background's name (case-insensitive).
HRGN FindCachedSkinRegion(LPCSTR pszName);
BOOL AddCachedSkinRegion(LPCSTR pszName, HRGN hRgn);
