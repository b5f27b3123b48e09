/*
 * Places, animates and draws the items of a scene and feeds mouse input to them. An item is built
 * for a scene, then LoadData parses its comma-separated text, fetches its picture or effect from
 * the pack and registers its name; a FALSE result means the item must be discarded. Positions are
 * computed on demand from the scene's anchor plus the item's own offset, so nothing is cached when
 * the scene moves. Changes gather in m_rcDirty and wake the scene, which collects them through
 * TakeDirtyRect, while effects report their changes from Advance. Buttons share the scene's single
 * pressed-button slot.
 */
#include "SceneItem.h"

#include <ctype.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "Effect.h"
#include "EffectPack.h"
#include "ElementHost.h"
#include "FIBitmap.h"
#include "ResPack.h"
#include "SceneElement.h"
#include "SkinText.h"

CSceneItem::CSceneItem(int nKind, CSceneElement* pScene)
    : m_nKind((BYTE)nKind), m_bAutoRemove(0), m_bState(1), m_bAnchor(0), m_nX(0), m_nY(0), m_rcDirty{0, 0, 0, 0},
      m_pNameEntry(nullptr), m_pScene(pScene)
{
}

// The scene holds raw pointers to its items, so both the name entry and the pressed-button slot
// must be cleared here or they would dangle.
CSceneItem::~CSceneItem()
{
    if (m_pScene) {
        if (m_pNameEntry)
            m_pScene->RemoveItemName(this);
        if ((CSceneItem*)m_pScene->m_pPressedButton == this) {
            m_pScene->m_pPressedButton = nullptr;
            m_pScene->m_dwPressTime = 0;
        }
    }
}

// Marks the area on both sides of the change because GetArea of a hidden effect or button is
// empty: when hiding, only the first call yields an area, when showing, only the second. An
// unchanged state returns early, without waking the scene.
void CSceneItem::SetState(int nState)
{
    BYTE bNew = nState ? 1 : 0;
    if (bNew == m_bState)
        return;
    MarkDirty();
    m_bState = bNew;
    MarkDirty();
    if (m_pScene != nullptr)
        m_pScene->Wake();
}

// Hands over the pending area and empties it in one step, so a change is reported once. FALSE
// means nothing was pending.
BOOL CSceneItem::TakeDirtyRect(RECT* pOut)
{
    *pOut = m_rcDirty;
    SetRectEmpty(&m_rcDirty);
    return !IsRectEmpty(pOut);
}

// Keeps one bounding rectangle, not a list: (0,0,10,10) and (20,0,30,10) become (0,0,30,10), gap
// included. An empty rectangle is dropped without waking the scene.
void CSceneItem::AddDirtyRect(const RECT& rc)
{
    if (IsRectEmpty(&rc))
        return;
    if (IsRectEmpty(&m_rcDirty))
        m_rcDirty = rc;
    else
        UnionRect(&m_rcDirty, &m_rcDirty, &rc);
    if (m_pScene != nullptr)
        m_pScene->Wake();
}

void CSceneItem::MarkDirty()
{
    CRect rc = GetArea();
    AddDirtyRect(rc);
}

// The area is marked at the old position to erase the item there and at the new one to draw it.
// Offsets are kept as SHORT, so the sums must fit in 16 bits.
void CSceneItem::MoveBy(int dx, int dy)
{
    MarkDirty();
    m_nX = (SHORT)(m_nX + dx);
    m_nY = (SHORT)(m_nY + dy);
    MarkDirty();
}

// Only the first letter counts, in either case, but a comma must follow somewhere: "P,LT,10,20,bg"
// gives KIND_PICTURE, a bare "P" gives -1. Callers rely on that comma when they step past it to
// the definition.
int CSceneItem::KindOfClass(LPCSTR pszValue)
{
    LPCSTR p = SkipBlanks(pszValue);
    if (strchr(p, ',') == nullptr)
        return -1;
    switch (toupper((unsigned char)*p)) {
    case 'P': return KIND_PICTURE;
    case 'E': return KIND_EFFECT;
    case 'B': return KIND_BUTTON;
    default: return -1;
    }
}

