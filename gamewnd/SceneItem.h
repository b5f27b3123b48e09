// Scene items: the small drawable objects in the layers of a scene (pictures, effects, buttons),
// defined in the scene ini, registered by name in their scene, animated by the scene's tick, drawn
// into the game window's canvas and, for buttons, driven by the mouse.
#pragma once

#include <afx.h>
#include <afxwin.h>

class CEffect;
class CEffectPack;
class CFIBitmap;
class CResPack;
class CSceneElement;
struct EffectDef;

// An entry of a scene's name index.
struct SceneNameEntry
{
    class CSceneItem* pItem;
    CString strName;
};

class CSceneItem
{
public:
    enum
    {
        KIND_PICTURE = 0,
        KIND_EFFECT = 1,
        KIND_BUTTON = 2,
    };

    CSceneItem(int nKind, CSceneElement* pScene);
    virtual ~CSceneItem();
    CSceneItem(const CSceneItem&) = delete;
    CSceneItem& operator=(const CSceneItem&) = delete;

    // Reads the item from its definition (anchor, x, y, rest), draw value and name value.
    virtual BOOL LoadData(LPCSTR pszDefinition, LPCSTR pszDraw, LPCSTR pszName, CResPack* pPack) = 0;
    virtual void Draw(CFIBitmap* pSurface, int nOriginX, int nOriginY) = 0;
    // Sets the state byte (1 shown, 0 hidden) and marks the item's area changed.
    virtual void SetState(int nState);
    // One animation step: the area changed (window coordinates) in *pOut; FALSE when nothing changed.
    virtual BOOL Advance(RECT* pOut, int nSceneLeft, int nSceneTop) { return FALSE; }
    virtual BOOL HitTest(int x, int y) { return FALSE; }
    virtual void MouseState(int x, int y, UINT nFlags) {}
    // A press at (x, y) (window coordinates): nonzero when the item takes it.
    virtual BOOL OnPress(int x, int y) { return FALSE; }
    // A release: nonzero when the item takes it.
    virtual BOOL OnRelease(int x, int y) { return FALSE; }
    // The area the item covers now, in window coordinates (empty when it draws nothing).
    virtual CRect GetArea() { return CRect(0, 0, 0, 0); }

    BOOL TakeDirtyRect(RECT* pOut);
    // Whether the item changes at the next tick (a step of its animation or an area to redraw).
    virtual BOOL IsMoving() const { return !IsRectEmpty(&m_rcDirty); }
    void AddDirtyRect(const RECT& rc);
    // Marks the whole current area changed.
    void MarkDirty();

    int GetKind() const { return m_nKind; }
    int GetState() const { return m_bState; }
    int GetAutoRemove() const { return m_bAutoRemove; }
    void SetAutoRemove(int n) { m_bAutoRemove = (BYTE)n; }
    int GetAnchor() const { return m_bAnchor; }
    int GetX() const { return m_nX; }
    int GetY() const { return m_nY; }
    void MoveBy(int dx, int dy);
    const SceneNameEntry* GetNameEntry() const { return m_pNameEntry; }
    CSceneElement* GetScene() const { return m_pScene; }
    void DetachName() { m_pNameEntry = nullptr; }

    // The class letter's kind (P, E, B), or -1.
    static int KindOfClass(LPCSTR pszValue);
    // Creates an item of that kind (not loaded).
    static CSceneItem* CreateOfKind(int nKind, CSceneElement* pScene);
    // Splits a definition "anchor,x,y,rest": anchor code, x, y and the rest. FALSE when invalid.
    static BOOL ParseDefinition(LPCSTR pszDefinition, int* pnAnchor, int* px, int* py, CString* pstrRest);
    // The anchor code of an item's anchor text (A<n> 15 + n, N<n> 47 + n, -1 for a number below 1).
    static int ParseItemAnchor(LPCSTR pszAnchor);

protected:
    // Reads the name value ("state,name" or "name") and enters the name into the scene's index.
    BOOL ApplyName(LPCSTR pszName, LPCSTR pszDefinition);
    // Reads the placement of a definition whose rest names a picture of the pack; the picture, or null
    // (nothing set) when the definition or the picture is missing.
    CFIBitmap* LoadPlacedPicture(LPCSTR pszDefinition, CResPack* pPack);
    // The anchor point in window coordinates for the scene origin given; FALSE when it places nothing.
    BOOL GetAnchorPoint(int nOriginX, int nOriginY, POINT* pOut) const;

