// A header control that paints itself from theme colours and images, keeps limits per column, draws a
// sort arrow, can spread its columns over the parent's width, and drags columns with its own floating
// picture and drop marker instead of the common control's.
#pragma once

#include <afxcmn.h>
#include <afxwin.h>

#include <vector>

#include "QVMemBitmap.h"

// Declares the header class and the state it keeps: a vector of column records, the column being
// pressed or dragged, the drop position, colours and images. The class declares no message map, so
// its message handling rests on the WindowProc and DefWindowProc overrides. The drag picture draws
// through the public DrawBackground, SelectDrawingFont and DrawColumn, so a change to these shows
// both in the header and in the floating picture.
class CODHeaderDragWnd;
class CODHeaderDropWnd;

// Column record flags.
enum
{
    // Single bits, so a record can carry several at once: ODHC_AUTOWIDTH with ODHC_FIXEDWIDTH is
    // 0x05.
    ODHC_AUTOWIDTH = 0x01,
    ODHC_ARROWROOM = 0x02,
    ODHC_FIXEDWIDTH = 0x04,
    ODHC_NODRAG = 0x10
};

// A default record has no flags, a minimum of 0 and no maximum of its own, so it is usable before
// a caller fills it in.
struct ODHEADERCOLUMN
{
    UINT flags = 0;
    int minWidth = 0;
    int maxWidth = 0;  // 0 or less: 16384
    CString tipText;
    int nData = 0;
    int nData2 = 0;
};

class CODHeaderCtrl : public CHeaderCtrl
{
    // Creation through the runtime class needs the constructor without arguments, so keep that
    // one.
    DECLARE_DYNCREATE(CODHeaderCtrl)
public:
    CODHeaderCtrl();
    ~CODHeaderCtrl() override;

    static void LoadThemeSettings();
    // Static values are shared by all headers of the process; m_crText and the two divider members
    // hold the colours of a single header.
    static COLORREF s_crText;
    static COLORREF s_crDividerLight;
    static COLORREF s_crDividerDark;
    static int s_nHeaderImageId;
    static int s_nLeftShadowImageId;

    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    // Also called by CODHeaderDragWnd with its own copy of the item and a rectangle that starts at
    // 0,0, so an override must draw relative to pRect and not to the column's place in the header.
    virtual void DrawColumn(CDC* pDC, RECT* pRect, int nColumn, HDITEMA* pItem, BOOL bSorted, BOOL bAscending);

    // Codes 1..7 (see the implementation); 0 for any other code.
    BOOL SetOption(int nCode, INT_PTR nValue);
    BOOL GetColumnInfo(int nColumn, ODHEADERCOLUMN* pInfo) const;
    BOOL SetColumnInfo(int nColumn, const ODHEADERCOLUMN* pInfo);
    BOOL SetColumnRecord(int nColumn, const ODHEADERCOLUMN& record);
    UINT GetColumnFlags(int nColumn) const;
    BOOL SetColumnFlags(int nColumn, UINT nFlags);
    int GetColumnData(int nColumn) const;
    // Counts the records in m_columns and does not ask the control for its item count.
    int GetColumnRecordCount() const { return (int)m_columns.size(); }

    void SetSortColumn(int nColumn, BOOL bAscending);
    // Returns the column and hands the direction out through the pointer, which may be left out
    // when only the column matters.
    int GetSortColumn(int* pbAscending = nullptr) const;
    void SetShowSortArrow(BOOL bShow, BOOL bRedraw);
    // 0 over a column, 1 over the drop target, 2 the column cannot be dragged, -1 elsewhere.
    int GetDropMode() const { return m_nDropMode; }
    int GetHeight() const;
    void SetHeight(int nHeight);
    void SetDropMarkerColor(COLORREF color);
    COLORREF GetDropMarkerColor() const;
    int GetDropIndex() const { return m_nDropIndex; }
    CWnd* GetDropMarker() const;

