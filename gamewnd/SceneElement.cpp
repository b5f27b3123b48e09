/*
 * Paints a layered scene into a bitmap, advances its items and routes mouse input to them. Drawing
 * splits at the first layer of type LAYER_ACTIVE or higher: DrawItems paints the layers below it,
 * RedrawItems that layer and those above. LayoutChildren has to run before avatars, names or
 * balloons are placed, because they read its stored positions, which are relative to m_rect. A
 * tick advances the items, gathers changed areas in m_dirty and asks the host for a redraw;
 * RedrawDirty repaints those areas one by one. Layers own their items, while the name index and
 * the pressed button merely point at them.
 */
#include "SceneElement.h"

#include <string.h>

#include <algorithm>

#include "BalloonWnd.h"
#include "ElementHost.h"
#include "FIBitmap.h"
#include "GamePlayer.h"
#include "SceneItem.h"

namespace {

// Two rectangles that share their left and right edges and touch vertically, or share top and bottom
// and touch horizontally, make one.
bool MergeTouching(const RECT& a, const RECT& b, RECT* pOut)
{
    // The edges must be equal, so overlapping rectangles or ones a pixel apart stay separate.
    // {0,0,10,10} and {10,0,20,10} fail here, match the second test and give {0,0,20,10}.
    if (a.left == b.left && a.right == b.right && (a.bottom == b.top || b.bottom == a.top)) {
        *pOut = {a.left, std::min(a.top, b.top), a.right, std::max(a.bottom, b.bottom)};
        return true;
    }
    if (a.top == b.top && a.bottom == b.bottom && (a.right == b.left || b.right == a.left)) {
        *pOut = {std::min(a.left, b.left), a.top, std::max(a.right, b.right), a.bottom};
        return true;
    }
    return false;
}

// SetName and FindItem both search with this order; a different order in either would break the
// binary search.
bool NameLess(const SceneNameEntry* p, const char* pszName)
{
    return strcmp(p->strName, pszName) < 0;     // byte-wise on unsigned chars
}

}  // namespace

CSceneElement::CSceneElement()
    : CDrawElement(TYPE_SCENE), m_nAvatarWidth(0), m_nAvatarHeight(0), m_nAvatarThird(0), m_bAvatarStretch(0),
      m_nNameWidth(0), m_nNameHeight(0), m_bNameLeft(0), m_crName(RGB(255, 255, 255)), m_strNameFormat("%s\n%n"),
      m_pPressedButton(nullptr), m_dwPressTime(0), m_dwTimeBase(0), m_dwFramePeriod(FRAME_PERIOD)
{
    // LOGFONTA is a plain struct and would otherwise hold indeterminate values until a font is
    // set.
    memset(&m_lfName, 0, sizeof(m_lfName));
    // Starts empty; the second argument is the growth step, so storage is extended ten pointers at
    // a time.
    m_balloons.SetSize(0, 10);
    m_layers.SetSize(0, 10);
}

CSceneElement::~CSceneElement()
{
    ClearScene();
}

void CSceneElement::ClearScene()
{
    // CPtrArray stores bare pointers and frees nothing they point to, so the items go first, then
    // the layer that lists them, then the array is emptied.
    for (INT_PTR i = 0; i < m_layers.GetSize(); ++i) {
        SceneLayer* pLayer = (SceneLayer*)m_layers[i];
        for (INT_PTR j = 0; j < pLayer->items.GetSize(); ++j)
            delete (CSceneItem*)pLayer->items[j];
        delete pLayer;
    }
    m_layers.RemoveAll();
    for (INT_PTR i = 0; i < m_balloons.GetSize(); ++i) {
        SceneBalloon* p = (SceneBalloon*)m_balloons[i];
        delete p->pWnd;
        delete p;
    }
    m_balloons.RemoveAll();
    for (CPtrArray* pList : {&m_avatarPlaces, &m_namePlaces})
        for (INT_PTR i = 0; i < pList->GetSize(); ++i)
            delete (ScenePlacement*)(*pList)[i];
    for (CPtrArray* pList : {&m_avatarPos, &m_namePos})
        for (INT_PTR i = 0; i < pList->GetSize(); ++i)
            delete (ScenePos*)(*pList)[i];
    m_avatarPlaces.RemoveAll();
    m_namePlaces.RemoveAll();
    m_avatarPos.RemoveAll();
    m_namePos.RemoveAll();
    ClearNameIndex();
    // The pressed button is a borrowed pointer to an item of a layer, so it must not outlive the
    // deletion above.
    m_pPressedButton = nullptr;
    m_dwPressTime = 0;
    m_dirty.clear();
}

