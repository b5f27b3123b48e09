// The title bar of the themed dialogs, painted in their non-client area: a gradient or three
// pictures, the system-menu icon, the close, maximise and minimise buttons with states, and the
// caption as a moving text; it hit-tests the buttons, reports the width the content needs and the
// region parts that the title pictures leave out.
#pragma once

#include <afxwin.h>

#include "ODGradient.h"
#include "ODImage.h"
#include "ODTxtMov.h"

// Hit-test results.
enum
{
    ODTITLE_HIT_NONE = -1,
    ODTITLE_HIT_ICON = 0,
    ODTITLE_HIT_CLOSE = 1,
    ODTITLE_HIT_MAX = 2,
    ODTITLE_HIT_MIN = 3
};

// Image names, in field order.
enum
{
    ODTITLE_IMG_START = 0,
    ODTITLE_IMG_CENTER,
    ODTITLE_IMG_END,
    ODTITLE_IMG_SYSMENU,
    ODTITLE_IMG_MIN,
    ODTITLE_IMG_MAX,
    ODTITLE_IMG_EXIT,
    ODTITLE_IMG_ZOOM,
    ODTITLE_IMG_COUNT
};

// Positions.
enum
{
    ODTITLE_POS_SYSMENU = 0,
    ODTITLE_POS_MIN,
    ODTITLE_POS_MAX,
    ODTITLE_POS_EXIT,
    ODTITLE_POS_TEXT,
    ODTITLE_POS_COUNT
};

class CODTitleSkin
{
public:
    CODTitleSkin();
    virtual ~CODTitleSkin();

    CODTitleSkin(const CODTitleSkin&) = delete;
    CODTitleSkin& operator=(const CODTitleSkin&) = delete;

    static void LoadThemeSettings(LPCSTR pszSection);
    virtual void ApplyTitleSkin();

    void SetTitleColors(COLORREF crStart, COLORREF crEnd = (COLORREF)-1);
    void GetTitleColors(COLORREF* pStart, COLORREF* pEnd) const;
    int SetTitleBkMode(int nMode);
    int GetTitleBkMode() const { return m_nBkMode; }
    int SetButtonState(int nIndex, int nState);
    int GetButtonState(int nIndex) const;
    void SetInactive(BOOL b) { m_bInactive = b; }
    BOOL IsInactive() const { return m_bInactive; }
    void SetMaximized(BOOL b) { m_bMaximized = b; }
    BOOL IsMaximized() const { return m_bMaximized; }
    void SetMinimized(BOOL b) { m_bMinimized = b; }
    BOOL IsMinimized() const { return m_bMinimized; }
    DWORD SetStyle(DWORD dwStyle);
    DWORD GetStyle() const { return m_dwStyle; }
    // The owner's own values; each overrides the theme from then on.
    void SetTitlePos(int nIndex, POINT pt);
    void SetTitleImageName(int nIndex, LPCSTR pszSpec);
    void SetTitleTextColor(COLORREF color);
    void SetTitleAlign(int nAlign);
    void SetTitleMove(LPCSTR pszMove);

    void PaintTitle(CDC* pDC, const RECT* pBar);
    int HitTestButtons(const RECT* pBar, POINT pt);
    int GetMinTitleWidth(CDC* pDC);
    HRGN GetTitleRegion(const RECT* pBar);
    HRGN GetTitleClipRegion(const RECT* pBar);

    CODTxtMov& GetCaption() { return m_caption; }
    CODImage& GetImage(int nIndex) { return m_images[nIndex]; }

private:
    struct Layout
    {
        CRect rcIcon, rcClose, rcMax, rcMin;
        CODImage* pMax;
        CODImage* pMin;
        int nTextLeft, nTextRight;
    };
    void Place(const CRect& bar, Layout& layout);
    int ButtonTop(const CRect& bar, int y, int nHeight) const;
    void LoadImage(int nIndex);
    HRGN BarRegion(const RECT* pBar, BOOL bClip);

    POINT m_pos[ODTITLE_POS_COUNT];
    BOOL m_bPosSet[ODTITLE_POS_COUNT];
    COLORREF m_crText, m_crStart, m_crEnd;
    BOOL m_bTextSet, m_bStartSet, m_bEndSet;
    int m_nBkMode, m_nAlign;
    BOOL m_bBkModeSet, m_bAlignSet;
    CString m_strMove;
    BOOL m_bMoveSet;
    CString m_strImage[ODTITLE_IMG_COUNT];
    BOOL m_bImageSet[ODTITLE_IMG_COUNT];
    DWORD m_dwStyle;
    int m_nBtnState[3];
    BOOL m_bInactive, m_bMaximized, m_bMinimized;
    CODGradient m_gradient;
    CODImage m_images[ODTITLE_IMG_COUNT];
    CODTxtMov m_caption;
};
