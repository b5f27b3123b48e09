// The library's own tooltip: a top-most balloon with a pointer towards the mouse, a shadow, rounded
// corners, a border and one of nineteen background fills, showing for a list of tools a text written
// in a small tag mark-up (fonts, colours, alignment, breaks, tabs, rules and inline images).
#pragma once

#include <afxwin.h>
#include <afxcmn.h>
#include <afxtempl.h>

#include "ODDib.h"

// Mask bits of a tool: which per-tool values it carries itself.
enum
{
    ODTIP_MASK_STYLES = 1,
    ODTIP_MASK_EFFECT = 2,
    ODTIP_MASK_COLORS = 4,
    ODTIP_MASK_DIRECTION = 8,
    ODTIP_MASK_BEHAVIOUR = 16
};

// Styles.
enum
{
    ODTIP_SHOW_POINTER = 0x1,
    ODTIP_SHOW_SHADOW = 0x2,
    ODTIP_ROUNDED = 0x4,
    ODTIP_TEXT_VCENTER = 0x8,
    ODTIP_TEXT_BOTTOM = 0x10,
    ODTIP_ICON_VCENTER = 0x20,
    ODTIP_ICON_BOTTOM = 0x40,
    ODTIP_SHOW_INACTIVE = 0x100,
    ODTIP_DISABLED_CHILDREN = 0x200
};

// Behaviour.
enum
{
    ODTIP_MULTIPLE_SHOW = 1,
    ODTIP_TRACK_OVER_TIP = 4,
    ODTIP_HOLD_OVER_TIP = 8,
    ODTIP_NO_AUTOPOP = 16
};

// Indices of the sizes.
enum
{
    ODTIP_SZ_ROUNDED_CX = 0,
    ODTIP_SZ_ROUNDED_CY,
    ODTIP_SZ_MARGIN_CX,
    ODTIP_SZ_MARGIN_CY,
    ODTIP_SZ_SHADOW_CX,
    ODTIP_SZ_SHADOW_CY,
    ODTIP_SZ_POINTER_WIDTH,
    ODTIP_SZ_POINTER_HEIGHT,
    ODTIP_SZ_POINTER_OFFSET,
    ODTIP_SZ_BORDER_CX,
    ODTIP_SZ_BORDER_CY,
    ODTIP_SZ_COUNT
};

const int ODTIP_COLOR_COUNT = 25;
const int ODTIP_COLOR_FG = 16;
const int ODTIP_COLOR_BK_BEGIN = 17;
const int ODTIP_COLOR_BK_MID = 18;
const int ODTIP_COLOR_BK_END = 19;
const int ODTIP_COLOR_SHADOW = 23;
const int ODTIP_COLOR_BORDER = 24;

const UINT ODTIP_NOTIFY_SHOW = 1124;
const int ODTIP_AD_HOC = -2;

struct ODTipToolInfo
{
    HWND hWnd = nullptr;
    UINT nID = 0;
    RECT rect = {0, 0, 0, 0};
    HICON hIcon = nullptr;
    HBITMAP hBkBitmap = nullptr;
    CString strText;
    DWORD dwMask = 0;
    DWORD dwStyles = 0;
    int nDirection = 0;
    int nEffect = 0;
    DWORD dwBehaviour = 0;
    int nGranularity = 0;
    COLORREF crBegin = 0;
    COLORREF crMid = 0;
    COLORREF crEnd = 0;
};

struct ODTipImage
{
    CString strName;
    UINT nID = 0;
    BYTE nKind = 0;  // 0 icon, 1 bitmap, 2 bitmap with a transparent colour
    COLORREF crTransparent = 0;
};

// The display notification (code 1124) sent just before a tip shows.
struct ODTipNotify
{
    NMHDR hdr;
    LPPOINT pt;
    ODTipToolInfo* ti;
};

class CODTooltip : public CWnd
{
public:
    CODTooltip();
    ~CODTooltip() override;

    virtual BOOL Create(CWnd* pParent, BOOL bBalloon = TRUE);

