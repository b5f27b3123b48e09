// CTitleButton: a small picture button drawn by the game window into its caption or into a splitter
// bar (close, maximise, minimise, a splitter side's hide button ...). Its picture is a horizontal strip
// of equal frames: normal, hover, pressed, disabled.
#pragma once

#include <afx.h>
#include <afxwin.h>

class CDrawElement;
class CFIBitmap;
class CResPack;

class CTitleButton
{
public:
    enum
    {
        MOUSE_NORMAL = 0,
        MOUSE_PRESSED_IN = 1,
        MOUSE_PRESSED_OUT = 2,
        MOUSE_HOVER = 3,
    };

    CTitleButton();

    // "command,anchor,(l,t,r,b),picture": a new button, or null when the definition is invalid.
    static CTitleButton* Create(LPCSTR pszDefinition, CResPack* pPack);
    // A keyword (exit, max, min, help, setting, photo, mute, left, right) or a non-zero number; 0 when neither.
    static int ParseCommand(LPCSTR pszCommand);
    static int ParseAnchor(LPCSTR pszAnchor);

    void SetPicture(CFIBitmap* pPicture) { m_pPicture = pPicture; }
    void SetMaskPicture(CFIBitmap* pMask) { m_pMask = pMask; }
    void SetSecondPicture(CFIBitmap* pPicture) { m_pPicture2 = pPicture; }
    void SetVisible(BOOL bVisible, BOOL bRedraw);
    void SetEnabled(BOOL bEnabled, BOOL bRedraw);
    void SetOther(int nOther, BOOL bRedraw = TRUE);
    void SetTarget(CDrawElement* pTarget) { m_pTarget = pTarget; }
    void SetCommand(int nCommand) { m_nCommand = nCommand; }
    void SetDefinitionRect(const RECT& rc, int nAnchor)
    {
        m_rcDef = rc;
        m_bAnchor = (BYTE)nAnchor;
    }
    void SetTips(LPCSTR pszTip, LPCSTR pszOtherTip)
    {
        m_strTip = pszTip ? pszTip : "";
        m_strOtherTip = pszOtherTip ? pszOtherTip : "";
    }
    // The number of frames in the picture strip ("btn_chn%d"); 0: the strip's width over the button's.
    void SetFrameCount(int nFrames) { m_nFrames = nFrames > 0 ? nFrames : 0; }
    int GetFrameCount() const;
    void SetChecked(BOOL b) { m_bChecked = (BYTE)(b != 0); }
    void SetSuppressed(BOOL b) { m_bSuppressed = (BYTE)(b != 0); }
    // Places the button inside a frame rectangle by its anchor.
    void Place(const RECT& rcFrame);
    BOOL HitTest(POINT pt) const;
    // Draws the button at its rectangle less the origin.
    void Draw(CFIBitmap* pTarget, int nOriginX = 0, int nOriginY = 0);
    // Mouse input in window coordinates; TRUE when the button took it.
    BOOL OnMouseDown(POINT pt);
    BOOL OnMouseMove(POINT pt);
    BOOL OnMouseUp(POINT pt);

    const CRect& GetRect() const { return m_rect; }
    int GetCommand() const { return m_nCommand; }
    int GetAnchor() const { return m_bAnchor; }
    int GetMouse() const { return m_bMouse; }
    BOOL IsVisible() const { return m_bVisible; }
    int GetOther() const { return m_nOther; }
    // The frame the button would draw now (-1: none).
    int CurrentFrame() const;

private:
    void Redraw();
    CFIBitmap* CurrentPicture() const;
    BOOL CanTakeMouse() const;

    CRect m_rect;
    CRect m_rcDef;
    CDrawElement* m_pTarget;
    int m_nCommand;
    int m_nFrames;
    BYTE m_bAnchor;
    BYTE m_bVisible;
    BYTE m_bEnabled;
    BYTE m_bMouse;
    BYTE m_bThird;
    BYTE m_bChecked;
    BYTE m_bSuppressed;
    CFIBitmap* m_pPicture;
    CFIBitmap* m_pMask;
    CFIBitmap* m_pPicture2;
    int m_nOther;
    CString m_strTip;
    CString m_strOtherTip;
};
