// CSkinFrameDlg: a dialog that keeps the system's non-client area but paints it itself from ten
// pictures (four corners, four edges, the client background and a close-button strip of four frames),
// handles its own close button and leaves the client area to its children. Independent of the theme
// file: the owner hands over the pictures.
#pragma once

#include <afxwin.h>

class CSkinFrameDlg : public CDialog
{
public:
    // The pictures in the order of their resource ids.
    enum
    {
        FRAME_TOPLEFT = 0,
        FRAME_TOP,
        FRAME_TOPRIGHT,
        FRAME_LEFT,
        FRAME_RIGHT,
        FRAME_BOTTOMLEFT,
        FRAME_BOTTOM,
        FRAME_BOTTOMRIGHT,
        FRAME_CLIENT,
        FRAME_CLOSE,
        FRAME_PICTURES
    };

    explicit CSkinFrameDlg(UINT nIDTemplate, CWnd* pParent = nullptr);
    ~CSkinFrameDlg() override;

    // Frees the pictures, then loads resources nFirstId ... nFirstId + 9 of that type and module; a
    // missing one stays empty. Returns 1.
    BOOL LoadFramePictures(HMODULE hModule, UINT nFirstId, LPCSTR pszType);
    void FreeFramePictures();
    // Takes ownership of the picture (the previous one of that slot is deleted).
    void SetFramePicture(int nIndex, HBITMAP hBitmap);
    HBITMAP GetFramePicture(int nIndex) const;

    // Rounded window region of ellipse cx x cy; without both at least 1 the region is removed.
    BOOL SetRoundRegion(int cx, int cy);

    void ShowTitle(BOOL bShow) { m_bShowTitle = bShow; }
    void SetTitleFont(CFont* pFont) { m_pTitleFont = pFont; }
    void SetTitleColor(COLORREF cr) { m_crTitle = cr; }
    BOOL IsCloseHot() const { return m_bCloseHot; }
    BOOL IsClosePressed() const { return m_bClosePressed; }

    // The close button in window coordinates for a window of cx x cy.
    CRect GetCloseRect(int cx, int cy) const;

    // Paints the whole frame through a window DC; derived frames call it first.
    virtual void DrawFrame();
    // The painting of DrawFrame into any DC, for a window of cx x cy.
    void PaintFrame(CDC* pDC, int cx, int cy);
    // The client background tiled over the rectangle.
    void PaintClientBackground(CDC* pDC, const RECT& rect);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

protected:
    afx_msg void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp);
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg void OnNcLButtonDown(UINT nHitTest, CPoint point);
    afx_msg void OnNcLButtonUp(UINT nHitTest, CPoint point);
    afx_msg void OnNcRButtonUp(UINT nHitTest, CPoint point);
    afx_msg void OnNcPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnPaint();
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

    HBITMAP m_hPictures[FRAME_PICTURES];
    SIZE m_sizePictures[FRAME_PICTURES];
    BOOL m_bCloseHot;
    BOOL m_bClosePressed;
    BOOL m_bRound;
    int m_nRoundCx;
    int m_nRoundCy;
    BOOL m_bShowTitle;
    CFont* m_pTitleFont;
    COLORREF m_crTitle;

private:
    // The window's size, and a screen point turned into window coordinates.
    CSize GetWindowSize() const;
    CPoint ScreenToWindowPoint(CPoint point) const;
    BOOL IsInClose(CPoint ptScreen) const;
};

// Repeats the bitmap (of cx x cy) from the rectangle's top-left corner, left to right and top to
// bottom, clipping the last row and column.
void TileBitmapInRect(HDC hdc, HBITMAP hBitmap, int cx, int cy, const RECT& rect);