// The caller owns the new item and must call LoadData before using it. An unknown kind gives null.
CSceneItem* CSceneItem::CreateOfKind(int nKind, CSceneElement* pScene)
{
    switch (nKind) {
    case KIND_PICTURE: return new CPictureItem(pScene);
    case KIND_EFFECT: return new CEffectItem(pScene);
    case KIND_BUTTON: return new CButtonItem(pScene);
    default: return nullptr;
    }
}

// Codes 1 to 8 stand for LT, T, RT, R, RB, B, LB and L in that order; any other letter gives 0.
// Numbered anchors start after them: A1 is 16 and N1 is 48.
int CSceneItem::ParseItemAnchor(LPCSTR pszAnchor)
{
    LPCSTR p = SkipBlanks(pszAnchor);
    char c0 = (char)toupper((unsigned char)p[0]);
    char c1 = (char)toupper((unsigned char)p[1]);
    switch (c0) {
    case 'A':
    case 'N': {
        // The upper limit keeps 47 + n from overflowing an int. Text that is not a number reads as
        // 0 and is refused as well.
        int n = atoi(p + 1);
        if (n < 1 || n > INT_MAX - 47)
            return -1;
        return (c0 == 'A' ? 15 : 47) + n;
    }
    case 'B': return 6;
    case 'L': return c1 == 'T' ? 1 : (c1 == 'B' ? 7 : 8);
    case 'R': return c1 == 'T' ? 3 : (c1 == 'B' ? 5 : 4);
    case 'T': return 2;
    default: return 0;
    }
}

// Needs three commas; "LT,10,20,bg" gives anchor 1, x 10, y 20 and rest "bg". Further commas stay
// in the rest. The outputs are written only once the anchor is accepted.
BOOL CSceneItem::ParseDefinition(LPCSTR pszDefinition, int* pnAnchor, int* px, int* py, CString* pstrRest)
{
    if (pszDefinition == nullptr)
        return FALSE;
    LPCSTR p1 = strchr(pszDefinition, ',');
    LPCSTR p2 = p1 ? strchr(p1 + 1, ',') : nullptr;
    LPCSTR p3 = p2 ? strchr(p2 + 1, ',') : nullptr;
    if (p3 == nullptr)
        return FALSE;
    int nAnchor = ParseItemAnchor(pszDefinition);
    if (nAnchor < 0)
        return FALSE;
    *pnAnchor = nAnchor;
    *px = *py = 0;
    // Reading stops at the first field that is not a number, so an empty x leaves y at 0 too.
    sscanf(p1 + 1, "%d,%d", px, py);
    char szRest[260];
    TrimCopy(p3 + 1, szRest, sizeof(szRest));
    *pstrRest = szRest;
    return TRUE;
}

// The placement is stored only after the picture is found, so a failed call leaves the item as it
// was. The item keeps a plain pointer and does not delete the picture.
CFIBitmap* CSceneItem::LoadPlacedPicture(LPCSTR pszDefinition, CResPack* pPack)
{
    int nAnchor, x, y;
    CString strRest;
    if (pPack == nullptr || !ParseDefinition(pszDefinition, &nAnchor, &x, &y, &strRest))
        return nullptr;
    CFIBitmap* pPicture = pPack->GetPicture(strRest);
    if (pPicture) {
        m_bAnchor = (BYTE)nAnchor;
        m_nX = (SHORT)x;
        m_nY = (SHORT)y;
    }
    return pPicture;
}

// "0,door" registers "door" and starts the item hidden; plain "door" leaves the state at the
// constructor's 1. The state byte is set directly, not through SetState, so loading marks nothing
// dirty. Without a scene, or when SetName gives no entry, it fails and LoadData fails with it.
BOOL CSceneItem::ApplyName(LPCSTR pszName, LPCSTR pszDefinition)
{
    CString strName = pszName ? pszName : "";
    int nComma = strName.Find(',');
    if (nComma >= 0) {
        m_bState = atoi(strName.Left(nComma)) != 0 ? 1 : 0;
        strName = strName.Mid(nComma + 1);
    }
    strName.Trim();
    m_pNameEntry = m_pScene ? m_pScene->SetName(strName, this) : nullptr;
    if (m_pNameEntry == nullptr) {
        ElementLog("[LoadData] item name error ( %s )!", pszDefinition ? pszDefinition : "");
        return FALSE;
    }
    return TRUE;
}

