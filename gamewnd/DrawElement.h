// CDrawElement: every rectangle of the game window's layout (area, splitter, scene). Elements draw into
// the window's canvas and reach the window only through the element host.
#pragma once

#include <afx.h>
#include <afxcoll.h>
#include <afxwin.h>

class CFIBitmap;
class CIniFile;
class CResPack;

class CDrawElement
{
public:
    enum
    {
        TYPE_SCENE = 0,
        TYPE_GRID = 1,
        TYPE_PICTURE = 2,
    };
    // Order of the eight border pictures.
    enum
    {
        BORDER_LT,
        BORDER_TOP,
        BORDER_RT,
        BORDER_RIGHT,
        BORDER_RB,
        BORDER_BOTTOM,
        BORDER_LB,
        BORDER_LEFT,
        BORDER_COUNT
    };

    explicit CDrawElement(int nType);
    virtual ~CDrawElement();
    CDrawElement(const CDrawElement&) = delete;
    CDrawElement& operator=(const CDrawElement&) = delete;

    // Stores the names and the parent, enters the element in the host's list, then OnCreate.
    BOOL Create(LPCSTR pszName, LPCSTR pszSection, CDrawElement* pParent);

    virtual BOOL OnCreate() { return TRUE; }
    virtual BOOL DrawItems(CFIBitmap* pTarget) { return FALSE; }
    virtual void LayoutChildren() {}
    virtual void ShowChildren() {}
    virtual void Draw(CFIBitmap* pTarget) {}
    virtual void MakeCurrent();
    // Mouse input in window coordinates; (-1000, -1000, 1) tells that the capture was lost.
    virtual int OnMouseMove(int x, int y, UINT nFlags) { return 0; }
    virtual int OnButtonDown(int x, int y) { return 0; }
    virtual int OnButtonUp(int x, int y) { return 0; }
    virtual int OnButtonDblClk(int x, int y) { return 0; }
    virtual int OnRButtonDown(int x, int y) { return 0; }
    virtual int OnRButtonUp(int x, int y) { return 0; }
    // A command of a button that targets this element.
    virtual void OnCommand(int nId) {}
    // The element at a window point (this or a sub-element), or null.
    virtual CDrawElement* HitElement(int x, int y);
    // Called by Invalidate before the host redraws.
    virtual void OnInvalidate() {}
    // Whether a draw mode is set (Draw then runs in DrawClipped).
    virtual BOOL HasBackground() const { return FALSE; }

    void SetRect(const RECT& rect);
    void SetVisible(BOOL bVisible);
    void Invalidate(const RECT* pMargins = nullptr);
    // Draws into the target clipped to the element (and to pRect when given).
    void DrawClipped(CFIBitmap* pTarget, const RECT* pRect);
    // Reads the eight border pictures (keys bkp_lt .. bkp_left) of the element's section.
    void ReadBorderPictures(CIniFile* pIni, CResPack* pPack);
    void DrawBorder(CFIBitmap* pTarget);

    int GetType() const { return m_nType; }
    const CRect& GetRect() const { return m_rect; }
    BOOL IsVisible() const { return m_bVisible; }
    CDrawElement* GetParent() const { return m_pParent; }
    const CString& GetName() const { return m_strName; }
    const CString& GetSection() const { return m_strSection; }
    void SetBorder(const RECT& rc) { m_rcBorder = rc; }
    const CRect& GetBorder() const { return m_rcBorder; }
    CFIBitmap* GetBorderPicture(int nIndex) const { return (nIndex >= 0 && nIndex < BORDER_COUNT) ? m_pBorder[nIndex] : nullptr; }

protected:
    int m_nType;
    CRect m_rect;
    BOOL m_bVisible;
    CDrawElement* m_pParent;
    CString m_strName;
    CString m_strSection;
    CRect m_rcBorder;
    CPtrArray m_subElements;
    CFIBitmap* m_pBorder[BORDER_COUNT];
    int m_nReserved1;
    int m_nReserved2;
};