    BYTE m_nKind;
    BYTE m_bAutoRemove;
    BYTE m_bState;
    BYTE m_bAnchor;
    SHORT m_nX;
    SHORT m_nY;
    RECT m_rcDirty;
    SceneNameEntry* m_pNameEntry;
    CSceneElement* m_pScene;
};

class CPictureItem : public CSceneItem
{
public:
    explicit CPictureItem(CSceneElement* pScene);
    BOOL LoadData(LPCSTR pszDefinition, LPCSTR pszDraw, LPCSTR pszName, CResPack* pPack) override;
    void Draw(CFIBitmap* pSurface, int nOriginX, int nOriginY) override;
    CRect GetArea() override;
    CFIBitmap* GetPicture() const { return m_pPicture; }
    int GetDrawMode() const { return m_bDrawMode; }
    int GetModeParam() const { return m_bModeParam; }

private:
    BYTE m_bDrawMode;
    BYTE m_bModeParam;
    CFIBitmap* m_pPicture;
    CFIBitmap* m_pMask;
};

// Plays an effect of the effect pack: every definition of the effect at once, each frame shown for
// its third number of frame periods (at least one), moved along the definition's path. With an update
// pair (first, last; 1-based, first < last) the frames first..last repeat while the item is shown;
// otherwise a definition plays once and then shows its stop frame (first number of the stop pair,
// 1-based) or nothing. An item whose definitions have all ended hides itself.
class CEffectItem : public CSceneItem
{
public:
    explicit CEffectItem(CSceneElement* pScene);
    BOOL LoadData(LPCSTR pszDefinition, LPCSTR pszDraw, LPCSTR pszName, CResPack* pPack) override;
    void Draw(CFIBitmap* pSurface, int nOriginX, int nOriginY) override;
    void SetState(int nState) override;
    BOOL Advance(RECT* pOut, int nSceneLeft, int nSceneTop) override;
    BOOL HitTest(int x, int y) override;
    BOOL OnPress(int x, int y) override;
    CRect GetArea() override;
    BOOL IsMoving() const override;
    CEffect* GetEffect() const { return m_pEffect; }
    // The frame index of a definition now (-1: nothing shown).
    int GetFrameIndex(int nDef, DWORD dwPeriods) const;
    // Restarts the animation.
    void Restart();

private:
    DWORD Periods() const;
    CRect FrameArea(int nDef, DWORD dwPeriods) const;

    CEffect* m_pEffect;
    DWORD m_dwStart;
    DWORD m_dwLastPeriods;
    CRect m_rcLast;             // area drawn at the last step (window coordinates)
};

class CButtonItem : public CSceneItem
{
public:
    enum
    {
        DEFAULT_IMAGES = 4,
        MOUSE_NORMAL = 0,
        MOUSE_HOVER = 1,
        MOUSE_PRESSED = 2,
    };
    explicit CButtonItem(CSceneElement* pScene);
    BOOL LoadData(LPCSTR pszDefinition, LPCSTR pszDraw, LPCSTR pszName, CResPack* pPack) override;
    void Draw(CFIBitmap* pSurface, int nOriginX, int nOriginY) override;
    BOOL HitTest(int x, int y) override;
    void MouseState(int x, int y, UINT nFlags) override;
    BOOL OnPress(int x, int y) override;
    BOOL OnRelease(int x, int y) override;
    CRect GetArea() override;
    void SetTips(LPCSTR pszTip, LPCSTR pszOtherTip);
    void SetEnabled(BOOL bEnabled);
    // Shows the other tip (when not empty) in place of the tip.
    void SetOther(BOOL bOther) { m_bOther = bOther; }
    int GetImageCount() const { return m_nImages; }
    int GetMouse() const { return m_nMouse; }
    const CString& GetTip() const { return m_strTip; }
    void ReleasePress();

private:
    CFIBitmap* m_pPicture;
    CFIBitmap* m_pPicture2;
    CFIBitmap* m_pPicture3;
    int m_nImages;
    int m_nImage2;
    int m_nImage3;
    BOOL m_bEnabled;
    BOOL m_bOther;
    int m_nMouse;
    DWORD m_dwPressTime;
    CString m_strTip;
    CString m_strOtherTip;
};
