// A themed static control: its text is a moving text (plain or marked up, scrolling, with link
// cells), its background a gradient, a theme picture or the parent's own pixels; a themed border, a
// tooltip, cursors over links, links opened with the shell, and sizing to the content.
#pragma once

#include <afxwin.h>

#include "ODBkCache.h"
#include "ODCtrl.h"
#include "ODFrame.h"
#include "ODGradient.h"
#include "ODImage.h"
#include "ODTooltip.h"
#include "ODTxtMov.h"

// Background modes.
enum
{
    ODSTATIC_BK_GRADIENT = 0,
    ODSTATIC_BK_IMAGE = 1,
    ODSTATIC_BK_TRANSPARENT = 2
};

class CODStatic : public CStatic, public CODGradient, public CODFrame
{
    DECLARE_DYNCREATE(CODStatic)
public:
    CODStatic();
    ~CODStatic() override;

    static void LoadThemeSettings();
    // Sends or posts the block's message to windows marked "ODStatic" (the tree form: and their children).
    static BOOL CALLBACK EnumStaticProc(HWND hWnd, LPARAM lParam);
    static BOOL CALLBACK EnumStaticTreeProc(HWND hWnd, LPARAM lParam);

    BOOL Create(LPCSTR lpszClassName, LPCSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParent, UINT nID,
                CCreateContext* pContext = nullptr);
    BOOL Create(LPCSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParent, UINT nID = 0xFFFF) override;

    virtual void ApplyTheme();
    virtual void DrawText(CDC* pDC, RECT* pRect);
    virtual void DrawBorder(CDC* pDC, RECT* pRect);
    virtual void DrawBackground(CDC* pDC, RECT* pRect);

    COLORREF SetTextColor(COLORREF color, int nIndex) { return m_text.SetColor(color, nIndex); }
    COLORREF GetTextColor(int nIndex) const { return m_text.GetColor(nIndex); }
    void SetTextFont(const LOGFONTA* pFont) { m_text.SetFont(pFont); }
    void GetTextFont(LOGFONTA* pFont) const
    {
        if (pFont)
            *pFont = m_text.GetFont();
    }
    void SetMovingText(LPCSTR pszText) { m_text.SetText(pszText); }
    void SetMarkup(LPCSTR pszText) { m_text.SetMarkup(pszText); }
    CODTxtMov& GetMovingText() { return m_text; }

    // The control's own picture description for mode 1 and border width; both override the theme.
    void SetBkImage(LPCSTR pszSpec);
    void SetBorderWidth(int nWidth);
    int SetBkMode(int nMode);
    int GetBkMode() const { return m_nBkMode; }
    BOOL SetTxtMovStopOnFocus(BOOL bStop);
    BOOL GetTxtMovStopOnFocus() const { return m_bTxtMovStopOnFocus; }
    void SetBkColors(COLORREF crStart, COLORREF crEnd);
    void GetBkColors(COLORREF* pStart, COLORREF* pEnd) const;
    void SetNormalCursor(HCURSOR hCursor);
    void SetFocusCursor(HCURSOR hCursor);
    CString SetTipText(LPCSTR pszText);
    CString GetTipText() const { return m_strTip; }
    void SetTextMargins(const RECT& rc) { m_rcMargins = rc; }
    void SizeToContent(SIZE* pOut, BOOL bFromText);
    void RecaptureBackground(CDC* pParentDC);
    BOOL IsMouseInside() const { return m_bMouseInside; }
    CODTooltip& GetTooltip() { return m_tooltip; }
    CODImage& GetBkImage() { return m_bkImage; }

    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    void PreSubclassWindow() override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    afx_msg void OnPaint();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnMouseLeave();
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg LRESULT OnSetText(WPARAM wParam, LPARAM lParam);
    afx_msg void OnDestroy();
    afx_msg void OnClicked();
    DECLARE_MESSAGE_MAP()

private:
    void SetUp();
    void LoadBkImage();
    // The window's rectangle in the parent's client coordinates, less the border.
    CRect PlaceInParent() const;
    CRect BorderRect() const;

    CODBkCache m_bkCache;
    HCURSOR m_hNormalCursor;
    HCURSOR m_hFocusCursor;
    BOOL m_bNormalCursorSet;
    BOOL m_bFocusCursorSet;
    COLORREF m_crBorder;
    int m_nBorderWidth;
    COLORREF m_crBkStart;
    COLORREF m_crBkEnd;
    int m_nBkMode;
    BOOL m_bTxtMovStopOnFocus;
    CString m_strBkImg;
    int m_nNormalCursorId;
    int m_nFocusCursorId;
    BOOL m_bSet[7];  // border colour, border width, start, end, mode, stop on focus, picture
    CODTooltip m_tooltip;
    CODTxtMov m_text;
    CODImage m_bkImage;
    CString m_strTip;
    RECT m_rcMargins;
    BOOL m_bMouseInside;
    BOOL m_bTextWasRunning;
    CString m_strCurrentTip;
    BOOL m_bCreating;
};
