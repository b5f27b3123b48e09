// CSkinBitmapCtrl: an owner-drawn push button painted entirely by its own WM_PAINT from a four-frame
// state strip (normal, hover, pressed, disabled) fitted to the control, with its text in a colour
// chosen by state and an optional overlay picture drawn with its key colour transparent.
#pragma once

#include <afxwin.h>

class CQVMemBitmap;

class CSkinBitmapCtrl : public CWnd
{
public:
    enum { COLOR_NORMAL = 0, COLOR_HOVER, COLOR_PRESSED, COLOR_DISABLED, COLOR_FOCUS, COLOR_COUNT };

    CSkinBitmapCtrl();

    // The strip stays the caller's. 0 when its size cannot be read.
    BOOL SetStrip(HBITMAP hStrip);
    void SetOverlay(CQVMemBitmap* pOverlay) { m_pOverlay = pOverlay; }
    void SetTextColor(int nWhich, COLORREF cr);
    void SetBackColor(COLORREF cr) { m_crBack = cr; }
    void SetTextFormat(UINT nFormat) { m_nFormat = nFormat; }
    void SetTextOffset(int nOffset) { m_nTextOffset = nOffset; }
    void SetOverlayOffset(int nOffset) { m_nOverlayOffset = nOffset; }
    BOOL IsHover() const { return m_bHover; }
    BOOL IsPressed() const { return m_bPressed; }
    // The frame and text colour the next paint uses.
    int GetFrameIndex() const;
    COLORREF GetCurrentTextColor() const;
    // The painting of WM_PAINT into any DC.
    void PaintTo(CDC* pDC);

    BOOL PreCreateWindow(CREATESTRUCTA& cs) override;
    void PreSubclassWindow() override;

protected:
    afx_msg void OnPaint();
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnCaptureChanged(CWnd* pWnd);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()

    COLORREF m_crText[COLOR_COUNT];
    COLORREF m_crBack;
    UINT m_nFormat;
    int m_nTextOffset;
    int m_nOverlayOffset;
    BOOL m_bHover;
    BOOL m_bPressed;
    BOOL m_bCaptured;
    HBITMAP m_hStrip;
    CQVMemBitmap* m_pOverlay;
};
