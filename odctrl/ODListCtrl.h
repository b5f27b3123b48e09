// The library's self-drawn multi-column list: its columns, rows, display order, selection, focus,
// sorting and text export. Rows are kept as row strings (one cell per model column) or, in a virtual
// list, asked from the parent and kept in a small cache.
#pragma once

#include <afxwin.h>

#include <algorithm>
#include <vector>

#include "ODListHeaderCtrl.h"
#include "ODImageStrip.h"
#include "ODListTipCtrl.h"
#include "ODListTypes.h"
#include "ODThemeValues.h"
#include "QVMemBitmap.h"

class CODColumnListBox;
class CSBContainerWnd;

class CODListCtrl : public CWnd
{
    DECLARE_DYNCREATE(CODListCtrl)
public:
    CODListCtrl();
    ~CODListCtrl() override;

    // Library-wide export settings.
    static char s_chExportSeparator;
    static CString s_strExportIndent;

    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParent, UINT nID);
    virtual BOOL InitControl();
    // Codes 3, 5 and 15 take a text: the value is pointer-sized.
    BOOL SetOption(int nCode, DWORD_PTR dwValue);
    DWORD GetOption(int nCode) const;
    BOOL ModifyListStyle(DWORD dwRemove, DWORD dwAdd);
    DWORD GetListStyle() const { return m_dwStyle; }
    CODListHeaderCtrl* GetHeaderCtrl() { return &m_header; }

    // Colour table.
    int InsertColor(int nIndex, COLORREF color);
    BOOL DeleteColor(int nIndex);
    void DeleteAllColors();
    COLORREF GetColor(int nIndex) const;

    int GetRowHeight() const { return m_nRowHeight; }
    void SetRowHeight(int nHeight);
    void SetCompareFunction(PFNODLVCOMPARE pfn, LPARAM lParamUser);
    PFNODLVCOMPARE GetCompareFunction(LPARAM* plParamUser = nullptr) const
    {
        if (plParamUser)
            *plParamUser = m_lParamCompare;
        return m_pfnCompare;
    }
    // The column chooser that lists the hidden columns; refilled whenever columns are shown, hidden or
    // deleted, and on insertion or change when asked. The list does not own it.
    void SetColumnChooser(CODColumnListBox* pChooser);
    CODColumnListBox* GetColumnChooser() const { return m_pChooser; }

    // Columns.
    int GetColumnCount() const { return (int)m_columns.size(); }
    int InsertColumn(int nCol, const ODLVCOLUMN& column, BOOL bUpdateChooser = FALSE);
    BOOL GetColumn(int nCol, ODLVCOLUMN* pColumn) const;
    BOOL SetColumn(int nCol, const ODLVCOLUMN& column, BOOL bUpdateChooser = FALSE);
    BOOL DeleteColumn(int nCol);
    void DeleteAllColumns();
    int ShowColumn(int nCol, int nOrder);
    BOOL HideColumn(int nCol);
    void HideAllColumns();
    BOOL IsColumnShown(int nCol) const { return HeaderIndexOf(nCol) >= 0; }
    int GetColumnWidth(int nCol) const;
    // Column widths are kept within 0 .. kMaxColumnWidth pixels.
    static constexpr int kMaxColumnWidth = 10000;
    static int ClampColumnWidth(int nWidth);
    BOOL SetColumnWidth(int nCol, int nWidth);
    int GetShownColumnCount() const;
    int ModelToDisplay(int nCol) const;
    int DisplayToModel(int nPos) const;

    // Rows.
    int GetItemCount() const;
    BOOL GetItem(ODLVITEM* pItem);
    BOOL SetItem(ODLVITEM* pItem);
    int GetItemText(int nItem, int nCol, LPSTR pszText, int nMax);
    CString GetItemText(int nItem, int nCol);
    BOOL SetItemText(int nItem, int nCol, LPCSTR pszText);
    int GetItemImage(int nItem, int nCol);
    BOOL SetItemImage(int nItem, int nCol, int nImage);
    int GetItemCheck(int nItem, int nCol);
    BOOL SetItemCheck(int nItem, int nCol, int nCheck);
    DWORD_PTR GetItemData(int nItem);
    BOOL SetItemData(int nItem, DWORD_PTR dwData);
    UINT GetItemState(int nPos, UINT nMask = 0xFFFFFFFF);
    BOOL SetItemState(int nPos, UINT nState, UINT nMask);
    UINT GetItemStateByData(int nItem);
    BOOL SetItemStateByData(int nItem, UINT nState, UINT nMask);
    int InsertItem(const ODLVITEM* pItem);
    int InsertItem(LPCSTR pszText, int nImage = -1, int nCheck = -1, int nColour = -1);
    BOOL DeleteItem(int nItem);
    BOOL DeleteAllItems();
    BOOL SetItemCount(int nCount);

    // Display order.
    int DataToDisplay(int nItem);
    int DisplayToData(int nPos) const;
    BOOL MoveItemUp(int nPos);
    BOOL MoveItemDown(int nPos);
    BOOL SetDisplayOrder(const int* pOrder, int nCount);

    // Selection and focus.
    int GetNextSelected(int nAfter);
    int GetSelectedItems(int* pItems, int nMax);
    const std::vector<int>& GetSelectedList() const { return m_selected; }
    virtual void SelectItem(int nFrom, int nTo, BOOL bSelect, BOOL bKeepOthers, BOOL bToggle, BOOL bNotify);
    void InvertSelection();
    void SelectAll();
    void DeselectAll();
    void SelectItems(const int* pPositions, int nCount);
    int FindAndSelect(LPCSTR pszPattern, int nCol, BOOL bKeep);
    int SelectByData(int nCol, INT_PTR nValue, BOOL bKeep);
    int GetFocusItem(int* pnCol = nullptr) const;
    BOOL SetFocusItem(int nPos, int nCol);

    int FindItem(const ODLVFINDINFO* pFind, int nCol, int nStart);

    // Fonts, images and sizes.
    BOOL SetImageList(CImageList* pFirst, CImageList* pSecond);
    CSize GetImageSize() const { return m_sizeImage; }
    int GetCheckWidth() const { return m_bImages2 ? m_sizeImage2.cx : m_sizeCheck.cx; }
    int GetStringWidth(LPCSTR pszText) const;
    int GetCharsWidth(int nCount) const;
    const LOGFONTA& GetListFont() const { return m_logFont; }
    // Tree mode (styles 0x4000 and 0x8000): rows form a tree of nodes; the display order shows the
    // rows whose ancestors are all expanded, depth first. A top-level row has indent 1.
    BOOL IsTree() const { return (m_dwStyle & (ODLVS_TREE | ODLVS_TREEONLY)) != 0; }
    CODListNode* InsertTreeItem(ODLVITEM* pItem, CODListNode* pParent, CODListNode* pAfter);
    BOOL Expand(CODListNode* pNode, int nHow);
    void ExpandAll(CODListNode* pNode, int nHow, int nDepth);
    CODListNode* GetNextNode(CODListNode* pNode, int nCode);
    int GetChildCount(CODListNode* pNode, BOOL bRecursive);
    CODListNode* GetItemNode(int nItem);
    virtual void SortChildren(CODListNode* pNode, int nCol, BOOL bAscending);
    void DrawTreeLines(CDC* pDC);
    void SetTreeLines(BOOL bOn);
    BOOL GetTreeLines() const { return m_bTreeLines; }
    // Extra pixels on the first displayed column, on top of its own width. Column operations take it
    // off first and give it back afterwards; GetColumnWidth and the saved state never include it.
    void SetFirstColumnExtra(int nPixels);
    int GetFirstColumnExtra() const { return m_nFirstColumnExtra; }
    // The width of one cell's content: margin, image, check state and text (in the bold font for bold
    // rows); with bIndent the tree indent of the first displayed column too.
    int GetCellContentWidth(int nItem, int nCol, BOOL bIndent);
    void AutoSizeColumn(int nHeaderItem);

    // Colours: the thirteen roles of the colour set (theme section "ODListCtrl").
    enum
    {
        ODLC_BACKGROUND, ODLC_BKSELECTED, ODLC_BKSELECTEDNOFOCUS, ODLC_TEXT, ODLC_TEXTSELECTED,
        ODLC_TEXTSELECTEDNOFOCUS, ODLC_GRID, ODLC_3DFACE, ODLC_3DLIGHT, ODLC_3DSHADOW, ODLC_3DHILIGHT,
        ODLC_3DDKSHADOW, ODLC_TREELINES, ODLC_COUNT
    };
    static void LoadThemeSettings();
    static COLORREF s_colors[ODLC_COUNT];
    virtual void ResetThemeColors();
    COLORREF GetRoleColor(int nRole) const { return (nRole >= 0 && nRole < ODLC_COUNT) ? m_crRoles[nRole] : CLR_NONE; }
    // The list's own colour for a role; kept across theme changes.
    COLORREF SetRoleColor(int nRole, COLORREF color);

    // Theme colours by index: 1 background, 2 selected background, 3 selected background without focus,
    // 4 text, 5 selected text, 6 selected text without focus, 7 grid, 8 tree lines. The list's flags
    // stay clear: a theme change overwrites these. Another index changes nothing and is returned.
    COLORREF SetThemeColor(int nIndex, COLORREF color, BOOL bRedraw);
    COLORREF GetThemeColor(int nIndex) const;
    // Every colour not set for this list takes the class value; repaints.
    virtual void LoadThemeColors();
    void SetHeaderDragDrop(BOOL bOn);
    void SetFramePen(int nStyle, int nWidth);
    static void DrawFrameRect(CDC* pDC, const CRect& rc, int nStyle, COLORREF color, int nWidth);

    // Pictures: the background of the rows area (tiled) and the header's three pictures, kept as
    // 16-bit surfaces of the list's own; the palette for palette devices.
    BOOL SetBkImage(HBITMAP hBitmap);
    // A bitmap resource of the library's resource module.
    BOOL SetBkImage(LPCSTR pszResource);
    const CSurface16& GetBkImage() const { return m_bkImage; }
    void SetHeaderPictures(BOOL bDeleteHandles, HBITMAP hTopLeft, HBITMAP hLeft, HBITMAP hTop);
    enum { ODLHP_TOPLEFT, ODLHP_LEFT, ODLHP_TOP, ODLHP_COUNT };
    const CSurface16& GetHeaderPicture(int nWhich) const { return m_headerPictures[std::clamp(nWhich, 0, 2)]; }
    HPALETTE GetPalette() const { return (HPALETTE)m_palette.GetSafeHandle(); }
    // The theme's pictures (BkImageID, TopLeftImageID, LeftImageID, TopImageID), loaded again.
    void LoadThemePictures();
    static int s_nBkImageId;
    static int s_nTopLeftImageId;
    static int s_nTopImageId;
    static int s_nLeftImageId;

    // Painting.
    virtual void DrawList(CDC* pDC);
    virtual void DrawItem(CDC* pDC, const CRect& rcRow, int nPos, const ODLVITEM& row, BOOL bOdd);
    virtual void DrawBackground(CDC* pDC, const CRect& rc, COLORREF color);
    virtual int DrawCellContent(CDC* pDC, const CRect& rc, const ODLVITEM& cell);
    virtual int DrawCellImage(CDC* pDC, const CRect& rc, const ODLVITEM& cell);
    virtual int DrawCellCheck(CDC* pDC, const CRect& rc, const ODLVITEM& cell);
    virtual int DrawCellText(CDC* pDC, const CRect& rc, const ODLVITEM& cell);
    virtual int DrawTreeButton(CDC* pDC, const CRect& rc, BOOL bExpanded);

    // Geometry. Parts are the ODLVP_ values.
    CRect GetRowsRect() const { return m_rcRows; }
    CRect GetTopRowRect() const { return m_rcTopRow; }
    int GetTopIndex() const { return m_nTopIndex; }
    void SetTopIndex(int nPos);
    int GetScrollX() const { return m_nScrollX; }
    void SetScrollX(int nX) { m_nScrollX = std::max(nX, 0); }
    int GetCountPerPage();
    BOOL EnsureVisible(int nPos);
    BOOL GetItemRect(int nItem, int nCol, int nPart, CRect* pRect);
    BOOL GetItemRectFromFirstRow(int nItem, int nCol, int nPart, CRect* pRect);
    // The row (display position, -1 the fixed top row, -2 none), column (model, -1 none) and part
    // (0 cell, 1 image, 2 check, 3 text; -1 none) under a client point.
    int HitTest(CPoint point, int* pnCol = nullptr, int* pnPart = nullptr);

    // In-place editing. BeginEdit takes the data index (-1 the fixed top row), the model column and the
    // key that started the edit (1 for none); EndEdit stores the editor's text unless Escape ended it.
    virtual BOOL BeginEdit(int nItem, int nCol, UINT nHow);
    virtual void EndEdit(int nItem, int nCol, LPCSTR pszText, UINT nKey);
    // Ends an active edit as confirmed (scrolling, sizing, header actions, style changes).
    void EndActiveEdit();
    // Ends an active edit without storing its text (its row or column is gone).
    void DropActiveEdit();
    HWND GetEditor() const { return m_hEditor; }
    void GetEditCell(int* pnItem, int* pnCol) const
    {
        *pnItem = m_nEditItem;
        *pnCol = m_nEditCol;
    }
    // Called by a mouse move over a cell whose text does not fit (style 0x2000): shows the cell tip.
    virtual void OnCellTip(int nItem, int nCol, const CRect& rcText);
    CODListTipCtrl* GetCellTip() { return &m_tip; }

    // Sorting.
    BOOL SortItems(int nCol, BOOL bAscending);
    virtual int CompareItems(int nRowA, int nCol, int nRowB);
    virtual int CompareItemRecords(const ODLVITEM* pA, const ODLVITEM* pB);
    virtual void QuickSort(int nCol, int nLo, int nHi, BOOL bAscending);

    // Column widths and the shown columns in display order, in the application profile:
    // "(columns,shown)" then every width, then the model column of each shown column.
    CString FormatColumnState();
    BOOL ApplyColumnState(LPCSTR pszState);
    BOOL SaveColumnState(LPCSTR pszSection, LPCSTR pszEntry);
    BOOL LoadColumnState(LPCSTR pszSection, LPCSTR pszEntry);

    // Export.
    virtual CString FormatRowText(int nItem);
    BOOL CopyToClipboard();

    // Virtual lists: the row cache.
    virtual CODListRow* CacheLookup(int nItem);
    virtual CODListRow* CacheAllocate(int nItem);
    virtual void CacheInvalidate(int nItem);
    // The row's record: stored, cached or asked from the parent (nCol -1: the whole row).
    virtual CODListRow* GetRowRecord(int nItem, int nCol, UINT nMask);
    virtual void RequestRowData(CODListRow* pRow, int nItem, int nCol, UINT nMask);
    virtual LRESULT SendNotify(NMODLISTCTRL* pNotify, int nCode);
    // The system's wheel scroll lines (-1: a page per notch).
    virtual int GetWheelScrollLines();
    // Scroll ranges and pages of the list's bars (its own, or its container's). With bRedrawLater the
    // bars take their new values at once and are painted once, when the messages are next handled:
    // rows added or deleted one by one then cost no bar painting each.
    void UpdateScrollBars(BOOL bRedrawLater = FALSE);
    // The list's bars: its container's when its parent is a scroll-bar container, else its own
    // (nBar SB_HORZ, SB_VERT, or SB_BOTH to show both). Showing a vertical bar repaints the header.
    BOOL SetScrollInfo(int nBar, LPSCROLLINFO pInfo, BOOL bRedraw = TRUE);
    BOOL GetScrollInfo(int nBar, LPSCROLLINFO pInfo, UINT nMask = SIF_ALL);
    void ShowScrollBar(UINT nBar, BOOL bShow = TRUE);
    int GetAnchor() const { return m_nAnchor; }

