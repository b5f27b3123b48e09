// A dialog button drawn by the library: push buttons, check boxes and auto radio buttons with theme
// colours and images for their "in" (pressed or checked), "out" and focus looks, a hover state with an
// optional sound, an optional drop-down menu, an optional web link and an optional cursor. It is
// subclassed onto an existing button.
#pragma once

#include <afxwin.h>

#include "KelpMenu.h"
#include "ODBkCache.h"
#include "ODTooltip.h"
#include "ODThemeValues.h"

// Colour indexes.
enum
{
    ODBTN_COLOR_BK_IN = 0,
    ODBTN_COLOR_FG_IN = 1,
    ODBTN_COLOR_BK_OUT = 2,
    ODBTN_COLOR_FG_OUT = 3,
    ODBTN_COLOR_BK_FOCUS = 4,
    ODBTN_COLOR_FG_FOCUS = 5,
    ODBTN_COLORS = 6
};

// SetBitmaps: the out image derived from the in image.
const COLORREF ODBTN_OUT_FROM_IN = (COLORREF)-2;
const COLORREF ODBTN_OUT_GRAYED = (COLORREF)-3;

// The class values of the theme section "ODButton".
struct ODButtonTheme
{
    COLORREF crBkIn, crFgIn, crBkOut, crFgOut, crBkFocus, crFgFocus;
    COLORREF crSolidBorder, cr3DTopLeft, cr3DBottomRight;
    COLORREF crCheckFgIn, crCheckFgOut, crCheckFgFocus;
    COLORREF crRadioFgIn, crRadioFgOut, crRadioFgFocus;
    int nImageChecked, nImageUnchecked;
    COLORREF crTransChecked, crTransUnchecked, crTransRadioed, crTransUnradioed, crTransOut, crTransIn;
    int nImageRadioed, nImageUnradioed, nImageOut, nImageIn;
    int nSetSizeToContent;
    int nDefaultMakeIrregular;
};

class CODButton : public CButton
{
    DECLARE_DYNAMIC(CODButton)
public:
    CODButton();
    ~CODButton() override;

    static void LoadThemeSettings();
    static ODButtonTheme s_theme;

    void DrawItem(LPDRAWITEMSTRUCT lpDIS) override;
    // Stores the flag and repaints.
    virtual void SetFlat(BOOL bFlat, BOOL bRepaint = TRUE);
    virtual void DrawBackground(CDC* pDC, CRect& rc, BOOL bIn, BOOL bFocused);
    virtual void DrawBorder(CDC* pDC, const CRect& rc, BOOL bIn);
    // The icon set with BM_SETIMAGE (SetIcon), drawn with DrawState at the margins, centred
    // vertically; the width it takes, 0 without an icon.
    virtual int DrawIcon(CDC* pDC, const CRect& rc, BOOL bPressed, BOOL bDisabled);
    virtual void DrawBitmap(CDC* pDC, const CRect& rc, BOOL bIn, BOOL bPressed, BOOL bDisabled);
    virtual void DrawText(CDC* pDC, const CRect& rc, BOOL bIn, BOOL bFocused, BOOL bPressed, BOOL bDisabled);

    // out -2: the in image again; -3: a grayed copy of the in image.
    void SetBitmaps(BOOL bDeleteOld, HBITMAP hIn, COLORREF crTransIn, HBITMAP hOut, COLORREF crTransOut);
    // Picture resources of the type named, or else of ODGetResTypeName(nTypeIndex), or bitmap
    // resources when neither names one; out id -2 / -3 as SetBitmaps. 0 on success, 1 otherwise.
    int SetBitmapsFromResource(UINT nInId, COLORREF crTransIn, UINT nOutId, COLORREF crTransOut,
                               LPCSTR pszTypeName = nullptr, int nTypeIndex = -1, UINT nFlags = 0);
    void SetDrawBorder(BOOL bDraw, BOOL bRepaint = TRUE);
    void SetMargins(int cx, int cy);
    void SetPressedOffset(int dx, int dy);
    COLORREF SetColor(int nIndex, COLORREF color, BOOL bRepaint = TRUE);
    COLORREF GetColor(int nIndex) const { return m_colors.Get(nIndex, 0xFFFFFFFF); }
    void SetCheck(int nCheck, BOOL bRepaint = TRUE);
    int GetCheck() const { return m_nChecked; }
    BOOL IsCheckBox() const { return m_bCheckBox; }
    BOOL IsRadio() const { return m_bRadio; }
    BOOL IsDefault() const { return m_bDefault; }
    void SetTracking(BOOL bTrack, BOOL bTrackInactive = FALSE);
    BOOL IsHovering() const { return m_bHover; }
    void SetFocusRect(BOOL bShow) { m_bFocusRect = bShow; }
    const LOGFONTA& GetLogFont() const { return m_logFont; }

