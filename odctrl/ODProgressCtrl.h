// A themed progress bar that keeps its own range and position and draws itself as a gradient, a
// bar picture, a row of blocks or a grow picture; it can run a moving segment, show its value as a
// label with a number or percentage, and carry a tooltip.
#pragma once

#include <afxwin.h>

#include "ODThemeValues.h"
#include <afxcmn.h>

#include "ODBkCache.h"
#include "ODBlockBar.h"
#include "ODFrame.h"
#include "ODGradient.h"
#include "ODImage.h"
#include "ODTooltip.h"

// Progress styles (kept in the style copy).
enum
{
    ODPRG_VERTICAL = 0x4,
    ODPRG_TEXT_LEFT = 0x10,
    ODPRG_TEXT_RIGHT = 0x20,
    ODPRG_TEXT_TOP = 0x40,
    ODPRG_TEXT_BOTTOM = 0x80,
    ODPRG_PERCENT = 0x100,
    ODPRG_POSITION = 0x200,
    ODPRG_VALUE_MASK = 0x300,
    ODPRG_TEXT_AT_END = 0x1000,
    ODPRG_REVERSED = 0x4000,
    ODPRG_MOVING = 0x8000
};

// Colours.
enum
{
    ODPRG_BKGND = 0,
    ODPRG_TEXT,
    ODPRG_TEXT_ON_BAR,
    ODPRG_BAR_START,
    ODPRG_BAR_END,
    ODPRG_COLOR_COUNT
};

class CODProgressCtrl : public CProgressCtrl, public CODGradient, public CBlockBar, public CODFrame
{
public:
    CODProgressCtrl();
    ~CODProgressCtrl() override;

    static void LoadThemeSettings();

    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParent, UINT nID) override;

    virtual void ApplyTheme();
    virtual void OnPosChanged();
    virtual BOOL CanChangePos(int nOld, int nNew);
    virtual void DrawBar(CDC* pDC, RECT* pRect);
    virtual void DrawBackground(CDC* pDC, RECT* pRect);
    using CODFrame::DrawFrame;
    virtual void DrawFrame(CDC* pDC, RECT* pRect);
    virtual void DrawValueText(CDC* pDC, RECT* pRect);

    void SetRange(short nLower, short nUpper) { SetRange32(nLower, nUpper); }
    void SetRange32(int nLower, int nUpper);
    void GetRange(int& nLower, int& nUpper) const;
    int GetPos() const { return m_nPos; }
    int SetPos(int nPos);
    int OffsetPos(int nDelta);
    int SetStep(int nStep);
    int StepIt() { return OffsetPos(m_nStep); }
    int GetSegmentStart() const { return m_nSegmentStart; }
    int SetSegmentLength(int nLength);

    COLORREF SetColor(COLORREF color, int nIndex);
    COLORREF GetColor(int nIndex) const;
    int SetBkMode(int nMode);
    int GetBkMode() const { return m_nBkMode; }
    int SetPrgMode(int nMode);
    int GetPrgMode() const { return m_nPrgMode; }
    CString SetText(LPCSTR pszText);
    CString GetText() const { return m_strText; }
    CString SetText2(LPCSTR pszText);
    CString GetText2() const { return m_strText2; }
    void ModifyProgressStyle(DWORD dwRemove, DWORD dwAdd);
    DWORD GetProgressStyle() const { return m_dwStyle; }
    void SetLogFont(const LOGFONTA* pFont);
    void GetLogFont(LOGFONTA* pFont) const;
    int SetTextAngle(int nDegrees);
    void SetFont(HFONT hFont);
    // The label with " : " and the value number when both are there.
    CString GetDisplayText() const;
    // The whole control into a DC of its client size.
    void DrawControl(CDC* pDC);

    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    void PreSubclassWindow() override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnMouseLeave();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    DECLARE_MESSAGE_MAP()

private:
    void SetUp();
    void ChangePos(int nNew);
    void LoadModeImages();
    BOOL IsVertical() const;
    double Fraction() const;
    // The filled part of the rectangle (from the segment start in moving mode).
    CRect FilledRect(const CRect& rc) const;

    CODBkCache m_bkCache;
    CODThemeValues<COLORREF, ODPRG_COLOR_COUNT> m_colors;
    int m_nBkMode;
    int m_nPrgMode;
    COLORREF m_crBorder;
    int m_nBorderWidth;
    BOOL m_bModeSet[2];
    LOGFONTA m_logFont;
    int m_nTextAngle;
    DWORD m_dwStyle;
    HFONT m_hFont;
    CString m_strText;
    CString m_strText2;
    int m_nPos;
    int m_nLower;
    int m_nUpper;
    int m_nStep;
    int m_nSegmentStart;
    int m_nSegmentLength;
    CODImage m_imgBackground;
    CODImage m_imgBar;
    CODImage m_imgGrow;
    CODTooltip m_tooltip;
    CString m_strTip;
    BOOL m_bHover;
    BOOL m_bCreating;
};
