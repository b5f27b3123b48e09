// CSceneElement: the element of the game area that shows a scene: avatar places, name labels and
// speech balloons of the seats, and an ordered stack of layers with picture, effect and button items.
// The game window reads the scene into it, lays it out, draws it through the element host, feeds it
// mouse input and ticks it from its scene timer.
#pragma once

#include <vector>

#include <afx.h>
#include <afxcoll.h>

#include "DrawElement.h"
#include "EffectPack.h"

class CBalloonWnd;
class CIniFile;
class CSceneItem;
class CButtonItem;
struct SceneNameEntry;

struct ScenePlacement
{
    int nAnchor;
    int nX;
    int nY;
};

struct ScenePos
{
    int nX;
    int nY;
};

// A seat's speech balloon: alignment, anchor code, body offset x and y from the anchor point, maximum
// text width (0: the balloon's own) and display time in milliseconds (0: the balloon's own).
struct SceneBalloon
{
    SHORT nAlign;
    SHORT nAnchor;
    SHORT nOffsetX;
    SHORT nOffsetY;
    SHORT nMaxWidth;
    SHORT nShowTime;
    CBalloonWnd* pWnd;
};

struct SceneLayer
{
    DWORD dwType;
    CPtrArray items;
};

class CSceneElement : public CDrawElement
{
public:
    enum
    {
        LAYER_BACK = 0,
        LAYER_AVATARS = 1,
        LAYER_AVATARS_NAMES = 2,
        LAYER_NAMES = 3,
        LAYER_ACTIVE = 4,
        LAYER_EFFECTS = 5,
        LAYER_HIDDEN = 6,
    };
    enum { FRAME_PERIOD = 80, PRESS_TIMEOUT = 3000 };

    CSceneElement();
    ~CSceneElement() override;

    virtual int Start();
    BOOL DrawItems(CFIBitmap* pTarget) override;     // the layers below the first item layer
    void LayoutChildren() override;                   // avatar and name positions
    int OnButtonDown(int x, int y) override;
    int OnButtonUp(int x, int y) override;
    int OnMouseMove(int x, int y, UINT nFlags) override;
    virtual void RedrawInto(CFIBitmap* pTarget) { RedrawItems(pTarget, &m_rect); }
    virtual void OnDrawLayer(SceneLayer* pLayer, int nIndex, CFIBitmap* pTarget) {}
    virtual int HitLayer(SceneLayer* pLayer, int nIndex, int x, int y);
    virtual void OnMouseLayer(SceneLayer* pLayer, int nIndex, int x, int y, UINT nFlags) {}
    virtual int ButtonUpLayer(SceneLayer* pLayer, int nIndex, int x, int y);
    virtual int OnSceneLoaded(CIniFile* pIni) { return 1; }
    // Asked when a hidden effect item is about to be removed: a nonzero answer replaces its auto-remove value.
    virtual int OnEffectIdle(CSceneItem* pItem) { return 0; }
    // Avatars (layer types 1 and 2): the host's figure of player i centred on avatar position i, at the
    // avatar size when stretched. Names (types 2 and 3): the name format ("%s" the nickname, "%n" the
    // account) in the name font and colour, in a label of the name size whose top edge's middle (or,
    // left-aligned, its top-left corner) is name position i.
    virtual void DrawAvatars(CFIBitmap* pTarget, BOOL bNames);
    virtual void DrawNames(CFIBitmap* pTarget);
    // The label text of a player.
    CString FormatName(LPCSTR pszNickname, LPCSTR pszAccount) const;

    // Scene file and loading.
    int ReadSceneList(CIniFile* pIni, LPCSTR pszSection);
    int LoadScene(CIniFile* pIni, LPCSTR pszName);
    int InitLoadScene(CIniFile* pIni);
    CSceneItem* CreateSceneItem(LPCSTR pszKey, CIniFile* pIni);
    CFIBitmap* GetScenePic(LPCSTR pszSection, CIniFile* pIni);
    int AddItemToLayer(CSceneItem* pItem, int nLayer, int nState);