// The origin is a parameter so that the same sum serves both GetArea, which passes the scene's
// corner, and Draw, which passes the origin of the surface. With origin 100, anchor 50 and offset
// -5 the x is 145.
BOOL CSceneItem::GetAnchorPoint(int nOriginX, int nOriginY, POINT* pOut) const
{
    POINT pt;
    if (m_pScene == nullptr || !m_pScene->GetAnchorPos(m_bAnchor, &pt))
        return FALSE;
    pOut->x = nOriginX + pt.x + m_nX;
    pOut->y = nOriginY + pt.y + m_nY;
    return TRUE;
}

// Picture item -----------------------------------------------------------------------------------

CPictureItem::CPictureItem(CSceneElement* pScene)
    : CSceneItem(KIND_PICTURE, pScene), m_bDrawMode(0), m_bModeParam(128), m_pPicture(nullptr), m_pMask(nullptr)
{
}

// The draw value is "mode,param,mask"; fields left out keep mode 0, parameter 128 and no mask. The
// name is applied last, so an item whose picture is missing never enters the scene's index.
BOOL CPictureItem::LoadData(LPCSTR pszDefinition, LPCSTR pszDraw, LPCSTR pszName, CResPack* pPack)
{
    m_pPicture = LoadPlacedPicture(pszDefinition, pPack);
    if (m_pPicture == nullptr)
        return FALSE;
    int nMode = 0, nParam = 128;
    char szMask[260] = "";
    // The width 259 leaves room for the terminator in szMask. %s stops at white space, so a mask
    // name cannot contain blanks.
    if (pszDraw && *pszDraw)
        sscanf(pszDraw, "%d,%d,%259s", &nMode, &nParam, szMask);
    m_bDrawMode = (BYTE)nMode;
    m_bModeParam = (BYTE)nParam;
    if (szMask[0])
        m_pMask = pPack->GetPicture(szMask);
    // These two modes need a transparent colour, so a picture that has none takes it from its
    // top-left pixel.
    if (m_bDrawMode == 1 || m_bDrawMode == 3) {
        COLORREF cr;
        if (!m_pPicture->GetBackgroundColor(&cr))
            m_pPicture->SetBackgroundFromTopLeft();
    }
    return ApplyName(pszName, pszDefinition);
}

// Does not look at m_bState: a hidden picture still reports its area, which is what lets SetState
// mark it in both directions.
CRect CPictureItem::GetArea()
{
    POINT pt;
    if (m_pPicture == nullptr || m_pScene == nullptr || !GetAnchorPoint(m_pScene->GetRect().left, m_pScene->GetRect().top, &pt))
        return CRect(0, 0, 0, 0);
    return CRect(pt.x, pt.y, pt.x + m_pPicture->GetWidth(), pt.y + m_pPicture->GetHeight());
}

void CPictureItem::Draw(CFIBitmap* pSurface, int nOriginX, int nOriginY)
{
    POINT pt;
    if (m_pPicture == nullptr || !m_bState || pSurface == nullptr || !GetAnchorPoint(nOriginX, nOriginY, &pt))
        return;
    // A mask takes precedence: the draw mode and its parameter are then ignored.
    if (m_pMask) {
        pSurface->MaskBlendTo(m_pMask, m_pPicture, nullptr, pt.x, pt.y);
        return;
    }
    // Modes 0 and 1, and numbers without a case, share the default transparent copy; mode 1
    // differs from 0 only in the background colour set up by LoadData.
    switch (m_bDrawMode) {
    case 2: pSurface->AlphaBlendTo(m_pPicture, nullptr, pt.x, pt.y, m_bModeParam); break;
    case 3: pSurface->AlphaBlendToTransparent(m_pPicture, nullptr, pt.x, pt.y, m_bModeParam); break;
    case 4: pSurface->AddBlendTo(m_pPicture, nullptr, pt.x, pt.y, m_bModeParam); break;
    default: pSurface->CopyToTransparent(m_pPicture, nullptr, pt.x, pt.y); break;
    }
}

