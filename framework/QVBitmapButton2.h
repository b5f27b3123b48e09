// CQVBitmapButton2: an owner-drawn push button drawn from pictures: four separate pictures named after
// the button's text (normal, down, focus, disabled), optionally each with its mask in its right half,
// or one strip of state frames from the theme, optionally cut to a picture-shaped region (a theme strip
// of a button not shown yet is read once, sized from its header and decoded when the button is first
// shown or drawn). It takes the
// focus while the mouse is over it (the hover look is the focus picture) and plays a sound on hover
// and on press.
#pragma once

#include <afxwin.h>

#include <vector>

#include "QVBitmap.h"

class CQVBitmapButton2 : public CButton
{
    DECLARE_DYNAMIC(CQVBitmapButton2)
public:
    // Picture modes (bit 1: separate pictures, bit 4: masked).
    enum { MODE_SEPARATE = 1, MODE_STRIP = 2, MODE_SEPARATE_MASKED = 5, MODE_SHAPED_STRIP = 6 };

    CQVBitmapButton2();
    ~CQVBitmapButton2() override;

    // Resource ids (low 16 bits; 0 = none).
    BOOL LoadBitmaps(UINT nUp, UINT nDown = 0, UINT nFocus = 0, UINT nDisabled = 0);
    BOOL LoadBitmaps(LPCSTR pszUp, LPCSTR pszDown, LPCSTR pszFocus, LPCSTR pszDisabled);
    BOOL AutoLoad(UINT nId, CWnd* pParent, BOOL bMasked = FALSE);
    BOOL SetSkin(UINT nId, LPCSTR pszSection, LPCSTR pszKey, CWnd* pParent, UINT nHoverSound, UINT nPressSound,
                 BOOL bSubclass, BOOL bShaped);
    BOOL SetSkinNamed(UINT nId, LPCSTR pszResource, CWnd* pParent, UINT nHoverSound, UINT nPressSound,
                      BOOL bSubclass, BOOL bShaped);
    BOOL ReloadSkin(BOOL bSecond, LPCSTR pszResource);

    void SetSecondPicture(HBITMAP hBitmap);
    BOOL LoadSecondPictureRes(LPCSTR pszResource);
    BOOL LoadSecondPicture(LPCSTR pszPath);
    BOOL LoadSecondPictureFromTheme(LPCSTR pszSection, LPCSTR pszKey);
    void UseSecondPicture(BOOL bUse);

    int GetMode() const { return m_nMode; }
    SIZE GetFrameSize() const { return SIZE{m_nFrameWidth, m_nFrameHeight}; }
    BOOL IsOutside() const { return m_bOutside; }
    BOOL IsShaped() const { return m_bShaped; }
    HBITMAP GetPicture(int nWhich);  // 0 normal, 1 down, 2 focus, 3 disabled, 4 second
    // Whether the cursor is over the button (the topmost visible child of the owner there).
    BOOL IsCursorOver() const;

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

protected:
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
    afx_msg void OnWindowPosChanging(WINDOWPOS* pPos);
    DECLARE_MESSAGE_MAP()

private:
    BOOL TakeStrip(HBITMAP hStrip, BOOL bShaped);
    // The mode and frame size of a strip of the size; the window takes the frame's size.
    void SetStripSize(SIZE size, BOOL bShaped);
    // Reads a .bmp strip's file whole to wait for the button's first showing; its picture's size.
    BOOL ReadPendingStrip(LPCSTR pszPath, SIZE* pSize);
    // Decodes the strip that waits to be shown, once.
    void LoadPendingStrip();
    void MakeShapedRegion();
    void EnterOnPress();
    void PlaySound(UINT nSound) const;

    BOOL m_bShaped;
    UINT m_nHoverSound;
    UINT m_nPressSound;
    BOOL m_bSoundOn;
    CQVBitmap m_bmpNormal;
    HRGN m_hRgn;
    CQVBitmap m_bmpSecond;
    BOOL m_bUseSecond;
    CQVBitmap m_bmpDown;
    CQVBitmap m_bmpFocus;
    CQVBitmap m_bmpDisabled;
    BOOL m_bOutside;
    int m_nMode;
    int m_nFrameWidth;
    int m_nFrameHeight;
    // The outline of a shaped strip's face, before the window's region was widened; owned.
    HRGN m_hShape;
    // The theme strip decoded when the button is first shown or drawn (empty: none waits), and its
    // file's bytes, read once when the skin was set.
    CString m_strPendingStrip;
    std::vector<BYTE> m_vecPendingStrip;
};