void CSceneElement::ClearNameIndex()
{
    for (SceneNameEntry* p : m_nameIndex) {
        // SetName accepts a null item, so an entry may have nobody to notify. DetachName is called
        // while the entry still exists; the index owns the entry, not the item.
        if (p->pItem)
            p->pItem->DetachName();
        delete p;
    }
    m_nameIndex.clear();
}

int CSceneElement::Start()
{
    m_dwTimeBase = GetTickCount();
    Wake();
    return 1;
}

// Codes 1 to 8 run clockwise from the top left corner; 0 and unlisted codes give the centre. In an
// 800 by 600 element, code 4 is (800, 300) and code 7 is (0, 600).
POINT CSceneElement::GetEdgeOffset(int nCode) const
{
    int w = m_rect.Width(), h = m_rect.Height();
    POINT pt = {w >> 1, h >> 1};
    switch (nCode) {
    case 1: pt = {0, 0}; break;
    case 2: pt = {w >> 1, 0}; break;
    case 3: pt = {w, 0}; break;
    case 4: pt = {w, h >> 1}; break;
    case 5: pt = {w, h}; break;
    case 6: pt = {w >> 1, h}; break;
    case 7: pt = {0, h}; break;
    case 8: pt = {0, h >> 1}; break;
    default: break;
    }
    return pt;
}

BOOL CSceneElement::GetAvatarPos(int nIndex, POINT* pOut) const
{
    // On FALSE the output point is left untouched, so callers must check the result before reading
    // it.
    if (nIndex < 0 || nIndex >= m_avatarPos.GetSize())
        return FALSE;
    const ScenePos* p = (const ScenePos*)m_avatarPos[nIndex];
    *pOut = {p->nX, p->nY};
    return TRUE;
}

BOOL CSceneElement::GetNamePos(int nIndex, POINT* pOut) const
{
    if (nIndex < 0 || nIndex >= m_namePos.GetSize())
        return FALSE;
    const ScenePos* p = (const ScenePos*)m_namePos[nIndex];
    *pOut = {p->nX, p->nY};
    return TRUE;
}

// The code range selects the table: 0 to 8 are edge points, 9 to 15 place nothing, 16 to 47 are
// avatar positions and 48 upwards are name positions. Code 18 is avatar 2, code 50 is name 2.
BOOL CSceneElement::GetAnchorPos(int nCode, POINT* pOut) const
{
    if (nCode >= 48)
        return GetNamePos(nCode - 48, pOut);
    if (nCode >= 16)
        return GetAvatarPos(nCode - 16, pOut);
    if (nCode >= 9)
        return FALSE;
    *pOut = GetEdgeOffset(nCode);
    return TRUE;
}