// Effect item ------------------------------------------------------------------------------------

namespace {

// At least one period per frame, so a run of frames never has length zero. The modulo in
// GetFrameIndex depends on this.
int FrameDuration(const EffectFrame& f)
{
    return f.frame.wCount > 0 ? f.frame.wCount : 1;
}

// The frame shown at period p of a run through frames [0, nEnd).
int FrameAt(const EffectDef* pDef, DWORD p)
{
    // With durations 2, 3 and 1, periods 0-1 show frame 0, 2-4 frame 1 and 5 frame 2; from 6 on
    // the result is -1, meaning the run is over.
    DWORD t = 0;
    for (int k = 0; k < pDef->nFrameCount; ++k) {
        t += FrameDuration(pDef->pFrames[k]);
        if (p < t)
            return k;
    }
    return -1;
}

// Sums the durations before nFrame. For durations 2, 3 and 1, frame 2 starts at period 5, and
// passing the frame count, 3, gives the whole length, 6.
DWORD StartOf(const EffectDef* pDef, int nFrame)
{
    DWORD t = 0;
    for (int k = 0; k < nFrame && k < pDef->nFrameCount; ++k)
        t += FrameDuration(pDef->pFrames[k]);
    return t;
}

// The pair is 1-based and must satisfy 1 <= first < last <= frame count. Anything else means the
// definition plays once.
bool Loops(const EffectDef* pDef)
{
    return pDef->bUpdate[0] >= 1 && pDef->bUpdate[1] > pDef->bUpdate[0] && pDef->bUpdate[1] <= pDef->nFrameCount;
}

// The offset jumps from point to point without interpolation and the path starts over when it
// ends, whatever the frames do. With counts 2 and 3, period 7 becomes 7 % 5 = 2, which is the
// second point. Fewer than two points mean no movement.
POINT PathOffset(const EffectDef* pDef, DWORD p)
{
    if (pDef->pPath == nullptr || pDef->nPathCount < 2)
        return {0, 0};
    // Summed in 64 bits: counts of up to 2^31 each never wrap the total to 0.
    ULONGLONG nTotal = 0;
    for (int k = 0; k < pDef->nPathCount; ++k)
        nTotal += pDef->pPath[k].nCount > 0 ? pDef->pPath[k].nCount : 1;
    ULONGLONG q = p % nTotal;
    for (int k = 0; k < pDef->nPathCount; ++k) {
        ULONGLONG d = pDef->pPath[k].nCount > 0 ? pDef->pPath[k].nCount : 1;
        if (q < d)
            return {pDef->pPath[k].nX, pDef->pPath[k].nY};
        q -= d;
    }
    return {0, 0};
}

}  // namespace

// (DWORD)-1 in m_dwLastPeriods means that no animation step has been taken since the start.
CEffectItem::CEffectItem(CSceneElement* pScene)
    : CSceneItem(KIND_EFFECT, pScene), m_pEffect(nullptr), m_dwStart(GetTickCount()), m_dwLastPeriods((DWORD)-1),
      m_rcLast(0, 0, 0, 0)
{
}

// The draw value is not used by effects. The pack must really be a CEffectPack; for another pack
// the cast gives null and the load fails as if the effect name were unknown.
BOOL CEffectItem::LoadData(LPCSTR pszDefinition, LPCSTR, LPCSTR pszName, CResPack* pPack)
{
    int nAnchor, x, y;
    CString strRest;
    if (!ParseDefinition(pszDefinition, &nAnchor, &x, &y, &strRest)) {
        ElementLog("[LoadData] item error ( %s )!", pszDefinition ? pszDefinition : "");
        return FALSE;
    }
    CEffectPack* pEffects = dynamic_cast<CEffectPack*>(pPack);
    m_pEffect = pEffects ? pEffects->GetEffect(strRest) : nullptr;
    if (m_pEffect == nullptr) {
        ElementLog("[LoadData] effect name error ( %s )!", pszDefinition);
        return FALSE;
    }
    m_bAnchor = (BYTE)nAnchor;
    m_nX = (SHORT)x;
    m_nY = (SHORT)y;
    // Restarted here so that the time spent between construction and loading does not eat into the
    // first frames.
    Restart();
    return ApplyName(pszName, pszDefinition);
}

