// A tab control painted in theme colours with an optional background picture and themed scroll
// buttons; the tabs, their frames and the pane are drawn by a derived class.
#pragma once

#include <afxwin.h>
#include <afxcmn.h>

#include "ODImage.h"
#include "ODSpinCtrl.h"

// Colours.
enum
{
    ODTAB_BORDER = 0,
    ODTAB_SELTAB,
    ODTAB_BACKTAB,
    ODTAB_TABTEXT,
    ODTAB_BACKTABTEXT,
    ODTAB_COLOR_COUNT
};

class CODTabCtrl : public CTabCtrl
{
public:
    explicit CODTabCtrl(int nTabStyle = 0);
    ~CODTabCtrl() override;

    static void LoadThemeSettings();
    void ApplyTheme();

    virtual void DrawItem(LPDRAWITEMSTRUCT lpDIS) override;
    virtual void DrawMainBorder(LPDRAWITEMSTRUCT lpDIS);
    virtual void DrawItemBorder(LPDRAWITEMSTRUCT lpDIS);
    virtual COLORREF GetTabColor(BOOL bSelected);
    virtual COLORREF GetTabTextColor(BOOL bSelected);

    // 0 for a style outside 0-2 (nothing changes), else 1.
    int SetTabStyle(int nStyle);
    int GetTabStyle() const { return m_nTabStyle; }
    COLORREF SetColor(int nIndex, COLORREF color);
    COLORREF GetColor(int nIndex) const;
    void SetHotItem(int nIndex);
    int GetHotItem() const { return m_nHot; }
    void SetFont(const LOGFONTA* pFont, BOOL bRepaint = TRUE);
    void GetFont(LOGFONTA* pFont) const;
    CODSpinCtrl& GetSpin() { return m_spin; }
    CODImage& GetBackgroundImage() { return m_imgBackground; }
    // The whole control into a DC of its client size.
    void DrawControl(CDC* pDC);

protected:
    void PreSubclassWindow() override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    void AttachSpin();
    void LoadBackground();

    int m_nTabStyle;
    int m_nHot;
    COLORREF m_colors[ODTAB_COLOR_COUNT];
    int m_nBkImageId;
    CODImage m_imgBackground;
    CODSpinCtrl m_spin;
    LOGFONTA m_logFont;
};