    // 0 on success, 1 when the menu or the toolbar cannot be loaded.
    int SetMenu(UINT nMenuId, CWnd* pOwner, BOOL bThemedLook, UINT nToolbarId = 0, int cxImage = 16, int cyImage = 15,
                COLORREF crImageBackground = RGB(192, 192, 192), BOOL bRepaint = TRUE);
    KelpMenu* GetMenu() { return m_menu.GetSafeHmenu() ? &m_menu : nullptr; }
    // Told before the menu opens: message (submenu, lParam) to the window.
    void SetMenuCallback(CWnd* pWnd, UINT nMessage, LPARAM lParam);
    void SetURL(LPCSTR pszURL);
    void SetHoverSound(LPCSTR pszSound, HMODULE hModule = nullptr, DWORD dwFlags = SND_ASYNC | SND_FILENAME);
    void SetClickSound(LPCSTR pszSound, HMODULE hModule = nullptr, DWORD dwFlags = SND_ASYNC | SND_FILENAME);
    void SetBtnCursor(HCURSOR hCursor);
    // The button's tooltip text; the tooltip window is made on first use.
    void SetTooltipText(LPCSTR pszText, BOOL bActivate = TRUE);
    CODTooltip* GetTooltip() { return m_tooltip.GetSafeHwnd() ? &m_tooltip : nullptr; }

    // The class values for this button's kind, leaving the colours it set itself.
    void ApplyTheme();

protected:
    void PreSubclassWindow() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    afx_msg BOOL OnClicked();
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnMouseLeave();
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    afx_msg void OnCancelMode();
    afx_msg void OnEnable(BOOL bEnable);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnSysColorChange();
    afx_msg UINT OnGetDlgCode();
    afx_msg void OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMIS);
    afx_msg LRESULT OnMenuChar(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetStyle(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetCheck(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGetCheck(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    struct Sound
    {
        CString strName;
        HMODULE hModule = nullptr;
        DWORD dwFlags = 0;
    };

    void ClassColors(COLORREF* pColors) const;
    void ThemeImages(BOOL bFirstTime);
    void EndHover();
    void Play(const Sound& sound);
    void Repaint();

    KelpMenu m_menu;
    CODTooltip m_tooltip;
    HICON m_hIcon = nullptr;  // not owned
    CODBkCache m_bkCache;  // the parent's background under a transparent button (WS_EX_TRANSPARENT)
    int m_nButtonType;
    BOOL m_bDefault;
    BOOL m_bCheckBox;
    BOOL m_bRadio;
    int m_nChecked;
    BOOL m_bTracking;
    BOOL m_bHover;
    BOOL m_bTrackInactive;
    BOOL m_bDrawBorder;
    BOOL m_bFlat;
    BOOL m_bFocusRect;
    CPoint m_ptMargins;
    CPoint m_ptPressedOffset;
    CODThemeValues<COLORREF, ODBTN_COLORS> m_colors;
    CBitmap m_bmpIn;
    CBitmap m_bmpOut;
    COLORREF m_crTransIn;
    COLORREF m_crTransOut;
    CSize m_sizeIn;
    CSize m_sizeOut;
    LOGFONTA m_logFont;
    CFont m_font;
    CString m_strURL;
    Sound m_hoverSound;
    Sound m_clickSound;
    HWND m_hMenuCallback;
    UINT m_nMenuCallbackMessage;
    LPARAM m_lMenuCallbackParam;
    HWND m_hMenuOwner;
    BOOL m_bMenuOpen;
    HCURSOR m_hCursor;
};