// Resetting m_dwLastPeriods makes the next Advance report a change even if it still falls in
// period 0.
void CEffectItem::Restart()
{
    m_dwStart = GetTickCount();
    m_dwLastPeriods = (DWORD)-1;
}

// Rewinds only when going from hidden to shown; showing an effect that is already playing leaves
// it running. The restart comes first because the base call measures the area at the current
// period.
void CEffectItem::SetState(int nState)
{
    if (nState && !m_bState)
        Restart();
    CSceneItem::SetState(nState);
}

// Unsigned subtraction stays correct when GetTickCount wraps around. A scene period of 0 falls
// back to FRAME_PERIOD, which also avoids dividing by zero.
DWORD CEffectItem::Periods() const
{
    DWORD dwPeriod = (m_pScene && m_pScene->m_dwFramePeriod) ? m_pScene->m_dwFramePeriod : (DWORD)CSceneElement::FRAME_PERIOD;
    return (GetTickCount() - m_dwStart) / dwPeriod;
}

int CEffectItem::GetFrameIndex(int nDef, DWORD p) const
{
    const EffectDef* pDef = m_pEffect ? m_pEffect->GetDef(nDef) : nullptr;
    if (pDef == nullptr || pDef->nFrameCount == 0)
        return -1;
    // Frames before the pair play once, then first..last repeat. With durations 2, 3, 1 and the
    // pair 2,3, dwLoop is 2 and dwEnd is 6, so period 7 maps to 2 + (7 - 6) % 4 = 3, which is
    // frame 1. Loops guarantees that dwEnd is above dwLoop.
    if (Loops(pDef)) {
        DWORD dwEnd = StartOf(pDef, pDef->bUpdate[1]);
        DWORD dwLoop = StartOf(pDef, pDef->bUpdate[0] - 1);
        if (p >= dwEnd)
            p = dwLoop + (p - dwEnd) % (dwEnd - dwLoop);
        return FrameAt(pDef, p);
    }
    // Past the end of a single run, the 1-based stop frame is held for good; without a valid one
    // the result stays -1 and nothing is shown.
    int k = FrameAt(pDef, p);
    if (k < 0 && pDef->bStop[0] >= 1 && pDef->bStop[0] <= pDef->nFrameCount)
        k = pDef->bStop[0] - 1;
    return k;
}

// The position adds up the anchor point, the definition's base, the frame's own offset and the
// path offset. The size comes from the frame's source rectangle if it has one, else from the whole
// picture. A k of 0 or more implies that pDef is not null.
CRect CEffectItem::FrameArea(int nDef, DWORD p) const
{
    const EffectDef* pDef = m_pEffect ? m_pEffect->GetDef(nDef) : nullptr;
    int k = GetFrameIndex(nDef, p);
    POINT pt;
    if (k < 0 || m_pScene == nullptr || !GetAnchorPoint(m_pScene->GetRect().left, m_pScene->GetRect().top, &pt))
        return CRect(0, 0, 0, 0);
    const EffectFrame& f = pDef->pFrames[k];
    POINT ptPath = PathOffset(pDef, p);
    int x = pt.x + pDef->nBaseX + f.frame.nX + ptPath.x;
    int y = pt.y + pDef->nBaseY + f.frame.nY + ptPath.y;
    RECT rcSource;
    if (CEffect::GetFrameSource(pDef, &f, &rcSource))
        return CRect(x, y, x + rcSource.right - rcSource.left, y + rcSource.bottom - rcSource.top);
    return CRect(x, y, x + f.frame.pPicture->GetWidth(), y + f.frame.pPicture->GetHeight());
}