    static void LoadThemeSettings();

    void Activate(BOOL bActive) { m_bActive = bActive; }
    BOOL IsActive() const { return m_bActive; }
    int GetToolCount() const { return (int)m_tools.GetSize(); }
    void EnableNotify(BOOL bEnable);
    void SetDelayTime(UINT nWhich, int nMilliseconds);
    int GetDelayTime(UINT nWhich) const;
    void SetSize(int nIndex, int nValue);
    int GetSize(int nIndex) const;
    void SetDefaultSizes(BOOL bBalloon);
    void SetColor(int nIndex, COLORREF color);
    COLORREF GetColor(int nIndex) const;
    void SetDefaultColors(BOOL bSetFlag);

    // Per tool, or the default for an index that names no tool.
    void ModifyStyles(DWORD dwAdd, DWORD dwRemove, int nTool = -1);
    void SetStyles(DWORD dwStyles, int nTool = -1);
    void SetDefaultStyles(int nTool = -1);
    DWORD GetStyles(int nTool = -1) const;
    void SetDirection(int nDirection, int nTool = -1);
    int GetDirection(int nTool = -1) const;
    void SetBehaviour(DWORD dwBehaviour, int nTool = -1);
    DWORD GetBehaviour(int nTool = -1) const;
    void SetEffectBk(int nEffect, int nGranularity, int nTool = -1);
    int GetEffectBk(int* pGranularity, int nTool = -1) const;
    void SetGradientColors(COLORREF crBegin, COLORREF crMid, COLORREF crEnd, int nTool = -1);
    void GetGradientColors(COLORREF& crBegin, COLORREF& crMid, COLORREF& crEnd, int nTool = -1) const;
    void ModifyMask(int nTool, DWORD dwAdd, DWORD dwRemove);
    void SetMask(int nTool, DWORD dwMask);
    DWORD GetMask(int nTool) const;

    void SetFont(CFont* pFont);
    void SetFont(const LOGFONTA* pLogFont);
    void SetFont(LPCSTR pszFaceName, int nPointSize, BOOL bUnderline = FALSE, BOOL bBold = FALSE, BOOL bItalic = FALSE,
                 BOOL bStrikeOut = FALSE);
    void SetDefaultFont();
    void GetFont(CFont* pFont) const;
    void GetFont(LOGFONTA* pLogFont) const;

    void AddTool(CWnd* pWnd, LPCSTR pszText, HICON hIcon = nullptr, const RECT* pRect = nullptr, UINT nID = 0,
                 HBITMAP hBkBitmap = nullptr);
    void AddTool(CWnd* pWnd, UINT nIdText, UINT nIdIcon = 0, int cxIcon = 0, int cyIcon = 0, const RECT* pRect = nullptr,
                 UINT nID = 0, UINT nIdBkBitmap = 0);
    void UpdateTipText(LPCSTR pszText, CWnd* pWnd, UINT nID = 0);
    void UpdateTipText(UINT nIdText, CWnd* pWnd, UINT nID = 0);
    BOOL GetToolInfo(int nIndex, ODTipToolInfo& info) const;
    BOOL SetToolInfo(int nIndex, const ODTipToolInfo& info);
    BOOL RemoveTool(int nIndex);
    void RemoveAllTools();

    void ShowHelpTooltip(LPPOINT pPoint, LPCSTR pszText, HICON hIcon = nullptr);
    void ShowHelpTooltip(LPPOINT pPoint, UINT nIdText, UINT nIdIcon = 0);

    BOOL SetImageList(HBITMAP hBitmap, int cx, int cy, int nCount, COLORREF crMask);
    BOOL SetImageList(UINT nIdBitmap, int cx, int cy, int nCount, COLORREF crMask);
    CImageList* GetImageList(SIZE* pSize);
    void AddImage(LPCSTR pszName, UINT nID, BYTE nKind, COLORREF crTransparent = 0);
    int FindImage(LPCSTR pszName) const;
    int FindImage(UINT nID) const;
    BOOL RemoveImage(int nIndex);
    void RemoveAllImages();