void CSceneElement::LayoutChildren()
{
    // Avatars are placed before names because a name may be anchored to an avatar and reads the
    // position computed here.
    for (INT_PTR i = 0; i < m_avatarPlaces.GetSize() && i < m_avatarPos.GetSize(); ++i) {
        const ScenePlacement* p = (const ScenePlacement*)m_avatarPlaces[i];
        POINT pt = GetEdgeOffset(p->nAnchor);
        *(ScenePos*)m_avatarPos[i] = {p->nX + pt.x, p->nY + pt.y};
    }
    for (INT_PTR i = 0; i < m_namePlaces.GetSize() && i < m_namePos.GetSize(); ++i) {
        const ScenePlacement* p = (const ScenePlacement*)m_namePlaces[i];
        POINT pt;
        // With avatar 1 at (200, 150), a name at anchor 17 with offset (0, 40) lands at (200,
        // 190). A code past the last avatar falls through to GetEdgeOffset and so to the centre.
        if (p->nAnchor >= 16 && p->nAnchor - 16 < m_avatarPos.GetSize())
            GetAvatarPos(p->nAnchor - 16, &pt);
        else
            pt = GetEdgeOffset(p->nAnchor);
        *(ScenePos*)m_namePos[i] = {p->nX + pt.x, p->nY + pt.y};
    }
    // Item areas move with the layout: what they marked before no longer applies.
    for (INT_PTR i = 0; i < m_layers.GetSize(); ++i) {
        SceneLayer* pLayer = (SceneLayer*)m_layers[i];
        if (pLayer->dwType < LAYER_ACTIVE)
            continue;
        RECT rc;
        for (INT_PTR j = 0; j < pLayer->items.GetSize(); ++j)
            ((CSceneItem*)pLayer->items[j])->TakeDirtyRect(&rc);
    }
}

void CSceneElement::DrawLayerItems(SceneLayer* pLayer, CFIBitmap* pTarget, int nOriginX, int nOriginY)
{
    for (INT_PTR j = 0; j < pLayer->items.GetSize(); ++j)
        ((CSceneItem*)pLayer->items[j])->Draw(pTarget, nOriginX, nOriginY);
}

// Returns TRUE when a LAYER_BACK layer was drawn; avatars and names alone leave the result FALSE.
BOOL CSceneElement::DrawItems(CFIBitmap* pTarget)
{
    BOOL bResult = FALSE;
    for (INT_PTR i = 0; i < m_layers.GetSize(); ++i) {
        SceneLayer* pLayer = (SceneLayer*)m_layers[i];
        // Stops rather than skips: a lower-typed layer stacked after an item layer is not drawn
        // here.
        if (pLayer->dwType >= LAYER_ACTIVE)
            break;
        switch (pLayer->dwType) {
        case LAYER_BACK:
            DrawLayerItems(pLayer, pTarget, m_rect.left, m_rect.top);
            bResult = TRUE;
            break;
        case LAYER_AVATARS:
        case LAYER_AVATARS_NAMES:
            // Without avatar places DrawAvatars is not called, so a LAYER_AVATARS_NAMES layer then
            // shows no names either.
            if (m_avatarPlaces.GetSize() > 0)
                DrawAvatars(pTarget, pLayer->dwType == LAYER_AVATARS_NAMES);
            break;
        case LAYER_NAMES:
            DrawNames(pTarget);
            break;
        default:
            break;
        }
        // The hook runs after the layer's own content, so what a derived class paints lands on top
        // of it but under the next layer.
        OnDrawLayer(pLayer, (int)i, pTarget);
    }
    return bResult;
}

void CSceneElement::RedrawItems(CFIBitmap* pTarget, const RECT* pClip)
{
    if (pTarget == nullptr || !m_bVisible)
        return;
    // The target's clip is saved because the caller may still depend on it; it is put back at the
    // end, whether or not anything was drawn.
    RECT rcOld = pTarget->GetClipRect();
    CRect rcClip = pClip ? CRect(*pClip) : m_rect;
    if (!rcClip.IsRectEmpty()) {
        pTarget->SetClipRect(&rcClip);
        INT_PTR nFirst = 0;
        // Finds the layer where DrawItems stopped. From there on the type no longer matters,
        // except that LAYER_HIDDEN is skipped.
        while (nFirst < m_layers.GetSize() && ((SceneLayer*)m_layers[nFirst])->dwType < LAYER_ACTIVE)
            ++nFirst;
        for (INT_PTR i = nFirst; i < m_layers.GetSize(); ++i) {
            SceneLayer* pLayer = (SceneLayer*)m_layers[i];
            if (pLayer->dwType == LAYER_HIDDEN)
                continue;
            DrawLayerItems(pLayer, pTarget, m_rect.left, m_rect.top);
            OnDrawLayer(pLayer, (int)i, pTarget);
        }
    }
    // An empty saved rectangle stands for "no clipping" and is restored as null.
    pTarget->SetClipRect(IsRectEmpty(&rcOld) ? nullptr : &rcOld);
}