// The bounding box of all definitions at the current period. Empty ones are left out, and a hidden
// effect has no area at all.
CRect CEffectItem::GetArea()
{
    CRect rc(0, 0, 0, 0);
    if (!m_bState || m_pEffect == nullptr)
        return rc;
    DWORD p = Periods();
    for (int i = 0; i < m_pEffect->GetDefCount(); ++i) {
        CRect r = FrameArea(i, p);
        if (!r.IsRectEmpty())
        {
            if (rc.IsRectEmpty())
                rc = r;
            else
                rc.UnionRect(&rc, &r);
        }
    }
    return rc;
}

void CEffectItem::Draw(CFIBitmap* pSurface, int nOriginX, int nOriginY)
{
    if (!m_bState || m_pEffect == nullptr || pSurface == nullptr || m_pScene == nullptr)
        return;
    // Uses the period stored by Advance, so a redraw between two ticks repeats the same frame. The
    // clock is read only before the first step.
    DWORD p = m_dwLastPeriods == (DWORD)-1 ? Periods() : m_dwLastPeriods;
    for (int i = 0; i < m_pEffect->GetDefCount(); ++i) {
        const EffectDef* pDef = m_pEffect->GetDef(i);
        int k = GetFrameIndex(i, p);
        if (k < 0)
            continue;
        CRect rc = FrameArea(i, p);
        // FrameArea works from the scene's origin; draw from the one given.
        rc.OffsetRect(nOriginX - m_pScene->GetRect().left, nOriginY - m_pScene->GetRect().top);
        RECT rcSource;
        BOOL bSource = CEffect::GetFrameSource(pDef, &pDef->pFrames[k], &rcSource);
        // An alpha of 0 means fully opaque, and larger values are capped: 0 gives 255, 128 stays
        // 128, 300 gives 255.
        BYTE bAlpha = pDef->wAlpha1 == 0 ? 255 : (pDef->wAlpha1 > 255 ? 255 : (BYTE)pDef->wAlpha1);
        ComposeImage(rc.left, rc.top, pSurface, &pDef->pFrames[k].frame, bAlpha, bSource ? &rcSource : nullptr);
    }
}

// Stays true after hiding until m_rcLast is empty, so that one more Advance can report the area to
// erase.
BOOL CEffectItem::IsMoving() const
{
    return CSceneItem::IsMoving() || (m_pEffect != nullptr && (m_bState || !m_rcLast.IsRectEmpty()));
}

// Reports the union of the area of the last step and the present one, so the old frame is erased
// along with drawing the new. A shown effect does nothing until the period changes; a hidden one
// skips that test and is erased at the next tick.
BOOL CEffectItem::Advance(RECT* pOut, int, int)
{
    SetRectEmpty(pOut);
    if (m_pEffect == nullptr || (!m_bState && m_rcLast.IsRectEmpty()))
        return FALSE;
    DWORD p = Periods();
    if (m_bState && p == m_dwLastPeriods)
        return FALSE;
    m_dwLastPeriods = p;
    CRect rcNow = GetArea();
    CRect rc = m_rcLast;
    if (rc.IsRectEmpty())
        rc = rcNow;
    else if (!rcNow.IsRectEmpty())
        rc.UnionRect(&rc, &rcNow);
    m_rcLast = rcNow;
    // An empty area alone is not proof of the end, since a looping definition may come back. The
    // state is cleared directly because the area to erase is already in rc.
    if (m_bState && rcNow.IsRectEmpty()) {
        // Every definition has run out: the effect is over.
        bool bEnded = true;
        for (int i = 0; i < m_pEffect->GetDefCount() && bEnded; ++i)
            bEnded = !Loops(m_pEffect->GetDef(i));
        if (bEnded)
            m_bState = 0;
    }
    *pOut = rc;
    return !rc.IsRectEmpty();
}

// More than a query: a hit notifies the host of a click, so do not call it just to probe a point.
// An effect without a name entry never takes a hit.
BOOL CEffectItem::HitTest(int x, int y)
{
    if (!m_bState || m_pEffect == nullptr || m_pNameEntry == nullptr)
        return FALSE;
    if (!GetArea().PtInRect(CPoint(x, y)))
        return FALSE;
    if (g_pElementHost)
        g_pElementHost->OnItemClick(m_pNameEntry, this);
    return TRUE;
}

