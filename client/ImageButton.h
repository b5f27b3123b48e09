// An owner-drawn button whose look is a horizontal strip of frames: one group of frames per state
// (normal, hover, pressed, disabled), an optional frame animation, an optional caption, and an
// outline either keyed out by magenta or blended through an alpha-mask frame at the strip's end.
#pragma once

#include <afxwin.h>

// Draws a bitmap part leaving the key colour out: the system's TransparentBlt, or on Windows 95 and
// 98 a 16-bit surface with the key set.
BOOL TransparentBltKey(CDC* pDC, int x, int y, int cx, int cy, HBITMAP hBitmap, int sx, int sy, COLORREF crKey);
// Windows 95 or 98 (asked once).
BOOL IsWin9x();

class CImageButton : public CButton
{
public:
    enum { STATE_NORMAL, STATE_HOVER, STATE_PRESSED, STATE_DISABLED, STATE_COUNT };
    static const int kMaxCaption = 31;

    CImageButton();
    ~CImageButton() override;

    // hStrip stays the caller's and must outlive its use here. nFrames frames (one more, the alpha
    // mask, with bAlpha); four frames give each state its own, any other count frame 0 to all.
    // nRegionFrame (without bAlpha) shapes the window by that frame's non-magenta pixels. FALSE
    // without a window or with a frame count below 1.
    BOOL SetImage(HBITMAP hStrip, int nFrames, int nRegionFrame, int nAnimateMs, LPCSTR pszCaption, CFont* pFont,
        COLORREF crCaption, BOOL bAlpha);
    void SetCaption(LPCSTR pszCaption, CFont* pFont, COLORREF crCaption);
    BOOL SetStateFrames(int nState, int nFirst, int nCount);
    // Clips pDC (the parent's) to the button's outline while the button is visible.
    void ClipToButton(CDC* pDC);
    void Enable() { EnableWindow(TRUE); }
    void Disable() { EnableWindow(FALSE); }

    // The state the button shows now, and the strip frame the next paint draws.
    int GetDrawState() const;
    int GetFrameToDraw();
    BOOL IsHovering() const { return m_bHover; }
    SIZE GetFrameSize() const { return {m_cxFrame, m_cyFrame}; }
    LPCSTR GetCaption() const { return m_szCaption; }
    BOOL HasRegion() const { return m_hRegion != nullptr; }

protected:
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnDestroy();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    DECLARE_MESSAGE_MAP()

private:
    void StartHover();
    void EndHover();
    void KillAnimation();
    void ReleaseRegions();

    HBITMAP m_hStrip = nullptr;
    int m_nFrames = 0;
    int m_cxFrame = 0, m_cyFrame = 0;
    int m_nFirst[STATE_COUNT] = {};
    int m_nCount[STATE_COUNT] = {};
    int m_nCounter = 0;
    UINT_PTR m_nTimer = (UINT_PTR)-1;
    BOOL m_bAlpha = FALSE;
    HRGN m_hRegion = nullptr;  // the window's outline, in button coordinates
    HRGN m_hClipRegion = nullptr;
    BOOL m_bHover = FALSE;
    HCURSOR m_hHoverCursor = nullptr;
    char m_szCaption[kMaxCaption + 1] = {};
    CFont* m_pFont = nullptr;
    COLORREF m_crCaption = 0;
};
