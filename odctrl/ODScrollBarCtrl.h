// A scroll bar drawn entirely by the library: a child window of its own class that keeps range, page
// and position like a window scroll bar, paints arrows, track and thumb itself (in system-like colours
// or cut from a skin image), tracks the mouse, and tells its parent by WM_VSCROLL / WM_HSCROLL.
#pragma once

#include <afxwin.h>

#include "QVMemBitmap.h"

// Part codes.
enum
{
    ODSB_FIRSTARROW = 0,
    ODSB_SECONDARROW = 1,
    ODSB_PAGEBEFORE = 2,
    ODSB_PAGEAFTER = 3,
    ODSB_THUMBMIDDLE = 4,  // skin cell only
    ODSB_THUMB = 5,
    ODSB_SIZEGRIP = 6,
    ODSB_SIZEGRIPRIGHT = 7,
    ODSB_TRACK = 8,
    ODSB_PARTS = 9
};

// Part state bits.
enum
{
    ODSB_STATE_HOT = 0x04,
    ODSB_STATE_DISABLED = 0x10,
    ODSB_STATE_PRESSED = 0x20
};

struct ODSBPART
{
    CDC* pDC;
    CRect rect;
    int nPart;
    UINT nState;
};

// The size grip of a scroll-bar corner: nPart 6 (left) or 7 (right).
void ODDrawSizeGrip(CDC* pDC, RECT* pRect, int nPart);

class CODScrollBarCtrl : public CWnd
{
public:
    CODScrollBarCtrl();
    ~CODScrollBarCtrl() override;

    // Registers "ODScrollBarCtrl" once; throws a resource exception when that fails.
    static void RegisterWndClass();
    // FixedSliderSize of the theme section "ScrollBarEx".
    static void LoadThemeSettings();
    static int s_nFixedSliderSize;

    // SBS_VERT makes a vertical bar; WS_HSCROLL and WS_VSCROLL are dropped.
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParent, UINT nID);
    virtual void DrawPart(ODSBPART& part);

    void SetScrollRange(int nMin, int nMax, BOOL bRedraw = TRUE);
    void GetScrollRange(int* pnMin, int* pnMax) const;
    int SetScrollPos(int nPos, BOOL bRedraw = TRUE);
    int GetScrollPos() const;
    void SetPage(int nPage, BOOL bRedraw = TRUE);
    int GetPage() const { return m_nPage; }
    BOOL SetScrollInfo(SCROLLINFO* pInfo, BOOL bRedraw = TRUE);
    BOOL GetScrollInfo(SCROLLINFO* pInfo, UINT nMask = SIF_ALL) const;
    int GetScrollLimit() const;
    int GetTrackPos() const { return m_nTrackPos; }

    void SetTrackColor(COLORREF color);
    void SetThumbColor(COLORREF color);
    void SetThumbActiveColor(COLORREF color, COLORREF colorSecond, BOOL bFlag);
    void SetThickness(int nThickness) { m_nThickness = nThickness; }
    int GetThickness() const { return m_nThickness; }
    void SetMinThumbSize(int nSize) { m_nMinThumb = nSize; }
    void SetGripStyle(int nStyle);
    // Pixels, or -1 for a thumb in proportion to the page.
    void SetFixedThumbSize(int nSize);
    void SetStyleFlag(BOOL bFlag) { m_bStyleFlag = bFlag; }
    void SetRedrawFlag(BOOL bRedraw) { m_bRedraw = bRedraw; }
    void EnableBar(BOOL bEnable);
    void EnableArrows(UINT nArrowFlags);
    void ShowBar(int nCmdShow);
    BOOL IsBarVisible() const { return m_bVisible; }

    void SetSkinBitmap(BOOL bDeleteSource, HBITMAP hBitmap);
    void LoadSkinBitmap(UINT nId);
    // A picture resource of the type named, or else of ODGetResTypeName(nTypeIndex); a .bmp file.
    void LoadSkinImage(UINT nId, LPCSTR pszTypeName, int nTypeIndex, UINT nFlags);
    void LoadSkinFile(LPCSTR pszPath);
    void SetPartSizes(int nArrowWidth, int nArrowHeight, int nThumbWidth, int nThumbHeight);
    // The source rectangle of a part's state (0 normal, 1 hot, 2 pressed, 3 disabled) in the skin
    // image; left -1 when the cell is missing.
    CRect GetPartSource(int nPart, int nState) const;

    void ApplyTheme();

    // 30/31/10/32/33 (vertical) or 0/1/10/2/3 (horizontal) for the first arrow, second arrow, thumb and
    // the page areas before and after it; -1 elsewhere.
    int HitTest(CPoint point) const;
    // The part's rectangle in client coordinates (arrows, page areas, thumb, track).
    CRect GetPartRect(int nPart) const;
    BOOL IsVertical() const { return m_nOrientation == 0; }

protected:
    void PreSubclassWindow() override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    afx_msg void OnPaint();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg int OnCreate(LPCREATESTRUCTA lpCreateStruct);
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg UINT OnGetDlgCode();
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnCaptureChanged(CWnd* pWnd);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnMouseLeave();
    DECLARE_MESSAGE_MAP()

private:
    int Length() const;
    int ArrowSize() const;
    int ThumbLength() const;
    void UpdateThumbSize();
    void Notify(int nCode, int nPos);
    int PartOfHit(int nHit) const;
    int CodeOfPart(int nPart) const;
    void DrawDefault(ODSBPART& part);
    // One cell of the skin into a part, stretched, its key colour left out.
    void DrawSkinCell(CDC* pDC, const CRect& rcSource, const CRect& rcDest);
    void DrawThumb(ODSBPART& part);
    void Repaint();
    void EndTracking();

    int m_nOrientation;
    BOOL m_bVisible;
    COLORREF m_crTrack;
    COLORREF m_crThumb;
    COLORREF m_crThumbActive;
    COLORREF m_crThumbActive2;
    BOOL m_bThumbActiveFlag;
    BOOL m_bStyleFlag;
    int m_nGripStyle;
    int m_nMin;
    int m_nMax;
    int m_nTop;
    int m_nPage;
    int m_nPos;
    int m_nTrackPos;
    BOOL m_bArrowEnabled[2];
    int m_nMinThumb;
    int m_nThickness;
    int m_nThumbMode;  // 0 system width, 1 fixed pixels, 2 percent of the track
    short m_nThumbValue;
    int m_nFixedThumb;
    BOOL m_bRedraw;
    int m_nPressedPart;
    int m_nDragOffset;
    BOOL m_bPressedIn;
    BOOL m_bDragging;
    int m_nHotPart;
    BOOL m_bTracking;
    BOOL m_bCapture;
    CSurface16 m_skin;
    int m_nArrowWidth, m_nArrowHeight, m_nThumbWidth, m_nThumbHeight;
    int m_nHalfArrowWidth, m_nHalfArrowHeight, m_nHalfThumbWidth, m_nHalfThumbHeight;
    CRect m_rcSource[ODSB_PARTS][4];
};
