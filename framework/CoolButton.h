// CCoolButton: the picture button of the skinned dialogs. It takes over a dialog control and draws it
// from a horizontal strip of state frames (normal, hover, pressed, disabled; a fifth frame is the mask
// of a shaped button), plays a sound on hover and press and posts its command on a click.
#pragma once

#include <afxwin.h>

#include "QVBitmap.h"

class CCoolButton : public CButton
{
    DECLARE_DYNAMIC(CCoolButton)
public:
    CCoolButton();
    ~CCoolButton() override;

    // Each returns nonzero when a picture was loaded.
    BOOL LoadDialogSkin(CWnd* pParent, UINT nId, LPCSTR pszSection, LPCSTR pszKey, UINT nHoverSound,
                        UINT nPressSound, BOOL bSubclass);
    BOOL SetSkin(CWnd* pParent, UINT nId, UINT nBitmapId, UINT nHoverSound, UINT nPressSound, BOOL bSubclass);
    BOOL SetSkinNamed(CWnd* pParent, UINT nId, LPCSTR pszResource, BOOL bShaped, UINT nHoverSound,
                      UINT nPressSound, BOOL bSubclass);
    BOOL SetSkinModule(CWnd* pParent, UINT nId, HMODULE hModule, UINT nBitmapId, UINT nHoverSound,
                       UINT nPressSound, BOOL bSubclass);
    BOOL SetSkinFile(CWnd* pParent, UINT nId, LPCSTR pszPath, BOOL bSubclass);
    BOOL SetSkinTransparent(CWnd* pParent, UINT nId, LPCSTR pszPath, BOOL bTransparent);

    void SetSecondPicture(HBITMAP hBitmap);
    BOOL LoadSecondPictureRes(LPCSTR pszResource);
    BOOL LoadSecondPicture(LPCSTR pszPath);
    void UseSecondPicture(BOOL bUse);
    void StartFlash(UINT nTimerId);

    int GetDrawnState() const { return m_nDrawnState; }
    int GetFrameWidth() const;
    BOOL IsShaped() const { return m_bShaped; }
    BOOL IsTransparent() const { return m_bTransparent; }
    COLORREF GetKeyColor() const { return m_crKey; }
    // Whether the cursor is over the button (and the button is the topmost visible child there).
    BOOL IsCursorOver() const;

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

protected:
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnCaptureChanged(CWnd* pWnd);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()

private:
    // Subclasses (optionally), takes the strip, resizes the control to one frame and stores the id.
    BOOL TakeStrip(CWnd* pParent, UINT nId, HBITMAP hStrip, int nFrames, BOOL bSubclass);
    void MakeShapedRegion();
    void TrackHover();
    void PlaySound(UINT nSound) const;
    // The frame at source x into the DC at (x, y).
    void DrawFrameAt(HDC hdc, int x, int y, int nSourceX);

    UINT m_nCtrlId;
    CQVBitmap m_bmpStrip;
    CQVBitmap m_bmpSecond;
    BOOL m_bUseSecond;
    int m_nDrawnState;
    UINT m_nHoverSound;
    UINT m_nPressSound;
    BOOL m_bForceHover;
    BOOL m_bTransparent;
    COLORREF m_crKey;
    BOOL m_bShaped;
    UINT_PTR m_nFlashTimer;
    int m_nFlashFrame;
};

// Draws the source rectangle of hBitmap at (x, y) of hdc leaving out the key colour: a mask from the
// key, the source inverted in, the mask ANDed and the source inverted again in a memory copy of the
// target, which is then copied back.
void DrawKeyedFrame(HDC hdc, int x, int y, int cx, int cy, HBITMAP hBitmap, int nSourceX, int nSourceY, COLORREF crKey);