// For effects the press itself is the click; no release is awaited, unlike for buttons.
BOOL CEffectItem::OnPress(int x, int y)
{
    return HitTest(x, y);
}

// Button item ------------------------------------------------------------------------------------

CButtonItem::CButtonItem(CSceneElement* pScene)
    : CSceneItem(KIND_BUTTON, pScene), m_pPicture(nullptr), m_pPicture2(nullptr), m_pPicture3(nullptr),
      m_nImages(DEFAULT_IMAGES), m_nImage2(0), m_nImage3(0), m_bEnabled(TRUE), m_bOther(FALSE), m_nMouse(MOUSE_NORMAL),
      m_dwPressTime(0)
{
}

// The draw value is "images,a,b,second,third", all optional. The picture is a horizontal strip of
// equally wide images.
BOOL CButtonItem::LoadData(LPCSTR pszDefinition, LPCSTR pszDraw, LPCSTR pszName, CResPack* pPack)
{
    m_pPicture = LoadPlacedPicture(pszDefinition, pPack);
    if (m_pPicture == nullptr)
        return FALSE;
    if (pszDraw && *pszDraw) {
        int n = 0, a = 0, b = 0;
        sscanf(pszDraw, "%d,%d,%d", &n, &a, &b);
        // A count of 0 or above 4 is ignored, which keeps the default of 4 and avoids a division
        // by zero below.
        if (n != 0 && n <= DEFAULT_IMAGES)
            m_nImages = n;
        int nWidth = m_pPicture->GetWidth() / m_nImages;
        if (a != 0 && a < nWidth)
            m_nImage2 = a;
        if (b != 0 && b < nWidth)
            m_nImage3 = b;
        // Optional second and third pictures after the third comma.
        LPCSTR p = pszDraw;
        // Steps past three commas: for "4,0,0,over,third" p ends at "over,third". With fewer
        // commas it becomes null and no further pictures are read. An empty name is skipped, so
        // "4,0,0,,third" loads the third picture only.
        for (int i = 0; i < 3 && p; ++i)
            p = strchr(p, ',') ? strchr(p, ',') + 1 : nullptr;
        if (p) {
            CString strNames = p;
            int nComma = strNames.Find(',');
            CString str2 = nComma >= 0 ? strNames.Left(nComma) : strNames;
            str2.Trim();
            if (!str2.IsEmpty())
                m_pPicture2 = pPack->GetPicture(str2);
            if (nComma >= 0) {
                CString str3 = strNames.Mid(nComma + 1);
                str3.Trim();
                if (!str3.IsEmpty())
                    m_pPicture3 = pPack->GetPicture(str3);
            }
        }
    }
    return ApplyName(pszName, pszDefinition);
}

void CButtonItem::SetTips(LPCSTR pszTip, LPCSTR pszOtherTip)
{
    m_strTip = pszTip ? pszTip : "";
    m_strOtherTip = pszOtherTip ? pszOtherTip : "";
}

// Compares truth values, so switching from 1 to another nonzero value causes no redraw.
void CButtonItem::SetEnabled(BOOL bEnabled)
{
    if ((m_bEnabled != 0) == (bEnabled != 0))
        return;
    m_bEnabled = bEnabled;
    MarkDirty();
}

// One image wide, not the whole strip: a 400 pixel picture with 4 images covers 100. It is always
// measured on m_pPicture, even when Draw shows m_pPicture2.
CRect CButtonItem::GetArea()
{
    POINT pt;
    if (m_pPicture == nullptr || !m_bState || m_pScene == nullptr ||
        !GetAnchorPoint(m_pScene->GetRect().left, m_pScene->GetRect().top, &pt))
        return CRect(0, 0, 0, 0);
    return CRect(pt.x, pt.y, pt.x + m_pPicture->GetWidth() / m_nImages, pt.y + m_pPicture->GetHeight());
}