void CSceneElement::RedrawDirty(CFIBitmap* pTarget)
{
    for (const RECT& rc : m_dirty)
        RedrawItems(pTarget, &rc);
}

// Keeps the list short by dropping areas already covered and joining areas that fit edge to edge.
// Partly overlapping rectangles are both kept, so some pixels may be painted twice.
void CSceneElement::AddDirtyRect(const RECT& rcNew)
{
    if (IsRectEmpty(&rcNew))
        return;
    RECT rc = rcNew;
    // A merged rectangle may now touch one that was passed over before, so the scan restarts after
    // each merge. With {0,0,10,10} and {20,0,30,10} listed, adding {10,0,20,10} merges twice and
    // leaves {0,0,30,10}. Each merge shortens the list, so the loop ends.
    for (bool bMerged = true; bMerged;) {
        bMerged = false;
        for (size_t i = 0; i < m_dirty.size(); ++i) {
            RECT rcOut;
            const RECT& old = m_dirty[i];
            // Already covered: nothing to add.
            if (old.left <= rc.left && old.top <= rc.top && old.right >= rc.right && old.bottom >= rc.bottom)
                return;
            if (MergeTouching(old, rc, &rcOut)) {
                // The reference old is invalid after this erase; the joined area is already in
                // rcOut.
                m_dirty.erase(m_dirty.begin() + i);
                rc = rcOut;
                bMerged = true;
                break;
            }
        }
    }
    m_dirty.push_back(rc);
}

void CSceneElement::TickLayer(SceneLayer* pLayer)
{
    // Runs backwards so that RemoveAt does not shift an item that is still to be visited.
    for (INT_PTR j = pLayer->items.GetSize() - 1; j >= 0; --j) {
        CSceneItem* pItem = (CSceneItem*)pLayer->items[j];
        RECT rc;
        // Collects changes made since the last tick before Advance adds its own, so an item hidden
        // in between still gets its area repainted before it is removed below.
        if (pItem->TakeDirtyRect(&rc))
            AddDirtyRect(rc);
        if (pItem->Advance(&rc, m_rect.left, m_rect.top)) {
            AddDirtyRect(rc);
            continue;
        }
        // Zero keeps an idle item in the layer, 1 takes it out but leaves the object alive, and a
        // larger value deletes it as well. Removal also requires state 0.
        int nRemove = pItem->GetAutoRemove();
        if (pItem->GetState() == 0 && nRemove != 0) {
            if (pItem->GetKind() == CSceneItem::KIND_EFFECT) {
                int nOther = OnEffectIdle(pItem);
                if (nOther != 0)
                    nRemove = nOther;
            }
            pLayer->items.RemoveAt(j);
            // Cleared before the item may be deleted, since Tick would otherwise call ReleasePress
            // on a freed button.
            if ((CSceneItem*)m_pPressedButton == pItem)
                m_pPressedButton = nullptr;
            // An item that is not deleted here is no longer reachable through the layers, so
            // ClearScene will not free it.
            if (nRemove > 1)
                delete pItem;
        }
    }
}

void CSceneElement::TickItems()
{
    for (INT_PTR i = 0; i < m_layers.GetSize(); ++i) {
        SceneLayer* pLayer = (SceneLayer*)m_layers[i];
        // Hidden layers are ticked too, although RedrawItems does not draw them.
        if (pLayer->dwType >= LAYER_ACTIVE)
            TickLayer(pLayer);
    }
    // The list is not emptied here; as long as it holds anything, each tick asks for another
    // redraw. ClearDirty has to follow the repaint.
    if (!m_dirty.empty() && g_pElementHost)
        g_pElementHost->RedrawDirty();
}