    // Name index.
    SceneNameEntry* SetName(LPCSTR pszName, CSceneItem* pItem);
    CSceneItem* FindItem(LPCSTR pszName) const;
    CSceneItem* SetItemState(LPCSTR pszName, int nState);
    int GetItemState(LPCSTR pszName) const;
    void RemoveItemName(CSceneItem* pItem);

    // Drawing of the item layers and the dirty rectangles.
    void RedrawItems(CFIBitmap* pTarget, const RECT* pClip);
    void RedrawDirty(CFIBitmap* pTarget);
    void AddDirtyRect(const RECT& rc);
    const std::vector<RECT>& GetDirtyRects() const { return m_dirty; }
    void ClearDirty() { m_dirty.clear(); }
    void Tick();
    void TickItems();
    // Whether a tick would change anything: an item plays, has changed or is to be removed, or a
    // button holds the press. Wake asks the host for ticks.
    BOOL NeedsTick() const;
    void Wake();
    void ShowBalloon(LPCSTR pszText, int nSeat);

    // Geometry: the offset of an anchor code 0 to 8 from the element's origin; the positions relative
    // to the origin; FALSE when there is no such position.
    POINT GetEdgeOffset(int nCode) const;
    BOOL GetAvatarPos(int nIndex, POINT* pOut) const;
    BOOL GetNamePos(int nIndex, POINT* pOut) const;
    // The point an anchor code stands for (relative to the origin); FALSE when it places nothing.
    BOOL GetAnchorPos(int nCode, POINT* pOut) const;

    CEffectPack& GetPack() { return m_pack; }
    const CStringList& GetSceneNames() const { return m_sceneNames; }
    const CString& GetScenePath() const { return m_strScenePath; }
    int GetLayerCount() const { return (int)m_layers.GetSize(); }
    SceneLayer* GetLayer(int i) const { return (i >= 0 && i < m_layers.GetSize()) ? (SceneLayer*)m_layers[i] : nullptr; }
    int GetAvatarCount() const { return (int)m_avatarPlaces.GetSize(); }
    int GetNameCount() const { return (int)m_namePlaces.GetSize(); }
    int GetBalloonCount() const { return (int)m_balloons.GetSize(); }
    const ScenePlacement* GetAvatarPlace(int i) const { return (const ScenePlacement*)m_avatarPlaces[i]; }
    const ScenePlacement* GetNamePlace(int i) const { return (const ScenePlacement*)m_namePlaces[i]; }
    SceneBalloon* GetBalloon(int i) const { return (SceneBalloon*)m_balloons[i]; }
    int GetNameIndexSize() const { return (int)m_nameIndex.size(); }

    SHORT m_nAvatarWidth;
    SHORT m_nAvatarHeight;
    SHORT m_nAvatarThird;
    BYTE m_bAvatarStretch;
    SHORT m_nNameWidth;
    SHORT m_nNameHeight;
    BYTE m_bNameLeft;
    COLORREF m_crName;
    CString m_strNameFormat;
    LOGFONTA m_lfName;

    // The button that holds the press and the time of the press.
    CButtonItem* m_pPressedButton;
    DWORD m_dwPressTime;
    DWORD m_dwTimeBase;
    DWORD m_dwFramePeriod;

private:
    void ClearScene();
    void ClearNameIndex();
    void LoadLayerItems(CIniFile* pIni, LPCSTR pszSection, SceneLayer* pLayer);
    SceneBalloon* ParseBalloon(LPCSTR pszValue);
    static void DrawLayerItems(SceneLayer* pLayer, CFIBitmap* pTarget, int nOriginX, int nOriginY);
    void TickLayer(SceneLayer* pLayer);

    CPtrArray m_balloons;
    CPtrArray m_avatarPlaces;
    CPtrArray m_namePlaces;
    CPtrArray m_avatarPos;
    CPtrArray m_namePos;
    CEffectPack m_pack;
    CStringList m_sceneNames;
    CString m_strScenePath;
    std::vector<RECT> m_dirty;
    CPtrArray m_layers;
    std::vector<SceneNameEntry*> m_nameIndex;
};
