// The library's own list box: a scrolling window that keeps its rows itself (text, item data, an
// image of its image strip), paints them with the theme's colours or hands them to an owner-draw
// override, follows the mouse with a highlighted row, and sends the list-box notifications to its
// parent. It is also the list inside a combo box's drop-down.
#pragma once

#include <afxwin.h>
#include <afxcmn.h>

#include <vector>

#include "ODScrollCtrl.h"
#include "ODThemeValues.h"

class CODImageStrip;

// One row, copied in and out whole.
struct ODLBITEM
{
    int height;     // row height; used by LBS_OWNERDRAWVARIABLE lists only
    char* text;     // owned by the list; null without text
    DWORD data;     // the caller's item data
    DWORD state;    // ODLBIS_SELECTED
    DWORD mask;     // ODLBIF_ bits
    int image;      // index into the image strip, -1 none
    int imagePos;   // 0: text after the image; 1: text over the image, transparent background
};

enum
{
    ODLBIS_SELECTED = 2,
    ODLBIF_TEXT = 1,
    ODLBIF_IMAGE = 2,
    // Sent before LBN_SELCHANGE when the left button goes down on a row.
    ODLBN_LBUTTONDOWN = 1006
};

class CODListBox : public CODScrollCtrl
{
    DECLARE_DYNCREATE(CODListBox)
public:
    CODListBox();
    ~CODListBox() override;

    CODListBox(const CODListBox&) = delete;
    CODListBox& operator=(const CODListBox&) = delete;

    // Class values of the theme section "ODListBox", read with the current values as defaults.
    static void LoadThemeSettings();
    static COLORREF s_crNormalBk;
    static COLORREF s_crSelBk;
    static COLORREF s_crNormalText;
    static COLORREF s_crSelText;
    static COLORREF s_crHotText;

    LPCSTR GetScrollClassName() const override { return "ODListBox"; }
    // Paints the visible rows into a DC whose origin is the content origin (the scroll position
    // already applied).
    virtual void OnDraw(CDC* pDC);
    virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMIS);
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDIS);

    // Items. Indexes are 0-based.
    int AddString(LPCSTR pszText, DWORD dwData = 0);
    // Returns the index of the last item (count - 1), not the insertion point.
    int InsertString(int nIndex, LPCSTR pszText);
    int InsertItem(int nIndex, const ODLBITEM* pItem);
    BOOL GetItem(int nIndex, ODLBITEM* pItem) const;
    int DeleteString(int nIndex);
    void ResetContent();
    int GetCount() const { return (int)m_items.size(); }
    DWORD GetItemData(int nIndex) const;
    int SetItemData(int nIndex, DWORD dwData);
    int GetText(int nIndex, CString& strText) const;
    void SetItemText(int nIndex, LPCSTR pszText);
    int GetItemHeight(int nIndex) const;
    int SetItemHeight(int nIndex, int nHeight);
    BOOL GetItemRect(int nIndex, RECT* pRect) const;
    int GetTopIndex();
    int SetTopIndex(int nIndex);
    int ItemFromPoint(int x, int y) const;
    int GetCurSel() const;
    int SetCurSel(int nIndex);
    int SetSel(int nIndex, BOOL bSelect);
    int GetSel(int nIndex) const;
    int GetSelCount() const;
    int GetSelItems(int nMax, int* pItems) const;
    int FindStringExact(int nStart, LPCSTR pszText) const;
    int SelectString(int nStart, LPCSTR pszText);
    // Compares two record pointers (pointers to ODLBITEM*); null compares texts with lstrcmpA.
    void Sort(int (*pfnCompare)(const void*, const void*) = nullptr);
    int GetHotIndex() const { return m_nHotIndex; }

    // Looks.
    BOOL SetImageList(CImageList* pImageList);
    CODImageStrip* GetImageStrip() const { return m_pImageStrip; }
    void SetFont(CFont* pFont, BOOL bRedraw = TRUE);
    void GetLogFont(LOGFONTA* pFont) const;
    int SetIndent(int nIndent);
    void SetHorizontalExtent(int cx);
    int GetHorizontalExtent() const { return m_nHorzExtent; }
    COLORREF SetNormalBkColor(COLORREF color, BOOL bRedraw = TRUE);
    COLORREF SetSelBkColor(COLORREF color, BOOL bRedraw = TRUE);
    COLORREF SetSelTextColor(COLORREF color, BOOL bRedraw = TRUE);
    COLORREF SetHotTextColor(COLORREF color, BOOL bRedraw = TRUE);
    COLORREF GetNormalBkColor() const { return m_colors[0]; }
    COLORREF GetSelBkColor() const { return m_colors[1]; }
    COLORREF GetNormalTextColor() const { return m_colors[2]; }
    COLORREF GetSelTextColor() const { return m_colors[3]; }
    COLORREF GetHotTextColor() const { return m_colors[4]; }
    void ApplyTheme();
    // When cleared, the list sends no WM_COMMAND notifications.
    BOOL SetNotify(BOOL bNotify);
    BOOL GetNotify() const { return m_bNotify; }

protected:
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    afx_msg int OnCreate(LPCREATESTRUCTA lpCreateStruct);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg UINT OnGetDlgCode();
    DECLARE_MESSAGE_MAP()

private:
    BOOL IsVariable() const;
    BOOL IsOwnerDraw() const;
    BOOL IsValid(int nIndex) const { return nIndex >= 0 && nIndex < GetCount(); }
    int RowHeight(int nIndex) const;
    int RowTop(int nIndex) const;
    // The client rectangle moved by the scroll positions: what shows, in content coordinates.
    CRect ViewRect() const;
    BOOL IsPartlyVisible(int nIndex) const;
    // The scroll sizes from the rows; bBarsLater: the bars are drawn once the queue is handled.
    void UpdateScrollSizes(BOOL bBarsLater = FALSE);
    void ClearSelection();
    void Notify(UINT nCode);
    void Repaint(BOOL bErase);
    COLORREF SetColor(int nIndex, COLORREF color, BOOL bRedraw);
    static void FreeItem(ODLBITEM* pItem);
    void PaintRows(CDC* pDC);
    void PaintOwnerDraw(CDC* pDC);

    std::vector<ODLBITEM*> m_items;
    int m_nItemHeight;
    int m_nHorzExtent;
    int m_nHotIndex;
    int m_nAnchorIndex;
    int m_nTopIndex;
    int m_nLastWidth;
    int m_nTotalHeight;
    CODImageStrip* m_pImageStrip;
    int m_nIndent;
    // The five instance colours with their override flags (no setter of this class sets a flag).
    CODThemeValues<COLORREF, 5> m_colors;
    LOGFONTA m_logFont;
    BOOL m_bNotify;
};