void CButtonItem::Draw(CFIBitmap* pSurface, int nOriginX, int nOriginY)
{
    POINT pt;
    if (m_pPicture == nullptr || !m_bState || pSurface == nullptr || !GetAnchorPoint(nOriginX, nOriginY, &pt))
        return;
    CFIBitmap* pPicture = (m_bOther && m_pPicture2) ? m_pPicture2 : m_pPicture;
    // Disabled wins over pressed, pressed over hover. If the strip lacks that image, the first is
    // used: with 2 images a pressed button shows image 0.
    int nFrame = !m_bEnabled ? 3 : (m_nMouse == MOUSE_PRESSED ? 2 : (m_nMouse == MOUSE_HOVER ? 1 : 0));
    if (nFrame >= m_nImages)
        nFrame = 0;
    int w = pPicture->GetWidth() / m_nImages;
    RECT rcSource = {nFrame * w, 0, nFrame * w + w, pPicture->GetHeight()};
    pSurface->CopyToTransparent(pPicture, &rcSource, pt.x, pt.y);
}

BOOL CButtonItem::HitTest(int x, int y)
{
    return m_bState && m_bEnabled && GetArea().PtInRect(CPoint(x, y));
}

// A pressed button ignores movement until its release, so dragging off it keeps the pressed look.
// The tip is set only on entering, and points outside must be passed in too, or hover would never
// end.
void CButtonItem::MouseState(int x, int y, UINT)
{
    if (!m_bState || !m_bEnabled || m_nMouse == MOUSE_PRESSED)
        return;
    bool bInside = GetArea().PtInRect(CPoint(x, y)) != 0;
    if (bInside && m_nMouse == MOUSE_NORMAL) {
        m_nMouse = MOUSE_HOVER;
        MarkDirty();
        if (g_pElementHost) {
            const CString& strTip = (m_bOther && !m_strOtherTip.IsEmpty()) ? m_strOtherTip : m_strTip;
            CRect rc = GetArea();
            g_pElementHost->SetToolTip(strTip, &rc);
        }
    } else if (!bInside && m_nMouse == MOUSE_HOVER) {
        m_nMouse = MOUSE_NORMAL;
        MarkDirty();
    }
}

// Only one button per scene can be pressed; a press is refused while another holds the slot.
BOOL CButtonItem::OnPress(int x, int y)
{
    if (!HitTest(x, y) || m_pScene == nullptr)
        return FALSE;
    if (m_pScene->m_pPressedButton != nullptr && m_pScene->m_pPressedButton != this)
        return FALSE;
    m_dwPressTime = GetTickCount();
    // 0 means "not pressed" in m_dwPressTime, so a tick count of exactly 0 is stored as 1.
    if (m_dwPressTime == 0)
        m_dwPressTime = 1;
    m_pScene->m_pPressedButton = this;
    m_pScene->m_dwPressTime = m_dwPressTime;
    m_nMouse = MOUSE_PRESSED;
    MarkDirty();
    return TRUE;
}

// The pressed button takes the release wherever it happens, but only a release inside counts as a
// click. A button hidden meanwhile has an empty area and so gives no click.
BOOL CButtonItem::OnRelease(int x, int y)
{
    if (m_pScene == nullptr || m_pScene->m_pPressedButton != this)
        return FALSE;
    bool bInside = GetArea().PtInRect(CPoint(x, y)) != 0;
    m_dwPressTime = 0;
    m_pScene->m_pPressedButton = nullptr;
    m_pScene->m_dwPressTime = 0;
    m_nMouse = bInside ? MOUSE_HOVER : MOUSE_NORMAL;
    MarkDirty();
    // Called last, after the press state is cleared, so the host's handler finds no button
    // pressed; no member is used after it.
    if (bInside && g_pElementHost)
        g_pElementHost->OnItemButtonClick(m_pNameEntry);
    return TRUE;
}

// Drops the press without a click. Only the button's own state is reset; the scene's
// m_pPressedButton and m_dwPressTime are left to the caller.
void CButtonItem::ReleasePress()
{
    m_dwPressTime = 0;
    m_nMouse = MOUSE_NORMAL;
    MarkDirty();
}
