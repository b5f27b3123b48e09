// The library's own pop-up menu: a top-level window that draws and runs the whole menu (columns of
// items with pictures, separators, a themed frame and four edge bands, sub-menus opened on hover),
// driven by mouse and keyboard, reporting the chosen item to its owner as WM_COMMAND.
#pragma once

#include <afxwin.h>

#include "ODThemeValues.h"
#include <afxtempl.h>

#include "ODFrame.h"
#include "ODImage.h"
#include "ODMenuEdge.h"
#include "ODMenuItem.h"
#include "ODTooltip.h"

class CODImageStrip;

// Edge bands.
enum
{
    ODMENU_EDGE_TOP = 0,
    ODMENU_EDGE_BOTTOM,
    ODMENU_EDGE_LEFT,
    ODMENU_EDGE_RIGHT
};

// Colours of the menu (and of the theme section "ODMenu"), in key order.
enum
{
    ODMENU_COLUMN = 0,
    ODMENU_TEXTBK,
    ODMENU_IMAGEBK,
    ODMENU_SEP_HILIGHT,
    ODMENU_SEP_SHADOW,
    ODMENU_ITEMBK_NORMAL,
    ODMENU_ITEMBK_MOVE,
    ODMENU_ITEMEDGE_MOVE,
    ODMENU_ITEMTEXT_NORMAL,
    ODMENU_ITEMTEXT_DISABLE,
    ODMENU_COLOR_COUNT
};

// Placement flags of TrackPopup.
enum
{
    ODMENU_CENTERALIGN = 0x4,
    ODMENU_RIGHTALIGN = 0x8,
    ODMENU_VCENTERALIGN = 0x10,
    ODMENU_BOTTOMALIGN = 0x20
};

const UINT ODMENU_TIMER_SUBMENU = 60099;
const UINT ODMENU_TIMER_CLOSESUB = 60999;

class CODMenu : public CWnd, public CODFrame
{
public:
    explicit CODMenu(BOOL bAutoDelete = FALSE);
    ~CODMenu() override;

    static void LoadThemeSettings();
    void ApplyTheme();
    virtual void CalcLayout();

    BOOL Create(CWnd* pOwner, int nReserved = 0, BOOL bKeepZOrder = TRUE);
    BOOL TrackPopup(UINT nFlags, int x, int y, CWnd* pOwner);

    // Items. Columns exist from 0 to GetColumnCount() - 1; AddColumn appends one.
    int AddColumn();
    int GetColumnCount() const { return (int)m_columns.GetSize(); }
    int GetRowCount(int nColumn) const;
    int AddItem(LPCSTR pszText, int nId, LPCSTR pszTip = nullptr, int nColumn = 0);
    CODMenuItem* GetItem(int nRow, int nColumn = 0) const;
    BOOL SetItemImage(int nRow, int nSlot, LPCSTR pszFile, int nColumn = 0);
    BOOL SetItemImage(int nRow, int nSlot, int nId, int nKey, int nColumns, int nStates, int nFrames, int nInterval,
                      int nColumn = 0);
    BOOL EnableItem(int nRow, BOOL bEnable, int nColumn = 0);
    BOOL CheckItem(int nRow, BOOL bCheck, int nColumn = 0);
    BOOL SetItemStripIndex(int nRow, int nSlot, WORD nIndex, int nColumn = 0);
    BOOL SetSubMenu(int nRow, CODMenu* pSubMenu, int nColumn = 0);
    CODMenu* GetSubMenu(int nRow, int nColumn = 0) const;
    BOOL LoadFromMenu(HMENU hMenu, int nColumn = 0);

