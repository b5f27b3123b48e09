// The window base of the library's composite controls: a one-pixel frame in the theme's border
// colour, a background image with a draw mode, a redraw switch that also reaches the scroll bars of a
// surrounding scroll-bar container, and the reload on ChangeThemeMsg.
#pragma once

#include <afxwin.h>

#include "ODThemeValues.h"
#include "QVMemBitmap.h"

// Implemented by the scroll-bar container ("CSBContainerWnd"): its horizontal (0) and vertical (1)
// scroll bar, null when it has none.
class CODScrollBarHost
{
public:
    virtual CWnd* GetScrollBar(int nBar) = 0;

protected:
    ~CODScrollBarHost() = default;
};

class CODNcMgrWnd : public CWnd
{
    DECLARE_DYNCREATE(CODNcMgrWnd)
public:
    CODNcMgrWnd();
    ~CODNcMgrWnd() override;

    // ColorBorder of the theme section "ODNcMgrWnd".
    static void LoadThemeSettings();
    static COLORREF s_crBorder;

    // Stores the flag, passes WM_SETREDRAW to the window and the container's scroll bars; on, repaints.
    virtual void SetRedraw(BOOL bRedraw = TRUE);

    // The window's own colour from now on; a theme reload keeps it.
    void SetBorderColor(COLORREF color, BOOL bRedraw);
    COLORREF GetBorderColor() const { return m_values[0]; }
    BOOL GetRedraw() const { return m_bRedraw; }

    // Copies the bitmap into the background surface (mode as ODDrawBitmap). FALSE when it cannot be
    // copied.
    BOOL SetBkImage(BOOL bDeleteSource, HBITMAP hBitmap, int nMode, BOOL bRedraw);
    BOOL SetBkImageFromResource(UINT nId, int nMode, BOOL bRedraw);
    // A picture resource of the type named, or else of ODGetResTypeName(nTypeIndex), of the library's
    // resource module; a .bmp file.
    BOOL SetBkImageFromCustomResource(UINT nId, int nMode, LPCSTR pszTypeName, int nTypeIndex, UINT nFlags,
                                      BOOL bRedraw);
    BOOL SetBkImageFromFile(LPCSTR pszPath, int nMode, BOOL bRedraw);
    void DrawBkImage(CDC* pDC, RECT* pRect);

    // Takes the class colour unless the window set its own, then repaints the frame.
    void ApplyTheme();
    static BOOL IsSBContainerWnd(CWnd* pWnd);

protected:
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnNcPaint();
    afx_msg int OnCreate(LPCREATESTRUCTA lpCreateStruct);
    DECLARE_MESSAGE_MAP()

private:
    void PaintFrame();

    CODThemeValues<COLORREF, 1> m_values;
    BOOL m_bRedraw;
    CSurface16 m_background;
    int m_nBkMode;
};