BOOL CSceneElement::NeedsTick() const
{
    // A held press needs ticks even when no item moves, because its timeout is checked in Tick.
    if (m_pPressedButton && m_dwPressTime)
        return TRUE;
    for (INT_PTR i = 0; i < m_layers.GetSize(); ++i) {
        const SceneLayer* pLayer = (const SceneLayer*)m_layers[i];
        if (pLayer->dwType < LAYER_ACTIVE)
            continue;
        for (INT_PTR j = 0; j < pLayer->items.GetSize(); ++j) {
            const CSceneItem* pItem = (const CSceneItem*)pLayer->items[j];
            if (pItem->IsMoving() || (pItem->GetState() == 0 && pItem->GetAutoRemove() != 0))
                return TRUE;
        }
    }
    return FALSE;
}

void CSceneElement::Wake()
{
    if (g_pElementHost)
        g_pElementHost->WakeScene();
}

void CSceneElement::Tick()
{
    // A press time of 0 means that no press is being timed. A press taken at 10000 ms is released
    // by the first tick after 13000 ms.
    if (m_pPressedButton && m_dwPressTime && GetTickCount() - PRESS_TIMEOUT > m_dwPressTime) {
        m_pPressedButton->ReleasePress();
        m_pPressedButton = nullptr;
        m_dwPressTime = 0;
    }
    TickItems();
}

int CSceneElement::HitLayer(SceneLayer* pLayer, int nIndex, int x, int y)
{
    // Items are drawn in ascending order, so going backwards offers the press to the topmost one
    // first. The first item that accepts it ends the search.
    for (INT_PTR j = pLayer->items.GetSize() - 1; j >= 0; --j)
        if (((CSceneItem*)pLayer->items[j])->OnPress(x, y))
            return 1;
    return 0;
}

int CSceneElement::ButtonUpLayer(SceneLayer* pLayer, int nIndex, int x, int y)
{
    for (INT_PTR j = pLayer->items.GetSize() - 1; j >= 0; --j)
        if (((CSceneItem*)pLayer->items[j])->OnRelease(x, y))
            return 1;
    return 0;
}

int CSceneElement::OnButtonDown(int x, int y)
{
    MakeCurrent();
    for (INT_PTR i = m_layers.GetSize() - 1; i >= 0; --i) {
        SceneLayer* pLayer = (SceneLayer*)m_layers[i];
        // The comparison is exact: effect and hidden layers let clicks pass through to the active
        // layers beneath.
        if (pLayer->dwType != LAYER_ACTIVE)
            continue;
        if (int n = HitLayer(pLayer, (int)i, x, y))
            return n;
    }
    return 0;
}

int CSceneElement::OnButtonUp(int x, int y)
{
    for (INT_PTR i = m_layers.GetSize() - 1; i >= 0; --i) {
        SceneLayer* pLayer = (SceneLayer*)m_layers[i];
        if (pLayer->dwType != LAYER_ACTIVE)
            continue;
        if (int n = ButtonUpLayer(pLayer, (int)i, x, y))
            return n;
    }
    return 0;
}

int CSceneElement::OnMouseMove(int x, int y, UINT)
{
    // The flags are rebuilt from the current key state and the caller's are ignored: 1 is the left
    // button, 2 the right, 4 that this element is the host's current one. A left drag on the
    // current element gives 5.
    UINT nFlags = 0;
    if (GetKeyState(VK_LBUTTON) < 0)
        nFlags |= 1;
    if (GetKeyState(VK_RBUTTON) < 0)
        nFlags |= 2;
    if (g_pElementHost && g_pElementHost->GetCurrentElement() == this)
        nFlags |= 4;
    for (INT_PTR i = m_layers.GetSize() - 1; i >= 0; --i) {
        SceneLayer* pLayer = (SceneLayer*)m_layers[i];
        if (pLayer->dwType != LAYER_ACTIVE)
            continue;
        // Unlike a click, a move goes to every item of the layer without stopping at a hit, so an
        // item the pointer has just left is told as well.
        for (INT_PTR j = pLayer->items.GetSize() - 1; j >= 0; --j)
            ((CSceneItem*)pLayer->items[j])->MouseState(x, y, nFlags);
        OnMouseLayer(pLayer, (int)i, x, y, nFlags);
    }
    return 0;
}