    void RelayEvent(MSG* pMsg);

    // Measures (bMeasure: fills the line arrays) or draws the mark-up text in the rectangle; the
    // largest line width and the total height.
    SIZE* ParseTipMarkup(SIZE* pResult, CDC* pDC, int nLeft, int nTop, int nRight, int nBottom, CString strText,
                         BOOL bMeasure);

    // State read by the tests and by the owning controls.
    int GetShownTool() const { return m_nShownTool; }
    int GetPendingTool() const { return m_nPendingTool; }
    int GetShownDirection() const { return m_nShownDirection; }
    const ODTipToolInfo& GetCurrentTool() const { return m_current; }
    SIZE GetContentSize() const { return m_szContent; }
    const CArray<UINT, UINT>& GetLineWidths() const { return m_lineWidths; }
    const CArray<UINT, UINT>& GetLineHeights() const { return m_lineHeights; }
    const CRgn& GetBodyRegion() const { return m_rgnBody; }
    // Hides the tip and cancels a pending one.
    void Pop();
    // The whole tip (shadow, background, border, icon, text) into a DC of the window's size.
    void DrawTip(CDC* pDC, CRect rect);

    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    afx_msg void OnPaint();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnDestroy();
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()

private:
    BOOL IsTool(int nIndex) const { return nIndex >= 0 && nIndex < m_tools.GetSize(); }
    int FindToolOfWindow(HWND hWnd) const;
    int HitTest(POINT ptScreen) const;
    void ShowTool(int nIndex, BOOL bWithDelay);
    void HideTip();
    void DisplayAt(POINT ptScreen);
    void FillDefaults(ODTipToolInfo& ti) const;
    void PlaceWindow(POINT ptScreen, SIZE size);
    void BuildRegions(SIZE size, POINT ptTipWindow);
    void PaintBackground(CDC* pDC, const CRect& rect);
    void PrepareDither(int cx, int cy);
    void FreeToolHandles(ODTipToolInfo& ti);
    BOOL IsMouseOverTip() const;

    // Twice the icon's hot spot; (0, 0) for none.
    static SIZE IconSize(HICON hIcon);
    // Inline images of the mark-up; the size (0, 0 when missing).
    SIZE DrawIconItem(CDC* pDC, int x, int y, UINT nId, int cx, int cy, BOOL bMeasure);
    SIZE DrawBitmapItem(CDC* pDC, int x, int y, UINT nId, int cx, int cy, BOOL bMask, COLORREF crMask, BOOL bMeasure);
    SIZE DrawListItem(CDC* pDC, int x, int y, int nIndex, BOOL bMeasure);

    CArray<ODTipToolInfo, const ODTipToolInfo&> m_tools;
    CArray<ODTipImage, const ODTipImage&> m_images;
    HWND m_hNotifyWnd;
    CWnd* m_pParent;
    int m_nShownDirection;
    CArray<UINT, UINT> m_lineWidths;
    CArray<UINT, UINT> m_lineHeights;
    int m_nPendingTool;
    int m_nShownTool;
    LOGFONTA m_logFont;
    COLORREF m_colors[ODTIP_COLOR_COUNT];
    BOOL m_bColorSet[ODTIP_COLOR_COUNT];
    int m_sizes[ODTIP_SZ_COUNT];
    DWORD m_dwDefaultStyles;
    int m_nDefaultDirection;
    int m_nDefaultEffect;
    int m_nDefaultGranularity;
    DWORD m_dwDefaultBehaviour;
    int m_nAutoPopTime;
    int m_nInitialTime;
    POINT m_ptLastMouse;
    CRgn m_rgnBody;
    CRgn m_rgnShadow;
    CImageList m_imageList;
    SIZE m_szImage;
    ODTipToolInfo m_current;
    SIZE m_szIcon;
    SIZE m_szContent;
    BOOL m_bActive;
    CODDib m_dibRow;
    CODDib m_dibColumn;
    CODDib m_dibArea;
    POINT m_ptDisplay;
};
