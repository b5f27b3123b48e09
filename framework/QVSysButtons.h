// CQVSysButtons: the caption buttons of a skinned dialog (close, maximize/restore): up to 15 buttons,
// each drawn from a strip of four frames (normal, hover, pressed, disabled) with an optional
// alternate strip, laid out left to right, hit-tested and driven by the non-client mouse messages.
#pragma once

#include <afxwin.h>

#include "QVBitmap.h"

class CQVSysButtons : public CObject
{
public:
    enum { MAX_BUTTONS = 15 };
    enum { STATE_NORMAL = 0, STATE_HOVER = 1, STATE_PRESSED = 2, STATE_DISABLED = 3 };

    CQVSysButtons();
    ~CQVSysButtons() override;

    void SetOwner(CWnd* pOwner) { m_pOwner = pOwner; }
    // The button's strip from the theme: in theme-library mode a "resource id, kind" pair of the key
    // in pszSection, then in "QVDLG"; in file mode a file name joined to the theme folder. 1 when added.
    BOOL AddButton(UINT nCmdId, LPCSTR pszSection, LPCSTR pszKey, int nHitCode);
    // The same with a strip the caller made (the buttons own it from then on).
    BOOL AddButtonBitmap(UINT nCmdId, HBITMAP hStrip, int nHitCode);
    int GetCount() const { return m_nCount; }

    BOOL SetAltImage(HBITMAP hBitmap, int nIndex);
    BOOL LoadAltImage(LPCSTR pszPath, int nIndex);
    // Only when the alternate strip is loaded.
    BOOL SetUseAlt(BOOL bUseAlt, int nIndex);
    BOOL GetUseAlt(int nIndex) const;
    BOOL ShowButton(int nCmdShow, int nIndex);
    int GetState(int nIndex) const;
    BOOL SetState(int nState, int nIndex);
    CRect GetButtonRect(int nIndex) const;
    UINT GetCommandId(int nIndex) const;

    void GetBoundingRect(LPRECT lpRect) const;
    void LayoutAt(int x, int y);
    // The hit code of the first visible button holding the client point, else -2.
    int HitTest(CPoint point) const;
    BOOL OnButtonDown(CPoint point);
    BOOL OnButtonUp(CPoint point);
    BOOL OnMouseMove(CPoint point);
    BOOL IsPressed() const { return m_bPressed; }

    // Saves the DC and excludes every visible button from its clipping; EndPaint restores it and draws
    // the buttons.
    void BeginPaint(CDC* pDC);
    void EndPaint(CDC* pDC);
    void DrawButtons(CDC* pDC);

private:
    struct Button
    {
        UINT nCmdId = 0;
        CQVBitmap bmpNormal;
        BOOL m_bUseAlt = FALSE;
        CQVBitmap bmpAlt;
        CRect rect;
        BOOL m_bVisible = TRUE;
        int nState = STATE_NORMAL;
        int nHitCode = -2;
    };

    BOOL IsValid(int nIndex) const { return nIndex >= 0 && nIndex < m_nCount; }
    int FindButton(CPoint point) const;
    void Repaint(int nIndex);

    int m_nSpacing;
    CWnd* m_pOwner;
    BOOL m_bPressed;
    int m_nCount;
    Button m_buttons[MAX_BUTTONS];
    int m_nSavedDC;
};

// The theme's picture of a "resource id, kind" pair: in theme-library mode read from pszSection, then
// "QVDLG", and loaded from the theme library; null when none.
HBITMAP LoadThemePicturePair(LPCSTR pszSection, LPCSTR pszKey);
// True while the theme's pictures come from the theme resource library.
BOOL IsThemeLibraryMode();