SceneNameEntry* CSceneElement::SetName(LPCSTR pszName, CSceneItem* pItem)
{
    if (pszName == nullptr || *pszName == 0)
        return nullptr;
    auto it = std::lower_bound(m_nameIndex.begin(), m_nameIndex.end(), pszName, NameLess);
    // A duplicate is logged but still added. It goes in front of its equals, so FindItem returns
    // the newest item of that name.
    if (it != m_nameIndex.end() && strcmp((*it)->strName, pszName) == 0)
        ElementLog("[SetName]  que item name( %s )!", pszName);
    SceneNameEntry* pEntry = new SceneNameEntry{pItem, pszName};
    m_nameIndex.insert(it, pEntry);
    return pEntry;
}

CSceneItem* CSceneElement::FindItem(LPCSTR pszName) const
{
    if (pszName == nullptr)
        return nullptr;
    auto it = std::lower_bound(m_nameIndex.begin(), m_nameIndex.end(), pszName, NameLess);
    if (it != m_nameIndex.end() && strcmp((*it)->strName, pszName) == 0)
        return (*it)->pItem;
    return nullptr;
}

CSceneItem* CSceneElement::SetItemState(LPCSTR pszName, int nState)
{
    CSceneItem* pItem = FindItem(pszName);
    if (pItem)
        pItem->SetState(nState);
    return pItem;
}

// An unknown name also gives 0, the state of a hidden item; use FindItem to tell the two apart.
int CSceneElement::GetItemState(LPCSTR pszName) const
{
    CSceneItem* pItem = FindItem(pszName);
    return pItem ? pItem->GetState() : 0;
}

void CSceneElement::RemoveItemName(CSceneItem* pItem)
{
    // The index is sorted by name, not by item, hence the linear search. It ends at the first
    // match, so one call removes one entry.
    for (auto it = m_nameIndex.begin(); it != m_nameIndex.end(); ++it) {
        if ((*it)->pItem == pItem) {
            delete *it;
            m_nameIndex.erase(it);
            return;
        }
    }
}

void CSceneElement::ShowBalloon(LPCSTR pszText, int nSeat)
{
    CString strText = pszText ? pszText : "";
    strText.Trim();
    // Text that is blank after trimming shows nothing and leaves a balloon already on screen as it
    // is.
    if (strText.IsEmpty() || nSeat < 0 || nSeat >= m_balloons.GetSize())
        return;
    SceneBalloon* pBalloon = (SceneBalloon*)m_balloons[nSeat];
    POINT pt;
    if (!GetAnchorPos(pBalloon->nAnchor, &pt))
        return;
    // The window is created on first use, when the host window is needed as owner. Width and
    // display time are applied just then; later changes to these fields do not reach an existing
    // window.
    if (pBalloon->pWnd->GetSafeHwnd() == nullptr) {
        CWnd* pOwner = g_pElementHost ? g_pElementHost->GetHostWnd() : nullptr;
        if (pOwner == nullptr || !pBalloon->pWnd->Create(pOwner))
            return;
        if (pBalloon->nMaxWidth > 0)
            pBalloon->pWnd->SetMaxSize(pBalloon->nMaxWidth, -1);
        if (pBalloon->nShowTime > 0)
            pBalloon->pWnd->SetDisplayTime(pBalloon->nShowTime);
    }
    // The anchor point and the body position are passed separately. With the element at left 100,
    // an anchor at 50 and an offset of 20, the anchor is at 150 and the body at 170.
    int ax = m_rect.left + pt.x, ay = m_rect.top + pt.y;
    pBalloon->pWnd->Show(strText, ax + pBalloon->nOffsetX, ay + pBalloon->nOffsetY, ax, ay, pBalloon->nAlign);
}

CString CSceneElement::FormatName(LPCSTR pszNickname, LPCSTR pszAccount) const
{
    // Works on a copy, so the format stays reusable. A null nickname or account becomes empty
    // text, but the line break of the default format remains.
    CString strLabel = m_strNameFormat;
    strLabel.Replace("%s", pszNickname ? pszNickname : "");
    strLabel.Replace("%n", pszAccount ? pszAccount : "");
    return strLabel;
}

