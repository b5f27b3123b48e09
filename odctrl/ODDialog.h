// The library's dialog base: a dialog that draws its own border and caption (edge pictures through
// the frame painter, the title-bar skin with its buttons and moving caption) and its client
// background (a picture or a gradient), shaped by the see-through parts of its pictures.
#pragma once

#include <afxwin.h>

#include "ODFrame.h"
#include "ODGradient.h"
#include "ODImage.h"
#include "ODTitleSkin.h"
#include "ODTooltip.h"

class CODDialog : public CDialog, public CODFrame, public CODTitleSkin
{
    DECLARE_DYNAMIC(CODDialog)
public:
    CODDialog();
    CODDialog(UINT nIDTemplate, CWnd* pParent);
    ~CODDialog() override;

    static void LoadThemeSettings();

    BOOL OnInitDialog() override;
    virtual void ApplyTheme();
    virtual void RefreshChildBackgrounds(CDC* pDC);

    void SetClientColors(COLORREF crStart, COLORREF crEnd);
    int SetClientBkMode(int nMode);
    int GetClientBkMode() const { return m_nClientBkMode; }
    CString SetTipText(LPCSTR pszText);
    CString GetTipText() const { return m_strTip; }
    int GetCaptionHeight() const { return m_nCaptionHeight; }
    // Paints the border and caption into a DC of the window's size (origin at the window's corner).
    void DrawNonClient(CDC* pDC);

    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    afx_msg LRESULT OnNcCalcSizeMessage(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnNcPaintMessage(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnNcActivateMessage(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnNcLButtonDownMessage(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnNcLButtonUpMessage(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnNcMouseMoveMessage(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetTextMessage(WPARAM wParam, LPARAM lParam);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnPaint();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    DECLARE_MESSAGE_MAP()

private:
    void Init(int nCaptionHeight);
    void PaintNonClient();
    // The button under a screen point: -1, or the skin's 1 close, 2 maximise, 3 minimise.
    int CaptionButtonAt(LPARAM lParam);
    void UpdateRegion();
    CODImage* FrameImage(int nIndex);

    COLORREF m_crBorder, m_crClientStart, m_crClientEnd;
    int m_nClientBkMode;
    BOOL m_bValueSet[4];
    CString m_strClientBkImg;
    BOOL m_bClientBkImgSet;
    CString m_strEdge[8];
    CString m_strBorder[8];
    CODTooltip m_tooltip;
    CString m_strTip;
    CODImage m_imgClient;
    CODGradient m_clientGradient;
    int m_nCaptionHeight;
    DWORD m_dwSavedStyle;
    int m_nClientCx, m_nClientCy;
};