protected:
    void PreSubclassWindow() override;
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    afx_msg LRESULT OnSetFont(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGetFont(WPARAM wParam, LPARAM lParam);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg UINT OnGetDlgCode();
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnSettingChange(UINT uFlags, LPCSTR lpszSection);
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp);
    afx_msg void OnNcPaint();
    afx_msg LRESULT OnStyleChanged(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnPaletteMessage(WPARAM wParam, LPARAM lParam);
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    afx_msg LRESULT OnFindItem(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGetItemText(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetItemText(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    // The four number fields of a cell, in the row string's order.
    enum { kFieldImage = 0, kFieldOverlay = 1, kFieldCheck = 2, kFieldColour = 3 };
    static void RegisterWndClass();
    BOOL IsVirtual() const { return (m_dwStyle & ODLVS_VIRTUAL) != 0; }
    CODListRow* StoredRow(int nItem);
    int HeaderIndexOf(int nCol) const;
    void RenumberHeaderItems(int nFrom, int nDelta);
    void RecalcLayout();
    void RepaintRow(int nItem);
    // Whether a row at this display position shows (or moves the rows that show).
    BOOL IsPositionInView(int nPos);
    // After rows came or went at a display position (-1 anywhere): bars and repaint.
    void RowsChanged(int nPos);
    // The list's own editor moves to where its cell is now; a cell out of view ends the edit.
    void FollowEditedCell();
    void AnnounceDelete(int nItem);
    // Takes a row out of storage, display order, selection, focus and edit; returns its position.
    int RemoveRow(int nItem);
    void TrackSelection(int nItem, UINT nState, UINT nMask);
    void RebuildReverse();
    BOOL ReadCell(int nItem, int nCol, int* pF, char* pszText, int* pnTextMax);
    int RowHeightAt(int nPos);
    LRESULT SendMouseNotify(int nCode, UINT nFlags, CPoint point, int nPos, int nCol, UINT nPart);
    void MoveFocusByKey(int nPos, BOOL bShift, BOOL bControl);
    void SetBarInfo(int nBar, int nMax, int nPage, int nPos, BOOL bRedrawLater);
    afx_msg LRESULT OnRedrawBars(WPARAM wParam, LPARAM lParam);
    static const UINT s_nRedrawBarsMsg;
    CSBContainerWnd* Container() const;
    BOOL IsBarShown(int nBar) const;
    // Takes the list style (the low 16 bits of the window style) with what follows from it.
    void ApplyListStyle(DWORD dwStyle);
    // Scrolls horizontally so that the model column shows whole (as much of it as fits).
    void EnsureColumnVisible(int nCol);
    BOOL ItemRect(int nItem, int nCol, int nPart, CRect* pRect, BOOL bFromFirstRow);
    BOOL WriteCellField(int nItem, int nCol, int nField, int nValue, LPCSTR pszText, BOOL bText);
    // Tree upkeep.
    void RebuildTreeDisplay();
    void RenumberNodes(int nFrom);
    void UnlinkNode(CODListNode* pNode);
    BOOL IsNodeShown(const CODListNode* pNode) const;
    BOOL HitTreeButton(int nPos, CPoint point);
    BOOL ToggleByMouse(int nPos, BOOL bAskFirst);
    static void CALLBACK TreeLineDotProc(int x, int y, LPARAM lParam);

    DWORD m_dwStyle;
    std::vector<ODLVCOLUMN> m_columns;
    std::vector<CODListRow*> m_rows;
    CODListRow m_topRow;
    std::vector<int> m_display;
    std::vector<int> m_reverse;  // the display position of each data index, -1 none
    BOOL m_bReverseStale;
    int m_nVirtualCount;
    std::vector<int> m_selected;
    int m_nFocusItem;
    int m_nFocusCol;
    int m_nAnchor;
    std::vector<COLORREF> m_colors;
    int m_nRowHeight;
    int m_nDefaultColumnWidth;
    PFNODLVCOMPARE m_pfnCompare;
    LPARAM m_lParamCompare;
    CODListHeaderCtrl m_header;
    CODColumnListBox* m_pChooser;
    void RefillChooser();
    int m_nTotalWidth;
    // Options.
    int m_nCellMargin;
    CSize m_sizeCheck;
    CString m_strEmptyText;
    int m_nGridPenStyle;
    CString m_strHeaderTip;
    DWORD m_dwNotifyMask;
    BOOL m_bCache;
    BOOL m_bRowExtraHeight;
    BOOL m_bHorzScroll;
    int m_nCheckFrameStyle;
    int m_nImageMode;
    COLORREF m_crOption13;
    // The row cache of a virtual list.
    struct CacheEntry
    {
        int nKey = -2;
        CODListRow row;
    };
    CacheEntry m_cache[128];
    BOOL m_bTopCached;
    BOOL m_bInCreate;
    LOGFONTA m_logFont;
    CFont m_font;
    CFont m_fontBold;
    // Copies of the caller's image lists: the caller may free its lists at any time.
    CODImageStrip m_images;
    CODImageStrip m_images2;
    BOOL m_bImages;
    BOOL m_bImages2;
    HIMAGELIST m_hHeaderImages;  // the header's copy of the first list
    CSize m_sizeImage;
    CSize m_sizeImage2;
    BOOL m_bTreeLines;
    CSurface16 m_bkImage;
    CSurface16 m_headerPictures[ODLHP_COUNT];
    CPalette m_palette;
    void RebuildPalette();
    CODListNode m_treeRoot;  // the parent of the top-level nodes
    int m_nFirstColumnExtra;
    int m_nExtraIndex;  // the header item that carries the extra, -1 none
    void TakeFirstColumnExtraOff();
    void PutFirstColumnExtraOn();
    // Takes the extra off for the lifetime of the object.
    struct CExtraOff
    {
        CODListCtrl* m_pList;
        explicit CExtraOff(CODListCtrl* pList) : m_pList(pList) { pList->TakeFirstColumnExtraOff(); }
        ~CExtraOff() { m_pList->PutFirstColumnExtraOn(); }
    };
    CRect m_rcRows;
    CRect m_rcTopRow;
    int m_nTopIndex;
    int m_nScrollX;
    CODThemeValues<COLORREF, ODLC_COUNT> m_crRoles;  // the colour set, with the colours set for this list
    int m_nCellColumn;  // the model column of the cell being drawn
    BOOL m_bCellSelected;
    BOOL m_bCellFocused;
    UINT m_nCellRowState;
    int m_nWheelLines;
    BOOL m_bFocused;
    BOOL m_bTypeToEdit;
    HWND m_hEditor;  // the active in-place editor, the list's own or one the parent gave
    int m_nEditItem;
    int m_nEditCol;
    CODListTipCtrl m_tip;
    int m_nTipItem;  // the cell the tip was last asked for
    int m_nTipCol;
    int m_nFramePenStyle;
    int m_nFramePenWidth;
    BOOL m_bBarsRedrawPosted;  // the bars' painting waits for the posted message
};