void CSceneElement::DrawAvatars(CFIBitmap* pTarget, BOOL bNames)
{
    if (g_pElementHost == nullptr || pTarget == nullptr)
        return;
    for (int i = 0; i < GetAvatarCount(); ++i) {
        CGamePlayer* pPlayer = g_pElementHost->GetPlayer(i);
        POINT pt;
        if (pPlayer == nullptr || pPlayer->m_pszAccount == nullptr || !GetAvatarPos(i, &pt))
            continue;
        // From here on the bitmap is this loop's to delete, on each pass and even if the
        // conversion fails; an added early exit would leak a GDI handle.
        HBITMAP hFigure = g_pElementHost->GetPlayerFigure(pPlayer->m_pszAccount);
        if (hFigure == nullptr)
            continue;
        CFIBitmap figure;
        if (figure.CreateFromBitmap(hFigure, 24)) {
            // Width and height fall back separately: a configured size of 0 keeps the figure's own
            // size in that direction.
            int w = m_bAvatarStretch && m_nAvatarWidth > 0 ? m_nAvatarWidth : figure.GetWidth();
            int h = m_bAvatarStretch && m_nAvatarHeight > 0 ? m_nAvatarHeight : figure.GetHeight();
            // The position is the figure's centre: at 200 with a width of 96, drawing starts at
            // 152.
            int x = m_rect.left + pt.x - w / 2, y = m_rect.top + pt.y - h / 2;
            if (w == figure.GetWidth() && h == figure.GetHeight()) {
                pTarget->CopyTo(&figure, nullptr, x, y);
            } else {
                CFIBitmap sized;
                RECT rcAll = {0, 0, w, h};
                if (sized.Create(w, h, 24) && sized.StretchTo(&figure, &rcAll, nullptr))
                    pTarget->CopyTo(&sized, nullptr, x, y);
            }
        }
        ::DeleteObject(hFigure);
    }
    // Names come after the whole avatar loop, so no figure covers a neighbour's label.
    if (bNames)
        DrawNames(pTarget);
}

void CSceneElement::DrawNames(CFIBitmap* pTarget)
{
    if (g_pElementHost == nullptr || pTarget == nullptr || GetNameCount() == 0)
        return;
    HDC hdc = pTarget->GetDC();
    if (hdc == nullptr)
        return;
    HFONT hFont = ::CreateFontIndirectA(&m_lfName);
    HGDIOBJ hOld = ::SelectObject(hdc, hFont);
    ::SetBkMode(hdc, TRANSPARENT);
    ::SetTextColor(hdc, m_crName);
    // DT_NOCLIP lets long labels run past their rectangle, so the bitmap's clip is carried over to
    // the DC to keep text inside the area being painted.
    RECT rcClip = pTarget->GetClipRect();
    if (!IsRectEmpty(&rcClip))
        ::IntersectClipRect(hdc, rcClip.left, rcClip.top, rcClip.right, rcClip.bottom);
    for (int i = 0; i < GetNameCount(); ++i) {
        CGamePlayer* pPlayer = g_pElementHost->GetPlayer(i);
        POINT pt;
        if (pPlayer == nullptr || !GetNamePos(i, &pt))
            continue;
        CString strLabel = FormatName(pPlayer->m_pszNickname, pPlayer->m_pszAccount);
        // Centred labels straddle the position: at 300 with a width of 120 they span 240 to 360.
        // Left-aligned ones start at 300. A height of 0 is replaced by 16.
        int x = m_rect.left + pt.x - (m_bNameLeft ? 0 : m_nNameWidth / 2), y = m_rect.top + pt.y;
        RECT rc = {x, y, x + m_nNameWidth, y + (m_nNameHeight > 0 ? m_nNameHeight : 16)};
        ::DrawTextA(hdc, strLabel, strLabel.GetLength(), &rc, (m_bNameLeft ? DT_LEFT : DT_CENTER) | DT_NOPREFIX | DT_NOCLIP);
    }
    ::SelectObject(hdc, hOld);
    ::DeleteObject(hFont);
    // Comes last: the old font has to be selected back before the created one can be deleted, and
    // that needs the DC.
    pTarget->ReleaseDC(hdc);
}