    BOOL SetSeparatorIndent(BOOL bIndent);
    CODImageStrip* SetImageStrip(CODImageStrip* pStrip);
    BOOL EnableEdge(int nEdge, BOOL bEnable);
    CODMenuEdge* GetEdge(int nEdge);
    COLORREF SetMenuColor(int nIndex, COLORREF color);
    COLORREF GetMenuColor(int nIndex) const;
    COLORREF SetItemColor(COLORREF color, int nKind, int nState);
    COLORREF GetItemColor(int nKind, int nState) const;
    void SetFont(const LOGFONTA* pFont);
    void GetFont(LOGFONTA* pFont) const;
    CString SetDefaultTip(LPCSTR pszTip);
    CString GetTipText() const { return m_strTip; }
    BOOL SetKeepOpen(BOOL bKeep);
    int SetHoverDelay(int nMilliseconds);
    CODImage& GetBackgroundImage() { return m_imgBackground; }

    // State read by the owner and the tests.
    CODMenu* GetParentMenu() const { return m_pParentMenu; }
    BOOL IsTopLevel() const { return m_bTopLevel; }
    void GetSelection(int& nColumn, int& nRow) const
    {
        nColumn = m_nSelColumn;
        nRow = m_nSelRow;
    }
    int GetColumnWidth() const { return m_nColumnWidth; }
    int GetItemHeight() const { return m_nItemHeight; }
    int GetColumnHeight() const { return m_nColumnHeight; }
    int GetLeftImageWidth() const { return m_nLeftImageWidth; }
    // The item's rectangle in client coordinates; empty for none.
    CRect GetItemRect(int nRow, int nColumn) const;
    // The item at a client point: TRUE with its column and row.
    BOOL HitTest(POINT pt, int& nColumn, int& nRow) const;
    // Paints the whole menu into a DC of the client area's size.
    void DrawMenu(CDC* pDC);
    // Closes the whole chain of menus (hidden at once, destroyed from the top-level menu).
    void CloseChain();

    BOOL PreTranslateMessage(MSG* pMsg) override;

    int m_nLayout[7];

protected:
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;

    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnDestroy();
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
    afx_msg void OnActivateApp(BOOL bActive, DWORD dwThreadID);
    DECLARE_MESSAGE_MAP()

private:
    typedef CArray<CODMenuItem*, CODMenuItem*> CItemColumn;
    typedef CArray<CODMenu*, CODMenu*> CSubMenuColumn;

    BOOL IsItem(int nRow, int nColumn) const;
    CRect InnerRect() const;
    CRect EdgeRect(int nEdge) const;
    int RowTop(int nRow, int nColumn) const;
    void SetHot(int nColumn, int nRow);
    void InvalidateItem(int nColumn, int nRow);
    void Choose(int nColumn, int nRow);
    BOOL OpenSubMenu(int nColumn, int nRow);
    void HideSubMenus();
    BOOL IsChainWindow(HWND hWnd) const;
    CODMenu* TopMenu();
    CRect WorkArea() const;
    void MoveSelection(int nKey);
    void FreeContents();

    CString m_strDefaultTip;
    CString m_strTip;
    CODImage m_imgBackground;
    CODMenuEdge m_edges[4];
    BOOL m_bEdgeEnabled[4];
    CODTooltip m_tooltip;
    CArray<CItemColumn*, CItemColumn*> m_columns;
    CArray<CSubMenuColumn*, CSubMenuColumn*> m_subMenus;
    CArray<CODImage*, CODImage*> m_images;
    CODImageStrip* m_pStrip;
    CODThemeValues<CString, 8> m_strEdgeSpec;
    int m_nLeftImageWidth;
    int m_nRightImageWidth;
    int m_nTextWidth;
    int m_nItemHeight;
    int m_nColumnWidth;
    int m_nColumnHeight;
    BOOL m_bSeparatorIndent;
    CODThemeValues<COLORREF, ODMENU_COLOR_COUNT> m_colors;
    COLORREF m_itemColors[4][ODMI_STATE_COUNT];
    LOGFONTA m_font;
    CODMenu* m_pParentMenu;
    CWnd* m_pOwner;
    int m_nSelColumn;
    int m_nSelRow;
    int m_nHoverColumn;
    int m_nHoverRow;
    POINT m_ptOpen;
    UINT m_nOpenFlags;
    BOOL m_bAutoDelete;
    BOOL m_bTopLevel;
    BOOL m_bKeepOpen;
    int m_nHoverDelay;
};