    BOOL SetBkImage(BOOL bDelete, HBITMAP hBitmap, int nMode, BOOL bRedraw);
    BOOL SetBkImageFromResource(UINT nId, int nMode, BOOL bRedraw);
    BOOL SetBkImageFromCustomResource(UINT nId, int nMode, LPCSTR pszTypeName, int nTypeIndex, UINT nFlags,
                                      BOOL bRedraw);
    BOOL SetBkImageFromFile(LPCSTR pszPath, int nMode, BOOL bRedraw);
    BOOL SetLeftShadowImage(BOOL bDelete, HBITMAP hBitmap, BOOL bRedraw);
    COLORREF SetTextColor(COLORREF color, BOOL bRedraw);
    COLORREF GetTextColor() const { return m_crText; }
    void SetDividerColors(COLORREF crDark, COLORREF crLight, BOOL bRedraw);
    void ApplyTheme();
    // Spreads the columns after nColumn (all with -1) over the parent's client width.
    void FitColumns(int nColumn);

    // For the drag picture.
    COLORREF GetBkColor() const { return m_crBk; }
    BOOL IsDoubleBuffered() const { return m_bDoubleBuffer; }
    void DrawBackground(CDC* pDC, const CRect& rc);
    // The caller supplies the CFont so that it can outlive this call; it has to stay alive while
    // text is drawn with it.
    void SelectDrawingFont(CDC* pDC, CFont& font) const;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // MFC calls this to find the tool under the mouse for a tooltip; being const, it cannot update
    // the hit-test members.
    INT_PTR OnToolHitTest(CPoint point, TOOLINFOA* pTI) const override;

private:
    void ApplyImages(int nMode);
    void Repaint();
    ODHEADERCOLUMN* Record(int nColumn);
    int OrderOf(int nColumn) const;
    // Applies the default limit in one place: maxWidth 0 or -5 gives 16384, 200 gives 200. Compare
    // widths with this result, since the raw field may be 0.
    int MaxOf(const ODHEADERCOLUMN& record) const { return record.maxWidth > 0 ? record.maxWidth : 16384; }
    int InsertionIndexAt(CPoint ptClient);
    LRESULT OnSetHotDivider(BOOL bByPoint, LPARAM lValue);
    void OnPaintHeader();
    void OnButtonDown(UINT nFlags, CPoint point);
    void OnMouseMoveHeader(UINT nFlags, CPoint point);
    void OnButtonUp(UINT nFlags, CPoint point);
    void EndDrag(BOOL bReorder);
    LRESULT NotifyParent(UINT nCode);
    void HitTestAt(CPoint ptClient);

    std::vector<ODHEADERCOLUMN> m_columns;
    BOOL m_bDoubleBuffer;
    int m_nPartMargin;
    CSize m_sizeImage;
    CSize m_sizeArrow;
    BOOL m_bExtendLayout;
    int m_nNoDropCursorId;
    HWND m_hDropTarget;
    CRect m_rcDropTarget;
    BOOL m_bFitColumns;
    BOOL m_bFitting;
    int m_nSortColumn;
    BOOL m_bSortAscending;
    HDHITTESTINFO m_hit;
    int m_nHitOrder;
    BOOL m_bHitResizable;
    HDITEMA m_pressedItem;
    // Room for 80 characters and the terminator, the same size as the text buffer in
    // CODHeaderDragWnd.
    char m_szPressedText[81];
    ODHEADERCOLUMN m_pressedRecord;
    int m_nPressedColumn;
    BOOL m_bButtonDown;
    BOOL m_bDragging;
    BOOL m_bTracking;
    UINT m_nDownFlags;
    CPoint m_ptDown;
    int m_nDropIndex;
    int m_nDropMode;
    COLORREF m_crDrop;
    // Both helper windows delete themselves in PostNcDestroy. End them with DestroyWindow, not
    // delete, and do not use the pointer afterwards.
    CODHeaderDragWnd* m_pDragWnd;
    CODHeaderDropWnd* m_pDropWnd;
    COLORREF m_crArrowLight;
    COLORREF m_crArrowDark;
    COLORREF m_crBk;
    COLORREF m_crText;
    COLORREF m_crDividerLight;
    COLORREF m_crDividerDark;
    LOGFONTA m_logFont;
    int m_nFixedHeight;
    CSurface16 m_bkImage;
    int m_nBkMode;
    CSurface16 m_leftShadow;
    BOOL m_bShowSortArrow;
};
